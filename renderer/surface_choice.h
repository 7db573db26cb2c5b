// Which of the platform's surfaces (pixel formats on Windows, visuals on X) a window draws on:
// the one the platform picks for the saver's request, its twin whose back buffer survives a
// swap, and where multisampling costs little, the twin of that with four samples per pixel.
// Platform-free: the Windows shell and the hack describe their surfaces and ask.
#pragma once

#include <vector>

// Samples per pixel of a multisampled surface: enough to keep a hand thinner than a pixel
// whole and its edges smooth.
constexpr int SurfaceSamples = 4;

// The largest window a software renderer multisamples (the preview's class of size): there
// the resolve of every pixel costs well under a tenth of a CPU second per second.
constexpr int SoftwareSampledWidth = 320, SoftwareSampledHeight = 240;

// One surface as the platform lists it.
struct SurfaceDescription {
    int id;                   // the platform's own number for it
    std::vector<int> traits;  // what must agree for two to be the same surface but for samples and swap
    int samples;              // samples per pixel; 0 without a multisample buffer
    bool keepsPixels;         // the back buffer keeps its contents through a swap (a copy swap)
};

// What the window will be drawn with: a graphics card or a software renderer, and its size.
struct SurfaceUse {
    bool accelerated;
    int width;
    int height;
};

// The surface chosen, and whether a frame may clear less than the whole buffer on it.
struct SurfaceChoice {
    int id;
    bool keepsPixels;
    int samples;
};

// Whether a window drawn so is multisampled: always on a graphics card, on a software
// renderer only up to SoftwareSampledWidth x SoftwareSampledHeight.
bool WantsSamples(const SurfaceUse& use);

// From the listed surfaces (in the platform's order) and the one it picked for the request:
// the picked one, or where its swap does not keep pixels its first twin whose swap does;
// and where WantsSamples, in place of that the first twin with SurfaceSamples samples that
// keeps pixels as well as it does. A picked id not in the list comes back as it is, keeping
// nothing.
SurfaceChoice ChooseSurface(const std::vector<SurfaceDescription>& surfaces, int picked, const SurfaceUse& use);
