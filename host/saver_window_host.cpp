// Creates the saver window the program draws in and runs its message loop.
#include "host/saver_window_host.h"

#include "host/host_state.h"
#include "host/saver_host.h"

namespace {

constexpr const char* SaverClassName = "WindowsScreenSaverClass";

// How often a preview looks whether its pane still exists; it ends within this of the pane.
constexpr UINT PaneWatchMilliseconds = 250;

// The whole virtual screen, all monitors, in real pixels (the process is DPI aware).
RECT VirtualScreen()
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// A monitor was added, removed or resized: the full-screen saver covers the new desktop.
void CoverVirtualScreen(HWND window)
{
    const RECT screen = VirtualScreen();
    SetWindowPos(window, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_NOACTIVATE);
}

// Between the host and SaverWindowProc: remembers the window and the cursor before creation,
// follows the desktop's size, and posts the quit message before destruction.
LRESULT WINAPI HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SaverHost.window = window;
        GetCursorPos(&SaverHost.cursor);
        if (!SaverHost.preview)
            ShowCursor(FALSE);
        break;
    case WM_DISPLAYCHANGE:
        if (!SaverHost.preview)
            CoverVirtualScreen(window);
        break;
    case WM_DESTROY:
        SaverHost.window = nullptr;
        PostQuitMessage(0);
        break;
    }
    return SaverWindowProc(window, message, wParam, lParam);
}

bool RegisterSaverClass(HINSTANCE instance)
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(SaverIconId));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = SaverClassName;
    return RegisterClassA(&windowClass) != 0;
}

// The next message, as GetMessageA takes it, but input before whatever was posted ahead of it,
// and then the close request that input made: a queue flooded with posted paints or timers
// must not hold up the end on a key or a mouse move.
BOOL NextMessage(MSG* message)
{
    if (PeekMessageA(message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT) ||
        (SaverHost.closing && PeekMessageA(message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)))
        return message->message != WM_QUIT;
    return GetMessageA(message, nullptr, 0, 0);
}

// Runs until the saver window is gone, without waiting for the quit message, which comes only
// after every message still posted.
int RunMessageLoop()
{
    MSG message;
    BOOL got;
    while ((got = NextMessage(&message)) != 0) {
        if (got == -1)
            return -1;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (!SaverHost.window)
            return 0;
    }
    return static_cast<int>(message.wParam);
}

// A thread timer's procedure, so that it runs in every message loop of the thread, the settings
// box's inside the window's creation included, and whatever became of the saver window: with
// the pane's process killed the system may take the saver window with the pane, and no
// WM_DESTROY reaches this thread then.
void CALLBACK WatchPane(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (IsWindow(SaverHost.pane))
        return;
    KillTimer(nullptr, timer);
    if (SaverHost.window && IsWindow(SaverHost.window)) {
        DestroyWindow(SaverHost.window);  // the ordinary end, through WM_DESTROY
        return;
    }
    SaverHost.destroyed = true;
    SaverHost.window = nullptr;
    PostQuitMessage(0);  // ends a modal loop the creation may be in
}

// The result of a saver window creation that returned no window: an ordinary end when the
// window was destroyed inside its own creation (a preview pane that went during the settings
// box), a failure otherwise.
int NoWindowResult()
{
    return SaverHost.destroyed ? 0 : -1;
}

}  // namespace

int RunSaver(HINSTANCE instance)
{
    // One saver at a time: a second start shows the first one again and leaves.
    if (HWND running = FindWindowA(SaverClassName, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }
    if (!RegisterSaverClass(instance))
        return -1;

    SaverHost = {};
    const RECT screen = VirtualScreen();
    HWND window =
        CreateWindowExA(WS_EX_TOPMOST, SaverClassName, "Screen Saver", WS_POPUP | WS_VISIBLE, screen.left, screen.top,
                        screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        return NoWindowResult();
    SetForegroundWindow(window);
    return RunMessageLoop();
}

int RunPreview(HINSTANCE instance, HWND parent)
{
    if (!parent || !IsWindow(parent))
        return -1;
    if (!RegisterSaverClass(instance))
        return -1;

    SaverHost = {};
    SaverHost.preview = true;
    SaverHost.pane = parent;
    // The pane's own end reaches the preview as WM_DESTROY; a pane whose program was killed
    // may just cease to exist.
    SetTimer(nullptr, 0, PaneWatchMilliseconds, WatchPane);
    RECT area;
    GetClientRect(parent, &area);
    HWND window = CreateWindowExA(0, SaverClassName, "Preview", WS_CHILD | WS_VISIBLE, 0, 0, area.right - area.left,
                                  area.bottom - area.top, parent, nullptr, instance, nullptr);
    if (!window)
        return NoWindowResult();
    return RunMessageLoop();
}
