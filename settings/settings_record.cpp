// The settings table and the process-wide settings record.
#include "settings/settings_record.h"

#include "settings/dialog_ids.h"

const SettingDescriptor SettingTable[SettingCount] = {
    // name            field                                default  min  max  control
    //     control id          number id              page step
    {"Stopuhr",       &SaverSettingsRecord::Stopuhr,        0,       0,   1,   SettingControl::CheckBox,
         IDC_STOPUHR,        0,                     0},
    {"Speed",         &SaverSettingsRecord::Speed,          50,      10,  100, SettingControl::ScrollBar,
         IDC_SPEED_BAR,      IDC_SPEED_NUMBER,      5},
    {"Helligkeit",    &SaverSettingsRecord::Helligkeit,     100,     10,  190, SettingControl::ScrollBar,
         IDC_HELLIGKEIT_BAR, IDC_HELLIGKEIT_NUMBER, 10},
    {"Translation",   &SaverSettingsRecord::Translation,    0,       0,   1,   SettingControl::CheckBox,
         IDC_TRANSLATION,    0,                     0},
    {"Rotation",      &SaverSettingsRecord::Rotation,       1,       0,   1,   SettingControl::CheckBox,
         IDC_ROTATION,       0,                     0},
    {"Rotationsart",  &SaverSettingsRecord::Rotationsart,   2,       1,   2,   SettingControl::RadioGroup,
         IDC_TAUMELN,        0,                     0},
    {"DeckelTextur",  &SaverSettingsRecord::DeckelTextur,   0,       0,   1,   SettingControl::CheckBox,
         IDC_DECKELTEXTUR,   0,                     0},
    {"Bedienknoepfe", &SaverSettingsRecord::Bedienknoepfe,  0,       0,   1,   SettingControl::CheckBox,
         IDC_BEDIENKNOEPFE,  0,                     0},
};

SaverSettingsRecord DefaultSettings()
{
    SaverSettingsRecord record{};
    for (const SettingDescriptor& setting : SettingTable)
        record.*setting.field = setting.defaultValue;
    return record;
}

SaverSettingsRecord SaverSettings = DefaultSettings();

const SettingDescriptor* FindSettingByControl(int controlId)
{
    for (const SettingDescriptor& setting : SettingTable) {
        const int last = setting.control == SettingControl::RadioGroup
                             ? setting.controlId + (setting.maximum - setting.minimum)
                             : setting.controlId;
        if (controlId >= setting.controlId && controlId <= last)
            return &setting;
    }
    return nullptr;
}
