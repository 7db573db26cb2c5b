// The built hack on windows it is given, as XScreenSaver gives them: with --window-id it
// draws there (the golden front view at a faked, frozen local time), follows a resize, and
// exits 0 with nothing on stderr on SIGTERM and when the window is destroyed; with --root it
// draws on the window XSCREENSAVER_WINDOW names and leaves the root window alone; its own
// window follows a resize and closes on the window manager's delete request.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "support/front_view_golden.h"
#include "support/hack_process.h"
#include "support/x_test_window.h"

namespace {

constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr double FrameLimit = 10;  // seconds for a first frame, with room to spare
constexpr double ExitLimit = 5;

class HackWindow : public ::testing::Test {
protected:
    // One connection for all: Xvfb resets when its last client leaves.
    static void SetUpTestSuite() { display = OpenTestDisplay(); }
    static void TearDownTestSuite()
    {
        if (display)
            XCloseDisplay(display);
    }

    void SetUp() override { ASSERT_NE(display, nullptr) << "no X display"; }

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

    static Display* display;
    Window window = 0;
    HackProcess hack{};
};
Display* HackWindow::display = nullptr;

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
    EXPECT_EQ(errors, "orvik-kv27: no such window\n");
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

} // namespace
