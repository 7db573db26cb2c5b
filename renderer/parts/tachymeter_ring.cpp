// The sloped tachymeter ring: a conical band about the watch axis from radius 2.58 at z 0
// up to radius 3.3462 at z 0.27 (+x toward 3 o'clock, +y toward 12, +z toward the viewer),
// carrying the TachymeterRing picture upright. Expects CaseMaterial, texturing off and
// GL_NORMALIZE on (its normals are not unit length); leaves CaseMaterial current, texturing
// off, the matrix as found and the ring's texture bound.
#include "renderer/gl_api.h"
#include "renderer/materials.h"
#include "renderer/parts/parts.h"
#include "renderer/texture_images.h"

#include <cmath>

namespace {

constexpr float RingInnerRadius = 2.58f;
constexpr float RingOuterRadius = 3.3462f;
constexpr float RingHeight = 0.27f;
constexpr float RingInnerTextureRadius = 0.38f;  // the band of the picture's disc laid on the ring
constexpr float RingNormalSlope = 0.3f;          // horizontal part of the normal, toward the axis
constexpr int RingColumnStepDegrees = 8;
constexpr double RadiansPerDegree = 0.017453292519944444;

}  // namespace

// One quad strip of 46 columns from 12 o'clock clockwise; the last repeats the first. The
// picture is used as a disc about (0.5, 0.5): s grows toward 3 o'clock and t toward 12.
void DrawTachymeterRing()
{
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, TextureSlots[TachymeterRing].textureName);
    ApplyMaterial(TexturedMaterial);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUAD_STRIP);
    for (int degrees = 0; degrees <= 360; degrees += RingColumnStepDegrees) {
        const double radians = degrees * RadiansPerDegree;
        const float s = static_cast<float>(std::sin(radians));
        const float c = static_cast<float>(std::cos(radians));
        glNormal3f(-RingNormalSlope * s, -RingNormalSlope * c, 1);
        glTexCoord2f(RingInnerTextureRadius * s + 0.5f, RingInnerTextureRadius * c + 0.5f);
        glVertex3f(RingInnerRadius * s, RingInnerRadius * c, 0);
        glTexCoord2f((s + 1) * 0.5f, (c + 1) * 0.5f);
        glVertex3f(RingOuterRadius * s, RingOuterRadius * c, RingHeight);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    ApplyMaterial(CaseMaterial);
    glPopMatrix();
}
