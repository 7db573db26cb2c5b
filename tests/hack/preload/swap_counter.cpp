// Counts the frames a program presents, for the tests and the benches: preloaded
// (LD_PRELOAD), it stands in for glXSwapBuffers and for the glXCopySubBufferMESA that
// glXGetProcAddress hands out, passes each call on, and writes the count so far into the file
// KV27_SWAP_COUNT_FILE names, to be read while the program runs. A frame is a present after
// a clear: copies of several parts of one frame count once.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);
using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);
using Clear = void (*)(GLbitfield);
using GetProcAddress = void (*(*)(const GLubyte*))();

CopySubBuffer RealCopySubBuffer = nullptr;
bool ClearedSincePresent = true;

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void CountPresent()
{
    static const int file = [] {
        const char* name = std::getenv("KV27_SWAP_COUNT_FILE");
        return name ? open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    static unsigned long count = 0;
    if (!ClearedSincePresent)
        return;
    ClearedSincePresent = false;
    ++count;
    if (file < 0)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%lu\n", count);
    // The count only grows, so each write covers the one before.
    if (pwrite(file, text, static_cast<size_t>(length), 0) != length)
        return;
}

void CountingCopySubBuffer(Display* display, GLXDrawable drawable, int x, int y, int width, int height)
{
    RealCopySubBuffer(display, drawable, x, y, width, height);
    CountPresent();
}

void (*CountingProcAddress(GetProcAddress real, const GLubyte* name))()
{
    auto function = real(name);
    if (function && std::strcmp(reinterpret_cast<const char*>(name), "glXCopySubBufferMESA") == 0) {
        RealCopySubBuffer = reinterpret_cast<CopySubBuffer>(function);
        return reinterpret_cast<void (*)()>(CountingCopySubBuffer);
    }
    return function;
}

}  // namespace

extern "C" {

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const SwapBuffers real = Real<SwapBuffers>("glXSwapBuffers");
    real(display, drawable);
    CountPresent();
}

void glClear(GLbitfield mask)
{
    static const Clear real = Real<Clear>("glClear");
    real(mask);
    ClearedSincePresent = true;
}

void (*glXGetProcAddressARB(const GLubyte* name))()
{
    static const GetProcAddress real = Real<GetProcAddress>("glXGetProcAddressARB");
    return CountingProcAddress(real, name);
}

void (*glXGetProcAddress(const GLubyte* name))()
{
    static const GetProcAddress real = Real<GetProcAddress>("glXGetProcAddress");
    return CountingProcAddress(real, name);
}

}  // extern "C"
