// The read-back both GL test windows share (gl_test_window.cpp, gl_test_window_glx.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "renderer/gl_api.h"

// The back buffer's width x height RGBA bytes, bottom row first; all zero without a context.
inline std::vector<uint8_t> ReadBackPixels(bool contextCurrent, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (!contextCurrent || pixels.empty())
        return pixels;
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
