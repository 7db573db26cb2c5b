// What four samples a pixel cost the saver under Wine on a software renderer: CPU seconds per
// second of this process (the rasteriser's threads too) for the watch drawn as the render
// window draws it (a 33 ms timer, a paint, DrawFrame and SwapBuffers, colour cleared only
// where the watch was and is) on the format ChooseSurfaceFormat gives a full-screen window
// (one sample, its copy-swap twin) and the one it gives a preview (four samples, copy swap),
// beside a bare window that clears and swaps through the same timer and paint, at each size
// given. Every run is whole turns of the watch at the default speed (720 frames a turn, 24 s:
// a frame's cost follows the turn); the cases run in interleaved rounds, and the medians of
// the rounds and of the ratios against the bare window of the same round are reported.
// Usage: multisample_bench [ROUNDS [TURNS [WIDTHxHEIGHT...]]] (default 3 rounds of one turn,
// 152x112 and 1280x1024)
#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "common/bench_clock.h"
#include "common/sample_rounds.h"
#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/motion.h"
#include "renderer/part_lists.h"
#include "renderer/scene.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"
#include "shell/pixel_format.h"
#include "shell/saver_handles.h"

namespace {

constexpr const char* BenchClassName = "Kv27BenchMultisample";
constexpr UINT FrameMilliseconds = 33;

// The window of the running case, made on its creation and released on its destruction.
struct BenchSurfaceRecord {
    SampleCase kind;
    HDC deviceContext;
    HGLRC glContext;
    int samples;
    Viewport viewport;
    uint64_t frames;
    uint64_t runFrames;
};
BenchSurfaceRecord BenchSurface{};

void CreateSurface(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    BenchSurface.deviceContext = GetDC(window);
    // The formats the render window takes for a preview and for a full screen, whatever this
    // window's size.
    const bool sampled = BenchSurface.kind == SampleCase::Sampled;
    const SurfaceFormat format = ChooseSurfaceFormat(BenchSurface.deviceContext, PixelFormatRequest(),
                                                     sampled ? 152 : 1280, sampled ? 112 : 1024);
    SetSurfaceFormat(BenchSurface.deviceContext, format.format);
    BenchSurface.glContext = wglCreateContext(BenchSurface.deviceContext);
    wglMakeCurrent(BenchSurface.deviceContext, BenchSurface.glContext);
    BenchSurface.samples = format.samples;
    if (format.samples > 0)
        glEnable(GL_MULTISAMPLE_ARB);
    KeepSurfacePixels(format.keepsPixels);
    BenchSurface.viewport = WholeSurfaceViewport(client.right, client.bottom);
    SaverSettings = DefaultSettings();
    MotionState = InitialMotion;
    if (BenchSurface.kind != SampleCase::Bare)
        SetupScene(client.right, client.bottom);
    SetTimer(window, 1, FrameMilliseconds, nullptr);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (BenchSurface.kind == SampleCase::Bare)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    else
        DrawFrame(&BenchSurface.viewport, 1);
    SwapBuffers(BenchSurface.deviceContext);
    EndPaint(window, &paint);
    if (++BenchSurface.frames == BenchSurface.runFrames)
        PostQuitMessage(0);
}

void DestroySurface(HWND window)
{
    KillTimer(window, 1);
    if (BenchSurface.kind != SampleCase::Bare) {
        ReleaseSceneTextures();
        ReleasePartLists();
    }
    KeepSurfacePixels(false);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(BenchSurface.glContext);
    ReleaseDC(window, BenchSurface.deviceContext);
}

LRESULT WINAPI BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateSurface(window);
        return 0;
    case WM_TIMER:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_DESTROY:
        DestroySurface(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The frames in a new window of the kind.
TurnMeasure RunTurns(HINSTANCE instance, int width, int height, SampleCase kind, long frames)
{
    BenchSurface = {};
    BenchSurface.kind = kind;
    BenchSurface.runFrames = static_cast<uint64_t>(frames);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, BenchClassName, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, instance, nullptr);
    const Clock start = ReadClock();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    const Clock end = ReadClock();
    const TurnMeasure measure = {frames / (end.wall - start.wall), (end.cpu - start.cpu) / (end.wall - start.wall),
                                 BenchSurface.samples};
    DestroyWindow(window);
    return measure;
}

}  // namespace

int main(int argc, char** argv)
{
    const SampleBenchPlan plan = ReadSampleBenchPlan(argc, argv);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    SaverInstanceHandle = instance;
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.hInstance = instance;
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.lpszClassName = BenchClassName;
    RegisterClassA(&windowClass);
    ReportSampleRounds(plan, [instance](int width, int height, SampleCase kind, long frames) {
        return RunTurns(instance, width, height, kind, frames);
    });
    return 0;
}
