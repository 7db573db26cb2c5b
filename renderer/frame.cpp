// Frame composition: clears, applies the drift and the rotation, builds the case body, the
// date ring and the dial from quadrics and calls the part lists, turning the hands to the
// time and the stopwatch. Expects the state scene setup leaves (CaseMaterial current,
// texturing and blending off, modelview selected) and leaves it so, with the motion's
// transforms on the modelview matrix and the DialFace texture bound.
#include "renderer/frame.h"

#include "renderer/gl_api.h"
#include "renderer/materials.h"
#include "renderer/motion.h"
#include "renderer/part_lists.h"
#include "renderer/parts/parts.h"
#include "renderer/texture_images.h"
#include "renderer/tessellation.h"
#include "settings/settings_record.h"
#include "renderer/local_time.h"
#include "renderer/stopwatch.h"

namespace {

constexpr double ModelScale = 0.4;
constexpr double DateDegreesPerDay = 11.61;

// One quadric per frame, with texture coordinates for the textured pieces. Null when GLU
// cannot make one: the pieces drawn with it are then left out.
GLUquadric* NewFrameQuadric()
{
    GLUquadric* quadric = gluNewQuadric();
    if (quadric)
        gluQuadricTexture(quadric, GL_TRUE);
    return quadric;
}

void DrawDisk(GLUquadric* quadric, double outerRadius)
{
    if (quadric)
        gluDisk(quadric, 0, outerRadius, QuadricSlices, DiskLoops);
}

// From the current origin along +z, base radius at the origin.
void DrawCylinder(GLUquadric* quadric, double baseRadius, double topRadius, double height)
{
    if (quadric)
        gluCylinder(quadric, baseRadius, topRadius, height, QuadricSlices, CylinderStacks);
}

void BindTexture(TextureSlotIndex slot)
{
    glBindTexture(GL_TEXTURE_2D, TextureSlots[slot].textureName);
}

// The drift moves the case-back centre on a sphere about (0, 0, -1), turning the watch
// with it. The third rotation turns about the direction that (0, driftAngleX, driftAngleZ)
// keeps while both grow by their steps: that of (0, driftStepX, driftStepZ).
void ApplyDrift()
{
    AdvanceDrift();
    glTranslated(0, 0, MotionState.depthOffset);
    glRotated(-MotionState.driftAngleX, 1, 0, 0);
    glRotated(MotionState.driftAngleZ, 0, 0, 1);
    if (DriftHasAxis())
        glRotated(MotionState.driftAngleAxis, 0, MotionState.driftStepX, MotionState.driftStepZ);
    glTranslated(1, 0.7, 0);
}

void ApplyRotation(int32_t kind)
{
    switch (kind) {
    case 1:  // tumbling
        glRotated(MotionState.rotationAngle, 0, 0.8, 0);
        glRotated(-MotionState.rotationAngle, 0.1, 0, 0.3);
        break;
    case 2:  // about the vertical axis
        glRotated(MotionState.rotationAngle, 0, 1, 0);
        break;
    }
}

// Drawn in the model turned upside down, from the back plane toward the front.
void DrawCaseBack(GLUquadric* quadric)
{
    const bool textured = SaverSettings.DeckelTextur != 0;
    if (textured) {
        ApplyMaterial(TexturedMaterial);
        BindTexture(CaseBack);
        glEnable(GL_TEXTURE_2D);
    }
    DrawDisk(quadric, 2.75);
    glTranslated(0, 0, -0.1);
    if (textured)
        BindTexture(CaseSide);
    DrawCylinder(quadric, 2.98, 2.75, 0.1);  // bevel
    glTranslated(0, 0, -0.04);
    DrawCylinder(quadric, 2.98, 2.98, 0.04);  // collar
    if (textured) {
        glDisable(GL_TEXTURE_2D);
        ApplyMaterial(CaseMaterial);
    }
}

// The day's number turns to 6 o'clock, under the dial's window.
void DrawDateRing(GLUquadric* quadric)
{
    BindTexture(DateRing);
    ApplyMaterial(TexturedMaterial);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotated(LocalTimeRecord.day * DateDegreesPerDay + 180, 0, 0, 1);
    DrawDisk(quadric, 2.58);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    ApplyMaterial(CaseMaterial);
}

// Blended over the date ring, which shows through the dial's transparent window.
void DrawDial(GLUquadric* quadric)
{
    glEnable(GL_BLEND);
    ApplyMaterial(TexturedMaterial);
    BindTexture(DialFace);
    glEnable(GL_TEXTURE_2D);
    DrawDisk(quadric, 2.59548);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void DrawCentrePin(GLUquadric* quadric)
{
    ApplyMaterial(PinMaterial);
    DrawCylinder(quadric, 0.02, 0.02, 0.3);
    ApplyMaterial(CaseMaterial);
}

void CallTurned(PartListIndex list, double degrees)
{
    glPushMatrix();
    glRotated(degrees, 0, 0, 1);
    glCallList(PartLists[list].listName);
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
    glCallList(PartLists[SmallSecondsHandList].listName);
    glPopMatrix();
}

// The watch from its scaled model frame on; the matrix is saved around it.
void DrawModel(GLUquadric* quadric)
{
    glPushMatrix();
    glScaled(ModelScale, ModelScale, ModelScale);
    glRotated(180, 1, 0, 0);
    DrawCaseBack(quadric);
    glTranslated(0, 0, -0.15);
    DrawCylinder(quadric, 3.38, 2.98, 0.15);  // flank
    glTranslated(0, 0, -0.6);
    DrawCylinder(quadric, 3.38, 3.38, 0.6);  // case band
    glRotated(180, 1, 0, 0);  // upright again, at the top of the case band
    glCallList(PartLists[BezelRimList].listName);
    glTranslated(0, 0, -0.27);
    glCallList(PartLists[TachymeterRingList].listName);
    glTranslated(0, 0, -0.3);
    DrawDateRing(quadric);
    glTranslated(0, 0, 0.05);
    DrawCylinder(quadric, 2.58, 2.58, 0.25);  // dial wall
    DrawDial(quadric);
    DrawCentrePin(quadric);
    DrawTimeHands();
    DrawStopSecondsHand(StopwatchState.tickCount);
    DrawStopMinuteHand(StopwatchState.minuteCount);
    glCallList(PartLists[CrystalList].listName);
    if (SaverSettings.Bedienknoepfe != 0)
        glCallList(PartLists[CrownAndPushersList].listName);
    glPopMatrix();
}

} // namespace

void DrawFrame()
{
    PrepareMotionSteps(SaverSettings.Speed);
    RefreshLocalTime();
    DrawWatch();
}

void DrawWatch()
{
    GLUquadric* quadric = NewFrameQuadric();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (SaverSettings.Translation != 0)
        ApplyDrift();
    if (SaverSettings.Rotation != 0)
        ApplyRotation(SaverSettings.Rotationsart);
    AdvanceRotation();
    DrawModel(quadric);
    if (quadric)
        gluDeleteQuadric(quadric);
}

void DrawWatchModel()
{
    GLUquadric* quadric = NewFrameQuadric();
    DrawModel(quadric);
    if (quadric)
        gluDeleteQuadric(quadric);
}
