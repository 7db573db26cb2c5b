// The single light of the scene: a point light at the camera whose colours follow the
// brightness setting. Platform-free; scene setup hands the values to GL.
#pragma once

#include <cstdint>

// The colours and position of light 0 as last computed. One per process; the colours are
// rewritten by every scene setup, the position never changes.
struct LightRecord {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float position[4];  // eye coordinates, w = 1: a point light at the camera
};
extern LightRecord SceneLight;

// Scales the red, green and blue of the base colours by percent / 100 into SceneLight;
// alpha stays 1. Values above 1 are kept: GL gets them unclamped.
void ScaleLightByBrightness(int32_t percent);
