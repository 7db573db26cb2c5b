// The frame's colour region: which viewports and watch boxes the last frame drew, and
// whether the buffer still holds that frame.
#include "renderer/frame_region.h"

// Decides for each frame whether colour is cleared whole or only around the watch.
// StartFrameRegion runs first, comparing the viewports with those stored in FrameRegion and
// emptying the changed box. ChangedBoxIn then runs once per viewport, since it replaces the stored
// box and a repeat would lose the previous frame's.
FrameRegionRecord FrameRegion = {};

namespace {

constexpr int WholeFramesAfterChange = 2;

bool SamePlace(const Viewport& a, const Viewport& b)
{
    // The fifth field is ignored, as clearing depends only on the pixel rectangle.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Whether the buffer holds the last frame drawn into exactly these viewports.
bool HoldsLastFrameIn(const Viewport* viewports, int count)
{
    if (!FrameRegion.keepsPixels || FrameRegion.wholeFrames > 0 || count != FrameRegion.count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!SamePlace(viewports[i], FrameRegion.viewports[i]))
            return false;
    return true;
}

}  // namespace

void KeepSurfacePixels(bool keeps)
{
    FrameRegion = {};
    FrameRegion.keepsPixels = keeps;
    FrameRegion.wholeFrames = WholeFramesAfterChange;
}

void ForgetSurfacePixels()
{
    FrameRegion.wholeFrames = WholeFramesAfterChange;
}

bool StartFrameRegion(const Viewport* viewports, int count)
{
    Viewport current[1];
    if (count <= 0) {
        const PixelBox box = CurrentViewportBox();
        current[0] = {box.x, box.y, box.width, box.height, 1};
        viewports = current;
        count = 1;
    }
    if (count > MaxViewports)
        count = MaxViewports;
    const bool whole = !HoldsLastFrameIn(viewports, count);
    if (whole) {
        FrameRegion.count = count;
        for (int i = 0; i < count; ++i) {
            FrameRegion.viewports[i] = viewports[i];
            // After a whole clear no old watch remains, so earlier boxes must not widen the union.
            FrameRegion.boxes[i] = {0, 0, 0, 0};
        }
    }
    // Counted down after the decision: from 2, two frames clear whole (2 to 1, 1 to 0) and the
    // third may clear partly.
    if (FrameRegion.wholeFrames > 0)
        --FrameRegion.wholeFrames;
    FrameRegion.changedWhole = whole;
    FrameRegion.changed = {0, 0, 0, 0};
    return whole;
}

PixelBox ChangedBoxIn(int index, const PixelBox& watchBox)
{
    if (index < 0 || index >= FrameRegion.count)
        return watchBox;
    const PixelBox changed = BoxUnion(FrameRegion.boxes[index], watchBox);
    // Stored after the union, which still needs the old box.
    FrameRegion.boxes[index] = watchBox;
    FrameRegion.changed = BoxUnion(FrameRegion.changed, changed);
    return changed;
}
