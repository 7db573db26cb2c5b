// The texture buffers before the first load, and the upload of the real pictures into a real
// GL context (support/gl_test_window.h) with its mipmap levels and a frame read back.
#include "renderer/gl_api.h"
#include "renderer/platform.h"
#include "renderer/texture_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "support/gl_test_window.h"
#include "support/texels.h"

namespace {

bool AllBuffersZero()
{
    for (const TextureSlot& slot : TextureSlots)
        for (int i = 0; i < slot.size * slot.size * 4; ++i)
            if (slot.pixels[i] != 0)
                return false;
    return true;
}

// Taken during static initialisation, before any test can have loaded a picture.
const bool BuffersZeroAtProcessStart = AllBuffersZero();

std::vector<uint8_t> CopyOfBuffer(const TextureSlot& slot)
{
    return std::vector<uint8_t>(slot.pixels, slot.pixels + static_cast<size_t>(slot.size) * slot.size * 4);
}

TEST(LoadTextureImages, BuffersAreZeroBeforeTheFirstLoad)
{
    EXPECT_TRUE(BuffersZeroAtProcessStart);
}

// ---- UploadTexture into a real GL context ----

void LoadRealPictures()
{
    UseOwnPictures();
    LoadTextureImages();
}

// How many channels of a mipmap level differ by more than one from the average of the 2 x 2
// texels of the level above that it stands for.
int TexelsOffTheAverage(const std::vector<uint8_t>& finer, const std::vector<uint8_t>& coarser, int coarserSize)
{
    const int finerSize = coarserSize * 2;
    int off = 0;
    for (int y = 0; y < coarserSize; ++y)
        for (int x = 0; x < coarserSize; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += finer[((2 * y + dy) * finerSize + 2 * x + dx) * 4 + c];
                off += std::abs(coarser[(y * coarserSize + x) * 4 + c] * 4 - sum) > 4;
            }
    return off;
}

std::vector<uint8_t> TextureLevel(int level, int size)
{
    std::vector<uint8_t> texels(static_cast<size_t>(size) * size * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// Level 0 is the picture as converted; every level below it, down to one texel, averages the
// one above, and together they hold a third of level 0's texels (less a third of one).
TEST(UploadTexture, BindsRepeatsFiltersLinearlyAndSuppliesEveryMipmapLevel)
{
    LoadRealPictures();
    ASSERT_TRUE(OpenGlTestWindow(64, 64));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const TextureSlot& slot : {TextureSlots[DialFace], TextureSlots[CaseSide]}) {
        SCOPED_TRACE(::testing::Message() << "the " << slot.size << " x " << slot.size << " slot");
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, 0);
        UploadTexture(name, slot.size, slot.pixels);

        GLint bound = 0, wrapS = 0, wrapT = 0, magnify = 0, minify = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnify);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minify);
        EXPECT_EQ(bound, static_cast<GLint>(name));
        EXPECT_EQ(wrapS, GL_REPEAT);
        EXPECT_EQ(wrapT, GL_REPEAT);
        EXPECT_EQ(magnify, GL_LINEAR);
        EXPECT_EQ(minify, GL_LINEAR_MIPMAP_LINEAR);

        GLint width = 0, height = 0, alphaBits = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
        EXPECT_EQ(width, slot.size);
        EXPECT_EQ(height, slot.size);
        EXPECT_GE(alphaBits, 8);
        std::vector<uint8_t> finer = TextureLevel(0, slot.size);
        EXPECT_TRUE(SameTexels(finer.data(), CopyOfBuffer(slot), slot.size));

        int level = 1, levelSize = slot.size / 2;
        long long texels = 0;
        for (; levelSize >= 1; ++level, levelSize /= 2) {
            SCOPED_TRACE(::testing::Message() << "level " << level);
            GLint levelWidth = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &levelWidth);
            ASSERT_EQ(levelWidth, levelSize);
            std::vector<uint8_t> coarser = TextureLevel(level, levelSize);
            EXPECT_EQ(TexelsOffTheAverage(finer, coarser, levelSize), 0);
            texels += static_cast<long long>(levelSize) * levelSize;
            finer = std::move(coarser);
        }
        GLint beyond = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &beyond);
        EXPECT_EQ(beyond, 0);
        EXPECT_EQ(texels * 3, static_cast<long long>(slot.size) * slot.size - 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDeleteTextures(1, &name);
    }
    CloseGlTestWindow();
}

TEST(UploadTexture, DialDrawnOverRedShowsItUprightAndRedThroughTheKey)
{
    LoadRealPictures();
    const TextureSlot& dial = TextureSlots[DialFace];
    ASSERT_TRUE(OpenGlTestWindow(dial.size, dial.size));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGenTextures(1, &name);
    UploadTexture(name, dial.size, dial.pixels);

    // One texel per pixel, texel centres on pixel centres, so linear filtering adds nothing.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    const std::vector<uint8_t> frame = ReadBackBuffer();
    glDeleteTextures(1, &name);
    CloseGlTestWindow();

    // The frame, like the buffer, starts with the bottom row.
    int keyPixels = 0, wrongPixels = 0, greenPixels = 0, firstWrong = -1;
    for (int i = 0; i < dial.size * dial.size; ++i) {
        const uint8_t* texel = dial.pixels + i * 4;
        const uint8_t* pixel = frame.data() + i * 4;
        const bool key = texel[3] == 0;
        keyPixels += key;
        bool right = true;
        for (int c = 0; c < 3; ++c) {
            const int expected = key ? (c == 0 ? 255 : 0) : texel[c];
            right = right && std::abs(pixel[c] - expected) <= 2;
        }
        if (!right && firstWrong < 0)
            firstWrong = i;
        wrongPixels += !right;
        greenPixels += pixel[1] > 200 && pixel[0] < 60 && pixel[2] < 60;
    }
    EXPECT_GT(keyPixels, 23 * 20);
    EXPECT_EQ(greenPixels, 0);
    EXPECT_EQ(wrongPixels, 0) << "first at x " << firstWrong % dial.size << ", row " << firstWrong / dial.size << ": "
                              << Describe(frame.data() + 4 * (firstWrong < 0 ? 0 : firstWrong)) << " for texel "
                              << Describe(dial.pixels + 4 * (firstWrong < 0 ? 0 : firstWrong));
}

}  // namespace
