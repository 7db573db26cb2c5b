// The per-monitor viewports: each monitor's rectangle on the desktop becomes a viewport of the
// drawing surface (GL's origin at its bottom-left), with that monitor's own aspect; and the
// view of each, in which the drifting watch stays whole on a monitor of any shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "renderer/frame.h"
#include "renderer/scene.h"
#include "renderer/viewports.h"

namespace {

struct LayoutCase {
    const char* desk;
    std::vector<ScreenRect> monitors;
    ScreenRect surface;              // the virtual screen, or the preview's client area
    std::vector<Viewport> expected;  // aspect checked as width / height (height 0 as 1)
};

TEST(ViewportLayout, OneViewportPerMonitorInTheSurfacesCoordinates)
{
    const LayoutCase cases[] = {
        {"one monitor", {{0, 0, 1280, 1024}}, {0, 0, 1280, 1024}, {{0, 0, 1280, 1024, 0}}},
        // The shorter right monitor hangs from the top: in GL rows it starts 256 up.
        {"side by side, different heights",
         {{0, 0, 1280, 1024}, {1280, 0, 2304, 768}},
         {0, 0, 2304, 1024},
         {{0, 0, 1280, 1024, 0}, {1280, 256, 1024, 768, 0}}},
        {"stacked",
         {{0, 0, 1280, 1024}, {128, 1024, 1152, 1792}},
         {0, 0, 1280, 1792},
         {{0, 768, 1280, 1024, 0}, {128, 0, 1024, 768, 0}}},
        {"a monitor left of the primary one",
         {{0, 0, 1280, 1024}, {-1024, 0, 0, 768}},
         {-1024, 0, 1280, 1024},
         {{1024, 0, 1280, 1024, 0}, {0, 256, 1024, 768, 0}}},
        {"a monitor above the primary one",
         {{0, 0, 1920, 1080}, {0, -1200, 1920, 0}},
         {0, -1200, 1920, 1080},
         {{0, 0, 1920, 1080, 0}, {0, 1080, 1920, 1200, 0}}},
        {"three monitors",
         {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}, {-1080, -400, 0, 1520}},
         {-1080, -400, 3840, 1520},
         {{1080, 440, 1920, 1080, 0}, {3000, 440, 1920, 1080, 0}, {0, 0, 1080, 1920, 0}}},
        {"a monitor of zero height is skipped",
         {{0, 0, 1280, 1024}, {1280, 0, 2304, 0}},
         {0, 0, 2304, 1024},
         {{0, 0, 1280, 1024, 0}}},
        {"no monitor: the whole surface", {}, {0, 0, 200, 150}, {{0, 0, 200, 150, 0}}},
        {"only unusable monitors: the whole surface",
         {{5, 5, 5, 9}, {0, 0, 7, -3}},
         {0, 0, 640, 480},
         {{0, 0, 640, 480, 0}}},
        {"a zero-height surface with no monitor", {}, {0, 0, 64, 0}, {{0, 0, 64, 0, 0}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.desk);
        Viewport viewports[MaxViewports] = {};
        const int count =
            LayOutViewports(c.monitors.data(), static_cast<int>(c.monitors.size()), c.surface, viewports, MaxViewports);
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(::testing::Message() << "viewport " << i);
            const Viewport& want = c.expected[i];
            EXPECT_EQ(viewports[i].x, want.x);
            EXPECT_EQ(viewports[i].y, want.y);
            EXPECT_EQ(viewports[i].width, want.width);
            EXPECT_EQ(viewports[i].height, want.height);
            EXPECT_DOUBLE_EQ(viewports[i].aspect,
                             static_cast<double>(want.width) / (want.height > 0 ? want.height : 1));
        }
    }
}

// A desk with more monitors than viewports keeps the first ones; nothing is written past the end.
TEST(ViewportLayout, NeverWritesPastItsCapacity)
{
    std::vector<ScreenRect> monitors;
    for (int i = 0; i < 5; ++i)
        monitors.push_back({i * 100, 0, i * 100 + 100, 100});
    Viewport viewports[4] = {};
    viewports[3].width = -7;  // a guard the call must not touch
    EXPECT_EQ(LayOutViewports(monitors.data(), 5, {0, 0, 500, 100}, viewports, 3), 3);
    EXPECT_EQ(viewports[2].x, 200);
    EXPECT_EQ(viewports[3].width, -7);
    EXPECT_EQ(LayOutViewports(monitors.data(), 5, {0, 0, 500, 100}, viewports, 0), 0);
}

// ---- The view of each monitor ----

constexpr double Pi = 3.14159265358979323846;

struct Vector {
    double x, y, z;
};

struct Turn {
    double m[3][3];
};

// glRotate's rotation.
Turn Rotation(double degrees, double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length, y /= length, z /= length;
    const double c = std::cos(degrees * Pi / 180), s = std::sin(degrees * Pi / 180), d = 1 - c;
    return {{{x * x * d + c, x * y * d - z * s, x * z * d + y * s},
             {y * x * d + z * s, y * y * d + c, y * z * d - x * s},
             {x * z * d - y * s, y * z * d + x * s, z * z * d + c}}};
}

Turn operator*(const Turn& a, const Turn& b)
{
    Turn product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product.m[row][column] += a.m[row][k] * b.m[k][column];
    return product;
}

Vector operator*(const Turn& turn, const Vector& v)
{
    const double* r[3] = {turn.m[0], turn.m[1], turn.m[2]};
    return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
            r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

// The smallest rectangle of window coordinates that holds the watch's box wherever the drift
// takes it. The drift's three angles grow in the ratio 0.5 : 0.3 : 0.5 whatever the speed, the
// third about (0, 0.5, 0.3), and the rotation twice as fast as the first: so one turn of 1800
// degrees of the first angle, sampled every degree, is the whole drift, with each kind of
// rotation (none, tumbling, about the vertical axis) riding on it.
struct Reach {
    double left, right, bottom, top;
};

Reach DriftReach(int width, int height, double fieldDegrees)
{
    const double aspect = static_cast<double>(width) / height;
    const double halfUpright = std::tan(fieldDegrees / 2 * Pi / 180);
    const ModelBox& box = WatchModelBox();
    Reach reach = {1e30, -1e30, 1e30, -1e30};
    for (int kind = 0; kind <= 2; ++kind)
        for (int degrees = 0; degrees < 1800; ++degrees) {
            const double angle = degrees, rotationAngle = 2 * angle + 0.5;
            const Turn drift =
                Rotation(-angle, 1, 0, 0) * Rotation(0.6 * angle, 0, 0, 1) * Rotation(angle, 0, 0.5, 0.3);
            Turn placement = drift;
            if (kind == 1)
                placement = drift * Rotation(rotationAngle, 0, 0.8, 0) * Rotation(-rotationAngle, 0.1, 0, 0.3);
            else if (kind == 2)
                placement = drift * Rotation(rotationAngle, 0, 1, 0);
            const Vector centre = drift * Vector{1, 0.7, 0};
            for (int corner = 0; corner < 8; ++corner) {
                const Vector local = {corner & 1 ? box.high[0] : box.low[0], corner & 2 ? box.high[1] : box.low[1],
                                      corner & 4 ? box.high[2] : box.low[2]};
                const Vector turned = placement * local;
                // In the scene: about (0, 0, -1); seen from the camera at (0, 0, 6).
                const double x = centre.x + turned.x, y = centre.y + turned.y, z = centre.z + turned.z - 1;
                const double distance = 6 - z;
                const double windowX = (1 + x / distance / (halfUpright * aspect)) * width / 2;
                const double windowY = (1 + y / distance / halfUpright) * height / 2;
                reach.left = std::min(reach.left, windowX);
                reach.right = std::max(reach.right, windowX);
                reach.bottom = std::min(reach.bottom, windowY);
                reach.top = std::max(reach.top, windowY);
            }
        }
    return reach;
}

// The box's picture as the frame takes it (a pixel wider each way) lies inside the viewport,
// clear of its edges.
bool InsideWithRoom(const Reach& reach, int width, int height)
{
    return std::floor(reach.left) - 1 > 0 && std::floor(reach.right) + 2 < width && std::floor(reach.bottom) - 1 > 0 &&
           std::floor(reach.top) + 2 < height;
}

struct MonitorShape {
    const char* name;
    int width, height;
};

// Square and wider views are as they always were, 60 degrees upright; narrower ones keep the
// square view's width of field. Either way the drifting watch never leaves the monitor.
TEST(ViewOfEachMonitor, HoldsTheDriftingWatchWholeOnEveryShape)
{
    const MonitorShape shapes[] = {
        {"16:9", 1920, 1080}, {"4:3", 1024, 768},          {"5:4", 1280, 1024},       {"1:1", 1024, 1024},
        {"9:16", 1080, 1920}, {"1:3, a strip", 400, 1200}, {"the preview", 152, 112},
    };
    const double halfAcrossSquare = std::tan(30 * Pi / 180);
    for (const MonitorShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const double aspect = static_cast<double>(shape.width) / shape.height;
        const double field = VerticalFieldOfView(aspect);
        if (aspect >= 1) {
            EXPECT_EQ(field, 60);
        } else {
            EXPECT_NEAR(std::tan(field / 2 * Pi / 180) * aspect, halfAcrossSquare, 1e-12);
        }
        const Reach reach = DriftReach(shape.width, shape.height, field);
        EXPECT_TRUE(InsideWithRoom(reach, shape.width, shape.height))
            << "the watch reaches " << reach.left << " to " << reach.right << " across " << shape.width << ", "
            << reach.bottom << " to " << reach.top << " up " << shape.height;
    }
    // Seen 60 degrees upright, a portrait monitor cuts the drifting watch off at its sides.
    EXPECT_FALSE(InsideWithRoom(DriftReach(1080, 1920, 60), 1080, 1920));
}

}  // namespace
