// The settings table and the process-wide settings record.
#include "settings/settings_record.h"

#include <cstdlib>

// clang-format off
const SettingDescriptor SettingTable[SettingCount] = {
    // name            field                                kind                  default  min  max
    {"Stopuhr",       &SaverSettingsRecord::Stopuhr,        SettingKind::Flag,    0,       0,   1},
    {"Speed",         &SaverSettingsRecord::Speed,          SettingKind::Range,   50,      10,  100},
    {"Helligkeit",    &SaverSettingsRecord::Helligkeit,     SettingKind::Range,   100,     10,  190},
    {"Translation",   &SaverSettingsRecord::Translation,    SettingKind::Flag,    0,       0,   1},
    {"Rotation",      &SaverSettingsRecord::Rotation,       SettingKind::Flag,    1,       0,   1},
    {"Rotationsart",  &SaverSettingsRecord::Rotationsart,   SettingKind::Choice,  2,       1,   2},
    {"DeckelTextur",  &SaverSettingsRecord::DeckelTextur,   SettingKind::Flag,    0,       0,   1},
    {"Bedienknoepfe", &SaverSettingsRecord::Bedienknoepfe,  SettingKind::Flag,    0,       0,   1},
};
// clang-format on

SaverSettingsRecord DefaultSettings()
{
    // Zeroed first, so a field without a row in the table would start at 0 rather than at a random
    // value.
    SaverSettingsRecord record{};
    for (const SettingDescriptor& setting : SettingTable)
        record.*setting.field = setting.defaultValue;
    return record;
}

// Runs during static initialization. SettingTable holds only constants, so it is filled before
// this call wherever the two stand. LoadSettings later overwrites single fields, and a value
// missing from the registry keeps its default from here.
SaverSettingsRecord SaverSettings = DefaultSettings();

// Compares member pointers row by row, so &SaverSettingsRecord::Speed gives the row with 50, 10
// and 100. The reference points into the static table and stays valid.
const SettingDescriptor& SettingOf(int32_t SaverSettingsRecord::*field)
{
    for (const SettingDescriptor& setting : SettingTable)
        if (setting.field == field)
            return setting;
    std::abort();  // every field has its row
}
