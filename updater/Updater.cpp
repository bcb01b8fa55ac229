#include "updater/Updater.hpp"

#include "updatecommon/Arguments.hpp"
#include "updatecommon/Installation.hpp"
#include "updatecommon/Outcome.hpp"
#include "updatecommon/Process.hpp"
#include "updatecommon/UpdateLog.hpp"
#include "updatecommon/Verification.hpp"
#include "updater/DesktopMessage.hpp"
#include "updater/Launching.hpp"
#include "updater/ServiceClient.hpp"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace update;

namespace {
// How long the softphone may take to end after it started the updater.
constexpr int ApplicationExitWaitMs = 300000;

// Waits for the process to end, for the time given at most: 0 when it has (or was already gone), 9 when it cannot be
// watched, 10 when the wait failed or ran out.
int waitForExit(pid_t pid, int timeoutMs) {
    const int fd = openProcessDescriptor(pid);
    if (fd < 0 && errno == ESRCH) {
        appendLogLine("waiting for main application exit");
        return 0;
    }
    if (fd < 0) {
        appendLogLine("cannot open main application process: " + errorText(errno));
        return 9;
    }
    appendLogLine("waiting for main application exit");
    pollfd ready{fd, POLLIN, 0};
    int polled;
    do {
        polled = ::poll(&ready, 1, timeoutMs);
    } while (polled < 0 && errno == EINTR);
    ::close(fd);
    if (polled != 1) {
        appendLogLine("main application wait failed; update aborted");
        return 10;
    }
    return 0;
}
} // namespace

int runUpdateMode(int argc, const char *const *argv) {
    const auto options = parseArgumentPairs(argc, argv);
    for (const char *name : {"--pid", "--installer", "--sha256", "--size", "--signature", "--restart", "--log"})
        if (!options.count(name)) return 2;
    auto value = [&](const char *name) {
        const auto found = options.find(name);
        return found == options.end() ? std::string() : found->second;
    };
    setLogFilePath(value("--log"));
    appendLogLine("helper launch");

    uint64_t pid = 0, expectedSize = 0;
    const auto signature = decodeBase64(value("--signature"));
    // Process 0 would stand for a whole process group: it is no process to wait for.
    if (!parseUnsigned64(value("--pid"), pid) || pid == 0 || pid > 0x7fffffff ||
        !parseUnsigned64(value("--size"), expectedSize) || !signature) {
        appendLogLine("invalid helper arguments; update aborted");
        return 3;
    }

    // The tests' softphone does not end: they wait less.
    uint64_t exitWaitMs = ApplicationExitWaitMs;
    if (options.count("--exit-wait-ms") &&
        (!parseUnsigned64(value("--exit-wait-ms"), exitWaitMs) || exitWaitMs > uint64_t(ApplicationExitWaitMs))) {
        appendLogLine("invalid helper arguments; update aborted");
        return 3;
    }
    if (const int failed = waitForExit(pid_t(pid), int(exitWaitMs))) {
        // Nothing was installed: the user is told, as when the hand-over fails.
        showDesktopMessage(Message::C);
        return failed;
    }
    appendLogLine("main application exit observed");

    const std::string installer = value("--installer");
    struct stat info {};
    const bool found = ::lstat(installer.c_str(), &info) == 0;
    if (!found || !S_ISREG(info.st_mode)) {
        // A link or anything but a plain file is not taken.
        appendLogLine("installer size check failed: " + errorText(found ? EINVAL : errno));
        return 4;
    }
    appendLogLine("expected size=" + std::to_string(expectedSize) + " actual size=" + std::to_string(info.st_size));
    if (uint64_t(info.st_size) != expectedSize) {
        appendLogLine("installer size mismatch; update aborted");
        return 5;
    }

    // The package is opened once, without following a link, and everything that follows reads this open file: its
    // checks here and what is sent to the service. Files cannot be locked against writers here; the service checks
    // again what it received.
    const int package = ::open(installer.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int openError = errno;
    if (package < 0 || ::fstat(package, &info) != 0 || !S_ISREG(info.st_mode) ||
        uint64_t(info.st_size) != expectedSize) {
        // Replaced since its size was read.
        appendLogLine("installer could not be locked against modification: " +
                      errorText(package < 0 ? openError : EBUSY));
        if (package >= 0) ::close(package);
        return 14;
    }

    std::string calculated, error;
    if (!computeFileSha256(package, calculated, error)) {
        appendLogLine(error + "; update aborted");
        ::close(package);
        return 6;
    }
    std::string expected = value("--sha256");
    for (char &c : expected)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    appendLogLine("expected SHA-256=" + expected + " calculated SHA-256=" + calculated);
    if (expected != calculated) {
        appendLogLine("installer SHA-256 mismatch; update aborted");
        ::close(package);
        return 7;
    }

    const std::string key = options.count("--publisher-key") ? value("--publisher-key") : builtInPublisherKeyPath();
    const SignatureCheck check = verifySignature(package, *signature, key);
    if (!check.valid) {
        appendLogLine("signature result=failed publisher=\"" + check.publisher + "\" reason=\"" + check.reason +
                      "\"; update aborted");
        ::close(package);
        return 8;
    }
    appendLogLine("signature result=valid publisher=\"" + check.publisher + "\"");

    appendLogLine("installer launch");
    // A socket named on the command line (the tests' service) counts as an installed service.
    const std::string socket = options.count("--service-socket") ? value("--service-socket") : ServiceSocket;
    const HandOverPath path = options.count("--service-socket") || isUpdateServiceInstalled() ? HandOverPath::Service
                                                                                              : HandOverPath::Elevated;
    appendLogLine(path == HandOverPath::Service ? "using installed update service"
                                                : "first service-enabled upgrade requires administrator approval");
    uint32_t code = 0;
    bool handedOver = false, returned;
    if (path == HandOverPath::Service) {
        // The installed service is started when it is not running; a service that still does not listen gets
        // nothing, and the softphone is started again (nothing can be installing).
        if (!options.count("--service-socket"))
            startUpdateServiceIfStopped(socket, {"/usr/bin/systemctl", "start", ServiceUnit});
        returned = sendPackageToService(socket, package, expectedSize, calculated, *signature, code, handedOver);
        error = resultText(code);
    } else {
        returned = runElevatedInstallation(installer, calculated, expectedSize, value("--signature"), code, error);
    }
    ::close(package);

    const Outcome outcome = decideOutcome(returned, path, code, handedOver);
    const std::string restart = value("--restart");
    int exitCode = outcome.exitCode;
    if (!returned) {
        appendLogLine("installer launch/wait failed: " + error);
        if (outcome.restarts) restartApplication(restart, error);
    } else {
        if (outcome.logsResult) appendLogLine("installer exit code=" + std::to_string(code));
        if (outcome.logsNotSuccessful) appendLogLine("installation was not successful; application restart skipped");
        if (outcome.restarts) {
            std::string restartError;
            const bool restarted = restartApplication(restart, restartError);
            if (code == 0) {
                if (restarted) {
                    appendLogLine("application restart launched");
                } else {
                    appendLogLine("application restart failed: " + restartError);
                    exitCode = 13;
                }
            }
        }
    }
    showDesktopMessage(outcome.message);
    return exitCode;
}
