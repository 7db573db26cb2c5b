// When a frame is due: after the window was exposed or resized, always while the watch turns
// or drifts, and for a still watch (no rotation, no drift) only when a hand or the date
// moves. Platform-free: the Windows render window and the hack's loop both ask.
#pragma once

#include <cstdint>

// What a still watch's picture shows of the time and the stopwatch; with the settings it
// fixes the whole picture.
struct PictureState {
    bool drawn;  // false until a first frame has been drawn
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    int32_t tickCount;
    int32_t minuteCount;
};

// What happened to the window since the last frame was drawn, as the platform saw it.
struct WindowChanges {
    bool exposed;  // the window system lost some of the picture
    bool resized;  // the scene was set up again for a new size
};

// The state a frame drawn now would show, from LocalTimeRecord and StopwatchState.
PictureState CurrentPictureState();

// Whether a frame drawn now would differ from the last one drawn: always while the watch
// turns or drifts, else when the time's second, the day or a stopwatch count moved on.
bool FrameWouldChange(const PictureState& lastDrawn);

// Whether to draw a frame now: the window was exposed or resized since lastDrawn, or a frame
// would show something new (FrameWouldChange).
bool FrameDue(const PictureState& lastDrawn, const WindowChanges& changes);
