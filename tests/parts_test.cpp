#include "support/gl_test_window.h"
#include <windows.h>
#include <GL/gl.h>
#include <gtest/gtest.h>
TEST(GlTestWindow, Smoke)
{
    ASSERT_TRUE(OpenGlTestWindow(256, 256));
    printf("renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    auto p = ReadBackBuffer();
    printf("%d %d %d %d\n", p[0], p[1], p[2], p[3]);
    GLint d = 0; glGetIntegerv(GL_DEPTH_BITS, &d); printf("depth %d\n", d);
    CloseGlTestWindow();
    ASSERT_TRUE(OpenGlTestWindow(128, 64));
    CloseGlTestWindow();
}
