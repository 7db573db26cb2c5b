// The texture loader: the real loader on bitmap resources swapped into a copy of this program,
// the real pictures against the per-pixel walk, and the upload into a real GL context with a
// frame read back. The conversion rules on pictures made in place: picture_conversion_test.cpp.
#include "renderer/platform.h"
#include "renderer/texture_images.h"
#include "resources/texture_bitmaps.h"

#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shell/saver_handles.h"
#include "support/gl_test_window.h"
#include "support/pixel_walk.h"
#include "support/texels.h"

namespace {

// Compares two size x size RGBA images and names the first texel that differs.
::testing::AssertionResult SameTexels(const uint8_t* actual, const std::vector<uint8_t>& expected, int size)
{
    const int count = size * size;
    if (expected.size() != static_cast<size_t>(count) * 4)
        return ::testing::AssertionFailure() << "expected image has " << expected.size() << " bytes";
    int differing = 0;
    int first = -1;
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(actual + 4 * i, &expected[4 * i], 4) != 0) {
            first = first < 0 ? i : first;
            ++differing;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " texels differ, the first at x " << first % size << ", row "
                                         << first / size << " from the bottom: " << Describe(actual + 4 * first)
                                         << " instead of " << Describe(&expected[4 * first]);
}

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

void ScribbleOverBuffers()
{
    for (const TextureSlot& slot : TextureSlots)
        std::memset(slot.pixels, 0xA5, static_cast<size_t>(slot.size) * slot.size * 4);
}

std::vector<uint8_t> CopyOfBuffer(const TextureSlot& slot)
{
    return std::vector<uint8_t>(slot.pixels, slot.pixels + static_cast<size_t>(slot.size) * slot.size * 4);
}

// ---- LoadTextureImages on bitmaps made here, swapped into a copy of this program ----

// A pixel planted in the fixture pictures, with the texel the keyed and an unkeyed slot give.
struct PlantedPixel {
    int x, yFromTop;
    Rgb colour;
    Texel keyedTexel, unkeyedTexel;
};

const PlantedPixel PlantedPixels[] = {
    {0, 0, {0, 255, 0}, {64, 64, 64, 0}, {0, 255, 0, 255}},      // top-left corner, exact key
    {255, 255, {0, 255, 0}, {64, 64, 64, 0}, {0, 255, 0, 255}},  // bottom-right corner
    {128, 40, {0, 255, 0}, {64, 64, 64, 0}, {0, 255, 0, 255}},   // well inside
    {1, 0, {0, 254, 0}, {0, 254, 0, 255}, {0, 254, 0, 255}},     // near the key: opaque
    {2, 0, {1, 255, 0}, {1, 255, 0, 255}, {1, 255, 0, 255}},    {3, 0, {0, 255, 1}, {0, 255, 1, 255}, {0, 255, 1, 255}},
    {4, 0, {64, 64, 64}, {64, 64, 64, 255}, {64, 64, 64, 255}},  // the key texel's grey, opaque
};

// The fixture pictures' ground: each pixel tells its place, blue tells the bitmap.
Rgb GroundColour(int x, int yFromTop, int bitmapId)
{
    return {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(yFromTop & 0xFF), static_cast<uint8_t>(bitmapId)};
}

Rgb FixtureColour(int x, int yFromTop, int bitmapId, bool planted)
{
    if (planted)
        for (const PlantedPixel& p : PlantedPixels)
            if (p.x == x && p.yFromTop == yFromTop)
                return p.colour;
    return GroundColour(x, yFromTop, bitmapId);
}

// A packed 24-bit bottom-up DIB, as a BITMAP resource holds it.
std::vector<uint8_t> MakeFixtureDib(int width, int height, int bitmapId, bool planted)
{
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride) * height;
    std::memcpy(dib.data(), &header, sizeof header);
    for (int row = 0; row < height; ++row) {
        uint8_t* line = dib.data() + sizeof header + static_cast<size_t>(row) * stride;
        for (int x = 0; x < width; ++x) {
            const Rgb colour = FixtureColour(x, height - 1 - row, bitmapId, planted);
            line[x * 3 + 0] = colour.b;
            line[x * 3 + 1] = colour.g;
            line[x * 3 + 2] = colour.r;
        }
    }
    return dib;
}

// How the copy's bitmaps differ from the real ones: full-size fixtures on the keyed dial and
// one unkeyed slot, the date ring gone, and the two case pictures of the wrong size.
struct FixtureBitmap {
    int bitmapId;
    int width, height;  // 0: no such resource
};

const FixtureBitmap FixtureBitmaps[] = {
    {110, 256, 256}, {111, 256, 256}, {160, 0, 0}, {159, 300, 200}, {158, 100, 140},
};

constexpr WORD ResourceLanguage = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

// Made at the start of a fixture test, released at its end: a copy of this program with the fixture
// bitmaps, loaded as a data file.
struct FixtureModuleRecord {
    char path[MAX_PATH];
    HMODULE module;
};
FixtureModuleRecord FixtureModule{};

bool WriteFixtureModule()
{
    char self[MAX_PATH];
    char folder[MAX_PATH];
    if (!GetModuleFileNameA(nullptr, self, MAX_PATH) || !GetTempPathA(MAX_PATH, folder))
        return false;
    std::snprintf(FixtureModule.path, MAX_PATH, "%skv27-texture-fixture-%lu.exe", folder, GetCurrentProcessId());
    if (!CopyFileA(self, FixtureModule.path, FALSE))
        return false;
    // HACK: Wine 8 ignores UpdateResource's deletion of a single resource, so the copy drops
    // all of the program's resources and gets the fixtures alone.
    HANDLE update = BeginUpdateResourceA(FixtureModule.path, TRUE);
    if (!update)
        return false;
    bool written = true;
    for (const FixtureBitmap& f : FixtureBitmaps) {
        if (f.width == 0)
            continue;
        std::vector<uint8_t> dib = MakeFixtureDib(f.width, f.height, f.bitmapId, f.width == 256);
        written = written && UpdateResourceA(update, RT_BITMAP, MAKEINTRESOURCEA(f.bitmapId), ResourceLanguage,
                                             dib.data(), static_cast<DWORD>(dib.size()));
    }
    return EndUpdateResourceA(update, !written) && written;
}

void CloseFixtureModule()
{
    if (FixtureModule.module)
        FreeLibrary(FixtureModule.module);
    if (FixtureModule.path[0])
        DeleteFileA(FixtureModule.path);
    FixtureModule = {};
    SaverInstanceHandle = nullptr;
    SaverWindowHandle = nullptr;
}

// Writes and loads the copy and makes it the saver's module; on failure nothing is left open.
::testing::AssertionResult OpenFixtureModule()
{
    if (WriteFixtureModule())
        FixtureModule.module = LoadLibraryExA(FixtureModule.path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const char* fault = nullptr;
    HRSRC dial = FixtureModule.module ? FindResourceA(FixtureModule.module, MAKEINTRESOURCEA(110), RT_BITMAP) : nullptr;
    if (!FixtureModule.module)
        fault = "could not write or load the copy";
    else if (FindResourceA(FixtureModule.module, MAKEINTRESOURCEA(160), RT_BITMAP))
        fault = "the copy still holds bitmap 160";
    else if (!dial || SizeofResource(FixtureModule.module, dial) != MakeFixtureDib(256, 256, 110, true).size())
        fault = "the copy's bitmap 110 is not the fixture";
    if (fault) {
        CloseFixtureModule();
        return ::testing::AssertionFailure() << fault;
    }
    SaverInstanceHandle = reinterpret_cast<HINSTANCE>(FixtureModule.module);
    SaverWindowHandle = nullptr;
    return ::testing::AssertionSuccess();
}

// The bitmap a slot of TextureSlots loads.
int BitmapOf(const TextureSlot& slot)
{
    return TextureBitmapId(static_cast<TextureSlotIndex>(&slot - TextureSlots));
}

const TextureSlot& SlotOf(int bitmapId)
{
    for (const TextureSlot& slot : TextureSlots)
        if (BitmapOf(slot) == bitmapId)
            return slot;
    return TextureSlots[0];
}

// The image the rules give for a fixture bitmap of width x height in a slot of the slot's size.
std::vector<uint8_t> ExpectedFixtureImage(const TextureSlot& slot, int width, int height)
{
    std::vector<uint8_t> texels(static_cast<size_t>(slot.size) * slot.size * 4);
    for (int row = 0; row < slot.size; ++row) {
        for (int x = 0; x < slot.size; ++x) {
            const int y = slot.size - 1 - row;
            uint8_t* texel = &texels[(static_cast<size_t>(row) * slot.size + x) * 4];
            Texel value = {255, 255, 255, 255};  // beyond the bitmap: what GetPixel's CLR_INVALID gives
            if (x < width && y < height) {
                const Rgb colour = GroundColour(x, y, BitmapOf(slot));
                value = {colour.r, colour.g, colour.b, 255};
            }
            std::memcpy(texel, &value, 4);
        }
    }
    if (width == slot.size && height == slot.size)
        for (const PlantedPixel& p : PlantedPixels)
            std::memcpy(&texels[(static_cast<size_t>(slot.size - 1 - p.yFromTop) * slot.size + p.x) * 4],
                        slot.keyed ? &p.keyedTexel : &p.unkeyedTexel, 4);
    return texels;
}

TEST(LoadTextureImages, BuffersAreZeroBeforeTheFirstLoad)
{
    EXPECT_TRUE(BuffersZeroAtProcessStart);
}

// Between opening and closing the fixture module only non-fatal checks, so the copy always goes.
TEST(LoadFixtureBitmaps, FollowTheRulesAndEqualThePerPixelWalk)
{
    ASSERT_TRUE(OpenFixtureModule());
    ScribbleOverBuffers();
    LoadTextureImages();
    for (const FixtureBitmap& f : FixtureBitmaps) {
        if (f.width == 0)
            continue;
        const TextureSlot& slot = SlotOf(f.bitmapId);
        SCOPED_TRACE(::testing::Message() << "bitmap " << f.bitmapId << ", " << f.width << " x " << f.height
                                          << " in a slot of " << slot.size);
        EXPECT_TRUE(SameTexels(slot.pixels, ExpectedFixtureImage(slot, f.width, f.height), slot.size));
        EXPECT_TRUE(SameTexels(slot.pixels,
                               WalkPicturePixels(SaverInstanceHandle, nullptr, BitmapOf(slot), slot.size, slot.keyed),
                               slot.size));
    }
    CloseFixtureModule();
}

TEST(LoadFixtureBitmaps, MissingBitmapLeavesItsBufferAsItWas)
{
    ASSERT_TRUE(OpenFixtureModule());
    const TextureSlot& dateRing = TextureSlots[DateRing];
    std::vector<uint8_t> earlier(static_cast<size_t>(dateRing.size) * dateRing.size * 4);
    for (size_t i = 0; i < earlier.size(); ++i)
        earlier[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::vector<uint8_t> zeros(earlier.size(), 0);

    const std::vector<uint8_t>* befores[] = {&zeros, &earlier};
    for (const std::vector<uint8_t>* before : befores) {
        SCOPED_TRACE(before == &zeros ? "zero before" : "an earlier picture before");
        ScribbleOverBuffers();
        std::memcpy(dateRing.pixels, before->data(), before->size());
        LoadTextureImages();
        EXPECT_TRUE(SameTexels(dateRing.pixels, *before, dateRing.size));
        // The slots after the missing one are still loaded.
        EXPECT_TRUE(SameTexels(TextureSlots[CaseSide].pixels, ExpectedFixtureImage(TextureSlots[CaseSide], 100, 140),
                               TextureSlots[CaseSide].size));
    }
    EXPECT_TRUE(WalkPicturePixels(SaverInstanceHandle, nullptr, 160, 256, false).empty());
    CloseFixtureModule();
}

// ---- LoadTextureImages on the real pictures ----

// A plain hidden top-level window to stand in for the saver window.
HWND CreateStandInSaverWindow()
{
    return CreateWindowExA(0, "STATIC", "saver", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}

TEST(LoadTextureImages, RealPicturesGiveTheBytesOfThePerPixelWalk)
{
    HWND standIn = CreateStandInSaverWindow();
    ASSERT_NE(standIn, nullptr);
    for (HWND window : {static_cast<HWND>(nullptr), standIn}) {
        SCOPED_TRACE(window ? "with a saver window" : "with the screen's device context");
        SaverInstanceHandle = GetModuleHandleA(nullptr);
        SaverWindowHandle = window;
        ScribbleOverBuffers();
        LoadTextureImages();
        for (const TextureSlot& slot : TextureSlots) {
            SCOPED_TRACE(::testing::Message() << "bitmap " << BitmapOf(slot));
            const std::vector<uint8_t> walked =
                WalkPicturePixels(SaverInstanceHandle, window, BitmapOf(slot), slot.size, slot.keyed);
            ASSERT_FALSE(walked.empty());
            EXPECT_TRUE(SameTexels(slot.pixels, walked, slot.size));
        }
    }
    DestroyWindow(standIn);

    // The walk agrees because both read the real key: the date window is transparent grey under
    // an opaque red pointer, counted from the bottom edge.
    const uint8_t* dial = TextureSlots[DialFace].pixels;
    const Texel key = {64, 64, 64, 0};
    EXPECT_EQ(0, std::memcmp(dial + (10 * 256 + 127) * 4, &key, 4)) << Describe(dial + (10 * 256 + 127) * 4);
    const uint8_t* pointer = dial + (30 * 256 + 127) * 4;
    EXPECT_TRUE(pointer[0] > 150 && pointer[1] < 80 && pointer[2] < 80 && pointer[3] == 255) << Describe(pointer);
    SaverInstanceHandle = nullptr;
    SaverWindowHandle = nullptr;
}

TEST(LoadTextureImages, SecondConversionGivesTheSameBytes)
{
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = nullptr;
    LoadTextureImages();
    std::vector<std::vector<uint8_t>> first;
    for (const TextureSlot& slot : TextureSlots)
        first.push_back(CopyOfBuffer(slot));
    ScribbleOverBuffers();
    LoadTextureImages();
    for (int i = 0; i < TextureSlotCount; ++i) {
        SCOPED_TRACE(::testing::Message() << "bitmap " << BitmapOf(TextureSlots[i]));
        EXPECT_TRUE(SameTexels(TextureSlots[i].pixels, first[i], TextureSlots[i].size));
    }
    SaverInstanceHandle = nullptr;
}

// ---- UploadTexture into a real GL context ----

void LoadRealPictures()
{
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = nullptr;
    LoadTextureImages();
    SaverInstanceHandle = nullptr;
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
