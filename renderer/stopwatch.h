// The stopwatch counters that drive the chronograph hands.
// Platform-free: the renderer reads them.
#pragma once

#include <cstdint>

struct StopwatchCounters {
    int32_t tickCount;    // fifths of a second within the current minute, 0 to 299
    int32_t minuteCount;  // completed minutes, modulo 30
};

// One per process; zeroed whenever a saver window is created.
extern StopwatchCounters StopwatchState;

// The measured time one tick stands for.
constexpr uint64_t StopwatchTickMilliseconds = 200;

// Advances the counters by one tick.
void StopwatchTick();

// Zeroes the counters and starts measuring from startMilliseconds.
void ResetStopwatch(uint64_t startMilliseconds);

// Applies one tick for every 200 ms that has passed since the last tick applied,
// so the hands follow measured time however late or merged the timer messages come.
void AdvanceStopwatch(uint64_t nowMilliseconds);
