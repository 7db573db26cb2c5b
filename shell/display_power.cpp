// Console display notifications through the power-setting interface.
#include "shell/display_power.h"

#include <cstring>

namespace {

// GUID_CONSOLE_DISPLAY_STATE, spelt out so that no GUID library needs linking.
constexpr GUID ConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

}  // namespace

HPOWERNOTIFY RegisterDisplayStateNotification(HWND window)
{
    return RegisterPowerSettingNotification(window, &ConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void UnregisterDisplayStateNotification(HPOWERNOTIFY registration)
{
    if (registration)
        UnregisterPowerSettingNotification(registration);
}

bool ReadDisplayState(LPARAM lParam, DWORD* state)
{
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
    if (!setting || setting->PowerSetting != ConsoleDisplayState || setting->DataLength < sizeof(DWORD))
        return false;
    std::memcpy(state, setting->Data, sizeof(DWORD));
    return true;
}
