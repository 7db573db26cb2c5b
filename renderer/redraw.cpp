// The test for a frame that would show nothing new, and for one the window needs.
#include "renderer/redraw.h"

#include "renderer/local_time.h"
#include "renderer/stopwatch.h"
#include "settings/settings_record.h"

PictureState CurrentPictureState()
{
    // The order must follow PictureState's fields: day to second share one type, so a swap would
    // still compile.
    return {true,
            LocalTimeRecord.day,
            LocalTimeRecord.hour,
            LocalTimeRecord.minute,
            LocalTimeRecord.second,
            StopwatchState.tickCount,
            StopwatchState.minuteCount};
}

bool FrameWouldChange(const PictureState& lastDrawn)
{
    // Before a first frame the other fields of lastDrawn describe no picture, so they are not
    // compared.
    if (SaverSettings.Rotation != 0 || SaverSettings.Translation != 0 || !lastDrawn.drawn)
        return true;
    const PictureState now = CurrentPictureState();
    // Testing for inequality, not for later, also catches a clock set back, say from 10:00:05 to
    // 09:00:05.
    return now.day != lastDrawn.day || now.hour != lastDrawn.hour || now.minute != lastDrawn.minute ||
           now.second != lastDrawn.second || now.tickCount != lastDrawn.tickCount ||
           now.minuteCount != lastDrawn.minuteCount;
}

bool FrameDue(const PictureState& lastDrawn, const WindowChanges& changes)
{
    return changes.exposed || changes.resized || FrameWouldChange(lastDrawn);
}
