// The saver's real frame path, its timers and paints included, over the virtual screen:
// frames drawn per second and CPU seconds per second of this process for the default
// settings (colour cleared only where the watch was and is, and cleared whole as before), a
// drifting watch, a still watch, a still watch with the stopwatch and a display that is off,
// each beside a bare window that clears (colour and 24-bit depth) and swaps through the same
// 33 ms timer and paint path.
// The watch's cost follows its turn (face-on frames cost about twice the rest), so every
// measurement spans whole turns, counted in frames: the bare window and the turning cases
// draw TURNS times the frames of one turn at the default speed (720, 24 s at 30 frames/s),
// and the cases that draw no turn run as long as the bare window of their round did. Cases
// run in interleaved rounds; each round's ratio is against that round's bare window, and
// medians are reported with the frames counted.
// Usage: saver_bench [--default-only] [ROUNDS [TURNS]]; --default-only measures the bare
// window and the default settings alone. Writes the settings key of the prefix it runs in.
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/bench_clock.h"
#include "common/median.h"
#include "common/turns_arguments.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "renderer/frame.h"
#include "renderer/renderer_state.h"
#include "settings/settings_record.h"
#include "settings/settings_store.h"
#include "shell/pixel_format.h"
#include "shell/render_window.h"
#include "shell/saver_handles.h"

namespace {

constexpr const char* SaverClassName = "Kv27BenchSaver";
constexpr const char* BareClassName = "Kv27BenchBare";
constexpr UINT FrameMilliseconds = 33;
constexpr DWORD WarmUpMilliseconds = 500;

// The reference surface keeps the 24-bit depth buffer a GL program usually asks for.
constexpr PIXELFORMATDESCRIPTOR BarePixelFormat = PixelFormatRequest(24);

// The bare window's surface, made on its creation and released on its destruction.
struct BareSurfaceRecord {
    HDC deviceContext;
    HGLRC glContext;
    uint64_t frames;
};
BareSurfaceRecord BareSurface{};

LRESULT WINAPI BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        BareSurface.deviceContext = GetDC(window);
        SetPixelFormat(BareSurface.deviceContext, ChoosePixelFormat(BareSurface.deviceContext, &BarePixelFormat),
                       &BarePixelFormat);
        BareSurface.glContext = wglCreateContext(BareSurface.deviceContext);
        wglMakeCurrent(BareSurface.deviceContext, BareSurface.glContext);
        SetTimer(window, 1, FrameMilliseconds, nullptr);
        return 0;
    case WM_TIMER:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(BareSurface.deviceContext);
        ++BareSurface.frames;
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        KillTimer(window, 1);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(BareSurface.glContext);
        ReleaseDC(window, BareSurface.deviceContext);
        BareSurface = {};
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// As the host's saver window does it: the cursor is remembered before the program's creation.
LRESULT WINAPI BenchSaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        GetCursorPos(&SaverHost.cursor);
    return SaverWindowProc(window, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance)
{
    WNDCLASSA windowClass{};
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpfnWndProc = BenchSaverWindowProc;
    windowClass.lpszClassName = SaverClassName;
    RegisterClassA(&windowClass);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = BareWindowProc;
    windowClass.lpszClassName = BareClassName;
    RegisterClassA(&windowClass);
}

void Pump(DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message != WM_QUIT)
                DispatchMessageA(&message);
    }
}

struct Measure {
    double framesPerSecond;
    double cpuPerSecond;
    long frames;
    double seconds;
};

// Pumps the running window's messages until it has drawn frameCount frames, or, with no
// count, for the time; never past the time limit.
Measure MeasureRun(long frameCount, double seconds, uint64_t (*frames)())
{
    Pump(WarmUpMilliseconds);
    const uint64_t framesBefore = frames();
    const Clock start = ReadClock();
    const double limit = frameCount > 0 ? 3 * frameCount * FrameMilliseconds / 1000.0 : seconds;
    for (Clock now = start; now.wall - start.wall < limit; now = ReadClock()) {
        if (frameCount > 0 && static_cast<long>(frames() - framesBefore) >= frameCount)
            break;
        if (frameCount <= 0 && now.wall - start.wall >= seconds)
            break;
        Pump(frameCount > 0 ? 1 : 10);
    }
    const Clock end = ReadClock();
    const double wall = end.wall - start.wall;
    return {(frames() - framesBefore) / wall, (end.cpu - start.cpu) / wall, static_cast<long>(frames() - framesBefore),
            wall};
}

uint64_t BareFrames()
{
    return BareSurface.frames;
}

// The virtual screen, which the host's saver window covers: every monitor.
struct ScreenArea {
    int x, y, width, height;
};

Measure RunBare(HINSTANCE instance, const ScreenArea& screen, long frames)
{
    HWND window = CreateWindowExA(WS_EX_TOPMOST, BareClassName, "Bare", WS_POPUP | WS_VISIBLE, screen.x, screen.y,
                                  screen.width, screen.height, nullptr, nullptr, instance, nullptr);
    const Measure measure = MeasureRun(frames, 0, BareFrames);
    DestroyWindow(window);
    Pump(0);
    return measure;
}

struct SaverCase {
    const char* name;
    int32_t rotation;
    int32_t translation;
    int32_t stopuhr;
    bool displayOff;
    bool wholeClears;  // colour cleared whole although the surface keeps its pixels, as before
};

const SaverCase SaverCases[] = {
    {"(a) default settings", 1, 0, 0, false, false},       {"(a') the same, whole clears", 1, 0, 0, false, true},
    {"(e) drifting and turning", 1, 1, 0, false, false},   {"(b) still watch", 0, 0, 0, false, false},
    {"(c) still watch, stopwatch", 0, 0, 1, false, false}, {"(d) display off", 1, 0, 0, true, false},
};
constexpr int SaverCaseCount = sizeof SaverCases / sizeof SaverCases[0];

// The display-off notification a monitor's power-down brings, sent as the system would.
void SendDisplayOff(HWND saver)
{
    constexpr GUID ConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
    alignas(POWERBROADCAST_SETTING) BYTE message[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
    auto* setting = reinterpret_cast<POWERBROADCAST_SETTING*>(message);
    setting->PowerSetting = ConsoleDisplayState;
    setting->DataLength = sizeof(DWORD);
    SendMessageA(saver, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(message));
}

// A turning watch draws whole turns; any other as long as the round's bare window took.
Measure RunSaverCase(HINSTANCE instance, const SaverCase& c, const ScreenArea& screen, long turns, double seconds)
{
    ResetRendererState();
    SaverSettings.Rotation = c.rotation;
    SaverSettings.Translation = c.translation;
    SaverSettings.Stopuhr = c.stopuhr;
    OpenSettingsKey();
    SaveSettings();
    CloseSettingsKey();
    SaverHost = {};
    FrameShortcuts.colourClearInChange = !c.wholeClears;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, SaverClassName, "Screen Saver", WS_POPUP | WS_VISIBLE, screen.x,
                                  screen.y, screen.width, screen.height, nullptr, nullptr, instance, nullptr);
    if (c.displayOff)
        SendDisplayOff(window);
    const bool turning = c.rotation != 0 && !c.displayOff;
    const Measure measure =
        MeasureRun(turning ? turns * FramesPerTurn(SaverSettings.Speed) : 0, seconds, RenderFrameCount);
    SaverHost.closing = true;  // no input handling while it goes
    DestroyWindow(window);
    Pump(0);
    UnregisterClassA(RenderWindowClassName, instance);
    ResetRendererState();
    return measure;
}

}  // namespace

int main(int argc, char** argv)
{
    const TurnsArguments arguments = ReadTurnsArguments(argc, argv, 3);
    const bool defaultOnly = arguments.defaultOnly;
    const int rounds = arguments.rounds;
    const long turns = arguments.turns;
    const long turnFrames = arguments.turnFrames;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    SaverInstanceHandle = instance;
    const ScreenArea screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RegisterClasses(instance);
    const int caseCount = defaultOnly ? 1 : SaverCaseCount;

    std::vector<double> bareFps, bareCpu, bareFrames, fps[SaverCaseCount], cpu[SaverCaseCount], ratio[SaverCaseCount],
        frames[SaverCaseCount];
    for (int round = 0; round < rounds; ++round) {
        const Measure bare = RunBare(instance, screen, turnFrames);
        bareFps.push_back(bare.framesPerSecond);
        bareCpu.push_back(bare.cpuPerSecond);
        bareFrames.push_back(bare.frames);
        std::printf("round %d: bare window %.3f CPU s/s, %ld frames in %.1f s\n", round + 1, bare.cpuPerSecond,
                    bare.frames, bare.seconds);
        for (int i = 0; i < caseCount; ++i) {
            const Measure saver = RunSaverCase(instance, SaverCases[i], screen, turns, bare.seconds);
            fps[i].push_back(saver.framesPerSecond);
            cpu[i].push_back(saver.cpuPerSecond);
            ratio[i].push_back(saver.cpuPerSecond / bare.cpuPerSecond);
            frames[i].push_back(saver.frames);
            std::printf("round %d: %s %.3f CPU s/s, %.2f x bare, %ld frames in %.1f s\n", round + 1, SaverCases[i].name,
                        saver.cpuPerSecond, ratio[i].back(), saver.frames, saver.seconds);
        }
        std::fflush(stdout);
    }
    std::printf("%dx%d, %d monitors, %d rounds of %ld turn(s) (%ld frames at speed %d), medians\n", screen.width,
                screen.height, GetSystemMetrics(SM_CMONITORS), rounds, turns, turnFrames, DefaultSettings().Speed);
    std::printf("%-30s %10s %8s %12s %10s %15s\n", "case", "frames/s", "frames", "CPU s/s", "ratio", "ratio range");
    std::printf("%-30s %10.1f %8.0f %12.3f %10s\n", "bare clear-and-swap window", Median(bareFps), Median(bareFrames),
                Median(bareCpu), "1");
    for (int i = 0; i < caseCount; ++i) {
        const auto range = std::minmax_element(ratio[i].begin(), ratio[i].end());
        std::printf("%-30s %10.1f %8.0f %12.3f %10.2f %7.2f-%-7.2f\n", SaverCases[i].name, Median(fps[i]),
                    Median(frames[i]), Median(cpu[i]), Median(ratio[i]), *range.first, *range.second);
    }
    return 0;
}
