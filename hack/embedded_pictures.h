// The watch pictures, embedded at build time from the files resources/orvik-kv27.rc names
// (hack/embed_pictures.cmake writes the definitions).
#pragma once

#include <cstddef>
#include <cstdint>

struct EmbeddedPicture {
    int bitmapId;          // the resource number the Windows program loads it by
    const char* fileName;  // as in resources/
    const uint8_t* data;   // the whole BMP file
    size_t size;
};

extern const EmbeddedPicture EmbeddedPictures[];
extern const int EmbeddedPictureCount;
