// A reader for the watch pictures as tools/make_pictures.py writes them: BMP files with a
// 40-byte (or longer) info header, 24 bits per pixel, BI_RGB, rows stored bottom-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A picture as ConvertPicturePixels takes it: 32-bit B, G, R, x pixels, top row first.
struct BmpPicture {
    int width;
    int height;
    std::vector<uint8_t> bgrx;
};

// Reads size bytes at data. False, with the reason in *error, for anything but the format
// above, and for a file too short for its pixels; never reads past data + size.
bool ReadBmp(const uint8_t* data, size_t size, BmpPicture* picture, std::string* error);
