// The host's saver window: its class, its creation in either mode, and the message loop.
#pragma once

#include <windows.h>

// Full-screen saver over every monitor. Returns the exit code: 0 after the saver ran,
// also when another saver window was already running and was brought to the front.
int RunSaver(HINSTANCE instance);

// The saver as a child filling parent's client area. Returns 0 after it ran, -1 when
// parent names no window.
int RunPreview(HINSTANCE instance, HWND parent);
