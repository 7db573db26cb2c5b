// The program's entry: reads the command line and runs the saver, the preview or the
// configuration dialog. The exit code is the mode's result.
#include <windows.h>

#include "host/command_line.h"
#include "host/saver_host.h"
#include "host/saver_window_host.h"

namespace {

constexpr int BadArguments = -1;

HWND WindowFromHandle(uint64_t handle)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
}

int RunConfiguration(HINSTANCE instance, const HostCommand& command)
{
    HWND owner = nullptr;
    if (command.hasOwnerHint) {
        owner = WindowFromHandle(command.window);
        if (!command.hasWindow || !IsWindow(owner))
            owner = GetForegroundWindow();
    }
    if (!DialogClassHook(instance))
        return BadArguments;
    return static_cast<int>(DialogBoxParamA(instance, MAKEINTRESOURCEA(ConfigDialogId), owner, ConfigDialogProc, 0));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    const HostCommand command = ParseCommandLine(GetCommandLineA());
    switch (command.mode) {
    case HostMode::Saver:
        return RunSaver(instance);
    case HostMode::Preview:
        if (!command.hasWindow || command.window > UINTPTR_MAX)
            return BadArguments;
        return RunPreview(instance, WindowFromHandle(command.window));
    case HostMode::Configure:
        return RunConfiguration(instance, command);
    case HostMode::ChangePassword:
        // Only Windows 9x keeps its own saver password; there is nothing to change here.
        return BadArguments;
    case HostMode::Invalid:
        break;
    }
    return BadArguments;
}
