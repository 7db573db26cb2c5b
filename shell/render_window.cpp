// The render window: its pixel format (multisampled where that is cheap) and GL context, its
// frame and stopwatch timers, one frame per paint with a watch on every monitor, no frames
// while the display is off, while a still watch shows nothing new or for a paint with nothing
// invalid, and the hand-over of input to the host. On a format whose swap copies, a frame
// clears only where the watch was and is (FrameRegion); a paint the system asks for, a new
// layout and the display coming back clear whole.
#include "shell/render_window.h"

#include "host/saver_host.h"
#include "renderer/frame.h"
#include "renderer/frame_region.h"
#include "renderer/local_time.h"
#include "renderer/platform.h"
#include "renderer/redraw.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "renderer/viewports.h"
#include "settings/settings_record.h"
#include "shell/pixel_format.h"
#include "shell/saver_handles.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

namespace {

constexpr UINT_PTR FrameTimer = 101;
constexpr UINT FrameTimerMilliseconds = 33;
constexpr UINT_PTR StopwatchTimer = 102;
constexpr UINT StopwatchTimerMilliseconds = 166;

constexpr PIXELFORMATDESCRIPTOR SaverPixelFormat = PixelFormatRequest();

// Owned by the render window: made on its creation, released on its destruction.
struct RenderSurfaceRecord {
    HDC deviceContext;  // the render window's own (CS_OWNDC)
    HGLRC glContext;
    HDC drawContext;  // where GL draws and swaps: deviceContext, but for the Wine case below
    HWND drawWindow;  // the window drawContext belongs to
    bool glReady;     // the context exists and is current: only then is GL called
};
RenderSurfaceRecord RenderSurface{};

// One viewport per monitor, read on every size message and display change; one viewport
// for the whole window in preview mode.
struct ViewLayoutRecord {
    Viewport viewports[MaxViewports];
    int count;
};
ViewLayoutRecord ViewLayout{};

// What the frames have shown, from the render window's creation to its destruction; the
// count of frames drawn lives for the process.
struct FrameRecord {
    PictureState lastDrawn;  // what the last frame drawn showed
    bool displayOff;         // the console display is off: no timers, no frames
    bool frameAsked;         // the frame timer invalidated the window: the coming paint is ours
};
FrameRecord Frames{};
uint64_t FramesDrawn = 0;

// Full screen: the saver window is a top-level window. In preview it is a child of the pane.
bool CoversDesktop(HWND window)
{
    HWND parent = GetParent(window);
    return parent && GetAncestor(parent, GA_ROOT) == parent;
}

bool RunningUnderWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// HACK: Wine 8's X11 driver renders a child window's GL frames into an offscreen X window
// and never copies them to the screen. Under Wine, when the render window's parent is a
// top-level window (saver mode), the context draws on the parent's device context instead:
// the render window covers the parent's whole client area, so the picture is the same.
// Windows itself takes the ordinary path.
void ChooseWineDrawContext(HWND window, int format)
{
    if (!RunningUnderWine() || !CoversDesktop(window))
        return;
    HWND parent = GetParent(window);
    HDC parentContext = GetDC(parent);
    if (parentContext && SetSurfaceFormat(parentContext, format)) {
        RenderSurface.drawContext = parentContext;
        RenderSurface.drawWindow = parent;
    } else if (parentContext) {
        ReleaseDC(parent, parentContext);
    }
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT area, LPARAM data)
{
    auto* monitors = reinterpret_cast<std::vector<ScreenRect>*>(data);
    monitors->push_back({area->left, area->top, area->right, area->bottom});
    return TRUE;
}

// The monitors' rectangles on the virtual screen, in the order the system lists them.
std::vector<ScreenRect> ListMonitors()
{
    std::vector<ScreenRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// The viewports are in the coordinates of the window GL draws on; under Wine that is the
// saver window, which this window covers exactly from (0, 0), so either one's rectangle serves.
void ReadViewLayout(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const ScreenRect surface = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    const std::vector<ScreenRect> monitors = CoversDesktop(window) ? ListMonitors() : std::vector<ScreenRect>{};
    ViewLayout.count = LayOutViewports(monitors.data(), static_cast<int>(monitors.size()), surface,
                                       ViewLayout.viewports, MaxViewports);
}

// The format suits the window's size at its creation (multisampled up to a preview's size on
// a software renderer); a window's format is set once, so a later size keeps it.
void CreateSurface(HWND window)
{
    RenderSurface = {};
    RenderSurface.deviceContext = GetDC(window);
    RenderSurface.drawContext = RenderSurface.deviceContext;
    RenderSurface.drawWindow = window;
    RECT client = {};
    GetClientRect(window, &client);
    const SurfaceFormat format =
        ChooseSurfaceFormat(RenderSurface.deviceContext, SaverPixelFormat, client.right, client.bottom);
    if (!SetSurfaceFormat(RenderSurface.deviceContext, format.format))
        return;
    ChooseWineDrawContext(window, format.format);
    RenderSurface.glContext = wglCreateContext(RenderSurface.deviceContext);
    RenderSurface.glReady =
        RenderSurface.glContext && wglMakeCurrent(RenderSurface.drawContext, RenderSurface.glContext);
    if (RenderSurface.glReady && format.samples > 0)
        glEnable(GL_MULTISAMPLE_ARB);
    KeepSurfacePixels(RenderSurface.glReady && format.keepsPixels);
}

void StartTimers(HWND window)
{
    SetTimer(window, FrameTimer, FrameTimerMilliseconds, nullptr);
    if (SaverSettings.Stopuhr != 0)
        SetTimer(window, StopwatchTimer, StopwatchTimerMilliseconds, nullptr);
}

void StopTimers(HWND window)
{
    KillTimer(window, StopwatchTimer);
    KillTimer(window, FrameTimer);
}

LRESULT OnCreate(HWND window)
{
    Frames = {};
    CreateSurface(window);
    StartTimers(window);
    return 0;
}

void OnSize(HWND window, LPARAM lParam)
{
    ReadViewLayout(window);
    if (RenderSurface.glReady)
        SetupScene(LOWORD(lParam), HIWORD(lParam));
}

// The monitors changed: the next frame draws with the new layout.
void OnDisplayChange(HWND window)
{
    ReadViewLayout(window);
    ForgetSurfacePixels();
    InvalidateRect(window, nullptr, FALSE);
}

void OnPaint(HWND window)
{
    // Only the system and the frame timer ask for frames, by invalidating the window: a paint
    // with nothing invalid was posted by another program, and there is nothing to validate.
    if (!GetUpdateRect(window, nullptr, FALSE))
        return;
    // A paint the system asks for (the window shown, uncovered or moved) may follow pixels
    // lost from the buffer: that frame clears whole.
    if (!Frames.frameAsked)
        ForgetSurfacePixels();
    Frames.frameAsked = false;
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (Frames.displayOff) {
        // Nobody sees it: the paint is only acknowledged.
    } else if (RenderSurface.glReady) {
        DrawFrame(ViewLayout.viewports, ViewLayout.count);
        SwapBuffers(RenderSurface.drawContext);
        Frames.lastDrawn = CurrentPictureState();
        ++FramesDrawn;
    } else {
        // No GL surface: keep the saver black rather than leave the area unpainted.
        FillRect(paint.hdc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window, &paint);
}

// The frame timer's paint. A part of the window the system invalidated already stays
// the system's: the frame that paints it clears whole.
void AskForFrame(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE))
        ForgetSurfacePixels();
    Frames.frameAsked = true;
    InvalidateRect(window, nullptr, FALSE);
}

void OnTimer(HWND window, WPARAM timer)
{
    switch (timer) {
    case FrameTimer:
        RefreshLocalTime();
        // Exposure and resizing reach this window as paints of their own, which always draw.
        if (FrameDue(Frames.lastDrawn, WindowChanges{false, false}))
            AskForFrame(window);
        break;
    case StopwatchTimer:
        AdvanceStopwatch(GetTickCount64());
        break;
    }
}

// The console display went off or came back (on or dimmed). Off stops the timers and the
// frames; back on, the stopwatch catches up and a frame shows the current time at once.
void OnDisplayState(HWND window, bool on)
{
    if (!on && !Frames.displayOff) {
        Frames.displayOff = true;
        StopTimers(window);
    } else if (on && Frames.displayOff) {
        Frames.displayOff = false;
        AdvanceStopwatch(GetTickCount64());
        RefreshLocalTime();
        StartTimers(window);
        ForgetSurfacePixels();
        InvalidateRect(window, nullptr, FALSE);
    }
}

// Input and activation go to the host twice: for this window, whose result counts, and
// for the saver window beneath it.
LRESULT ForwardToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = SaverDefaultProc(window, message, wParam, lParam);
    SaverDefaultProc(SaverWindowHandle, message, wParam, lParam);
    return result;
}

void OnDestroy(HWND window)
{
    StopTimers(window);
    wglMakeCurrent(RenderSurface.drawContext, nullptr);
    if (RenderSurface.glContext)
        wglDeleteContext(RenderSurface.glContext);
    if (RenderSurface.drawContext != RenderSurface.deviceContext)
        ReleaseDC(RenderSurface.drawWindow, RenderSurface.drawContext);
    ReleaseDC(window, RenderSurface.deviceContext);
    RenderSurface = {};
    ViewLayout = {};
    Frames = {};
    PostQuitMessage(0);
}

}  // namespace

uint64_t RenderFrameCount()
{
    return FramesDrawn;
}

bool RegisterRenderWindowClass()
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = RenderWindowProc;
    windowClass.hInstance = SaverInstanceHandle;
    windowClass.lpszClassName = RenderWindowClassName;
    return RegisterClassA(&windowClass) != 0;
}

LRESULT WINAPI RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_SIZE:
        OnSize(window, lParam);
        return 0;
    case WM_DISPLAYCHANGE:
        OnDisplayChange(window);
        return 0;
    case RenderDisplayStateMessage:
        OnDisplayState(window, wParam != 0);
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_TIMER:
        OnTimer(window, wParam);
        return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_SETCURSOR:
    case WM_NCACTIVATE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCOMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return ForwardToHost(window, message, wParam, lParam);
    case WM_CLOSE:
        PostMessageA(SaverWindowHandle, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
