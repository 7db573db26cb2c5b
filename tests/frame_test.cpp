// Real frames of the watch, read back from a GL window under Xvfb: the hands stand where
// the time and the stopwatch say and none vanishes in the preview, the date shows through
// the dial's window, each setting changes the picture as it should and nothing else, a frame
// leaves the GL state as it found it, and the motion gives the same picture however long
// the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "renderer/date_window.h"
#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/gl_api.h"
#include "renderer/motion.h"
#include "renderer/part_lists.h"
#include "renderer/parts/parts.h"
#include "renderer/platform.h"
#include "renderer/redraw.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "renderer/texture_images.h"
#include "renderer/viewports.h"
#include "support/gl_state_checks.h"
#include "support/watch_pictures.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// One window for all; each test sets up a scene of its own size with the settings it names,
// and the motion starts afresh.
class WatchFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { windowOpen = OpenSceneWindow(); }
    static void TearDownTestSuite() { CloseSceneWindow(); }

    void TearDown() override { ResetRendererState(); }

    void Open(int size, const SaverSettingsRecord& settings)
    {
        ASSERT_TRUE(windowOpen);
        SaverSettings = settings;
        MotionState = InitialMotion;
        SetupScene(size, size);
    }

    static bool windowOpen;
};
bool WatchFrame::windowOpen = false;

// ---- Hands --------------------------------------------------------------------------------

enum class HandLook { Grey, StopOrange };

// Where a hand turns and how far it reaches, in dial units, and the band of radii about its
// pivot in which a change of that hand alone shows.
struct HandGeometry {
    const char* name;
    double pivotX, pivotY;
    double height;
    double length;
    double innerRadius, outerRadius;
    HandLook look;
};

const HandGeometry HourHand = {"hour", 0, 0, 0.081, 1.6, 0.25, 1.7, HandLook::Grey};
// Beyond the hour hand's reach, so the hour hand's own small turn does not count.
const HandGeometry MinuteHand = {"minute", 0, 0, 0.162, 2.36, 1.75, 2.45, HandLook::Grey};
const HandGeometry SmallSecondsHand = {"small seconds", 1.2384, 0.7224, 0.036, 0.8, 0.15, 0.85, HandLook::Grey};
// Past its tail, which points the other way.
const HandGeometry StopSecondsHand = {"stopwatch seconds", 0, 0, 0.243, 2.5, 0.45, 2.6, HandLook::StopOrange};
const HandGeometry StopMinuteHand = {"stopwatch minutes", -1.1997, 0.7224, 0.036, 0.8, 0.15, 0.85, HandLook::Grey};

struct WatchState {
    int hour, minute, second;
    int tickCount, minuteCount;
};

bool LooksLikeStopHand(const uint8_t* pixel)
{
    return pixel[0] > 170 && pixel[1] > 110 && pixel[1] < 235 && pixel[2] < 70 && pixel[0] - pixel[1] > 20;
}

// The hand's pixels in `shown`: those that change when only this hand is turned away, and
// look like the hand in `shown`.
bool IsHandPixel(const HandGeometry& hand, const Picture& shown, const Picture& turnedAway, int x, int y)
{
    if (hand.look == HandLook::StopOrange)
        return LooksLikeStopHand(PixelAt(shown, x, y)) && !LooksLikeStopHand(PixelAt(turnedAway, x, y));
    return Brightness(shown, x, y) - Brightness(turnedAway, x, y) > 90;
}

// Clockwise degrees from 12 o'clock of a screen direction.
double ScreenAngle(double dx, double dy)
{
    const double degrees = std::atan2(dx, dy) * 180 / Pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

double AngleBetween(double a, double b)
{
    const double difference = std::fmod(std::fabs(a - b), 360.0);
    return std::min(difference, 360 - difference);
}

// Finds the hand in the picture and checks it points at clockwiseDegrees with its length.
void ExpectHandPointsAt(const HandGeometry& hand, double clockwiseDegrees, const Picture& shown,
                        const Picture& turnedAway)
{
    SCOPED_TRACE(hand.name);
    const ScreenPoint pivot = ProjectDialPoint(hand.pivotX, hand.pivotY, hand.height);
    const ScreenPoint unit = ProjectDialPoint(hand.pivotX + 1, hand.pivotY, hand.height);
    const double pixelsPerUnit = std::hypot(unit.x - pivot.x, unit.y - pivot.y);
    const double radians = clockwiseDegrees * Pi / 180;
    const ScreenPoint tip = ProjectDialPoint(hand.pivotX + hand.length * std::sin(radians),
                                             hand.pivotY + hand.length * std::cos(radians), hand.height);

    double sumX = 0, sumY = 0, reach = 0;
    int count = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const double dx = x + 0.5 - pivot.x, dy = y + 0.5 - pivot.y;
            const double radius = std::hypot(dx, dy);
            if (radius < hand.innerRadius * pixelsPerUnit || radius > hand.outerRadius * pixelsPerUnit)
                continue;
            if (!IsHandPixel(hand, shown, turnedAway, x, y))
                continue;
            sumX += dx;
            sumY += dy;
            reach = std::max(reach, radius);
            ++count;
        }
    ASSERT_GE(count, 12) << "hand not found";
    EXPECT_LT(AngleBetween(ScreenAngle(sumX, sumY), ScreenAngle(tip.x - pivot.x, tip.y - pivot.y)), 3.0);
    if (hand.outerRadius > hand.length) {
        EXPECT_NEAR(reach, std::hypot(tip.x - pivot.x, tip.y - pivot.y), 0.08 * hand.length * pixelsPerUnit);
    }
}

Picture DrawAt(const WatchState& state)
{
    return DrawWatchPicture(WatchTime(state.hour, state.minute, state.second, 22),
                            {state.tickCount, state.minuteCount});
}

TEST_F(WatchFrame, HandsPointWhereTimeAndStopwatchSay)
{
    Open(1024, FrontViewSettings());
    const WatchState cases[] = {
        {3, 0, 0, 0, 0},
        {12, 30, 0, 75, 15},
        {23, 59, 59, 150, 0},
        {9, 45, 15, 225, 15},
    };
    for (const WatchState& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << ":" << c.second << " tick " << c.tickCount
                                          << " minute count " << c.minuteCount);
        const Picture shown = DrawAt(c);
        SaveSnapshot(shown, "hands_" + std::to_string(c.hour) + "_" + std::to_string(c.minute));

        // Each hand in turn is turned half round, the others kept, so the change is its own.
        WatchState moved = c;
        moved.hour = (c.hour + 6) % 24;
        ExpectHandPointsAt(HourHand, 30 * ((c.hour % 12) + c.minute / 60.0), shown, DrawAt(moved));
        moved = c;
        moved.minute = (c.minute + 30) % 60;
        ExpectHandPointsAt(MinuteHand, 6 * (c.minute + c.second / 60.0), shown, DrawAt(moved));
        moved = c;
        moved.second = (c.second + 30) % 60;
        ExpectHandPointsAt(SmallSecondsHand, 6.0 * c.second, shown, DrawAt(moved));
        moved = c;
        moved.tickCount = (c.tickCount + 150) % 300;
        ExpectHandPointsAt(StopSecondsHand, 1.2 * c.tickCount, shown, DrawAt(moved));
        moved = c;
        moved.minuteCount = (c.minuteCount + 15) % 30;
        ExpectHandPointsAt(StopMinuteHand, 12.0 * c.minuteCount, shown, DrawAt(moved));
    }
}

// ---- Hands in the preview ----------------------------------------------------------------

// The preview pane's size, and a reference drawn this many times as large, then averaged down.
constexpr int PreviewWidth = 152;
constexpr int PreviewHeight = 112;
constexpr int ReferenceScale = 10;
// A hand's coverage is summed within this many pixels either side of its axis, over stretches
// of this length along it.
constexpr double CoverageHalfBand = 3;
constexpr double CoverageStretch = 2;

// A hand's axis in the preview's window pixels: pivot, unit direction, and the stretch of it
// (distances from the pivot) that a turn of the hand alone changes.
struct HandAxis {
    ScreenPoint pivot;
    double directionX, directionY;
    double from, to;
};

HandAxis AxisOf(const HandGeometry& hand, double clockwiseDegrees)
{
    const double radians = clockwiseDegrees * Pi / 180;
    const ScreenPoint pivot = ProjectDialPoint(hand.pivotX, hand.pivotY, hand.height);
    const ScreenPoint tip = ProjectDialPoint(hand.pivotX + hand.length * std::sin(radians),
                                             hand.pivotY + hand.length * std::cos(radians), hand.height);
    const double length = std::hypot(tip.x - pivot.x, tip.y - pivot.y);
    const double pixelsPerUnit = length / hand.length;
    // Short of the tip by a pixel, where the blade's end cuts across the stretch.
    const double to = std::min(hand.outerRadius * pixelsPerUnit, length - 1);
    return {pivot, (tip.x - pivot.x) / length, (tip.y - pivot.y) / length, hand.innerRadius * pixelsPerUnit, to};
}

// Distance along the axis and from it of pixel (x, y)'s centre in a picture scale times as large.
void AxisCoordinates(const HandAxis& axis, int scale, int x, int y, double& along, double& across)
{
    const double dx = (x + 0.5) / scale - axis.pivot.x, dy = (y + 0.5) / scale - axis.pivot.y;
    along = dx * axis.directionX + dy * axis.directionY;
    across = dy * axis.directionX - dx * axis.directionY;
}

int ChangeAt(const Picture& shown, const Picture& turnedAway, int x, int y)
{
    return std::abs(Brightness(shown, x, y) - Brightness(turnedAway, x, y));
}

// The change a pixel wholly inside the hand shows, from the reference at full size: the
// median along the axis, where even the thinnest hand covers whole pixels there.
double WholePixelChange(const HandAxis& axis, const Picture& shown, const Picture& turnedAway)
{
    std::vector<int> changes;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            double along = 0, across = 0;
            AxisCoordinates(axis, ReferenceScale, x, y, along, across);
            if (along >= axis.from && along <= axis.to && std::fabs(across) * ReferenceScale <= 0.5)
                changes.push_back(ChangeAt(shown, turnedAway, x, y));
        }
    if (changes.empty())
        return 0;
    std::nth_element(changes.begin(), changes.begin() + changes.size() / 2, changes.end());
    return changes[changes.size() / 2];
}

// The hand's width in pixels as the picture shows it, stretch by stretch along the axis.
std::vector<double> CoverageAlong(const HandAxis& axis, const Picture& shown, const Picture& turnedAway,
                                  double wholePixelChange)
{
    const int stretches = static_cast<int>((axis.to - axis.from) / CoverageStretch);
    std::vector<double> widths(std::max(stretches, 0), 0.0);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            double along = 0, across = 0;
            AxisCoordinates(axis, 1, x, y, along, across);
            const int stretch = static_cast<int>(std::floor((along - axis.from) / CoverageStretch));
            if (stretch >= 0 && stretch < stretches && std::fabs(across) <= CoverageHalfBand)
                widths[stretch] += ChangeAt(shown, turnedAway, x, y) / (wholePixelChange * CoverageStretch);
        }
    return widths;
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0 : sum / values.size();
}

// The picture shrunk by a whole factor, each pixel the mean of the block it stands for.
Picture ShrunkBy(const Picture& large, int factor)
{
    Picture small = {large.width / factor, large.height / factor, {}};
    small.rgba.resize(static_cast<size_t>(small.width) * small.height * 4);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += PixelAt(large, x * factor + dx, y * factor + dy)[c];
                small.rgba[(static_cast<size_t>(y) * small.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + factor * factor / 2) / (factor * factor));
            }
    return small;
}

// The watch in a viewport larger than the window: drawn in tiles, each with the viewport
// shifted so that the tile falls on the window's lower left and the watch placed by the
// motion as it stands, and read back whole. Leaves the motion one frame on.
Picture DrawLargerThanWindow(const WatchState& state, int width, int height)
{
    constexpr int Tiles = 2;
    const MotionRecord motion = MotionState;
    const int tileWidth = width / Tiles, tileHeight = height / Tiles;
    Picture picture = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    std::vector<uint8_t> tile(static_cast<size_t>(tileWidth) * tileHeight * 4);
    for (int row = 0; row < Tiles; ++row)
        for (int column = 0; column < Tiles; ++column) {
            Viewport shifted = WholeSurfaceViewport(width, height);
            shifted.x = -column * tileWidth;
            shifted.y = -row * tileHeight;
            LocalTimeRecord = WatchTime(state.hour, state.minute, state.second, 22);
            StopwatchState = {state.tickCount, state.minuteCount};
            MotionState = motion;
            DrawWatches(&shifted, 1);
            glFinish();
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, tileWidth, tileHeight, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
            for (int y = 0; y < tileHeight; ++y)
                std::memcpy(&picture
                                 .rgba[((static_cast<size_t>(row) * tileHeight + y) * width + column * tileWidth) * 4],
                            &tile[static_cast<size_t>(y) * tileWidth * 4], static_cast<size_t>(tileWidth) * 4);
        }
    return picture;
}

// One hand at one time: the state with the hand shown, the state with only it turned half a
// turn away, and its direction.
struct HandView {
    const HandGeometry* hand;
    WatchState shown, turnedAway;
    double clockwiseDegrees;
};

std::vector<HandView> HandViewsAt(const WatchState& c)
{
    std::vector<HandView> views;
    WatchState moved = c;
    moved.hour = (c.hour + 6) % 24;
    views.push_back({&HourHand, c, moved, 30 * ((c.hour % 12) + c.minute / 60.0)});
    moved = c;
    moved.minute = (c.minute + 30) % 60;
    views.push_back({&MinuteHand, c, moved, 6 * (c.minute + c.second / 60.0)});
    moved = c;
    moved.second = (c.second + 30) % 60;
    views.push_back({&SmallSecondsHand, c, moved, 6.0 * c.second});
    moved = c;
    moved.tickCount = (c.tickCount + 150) % 300;
    views.push_back({&StopSecondsHand, c, moved, 1.2 * c.tickCount});
    moved = c;
    moved.minuteCount = (c.minuteCount + 15) % 30;
    views.push_back({&StopMinuteHand, c, moved, 12.0 * c.minuteCount});
    return views;
}

// The minute hand, 0.69 pixel wide in the preview, fell between two rows of pixels at :15 and
// :45 and vanished; the stopwatch and subdial hands broke up into dots. Every hand now covers
// about a pixel all along it, however thin it is at this size, and none is drawn much wider
// than the same frame ten times as large, averaged down, shows it.
TEST_F(WatchFrame, NoHandVanishesInThePreview)
{
    // Each hand horizontal at one time and upright at another; the stopwatch hands clear of
    // the others.
    const WatchState cases[] = {
        {3, 45, 15, 0, 8},
        {9, 15, 45, 150, 22},
        {12, 30, 30, 225, 0},
        {6, 0, 0, 75, 15},
    };
    ASSERT_TRUE(windowOpen);
    SaverSettings = FrontViewSettings();
    for (const WatchState& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << ":" << c.second << " tick " << c.tickCount
                                          << " minute count " << c.minuteCount);
        const std::vector<HandView> views = HandViewsAt(c);
        SetupScene(PreviewWidth, PreviewHeight);
        const Picture small = DrawAt(c);
        std::vector<Picture> smallAway;
        for (const HandView& view : views)
            smallAway.push_back(DrawAt(view.turnedAway));
        SaveSnapshot(small, "preview_hands_" + std::to_string(c.hour) + "_" + std::to_string(c.minute));
        std::vector<HandAxis> axes;
        for (const HandView& view : views)
            axes.push_back(AxisOf(*view.hand, view.clockwiseDegrees));

        const int largeWidth = PreviewWidth * ReferenceScale, largeHeight = PreviewHeight * ReferenceScale;
        SetupScene(largeWidth, largeHeight);
        const Picture large = DrawLargerThanWindow(c, largeWidth, largeHeight);
        const Picture reference = ShrunkBy(large, ReferenceScale);
        for (size_t i = 0; i < views.size(); ++i) {
            SCOPED_TRACE(views[i].hand->name);
            const Picture largeAway = DrawLargerThanWindow(views[i].turnedAway, largeWidth, largeHeight);
            const double whole = WholePixelChange(axes[i], large, largeAway);
            ASSERT_GT(whole, 60) << "hand not found in the reference";
            const std::vector<double> shown = CoverageAlong(axes[i], small, smallAway[i], whole);
            const std::vector<double> truth =
                CoverageAlong(axes[i], reference, ShrunkBy(largeAway, ReferenceScale), whole);
            ASSERT_FALSE(shown.empty());
            EXPECT_GT(Mean(truth), 0.1) << "hand not found in the reference averaged down";
            // A strip a pixel wide holds a pixel's centre in every row (or column) it crosses,
            // so each stretch of two pixels along it shows at least one.
            EXPECT_GE(*std::min_element(shown.begin(), shown.end()), 0.4) << "a gap in the hand";
            EXPECT_GE(Mean(shown), std::max(0.8, 0.8 * Mean(truth))) << "thinner than a pixel, or than it is";
            // Centred on a pixel's edge, a strip a little over a pixel wide covers two.
            EXPECT_LE(Mean(shown), std::max(1.0, Mean(truth)) + 1.5) << "widened by more than it takes";
        }
    }
}

// Where every hand is a pixel wide or more as modelled, the least width changes nothing: a
// full-screen frame (1280 x 1024) turned and drifted every way the motion goes is, byte for
// byte, the frame with the hands drawn exactly as modelled.
TEST_F(WatchFrame, FullScreenFramesDrawTheHandsAsModelled)
{
    constexpr int Width = 1280, Height = 1024;
    ASSERT_TRUE(windowOpen);
    SaverSettingsRecord everything = DefaultSettings();
    everything.Stopuhr = everything.Translation = everything.DeckelTextur = everything.Bedienknoepfe = 1;
    const WatchState state = {10, 8, 37, 40, 7};
    // Rotation angle and the three drift angles: facing the camera, turned away, and drifted
    // to the far side of the drift's sphere.
    const double placements[][4] = {{0, 0, 0, 0}, {150, 40, 250, 90}, {60, 180, 0, 180}, {300, 100, 200, 300}};
    for (const int kind : {1, 2}) {
        everything.Rotationsart = kind;
        SaverSettings = everything;
        SetupScene(Width, Height);
        std::vector<Picture> pictures[2];
        for (std::vector<Picture>& run : pictures) {
            for (const auto& placement : placements) {
                MotionState = InitialMotion;
                PrepareMotionSteps(SaverSettings.Speed);
                MotionState.rotationAngle = placement[0];
                MotionState.driftAngleX = placement[1];
                MotionState.driftAngleZ = placement[2];
                MotionState.driftAngleAxis = placement[3];
                run.push_back(DrawLargerThanWindow(state, Width, Height));
            }
            // The second run: the hands exactly as modelled, their lists recorded again.
            SetLeastHandWidth(0);
            for (const auto& [list, draw] :
                 {std::pair{HourHandList, DrawHourHand}, std::pair{MinuteHandList, DrawMinuteHand},
                  std::pair{SmallSecondsHandList, DrawSmallSecondsHand}}) {
                glNewList(PartLists[list].listName, GL_COMPILE);
                draw();
                glEndList();
            }
        }
        SCOPED_TRACE(kind == 1 ? "tumbling" : "about the vertical axis");
        EXPECT_EQ(FirstDifferingFrame(pictures[0], pictures[1], "full_screen_hands"), -1);
    }
}

// ---- Date and key colour -----------------------------------------------------------------

// The dial's window in window pixels (from its texel columns 116 to 138 and rows 7 to 26),
// drawn in by a little so that only date ring shows inside.
struct DialBox {
    int left, right, bottom, top;
    bool Contains(int x, int y, int margin) const
    {
        return x >= left - margin && x <= right + margin && y >= bottom - margin && y <= top + margin;
    }
};

DialBox DateWindowBox()
{
    const ScreenPoint lowerLeft = ProjectDialPoint(-0.243 + 0.03, -2.454 + 0.03, 0);
    const ScreenPoint upperRight = ProjectDialPoint(0.223 - 0.03, -2.048 - 0.03, 0);
    return {static_cast<int>(std::ceil(lowerLeft.x)), static_cast<int>(std::floor(upperRight.x)),
            static_cast<int>(std::ceil(lowerLeft.y)), static_cast<int>(std::floor(upperRight.y))};
}

double MeanDifferenceInside(const Picture& a, const Picture& b, const DialBox& box)
{
    double sum = 0;
    int count = 0;
    for (int y = box.bottom; y <= box.top; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            for (int c = 0; c < 3; ++c)
                sum += std::abs(PixelAt(a, x, y)[c] - PixelAt(b, x, y)[c]);
            ++count;
        }
    return sum / (3.0 * count);
}

int CountChangedOutside(const Picture& a, const Picture& b, const DialBox& box, int margin)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!box.Contains(x, y, margin) && std::memcmp(PixelAt(a, x, y), PixelAt(b, x, y), 3) != 0)
                ++count;
    return count;
}

// Green well above red and blue: the key colour, or the key colour lit.
int CountKeyGreenPixels(const Picture& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* pixel = PixelAt(picture, x, y);
            count += pixel[1] > 40 + 1.5 * std::max(pixel[0], pixel[2]);
        }
    return count;
}

TEST_F(WatchFrame, DateShowsThroughDialWindowAndNoKeyGreenReachesScreen)
{
    Open(512, FrontViewSettings());
    const DialBox window = DateWindowBox();
    ASSERT_GT(window.right - window.left, 6);
    ASSERT_GT(window.top - window.bottom, 4);

    std::vector<Picture> days(32);
    for (int day = 1; day <= 31; ++day) {
        days[day] = DrawWatchPicture(WatchTime(10, 8, 37, day), {0, 0});
        EXPECT_EQ(CountKeyGreenPixels(days[day]), 0) << "day " << day;
    }
    SaveSnapshot(days[1], "date_1");
    SaveSnapshot(days[31], "date_31");
    for (int day = 1; day <= 31; ++day)
        for (int other = day + 1; other <= 31; ++other) {
            SCOPED_TRACE(::testing::Message() << "days " << day << " and " << other);
            EXPECT_GT(MeanDifferenceInside(days[day], days[other], window), 4.0);
            // Filtering at the window's edge may mix in a texel of the ring, no more.
            EXPECT_EQ(CountChangedOutside(days[day], days[other], window, 3), 0);
        }
}

// ---- Settings ----------------------------------------------------------------------------

// Pixels that differ at all, and whether every one of them lies where allowed.
struct Change {
    int pixels;
    int outside;
};

Change ChangeBetween(const Picture& a, const Picture& b, const std::function<bool(double x, double y)>& allowed)
{
    Change change = {0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(PixelAt(a, x, y), PixelAt(b, x, y), 3) != 0) {
                ++change.pixels;
                change.outside += !allowed(x + 0.5, y + 0.5);
            }
    return change;
}

struct SettingCase {
    const char* name;
    std::function<void(SaverSettingsRecord&)> before;
    std::function<void(SaverSettingsRecord&)> after;
    double rotationAngle;
    std::function<void(const Picture& before, const Picture& after)> expect;
};

void TurnOn(SaverSettingsRecord& settings, int kind)
{
    settings.Rotation = 1;
    settings.Rotationsart = kind;
}

void ExpectIdentical(const Picture& before, const Picture& after)
{
    EXPECT_EQ(CountPixelsOff(before, after, 0), 0);
}

// Only the crown and the pushers at 3 o'clock, beyond the case band.
void ExpectOnlyControlsChange(const Picture& before, const Picture& after)
{
    const ScreenPoint centre = ProjectDialPoint(0, 0, 0);
    const ScreenPoint unit = ProjectDialPoint(1, 0, 0);
    const double pixelsPerUnit = unit.x - centre.x;
    const Change change = ChangeBetween(before, after, [&](double x, double y) {
        const double dx = (x - centre.x) / pixelsPerUnit, dy = (y - centre.y) / pixelsPerUnit;
        return std::hypot(dx, dy) > 3.0 && std::fabs(ScreenAngle(dx, dy) - 90) < 45;
    });
    EXPECT_EQ(change.outside, 0);
    // The crown's domed end, straight to the right of the case at its axis height.
    const ScreenPoint crown = ProjectDialPoint(3.70, 0, 0.12);
    const int x = static_cast<int>(crown.x), y = static_cast<int>(crown.y);
    EXPECT_GT(Brightness(after, x, y), Brightness(before, x, y) + 20);
    EXPECT_GT(change.pixels, 100);
}

// Only the case back's disk, bevel and collar, which the picture covers.
void ExpectOnlyCaseBackChanges(const Picture& before, const Picture& after)
{
    const ScreenPoint centre = ProjectBackViewPoint(0, 0, 0);
    const ScreenPoint rim = ProjectBackViewPoint(0, 2.98, 0);
    const double collarRadius = rim.y - centre.y;
    const Change change = ChangeBetween(before, after, [&](double x, double y) {
        return std::hypot(x - centre.x, y - centre.y) < collarRadius + 2;
    });
    EXPECT_EQ(change.outside, 0);
    EXPECT_GT(change.pixels, 0.5 * Pi * collarRadius * collarRadius);
}

// The case back's ring of lettering runs along the upper edge of its picture (at 0.815 of
// the picture's radius, the back disk's 2.75): with the back to the camera it must stand at
// the top of the screen, reading upright, and the bottom of that circle stay plain. The
// picture was upside down there once.
void ExpectCaseBackLetteringAtTheTop(const Picture&, const Picture& after)
{
    const ScreenPoint centre = ProjectBackViewPoint(0, 0, 0);
    const double radius = ProjectBackViewPoint(0, 0.815 * 2.75, 0).y - centre.y;
    // The mean change of brightness from one step of a degree to the next along the circle.
    const auto busyness = [&](double fromDegrees, double toDegrees) {
        double sum = 0;
        int previous = -1, steps = 0;
        for (double degrees = fromDegrees; degrees <= toDegrees; degrees += 1) {
            const double radians = degrees * Pi / 180;
            const int x = static_cast<int>(centre.x + radius * std::sin(radians));
            const int y = static_cast<int>(centre.y + radius * std::cos(radians));
            const int brightness = Brightness(after, x, y);
            if (previous >= 0) {
                sum += std::abs(brightness - previous);
                ++steps;
            }
            previous = brightness;
        }
        return sum / steps;
    };
    const double top = busyness(-60, 60), bottom = busyness(120, 240);
    EXPECT_GT(top, 2 * bottom) << "along the top " << top << ", along the bottom " << bottom;
}

void ExpectBrighter(const Picture& before, const Picture& after)
{
    EXPECT_GT(MeanBrightness(after), MeanBrightness(before) * 1.2);
}

// Turned about the vertical axis: narrower, as high as before.
void ExpectTurnedAboutVertical(const Picture& before, const Picture& after)
{
    const Silhouette front = FindSilhouette(before), turned = FindSilhouette(after);
    const double width = front.right - front.left, height = front.top - front.bottom;
    EXPECT_LT(turned.right - turned.left, 0.9 * width);
    EXPECT_NEAR(turned.top - turned.bottom, height, 0.04 * height);
}

// Tumbling against turning about the vertical axis differs most in the turned print of the
// dial, which the mipmaps draw smooth: some 7,000 pixels by more than 10 (2,200 by more than 20).
void ExpectTumbled(const Picture& before, const Picture& after)
{
    EXPECT_GT(CountPixelsOff(before, after, 10), before.width * before.height / 100);
}

// Carried toward (1, 0.7) and one unit further away: right, up and smaller.
void ExpectDrifted(const Picture& before, const Picture& after)
{
    const Silhouette home = FindSilhouette(before), drifted = FindSilhouette(after);
    EXPECT_GT(drifted.centreX, home.centreX + 10);
    EXPECT_GT(drifted.centreY, home.centreY + 7);
    EXPECT_LT(drifted.right - drifted.left, 0.95 * (home.right - home.left));
}

TEST_F(WatchFrame, EachSettingChangesItsOwnPartOfThePicture)
{
    const auto none = [](SaverSettingsRecord&) {};
    const SettingCase cases[] = {
        {"Bedienknoepfe on", none, [](SaverSettingsRecord& s) { s.Bedienknoepfe = 1; }, 0, ExpectOnlyControlsChange},
        {"DeckelTextur on, front view", none, [](SaverSettingsRecord& s) { s.DeckelTextur = 1; }, 0, ExpectIdentical},
        {"DeckelTextur on, back to the camera", [](SaverSettingsRecord& s) { TurnOn(s, 2); },
         [](SaverSettingsRecord& s) {
             TurnOn(s, 2);
             s.DeckelTextur = 1;
         },
         180, ExpectOnlyCaseBackChanges},
        {"DeckelTextur on, back to the camera, lettering", [](SaverSettingsRecord& s) { TurnOn(s, 2); },
         [](SaverSettingsRecord& s) {
             TurnOn(s, 2);
             s.DeckelTextur = 1;
         },
         180, ExpectCaseBackLetteringAtTheTop},
        {"Helligkeit 10 to 100", [](SaverSettingsRecord& s) { s.Helligkeit = 10; }, none, 0, ExpectBrighter},
        {"Helligkeit 100 to 190", none, [](SaverSettingsRecord& s) { s.Helligkeit = 190; }, 0, ExpectBrighter},
        {"Rotationsart 2", none, [](SaverSettingsRecord& s) { TurnOn(s, 2); }, 40, ExpectTurnedAboutVertical},
        {"Rotationsart 1", none, [](SaverSettingsRecord& s) { TurnOn(s, 1); }, 40, ExpectTumbled},
        {"Rotationsart 1 against 2", [](SaverSettingsRecord& s) { TurnOn(s, 2); },
         [](SaverSettingsRecord& s) { TurnOn(s, 1); }, 40, ExpectTumbled},
        {"Rotationsart 3", none, [](SaverSettingsRecord& s) { TurnOn(s, 3); }, 40, ExpectIdentical},
        {"Translation on", none, [](SaverSettingsRecord& s) { s.Translation = 1; }, 0, ExpectDrifted},
    };
    Open(512, FrontViewSettings());
    const LocalTime time = WatchTime(10, 8, 37, 22);
    const auto draw = [&](const std::function<void(SaverSettingsRecord&)>& change, double rotationAngle) {
        SaverSettings = FrontViewSettings();
        change(SaverSettings);
        SetupScene(512, 512);  // the light follows Helligkeit at setup
        MotionState = InitialMotion;
        PrepareMotionSteps(SaverSettings.Speed);
        MotionState.rotationAngle = rotationAngle;
        return DrawWatchPicture(time, {0, 0});
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture before = draw(c.before, c.rotationAngle);
        const Picture after = draw(c.after, c.rotationAngle);
        SaveSnapshot(after, std::string("setting_") + c.name);
        c.expect(before, after);
    }
}

// ---- GL state ----------------------------------------------------------------------------

TEST_F(WatchFrame, LeavesStateAsBetweenParts)
{
    SaverSettingsRecord everything = DefaultSettings();
    everything.Stopuhr = everything.Translation = everything.DeckelTextur = everything.Bedienknoepfe = 1;
    everything.Rotationsart = 1;
    Open(128, everything);
    GLdouble projectionBefore[16], projectionAfter[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);
    GLfloat lightBefore[4], lightAfter[4];
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, lightBefore);

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        DrawFrame();
        ExpectStateBetweenParts(1);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), TextureSlots[DialFace].textureName);
        glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
        EXPECT_EQ(std::memcmp(projectionBefore, projectionAfter, sizeof projectionBefore), 0);
        glGetLightfv(GL_LIGHT0, GL_SPECULAR, lightAfter);
        EXPECT_EQ(std::memcmp(lightBefore, lightAfter, sizeof lightBefore), 0);
    }
}

// ---- Motion ------------------------------------------------------------------------------

// Column-major 4 x 4 matrices in double precision, as GL would build them without rounding.
struct Matrix {
    double m[16];
};

Matrix Identity()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                product.m[column * 4 + row] += a.m[k * 4 + row] * b.m[column * 4 + k];
    return product;
}

Matrix Translation(double x, double y, double z)
{
    Matrix t = Identity();
    t.m[12] = x, t.m[13] = y, t.m[14] = z;
    return t;
}

// glRotate's matrix; degrees unreduced, however large.
Matrix Rotation(double degrees, double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return Identity();
    x /= length, y /= length, z /= length;
    const double c = std::cos(degrees * Pi / 180), s = std::sin(degrees * Pi / 180), d = 1 - c;
    return {{x * x * d + c, y * x * d + z * s, x * z * d - y * s, 0,  //
             x * y * d - z * s, y * y * d + c, y * z * d + x * s, 0,  //
             x * z * d + y * s, y * z * d - x * s, z * z * d + c, 0,  //
             0, 0, 0, 1}};
}

struct MotionCase {
    int speed;
    int rotationsart;  // 0: Rotation off
    bool translation;
    long long frame;  // counted from 1
};

// The placement of frame n as first written down: every angle grown from its start by n
// steps (the rotation by n - 1 before its use), nothing reduced, the drift's third axis
// (0, driftAngleX, driftAngleZ) itself.
Matrix UnreducedPlacement(const MotionCase& c)
{
    const double step = c.speed * static_cast<double>(0.01f);
    const double n = static_cast<double>(c.frame);
    Matrix placement = Identity();
    if (c.translation) {
        const double angleX = n * (step * 0.5), angleZ = n * (step * 0.3), angleAxis = n * (step * 0.5);
        placement = placement * Translation(0, 0, -1) * Rotation(-angleX, 1, 0, 0) * Rotation(angleZ, 0, 0, 1) *
                    Rotation(angleAxis, 0, angleX, angleZ) * Translation(1, 0.7, 0);
    }
    const double rotationAngle = 0.5 + (n - 1) * step;
    if (c.rotationsart == 1)
        placement = placement * Rotation(rotationAngle, 0, 0.8, 0) * Rotation(-rotationAngle, 0.1, 0, 0.3);
    else if (c.rotationsart == 2)
        placement = placement * Rotation(rotationAngle, 0, 1, 0);
    return placement;
}

Picture DrawPlaced(const Matrix& placement, const LocalTime& time)
{
    LocalTimeRecord = time;
    StopwatchState = {0, 0};
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadMatrixd(placement.m);
    DrawWatchModel();
    return ReadPicture();
}

SaverSettingsRecord MotionSettings(const MotionCase& c)
{
    SaverSettingsRecord settings = DefaultSettings();
    settings.Speed = c.speed;
    settings.Rotation = c.rotationsart != 0;
    settings.Rotationsart = c.rotationsart;
    settings.Translation = c.translation;
    return settings;
}

// Frame n as the saver draws it, its n - 1 predecessors advanced without drawing.
Picture DrawFrameNumber(const MotionCase& c, const LocalTime& time)
{
    MotionState = InitialMotion;
    PrepareMotionSteps(c.speed);
    for (long long frame = 1; frame < c.frame; ++frame) {
        if (c.translation)
            AdvanceDrift();
        AdvanceRotation();
    }
    return DrawWatchPicture(time, {0, 0});
}

TEST_F(WatchFrame, MotionGivesTheUnreducedPictureAtAnyFrame)
{
    const MotionCase cases[] = {
        {50, 2, true, 2},     {50, 1, true, 10},        {50, 1, true, 10000000}, {100, 1, false, 721},
        {-50, 1, true, 1000}, {-37, 2, true, 10000000}, {0, 2, true, 5},         {13, 1, true, 123457},
    };
    const LocalTime time = WatchTime(10, 8, 37, 22);
    Open(512, DefaultSettings());
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Speed " << c.speed << " Rotationsart " << c.rotationsart
                                          << " Translation " << c.translation << " frame " << c.frame);
        SaverSettings = MotionSettings(c);
        const Picture drawn = DrawFrameNumber(c, time);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (double angle : {MotionState.rotationAngle, MotionState.driftAngleX, MotionState.driftAngleZ,
                             MotionState.driftAngleAxis}) {
            EXPECT_LE(angle, 360);
            EXPECT_GE(angle, -360);
        }
        const Picture expected = DrawPlaced(UnreducedPlacement(c), time);
        EXPECT_GT(FindSilhouette(drawn).pixels, 8000);
        EXPECT_LT(MeanAbsDifference(drawn, expected), 0.1);
        EXPECT_LT(CountPixelsOff(drawn, expected, 10), 10);
        if (c.speed != 0) {
            // The comparison is fine enough to tell one frame from the next.
            MotionCase next = c;
            ++next.frame;
            EXPECT_GT(CountPixelsOff(DrawPlaced(UnreducedPlacement(next), time), expected, 10), 50);
        }
    }
}

TEST_F(WatchFrame, FirstFrameTakesStepsFromSpeedRefreshesTimeAndTurnsByHalfADegree)
{
    MotionCase first = {50, 2, true, 1};
    Open(256, MotionSettings(first));
    // The clock as the platform reads it, just before and just after the frame.
    RefreshLocalTime();
    const LocalTime before = LocalTimeRecord;
    LocalTimeRecord = WatchTime(99, 99, 99, 0);
    DrawFrame();
    const LocalTime drawnAt = LocalTimeRecord;
    RefreshLocalTime();
    const LocalTime after = LocalTimeRecord;
    const Picture drawn = ReadPicture();
    // Drawn at the time of the frame: the clock as read just before or just after it.
    const auto sameMinute = [&](const LocalTime& clock) {
        return drawnAt.day == clock.day && drawnAt.hour == clock.hour && drawnAt.minute == clock.minute;
    };
    EXPECT_TRUE(sameMinute(before) || sameMinute(after));

    EXPECT_TRUE(MotionState.stepsReady);
    EXPECT_EQ(MotionState.angleStep, 0.4999999888241291);
    EXPECT_EQ(MotionState.driftStepX, 0.4999999888241291 * 0.5);
    EXPECT_EQ(MotionState.driftStepZ, 0.4999999888241291 * 0.3);
    EXPECT_EQ(MotionState.driftStepAxis, 0.4999999888241291 * 0.5);
    EXPECT_EQ(MotionState.driftAngleX, MotionState.driftStepX);
    EXPECT_EQ(MotionState.rotationAngle, 0.5 + 0.4999999888241291);
    EXPECT_EQ(MotionState.depthOffset, -1.0);
    EXPECT_LT(MeanAbsDifference(drawn, DrawPlaced(UnreducedPlacement(first), drawnAt)), 0.1);

    // A later change of Speed does not reach the steps.
    SaverSettings.Speed = 100;
    DrawFrame();
    EXPECT_EQ(MotionState.angleStep, 0.4999999888241291);
}

struct AdvanceCase {
    double start;
    double step;
    double expected;
};

TEST_F(WatchFrame, AnglesComeBackIntoTheTurnOnlyPastIt)
{
    const AdvanceCase cases[] = {
        {359.5, 0.5, 360},                  // exactly a turn stays for this frame
        {360, 0.5, 0.5},                    //
        {359.7, 0.5, (359.7 + 0.5) - 360},  // 360.2 becomes about 0.2
        {0.25, -0.5, -0.25},                // below 0 is still within the turn
        {-359.5, -0.5, -360},               //
        {-360, -0.5, -0.5},                 //
        {-359.9, -0.2, (-359.9 - 0.2) + 360},
        {10, 0, 10},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " + " << c.step);
        MotionState = InitialMotion;
        MotionState.stepsReady = true;
        MotionState.angleStep = MotionState.driftStepX = MotionState.driftStepZ = MotionState.driftStepAxis = c.step;
        MotionState.rotationAngle = MotionState.driftAngleX = MotionState.driftAngleZ = MotionState.driftAngleAxis =
            c.start;
        AdvanceRotation();
        AdvanceDrift();
        EXPECT_EQ(MotionState.rotationAngle, c.expected);
        EXPECT_EQ(MotionState.driftAngleX, c.expected);
        EXPECT_EQ(MotionState.driftAngleZ, c.expected);
        EXPECT_EQ(MotionState.driftAngleAxis, c.expected);
    }
}

// ---- What a frame leaves out -------------------------------------------------------------

// A placement by the drift's three angles and a rotation, as ApplyDrift and ApplyRotation
// build it.
struct PlacementCase {
    const char* name;
    bool drift;
    double driftX, driftZ, driftAxis;
    int rotationsart;
    double rotationAngle;
};

Matrix CasePlacement(const PlacementCase& c)
{
    Matrix placement = Identity();
    if (c.drift)
        placement = Translation(0, 0, -1) * Rotation(-c.driftX, 1, 0, 0) * Rotation(c.driftZ, 0, 0, 1) *
                    Rotation(c.driftAxis, 0, 0.25, 0.15) * Translation(1, 0.7, 0);
    if (c.rotationsart == 1)
        placement = placement * Rotation(c.rotationAngle, 0, 0.8, 0) * Rotation(-c.rotationAngle, 0.1, 0, 0.3);
    else if (c.rotationsart == 2)
        placement = placement * Rotation(c.rotationAngle, 0, 1, 0);
    return placement;
}

// The drift's far reaches (nearest the camera, farthest, at the sides), tumbling, edge-on and
// from behind, all with the crown and pushers on.
const PlacementCase BoxCases[] = {
    {"front", false, 0, 0, 0, 0, 0},
    {"drift toward the camera", true, 0, 0, 0, 0, 0},
    {"drift away", true, 180, 0, 0, 0, 0},
    {"drift up", true, 90, 0, 0, 0, 0},
    {"drift to the side", true, 90, 90, 45, 0, 0},
    {"drift down, turned", true, 270, 180, 300, 0, 0},
    {"drift tumbling", true, 45, 300, 90, 1, 123},
    {"tumbling", false, 0, 0, 0, 1, 57},
    {"edge-on", false, 0, 0, 0, 2, 90},
    {"from behind", false, 0, 0, 0, 2, 180},
    {"edge-on, drifting", true, 130, 20, 200, 2, 270},
};

void ExpectBoxHolds(const PixelBox& box, const Silhouette& lit)
{
    EXPECT_GE(lit.left, box.x);
    EXPECT_LT(lit.right, box.x + box.width);
    EXPECT_GE(lit.bottom, box.y);
    EXPECT_LT(lit.top, box.y + box.height);
}

// The placement a frame later at speed 100: each drift angle and the rotation one step on.
PlacementCase NextFrame(const PlacementCase& c)
{
    PlacementCase next = c;
    next.driftX += 0.5;
    next.driftZ += 0.3;
    next.driftAxis += 0.5;
    next.rotationAngle += 1;
    return next;
}

// The depth buffer is cleared only within the box: every pixel the watch lights lies in it,
// and it is much smaller than the viewport wherever the watch does not fill that. Where the
// surface keeps its pixels, colour is cleared only within the union of the last frame's box
// and this one's, which holds every pixel either frame lit.
TEST_F(WatchFrame, ScreenBoxHoldsEveryLitPixel)
{
    SaverSettingsRecord settings = DefaultSettings();
    settings.Bedienknoepfe = settings.Stopuhr = 1;
    Open(256, settings);
    for (const PlacementCase& c : BoxCases) {
        SCOPED_TRACE(c.name);
        const Picture drawn = DrawPlaced(CasePlacement(c), WatchTime(10, 8, 37, 22));
        glLoadMatrixd(CasePlacement(c).m);
        const PixelBox box = WatchScreenBox();
        const Silhouette lit = FindSilhouette(drawn);
        ASSERT_GT(lit.pixels, 500);
        ExpectBoxHolds(box, lit);
        if (!c.drift || c.driftX != 0) {  // only the nearest drift fills the viewport
            EXPECT_LT(box.width * box.height, 256 * 256 * 3 / 4);
        }

        const PlacementCase next = NextFrame(c);
        const Silhouette litNext = FindSilhouette(DrawPlaced(CasePlacement(next), WatchTime(10, 8, 37, 22)));
        glLoadMatrixd(CasePlacement(next).m);
        const PixelBox nextBox = WatchScreenBox();
        KeepSurfacePixels(true);
        for (int settled = 0; settled < 2; ++settled) {
            StartFrameRegion(nullptr, 0);
            ChangedBoxIn(0, box);
        }
        ASSERT_FALSE(StartFrameRegion(nullptr, 0));
        const PixelBox changed = ChangedBoxIn(0, nextBox);
        KeepSurfacePixels(false);
        ExpectBoxHolds(changed, lit);
        ExpectBoxHolds(changed, litNext);
    }
}

// The closed outer surfaces drawn with and without their back faces give the same picture,
// but for a few edge pixels (6 of 65,536 face-on) where a back face's edge showed past a
// front face's, none of them by more than a faint shade.
TEST_F(WatchFrame, CullingHidesNothingThatShows)
{
    const PlacementCase views[] = {
        {"front", false, 0, 0, 0, 0, 0},
        {"from behind", false, 0, 0, 0, 2, 180},
        {"edge-on", false, 0, 0, 0, 2, 90},
        {"tilted 30 degrees", false, 0, 0, 0, 2, 30},
        {"tilted back 150 degrees", false, 0, 0, 0, 2, 150},
        {"tumbling", false, 0, 0, 0, 1, 57},
        {"drifting", true, 130, 20, 200, 1, 300},
    };
    SaverSettingsRecord settings = DefaultSettings();
    settings.Bedienknoepfe = settings.Stopuhr = settings.DeckelTextur = 1;
    Open(256, settings);
    for (const PlacementCase& c : views) {
        SCOPED_TRACE(c.name);
        const Picture culled = DrawPlaced(CasePlacement(c), WatchTime(10, 8, 37, 22));
        FrameShortcuts.cullBackFaces = false;
        const Picture whole = DrawPlaced(CasePlacement(c), WatchTime(10, 8, 37, 22));
        FrameShortcuts.cullBackFaces = true;
        EXPECT_GT(FindSilhouette(whole).pixels, 500);
        EXPECT_LE(CountPixelsOff(culled, whole, 0), 8);
        EXPECT_EQ(CountPixelsOff(culled, whole, 40), 0);
        EXPECT_LT(MeanAbsDifference(culled, whole), 0.01);
    }
}

// The date ring drawn only under the picture of the dial's window, and the dial blended only
// from that window's top down, give the very same picture as the whole ring under a wholly
// blended dial, since everywhere else the opaque dial replaces what lies below it: face-on,
// tilted until the window is seen past the recess's wall, tumbling and drifting, on days that
// turn different parts of the ring under the window; with the dial mipmapped, at a size
// where it is drawn smaller than its picture and at the size of the preview.
TEST_F(WatchFrame, DialWindowShortcutsChangeNoPixel)
{
    const PlacementCase views[] = {
        {"front", false, 0, 0, 0, 0, 0},
        {"tilted 30 degrees", false, 0, 0, 0, 2, 30},
        {"tilted 75 degrees", false, 0, 0, 0, 2, 75},
        {"nearly edge-on", false, 0, 0, 0, 2, 86},
        {"tumbling", false, 0, 0, 0, 1, 57},
        {"tumbling, tipped the other way", false, 0, 0, 0, 1, 300},
        {"drift toward the camera", true, 0, 0, 0, 0, 0},
        {"drifting", true, 130, 20, 200, 1, 300},
    };
    const struct {
        int width, height;
        int lit;  // pixels the watch lights at the least
    } sizes[] = {{512, 512, 2000}, {152, 112, 150}};
    SaverSettingsRecord settings = DefaultSettings();
    settings.Bedienknoepfe = settings.Stopuhr = 1;
    Open(512, settings);
    for (const auto& size : sizes) {
        SetupScene(size.width, size.height);
        for (const PlacementCase& c : views)
            for (const int day : {1, 16, 31}) {
                SCOPED_TRACE(::testing::Message()
                             << size.width << " x " << size.height << ", " << c.name << ", day " << day);
                const Picture inWindow = DrawPlaced(CasePlacement(c), WatchTime(10, 8, 37, day));
                FrameShortcuts.dialWindowOnly = false;
                const Picture whole = DrawPlaced(CasePlacement(c), WatchTime(10, 8, 37, day));
                FrameShortcuts.dialWindowOnly = true;
                EXPECT_GT(FindSilhouette(whole).pixels, size.lit);
                EXPECT_EQ(CountPixelsOff(inWindow, whole, 0), 0);
            }
    }
}

Matrix Scaling(double factor)
{
    Matrix s = Identity();
    s.m[0] = s.m[5] = s.m[10] = factor;
    return s;
}

// The dial disk under a picture whose levels are black down to the given one and white below
// it, drawn unlit, without depth, in the date ring's frame of the placement: true when some
// pixel shows a trace of the white levels.
bool DialSamplesBelowLevel(const Matrix& dateRingFrame, int level)
{
    const TextureSlot& dial = TextureSlots[DialFace];
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    for (int k = 0, size = dial.size; size >= 1; ++k, size /= 2) {
        const std::vector<uint8_t> texels(static_cast<size_t>(size) * size * 4, k > level ? 255 : 0);
        glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glLoadMatrixd(dateRingFrame.m);
    glTranslated(0, 0, 0.05);
    glCallList(PartLists[DialList].listName);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDeleteTextures(1, &name);
    const Picture drawn = ReadPicture();
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if (PixelAt(drawn, x, y)[0] != 0)
                return true;
    return false;
}

// The level CoarsestDialLevel names for a view is one GL never samples past, and close to the
// coarsest it does sample (here always one level coarser, or two), at the full screen's
// size, smaller, at the preview's and drawn from every side.
TEST_F(WatchFrame, DialSamplesNoLevelCoarserThanItsBound)
{
    const struct {
        int width, height;
    } sizes[] = {{1024, 1024}, {512, 512}, {256, 256}, {152, 112}};
    const PlacementCase views[] = {
        {"front", false, 0, 0, 0, 0, 0},
        {"tilted 30 degrees", false, 0, 0, 0, 2, 30},
        {"tilted 75 degrees", false, 0, 0, 0, 2, 75},
        {"tumbling", false, 0, 0, 0, 1, 57},
        {"drift toward the camera", true, 0, 0, 0, 0, 0},
        {"drifting", true, 130, 20, 200, 1, 300},
    };
    Open(1024, FrontViewSettings());
    const int coarsest = 8;  // the dial's 256 texels halve eight times
    for (const auto& size : sizes) {
        SetupScene(size.width, size.height);
        for (const PlacementCase& c : views) {
            SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height << ", " << c.name);
            const Matrix dateRingFrame = CasePlacement(c) * Scaling(0.4) * Translation(0, 0, 0.32);
            glLoadMatrixd(dateRingFrame.m);
            const int bound = CoarsestDialLevel(0.05);
            int sampled = 0;
            while (sampled < coarsest && DialSamplesBelowLevel(dateRingFrame, sampled))
                ++sampled;
            EXPECT_GE(bound, sampled);
            // No coarser than GL may take it by the looser of the forms it allows.
            EXPECT_LE(bound, sampled + 2);
        }
    }
}

// The window found in a dial picture: a texel of its own reaches a block of the level further
// each way (linear filtering of the level that averaged it in), one whose block lies on the
// picture's edge makes the whole dial the window (repeat wrapping mixes in the far edge), and
// an opaque picture has none.
TEST(DialWindow, FoundAroundTheTexelsTheDateRingShowsThroughAtEachLevel)
{
    const TextureSlot& dial = TextureSlots[DialFace];
    const int size = dial.size;
    const std::vector<uint8_t> loaded(dial.pixels, dial.pixels + size * size * 4);
    const double texel = 2 * DialDiskRadius / size;
    struct WindowCase {
        const char* name;
        int column, row;  // the one transparent texel, or -1
        int level;
        bool any;
        double left, bottom;  // of the box, in texels from the dial's lower left
        int width, height;
    } cases[] = {
        {"one texel inside", 100, 40, 0, true, 99, 39, 3, 3},
        {"at the left edge", 0, 40, 0, true, 0, 0, size, size},
        {"at the top edge", 100, size - 1, 0, true, 0, 0, size, size},
        {"level 2: its block of 4 and one more each way", 100, 40, 2, true, 96, 36, 12, 12},
        {"level 3: in the block of 8 next to the edge", 100, 15, 3, true, 88, 0, 24, 24},
        {"level 4: that block on the edge", 100, 15, 4, true, 0, 0, size, size},
        {"the coarsest level", 100, 40, 8, true, 0, 0, size, size},
        {"opaque", -1, -1, 0, false, 0, 0, 0, 0},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < size * size; ++i)
            dial.pixels[i * 4 + 3] = 255;
        if (c.column >= 0)
            dial.pixels[(c.row * size + c.column) * 4 + 3] = 0;
        FindDialWindow();
        ModelBox box{};
        ASSERT_EQ(DialWindowBox(0.05, c.level, box), c.any);
        if (!c.any)
            continue;
        EXPECT_NEAR(box.low[0], -DialDiskRadius + c.left * texel, 1e-9);
        EXPECT_NEAR(box.low[1], -DialDiskRadius + c.bottom * texel, 1e-9);
        EXPECT_NEAR(box.high[0] - box.low[0], c.width * texel, 1e-9);
        EXPECT_NEAR(box.high[1] - box.low[1], c.height * texel, 1e-9);
        EXPECT_EQ(box.low[2], 0.05);
        EXPECT_EQ(box.high[2], 0.05);
    }
    std::copy(loaded.begin(), loaded.end(), dial.pixels);
    FindDialWindow();
}

// ---- Golden picture ----------------------------------------------------------------------

bool PicturesLoaded()
{
    const TextureSlot& dial = TextureSlots[DialFace];
    for (int i = 0; i < dial.size * dial.size * 4; ++i)
        if (dial.pixels[i] != 0)
            return true;
    return false;
}

TEST_F(WatchFrame, FrontViewMatchesGoldenPicture)
{
    Open(128, FrontViewSettings());
    if (!PicturesLoaded())
        GTEST_SKIP() << "the texture pictures are not loaded";
    const Picture drawn = DrawWatchPicture(WatchTime(10, 8, 37, 22), {0, 0});
    const std::string path = std::string(KV27_SOURCE_DIR) + "/tests/golden/front_view_128.ppm";
    const char* regenerate = std::getenv("KV27_REGENERATE_GOLDEN");
    Picture golden{};
    if ((regenerate && *regenerate == '1') || !LoadPicture(path, golden)) {
        ASSERT_TRUE(SavePicture(drawn, path)) << path;
        GTEST_SKIP() << "wrote " << path;
    }
    ASSERT_EQ(golden.width, drawn.width);
    ASSERT_EQ(golden.height, drawn.height);
    EXPECT_LT(MeanAbsDifference(drawn, golden), 2.0);
    EXPECT_LT(CountPixelsOff(drawn, golden, 40), drawn.width * drawn.height / 100);
}

// ---- Mipmaps ------------------------------------------------------------------------------

// Minifies every texture of the scene with the filter given.
void MinifyTexturesWith(GLint filter)
{
    for (const TextureSlot& slot : TextureSlots) {
        glBindTexture(GL_TEXTURE_2D, slot.textureName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
}

// Full screen, 1024 pixels high like a 1280 x 1024 monitor, every picture of the front view is
// drawn at least as large as it is: the mipmaps change no pixel there.
TEST_F(WatchFrame, MipmapsLeaveTheFullScreenFrontViewAsItWas)
{
    Open(1024, FrontViewSettings());
    const Picture mipmapped = DrawWatchPicture(WatchTime(10, 8, 37, 22), {0, 0});
    MinifyTexturesWith(GL_LINEAR);
    const Picture linear = DrawWatchPicture(WatchTime(10, 8, 37, 22), {0, 0});
    MinifyTexturesWith(GL_LINEAR_MIPMAP_LINEAR);
    SaveSnapshot(mipmapped, "mipmaps_front_1024");
    EXPECT_EQ(CountPixelsOff(mipmapped, linear, 0), 0);
}

// The watch at the size of the preview in the display settings, 152 x 112, looks like the
// same watch drawn four times as large and shrunk, as a calm picture does; picking single
// texels of the pictures, as linear minifying does, speckles it.
TEST_F(WatchFrame, PreviewSizedWatchIsTheLargeOneShrunk)
{
    Open(512, FrontViewSettings());
    const auto draw = [](int width, int height) {
        SetupScene(width, height);
        return DrawWatchPicture(WatchTime(10, 8, 37, 22), {0, 0});
    };
    const Picture reference = ShrunkBy(draw(608, 448), 4);
    const Picture mipmapped = draw(152, 112);
    MinifyTexturesWith(GL_LINEAR);
    const Picture linear = DrawWatchPicture(WatchTime(10, 8, 37, 22), {0, 0});
    MinifyTexturesWith(GL_LINEAR_MIPMAP_LINEAR);
    SaveSnapshot(mipmapped, "preview_mipmapped");
    SaveSnapshot(linear, "preview_linear");
    SaveSnapshot(reference, "preview_reference");
    // Over the case's face, the mean difference of a channel. The hands, drawn a pixel wide in
    // the preview however thin they are, are left out: this compares the textures.
    const ScreenPoint centre = ProjectDialPoint(0, 0, 0), rim = ProjectDialPoint(3.38, 0, 0);
    const HandAxis hands[] = {AxisOf(HourHand, 304), AxisOf(MinuteHand, 51.7), AxisOf(SmallSecondsHand, 222),
                              AxisOf(StopSecondsHand, 0), AxisOf(StopMinuteHand, 0)};
    const auto onAHand = [&](int x, int y) {
        return std::any_of(std::begin(hands), std::end(hands), [&](const HandAxis& hand) {
            double along = 0, across = 0;
            AxisCoordinates(hand, 1, x, y, along, across);
            return along > -3 && along < hand.to + 2 && std::fabs(across) < 2;
        });
    };
    const auto offOnFace = [&](const Picture& picture) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                if (std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) > rim.x - centre.x || onAHand(x, y))
                    continue;
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(PixelAt(picture, x, y)[c] - PixelAt(reference, x, y)[c]);
                ++count;
            }
        return sum / (3.0 * count);
    };
    const double mipmappedOff = offOnFace(mipmapped), linearOff = offOnFace(linear);
    RecordProperty("mipmapped", std::to_string(mipmappedOff));
    RecordProperty("linear", std::to_string(linearOff));
    EXPECT_LT(mipmappedOff, 0.7 * linearOff) << "mipmapped " << mipmappedOff << ", linear " << linearOff;
    EXPECT_LT(mipmappedOff, 6.0);
}

// ---- A still watch drawn only when it changes --------------------------------------------

// Over three simulated seconds in frame steps, with the stopwatch counting in its 200 ms
// ticks or standing, the picture on screen when frames are drawn only when FrameWouldChange
// says so is at every step the one a frame drawn at that step shows.
TEST_F(WatchFrame, StillWatchDrawnOnlyOnChangeShowsWhatEveryFrameWould)
{
    for (const bool stopwatch : {false, true}) {
        SCOPED_TRACE(stopwatch ? "stopwatch running" : "stopwatch standing");
        Open(128, FrontViewSettings());
        PictureState lastDrawn{};
        Picture shown{};
        int drawn = 0;
        for (int step = 0; step < 90; ++step) {
            const int milliseconds = 58900 + step * 33;  // from 10:08:58.9 across the minute
            LocalTime time = WatchTime(10, 8 + milliseconds / 60000, milliseconds / 1000 % 60, 22);
            time.milliseconds = static_cast<uint16_t>(milliseconds % 1000);
            const StopwatchCounters counters = {stopwatch ? step * 33 / 200 : 0, 0};
            LocalTimeRecord = time;
            StopwatchState = counters;
            if (FrameWouldChange(lastDrawn)) {
                shown = DrawWatchPicture(time, counters);
                lastDrawn = CurrentPictureState();
                ++drawn;
            }
            const Picture everyFrame = DrawWatchPicture(time, counters);
            ASSERT_EQ(CountPixelsOff(shown, everyFrame, 0), 0) << "step " << step;
        }
        // The first frame and three new seconds; with the stopwatch its 14 ticks besides.
        EXPECT_EQ(drawn, stopwatch ? 18 : 4);
    }
}

// ---- The depth buffer --------------------------------------------------------------------

// The saver's 16-bit depth buffer draws what a 24-bit one draws: no layer of the dial, the
// date ring, the hands or the crystal fights another, face-on, tilted or far away. Edge pixels
// where two surfaces meet may round the other way: 6 to 16 of 262,144 here, all faint.
TEST(SaverDepthBuffer, SixteenBitsDrawTheTwentyFourBitPictures)
{
    const PlacementCase views[] = {
        {"front", false, 0, 0, 0, 0, 0},
        {"tilted 30 degrees", false, 0, 0, 0, 2, 30},
        {"nearly edge-on", false, 0, 0, 0, 2, 80},
        {"tumbling", false, 0, 0, 0, 1, 57},
        {"drifted farthest away", true, 180, 0, 0, 1, 20},
    };
    SaverSettingsRecord settings = DefaultSettings();
    settings.Bedienknoepfe = settings.Stopuhr = 1;
    const auto drawViews = [&](int depthBits, std::vector<Picture>& pictures) {
        ASSERT_TRUE(OpenSceneWindow(depthBits));
        GLint bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        EXPECT_EQ(bits, depthBits);
        SaverSettings = settings;
        SetupScene(512, 512);
        for (const PlacementCase& c : views)
            pictures.push_back(DrawPlaced(CasePlacement(c), WatchTime(10, 8, 37, 22)));
        CloseSceneWindow();
    };
    std::vector<Picture> sixteen, twentyFour;
    drawViews(SaverDepthBits, sixteen);
    drawViews(24, twentyFour);
    ResetRendererState();
    ASSERT_EQ(SaverDepthBits, 16);
    ASSERT_EQ(sixteen.size(), twentyFour.size());
    for (size_t i = 0; i < sixteen.size(); ++i) {
        SCOPED_TRACE(views[i].name);
        EXPECT_GT(FindSilhouette(sixteen[i]).pixels, 2000);
        EXPECT_LE(CountPixelsOff(sixteen[i], twentyFour[i], 0), 32);
        EXPECT_EQ(CountPixelsOff(sixteen[i], twentyFour[i], 40), 0);
        EXPECT_LT(MeanAbsDifference(sixteen[i], twentyFour[i]), 0.01);
    }
}

}  // namespace
