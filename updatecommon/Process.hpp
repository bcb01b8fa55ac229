#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace update {

struct SpawnOptions {
    // Becomes descriptor 3 of the child (for a path such as /proc/self/fd/3); -1 for none.
    int fdAsThree = -1;
    // The child's standard output and error; -1 for /dev/null.
    int output = -1;
    // The child's environment ("NAME=value"); empty for a fixed minimal one (PATH with the system folders, LC_ALL=C).
    std::vector<std::string> environment;
};

// Starts argv[0] (an absolute path) with the arguments. Every other descriptor of this process is closed in the child
// (they are all opened close-on-exec), and the child starts with every signal at its default action and none blocked.
// The child's process id, or -1 with errno set when it could not be started.
pid_t spawn(const std::vector<std::string> &argv, const SpawnOptions &options);

// Runs the program to its end, at most timeoutMs (then it is killed), and collects its standard output. With a cancel
// descriptor (-1 for none) the program is killed as soon as that one becomes readable (a signal descriptor: a stop
// request). Its exit status (0 to 255), or -1 when it could not be started, was killed, timed out or was cancelled.
int runCaptured(const std::vector<std::string> &argv, std::string &output, int timeoutMs, int fdAsThree = -1,
                int cancelFd = -1);

// Starts the program detached from this process (a new session; this process does not wait for it), its signals as
// spawn leaves them. False with errno set when it could not be executed.
bool startDetached(const std::vector<std::string> &argv, const std::vector<std::string> &environment = {});

// A descriptor of the process that becomes readable when it ends (also for a process that is not a child); -1 with
// errno set (ESRCH: no such process).
int openProcessDescriptor(pid_t pid);

// The fixed environment of the programs the service starts.
std::vector<std::string> minimalEnvironment();

} // namespace update
