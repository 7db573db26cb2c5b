// The child window that carries the OpenGL surface and draws the watch.
#pragma once

#include <windows.h>

constexpr const char* RenderWindowClassName = "DurUru";

// Registers the "DurUru" class with SaverInstanceHandle; false when that fails.
bool RegisterRenderWindowClass();

LRESULT WINAPI RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
