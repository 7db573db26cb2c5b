// One watch per monitor: the monitors' rectangles on the desktop turned into GL viewports of
// the drawing surface, each with its own aspect. Platform-free; the platform lists the monitors.
#pragma once

// A desktop rectangle in pixels, top-down as the window system gives it: left and top
// inclusive, right and bottom exclusive. Coordinates may be negative (a monitor left of or
// above the primary one).
struct ScreenRect {
    int left;
    int top;
    int right;
    int bottom;
};

// A GL viewport: origin at the drawing surface's bottom-left corner, y up.
struct Viewport {
    int x;
    int y;
    int width;
    int height;
    double aspect;  // width / height, with a height of 0 taken as 1
};

// More monitors than this are left out (each still shows black).
constexpr int MaxViewports = 16;

// The viewport that covers a whole surface of width x height.
Viewport WholeSurfaceViewport(int width, int height);

// One viewport per monitor of non-zero size, in the surface's coordinates; the surface is the
// drawing window's rectangle in the same desktop coordinates as the monitors. With no usable
// monitor the whole surface is the one viewport. Returns how many it wrote (1 to capacity).
int LayOutViewports(const ScreenRect* monitors, int monitorCount, const ScreenRect& surface, Viewport* viewports,
                    int capacity);
