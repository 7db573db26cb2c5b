// The hack's options: a table that names each setting of the settings table as an option,
// and a parser that walks it. Defaults and ranges come from the settings table alone.
#include "hack/options.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns the command line into a HackOptions record and writes the usage and help texts from the
// same table. ParseHackOptions walks the arguments once: it strips the dashes, looks the name up,
// takes the next argument where a value is needed, and stores the result or stops with a message.
// DescriptorOf joins each row to its range, kind and default, which parsing and help both use, so
// a new row is parsed and listed without further code. A later option overrides an earlier one for
// the same field.
struct SettingOption {
    const char* name;  // without the leading dashes
    // A pointer to member, so that one piece of code can set whichever setting the row names, as
    // settings->*option.field.
    int32_t SaverSettingsRecord::*field;
    // Null for settings that are not of kind Choice. Nothing checks the length: there must be a
    // word for each value from minimum to maximum.
    const char* const* choices;  // choices: one word per value from the minimum up
    const char* help;
};

// The order is the meaning: the first word stands for the setting's minimum, the second for the
// value one above it.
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
    {"brightness", &SaverSettingsRecord::Helligkeit, nullptr, "the light's brightness in percent"},
};

// Looks the row up by its field, so the field alone ties an option to its range and default.
const SettingDescriptor& DescriptorOf(const SettingOption& option)
{
    return SettingOf(option.field);
}

// The match is exact and case-sensitive, with no abbreviations. An empty name, as OptionName gives
// for a plain argument, matches no row and yields null.
const SettingOption* FindOption(const std::string& name)
{
    for (const SettingOption& option : SettingOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// Malformed and too large are kept apart because NumberProblem words them differently.
enum class NumberRead { Read, Malformed, BeyondInt32 };

// A whole number with nothing before or after it, that fits 32 bits.
NumberRead ParseInt32(const char* text, int32_t* value)
{
    // strtoll would skip leading blanks, so " 5" is turned away here, as is an empty text.
    if (!(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9')))
        return NumberRead::Malformed;
    // strtoll sets errno on overflow but does not clear it on success; an old ERANGE would make a
    // good number look too large.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    // The first test catches a lone sign, where no digits were read; the second catches a tail, as
    // in "12x".
    if (end == text || *end != '\0')
        return NumberRead::Malformed;
    // ERANGE covers what even long long cannot hold. The comparisons catch the rest: 3000000000
    // fits long long but exceeds 2147483647. *value stays untouched on failure.
    if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return NumberRead::BeyondInt32;
    *value = static_cast<int32_t>(number);
    return NumberRead::Read;
}

// The message for a value that is no number, or one too large to be clamped into its range.
std::string NumberProblem(const std::string& flag, const char* value, NumberRead read, const std::string& what,
                          int32_t minimum, int32_t maximum)
{
    if (read == NumberRead::BeyondInt32)
        return flag + " " + value + " is out of range (" + std::to_string(minimum) + " to " + std::to_string(maximum) +
               ")";
    return flag + " takes " + what + ", not " + Quoted(value);
}

// The largest size and offset the X protocol carries (16 bits, offsets signed).
constexpr int GeometryLimit = 32767;

// --geometry's value as XParseGeometry reads it; false with the problem in *error.
bool ParseGeometry(const char* value, WindowGeometry* geometry, std::string* error)
{
    // XParseGeometry's numbers overflow silently: more than five digits is out of range anyway.
    size_t digits = 0;
    for (const char* c = value; *c; ++c)
        digits = (*c >= '0' && *c <= '9') ? digits + 1 : 0;
    // Zeroed because XParseGeometry leaves alone what the text does not mention; an offset not
    // given stays 0 and passes the range test.
    WindowGeometry read{};
    read.given = XParseGeometry(value, &read.x, &read.y, &read.width, &read.height);
    if (read.given == NoValue) {
        *error = "--geometry takes WIDTHxHEIGHT+X+Y (X11 geometry), not " + Quoted(value);
        return false;
    }
    // A size is tested only if it was given: "+10+10" leaves the width at 0, which would otherwise
    // fail as less than 1.
    const auto sizeFits = [](int given, int flag, unsigned int size) {
        return (given & flag) == 0 || (size >= 1 && size <= GeometryLimit);
    };
    if (digits > 5 || !sizeFits(read.given, WidthValue, read.width) ||
        !sizeFits(read.given, HeightValue, read.height) || read.x < -GeometryLimit || read.x > GeometryLimit ||
        read.y < -GeometryLimit || read.y > GeometryLimit) {
        *error = std::string("--geometry ") + value + " is out of range (sizes 1 to 32767, offsets up to 32767)";
        return false;
    }
    *geometry = read;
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
    // For kind Choice only, as it reads choices without a null test. The separator is left out
    // before the first word, giving "tumble|vertical" for "|".
    for (int32_t value = setting.minimum; value <= setting.maximum; ++value)
        list += (list.empty() ? "" : separator) + std::string(option.choices[value - setting.minimum]);
    return list;
}

// Sets the option's field from its value; false with the problem in *error.
bool ApplyValue(const SettingOption& option, const char* value, SaverSettingsRecord* settings, std::string* error)
{
    const SettingDescriptor& setting = DescriptorOf(option);
    const std::string flag = std::string("--") + option.name;
    if (setting.kind == SettingKind::Choice) {
        // Choices are matched by word alone; the number behind a word is not accepted.
        for (int32_t choice = setting.minimum; choice <= setting.maximum; ++choice)
            if (std::strcmp(value, option.choices[choice - setting.minimum]) == 0) {
                settings->*option.field = choice;
                return true;
            }
        *error = flag + " takes " + ChoiceList(option, " or ") + ", not " + Quoted(value);
        return false;
    }
    int32_t number = 0;
    const NumberRead read = ParseInt32(value, &number);
    if (read != NumberRead::Read) {
        *error = NumberProblem(flag, value, read, "a whole number", setting.minimum, setting.maximum);
        return false;
    }
    // A number that fits 32 bits but not the range is no error: with a maximum of 100, 150 is
    // stored as 100.
    settings->*option.field = Clamp(number, setting.minimum, setting.maximum);
    return true;
}

// The option's name without its dashes ("--root" and XScreenSaver's older "-root" alike),
// or empty for an argument that is no option.
std::string OptionName(const char* argument)
{
    // A lone "-" counts as no option. "--" passes this test but has nothing after its dashes, so
    // it gives an empty name too.
    if (argument[0] != '-' || argument[1] == '\0')
        return {};
    return argument + (argument[1] == '-' ? 2 : 1);
}

}  // namespace

// Keeps a message on one line and shows where the text ends: quotes and backslashes are escaped,
// and control characters are spelled out.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged, which keeps UTF-8 readable.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            const char* digits = "0123456789abcdef";
            quoted += "\\x";
            // High four bits first, then the low four: 0x1b gives 1 and then b, written \x1b.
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
    // strtoull would accept blanks and a sign, and wrap "-1" to a huge number, so only digits may
    // reach it. "0x" with nothing after it fails as empty.
    if (*digits == '\0' || std::strspn(digits, allowed) != std::strlen(digits))
        return false;
    errno = 0;
    // The base is explicit so that a leading zero does not mean octal: "010" is ten.
    const unsigned long long number = std::strtoull(digits, nullptr, hex ? 16 : 10);
    // X ids are 32-bit numbers and 0 means no window (None). errno catches what overflows even the
    // 64-bit read.
    if (errno != 0 || number == 0 || number > 0xFFFFFFFFull)
        return false;
    *id = static_cast<unsigned long>(number);
    return true;
}

// On false, *options may already hold the arguments read before the bad one, so the caller should
// not use it.
bool ParseHackOptions(int argc, const char* const* argv, HackOptions* options, std::string* error)
{
    *options = {DrawTarget::OwnWindow, 0, DefaultDelayMicroseconds, false, DefaultSettings(), {}, false, {}};
    for (int i = 1; i < argc; ++i) {
        const std::string name = OptionName(argv[i]);
        const SettingOption* option = FindOption(name);
        // "no-crown" finds the row for "crown"; whether that row may be negated is decided below
        // by its kind.
        const SettingOption* negated = name.compare(0, 3, "no-") == 0 ? FindOption(name.substr(3)) : nullptr;
        const bool takesValue = name == "window-id" || name == "delay" || name == "display" || name == "geometry" ||
                                (option && DescriptorOf(*option).kind != SettingKind::Flag);
        // The next argument is taken as the value whatever it looks like, so "--speed -5" works,
        // and "--delay --root" complains about "--root" as a number.
        if (takesValue && i + 1 >= argc) {
            *error = "--" + name + " needs a value";
            return false;
        }
        // Steps past the value. An unknown option takes none, so argv[i] still names it in the
        // error at the end of the chain.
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
            const NumberRead read = ParseInt32(value, &delay);
            if (read != NumberRead::Read) {
                *error = NumberProblem("--delay", value, read, "a whole number of microseconds", 0, INT32_MAX);
                return false;
            }
            // A negative pause becomes 0, in line with the clamping of the settings.
            options->delayMicroseconds = delay < 0 ? 0 : delay;
        } else if (name == "display") {
            options->display = value;
        } else if (name == "geometry") {
            // Replaces the whole geometry: after "--geometry 400x300", a second "--geometry
            // +10+10" leaves a position and no size.
            if (!ParseGeometry(value, &options->geometry, error))
                return false;
        } else if (name == "fps" || name == "no-fps") {
            options->showFps = name == "fps";
        } else if (name == "help") {
            // Parsing goes on, so a bad argument after --help still makes the call fail.
            options->help = true;
        } else if (option && DescriptorOf(*option).kind == SettingKind::Flag) {
            // A flag's on value is its maximum and its off value its minimum, as the negated
            // branch below sets it.
            options->settings.*option->field = DescriptorOf(*option).maximum;
        } else if (negated && DescriptorOf(*negated).kind == SettingKind::Flag) {
            // The kind test sends "--no-speed" on to the unknown options, since a range has no off
            // value.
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

namespace {

// The usage's parts: "orvik-kv27", then one bracketed part per option or group of them.
std::vector<std::string> UsageParts()
{
    std::vector<std::string> parts = {"orvik-kv27",
                                      "[--display NAME]",
                                      "[--window | --root | --window-id ID]",
                                      "[--geometry WxH+X+Y]",
                                      "[--delay USECS]",
                                      "[--fps]",
                                      "[--help]"};
    for (const SettingOption& option : SettingOptions) {
        const SettingDescriptor& setting = DescriptorOf(option);
        switch (setting.kind) {
        case SettingKind::Flag:
            // Shows the form that changes something: a flag that is on by default appears as
            // "--no-" and its name.
            parts.push_back(std::string("[--") + (setting.defaultValue == setting.maximum ? "no-" : "") + option.name +
                            "]");
            break;
        case SettingKind::Choice:
            parts.push_back(std::string("[--") + option.name + " " + ChoiceList(option, "|") + "]");
            break;
        case SettingKind::Range:
            parts.push_back(std::string("[--") + option.name + " " + std::to_string(setting.minimum) + "-" +
                            std::to_string(setting.maximum) + "]");
            break;
        }
    }
    return parts;
}

// --help's lines are at most this wide, for a terminal of 80 columns.
constexpr size_t HelpWidth = 80;

}  // namespace

// Left unwrapped, as main appends it to an error message on the same line.
std::string UsageLine()
{
    std::string line = "usage:";
    for (const std::string& part : UsageParts())
        line += " " + part;
    return line;
}

std::string HelpText()
{
    // The usage wrapped to the width, its later lines under the first option.
    std::string text = "ORVIK KV27: a chronograph wristwatch that keeps real time, for XScreenSaver.\n\n";
    // 18 blanks: "usage: " is 7, the program name 10, and one blank follows.
    const std::string indent(std::string("usage: orvik-kv27 ").size(), ' ');
    std::string line = "usage:";
    for (const std::string& part : UsageParts()) {
        // The 1 is the blank that joins the part to the line; a line of exactly 80 characters is
        // still kept.
        if (line.size() + 1 + part.size() > HelpWidth) {
            text += line + "\n";
            // One blank short, because adding the next part supplies the eighteenth.
            line = indent.substr(1);
        }
        line += " " + part;
    }
    text += line + "\n\n"
                   "  --display NAME      the X display to draw on, else the one DISPLAY names\n"
                   "  --window            draw in a window of its own, q or Escape ends it (default)\n"
                   "  --geometry WxH+X+Y  that window's size and place (default 800x600); a negative\n"
                   "                      X or Y counts from the right or bottom edge of the screen\n"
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
            // Needs a default within the setting's range, since the index into choices is not
            // checked.
            right += " (default " + std::string(option.choices[setting.defaultValue - setting.minimum]) + ")";
            break;
        case SettingKind::Range:
            left += " N";
            right += ", " + std::to_string(setting.minimum) + " to " + std::to_string(setting.maximum) + " (default " +
                     std::to_string(setting.defaultValue) + ")";
            break;
        }
        // Pads to 20 columns, matching the fixed lines above. Longer names get one blank instead:
        // "--[no-]case-back-texture" has 24 characters and becomes 25, so its help starts further
        // right.
        left.resize(left.size() < 20 ? 20 : left.size() + 1, ' ');
        text += "  " + left + right + "\n";
    }
    return text + "\nEvery option may be written with one dash as well (-root, -speed 75).\n";
}
