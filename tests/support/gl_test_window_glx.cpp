// The GL test window on X: the twin of gl_test_window.cpp for the renderer's tests built
// natively, an override-redirect window with a GLX context on the display DISPLAY names.
#include "support/gl_test_window.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "renderer/gl_api.h"
#include "support/back_buffer.h"

namespace {

// Made by OpenGlTestWindow, released by CloseGlTestWindow. The display stays open for the
// process: Mesa unloads its driver when the last display closes.
struct GlTestWindowRecord {
    Display* display;
    Window window;
    Colormap colormap;
    GLXContext glContext;
    int width;
    int height;
};
GlTestWindowRecord GlTestWindow{};

// A double-buffered RGBA window configuration with alpha, so that the read-back holds what
// blending wrote, and with exactly depthBits of depth, as the Windows twin's pixel format has.
GLXFBConfig ChooseConfig(Display* display, int depthBits)
{
    // clang-format off
    const int request[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
                           GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                           GLX_DEPTH_SIZE, depthBits, None};
    // clang-format on
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), request, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; i < count && !chosen; ++i) {
        int depth = 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_DEPTH_SIZE, &depth);
        if (depth == depthBits)
            chosen = configs[i];
    }
    if (configs)
        XFree(configs);
    return chosen;
}

Bool IsMapNotify(Display*, XEvent* event, XPointer window)
{
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(window);
}

}  // namespace

bool OpenGlTestWindow(int width, int height, int depthBits, TestFormat)
{
    CloseGlTestWindow();
    static Display* const display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    GlTestWindow.display = display;
    GlTestWindow.width = width;
    GlTestWindow.height = height;
    const GLXFBConfig config = ChooseConfig(display, depthBits);
    XVisualInfo* visual = config ? glXGetVisualFromFBConfig(display, config) : nullptr;
    if (!visual)
        return false;
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    GlTestWindow.colormap = attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.override_redirect = True;
    attributes.event_mask = StructureNotifyMask;
    GlTestWindow.window = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XFree(visual);
    // Lets the window show before the first frame is drawn into it.
    XMapWindow(display, GlTestWindow.window);
    XEvent mapped;
    XIfEvent(display, &mapped, IsMapNotify, reinterpret_cast<XPointer>(&GlTestWindow.window));
    GlTestWindow.glContext = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!GlTestWindow.glContext ||
        !glXMakeContextCurrent(display, GlTestWindow.window, GlTestWindow.window, GlTestWindow.glContext)) {
        CloseGlTestWindow();
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

void CloseGlTestWindow()
{
    Display* display = GlTestWindow.display;
    if (GlTestWindow.glContext) {
        glXMakeContextCurrent(display, None, None, nullptr);
        glXDestroyContext(display, GlTestWindow.glContext);
    }
    if (GlTestWindow.window)
        XDestroyWindow(display, GlTestWindow.window);
    if (GlTestWindow.colormap)
        XFreeColormap(display, GlTestWindow.colormap);
    if (display)
        XSync(display, False);
    GlTestWindow = {};
}

void SwapGlTestWindow()
{
    if (GlTestWindow.glContext)
        glXSwapBuffers(GlTestWindow.display, GlTestWindow.window);
}

bool ResizeGlTestWindow(int width, int height)
{
    if (!GlTestWindow.window)
        return false;
    XResizeWindow(GlTestWindow.display, GlTestWindow.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(GlTestWindow.display, False);
    GlTestWindow.width = width;
    GlTestWindow.height = height;
    return true;
}

std::vector<uint8_t> ReadBackBuffer()
{
    return ReadBackPixels(GlTestWindow.glContext != nullptr, GlTestWindow.width, GlTestWindow.height);
}

void UseOwnPictures() {}
