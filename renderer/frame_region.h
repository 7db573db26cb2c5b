// What a frame must clear of the colour buffer and what it changed there. Where the surface
// keeps its pixels from one frame to the next, everything outside the watch stays black, so a
// frame clears colour only within the union of the previous frame's and its own box about the
// watch, per viewport; anywhere else, or when the pixels may have gone, it clears whole.
// Platform-free: the platform says whether its surface keeps its pixels and when they may
// have gone, and presents what the last frame changed.
#pragma once

#include "renderer/screen_box.h"
#include "renderer/viewports.h"

// Kept from one frame to the next; the platform sets keepsPixels when it makes the surface.
struct FrameRegionRecord {
    bool keepsPixels;  // the colour buffer holds the last frame after the present, as the
                       // surface promises (a copy swap, or a present that copies)
    int wholeFrames;   // the next frames clear whole: nothing is known of the buffer's pixels
    int count;         // viewports of the last frame
    Viewport viewports[MaxViewports];
    PixelBox boxes[MaxViewports];  // the watch's box in each of them
    bool changedWhole;             // the last frame cleared the whole buffer
    PixelBox changed;              // else a box holding every pixel it changed
};
extern FrameRegionRecord FrameRegion;

// The surface's promise, given when the platform makes it. Its pixels are unknown at first.
void KeepSurfacePixels(bool keeps);

// The surface's pixels may have gone (a new size, a new monitor layout, an expose, the
// display back on): the next two frames clear and present whole. Two, because the buffers
// may still be replaced during the first: a new size reaches the GL drawable only when the
// window system has applied it, and under Wine the first present of a window makes its
// drawable; either loses what that frame drew.
void ForgetSurfacePixels();

// Called by the frame before it draws into these viewports (none: the current viewport,
// given as one): true when it must clear the whole colour buffer.
bool StartFrameRegion(const Viewport* viewports, int count);

// This frame's watch box in viewport index: the box within which the colour buffer must be
// cleared (the union with the last frame's box there), and kept for the next frame.
PixelBox ChangedBoxIn(int index, const PixelBox& watchBox);
