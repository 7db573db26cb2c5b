// Colours and texels as the picture tests spell them, and a texel as a failure message shows it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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
