// The stopwatch counters: wrapping, and counting measured time rather than messages.
#include "renderer/stopwatch.h"

#include <gtest/gtest.h>

namespace {

struct TickCase {
    int ticks;
    int32_t tickCount;
    int32_t minuteCount;
};

TEST(Stopwatch, TickCountersWrap)
{
    const TickCase cases[] = {
        {1, 1, 0}, {299, 299, 0}, {300, 0, 1}, {301, 1, 1}, {8999, 299, 29}, {9000, 0, 0}, {9300, 0, 1},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.ticks);
        StopwatchState = {0, 0};
        for (int i = 0; i < c.ticks; ++i)
            StopwatchTick();
        EXPECT_EQ(StopwatchState.tickCount, c.tickCount);
        EXPECT_EQ(StopwatchState.minuteCount, c.minuteCount);
    }
}

TEST(Stopwatch, FollowsMeasuredTimeNotMessages)
{
    const uint64_t start = 1000000;
    ResetStopwatch(start);
    // Many messages within one fifth of a second add nothing.
    for (int i = 0; i < 50; ++i)
        AdvanceStopwatch(start + 199);
    EXPECT_EQ(StopwatchState.tickCount, 0);

    // One late message catches up on every tick that is due.
    AdvanceStopwatch(start + 1000);
    EXPECT_EQ(StopwatchState.tickCount, 5);

    // Timer messages every 166 ms for one minute: exactly 300 ticks, one revolution.
    ResetStopwatch(start);
    for (uint64_t t = start; t <= start + 60000; t += 166)
        AdvanceStopwatch(t);
    AdvanceStopwatch(start + 60000);
    EXPECT_EQ(StopwatchState.tickCount, 0);
    EXPECT_EQ(StopwatchState.minuteCount, 1);

    // Fifteen minutes and a half in one go, then a clock that seems to step back.
    ResetStopwatch(start);
    AdvanceStopwatch(start + 15 * 60000 + 30000);
    EXPECT_EQ(StopwatchState.tickCount, 150);
    EXPECT_EQ(StopwatchState.minuteCount, 15);
    AdvanceStopwatch(start + 10);
    EXPECT_EQ(StopwatchState.tickCount, 150);
}

TEST(Stopwatch, LongStallSkipsWholeLaps)
{
    const uint64_t start = 5;
    ResetStopwatch(start);
    // Ten hours and 3.4 seconds: 20 laps of 30 minutes plus 17 ticks.
    AdvanceStopwatch(start + 10ull * 3600 * 1000 + 3400);
    EXPECT_EQ(StopwatchState.tickCount, 17);
    EXPECT_EQ(StopwatchState.minuteCount, 0);
    AdvanceStopwatch(start + 10ull * 3600 * 1000 + 3400 + 60000);
    EXPECT_EQ(StopwatchState.tickCount, 17);
    EXPECT_EQ(StopwatchState.minuteCount, 1);
}

}  // namespace
