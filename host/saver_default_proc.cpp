// The host's default saver handling: hides the cursor and closes the saver on input.
#include "host/host_state.h"
#include "host/saver_host.h"

#include <cstdlib>

SaverHostRecord SaverHost{};

namespace {

// More than this many pixels of movement, across and down added up, end the saver.
constexpr long MouseMoveTolerance = 4;

void RequestClose(HWND window)
{
    SaverHost.closing = true;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void OnMouseMove(HWND window)
{
    POINT now;
    if (!GetCursorPos(&now))
        return;
    const long distance = std::labs(now.x - SaverHost.cursor.x) + std::labs(now.y - SaverHost.cursor.y);
    if (distance > MouseMoveTolerance) {
        SaverHost.cursor = now;
        RequestClose(window);
    }
}

}  // namespace

LRESULT WINAPI SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SaverHost.preview || SaverHost.closing)
        return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;
    case WM_SHOWWINDOW:
        if (wParam)
            SetCursor(nullptr);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(window);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        RequestClose(window);
        break;
    case WM_POWERBROADCAST:
        // A power setting the saver registered for (the display state) is no reason to stop;
        // suspend, resume and the battery's changes are.
        if (wParam == PBT_POWERSETTINGCHANGE)
            return TRUE;
        RequestClose(window);
        break;
    case WM_ACTIVATEAPP:
        if (!wParam)
            RequestClose(window);
        break;
    case WM_POWER:
        if (wParam == PWR_CRITICALRESUME)
            RequestClose(window);
        break;
    }
    // WM_CLOSE included: the default procedure destroys the window.
    return DefWindowProcA(window, message, wParam, lParam);
}
