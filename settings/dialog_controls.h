// Which control of the configuration dialog shows which setting: the dialog's own table,
// keyed by the setting's field. The setting's kind picks the control: a check box for a flag,
// a scroll bar with a number beside it for a range, one radio button per value for a choice.
#pragma once

#include "settings/settings_record.h"

struct SettingControl {
    int32_t SaverSettingsRecord::*field;  // the setting shown
    int controlId;                        // the check box, the scroll bar, or the first radio button
    int numberId;                         // ranges: the number beside the bar, else 0
    int32_t pageStep;                     // ranges: one page of the bar, else 0
};

// One for each setting, found by its field.
extern const SettingControl SettingControls[SettingCount];

// The control that shows a setting.
const SettingControl& ControlOf(const SettingDescriptor& setting);

// The setting shown by a control (its check box, its scroll bar or any of its radio buttons),
// or null.
const SettingDescriptor* FindSettingByControl(int controlId);
