// The host's own record of the running saver, shared by its window and its default handling.
#pragma once

#include <windows.h>

struct SaverHostRecord {
    bool preview;    // the saver window is a child of another program's window
    bool closing;    // a close request has been posted; everything goes to DefWindowProcA
    POINT cursor;    // the cursor position moves are measured from
    bool destroyed;  // the saver window has had WM_DESTROY, possibly inside its creation;
                     // SaverWindowProc keeps it
    HWND pane;       // the preview's parent window, null in full screen
    HWND window;     // the host's saver window, from its WM_CREATE to its WM_DESTROY
};

// Lives for the process; set up by the host before it creates the saver window.
extern SaverHostRecord SaverHost;
