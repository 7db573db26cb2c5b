// Registry access for the tests, beside the store's own.
#include "support/settings_registry.h"

#include "settings/settings_store.h"

#include <cstring>

StoredValue Dword(const char* name, int32_t value)
{
    std::vector<BYTE> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    return {name, REG_DWORD, bytes};
}

bool KeyExists(const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::vector<StoredValue> ReadAllValues(const char* path)
{
    std::vector<StoredValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof(name);
        BYTE data[1024];
        DWORD size = sizeof(data);
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values.push_back({name, type, std::vector<BYTE>(data, data + size)});
    }
    RegCloseKey(key);
    return values;
}

namespace {

// HACK: Wine's RegSetValueEx takes a terminator it finds just past string data as part of
// the string, so the data goes through a buffer with a non-zero byte there.
LONG SetValueExactly(HKEY key, const StoredValue& value)
{
    std::vector<BYTE> padded = value.data;
    padded.push_back(0xee);
    return RegSetValueExA(key, value.name.c_str(), 0, value.type, padded.data(), static_cast<DWORD>(value.data.size()));
}

// Opens the settings key, making it (class "NONE") when it is missing; null when that fails.
HKEY CreateSettingsKey()
{
    HKEY key = nullptr;
    char keyClass[] = "NONE";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}  // namespace

bool WriteSettingsKey(const std::vector<StoredValue>& values)
{
    RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
    HKEY key = CreateSettingsKey();
    if (!key)
        return false;
    bool written = true;
    for (const StoredValue& value : values)
        written = SetValueExactly(key, value) == ERROR_SUCCESS && written;
    RegCloseKey(key);
    return written;
}

bool StoreSettingsValue(const StoredValue& value)
{
    HKEY key = CreateSettingsKey();
    if (!key)
        return false;
    const bool written = SetValueExactly(key, value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

SavedSettingsKey SaveSettingsKey()
{
    return {KeyExists(MirowaldKeyPath), KeyExists(SettingsKeyPath), ReadAllValues(SettingsKeyPath)};
}

void RestoreSettingsKey(const SavedSettingsKey& saved)
{
    RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
    if (saved.settingsExisted)
        WriteSettingsKey(saved.values);
    if (!saved.mirowaldExisted)
        RegDeleteKeyA(HKEY_CURRENT_USER, MirowaldKeyPath);
}
