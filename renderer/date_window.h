// The dial's date window: the part of the dial whose picture lets the date ring below show
// through. Everywhere else the dial's picture is opaque and, blended over the ring, replaces
// it whole, so the frame draws the ring only where the window's picture falls. The dial is
// mipmapped, and a coarser level spreads the window's alpha over the whole block of texels
// it averages: the window's box grows with the coarsest level the view can sample.
// Platform-free.
#pragma once

#include "renderer/screen_box.h"

// Finds the window in the dial's picture as loaded: the texels of alpha below 255. A picture
// never loaded (all texels transparent) counts as window throughout. Run by scene setup after
// the pictures load.
void FindDialWindow();

// The coarsest mipmap level of the dial's picture that the dial disk, lying at height z of
// the current modelview frame, can sample in the current viewport and projection; the
// coarsest level of all where that has no bound (the disk reaching the camera's plane).
int CoarsestDialLevel(double z);

// The window as a flat box at height z in the dial's frame, scaled to the dial disk, as far
// as linear filtering at mipmap levels up to level can carry its alpha: the blocks of that
// level holding window texels, and one block more each way. The whole dial when such a block
// lies on the picture's edge, where repeat wrapping mixes in the opposite edge. False when
// the dial's picture has no window, so that nothing of the ring shows.
bool DialWindowBox(double z, int level, ModelBox& box);
