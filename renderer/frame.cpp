// Frame composition: clears once, places the watch by the drift and the rotation (the motion
// advancing once a frame), and draws it once per viewport from the part lists, turning the
// date ring to the day and the hands to the time and the stopwatch. Expects the state scene
// setup leaves (CaseMaterial current, texturing and blending off, modelview selected) and
// leaves it so, with the placement's transforms on the modelview matrix and the DialFace
// texture bound.
#include "renderer/frame.h"

#include <algorithm>

#include "renderer/gl_api.h"
#include "renderer/local_time.h"
#include "renderer/materials.h"
#include "renderer/motion.h"
#include "renderer/part_lists.h"
#include "renderer/parts/parts.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "renderer/texture_images.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"

namespace {

constexpr double ModelScale = 0.4;
constexpr double DateDegreesPerDay = 11.61;

// A sphere about the watch in the placement's frame, crown and pushers included (they reach
// 3.9 model units from the axis; the case runs from the back at 0 to the crystal at 1.02):
// the depth buffer is cleared only within its picture.
constexpr double WatchCentreHeight = ModelScale * 0.51;
constexpr double WatchRadius = ModelScale * 4.0;

} // namespace

FrameShortcutsRecord FrameShortcuts = {true, true};

namespace {

// This frame's motion, taken once per frame so that every viewport shows the same watch.
MotionRecord FramePlacement = InitialMotion;

// Column-major, as GL keeps its matrices.
void Transform(const double* matrix, const double* point, double* result)
{
    for (int row = 0; row < 4; ++row)
        result[row] = matrix[row] * point[0] + matrix[4 + row] * point[1] + matrix[8 + row] * point[2] +
                      matrix[12 + row] * point[3];
}

int FloorToInt(double value)
{
    const int truncated = static_cast<int>(value);
    return truncated > value ? truncated - 1 : truncated;
}

PixelBox CurrentViewportBox()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

// The colour buffer is cleared whole; the depth buffer only where the watch can be, which
// is all the depth test of this viewport reads.
void ClearDepthAroundWatch()
{
    const PixelBox box = FrameShortcuts.depthClearInBox ? WatchScreenBox() : CurrentViewportBox();
    if (box.width <= 0 || box.height <= 0)
        return;
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Closed outer surfaces show only their front faces; parts seen from inside or through the
// glass (dial wall, crystal, tachymeter ring, hands) are drawn with culling off.
void CullBackFaces(bool on)
{
    if (on && FrameShortcuts.cullBackFaces)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void BindTexture(TextureSlotIndex slot)
{
    glBindTexture(GL_TEXTURE_2D, TextureSlots[slot].textureName);
}

void CallPart(PartListIndex list)
{
    glCallList(PartLists[list].listName);
}

// Advances the motion by one frame and keeps the angles this frame draws with: the drift
// steps before it is applied, the rotation after.
void PlaceWatch()
{
    if (SaverSettings.Translation != 0)
        AdvanceDrift();
    FramePlacement = MotionState;
    AdvanceRotation();
}

// The drift moves the case-back centre on a sphere about (0, 0, -1), turning the watch
// with it. The third rotation turns about the direction that (0, driftAngleX, driftAngleZ)
// keeps while both grow by their steps: that of (0, driftStepX, driftStepZ).
void ApplyDrift(const MotionRecord& motion)
{
    glTranslated(0, 0, motion.depthOffset);
    glRotated(-motion.driftAngleX, 1, 0, 0);
    glRotated(motion.driftAngleZ, 0, 0, 1);
    if (DriftHasAxis())
        glRotated(motion.driftAngleAxis, 0, motion.driftStepX, motion.driftStepZ);
    glTranslated(1, 0.7, 0);
}

void ApplyRotation(int32_t kind, double angle)
{
    switch (kind) {
    case 1:  // tumbling
        glRotated(angle, 0, 0.8, 0);
        glRotated(-angle, 0.1, 0, 0.3);
        break;
    case 2:  // about the vertical axis
        glRotated(angle, 0, 1, 0);
        break;
    }
}

// The placement of this frame on an identity modelview matrix.
void ApplyPlacement()
{
    glLoadIdentity();
    if (SaverSettings.Translation != 0)
        ApplyDrift(FramePlacement);
    if (SaverSettings.Rotation != 0)
        ApplyRotation(SaverSettings.Rotationsart, FramePlacement.rotationAngle);
}

// Drawn in the model turned upside down, from the back plane toward the front.
void DrawCaseBack()
{
    const bool textured = SaverSettings.DeckelTextur != 0;
    if (textured) {
        ApplyMaterial(TexturedMaterial);
        BindTexture(CaseBack);
        glEnable(GL_TEXTURE_2D);
    }
    CallPart(CaseBackList);
    glTranslated(0, 0, -0.1);
    if (textured)
        BindTexture(CaseSide);
    CallPart(BevelList);
    glTranslated(0, 0, -0.04);
    CallPart(CollarList);
    if (textured) {
        glDisable(GL_TEXTURE_2D);
        ApplyMaterial(CaseMaterial);
    }
}

// The day's number turns to 6 o'clock, under the dial's window.
void DrawDateRing()
{
    BindTexture(DateRing);
    ApplyMaterial(TexturedMaterial);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotated(LocalTimeRecord.day * DateDegreesPerDay + 180, 0, 0, 1);
    CallPart(DateRingList);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    ApplyMaterial(CaseMaterial);
}

// Blended over the date ring, which shows through the dial's transparent window.
void DrawDial()
{
    glEnable(GL_BLEND);
    ApplyMaterial(TexturedMaterial);
    BindTexture(DialFace);
    glEnable(GL_TEXTURE_2D);
    CallPart(DialList);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void DrawPin()
{
    ApplyMaterial(PinMaterial);
    CallPart(CentrePinList);
    ApplyMaterial(CaseMaterial);
}

void CallTurned(PartListIndex list, double degrees)
{
    glPushMatrix();
    glRotated(degrees, 0, 0, 1);
    CallPart(list);
    glPopMatrix();
}

// Negative angles turn clockwise, from 12 toward 3.
void DrawTimeHands()
{
    const int hour = LocalTimeRecord.hour;
    const int minute = LocalTimeRecord.minute;
    const int second = LocalTimeRecord.second;
    CallTurned(HourHandList, -30 * ((hour % 12) + minute / 60.0));
    CallTurned(MinuteHandList, -6 * (minute + second / 60.0));
    glPushMatrix();
    glTranslated(1.2384, 0.7224, 0);  // centre of the right-hand subdial
    glRotated(-6 * second, 0, 0, 1);
    CallPart(SmallSecondsHandList);
    glPopMatrix();
}

// The watch from its scaled model frame on; the matrix is saved around it.
void DrawModel()
{
    glPushMatrix();
    glScaled(ModelScale, ModelScale, ModelScale);
    glRotated(180, 1, 0, 0);
    CullBackFaces(true);
    DrawCaseBack();
    glTranslated(0, 0, -0.15);
    CallPart(FlankList);
    glTranslated(0, 0, -0.6);
    CallPart(CaseBandList);
    glRotated(180, 1, 0, 0);  // upright again, at the top of the case band
    CallPart(BezelRimList);
    CullBackFaces(false);
    glTranslated(0, 0, -0.27);
    CallPart(TachymeterRingList);
    glTranslated(0, 0, -0.3);
    CullBackFaces(true);
    DrawDateRing();
    CullBackFaces(false);
    glTranslated(0, 0, 0.05);
    CallPart(DialWallList);
    CullBackFaces(true);
    DrawDial();
    CullBackFaces(false);
    DrawPin();
    DrawTimeHands();
    DrawStopSecondsHand(StopwatchState.tickCount);
    DrawStopMinuteHand(StopwatchState.minuteCount);
    CallPart(CrystalList);
    if (SaverSettings.Bedienknoepfe != 0)
        CallPart(CrownAndPushersList);
    glPopMatrix();
}

// This frame's watch in the current viewport and projection.
void DrawPlacedWatch()
{
    ApplyPlacement();
    ClearDepthAroundWatch();
    DrawModel();
}

} // namespace

void DrawFrame()
{
    DrawFrame(nullptr, 0);
}

void DrawFrame(const Viewport* viewports, int count)
{
    PrepareMotionSteps(SaverSettings.Speed);
    RefreshLocalTime();
    DrawWatches(viewports, count);
}

void DrawWatch()
{
    DrawWatches(nullptr, 0);
}

void DrawWatches(const Viewport* viewports, int count)
{
    glClear(GL_COLOR_BUFFER_BIT);
    PlaceWatch();
    if (count <= 0) {
        DrawPlacedWatch();
        return;
    }
    for (int i = 0; i < count; ++i) {
        SetView(viewports[i]);
        DrawPlacedWatch();
    }
}

PixelBox WatchScreenBox()
{
    GLdouble modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const PixelBox whole = CurrentViewportBox();

    // The cube about the sphere, its faces square to the eye's axes (the camera lives on the
    // projection matrix and looks down -z): its corners' picture holds the sphere's.
    const double centreModel[4] = {0, 0, WatchCentreHeight, 1};
    double centre[4];
    Transform(modelview, centreModel, centre);
    double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
    for (int corner = 0; corner < 8; ++corner) {
        const double point[4] = {centre[0] + (corner & 1 ? WatchRadius : -WatchRadius),
                                 centre[1] + (corner & 2 ? WatchRadius : -WatchRadius),
                                 centre[2] + (corner & 4 ? WatchRadius : -WatchRadius), centre[3]};
        double clip[4];
        Transform(projection, point, clip);
        if (clip[3] <= 1e-6)
            return whole;  // reaches behind the camera: no box to trust
        const double x = whole.x + (clip[0] / clip[3] + 1) * 0.5 * whole.width;
        const double y = whole.y + (clip[1] / clip[3] + 1) * 0.5 * whole.height;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // A pixel of margin each way, within the viewport. Clamped to a little beyond it before the
    // conversion to int, since a corner near the camera's plane projects far out; a watch
    // wholly outside still gives an empty box.
    const int rightEdge = whole.x + whole.width, topEdge = whole.y + whole.height;
    const auto floorX = [&](double x) { return FloorToInt(std::clamp<double>(x, whole.x - 2, rightEdge + 2)); };
    const auto floorY = [&](double y) { return FloorToInt(std::clamp<double>(y, whole.y - 2, topEdge + 2)); };
    const int x0 = std::max(whole.x, floorX(left) - 1), x1 = std::min(rightEdge, floorX(right) + 2);
    const int y0 = std::max(whole.y, floorY(bottom) - 1), y1 = std::min(topEdge, floorY(top) + 2);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DrawWatchModel()
{
    DrawModel();
}
