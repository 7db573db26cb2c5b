// The saver's own copies of the module instance and the saver window, refreshed on every
// call of SaverWindowProc (the texture loader needs both before the host knows the window).
#pragma once

#include <windows.h>

extern HINSTANCE SaverInstanceHandle;
extern HWND SaverWindowHandle;
