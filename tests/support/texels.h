// Colours and texels as the picture tests spell them, a texel as a failure message shows it,
// and a comparison of two images that names the first texel that differs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

struct Texel {
    uint8_t r, g, b, a;
};

inline std::string Describe(const uint8_t* texel)
{
    char text[40];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", texel[0], texel[1], texel[2], texel[3]);
    return text;
}

// Compares two size x size RGBA images and names the first texel that differs.
inline ::testing::AssertionResult SameTexels(const uint8_t* actual, const std::vector<uint8_t>& expected, int size)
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
