// The settings table as the registry, the dialog and the hack's options rely on it: the eight
// value names in their order, each field once, the defaults and the ranges, and defaults that
// lie within their ranges.
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ExpectedSetting {
    const char* name;
    int32_t SaverSettingsRecord::*field;
    int32_t defaultValue, minimum, maximum;
};

const ExpectedSetting Expected[SettingCount] = {
    {"Stopuhr", &SaverSettingsRecord::Stopuhr, 0, 0, 1},
    {"Speed", &SaverSettingsRecord::Speed, 50, 10, 100},
    {"Helligkeit", &SaverSettingsRecord::Helligkeit, 100, 10, 190},
    {"Translation", &SaverSettingsRecord::Translation, 0, 0, 1},
    {"Rotation", &SaverSettingsRecord::Rotation, 1, 0, 1},
    {"Rotationsart", &SaverSettingsRecord::Rotationsart, 2, 1, 2},
    {"DeckelTextur", &SaverSettingsRecord::DeckelTextur, 0, 0, 1},
    {"Bedienknoepfe", &SaverSettingsRecord::Bedienknoepfe, 0, 0, 1},
};

TEST(SettingTable, EightNamedSettingsInRegistryOrderWithTheirDefaultsAndRanges)
{
    for (int i = 0; i < SettingCount; ++i) {
        const SettingDescriptor& setting = SettingTable[i];
        const ExpectedSetting& expected = Expected[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(std::string(setting.name), expected.name);
        EXPECT_TRUE(setting.field == expected.field);
        EXPECT_EQ(setting.defaultValue, expected.defaultValue);
        EXPECT_EQ(setting.minimum, expected.minimum);
        EXPECT_EQ(setting.maximum, expected.maximum);
        EXPECT_GE(setting.defaultValue, setting.minimum);
        EXPECT_LE(setting.defaultValue, setting.maximum);
    }
}

TEST(SettingTable, DefaultSettingsHoldsEveryDefaultAndTheProcessStartsWithThem)
{
    const SaverSettingsRecord defaults = DefaultSettings();
    for (const ExpectedSetting& expected : Expected) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(defaults.*expected.field, expected.defaultValue);
    }
    static_assert(sizeof(SaverSettingsRecord) == SettingCount * sizeof(int32_t), "one table row per field");
}

} // namespace
