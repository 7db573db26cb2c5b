// The configuration dialog, run modally from template 2003 as the host runs it, driven by real
// messages from a thread timer inside its loop, against the Wine prefix's real registry.
// Every test starts without the settings key and removes what it made.
#include "host/saver_host.h"
#include "settings/dialog_controls.h"
#include "settings/dialog_ids.h"
#include "settings/settings_record.h"
#include "settings/settings_store.h"
#include "support/settings_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

namespace {

const wchar_t DialogCaption[] = L"ORVIK KV27 Bildschirmschoner Konfiguration v1.1";
const wchar_t DeletedCaption[] = L"KV27-Bildschirmschoner";
const wchar_t DeletedText[] = L"Registry-Eintr\u00e4ge wurden gel\u00f6scht!\n"
                              L"Wenn jetzt noch die SCR-Datei gel\u00f6scht wird, ist der\n"
                              L"Bildschirmschoner komplett aus dem System entfernt.";

// ---- The registry, read and written from the test's side ----

void StoreValue(const char* name, DWORD value)
{
    ASSERT_TRUE(StoreSettingsValue(Dword(name, static_cast<int32_t>(value)))) << name;
}

// How many values the settings key holds; -1 when there is no key.
int StoredValueCount()
{
    return KeyExists(SettingsKeyPath) ? static_cast<int>(ReadAllValues(SettingsKeyPath).size()) : -1;
}

// One value as the store holds it: present only when it is a 4-byte REG_DWORD.
void ExpectStored(const char* name, DWORD value)
{
    const std::vector<StoredValue> values = ReadAllValues(SettingsKeyPath);
    const auto stored =
        std::find_if(values.begin(), values.end(), [&](const StoredValue& v) { return v.name == name; });
    const bool present = stored != values.end() && stored->type == REG_DWORD && stored->data.size() == sizeof(DWORD);
    EXPECT_TRUE(present) << name;
    DWORD storedValue = 0;
    if (present)
        std::memcpy(&storedValue, stored->data.data(), sizeof storedValue);
    EXPECT_EQ(storedValue, value) << name;
}

// ---- Windows of this thread, found by caption ----

struct WindowSearch {
    const wchar_t* caption;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK MatchVisibleCaption(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    if ((IsWindowVisible(window) || !search->visibleOnly) && std::wstring(caption) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindThreadWindow(const wchar_t* caption, bool visibleOnly)
{
    WindowSearch search{caption, visibleOnly, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchVisibleCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// ---- A message box seen and confirmed from inside its own loop ----

// What the watcher saw of the box; filled by its timer, read after the box has gone.
struct SeenBox {
    bool seen;
    std::wstring text;
    HWND owner;
    int buttons;
    std::wstring firstButton;
    bool settingsKeyExisted;  // at the moment the box showed
};

// Armed by WatchForBox, disarmed by its timer when the box shows.
struct BoxWatchRecord {
    const wchar_t* caption;
    UINT_PTR timer;
    SeenBox box;
};
BoxWatchRecord BoxWatch{};

BOOL CALLBACK NoteBoxChild(HWND child, LPARAM)
{
    char className[32] = {};
    GetClassNameA(child, className, sizeof(className));
    if (!IsWindowVisible(child))
        return TRUE;
    if (lstrcmpiA(className, "Static") == 0 && !WindowText(child).empty())
        BoxWatch.box.text = WindowText(child);
    if (lstrcmpiA(className, "Button") == 0 && BoxWatch.box.buttons++ == 0)
        BoxWatch.box.firstButton = WindowText(child);
    return TRUE;
}

void CALLBACK ConfirmBoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindThreadWindow(BoxWatch.caption, true);
    if (!box)
        return;
    KillTimer(nullptr, BoxWatch.timer);
    BoxWatch.box.seen = true;
    BoxWatch.box.owner = GetWindow(box, GW_OWNER);
    BoxWatch.box.settingsKeyExisted = KeyExists(SettingsKeyPath);
    EnumChildWindows(box, NoteBoxChild, 0);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// The next box with this caption is looked at and confirmed with OK.
void WatchForBox(const wchar_t* caption)
{
    BoxWatch = {};
    BoxWatch.caption = caption;
    BoxWatch.timer = SetTimer(nullptr, 0, 10, ConfirmBoxTimer);
}

// ---- The dialog, run as the host runs it ----

// Shown: driven once the dialog manager has shown the dialog, as a user meets it.
// Unshown: driven from the loop's first message, before the dialog manager shows it; the
// drive must end the dialog itself. Same procedure, controls and messages, but Wine's X11
// driver takes about 2 s to take a shown window off the screen, so the tables run unshown.
enum class DialogView { Unshown, Shown };

// One run of the dialog: the drive is called once, from a timer inside the dialog's loop.
struct DialogRunRecord {
    std::function<void(HWND)> drive;
    DialogView view;
    UINT_PTR timer;
    bool driving;  // inside the drive, where nested loops (a message box) run this timer too
    bool driven;
};
DialogRunRecord DialogRun{};

void CALLBACK DriveDialogTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindThreadWindow(DialogCaption, DialogRun.view == DialogView::Shown);
    if (!dialog || DialogRun.driving)
        return;
    if (DialogRun.driven) {
        ADD_FAILURE() << "the dialog is still open after its drive";
        EndDialog(dialog, -7);
        return;
    }
    DialogRun.driving = true;
    DialogRun.drive(dialog);
    DialogRun.driving = false;
    DialogRun.driven = true;
}

// Runs dialog 2003 from this program's resources with a fresh process's settings record.
INT_PTR RunConfigDialog(DialogView view, std::function<void(HWND)> drive)
{
    SaverSettings = DefaultSettings();
    DialogRun = {};
    DialogRun.drive = std::move(drive);
    DialogRun.view = view;
    DialogRun.timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, DriveDialogTimer);
    // A timer already due is the loop's first message, ahead of the first idle that shows
    // the dialog. Were it not due yet, the dialog would merely be shown first.
    if (view == DialogView::Unshown)
        Sleep(2 * USER_TIMER_MINIMUM);
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ConfigDialogId), nullptr, ConfigDialogProc, 0);
    KillTimer(nullptr, DialogRun.timer);
    EXPECT_TRUE(DialogRun.driven);
    return result;
}

void Click(HWND dialog, int controlId)
{
    SendDlgItemMessageA(dialog, controlId, BM_CLICK, 0, 0);
}

void Scroll(HWND dialog, int barId, int code, int thumb)
{
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(GetDlgItem(dialog, barId)));
}

std::string ItemText(HWND dialog, int controlId)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, controlId, text, sizeof(text));
    return text;
}

int ScrollPosition(HWND dialog, int barId)
{
    return GetScrollPos(GetDlgItem(dialog, barId), SB_CTL);
}

bool Checked(HWND dialog, int controlId)
{
    return IsDlgButtonChecked(dialog, controlId) == BST_CHECKED;
}

bool Enabled(HWND dialog, int controlId)
{
    return IsWindowEnabled(GetDlgItem(dialog, controlId)) != FALSE;
}

class ConfigDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = SaveSettingsKey();
        RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
    }
    void TearDown() override { RestoreSettingsKey(saved); }
    SavedSettingsKey saved;
};

// ---- Scrolling ----

struct ScrollCase {
    int barId;
    DWORD stored;
    int code;
    int thumb;          // high word of the word parameter
    const char* shown;  // the number before the scroll
    int32_t after;      // shown, positioned and saved after it
};

const ScrollCase ScrollCases[] = {
    {IDC_SPEED_BAR, 12, SB_PAGELEFT, 0, "12", 10},
    {IDC_HELLIGKEIT_BAR, 185, SB_PAGERIGHT, 0, "185", 190},
    {IDC_SPEED_BAR, 100, SB_LINERIGHT, 0, "100", 100},
    {IDC_SPEED_BAR, 150, SB_LINELEFT, 0, "150", 100},
    {IDC_SPEED_BAR, 5, SB_PAGELEFT, 0, "5", 10},
    {IDC_SPEED_BAR, 50, SB_LINELEFT, 0, "50", 49},
    {IDC_SPEED_BAR, 50, SB_PAGERIGHT, 0, "50", 55},
    {IDC_HELLIGKEIT_BAR, 100, SB_LINERIGHT, 0, "100", 101},
    {IDC_HELLIGKEIT_BAR, 100, SB_PAGELEFT, 0, "100", 90},
    {IDC_SPEED_BAR, 20, SB_THUMBTRACK, 73, "20", 73},
    {IDC_HELLIGKEIT_BAR, 100, SB_THUMBTRACK, 3, "100", 10},
    {IDC_HELLIGKEIT_BAR, 100, SB_THUMBTRACK, 65535, "100", 190},  // unsigned: not -1
    {IDC_SPEED_BAR, 42, SB_THUMBPOSITION, 80, "42", 42},
    {IDC_SPEED_BAR, 42, SB_ENDSCROLL, 0, "42", 42},
    {IDC_SPEED_BAR, 42, SB_TOP, 0, "42", 42},
    {IDC_SPEED_BAR, 150, SB_ENDSCROLL, 0, "150", 100},  // the range holds after any code
    {IDC_SPEED_BAR, 0xFFFFFFFF, SB_LINERIGHT, 0, "4294967295", 10},
    {IDC_SPEED_BAR, 0x7FFFFFFF, SB_LINERIGHT, 0, "2147483647", 10},  // the step wraps in 32 bits
};

TEST_F(ConfigDialog, ScrollStepsFromTheStoredValueThenClamps)
{
    for (const ScrollCase& c : ScrollCases) {
        const SettingDescriptor& setting = *FindSettingByControl(c.barId);
        const SettingControl& control = ControlOf(setting);
        SCOPED_TRACE(std::string(setting.name) + " stored " + std::to_string(c.stored) + ", code " +
                     std::to_string(c.code) + ", thumb " + std::to_string(c.thumb));
        StoreValue(setting.name, c.stored);
        const INT_PTR result = RunConfigDialog(DialogView::Unshown, [&](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, control.numberId), c.shown);
            EXPECT_EQ(ScrollPosition(dialog, c.barId),
                      std::clamp(static_cast<int32_t>(c.stored), setting.minimum, setting.maximum));
            Scroll(dialog, c.barId, c.code, c.thumb);
            EXPECT_EQ(ItemText(dialog, control.numberId), std::to_string(c.after));
            EXPECT_EQ(ScrollPosition(dialog, c.barId), c.after);
            EXPECT_EQ(SaverSettings.*setting.field, c.after);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, 1);
        ExpectStored(setting.name, static_cast<DWORD>(c.after));
    }
}

TEST_F(ConfigDialog, DraggingTheThumbFollowsItAndReleasingKeepsIt)
{
    const INT_PTR result = RunConfigDialog(DialogView::Unshown, [](HWND dialog) {
        const int drag[] = {30, 64, 99};
        for (int position : drag) {
            Scroll(dialog, IDC_SPEED_BAR, SB_THUMBTRACK, position);
            EXPECT_EQ(ItemText(dialog, IDC_SPEED_NUMBER), std::to_string(position));
        }
        Scroll(dialog, IDC_SPEED_BAR, SB_THUMBPOSITION, 99);
        Scroll(dialog, IDC_SPEED_BAR, SB_ENDSCROLL, 0);
        EXPECT_EQ(ItemText(dialog, IDC_SPEED_NUMBER), "99");
        EXPECT_EQ(ScrollPosition(dialog, IDC_SPEED_BAR), 99);
        // A scroll message from no bar of ours changes neither setting.
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
        EXPECT_EQ(ItemText(dialog, IDC_SPEED_NUMBER), "99");
        EXPECT_EQ(ItemText(dialog, IDC_HELLIGKEIT_NUMBER), "100");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    ExpectStored("Speed", 99);
    ExpectStored("Helligkeit", 100);
}

// ---- Showing and writing back ----

TEST_F(ConfigDialog, OutOfRangeValuesAreShownAsStoredAndWrittenBackUnchanged)
{
    const struct {
        const char* name;
        DWORD value;
    } stored[] = {
        {"Stopuhr", 7},  {"Speed", 0xFFFFFFFF}, {"Helligkeit", 300}, {"Translation", 0},
        {"Rotation", 0}, {"Rotationsart", 3},   {"DeckelTextur", 1}, {"Bedienknoepfe", 7},
    };
    for (const auto& value : stored)
        StoreValue(value.name, value.value);
    const INT_PTR result = RunConfigDialog(DialogView::Unshown, [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, IDC_SPEED_NUMBER), "4294967295");
        EXPECT_EQ(ItemText(dialog, IDC_HELLIGKEIT_NUMBER), "300");
        EXPECT_TRUE(Checked(dialog, IDC_STOPUHR));
        EXPECT_FALSE(Checked(dialog, IDC_TRANSLATION));
        EXPECT_FALSE(Checked(dialog, IDC_ROTATION));
        EXPECT_TRUE(Checked(dialog, IDC_DECKELTEXTUR));
        EXPECT_TRUE(Checked(dialog, IDC_BEDIENKNOEPFE));
        // Rotationsart 3 has no button; Rotation 0 disables both.
        for (int radio : {IDC_TAUMELN, IDC_SENKRECHT}) {
            EXPECT_FALSE(Checked(dialog, radio)) << radio;
            EXPECT_FALSE(Enabled(dialog, radio)) << radio;
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(StoredValueCount(), SettingCount);
    for (const auto& value : stored)
        ExpectStored(value.name, value.value);
}

TEST_F(ConfigDialog, RotationOffDisablesTheRadioButtonsButKeepsTheSelection)
{
    const struct {
        DWORD rotationsart;
        int selected;
        int other;
    } cases[] = {{1, IDC_TAUMELN, IDC_SENKRECHT}, {2, IDC_SENKRECHT, IDC_TAUMELN}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Rotationsart " + std::to_string(c.rotationsart));
        StoreValue("Rotation", 0);
        StoreValue("Rotationsart", c.rotationsart);
        const INT_PTR result = RunConfigDialog(DialogView::Unshown, [&](HWND dialog) {
            const bool rotationAfterClick[] = {false, true, false};
            for (bool rotation : rotationAfterClick) {
                if (rotation != Checked(dialog, IDC_ROTATION))
                    Click(dialog, IDC_ROTATION);
                EXPECT_EQ(SaverSettings.Rotation, rotation ? 1 : 0);
                EXPECT_EQ(Enabled(dialog, IDC_TAUMELN), rotation);
                EXPECT_EQ(Enabled(dialog, IDC_SENKRECHT), rotation);
                EXPECT_TRUE(Checked(dialog, c.selected));
                EXPECT_FALSE(Checked(dialog, c.other));
                EXPECT_EQ(SaverSettings.Rotationsart, static_cast<int32_t>(c.rotationsart));
            }
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, 1);
        ExpectStored("Rotation", 0);
        ExpectStored("Rotationsart", c.rotationsart);
    }
}

TEST_F(ConfigDialog, ClicksGoIntoTheSettingsAtOnce)
{
    for (const SettingDescriptor& setting : SettingTable)
        if (setting.kind == SettingKind::Flag)
            StoreValue(setting.name, 7);
    StoreValue("Rotationsart", 3);
    const INT_PTR result = RunConfigDialog(DialogView::Unshown, [](HWND dialog) {
        Click(dialog, IDC_TAUMELN);
        EXPECT_EQ(SaverSettings.Rotationsart, 1);
        Click(dialog, IDC_SENKRECHT);
        EXPECT_EQ(SaverSettings.Rotationsart, 2);
        EXPECT_FALSE(Checked(dialog, IDC_TAUMELN));
        Click(dialog, IDC_TAUMELN);
        EXPECT_EQ(SaverSettings.Rotationsart, 1);
        // Shown checked from 7, a click clears the box, the next sets it: 0, then 1.
        for (const SettingDescriptor& setting : SettingTable) {
            if (setting.kind != SettingKind::Flag)
                continue;
            SCOPED_TRACE(setting.name);
            EXPECT_EQ(SaverSettings.*setting.field, 7);
            Click(dialog, ControlOf(setting).controlId);
            EXPECT_EQ(SaverSettings.*setting.field, 0);
            Click(dialog, ControlOf(setting).controlId);
            EXPECT_EQ(SaverSettings.*setting.field, 1);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    for (const SettingDescriptor& setting : SettingTable)
        if (setting.kind == SettingKind::Flag)
            ExpectStored(setting.name, 1);
    ExpectStored("Rotationsart", 1);
}

TEST_F(ConfigDialog, OkOnAFreshKeyWritesAllEightDefaults)
{
    const INT_PTR result = RunConfigDialog(DialogView::Shown, [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, IDC_SPEED_NUMBER), "50");
        EXPECT_EQ(ItemText(dialog, IDC_HELLIGKEIT_NUMBER), "100");
        EXPECT_TRUE(Checked(dialog, IDC_ROTATION));
        EXPECT_TRUE(Checked(dialog, IDC_SENKRECHT));
        EXPECT_TRUE(Enabled(dialog, IDC_TAUMELN));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(StoredValueCount(), SettingCount);
    for (const SettingDescriptor& setting : SettingTable)
        ExpectStored(setting.name, static_cast<DWORD>(setting.defaultValue));
}

// The template's tab stops as the dialog manager walks them from OK: push buttons and check
// boxes, never a scroll bar, and of the radio buttons only a selected and enabled one (the
// button control makes a checked radio button a tab stop, so Tab lands on the selection).
TEST_F(ConfigDialog, TabVisitsTheTabStopsInTemplateOrder)
{
    const int withSelection[] = {IDCANCEL,         IDC_STOPUHR,       IDC_TRANSLATION,     IDC_ROTATION, IDC_SENKRECHT,
                                 IDC_DECKELTEXTUR, IDC_BEDIENKNOEPFE, IDC_DELETE_SETTINGS, IDOK};
    const int withoutSelection[] = {IDCANCEL,         IDC_STOPUHR,       IDC_TRANSLATION,     IDC_ROTATION,
                                    IDC_DECKELTEXTUR, IDC_BEDIENKNOEPFE, IDC_DELETE_SETTINGS, IDOK};
    const struct {
        const char* name;
        DWORD rotation;
        DWORD rotationsart;
        const int* order;
        size_t count;
    } cases[] = {
        {"selected", 1, 2, withSelection, std::size(withSelection)},
        {"none selected", 1, 3, withoutSelection, std::size(withoutSelection)},
        {"selected but disabled", 0, 2, withoutSelection, std::size(withoutSelection)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreValue("Rotation", c.rotation);
        StoreValue("Rotationsart", c.rotationsart);
        RunConfigDialog(DialogView::Unshown, [&](HWND dialog) {
            HWND control = GetDlgItem(dialog, IDOK);
            for (size_t i = 0; i < c.count; ++i) {
                control = GetNextDlgTabItem(dialog, control, FALSE);
                EXPECT_EQ(GetDlgCtrlID(control), c.order[i]) << "tab " << i + 1;
            }
            Click(dialog, IDCANCEL);
        });
    }
}

// ---- Layout ----

// The width a control needs for its text on one line in the dialog's font; 0 for controls
// whose text is not laid out in a line of its own (push buttons centre theirs).
LONG NeededWidth(HWND control, HDC dc)
{
    char className[32] = {};
    GetClassNameA(control, className, sizeof(className));
    const std::wstring text = WindowText(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT)
        return extent.cx;
    const LONG buttonKind = style & BS_TYPEMASK;
    if (lstrcmpiA(className, "Button") == 0 && (buttonKind == BS_AUTOCHECKBOX || buttonKind == BS_AUTORADIOBUTTON))
        return extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the box and the gap after it
    return 0;
}

// A font with other metrics than "MS Sans Serif" once wrapped "die Einstellungen aus der"
// and "Registry entfernt:" and let the picture hang out of its frame.
TEST_F(ConfigDialog, TextsFitOnOneLineAndThePictureStaysInItsFrame)
{
    RunConfigDialog(DialogView::Unshown, [](HWND dialog) {
        HDC dc = GetDC(dialog);
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof(face), face);
        EXPECT_STREQ(face, "MS Sans Serif");
        HWND picture = nullptr;
        HWND frame = nullptr;
        for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
            RECT client;
            GetClientRect(control, &client);
            EXPECT_LE(NeededWidth(control, dc), client.right)
                << testing::PrintToString(WindowText(control)) << " does not fit";
            const LONG style = GetWindowLongA(control, GWL_STYLE);
            if ((style & SS_TYPEMASK) == SS_BITMAP)
                picture = control;
            if ((style & BS_TYPEMASK) == BS_GROUPBOX && WindowText(control).empty())
                frame = control;
        }
        SelectObject(dc, oldFont);
        ReleaseDC(dialog, dc);

        ASSERT_TRUE(picture && frame);
        BITMAP bitmap{};
        GetObjectA(reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)), sizeof(bitmap),
                   &bitmap);
        EXPECT_EQ(bitmap.bmWidth, 141);
        EXPECT_EQ(bitmap.bmHeight, 137);
        RECT pictureRect, frameRect, inside;
        GetWindowRect(picture, &pictureRect);
        GetWindowRect(frame, &frameRect);
        IntersectRect(&inside, &pictureRect, &frameRect);
        EXPECT_TRUE(EqualRect(&inside, &pictureRect)) << "the picture leaves its frame";
        Click(dialog, IDCANCEL);
    });
}

// The picture's bitmap as the control shows it.
SIZE ShownBitmapSize(HWND picture)
{
    BITMAP bitmap{};
    GetObjectA(reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)), sizeof(bitmap),
               &bitmap);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

RECT ClientRectIn(HWND dialog, HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void FindPictureAndFrame(HWND dialog, HWND& picture, HWND& frame)
{
    picture = frame = nullptr;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_BITMAP)
            picture = control;
        if ((style & BS_TYPEMASK) == BS_GROUPBOX && WindowText(control).empty())
            frame = control;
    }
}

// Windows lays a per-monitor-aware dialog out again when it moves to a monitor of another DPI
// and sends WM_DPICHANGED; Wine has one DPI for the session and never sends it. So the frame
// is grown here as Windows would grow it and the message sent: the picture follows the frame,
// scaled, and back at the frame's own size it is the bitmap as loaded, where it was.
TEST_F(ConfigDialog, PictureFollowsItsFrameWhenTheDpiChanges)
{
    RunConfigDialog(DialogView::Unshown, [](HWND dialog) {
        HWND picture = nullptr, frame = nullptr;
        FindPictureAndFrame(dialog, picture, frame);
        ASSERT_TRUE(picture && frame);
        const RECT loadedAt = ClientRectIn(dialog, picture), frameAt = ClientRectIn(dialog, frame);
        EXPECT_EQ(ShownBitmapSize(picture).cx, 141);
        const auto changeDpi = [&](int dpi) {
            const int width = MulDiv(frameAt.right - frameAt.left, dpi, 96);
            const int height = MulDiv(frameAt.bottom - frameAt.top, dpi, 96);
            SetWindowPos(frame, nullptr, frameAt.left, frameAt.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
            RECT suggested;
            GetWindowRect(dialog, &suggested);
            SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            MSG message;
            while (PeekMessageA(&message, dialog, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        };

        changeDpi(144);
        const SIZE scaled = ShownBitmapSize(picture);
        EXPECT_NEAR(scaled.cx, 141 * 1.5, 2);
        EXPECT_NEAR(scaled.cy, 137 * 1.5, 2);
        const RECT scaledAt = ClientRectIn(dialog, picture);
        EXPECT_EQ(scaledAt.right - scaledAt.left, scaled.cx);
        // Where the loaded picture's corners stand in its frame, scaled with it.
        EXPECT_NEAR(scaledAt.left - frameAt.left, (loadedAt.left - frameAt.left) * 1.5, 2);
        EXPECT_NEAR(scaledAt.top - frameAt.top, (loadedAt.top - frameAt.top) * 1.5, 2);

        changeDpi(96);
        const RECT backAt = ClientRectIn(dialog, picture);
        EXPECT_EQ(ShownBitmapSize(picture).cx, 141);
        EXPECT_EQ(ShownBitmapSize(picture).cy, 137);
        EXPECT_TRUE(EqualRect(&backAt, &loadedAt));
        Click(dialog, IDCANCEL);
    });
}

// ---- Cancel and delete ----

// The three ways to cancel: the button, Esc through the dialog manager, the caption's close box.
const struct {
    const char* name;
    void (*cancel)(HWND dialog);
} CancelWays[] = {
    {"Abbrechen", [](HWND dialog) { Click(dialog, IDCANCEL); }},
    {"Esc", [](HWND dialog) { PostMessageA(GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 0x00010001); }},
    {"close box", [](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

void EditEverything(HWND dialog)
{
    Click(dialog, IDC_STOPUHR);
    Click(dialog, IDC_TAUMELN);
    Scroll(dialog, IDC_SPEED_BAR, SB_PAGERIGHT, 0);
}

TEST_F(ConfigDialog, CancelWritesNothing)
{
    for (const auto& way : CancelWays) {
        SCOPED_TRACE(way.name);
        StoreValue("Speed", 30);
        EXPECT_EQ(RunConfigDialog(DialogView::Shown,
                                  [&](HWND dialog) {
                                      EditEverything(dialog);
                                      way.cancel(dialog);
                                  }),
                  1);
        EXPECT_EQ(StoredValueCount(), 1);
        ExpectStored("Speed", 30);
    }
}

TEST_F(ConfigDialog, CancelledFirstOpeningLeavesAnEmptyKey)
{
    EXPECT_EQ(RunConfigDialog(DialogView::Unshown,
                              [](HWND dialog) {
                                  EditEverything(dialog);
                                  Click(dialog, IDCANCEL);
                              }),
              1);
    EXPECT_EQ(StoredValueCount(), 0);
}

TEST_F(ConfigDialog, DeleteShowsTheMessageThenRemovesTheKeyAndDropsTheEdits)
{
    for (const SettingDescriptor& setting : SettingTable)
        StoreValue(setting.name, static_cast<DWORD>(setting.defaultValue));
    HWND shownBy = nullptr;
    const INT_PTR result = RunConfigDialog(DialogView::Shown, [&](HWND dialog) {
        shownBy = dialog;
        EditEverything(dialog);
        WatchForBox(DeletedCaption);
        Click(dialog, IDC_DELETE_SETTINGS);
    });
    EXPECT_EQ(result, 1);
    const SeenBox box = BoxWatch.box;
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, DeletedText);
    EXPECT_EQ(box.owner, shownBy);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(box.firstButton, L"OK");
    EXPECT_TRUE(box.settingsKeyExisted);  // the message comes before the deletion

    EXPECT_FALSE(KeyExists(SettingsKeyPath));
    EXPECT_TRUE(KeyExists(MirowaldKeyPath));

    // The next saver start announces the missing key.
    WatchForBox(L"Debug-Meldung");
    LoadSettings(nullptr);
    ASSERT_TRUE(BoxWatch.box.seen);
    EXPECT_EQ(BoxWatch.box.text, L"Bitte zuerst den Bildschirmschoner konfigurieren...");
}

}  // namespace
