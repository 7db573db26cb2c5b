// When a frame is worth drawing: a moving watch changes with every frame, a still one (no
// rotation, no drift) only when a hand or the date moves. Platform-free: the render loops ask.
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

// The state a frame drawn now would show, from LocalTimeRecord and StopwatchState.
PictureState CurrentPictureState();

// Whether a frame drawn now would differ from the last one drawn: always while the watch
// turns or drifts, else when the time's second, the day or a stopwatch count moved on.
bool FrameWouldChange(const PictureState& lastDrawn);
