// Another program flooding a window's queue, for the end-to-end tests: posts one message many
// times to the first window of a class, a top-level window or a child of one.
//
//   post_flood CLASS COUNT MESSAGE [WPARAM]
//
// MESSAGE and WPARAM are numbers (15 is WM_PAINT, 275 WM_TIMER); lParam is 0. Prints
// "posted <count> to <handle>" once done. Exit code 0 when all were posted, 1 when no such
// window exists, 2 when the queue took fewer (the count printed says how many).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct ClassSearch {
    const char* className;
    HWND found;
};

BOOL CALLBACK SearchChildren(HWND topLevel, LPARAM data)
{
    auto* search = reinterpret_cast<ClassSearch*>(data);
    search->found = FindWindowExA(topLevel, nullptr, search->className, nullptr);
    return search->found == nullptr;
}

HWND FindWindowOfClass(const char* className)
{
    if (HWND window = FindWindowA(className, nullptr))
        return window;
    ClassSearch search{className, nullptr};
    EnumWindows(SearchChildren, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: post_flood CLASS COUNT MESSAGE [WPARAM]\n");
        return 1;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    const UINT message = static_cast<UINT>(std::strtoul(argv[3], nullptr, 0));
    const WPARAM wParam = argc > 4 ? static_cast<WPARAM>(std::strtoull(argv[4], nullptr, 0)) : 0;
    HWND window = FindWindowOfClass(argv[1]);
    if (!window) {
        std::fprintf(stderr, "post_flood: no window of class %s\n", argv[1]);
        return 1;
    }
    long posted = 0;
    while (posted < count && PostMessageA(window, message, wParam, 0))
        ++posted;
    std::printf("posted %ld to %llu\n", posted, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    std::fflush(stdout);
    return posted == count ? 0 : 2;
}
