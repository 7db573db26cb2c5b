// Reads the local wall clock through localtime_r (the TZ rules the C library applies) into
// the time record, and the monotonic clock for the stopwatch. The zone is looked at again
// before each reading, so that a change of the system's zone shows at once.
#include "hack/clock.h"

#include <time.h>

#include "renderer/local_time.h"
#include "renderer/platform.h"

void RefreshLocalTime()
{
    // localtime_r reads the zone once per process; tzset reads /etc/localtime again when the
    // file has changed (its inode or modification time), otherwise it costs one stat.
    tzset();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    if (!localtime_r(&now.tv_sec, &local))
        return;  // a time beyond tm's reach: keep showing the last one
    LocalTimeRecord = {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                       static_cast<uint16_t>(local.tm_wday),        static_cast<uint16_t>(local.tm_mday),
                       static_cast<uint16_t>(local.tm_hour),        static_cast<uint16_t>(local.tm_min),
                       static_cast<uint16_t>(local.tm_sec),         static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

uint64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}
