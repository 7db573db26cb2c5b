// Child processes of the hack for tests.
#include "support/hack_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Runs the hack in a forked child and tracks it by a record of its pid and two temporary files.
// StartHack fills the record, WaitHackExit polls and clears the pid once the child is reaped, and
// EndHack stops a child still running, then reads and removes the files. A StartHack therefore
// needs an EndHack even after a successful wait; RunHack does all three.
HackProcess StartHack(const std::vector<std::string>& args, const std::vector<std::string>& env, HackStreams streams)
{
    char name[] = "/tmp/kv27-hack-stderr.XXXXXX";
    char outputName[] = "/tmp/kv27-hack-stdout.XXXXXX";
    const int errorFile = mkstemp(name);
    const int outputFile = mkstemp(outputName);
    HackProcess process = {0, name, outputName};
    const pid_t pid = fork();
    if (pid == 0) {
        if (streams == HackStreams::ErrorsClosed) {
            close(STDERR_FILENO);
        } else {
            dup2(errorFile, STDERR_FILENO);
        }
        dup2(outputFile, STDOUT_FILENO);
        close(errorFile);
        close(outputFile);
        // putenv keeps the pointer rather than a copy; the strings live long enough because execv
        // follows in this same call.
        for (const std::string& entry : env)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv = {const_cast<char*>(KV27_HACK_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffered output
        // inherited from the test process.
        _exit(127);
    }
    close(errorFile);
    close(outputFile);
    // A failed fork becomes 0 too, so EndHack never passes -1 to kill, which would signal every
    // process it may.
    process.pid = pid > 0 ? pid : 0;
    return process;
}

bool WaitHackExit(HackProcess* process, double seconds, int* exitCode)
{
    for (int waited = 0; process->pid != 0; waited += 10) {
        int status = 0;
        const pid_t done = waitpid(process->pid, &status, WNOHANG);
        if (done == process->pid) {
            process->pid = 0;
            *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (waited >= seconds * 1000)
            return false;
        usleep(10000);
    }
    return false;
}

namespace {

// The file's text; the file is gone afterwards.
std::string TakeFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

}  // namespace

std::string EndHack(HackProcess* process, std::string* output)
{
    int ignored = 0;
    if (process->pid != 0) {
        kill(process->pid, SIGTERM);
        if (!WaitHackExit(process, 3, &ignored)) {
            kill(process->pid, SIGKILL);
            WaitHackExit(process, 3, &ignored);
        }
    }
    const std::string written = TakeFile(process->output);
    if (output)
        *output = written;
    return TakeFile(process->errors);
}

int RunHack(const std::vector<std::string>& args, std::string* errors, std::string* output)
{
    HackProcess process = StartHack(args);
    int exitCode = -1;
    // Exit codes here are never negative, so -1 can only mean a timeout or a failed fork.
    if (!WaitHackExit(&process, 10, &exitCode))
        exitCode = -1;
    *errors = EndHack(&process, output);
    return exitCode;
}
