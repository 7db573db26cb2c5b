// A visible top-level GL window for tests: a double-buffered RGBA surface with the saver's
// depth buffer (or another one's) and its context current, so a test can draw and read the back buffer
// without swapping. Made with WGL (gl_test_window.cpp) or GLX (gl_test_window_glx.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "renderer/depth_buffer.h"

// How the window's pixel format is chosen: as the system picks it for the request, or as the
// saver's render window chooses it for the size the window is opened with (on Windows
// ChooseSurfaceFormat: a twin whose swap copies where the driver lists one, with four samples
// in a preview's size; on X the same as picked).
enum class TestFormat { Picked, AsSaver };

// Creates a borderless window of the given client size at (0, 0), sets its pixel format and
// makes a new GL context current. False (with nothing left open) when any step fails.
// depthBits: how many the saver's windows ask for unless told otherwise.
bool OpenGlTestWindow(int width, int height, int depthBits = SaverDepthBits, TestFormat choice = TestFormat::Picked);

// Swaps the open window's buffers, as the render window does after a frame.
void SwapGlTestWindow();

// Gives the open window a new client size (the read-back follows it); false when that fails.
bool ResizeGlTestWindow(int width, int height);

// Releases the context, the device context and the window; a no-op when none is open.
void CloseGlTestWindow();

// The back buffer as RGBA bytes, bottom row first, width * height * 4 of them; on a
// multisampled surface, resolved as a swap resolves it.
std::vector<uint8_t> ReadBackBuffer();

// Points the platform's texture loader (LoadTextureImages) at this program's own pictures:
// its bitmap resources on Windows; the hack's embedded pictures need nothing.
void UseOwnPictures();
