// The hack's options: each setting option changes its field of the settings record and no
// other, numbers clamp to the dialog's range at both ends, bad input is refused (in-process,
// and by the program with exit 1 and one usage line), and the XScreenSaver settings
// description offers exactly options the parser takes, with the table's ranges and defaults.
#include "hack/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "support/hack_process.h"

namespace {

HackOptions Parse(const std::vector<std::string>& args, bool* ok = nullptr, std::string* error = nullptr)
{
    std::vector<const char*> argv = {"orvik-kv27"};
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
    return SettingCount;
}

bool SameSettings(const SaverSettingsRecord& a, const SaverSettingsRecord& b)
{
    for (const SettingDescriptor& setting : SettingTable)
        if (a.*setting.field != b.*setting.field)
            return false;
    return true;
}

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

struct SettingCase {
    std::vector<std::string> args;
    int32_t SaverSettingsRecord::*field;
    int32_t expected;
};

TEST(HackOptions, EachOptionSetsItsFieldAloneClampedToTheDialogRange)
{
    using R = SaverSettingsRecord;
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
    std::set<size_t> covered;
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        bool ok = false;
        const HackOptions options = Parse(c.args, &ok);
        ASSERT_TRUE(ok);
        SaverSettingsRecord expected = DefaultSettings();
        expected.*c.field = c.expected;
        EXPECT_TRUE(SameSettings(options.settings, expected));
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
        if (c.target == DrawTarget::GivenWindow) {
            EXPECT_EQ(options.windowId, c.windowId);
        }
        EXPECT_EQ(options.delayMicroseconds, c.delay);
    }
}

TEST(HackOptions, BadInputIsRefusedWithTheReason)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--sparkle"},           {"stray"},
        {"-"},                   {"--no-speed"},
        {"--no-rotation"},       {"--speed", "abc"},
        {"--speed", "12x"},      {"--speed", ""},
        {"--speed", " 5"},       {"--speed", "99999999999"},
        {"--speed", "2147483648"}, {"--brightness", "-2147483649"},
        {"--speed"},             {"--rotation", "sideways"},
        {"--rotation", "Tumble"}, {"--rotation"},
        {"--window-id", "0x"},   {"--window-id", "12z"},
        {"--window-id", "0"},    {"--window-id", "-1"},
        {"--window-id", "0x1ffffffff"}, {"--window-id"},
        {"--delay", "soon"},     {"--delay"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        bool ok = true;
        std::string error;
        Parse(args, &ok, &error);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.empty());
    }
}

// What the user sees when XScreenSaver shows a hack's complaint: one line, then exit 1.
TEST(HackProgram, BadInputExitsOneWithOneUsageLine)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--sparkle"}, {"--speed", "abc"}, {"--speed", "99999999999"}, {"--rotation", "sideways"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0]);
        std::string errors;
        EXPECT_EQ(RunHack(args, &errors), 1);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(errors.rfind("orvik-kv27: ", 0), 0u) << errors;
        EXPECT_NE(errors.find("usage: orvik-kv27 "), std::string::npos) << errors;
        EXPECT_NE(errors.find(args.back()), std::string::npos) << "names what is wrong: " << errors;
    }
}

TEST(HackProgram, HelpListsEveryOptionAndExitsZero)
{
    HackProcess process = StartHack({"--help"});
    int exitCode = -1;
    ASSERT_TRUE(WaitHackExit(&process, 10, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(EndHack(&process), "");
    const std::string help = HelpText();
    for (const char* option : {"--root", "--window-id", "--window", "--delay", "--fps", "stopwatch",
                               "case-back-texture", "crown", "drift", "rotate", "--rotation tumble|vertical",
                               "--speed", "--brightness"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// ---- The XScreenSaver settings description ----------------------------------------------

std::string ReadSettingsDescription()
{
    std::ifstream file(std::string(KV27_SOURCE_DIR) + "/hack/orvik-kv27.xml");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Each <tag ...> element of the description, its white space made single spaces.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> elements;
    for (size_t at = xml.find("<" + tag); at != std::string::npos; at = xml.find("<" + tag, at + 1)) {
        const size_t end = xml.find('>', at);
        std::string element = xml.substr(at, end - at);
        if (element.size() > tag.size() + 1 && element[tag.size() + 1] != ' ' && element[tag.size() + 1] != '\n')
            continue;  // a longer tag name
        std::replace_if(element.begin(), element.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }, ' ');
        elements.push_back(element);
    }
    return elements;
}

// The value of the attribute in an element, or empty.
std::string Attribute(const std::string& element, const std::string& name)
{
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
    std::set<size_t> reached;
    int count = 0;
    for (const char* tag : {"command", "number", "boolean", "option"})
        for (const std::string& element : Elements(xml, tag))
            for (const char* name : {"arg", "arg-set", "arg-unset"}) {
                std::string text = Attribute(element, name);
                if (text.empty())
                    continue;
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
        ASSERT_EQ(arg.size(), 2u) << element;
        EXPECT_EQ(arg[1], "%");
        const std::string option = arg[0];
        const long lowest = std::stol(Attribute(element, "low"));
        const long highest = std::stol(Attribute(element, "high"));
        const std::string byDefaultText = Attribute(element, "default");
        if (option == "--delay") {
            EXPECT_EQ(std::stol(byDefaultText), DefaultDelayMicroseconds);
            continue;
        }
        SCOPED_TRACE(option);
        ++count;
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
    std::set<size_t> offered;
    for (const auto& form : forms)
        for (const std::string& element : Elements(xml, form.tag))
            for (size_t index : SettingsChangedBy(element)) {
                EXPECT_TRUE(SettingTable[index].kind == form.kind) << SettingTable[index].name << " in " << element;
                offered.insert(index);
            }
    EXPECT_EQ(offered.size(), static_cast<size_t>(SettingCount));

    int selects = 0;
    for (size_t at = xml.find("<select"); at != std::string::npos; at = xml.find("<select", at + 1), ++selects) {
        const std::string select = xml.substr(at, xml.find("</select>", at) - at);
        std::set<size_t> changed;
        for (const std::string& option : Elements(select, "option"))
            for (size_t index : SettingsChangedBy(option))
                changed.insert(index);
        ASSERT_EQ(changed.size(), 1u) << select;
        const SettingDescriptor& setting = SettingTable[*changed.begin()];
        EXPECT_EQ(Elements(select, "option").size(), static_cast<size_t>(setting.maximum - setting.minimum + 1))
            << setting.name;
    }
    EXPECT_EQ(selects, std::count_if(std::begin(SettingTable), std::end(SettingTable),
                                     [](const SettingDescriptor& s) { return s.kind == SettingKind::Choice; }));
}

} // namespace
