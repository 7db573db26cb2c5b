// The frame rate in the window's lower left corner (--fps), as XScreenSaver's GL hacks show
// theirs: frames counted over about a second, drawn in a small bitmap font of our own that
// grows with the window, so that it is readable whatever fonts the X server has.
#pragma once

#include <cstdint>

struct FpsOverlay {
    uint64_t countSince;  // monotonic milliseconds at which the current count began
    int framesCounted;    // frames presented since then
    char text[32];        // what is shown: "FPS: 29.9"
};

// Starts the count at now, with "FPS: -" shown until the first rate.
void StartFpsCount(FpsOverlay* overlay, uint64_t now);

// True when the text is due for a new rate: with a frame due anyway, once a second of
// counting is over at now; else (a watch with nothing new to show) after two seconds.
bool FpsTextDue(const FpsOverlay& overlay, uint64_t now, bool frameDue);

// Sets the text to the rate of the frames counted since the count began, and begins a new
// count at now. Call when FpsTextDue, before the frame that shows it.
void UpdateFpsText(FpsOverlay* overlay, uint64_t now);

// Counts a frame presented.
void CountFpsFrame(FpsOverlay* overlay);

// The size of one cell of the font in a window of the given height, in pixels: 3 at 1080
// lines (characters 21 pixels tall), in proportion above and below, at least 1.
int FpsCellSize(int windowHeight);

// Draws the text over the frame, white on a box cleared to black, in a window of width x
// height pixels. Leaves the GL state as it found it.
void DrawFpsOverlay(const FpsOverlay& overlay, int width, int height);
