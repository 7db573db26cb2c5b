// Stopwatch counting: ticks of 200 ms of measured time, 300 to a revolution.
#include "renderer/stopwatch.h"

StopwatchCounters StopwatchState{};

namespace {

// The start of measuring and the number of ticks applied since, reset with the counters.
struct StopwatchClock {
    uint64_t startMilliseconds;
    uint64_t ticksApplied;
};
StopwatchClock Clock{};

}  // namespace

void StopwatchTick()
{
    StopwatchState.tickCount += 1;
    if (StopwatchState.tickCount == 300) {
        StopwatchState.tickCount = 0;
        StopwatchState.minuteCount = (StopwatchState.minuteCount + 1) % 30;
    }
}

void ResetStopwatch(uint64_t startMilliseconds)
{
    StopwatchState = {0, 0};
    Clock = {startMilliseconds, 0};
}

void AdvanceStopwatch(uint64_t nowMilliseconds)
{
    if (nowMilliseconds < Clock.startMilliseconds)
        return;
    const uint64_t ticksDue = (nowMilliseconds - Clock.startMilliseconds) / StopwatchTickMilliseconds;
    if (ticksDue <= Clock.ticksApplied)
        return;
    // A whole lap of 30 minutes leaves the counters as they were: skip laps after a long stall
    // instead of ticking through them.
    constexpr uint64_t TicksPerLap = 300 * 30;
    if (ticksDue - Clock.ticksApplied > TicksPerLap)
        Clock.ticksApplied += (ticksDue - Clock.ticksApplied) / TicksPerLap * TicksPerLap;
    for (; Clock.ticksApplied < ticksDue; ++Clock.ticksApplied)
        StopwatchTick();
}
