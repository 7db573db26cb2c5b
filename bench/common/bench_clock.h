// The benches' clock: the process's CPU time (user and kernel, all threads, the GL driver's
// rasteriser threads too) and the wall time, in seconds.
#pragma once

#include <windows.h>

struct Clock {
    double cpu;
    double wall;
};

inline double Seconds(const FILETIME& time)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return value.QuadPart * 1e-7;
}

inline Clock ReadClock()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return {Seconds(kernel) + Seconds(user), static_cast<double>(counter.QuadPart) / frequency.QuadPart};
}
