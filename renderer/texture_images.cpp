// Texture images: the slot table with its static RGBA buffers, the conversion of a picture's
// pixels into a slot, and the upload to GL. Platform-free: each platform's loader reads the
// pictures and hands them to ConvertPicturePixels.
// UploadTexture expects a current GL context and leaves the uploaded texture bound to
// GL_TEXTURE_2D; nothing else in the GL state changes. A texture drawn smaller than its
// picture is sampled from mipmaps, so a small picture of the watch stays calm instead of
// picking scattered texels; the levels add a third to each texture's memory.
#include "renderer/texture_images.h"

#include <cstring>

#include "renderer/gl_api.h"

namespace {

// The image buffers, static for the whole process and zero until a picture is loaded.
uint8_t DialPixels[256 * 256 * 4];
uint8_t TachymeterPixels[256 * 256 * 4];
uint8_t DatePixels[256 * 256 * 4];
uint8_t BackPixels[256 * 256 * 4];
uint8_t SidePixels[128 * 128 * 4];

constexpr uint8_t KeyTexel[4] = {64, 64, 64, 0};

}  // namespace

TextureSlot TextureSlots[TextureSlotCount] = {
    {256, true, DialPixels, 0},         // DialFace
    {256, false, TachymeterPixels, 0},  // TachymeterRing
    {256, false, DatePixels, 0},        // DateRing
    {256, false, BackPixels, 0},        // CaseBack
    {128, false, SidePixels, 0},        // CaseSide
};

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
