// Command-line parsing of the screen-saver convention.
#include "host/command_line.h"

#include <limits>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipProgramName(const char* p)
{
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
        return p;
    }
    while (*p && !IsBlank(*p))
        ++p;
    return p;
}

// Reads the decimal digits at p; false when there are more than a handle can hold.
bool ReadHandle(const char* p, uint64_t* value, bool* present)
{
    uint64_t result = 0;
    *present = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (result > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        result = result * 10 + digit;
        *present = true;
    }
    *value = result;
    return true;
}

HostCommand WithHandle(HostMode mode, const char* p, bool ownerHint)
{
    HostCommand command{mode, 0, false, ownerHint};
    if (ReadHandle(p, &command.window, &command.hasWindow))
        return command;
    // Too large for a handle, so it names no window: the dialog then takes the foreground
    // window as its owner, while every other mode needs a window.
    if (mode == HostMode::Configure)
        return {mode, 0, false, ownerHint};
    return {HostMode::Invalid, 0, false, false};
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

}  // namespace

HostCommand ParseCommandLine(const char* commandLine)
{
    const char* p = SkipProgramName(commandLine ? commandLine : "");
    while (IsBlank(*p) || *p == '-' || *p == '/')
        ++p;

    switch (*p) {
    case 's':
    case 'S':
        return {HostMode::Saver, 0, false, false};
    case 'p':
    case 'P':
    case 'l':
    case 'L':
        return WithHandle(HostMode::Preview, SkipBlanks(p + 1), false);
    case 'a':
    case 'A':
        return WithHandle(HostMode::ChangePassword, SkipBlanks(p + 1), false);
    case 'c':
    case 'C':
        if (p[1] == ':')
            return WithHandle(HostMode::Configure, p + 2, true);
        return {HostMode::Configure, 0, false, true};
    case '\0':
        return {HostMode::Configure, 0, false, false};
    default:
        return {HostMode::Invalid, 0, false, false};
    }
}
