// A stand-in for a saver that will not end, for the installer's end-to-end test: a top-level
// window of the saver's window class that ignores WM_CLOSE. Copied over the installed saver and
// started from there, it keeps that file in use the way a hung copy of the saver would.
//
//   stubborn_saver [SECONDS]
//
// Prints "window <handle>" (decimal, flushed) once its window exists, and "ignored WM_CLOSE"
// for every close request. Ends by itself after SECONDS (60 by default), so that a test that
// never gets that far leaves no process behind; exit code 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* SaverClassName = "WindowsScreenSaverClass";
constexpr UINT_PTR LifetimeTimer = 1;

LRESULT CALLBACK StubbornProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        std::printf("ignored WM_CLOSE\n");
        std::fflush(stdout);
        return 0;
    case WM_TIMER:
        if (wParam == LifetimeTimer)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = StubbornProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = SaverClassName;
    if (!RegisterClassA(&windowClass))
        return 1;
    // Small and out of the way: the test only needs it to exist.
    HWND window = CreateWindowExA(0, SaverClassName, "Stubborn Saver", WS_POPUP | WS_VISIBLE, 0, 0, 32, 32, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return 1;
    SetTimer(window, LifetimeTimer, static_cast<UINT>((seconds > 0 ? seconds : 60) * 1000), nullptr);
    std::printf("window %llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    std::fflush(stdout);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
