// The crystal: a tapering glass wall from radius 3.1772 at z 0 to radius 3.1434 at
// z 0.6465, closed by a flat top disk of radius 3.1772 (wider than the wall's top), about
// the watch axis of the dial's frame (+z toward the viewer). Drawn in GlassMaterial with
// blending on; expects CaseMaterial and blending off, and leaves them so with the matrix
// as found.
#include "renderer/gl_api.h"
#include "renderer/materials.h"
#include "renderer/parts/parts.h"
#include "renderer/tessellation.h"

namespace {

constexpr double CrystalBaseRadius = 3.1772;
constexpr double CrystalTopRadius = 3.1434;
constexpr float CrystalHeight = 0.6465f;

}  // namespace

void DrawCrystal()
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;  // nothing to draw with; the state stays as found
    glPushMatrix();
    glEnable(GL_BLEND);
    // Its diffuse alpha of 0.1 makes the lit glass blend a tenth of itself over the dial.
    ApplyMaterial(GlassMaterial);
    gluCylinder(quadric, CrystalBaseRadius, CrystalTopRadius, CrystalHeight, QuadricSlices, CylinderStacks);
    glTranslatef(0, 0, CrystalHeight);
    gluDisk(quadric, 0, CrystalBaseRadius, QuadricSlices, DiskLoops);
    ApplyMaterial(CaseMaterial);
    glDisable(GL_BLEND);
    gluDeleteQuadric(quadric);
    glPopMatrix();
}
