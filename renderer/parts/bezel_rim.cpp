// The rounded bezel rim: a closed torus about the watch axis, ring radius 3.2786 and tube
// radius 0.1014, its centre circle in the plane z = 0 of the frame it is drawn in (+x
// toward 3 o'clock, +y toward 12, +z toward the viewer). Built from 45 quad strips, one per
// 8-degree sector, 16 quads around the tube each. Draws in whatever material is current
// and changes no state but the current normal.
#include "renderer/gl_api.h"
#include "renderer/parts/parts.h"

#include <cmath>

namespace {

constexpr float RimRingRadius = 3.2786f;
constexpr float RimTubeRadius = 0.1014f;
constexpr float RimRingStep = 0.13962634f;  // 8 degrees
constexpr float RimTubeStep = 0.3926991f;   // 22.5 degrees
constexpr int RimSectorCount = 45;
constexpr int RimTubeSampleCount = 17;  // the 17th sample repeats the first and closes the tube

float SinglePrecisionCos(float angle)
{
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}
float SinglePrecisionSin(float angle)
{
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

}  // namespace

// Each strip joins the column at the new ring angle to the one before it; the ring runs
// from +x clockwise as seen from +z, a point at angle p lying toward (cos p, -sin p).
void DrawBezelRim()
{
    float ringAngle = 0;
    // The first strip's trailing column sits exactly on +x.
    float prevCos = 1;
    float prevSin = 0;
    for (int sector = 0; sector < RimSectorCount; ++sector) {
        ringAngle += RimRingStep;
        const float cosP = SinglePrecisionCos(ringAngle);
        const float sinP = SinglePrecisionSin(ringAngle);
        glBegin(GL_QUAD_STRIP);
        float tubeAngle = 0;
        for (int sample = 0; sample < RimTubeSampleCount; ++sample) {
            tubeAngle += RimTubeStep;
            const float cosT = SinglePrecisionCos(tubeAngle);
            const float sinT = SinglePrecisionSin(tubeAngle);
            const float rho = RimRingRadius + RimTubeRadius * cosT;
            const float h = RimTubeRadius * sinT;
            glNormal3f(cosT * cosP, -cosT * sinP, sinT);
            glVertex3f(rho * cosP, -rho * sinP, h);
            glNormal3f(cosT * prevCos, -cosT * prevSin, sinT);
            glVertex3f(rho * prevCos, -rho * prevSin, h);
        }
        glEnd();
        prevCos = cosP;
        prevSin = sinP;
    }
}
