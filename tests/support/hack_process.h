// The built hack as a child process of a test: started with arguments and extra environment,
// its stdout and stderr kept in files, waited for with a time limit and always ended by its pid.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct HackProcess {
    pid_t pid;           // 0 once reaped
    std::string errors;  // the file its stderr goes to
    std::string output;  // the file its stdout goes to
};

// The hack's stderr: a file the test reads, or closed (as `2>&-` leaves it).
enum class HackStreams { ErrorsToFile, ErrorsClosed };

// Starts KV27_HACK_PATH with args; env holds NAME=VALUE entries added to ours.
HackProcess StartHack(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      HackStreams streams = HackStreams::ErrorsToFile);

// True once the process has exited within seconds, with its exit code (128 + signal when a
// signal ended it) in *exitCode. False when it still runs.
bool WaitHackExit(HackProcess* process, double seconds, int* exitCode);

// Ends it by its pid if it still runs (TERM, then KILL) and reaps it; removes both files
// after reading them. Returns what it wrote to stderr, and what it wrote to stdout in *output.
std::string EndHack(HackProcess* process, std::string* output = nullptr);

// Runs the hack to its end (at most 10 s) and gives its exit code, stderr and stdout.
int RunHack(const std::vector<std::string>& args, std::string* errors, std::string* output = nullptr);
