// Reads the screen-saver command line: which mode to run and for which window.
// Platform-free, so the table of cases can be checked on its own.
#pragma once

#include <cstdint>

enum class HostMode {
    Saver,           // "s": full screen
    Preview,         // "p" or "l" with a window handle
    Configure,       // "c", optionally ":" and a window handle, or no argument
    ChangePassword,  // "a" with a window handle (Windows 9x only)
    Invalid,         // anything else, or a handle too large to be a window (but for "c:")
};

struct HostCommand {
    HostMode mode;
    uint64_t window;    // the decimal handle, 0 when absent
    bool hasWindow;     // a handle was given
    bool hasOwnerHint;  // configuration only: started with "c" rather than with nothing
};

// Parses the whole command line, program name (quoted or not) included.
HostCommand ParseCommandLine(const char* commandLine);
