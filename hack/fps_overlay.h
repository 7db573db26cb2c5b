// The frame rate in the window's lower left corner (--fps), as XScreenSaver's GL hacks show
// theirs: frames counted over about a second, drawn in a bitmap font of the X server.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "renderer/gl_api.h"

struct FpsOverlay {
    GLuint lists;  // a display list per printable character; 0 when no font was found
    int ascent;    // the font's height above and below its base line, in pixels
    int descent;
    int widest;           // the widest character's advance, in pixels
    uint64_t countSince;  // monotonic milliseconds at which the current count began
    int framesCounted;    // frames presented since then
    char text[32];        // what is shown: "FPS: 29.9"
};

// Starts the count at now and makes the font's lists in the current context. False when the
// server has none of the fonts tried: the overlay then draws nothing.
bool OpenFpsOverlay(Display* display, uint64_t now, FpsOverlay* overlay);

// True when the text is due for a new rate: a second of counting is over at now.
bool FpsTextDue(const FpsOverlay& overlay, uint64_t now);

// Sets the text to the rate of the frames counted since the count began, and begins a new
// count at now. Call when FpsTextDue, before the frame that shows it.
void UpdateFpsText(FpsOverlay* overlay, uint64_t now);

// Counts a frame presented.
void CountFpsFrame(FpsOverlay* overlay);

// Draws the text over the frame, on a box cleared to black, in a window of width x height
// pixels. Leaves the GL state as it found it.
void DrawFpsOverlay(const FpsOverlay& overlay, int width, int height);

// Deletes the lists; the context must still be current.
void CloseFpsOverlay(FpsOverlay* overlay);
