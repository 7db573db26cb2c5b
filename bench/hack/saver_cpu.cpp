// The hack's frame loop as it runs under XScreenSaver, at the size of the screen: a frame, its
// present, then the pause of --delay (30 ms) before the next. CPU seconds per second of this
// process (the rasteriser's threads too) and, given its process id, of the X server, for the
// watch presented as the hack presents it (on this driver: copied within the box it changed),
// the watch cleared and swapped whole as before, and a bare GLX loop that clears and swaps at
// the watch's rate.
// The watch's cost follows its turn (face-on frames cost about twice the rest), so each case
// draws whole turns, counted in frames: TURNS times the frames of one turn at the default
// speed (720, about 24 s at the hack's rate), the bare loop as many. Cases run in interleaved
// rounds; medians and the ratios against the bare loop of the same round are reported, with
// the frames counted.
// Usage: saver_cpu [--default-only] [ROUNDS [TURNS [X_SERVER_PID]]]; --default-only leaves
// out the whole frames.
#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/median.h"
#include "common/turns_arguments.h"
#include "hack/glx_surface.h"
#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/gl_api.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "settings/settings_record.h"

namespace {

constexpr long DelayMicroseconds = 30000;  // the hack's default --delay
constexpr int WarmUpFrames = 15;

double ClockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// User and system time of another process, 0 when it cannot be read.
double ProcessSeconds(long pid)
{
    if (pid <= 0)
        return 0;
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file)
        return 0;
    char text[1024] = "";
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = 0;
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    const char* at = std::strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (!at || std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return 0;
    return static_cast<double>(user + system) / sysconf(_SC_CLK_TCK);
}

void Pause(double seconds)
{
    if (seconds <= 0)
        return;
    timespec pause = {static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
    nanosleep(&pause, nullptr);
}

struct Measure {
    double framesPerSecond;
    double cpuPerSecond;
    double serverPerSecond;
    long frames;
    double seconds;
};

enum class Kind { Watch, WatchWhole, Bare };

// One frame of the kind, presented: the whole frames and the bare loop swap, as the hack did
// before it copied.
void Frame(const GlxSurface& surface, Kind kind)
{
    GlxSurface swapped = surface;
    swapped.copySubBuffer = nullptr;
    if (kind == Kind::Bare)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    else
        DrawFrame();
    PresentFrame(kind == Kind::Watch ? surface : swapped);
}

// The hack's loop (a pause after each frame), or with a period, frames at that rate: a few
// frames to warm up, then frameCount measured ones.
Measure Run(GlxSurface* surface, Kind kind, long frameCount, double period, long serverPid)
{
    FrameShortcuts.colourClearInChange = kind != Kind::WatchWhole;
    ForgetSurfacePixels();
    WindowChanges changes{};
    double start = 0, cpuStart = 0, serverStart = 0;
    for (long frame = -WarmUpFrames; frame < frameCount; ++frame) {
        if (frame == 0) {
            start = ClockSeconds(CLOCK_MONOTONIC);
            cpuStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            serverStart = ProcessSeconds(serverPid);
        }
        HandleSurfaceEvents(surface, &changes);
        const double frameStart = ClockSeconds(CLOCK_MONOTONIC);
        Frame(*surface, kind);
        Pause(period > 0 ? period - (ClockSeconds(CLOCK_MONOTONIC) - frameStart) : DelayMicroseconds * 1e-6);
    }
    const double wall = ClockSeconds(CLOCK_MONOTONIC) - start;
    return {frameCount / wall, (ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / wall,
            (ProcessSeconds(serverPid) - serverStart) / wall, frameCount, wall};
}

}  // namespace

int main(int argc, char** argv)
{
    const TurnsArguments arguments = ReadTurnsArguments(argc, argv, 3);
    const bool defaultOnly = arguments.defaultOnly;
    const int rounds = arguments.rounds;
    const long turns = arguments.turns;
    const long turnFrames = arguments.turnFrames;
    const long serverPid = argc > arguments.next ? std::atol(argv[arguments.next]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "saver_cpu: no display\n");
        return 1;
    }
    InstallQuietErrorHandler();
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    GlxSurface surface{};
    std::string error;
    if (!OpenOwnWindow(display, width, height, &surface, &error)) {
        std::fprintf(stderr, "saver_cpu: %s\n", error.c_str());
        return 1;
    }
    const bool copies = surface.copySubBuffer != nullptr;
    SaverSettings = DefaultSettings();
    SetupScene(surface.width, surface.height);

    const char* names[] = {"watch, as presented", "watch, whole frames", "bare loop at the watch's rate"};
    const Kind kinds[] = {Kind::Watch, Kind::WatchWhole, Kind::Bare};
    constexpr int BareCase = 2;
    std::vector<double> fps[3], cpu[3], server[3], ratio[3], frames[3];
    for (int round = 0; round < rounds; ++round) {
        Measure measures[3] = {};
        for (int i = 0; i < 3; ++i)
            if (!(defaultOnly && kinds[i] == Kind::WatchWhole))
                measures[i] = Run(&surface, kinds[i], turnFrames,
                                  kinds[i] == Kind::Bare ? 1 / measures[0].framesPerSecond : 0, serverPid);
        for (int i = 0; i < 3; ++i) {
            if (measures[i].frames == 0)
                continue;
            fps[i].push_back(measures[i].framesPerSecond);
            cpu[i].push_back(measures[i].cpuPerSecond);
            server[i].push_back(measures[i].serverPerSecond);
            ratio[i].push_back(measures[i].cpuPerSecond / measures[BareCase].cpuPerSecond);
            frames[i].push_back(measures[i].frames);
            std::printf("round %d: %s %.3f CPU s/s, %.2f x bare, %ld frames in %.1f s\n", round + 1, names[i],
                        measures[i].cpuPerSecond, ratio[i].back(), measures[i].frames, measures[i].seconds);
        }
        std::fflush(stdout);
    }
    std::printf("%dx%d, presented by %s, %d rounds of %ld turn(s) (%ld frames at speed %d), medians\n", surface.width,
                surface.height, copies ? "glXCopySubBufferMESA" : "glXSwapBuffers", rounds, turns, turnFrames,
                DefaultSettings().Speed);
    std::printf("%-32s %10s %8s %10s %8s %15s %12s\n", "case", "frames/s", "frames", "CPU s/s", "ratio", "ratio range",
                "server s/s");
    for (int i = 0; i < 3; ++i) {
        if (fps[i].empty())
            continue;
        const auto range = std::minmax_element(ratio[i].begin(), ratio[i].end());
        std::printf("%-32s %10.1f %8.0f %10.3f %8.2f %7.2f-%-7.2f %12.4f\n", names[i], Median(fps[i]),
                    Median(frames[i]), Median(cpu[i]), Median(ratio[i]), *range.first, *range.second,
                    Median(server[i]));
    }
    ReleaseScene();
    ResetRendererState();
    CloseSurface(&surface);
    XCloseDisplay(display);
    return 0;
}
