// Choosing the surface's pixel format: the one ChoosePixelFormat picks for the request, or
// its exact twin whose swap copies, or where multisampling is cheap the four-sample twin of
// that (ChooseSurface), and what the chosen format promises of its back buffer.
//
// What a format promises after SwapBuffers: PFD_SWAP_COPY, or WGL_SWAP_METHOD_ARB of
// WGL_SWAP_COPY_ARB, means the back buffer is copied to the front and keeps its contents;
// PFD_SWAP_EXCHANGE / WGL_SWAP_EXCHANGE_ARB means the buffers trade places, so the back buffer
// holds an older frame; WGL_SWAP_UNDEFINED_ARB (no flag) means its contents are undefined.
// Only the first lets a frame clear less than the whole buffer.
//
// Drivers: under Wine 8 on Mesa llvmpipe, DescribePixelFormat never sets PFD_SWAP_COPY and the
// format ChoosePixelFormat picks reports WGL_SWAP_UNDEFINED_ARB, but WGL_ARB_pixel_format lists
// an exact twin of it with WGL_SWAP_COPY_ARB: that one is taken. (wglChoosePixelFormatARB asked
// for a copy swap is no help: it may trade the 16-bit depth buffer for a 32-bit one.) A driver
// with no such twin, or without WGL_ARB_pixel_format, keeps today's format and whole frames.
//
// A graphics card: the picked format reports WGL_FULL_ACCELERATION_ARB. Wine reports that for
// every format, Mesa's software renderer too; where it offers WGL_WINE_query_renderer, the
// renderer must also say it is accelerated.
#include "shell/pixel_format.h"

#include <GL/gl.h>
#include <GL/wglext.h>

#include <cstring>
#include <vector>

#include "renderer/surface_choice.h"

namespace {

// What must agree for a format to be the same surface but for its swap. All are in
// WGL_ARB_pixel_format itself, so a driver that has the extension knows them.
constexpr int TwinAttributes[] = {
    WGL_DRAW_TO_WINDOW_ARB, WGL_DRAW_TO_BITMAP_ARB, WGL_ACCELERATION_ARB,    WGL_NEED_PALETTE_ARB,
    WGL_SUPPORT_GDI_ARB,    WGL_SUPPORT_OPENGL_ARB, WGL_DOUBLE_BUFFER_ARB,   WGL_STEREO_ARB,
    WGL_PIXEL_TYPE_ARB,     WGL_COLOR_BITS_ARB,     WGL_RED_BITS_ARB,        WGL_RED_SHIFT_ARB,
    WGL_GREEN_BITS_ARB,     WGL_GREEN_SHIFT_ARB,    WGL_BLUE_BITS_ARB,       WGL_BLUE_SHIFT_ARB,
    WGL_ALPHA_BITS_ARB,     WGL_ALPHA_SHIFT_ARB,    WGL_ACCUM_BITS_ARB,      WGL_DEPTH_BITS_ARB,
    WGL_STENCIL_BITS_ARB,   WGL_AUX_BUFFERS_ARB,    WGL_NUMBER_OVERLAYS_ARB, WGL_NUMBER_UNDERLAYS_ARB,
};
constexpr int TwinAttributeCount = sizeof TwinAttributes / sizeof TwinAttributes[0];
constexpr int AccelerationIndex = 2;
static_assert(TwinAttributes[AccelerationIndex] == WGL_ACCELERATION_ARB);

// WGL_WINE_query_renderer's WGL_RENDERER_ACCELERATED_WINE, which the SDK headers lack.
constexpr GLenum RendererAcceleratedWine = 0x8186;

// From later extensions, which a driver may not know: then the query fails for every format
// alike. Multisampling or sRGB writes would change the picture. Read in this order.
constexpr int LaterTwinAttributes[] = {WGL_SAMPLE_BUFFERS_ARB, WGL_SAMPLES_ARB, WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB};
constexpr int LaterTwinAttributeCount = sizeof LaterTwinAttributes / sizeof LaterTwinAttributes[0];

// A format's attributes as WGL_ARB_pixel_format gives them; known false when the driver would
// not tell.
struct FormatAttributes {
    bool known;
    int values[TwinAttributeCount];
    bool laterKnown;
    int laterValues[LaterTwinAttributeCount];
    int swapMethod;
};

// The extension's query, with the device context it is asked on and the driver's WGL
// extensions.
struct FormatQuery {
    HDC deviceContext;
    PFNWGLGETPIXELFORMATATTRIBIVARBPROC attributes;
    const char* extensions;
};

FormatAttributes ReadAttributes(const FormatQuery& query, int format)
{
    FormatAttributes read{};
    read.known = query.attributes(query.deviceContext, format, 0, TwinAttributeCount, TwinAttributes, read.values);
    read.laterKnown = query.attributes(query.deviceContext, format, 0, LaterTwinAttributeCount, LaterTwinAttributes,
                                       read.laterValues);
    const int swap = WGL_SWAP_METHOD_ARB;
    if (!read.known || !query.attributes(query.deviceContext, format, 0, 1, &swap, &read.swapMethod))
        read.known = false;
    return read;
}

// A context of its own on a hidden window with the format, current while `use` runs; the
// context current before comes back afterwards. The extension's functions can be found only
// with a context current, and a window's format can be set only once, so the probe cannot
// use the window that will draw.
template <typename Use>
void WithProbeContext(int format, Use use)
{
    const HDC previousDc = wglGetCurrentDC();
    const HGLRC previousContext = wglGetCurrentContext();
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HDC deviceContext = window ? GetDC(window) : nullptr;
    PIXELFORMATDESCRIPTOR descriptor{};
    HGLRC context = nullptr;
    if (deviceContext && DescribePixelFormat(deviceContext, format, sizeof descriptor, &descriptor) &&
        SetPixelFormat(deviceContext, format, &descriptor))
        context = wglCreateContext(deviceContext);
    if (context && wglMakeCurrent(deviceContext, context)) {
        const auto extensions = reinterpret_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(
            reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")));
        const auto attributes = reinterpret_cast<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(
            reinterpret_cast<void*>(wglGetProcAddress("wglGetPixelFormatAttribivARB")));
        const char* names = extensions ? extensions(deviceContext) : nullptr;
        if (attributes && names && std::strstr(names, "WGL_ARB_pixel_format"))
            use(FormatQuery{deviceContext, attributes, names});
    }
    wglMakeCurrent(previousDc, previousContext);
    if (context)
        wglDeleteContext(context);
    if (deviceContext)
        ReleaseDC(window, deviceContext);
    if (window)
        DestroyWindow(window);
}

bool DescribedAsCopying(HDC deviceContext, int format)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    return DescribePixelFormat(deviceContext, format, sizeof descriptor, &descriptor) &&
           (descriptor.dwFlags & PFD_SWAP_COPY) != 0;
}

// What the format promises of its back buffer after a swap (see the head of this file), its
// attributes as read.
bool KeepsPixels(const FormatQuery& query, int format, const FormatAttributes& read)
{
    return read.swapMethod == WGL_SWAP_COPY_ARB || DescribedAsCopying(query.deviceContext, format);
}

// Every format the driver lists, as ChooseSurface compares them.
std::vector<SurfaceDescription> DescribeFormats(const FormatQuery& query)
{
    std::vector<SurfaceDescription> formats;
    const int count = WGL_NUMBER_PIXEL_FORMATS_ARB;
    int formatCount = 0;
    if (!query.attributes(query.deviceContext, 0, 0, 1, &count, &formatCount))
        return formats;
    for (int format = 1; format <= formatCount; ++format) {
        const FormatAttributes read = ReadAttributes(query, format);
        if (!read.known)
            continue;
        SurfaceDescription description{format, {read.values, read.values + TwinAttributeCount}, 0, false};
        description.traits.push_back(read.laterKnown);
        if (read.laterKnown) {
            description.traits.push_back(read.laterValues[2]);  // sRGB writes
            description.samples = read.laterValues[0] ? read.laterValues[1] : 0;
        }
        description.keepsPixels = KeepsPixels(query, format, read);
        formats.push_back(std::move(description));
    }
    return formats;
}

// A graphics card draws the format: see the head of this file.
bool Accelerated(const FormatQuery& query, const FormatAttributes& format)
{
    if (format.values[AccelerationIndex] != WGL_FULL_ACCELERATION_ARB)
        return false;
    if (!std::strstr(query.extensions, "WGL_WINE_query_renderer"))
        return true;
    using QueryRenderer = BOOL(WINAPI*)(GLenum attribute, GLuint * value);
    const auto queryRenderer = reinterpret_cast<QueryRenderer>(
        reinterpret_cast<void*>(wglGetProcAddress("wglQueryCurrentRendererIntegerWINE")));
    GLuint accelerated = 0;
    return queryRenderer && queryRenderer(RendererAcceleratedWine, &accelerated) && accelerated != 0;
}

}  // namespace

SurfaceFormat ChooseSurfaceFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR& request, int width, int height)
{
    const int chosen = ChoosePixelFormat(deviceContext, &request);
    if (chosen == 0)
        return {0, false, 0};
    SurfaceFormat result = {chosen, DescribedAsCopying(deviceContext, chosen), 0};
    WithProbeContext(chosen, [&](const FormatQuery& query) {
        const FormatAttributes wanted = ReadAttributes(query, chosen);
        if (!wanted.known)
            return;
        const SurfaceUse use = {Accelerated(query, wanted), width, height};
        const SurfaceChoice choice = ChooseSurface(DescribeFormats(query), chosen, use);
        result = {choice.id, choice.keepsPixels, choice.samples};
    });
    return result;
}

bool FormatKeepsPixels(int format)
{
    bool keeps = false;
    WithProbeContext(format, [&](const FormatQuery& query) {
        keeps = KeepsPixels(query, format, ReadAttributes(query, format));
    });
    return keeps;
}

bool SetSurfaceFormat(HDC deviceContext, int format)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    return format != 0 && DescribePixelFormat(deviceContext, format, sizeof descriptor, &descriptor) &&
           SetPixelFormat(deviceContext, format, &descriptor);
}
