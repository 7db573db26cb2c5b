// The Windows texture loader: reads each of the five bitmap resources in one GetDIBits call
// through a memory device context compatible with the saver window, and converts it into
// its texture slot.
#include "renderer/platform.h"
#include "renderer/texture_images.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "resources/texture_bitmaps.h"
#include "shell/saver_handles.h"

namespace {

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
    const int rows =
        GetDIBits(memoryContext, bitmap, 0, static_cast<UINT>(shape.bmHeight), pixels.data(), &request, DIB_RGB_COLORS);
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
void LoadSlot(TextureSlotIndex index, HDC memoryContext)
{
    TextureSlot& slot = TextureSlots[index];
    HBITMAP bitmap = LoadBitmapA(SaverInstanceHandle, MAKEINTRESOURCEA(TextureBitmapId(index)));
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

}  // namespace

void LoadTextureImages()
{
    HDC windowContext = GetDC(SaverWindowHandle);
    HDC memoryContext = CreateCompatibleDC(windowContext);
    for (int index = 0; index < TextureSlotCount; ++index)
        LoadSlot(static_cast<TextureSlotIndex>(index), memoryContext);
    DeleteDC(memoryContext);
    ReleaseDC(SaverWindowHandle, windowContext);
}
