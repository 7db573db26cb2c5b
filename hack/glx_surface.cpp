// GLX surfaces: choosing the visual, making the context current, following the window's
// size and noticing its end, and whether the back buffer keeps its pixels from frame to frame.
//
// What the extensions promise: glXCopySubBufferMESA (GLX_MESA_copy_sub_buffer) copies a
// rectangle of the back buffer to the front buffer, lower-left origin as for glReadPixels,
// with an implicit glFlush; the back buffer is left as it was, since nothing is swapped.
// GLX_SWAP_METHOD_OML (GLX_OML_swap_method) tells what glXSwapBuffers leaves in the back
// buffer: GLX_SWAP_COPY_OML its contents, GLX_SWAP_EXCHANGE_OML the old front buffer's,
// GLX_SWAP_UNDEFINED_OML nothing defined. So a frame may clear less than the whole buffer
// when it is presented by the copy, or swapped on a config that reports a copy swap.
//
// Drivers: Mesa (llvmpipe here) offers GLX_MESA_copy_sub_buffer, and the root visual's
// configs report an undefined swap (and GLX_EXT_buffer_age 0): the copy is taken. Without the
// extension, a visual whose every config reports GLX_SWAP_COPY_OML swaps with the partial
// clear; anything else swaps whole frames.
//
// Multisampling: a window of our own takes the four-sample twin of the visual it would have
// (ChooseSurface) on a graphics card, and on a software renderer up to the preview's class of
// size; whether the renderer is a graphics card, GLX_MESA_query_renderer tells on a context of
// that visual (a driver without it counts as software). A window we are given draws with
// the samples its visual has: none on the daemon's root visual.
#include "hack/glx_surface.h"

#include <GL/glext.h>
#include <GL/glxext.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "renderer/depth_buffer.h"
#include "renderer/frame_region.h"
#include "renderer/surface_choice.h"

namespace {

// The last window an X error named; errors arrive asynchronously, so a plain record.
XID FailedResource = 0;

int QuietErrorHandler(Display*, XErrorEvent* event)
{
    // Only these say the window is gone; a BadMatch, say, means a request did not suit it.
    if (event->error_code == BadWindow || event->error_code == BadDrawable)
        FailedResource = event->resourceid;
    return 0;
}

bool HasGlxExtension(Display* display, int screen, const char* name)
{
    const char* names = glXQueryExtensionsString(display, screen);
    const size_t length = std::strlen(name);
    for (const char* at = names; at && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == names || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// Whether every config of the visual reports a copy swap: which of them the window's drawable
// gets is not ours to say.
bool VisualSwapCopies(Display* display, const XVisualInfo* visual)
{
    if (!HasGlxExtension(display, visual->screen, "GLX_OML_swap_method"))
        return false;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, visual->screen, &count);
    int matching = 0, copying = 0;
    for (int i = 0; i < count; ++i) {
        int id = 0, method = 0;
        if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) != Success ||
            static_cast<VisualID>(id) != visual->visualid)
            continue;
        ++matching;
        if (glXGetFBConfigAttrib(display, configs[i], GLX_SWAP_METHOD_OML, &method) == Success &&
            method == GLX_SWAP_COPY_OML)
            ++copying;
    }
    if (configs)
        XFree(configs);
    return matching > 0 && copying == matching;
}

// How frames reach the window, and so whether the renderer may clear less than the whole frame.
void ChoosePresentation(Display* display, XVisualInfo* visual, GlxSurface* surface)
{
    surface->copySubBuffer = nullptr;
    bool keeps = false;
    if (surface->doubleBuffered && HasGlxExtension(display, visual->screen, "GLX_MESA_copy_sub_buffer")) {
        surface->copySubBuffer = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
        keeps = surface->copySubBuffer != nullptr;
    }
    if (!keeps && surface->doubleBuffered)
        keeps = VisualSwapCopies(display, visual);
    KeepSurfacePixels(keeps);
}

int VisualSamples(Display* display, XVisualInfo* visual)
{
    int buffers = 0, samples = 0;
    glXGetConfig(display, visual, GLX_SAMPLE_BUFFERS, &buffers);
    glXGetConfig(display, visual, GLX_SAMPLES, &samples);
    return buffers > 0 ? samples : 0;
}

bool MakeContext(Display* display, XVisualInfo* visual, GlxSurface* surface, std::string* error)
{
    int usesGl = 0;
    if (glXGetConfig(display, visual, GLX_USE_GL, &usesGl) != 0 || !usesGl) {
        *error = "the window's visual has no OpenGL support";
        return false;
    }
    int doubleBuffered = 0;
    glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
    surface->doubleBuffered = doubleBuffered != 0;
    surface->context = glXCreateContext(display, visual, nullptr, True);
    if (!surface->context) {
        *error = "cannot make an OpenGL context";
        return false;
    }
    if (!glXMakeCurrent(display, surface->window, surface->context)) {
        glXDestroyContext(display, surface->context);
        surface->context = nullptr;
        *error = "cannot draw on the window with OpenGL";
        return false;
    }
    surface->samples = VisualSamples(display, visual);
    if (surface->samples > 0)
        glEnable(GL_MULTISAMPLE);
    ChoosePresentation(display, visual, surface);
    return true;
}

// What must agree for two visuals to be the same surface but for their samples.
constexpr int VisualTraits[] = {
    GLX_USE_GL,           GLX_RGBA,           GLX_DOUBLEBUFFER,     GLX_STEREO,
    GLX_BUFFER_SIZE,      GLX_LEVEL,          GLX_AUX_BUFFERS,      GLX_RED_SIZE,
    GLX_GREEN_SIZE,       GLX_BLUE_SIZE,      GLX_ALPHA_SIZE,       GLX_DEPTH_SIZE,
    GLX_STENCIL_SIZE,     GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE,
    GLX_ACCUM_ALPHA_SIZE,
};

// The screen's visuals as ChooseSurface compares them. Frames copied from the back buffer keep
// its pixels on every visual; swapped ones, on a visual whose swap copies.
std::vector<SurfaceDescription> DescribeVisuals(Display* display, int screen)
{
    std::vector<SurfaceDescription> visuals;
    XVisualInfo request{};
    request.screen = screen;
    int count = 0;
    XVisualInfo* listed = XGetVisualInfo(display, VisualScreenMask, &request, &count);
    const bool copies = HasGlxExtension(display, screen, "GLX_MESA_copy_sub_buffer");
    for (int i = 0; i < count; ++i) {
        SurfaceDescription visual{static_cast<int>(listed[i].visualid), {listed[i].depth, listed[i].c_class}, 0, false};
        for (int trait : VisualTraits) {
            int value = 0;
            glXGetConfig(display, &listed[i], trait, &value);
            visual.traits.push_back(value);
        }
        visual.samples = VisualSamples(display, &listed[i]);
        visual.keepsPixels = copies || VisualSwapCopies(display, &listed[i]);
        visuals.push_back(std::move(visual));
    }
    if (listed)
        XFree(listed);
    return visuals;
}

// Whether a graphics card draws with the visual: asked on a context of it, current on a
// window of it that is never shown.
bool VisualAccelerated(Display* display, XVisualInfo* visual)
{
    if (!HasGlxExtension(display, visual->screen, "GLX_MESA_query_renderer"))
        return false;
    const auto queryRenderer = reinterpret_cast<PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.border_pixel = 0;
    const Window probe = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                       CWColormap | CWBorderPixel, &attributes);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    unsigned accelerated = 0;
    if (queryRenderer && context && glXMakeCurrent(display, probe, context) &&
        !queryRenderer(GLX_RENDERER_ACCELERATED_MESA, &accelerated))
        accelerated = 0;
    glXMakeCurrent(display, None, nullptr);
    if (context)
        glXDestroyContext(display, context);
    XDestroyWindow(display, probe);
    XFreeColormap(display, attributes.colormap);
    return accelerated != 0;
}

// The visual for a window of our own: the one glXChooseVisual picks, or its four-sample twin
// where that is cheap (see the head of this file).
XVisualInfo* ChooseOwnVisual(Display* display, int screen, int width, int height, OwnSamples samples)
{
    // clang-format off
    int deep[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1,
                  GLX_DEPTH_SIZE, 24, None};
    // clang-format on
    int shallow[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, SaverDepthBits, None};
    XVisualInfo* picked = glXChooseVisual(display, screen, deep);
    if (!picked)
        picked = glXChooseVisual(display, screen, shallow);
    if (!picked || samples == OwnSamples::Never)
        return picked;
    SurfaceUse use = {samples == OwnSamples::Everywhere, width, height};
    if (!WantsSamples(use))
        use.accelerated = VisualAccelerated(display, picked);
    const SurfaceChoice choice =
        ChooseSurface(DescribeVisuals(display, screen), static_cast<int>(picked->visualid), use);
    if (choice.id == static_cast<int>(picked->visualid))
        return picked;
    XVisualInfo request{};
    request.screen = screen;
    request.visualid = static_cast<VisualID>(choice.id);
    int count = 0;
    XVisualInfo* chosen = XGetVisualInfo(display, VisualScreenMask | VisualIDMask, &request, &count);
    if (!chosen)
        return picked;
    XFree(picked);
    return chosen;
}

// What a window manager, xprop and XScreenSaver's tools read of a hack's own window: its
// title, its class ("orvik-kv27", "XScreenSaver" as every hack's) and the process behind it.
void NameOwnWindow(Display* display, Window window)
{
    char title[] = "ORVIK KV27";
    char instance[] = "orvik-kv27";
    char className[] = "XScreenSaver";
    XTextProperty name{};
    char* titles[] = {title};
    XStringListToTextProperty(titles, 1, &name);
    XClassHint classHint = {instance, className};
    XSetWMProperties(display, window, &name, &name, nullptr, 0, nullptr, nullptr, &classHint);
    XFree(name.value);
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{};
        char* hosts[] = {host};
        if (XStringListToTextProperty(hosts, 1, &machine)) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
    }
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

// q, Q and Escape end a hack in its own window.
bool IsQuitKey(XKeyEvent* event)
{
    char text[4] = {};
    KeySym key = NoSymbol;
    const int length = XLookupString(event, text, sizeof text, &key, nullptr);
    return key == XK_Escape || (length == 1 && (text[0] == 'q' || text[0] == 'Q'));
}

// HACK: Mesa's software drawables take a new window size only at a swap; with copies alone
// the frames would go on into buffers of the old size. So one swap when the size changes,
// which shows the last frame once more; the back buffer it leaves undefined is cleared whole.
void TakeNewSize(const GlxSurface& surface)
{
    glXSwapBuffers(surface.display, surface.window);
    ForgetSurfacePixels();
}

}  // namespace

void InstallQuietErrorHandler()
{
    XSetErrorHandler(QuietErrorHandler);
}

bool OpenOwnWindowAt(Display* display, const XSizeHints& place, GlxSurface* surface, std::string* error,
                     OwnSamples samples)
{
    *surface = {display, 0, nullptr, true, false, 0, nullptr, None, None, place.width, place.height};
    const int screen = DefaultScreen(display);
    XVisualInfo* visual = ChooseOwnVisual(display, screen, place.width, place.height, samples);
    if (!visual) {
        *error = "no double-buffered OpenGL visual with a depth buffer";
        return false;
    }
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask;
    surface->window = XCreateWindow(display, root, place.x, place.y, static_cast<unsigned>(place.width),
                                    static_cast<unsigned>(place.height), 0, visual->depth, InputOutput, visual->visual,
                                    CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    NameOwnWindow(display, surface->window);
    XSizeHints hints = place;
    XSetWMNormalHints(display, surface->window, &hints);
    surface->protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    surface->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, surface->window, &surface->deleteWindow, 1);
    XMapWindow(display, surface->window);
    const bool made = MakeContext(display, visual, surface, error);
    XFree(visual);
    if (!made) {
        XDestroyWindow(display, surface->window);
        surface->window = 0;
    }
    return made;
}

bool OpenOwnWindow(Display* display, int width, int height, GlxSurface* surface, std::string* error, OwnSamples samples)
{
    XSizeHints place{};
    place.width = width;
    place.height = height;
    return OpenOwnWindowAt(display, place, surface, error, samples);
}

bool AttachToWindow(Display* display, Window window, GlxSurface* surface, std::string* error)
{
    *surface = {display, window, nullptr, false, false, 0, nullptr, None, None, 0, 0};
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
        *error = std::string("no such window ") + id;
        return false;
    }
    surface->width = attributes.width;
    surface->height = attributes.height;
    // Our own event mask on someone else's window: exposure, size and destruction, no input.
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);
    if (attributes.c_class == InputOnly) {
        *error = "the window is input-only: nothing can be drawn on it";
        return false;
    }
    XVisualInfo request{};
    request.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &request, &count);
    if (!visual) {
        *error = "the window's visual is unknown";
        return false;
    }
    const bool made = MakeContext(display, visual, surface, error);
    XFree(visual);
    return made;
}

bool HandleSurfaceEvents(GlxSurface* surface, WindowChanges* changes)
{
    while (XPending(surface->display) > 0) {
        XEvent event;
        XNextEvent(surface->display, &event);
        switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == surface->window &&
                (event.xconfigure.width != surface->width || event.xconfigure.height != surface->height)) {
                surface->width = event.xconfigure.width;
                surface->height = event.xconfigure.height;
                changes->resized = true;
                if (surface->copySubBuffer)
                    TakeNewSize(*surface);
            }
            break;
        case Expose:
            changes->exposed = true;
            if (event.xexpose.window == surface->window)
                ForgetSurfacePixels();
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == surface->window)
                return false;
            break;
        case KeyPress:
            if (surface->ownWindow && IsQuitKey(&event.xkey))
                return false;
            break;
        case ClientMessage:
            if (surface->ownWindow && event.xclient.message_type == surface->protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == surface->deleteWindow)
                return false;
            break;
        }
    }
    return !SurfaceLost(*surface);
}

void WaitForSurfaceEvent(const GlxSurface& surface, long microseconds)
{
    // Xlib may have read events into its queue already; poll sees only what is still unread.
    if (XEventsQueued(surface.display, QueuedAfterFlush) > 0)
        return;
    pollfd connection = {ConnectionNumber(surface.display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>((microseconds + 999) / 1000));
}

void PresentFrame(const GlxSurface& surface)
{
    if (surface.copySubBuffer && FrameRegion.changedWhole) {
        surface.copySubBuffer(surface.display, surface.window, 0, 0, surface.width, surface.height);
    } else if (surface.copySubBuffer) {
        const PixelBox& box = FrameRegion.changed;
        if (IsEmpty(box))
            glFlush();
        else
            surface.copySubBuffer(surface.display, surface.window, box.x, box.y, box.width, box.height);
    } else if (surface.doubleBuffered) {
        glXSwapBuffers(surface.display, surface.window);
    } else {
        glFlush();
    }
    XSync(surface.display, False);
}

bool SurfaceLost(const GlxSurface& surface)
{
    return FailedResource != 0 && FailedResource == surface.window;
}

void CloseSurface(GlxSurface* surface)
{
    if (surface->context) {
        glXMakeCurrent(surface->display, None, nullptr);
        glXDestroyContext(surface->display, surface->context);
    }
    if (surface->ownWindow && surface->window && !SurfaceLost(*surface))
        XDestroyWindow(surface->display, surface->window);
    XSync(surface->display, False);
    *surface = {};
}
