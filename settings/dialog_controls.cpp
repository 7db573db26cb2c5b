// The dialog's table of controls, and the look-ups both ways.
#include "settings/dialog_controls.h"

#include <cstdlib>

#include "settings/dialog_ids.h"

// clang-format off
const SettingControl SettingControls[SettingCount] = {
    // field                                control id          number id              page step
    {&SaverSettingsRecord::Stopuhr,        IDC_STOPUHR,        0,                     0},
    {&SaverSettingsRecord::Speed,          IDC_SPEED_BAR,      IDC_SPEED_NUMBER,      5},
    {&SaverSettingsRecord::Helligkeit,     IDC_HELLIGKEIT_BAR, IDC_HELLIGKEIT_NUMBER, 10},
    {&SaverSettingsRecord::Translation,    IDC_TRANSLATION,    0,                     0},
    {&SaverSettingsRecord::Rotation,       IDC_ROTATION,       0,                     0},
    {&SaverSettingsRecord::Rotationsart,   IDC_TAUMELN,        0,                     0},
    {&SaverSettingsRecord::DeckelTextur,   IDC_DECKELTEXTUR,   0,                     0},
    {&SaverSettingsRecord::Bedienknoepfe,  IDC_BEDIENKNOEPFE,  0,                     0},
};
// clang-format on

const SettingControl& ControlOf(const SettingDescriptor& setting)
{
    // Rows are matched by member pointer, not by position, so the table may list the settings in
    // any order.
    for (const SettingControl& control : SettingControls)
        if (control.field == setting.field)
            return control;
    // The result is a reference, so a miss cannot be reported to the caller: a setting added
    // without a row here ends the process at its first look-up.
    std::abort();  // every setting has its control
}

const SettingDescriptor* FindSettingByControl(int controlId)
{
    for (const SettingControl& control : SettingControls) {
        const SettingDescriptor& setting = SettingOf(control.field);
        // A choice's buttons need consecutive ids that no other row uses, as the first matching
        // row wins. With first button 1009 and values 0 to 1, ids 1009 and 1010 both match.
        const int last = setting.kind == SettingKind::Choice ? control.controlId + (setting.maximum - setting.minimum)
                                                             : control.controlId;
        if (controlId >= control.controlId && controlId <= last)
            return &setting;
    }
    // Number fields and the dialog's own buttons end here, since numberId is not compared;
    // OnCommand then ignores the id.
    return nullptr;
}
