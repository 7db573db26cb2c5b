// The GL test window: one window and context at a time, for tests that draw real frames.
#include "support/gl_test_window.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "shell/pixel_format.h"
#include "shell/saver_handles.h"
#include "support/back_buffer.h"

namespace {

// Keeps one window, its device context and its GL context in a single record that opening,
// swapping, resizing, reading and closing share. Opening closes what was there, creates the
// window, sets a pixel format on its device context and only then creates the GL context, since
// WGL needs the format first. Reading back picks one of two paths by the surface's sample buffers,
// with the size taken from the record. Closing zeroes the record, so null handles mean that
// nothing is open.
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
    // The window gets a device context of its own, which GlTestWindow holds from opening to
    // closing.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = GlTestWindowClass;
    // The class is not unregistered on closing, so a second window in the same process finds it
    // already there, which counts as success.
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
    const int format = choice == TestFormat::AsSaver
                           ? ChooseSurfaceFormat(GlTestWindow.deviceContext, request, width, height).format
                           : ChoosePixelFormat(GlTestWindow.deviceContext, &request);
    // When the format fails, glContext is still null from the close above, so the next check
    // catches that and a failed context creation alike.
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
    if (GlTestWindow.glContext) {
        // Undone in the reverse order of creation: the context is released before it is deleted,
        // and the device context goes back while its window still exists.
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
    // Recorded only once the resize has succeeded, because ReadBackBuffer sizes its buffer and its
    // read by these two.
    GlTestWindow.width = width;
    GlTestWindow.height = height;
    return true;
}

namespace {

// The multisampled back buffer resolved into a renderbuffer of one sample, as a swap resolves
// it, and read from there: glReadPixels of the back buffer itself gave the samples unresolved
// on this driver.
std::vector<uint8_t> ReadResolvedBackBuffer(int width, int height)
{
    // WGL looks functions up for the current context, so one must be current here; ReadBackBuffer
    // comes this way only with one open.
    const auto get = [](const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); };
    const auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
    const auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
    const auto deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
    const auto genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(get("glGenRenderbuffers"));
    const auto bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(get("glBindRenderbuffer"));
    const auto deleteRenderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(get("glDeleteRenderbuffers"));
    const auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(get("glRenderbufferStorage"));
    const auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(get("glFramebufferRenderbuffer"));
    const auto blit = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(get("glBlitFramebuffer"));
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // A driver lacking one of these gives an all-zero picture of the full size: 4 x 2 pixels would
    // be 32 zero bytes.
    if (!genFramebuffers || !bindFramebuffer || !deleteFramebuffers || !genRenderbuffers || !bindRenderbuffer ||
        !deleteRenderbuffers || !storage || !attach || !blit)
        return pixels;
    GLuint framebuffer = 0, renderbuffer = 0;
    genRenderbuffers(1, &renderbuffer);
    bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    genFramebuffers(1, &framebuffer);
    // Only the draw side is redirected; the read side stays on the window, so the blit takes its
    // back buffer as source.
    bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glReadBuffer(GL_BACK);
    // Both rectangles are equal because GL refuses a multisample resolve that also scales.
    blit(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Binds the window again for both drawing and reading, so later frames don't go to the
    // framebuffer about to be deleted.
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    deleteFramebuffers(1, &framebuffer);
    deleteRenderbuffers(1, &renderbuffer);
    return pixels;
}

}  // namespace

std::vector<uint8_t> ReadBackBuffer()
{
    GLint sampleBuffers = 0;
    // Without a context there is nothing to query: the count stays 0 and ReadBackPixels returns
    // zeros.
    if (GlTestWindow.glContext)
        glGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &sampleBuffers);
    if (sampleBuffers > 0)
        return ReadResolvedBackBuffer(GlTestWindow.width, GlTestWindow.height);
    return ReadBackPixels(GlTestWindow.glContext != nullptr, GlTestWindow.width, GlTestWindow.height);
}

void UseOwnPictures()
{
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = nullptr;
}
