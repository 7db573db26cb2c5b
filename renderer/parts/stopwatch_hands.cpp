// The two stopwatch hands, drawn every frame from the stopwatch counters: the seconds hand
// at the dial centre (with its tail) and the minute-counter hand on the left-hand subdial.
// Both draw in the dial's frame (origin at the dial centre on the dial plane, +y toward 12,
// +z toward the viewer), turn themselves clockwise by their count, blend while drawn, and
// leave CaseMaterial current, blending off and the matrix as found.
#include "renderer/parts/hand_pieces.h"

#include "renderer/materials.h"
#include "renderer/parts/parts.h"
#include "renderer/tessellation.h"

namespace {

constexpr HandShape StopSecondsHandShape = {0.243f, 0.17f, 0.015f, 2.5f};
constexpr double DegreesPerTick = 1.2;        // 300 ticks to the turn
constexpr double DegreesPerMinuteCount = 12;  // 30 counts to the turn
constexpr float TailHalfWidth = 0.085f;
constexpr float TailLength = 0.3f;
constexpr float LeftSubdialX = -1.1997f;
constexpr float LeftSubdialY = 0.7224f;

}  // namespace

// The count is used as given: a count past a full turn simply turns further.
void DrawStopSecondsHand(int tickCount)
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    glPushMatrix();
    glRotatef(static_cast<float>(-(tickCount * DegreesPerTick)), 0, 0, 1);
    glEnable(GL_BLEND);
    ApplyMaterial(StopHandMaterial);
    DrawHandBody(quadric, StopSecondsHandShape);
    // The tail runs back from the pivot and ends in a half circle.
    DrawHandBlade(TailHalfWidth, -TailLength);
    glTranslatef(0, -TailLength, 0);
    gluDisk(quadric, 0, TailHalfWidth, QuadricSlices, DiskLoops);
    ApplyMaterial(CaseMaterial);
    glDisable(GL_BLEND);
    gluDeleteQuadric(quadric);
    glPopMatrix();
}

void DrawStopMinuteHand(int minuteCount)
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    glPushMatrix();
    glTranslatef(LeftSubdialX, LeftSubdialY, 0);
    DrawSubdialPin(quadric);
    glRotatef(static_cast<float>(-(minuteCount * DegreesPerMinuteCount)), 0, 0, 1);
    glEnable(GL_BLEND);
    ApplyMaterial(HandMaterial);
    DrawHandBody(quadric, SubdialHandShape);
    ApplyMaterial(CaseMaterial);
    glDisable(GL_BLEND);
    gluDeleteQuadric(quadric);
    glPopMatrix();
}
