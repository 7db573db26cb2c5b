// The console display's power state: the saver's registration for its notifications and
// the reading of a power-setting broadcast.
#pragma once

#include <windows.h>

// Asks for WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE with the console display state,
// delivered to window. Null when the system refuses.
HPOWERNOTIFY RegisterDisplayStateNotification(HWND window);
void UnregisterDisplayStateNotification(HPOWERNOTIFY registration);

// The display state a PBT_POWERSETTINGCHANGE broadcast carries (0 off, 1 on, 2 dimmed);
// false when it is about another setting or too short to hold one.
bool ReadDisplayState(LPARAM lParam, DWORD* state);
