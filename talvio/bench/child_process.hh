#pragma once
// The benchmarks' child processes: started with a pipe to their standard input (closing it stops an agent), their
// standard output read line by line, and ended.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct Child {
    pid_t pid = -1;
    int in = -1;  // its standard input (closed to stop an agent)
    int out = -1; // its standard output, when it goes to us
    std::string buffer;
};

// Starts the program. Without a log file its standard output comes to us and its errors go where ours go; with one,
// its errors go to the end of that file, and so does its output unless outputToUs.
inline Child spawn(const std::vector<std::string> &arguments, const std::string &logFile = {}, bool outputToUs = true) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return {};
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(toChild[0], 0);
        const int log = logFile.empty() ? -1 : ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(outputToUs || log < 0 ? fromChild[1] : log, 1);
        if (log >= 0) dup2(log, 2);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        std::vector<char *> argv;
        for (const auto &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    child.in = toChild[1];
    child.out = fromChild[0];
    return child;
}

// The next line the child prints that starts with the text (or holds it anywhere), within the time; "" when none.
inline std::string waitLine(Child &child, const std::string &text, int timeoutMs, bool anywhere = false) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t end;
        while ((end = child.buffer.find('\n')) != std::string::npos) {
            std::string line = child.buffer.substr(0, end);
            child.buffer.erase(0, end + 1);
            if (anywhere ? line.find(text) != std::string::npos : line.rfind(text, 0) == 0) return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        pollfd p{child.out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char data[4096];
        const ssize_t n = ::read(child.out, data, sizeof data);
        if (n <= 0) return {};
        child.buffer.append(data, static_cast<size_t>(n));
    }
}

// Closes its input (asked, terminates it), waits 5 s for it to end, then kills it.
inline void finish(Child &child, bool terminate) {
    if (child.pid <= 0) return;
    if (child.in >= 0) ::close(child.in);
    child.in = -1;
    if (terminate) kill(child.pid, SIGTERM);
    for (int i = 0; i < 100 && child.pid > 0; ++i) {
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid)
            child.pid = -1;
        else
            usleep(50000);
    }
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        child.pid = -1;
    }
    if (child.out >= 0) ::close(child.out);
    child.out = -1;
}

} // namespace bench
