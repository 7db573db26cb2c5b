// What four samples a pixel cost the hack: CPU seconds per second of this process (the
// rasteriser's threads too) for the watch in a window of its own with one sample a pixel and
// with four, each presented as the hack presents it, beside a bare window with one sample
// that clears and swaps, at each size given. Every run is whole turns of the watch at the
// default speed (720 frames a turn, 24 s at 30 frames/s: a frame's cost follows the turn), each
// frame followed by the hack's 30 ms pause; the cases run in interleaved rounds, and the
// medians of the rounds and of the ratios against the bare window of the same round are
// reported.
// Usage: multisample_cpu [ROUNDS [TURNS [WIDTHxHEIGHT...]]] (default 3 rounds of one turn,
// 152x112 and 1280x1024)
#include <X11/Xlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/sample_rounds.h"
#include "hack/glx_surface.h"
#include "renderer/frame.h"
#include "renderer/gl_api.h"
#include "renderer/motion.h"
#include "renderer/part_lists.h"
#include "renderer/scene.h"
#include "settings/settings_record.h"

namespace {

constexpr timespec Delay = {0, 30000000};

double ClockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// The frames in a new window of the kind.
TurnMeasure RunTurns(Display* display, int width, int height, SampleCase kind, long frames)
{
    GlxSurface surface{};
    std::string error;
    if (!OpenOwnWindow(display, width, height, &surface, &error,
                       kind == SampleCase::Sampled ? OwnSamples::Everywhere : OwnSamples::Never)) {
        std::fprintf(stderr, "multisample_cpu: %s\n", error.c_str());
        std::exit(1);
    }
    SaverSettings = DefaultSettings();
    MotionState = InitialMotion;
    if (kind != SampleCase::Bare)
        SetupScene(surface.width, surface.height);
    WindowChanges changes{};
    HandleSurfaceEvents(&surface, &changes);
    GlxSurface swapped = surface;
    swapped.copySubBuffer = nullptr;
    const double wallStart = ClockSeconds(CLOCK_MONOTONIC), cpuStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (long frame = 0; frame < frames; ++frame) {
        HandleSurfaceEvents(&surface, &changes);
        if (kind == SampleCase::Bare) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            PresentFrame(swapped);
        } else {
            DrawFrame();
            PresentFrame(surface);
        }
        nanosleep(&Delay, nullptr);
    }
    const double wall = ClockSeconds(CLOCK_MONOTONIC) - wallStart;
    const TurnMeasure measure = {frames / wall, (ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / wall,
                                 surface.samples};
    if (kind != SampleCase::Bare) {
        ReleaseSceneTextures();
        ReleasePartLists();
    }
    CloseSurface(&surface);
    return measure;
}

}  // namespace

int main(int argc, char** argv)
{
    const SampleBenchPlan plan = ReadSampleBenchPlan(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "multisample_cpu: no display\n");
        return 1;
    }
    InstallQuietErrorHandler();
    ReportSampleRounds(plan, [display](int width, int height, SampleCase kind, long frames) {
        return RunTurns(display, width, height, kind, frames);
    });
    XCloseDisplay(display);
    return 0;
}
