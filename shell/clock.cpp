// Reads the Windows local clock into the snapshot.
#include "renderer/local_time.h"
#include "renderer/platform.h"

#include <windows.h>

static_assert(sizeof(LocalTime) == sizeof(SYSTEMTIME), "LocalTime mirrors SYSTEMTIME field for field");

void RefreshLocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Filled by position, so the order must stay that of SYSTEMTIME: the day of the week stands
    // between month and day.
    LocalTimeRecord = {now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                       now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
}
