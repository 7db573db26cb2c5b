// The settings' home in the registry: HKEY_CURRENT_USER\Software\Mirowald\OrvikKV27,
// one REG_DWORD per setting, named like the field.
#pragma once

#include <windows.h>
#include <cstdint>

constexpr const char* SettingsKeyPath = "Software\\Mirowald\\OrvikKV27";

// Reads all eight values into SaverSettings; announces a missing key in a box owned by owner.
void LoadSettings(HWND owner);

// Reads one value into one field: a 1-to-4-byte value over the field's low-order bytes,
// anything larger or missing leaves the field as it is.
void ReadSetting(HKEY key, const char* valueName, int32_t* field);

// The dialog's key: opened (created when missing) at dialog start, closed on each way out.
void OpenSettingsKey();
HKEY DialogSettingsKey();
void SaveSettings();
void CloseSettingsKey();

// Removes OrvikKV27 with its values; Software\Mirowald stays.
void DeleteSettings();
