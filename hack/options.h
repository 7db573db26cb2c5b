// The hack's command line: where to draw, how often, and the eight settings as options
// read through the settings table.
#pragma once

#include <string>

#include "settings/settings_record.h"

enum class DrawTarget {
    OwnWindow,    // --window: a resizable top-level window of our own (the default)
    RootWindow,   // --root: XSCREENSAVER_WINDOW when set, else the real root window
    GivenWindow,  // --window-id N: an existing window
};

// --geometry as XParseGeometry reads it: which parts were given (XValue, YValue, WidthValue,
// HeightValue, XNegative, YNegative) and their values; all 0 when not given.
struct WindowGeometry {
    int given;
    int x, y;
    unsigned int width, height;
};

struct HackOptions {
    DrawTarget target;
    unsigned long windowId;  // GivenWindow only
    long delayMicroseconds;  // pause after each frame
    bool help;               // --help: list the options and exit
    SaverSettingsRecord settings;
    std::string display;      // --display NAME; empty for $DISPLAY
    bool showFps;             // --fps: the frame rate in the lower left corner
    WindowGeometry geometry;  // --geometry: the own window's size and place
};

// The Windows saver's frame is 33 ms; XScreenSaver's hacks count the pause in microseconds.
constexpr long DefaultDelayMicroseconds = 30000;

// Reads argv[1..argc-1] over the defaults. False, with the problem in *error, on an unknown
// option, a missing or malformed value, a number beyond 32 bits or a choice that is not
// offered. Other numbers out of a setting's range are clamped to it.
bool ParseHackOptions(int argc, const char* const* argv, HackOptions* options, std::string* error);

// A window id as XScreenSaver writes it: hex with 0x, or decimal. False when malformed.
bool ParseWindowId(const char* text, unsigned long* id);

// The text in double quotes for a one-line message: quotes, backslashes and control
// characters escaped (\n, \t, \x1b), so what the user typed cannot break the line.
std::string Quoted(const std::string& text);

// The one-line usage message and the --help text, both made from the option table.
std::string UsageLine();
std::string HelpText();
