// The settings table and the process-wide settings record.
#include "settings/settings_record.h"

const SettingDescriptor SettingTable[SettingCount] = {
    // name            field                                default  min  max  control                       id    number page
    {"Stopuhr",       &SaverSettingsRecord::Stopuhr,        0,       0,   1,   SettingControl::CheckBox,   1004, 0,    0},
    {"Speed",         &SaverSettingsRecord::Speed,          50,      10,  100, SettingControl::ScrollBar,  1005, 1006, 5},
    {"Helligkeit",    &SaverSettingsRecord::Helligkeit,     100,     10,  190, SettingControl::ScrollBar,  1011, 1012, 10},
    {"Translation",   &SaverSettingsRecord::Translation,    0,       0,   1,   SettingControl::CheckBox,   1007, 0,    0},
    {"Rotation",      &SaverSettingsRecord::Rotation,       1,       0,   1,   SettingControl::CheckBox,   1008, 0,    0},
    {"Rotationsart",  &SaverSettingsRecord::Rotationsart,   2,       1,   2,   SettingControl::RadioGroup, 1009, 0,    0},
    {"DeckelTextur",  &SaverSettingsRecord::DeckelTextur,   0,       0,   1,   SettingControl::CheckBox,   1013, 0,    0},
    {"Bedienknoepfe", &SaverSettingsRecord::Bedienknoepfe,  0,       0,   1,   SettingControl::CheckBox,   1014, 0,    0},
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
    for (const SettingDescriptor& setting : SettingTable)
        if (setting.controlId == controlId)
            return &setting;
    return nullptr;
}
