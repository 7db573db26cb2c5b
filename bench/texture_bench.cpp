// How long the five pictures take to become texture images: the loader's one GetDIBits call per
// bitmap against the walk of one GetPixel call per pixel, median of several runs each.
// Usage: texture_bench [runs]   (default 9; the walk runs a third as often, at least 3 times)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "renderer/platform.h"
#include "renderer/texture_images.h"
#include "resources/texture_bitmaps.h"
#include "shell/saver_handles.h"
#include "tests/support/pixel_walk.h"

namespace {

// Times are in milliseconds; runs is the number of samples they were drawn from.
struct Timing {
    double median, fastest, slowest;
    int runs;
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    // The counter difference is in ticks and the frequency in ticks per second: 25,000 ticks at
    // 10,000,000 per second give 2.5 ms.
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Takes its own copy because sorting reorders it. The list must hold at least one time, since
// front() and back() of an empty vector are undefined.
Timing Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // An even count has no middle element, so the two around the middle are averaged: 1, 2, 4, 9
    // gives (2 + 4) / 2 = 3.
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back(), static_cast<int>(n)};
}

// Only convert() runs between the two counter readings; storing and sorting the times stay outside
// the measurement. runs must be at least 1 for Summarise.
template <typename Conversion>
Timing TimeRuns(int runs, Conversion convert)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        convert();
        QueryPerformanceCounter(&end);
        times.push_back(Milliseconds(start, end, frequency));
    }
    return Summarise(times);
}

// Images are appended in slot order, so LoaderMatchesWalk can pair walked[i] with TextureSlots[i].
std::vector<std::vector<uint8_t>> WalkAllPictures()
{
    std::vector<std::vector<uint8_t>> images;
    for (int index = 0; index < TextureSlotCount; ++index) {
        const TextureSlot& slot = TextureSlots[index];
        images.push_back(WalkPicturePixels(SaverInstanceHandle, SaverWindowHandle,
                                           TextureBitmapId(static_cast<TextureSlotIndex>(index)), slot.size,
                                           slot.keyed));
    }
    return images;
}

bool LoaderMatchesWalk(const std::vector<std::vector<uint8_t>>& walked)
{
    for (int i = 0; i < TextureSlotCount; ++i) {
        const TextureSlot& slot = TextureSlots[i];
        const size_t bytes = static_cast<size_t>(slot.size) * slot.size * 4;
        // The length is compared first, so memcmp cannot read past the end of a walked image of
        // another size.
        if (walked[i].size() != bytes || std::memcmp(walked[i].data(), slot.pixels, bytes) != 0)
            return false;
    }
    return true;
}

void PrintRow(const char* method, const Timing& t)
{
    std::printf("%-32s %10.2f %10.2f %10.2f %6d\n", method, t.median, t.fastest, t.slowest, t.runs);
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi yields 0 for text that is no number, and max raises that and negative counts to 1, so
    // there is a sample to summarise.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = nullptr;  // the screen's device context

    long pixels = 0;
    for (const TextureSlot& slot : TextureSlots)
        pixels += static_cast<long>(slot.size) * slot.size;

    const Timing loader = TimeRuns(runs, [] { LoadTextureImages(); });
    std::vector<std::vector<uint8_t>> walked;
    // Integer division: 9 runs give 3 walks, 30 give 10. Each walk replaces walked, so the last
    // one is left for the comparison below.
    const Timing walk = TimeRuns(std::max(3, runs / 3), [&walked] { walked = WalkAllPictures(); });

    std::printf("The five pictures, %ld pixels, converted to RGBA texture images\n\n", pixels);
    std::printf("%-32s %10s %10s %10s %6s\n", "method", "median ms", "min ms", "max ms", "runs");
    PrintRow("LoadTextureImages (GetDIBits)", loader);
    PrintRow("per-pixel walk (GetPixel)", walk);
    std::printf("\nspeed-up of the median: %.0f x\n", loader.median > 0 ? walk.median / loader.median : 0.0);
    const bool same = LoaderMatchesWalk(walked);
    std::printf("same bytes: %s\n", same ? "yes" : "NO");
    // The exit status reports whether the bytes match, not how fast either method was.
    return same ? 0 : 1;
}
