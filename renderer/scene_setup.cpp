// Scene setup: everything in the GL state that stays the same from frame to frame. Runs on
// every size message with the render window's context current; leaves the modelview matrix
// selected at identity, CaseMaterial current, lighting, light 0, depth test and normalisation
// on, texturing and blending off.
#include "renderer/scene.h"

#include <cmath>

#include "renderer/date_window.h"
#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/gl_api.h"
#include "renderer/lighting.h"
#include "renderer/materials.h"
#include "renderer/part_lists.h"
#include "renderer/parts/parts.h"
#include "renderer/platform.h"
#include "renderer/texture_images.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"

namespace {

constexpr double FieldOfViewDegrees = 60;
constexpr double Pi = 3.14159265358979323846;
constexpr double NearPlane = 1;
constexpr double FarPlane = 20;

// The position is given under an identity modelview, so the light stands at the camera
// whatever the frames since the last setup have left on that matrix.
void SetLight()
{
    ScaleLightByBrightness(SaverSettings.Helligkeit);
    glLightfv(GL_LIGHT0, GL_AMBIENT, SceneLight.ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, SceneLight.diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, SceneLight.specular);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, SceneLight.position);
}

// The five textures, with names of their own; the previous setup's go first.
void MakeTextures()
{
    LoadTextureImages();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ReleaseSceneTextures();
    GLuint names[TextureSlotCount] = {};
    glGenTextures(TextureSlotCount, names);
    for (int slot = 0; slot < TextureSlotCount; ++slot)
        TextureSlots[slot].textureName = names[slot];
    for (const TextureSlot& slot : TextureSlots)
        UploadTexture(slot.textureName, slot.size, slot.pixels);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// The part lists as one block, recorded in offset order without being executed.
// The tachymeter ring's list binds its texture by name, so the textures come first.
void RecordPartLists()
{
    ReleasePartLists();
    const GLuint base = glGenLists(PartListCount);
    if (base == 0)
        return;  // no lists: those parts are simply missing from every frame
    for (int offset = 0; offset < PartListCount; ++offset) {
        PartListSlot& slot = PartLists[offset];
        slot.listName = base + offset;
        glNewList(slot.listName, GL_COMPILE);
        slot.record();
        glEndList();
    }
}

}  // namespace

void SetupScene(int width, int height)
{
    SetView(WholeSurfaceViewport(width, height));
    SetLight();
    ApplyMaterial(CaseMaterial);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MakeTextures();
    FindDialWindow();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    SetLeastHandWidth(PixelWidthInModel());
    RecordPartLists();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ForgetSurfacePixels();  // a new size: the buffers' pixels are new too
}

// Projection and camera both live on the projection matrix, so the modelview matrix carries
// only the model's own transforms and eye coordinates are the scene's world coordinates.
// Leaves the modelview matrix selected, as every frame expects.
void SetView(const Viewport& viewport)
{
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(VerticalFieldOfView(viewport.aspect), viewport.aspect, NearPlane, FarPlane);
    gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
}

// The drift carries the watch sideways to 0.92 of the view's half-height: a square view holds
// it with room to spare, a narrower one would cut it. So a square or wider view sees 60 degrees
// upright, and a narrower one the square view's 60 degrees across and more upright.
double VerticalFieldOfView(double aspect)
{
    if (aspect >= NarrowestFullView || aspect <= 0)  // a zero-width viewport shows nothing
        return FieldOfViewDegrees;
    const double halfAcross = std::tan(FieldOfViewDegrees / 2 * Pi / 180) * NarrowestFullView;
    return 2 * std::atan(halfAcross / aspect) * 180 / Pi;
}

void ReleaseSceneTextures()
{
    GLuint names[TextureSlotCount] = {};
    bool any = false;
    for (int slot = 0; slot < TextureSlotCount; ++slot) {
        names[slot] = TextureSlots[slot].textureName;
        any = any || names[slot] != 0;
        TextureSlots[slot].textureName = 0;
    }
    if (any)
        glDeleteTextures(TextureSlotCount, names);
}

void ReleaseScene()
{
    ReleaseSceneTextures();
    ReleasePartLists();
}
