// The five watch pictures as bound into the program: their format, that they are the committed
// files, and the layout facts the renderer relies on (the dial's key window, the plain
// backgrounds, the greys of the case pictures).
#include "renderer/texture_images.h"
#include "resources/texture_bitmaps.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One expected picture. The table below is indexed by slot number as well as walked, so its
// entries must keep the order of the texture slots.
struct PictureFile {
    int bitmapId;
    const char* file;
    int size;
};

// In slot order.
const PictureFile Pictures[] = {
    {110, "dial_face.bmp", 256}, {111, "tachymeter_ring.bmp", 256}, {160, "date_ring.bmp", 256},
    {159, "case_back.bmp", 256}, {158, "case_side.bmp", 128},
};

// Channels are int rather than uint8_t so that failure messages print them as numbers and not as
// characters.
struct Rgb {
    int r, g, b;
};

// A bound bitmap as its resource holds it: a header and bottom-up rows of 24-bit pixels.
struct BoundPicture {
    // Points into the loaded module's resource data, as do header and rows; nothing here owns or
    // frees it.
    const uint8_t* bytes;
    DWORD byteCount;
    const BITMAPINFOHEADER* header;
    const uint8_t* rows;
    int stride;
};

// Returns a zeroed struct when the resource cannot be found or loaded, so callers must check
// bytes, directly or through HoldsRows, before using the other fields.
BoundPicture FindBoundPicture(int bitmapId)
{
    BoundPicture picture{};
    // A null module means the running executable, so the pictures have to be linked into the test
    // program itself.
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(bitmapId), RT_BITMAP);
    HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    if (!loaded)
        return picture;
    picture.bytes = static_cast<const uint8_t*>(LockResource(loaded));
    picture.byteCount = SizeofResource(nullptr, resource);
    picture.header = reinterpret_cast<const BITMAPINFOHEADER*>(picture.bytes);
    // A bitmap resource starts at the info header, without the file header of a .bmp. The pixels
    // follow that header and the palette, if there is one.
    picture.rows = picture.bytes + picture.header->biSize + picture.header->biClrUsed * sizeof(RGBQUAD);
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16, while 256 gives 768 and 128 gives 384 with no padding.
    picture.stride = (picture.header->biWidth * 3 + 3) / 4 * 4;
    return picture;
}

// Whether the resource holds size x size bottom-up 24-bit rows for PixelAt to read.
bool HoldsRows(const BoundPicture& picture, int size)
{
    if (!picture.bytes || picture.byteCount < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER& h = *picture.header;
    // A top-down bitmap has a negative biHeight and so fails the height comparison. The last
    // condition makes sure that all the rows end within the resource.
    return h.biBitCount == 24 && h.biCompression == BI_RGB && h.biWidth == size && h.biHeight == size &&
           picture.rows + static_cast<size_t>(picture.stride) * size <= picture.bytes + picture.byteCount;
}

// The pixel at column x, row y counted from the bottom edge.
Rgb PixelAt(const BoundPicture& picture, int x, int y)
{
    // Nothing is range-checked here: callers assert HoldsRows first and keep x and y within the
    // size. The bytes are stored blue, green, red, so they are reversed on return.
    const uint8_t* pixel = picture.rows + static_cast<size_t>(y) * picture.stride + x * 3;
    return {pixel[2], pixel[1], pixel[0]};
}

bool IsKey(Rgb c)
{
    return c.r == 0 && c.g == 255 && c.b == 0;
}

// Catches greens that look like the key but miss it, such as (0, 254, 0), which the conversion
// would leave opaque. Such pixels could come from smoothing or lossy editing of a picture.
bool IsNearKey(Rgb c)
{
    return !IsKey(c) && c.g > 200 && c.r < 60 && c.b < 60;
}

// A loose range rather than one exact colour, so the pointer may be shaded.
bool IsPointerRed(Rgb c)
{
    return c.r > 150 && c.g < 80 && c.b < 80;
}

// Returns an empty vector when the file cannot be opened, which the caller's size check turns into
// a failure. Binary mode matters, since text mode on Windows would alter the bytes.
std::vector<uint8_t> ReadCommittedFile(const char* name)
{
    const std::string path = std::string(KV27_SOURCE_DIR) + "/resources/" + name;
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

TEST(Pictures, AreUncompressed24BitBitmapsOfTheirSlotSize)
{
    for (int slot = 0; slot < TextureSlotCount; ++slot) {
        const PictureFile& p = Pictures[slot];
        SCOPED_TRACE(p.file);
        EXPECT_EQ(TextureBitmapId(static_cast<TextureSlotIndex>(slot)), p.bitmapId);
        EXPECT_EQ(TextureSlots[slot].size, p.size);
        const BoundPicture picture = FindBoundPicture(p.bitmapId);
        // The asserts come before the header is examined; a failed one ends the whole test, so
        // later slots are then not checked.
        ASSERT_NE(picture.bytes, nullptr);
        ASSERT_GE(picture.byteCount, sizeof(BITMAPINFOHEADER));
        const BITMAPINFOHEADER& h = *picture.header;
        EXPECT_EQ(h.biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(h.biWidth, p.size);
        EXPECT_EQ(h.biHeight, p.size) << "bottom-up rows";
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h.biClrUsed, 0u) << "no palette";
        // Exact size, with no trailing bytes: 40 + 768 * 256 = 196648 for a 256 picture and 40 +
        // 384 * 128 = 49192 for the 128 one.
        EXPECT_EQ(picture.byteCount, h.biSize + static_cast<DWORD>(picture.stride) * p.size);
    }
}

TEST(Pictures, BoundBitmapsAreTheCommittedFiles)
{
    for (const PictureFile& p : Pictures) {
        SCOPED_TRACE(p.file);
        const std::vector<uint8_t> file = ReadCommittedFile(p.file);
        ASSERT_GT(file.size(), sizeof(BITMAPFILEHEADER))
            << "cannot read " << KV27_SOURCE_DIR << "/resources/" << p.file;
        BITMAPFILEHEADER fileHeader;
        // Copied out rather than cast, because the byte buffer is not a BITMAPFILEHEADER object.
        std::memcpy(&fileHeader, file.data(), sizeof fileHeader);
        EXPECT_EQ(fileHeader.bfType, 0x4D42) << "BM";
        EXPECT_EQ(fileHeader.bfSize, file.size());
        EXPECT_EQ(fileHeader.bfOffBits, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));

        const BoundPicture picture = FindBoundPicture(p.bitmapId);
        ASSERT_NE(picture.bytes, nullptr);
        // Equal lengths must be established first, or the memcmp below could read past the shorter
        // buffer.
        ASSERT_EQ(file.size() - sizeof(BITMAPFILEHEADER), picture.byteCount) << "rebuild after changing the file";
        EXPECT_EQ(0, std::memcmp(file.data() + sizeof(BITMAPFILEHEADER), picture.bytes, picture.byteCount));
    }
}

// The date window: columns 116 to 138, keyed across from row 7 to row 26, the red pointer down
// the centre column from row 35 to row 27, key green beside its arms up to row 32.
constexpr int WindowLeft = 116, WindowRight = 138, WindowCentre = 127;
constexpr int KeyBottom = 7, KeyFullTop = 26, KeyTop = 32, PointerTop = 35;

TEST(Pictures, DialKeyColourFillsTheDateWindowAndNothingElse)
{
    const BoundPicture dial = FindBoundPicture(110);
    ASSERT_TRUE(HoldsRows(dial, 256));
    int outside = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool inWindow = x >= WindowLeft && x <= WindowRight && y >= KeyBottom && y <= KeyTop;
            // The counter is raised only for a stray key pixel, as it stands last in the
            // condition. The first five are reported one by one and the rest only add to the
            // total.
            if (IsKey(PixelAt(dial, x, y)) && !inWindow && ++outside <= 5)
                ADD_FAILURE() << "key green outside the window at x " << x << ", row " << y;
        }
    }
    EXPECT_EQ(outside, 0);

    // These 20 rows of 23 columns must be solid key green. ASSERT stops at the first wrong pixel
    // instead of reporting up to 460.
    for (int y = KeyBottom; y <= KeyFullTop; ++y)
        for (int x = WindowLeft; x <= WindowRight; ++x)
            ASSERT_TRUE(IsKey(PixelAt(dial, x, y))) << "not key green at x " << x << ", row " << y;
    // From row 27 to 32 the pointer cuts into the window, so only the two outermost columns are
    // required to be key green.
    for (int y = KeyFullTop + 1; y <= KeyTop; ++y) {
        EXPECT_TRUE(IsKey(PixelAt(dial, WindowLeft, y))) << "left corner, row " << y;
        EXPECT_TRUE(IsKey(PixelAt(dial, WindowRight, y))) << "right corner, row " << y;
    }
    // The pointer reaches three rows above the highest key row, so this loop runs to row 35, not
    // 32.
    for (int y = KeyFullTop + 1; y <= PointerTop; ++y) {
        const Rgb c = PixelAt(dial, WindowCentre, y);
        EXPECT_TRUE(IsPointerRed(c)) << "pointer row " << y << ": (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
}

TEST(Pictures, KeyGreenIsExactOnTheDialAndAbsentElsewhere)
{
    for (const PictureFile& p : Pictures) {
        SCOPED_TRACE(p.file);
        const BoundPicture picture = FindBoundPicture(p.bitmapId);
        ASSERT_TRUE(HoldsRows(picture, p.size));
        int key = 0, nearKey = 0;
        for (int y = 0; y < p.size; ++y) {
            for (int x = 0; x < p.size; ++x) {
                const Rgb c = PixelAt(picture, x, y);
                key += IsKey(c);
                if (IsNearKey(c) && ++nearKey <= 5)
                    ADD_FAILURE() << "nearly key green (" << c.r << ", " << c.g << ", " << c.b << ") at x " << x
                                  << ", row " << y;
            }
        }
        EXPECT_EQ(nearKey, 0);
        // The solid part alone gives 23 * 20 = 460 pixels. It is a lower bound because the green
        // beside the pointer adds more.
        if (p.bitmapId == 110)
            EXPECT_GE(key, (WindowRight - WindowLeft + 1) * (KeyFullTop - KeyBottom + 1));
        else
            EXPECT_EQ(key, 0);
    }
}

struct BlankSpot {
    int bitmapId;
    int x, y;  // y from the bottom
};

TEST(Pictures, BackgroundsAreNearBlackGreyAtBlankSpots)
{
    // Each spot is the centre of a 5 x 5 patch, so coordinates must stay at least 2 from every
    // edge: 2 covers 0 to 4, and 253 covers 251 to 255.
    const BlankSpot spots[] = {
        {110, 2, 2},   {110, 253, 253}, {110, 128, 100}, {110, 100, 128}, {110, 156, 128}, {110, 128, 40},
        {111, 2, 2},   {111, 253, 253}, {111, 128, 128}, {111, 60, 128},  {111, 128, 200}, {160, 2, 253},
        {160, 253, 2}, {160, 128, 128}, {160, 128, 60},  {160, 200, 128},
    };
    for (const BlankSpot& spot : spots) {
        SCOPED_TRACE(::testing::Message() << "bitmap " << spot.bitmapId << " at x " << spot.x << ", row " << spot.y);
        const BoundPicture picture = FindBoundPicture(spot.bitmapId);
        ASSERT_TRUE(HoldsRows(picture, 256));
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const Rgb c = PixelAt(picture, spot.x + dx, spot.y + dy);
                EXPECT_TRUE(c.r == 16 && c.g == 16 && c.b == 16)
                    << "(" << c.r << ", " << c.g << ", " << c.b << ") at offset " << dx << ", " << dy;
            }
        }
    }
}

TEST(Pictures, CasePicturesAreGrey)
{
    // Picked by slot enumerator, which relies on the table being in slot order.
    for (const PictureFile& p : {Pictures[CaseBack], Pictures[CaseSide]}) {
        SCOPED_TRACE(p.file);
        const BoundPicture picture = FindBoundPicture(p.bitmapId);
        ASSERT_TRUE(HoldsRows(picture, p.size));
        int coloured = 0;
        for (int y = 0; y < p.size; ++y)
            for (int x = 0; x < p.size; ++x) {
                const Rgb c = PixelAt(picture, x, y);
                // Grey means three equal channels; each pixel that differs adds one.
                coloured += c.r != c.g || c.g != c.b;
            }
        EXPECT_EQ(coloured, 0);
    }
}

TEST(Pictures, CaseSideIsDarkGreyAroundLevel43)
{
    const BoundPicture side = FindBoundPicture(158);
    ASSERT_TRUE(HoldsRows(side, 128));
    // Starting at the opposite extremes lets the first level read replace both.
    int lowest = 255, highest = 0;
    long total = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Rgb c = PixelAt(side, x, y);
            // Every channel counts as its own sample, hence the factor of 3 in the mean's divisor.
            for (int level : {c.r, c.g, c.b}) {
                lowest = level < lowest ? level : lowest;
                highest = level > highest ? level : highest;
                total += level;
            }
        }
    }
    const double mean = static_cast<double>(total) / (128 * 128 * 3);
    // The limits bound the extremes loosely and the mean tightly, so the texture may vary while
    // its overall brightness stays near 43.
    EXPECT_GE(lowest, 27);
    EXPECT_LE(highest, 64);
    EXPECT_GE(mean, 42.0);
    EXPECT_LE(mean, 44.0);
}

}  // namespace
