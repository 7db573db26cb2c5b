// The middle value of a bench's rounds: what the benches report, as the machine's load
// moves single rounds by tens of percent.
#pragma once

#include <algorithm>
#include <vector>

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
