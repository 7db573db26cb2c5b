// Texture images: the five bitmap resources turned into RGBA buffers, and their upload to GL.
// The only renderer file that speaks Win32: it reads each bitmap's pixels in one GetDIBits
// call through a memory device context compatible with the saver window.
// UploadTexture expects a current GL context and leaves the uploaded texture bound to
// GL_TEXTURE_2D; nothing else in the GL state changes.
#include "renderer/texture_images.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "renderer/gl_api.h"
#include "shell/saver_handles.h"

namespace {

// The image buffers, static for the whole process and zero until a picture is loaded.
uint8_t DialPixels[256 * 256 * 4];
uint8_t TachymeterPixels[256 * 256 * 4];
uint8_t DatePixels[256 * 256 * 4];
uint8_t BackPixels[256 * 256 * 4];
uint8_t SidePixels[128 * 128 * 4];

constexpr uint8_t KeyTexel[4] = {64, 64, 64, 0};

// The bitmap's whole picture as 32-bit B, G, R, x pixels, top row first; empty when it
// cannot be read. The bitmap must not be selected into any device context.
std::vector<uint8_t> ReadBitmapPixels(HDC memoryContext, HBITMAP bitmap, int* width, int* height)
{
    BITMAP shape{};
    if (GetObjectA(bitmap, sizeof shape, &shape) == 0 || shape.bmWidth <= 0 || shape.bmHeight <= 0)
        return {};
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = shape.bmWidth;
    request.bmiHeader.biHeight = -shape.bmHeight;  // negative: top row first
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> pixels(static_cast<size_t>(shape.bmWidth) * shape.bmHeight * 4);
    const int rows = GetDIBits(memoryContext, bitmap, 0, static_cast<UINT>(shape.bmHeight), pixels.data(),
                               &request, DIB_RGB_COLORS);
    if (rows != shape.bmHeight)
        return {};
    *width = shape.bmWidth;
    *height = shape.bmHeight;
    return pixels;
}

// The size x size square at the picture's top-left corner. Pixels beyond the picture's edge
// come out all ones, which is how GetPixel's CLR_INVALID would have read there.
std::vector<uint8_t> CutSquare(const std::vector<uint8_t>& picture, int width, int height, int size)
{
    std::vector<uint8_t> square(static_cast<size_t>(size) * size * 4, 0xFF);
    const int columns = width < size ? width : size;
    const int rows = height < size ? height : size;
    for (int y = 0; y < rows; ++y)
        std::memcpy(&square[static_cast<size_t>(y) * size * 4], &picture[static_cast<size_t>(y) * width * 4],
                    static_cast<size_t>(columns) * 4);
    return square;
}

// Converts one slot's bitmap; a bitmap that is missing or unreadable leaves the buffer alone.
void LoadSlot(TextureSlot& slot, HDC memoryContext)
{
    HBITMAP bitmap = LoadBitmapA(SaverInstanceHandle, MAKEINTRESOURCEA(slot.bitmapId));
    if (!bitmap)
        return;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> picture = ReadBitmapPixels(memoryContext, bitmap, &width, &height);
    DeleteObject(bitmap);
    if (picture.empty())
        return;
    // The slot fixes the size; a bitmap of another size is read as far as the square reaches.
    if (width != slot.size || height != slot.size)
        picture = CutSquare(picture, width, height, slot.size);
    ConvertPicturePixels(picture.data(), slot.size, slot.keyed, slot.pixels);
}

} // namespace

TextureSlot TextureSlots[TextureSlotCount] = {
    {110, 256, true, DialPixels, 0},  {111, 256, false, TachymeterPixels, 0},
    {160, 256, false, DatePixels, 0}, {159, 256, false, BackPixels, 0},
    {158, 128, false, SidePixels, 0},
};

void LoadTextureImages()
{
    HDC windowContext = GetDC(SaverWindowHandle);
    HDC memoryContext = CreateCompatibleDC(windowContext);
    for (TextureSlot& slot : TextureSlots)
        LoadSlot(slot, memoryContext);
    DeleteDC(memoryContext);
    ReleaseDC(SaverWindowHandle, windowContext);
}

void ConvertPicturePixels(const uint8_t* bgrxTopDown, int size, bool keyed, uint8_t* rgbaBottomUp)
{
    uint8_t* texel = rgbaBottomUp;
    for (int y = size - 1; y >= 0; --y) {
        const uint8_t* pixel = bgrxTopDown + static_cast<size_t>(y) * size * 4;
        for (int x = 0; x < size; ++x, pixel += 4, texel += 4) {
            const uint8_t blue = pixel[0];
            const uint8_t green = pixel[1];
            const uint8_t red = pixel[2];
            if (keyed && red == 0 && green == 255 && blue == 0) {
                std::memcpy(texel, KeyTexel, 4);
                continue;
            }
            texel[0] = red;
            texel[1] = green;
            texel[2] = blue;
            texel[3] = 255;
        }
    }
}

void UploadTexture(unsigned int name, int size, const uint8_t* pixels)
{
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
