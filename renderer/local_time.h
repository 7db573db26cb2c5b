// The local-time snapshot that sets the hands and the date ring.
// Platform-free: the renderer reads it; each platform's clock fills it.
#pragma once

#include <cstdint>

// Field for field the Windows local-time record (SYSTEMTIME).
struct LocalTime {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;  // 0 Sunday to 6 Saturday
    uint16_t day;        // day of the month, 1 to 31: the date ring
    uint16_t hour;       // 0 to 23
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};

// One per process, valid from the saver window's creation on; the platform's
// RefreshLocalTime (renderer/platform.h) fills it.
extern LocalTime LocalTimeRecord;
