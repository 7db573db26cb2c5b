// Frame cost: CPU time per frame of the watch (DrawFrame over the size's viewports, then
// SwapBuffers) beside a bare frame that only clears and swaps, interleaved in rounds, at a
// small size, 1280 x 1024, two monitors of the same pixel count and a large size.
// Usage: frame_bench [ROUNDS [FRAMES]]. With --bare-window it is instead the bare GL program of the start-up
// bench: a full-screen window cleared to grey every 33 ms that closes itself after 3 s.
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/bench_clock.h"
#include "renderer/frame.h"
#include "renderer/scene.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"
#include "shell/saver_handles.h"

namespace {

constexpr int BenchWidth = 1280;
constexpr int BenchHeight = 1024;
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

// The frame under test: the viewports of the current case, as the render window keeps them.
struct FrameCaseRecord {
    Viewport viewports[MaxViewports];
    int count;
};
FrameCaseRecord FrameCase{};

void DrawWatchFrame()
{
    DrawFrame(FrameCase.viewports, FrameCase.count);
}

void DrawBareFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Milliseconds per frame for draw followed by a swap.
Clock TimeFrames(void (*draw)(), int frames)
{
    for (int frame = 0; frame < WarmUpFrames; ++frame) {
        draw();
        SwapBuffers(BenchWindow.deviceContext);
    }
    glFinish();
    const Clock start = ReadClock();
    for (int frame = 0; frame < frames; ++frame) {
        draw();
        SwapBuffers(BenchWindow.deviceContext);
    }
    glFinish();
    const Clock end = ReadClock();
    return {(end.cpu - start.cpu) * 1000 / frames, (end.wall - start.wall) * 1000 / frames};
}

// One window size, and how many monitors of equal size side by side it stands for.
struct SizeCase {
    const char* name;
    int width;
    int height;
    int monitors;
};

const SizeCase SizeCases[] = {
    {"small 640x512", 640, 512, 1},
    {"1280x1024", 1280, 1024, 1},
    {"two monitors 905x724 (same pixels)", 1810, 724, 2},
    {"large 2560x1600", 2560, 1600, 1},
};
constexpr int SizeCaseCount = sizeof SizeCases / sizeof SizeCases[0];

void PrepareCase(const SizeCase& c)
{
    SetWindowPos(BenchWindow.window, nullptr, 0, 0, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetupScene(c.width, c.height);
    ScreenRect monitors[MaxViewports];
    const int monitorWidth = c.width / c.monitors;
    for (int i = 0; i < c.monitors; ++i)
        monitors[i] = {i * monitorWidth, 0, (i + 1) * monitorWidth, c.height};
    FrameCase.count = LayOutViewports(monitors, c.monitors, {0, 0, c.width, c.height}, FrameCase.viewports,
                                      MaxViewports);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rounds of (watch, bare) per size, interleaved so that the machine's load falls on both alike.
int RunFrameBench(int rounds, int frames)
{
    if (!OpenBenchWindow(BenchWidth, BenchHeight)) {
        std::printf("no GL window\n");
        return 1;
    }
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = BenchWindow.window;
    SaverSettings = DefaultSettings();

    const Clock setupStart = ReadClock();
    SetupScene(BenchWidth, BenchHeight);
    glFinish();
    const Clock setupEnd = ReadClock();
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("SetupScene %dx%d: %.1f ms CPU, %.1f ms wall\n", BenchWidth, BenchHeight,
                (setupEnd.cpu - setupStart.cpu) * 1000, (setupEnd.wall - setupStart.wall) * 1000);

    std::vector<double> watchCpu[SizeCaseCount], bareCpu[SizeCaseCount], ratio[SizeCaseCount];
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < SizeCaseCount; ++i) {
            PrepareCase(SizeCases[i]);
            const Clock watch = TimeFrames(DrawWatchFrame, frames);
            const Clock bare = TimeFrames(DrawBareFrame, frames);
            watchCpu[i].push_back(watch.cpu);
            bareCpu[i].push_back(bare.cpu);
            ratio[i].push_back(watch.cpu / bare.cpu);
        }

    std::printf("default settings, %d rounds of %d frames each, medians, CPU ms per frame (DrawFrame or\n"
                "clear, then SwapBuffers):\n", rounds, frames);
    std::printf("%-36s %8s %8s %8s %15s\n", "size", "watch", "bare", "ratio", "ratio range");
    for (int i = 0; i < SizeCaseCount; ++i) {
        const auto range = std::minmax_element(ratio[i].begin(), ratio[i].end());
        std::printf("%-36s %8.2f %8.2f %8.2f %7.2f-%-7.2f\n", SizeCases[i].name, Median(watchCpu[i]),
                    Median(bareCpu[i]), Median(ratio[i]), *range.first, *range.second);
    }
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
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    return RunFrameBench(rounds > 0 ? rounds : 5, frames > 0 ? frames : 100);
}
