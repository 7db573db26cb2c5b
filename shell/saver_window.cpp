// The saver window's procedure: sets up the saver's state, creates the render window
// over it, and releases the state again.
#include "host/saver_host.h"
#include "renderer/scene.h"
#include "settings/settings_store.h"
#include "renderer/local_time.h"
#include "shell/render_window.h"
#include "shell/saver_handles.h"
#include "renderer/stopwatch.h"

HINSTANCE SaverInstanceHandle = nullptr;
HWND SaverWindowHandle = nullptr;

namespace {

void ShowShellError(const char* text)
{
    MessageBoxA(nullptr, text, "DurUru", MB_OK | MB_ICONERROR);
}

void OnCreate(HWND window)
{
    RefreshLocalTime();
    ResetStopwatch(GetTickCount64());
    LoadSettings(window);

    if (!RegisterRenderWindowClass())
        ShowShellError("Couldn't Register Window Class");

    RECT area;
    GetClientRect(window, &area);
    HWND render = CreateWindowExA(0, RenderWindowClassName, "DurUru",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                  area.right - area.left, area.bottom - area.top, window, nullptr,
                                  SaverInstanceHandle, nullptr);
    if (!render)
        ShowShellError("Couldn't Create Window");
}

void OnDestroy()
{
    // The render window, a child, is destroyed after us: its GL context is still current.
    ReleaseSceneTextures();
    // The time record is held by value: nothing to release.
    PostQuitMessage(0);
}

} // namespace

LRESULT WINAPI SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaverInstanceHandle = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    SaverWindowHandle = window;

    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    }
    return SaverDefaultProc(window, message, wParam, lParam);
}
