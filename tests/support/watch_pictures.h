// Real frames of the watch for tests: a GL test window with the scene set up on it, frames
// drawn at a chosen time and stopwatch state and read back, projection of dial points to
// the screen; the measures by which tests compare pictures come with picture_measures.h.
#pragma once

#include "renderer/depth_buffer.h"
#include "renderer/local_time.h"
#include "renderer/stopwatch.h"
#include "settings/settings_record.h"
#include "support/gl_test_window.h"
#include "support/picture_measures.h"

// The largest picture a test draws. One window serves a whole test program: under Wine
// making and closing a window costs seconds. A smaller scene draws into its lower left.
constexpr int SceneWindowSize = 1024;

// Opens the GL test window, with the saver's depth buffer unless told another size, and
// points the texture loader at this program's resources.
bool OpenSceneWindow(int depthBits = SaverDepthBits, TestFormat choice = TestFormat::Picked);
// Releases the textures and lists while the context is current, then closes the window.
void CloseSceneWindow();

// The defaults, with Rotation and Translation off: the watch faces the viewer, 12 at the top.
SaverSettingsRecord FrontViewSettings();

// A local time with only the fields the watch reads set.
LocalTime WatchTime(int hour, int minute, int second, int day);

// Sets the time and the stopwatch, draws one frame with DrawWatch and reads it back.
Picture DrawWatchPicture(const LocalTime& time, const StopwatchCounters& stopwatch);
// The back buffer within the viewport.
Picture ReadPicture();

// Window coordinates (pixels, y up) of a point in the front view's dial frame: origin at the
// dial centre on the dial plane, +y toward 12, +x toward 3, +z toward the viewer.
struct ScreenPoint {
    double x;
    double y;
};
// Window coordinates of (x, y, z) under the given modelview matrix, with the current
// projection and viewport.
ScreenPoint ProjectPoint(const double* modelview, double x, double y, double z);
ScreenPoint ProjectDialPoint(double x, double y, double z);
// The same for a point of the upright model frame (case back at z = 0) turned half a turn
// about the vertical axis, as the watch stands with its back to the camera.
ScreenPoint ProjectBackViewPoint(double x, double y, double z);
