// The hack's clocks: local time for the hands (RefreshLocalTime, renderer/platform.h) and
// monotonic milliseconds for the stopwatch.
#pragma once

#include <cstdint>

// Milliseconds of CLOCK_MONOTONIC: unaffected by changes of the wall clock.
uint64_t MonotonicMilliseconds();
