// The GL test window: one window and context at a time, for tests that draw real frames.
#include "support/gl_test_window.h"

#include <windows.h>

#include <GL/gl.h>

#include "shell/pixel_format.h"

namespace {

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

} // namespace

bool OpenGlTestWindow(int width, int height, int depthBits)
{
    CloseGlTestWindow();
    if (!RegisterGlTestWindowClass())
        return false;
    GlTestWindow.width = width;
    GlTestWindow.height = height;
    GlTestWindow.window = CreateWindowExW(0, GlTestWindowClass, L"GL test", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                          height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!GlTestWindow.window)
        return false;
    DispatchPendingMessages();
    GlTestWindow.deviceContext = GetDC(GlTestWindow.window);
    // Alpha too, so that the read-back holds what blending wrote.
    const PIXELFORMATDESCRIPTOR request = PixelFormatRequest(static_cast<BYTE>(depthBits), 8);
    const int format = ChoosePixelFormat(GlTestWindow.deviceContext, &request);
    if (format != 0 && SetPixelFormat(GlTestWindow.deviceContext, format, &request))
        GlTestWindow.glContext = wglCreateContext(GlTestWindow.deviceContext);
    if (!GlTestWindow.glContext || !wglMakeCurrent(GlTestWindow.deviceContext, GlTestWindow.glContext)) {
        CloseGlTestWindow();
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

void CloseGlTestWindow()
{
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

std::vector<uint8_t> ReadBackBuffer()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(GlTestWindow.width) * GlTestWindow.height * 4);
    if (!GlTestWindow.glContext || pixels.empty())
        return pixels;
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GlTestWindow.width, GlTestWindow.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
