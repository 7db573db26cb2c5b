// The pixel format the saver's windows ask for, shared by the render window, the test window
// and the benches so that they all draw into the same kind of surface.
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
