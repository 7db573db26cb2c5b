// The shared renderer natively, in the hack's own GLX window with the embedded pictures: the
// front view matches the golden picture the Windows program drew under Wine, and a frame
// leaves the scene as it found it, so that the next frame draws the same picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "hack/glx_surface.h"
#include "renderer/frame.h"
#include "renderer/local_time.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "support/front_view_golden.h"
#include "support/x_test_window.h"

namespace {

class NativeFrame : public XDisplayTest {
protected:
    void SetUp() override
    {
        XDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallQuietErrorHandler();
        std::string error;
        // The golden is a picture with one sample a pixel, as the saver draws it full screen.
        ASSERT_TRUE(OpenOwnWindow(display, FrontViewSize, FrontViewSize, &surface, &error, OwnSamples::Never)) << error;
        SaverSettings = FrontViewSettings();
        SetupScene(FrontViewSize, FrontViewSize);
    }

    void TearDown() override
    {
        if (surface.context) {
            ReleaseScene();
            CloseSurface(&surface);
        }
        ResetRendererState();
    }

    Picture DrawFrontView()
    {
        LocalTimeRecord = {2024, 5, 3, 22, 10, 8, 37, 0};
        StopwatchState = {0, 0};
        DrawWatch();
        Picture picture = {FrontViewSize, FrontViewSize,
                           std::vector<uint8_t>(static_cast<size_t>(FrontViewSize) * FrontViewSize * 4)};
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, FrontViewSize, FrontViewSize, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
        return picture;
    }

    GlxSurface surface{};
};

TEST_F(NativeFrame, FrontViewMatchesTheWindowsGoldenPicture)
{
    ExpectMatchesFrontViewGolden(DrawFrontView());
}

TEST_F(NativeFrame, SecondFrameDrawsTheSamePicture)
{
    const Picture first = DrawFrontView();
    const Picture second = DrawFrontView();
    EXPECT_EQ(first.rgba, second.rgba);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
