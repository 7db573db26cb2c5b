// The saver's pixel format on this driver (Wine's WGL on Mesa's software renderer, which
// reports full acceleration for every format): four samples with a copy swap up to the
// preview's class of size, and above it exactly the format of a window that samples
// nothing, the copy twin of the one ChoosePixelFormat picks. The attributes are read back
// through WGL_ARB_pixel_format on a context of the test's own.
#include <windows.h>

#include <GL/gl.h>
#include <GL/wglext.h>
#include <gtest/gtest.h>

#include "shell/pixel_format.h"
#include "support/gl_test_window.h"

namespace {

struct FormatFacts {
    int acceleration, swap, sampleBuffers, samples, colourBits, depthBits;
};

FormatFacts ReadFacts(int format)
{
    const auto attributes = reinterpret_cast<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("wglGetPixelFormatAttribivARB")));
    const int names[] = {WGL_ACCELERATION_ARB, WGL_SWAP_METHOD_ARB, WGL_SAMPLE_BUFFERS_ARB,
                         WGL_SAMPLES_ARB,      WGL_COLOR_BITS_ARB,  WGL_DEPTH_BITS_ARB};
    FormatFacts facts{};
    EXPECT_TRUE(attributes && attributes(wglGetCurrentDC(), format, 0, 6, names, &facts.acceleration));
    return facts;
}

TEST(SaverPixelFormat, FourSamplesUpToThePreviewsSizeOnASoftwareRenderer)
{
    ASSERT_TRUE(OpenGlTestWindow(64, 64));
    HDC deviceContext = wglGetCurrentDC();
    const PIXELFORMATDESCRIPTOR request = PixelFormatRequest();
    const FormatFacts picked = ReadFacts(ChoosePixelFormat(deviceContext, &request));
    EXPECT_EQ(picked.acceleration, WGL_FULL_ACCELERATION_ARB) << "Wine no longer calls llvmpipe accelerated";
    EXPECT_EQ(picked.sampleBuffers, 0);
    struct SizeCase {
        const char* name;
        int width, height;
        int samples;
    } cases[] = {
        {"the preview pane", 152, 112, 4},
        {"the largest window sampled", 320, 240, 4},
        {"a pixel wider", 321, 240, 0},
        {"full screen", 1280, 1024, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceFormat chosen = ChooseSurfaceFormat(deviceContext, request, c.width, c.height);
        const FormatFacts facts = ReadFacts(chosen.format);
        EXPECT_EQ(chosen.samples, c.samples);
        EXPECT_EQ(facts.sampleBuffers, c.samples > 0 ? 1 : 0);
        EXPECT_EQ(facts.samples, c.samples);
        EXPECT_TRUE(chosen.keepsPixels);
        EXPECT_EQ(facts.swap, WGL_SWAP_COPY_ARB);
        EXPECT_EQ(facts.acceleration, picked.acceleration);
        EXPECT_EQ(facts.colourBits, picked.colourBits);
        EXPECT_EQ(facts.depthBits, SaverDepthBits);
    }
    CloseGlTestWindow();
}

}  // namespace
