// Texture images (placeholder until the loader lands).
#include "renderer/texture_images.h"

#include "renderer/gl_api.h"

namespace {
uint8_t DialPixels[256 * 256 * 4];
uint8_t TachymeterPixels[256 * 256 * 4];
uint8_t DatePixels[256 * 256 * 4];
uint8_t BackPixels[256 * 256 * 4];
uint8_t SidePixels[128 * 128 * 4];
} // namespace

TextureSlot TextureSlots[TextureSlotCount] = {
    {110, 256, true, DialPixels, 0},  {111, 256, false, TachymeterPixels, 0},
    {160, 256, false, DatePixels, 0}, {159, 256, false, BackPixels, 0},
    {158, 128, false, SidePixels, 0},
};

void LoadTextureImages() {}
void ConvertPicturePixels(const uint8_t*, int, bool, uint8_t*) {}
void UploadTexture(unsigned int, int, const uint8_t*) {}
