// The golden front view the Windows frame test draws (tests/golden/front_view_128.ppm: 128²,
// the defaults without rotation and drift, 10:08:37 on the 22nd, stopwatch at zero), and the
// same comparison that test makes.
#pragma once

#include "settings/settings_record.h"
#include "support/picture_measures.h"

constexpr int FrontViewSize = 128;

// The defaults with Rotation and Translation off.
SaverSettingsRecord FrontViewSettings();

// Fails the current test unless picture matches the golden file within the Windows test's
// tolerance: mean difference under 2, under 1 % of the pixels off by more than 40.
void ExpectMatchesFrontViewGolden(const Picture& picture);
