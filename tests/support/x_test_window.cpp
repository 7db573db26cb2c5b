// Test windows and read-back through XGetImage.
#include "support/x_test_window.h"

#include <GL/glx.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>

// Creates windows on an X display for tests and reads back what they show as RGBA pictures. One
// static connection serves a whole suite, and the window makers sync before returning, so the
// server has handled their requests by then. GrabPicture turns the server's top-down image into
// the bottom-up layout of Picture, and WaitForSteadyFrame repeats that grab until the content
// settles.
Display* OpenTestDisplay()
{
    return XOpenDisplay(nullptr);
}

Display* XDisplayTest::display = nullptr;

void XDisplayTest::TearDownTestSuite()
{
    // The connection is null when opening it failed, and XCloseDisplay must not be given null.
    if (display)
        XCloseDisplay(display);
    display = nullptr;
}

Window MakeGlWindow(Display* display, int x, int y, int width, int height)
{
    // The depth size is a minimum, so a deeper buffer may be chosen; None ends the list.
    int request[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), request);
    if (!visual)
        return 0;
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    // A window whose visual differs from the root's needs a colormap of that visual and its own
    // border pixel, or XCreateWindow fails with BadMatch.
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.border_pixel = 0;
    // Keeps a window manager from moving, resizing or decorating the window.
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display, root, x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap | CWBackPixel | CWBorderPixel | CWOverrideRedirect, &attributes);
    XFree(visual);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

Window MakeInputOnlyWindow(Display* display, int width, int height)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // An InputOnly window must have depth 0 and border width 0.
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

Picture GrabPicture(Display* display, Window window, int x, int y, int width, int height)
{
    // Zero-filled at full size, so a failed grab gives a black picture with alpha 0.
    Picture picture = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return picture;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            // With height 112, screen row 0 lands in picture row 111.
            uint8_t* rgba = &picture.rgba[(static_cast<size_t>(height - 1 - row) * width + column) * 4];
            // The shifts expect 8-bit channels laid out as 0xRRGGBB: pixel 0x112233 gives 0x11,
            // 0x22, 0x33.
            rgba[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
            rgba[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
            rgba[2] = static_cast<uint8_t>(pixel & image->blue_mask);
            rgba[3] = 255;
        }
    XDestroyImage(image);
    return picture;
}

Picture WaitForSteadyFrame(Display* display, Window window, int width, int height, double seconds)
{
    Picture last = GrabPicture(display, window, 0, 0, width, height);
    // Counts only the sleeps, not the time the grabs take; with seconds at 0 the first grab is
    // returned.
    for (double waited = 0; waited < seconds; waited += 0.1) {
        usleep(100000);
        Picture next = GrabPicture(display, window, 0, 0, width, height);
        // Two equal black grabs don't count, since nothing may have been drawn yet.
        const bool steady = next.rgba == last.rgba && MeanBrightness(next) > 1;
        last = next;
        if (steady)
            break;
    }
    return last;
}

std::string HexWindowId(Window window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}
