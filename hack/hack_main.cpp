// The XScreenSaver hack's entry point: reads the options, finds the window to draw on and
// draws the watch there, one frame per delay, until SIGTERM or the window's end.
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "hack/clock.h"
#include "hack/glx_surface.h"
#include "hack/options.h"
#include "hack/texture_loader.h"
#include "renderer/frame.h"
#include "renderer/local_time.h"
#include "renderer/part_lists.h"
#include "renderer/platform.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "settings/settings_record.h"

namespace {

constexpr int OwnWindowWidth = 800;
constexpr int OwnWindowHeight = 600;

// Set by SIGTERM (how XScreenSaver ends a hack), SIGINT and SIGHUP.
volatile sig_atomic_t StopRequested = 0;

void OnStopSignal(int) { StopRequested = 1; }

// Without SA_RESTART, so the pause between frames ends at once.
void CatchStopSignals()
{
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int Fail(const std::string& text)
{
    std::fprintf(stderr, "orvik-kv27: %s\n", text.c_str());
    return 1;
}

// The window --root means: XScreenSaver's, named in XSCREENSAVER_WINDOW, else the root.
bool RootTarget(Display* display, Window* window, std::string* error)
{
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (!named || !*named) {
        *window = DefaultRootWindow(display);
        return true;
    }
    unsigned long id = 0;
    if (!ParseWindowId(named, &id)) {
        *error = std::string("XSCREENSAVER_WINDOW is no window id: \"") + named + "\"";
        return false;
    }
    *window = id;
    return true;
}

bool OpenSurface(Display* display, const HackOptions& options, GlxSurface* surface, std::string* error)
{
    Window window = options.windowId;
    switch (options.target) {
    case DrawTarget::OwnWindow:
        return OpenOwnWindow(display, OwnWindowWidth, OwnWindowHeight, surface, error);
    case DrawTarget::RootWindow:
        if (!RootTarget(display, &window, error))
            return false;
        break;
    case DrawTarget::GivenWindow:
        break;
    }
    return AttachToWindow(display, window, surface, error);
}

void Pause(long microseconds)
{
    timespec pause = {microseconds / 1000000, (microseconds % 1000000) * 1000};
    nanosleep(&pause, nullptr);  // a stop signal ends it early
}

// Frames until a stop signal, or until the window is gone or asked to close.
void RunFrames(GlxSurface* surface, long delayMicroseconds)
{
    RefreshLocalTime();
    ResetStopwatch(MonotonicMilliseconds());
    SetupScene(surface->width, surface->height);
    bool resized = false;
    while (!StopRequested && HandleSurfaceEvents(surface, &resized)) {
        if (resized)
            SetupScene(surface->width, surface->height);
        if (SaverSettings.Stopuhr != 0)
            AdvanceStopwatch(MonotonicMilliseconds());
        DrawFrame();
        PresentFrame(*surface);
        Pause(delayMicroseconds);
    }
    if (!SurfaceLost(*surface)) {
        ReleaseSceneTextures();
        ReleasePartLists();
    }
}

// A window we may not draw on still is ours until it goes: XScreenSaver restarts a hack
// that exits at once, so wait for the stop signal or the window's end instead.
void WaitForWindowEnd(GlxSurface* surface)
{
    bool resized = false;
    while (!StopRequested && HandleSurfaceEvents(surface, &resized)) {
        XSync(surface->display, False);
        Pause(100000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    HackOptions options{};
    std::string error;
    if (!ParseHackOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "orvik-kv27: %s; %s\n", error.c_str(), UsageLine().c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (!LoadEmbeddedPictures(&error))
        return Fail("broken picture " + error);
    SaverSettings = options.settings;
    CatchStopSignals();

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Fail("cannot open the X display");
    InstallQuietErrorHandler();
    GlxSurface surface{};
    if (!OpenSurface(display, options, &surface, &error)) {
        if (!surface.window || options.target == DrawTarget::OwnWindow || SurfaceLost(surface)) {
            XCloseDisplay(display);
            return Fail(error);
        }
        std::fprintf(stderr, "orvik-kv27: %s\n", error.c_str());
        WaitForWindowEnd(&surface);
    } else {
        RunFrames(&surface, options.delayMicroseconds);
    }
    CloseSurface(&surface);
    XCloseDisplay(display);
    return 0;
}
