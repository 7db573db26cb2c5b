// The five pictures of the watch as RGBA texture images, and their upload to GL.
// Platform-free: the slots, the conversion and the upload are shared; the platform's
// LoadTextureImages (renderer/platform.h) reads the pictures into the slots.
#pragma once

#include <cstdint>

// Each platform's loader knows where a slot's picture comes from (resources/texture_bitmaps.h).
enum TextureSlotIndex { DialFace, TachymeterRing, DateRing, CaseBack, CaseSide, TextureSlotCount };

struct TextureSlot {
    int size;                  // texels along each side (square)
    bool keyed;                // exact (0, 255, 0) becomes transparent grey
    uint8_t* pixels;           // size * size RGBA texels, bottom row first; zero until loaded
    unsigned int textureName;  // GL name from the last scene setup, 0 when none
};

// In loading and upload order.
extern TextureSlot TextureSlots[TextureSlotCount];

// Turns one picture's pixels (32-bit B, G, R, x; top row first, size * size) into the
// slot layout: R, G, B, A texels, bottom row first, alpha 255 but for key texels.
void ConvertPicturePixels(const uint8_t* bgrxTopDown, int size, bool keyed, uint8_t* rgbaBottomUp);

// Binds name, sets repeat wrapping, linear magnification and linear mipmap minification, and
// uploads the picture as level 0 with every coarser level averaged from it.
void UploadTexture(unsigned int name, int size, const uint8_t* pixels);
