// The watch's part geometry under real GL: every part leaves the GL state between parts as
// it found it, the rim and the tachymeter ring close on themselves, the stopwatch hands
// follow their counts, the crown and pushers stand where they belong, and the ring's
// picture lies upright. Geometry is captured through GL feedback, in the frame each part
// is drawn in.
#include "renderer/gl_api.h"
#include "renderer/materials.h"
#include "renderer/parts/parts.h"
#include "renderer/texture_images.h"
#include "support/gl_test_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int WindowSize = 256;
constexpr float ViewHalfExtent = 4;  // the ortho view spans -4 to 4 model units, as seen from +z
constexpr double Pi = 3.14159265358979323846;

struct Point {
    double x, y, z;
};
using Corners = std::vector<Point>;

double DegreesOf(double radians)
{
    return radians * 180 / Pi;
}

// The angle between two directions given in degrees, folded into [0, 180].
double AngleBetween(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Clockwise from 12 o'clock as the viewer sees it, in [0, 360).
double ClockAngle(double x, double y)
{
    const double a = DegreesOf(std::atan2(x, y));
    return a < 0 ? a + 360 : a;
}

// Made once for the whole suite: the window and a four-colour picture in the tachymeter slot.
struct PartsFixtureRecord {
    bool windowOpen;
    GLuint ringTexture;
};
PartsFixtureRecord PartsFixture{};

const uint8_t QuadrantColours[4][4] = {
    {255, 0, 0, 255},      // top left: red
    {0, 255, 0, 255},      // top right: green
    {0, 0, 255, 255},      // bottom left: blue
    {255, 255, 255, 255},  // bottom right: white
};

// Rows bottom first, as the texture loader uploads them.
GLuint MakeQuadrantTexture()
{
    const int size = 256;
    std::vector<uint8_t> texels(size * size * 4);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const bool top = row >= size / 2;
            const bool right = column >= size / 2;
            const int quadrant = top ? (right ? 1 : 0) : (right ? 3 : 2);
            for (int channel = 0; channel < 4; ++channel)
                texels[(row * size + column) * 4 + channel] = QuadrantColours[quadrant][channel];
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// The state the scene setup leaves between parts, with a front view of our own.
void ApplyBetweenPartsState()
{
    glViewport(0, 0, WindowSize, WindowSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-ViewHalfExtent, ViewHalfExtent, -ViewHalfExtent, ViewHalfExtent, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1};
    const GLfloat diffuse[] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat specular[] = {1, 1, 1, 1};
    const GLfloat position[] = {0, 0, 6, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    ApplyMaterial(CaseMaterial);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glNormal3f(1, 0, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Eye-linear texture generation, its planes given under the identity modelview, hands each
// vertex's coordinates in the frame the drawing starts in to feedback as its texture
// coordinates, untouched by the projection. Mesa generates coordinates only
// for a unit with a complete texture enabled, hence the picture bound meanwhile.
void SetFrameCoordinateTexGen(bool on)
{
    glBindTexture(GL_TEXTURE_2D, on ? PartsFixture.ringTexture : 0);
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    const GLenum coordinates[] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum enables[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        GLfloat plane[4] = {0, 0, 0, 0};
        plane[i] = 1;
        glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coordinates[i], GL_EYE_PLANE, plane);
        if (on)
            glEnable(enables[i]);
        else
            glDisable(enables[i]);
    }
}

// Runs a drawing in feedback mode, under the identity modelview, and returns its polygons in
// drawing order, each as its corners in the frame the drawing starts in.
std::vector<Corners> CapturePolygons(const std::function<void()>& draw)
{
    constexpr int VertexFloats = 12;  // x y z w, r g b a, s t r q
    std::vector<GLfloat> buffer(1 << 19);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    SetFrameCoordinateTexGen(true);
    draw();
    SetFrameCoordinateTexGen(false);
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GT(used, 0) << "feedback buffer empty or overflowed";

    std::vector<Corners> polygons;
    for (GLint i = 0; i < used;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        int count = 0;
        if (token == GL_POLYGON_TOKEN)
            count = static_cast<int>(buffer[i++]);
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN)
            count = 1;
        else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        }
        Corners corners;
        for (int v = 0; v < count; ++v, i += VertexFloats) {
            const GLfloat* t = &buffer[i + 8];
            corners.push_back({t[0] / t[3], t[1] / t[3], t[2] / t[3]});
        }
        if (token == GL_POLYGON_TOKEN)
            polygons.push_back(corners);
    }
    return polygons;
}

// The corners once each, so that the split of quads into triangles weighs no side more.
Corners DistinctCorners(const std::vector<Corners>& polygons)
{
    std::map<std::tuple<long long, long long, long long>, Point> seen;
    for (const Corners& corners : polygons)
        for (const Point& p : corners)
            seen.emplace(std::make_tuple(std::llround(p.x * 1e5), std::llround(p.y * 1e5), std::llround(p.z * 1e5)), p);
    Corners distinct;
    for (const auto& entry : seen)
        distinct.push_back(entry.second);
    return distinct;
}

Point MeanOf(const Corners& corners)
{
    Point mean{0, 0, 0};
    for (const Point& p : corners) {
        mean.x += p.x;
        mean.y += p.y;
        mean.z += p.z;
    }
    const double n = corners.empty() ? 1 : static_cast<double>(corners.size());
    return {mean.x / n, mean.y / n, mean.z / n};
}

// The mean of the distinct corners whose distance from (cx, cy) in the xy plane lies in
// [nearest, farthest].
Point MeanWithin(const std::vector<Corners>& polygons, double cx, double cy, double nearest, double farthest)
{
    Corners chosen;
    for (const Point& p : DistinctCorners(polygons)) {
        const double r = std::hypot(p.x - cx, p.y - cy);
        if (r >= nearest && r <= farthest)
            chosen.push_back({p.x - cx, p.y - cy, p.z});
    }
    EXPECT_FALSE(chosen.empty());
    return MeanOf(chosen);
}

// Counts the polygons per sector of a ring of 45 sectors 8 degrees apart; every corner must
// lie on a sector boundary within the given angle, and every polygon span one sector.
std::vector<int> PolygonsPerSector(const std::vector<Corners>& polygons, double (*angleOf)(const Point&),
                                   double toleranceDegrees)
{
    std::vector<int> counts(45, 0);
    for (const Corners& corners : polygons) {
        std::set<int> columns;
        for (const Point& p : corners) {
            const double a = angleOf(p);
            const double column = std::round(a / 8);
            EXPECT_LT(std::fabs(a - column * 8), toleranceDegrees) << "corner off its column at " << a;
            columns.insert(static_cast<int>(column) % 45);
        }
        EXPECT_EQ(columns.size(), 2u) << "a polygon must span exactly one sector";
        if (columns.size() != 2)
            continue;
        const int first = *columns.begin();
        const int last = *columns.rbegin();
        const int sector = (last - first == 1) ? first : last;  // 44 and 0 make the closing sector
        EXPECT_TRUE(last - first == 1 || (first == 0 && last == 44));
        ++counts[sector];
    }
    return counts;
}

// The rim's angle runs clockwise from +x; the ring's from +y.
double RimAngle(const Point& p)
{
    const double a = DegreesOf(std::atan2(-p.y, p.x));
    return a < 0 ? a + 360 : a;
}
double RingAngle(const Point& p)
{
    return ClockAngle(p.x, p.y);
}

class Parts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PartsFixture.windowOpen = OpenGlTestWindow(WindowSize, WindowSize);
        if (PartsFixture.windowOpen) {
            PartsFixture.ringTexture = MakeQuadrantTexture();
            TextureSlots[TachymeterRing].textureName = PartsFixture.ringTexture;
        }
    }

    static void TearDownTestSuite()
    {
        if (PartsFixture.windowOpen)
            glDeleteTextures(1, &PartsFixture.ringTexture);
        TextureSlots[TachymeterRing].textureName = 0;
        CloseGlTestWindow();
        PartsFixture = {};
    }

    void SetUp() override
    {
        ASSERT_TRUE(PartsFixture.windowOpen) << "no GL test window";
        ApplyBetweenPartsState();
    }
};

struct PartCase {
    const char* name;
    void (*draw)();
    float leftLiftZ;      // the translation a recorded hand leaves for its caller, else 0
    bool leavesNormalUp;  // the hands and the pushers end on the normal (0, 0, 1)
};

const PartCase PartCases[] = {
    {"DrawBezelRim", DrawBezelRim, 0, false},
    {"DrawTachymeterRing", DrawTachymeterRing, 0, false},
    {"DrawCrystal", DrawCrystal, 0, false},
    {"DrawHourHand", DrawHourHand, 0.081f, true},
    {"DrawMinuteHand", DrawMinuteHand, 0.162f, true},
    {"DrawSmallSecondsHand", DrawSmallSecondsHand, 0.036f, true},
    {"DrawStopSecondsHand", [] { DrawStopSecondsHand(37); }, 0, true},
    {"DrawStopMinuteHand", [] { DrawStopMinuteHand(7); }, 0, true},
    {"DrawCrown", DrawCrown, 0, false},
    {"DrawPushers", DrawPushers, 0, true},
};

void ExpectCaseMaterial(GLenum face)
{
    GLfloat ambient[4], diffuse[4], specular[4], shininess = 0;
    glGetMaterialfv(face, GL_AMBIENT, ambient);
    glGetMaterialfv(face, GL_DIFFUSE, diffuse);
    glGetMaterialfv(face, GL_SPECULAR, specular);
    glGetMaterialfv(face, GL_SHININESS, &shininess);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ambient[i], CaseMaterial.ambient[i]) << "ambient " << i;
        EXPECT_EQ(diffuse[i], CaseMaterial.diffuse[i]) << "diffuse " << i;
        EXPECT_EQ(specular[i], CaseMaterial.specular[i]) << "specular " << i;
    }
    EXPECT_EQ(shininess, CaseMaterial.shininess);
}

// An unbalanced push, a material or an enable left behind would spoil every part after it.
TEST_F(Parts, EveryPartLeavesTheStateBetweenPartsAsFound)
{
    for (const PartCase& part : PartCases) {
        for (const bool recorded : {false, true}) {
            SCOPED_TRACE(std::string(part.name) + (recorded ? " from a display list" : " run directly"));
            ApplyBetweenPartsState();
            GLint depthBefore = 0;
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

            GLuint list = 0;
            if (recorded) {
                list = glGenLists(1);
                glNewList(list, GL_COMPILE);
                part.draw();
                glEndList();
                glCallList(list);
            } else {
                part.draw();
            }

            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            GLint depthAfter = 0, matrixMode = 0;
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
            glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
            EXPECT_EQ(depthAfter, depthBefore);
            EXPECT_EQ(matrixMode, GL_MODELVIEW);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_FALSE(glIsEnabled(GL_BLEND));
            ExpectCaseMaterial(GL_FRONT);
            ExpectCaseMaterial(GL_BACK);

            GLfloat modelview[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
            for (int i = 0; i < 16; ++i) {
                const float expected = (i == 14) ? part.leftLiftZ : (i % 5 == 0 ? 1.0f : 0.0f);
                EXPECT_EQ(modelview[i], expected) << "modelview element " << i;
            }
            if (part.leavesNormalUp) {
                GLfloat normal[3];
                glGetFloatv(GL_CURRENT_NORMAL, normal);
                EXPECT_EQ(normal[0], 0.0f);
                EXPECT_EQ(normal[1], 0.0f);
                EXPECT_EQ(normal[2], 1.0f);
            }
            if (list)
                glDeleteLists(list, 1);
        }
    }
}

// The rim must close on itself: 45 sectors from +x clockwise, none missing or doubled, the
// first exactly at angle 0 and the last back at 360 up to single-precision stepping; each
// sector closes its tube with 16 quads; the tube spans radii 3.1772 to 3.38.
TEST_F(Parts, BezelRimClosesOnItself)
{
    const std::vector<Corners> polygons = CapturePolygons(DrawBezelRim);
    ASSERT_FALSE(polygons.empty());
    const size_t cornersPerPolygon = polygons[0].size();
    ASSERT_TRUE(cornersPerPolygon == 3 || cornersPerPolygon == 4);
    const int polygonsPerQuad = cornersPerPolygon == 4 ? 1 : 2;

    // 45 additions of a single-precision step, each rounding by at most half an ulp near 2 pi.
    const double steppingToleranceDegrees = DegreesOf(45 * 2 * Pi * 1.2e-7);
    const std::vector<int> counts = PolygonsPerSector(polygons, RimAngle, steppingToleranceDegrees);
    for (int sector = 0; sector < 45; ++sector)
        EXPECT_EQ(counts[sector], 16 * polygonsPerQuad) << "sector " << sector;

    bool startsExactlyOnX = false;
    double nearest = 1e9, farthest = 0;
    for (const Corners& corners : polygons) {
        for (const Point& p : corners) {
            startsExactlyOnX = startsExactlyOnX || (p.y == 0 && p.x > 0);
            nearest = std::min(nearest, std::hypot(p.x, p.y));
            farthest = std::max(farthest, std::hypot(p.x, p.y));
        }
    }
    EXPECT_TRUE(startsExactlyOnX);
    EXPECT_NEAR(nearest, 3.1772, 1e-5);
    EXPECT_NEAR(farthest, 3.38, 1e-5);
}

// One quad per 8-degree sector from 12 o'clock round to 12 o'clock again, the 46th column
// on the first: no gap and no overlap.
TEST_F(Parts, TachymeterRingFirstAndLastColumnsCoincide)
{
    const std::vector<Corners> polygons = CapturePolygons(DrawTachymeterRing);
    ASSERT_FALSE(polygons.empty());
    const int polygonsPerQuad = polygons[0].size() == 4 ? 1 : 2;
    const std::vector<int> counts = PolygonsPerSector(polygons, RingAngle, 1e-4);
    for (int sector = 0; sector < 45; ++sector)
        EXPECT_EQ(counts[sector], polygonsPerQuad) << "sector " << sector;

    for (const Point& p : DistinctCorners(polygons)) {
        if (AngleBetween(RingAngle(p), 0) > 1)
            continue;
        const bool inner = std::fabs(p.y - 2.58) < 1e-5 && std::fabs(p.z) < 1e-6;
        const bool outer = std::fabs(p.y - 3.3462) < 1e-5 && std::fabs(p.z - 0.27) < 1e-6;
        EXPECT_TRUE(inner || outer) << "corner at 12 o'clock off the ring's edges: " << p.x << ", " << p.y;
        EXPECT_LT(std::fabs(p.x), 1e-6);
    }
}

struct HandCountCase {
    int count;
    double clockDegrees;  // where the blade points, clockwise from 12 o'clock
};

// Each count turns the hand linearly, past a full turn too. The seconds hand's tail stays
// exactly opposite its blade: in the hand's own frame nothing but the narrow blade reaches
// out past the hub, and nothing but the tail with its half-round end reaches back.
TEST_F(Parts, StopwatchHandsPointByTheirCounts)
{
    const HandCountCase secondsCases[] = {
        {0, 0}, {75, 90}, {150, 180}, {225, 270}, {299, 358.8}, {300, 0}, {37, 44.4}, {451, 181.2},
    };
    for (const HandCountCase& c : secondsCases) {
        SCOPED_TRACE("tickCount " + std::to_string(c.count));
        const std::vector<Corners> polygons = CapturePolygons([&] { DrawStopSecondsHand(c.count); });
        const Point tip = MeanWithin(polygons, 0, 0, 2.4, 2.6);
        const Point tail = MeanWithin(polygons, 0, 0, 0.2, 0.4);
        EXPECT_LT(AngleBetween(ClockAngle(tip.x, tip.y), c.clockDegrees), 1e-3);
        EXPECT_LT(AngleBetween(ClockAngle(tail.x, tail.y), c.clockDegrees + 180), 1e-4);

        const double a = c.clockDegrees * Pi / 180;
        double reach = 0, reachBack = 0;
        for (const Point& p : DistinctCorners(polygons)) {
            const double along = p.x * std::sin(a) + p.y * std::cos(a);
            const double across = p.x * std::cos(a) - p.y * std::sin(a);
            if (along > 0.17) {
                EXPECT_LT(std::fabs(across), 0.015 + 1e-5) << "beside the blade at " << along;
            }
            if (along < -0.17) {
                EXPECT_LT(std::fabs(across), 0.085 + 1e-5) << "beside the tail at " << along;
            }
            reach = std::max(reach, along);
            reachBack = std::min(reachBack, along);
        }
        EXPECT_NEAR(reach, 2.5, 1e-4);
        EXPECT_NEAR(reachBack, -0.385, 1e-3);
    }

    const HandCountCase minuteCases[] = {{0, 0}, {15, 180}, {29, 348}, {30, 0}, {44, 168}};
    for (const HandCountCase& c : minuteCases) {
        SCOPED_TRACE("minuteCount " + std::to_string(c.count));
        const std::vector<Corners> polygons = CapturePolygons([&] { DrawStopMinuteHand(c.count); });
        // Measured from the left-hand subdial's centre: the blade reaches 0.8 out from there.
        const Point tip = MeanWithin(polygons, -1.1997, 0.7224, 0.75, 0.85);
        EXPECT_LT(AngleBetween(ClockAngle(tip.x, tip.y), c.clockDegrees), 1e-3);
        EXPECT_NEAR(std::hypot(tip.x, tip.y), 0.8, 1e-4);
        // The pin stands from the dial plane up through the hand at 0.036.
        double lowest = 1, highest = -1;
        for (const Corners& corners : polygons)
            for (const Point& p : corners) {
                lowest = std::min(lowest, p.z);
                highest = std::max(highest, p.z);
            }
        EXPECT_NEAR(lowest, 0, 1e-6);
        EXPECT_NEAR(highest, 0.06, 1e-6);
    }
}

// With 12 o'clock up the crown points straight right at the height of its axis, and the
// pushers stand 30 degrees above and below it, the upper one drawn first.
TEST_F(Parts, CrownPointsRightAndPushersStandThirtyDegreesBesideIt)
{
    const Corners crown = DistinctCorners(CapturePolygons(DrawCrown));
    ASSERT_FALSE(crown.empty());
    const Point crownCentre = MeanOf(crown);
    EXPECT_NEAR(crownCentre.y, 0, 1e-4);
    EXPECT_NEAR(crownCentre.z, 0.12, 1e-4);
    EXPECT_GT(crownCentre.x, 3.38);
    double outermost = 0;
    for (const Point& p : crown)
        outermost = std::max(outermost, p.x);
    EXPECT_NEAR(outermost, 3.3462 + 0.25 - 0.1 + 0.23, 1e-4);  // the dome's pole, past the end face

    const std::vector<Corners> pushers = CapturePolygons(DrawPushers);
    ASSERT_FALSE(pushers.empty());
    EXPECT_GT(MeanOf(pushers.front()).y, 0) << "the upper pusher comes first";
    // The long flat faces are the only polygons level with the dial: per pusher one toward
    // the viewer and one toward the case back, 0.23 either side of the pusher's axis, both
    // reaching from the case out along the axis.
    std::map<bool, Corners> flatFaceCorners;  // keyed by "upper"
    for (const Corners& corners : pushers) {
        const bool level = std::all_of(corners.begin(), corners.end(),
                                       [&](const Point& p) { return std::fabs(p.z - corners[0].z) < 1e-5; });
        if (level)
            flatFaceCorners[MeanOf(corners).y > 0].insert(flatFaceCorners[MeanOf(corners).y > 0].end(), corners.begin(),
                                                          corners.end());
    }
    for (const auto& [upper, degrees] : {std::make_pair(true, 30.0), std::make_pair(false, -30.0)}) {
        SCOPED_TRACE(degrees);
        const Corners& corners = flatFaceCorners[upper];
        ASSERT_FALSE(corners.empty());
        std::set<long long> levels;
        for (const Point& p : corners)
            levels.insert(std::llround(p.z * 1e4));
        EXPECT_EQ(levels,
                  (std::set<long long>{std::llround((0.074 - 0.23) * 1e4), std::llround((0.074 + 0.23) * 1e4)}));
        const Point centre = MeanOf(DistinctCorners({corners}));
        EXPECT_NEAR(DegreesOf(std::atan2(centre.y, centre.x)), degrees, 1e-4);
        EXPECT_NEAR(std::hypot(centre.x, centre.y), 3.042, 1e-4);  // the faces run from -0.588 to 0.588 about it
        EXPECT_NEAR(centre.z, 0.12 - 0.046, 1e-5);
    }
}

enum class Seen { Nothing, Red, Green, Blue, White, Other };

Seen SeenAt(const std::vector<uint8_t>& pixels, double x, double y)
{
    const int column = static_cast<int>((x + ViewHalfExtent) / (2 * ViewHalfExtent) * WindowSize);
    const int row = static_cast<int>((y + ViewHalfExtent) / (2 * ViewHalfExtent) * WindowSize);
    const uint8_t* p = &pixels[(static_cast<size_t>(row) * WindowSize + column) * 4];
    const bool r = p[0] > 8, g = p[1] > 8, b = p[2] > 8;
    if (!r && !g && !b)
        return Seen::Nothing;
    if (r && g && b)
        return Seen::White;
    if (r && !g && !b)
        return Seen::Red;
    if (!r && g && !b)
        return Seen::Green;
    if (!r && !g && b)
        return Seen::Blue;
    return Seen::Other;
}

// Seen from the front, the picture's top lies toward 12 o'clock and its right toward 3
// o'clock: neither flipped nor mirrored.
TEST_F(Parts, TachymeterPictureLiesUprightSeenFromTheFront)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawTachymeterRing();
    const std::vector<uint8_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(WindowSize * WindowSize * 4));

    struct Sample {
        double clockDegrees;
        Seen expected;
    };
    const Sample samples[] = {
        {315, Seen::Red},    // half past ten: the picture's top left
        {45, Seen::Green},   // half past one: top right
        {135, Seen::White},  // half past four: bottom right
        {225, Seen::Blue},   // half past seven: bottom left
    };
    for (const double radius : {2.65, 3.3}) {  // by the inner and by the outer edge
        for (const Sample& s : samples) {
            SCOPED_TRACE(std::to_string(s.clockDegrees) + " degrees at radius " + std::to_string(radius));
            const double a = s.clockDegrees * Pi / 180;
            EXPECT_EQ(SeenAt(pixels, radius * std::sin(a), radius * std::cos(a)), s.expected);
        }
        // Where the first and the last column meet, the ring is drawn too.
        EXPECT_NE(SeenAt(pixels, 0, radius), Seen::Nothing);
    }
    // Inside the ring and outside it nothing is drawn.
    EXPECT_EQ(SeenAt(pixels, 0, 2.3), Seen::Nothing);
    EXPECT_EQ(SeenAt(pixels, 0, -3.6), Seen::Nothing);
}

}  // namespace
