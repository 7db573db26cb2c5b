// Frame composition: clears once, places the watch by the drift and the rotation (the motion
// advancing once a frame), and draws it once per viewport from the part lists, turning the
// date ring to the day and the hands to the time and the stopwatch. Expects the state scene
// setup leaves (CaseMaterial current, texturing and blending off, modelview selected) and
// leaves it so, with the placement's transforms on the modelview matrix and the DialFace
// texture bound.
#include "renderer/frame.h"

#include <algorithm>
#include <cmath>

#include "renderer/date_window.h"
#include "renderer/frame_region.h"
#include "renderer/gl_api.h"
#include "renderer/local_time.h"
#include "renderer/materials.h"
#include "renderer/motion.h"
#include "renderer/part_lists.h"
#include "renderer/parts/parts.h"
#include "renderer/platform.h"
#include "renderer/scene.h"
#include "renderer/screen_box.h"
#include "renderer/stopwatch.h"
#include "renderer/texture_images.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"

FrameShortcutsRecord FrameShortcuts = {true, true, true, true};

namespace {

constexpr double ModelScale = 0.4;
constexpr double DateDegreesPerDay = 11.61;
constexpr double DialAboveDateRing = 0.05;

// Where the drift carries the case-back centre from the sphere's centre (ApplyDrift).
constexpr double DriftReachX = 1;
constexpr double DriftReachY = 0.7;
// Every point of a hand lies within this of the case-back centre (model units): the
// stopwatch hand's tip, 2.5 out from the dial centre, 0.61 above the back.
constexpr double HandsReach = 2.58;

// The watch in the placement's frame, with a margin of 0.02 model units: the round parts lie
// within 3.38 of the axis, the crown's dome reaches 3.73 toward 3 o'clock (the pushers beside
// it stay within that and within 2.2 of the 3 o'clock line), and the case runs from its back
// at 0 to the crystal's top at 1.02. The depth buffer is cleared only within its picture.
constexpr ModelBox WatchBox = {{-3.40 * ModelScale, -3.40 * ModelScale, -0.02 * ModelScale},
                               {3.75 * ModelScale, 3.40 * ModelScale, 1.04 * ModelScale}};

// This frame's motion, taken once per frame so that every viewport shows the same watch.
MotionRecord FramePlacement = InitialMotion;

void ClearInBox(GLbitfield buffers, const PixelBox& box)
{
    if (IsEmpty(box))
        return;
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
    glClear(buffers);
    glDisable(GL_SCISSOR_TEST);
}

// The depth buffer is cleared only where the watch can be, which is all the depth test of
// this viewport reads. Unless the frame cleared the colour buffer whole, colour is cleared
// within the union of where the watch was in the last frame and where it is now: all else is
// black already. One clear serves both where the boxes agree, as they do with the shortcuts on
// (depth cleared a little beyond the watch's box changes nothing the test reads).
void ClearAroundWatch(int viewport, bool colourClearedWhole)
{
    const PixelBox watch = WatchScreenBox();
    const PixelBox depth = FrameShortcuts.depthClearInBox ? watch : CurrentViewportBox();
    const PixelBox changed = ChangedBoxIn(viewport, watch);
    if (colourClearedWhole) {
        ClearInBox(GL_DEPTH_BUFFER_BIT, depth);
    } else if (FrameShortcuts.depthClearInBox) {
        ClearInBox(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, changed);
    } else {
        ClearInBox(GL_COLOR_BUFFER_BIT, changed);
        ClearInBox(GL_DEPTH_BUFFER_BIT, depth);
    }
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
    glTranslated(DriftReachX, DriftReachY, 0);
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

// The picture of the dial's window in this viewport, taken in the date ring's frame: the only
// place the ring can show and the dial needs blending, since elsewhere the dial is opaque.
// Empty when the dial has no window; the whole viewport with the shortcut off.
PixelBox DialWindowPicture()
{
    if (!FrameShortcuts.dialWindowOnly)
        return CurrentViewportBox();
    ModelBox window;
    if (!DialWindowBox(DialAboveDateRing, CoarsestDialLevel(DialAboveDateRing), window))
        return {0, 0, 0, 0};
    return ScreenBoxOf(window);
}

// The day's number turns to 6 o'clock, under the dial's window.
void DrawDateRing(const PixelBox& window)
{
    if (IsEmpty(window))
        return;
    glScissor(window.x, window.y, window.width, window.height);
    glEnable(GL_SCISSOR_TEST);
    BindTexture(DateRing);
    ApplyMaterial(TexturedMaterial);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotated(LocalTimeRecord.day * DateDegreesPerDay + 180, 0, 0, 1);
    CallPart(DateRingList);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    ApplyMaterial(CaseMaterial);
}

// The dial in the viewport's rows from bottom to top (exclusive), if there are any.
void CallDialInRows(const PixelBox& whole, int bottom, int top)
{
    if (top <= bottom)
        return;
    glScissor(whole.x, bottom, whole.width, top - bottom);
    CallPart(DialList);
}

// Blended over the date ring, which shows through the dial's transparent window. Where the
// dial is opaque, blending gives its own colour: so the viewport's rows from the window's
// top down are drawn blended and those above it straight, which saves reading them back.
void DrawDial(const PixelBox& window)
{
    const PixelBox whole = CurrentViewportBox();
    const int top = whole.y + whole.height;
    const int split = IsEmpty(window) ? whole.y : std::clamp(window.y + window.height, whole.y, top);
    ApplyMaterial(TexturedMaterial);
    BindTexture(DialFace);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_SCISSOR_TEST);
    CallDialInRows(whole, split, top);
    glEnable(GL_BLEND);
    CallDialInRows(whole, whole.y, split);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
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
    const PixelBox window = DialWindowPicture();
    DrawDateRing(window);
    CullBackFaces(false);
    glTranslated(0, 0, DialAboveDateRing);
    CallPart(DialWallList);
    CullBackFaces(true);
    DrawDial(window);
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

// This frame's watch in the current viewport (number viewport of the frame's) and projection.
void DrawPlacedWatch(int viewport, bool colourClearedWhole)
{
    ApplyPlacement();
    ClearAroundWatch(viewport, colourClearedWhole);
    DrawModel();
}

// How far behind the origin (scene units along -z) the motion the settings turn on can carry a
// hand: the drift moves the case-back centre on its sphere up to the sphere's depth plus its
// radius back, and a turned or tilted watch puts a hand up to its reach behind that centre.
double FarthestHandDepth()
{
    const bool drifts = SaverSettings.Translation != 0;
    double depth = drifts ? -InitialMotion.depthOffset + std::hypot(DriftReachX, DriftReachY) : 0;
    if (drifts || SaverSettings.Rotation != 0)
        depth += HandsReach * ModelScale;
    return depth;
}

}  // namespace

double PixelWidthInModel()
{
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0 || projection[0] <= 0 || projection[5] <= 0)
        return 0;
    // The clip w of a point on the view axis, its distance to the camera; across the viewport's
    // width or height the normalised coordinates run 2 per w times the scale on that axis.
    const double w = projection[15] - projection[11] * FarthestHandDepth();
    const double across = 2 * w / (projection[0] * viewport[2]);
    const double upright = 2 * w / (projection[5] * viewport[3]);
    return std::max(across, upright) / ModelScale;
}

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
    const bool whole = StartFrameRegion(viewports, count) || !FrameShortcuts.colourClearInChange;
    if (whole) {
        FrameRegion.changedWhole = true;
        glClear(GL_COLOR_BUFFER_BIT);
    }
    PlaceWatch();
    if (count <= 0) {
        DrawPlacedWatch(0, whole);
        return;
    }
    for (int i = 0; i < count; ++i) {
        SetView(viewports[i]);
        DrawPlacedWatch(i, whole);
    }
}

const ModelBox& WatchModelBox()
{
    return WatchBox;
}

PixelBox WatchScreenBox()
{
    return ScreenBoxOf(WatchBox);
}

void DrawWatchModel()
{
    DrawModel();
}
