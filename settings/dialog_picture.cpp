// The configuration dialog's picture scaled with the dialog: the picture control keeps its
// place in the untitled group box that frames it, and at any DPI other than the one bitmap
// 162 was drawn for it shows a copy scaled smoothly (HALFTONE) to fill that frame as the
// bitmap fills it at 96 DPI, never larger than the dialog's monitor.
#include "settings/dialog_picture.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Template 2003 in dialog units: the frame (group box) and the picture's box inside it.
constexpr RECT FrameUnits = {167, 5, 167 + 99, 5 + 93};
constexpr RECT PictureUnits = {170, 11, 170 + 94, 11 + 84};

// From the first fit to the dialog's destroy.
struct DialogPictureRecord {
    HBITMAP loaded;  // the template's bitmap, which the control loaded and owns
    HBITMAP scaled;  // our copy shown instead, or null while the loaded one is shown
    POINT loadedAt;  // where the template put the loaded one, from the frame's corner
};
DialogPictureRecord DialogPicture = {nullptr, nullptr, {0, 0}};

LONG StyleOf(HWND control)
{
    return GetWindowLongA(control, GWL_STYLE);
}

HWND FindPicture(HWND dialog)
{
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT))
        if ((StyleOf(control) & SS_TYPEMASK) == SS_BITMAP)
            return control;
    return nullptr;
}

// The group box around the picture's place, in the dialog's client coordinates.
bool FindFrame(HWND dialog, HWND picture, RECT& frame)
{
    RECT place;
    GetWindowRect(picture, &place);
    const POINT corner = {place.left, place.top};
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if ((StyleOf(control) & BS_TYPEMASK) != BS_GROUPBOX || control == picture)
            continue;
        GetWindowRect(control, &frame);
        if (!PtInRect(&frame, corner))
            continue;
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
        return true;
    }
    return false;
}

// The picture's box at the frame's size now, in the proportions of the template.
RECT PictureBoxIn(const RECT& frame)
{
    const double across = static_cast<double>(frame.right - frame.left) / (FrameUnits.right - FrameUnits.left);
    const double down = static_cast<double>(frame.bottom - frame.top) / (FrameUnits.bottom - FrameUnits.top);
    const auto x = [&](LONG units) { return frame.left + static_cast<LONG>((units - FrameUnits.left) * across + 0.5); };
    const auto y = [&](LONG units) { return frame.top + static_cast<LONG>((units - FrameUnits.top) * down + 0.5); };
    return {x(PictureUnits.left), y(PictureUnits.top), x(PictureUnits.right), y(PictureUnits.bottom)};
}

// The size of the monitor the dialog is on: no copy is made larger, whatever size another
// program gave the frame.
SIZE MonitorSize(HWND dialog)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor))
        return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return {monitor.rcMonitor.right - monitor.rcMonitor.left, monitor.rcMonitor.bottom - monitor.rcMonitor.top};
}

// A 24-bit copy of source at width x height, each pixel interpolated from those it covers.
HBITMAP ScaledCopy(HBITMAP source, const BITMAP& size, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP scaled = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    bool drawn = false;
    if (scaled && from && to) {
        const HGDIOBJ oldFrom = SelectObject(from, source);
        const HGDIOBJ oldTo = SelectObject(to, scaled);
        SetStretchBltMode(to, HALFTONE);
        SetBrushOrgEx(to, 0, 0, nullptr);  // as HALFTONE requires after setting the mode
        drawn = StretchBlt(to, 0, 0, width, height, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY) != 0;
        SelectObject(to, oldTo);
        SelectObject(from, oldFrom);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    if (!drawn && scaled) {
        DeleteObject(scaled);
        scaled = nullptr;
    }
    return scaled;
}

}  // namespace

void FitDialogPicture(HWND dialog)
{
    HWND picture = FindPicture(dialog);
    RECT frame;
    if (!picture || !FindFrame(dialog, picture, frame))
        return;
    if (!DialogPicture.loaded) {
        DialogPicture.loaded = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        RECT place;
        GetWindowRect(picture, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        DialogPicture.loadedAt = {place.left - frame.left, place.top - frame.top};
    }
    BITMAP size{};
    if (!DialogPicture.loaded || !GetObjectA(DialogPicture.loaded, sizeof(size), &size))
        return;

    // Filling its box as at 96 DPI, where box and bitmap agree: the dialog grows a little more
    // down than across as the font grows, which the picture follows (by some 2 %).
    const RECT box = PictureBoxIn(frame);
    const SIZE monitor = MonitorSize(dialog);
    const int width = std::min<int>(box.right - box.left, monitor.cx);
    const int height = std::min<int>(box.bottom - box.top, monitor.cy);
    HBITMAP made = nullptr;
    if (std::abs(width - size.bmWidth) > 1 || std::abs(height - size.bmHeight) > 1)
        made = ScaledCopy(DialogPicture.loaded, size, width, height);
    if (!made && !DialogPicture.scaled)
        return;  // the bitmap as loaded, where the template put it
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(made ? made : DialogPicture.loaded));
    const POINT at = made ? POINT{box.left, box.top}
                          : POINT{frame.left + DialogPicture.loadedAt.x, frame.top + DialogPicture.loadedAt.y};
    SetWindowPos(picture, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (DialogPicture.scaled)
        DeleteObject(DialogPicture.scaled);
    DialogPicture.scaled = made;
}

void ReleaseDialogPicture(HWND dialog)
{
    HWND picture = FindPicture(dialog);
    if (picture && DialogPicture.loaded)
        SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(DialogPicture.loaded));
    if (DialogPicture.scaled)
        DeleteObject(DialogPicture.scaled);
    DialogPicture = {nullptr, nullptr, {0, 0}};
}
