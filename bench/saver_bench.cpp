// The saver's real frame path, its timers and paints included, over the virtual screen:
// frames drawn per second and CPU seconds per second of this process for the default
// settings (colour cleared only where the watch was and is, and cleared whole as before), a
// drifting watch, a still watch, a still watch with the stopwatch and a display that is off,
// each beside a bare window that clears (colour and 24-bit depth) and swaps through the same
// 33 ms timer and paint path. Cases run in interleaved rounds; medians are reported.
// Usage: saver_bench [ROUNDS [SECONDS]]. Writes the settings key of the prefix it runs in.
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/bench_clock.h"
#include "common/median.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "renderer/frame.h"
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
};

// Pumps the running window's messages for the measured time.
Measure MeasureRun(DWORD milliseconds, uint64_t (*frames)())
{
    Pump(WarmUpMilliseconds);
    const uint64_t framesBefore = frames();
    const Clock start = ReadClock();
    Pump(milliseconds);
    const Clock end = ReadClock();
    const double wall = end.wall - start.wall;
    return {(frames() - framesBefore) / wall, (end.cpu - start.cpu) / wall};
}

uint64_t BareFrames()
{
    return BareSurface.frames;
}

// The virtual screen, which the host's saver window covers: every monitor.
struct ScreenArea {
    int x, y, width, height;
};

Measure RunBare(HINSTANCE instance, const ScreenArea& screen, DWORD milliseconds)
{
    HWND window = CreateWindowExA(WS_EX_TOPMOST, BareClassName, "Bare", WS_POPUP | WS_VISIBLE, screen.x, screen.y,
                                  screen.width, screen.height, nullptr, nullptr, instance, nullptr);
    const Measure measure = MeasureRun(milliseconds, BareFrames);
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

Measure RunSaverCase(HINSTANCE instance, const SaverCase& c, const ScreenArea& screen, DWORD milliseconds)
{
    SaverSettings = DefaultSettings();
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
    const Measure measure = MeasureRun(milliseconds, RenderFrameCount);
    SaverHost.closing = true;  // no input handling while it goes
    DestroyWindow(window);
    Pump(0);
    UnregisterClassA(RenderWindowClassName, instance);
    FrameShortcuts.colourClearInChange = true;
    return measure;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 3;
    const double seconds = argc > 2 && std::atof(argv[2]) > 0 ? std::atof(argv[2]) : 3;
    const DWORD milliseconds = static_cast<DWORD>(seconds * 1000);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    SaverInstanceHandle = instance;
    const ScreenArea screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RegisterClasses(instance);

    std::vector<double> bareFps, bareCpu, fps[SaverCaseCount], cpu[SaverCaseCount], ratio[SaverCaseCount];
    for (int round = 0; round < rounds; ++round) {
        const Measure bare = RunBare(instance, screen, milliseconds);
        bareFps.push_back(bare.framesPerSecond);
        bareCpu.push_back(bare.cpuPerSecond);
        for (int i = 0; i < SaverCaseCount; ++i) {
            const Measure saver = RunSaverCase(instance, SaverCases[i], screen, milliseconds);
            fps[i].push_back(saver.framesPerSecond);
            cpu[i].push_back(saver.cpuPerSecond);
            ratio[i].push_back(saver.cpuPerSecond / bare.cpuPerSecond);
        }
    }
    std::printf("%dx%d, %d monitors, %d rounds of %.1f s each, medians\n", screen.width, screen.height,
                GetSystemMetrics(SM_CMONITORS), rounds, seconds);
    std::printf("%-30s %10s %12s %10s %15s\n", "case", "frames/s", "CPU s/s", "ratio", "ratio range");
    std::printf("%-30s %10.1f %12.3f %10s\n", "bare clear-and-swap window", Median(bareFps), Median(bareCpu), "1");
    for (int i = 0; i < SaverCaseCount; ++i) {
        const auto range = std::minmax_element(ratio[i].begin(), ratio[i].end());
        std::printf("%-30s %10.1f %12.3f %10.2f %7.2f-%-7.2f\n", SaverCases[i].name, Median(fps[i]), Median(cpu[i]),
                    Median(ratio[i]), *range.first, *range.second);
    }
    return 0;
}
