// The slow way to read a picture, one GetPixel call per pixel through a memory device context,
// kept as the yardstick for the loader's one-call reading (tests and bench only).
// Header-only so that the bench programs, which do not link the test support library, share it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// Walks bitmap bitmapId of module from the bottom row up, left to right, over size x size
// pixels, writing (red, green, blue, 255), or (64, 64, 64, 0) for exact (0, 255, 0) when keyed.
// Empty when the bitmap cannot be loaded.
inline std::vector<uint8_t> WalkPicturePixels(HINSTANCE module, HWND window, int bitmapId, int size, bool keyed)
{
    HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(bitmapId));
    if (!bitmap)
        return {};
    std::vector<uint8_t> texels(static_cast<size_t>(size) * size * 4);
    HDC windowContext = GetDC(window);
    HDC memoryContext = CreateCompatibleDC(windowContext);
    HGDIOBJ previous = SelectObject(memoryContext, bitmap);
    uint8_t* texel = texels.data();
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x, texel += 4) {
            const COLORREF colour = GetPixel(memoryContext, x, y);
            const uint8_t red = static_cast<uint8_t>(colour & 0xFF);
            const uint8_t green = static_cast<uint8_t>((colour >> 8) & 0xFF);
            const uint8_t blue = static_cast<uint8_t>((colour >> 16) & 0xFF);
            const bool key = keyed && red == 0 && green == 255 && blue == 0;
            texel[0] = key ? 64 : red;
            texel[1] = key ? 64 : green;
            texel[2] = key ? 64 : blue;
            texel[3] = key ? 0 : 255;
        }
    }
    SelectObject(memoryContext, previous);
    DeleteDC(memoryContext);
    ReleaseDC(window, windowContext);
    DeleteObject(bitmap);
    return texels;
}
