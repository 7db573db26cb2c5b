// The saver window's procedure: sets up the saver's state, creates the render window
// over it, keeps it covering the saver window, tells it when the console display goes off
// and comes back, and releases the state again.
#include "host/host_state.h"
#include "host/saver_host.h"
#include "renderer/local_time.h"
#include "renderer/platform.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "settings/settings_store.h"
#include "shell/display_power.h"
#include "shell/render_window.h"
#include "shell/saver_handles.h"

HINSTANCE SaverInstanceHandle = nullptr;
HWND SaverWindowHandle = nullptr;

namespace {

// The render window over the saver window, from its creation to the saver window's end.
HWND RenderWindowHandle = nullptr;

// The full-screen saver's registration for display notifications, from its creation to
// its destruction; the preview has none.
HPOWERNOTIFY DisplayNotification = nullptr;

void ShowShellError(const char* text)
{
    MessageBoxA(nullptr, text, "DurUru", MB_OK | MB_ICONERROR);
}

void OnCreate(HWND window)
{
    SaverHost.destroyed = false;
    RefreshLocalTime();
    ResetStopwatch(GetTickCount64());
    LoadSettings(window);
    // Its box runs a message loop: a preview pane that went meanwhile took this window with it,
    // and the window's end needs no render window and no box. HACK: asked by WM_DESTROY, not
    // IsWindow, which under Wine still holds until this thread next reads its messages.
    if (SaverHost.destroyed)
        return;

    if (!RegisterRenderWindowClass())
        ShowShellError("Couldn't Register Window Class");

    RECT area;
    GetClientRect(window, &area);
    HWND render =
        CreateWindowExA(0, RenderWindowClassName, "DurUru", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        0, 0, area.right - area.left, area.bottom - area.top, window, nullptr, SaverInstanceHandle,
                        nullptr);
    if (!render)
        ShowShellError("Couldn't Create Window");
    RenderWindowHandle = render;
    // Windows sends the current state at once; Wine never sends any, and then frames simply run.
    if (!SaverHost.preview)
        DisplayNotification = RegisterDisplayStateNotification(window);
}

// A display state for the render window; the host's handling then keeps the saver running.
void OnPowerBroadcast(WPARAM wParam, LPARAM lParam)
{
    DWORD state = 0;
    if (wParam == PBT_POWERSETTINGCHANGE && RenderWindowHandle && ReadDisplayState(lParam, &state))
        SendMessageA(RenderWindowHandle, RenderDisplayStateMessage, state != 0, 0);
}

// The render window covers the whole client area, from (0, 0), whatever the size.
void OnSize(LPARAM lParam)
{
    if (RenderWindowHandle)
        MoveWindow(RenderWindowHandle, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
}

void OnDestroy()
{
    SaverHost.destroyed = true;  // possibly while the creation still runs (see OnCreate)
    UnregisterDisplayStateNotification(DisplayNotification);
    DisplayNotification = nullptr;
    // The render window, a child, is destroyed after us: its GL context is still current.
    ReleaseScene();
    RenderWindowHandle = nullptr;
    // The time record is held by value: nothing to release.
    PostQuitMessage(0);
}

}  // namespace

LRESULT WINAPI SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaverInstanceHandle = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    SaverWindowHandle = window;

    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        break;
    case WM_SIZE:
        OnSize(lParam);
        break;
    case WM_POWERBROADCAST:
        OnPowerBroadcast(wParam, lParam);
        break;
    case WM_DISPLAYCHANGE:
        // Only top-level windows hear of it; the render window reads the new monitors.
        if (RenderWindowHandle)
            SendMessageA(RenderWindowHandle, message, wParam, lParam);
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    }
    return SaverDefaultProc(window, message, wParam, lParam);
}
