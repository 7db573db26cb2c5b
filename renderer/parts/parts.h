// The part operations recorded into the display lists, and the two stopwatch hands drawn
// every frame. The quadric pieces draw from the current origin and change no state (their
// file says how). Each part draws in the dial's frame (origin at the dial centre on the dial
// plane, +y toward 12, +x toward 3, +z toward the viewer) unless its file says otherwise,
// expects CaseMaterial current with texturing and blending off, and leaves them so.
#pragma once

// The dial disk's radius, across which its picture is spread.
constexpr double DialDiskRadius = 2.59548;

void DrawBezelRim();
void DrawTachymeterRing();
void DrawCrystal();

// The least width a hand's blade is drawn with, in model units: scene setup sets it to the
// width of one pixel before it records the hands, so that no hand falls between the pixels of
// a small viewport and vanishes. 0, the hands as modelled, until then.
void SetLeastHandWidth(double width);

void DrawHourHand();
void DrawMinuteHand();
void DrawSmallSecondsHand();
void DrawStopSecondsHand(int tickCount);
void DrawStopMinuteHand(int minuteCount);

void DrawCrown();
void DrawPushers();

void DrawCaseBackDisk();
void DrawBevel();
void DrawCollar();
void DrawFlank();
void DrawCaseBand();
void DrawDateRingDisk();
void DrawDialWall();
void DrawDialDisk();
void DrawCentrePin();
