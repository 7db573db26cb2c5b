// The X window the hack draws on and its GLX context: a window of our own, or one we are
// given (XScreenSaver's, or any other), drawn with the visual that window already has, and
// how a frame reaches it: swapped, or where GLX_MESA_copy_sub_buffer is offered, copied from
// the back buffer within the box the frame changed.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

#include <string>

#include "renderer/redraw.h"

// Made by OpenOwnWindow or AttachToWindow, released by CloseSurface.
struct GlxSurface {
    Display* display;
    Window window;
    GLXContext context;
    bool ownWindow;       // we made the window and destroy it on close
    bool doubleBuffered;  // swap after a frame, else flush
    int samples;          // per pixel, of a multisampled visual; else 0
    // Non-null: frames are copied to the window with glXCopySubBufferMESA and never swapped,
    // so the back buffer keeps every frame's pixels.
    void (*copySubBuffer)(Display*, GLXDrawable, int, int, int, int);
    Atom protocols;  // WM_PROTOCOLS and WM_DELETE_WINDOW, own window only
    Atom deleteWindow;
    int width;
    int height;
};

// Routes X errors to a quiet handler: an error about the surface's window means the window
// is gone (see SurfaceLost); others are ignored. Call once after opening the display.
void InstallQuietErrorHandler();

// Whether a window of our own is multisampled: where that is cheap (the hack's choice: on a
// graphics card, or on a software renderer no larger than a preview), never, or wherever
// the driver lists a four-sample twin of its visual (for the benches).
enum class OwnSamples { WhereCheap, Never, Everywhere };

// A resizable top-level window named "ORVIK KV27" of class "orvik-kv27", "XScreenSaver",
// with a double-buffered RGBA visual and a depth buffer, mapped, its context current; with
// four samples per pixel as `samples` says. It takes the place's size and position, and the
// window manager is given the place as the window's normal hints (USPosition, USSize: what
// the user asked for).
bool OpenOwnWindowAt(Display* display, const XSizeHints& place, GlxSurface* surface, std::string* error,
                     OwnSamples samples = OwnSamples::WhereCheap);

// The same at (0, 0), the window manager free to place it.
bool OpenOwnWindow(Display* display, int width, int height, GlxSurface* surface, std::string* error,
                   OwnSamples samples = OwnSamples::WhereCheap);

// A context for the visual window already has (multisampled if it is), current on it;
// watches it for exposure, size changes and destruction (never for input). An input-only
// window has nothing to draw on: false, with the window kept in the surface so that its end
// can be waited for.
bool AttachToWindow(Display* display, Window window, GlxSurface* surface, std::string* error);

// Handles the pending events. False once the window is destroyed, the window manager asks
// to close it or, in a window of our own, q, Q or Escape is pressed. Marks in *changes what
// happened to the window (marks only, never clears): exposed, or resized (width and height
// then hold the new size). An expose makes the next frames clear and present whole.
bool HandleSurfaceEvents(GlxSurface* surface, WindowChanges* changes);

// Waits until an event for the window arrives or microseconds pass; a signal ends it early.
void WaitForSurfaceEvent(const GlxSurface& surface, long microseconds);

// Swaps, copies or flushes the frame and waits for the server, so that errors about the window
// arrive. A copy takes what the frame changed (FrameRegion), or the whole window.
void PresentFrame(const GlxSurface& surface);

// True once an X error has named the surface's window: it no longer exists.
bool SurfaceLost(const GlxSurface& surface);

// Releases the context (and our own window); the display stays open.
void CloseSurface(GlxSurface* surface);
