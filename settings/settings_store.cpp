// Loading, saving and deleting the settings in the current user's registry.
#include "settings/settings_store.h"

#include "settings/settings_record.h"

namespace {

// The key held by the configuration dialog for its whole life; null until opened.
HKEY DialogKey = nullptr;

}  // namespace

void ReadSetting(HKEY key, const char* valueName, int32_t* field)
{
    // The count is reset before every read, so no read can take more than the field's four bytes.
    // The query goes through a buffer of our own: Windows leaves the buffer undefined when a
    // value is too large, and such a value must leave the field as it was.
    BYTE buffer[sizeof(*field)];
    DWORD byteCount = sizeof(buffer);
    DWORD type = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, buffer, &byteCount) != ERROR_SUCCESS)
        return;
    // Whatever the type, 1 to 4 bytes land on the field's low-order bytes (little-endian).
    for (DWORD i = 0; i < byteCount && i < sizeof(buffer); ++i)
        reinterpret_cast<BYTE*>(field)[i] = buffer[i];
}

void LoadSettings(HWND owner)
{
    HKEY loadKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &loadKey) != ERROR_SUCCESS) {
        // For the user, whatever its caption says ("debug message"): the saver has always
        // announced a missing key in these words, and still does.
        MessageBoxA(owner, "Bitte zuerst den Bildschirmschoner konfigurieren...", "Debug-Meldung", MB_OK);
        return;
    }
    for (const SettingDescriptor& setting : SettingTable)
        ReadSetting(loadKey, setting.name, &(SaverSettings.*setting.field));
    RegCloseKey(loadKey);
}

void OpenSettingsKey()
{
    char keyClass[] = "NONE";
    RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    &DialogKey, nullptr);
}

HKEY DialogSettingsKey()
{
    return DialogKey;
}

void SaveSettings()
{
    for (const SettingDescriptor& setting : SettingTable) {
        const int32_t& value = SaverSettings.*setting.field;
        RegSetValueExA(DialogKey, setting.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
}

void CloseSettingsKey()
{
    if (DialogKey)
        RegCloseKey(DialogKey);
    DialogKey = nullptr;
}

void DeleteSettings()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
}
