// The saver's texture loader: the real loader on bitmap resources swapped into a copy of this
// program, and the real pictures against the per-pixel walk. The conversion rules on pictures
// made in place: picture_conversion_test.cpp; the upload: texture_upload_test.cpp.
#include "renderer/platform.h"
#include "renderer/texture_images.h"
#include "resources/texture_bitmaps.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/saver_handles.h"
#include "support/pixel_walk.h"
#include "support/texels.h"

namespace {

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

}  // namespace
