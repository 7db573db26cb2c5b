// The hour, minute and small-seconds hands, recorded once into their lists, and the hand
// pieces they share with the stopwatch hands. Each draws in the frame DrawFrame has turned
// to the time (pivot at the origin on the dial plane, pointing along +y, +z toward the
// viewer), expects CaseMaterial current and leaves it so, and leaves its lift to its own
// height in the matrix for the caller to restore.
#include "renderer/parts/hand_pieces.h"

#include <algorithm>

#include "renderer/materials.h"
#include "renderer/parts/parts.h"
#include "renderer/tessellation.h"

namespace {

constexpr double PinRadius = 0.02;
constexpr double PinHeight = 0.06;

constexpr HandShape HourHandShape = {0.081f, 0.17f, 0.075f, 1.6f};
constexpr HandShape MinuteHandShape = {0.162f, 0.17f, 0.05f, 2.36f};

// Half the least width of a blade; 0 until scene setup sets it.
float LeastBladeHalfWidth = 0;

// A centre hand: hub and blade in HandMaterial.
void DrawCentreHand(const HandShape& shape)
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric) {
        // Nothing drawn, but the caller still finds the lift it expects.
        glTranslatef(0, 0, shape.height);
        return;
    }
    ApplyMaterial(HandMaterial);
    DrawHandBody(quadric, shape);
    ApplyMaterial(CaseMaterial);
    gluDeleteQuadric(quadric);
}

}  // namespace

const HandShape SubdialHandShape = {0.036f, 0.085f, 0.02f, 0.8f};

void SetLeastHandWidth(double width)
{
    LeastBladeHalfWidth = static_cast<float>(width / 2);
}

void DrawHandBody(GLUquadric* quadric, const HandShape& shape)
{
    glTranslatef(0, 0, shape.height);
    gluDisk(quadric, 0, shape.hubRadius, QuadricSlices, DiskLoops);
    DrawHandBlade(shape.halfWidth, shape.length);
}

void DrawHandBlade(float halfWidth, float length)
{
    halfWidth = std::max(halfWidth, LeastBladeHalfWidth);
    glBegin(GL_QUADS);
    glVertex2f(-halfWidth, 0);
    glVertex2f(-halfWidth, length);
    glVertex2f(halfWidth, length);
    glVertex2f(halfWidth, 0);
    glEnd();
}

void DrawSubdialPin(GLUquadric* quadric)
{
    ApplyMaterial(PinMaterial);
    gluCylinder(quadric, PinRadius, PinRadius, PinHeight, QuadricSlices, CylinderStacks);
}

void DrawHourHand()
{
    DrawCentreHand(HourHandShape);
}

void DrawMinuteHand()
{
    DrawCentreHand(MinuteHandShape);
}

// Placed on the right-hand subdial by DrawFrame; its pin passes up through the hub.
void DrawSmallSecondsHand()
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric) {
        glTranslatef(0, 0, SubdialHandShape.height);
        return;
    }
    DrawSubdialPin(quadric);
    ApplyMaterial(HandMaterial);
    DrawHandBody(quadric, SubdialHandShape);
    ApplyMaterial(CaseMaterial);
    gluDeleteQuadric(quadric);
}
