// The settings key as the tests see it: values read and written with their exact bytes, and
// the key saved before a test and put back after it, so tests leave the registry as found.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* MirowaldKeyPath = "Software\\Mirowald";

struct StoredValue {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
};

// A 4-byte REG_DWORD as SaveSettings writes it.
StoredValue Dword(const char* name, int32_t value);

bool KeyExists(const char* path);

// Every value of the key under HKEY_CURRENT_USER, in the registry's order; none when missing.
std::vector<StoredValue> ReadAllValues(const char* path);

// Replaces the settings key (class "NONE", as the dialog creates it) by one holding exactly
// these values with exactly their bytes. False when any step fails.
bool WriteSettingsKey(const std::vector<StoredValue>& values);

// Sets one value of the settings key with exactly its bytes, making the key as the dialog
// does when there is none. False when that fails.
bool StoreSettingsValue(const StoredValue& value);

// The settings key and its parent as they were before a test.
struct SavedSettingsKey {
    bool mirowaldExisted;
    bool settingsExisted;
    std::vector<StoredValue> values;
};

SavedSettingsKey SaveSettingsKey();
void RestoreSettingsKey(const SavedSettingsKey& saved);
