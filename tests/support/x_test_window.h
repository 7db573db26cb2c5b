// X windows made by a test, as XScreenSaver makes its own: a window with a GL visual for the
// hack to draw on, and what the screen shows in a window read back as a Picture.
#pragma once

// Before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>

#include "support/picture_measures.h"

// The display named by DISPLAY, or null.
Display* OpenTestDisplay();

// A test suite with one X connection for all its tests, since Xvfb resets when its last
// client leaves. A derived SetUp calls this one first and returns on a fatal failure.
class XDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = OpenTestDisplay(); }
    static void TearDownTestSuite();
    void SetUp() override { ASSERT_NE(display, nullptr) << "no X display"; }

    static Display* display;
};

// A mapped top-level window at (x, y) of the given size with a double-buffered RGBA visual
// with a depth buffer and a black background; 0 when none can be made.
Window MakeGlWindow(Display* display, int x, int y, int width, int height);

// A mapped top-level input-only window: there is nothing on it to draw.
Window MakeInputOnlyWindow(Display* display, int width, int height);

// What the window (or the root) shows in the given rectangle, bottom row first like glReadPixels.
Picture GrabPicture(Display* display, Window window, int x, int y, int width, int height);

// Grabs the window's whole area until two grabs 100 ms apart agree and the picture is not
// black, for at most seconds. The last grab either way.
Picture WaitForSteadyFrame(Display* display, Window window, int width, int height, double seconds);

// "0x..." as XScreenSaver writes window ids.
std::string HexWindowId(Window window);
