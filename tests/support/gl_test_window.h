// A visible top-level GL window for tests: a double-buffered RGBA surface with the saver's
// depth buffer (or another one's) and its context current, so a test can draw and read the back buffer
// without swapping. Made with WGL (gl_test_window.cpp) or GLX (gl_test_window_glx.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "renderer/depth_buffer.h"

// Creates a borderless window of the given client size at (0, 0), sets its pixel format and
// makes a new GL context current. False (with nothing left open) when any step fails.
// depthBits: how many the saver's windows ask for unless told otherwise.
bool OpenGlTestWindow(int width, int height, int depthBits = SaverDepthBits);

// Releases the context, the device context and the window; a no-op when none is open.
void CloseGlTestWindow();

// The back buffer as RGBA bytes, bottom row first, width * height * 4 of them.
std::vector<uint8_t> ReadBackBuffer();

// Points the platform's texture loader (LoadTextureImages) at this program's own pictures:
// its bitmap resources on Windows; the hack's embedded pictures need nothing.
void UseOwnPictures();
