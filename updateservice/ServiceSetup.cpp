#include "updateservice/ServiceSetup.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/Process.hpp"
#include "updatecommon/TrustedPath.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace update;

namespace {
constexpr int SystemctlTimeoutMs = 120000;

std::string parentFolder(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

int makeFolder(const std::string &path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return errno;
    return 0;
}

int systemctl(const std::vector<std::string> &arguments) {
    std::vector<std::string> argv{"/usr/bin/systemctl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    const int status = runCaptured(argv, output, SystemctlTimeoutMs);
    return status == 0 ? 0 : (status > 0 ? status : ECHILD);
}
} // namespace

int installService(const std::string &installRoot) {
    const uid_t self = ::geteuid();
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return EACCES;
    program[length] = '\0';
    if (!isTrustedPath(installRoot, self) || !isTrustedPath(program, self)) return 5;

    const std::string data = ServiceDataFolder;
    if (const int error = makeFolder(data, 0755)) return error;
    if (!isTrustedPath(data, self)) return 5;
    const std::string staging = data + "/staging";
    if (const int error = makeFolder(staging, 0700)) return error;
    if (!isTrustedPath(staging, self)) return 5;

    // The installation root, written whole under another name and renamed over the old file.
    const std::string config = ServiceConfigFile;
    if (const int error = makeFolder(parentFolder(config), 0755)) return error;
    if (!isTrustedPath(parentFolder(config), self)) return 5;
    const std::string temporary = config + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const std::string text = "InstallRoot=" + installRoot + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), config.c_str()) != 0) {
        const int error = errno ? errno : EIO;
        ::unlink(temporary.c_str());
        return error;
    }

    if (const int error = systemctl({"daemon-reload"})) return error;
    if (const int error = systemctl({"enable", ServiceUnit})) return error;
    return systemctl({"start", ServiceUnit});
}

int removeService() {
    int result = 0;
    bool unitExists = false;
    for (const char *folder : ServiceUnitFolders)
        unitExists = unitExists || ::access((std::string(folder) + "/" + ServiceUnit).c_str(), F_OK) == 0;
    if (unitExists) {
        // The stop is sent without waiting for the service's end (it ends once an installer it started has ended);
        // its outcome does not count.
        systemctl({"--no-block", "stop", ServiceUnit});
        result = systemctl({"disable", ServiceUnit});
    }
    if (::unlink(ServiceConfigFile) != 0 && errno != ENOENT && result == 0) result = errno;
    return result;
}
