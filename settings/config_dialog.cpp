// The configuration dialog's procedure (template IDD_CONFIG): shows each stored setting in its
// control, copies every change into SaverSettings at once, and ends by saving, cancelling or
// deleting the key. Which control shows which setting comes from SettingControls alone, and
// how it shows it from the setting's kind.
#include "host/saver_host.h"
#include "settings/dialog_controls.h"
#include "settings/dialog_ids.h"
#include "settings/dialog_picture.h"
#include "settings/settings_record.h"
#include "settings/settings_store.h"

namespace {

// Posted on a DPI change, so the picture is fitted once the dialog is laid out for the new DPI.
constexpr UINT FitPictureMessage = WM_APP + 1;

// A fit has been posted and not yet made: a burst of DPI changes costs one fit, not one each.
bool FitPicturePosted = false;

const wchar_t DeletedMessageCaption[] = L"KV27-Bildschirmschoner";
// UTF-16, so the umlauts show right whatever the system's ANSI code page.
const wchar_t DeletedMessageText[] = L"Registry-Eintr\u00e4ge wurden gel\u00f6scht!\n"
                                     L"Wenn jetzt noch die SCR-Datei gel\u00f6scht wird, ist der\n"
                                     L"Bildschirmschoner komplett aus dem System entfernt.";

int32_t& FieldOf(const SettingDescriptor& setting)
{
    return SaverSettings.*setting.field;
}

// A choice has one radio button per value from minimum to maximum, from its controlId on.
int RadioButtonCount(const SettingDescriptor& setting)
{
    return setting.maximum - setting.minimum + 1;
}

// The Rotation check box also governs the radio buttons of the kind of rotation.
bool EnablesRadioGroups(const SettingDescriptor& setting)
{
    return setting.field == &SaverSettingsRecord::Rotation;
}

void EnableRadioGroups(HWND dialog, bool enabled)
{
    for (const SettingDescriptor& setting : SettingTable)
        if (setting.kind == SettingKind::Choice)
            for (int i = 0; i < RadioButtonCount(setting); ++i)
                EnableWindow(GetDlgItem(dialog, ControlOf(setting).controlId + i), enabled);
}

// The bar's thumb and the number beside it; the number unsigned, so -1 reads 4294967295.
void ShowScrollValue(HWND dialog, const SettingDescriptor& setting)
{
    const SettingControl& control = ControlOf(setting);
    SetScrollPos(GetDlgItem(dialog, control.controlId), SB_CTL, FieldOf(setting), TRUE);
    SetDlgItemInt(dialog, control.numberId, static_cast<UINT>(FieldOf(setting)), FALSE);
}

// Puts a setting into its control as it stands, out-of-range values included.
void ShowSetting(HWND dialog, const SettingDescriptor& setting)
{
    const int32_t value = FieldOf(setting);
    const int controlId = ControlOf(setting).controlId;
    switch (setting.kind) {
    case SettingKind::Flag:
        SendDlgItemMessageA(dialog, controlId, BM_SETCHECK, static_cast<WPARAM>(value), 0);
        if (EnablesRadioGroups(setting))
            EnableRadioGroups(dialog, value != 0);
        break;
    case SettingKind::Range:
        SetScrollRange(GetDlgItem(dialog, controlId), SB_CTL, setting.minimum, setting.maximum, TRUE);
        ShowScrollValue(dialog, setting);
        break;
    case SettingKind::Choice:
        // A value without a button of its own selects none.
        if (value >= setting.minimum && value <= setting.maximum)
            SendDlgItemMessageA(dialog, controlId + (value - setting.minimum), BM_SETCHECK, BST_CHECKED, 0);
        break;
    }
}

// Opens the key, then reads each value just before its control shows it.
INT_PTR OnInitDialog(HWND dialog)
{
    OpenSettingsKey();
    for (const SettingDescriptor& setting : SettingTable) {
        ReadSetting(DialogSettingsKey(), setting.name, &FieldOf(setting));
        ShowSetting(dialog, setting);
    }
    return TRUE;  // the dialog manager focuses the first tab stop, OK
}

void OnOk(HWND dialog)
{
    SaveSettings();
    CloseSettingsKey();
    EndDialog(dialog, 1);
}

// Esc and the close box arrive here too. Writes nothing; ends with 1 all the same.
void OnCancel(HWND dialog)
{
    CloseSettingsKey();
    EndDialog(dialog, 1);
}

// The message first, the deletion after it; the edits made in the dialog are dropped.
void OnDeleteSettings(HWND dialog)
{
    MessageBoxW(dialog, DeletedMessageText, DeletedMessageCaption, MB_OK);
    DeleteSettings();
    CloseSettingsKey();
    EndDialog(dialog, 1);
}

// A click on a check box or radio button goes into its setting at once.
void OnSettingClicked(HWND dialog, const SettingDescriptor& setting, int controlId)
{
    switch (setting.kind) {
    case SettingKind::Flag:
        FieldOf(setting) = static_cast<int32_t>(SendDlgItemMessageA(dialog, controlId, BM_GETCHECK, 0, 0));
        if (EnablesRadioGroups(setting))
            EnableRadioGroups(dialog, FieldOf(setting) != 0);
        break;
    case SettingKind::Choice:
        FieldOf(setting) = setting.minimum + (controlId - ControlOf(setting).controlId);
        break;
    case SettingKind::Range:
        break;  // scroll bars speak through WM_HSCROLL
    }
}

void OnCommand(HWND dialog, int controlId)
{
    switch (controlId) {
    case IDOK:
        OnOk(dialog);
        break;
    case IDCANCEL:
        OnCancel(dialog);
        break;
    case IDC_DELETE_SETTINGS:
        OnDeleteSettings(dialog);
        break;
    default:
        if (const SettingDescriptor* setting = FindSettingByControl(controlId))
            OnSettingClicked(dialog, *setting, controlId);
        break;
    }
}

// The setting after one scroll code, before it is brought into range. The step is taken in
// 32 bits from the value as stored, wrapping like the stored number itself.
int32_t ScrolledValue(const SettingDescriptor& setting, int code, int thumbPosition)
{
    const uint32_t value = static_cast<uint32_t>(FieldOf(setting));
    switch (code) {
    case SB_LINELEFT:
        return static_cast<int32_t>(value - 1);
    case SB_LINERIGHT:
        return static_cast<int32_t>(value + 1);
    case SB_PAGELEFT:
        return static_cast<int32_t>(value - static_cast<uint32_t>(ControlOf(setting).pageStep));
    case SB_PAGERIGHT:
        return static_cast<int32_t>(value + static_cast<uint32_t>(ControlOf(setting).pageStep));
    case SB_THUMBTRACK:
        return thumbPosition;
    default:
        return FieldOf(setting);  // SB_THUMBPOSITION, SB_ENDSCROLL and the rest
    }
}

void OnHScroll(HWND dialog, HWND scrollBar, int code, int thumbPosition)
{
    const SettingDescriptor* setting = FindSettingByControl(GetDlgCtrlID(scrollBar));
    if (setting && setting->kind == SettingKind::Range) {
        int32_t value = ScrolledValue(*setting, code, thumbPosition);
        if (value < setting->minimum)
            value = setting->minimum;
        if (value > setting->maximum)
            value = setting->maximum;
        FieldOf(*setting) = value;
        ShowScrollValue(dialog, *setting);
    }
    UpdateWindow(dialog);
}

}  // namespace

INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        FitPicturePosted = false;
        FitDialogPicture(dialog);
        return OnInitDialog(dialog);
    case WM_DPICHANGED:
        // A per-monitor-aware dialog is laid out anew by the dialog manager after this.
        if (!FitPicturePosted)
            FitPicturePosted = PostMessageA(dialog, FitPictureMessage, 0, 0) != FALSE;
        return FALSE;
    case FitPictureMessage:
        FitPicturePosted = false;
        FitDialogPicture(dialog);
        return TRUE;
    case WM_DESTROY:
        ReleaseDialogPicture(dialog);
        return FALSE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        // The thumb's position is the high word, unsigned: 0 to 65535.
        OnHScroll(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The host calls this before it runs the dialog; the dialog needs no class of its own.
BOOL WINAPI DialogClassHook(HANDLE)
{
    return TRUE;
}
