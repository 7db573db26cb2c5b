// The state checks, as gtest expectations in the calling test.
#include "support/gl_state_checks.h"

#include <gtest/gtest.h>

#include "renderer/gl_api.h"

namespace {

// Compares the fixed-function state of the current GL context with expected values and reports
// differences as non-fatal gtest failures, so one call can list several. The material check reads
// both faces back from GL, and the check between parts builds on it with enables, blending,
// shading, texture environment and matrix state. A context must be current; the checks only query,
// though glGetError also clears the error it returns.
void ExpectColour(GLenum face, GLenum parameter, const float (&expected)[4], const char* what)
{
    GLfloat value[4] = {};
    glGetMaterialfv(face, parameter, value);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(value[i], expected[i]) << what << " component " << i << (face == GL_FRONT ? " front" : " back");
}

}  // namespace

void ExpectCurrentMaterial(const MaterialSet& set)
{
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        ExpectColour(face, GL_AMBIENT, set.ambient, "ambient");
        ExpectColour(face, GL_DIFFUSE, set.diffuse, "diffuse");
        ExpectColour(face, GL_SPECULAR, set.specular, "specular");
        GLfloat shininess = 0;
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(shininess, set.shininess);
    }
}

void ExpectStateBetweenParts(int modelviewDepth)
{
    // Asked first, so an error left by earlier drawing is told apart from one raised by the
    // queries below, which the last line catches.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectCurrentMaterial(CaseMaterial);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    // The depth counts the current matrix, so 1 means that nothing is pushed.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, modelviewDepth);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
