// The child window that carries the OpenGL surface and draws the watch.
#pragma once

#include <windows.h>

#include <cstdint>

// The render window's class and title, and the caption of the shell's error boxes: the name
// the saver has always used, kept so that the boxes read as they always have and tools that
// look for the render window by its class still find it.
constexpr const char* RenderWindowClassName = "DurUru";

// Registers the "DurUru" class with SaverInstanceHandle; false when that fails.
bool RegisterRenderWindowClass();

// Sent by the saver window when the console display changes: wParam 0 off, else on.
constexpr UINT RenderDisplayStateMessage = WM_APP + 1;

// Frames drawn and swapped by render windows since the process began.
uint64_t RenderFrameCount();

LRESULT WINAPI RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
