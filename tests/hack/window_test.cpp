// The built hack on windows it is given, as XScreenSaver gives them: with --window-id it
// draws there (the golden front view at a faked, frozen local time), follows a resize, and
// exits 0 with nothing on stderr on SIGTERM and when the window is destroyed; with --root it
// draws on the window XSCREENSAVER_WINDOW names and leaves the root window alone; its own
// window follows a resize and closes on the window manager's delete request.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "support/front_view_golden.h"
#include "support/hack_process.h"
#include "support/x_test_window.h"

// After gtest (by way of x_test_window.h): Xlib's macros would break its templates.
#include <X11/Xutil.h>

namespace {

constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr double FrameLimit = 10;  // seconds for a first frame, with room to spare
constexpr double ExitLimit = 5;

class HackWindow : public XDisplayTest {
protected:
    void TearDown() override
    {
        EndHack(&hack);
        if (window)
            XDestroyWindow(display, window);
        XSync(display, False);
    }

    void MakeWindow(int x, int y, int width, int height)
    {
        window = MakeGlWindow(display, x, y, width, height);
        ASSERT_NE(window, 0u);
    }

    // Waits for the hack to end on its own; fails unless it exits 0 and says nothing.
    void ExpectQuietExit()
    {
        int exitCode = -1;
        ASSERT_TRUE(WaitHackExit(&hack, ExitLimit, &exitCode)) << "still running";
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(EndHack(&hack), "");
    }

    Window window = 0;
    HackProcess hack{};
};

TEST_F(HackWindow, DrawsTheGoldenFrontViewOnTheGivenWindowAtTheFakedLocalTime)
{
    MakeWindow(0, 0, FrontViewSize, FrontViewSize);
    ASSERT_EQ(access(FakeTimeLibrary, R_OK), 0) << "libfaketime is missing";
    // Frozen at 10:08:37 on the 22nd; the monotonic clock runs on, so the pause between
    // frames does too.
    hack = StartHack({"--window-id", HexWindowId(window), "--no-rotate"},
                     {std::string("LD_PRELOAD=") + FakeTimeLibrary, "FAKETIME=2024-05-22 10:08:37",
                      "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC"});
    const Picture shown = WaitForSteadyFrame(display, window, FrontViewSize, FrontViewSize, FrameLimit);
    SaveSnapshot(shown, "hack_front_view");
    ExpectMatchesFrontViewGolden(shown);
    kill(hack.pid, SIGTERM);
    ExpectQuietExit();
}

TEST_F(HackWindow, FollowsAResizeOfTheGivenWindow)
{
    MakeWindow(0, 0, 200, 200);
    hack = StartHack({"--window-id", std::to_string(window), "--no-rotate"});
    const Silhouette before = FindSilhouette(WaitForSteadyFrame(display, window, 200, 200, FrameLimit));
    ASSERT_GT(before.pixels, 0) << "no frame";
    // Wider and lower: the watch stays centred and scales with the height.
    XResizeWindow(display, window, 400, 100);
    XSync(display, False);
    const Picture resized = WaitForSteadyFrame(display, window, 400, 100, FrameLimit);
    SaveSnapshot(resized, "hack_resized");
    const Silhouette after = FindSilhouette(resized);
    ASSERT_GT(after.pixels, 0);
    EXPECT_NEAR(before.centreX, 100, 4);
    EXPECT_NEAR(after.centreX, 200, 4);
    EXPECT_NEAR(after.centreY, 50, 4);
    const double beforeHeight = before.top - before.bottom + 1;
    const double afterHeight = after.top - after.bottom + 1;
    EXPECT_NEAR(afterHeight / beforeHeight, 0.5, 0.05);
    EXPECT_NEAR(after.right - after.left + 1, afterHeight, 4) << "a round watch, not stretched";
    kill(hack.pid, SIGTERM);
    ExpectQuietExit();
}

TEST_F(HackWindow, ExitsQuietlyWhenTheWindowIsDestroyed)
{
    MakeWindow(0, 0, 160, 160);
    hack = StartHack({"--window-id", HexWindowId(window), "--no-rotate"});
    ASSERT_GT(FindSilhouette(WaitForSteadyFrame(display, window, 160, 160, FrameLimit)).pixels, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    window = 0;
    ExpectQuietExit();
}

TEST_F(HackWindow, GivenAWindowThatDoesNotExistSaysSoAndExitsOne)
{
    MakeWindow(0, 0, 16, 16);
    const Window gone = window;
    XDestroyWindow(display, gone);
    XSync(display, False);
    window = 0;
    std::string errors;
    EXPECT_EQ(RunHack({"--window-id", HexWindowId(gone)}, &errors), 1);
    EXPECT_EQ(errors, "orvik-kv27: no such window " + HexWindowId(gone) + "\n");
}

// A window that cannot be drawn on is still the hack's until it goes: one line, then the hack
// waits for the window's end (or a stop signal), as XScreenSaver expects of it. With stderr
// closed the line goes nowhere and the X connection, which would otherwise have become fd 2
// and taken the line, stays whole: the hack still sees the window go.
TEST_F(HackWindow, OnAnInputOnlyWindowSaysSoOnceAndWaitsForItsEnd)
{
    struct EndCase {
        const char* what;
        HackStreams streams;
        bool destroy;  // else SIGTERM
    };
    const EndCase cases[] = {
        {"stderr to a file, the window destroyed", HackStreams::ErrorsToFile, true},
        {"stderr closed, the window destroyed", HackStreams::ErrorsClosed, true},
        {"stderr closed, SIGTERM", HackStreams::ErrorsClosed, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        window = MakeInputOnlyWindow(display, 100, 100);
        hack = StartHack({"--window-id", HexWindowId(window)}, {}, c.streams);
        int exitCode = -1;
        EXPECT_FALSE(WaitHackExit(&hack, 1.5, &exitCode)) << "ended while its window lives, with " << exitCode;
        if (c.destroy) {
            XDestroyWindow(display, window);
            XSync(display, False);
            window = 0;
        } else {
            kill(hack.pid, SIGTERM);
        }
        ASSERT_TRUE(WaitHackExit(&hack, ExitLimit, &exitCode)) << "still running";
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(EndHack(&hack), c.streams == HackStreams::ErrorsClosed
                                      ? ""
                                      : "orvik-kv27: the window is input-only: nothing can be drawn on it\n");
        if (window)
            XDestroyWindow(display, window);
        window = 0;
    }
}

// A display that takes the connection and never answers: a listening TCP socket on
// 127.0.0.1 (port 6000 + N for display N) that nobody accepts from. Closed when it goes.
struct SilentDisplay {
    SilentDisplay()
    {
        for (int number = 150; number < 250 && name.empty(); ++number) {
            socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(socket, 4) == 0) {
                name = "127.0.0.1:" + std::to_string(number);
            } else {
                close(socket);
                socket = -1;
            }
        }
    }
    ~SilentDisplay()
    {
        if (socket >= 0)
            close(socket);
    }
    int socket = -1;
    std::string name;
};

// A stop signal ends the hack at once even while Xlib waits for a server that does not
// answer: one that never completes the handshake, or ours while another client grabs it.
TEST_F(HackWindow, StopSignalsEndItWhateverXIsWaitingFor)
{
    constexpr double StopLimit = 1.5;  // the hack gives its loop half a second, then ends outright
    const SilentDisplay silent;
    ASSERT_FALSE(silent.name.empty()) << "no free port for a silent display";
    struct StopCase {
        const char* what;
        int signal;
        bool grab;  // else the silent display
    };
    const StopCase cases[] = {
        {"a display that never answers, SIGTERM", SIGTERM, false},
        {"a display that never answers, SIGINT", SIGINT, false},
        {"a display that never answers, SIGHUP", SIGHUP, false},
        {"the server grabbed by another client, SIGTERM", SIGTERM, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.grab) {
            MakeWindow(0, 0, 120, 120);
            hack = StartHack({"--window-id", HexWindowId(window), "--no-rotate"});
            ASSERT_GT(FindSilhouette(WaitForSteadyFrame(display, window, 120, 120, FrameLimit)).pixels, 0);
            XGrabServer(display);
            XSync(display, False);
        } else {
            hack = StartHack({"--root"}, {"DISPLAY=" + silent.name});
        }
        usleep(300000);  // long enough to be waiting for the server
        kill(hack.pid, c.signal);
        int exitCode = -1;
        EXPECT_TRUE(WaitHackExit(&hack, StopLimit, &exitCode)) << "still running";
        EXPECT_EQ(exitCode, 0);
        if (c.grab) {
            XUngrabServer(display);
            XSync(display, False);
        }
        EndHack(&hack);
    }
}

// --display (and XScreenSaver's -display) names the display to draw on over DISPLAY; one
// that cannot be opened is named in one line, and the hack exits 1.
TEST_F(HackWindow, DisplayOptionNamesTheDisplayToDrawOn)
{
    MakeWindow(0, 0, 160, 160);
    const std::string real = DisplayString(display);
    for (const char* option : {"--display", "-display"}) {
        SCOPED_TRACE(option);
        hack = StartHack({option, real, "--window-id", HexWindowId(window), "--no-rotate"}, {"DISPLAY=:1999"});
        EXPECT_GT(FindSilhouette(WaitForSteadyFrame(display, window, 160, 160, FrameLimit)).pixels, 0);
        kill(hack.pid, SIGTERM);
        ExpectQuietExit();
        XClearWindow(display, window);
        XSync(display, False);
    }
    std::string errors;
    EXPECT_EQ(RunHack({"--display", ":1999", "--root"}, &errors), 1);
    EXPECT_EQ(errors, "orvik-kv27: cannot open the X display \":1999\"\n");
}

// A screen the display does not have, from DISPLAY or --display, in a window of its own or on
// the root: refused in one line with exit 1, as XScreenSaver expects of a hack that cannot
// run. A negative screen once read freed memory (-1) or crashed the hack (-100000).
TEST_F(HackWindow, ScreenTheDisplayDoesNotHaveIsRefused)
{
    std::string bare = DisplayString(display);
    bare = bare.substr(0, bare.find('.', bare.rfind(':')));
    struct ScreenCase {
        const char* screen;
        bool option;  // --display, else DISPLAY
        bool root;    // --root, else a window of its own
    };
    const ScreenCase cases[] = {
        {"-1", false, true}, {"-100000", false, true}, {"7", false, true},
        {"1", false, false}, {"-1", true, true},       {"7", true, false},
    };
    for (const ScreenCase& c : cases) {
        const std::string name = bare + "." + c.screen;
        SCOPED_TRACE((c.option ? "--display " : "DISPLAY=") + name + (c.root ? " --root" : ""));
        std::vector<std::string> args = {c.root ? "--root" : "--window"};
        if (c.option)
            args.insert(args.end(), {"--display", name});
        hack = StartHack(args, {"DISPLAY=" + (c.option ? bare : name)});
        int exitCode = -1;
        ASSERT_TRUE(WaitHackExit(&hack, ExitLimit, &exitCode)) << "still running";
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(EndHack(&hack),
                  "orvik-kv27: the X display \"" + name + "\" has no screen " + c.screen + "; its only screen is 0\n");
    }
}

// The window's lower left corner, where --fps writes.
constexpr int CornerWidth = 100, CornerHeight = 30;

// The pixels of a picture that are nearly white.
int BrightPixels(const Picture& picture)
{
    int bright = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            bright += Brightness(picture, x, y) > 600;
    return bright;
}

// --fps writes the frame rate in the lower left corner, white on black, first a dash, then,
// after a second of counting, the rate; without it the corner stays black.
TEST_F(HackWindow, FpsWritesTheFrameRateInTheLowerLeftCorner)
{
    constexpr int Size = 240;
    MakeWindow(0, 0, Size, Size);
    hack = StartHack({"--window-id", HexWindowId(window), "--no-rotate", "--fps"});
    WaitForSteadyFrame(display, window, Size, Size, FrameLimit);
    const Picture dash = GrabPicture(display, window, 0, Size - CornerHeight, CornerWidth, CornerHeight);
    usleep(2500000);  // the rate comes with the first tick of the hands after a second
    const Picture counted = GrabPicture(display, window, 0, 0, Size, Size);
    SaveSnapshot(counted, "hack_fps");
    const Picture rate = GrabPicture(display, window, 0, Size - CornerHeight, CornerWidth, CornerHeight);
    EXPECT_GT(BrightPixels(dash), 20) << "\"FPS: -\" from the first frame";
    EXPECT_GT(BrightPixels(rate), 20);
    EXPECT_GT(CountPixelsOff(dash, rate, 100), 10) << "a rate in place of the dash after a second";
    EXPECT_NEAR(FindSilhouette(counted).centreX, Size / 2, 20) << "the watch where it was";
    kill(hack.pid, SIGTERM);
    ExpectQuietExit();

    XClearWindow(display, window);
    hack = StartHack({"--window-id", HexWindowId(window), "--no-rotate", "--fps", "--no-fps"});
    WaitForSteadyFrame(display, window, Size, Size, FrameLimit);
    EXPECT_EQ(BrightPixels(GrabPicture(display, window, 0, Size - CornerHeight, CornerWidth, CornerHeight)), 0);
}

// The rows of the picture's lower left corner (a third of its width, an eighth of its height)
// that hold nearly white pixels: from the lowest to the highest, 0 when there are none.
int BrightRowsInCorner(const Picture& picture)
{
    int lowest = -1, highest = -1;
    for (int y = 0; y < picture.height / 8; ++y)
        for (int x = 0; x < picture.width / 3; ++x)
            if (Brightness(picture, x, y) > 600) {
                lowest = lowest < 0 ? y : lowest;
                highest = y;
            }
    return lowest < 0 ? 0 : highest - lowest + 1;
}

// The frame rate is drawn in a font of the hack's own that grows with the window: readable
// on a server with only the 6 x 13 "fixed" font (as this Xvfb), at least 16 pixels tall at
// 1080 lines and in proportion to the height above 7 pixels.
TEST_F(HackWindow, FpsTextGrowsWithTheWindow)
{
    int previous = 0;
    for (const int size : {300, 700, 1020}) {
        SCOPED_TRACE(size);
        MakeWindow(0, 0, size, size);
        hack = StartHack({"--window-id", HexWindowId(window), "--no-rotate", "--fps"});
        const Picture shown = WaitForSteadyFrame(display, window, size, size, FrameLimit);
        SaveSnapshot(shown, "hack_fps_" + std::to_string(size));
        const int tall = BrightRowsInCorner(shown);
        EXPECT_GE(tall, std::max(7, 16 * size / 1080));
        EXPECT_LE(tall, size / 30) << "a corner's text, not a headline";
        EXPECT_GT(tall, previous);
        previous = tall;
        kill(hack.pid, SIGTERM);
        ExpectQuietExit();
        XDestroyWindow(display, window);
        window = 0;
    }
}

// ---- When it draws ------------------------------------------------------------------------

// The frames the hack has presented, as the preloaded counter wrote them into file.
long SwapCount(const std::string& file)
{
    std::ifstream count(file);
    long swaps = 0;
    return count >> swaps ? swaps : 0;
}

// The environment that preloads the counter (and more libraries, when given).
std::vector<std::string> CountingSwaps(const std::string& file, const std::string& morePreloads = "")
{
    return {"LD_PRELOAD=" + morePreloads + " " KV27_SWAP_COUNTER, "KV27_SWAP_COUNT_FILE=" + file};
}

// A still watch at a frozen time shows nothing new: one frame, then one for each exposure
// and each resize of its window, each at once.
TEST_F(HackWindow, StillWatchAtAFrozenTimeIsDrawnOnlyWhenItsWindowNeedsIt)
{
    constexpr int Size = 160;
    MakeWindow(0, 0, Size, Size);
    const std::string counted = "/tmp/kv27-swaps-frozen-" + std::to_string(getpid());
    std::vector<std::string> env = CountingSwaps(counted, FakeTimeLibrary);
    for (const char* entry : {"FAKETIME=2024-05-22 10:08:37", "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC"})
        env.push_back(entry);
    hack = StartHack({"--window-id", HexWindowId(window), "--no-rotate"}, env);
    ASSERT_GT(FindSilhouette(WaitForSteadyFrame(display, window, Size, Size, FrameLimit)).pixels, 0);
    usleep(1200000);
    EXPECT_EQ(SwapCount(counted), 1) << "the first frame alone";

    XClearArea(display, window, 0, 0, 0, 0, True);  // black, and an Expose event
    XSync(display, False);
    EXPECT_GT(FindSilhouette(WaitForSteadyFrame(display, window, Size, Size, 1)).pixels, 0) << "drawn again";
    EXPECT_EQ(SwapCount(counted), 2) << "one frame for the exposure";

    XResizeWindow(display, window, 2 * Size, Size);
    XSync(display, False);
    const Silhouette resized = FindSilhouette(WaitForSteadyFrame(display, window, 2 * Size, Size, 1));
    EXPECT_NEAR(resized.centreX, Size, 4) << "centred in the new size";
    usleep(300000);
    // One frame for the resize, or two when the exposure of the new area comes apart from it.
    EXPECT_GE(SwapCount(counted), 3);
    EXPECT_LE(SwapCount(counted), 4);
    kill(hack.pid, SIGTERM);
    ExpectQuietExit();
    std::remove(counted.c_str());
}

// At real time: a still watch about once a second, with its stopwatch running about six times
// (a tick every 166 ms), a turning watch at every delay, many times more; a still watch that
// shows the frame rate no more often than one that does not.
TEST_F(HackWindow, FramesASecondStillWithTheStopwatchAndTurning)
{
    constexpr int Size = 160;
    constexpr int Seconds = 2;
    struct RateCase {
        const char* what;
        std::vector<std::string> args;
        long fewest, most;        // frames in the two seconds; the fewest with room for a busy machine
        const char* twiceAsMany;  // or, with no bounds, more than twice the frames of that case
    };
    const char* const Stopwatch = "still, stopwatch running";
    const RateCase cases[] = {
        {"still", {"--no-rotate"}, 1, 3, nullptr},
        {Stopwatch, {"--no-rotate", "--stopwatch"}, 5, 16, nullptr},
        {"turning", {}, 0, 0, Stopwatch},
        // The rate's figure changes with the hands: no frames of its own in between.
        {"still, the frame rate shown", {"--no-rotate", "--fps"}, 1, 3, nullptr},
    };
    MakeWindow(0, 0, Size, Size);
    const std::string counted = "/tmp/kv27-swaps-rate-" + std::to_string(getpid());
    std::map<std::string, long> framesOf;
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--window-id", HexWindowId(window)});
        std::remove(counted.c_str());  // the count of the case before must not pass for a first frame
        hack = StartHack(args, CountingSwaps(counted));
        for (int waited = 0; SwapCount(counted) == 0 && waited < FrameLimit * 1000; waited += 50)
            usleep(50000);
        ASSERT_GT(SwapCount(counted), 0) << "no frame";
        const long before = SwapCount(counted);
        usleep(Seconds * 1000000);
        const long frames = SwapCount(counted) - before;
        if (c.twiceAsMany) {
            ASSERT_EQ(framesOf.count(c.twiceAsMany), 1u) << "measured before: " << c.twiceAsMany;
            EXPECT_GT(frames, 2 * framesOf.at(c.twiceAsMany)) << "a frame at every delay";
        } else {
            EXPECT_GE(frames, c.fewest);
            EXPECT_LE(frames, c.most);
        }
        framesOf[c.what] = frames;
        kill(hack.pid, SIGTERM);
        ExpectQuietExit();
        XClearWindow(display, window);
        XSync(display, False);
    }
    std::remove(counted.c_str());
}

// XScreenSaver writes the id in hex; older versions and other hosts in decimal.
TEST_F(HackWindow, RootDrawsOnTheWindowXscreensaverNamesAndNotOnTheRoot)
{
    constexpr int Left = 300, Top = 200, Size = 160;
    MakeWindow(Left, Top, Size, Size);
    for (const std::string& id : {HexWindowId(window), std::to_string(window)}) {
        SCOPED_TRACE(id);
        hack = StartHack({"--root", "--no-rotate"}, {"XSCREENSAVER_WINDOW=" + id});
        const Silhouette drawn = FindSilhouette(WaitForSteadyFrame(display, window, Size, Size, FrameLimit));
        EXPECT_GT(drawn.pixels, Size * Size / 10);
        EXPECT_NEAR(drawn.centreX, Size / 2, 4);
        // The rest of the screen stays black: the row of root above the window and the column left of it.
        const Window root = DefaultRootWindow(display);
        EXPECT_EQ(FindSilhouette(GrabPicture(display, root, 0, 0, 1280, Top)).pixels, 0);
        EXPECT_EQ(FindSilhouette(GrabPicture(display, root, 0, 0, Left, 1024)).pixels, 0);
        kill(hack.pid, SIGTERM);
        ExpectQuietExit();
        // Black again for the next start.
        XClearWindow(display, window);
        XSync(display, False);
    }
}

TEST_F(HackWindow, RootWithoutXscreensaverWindowDrawsOnTheRootWindow)
{
    unsetenv("XSCREENSAVER_WINDOW");
    hack = StartHack({"--root", "--no-rotate"});
    const Window root = DefaultRootWindow(display);
    const Picture shown = WaitForSteadyFrame(display, root, 1280, 1024, FrameLimit);
    const Silhouette drawn = FindSilhouette(shown);
    EXPECT_NEAR(drawn.centreX, 640, 6);
    EXPECT_NEAR(drawn.centreY, 512, 6);
    kill(hack.pid, SIGTERM);
    ExpectQuietExit();
}

// The top-level window named name, or 0.
Window FindWindowNamed(Display* display, const char* name)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            if (std::string(title) == name)
                found = children[i];
            XFree(title);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// As a window manager would: resize the hack's own window, then ask it to close.
TEST_F(HackWindow, OwnWindowFollowsAResizeAndClosesOnTheDeleteRequest)
{
    hack = StartHack({"--window", "--no-rotate"});
    Window own = 0;
    for (int i = 0; i < 100 && !own; ++i, usleep(100000))
        own = FindWindowNamed(display, "ORVIK KV27");
    ASSERT_NE(own, 0u) << "no window named ORVIK KV27";
    XResizeWindow(display, own, 300, 240);
    XSync(display, False);
    const Silhouette drawn = FindSilhouette(WaitForSteadyFrame(display, own, 300, 240, FrameLimit));
    EXPECT_NEAR(drawn.centreX, 150, 4);
    EXPECT_NEAR(drawn.centreY, 120, 4);

    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = own;
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, own, False, NoEventMask, &request);
    XSync(display, False);
    ExpectQuietExit();
}

// -geometry (and --geometry) as X programs read it: the own window takes the size and place,
// a negative offset counted from the right or bottom edge of the 1280 x 1024 screen, and the
// window manager is told the user asked for them and, with a position, from which corner it
// counts (the window's gravity), so that it keeps that corner of a decorated frame in place.
TEST_F(HackWindow, GeometryGivesTheOwnWindowsSizeAndPlace)
{
    struct GeometryCase {
        const char* option;
        const char* geometry;
        int x, y, width, height;
        long hints;   // USPosition, USSize
        int gravity;  // the window's gravity; 0 where none is given
    };
    const GeometryCase cases[] = {
        {"-geometry", "320x200+10+20", 10, 20, 320, 200, USPosition | USSize, NorthWestGravity},
        {"--geometry", "320x200-0-0", 960, 824, 320, 200, USPosition | USSize, SouthEastGravity},
        {"-geometry", "300x250-15+40", 965, 40, 300, 250, USPosition | USSize, NorthEastGravity},
        {"-geometry", "+30-50", 30, 374, 800, 600, USPosition, SouthWestGravity},
        {"-geometry", "=250x180", 0, 0, 250, 180, USSize, 0},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.geometry);
        hack = StartHack({c.option, c.geometry, "--no-rotate"});
        Window own = 0;
        for (int i = 0; i < 100 && !own; ++i, usleep(100000))
            own = FindWindowNamed(display, "ORVIK KV27");
        ASSERT_NE(own, 0u) << "no window named ORVIK KV27";
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        ASSERT_TRUE(XGetGeometry(display, own, &root, &x, &y, &width, &height, &border, &depth));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, static_cast<unsigned>(c.width));
        EXPECT_EQ(height, static_cast<unsigned>(c.height));
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(display, own, &hints, &supplied));
        EXPECT_EQ(hints.flags & (USPosition | USSize), c.hints);
        EXPECT_EQ(hints.flags & PWinGravity ? hints.win_gravity : 0, c.gravity);
        const Silhouette drawn = FindSilhouette(WaitForSteadyFrame(display, own, c.width, c.height, FrameLimit));
        EXPECT_NEAR(drawn.centreX, c.width / 2, 4) << "drawn to the window's size";
        EXPECT_NEAR(drawn.centreY, c.height / 2, 4);
        kill(hack.pid, SIGTERM);
        ExpectQuietExit();
    }
}

}  // namespace
