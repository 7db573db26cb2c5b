// The material table. In every set the ambient and the specular colour are the same.
#include "renderer/materials.h"

#include "renderer/gl_api.h"

// clang-format off
const MaterialSet CaseMaterial     = {{0.1f, 0.1f, 0.1f, 1}, {0.16f, 0.15f, 0.15f, 1}, {0.1f, 0.1f, 0.1f, 1}, 10};
const MaterialSet TexturedMaterial = {{0.4f, 0.4f, 0.4f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.4f, 0.4f, 0.4f, 1}, 10};
// Black diffuse leaves the glass only its ambient and specular light; the shininess of 100,
// against 10 in the other sets, draws the highlight into a much smaller spot.
const MaterialSet GlassMaterial    = {{1, 1, 1, 1}, {0, 0, 0, 0.1f}, {1, 1, 1, 1}, 100};
const MaterialSet HandMaterial     = {{0.6f, 0.6f, 0.6f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.6f, 0.6f, 0.6f, 1}, 10};
const MaterialSet PinMaterial      = {{0.87f, 0.72f, 0.12f, 1}, {0.45f, 0.18f, 0.18f, 1}, {0.87f, 0.72f, 0.12f, 1}, 10};
const MaterialSet StopHandMaterial = {{0.7f, 0.5f, 0, 1}, {0.7f, 0.5f, 0, 1}, {0.7f, 0.5f, 0, 1}, 10};
// clang-format on

void ApplyMaterial(const MaterialSet& set)
{
    // Called while a display list is being recorded, these calls store the values themselves, so a
    // set changed later would not reach that list.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, set.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, set.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, set.specular);
    // GL accepts 0 to 128 here.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, set.shininess);
}
