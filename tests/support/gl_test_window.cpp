// The GL test window: one window and context at a time, for tests that draw real frames.
#include "support/gl_test_window.h"

#include <windows.h>

#include <GL/gl.h>

#include "shell/pixel_format.h"
#include "shell/saver_handles.h"
#include "support/back_buffer.h"

namespace {

// Keeps one window, device context and GL context in a single record that the functions here
// share. Opening closes what was open, registers the class, creates the window, sets the pixel
// format and makes the context current, in that order, since each step needs the one before.
// Drawing, swapping, resizing and reading back then work on that record until it is closed.
const wchar_t GlTestWindowClass[] = L"Kv27GlTestWindow";

// Made by OpenGlTestWindow, released by CloseGlTestWindow.
struct GlTestWindowRecord {
    HWND window;
    HDC deviceContext;
    HGLRC glContext;
    int width;
    int height;
};
GlTestWindowRecord GlTestWindow{};

bool RegisterGlTestWindowClass()
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = GlTestWindowClass;
    // The class stays registered after the window closes, so from the second opening on, "already
    // exists" counts as success.
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Lets the window show before the first frame is drawn into it.
void DispatchPendingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

bool OpenGlTestWindow(int width, int height, int depthBits, TestFormat choice)
{
    CloseGlTestWindow();
    if (!RegisterGlTestWindowClass())
        return false;
    GlTestWindow.width = width;
    GlTestWindow.height = height;
    GlTestWindow.window = CreateWindowExW(0, GlTestWindowClass, L"GL test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!GlTestWindow.window)
        return false;
    DispatchPendingMessages();
    GlTestWindow.deviceContext = GetDC(GlTestWindow.window);
    // Alpha too, so that the read-back holds what blending wrote.
    const PIXELFORMATDESCRIPTOR request = PixelFormatRequest(static_cast<BYTE>(depthBits), 8);
    const int format = choice == TestFormat::AsSaver ? ChooseSurfaceFormat(GlTestWindow.deviceContext, request).format
                                                     : ChoosePixelFormat(GlTestWindow.deviceContext, &request);
    // A refused format leaves glContext null, so the test below handles this failure together with
    // a failed context.
    if (SetSurfaceFormat(GlTestWindow.deviceContext, format)) {
        GlTestWindow.glContext = wglCreateContext(GlTestWindow.deviceContext);
    }
    if (!GlTestWindow.glContext || !wglMakeCurrent(GlTestWindow.deviceContext, GlTestWindow.glContext)) {
        CloseGlTestWindow();
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

void CloseGlTestWindow()
{
    // Releases in reverse order of creation: the context is made not current before it is deleted,
    // and the device context goes back while its window still exists. Each handle is tested, so a
    // half-finished opening can be cleaned up here too.
    if (GlTestWindow.glContext) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(GlTestWindow.glContext);
    }
    if (GlTestWindow.deviceContext)
        ReleaseDC(GlTestWindow.window, GlTestWindow.deviceContext);
    if (GlTestWindow.window) {
        DestroyWindow(GlTestWindow.window);
        DispatchPendingMessages();
    }
    GlTestWindow = {};
}

void SwapGlTestWindow()
{
    if (GlTestWindow.deviceContext)
        SwapBuffers(GlTestWindow.deviceContext);
}

bool ResizeGlTestWindow(int width, int height)
{
    if (GlTestWindow.window && width == GlTestWindow.width && height == GlTestWindow.height)
        return true;
    if (!GlTestWindow.window ||
        !SetWindowPos(GlTestWindow.window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        return false;
    DispatchPendingMessages();
    // Recorded only after the resize succeeded, because the read-back takes its dimensions from
    // here.
    GlTestWindow.width = width;
    GlTestWindow.height = height;
    return true;
}

std::vector<uint8_t> ReadBackBuffer()
{
    return ReadBackPixels(GlTestWindow.glContext != nullptr, GlTestWindow.width, GlTestWindow.height);
}

void UseOwnPictures()
{
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = nullptr;
}
