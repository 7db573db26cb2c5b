// The reset of the renderer's process-wide records.
#include "renderer/renderer_state.h"

#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/lighting.h"
#include "renderer/local_time.h"
#include "renderer/motion.h"
#include "renderer/parts/parts.h"
#include "renderer/stopwatch.h"
#include "settings/settings_record.h"

void ResetRendererState()
{
    SaverSettings = DefaultSettings();
    MotionState = InitialMotion;
    LocalTimeRecord = {};
    StopwatchState = {0, 0};
    FrameRegion = {};
    FrameShortcuts = {true, true, true, true};
    // Lasts until the next SetupScene, which scales the light again from SaverSettings.Helligkeit.
    ScaleLightByBrightness(100);
    // At 0 the max in DrawHandBlade yields the modelled half-width; hands already in display lists
    // keep their recorded width.
    SetLeastHandWidth(0);
}
