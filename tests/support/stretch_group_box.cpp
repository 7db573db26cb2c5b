// Another program resizing a control of a dialog, for the end-to-end tests: finds the top-level
// window titled TITLE, the group box around its picture (an SS_BITMAP static), gives that group
// box the size WIDTHxHEIGHT and then tells the dialog its DPI changed, as a monitor change does.
//
//   stretch_group_box TITLE WIDTHxHEIGHT [TIMES]
//
// WM_DPICHANGED goes TIMES times (1 by default) with the dialog's present DPI and its window
// rectangle, each waited for up to 5 s. Prints "stretched <handle> <width>x<height> answered <n>"
// once done (the size the group box took, and how many notices the dialog answered in time);
// exit code 0 when it answered all, 2 when it did not, 1 when there is no such window or control.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

LONG StyleOf(HWND control)
{
    return GetWindowLongA(control, GWL_STYLE);
}

// The group box whose rectangle holds the picture's top left corner.
HWND FindPictureFrame(HWND dialog)
{
    HWND picture = nullptr;
    for (HWND control = GetWindow(dialog, GW_CHILD); control && !picture; control = GetWindow(control, GW_HWNDNEXT))
        if ((StyleOf(control) & SS_TYPEMASK) == SS_BITMAP)
            picture = control;
    if (!picture)
        return nullptr;
    RECT place;
    GetWindowRect(picture, &place);
    const POINT corner = {place.left, place.top};
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        RECT frame;
        if (control != picture && (StyleOf(control) & BS_TYPEMASK) == BS_GROUPBOX && GetWindowRect(control, &frame) &&
            PtInRect(&frame, corner))
            return control;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    int width = 0, height = 0;
    if (argc < 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: stretch_group_box TITLE WIDTHxHEIGHT [TIMES]\n");
        return 1;
    }
    const long times = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 1;
    HWND dialog = FindWindowA(nullptr, argv[1]);
    HWND frame = dialog ? FindPictureFrame(dialog) : nullptr;
    if (!frame) {
        std::fprintf(stderr, "stretch_group_box: no window '%s' with a framed picture\n", argv[1]);
        return 1;
    }
    SetWindowPos(frame, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The message's rectangle is the window's own: where a dialog takes it, nothing moves.
    RECT window;
    GetWindowRect(dialog, &window);
    HDC context = GetDC(dialog);
    const WORD dpi = static_cast<WORD>(GetDeviceCaps(context, LOGPIXELSX));
    ReleaseDC(dialog, context);
    // A dialog busy for longer than the timeout is reported rather than waited for.
    long sent = 0;
    DWORD_PTR result = 0;
    while (sent < times && SendMessageTimeoutA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                               reinterpret_cast<LPARAM>(&window), SMTO_NORMAL, 5000, &result))
        ++sent;
    RECT stretched;
    GetWindowRect(frame, &stretched);
    std::printf("stretched %llu %ldx%ld answered %ld\n",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frame)), stretched.right - stretched.left,
                stretched.bottom - stretched.top, sent);
    std::fflush(stdout);
    return sent == times ? 0 : 2;
}
