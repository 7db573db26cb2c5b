// The configuration dialog's procedure (placeholder until the dialog lands).
#include "host/saver_host.h"

INT_PTR CALLBACK ConfigDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

BOOL WINAPI DialogClassHook(HANDLE)
{
    return TRUE;
}
