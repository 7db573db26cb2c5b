// Boxes of pixels, and pictures of boxes in the model: the rectangle of pixels an
// axis-aligned box of the current modelview frame can cover in the current viewport, under
// the current projection. The frame limits its clears and its date ring to such rectangles.
// Platform-free.
#pragma once

// A rectangle of pixels in GL window coordinates (origin bottom-left).
struct PixelBox {
    int x;
    int y;
    int width;
    int height;
};

// An axis-aligned box in the frame of the current modelview matrix.
struct ModelBox {
    double low[3];
    double high[3];
};

// No pixel at all.
bool IsEmpty(const PixelBox& box);

// The smallest box holding both; an empty one adds nothing.
PixelBox BoxUnion(const PixelBox& a, const PixelBox& b);

// The current viewport as a box of pixels.
PixelBox CurrentViewportBox();

// The picture of the box's eight corners, a pixel wider each way, within the viewport; the
// whole viewport when a corner lies at or behind the camera's plane, where the picture has no
// bound; empty when the box lies outside the viewport.
PixelBox ScreenBoxOf(const ModelBox& box);
