// The hack's options: each setting option changes its field of the settings record and no
// other, numbers clamp to the dialog's range at both ends, bad input is refused (in-process,
// and by the program with exit 1 and one usage line), and the XScreenSaver settings
// description offers exactly options the parser takes, with the table's ranges and defaults.
#include "hack/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "support/hack_process.h"

namespace {

// Runs the parser in-process on the given words. Both out parameters may be null, and a caller
// that passes no ok pointer does not learn of a refusal; it just gets the record as the parser
// left it.
HackOptions Parse(const std::vector<std::string>& args, bool* ok = nullptr, std::string* error = nullptr)
{
    // The program name fills argv[0], so the words under test start at index 1, as they do in
    // main.
    std::vector<const char*> argv = {"orvik-kv27"};
    // The pointers borrow from the strings in args, so the loop has to take each one by reference;
    // a copy would die at the end of its turn and leave argv dangling.
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    HackOptions options{};
    std::string problem;
    const bool parsed = ParseHackOptions(static_cast<int>(argv.size()), argv.data(), &options, &problem);
    if (ok)
        *ok = parsed;
    if (error)
        *error = problem;
    return options;
}

// The setting's place in the settings table.
size_t SettingIndex(int32_t SaverSettingsRecord::*field)
{
    for (size_t i = 0; i < SettingCount; ++i)
        if (SettingTable[i].field == field)
            return i;
    // One past the last valid index, so this result must not subscript SettingTable. The tests
    // that do subscript it pass only fields taken from the table itself.
    return SettingCount;
}

// Compares through the table's member pointers, so a field of the record that has no row in
// SettingTable is not looked at.
bool SameSettings(const SaverSettingsRecord& a, const SaverSettingsRecord& b)
{
    for (const SettingDescriptor& setting : SettingTable)
        if (a.*setting.field != b.*setting.field)
            return false;
    return true;
}

// Splits at white space of any length, and an empty text gives no words. Quotes have no meaning
// here, so an option value that holds a space would come apart into two arguments.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The delay is written out as a number, so a new default delay has to be entered here as well.
TEST(HackOptions, NoArgumentsGiveTheWindowsDefaultsInAWindowOfItsOwn)
{
    bool ok = false;
    const HackOptions options = Parse({}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(options.target, DrawTarget::OwnWindow);
    EXPECT_EQ(options.delayMicroseconds, 30000);
    EXPECT_FALSE(options.help);
    EXPECT_TRUE(SameSettings(options.settings, DefaultSettings()));
}

// One command line, the single field it may move off its default, and the value that field holds
// after all the arguments are read.
struct SettingCase {
    std::vector<std::string> args;
    int32_t SaverSettingsRecord::*field;
    int32_t expected;
};

// Each case builds the whole expected record, the defaults with one field replaced, and compares
// it with the parsed one. An option that also touched another setting fails the comparison, not
// just one that sets a wrong value.
TEST(HackOptions, EachOptionSetsItsFieldAloneClampedToTheDialogRange)
{
    using R = SaverSettingsRecord;
    // Where an option or its opposite is repeated, the last one wins. Numbers outside the range
    // but inside 32 bits are clamped: 9 and -2147483648 both give speed 10, and 2147483647 gives
    // 100. Numbers beyond 32 bits are refused instead, which BadInputIsRefusedWithTheReason
    // checks.
    const SettingCase cases[] = {
        {{"--stopwatch"}, &R::Stopuhr, 1},
        {{"--case-back-texture"}, &R::DeckelTextur, 1},
        {{"--crown"}, &R::Bedienknoepfe, 1},
        {{"--drift"}, &R::Translation, 1},
        {{"--drift", "--no-drift"}, &R::Translation, 0},
        {{"--no-rotate"}, &R::Rotation, 0},
        {{"--no-rotate", "--rotate"}, &R::Rotation, 1},
        {{"--rotation", "tumble"}, &R::Rotationsart, 1},
        {{"--rotation", "tumble", "--rotation", "vertical"}, &R::Rotationsart, 2},
        {{"--speed", "75"}, &R::Speed, 75},
        {{"--speed", "10"}, &R::Speed, 10},
        {{"--speed", "9"}, &R::Speed, 10},
        {{"--speed", "0"}, &R::Speed, 10},
        {{"--speed", "-2147483648"}, &R::Speed, 10},
        {{"--speed", "100"}, &R::Speed, 100},
        {{"--speed", "101"}, &R::Speed, 100},
        {{"--speed", "2147483647"}, &R::Speed, 100},
        {{"--brightness", "0"}, &R::Helligkeit, 10},
        {{"--brightness", "1000"}, &R::Helligkeit, 190},
        {{"--brightness", "+150"}, &R::Helligkeit, 150},
        {{"-brightness", "20"}, &R::Helligkeit, 20},  // XScreenSaver's older single dash
    };
    // Gathers the table index of each field tried. A set counts repeated cases once, so its final
    // size is the number of different settings covered, and a new row in SettingTable fails the
    // test until it gets a case above.
    std::set<size_t> covered;
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        bool ok = false;
        const HackOptions options = Parse(c.args, &ok);
        ASSERT_TRUE(ok);
        SaverSettingsRecord expected = DefaultSettings();
        expected.*c.field = c.expected;
        EXPECT_TRUE(SameSettings(options.settings, expected));
        // Looks at the field directly as well, because SameSettings would pass over one that the
        // table does not list.
        EXPECT_EQ(options.settings.*c.field, c.expected);
        covered.insert(SettingIndex(c.field));
    }
    EXPECT_EQ(covered.size(), static_cast<size_t>(SettingCount)) << "a setting has no option case";
}

TEST(HackOptions, TargetsAndDelay)
{
    struct TargetCase {
        std::vector<std::string> args;
        DrawTarget target;
        unsigned long windowId;
        long delay;
    };
    // The two window ids are the same number, 0x2a00003 being 44040195, so hexadecimal and decimal
    // must read alike. A negative delay is not an error: -5 becomes 0.
    const TargetCase cases[] = {
        {{"--root"}, DrawTarget::RootWindow, 0, 30000},
        {{"-root"}, DrawTarget::RootWindow, 0, 30000},
        {{"--root", "--window"}, DrawTarget::OwnWindow, 0, 30000},
        {{"--window-id", "0x2a00003"}, DrawTarget::GivenWindow, 0x2a00003, 30000},
        {{"--window-id", "44040195"}, DrawTarget::GivenWindow, 44040195, 30000},
        {{"--delay", "10000", "--fps"}, DrawTarget::OwnWindow, 0, 10000},
        {{"--delay", "-5"}, DrawTarget::OwnWindow, 0, 0},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.args[0]);
        bool ok = false;
        const HackOptions options = Parse(c.args, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(options.target, c.target);
        // The id counts only when a window was given; for the other targets the 0 in the table
        // merely fills the column.
        if (c.target == DrawTarget::GivenWindow) {
            EXPECT_EQ(options.windowId, c.windowId);
        }
        EXPECT_EQ(options.delayMicroseconds, c.delay);
    }
}

TEST(HackOptions, DisplayAndFrameRate)
{
    struct DisplayCase {
        std::vector<std::string> args;
        std::string display;
        bool showFps;
    };
    // As with the settings, the later of --fps and --no-fps decides, whichever way round they
    // come.
    const DisplayCase cases[] = {
        {{}, "", false},
        {{"--display", ":5"}, ":5", false},
        {{"-display", "host:0.1", "--root"}, "host:0.1", false},
        {{"--fps"}, "", true},
        {{"-fps"}, "", true},
        {{"--fps", "--no-fps"}, "", false},
        {{"-no-fps", "-fps"}, "", true},
    };
    for (const DisplayCase& c : cases) {
        // The first case has no arguments at all, so args[0] would read from an empty vector.
        SCOPED_TRACE(c.args.empty() ? "none" : c.args[0]);
        bool ok = false;
        const HackOptions options = Parse(c.args, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(options.display, c.display);
        EXPECT_EQ(options.showFps, c.showFps);
    }
}

// What the built program prints for --help, as the user reads it (run once).
const std::string& ProgramHelp()
{
    static const std::string help = [] {
        std::string errors, output;
        RunHack({"--help"}, &errors, &output);
        return output;
    }();
    return help;
}

// The options --help lists, each as "--name" (a "--[no-]name" line gives both forms), with
// the rest of its line.
std::map<std::string, std::string> HelpOptions()
{
    std::map<std::string, std::string> options;
    std::istringstream lines(ProgramHelp());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0)
            continue;
        const std::string name = Words(line)[0];
        if (name.rfind("--[no-]", 0) == 0) {
            options["--" + name.substr(7)] = line;
            options["--no-" + name.substr(7)] = line;
        } else {
            options[name] = line;
        }
    }
    return options;
}

// The option with a value it takes, as its --help line shows the value.
std::vector<std::string> WithValue(const std::string& name, const std::string& helpLine)
{
    const std::vector<std::string> words = Words(helpLine);
    if (words.size() < 2 || name.rfind("--no-", 0) == 0 || words[0].rfind("--[no-]", 0) == 0)
        return {name};
    const std::string& value = words[1];
    const std::map<std::string, std::string> examples = {{"N", "42"},
                                                         {"ID", "0x2a00003"},
                                                         {"USECS", "1000"},
                                                         {"NAME", ":3"},
                                                         {"WxH+X+Y", "640x480-0+20"}};
    if (examples.count(value))
        return {name, examples.at(value)};
    if (value.find('|') != std::string::npos)
        return {name, value.substr(0, value.find('|'))};
    return {name};
}

bool SameOptions(const HackOptions& a, const HackOptions& b)
{
    return a.target == b.target && a.windowId == b.windowId && a.delayMicroseconds == b.delayMicroseconds &&
           a.help == b.help && SameSettings(a.settings, b.settings) && a.display == b.display &&
           a.showFps == b.showFps && a.geometry.given == b.geometry.given && a.geometry.x == b.geometry.x &&
           a.geometry.y == b.geometry.y && a.geometry.width == b.geometry.width &&
           a.geometry.height == b.geometry.height;
}

// XScreenSaver and its older hacks write options with one dash: each option --help lists
// reads the same that way.
TEST(HackOptions, EveryOptionReadsTheSameWithOneDash)
{
    const std::map<std::string, std::string> options = HelpOptions();
    // Keeps the test from passing on an empty list, should the layout of the help text change so
    // that HelpOptions no longer recognises its lines.
    ASSERT_GE(options.size(), 20u);
    for (const auto& [name, line] : options) {
        std::vector<std::string> args = WithValue(name, line);
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        bool ok = false;
        const HackOptions twoDashes = Parse(args, &ok);
        ASSERT_TRUE(ok);
        // Takes one dash off the option alone, "--speed" becoming "-speed", and leaves its value
        // as it was.
        args[0].erase(0, 1);
        const HackOptions oneDash = Parse(args, &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(SameOptions(twoDashes, oneDash));
    }
}

// Why the parser refuses the arguments; empty when it takes them.
std::string Refusal(const std::vector<std::string>& args)
{
    bool ok = true;
    std::string error;
    Parse(args, &ok, &error);
    return ok ? std::string() : error;
}

// The reason names the option and says what it takes, in the words the user reads (the
// values' own messages: BadValuesAreNamedWithWhatIsWrong).
TEST(HackOptions, BadInputIsRefusedWithTheReason)
{
    struct BadCase {
        std::vector<std::string> args;
        std::string reason;
    };
    const std::string windowId = "--window-id takes a window id (0x... or decimal), not ";
    const BadCase cases[] = {
        {{"--sparkle"}, "unknown option \"--sparkle\""},
        {{"stray"}, "unknown option \"stray\""},
        {{"-"}, "unknown option \"-\""},
        {{"--no-speed"}, "unknown option \"--no-speed\""},
        {{"--no-rotation"}, "unknown option \"--no-rotation\""},
        {{"--speed", "abc"}, "--speed takes a whole number, not \"abc\""},
        {{"--speed", "12x"}, "--speed takes a whole number, not \"12x\""},
        {{"--speed", ""}, "--speed takes a whole number, not \"\""},
        {{"--speed", " 5"}, "--speed takes a whole number, not \" 5\""},
        {{"--speed", "99999999999"}, "--speed 99999999999 is out of range (10 to 100)"},
        {{"--speed", "2147483648"}, "--speed 2147483648 is out of range (10 to 100)"},
        {{"--speed"}, "--speed needs a value"},
        {{"--rotation", "sideways"}, "--rotation takes tumble or vertical, not \"sideways\""},
        {{"--rotation", "Tumble"}, "--rotation takes tumble or vertical, not \"Tumble\""},
        {{"--rotation"}, "--rotation needs a value"},
        {{"--window-id", "0x"}, windowId + "\"0x\""},
        {{"--window-id", "12z"}, windowId + "\"12z\""},
        {{"--window-id", "0"}, windowId + "\"0\""},
        {{"--window-id", "-1"}, windowId + "\"-1\""},
        {{"--window-id", "0x1ffffffff"}, windowId + "\"0x1ffffffff\""},
        {{"--window-id"}, "--window-id needs a value"},
        {{"--delay"}, "--delay needs a value"},
        {{"--display"}, "--display needs a value"},
        {{"-display"}, "--display needs a value"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        EXPECT_EQ(Refusal(c.args), c.reason);
    }
}

// The message says what is wrong: a number too large to clamp is out of range, with the
// range; a value of the wrong form is shown with the form wanted.
TEST(HackOptions, BadValuesAreNamedWithWhatIsWrong)
{
    struct MessageCase {
        std::vector<std::string> args;
        const char* message;
    };
    const MessageCase cases[] = {
        {{"--speed", "3000000000"}, "--speed 3000000000 is out of range (10 to 100)"},
        {{"--speed", "99999999999999999999"}, "--speed 99999999999999999999 is out of range (10 to 100)"},
        {{"--brightness", "-2147483649"}, "--brightness -2147483649 is out of range (10 to 190)"},
        {{"--delay", "3000000000"}, "--delay 3000000000 is out of range (0 to 2147483647)"},
        {{"--speed", "3e9"}, "--speed takes a whole number, not \"3e9\""},
        {{"--delay", "soon"}, "--delay takes a whole number of microseconds, not \"soon\""},
        {{"--geometry", "big"}, "--geometry takes WIDTHxHEIGHT+X+Y (X11 geometry), not \"big\""},
        {{"--geometry", "640x480junk"}, "--geometry takes WIDTHxHEIGHT+X+Y (X11 geometry), not \"640x480junk\""},
        {{"--geometry", ""}, "--geometry takes WIDTHxHEIGHT+X+Y (X11 geometry), not \"\""},
        {{"--geometry", "0x480"}, "--geometry 0x480 is out of range (sizes 1 to 32767, offsets up to 32767)"},
        {{"--geometry", "640x40000"}, "--geometry 640x40000 is out of range"},
        {{"--geometry", "640x480+40000+0"}, "--geometry 640x480+40000+0 is out of range"},
        {{"--geometry", "+0-4294967297"}, "--geometry +0-4294967297 is out of range"},
        {{"-geometry"}, "--geometry needs a value"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const std::string refusal = Refusal(c.args);
        EXPECT_EQ(refusal.rfind(c.message, 0), 0u) << refusal;
    }
}

TEST(HackProgram, HelpFitsEightyColumns)
{
    std::istringstream lines(HelpText());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GE(count, 25);
}

// What the user sees when XScreenSaver shows a hack's complaint: one line, then exit 1.
TEST(HackProgram, BadInputExitsOneWithOneUsageLine)
{
    const std::vector<std::vector<std::string>> cases = {{"--sparkle"},
                                                         {"--speed", "abc"},
                                                         {"--speed", "99999999999"},
                                                         {"--rotation", "sideways"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0]);
        std::string errors;
        EXPECT_EQ(RunHack(args, &errors), 1);
        // Exactly one newline means that the complaint and the usage text share a single line.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(errors.rfind("orvik-kv27: ", 0), 0u) << errors;
        EXPECT_NE(errors.find("usage: orvik-kv27 "), std::string::npos) << errors;
        // The last argument is the offending one in each case: the unknown option itself, or the
        // value that was not accepted.
        EXPECT_NE(errors.find(args.back()), std::string::npos) << "names what is wrong: " << errors;
    }
}

// What the user typed is echoed in quotes with its control characters escaped: a newline or
// an escape sequence in a value cannot break the one line or reach the terminal raw.
TEST(HackProgram, ControlCharactersInAnEchoedValueAreEscaped)
{
    // Each pair is the raw value and the way it must be shown. Newline and tab get their short
    // escapes, other control characters become \x with two hex digits, so a carriage return shows
    // as \x0d, and quotes and backslashes get a backslash in front.
    const std::pair<std::string, std::string> cases[] = {
        {"1\n2", "\"1\\n2\""},          {"\x1b[31mred", "\"\\x1b[31mred\""},
        {"a\tb\rc", "\"a\\tb\\x0dc\""}, {"say \"5\" \\", "\"say \\\"5\\\" \\\\\""},
        {"\x7f", "\"\\x7f\""},          {"gr\xc3\xbcn", "\"gr\xc3\xbcn\""},  // UTF-8 stays as it is
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(shown);
        std::string errors;
        EXPECT_EQ(RunHack({"--speed", value}, &errors), 1);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("--speed takes a whole number, not " + shown + ";"), std::string::npos) << errors;
        // The closing newline is left out of the scan, as it belongs there. The test for c >= 0
        // matters where char is signed: the bytes of a UTF-8 letter are negative then and would
        // otherwise count as control characters.
        EXPECT_EQ(std::count_if(errors.begin(), errors.end() - 1,
                                [](char c) { return c == '\x7f' || (c >= 0 && c < ' '); }),
                  0)
            << errors;
    }
}

// The program's own output: what --help shows is what the user gets, whatever the text in
// the library says.
TEST(HackProgram, HelpListsEveryOptionAndExitsZero)
{
    HackProcess process = StartHack({"--help"});
    int exitCode = -1;
    ASSERT_TRUE(WaitHackExit(&process, 10, &exitCode));
    EXPECT_EQ(exitCode, 0);
    std::string help;
    EXPECT_EQ(EndHack(&process, &help), "");
    EXPECT_EQ(help.rfind("ORVIK KV27: ", 0), 0u) << help;
    EXPECT_NE(help.find("\nusage: orvik-kv27 "), std::string::npos) << help;
    EXPECT_NE(help.find("one dash as well"), std::string::npos) << help;
    // Each option on a line of its own, with the default the user gets without it.
    const std::pair<const char*, const char*> lines[] = {
        {"--display NAME", "DISPLAY"},
        {"--window ", "(default)"},
        {"--geometry WxH+X+Y", "(default 800x600)"},
        {"--root ", "XSCREENSAVER_WINDOW"},
        {"--window-id ID", "existing window"},
        {"--delay USECS", "(default 30000)"},
        {"--[no-]fps ", "(default off)"},
        {"--help ", "this text"},
        {"--[no-]stopwatch ", "(default off)"},
        {"--[no-]case-back-texture ", "(default off)"},
        {"--[no-]crown ", "(default off)"},
        {"--[no-]drift ", "(default off)"},
        {"--[no-]rotate ", "(default on)"},
        {"--rotation tumble|vertical ", "(default vertical)"},
        {"--speed N ", "10 to 100 (default 50)"},
        {"--brightness N ", "10 to 190 (default 100)"},
    };
    for (const auto& [option, words] : lines) {
        SCOPED_TRACE(option);
        const size_t at = help.find(std::string("\n  ") + option);
        ASSERT_NE(at, std::string::npos) << help;
        const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(words), std::string::npos) << line;
    }
}

// ---- The XScreenSaver settings description ----------------------------------------------

std::string ReadSettingsDescription()
{
    // The path is fixed at build time by KV27_SOURCE_DIR. A file that cannot be opened gives an
    // empty text, which EveryArgumentParsesAndTogetherTheyReachEverySetting checks for before
    // going on.
    std::ifstream file(std::string(KV27_SOURCE_DIR) + "/hack/orvik-kv27.xml");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each <tag ...> element of the description, its white space made single spaces.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> elements;
    // Each search resumes one character after the last hit, so elements nested inside another are
    // found too. Closing tags do not match, as a slash follows their bracket.
    for (size_t at = xml.find("<" + tag); at != std::string::npos; at = xml.find("<" + tag, at + 1)) {
        // The element ends at the first closing bracket, so an attribute value must not contain a
        // bare one.
        const size_t end = xml.find('>', at);
        std::string element = xml.substr(at, end - at);
        if (element.size() > tag.size() + 1 && element[tag.size() + 1] != ' ' && element[tag.size() + 1] != '\n')
            continue;  // a longer tag name
        // Line breaks between attributes become spaces, which Attribute relies on when it looks
        // for a space before the name. The cast is needed because std::isspace is undefined for
        // negative values.
        std::replace_if(
            element.begin(), element.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }, ' ');
        elements.push_back(element);
    }
    return elements;
}

// The value of the attribute in an element, or empty.
std::string Attribute(const std::string& element, const std::string& name)
{
    // The leading space and the trailing equals sign pin down the whole name: "arg" does not match
    // inside "arg-set", nor "label" inside "_label".
    const std::string key = " " + name + "=\"";
    size_t at = element.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    return element.substr(at, element.find('"', at) - at);
}

TEST(SettingsDescription, EveryArgumentParsesAndTogetherTheyReachEverySetting)
{
    const std::string xml = ReadSettingsDescription();
    ASSERT_FALSE(xml.empty());
    EXPECT_NE(xml.find("<screensaver name=\"orvik-kv27\" _label=\"ORVIK KV27\" gl=\"yes\">"), std::string::npos);
    EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);
    // Holds the settings that at least one argument has moved off its default. A setting whose
    // arguments all leave it at the default stays out and fails the last check.
    std::set<size_t> reached;
    int count = 0;
    for (const char* tag : {"command", "number", "boolean", "option"})
        for (const std::string& element : Elements(xml, tag))
            for (const char* name : {"arg", "arg-set", "arg-unset"}) {
                std::string text = Attribute(element, name);
                if (text.empty())
                    continue;
                // Counts the arguments that were really tried, so a description in which none were
                // found cannot pass unnoticed.
                ++count;
                const size_t percent = text.find('%');
                if (percent != std::string::npos)
                    text.replace(percent, 1, "1");  // a number in range or not: clamped either way
                SCOPED_TRACE(text);
                bool ok = false;
                const HackOptions options = Parse(Words(text), &ok);
                EXPECT_TRUE(ok);
                for (const SettingDescriptor& setting : SettingTable)
                    if (options.settings.*setting.field != setting.defaultValue)
                        reached.insert(SettingIndex(setting.field));
            }
    EXPECT_GE(count, 10);
    EXPECT_EQ(reached.size(), static_cast<size_t>(SettingCount));
}

TEST(SettingsDescription, NumbersHaveTheTableRangeAndDefault)
{
    int count = 0;
    for (const std::string& element : Elements(ReadSettingsDescription(), "number")) {
        const std::vector<std::string> arg = Words(Attribute(element, "arg"));
        // The argument must be just the option and the percent sign where the number goes, since
        // both are indexed below.
        ASSERT_EQ(arg.size(), 2u) << element;
        EXPECT_EQ(arg[1], "%");
        const std::string option = arg[0];
        // std::stol throws on an empty string, so an element without its low or high attribute
        // fails here.
        const long lowest = std::stol(Attribute(element, "low"));
        const long highest = std::stol(Attribute(element, "high"));
        const std::string byDefaultText = Attribute(element, "default");
        // The delay is no setting of the table, so only its default is compared, and it is left
        // out of the count of two.
        if (option == "--delay") {
            EXPECT_EQ(std::stol(byDefaultText), DefaultDelayMicroseconds);
            continue;
        }
        SCOPED_TRACE(option);
        ++count;
        // Probes the parser around both ends. With a lowest speed of 10, 9 clamps to the same
        // record as 10 and 11 gives another. A description that said 9 would fail because 9 and 10
        // read alike, and one that said 11 because 10 and 11 differ.
        const HackOptions low = Parse({option, std::to_string(lowest)});
        const HackOptions high = Parse({option, std::to_string(highest)});
        const HackOptions below = Parse({option, std::to_string(lowest - 1)});
        const HackOptions above = Parse({option, std::to_string(highest + 1)});
        const HackOptions inside = Parse({option, std::to_string(lowest + 1)});
        // The ends are the table's: one step beyond them changes nothing, one step inside does.
        EXPECT_TRUE(SameSettings(low.settings, below.settings));
        EXPECT_TRUE(SameSettings(high.settings, above.settings));
        EXPECT_FALSE(SameSettings(low.settings, inside.settings));
        EXPECT_FALSE(SameSettings(low.settings, high.settings));
        const HackOptions byDefault = Parse({option, byDefaultText});
        EXPECT_TRUE(SameSettings(byDefault.settings, DefaultSettings()));
    }
    EXPECT_EQ(count, 2);  // speed and brightness
}

// The settings an element's arguments move off their defaults (a number at 1, which the
// parser clamps into the setting's range).
std::set<size_t> SettingsChangedBy(const std::string& element)
{
    // Joins the changes of all the element's arguments, each parsed on its own from the defaults.
    // A refused argument is not reported here; the test that parses every argument does that.
    std::set<size_t> changed;
    for (const char* name : {"arg", "arg-set", "arg-unset"}) {
        std::string text = Attribute(element, name);
        const size_t percent = text.find('%');
        if (percent != std::string::npos)
            text.replace(percent, 1, "1");
        if (text.empty())
            continue;
        const HackOptions options = Parse(Words(text));
        for (const SettingDescriptor& setting : SettingTable)
            if (options.settings.*setting.field != setting.defaultValue)
                changed.insert(SettingIndex(setting.field));
    }
    return changed;
}

// The description offers each setting as its kind says: a flag through a boolean, a range
// through a number, a choice through a select with one option for each of its values.
TEST(SettingsDescription, EachSettingIsOfferedAsItsKindSays)
{
    const std::string xml = ReadSettingsDescription();
    const struct {
        const char* tag;
        SettingKind kind;
    } forms[] = {{"boolean", SettingKind::Flag}, {"number", SettingKind::Range}, {"option", SettingKind::Choice}};
    // The delay is a number element too, but it changes no setting and so never enters this set.
    std::set<size_t> offered;
    for (const auto& form : forms)
        for (const std::string& element : Elements(xml, form.tag))
            for (size_t index : SettingsChangedBy(element)) {
                // The index is valid because SettingsChangedBy looks up only fields that come from
                // the table.
                EXPECT_TRUE(SettingTable[index].kind == form.kind) << SettingTable[index].name << " in " << element;
                offered.insert(index);
            }
    EXPECT_EQ(offered.size(), static_cast<size_t>(SettingCount));

    int selects = 0;
    for (size_t at = xml.find("<select"); at != std::string::npos; at = xml.find("<select", at + 1), ++selects) {
        const std::string select = xml.substr(at, xml.find("</select>", at) - at);
        // The option for the default value changes nothing, so the setting a select stands for is
        // known only from its options taken together. They must all point at one and the same
        // setting.
        std::set<size_t> changed;
        for (const std::string& option : Elements(select, "option"))
            for (size_t index : SettingsChangedBy(option))
                changed.insert(index);
        ASSERT_EQ(changed.size(), 1u) << select;
        const SettingDescriptor& setting = SettingTable[*changed.begin()];
        // Here the option for the default counts as well: a setting running from 0 to 2 needs
        // three options.
        EXPECT_EQ(Elements(select, "option").size(), static_cast<size_t>(setting.maximum - setting.minimum + 1))
            << setting.name;
    }
    EXPECT_EQ(selects, std::count_if(std::begin(SettingTable), std::end(SettingTable),
                                     [](const SettingDescriptor& s) { return s.kind == SettingKind::Choice; }));
}

// ---- The manual page --------------------------------------------------------------------

// What the command writes on stdout.
std::string Output(const std::string& command)
{
    // The command goes through the shell, and its exit status is not looked at. A command that
    // cannot be started or prints nothing gives an empty string, so callers judge by the text
    // alone. What it writes to stderr is not captured unless the command redirects it.
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appends just the bytes read, as the buffer is not zero-terminated, and stops when fread
        // returns nothing more.
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// The page as man shows it, in plain ASCII on 100 columns.
std::string RenderedManualPage(const char* extra = "")
{
    // The tests match plain text, so the empty MAN_KEEP_FORMATTING overrides a value from the
    // user's environment that would keep bold and underline codes in piped output. The fixed width
    // keeps the line breaks the same on every machine.
    return Output(std::string("LC_ALL=C MANWIDTH=100 MAN_KEEP_FORMATTING= man ") + extra + " -l " KV27_MAN_PAGE);
}

// The section of the rendered page under the heading, up to the next heading.
std::string Section(const std::string& page, const std::string& heading)
{
    // The body is matched with [\s\S] because a dot does not match a newline, and lazily, so that
    // it stops at the first following line made only of capitals and spaces. The heading goes into
    // the pattern as it is and must hold no regex characters.
    const std::regex pattern("(^|\n)" + heading + "\n([\\s\\S]*?)(\n[A-Z][A-Z ]+\n|$)");
    std::smatch match;
    return std::regex_search(page, match, pattern) ? match[2].str() : std::string();
}

// The entries of the OPTIONS section: each option its tag names ("--fps | --no-fps" two of
// them) with the whole text of its entry.
std::map<std::string, std::string> ManualPageOptions(const std::string& options)
{
    std::map<std::string, std::string> entries;
    std::vector<std::string> names;
    std::istringstream lines(options);
    for (std::string line; std::getline(lines, line);) {
        // A tag is indented by exactly seven columns and begins with two dashes; the text of its
        // entry is indented further and falls through to the loop below.
        if (line.rfind("       --", 0) == 0) {
            names.clear();
            // Two spaces end the tag when the description starts on the same line. If there are
            // none, the length is far larger than the line and substr takes all that is left.
            const std::string tag = line.substr(7, line.find("  ", 7) - 7);
            for (const std::string& word : Words(tag))
                if (word.rfind("--", 0) == 0)
                    names.push_back(word);
        }
        // Lines before the first tag belong to no entry, since names is still empty. A tag with
        // two options gives both of them the same text.
        for (const std::string& name : names)
            entries[name] += line + "\n";
    }
    return entries;
}

TEST(ManualPage, RendersWithoutAWarningInTheUsualSections)
{
    const std::string page = RenderedManualPage();
    ASSERT_FALSE(page.empty()) << "man -l " KV27_MAN_PAGE " showed nothing";
    // The order of the redirections matters: stderr is sent to the pipe first and only then is
    // stdout thrown away. The other way round both would vanish and the check would always pass.
    EXPECT_EQ(Output(std::string("LC_ALL=C MANWIDTH=100 man --warnings -l " KV27_MAN_PAGE " 2>&1 >/dev/null")), "");
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "SEE ALSO"})
        EXPECT_FALSE(Section(page, heading).empty()) << heading;
    EXPECT_NE(Section(page, "NAME").find("orvik-kv27 - "), std::string::npos);
    const std::string environment = Section(page, "ENVIRONMENT");
    for (const char* variable : {"DISPLAY", "XSCREENSAVER_WINDOW"})
        EXPECT_NE(environment.find(variable), std::string::npos) << variable;
    const std::string seeAlso = Section(page, "SEE ALSO");
    for (const char* reference : {"xscreensaver(1)", "xscreensaver-settings(1)"})
        EXPECT_NE(seeAlso.find(reference), std::string::npos) << reference;
}

// One list of options: the manual page describes exactly what --help lists, with the same
// ranges and defaults; the settings description offers only those; and together they reach
// every setting of the settings table.
TEST(ManualPage, HelpTheSettingsDescriptionAndTheTableNameTheSameOptions)
{
    const std::map<std::string, std::string> help = HelpOptions();
    const std::map<std::string, std::string> manual = ManualPageOptions(Section(RenderedManualPage(), "OPTIONS"));
    std::set<std::string> helpNames, manualNames;
    for (const auto& entry : help)
        helpNames.insert(entry.first);
    for (const auto& entry : manual)
        manualNames.insert(entry.first);
    EXPECT_EQ(manualNames, helpNames);

    // A help line with "(default 50)" requires "Default: 50" in the manual entry, and a range such
    // as "10 to 100" must appear there word for word. Each has to stand on one rendered line,
    // because the entry keeps its line breaks.
    const std::regex defaultValue("\\(default ([^)]+)\\)"), range("[0-9]+ (to [0-9]+|or more)");
    std::set<size_t> reached;
    for (const auto& [name, line] : help) {
        SCOPED_TRACE(name);
        // An option the manual does not describe gets an empty entry, so its checks fail with a
        // message where at() would throw and end the loop.
        const std::string entry = manual.count(name) ? manual.at(name) : "";
        std::smatch match;
        if (std::regex_search(line, match, defaultValue)) {
            EXPECT_NE(entry.find("Default: " + match[1].str()), std::string::npos) << entry;
        }
        if (std::regex_search(line, match, range)) {
            EXPECT_NE(entry.find(match[0].str()), std::string::npos) << entry;
        }
        for (const SettingDescriptor& setting : SettingTable)
            if (Parse(WithValue(name, line)).settings.*setting.field != setting.defaultValue)
                reached.insert(SettingIndex(setting.field));
    }
    EXPECT_EQ(reached.size(), static_cast<size_t>(SettingCount)) << "a setting no option reaches";

    const std::string xml = ReadSettingsDescription();
    for (const char* tag : {"command", "number", "boolean", "option"})
        for (const std::string& element : Elements(xml, tag))
            for (const char* attribute : {"arg", "arg-set", "arg-unset"}) {
                const std::vector<std::string> words = Words(Attribute(element, attribute));
                if (!words.empty()) {
                    // This holds one way only: the description may leave out options that --help
                    // lists, but may not offer one that --help does not know.
                    EXPECT_EQ(helpNames.count(words[0]), 1u) << element;
                }
            }
}

}  // namespace
