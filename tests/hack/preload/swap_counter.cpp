// Counts the frames a program presents, for the tests and the benches: preloaded
// (LD_PRELOAD), it stands in for glXSwapBuffers, passes each call on to the real one and
// writes the count so far into the file KV27_SWAP_COUNT_FILE names, to be read while the
// program runs.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

int OpenCountFile()
{
    const char* name = std::getenv("KV27_SWAP_COUNT_FILE");
    return name ? open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const SwapBuffers real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static const int file = OpenCountFile();
    static unsigned long count = 0;
    real(display, drawable);
    ++count;
    if (file >= 0) {
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%lu\n", count);
        // The count only grows, so each write covers the one before.
        if (pwrite(file, text, static_cast<size_t>(length), 0) != length)
            return;
    }
}
