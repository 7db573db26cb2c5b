// The per-monitor viewports of the drawing surface.
#include "renderer/viewports.h"

Viewport WholeSurfaceViewport(int width, int height)
{
    // A zero-height surface still gets a finite projection.
    const int aspectHeight = height > 0 ? height : 1;
    return {0, 0, width, height, static_cast<double>(width) / aspectHeight};
}

int LayOutViewports(const ScreenRect* monitors, int monitorCount, const ScreenRect& surface, Viewport* viewports,
                    int capacity)
{
    if (capacity <= 0)
        return 0;
    int count = 0;
    for (int i = 0; i < monitorCount && count < capacity; ++i) {
        const ScreenRect& monitor = monitors[i];
        const int width = monitor.right - monitor.left;
        const int height = monitor.bottom - monitor.top;
        if (width <= 0 || height <= 0)
            continue;
        Viewport& viewport = viewports[count++];
        viewport = WholeSurfaceViewport(width, height);
        viewport.x = monitor.left - surface.left;
        // GL counts rows from the bottom of the surface, the desktop from the top.
        viewport.y = surface.bottom - monitor.bottom;
    }
    if (count == 0)
        viewports[count++] = WholeSurfaceViewport(surface.right - surface.left, surface.bottom - surface.top);
    return count;
}
