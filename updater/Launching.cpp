#include "updater/Launching.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/Outcome.hpp"
#include "updatecommon/Process.hpp"
#include "updatecommon/Protocol.hpp"
#include "updatecommon/TrustedPath.hpp"
#include "updatecommon/UpdateLog.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace update;

namespace {
// How long starting the service may take, an approval included.
constexpr int ServiceStartWaitMs = 120000;
} // namespace

bool restartApplication(const std::string &program, std::string &error) {
    if (startDetached({program})) return true;
    error = errorText(errno);
    return false;
}

bool isUpdateServiceInstalled() {
    return isUpdateServiceInstalled(
            std::vector<std::string>(std::begin(ServiceUnitFolders), std::end(ServiceUnitFolders)));
}

bool isUpdateServiceInstalled(const std::vector<std::string> &unitFolders) {
    for (const std::string &folder : unitFolders)
        if (::access((folder + "/" + ServiceUnit).c_str(), F_OK) == 0) return true;
    return false;
}

namespace {
// Whether a service listens on the socket file. A file that refuses a connection was left by a service that did not
// end cleanly (killed, or ended by the kernel for want of memory): nothing listens there. Any other refusal (no right
// to connect, a full queue) comes from a running service, and the hand-over tells it.
bool serviceListens(const std::string &socket) {
    struct stat info {};
    if (::lstat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket.size() >= sizeof address.sun_path) return true;
    std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return true;
    const bool refused = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 &&
                         (errno == ECONNREFUSED || errno == ENOENT);
    ::close(fd);
    return !refused;
}
} // namespace

bool startUpdateServiceIfStopped(const std::string &socket, const std::vector<std::string> &startCommand) {
    if (serviceListens(socket)) return true;
    appendLogLine("update service not running; starting it");
    std::string output;
    // The desktop may ask for an administrator's approval first.
    const int status = runCaptured(startCommand, output, ServiceStartWaitMs);
    appendLogLine("update service start exit code=" + std::to_string(status));
    return status == 0;
}

bool runElevatedInstallation(const std::string &package, const std::string &digest, uint64_t size,
                             const std::string &signature, uint32_t &code, std::string &error,
                             const std::vector<std::string> &elevation) {
    const std::string helper = std::string(HelperFolder) + "/" + ServiceProgramName;
    std::vector<std::string> command = elevation;
    command.insert(command.end(), {helper, "--install-package", "--package", package, "--sha256", digest, "--size",
                                   std::to_string(size), "--signature", signature});
    std::string output;
    // pkexec waits for the approval and then for the installation, without a bound.
    const int status = runCaptured(command, output, INT_MAX);
    const size_t found = output.find("result=");
    if (status == 0 && found != std::string::npos) {
        code = uint32_t(std::strtoul(output.c_str() + found + 7, nullptr, 10));
        return true;
    }
    // pkexec: 126 when the approval was dismissed or refused, 127 when it could not authorise or run the program.
    error = status == 126 ? resultText(result::Cancelled)
            : status < 0  ? std::string("pkexec could not be run")
                          : "the elevated installation failed (exit code " + std::to_string(status) + ")";
    return false;
}

int launchUserMode(const std::string &program) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 20;
    // The installed softphone: it must be root's and changed by nobody else.
    if (!isTrustedPath(program, 0)) return 21;
    if (::geteuid() != 0) return startDetached({program}) ? 0 : 22;
    // Run as root: the softphone runs as the user who asked for the elevation, never as root.
    const char *asked = std::getenv("PKEXEC_UID");
    if (!asked) asked = std::getenv("SUDO_UID");
    const long uid = asked ? std::strtol(asked, nullptr, 10) : 0;
    const passwd *user = uid > 0 ? ::getpwuid(uid_t(uid)) : nullptr;
    if (!user) return 22;
    const std::string name = user->pw_name, home = user->pw_dir;
    const gid_t group = user->pw_gid;
    std::vector<std::string> environment{"HOME=" + home, "USER=" + name, "LOGNAME=" + name,
                                         "PATH=/usr/local/bin:/usr/bin:/bin",
                                         "XDG_RUNTIME_DIR=/run/user/" + std::to_string(uid)};
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"})
        if (const char *value = std::getenv(variable)) environment.push_back(std::string(variable) + "=" + value);
    // The rights are dropped for good before the program starts (this mode starts nothing else).
    if (::initgroups(name.c_str(), group) != 0 || ::setgid(group) != 0 || ::setuid(uid_t(uid)) != 0 || ::setuid(0) == 0)
        return 22;
    return startDetached({program}, environment) ? 0 : 22;
}
