// The hack's presentation on this driver: frames copied from the back buffer within the box
// they changed (GLX_MESA_copy_sub_buffer), the back buffer never swapped, on a window of its
// own that has four samples a pixel up to the preview's class of size. Runs of real frames,
// presented as the hack presents them and grabbed from the screen after each, show the very
// same pixels as the same runs cleared and presented whole, across an expose, a new size and a
// change of monitors, with samples and without. Which windows have samples: ours by their
// size, given ones by their visual.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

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

constexpr int RunWidth = 320, RunHeight = 256;  // runs with one sample a pixel
constexpr int RunFrames = 20;

struct RunCase {
    const char* name;
    int width, height;  // of the window at first: up to 320 x 240 it has four samples a pixel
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
        EXPECT_TRUE(OpenOwnWindow(display, c.width, c.height, &surface, &error)) << error;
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
                XResizeWindow(display, surface.window, c.height, c.width + 40);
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

// The visual a window of its own gets here (llvmpipe, a software renderer): four samples up
// to the preview's class of size, none above it or when asked for none, four at any size
// when asked for always; read back from the window's visual and from GL. In the preview's
// size the screen shows the samples resolved: the same watch as on a window without
// samples, its edges softened.
TEST_F(KeptFrames, OwnWindowSamplesUpToThePreviewsSize)
{
    const struct SizeCase {
        const char* name;
        int width, height;
        OwnSamples asked;
        int samples;
    } cases[] = {
        {"the preview's size", 152, 112, OwnSamples::WhereCheap, 4},
        {"the preview's size, no samples asked for", 152, 112, OwnSamples::Never, 0},
        {"the largest window sampled", 320, 240, OwnSamples::WhereCheap, 4},
        {"a pixel taller", 320, 241, OwnSamples::WhereCheap, 0},
        {"the hack's own window", 800, 600, OwnSamples::WhereCheap, 0},
        {"full screen", 1280, 1024, OwnSamples::WhereCheap, 0},
        {"full screen, samples asked for", 1280, 1024, OwnSamples::Everywhere, 4},
    };
    std::vector<Picture> previews;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GlxSurface surface{};
        std::string error;
        ASSERT_TRUE(OpenOwnWindow(display, c.width, c.height, &surface, &error, c.asked)) << error;
        EXPECT_EQ(surface.samples, c.samples);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, surface.window, &attributes);
        XVisualInfo request{};
        request.visualid = XVisualIDFromVisual(attributes.visual);
        int count = 0;
        XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &request, &count);
        ASSERT_NE(visual, nullptr);
        int samples = -1, depthBits = 0;
        glXGetConfig(display, visual, GLX_SAMPLES, &samples);
        glXGetConfig(display, visual, GLX_DEPTH_SIZE, &depthBits);
        XFree(visual);
        EXPECT_EQ(samples, c.samples);
        EXPECT_GE(depthBits, 24);
        GLint glSamples = -1;
        glGetIntegerv(GL_SAMPLES, &glSamples);
        EXPECT_EQ(glSamples, c.samples);
        if (c.samples > 0) {
            EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
        }
        EXPECT_NE(surface.copySubBuffer, nullptr);
        EXPECT_TRUE(FrameRegion.keepsPixels);
        if (c.width == 152) {
            SaverSettings = DefaultSettings();
            SetupScene(surface.width, surface.height);
            LocalTimeRecord = {2024, 5, 3, 22, 10, 8, 37, 0};
            DrawWatch();
            PresentFrame(surface);
            previews.push_back(GrabPicture(display, surface.window, 0, 0, surface.width, surface.height));
            ReleaseScene();
        }
        CloseSurface(&surface);
    }
    ASSERT_EQ(previews.size(), 2u);
    const Silhouette sampled = FindSilhouette(previews[0]), single = FindSilhouette(previews[1]);
    EXPECT_NEAR(sampled.pixels, single.pixels, single.pixels / 20);
    EXPECT_NEAR(sampled.centreX, single.centreX, 1);
    EXPECT_NEAR(sampled.centreY, single.centreY, 1);
    int differing = 0;
    for (size_t i = 0; i < previews[0].rgba.size(); i += 4)
        differing += previews[0].rgba[i] != previews[1].rgba[i];
    EXPECT_GT(differing, 200) << "the samples did not reach the screen";
}

// A window of someone else's visual (the daemon's root visual, an ordinary GL visual, one
// with four samples): the hack draws with the samples the visual has.
TEST_F(KeptFrames, GivenWindowDrawsWithTheSamplesOfItsVisual)
{
    int sampledAttributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, 4,
                               None};
    XVisualInfo* sampledVisual = glXChooseVisual(display, DefaultScreen(display), sampledAttributes);
    ASSERT_NE(sampledVisual, nullptr) << "this driver lists four-sample visuals";
    const Window root = RootWindow(display, DefaultScreen(display));
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, sampledVisual->visual, AllocNone);
    attributes.border_pixel = 0;
    const Window sampled = XCreateWindow(display, root, 0, 0, 152, 112, 0, sampledVisual->depth, InputOutput,
                                         sampledVisual->visual, CWColormap | CWBorderPixel, &attributes);
    XFree(sampledVisual);
    XMapWindow(display, sampled);
    const Window plain = MakeGlWindow(display, 0, 0, 152, 112);
    const struct GivenCase {
        const char* name;
        Window window;
        int samples;
    } cases[] = {{"the root window", root, 0}, {"a GL window", plain, 0}, {"a four-sample window", sampled, 4}};
    for (const GivenCase& c : cases) {
        SCOPED_TRACE(c.name);
        GlxSurface surface{};
        std::string error;
        ASSERT_TRUE(AttachToWindow(display, c.window, &surface, &error)) << error;
        EXPECT_EQ(surface.samples, c.samples);
        GLint glSamples = -1;
        glGetIntegerv(GL_SAMPLES, &glSamples);
        EXPECT_EQ(glSamples, c.samples);
        if (c.samples > 0) {
            EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
        }
        CloseSurface(&surface);
    }
    XDestroyWindow(display, plain);
    XDestroyWindow(display, sampled);
    XFreeColormap(display, attributes.colormap);
    XSync(display, False);
}

TEST_F(KeptFrames, ScreenShowsWhatWholeFramesShow)
{
    const RunCase cases[] = {
        {"turning", RunWidth, RunHeight, 50, 1, 0, false, false, false},
        {"drifting and tumbling at speed 100", RunWidth, RunHeight, 100, 1, 1, false, false, false},
        {"drifting and tumbling 30 degrees a frame", RunWidth, RunHeight, 3000, 1, 1, false, false, false},
        {"an expose halfway", RunWidth, RunHeight, 3000, 1, 1, true, false, false},
        {"a new size halfway", RunWidth, RunHeight, 3000, 1, 1, false, true, false},
        {"the monitors listed the other way round halfway", RunWidth, RunHeight, 50, 1, 0, false, false, true},
        {"multisampled, turning", 304, 224, 50, 1, 0, false, false, false},
        {"multisampled, 30 degrees a frame", 304, 224, 3000, 1, 1, false, false, false},
        {"multisampled, an expose halfway", 304, 224, 3000, 1, 1, true, false, false},
        {"multisampled, a new size halfway", 304, 224, 3000, 1, 1, false, true, false},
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
