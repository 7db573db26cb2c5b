// Frame cost: CPU and wall time per frame of the watch (DrawFrame and SwapBuffers, after one
// SetupScene) in a 1280 x 1024 top-level window, beside a bare frame that only clears and
// swaps, in one run. With --bare-window it is instead the bare GL program of the start-up
// bench: a full-screen window cleared to grey every 33 ms that closes itself after 3 s.
#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "renderer/frame.h"
#include "renderer/scene.h"
#include "settings/settings_record.h"
#include "shell/saver_handles.h"

namespace {

constexpr int BenchWidth = 1280;
constexpr int BenchHeight = 1024;
constexpr int BenchFrames = 300;
constexpr int WarmUpFrames = 10;

constexpr PIXELFORMATDESCRIPTOR PixelFormatRequest = {
    sizeof(PIXELFORMATDESCRIPTOR), 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, PFD_MAIN_PLANE, 0, 0, 0, 0,
};

// The bench window and its context: made at start, released at the end.
struct BenchWindowRecord {
    HWND window;
    HDC deviceContext;
    HGLRC glContext;
};
BenchWindowRecord BenchWindow{};

// The bare program's frame: grey, so that a screenshot tells it from the black screen.
void ShowGreyFrame()
{
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(BenchWindow.deviceContext);
}

LRESULT WINAPI BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        ShowGreyFrame();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool OpenBenchWindow(int width, int height)
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Kv27FrameBench";
    RegisterClassA(&windowClass);
    BenchWindow.window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "Frame bench", WS_POPUP | WS_VISIBLE,
                                         0, 0, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!BenchWindow.window)
        return false;
    BenchWindow.deviceContext = GetDC(BenchWindow.window);
    const int format = ChoosePixelFormat(BenchWindow.deviceContext, &PixelFormatRequest);
    if (format == 0 || !SetPixelFormat(BenchWindow.deviceContext, format, &PixelFormatRequest))
        return false;
    BenchWindow.glContext = wglCreateContext(BenchWindow.deviceContext);
    return BenchWindow.glContext && wglMakeCurrent(BenchWindow.deviceContext, BenchWindow.glContext);
}

void CloseBenchWindow()
{
    wglMakeCurrent(nullptr, nullptr);
    if (BenchWindow.glContext)
        wglDeleteContext(BenchWindow.glContext);
    if (BenchWindow.deviceContext)
        ReleaseDC(BenchWindow.window, BenchWindow.deviceContext);
    if (BenchWindow.window)
        DestroyWindow(BenchWindow.window);
    BenchWindow = {};
}

double Seconds(const FILETIME& time)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return value.QuadPart * 1e-7;
}

// Process CPU time (user and kernel, all threads: the GL driver's too) and wall time.
struct Clock {
    double cpu;
    double wall;
};

Clock ReadClock()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return {Seconds(kernel) + Seconds(user), static_cast<double>(counter.QuadPart) / frequency.QuadPart};
}

void DrawWatchFrame()
{
    DrawFrame();
}

void DrawBareFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Milliseconds per frame for draw followed by a swap.
Clock TimeFrames(void (*draw)())
{
    for (int frame = 0; frame < WarmUpFrames; ++frame) {
        draw();
        SwapBuffers(BenchWindow.deviceContext);
    }
    glFinish();
    const Clock start = ReadClock();
    for (int frame = 0; frame < BenchFrames; ++frame) {
        draw();
        SwapBuffers(BenchWindow.deviceContext);
    }
    glFinish();
    const Clock end = ReadClock();
    return {(end.cpu - start.cpu) * 1000 / BenchFrames, (end.wall - start.wall) * 1000 / BenchFrames};
}

int RunFrameBench()
{
    if (!OpenBenchWindow(BenchWidth, BenchHeight)) {
        std::printf("no GL window\n");
        return 1;
    }
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = BenchWindow.window;
    SaverSettings = DefaultSettings();
    SaverSettings.Translation = SaverSettings.DeckelTextur = SaverSettings.Bedienknoepfe = 1;

    const Clock setupStart = ReadClock();
    SetupScene(BenchWidth, BenchHeight);
    glFinish();
    const Clock setupEnd = ReadClock();
    const Clock watch = TimeFrames(DrawWatchFrame);
    const Clock bare = TimeFrames(DrawBareFrame);

    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("SetupScene %dx%d: %.1f ms CPU, %.1f ms wall\n", BenchWidth, BenchHeight,
                (setupEnd.cpu - setupStart.cpu) * 1000, (setupEnd.wall - setupStart.wall) * 1000);
    std::printf("watch frame (DrawFrame + SwapBuffers), %d frames: %.2f ms CPU, %.2f ms wall per frame\n",
                BenchFrames, watch.cpu, watch.wall);
    std::printf("bare frame (clear + SwapBuffers),      %d frames: %.2f ms CPU, %.2f ms wall per frame\n",
                BenchFrames, bare.cpu, bare.wall);
    ReleaseSceneTextures();
    CloseBenchWindow();
    return 0;
}

int RunBareWindow()
{
    if (!OpenBenchWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)))
        return 1;
    SetTimer(BenchWindow.window, 1, 33, nullptr);
    const ULONGLONG end = GetTickCount64() + 3000;
    MSG message;
    while (GetTickCount64() < end) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    }
    CloseBenchWindow();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return RunBareWindow();
    return RunFrameBench();
}
