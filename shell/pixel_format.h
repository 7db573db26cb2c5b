// The pixel format the saver's windows ask for, shared by the render window, the test window
// and the benches so that they all draw into the same kind of surface, and the choice of the
// format that answers it (pixel_format.cpp).
#pragma once

#include <windows.h>

#include "renderer/depth_buffer.h"

// Double-buffered 24-bit RGBA on a window, with the given depth and alpha bits.
constexpr PIXELFORMATDESCRIPTOR PixelFormatRequest(BYTE depthBits = SaverDepthBits, BYTE alphaBits = 0)
{
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cAlphaBits = alphaBits;
    request.cDepthBits = depthBits;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

// A format for a window, whether its back buffer is known to keep its contents through
// SwapBuffers (a copy swap), so that a frame may clear less than the whole buffer, and its
// samples per pixel (0: not multisampled).
struct SurfaceFormat {
    int format;  // 0: none
    bool keepsPixels;
    int samples;
};

// For a window of the given client size: the format ChoosePixelFormat picks for the request;
// where its swap is not a copy, an exact twin of it (same colour, depth, stencil, buffers and
// acceleration) whose swap is, when the driver lists one through WGL_ARB_pixel_format; and
// where a graphics card draws it or the window is no larger than a preview, the four-sample
// twin of that, if it keeps pixels as well (ChooseSurface). Sets nothing on the device context.
SurfaceFormat ChooseSurfaceFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR& request, int width, int height);

// Whether the format reports a copy swap (PFD_SWAP_COPY or WGL_SWAP_COPY_ARB). An exchange
// or undefined swap, or a driver that will not say, is false.
bool FormatKeepsPixels(int format);

// Sets the format on the device context with its own description; false when that fails.
bool SetSurfaceFormat(HDC deviceContext, int format);
