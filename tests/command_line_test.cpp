// The host's reading of the screen-saver command line, case by case.
#include "host/command_line.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks of ParseCommandLine: each row pairs a command line with the four fields of
// the HostCommand it must yield, and one loop compares them all. A null pointer has no row and
// gets a test of its own.
struct CommandLineCase {
    const char* commandLine;
    HostMode mode;
    // Tells a missing number from a zero one: "/p" expects false, "/p 0" expects true, and window
    // is 0 in both.
    bool hasWindow;
    // Must be 0 whenever hasWindow is false, since the loop compares it in every row, Invalid ones
    // included.
    uint64_t window;
    // Separates an explicit "/c" from a bare program name, as both give Configure.
    bool ownerHint;
};

// The number ends at the first non-digit, so "12x34" gives 12. The limit is 64 bits:
// 18446744073709551615 is accepted, and one more makes /p, /l and /a Invalid. After /c only a
// colon introduces a window; "/c 5678" has none.
const CommandLineCase Cases[] = {
    {"orvik-kv27.scr /s", HostMode::Saver, false, 0, false},
    {"orvik-kv27.scr /S", HostMode::Saver, false, 0, false},
    {"orvik-kv27.scr -s", HostMode::Saver, false, 0, false},
    {"orvik-kv27.scr s", HostMode::Saver, false, 0, false},
    {"orvik-kv27.scr   --/ /s", HostMode::Saver, false, 0, false},
    {"\"C:\\Program Files\\Saver Dir\\orvik-kv27.scr\" /s", HostMode::Saver, false, 0, false},
    {"\"C:\\with s\\orvik-kv27.scr\"", HostMode::Configure, false, 0, false},
    {"orvik-kv27.scr", HostMode::Configure, false, 0, false},
    {"orvik-kv27.scr    ", HostMode::Configure, false, 0, false},
    {"orvik-kv27.scr /p 1234", HostMode::Preview, true, 1234, false},
    {"orvik-kv27.scr /P   987", HostMode::Preview, true, 987, false},
    {"orvik-kv27.scr /l 42", HostMode::Preview, true, 42, false},
    {"orvik-kv27.scr /p 12x34", HostMode::Preview, true, 12, false},
    {"orvik-kv27.scr /p", HostMode::Preview, false, 0, false},
    {"orvik-kv27.scr /p 0", HostMode::Preview, true, 0, false},
    {"orvik-kv27.scr /p 18446744073709551615", HostMode::Preview, true, 18446744073709551615ull, false},
    {"orvik-kv27.scr /p 18446744073709551616", HostMode::Invalid, false, 0, false},
    {"orvik-kv27.scr /p 99999999999999999999999", HostMode::Invalid, false, 0, false},
    {"orvik-kv27.scr /c", HostMode::Configure, false, 0, true},
    {"orvik-kv27.scr -C", HostMode::Configure, false, 0, true},
    {"orvik-kv27.scr /c:5678", HostMode::Configure, true, 5678, true},
    {"orvik-kv27.scr /c:18446744073709551615", HostMode::Configure, true, 18446744073709551615ull, true},
    // Too large for a handle: no window, so the dialog goes to the foreground window.
    {"orvik-kv27.scr /c:18446744073709551616", HostMode::Configure, false, 0, true},
    {"orvik-kv27.scr /c:99999999999999999999999", HostMode::Configure, false, 0, true},
    {"orvik-kv27.scr /l 18446744073709551616", HostMode::Invalid, false, 0, false},
    {"orvik-kv27.scr /a 18446744073709551616", HostMode::Invalid, false, 0, false},
    {"orvik-kv27.scr /c 5678", HostMode::Configure, false, 0, true},
    {"orvik-kv27.scr /a 77", HostMode::ChangePassword, true, 77, false},
    {"orvik-kv27.scr /x", HostMode::Invalid, false, 0, false},
    {"orvik-kv27.scr /1", HostMode::Invalid, false, 0, false},
    {"orvik-kv27.scr :s", HostMode::Invalid, false, 0, false},
};

TEST(CommandLine, EveryFormOfTheConvention)
{
    for (const CommandLineCase& c : Cases) {
        // Names the failing row; the EXPECT checks let the remaining fields and rows still run.
        SCOPED_TRACE(c.commandLine);
        const HostCommand command = ParseCommandLine(c.commandLine);
        EXPECT_EQ(command.mode, c.mode);
        EXPECT_EQ(command.hasWindow, c.hasWindow);
        EXPECT_EQ(command.window, c.window);
        EXPECT_EQ(command.hasOwnerHint, c.ownerHint);
    }
}

TEST(CommandLine, NullCommandLineIsConfiguration)
{
    // Only the mode is pinned for null; the other fields stay unchecked.
    EXPECT_EQ(ParseCommandLine(nullptr).mode, HostMode::Configure);
}

}  // namespace
