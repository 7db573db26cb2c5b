// The bookkeeping of the colour clear limited to where the watch was and is: the union of two
// boxes, and frame after frame whether the whole surface is cleared or which box of it.
#include "renderer/frame_region.h"

#include <gtest/gtest.h>

#include "renderer/screen_box.h"
#include "renderer/viewports.h"

namespace {

bool SameBox(const PixelBox& a, const PixelBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(BoxUnion, HoldsBothAndIgnoresEmptyOnes)
{
    struct UnionCase {
        const char* name;
        PixelBox a, b, expected;
    } cases[] = {
        {"apart", {10, 20, 5, 5}, {40, 2, 10, 4}, {10, 2, 40, 23}},
        {"one inside the other", {0, 0, 100, 80}, {10, 10, 5, 5}, {0, 0, 100, 80}},
        {"overlapping", {10, 10, 20, 20}, {25, 5, 20, 10}, {10, 5, 35, 25}},
        {"first empty", {50, 50, 0, 9}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"second empty", {1, 2, 3, 4}, {0, 0, 7, 0}, {1, 2, 3, 4}},
        {"both empty", {5, 5, 0, 0}, {9, 9, -1, 3}, {0, 0, 0, 0}},
    };
    for (const UnionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameBox(BoxUnion(c.a, c.b), c.expected));
        EXPECT_TRUE(SameBox(BoxUnion(c.b, c.a), c.expected));
    }
}

// Frame after frame in two viewports: each clears whole until the buffer is known to hold the
// last frame in the very same viewports (two frames after the surface is made or its pixels
// forgotten), and otherwise the union of the last box and this one.
TEST(FrameRegion, ClearsWholeUntilTheBufferHoldsTheLastFrameInTheSameViewports)
{
    const Viewport two[] = {{0, 0, 100, 100, 1}, {100, 0, 60, 80, 0.75}};
    const Viewport moved[] = {{0, 0, 100, 100, 1}, {100, 20, 60, 80, 0.75}};
    const PixelBox first = {10, 10, 20, 20}, second = {14, 12, 20, 20}, both = {10, 10, 24, 22};
    const PixelBox none = {0, 0, 0, 0};
    struct Step {
        const char* name;
        bool forget;
        const Viewport* viewports;
        int count;
        PixelBox watch;  // this frame's box in the first viewport
        bool whole;
        PixelBox changed;  // what it must clear there
    } steps[] = {
        {"the first frame", false, two, 2, second, true, second},
        {"the second frame, while the buffers may still change", false, two, 2, first, true, first},
        {"the next frame", false, two, 2, second, false, both},
        {"pixels forgotten", true, two, 2, second, true, second},
        {"and the frame after", false, two, 2, first, true, first},
        {"the next frame again", false, two, 2, second, false, both},
        {"one viewport fewer", false, two, 1, first, true, first},
        {"two again", false, two, 2, second, true, second},
        {"a viewport moved", false, moved, 2, first, true, first},
        {"the same viewports", false, moved, 2, second, false, both},
        {"the watch out of sight", false, moved, 2, none, false, second},
        {"back in sight", false, moved, 2, first, false, first},
    };
    KeepSurfacePixels(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(StartFrameRegion(two, 2)) << "a surface that does not keep its pixels";
        ChangedBoxIn(0, first);
    }
    KeepSurfacePixels(true);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.forget)
            ForgetSurfacePixels();
        EXPECT_EQ(StartFrameRegion(s.viewports, s.count), s.whole);
        EXPECT_EQ(FrameRegion.changedWhole, s.whole);
        const PixelBox changed = ChangedBoxIn(0, s.watch);
        EXPECT_TRUE(SameBox(changed, s.changed))
            << changed.x << "," << changed.y << " " << changed.width << "x" << changed.height;
        if (s.count > 1)
            ChangedBoxIn(1, {110, 30, 10, 10});
        EXPECT_TRUE(SameBox(FrameRegion.changed, s.count > 1 ? BoxUnion(s.changed, {110, 30, 10, 10}) : s.changed));
    }
    KeepSurfacePixels(false);
}

}  // namespace
