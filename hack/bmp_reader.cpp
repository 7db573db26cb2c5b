// The BMP reader: checks the headers field by field, then copies the rows top row first.
#include "hack/bmp_reader.h"

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
// Far beyond any texture, and small enough that no size computation below can overflow.
constexpr int32_t LargestSide = 16384;

uint32_t ReadU32(const uint8_t* at)
{
    // Assembles little-endian bytes one at a time, so the address needs no alignment: 36 00 00 00
    // (hex) gives 54. The cast keeps a high byte of 0x80 or more from being shifted into the sign
    // bit of an int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}
uint16_t ReadU16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

bool Refuse(std::string* error, const std::string& reason)
{
    *error = reason;
    return false;
}

}  // namespace

bool ReadBmp(const uint8_t* data, size_t size, BmpPicture* picture, std::string* error)
{
    // Comes before every read at a fixed offset, and keeps the subtraction in the info header
    // check from wrapping below zero.
    if (size < FileHeaderSize + InfoHeaderSize)
        return Refuse(error, "too short for a BMP header");
    if (data[0] != 'B' || data[1] != 'M')
        return Refuse(error, "not a BMP file");
    const uint32_t pixelOffset = ReadU32(data + 10);
    const uint8_t* info = data + FileHeaderSize;
    const uint32_t infoSize = ReadU32(info);
    const int32_t width = static_cast<int32_t>(ReadU32(info + 4));
    const int32_t height = static_cast<int32_t>(ReadU32(info + 8));
    const uint16_t planes = ReadU16(info + 12);
    const uint16_t bitsPerPixel = ReadU16(info + 14);
    const uint32_t compression = ReadU32(info + 16);
    if (infoSize < InfoHeaderSize || infoSize > size - FileHeaderSize)
        return Refuse(error, "unknown BMP info header");
    if (bitsPerPixel != 24 || planes != 1)
        return Refuse(error, "not 24 bits per pixel");
    if (compression != 0)
        return Refuse(error, "compressed (not BI_RGB)");
    // A positive height means bottom-up rows, the only order the copy loop handles.
    if (height <= 0)
        return Refuse(error, "rows stored top-down (or no rows)");
    if (width <= 0 || width > LargestSide || height > LargestSide)
        return Refuse(error, "width or height out of range");
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15, and (15 + 3) with the low
    // two bits cleared is 16.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t pixelBytes = rowBytes * static_cast<size_t>(height);
    // The order matters: size - pixelOffset is computed only once pixelOffset is known not to
    // exceed size, as the unsigned difference would otherwise wrap to a huge value.
    if (pixelOffset < FileHeaderSize + infoSize || pixelOffset > size || size - pixelOffset < pixelBytes)
        return Refuse(error, "truncated: the pixels do not fit in the file");

    // *picture is first written here, after the last check, so a refused file leaves it unchanged.
    picture->width = width;
    picture->height = height;
    picture->bgrx.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int32_t y = 0; y < height; ++y) {
        // With a height of 3, y = 0 reads stored row 2, the top of the picture. Starting afresh
        // from y also skips the padding.
        const uint8_t* source = data + pixelOffset + static_cast<size_t>(height - 1 - y) * rowBytes;
        uint8_t* target = &picture->bgrx[static_cast<size_t>(y) * width * 4];
        // Three bytes are read for every four written; the fourth keeps the 0 from assign.
        for (int32_t x = 0; x < width; ++x, source += 3, target += 4) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
    }
    return true;
}
