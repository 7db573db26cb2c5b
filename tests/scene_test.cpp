// Scene setup under real GL: the projection and camera for any window shape, the light
// scaled by Helligkeit, the fixed state it leaves, the five textures and the part lists
// it makes (and, when run again, replaces), and lists that keep the state between parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "renderer/frame.h"
#include "renderer/gl_api.h"
#include "renderer/motion.h"
#include "renderer/part_lists.h"
#include "renderer/parts/parts.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "renderer/texture_images.h"
#include "support/gl_state_checks.h"
#include "support/watch_pictures.h"

namespace {

class SceneSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { windowOpen = OpenSceneWindow(); }
    static void TearDownTestSuite() { CloseSceneWindow(); }

    void SetUp() override
    {
        ASSERT_TRUE(windowOpen);
        ResetRendererState();
    }
    void TearDown() override { ResetRendererState(); }

    static bool windowOpen;
};
bool SceneSetup::windowOpen = false;

// Where a point of eye coordinates lands: the camera is on the projection matrix.
ScreenPoint ProjectScenePoint(double x, double y, double z)
{
    const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return ProjectPoint(identity, x, y, z);
}

struct WindowShape {
    int width;
    int height;
};

// The camera at (0, 0, 6) sees 30 degrees up and down from the origin, and as far across as
// the window's shape allows; a window narrower than square sees 30 degrees to either side
// instead, and as far up and down as its shape allows.
TEST_F(SceneSetup, ProjectionFollowsWindowShapeWithSixtyDegreesUprightOrAcross)
{
    const double halfField = 6 * std::tan(30 * 3.14159265358979323846 / 180);
    const WindowShape shapes[] = {{320, 240}, {200, 100}, {100, 200}, {1024, 1024}, {1080, 1920}};
    for (const WindowShape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.width << " x " << shape.height);
        SetupScene(shape.width, shape.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], shape.width);
        EXPECT_EQ(viewport[3], shape.height);
        const double aspect = static_cast<double>(shape.width) / shape.height;
        const double halfHeight = aspect < 1 ? halfField / aspect : halfField;
        const ScreenPoint centre = ProjectScenePoint(0, 0, 0);
        const ScreenPoint top = ProjectScenePoint(0, halfHeight, 0);
        const ScreenPoint right = ProjectScenePoint(halfHeight * aspect, 0, 0);
        EXPECT_NEAR(centre.x, shape.width / 2.0, 1e-3);
        EXPECT_NEAR(centre.y, shape.height / 2.0, 1e-3);
        EXPECT_NEAR(top.y, shape.height, 1e-3);
        EXPECT_NEAR(right.x, shape.width, 1e-3);
        // Near plane 1 and far plane 20 from the camera: z 5 and -14.
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        const double nearDepth = projection[10] * 5 + projection[14], nearW = projection[11] * 5 + projection[15];
        const double farDepth = projection[10] * -14 + projection[14], farW = projection[11] * -14 + projection[15];
        EXPECT_NEAR(nearDepth / nearW, -1, 1e-5);
        EXPECT_NEAR(farDepth / farW, 1, 1e-5);
    }
}

TEST_F(SceneSetup, ZeroHeightGivesFiniteProjection)
{
    SetupScene(64, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (double value : projection)
        EXPECT_TRUE(std::isfinite(value));
    SetupScene(256, 256);
}

TEST_F(SceneSetup, LeavesTheFixedStateForFrames)
{
    SetupScene(256, 256);
    ExpectStateBetweenParts(1);
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(modelview, identity, sizeof identity), 0);
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 1);
}

struct LightCase {
    int helligkeit;
    float ambient, diffuse, specular;
};

void ExpectLightColour(GLenum parameter, float expected)
{
    GLfloat colour[4] = {};
    glGetLightfv(GL_LIGHT0, parameter, colour);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(colour[i], expected) << "component " << i;
    EXPECT_EQ(colour[3], 1.0f);
}

TEST_F(SceneSetup, LightFollowsHelligkeitAndStaysAtTheCamera)
{
    const LightCase cases[] = {
        {100, 0.1f, 0.2f, 1.0f},
        {190, 0.19f, 0.38f, 1.9f},  // handed over unclamped
        {10, 0.01f, 0.02f, 0.1f},
        {0, 0, 0, 0},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Helligkeit " << c.helligkeit);
        SaverSettings.Helligkeit = c.helligkeit;
        // The second setup follows a frame that left the motion on the modelview matrix.
        for (int setup = 0; setup < 2; ++setup) {
            SetupScene(128, 128);
            ExpectLightColour(GL_AMBIENT, c.ambient);
            ExpectLightColour(GL_DIFFUSE, c.diffuse);
            ExpectLightColour(GL_SPECULAR, c.specular);
            GLfloat position[4] = {};
            glGetLightfv(GL_LIGHT0, GL_POSITION, position);
            EXPECT_EQ(position[0], 0.0f);
            EXPECT_EQ(position[1], 0.0f);
            EXPECT_EQ(position[2], 6.0f);
            EXPECT_EQ(position[3], 1.0f);
            SaverSettings.Translation = 1;
            MotionState.rotationAngle = 77;
            DrawWatch();
        }
    }
}

std::vector<GLuint> TextureNames()
{
    std::vector<GLuint> names;
    for (const TextureSlot& slot : TextureSlots)
        names.push_back(slot.textureName);
    return names;
}

std::vector<GLuint> ListNames()
{
    std::vector<GLuint> names;
    for (const PartListSlot& slot : PartLists)
        names.push_back(slot.listName);
    return names;
}

int CountLiveNames(GLuint upTo, GLboolean(APIENTRY* isAlive)(GLuint))
{
    int count = 0;
    for (GLuint name = 1; name <= upTo; ++name)
        count += isAlive(name) == GL_TRUE;
    return count;
}

// Five distinct, live textures of their slot's size, and seven consecutive live lists.
void ExpectOneSetOfNames()
{
    const std::vector<GLuint> textures = TextureNames();
    EXPECT_EQ(std::set<GLuint>(textures.begin(), textures.end()).size(), textures.size());
    for (int slot = 0; slot < TextureSlotCount; ++slot) {
        SCOPED_TRACE(::testing::Message() << "texture slot " << slot);
        EXPECT_NE(textures[slot], 0u);
        EXPECT_TRUE(glIsTexture(textures[slot]));
        glBindTexture(GL_TEXTURE_2D, textures[slot]);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, TextureSlots[slot].size);
    }
    const std::vector<GLuint> lists = ListNames();
    EXPECT_NE(lists[0], 0u);
    for (int offset = 0; offset < PartListCount; ++offset) {
        EXPECT_EQ(lists[offset], lists[0] + offset);
        EXPECT_TRUE(glIsList(lists[offset]));
    }
}

TEST_F(SceneSetup, RepeatedSetupReplacesTexturesAndListsOfTheRunBefore)
{
    SetupScene(128, 128);
    ExpectOneSetOfNames();
    const std::vector<GLuint> firstTextures = TextureNames(), firstLists = ListNames();

    SetupScene(128, 128);
    ExpectOneSetOfNames();
    const std::vector<GLuint> textures = TextureNames(), lists = ListNames();
    // An old name that GL has handed out again belongs to the new set.
    for (GLuint name : firstTextures) {
        if (std::find(textures.begin(), textures.end(), name) == textures.end()) {
            EXPECT_FALSE(glIsTexture(name)) << "texture " << name;
        }
    }
    for (GLuint name : firstLists) {
        if (std::find(lists.begin(), lists.end(), name) == lists.end()) {
            EXPECT_FALSE(glIsList(name)) << "list " << name;
        }
    }

    GLuint highest = 0;
    for (int setup = 0; setup < 100; ++setup) {
        SetupScene(128, 128);
        for (GLuint name : TextureNames())
            highest = std::max(highest, name);
        highest = std::max(highest, PartLists[PartListCount - 1].listName);
    }
    ExpectOneSetOfNames();
    EXPECT_EQ(CountLiveNames(highest + 16, glIsTexture), TextureSlotCount);
    EXPECT_EQ(CountLiveNames(highest + 16, glIsList), PartListCount);
}

TEST_F(SceneSetup, ReleaseSceneTexturesDeletesTheFive)
{
    SetupScene(128, 128);
    const std::vector<GLuint> names = TextureNames();
    ReleaseSceneTextures();
    for (int slot = 0; slot < TextureSlotCount; ++slot) {
        EXPECT_EQ(TextureSlots[slot].textureName, 0u);
        EXPECT_FALSE(glIsTexture(names[slot]));
    }
    ReleaseSceneTextures();  // nothing left to delete
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void DrawCrownAndPushersDirectly()
{
    DrawCrown();
    DrawPushers();
}

struct ListCase {
    PartListIndex list;
    void (*part)();
    bool leavesLift;  // the recorded hands leave their height on the matrix for the caller
};

// One part alone, in the front view's dial frame tilted back by tilt degrees about the
// horizontal axis (a cylinder along the view shows only its rim face-on), read back.
Picture DrawPartAlone(const std::function<void()>& draw, double tilt)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glScaled(0.4, 0.4, 0.4);
    glRotated(-tilt, 1, 0, 0);
    glTranslated(0, 0, 0.37);
    draw();
    glLoadIdentity();
    return ReadPicture();
}

// Each of the lists holds its own part, recorded once and ready before any frame, and
// leaves the state between parts as it found it: face-on and tilted, the list shows the same
// pixels as the part drawn directly.
TEST_F(SceneSetup, EachListHoldsItsPartAndKeepsTheStateBetweenParts)
{
    const ListCase cases[] = {
        {CrownAndPushersList, DrawCrownAndPushersDirectly, false},
        {HourHandList, DrawHourHand, true},
        {MinuteHandList, DrawMinuteHand, true},
        {SmallSecondsHandList, DrawSmallSecondsHand, true},
        {CrystalList, DrawCrystal, false},
        {BezelRimList, DrawBezelRim, false},
        {TachymeterRingList, DrawTachymeterRing, false},
        {CaseBackList, DrawCaseBackDisk, false},
        {BevelList, DrawBevel, false},
        {CollarList, DrawCollar, false},
        {FlankList, DrawFlank, false},
        {CaseBandList, DrawCaseBand, false},
        {DateRingList, DrawDateRingDisk, false},
        {DialWallList, DrawDialWall, false},
        {DialList, DrawDialDisk, false},
        {CentrePinList, DrawCentrePin, false},
    };
    std::set<int> covered;
    SetupScene(512, 512);
    for (const ListCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "list at offset " << c.list);
        covered.insert(c.list);
        const GLuint list = PartLists[c.list].listName;
        glLoadIdentity();
        glCallList(list);
        ExpectStateBetweenParts(1);
        if (!c.leavesLift) {
            GLdouble modelview[16];
            glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
            const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            EXPECT_EQ(std::memcmp(modelview, identity, sizeof identity), 0);
        }

        // Face-on and steeply tilted: the cylinders along the view show only their rims
        // face-on, the flat hands almost nothing tilted, the centre pin a few pixels at most.
        int shown = 0;
        for (double tilt : {0.0, 75.0}) {
            SCOPED_TRACE(::testing::Message() << "tilted " << tilt);
            const Picture fromList = DrawPartAlone([&] { glCallList(list); }, tilt);
            const Picture direct = DrawPartAlone(c.part, tilt);
            shown = std::max(shown, FindSilhouette(fromList).pixels);
            EXPECT_EQ(CountPixelsOff(fromList, direct, 0), 0);
        }
        EXPECT_GT(shown, 10);
    }
    EXPECT_EQ(covered.size(), static_cast<size_t>(PartListCount)) << "a list without its case";
}

}  // namespace
