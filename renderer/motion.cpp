// The motion state and its advance by one frame.
#include "renderer/motion.h"

#include <cmath>

namespace {

constexpr double FullTurn = 360;

// Leaves an angle within one turn either way: the picture is the same, and the angle
// stays small enough for GL's single-precision rotations however long the run.
double KeepWithinTurn(double angle)
{
    if (angle > FullTurn || angle < -FullTurn)
        return std::fmod(angle, FullTurn);  // exact: the same as taking off whole turns
    return angle;
}

}  // namespace

const MotionRecord InitialMotion = {0.5, 0, 0, 0, 0, 0, 0, 0, -1.0, false};

MotionRecord MotionState = InitialMotion;

long FramesPerTurn(int32_t speed)
{
    return speed > 0 ? std::lround(360 / (speed * static_cast<double>(0.01f))) : 0;
}

void PrepareMotionSteps(int32_t speed)
{
    if (MotionState.stepsReady)
        return;
    MotionState.angleStep = speed * static_cast<double>(0.01f);
    MotionState.driftStepX = MotionState.angleStep * 0.5;
    MotionState.driftStepZ = MotionState.angleStep * 0.3;
    MotionState.driftStepAxis = MotionState.angleStep * 0.5;
    MotionState.stepsReady = true;
}

void AdvanceDrift()
{
    MotionState.driftAngleX = KeepWithinTurn(MotionState.driftAngleX + MotionState.driftStepX);
    MotionState.driftAngleZ = KeepWithinTurn(MotionState.driftAngleZ + MotionState.driftStepZ);
    MotionState.driftAngleAxis = KeepWithinTurn(MotionState.driftAngleAxis + MotionState.driftStepAxis);
}

void AdvanceRotation()
{
    MotionState.rotationAngle = KeepWithinTurn(MotionState.rotationAngle + MotionState.angleStep);
}

bool DriftHasAxis()
{
    return MotionState.driftStepX != 0 || MotionState.driftStepZ != 0;
}
