// The settings table as the registry, the dialog and the hack's options rely on it: one row
// for each field of the record under its own name, limits that fit the kind, defaults within
// their limits, and a process that starts with the defaults.
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SettingTable, OneRowPerFieldWithLimitsThatFitItsKindAndTheDefaultWithinThem)
{
    static_assert(sizeof(SaverSettingsRecord) == SettingCount * sizeof(int32_t), "one row per field");
    std::set<std::string> names;
    std::set<const int32_t*> fields;
    const SaverSettingsRecord record{};
    for (const SettingDescriptor& setting : SettingTable) {
        SCOPED_TRACE(setting.name);
        names.insert(setting.name);
        fields.insert(&(record.*setting.field));
        EXPECT_EQ(&SettingOf(setting.field), &setting);
        EXPECT_GE(setting.defaultValue, setting.minimum);
        EXPECT_LE(setting.defaultValue, setting.maximum);
        switch (setting.kind) {
        case SettingKind::Flag:
            EXPECT_EQ(setting.minimum, 0);
            EXPECT_EQ(setting.maximum, 1);
            break;
        case SettingKind::Range:
            EXPECT_LT(setting.minimum, setting.maximum);
            break;
        case SettingKind::Choice:
            EXPECT_GE(setting.maximum - setting.minimum, 1) << "a choice of one is no choice";
            break;
        }
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(SettingCount));
    EXPECT_EQ(fields.size(), static_cast<size_t>(SettingCount));
}

TEST(SettingTable, TheProcessStartsWithTheDefaults)
{
    const SaverSettingsRecord defaults = DefaultSettings();
    for (const SettingDescriptor& setting : SettingTable) {
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(defaults.*setting.field, setting.defaultValue);
        EXPECT_EQ(SaverSettings.*setting.field, setting.defaultValue);
    }
}

}  // namespace
