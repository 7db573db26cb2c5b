// When a frame is worth drawing: always while the watch turns or drifts and before the first
// frame; for a still watch only when the second, the minute, the hour, the day or a
// stopwatch count it shows has moved on, never for the milliseconds or the month alone; and
// whenever the window was exposed or resized.
#include "renderer/redraw.h"

#include <gtest/gtest.h>

#include "renderer/local_time.h"
#include "renderer/renderer_state.h"
#include "renderer/stopwatch.h"
#include "settings/settings_record.h"

namespace {

struct RedrawCase {
    const char* name;
    int32_t rotation, translation;
    bool drawnBefore;
    void (*change)();  // what happened since the last frame drawn
    bool wouldChange;
};

// clang-format off
void Nothing() {}
void NextMillisecond() { LocalTimeRecord.milliseconds = 999; }
void NextMonth() { LocalTimeRecord.month = 6; }
void NextSecond() { LocalTimeRecord.second = 38; }
void NextMinute() { LocalTimeRecord.minute = 9; }
void NextHour() { LocalTimeRecord.hour = 11; }
void NextDay() { LocalTimeRecord.day = 23; }
void NextTick() { StopwatchState.tickCount = 1; }
void NextStopwatchMinute() { StopwatchState.minuteCount = 1; }
// clang-format on

TEST(FrameWouldChange, OnlyWhatThePictureShowsCounts)
{
    const RedrawCase cases[] = {
        {"still, nothing drawn yet", 0, 0, false, Nothing, true},
        {"still, nothing moved", 0, 0, true, Nothing, false},
        {"still, a millisecond", 0, 0, true, NextMillisecond, false},
        {"still, the month", 0, 0, true, NextMonth, false},
        {"still, a second", 0, 0, true, NextSecond, true},
        {"still, a minute", 0, 0, true, NextMinute, true},
        {"still, an hour", 0, 0, true, NextHour, true},
        {"still, a day", 0, 0, true, NextDay, true},
        {"still, a stopwatch tick", 0, 0, true, NextTick, true},
        {"still, a stopwatch minute", 0, 0, true, NextStopwatchMinute, true},
        {"turning, nothing moved", 1, 0, true, Nothing, true},
        {"drifting, nothing moved", 0, 1, true, Nothing, true},
        {"any other non-zero value turns", -7, 0, true, Nothing, true},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRendererState();
        SaverSettings.Rotation = c.rotation;
        SaverSettings.Translation = c.translation;
        LocalTimeRecord = {2024, 5, 3, 22, 10, 8, 37, 120};
        PictureState lastDrawn = CurrentPictureState();
        lastDrawn.drawn = c.drawnBefore;
        c.change();
        EXPECT_EQ(FrameWouldChange(lastDrawn), c.wouldChange);
    }
    ResetRendererState();
}

// A frame is due when the window needs one, whatever the picture would show; else when the
// picture would change.
TEST(FrameDue, TheWindowsNeedOrANewPicture)
{
    struct DueCase {
        const char* name;
        int32_t rotation;
        bool drawnBefore;
        void (*change)();
        WindowChanges window;
        bool due;
    };
    const DueCase cases[] = {
        {"still, nothing", 0, true, Nothing, {false, false}, false},
        {"still, exposed", 0, true, Nothing, {true, false}, true},
        {"still, resized", 0, true, Nothing, {false, true}, true},
        {"still, exposed and resized", 0, true, Nothing, {true, true}, true},
        {"still, a millisecond", 0, true, NextMillisecond, {false, false}, false},
        {"still, a second", 0, true, NextSecond, {false, false}, true},
        {"still, a stopwatch tick", 0, true, NextTick, {false, false}, true},
        {"still, nothing drawn yet", 0, false, Nothing, {false, false}, true},
        {"turning, nothing", 1, true, Nothing, {false, false}, true},
        {"turning, exposed", 1, true, Nothing, {true, false}, true},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRendererState();
        SaverSettings.Rotation = c.rotation;
        LocalTimeRecord = {2024, 5, 3, 22, 10, 8, 37, 120};
        PictureState lastDrawn = CurrentPictureState();
        lastDrawn.drawn = c.drawnBefore;
        c.change();
        EXPECT_EQ(FrameDue(lastDrawn, c.window), c.due);
    }
    ResetRendererState();
}

}  // namespace
