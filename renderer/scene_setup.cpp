// Scene setup (placeholder until the renderer lands): viewport and projection.
#include "renderer/scene.h"

#include "renderer/gl_api.h"

void SetupScene(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(width) / (height > 0 ? height : 1), 1.0, 20.0);
    gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ReleaseSceneTextures()
{
}
