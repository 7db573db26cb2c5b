// Frame composition (placeholder until the renderer lands): clears the frame.
#include "renderer/frame.h"

#include "renderer/gl_api.h"
#include "shell/clock.h"

void DrawFrame()
{
    RefreshLocalTime();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
