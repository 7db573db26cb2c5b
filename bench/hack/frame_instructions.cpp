// Frame work counted in instructions: the native program's frame (DrawFrame and the swap)
// or a bare frame (clear colour and depth, swap) in a window of our own (1280 x 1024 unless
// WIDTH and HEIGHT are given), FRAMES times, inside DrawFrames alone. Run under callgrind
// with the rasteriser on the calling thread, a count is the same from run to run whatever the
// machine's load, which CPU time on a shared machine is not:
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect=DrawFrames
//       build/linux/bench/hack/frame_instructions watch|whole|before|bare [FRAMES [WIDTH HEIGHT]]
// Without valgrind it prints the CPU time per frame. "watch" is presented as the hack presents
// it (copied within the box it changed, where the driver can), "whole" the same with whole
// clears and presents, "before" the watch with all the frame's shortcuts off.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "hack/glx_surface.h"
#include "renderer/frame.h"
#include "renderer/gl_api.h"
#include "renderer/scene.h"
#include "settings/settings_record.h"

namespace {

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

void DrawAndPresent(const GlxSurface* surface, bool bare, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        if (bare)
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        else
            DrawFrame();
        PresentFrame(*surface);
    }
    glFinish();
}

}  // namespace

// Out of line and with C names, so that callgrind can tell the counted frames from the first
// ones, which also compile the shaders.
extern "C" __attribute__((noinline)) void DrawFirstFrames(const GlxSurface* surface, bool bare)
{
    DrawAndPresent(surface, bare, 3);
}

extern "C" __attribute__((noinline)) void DrawFrames(const GlxSurface* surface, bool bare, int frames)
{
    DrawAndPresent(surface, bare, frames);
}

int main(int argc, char** argv)
{
    const char* kind = argc > 1 ? argv[1] : "";
    const int frames = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 20;
    const int width = argc > 4 ? std::atoi(argv[3]) : 1280, height = argc > 4 ? std::atoi(argv[4]) : 1024;
    const bool bare = std::strcmp(kind, "bare") == 0, before = std::strcmp(kind, "before") == 0;
    const bool whole = std::strcmp(kind, "whole") == 0;
    if ((!bare && !before && !whole && std::strcmp(kind, "watch") != 0) || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: frame_instructions watch|whole|before|bare [FRAMES [WIDTH HEIGHT]]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_instructions: no display\n");
        return 1;
    }
    InstallQuietErrorHandler();
    GlxSurface surface{};
    std::string error;
    if (!OpenOwnWindow(display, width, height, &surface, &error)) {
        std::fprintf(stderr, "frame_instructions: %s\n", error.c_str());
        return 1;
    }
    FrameShortcuts = {!before, !before, !before, !before && !whole};
    SetupScene(surface.width, surface.height);
    DrawFirstFrames(&surface, bare);
    const double start = CpuSeconds();
    DrawFrames(&surface, bare, frames);
    std::printf("%s %dx%d: %.2f ms CPU per frame\n", kind, surface.width, surface.height,
                (CpuSeconds() - start) * 1000 / frames);
    ReleaseScene();
    CloseSurface(&surface);
    XCloseDisplay(display);
    return 0;
}
