// The two pushers beside the crown, 30 degrees above and below 3 o'clock: each two
// overlapping bars of radius 0.23 joined by flat faces into a stadium 0.69 across and 0.46
// thick, closed at its outer end. Drawn in the dial's frame (+x toward 3 o'clock, +z toward
// the viewer) in whatever material is current (CaseMaterial); uses neither texturing nor
// blending, leaves the matrix as found and the normal at (0, 0, 1).
#include "renderer/gl_api.h"
#include "renderer/parts/parts.h"
#include "renderer/tessellation.h"

namespace {

constexpr float PusherAngles[] = {30, -30};  // the upper pusher first
constexpr float PusherInnerEnd = 3.042f;     // distance of the bars' open inner ends from the watch axis
constexpr float PusherDrop = 0.046f;         // below the crown's axis
constexpr float ControlAxisHeight = 0.12f;
constexpr double BarRadius = 0.23;
constexpr float BarOffset = 0.115f;  // each bar's axis from the pusher's axis
constexpr float BarLength = 0.588f;
constexpr float FaceOffset = 0.23f;  // the long faces from the pusher's axis

// One bar with its flat outer end, offset sideways from the pusher's axis.
void DrawPusherBar(GLUquadric* quadric, float sideways)
{
    glPushMatrix();
    glTranslatef(0, sideways, 0);
    gluCylinder(quadric, BarRadius, BarRadius, BarLength, QuadricSlices, CylinderStacks);
    glTranslatef(0, 0, BarLength);
    gluDisk(quadric, 0, BarRadius, QuadricSlices, DiskLoops);
    glPopMatrix();
}

// The faces toward the viewer and toward the case back run from -BarLength, reaching
// into the case; the third closes the outer end between the two end disks.
void DrawPusherFaces()
{
    glBegin(GL_QUADS);
    glNormal3f(-1, 0, 0);
    glVertex3f(-FaceOffset, -BarOffset, BarLength);
    glVertex3f(-FaceOffset, -BarOffset, -BarLength);
    glVertex3f(-FaceOffset, BarOffset, -BarLength);
    glVertex3f(-FaceOffset, BarOffset, BarLength);
    glEnd();
    glBegin(GL_QUADS);
    glNormal3f(1, 0, 0);
    glVertex3f(FaceOffset, -BarOffset, BarLength);
    glVertex3f(FaceOffset, -BarOffset, -BarLength);
    glVertex3f(FaceOffset, BarOffset, -BarLength);
    glVertex3f(FaceOffset, BarOffset, BarLength);
    glEnd();
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(-FaceOffset, -BarOffset, BarLength);
    glVertex3f(FaceOffset, -BarOffset, BarLength);
    glVertex3f(FaceOffset, BarOffset, BarLength);
    glVertex3f(-FaceOffset, BarOffset, BarLength);
    glEnd();
}

}  // namespace

void DrawPushers()
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    for (float angle : PusherAngles) {
        glPushMatrix();
        glRotatef(angle, 0, 0, 1);
        glTranslatef(PusherInnerEnd, 0, -PusherDrop);
        // The side frame of the crown: local +z outward, the lift by -x toward the viewer.
        glRotatef(90, 0, 1, 0);
        glTranslatef(-ControlAxisHeight, 0, 0);
        DrawPusherBar(quadric, BarOffset);
        DrawPusherBar(quadric, -BarOffset);
        DrawPusherFaces();
        glPopMatrix();
    }
    gluDeleteQuadric(quadric);
}
