// The conversion of a picture's pixels into a texture slot, on pictures made in place: the row
// order, the channel order, and which pixels the colour key turns transparent.
#include "renderer/texture_images.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/texels.h"

namespace {

// Red is 100 + x + 4 * y, which runs from 100 to 115 without repeating, so a texel taken from the
// wrong place shows up in red alone. Green follows only the row and blue only the column, which
// tells a flipped row order from a mirrored column order.
TEST(ConvertPicturePixels, FirstTexelIsBottomLeftLastIsTopRight)
{
    // 4 x 4, top row first; every pixel its own colour, and the unused fourth byte varies.
    constexpr int size = 4;
    uint8_t picture[size * size * 4];
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* pixel = picture + (y * size + x) * 4;
            pixel[0] = static_cast<uint8_t>(10 + x);           // blue
            pixel[1] = static_cast<uint8_t>(20 + y);           // green
            pixel[2] = static_cast<uint8_t>(100 + x + 4 * y);  // red
            pixel[3] = static_cast<uint8_t>((x + y) % 2 ? 0xFF : 0x00);
        }
    }
    uint8_t texels[size * size * 4];
    ConvertPicturePixels(picture, size, false, texels);

    // Bottom left is x 0, y 3, giving (112, 23, 10); top right is x 3, y 0, giving (103, 20, 13).
    // Alpha is expected to be 255 whatever the fourth byte held.
    const Texel bottomLeft = {100 + 0 + 4 * 3, 20 + 3, 10 + 0, 255};
    const Texel topRight = {100 + 3 + 4 * 0, 20 + 0, 10 + 3, 255};
    EXPECT_EQ(0, std::memcmp(texels, &bottomLeft, 4)) << Describe(texels);
    EXPECT_EQ(0, std::memcmp(texels + (size * size - 1) * 4, &topRight, 4)) << Describe(texels + 60);
    for (int row = 0; row < size; ++row) {
        for (int x = 0; x < size; ++x) {
            // Texel rows count up from the bottom while the picture counts down from the top: row
            // 0 takes y 3 and row 3 takes y 0.
            const int y = size - 1 - row;
            const Texel expected = {static_cast<uint8_t>(100 + x + 4 * y), static_cast<uint8_t>(20 + y),
                                    static_cast<uint8_t>(10 + x), 255};
            const uint8_t* texel = texels + (row * size + x) * 4;
            EXPECT_EQ(0, std::memcmp(texel, &expected, 4)) << "x " << x << " row " << row << ": " << Describe(texel);
        }
    }
}

struct KeyCase {
    Rgb pixel;
    bool keyed;
    Texel texel;
};

TEST(ConvertPicturePixels, OnlyExactKeyGreenOnTheKeyedSlotTurnsTransparent)
{
    // Keyed key green becomes grey 64 with alpha 0, and the same green unkeyed stays opaque. One
    // step off in a single channel, as in (0, 254, 0), must stay opaque, and so must a genuine
    // (64, 64, 64), which differs from the replacement only in alpha.
    const KeyCase cases[] = {
        {{0, 255, 0}, true, {64, 64, 64, 0}},     {{0, 255, 0}, false, {0, 255, 0, 255}},
        {{0, 254, 0}, true, {0, 254, 0, 255}},    {{1, 255, 0}, true, {1, 255, 0, 255}},
        {{0, 255, 1}, true, {0, 255, 1, 255}},    {{64, 64, 64}, true, {64, 64, 64, 255}},
        {{0, 0, 0}, true, {0, 0, 0, 255}},        {{255, 255, 255}, true, {255, 255, 255, 255}},
        {{16, 16, 16}, false, {16, 16, 16, 255}}, {{255, 0, 255}, true, {255, 0, 255, 255}},
    };
    for (const KeyCase& c : cases) {
        // Both extremes of the unused byte run for each case, so it can affect neither the key
        // match nor the alpha.
        for (const uint8_t fourth : {0x00, 0xFF}) {
            SCOPED_TRACE(::testing::Message()
                         << "pixel (" << int(c.pixel.r) << ", " << int(c.pixel.g) << ", " << int(c.pixel.b)
                         << ") keyed " << c.keyed << " fourth byte " << int(fourth));
            // A 2 x 2 picture all of the case's colour.
            uint8_t picture[2 * 2 * 4];
            // With every pixel alike, row order cannot matter, and a failure here points at the
            // colour handling.
            for (int i = 0; i < 4; ++i) {
                picture[i * 4 + 0] = c.pixel.b;
                picture[i * 4 + 1] = c.pixel.g;
                picture[i * 4 + 2] = c.pixel.r;
                picture[i * 4 + 3] = fourth;
            }
            uint8_t texels[2 * 2 * 4];
            ConvertPicturePixels(picture, 2, c.keyed, texels);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(0, std::memcmp(texels + i * 4, &c.texel, 4)) << Describe(texels + i * 4);
        }
    }
}

}  // namespace
