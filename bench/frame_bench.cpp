// Frame cost: CPU time per frame of the watch (DrawFrame over the size's viewports, then
// SwapBuffers) beside a bare frame that only clears colour and 24-bit depth and swaps, and
// beside the watch as it was drawn before the frame's shortcuts (no culling, the whole depth
// buffer cleared, 24-bit depth), interleaved in rounds, at a small size, 1280 x 1024, two
// monitors of the same pixel count and a large size. Each kind of frame has its window and
// context; the two watch contexts share their textures and lists.
// Usage: frame_bench [ROUNDS [FRAMES]]; frame_bench --only watch|before|bare [FRAMES] draws
// one kind alone, for a profiler. With --bare-window it is instead the bare GL program of
// the start-up bench: a full-screen window cleared to grey every 33 ms that closes itself
// after 3 s.
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/bench_clock.h"
#include "common/median.h"
#include "renderer/frame.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"
#include "shell/pixel_format.h"
#include "shell/saver_handles.h"

namespace {

constexpr int BenchWidth = 1280;
constexpr int BenchHeight = 1024;
constexpr int WarmUpFrames = 10;
constexpr BYTE BareDepthBits = 24;

// A bench window and its context: made at start, released at the end.
struct BenchWindowRecord {
    HWND window;
    HDC deviceContext;
    HGLRC glContext;
};

// The kinds of frame measured, each in a window of its own.
enum FrameKind { WatchKind, BeforeKind, BareKind, FrameKindCount };
BenchWindowRecord BenchWindows[FrameKindCount]{};

// The bare program's frame: grey, so that a screenshot tells it from the black screen.
void ShowGreyFrame()
{
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(BenchWindows[BareKind].deviceContext);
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

bool OpenBenchWindow(BenchWindowRecord& bench, int width, int height, BYTE depthBits, HGLRC shareWith)
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Kv27FrameBench";
    RegisterClassA(&windowClass);  // fails harmlessly once registered
    bench.window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "Frame bench", WS_POPUP | WS_VISIBLE, 0, 0,
                                   width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!bench.window)
        return false;
    bench.deviceContext = GetDC(bench.window);
    const PIXELFORMATDESCRIPTOR request = PixelFormatRequest(depthBits);
    const int format = ChoosePixelFormat(bench.deviceContext, &request);
    if (format == 0 || !SetPixelFormat(bench.deviceContext, format, &request))
        return false;
    bench.glContext = wglCreateContext(bench.deviceContext);
    if (!bench.glContext || (shareWith && !wglShareLists(shareWith, bench.glContext)))
        return false;
    return wglMakeCurrent(bench.deviceContext, bench.glContext);
}

void CloseBenchWindow(BenchWindowRecord& bench)
{
    wglMakeCurrent(nullptr, nullptr);
    if (bench.glContext)
        wglDeleteContext(bench.glContext);
    if (bench.deviceContext)
        ReleaseDC(bench.window, bench.deviceContext);
    if (bench.window)
        DestroyWindow(bench.window);
    bench = {};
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

// What each kind draws, into which depth buffer, with which of the frame's shortcuts.
struct FrameKindCase {
    const char* name;
    BYTE depthBits;
    void (*draw)();
    bool shortcuts;
};
const FrameKindCase FrameKinds[FrameKindCount] = {
    {"watch", SaverDepthBits, DrawWatchFrame, true},
    {"before", 24, DrawWatchFrame, false},
    {"bare", BareDepthBits, DrawBareFrame, false},
};

// Milliseconds per frame of the kind's draw followed by a swap, its window on top.
Clock TimeFrames(FrameKind kind, int frames)
{
    const BenchWindowRecord& bench = BenchWindows[kind];
    SetWindowPos(bench.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    wglMakeCurrent(bench.deviceContext, bench.glContext);
    const bool shortcuts = FrameKinds[kind].shortcuts;
    FrameShortcuts = {shortcuts, shortcuts, shortcuts, shortcuts};
    for (int frame = 0; frame < WarmUpFrames; ++frame) {
        FrameKinds[kind].draw();
        SwapBuffers(bench.deviceContext);
    }
    glFinish();
    const Clock start = ReadClock();
    for (int frame = 0; frame < frames; ++frame) {
        FrameKinds[kind].draw();
        SwapBuffers(bench.deviceContext);
    }
    glFinish();
    const Clock end = ReadClock();
    FrameShortcuts = {true, true, true, true};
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

// Sizes every window to the case and sets up the scene in both watch contexts (the second
// setup replaces the first's shared textures and lists, which both then draw).
void PrepareCase(const SizeCase& c)
{
    for (const BenchWindowRecord& bench : BenchWindows)
        SetWindowPos(bench.window, nullptr, 0, 0, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
    for (FrameKind kind : {WatchKind, BeforeKind}) {
        wglMakeCurrent(BenchWindows[kind].deviceContext, BenchWindows[kind].glContext);
        SetupScene(c.width, c.height);
    }
    ScreenRect monitors[MaxViewports];
    const int monitorWidth = c.width / c.monitors;
    for (int i = 0; i < c.monitors; ++i)
        monitors[i] = {i * monitorWidth, 0, (i + 1) * monitorWidth, c.height};
    FrameCase.count =
        LayOutViewports(monitors, c.monitors, {0, 0, c.width, c.height}, FrameCase.viewports, MaxViewports);
}

// All three windows, the saver's handles and default settings as the render window has them.
bool OpenBenchWindows()
{
    for (int kind = 0; kind < FrameKindCount; ++kind) {
        const HGLRC shareWith = kind == BeforeKind ? BenchWindows[WatchKind].glContext : nullptr;
        if (!OpenBenchWindow(BenchWindows[kind], BenchWidth, BenchHeight, FrameKinds[kind].depthBits, shareWith))
            return false;
    }
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = BenchWindows[WatchKind].window;
    ResetRendererState();
    return true;
}

void CloseBenchWindows()
{
    for (BenchWindowRecord& bench : BenchWindows)
        CloseBenchWindow(bench);
}

// Rounds of (watch, before, bare) per size, interleaved so that the machine's load falls on all
// of them alike.
int RunFrameBench(int rounds, int frames)
{
    if (!OpenBenchWindows()) {
        std::printf("no GL windows\n");
        CloseBenchWindows();
        return 1;
    }

    wglMakeCurrent(BenchWindows[WatchKind].deviceContext, BenchWindows[WatchKind].glContext);
    const Clock setupStart = ReadClock();
    SetupScene(BenchWidth, BenchHeight);
    glFinish();
    const Clock setupEnd = ReadClock();
    GLint depthBits[FrameKindCount] = {};
    for (int kind = 0; kind < FrameKindCount; ++kind) {
        wglMakeCurrent(BenchWindows[kind].deviceContext, BenchWindows[kind].glContext);
        glGetIntegerv(GL_DEPTH_BITS, &depthBits[kind]);
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("depth bits: watch %d, before %d, bare %d\n", depthBits[WatchKind], depthBits[BeforeKind],
                depthBits[BareKind]);
    std::printf("SetupScene %dx%d: %.1f ms CPU, %.1f ms wall\n", BenchWidth, BenchHeight,
                (setupEnd.cpu - setupStart.cpu) * 1000, (setupEnd.wall - setupStart.wall) * 1000);

    std::vector<double> cpu[SizeCaseCount][FrameKindCount], ratio[SizeCaseCount], beforeRatio[SizeCaseCount];
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < SizeCaseCount; ++i) {
            PrepareCase(SizeCases[i]);
            double perFrame[FrameKindCount];
            for (int kind = 0; kind < FrameKindCount; ++kind) {
                perFrame[kind] = TimeFrames(static_cast<FrameKind>(kind), frames).cpu;
                cpu[i][kind].push_back(perFrame[kind]);
            }
            ratio[i].push_back(perFrame[WatchKind] / perFrame[BareKind]);
            beforeRatio[i].push_back(perFrame[BeforeKind] / perFrame[BareKind]);
        }

    std::printf("default settings, %d rounds of %d frames each, medians, CPU ms per frame (DrawFrame or\n"
                "clear, then SwapBuffers); ratios against the bare frame of the same round:\n",
                rounds, frames);
    std::printf("%-36s %7s %7s %7s %7s %13s %7s\n", "size", "watch", "before", "bare", "ratio", "ratio range",
                "before");
    for (int i = 0; i < SizeCaseCount; ++i) {
        const auto range = std::minmax_element(ratio[i].begin(), ratio[i].end());
        std::printf("%-36s %7.2f %7.2f %7.2f %7.2f %6.2f-%-6.2f %7.2f\n", SizeCases[i].name, Median(cpu[i][WatchKind]),
                    Median(cpu[i][BeforeKind]), Median(cpu[i][BareKind]), Median(ratio[i]), *range.first, *range.second,
                    Median(beforeRatio[i]));
    }
    wglMakeCurrent(BenchWindows[WatchKind].deviceContext, BenchWindows[WatchKind].glContext);
    ReleaseScene();
    CloseBenchWindows();
    return 0;
}

// One kind alone at 1280 x 1024 for a profiler to look at: the scene set up, then FRAMES frames.
int RunOneKind(const char* name, int frames)
{
    int kind = 0;
    while (kind < FrameKindCount && std::strcmp(FrameKinds[kind].name, name) != 0)
        ++kind;
    if (kind == FrameKindCount || !OpenBenchWindows()) {
        std::printf("usage: frame_bench --only watch|before|bare [FRAMES]\n");
        CloseBenchWindows();
        return 1;
    }
    PrepareCase(SizeCases[1]);
    const Clock perFrame = TimeFrames(static_cast<FrameKind>(kind), frames);
    std::printf("%s: %.2f ms CPU, %.2f ms wall per frame\n", name, perFrame.cpu, perFrame.wall);
    CloseBenchWindows();
    return 0;
}

int RunBareWindow()
{
    BenchWindowRecord& bare = BenchWindows[BareKind];
    if (!OpenBenchWindow(bare, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), BareDepthBits, nullptr)) {
        CloseBenchWindow(bare);
        return 1;
    }
    SetTimer(bare.window, 1, 33, nullptr);
    const ULONGLONG end = GetTickCount64() + 3000;
    MSG message;
    while (GetTickCount64() < end) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    }
    CloseBenchWindow(bare);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return RunBareWindow();
    if (argc > 2 && std::strcmp(argv[1], "--only") == 0)
        return RunOneKind(argv[2], argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 300);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    return RunFrameBench(rounds > 0 ? rounds : 5, frames > 0 ? frames : 100);
}
