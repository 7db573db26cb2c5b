// One frame of the watch: the time refresh, the motion and the composition of the parts,
// once for the whole drawing surface or once per monitor.
#pragma once

#include "renderer/screen_box.h"

struct Viewport;

// Draws one frame into the back buffer (the caller swaps). Needs SetupScene to have run.
// Computes the motion steps on the first frame, refreshes the local time, then DrawWatch.
void DrawFrame();

// The same with one watch in each of count viewports (DrawWatches).
void DrawFrame(const Viewport* viewports, int count);

// Everything after the time refresh: clears (FrameRegion says how much), places the watch by the motion (advancing it
// one frame) and draws it at LocalTimeRecord and StopwatchState as they stand, in the
// viewport and projection as they stand.
void DrawWatch();

// The same for several viewports: one clear and one step of the motion for the frame, then
// the same watch in each viewport with its own projection. With no viewport, DrawWatch.
void DrawWatches(const Viewport* viewports, int count);

// Work a frame leaves out because it cannot change the picture: the back faces of the closed
// outer surfaces, the depth clear outside the watch's screen box, outside the picture of the
// dial's window both the date ring and the dial's blending, and, on a surface that keeps its
// pixels (FrameRegion), the colour clear outside where the watch was and is. All on in the
// programs; the tests and the benches turn them off to compare pictures and costs.
struct FrameShortcutsRecord {
    bool cullBackFaces;
    bool depthClearInBox;
    bool dialWindowOnly;
    bool colourClearInChange;
};
extern FrameShortcutsRecord FrameShortcuts;

// A box about the watch in the placement's frame (the modelview matrix before the model's own
// transforms), crown and pushers included.
const ModelBox& WatchModelBox();

// Where the watch placed by the current modelview matrix can show in the current viewport:
// the picture of a box about it, crown and pushers included (ScreenBoxOf).
PixelBox WatchScreenBox();

// The width in model units of one pixel of the current viewport and projection where the
// motion the settings turn on can carry the hands farthest from the camera: the least width
// that keeps a hand on the screen. 0 for an empty viewport.
double PixelWidthInModel();

// The watch alone, under the modelview matrix as the caller has set it: neither clears nor
// applies or advances the motion. Leaves the matrix as it found it.
void DrawWatchModel();
