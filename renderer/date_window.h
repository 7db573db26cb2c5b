// The dial's date window: the part of the dial whose picture lets the date ring below show
// through. Everywhere else the dial's picture is opaque and, blended over the ring, replaces
// it whole, so the frame draws the ring only where the window's picture falls. Platform-free.
#pragma once

#include "renderer/screen_box.h"

// Finds the window in the dial's picture as loaded: the texels of alpha below 255, widened
// by the texel each way that linear filtering mixes in. A picture never loaded (all texels
// transparent) or one whose window touches an edge (where repeat wrapping mixes in the
// opposite edge) counts as window throughout. Run by scene setup after the pictures load.
void FindDialWindow();

// The window as a flat box at height z in the dial's frame, scaled to the dial disk; false
// when the dial's picture has none, so that nothing of the ring shows.
bool DialWindowBox(double z, ModelBox& box);
