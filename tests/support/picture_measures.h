// Pictures read back from real frames and the measures by which tests compare them; PPM files
// for golden pictures and snapshots. Platform-free: the Windows and the native tests share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A frame as read back: RGBA bytes, bottom row first (window y grows upwards).
struct Picture {
    int width;
    int height;
    std::vector<uint8_t> rgba;
};

// The sum of a pixel's red, green and blue.
int Brightness(const Picture& picture, int x, int y);
const uint8_t* PixelAt(const Picture& picture, int x, int y);
double MeanBrightness(const Picture& picture);
// Mean absolute difference per channel (R, G, B) over the whole picture.
double MeanAbsDifference(const Picture& a, const Picture& b);
// Pixels whose largest channel difference exceeds threshold.
int CountPixelsOff(const Picture& a, const Picture& b, int threshold);

// The non-black part of a picture: its bounding box and the centre of its pixels.
struct Silhouette {
    int left, right, bottom, top;  // inclusive; left > right when the picture is black
    double centreX, centreY;
    int pixels;
};
Silhouette FindSilhouette(const Picture& picture);

// Binary PPM, top row first. A Unix path is taken on Wine's Z: drive.
bool SavePicture(const Picture& picture, const std::string& path);
bool LoadPicture(const std::string& path, Picture& picture);
// Saves to $KV27_SNAPSHOT_DIR/name.ppm when that is set, for looking at what a test drew.
void SaveSnapshot(const Picture& picture, const std::string& name);

// The first frame at which two runs of frames differ in any byte, -1 when none does (runs of
// different lengths differ after the shorter one). The differing pair is saved as snapshots
// name_a and name_b.
int FirstDifferingFrame(const std::vector<Picture>& a, const std::vector<Picture>& b, const std::string& name);
