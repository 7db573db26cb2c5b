// The hack's presentation on this driver: frames copied from the back buffer within the box
// they changed (GLX_MESA_copy_sub_buffer), the back buffer never swapped. Runs of real frames,
// presented as the hack presents them and grabbed from the screen after each, show the very
// same pixels as the same runs cleared and presented whole, across an expose, a new size and a
// change of monitors.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "hack/glx_surface.h"
#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/local_time.h"
#include "renderer/motion.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"
#include "support/x_test_window.h"

namespace {

constexpr int RunWidth = 320, RunHeight = 256;
constexpr int RunFrames = 20;

struct RunCase {
    const char* name;
    int32_t speed, rotation, translation;
    bool exposed;  // the window is cleared by the server halfway, with an expose
    bool resized;  // the window takes a new size halfway
    bool swapped;  // two viewports as on two monitors, listed the other way round from halfway
};

// Two monitors side by side, as the platform lists them: left first, or from halfway on
// right first, as when the primary monitor changes. Each viewport's last box then lies in the
// other one, where that one's watch is drawn first in the same frame.
int MonitorViewports(bool swapped, Viewport* viewports)
{
    const Viewport left = {0, 0, RunWidth / 2, RunHeight, 0.5 * RunWidth / RunHeight};
    const Viewport right = {RunWidth / 2, 0, RunWidth / 2, RunHeight, 0.5 * RunWidth / RunHeight};
    viewports[0] = swapped ? right : left;
    viewports[1] = swapped ? left : right;
    return 2;
}

class KeptFrames : public XDisplayTest {
protected:
    void SetUp() override
    {
        XDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallQuietErrorHandler();
    }

    void TearDown() override { ResetRendererState(); }

    // The run in a window of its own, as the hack's loop draws it; what the screen shows after
    // each frame.
    std::vector<Picture> DrawRun(const RunCase& c, bool colourInChange, int* partialFrames)
    {
        std::vector<Picture> shown;
        GlxSurface surface{};
        std::string error;
        EXPECT_TRUE(OpenOwnWindow(display, RunWidth, RunHeight, &surface, &error)) << error;
        if (!surface.context)
            return shown;
        EXPECT_NE(surface.copySubBuffer, nullptr) << "this driver offers GLX_MESA_copy_sub_buffer";
        EXPECT_TRUE(FrameRegion.keepsPixels);
        FrameShortcuts.colourClearInChange = colourInChange;
        SaverSettings = DefaultSettings();
        SaverSettings.Speed = c.speed;
        SaverSettings.Rotation = c.rotation;
        SaverSettings.Translation = c.translation;
        MotionState = InitialMotion;
        PrepareMotionSteps(c.speed);
        SetupScene(surface.width, surface.height);
        *partialFrames = 0;
        for (int frame = 0; frame < RunFrames; ++frame) {
            if (frame == RunFrames / 2 && c.exposed) {
                // Red where the server cleared, so that a frame which left it would show.
                XSetWindowBackground(display, surface.window, 0xff0000);
                XClearArea(display, surface.window, 0, 0, 0, 0, True);
                XSetWindowBackground(display, surface.window, BlackPixel(display, DefaultScreen(display)));
            }
            if (frame == RunFrames / 2 && c.resized)
                XResizeWindow(display, surface.window, RunHeight, RunWidth + 40);
            XSync(display, False);
            WindowChanges changes{};
            EXPECT_TRUE(HandleSurfaceEvents(&surface, &changes));
            if (changes.resized)
                SetupScene(surface.width, surface.height);
            LocalTimeRecord = {2024, 5, 3, 22, 10, 8, static_cast<uint16_t>(30 + frame / 5), 0};
            StopwatchState = {frame / 3, 0};
            if (c.swapped) {
                // Nothing tells the renderer the monitors changed: the viewports alone show it.
                Viewport viewports[2];
                DrawWatches(viewports, MonitorViewports(frame >= RunFrames / 2, viewports));
            } else {
                DrawWatch();
            }
            PresentFrame(surface);
            *partialFrames += FrameRegion.changedWhole ? 0 : 1;
            shown.push_back(GrabPicture(display, surface.window, 0, 0, surface.width, surface.height));
        }
        ReleaseScene();
        CloseSurface(&surface);
        return shown;
    }
};

TEST_F(KeptFrames, ScreenShowsWhatWholeFramesShow)
{
    const RunCase cases[] = {
        {"turning", 50, 1, 0, false, false, false},
        {"drifting and tumbling at speed 100", 100, 1, 1, false, false, false},
        {"drifting and tumbling 30 degrees a frame", 3000, 1, 1, false, false, false},
        {"an expose halfway", 3000, 1, 1, true, false, false},
        {"a new size halfway", 3000, 1, 1, false, true, false},
        {"the monitors listed the other way round halfway", 50, 1, 0, false, false, true},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        int partial = 0, none = 0;
        const std::vector<Picture> kept = DrawRun(c, true, &partial);
        const std::vector<Picture> whole = DrawRun(c, false, &none);
        EXPECT_EQ(none, 0);
        EXPECT_GE(partial, RunFrames - (c.exposed || c.resized || c.swapped ? 5 : 3));
        EXPECT_EQ(FirstDifferingFrame(kept, whole, "kept_frames"), -1)
            << "the first frame that differs from the one cleared whole";
        for (size_t frame = 0; frame < whole.size(); ++frame)
            EXPECT_GT(FindSilhouette(whole[frame]).pixels, 500) << "frame " << frame;
    }
}

}  // namespace
