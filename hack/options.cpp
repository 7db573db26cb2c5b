// The hack's options: a table that names each setting of the settings table as an option,
// and a parser that walks it. Defaults and ranges come from the settings table alone.
#include "hack/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns argv into a HackOptions and writes the usage and help texts from the same rows. A row ties
// an option word to one settings field, and DescriptorOf fetches that field's kind, range and
// default when they are needed. ParseHackOptions resets everything to defaults, then walks the
// arguments from left to right, so a later option overrides an earlier one. It stops at the first
// problem, leaving the earlier options applied and a message in *error. UsageLine and HelpText
// walk the rows in table order.
struct SettingOption {
    const char* name;  // without the leading dashes
    int32_t SaverSettingsRecord::*field;
    // Must be non-null for a setting of kind Choice and hold at least maximum - minimum + 1 words,
    // because the lookups index it by value - minimum without a check.
    const char* const* choices;  // choices: one word per value from the minimum up
    const char* help;
};

// The order is the meaning: the first word stands for the setting's minimum, the second for
// minimum + 1.
const char* const RotationChoices[] = {"tumble", "vertical"};

// In the order --help lists them.
const SettingOption SettingOptions[SettingCount] = {
    {"stopwatch", &SaverSettingsRecord::Stopuhr, nullptr, "run the stopwatch"},
    {"case-back-texture", &SaverSettingsRecord::DeckelTextur, nullptr, "show the picture on the case back"},
    {"crown", &SaverSettingsRecord::Bedienknoepfe, nullptr, "draw the crown and the pushers"},
    {"drift", &SaverSettingsRecord::Translation, nullptr, "let the watch drift through space"},
    {"rotate", &SaverSettingsRecord::Rotation, nullptr, "let the watch turn"},
    {"rotation", &SaverSettingsRecord::Rotationsart, RotationChoices, "how it turns"},
    {"speed", &SaverSettingsRecord::Speed, nullptr, "speed of the turning and the drift"},
    {"brightness", &SaverSettingsRecord::Helligkeit, nullptr, "brightness of the light, in percent"},
};

const SettingDescriptor& DescriptorOf(const SettingOption& option)
{
    return SettingOf(option.field);
}

// Exact, case-sensitive match. The result points into the static table, so it stays valid; null
// means that no row has this name.
const SettingOption* FindOption(const std::string& name)
{
    for (const SettingOption& option : SettingOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// A whole number that fits 32 bits, with nothing before or after it.
bool ParseInt32(const char* text, int32_t* value)
{
    // strtoll would skip leading white space, so the first character is checked here; " 5" and an
    // empty text fail, "+5" passes.
    if (!(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9')))
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    // A lone "-" leaves end at text, "12px" leaves it at the "p", and 3000000000 fits a long long
    // but not 32 bits. On each failure *value stays untouched.
    if (errno != 0 || end == text || *end != '\0' || number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(number);
    return true;
}

int32_t Clamp(int32_t value, int32_t minimum, int32_t maximum)
{
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

std::string ChoiceList(const SettingOption& option, const char* separator)
{
    const SettingDescriptor& setting = DescriptorOf(option);
    std::string list;
    // Still being empty marks the first word, which gets no separator: "tumble or vertical" or
    // "tumble|vertical".
    for (int32_t value = setting.minimum; value <= setting.maximum; ++value)
        list += (list.empty() ? "" : separator) + std::string(option.choices[value - setting.minimum]);
    return list;
}

// Sets the option's field from its value; false with the problem in *error.
bool ApplyValue(const SettingOption& option, const char* value, SaverSettingsRecord* settings, std::string* error)
{
    const SettingDescriptor& setting = DescriptorOf(option);
    const std::string flag = std::string("--") + option.name;
    // Flags don't get here, since ParseHackOptions sets them itself; what remains is a choice or a
    // range, and for both it has fetched a non-null value.
    if (setting.kind == SettingKind::Choice) {
        for (int32_t choice = setting.minimum; choice <= setting.maximum; ++choice)
            if (std::strcmp(value, option.choices[choice - setting.minimum]) == 0) {
                settings->*option.field = choice;
                return true;
            }
        *error = flag + " takes " + ChoiceList(option, " or ") + ", not " + Quoted(value);
        return false;
    }
    int32_t number = 0;
    if (!ParseInt32(value, &number)) {
        *error = flag + " takes a whole number, not " + Quoted(value);
        return false;
    }
    // Only numbers that fit 32 bits are clamped; 3000000000 has already failed in ParseInt32 as
    // malformed.
    settings->*option.field = Clamp(number, setting.minimum, setting.maximum);
    return true;
}

// The option's name without its dashes ("--root" and XScreenSaver's older "-root" alike),
// or empty for an argument that is no option.
std::string OptionName(const char* argument)
{
    if (argument[0] != '-' || argument[1] == '\0')
        return {};
    // At most two dashes go: "---root" becomes "-root", which matches nothing. A bare "--" gives
    // an empty name and ends as an unknown option.
    return argument + (argument[1] == '-' ? 2 : 1);
}

}  // namespace

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters. As unsigned they pass through unchanged, which keeps UTF-8 text readable.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Two digits each time, high half first: byte 0x1b becomes \x1b.
            const char* digits = "0123456789abcdef";
            quoted += "\\x";
            quoted += digits[byte >> 4];
            quoted += digits[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

bool ParseWindowId(const char* text, unsigned long* id)
{
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // strtoull accepts blanks and signs and would wrap "-1" to a huge number, so only plain digits
    // may reach it. This also rejects a bare "0x" and trailing text, which is why no end pointer
    // is needed below.
    if (*digits == '\0' || std::strspn(digits, allowed) != std::strlen(digits))
        return false;
    errno = 0;
    const unsigned long long number = std::strtoull(digits, nullptr, hex ? 16 : 10);
    // Zero is refused, and X window ids have 32 bits, so 0xFFFFFFFF is the largest accepted. The
    // cast then loses nothing even where unsigned long is 32 bits wide.
    if (errno != 0 || number == 0 || number > 0xFFFFFFFFull)
        return false;
    *id = static_cast<unsigned long>(number);
    return true;
}

bool ParseHackOptions(int argc, const char* const* argv, HackOptions* options, std::string* error)
{
    *options = {DrawTarget::OwnWindow, 0, DefaultDelayMicroseconds, false, DefaultSettings(), {}, false};
    for (int i = 1; i < argc; ++i) {
        const std::string name = OptionName(argv[i]);
        const SettingOption* option = FindOption(name);
        // "no-crown" finds the crown row. "no-fps" finds none, as fps is not in the table, and has
        // its own branch below.
        const SettingOption* negated = name.compare(0, 3, "no-") == 0 ? FindOption(name.substr(3)) : nullptr;
        // Decided before the branches so that those using value can rely on it being non-null.
        const bool takesValue = name == "window-id" || name == "delay" || name == "display" ||
                                (option && DescriptorOf(*option).kind != SettingKind::Flag);
        if (takesValue && i + 1 >= argc) {
            *error = "--" + name + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like: "--speed --root" fails with "--root"
        // as a malformed number instead of choosing the root window.
        const char* value = takesValue ? argv[++i] : nullptr;
        if (name == "window") {
            options->target = DrawTarget::OwnWindow;
        } else if (name == "root") {
            options->target = DrawTarget::RootWindow;
        } else if (name == "window-id") {
            options->target = DrawTarget::GivenWindow;
            if (!ParseWindowId(value, &options->windowId)) {
                *error = "--window-id takes a window id (0x... or decimal), not " + Quoted(value);
                return false;
            }
        } else if (name == "delay") {
            int32_t delay = 0;
            if (!ParseInt32(value, &delay)) {
                *error = "--delay takes a whole number of microseconds, not " + Quoted(value);
                return false;
            }
            // A negative pause becomes 0 rather than an error; the upper limit is that of
            // ParseInt32, 2147483647 microseconds or nearly 36 minutes.
            options->delayMicroseconds = delay < 0 ? 0 : delay;
        } else if (name == "display") {
            options->display = value;
        } else if (name == "fps" || name == "no-fps") {
            options->showFps = name == "fps";
        } else if (name == "help") {
            // Parsing goes on, so a bad option after --help still makes the call fail.
            options->help = true;
        } else if (option && DescriptorOf(*option).kind == SettingKind::Flag) {
            options->settings.*option->field = DescriptorOf(*option).maximum;
        } else if (negated && DescriptorOf(*negated).kind == SettingKind::Flag) {
            // Only flags can be negated; "--no-speed" falls through to the unknown option message.
            options->settings.*negated->field = DescriptorOf(*negated).minimum;
        } else if (option) {
            if (!ApplyValue(*option, value, &options->settings, error))
                return false;
        } else {
            *error = "unknown option " + Quoted(argv[i]);
            return false;
        }
    }
    return true;
}

std::string UsageLine()
{
    // Options outside the table are written by hand here and in HelpText, so a new branch in
    // ParseHackOptions needs its text in both.
    std::string line = "usage: orvik-kv27 [--display NAME] [--window | --root | --window-id ID] [--delay USECS] "
                       "[--fps] [--help]";
    for (const SettingOption& option : SettingOptions) {
        const SettingDescriptor& setting = DescriptorOf(option);
        switch (setting.kind) {
        case SettingKind::Flag:
            // Shows the form that changes something: a flag that is on by default appears with
            // "no-", one that is off without it.
            line += std::string(" [--") + (setting.defaultValue == setting.maximum ? "no-" : "") + option.name + "]";
            break;
        case SettingKind::Choice:
            line += std::string(" [--") + option.name + " " + ChoiceList(option, "|") + "]";
            break;
        case SettingKind::Range:
            line += std::string(" [--") + option.name + " " + std::to_string(setting.minimum) + "-" +
                    std::to_string(setting.maximum) + "]";
            break;
        }
    }
    return line;
}

std::string HelpText()
{
    // The 30000 in this text is typed out, so it has to change together with
    // DefaultDelayMicroseconds.
    std::string text = "ORVIK KV27: a chronograph wristwatch that keeps real time, as an XScreenSaver hack.\n\n" +
                       UsageLine() +
                       "\n\n"
                       "  --display NAME      the X display to draw on, else the one DISPLAY names\n"
                       "  --window            draw in a window of its own (the default); q or Escape ends it\n"
                       "  --root              draw on XSCREENSAVER_WINDOW, or on the root window\n"
                       "  --window-id ID      draw on an existing window\n"
                       "  --delay USECS       pause after each frame, 0 or more (default 30000)\n"
                       "  --[no-]fps          show the frame rate in the lower left corner (default off)\n"
                       "  --help              show this text\n";
    for (const SettingOption& option : SettingOptions) {
        const SettingDescriptor& setting = DescriptorOf(option);
        std::string left = std::string("--") + option.name;
        std::string right = option.help;
        switch (setting.kind) {
        case SettingKind::Flag:
            left = std::string("--[no-]") + option.name;
            right += setting.defaultValue == setting.maximum ? " (default on)" : " (default off)";
            break;
        case SettingKind::Choice:
            left += " " + ChoiceList(option, "|");
            right += " (default " + std::string(option.choices[setting.defaultValue - setting.minimum]) + ")";
            break;
        case SettingKind::Range:
            left += " N";
            right += ", " + std::to_string(setting.minimum) + " to " + std::to_string(setting.maximum) + " (default " +
                     std::to_string(setting.defaultValue) + ")";
            break;
        }
        // Pads to 20 columns to line up with the fixed lines above. "--[no-]stopwatch" grows from
        // 16 to 20; "--[no-]case-back-texture" already has 24 and gets a single space, so its help
        // starts further right.
        left.resize(left.size() < 20 ? 20 : left.size() + 1, ' ');
        text += "  " + left + right + "\n";
    }
    return text + "\nEvery option may be written with one dash as well (-root, -speed 75).\n";
}
