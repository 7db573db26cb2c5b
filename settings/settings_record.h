// The eight user settings of the saver: the record every part of the program reads,
// and the one table that describes them (registry name, default, dialog control).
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

// How the configuration dialog shows a setting.
enum class SettingControl {
    CheckBox,     // check state of controlId
    ScrollBar,    // thumb of scroll bar controlId, number in numberId
    RadioGroup,   // one button per value from minimum to maximum, from controlId on
};

struct SettingDescriptor {
    const char* name;                      // registry value name, the field's own name
    int32_t SaverSettingsRecord::*field;
    int32_t defaultValue;
    int32_t minimum;                       // range the dialog offers
    int32_t maximum;
    SettingControl control;
    int controlId;
    int numberId;                          // scroll bars only, else 0
    int32_t pageStep;                      // scroll bars only, else 0
};

// In the order every registry operation handles the settings.
constexpr int SettingCount = 8;
extern const SettingDescriptor SettingTable[SettingCount];

// The record with every field at its default.
SaverSettingsRecord DefaultSettings();

// The setting a dialog control shows (its check box, its scroll bar or any of its radio
// buttons), or null.
const SettingDescriptor* FindSettingByControl(int controlId);
