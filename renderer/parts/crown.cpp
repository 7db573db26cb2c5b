// The crown at 3 o'clock: a cylinder of radius 0.23 from the case band outward, a flat end
// face, and a dome standing out past it. Drawn in the dial's frame (+x toward 3 o'clock,
// +z toward the viewer) in whatever material is current (CaseMaterial); uses neither
// texturing nor blending and leaves the matrix as found.
#include "renderer/gl_api.h"
#include "renderer/parts/parts.h"
#include "renderer/tessellation.h"

namespace {

constexpr float CrownInnerEnd = 3.3462f;    // distance of the body's open inner end from the watch axis
constexpr float ControlAxisHeight = 0.12f;  // above the dial plane
constexpr double CrownRadius = 0.23;
constexpr float CrownBodyLength = 0.25f;
constexpr float CrownDomeSetBack = 0.1f;  // the dome's centre, back from the end face

}  // namespace

void DrawCrown()
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    glPushMatrix();
    glTranslatef(CrownInnerEnd, 0, 0);
    // Local +z now points outward along +x, local +x toward the case back: the lift by
    // -x raises the axis toward the viewer.
    glRotatef(90, 0, 1, 0);
    glTranslatef(-ControlAxisHeight, 0, 0);
    gluCylinder(quadric, CrownRadius, CrownRadius, CrownBodyLength, QuadricSlices, CylinderStacks);
    glTranslatef(0, 0, CrownBodyLength);
    gluDisk(quadric, 0, CrownRadius, QuadricSlices, DiskLoops);
    glTranslatef(0, 0, -CrownDomeSetBack);
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluSphere(quadric, CrownRadius, QuadricSlices, SphereStacks);
    glPopMatrix();
    gluDeleteQuadric(quadric);
}
