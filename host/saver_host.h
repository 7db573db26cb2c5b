// What the screen-saver host expects of the program, and what it offers it. The host is
// the program's own, but keeps the contract of the platform's screen-saver library: the same
// command-line modes, the "WindowsScreenSaverClass" window, SaverDefaultProc and the dialog's
// hooks, so the program side reads as it would against that library. Being ours, it is built
// and tested with the rest: it reads 64-bit window handles whole, covers every monitor as they
// change, and the tests run the saver window in their own process.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

// Provided by the program.
LRESULT WINAPI SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DialogClassHook(HANDLE instance);

// Provided by the host: default saver handling, closing on input and hiding the cursor.
LRESULT WINAPI SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The configuration dialog the host runs.
constexpr int ConfigDialogId = IDD_CONFIG;
// The saver window class's icon.
constexpr int SaverIconId = IDI_SAVER;
