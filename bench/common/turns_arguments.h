// The command line of the benches that measure over whole turns of the watch:
// [--default-only] [ROUNDS [TURNS ...]], the rest theirs to read from next on.
#pragma once

#include <cstdlib>
#include <cstring>

#include "renderer/motion.h"
#include "settings/settings_record.h"

struct TurnsArguments {
    bool defaultOnly;  // only the watch at its defaults and the bare reference
    int rounds;
    long turns;
    long turnFrames;  // the frames of those turns at the default speed
    int next;         // the first argument left
};

inline TurnsArguments ReadTurnsArguments(int argc, char** argv, int defaultRounds)
{
    TurnsArguments arguments = {false, defaultRounds, 1, 0, 1};
    if (argc > arguments.next && std::strcmp(argv[arguments.next], "--default-only") == 0) {
        arguments.defaultOnly = true;
        ++arguments.next;
    }
    if (argc > arguments.next && std::atoi(argv[arguments.next]) > 0)
        arguments.rounds = std::atoi(argv[arguments.next]);
    if (argc > ++arguments.next && std::atol(argv[arguments.next]) > 0)
        arguments.turns = std::atol(argv[arguments.next]);
    ++arguments.next;
    arguments.turnFrames = arguments.turns * FramesPerTurn(DefaultSettings().Speed);
    return arguments;
}
