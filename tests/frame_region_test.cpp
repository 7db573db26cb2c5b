// The colour clear limited to where the watch was and is, on the surface the saver draws on
// under this driver (a twin of the picked pixel format whose swap copies, with four samples
// a pixel in a window made in the preview's size): the format chosen, and runs of real
// frames, swapped and read back after each, that match frame for frame, byte for byte, the
// same runs cleared whole. The bookkeeping of the boxes: frame_region_boxes_test.cpp.
#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <vector>

#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/motion.h"
#include "renderer/redraw.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "renderer/viewports.h"
#include "shell/pixel_format.h"
#include "support/gl_test_window.h"
#include "support/watch_pictures.h"

namespace {

// ---- Real frames on the saver's surface ------------------------------------------------

constexpr int RunWidth = 320, RunHeight = 256;
constexpr int RunFrames = 24;

// One window for the program, its format chosen as the render window chooses it.
class KeptSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        windowOpen = OpenSceneWindow(SaverDepthBits, TestFormat::AsSaver) && ResizeGlTestWindow(RunWidth, RunHeight);
    }
    static void TearDownTestSuite() { CloseSceneWindow(); }
    void SetUp() override { ASSERT_TRUE(windowOpen); }
    void TearDown() override { ResetRendererState(); }
    static bool windowOpen;
};
bool KeptSurface::windowOpen = false;

// Under Wine on Mesa the picked format's swap is undefined; its twin's copies, and draws with
// the same 16-bit depth buffer (a format chosen by wglChoosePixelFormatARB had 32 bits).
TEST_F(KeptSurface, SaverTakesTheTwinOfThePickedFormatWhoseSwapCopies)
{
    HDC deviceContext = wglGetCurrentDC();
    const PIXELFORMATDESCRIPTOR request = PixelFormatRequest(SaverDepthBits, 8);
    const int picked = ChoosePixelFormat(deviceContext, &request);
    const SurfaceFormat chosen = ChooseSurfaceFormat(deviceContext, request, RunWidth, RunHeight);
    EXPECT_EQ(chosen.format, GetPixelFormat(wglGetCurrentDC()));
    EXPECT_FALSE(FormatKeepsPixels(picked)) << "this driver's picked format now promises a copy swap";
    ASSERT_NE(chosen.format, picked);
    EXPECT_TRUE(chosen.keepsPixels);
    EXPECT_TRUE(FormatKeepsPixels(chosen.format));
    PIXELFORMATDESCRIPTOR a{}, b{};
    ASSERT_TRUE(DescribePixelFormat(deviceContext, picked, sizeof a, &a));
    ASSERT_TRUE(DescribePixelFormat(deviceContext, chosen.format, sizeof b, &b));
    constexpr DWORD SwapFlags = PFD_SWAP_COPY | PFD_SWAP_EXCHANGE;
    EXPECT_EQ(a.dwFlags & ~SwapFlags, b.dwFlags & ~SwapFlags);
    EXPECT_EQ(a.iPixelType, b.iPixelType);
    EXPECT_EQ(a.cColorBits, b.cColorBits);
    EXPECT_EQ(a.cRedShift, b.cRedShift);
    EXPECT_EQ(a.cBlueShift, b.cBlueShift);
    EXPECT_EQ(a.cAlphaBits, b.cAlphaBits);
    EXPECT_EQ(a.cAccumBits, b.cAccumBits);
    EXPECT_EQ(a.cDepthBits, b.cDepthBits);
    EXPECT_EQ(a.cStencilBits, b.cStencilBits);
    EXPECT_EQ(a.cAuxBuffers, b.cAuxBuffers);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(depthBits, SaverDepthBits);
}

struct RunCase {
    const char* name;
    int32_t speed, rotation, rotationsart, translation;
    int monitors;       // 1: the whole window; 2: two viewports of different sizes
    bool resized;       // the window takes a new size halfway
    bool onChangeOnly;  // frames drawn only when FrameWouldChange says so, as for a still watch
};

// The viewports of the window as it stands: two monitors side by side, the right one lower.
int RunViewports(const RunCase& c, int width, int height, Viewport* viewports)
{
    if (c.monitors == 1) {
        viewports[0] = WholeSurfaceViewport(width, height);
        return 1;
    }
    const ScreenRect monitors[] = {{0, 0, width * 3 / 5, height}, {width * 3 / 5, height / 4, width, height}};
    const ScreenRect surface = {0, 0, width, height};
    return LayOutViewports(monitors, 2, surface, viewports, MaxViewports);
}

// Runs start on settled buffers: the first swaps after a window is made or takes a new size
// may replace them, and a frame read back after such a swap is lost.
void SettleBuffers()
{
    for (int swap = 0; swap < 2; ++swap) {
        glClear(GL_COLOR_BUFFER_BIT);
        SwapGlTestWindow();
        glFinish();
    }
}

Picture ReadWindow(int width, int height)
{
    return {width, height, ReadBackBuffer()};
}

// A run of frames as the render window draws them, each swapped and then read back; the
// clock's second moves on every fifth frame.
std::vector<Picture> DrawRun(const RunCase& c, bool colourInChange, int* partialFrames)
{
    FrameShortcuts.colourClearInChange = colourInChange;
    SaverSettings = DefaultSettings();
    SaverSettings.Speed = c.speed;
    SaverSettings.Rotation = c.rotation;
    SaverSettings.Rotationsart = c.rotationsart;
    SaverSettings.Translation = c.translation;
    MotionState = InitialMotion;
    PrepareMotionSteps(c.speed);
    int width = RunWidth, height = RunHeight;
    EXPECT_TRUE(ResizeGlTestWindow(width, height));
    SettleBuffers();
    KeepSurfacePixels(FormatKeepsPixels(GetPixelFormat(wglGetCurrentDC())));
    SetupScene(width, height);
    Viewport viewports[MaxViewports];
    int count = RunViewports(c, width, height, viewports);
    std::vector<Picture> shown;
    PictureState lastDrawn{};
    *partialFrames = 0;
    for (int frame = 0; frame < RunFrames; ++frame) {
        if (c.resized && frame == RunFrames / 2) {
            width = RunHeight;
            height = RunWidth + 40;
            EXPECT_TRUE(ResizeGlTestWindow(width, height));
            SetupScene(width, height);
            count = RunViewports(c, width, height, viewports);
        }
        LocalTimeRecord = WatchTime(10, 8, 30 + frame / 5, 22);
        StopwatchState = {frame / 3, 0};
        if (!c.onChangeOnly || FrameWouldChange(lastDrawn)) {
            DrawWatches(viewports, count);
            SwapGlTestWindow();
            lastDrawn = CurrentPictureState();
            *partialFrames += FrameRegion.changedWhole ? 0 : 1;
            if (c.resized && (frame == RunFrames / 2 || frame == RunFrames / 2 + 1)) {
                EXPECT_TRUE(FrameRegion.changedWhole) << "frame " << frame << ", just after the new size";
            }
        }
        shown.push_back(ReadWindow(width, height));
    }
    return shown;
}

// The run drawn with the partial clear and cleared whole: the same bytes frame for frame,
// nearly every frame partial, the watch in every frame but those lost at a new size.
void ExpectRunMatchesWholeClears(const RunCase& c, const char* snapshotName)
{
    SCOPED_TRACE(c.name);
    int partial = 0, none = 0;
    const std::vector<Picture> kept = DrawRun(c, true, &partial);
    const std::vector<Picture> whole = DrawRun(c, false, &none);
    EXPECT_EQ(none, 0);
    EXPECT_GE(partial, c.onChangeOnly ? 3 : RunFrames - (c.resized ? 4 : 2));
    EXPECT_EQ(FirstDifferingFrame(kept, whole, snapshotName), -1)
        << "the first frame that differs from the one cleared whole";
    int watchShown = 0;
    for (const Picture& frame : whole)
        watchShown += FindSilhouette(frame).pixels > 500;
    // Read back after its swap, the frame drawn at a new size is lost as the buffers change.
    EXPECT_GE(watchShown, RunFrames - 3);
}

// Still, turning at the default speed, drifting and tumbling at speed 100 and far faster, on
// two monitors and across a new size: every frame the same bytes as the frames cleared whole.
// A box that forgot where the watch was would leave a trail of it (at speed 100 the boxes'
// margins hide most of one: the fast runs move the watch well past them).
TEST_F(KeptSurface, FramesMatchTheWholeClearedOnesFrameByFrame)
{
    const RunCase cases[] = {
        {"still, drawn on change", 50, 0, 1, 0, 1, false, true},
        {"turning", 50, 1, 1, 0, 1, false, false},
        {"about the vertical axis", 100, 1, 2, 0, 1, false, false},
        {"drifting at speed 100", 100, 0, 1, 1, 1, false, false},
        {"drifting and tumbling at speed 100", 100, 1, 1, 1, 1, false, false},
        {"two monitors, drifting and tumbling", 100, 1, 1, 1, 2, false, false},
        {"drifting and tumbling 30 degrees a frame", 3000, 1, 1, 1, 1, false, false},
        {"two monitors, 30 degrees a frame", 3000, 1, 1, 1, 2, false, false},
        {"a new size halfway", 100, 1, 1, 1, 1, true, false},
        {"two monitors and a new size", 100, 1, 1, 1, 2, true, false},
    };
    for (const RunCase& c : cases)
        ExpectRunMatchesWholeClears(c, "kept_surface");
}

// The same runs on the surface of a window made in the preview's size (four samples a pixel,
// a copy swap) and then grown: the samples outside the cleared box survive the swap too.
class SampledKeptSurface : public KeptSurface {
protected:
    static void SetUpTestSuite()
    {
        UseOwnPictures();
        windowOpen =
            OpenGlTestWindow(152, 112, SaverDepthBits, TestFormat::AsSaver) && ResizeGlTestWindow(RunWidth, RunHeight);
    }
};

TEST_F(SampledKeptSurface, FramesMatchTheWholeClearedOnesFrameByFrame)
{
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES_ARB, &samples);
    ASSERT_EQ(samples, 4);
    ASSERT_TRUE(FormatKeepsPixels(GetPixelFormat(wglGetCurrentDC())));
    const RunCase cases[] = {
        {"turning", 50, 1, 1, 0, 1, false, false},
        {"drifting and tumbling 30 degrees a frame", 3000, 1, 1, 1, 1, false, false},
        {"two monitors and a new size", 100, 1, 1, 1, 2, true, false},
    };
    for (const RunCase& c : cases)
        ExpectRunMatchesWholeClears(c, "sampled_kept_surface");
}

// A surface whose swap is not known to keep the back buffer (this window's format, as
// ChoosePixelFormat picks it, reports an undefined swap here) never gets the partial clear,
// though Mesa keeps the buffer all the same: every frame of a moving watch clears whole, so
// nothing drawn before it survives outside the watch.
TEST(PickedSurface, ClearsWholeFramesWithoutACopySwap)
{
    ASSERT_TRUE(OpenSceneWindow(SaverDepthBits, TestFormat::Picked));
    SaverSettingsRecord settings = DefaultSettings();
    settings.Translation = 1;
    settings.Speed = 100;
    SaverSettings = settings;
    MotionState = InitialMotion;
    SetupScene(256, 256);
    SettleBuffers();
    const bool keeps = FormatKeepsPixels(GetPixelFormat(wglGetCurrentDC()));
    EXPECT_FALSE(keeps);
    KeepSurfacePixels(keeps);
    LocalTimeRecord = WatchTime(10, 8, 37, 22);
    PrepareMotionSteps(settings.Speed);
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        DrawWatch();
        SwapGlTestWindow();
        EXPECT_TRUE(FrameRegion.changedWhole);
        const Picture shown = ReadPicture();
        int red = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const uint8_t* pixel = PixelAt(shown, x, y);
                red += pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0;
            }
        EXPECT_EQ(red, 0);
        EXPECT_GT(FindSilhouette(shown).pixels, 500);
    }
    ResetRendererState();
    CloseSceneWindow();
}

}  // namespace
