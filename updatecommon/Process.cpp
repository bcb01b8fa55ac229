#include "updatecommon/Process.hpp"

#include "updatecommon/Transfer.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace update {
namespace {
// A program started from here begins with every signal at its default action and none blocked, whatever this process
// changed for itself (the service blocks SIGTERM and SIGINT to read them from a descriptor, and ignores SIGPIPE): an
// installer, a maintainer script or a check must be stoppable as usual and see a broken pipe. Async-signal-safe.
void resetSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What the child does between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(char *const *argv, char *const *envp, const SpawnOptions &options, int errorPipe) {
    resetSignals();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    const int output = options.output >= 0 ? options.output : null;
    ::dup2(output, 1);
    ::dup2(output, 2);
    if (options.fdAsThree >= 0) {
        if (options.fdAsThree == 3)
            ::fcntl(3, F_SETFD, 0);
        else
            ::dup2(options.fdAsThree, 3);
    }
    ::execve(argv[0], argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

std::vector<char *> pointers(std::vector<std::string> &texts) {
    std::vector<char *> list;
    for (std::string &text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}
} // namespace

int openProcessDescriptor(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }

std::vector<std::string> minimalEnvironment() {
    return {"PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C",
            "DEBIAN_FRONTEND=noninteractive"};
}

pid_t spawn(const std::vector<std::string> &arguments, const SpawnOptions &options) {
    std::vector<std::string> argvTexts = arguments;
    std::vector<std::string> envTexts = options.environment.empty() ? minimalEnvironment() : options.environment;
    std::vector<char *> argv = pointers(argvTexts), envp = pointers(envTexts);
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        errno = error;
        return -1;
    }
    if (pid == 0) {
        ::close(errorPipe[0]);
        execChild(argv.data(), envp.data(), options, errorPipe[1]);
    }
    ::close(errorPipe[1]);
    int error = 0;
    ssize_t got;
    do {
        got = ::read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    if (got == sizeof error) {
        // The program could not be executed: the child has ended.
        int status = 0;
        ::waitpid(pid, &status, 0);
        errno = error;
        return -1;
    }
    return pid;
}

int runCaptured(const std::vector<std::string> &argv, std::string &output, int timeoutMs, int fdAsThree, int cancelFd) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    SpawnOptions options;
    options.fdAsThree = fdAsThree;
    options.output = pipeFds[1];
    const pid_t pid = spawn(argv, options);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    const long long deadline = monotonicMs() + timeoutMs;
    // Timed out or cancelled: the program is then killed.
    bool ended = false;
    char buffer[4096];
    for (;;) {
        const long long left = deadline - monotonicMs();
        if (left <= 0) {
            ended = true;
            break;
        }
        pollfd ready[2] = {{pipeFds[0], POLLIN, 0}, {cancelFd, POLLIN, 0}};
        const int polled = ::poll(ready, cancelFd >= 0 ? 2 : 1, int(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0 || (cancelFd >= 0 && ready[1].revents)) {
            ended = polled >= 0;
            break;
        }
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Answers are a few lines; more is not expected and is not kept.
        if (output.size() < 65536) output.append(buffer, size_t(got));
    }
    ::close(pipeFds[0]);
    if (ended) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool startDetached(const std::vector<std::string> &arguments, const std::vector<std::string> &environment) {
    std::vector<std::string> argvTexts = arguments;
    std::vector<std::string> envTexts = environment;
    std::vector<char *> argv = pointers(argvTexts);
    std::vector<char *> envp = pointers(envTexts);
    char *const *envpointer = environment.empty() ? environ : envp.data();
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        errno = error;
        return false;
    }
    if (pid == 0) {
        // The middle child starts a new session, starts the program and ends at once, so that the program is nobody's
        // child here and outlives this process.
        ::close(errorPipe[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(errorPipe[1], &error, sizeof error);
            ::_exit(127);
        }
        if (grandchild == 0) {
            resetSignals();
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execve(argv[0], argv.data(), envpointer);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(errorPipe[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(errorPipe[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    if (got == sizeof error) {
        errno = error;
        return false;
    }
    return true;
}

} // namespace update
