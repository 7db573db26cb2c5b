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

// The defaults as documented, written out here rather than read from the table: a changed
// default in the table shows as a failure here.
TEST(SettingTable, TheProcessStartsWithTheDefaults)
{
    using R = SaverSettingsRecord;
    const struct {
        const char* name;
        int32_t R::*field;
        int32_t value;
    } documented[] = {
        {"Stopuhr", &R::Stopuhr, 0},           {"Speed", &R::Speed, 50},
        {"Helligkeit", &R::Helligkeit, 100},   {"Translation", &R::Translation, 0},
        {"Rotation", &R::Rotation, 1},         {"Rotationsart", &R::Rotationsart, 2},
        {"DeckelTextur", &R::DeckelTextur, 0}, {"Bedienknoepfe", &R::Bedienknoepfe, 0},
    };
    static_assert(sizeof documented / sizeof documented[0] == SettingCount, "every setting");
    const SaverSettingsRecord defaults = DefaultSettings();
    for (const auto& setting : documented) {
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(SaverSettings.*setting.field, setting.value) << "at process start";
        EXPECT_EQ(defaults.*setting.field, setting.value);
        EXPECT_EQ(SettingOf(setting.field).defaultValue, setting.value);
        EXPECT_STREQ(SettingOf(setting.field).name, setting.name);
    }
}

}  // namespace
