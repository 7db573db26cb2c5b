// The motion of the watch from frame to frame: the angle of the rotation and the three
// angles of the drift through space. Platform-free; the frame turns them into transforms.
#pragma once

#include <cstdint>

// All angles in degrees. The angles are kept within one turn either way, so a run of any
// length turns GL's single-precision rotations by small, exact angles.
struct MotionRecord {
    double rotationAngle;  // angle of the rotation block
    double angleStep;      // per frame: Speed * 0.01 (the 0.01 in single precision)
    double driftStepX;     // angleStep * 0.5
    double driftStepZ;     // angleStep * 0.3
    double driftStepAxis;  // angleStep * 0.5
    double driftAngleX;
    double driftAngleZ;
    double driftAngleAxis;  // about the direction of (0, driftStepX, driftStepZ)
    double depthOffset;     // z translation of the drift
    bool stepsReady;        // the steps are computed on the first frame only
};

// Where every run starts.
extern const MotionRecord InitialMotion;

// One per process, for its whole life; neither scene setup nor a new window resets it.
extern MotionRecord MotionState;

// Computes the four steps from speed unless they are computed already.
void PrepareMotionSteps(int32_t speed);

// Frames for one whole turn of the rotation at speed (720 at the default 50): the cost of a
// frame follows the turn, so the benches measure over whole ones.
long FramesPerTurn(int32_t speed);

// One frame's step of the three drift angles.
void AdvanceDrift();

// One frame's step of the rotation angle. Past a full turn either way (strictly more than
// 360 or less than -360) it comes back into the turn, so exactly 360 stays 360 for a frame.
void AdvanceRotation();

// Whether the drift's third rotation has an axis at all (a speed of 0 gives it none).
bool DriftHasAxis();
