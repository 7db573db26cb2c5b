// The per-monitor viewports: each monitor's rectangle on the desktop becomes a viewport of the
// drawing surface (GL's origin at its bottom-left), with that monitor's own aspect.
#include <gtest/gtest.h>

#include <vector>

#include "renderer/viewports.h"

namespace {

struct LayoutCase {
    const char* desk;
    std::vector<ScreenRect> monitors;
    ScreenRect surface;                // the virtual screen, or the preview's client area
    std::vector<Viewport> expected;    // aspect checked as width / height (height 0 as 1)
};

TEST(ViewportLayout, OneViewportPerMonitorInTheSurfacesCoordinates)
{
    const LayoutCase cases[] = {
        {"one monitor", {{0, 0, 1280, 1024}}, {0, 0, 1280, 1024}, {{0, 0, 1280, 1024, 0}}},
        // The shorter right monitor hangs from the top: in GL rows it starts 256 up.
        {"side by side, different heights",
         {{0, 0, 1280, 1024}, {1280, 0, 2304, 768}},
         {0, 0, 2304, 1024},
         {{0, 0, 1280, 1024, 0}, {1280, 256, 1024, 768, 0}}},
        {"stacked",
         {{0, 0, 1280, 1024}, {128, 1024, 1152, 1792}},
         {0, 0, 1280, 1792},
         {{0, 768, 1280, 1024, 0}, {128, 0, 1024, 768, 0}}},
        {"a monitor left of the primary one",
         {{0, 0, 1280, 1024}, {-1024, 0, 0, 768}},
         {-1024, 0, 1280, 1024},
         {{1024, 0, 1280, 1024, 0}, {0, 256, 1024, 768, 0}}},
        {"a monitor above the primary one",
         {{0, 0, 1920, 1080}, {0, -1200, 1920, 0}},
         {0, -1200, 1920, 1080},
         {{0, 0, 1920, 1080, 0}, {0, 1080, 1920, 1200, 0}}},
        {"three monitors",
         {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}, {-1080, -400, 0, 1520}},
         {-1080, -400, 3840, 1520},
         {{1080, 440, 1920, 1080, 0}, {3000, 440, 1920, 1080, 0}, {0, 0, 1080, 1920, 0}}},
        {"a monitor of zero height is skipped",
         {{0, 0, 1280, 1024}, {1280, 0, 2304, 0}},
         {0, 0, 2304, 1024},
         {{0, 0, 1280, 1024, 0}}},
        {"no monitor: the whole surface", {}, {0, 0, 200, 150}, {{0, 0, 200, 150, 0}}},
        {"only unusable monitors: the whole surface", {{5, 5, 5, 9}, {0, 0, 7, -3}}, {0, 0, 640, 480},
         {{0, 0, 640, 480, 0}}},
        {"a zero-height surface with no monitor", {}, {0, 0, 64, 0}, {{0, 0, 64, 0, 0}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.desk);
        Viewport viewports[MaxViewports] = {};
        const int count = LayOutViewports(c.monitors.data(), static_cast<int>(c.monitors.size()), c.surface,
                                          viewports, MaxViewports);
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(::testing::Message() << "viewport " << i);
            const Viewport& want = c.expected[i];
            EXPECT_EQ(viewports[i].x, want.x);
            EXPECT_EQ(viewports[i].y, want.y);
            EXPECT_EQ(viewports[i].width, want.width);
            EXPECT_EQ(viewports[i].height, want.height);
            EXPECT_DOUBLE_EQ(viewports[i].aspect,
                             static_cast<double>(want.width) / (want.height > 0 ? want.height : 1));
        }
    }
}

// A desk with more monitors than viewports keeps the first ones; nothing is written past the end.
TEST(ViewportLayout, NeverWritesPastItsCapacity)
{
    std::vector<ScreenRect> monitors;
    for (int i = 0; i < 5; ++i)
        monitors.push_back({i * 100, 0, i * 100 + 100, 100});
    Viewport viewports[4] = {};
    viewports[3].width = -7;  // a guard the call must not touch
    EXPECT_EQ(LayOutViewports(monitors.data(), 5, {0, 0, 500, 100}, viewports, 3), 3);
    EXPECT_EQ(viewports[2].x, 200);
    EXPECT_EQ(viewports[3].width, -7);
    EXPECT_EQ(LayOutViewports(monitors.data(), 5, {0, 0, 500, 100}, viewports, 0), 0);
}

} // namespace
