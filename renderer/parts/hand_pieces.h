// The pieces every flat hand is made of, shared by the recorded hands and the stopwatch
// hands. All draw in the hand's own frame: pivot at the origin, blade along +y, dial plane
// z = 0, +z toward the viewer.
#pragma once

#include "renderer/gl_api.h"

// One flat hand: height of hub and blade above the dial, hub radius, blade half-width and
// blade length.
struct HandShape {
    float height;
    float hubRadius;
    float halfWidth;
    float length;
};

// The small-seconds hand and the stopwatch minute-counter hand share this shape.
extern const HandShape SubdialHandShape;

// Lifts the frame to the hand's height and draws its hub disk and blade there, in the
// current material. Leaves the lift in the matrix and the normal at (0, 0, 1).
void DrawHandBody(GLUquadric* quadric, const HandShape& shape);

// One flat quad from the pivot to (0, length), lit by the normal the hub left current, no
// narrower than SetLeastHandWidth says. A negative length points it back along -y.
void DrawHandBlade(float halfWidth, float length);

// The pin of a subdial hand, standing on the pivot from the dial plane, in PinMaterial.
void DrawSubdialPin(GLUquadric* quadric);
