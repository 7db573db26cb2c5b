// Checks of the GL state that scene setup establishes and every part and frame keeps.
#pragma once

#include "renderer/materials.h"

// The current front and back material equal set (ambient, diffuse, specular, shininess).
void ExpectCurrentMaterial(const MaterialSet& set);

// The state between parts: CaseMaterial current, texturing and blending off, lighting,
// light 0, depth test and normalisation on, smooth shading, the blend function and the
// texture environment of setup, the modelview stack as deep as given, no GL error.
void ExpectStateBetweenParts(int modelviewDepth);
