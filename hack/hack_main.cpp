// The XScreenSaver hack's entry point: reads the options, finds the window to draw on and
// draws the watch there whenever a frame is due, until SIGTERM or the window's end.
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "hack/clock.h"
#include "hack/fps_overlay.h"
#include "hack/glx_surface.h"
#include "hack/options.h"
#include "hack/texture_loader.h"
#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/local_time.h"
#include "renderer/platform.h"
#include "renderer/redraw.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "settings/settings_record.h"

namespace {

// The own window's size unless --geometry gives one.
constexpr int OwnWindowWidth = 800;
constexpr int OwnWindowHeight = 600;

// The shortest wait after a turn of the loop that drew nothing: with --delay 0 a still watch
// would otherwise spin on the clock.
constexpr long IdleWaitMicroseconds = 10000;

// Set by SIGTERM (how XScreenSaver ends a hack), SIGINT and SIGHUP.
volatile sig_atomic_t StopRequested = 0;

// How long the loop has to notice a stop signal and end in order before the process ends
// outright: Xlib may be blocked on a server that does not answer (a grab by another client,
// a stopped server, a display that never completes its handshake), and xcb retries its poll
// after a signal.
constexpr suseconds_t StopGraceMicroseconds = 500000;

void OnStopSignal(int)
{
    if (StopRequested)
        _exit(0);  // a second stop signal: at once
    StopRequested = 1;
    itimerval grace = {{0, 0}, {0, StopGraceMicroseconds}};
    setitimer(ITIMER_REAL, &grace, nullptr);  // a bare system call on Linux, safe here
}

void OnStopGraceOver(int)
{
    _exit(0);
}

// Without SA_RESTART, so the pause between frames ends at once.
void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    action.sa_handler = OnStopGraceOver;
    sigaction(SIGALRM, &action, nullptr);
}

// With stdin, stdout or stderr closed, the next file opened (the X connection) would take
// its number, and a message for stderr would go into the X stream and break it.
void KeepStandardStreamsOpen()
{
    int fd = -1;
    while ((fd = open("/dev/null", O_RDWR)) >= 0 && fd <= STDERR_FILENO) {
    }
    if (fd > STDERR_FILENO)
        close(fd);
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
        *error = "XSCREENSAVER_WINDOW is no window id: " + Quoted(named);
        return false;
    }
    *window = id;
    return true;
}

// How the screens of a display are named, for a message about one that is not among them.
std::string ScreensOf(Display* display)
{
    const int count = ScreenCount(display);
    return count == 1 ? "its only screen is 0" : "its screens are 0 to " + std::to_string(count - 1);
}

// The display name without the screen it asks for (":1.2" gives ":1"), or empty when it
// asks for none.
std::string WithoutScreen(const std::string& name)
{
    const size_t colon = name.rfind(':');
    const size_t dot = colon == std::string::npos ? colon : name.find('.', colon);
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// The display the name (or DISPLAY) gives, on a screen it has; null, with the reason in
// *error, otherwise. XOpenDisplay takes a negative screen number and leaves Xlib's macros
// to read outside the screens; one beyond the last it refuses, without saying why.
Display* OpenDisplayOnItsScreen(const char* name, std::string* error)
{
    const std::string shown = XDisplayName(name);
    if (Display* display = XOpenDisplay(name)) {
        const int screen = DefaultScreen(display);
        if (screen >= 0 && screen < ScreenCount(display))
            return display;
        *error =
            "the X display " + Quoted(shown) + " has no screen " + std::to_string(screen) + "; " + ScreensOf(display);
        XCloseDisplay(display);
        return nullptr;
    }
    *error = "cannot open the X display " + Quoted(shown);
    const std::string bare = WithoutScreen(shown);
    if (Display* display = bare.empty() ? nullptr : XOpenDisplay(bare.c_str())) {
        *error = "the X display " + Quoted(shown) + " has no screen " + shown.substr(bare.size() + 1) + "; " +
                 ScreensOf(display);
        XCloseDisplay(display);
    }
    return nullptr;
}

// The own window's size and place on a screen of the given size, as the window manager is
// told them: 800 x 600 unless --geometry gives a size, a negative offset counted from the
// right or bottom edge; USSize and USPosition for what --geometry gave, and with a position
// the corner its offsets count from as the window's gravity, so that a window manager puts
// that corner of its frame, decorations and all, where the offsets say (as X programs do).
XSizeHints OwnWindowPlace(const WindowGeometry& geometry, int screenWidth, int screenHeight)
{
    XSizeHints place{};
    place.width = OwnWindowWidth;
    place.height = OwnWindowHeight;
    if (geometry.given & WidthValue)
        place.width = static_cast<int>(geometry.width);
    if (geometry.given & HeightValue)
        place.height = static_cast<int>(geometry.height);
    if (geometry.given & (WidthValue | HeightValue))
        place.flags |= USSize;
    if (geometry.given & XValue)
        place.x = geometry.given & XNegative ? screenWidth - place.width + geometry.x : geometry.x;
    if (geometry.given & YValue)
        place.y = geometry.given & YNegative ? screenHeight - place.height + geometry.y : geometry.y;
    if (geometry.given & (XValue | YValue)) {
        const bool right = geometry.given & XNegative, bottom = geometry.given & YNegative;
        place.win_gravity =
            bottom ? (right ? SouthEastGravity : SouthWestGravity) : (right ? NorthEastGravity : NorthWestGravity);
        place.flags |= USPosition | PWinGravity;
    }
    return place;
}

bool OpenSurface(Display* display, const HackOptions& options, GlxSurface* surface, std::string* error)
{
    Window window = options.windowId;
    switch (options.target) {
    case DrawTarget::OwnWindow:
        return OpenOwnWindowAt(display,
                               OwnWindowPlace(options.geometry, DisplayWidth(display, DefaultScreen(display)),
                                              DisplayHeight(display, DefaultScreen(display))),
                               surface, error);
    case DrawTarget::RootWindow:
        if (!RootTarget(display, &window, error))
            return false;
        break;
    case DrawTarget::GivenWindow:
        break;
    }
    return AttachToWindow(display, window, surface, error);
}

// Frames until a stop signal, or until the window is gone or asked to close: between them
// it waits for the delay or the window's next event, and draws when a frame is due
// (FrameDue), so that a still watch is drawn only when a hand moves and an exposed window
// at once.
void RunFrames(GlxSurface* surface, const HackOptions& options)
{
    RefreshLocalTime();
    ResetStopwatch(MonotonicMilliseconds());
    SetupScene(surface->width, surface->height);
    FpsOverlay fps{};
    StartFpsCount(&fps, MonotonicMilliseconds());
    // The frame rate's corner lies outside the watch's box: with it shown, frames are whole.
    if (options.showFps)
        KeepSurfacePixels(false);
    PictureState lastDrawn{};
    WindowChanges changes{};
    while (!StopRequested && HandleSurfaceEvents(surface, &changes)) {
        if (changes.resized)
            SetupScene(surface->width, surface->height);
        RefreshLocalTime();
        if (SaverSettings.Stopuhr != 0)
            AdvanceStopwatch(MonotonicMilliseconds());
        const bool watchDue = FrameDue(lastDrawn, changes);
        // The frame rate, when shown, takes a new figure with the watch's own frames, so that a
        // still watch is not drawn twice a second for it.
        const bool newRate = options.showFps && FpsTextDue(fps, MonotonicMilliseconds(), watchDue);
        if (newRate)
            UpdateFpsText(&fps, MonotonicMilliseconds());
        const bool due = watchDue || newRate;
        if (due) {
            DrawFrame();
            if (options.showFps)
                DrawFpsOverlay(fps, surface->width, surface->height);
            PresentFrame(*surface);
            lastDrawn = CurrentPictureState();
            changes = {};
            CountFpsFrame(&fps);
        }
        WaitForSurfaceEvent(*surface, due ? options.delayMicroseconds
                                          : std::max(options.delayMicroseconds, IdleWaitMicroseconds));
    }
    if (!SurfaceLost(*surface))
        ReleaseScene();
}

// A window we may not draw on still is ours until it goes: XScreenSaver restarts a hack
// that exits at once, so wait for the stop signal or the window's end instead.
void WaitForWindowEnd(GlxSurface* surface)
{
    WindowChanges ignored{};
    while (!StopRequested && HandleSurfaceEvents(surface, &ignored)) {
        XSync(surface->display, False);  // an error about the window says it is gone
        WaitForSurfaceEvent(*surface, 100000);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    KeepStandardStreamsOpen();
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

    Display* display = OpenDisplayOnItsScreen(options.display.empty() ? nullptr : options.display.c_str(), &error);
    if (!display)
        return Fail(error);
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
        RunFrames(&surface, options);
    }
    CloseSurface(&surface);
    XCloseDisplay(display);
    return 0;
}
