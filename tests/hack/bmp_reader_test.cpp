// The BMP reader and the hack's texture loader: the five embedded pictures are the committed
// files byte for byte and load into the slots as the texels the Windows loader gives (the
// file's own rows, bottom row first, key colour made transparent); a small picture with row
// padding reads back exactly; anything else is refused without reading past the buffer.
#include "hack/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "hack/embedded_pictures.h"
#include "hack/texture_loader.h"
#include "renderer/texture_images.h"
#include "resources/texture_bitmaps.h"

namespace {

std::vector<uint8_t> ReadResource(const std::string& name)
{
    std::ifstream file(std::string(KV27_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct SlotFile {
    TextureSlotIndex slot;
    const char* name;
};
const SlotFile SlotFiles[] = {{DialFace, "dial_face.bmp"},
                              {TachymeterRing, "tachymeter_ring.bmp"},
                              {DateRing, "date_ring.bmp"},
                              {CaseBack, "case_back.bmp"},
                              {CaseSide, "case_side.bmp"}};

// The texels straight from the file: 24-bit rows, bottom row first, each padded to 4 bytes.
std::vector<uint8_t> TexelsOfFile(const std::vector<uint8_t>& file, int size, bool keyed)
{
    const size_t offset = file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24;
    const size_t rowBytes = (static_cast<size_t>(size) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> texels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* pixel = &file.at(offset + y * rowBytes + x * 3);
            const bool key = keyed && pixel[2] == 0 && pixel[1] == 255 && pixel[0] == 0;
            const uint8_t texel[4] = {key ? uint8_t(64) : pixel[2], key ? uint8_t(64) : pixel[1],
                                      key ? uint8_t(64) : pixel[0], key ? uint8_t(0) : uint8_t(255)};
            texels.insert(texels.end(), texel, texel + 4);
        }
    return texels;
}

TEST(EmbeddedPictures, AreTheCommittedFilesByteForByte)
{
    ASSERT_EQ(EmbeddedPictureCount, TextureSlotCount);
    for (const SlotFile& entry : SlotFiles) {
        SCOPED_TRACE(entry.name);
        const EmbeddedPicture* found = nullptr;
        for (int i = 0; i < EmbeddedPictureCount; ++i)
            if (EmbeddedPictures[i].bitmapId == TextureBitmapId(entry.slot))
                found = &EmbeddedPictures[i];
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->fileName, entry.name);
        const std::vector<uint8_t> file = ReadResource(entry.name);
        ASSERT_EQ(found->size, file.size());
        EXPECT_EQ(std::memcmp(found->data, file.data(), file.size()), 0);
    }
}

TEST(EmbeddedPictures, LoadIntoTheSlotsAsTheFilesTexels)
{
    std::string error;
    ASSERT_TRUE(LoadEmbeddedPictures(&error)) << error;
    for (const SlotFile& entry : SlotFiles) {
        SCOPED_TRACE(entry.name);
        const TextureSlot& slot = TextureSlots[entry.slot];
        const std::vector<uint8_t> expected = TexelsOfFile(ReadResource(entry.name), slot.size, slot.keyed);
        ASSERT_EQ(expected.size(), static_cast<size_t>(slot.size) * slot.size * 4);
        EXPECT_EQ(std::memcmp(slot.pixels, expected.data(), expected.size()), 0);
    }
    // The dial's window onto the date ring is keyed: some texels must have come out transparent.
    const TextureSlot& dial = TextureSlots[DialFace];
    int transparent = 0;
    for (int i = 3; i < dial.size * dial.size * 4; i += 4)
        transparent += dial.pixels[i] == 0;
    EXPECT_GT(transparent, 0);
}

// A 3 x 2 picture: 9 bytes a row, padded to 12, the bottom row stored first.
std::vector<uint8_t> SmallBmp()
{
    std::vector<uint8_t> file(54 + 24, 0);
    const auto put32 = [&file](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 3);
    put32(22, 2);
    file[26] = 1;
    file[28] = 24;
    for (int i = 0; i < 9; ++i) {
        file[54 + i] = static_cast<uint8_t>(10 + i);        // bottom row
        file[54 + 12 + i] = static_cast<uint8_t>(100 + i);  // top row
    }
    return file;
}

TEST(BmpReader, ReadsRowsTopFirstPastTheirPadding)
{
    const std::vector<uint8_t> file = SmallBmp();
    BmpPicture picture{};
    std::string error;
    ASSERT_TRUE(ReadBmp(file.data(), file.size(), &picture, &error)) << error;
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    const std::vector<uint8_t> expected = {100, 101, 102, 0, 103, 104, 105, 0, 106, 107, 108, 0,
                                           10,  11,  12,  0, 13,  14,  15,  0, 16,  17,  18,  0};
    EXPECT_EQ(picture.bgrx, expected);
}

struct Refusal {
    const char* name;
    size_t at;       // byte to change, or SIZE_MAX for none
    uint32_t value;  // written little-endian over `width` bytes
    int width;
    size_t keep;  // bytes of the file kept (0: all)
};

TEST(BmpReader, RefusesAnythingButWhatTheGeneratorWrites)
{
    const size_t none = SIZE_MAX;
    const Refusal cases[] = {
        {"a single byte", none, 0, 0, 1},
        {"shorter than the headers", none, 0, 0, 53},
        {"headers only", none, 0, 0, 54},
        {"one byte short of its pixels", none, 0, 0, 54 + 23},
        {"no BM", 0, 'B' | 'A' << 8, 2, 0},
        {"32 bits per pixel", 28, 32, 2, 0},
        {"8 bits per pixel", 28, 8, 2, 0},
        {"two planes", 26, 2, 2, 0},
        {"RLE8", 30, 1, 4, 0},
        {"bit fields", 30, 3, 4, 0},
        {"top-down rows", 22, static_cast<uint32_t>(-2), 4, 0},
        {"no rows", 22, 0, 4, 0},
        {"no columns", 18, 0, 4, 0},
        {"negative width", 18, static_cast<uint32_t>(-3), 4, 0},
        {"huge width", 18, 0x7FFFFFFF, 4, 0},
        {"huge height", 22, 0x40000000, 4, 0},
        {"pixels beyond the end", 10, 60, 4, 0},
        {"pixels far beyond the end", 10, 0xFFFFFFF0, 4, 0},
        {"pixels inside the header", 10, 20, 4, 0},
        {"OS/2 core header", 14, 12, 4, 0},
        {"info header longer than the file", 14, 4000, 4, 0},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = SmallBmp();
        if (c.at != none)
            for (int i = 0; i < c.width; ++i)
                file[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        if (c.keep != 0)
            file.resize(c.keep);
        // A buffer of exactly the kept size: a read past it is a fault the sanitizer build sees.
        std::vector<uint8_t> exact(file.begin(), file.end());
        BmpPicture picture{};
        std::string error;
        EXPECT_FALSE(ReadBmp(exact.data(), exact.size(), &picture, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(BmpReader, RefusesEachCommittedPictureCutShort)
{
    for (const SlotFile& entry : SlotFiles) {
        SCOPED_TRACE(entry.name);
        std::vector<uint8_t> file = ReadResource(entry.name);
        file.pop_back();
        BmpPicture picture{};
        std::string error;
        EXPECT_FALSE(ReadBmp(file.data(), file.size(), &picture, &error));
        EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    }
}

}  // namespace
