// The round pieces of the case and the dial that GLU builds: the case back, its bevel and
// collar, the flank, the case band, the date ring, the dial wall, the dial and the centre pin.
// Geometry only, recorded once into their lists: the frame places each one, picks its material
// and texture, and turns the date ring to the day. Each draws from the current origin, disks
// in the z = 0 plane facing +z and cylinders along +z with the base radius at the origin,
// with texture coordinates, and changes no GL state. A quadric GLU cannot make is left out.
#include "renderer/gl_api.h"
#include "renderer/parts/parts.h"
#include "renderer/tessellation.h"

namespace {

GLUquadric* NewPieceQuadric()
{
    GLUquadric* quadric = gluNewQuadric();
    if (quadric)
        gluQuadricTexture(quadric, GL_TRUE);
    return quadric;
}

void DrawDiskPiece(double outerRadius)
{
    if (GLUquadric* quadric = NewPieceQuadric()) {
        gluDisk(quadric, 0, outerRadius, QuadricSlices, DiskLoops);
        gluDeleteQuadric(quadric);
    }
}

void DrawCylinderPiece(double baseRadius, double topRadius, double height)
{
    if (GLUquadric* quadric = NewPieceQuadric()) {
        gluCylinder(quadric, baseRadius, topRadius, height, QuadricSlices, CylinderStacks);
        gluDeleteQuadric(quadric);
    }
}

}  // namespace

// clang-format off
void DrawCaseBackDisk() { DrawDiskPiece(2.75); }
void DrawBevel() { DrawCylinderPiece(2.98, 2.75, 0.1); }
void DrawCollar() { DrawCylinderPiece(2.98, 2.98, 0.04); }
void DrawFlank() { DrawCylinderPiece(3.38, 2.98, 0.15); }
void DrawCaseBand() { DrawCylinderPiece(3.38, 3.38, 0.6); }
void DrawDateRingDisk() { DrawDiskPiece(2.58); }
void DrawDialWall() { DrawCylinderPiece(2.58, 2.58, 0.25); }
void DrawDialDisk() { DrawDiskPiece(DialDiskRadius); }
void DrawCentrePin() { DrawCylinderPiece(0.02, 0.02, 0.3); }
// clang-format on
