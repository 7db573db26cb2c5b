// A stand-in for the display settings' preview pane, for the end-to-end tests: a visible
// top-level window that prints its handle and then hosts whatever saver is started with
// "/p <handle>".
//
//   preview_host [CLOSE_FILE [SECONDS [WIDTHxHEIGHT]]]
//
// Prints, one line each, flushed at once (handles in decimal):
//   window <handle> <client width>x<client height>    when its window shows
//   child <handle> <class> <width>x<height> <title>   when a child window is created in it
// It destroys its window, and with it the preview inside, on WM_CLOSE, as soon as
// CLOSE_FILE exists (a Windows path, e.g. Z:\tmp\x\close), or after SECONDS (60 by
// default) so that a test that never gets that far leaves no window behind. WIDTHxHEIGHT
// sets the client area's size (e.g. 152x112, the pane of the display settings); without it
// the window is 360 x 280 pixels as a whole. Exit code 0, or 3 when the time limit ended it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* PreviewHostClassName = "Kv27PreviewHost";
constexpr UINT_PTR PollTimer = 1;
constexpr UINT PollMilliseconds = 50;
constexpr UINT DescribeChildMessage = WM_APP + 1;
constexpr int TimedOutExitCode = 3;
constexpr DWORD PreviewHostStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;
constexpr SIZE DefaultWindowSize{360, 280};

// Set up by main for the life of the process.
struct PreviewHostRecord {
    const char* closeFile;  // null when only WM_CLOSE or the time limit end it
    ULONGLONG deadline;     // GetTickCount64 value at which the window goes anyway
    bool timedOut;
};
PreviewHostRecord PreviewHost{};

unsigned long long HandleNumber(HWND window)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window));
}

// Described after the creating call has returned, when the child has its size and title.
void DescribeChild(HWND child)
{
    if (!IsWindow(child))
        return;
    char className[128] = "";
    char title[128] = "";
    GetClassNameA(child, className, sizeof(className));
    GetWindowTextA(child, title, sizeof(title));
    RECT area{};
    GetWindowRect(child, &area);
    std::printf("child %llu %s %ldx%ld %s\n", HandleNumber(child), className, area.right - area.left,
                area.bottom - area.top, title);
    std::fflush(stdout);
}

void OnParentNotify(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == WM_CREATE)
        PostMessageA(window, DescribeChildMessage, 0, lParam);
}

void OnPollTimer(HWND window)
{
    const bool asked = PreviewHost.closeFile && GetFileAttributesA(PreviewHost.closeFile) != INVALID_FILE_ATTRIBUTES;
    if (!asked && GetTickCount64() >= PreviewHost.deadline)
        PreviewHost.timedOut = true;
    if (asked || PreviewHost.timedOut)
        DestroyWindow(window);
}

LRESULT CALLBACK PreviewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PARENTNOTIFY:
        OnParentNotify(window, wParam, lParam);
        return 0;
    case DescribeChildMessage:
        DescribeChild(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == PollTimer)
            OnPollTimer(window);
        return 0;
    case WM_DESTROY:
        KillTimer(window, PollTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window's outer size for a client area given as "WIDTHxHEIGHT"; the default size for
// anything else.
SIZE WindowSizeFor(const char* clientSize)
{
    int width = 0, height = 0;
    char rest = 0;
    if (!clientSize || std::sscanf(clientSize, "%dx%d%c", &width, &height, &rest) != 2 || width <= 0 || height <= 0)
        return DefaultWindowSize;
    RECT area{0, 0, width, height};
    AdjustWindowRect(&area, PreviewHostStyle, FALSE);
    return {area.right - area.left, area.bottom - area.top};
}

HWND CreatePreviewHostWindow(HINSTANCE instance, SIZE size)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PreviewHostProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = PreviewHostClassName;
    if (!RegisterClassA(&windowClass))
        return nullptr;
    // Away from the screen's centre, where a full-screen saver's tests leave the pointer.
    return CreateWindowExA(0, PreviewHostClassName, "Preview Host", PreviewHostStyle, 40, 40, size.cx, size.cy, nullptr,
                           nullptr, instance, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    PreviewHost.closeFile = argc > 1 ? argv[1] : nullptr;
    const long seconds = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 60;
    PreviewHost.deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds > 0 ? seconds : 60) * 1000;

    HWND window = CreatePreviewHostWindow(GetModuleHandleA(nullptr), WindowSizeFor(argc > 3 ? argv[3] : nullptr));
    if (!window) {
        std::fprintf(stderr, "preview_host: no window (error %lu)\n", GetLastError());
        return 1;
    }
    UpdateWindow(window);
    SetTimer(window, PollTimer, PollMilliseconds, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    std::printf("window %llu %ldx%ld\n", HandleNumber(window), client.right, client.bottom);
    std::fflush(stdout);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return PreviewHost.timedOut ? TimedOutExitCode : 0;
}
