// The eight user settings of the saver: the record every part of the program reads,
// and the one table that says what each is (registry name, kind, default, limits).
// Platform-free: the renderer reads this record too.
#pragma once

#include <cstdint>

struct SaverSettingsRecord {
    int32_t Stopuhr;        // the stopwatch runs (on when not 0)
    int32_t Speed;          // speed of rotation and drift
    int32_t Helligkeit;     // brightness of the light, in percent
    int32_t Translation;    // the watch drifts through space
    int32_t Rotation;       // the watch rotates
    int32_t Rotationsart;   // 1 tumbling, 2 about the vertical axis, other values: none
    int32_t DeckelTextur;   // the case back carries its picture
    int32_t Bedienknoepfe;  // the crown and the pushers are drawn
};

// One per process; holds the defaults from process start.
extern SaverSettingsRecord SaverSettings;

// What a setting is, which decides how each front end offers it (the dialog's controls,
// the hack's options and its settings description).
enum class SettingKind {
    Flag,    // off at 0, on at any other value; 1 when switched on
    Range,   // a number from minimum to maximum
    Choice,  // one of the values minimum to maximum, each a way of doing the same thing
};

struct SettingDescriptor {
    const char* name;  // registry value name, the field's own name
    int32_t SaverSettingsRecord::*field;
    SettingKind kind;
    int32_t defaultValue;
    int32_t minimum;  // a range's limits, a choice's first and last value;
    int32_t maximum;  // a flag's 0 and 1
};

// In the order every registry operation handles the settings.
constexpr int SettingCount = 8;
extern const SettingDescriptor SettingTable[SettingCount];

// The record with every field at its default.
SaverSettingsRecord DefaultSettings();

// The table's row for a field of the record.
const SettingDescriptor& SettingOf(int32_t SaverSettingsRecord::*field);
