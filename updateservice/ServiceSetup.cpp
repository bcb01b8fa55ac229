#include "updateservice/ServiceSetup.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/Process.hpp"
#include "updatecommon/TrustedPath.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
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

int systemctl(const SetupPaths &paths, const std::vector<std::string> &arguments) {
    std::vector<std::string> argv{paths.systemctl};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    const int status = runCaptured(argv, output, SystemctlTimeoutMs);
    return status == 0 ? 0 : (status > 0 ? status : ECHILD);
}

// The running program's path; empty when it cannot be read.
std::string runningProgram() {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    return length > 0 ? std::string(program, size_t(length)) : std::string();
}
} // namespace

SetupPaths SetupPaths::system() {
    SetupPaths paths;
    paths.program = runningProgram();
    paths.dataFolder = ServiceDataFolder;
    paths.configFile = ServiceConfigFile;
    paths.systemctl = "/usr/bin/systemctl";
    paths.unitFolders.assign(std::begin(ServiceUnitFolders), std::end(ServiceUnitFolders));
    return paths;
}

SetupPaths SetupPaths::under(const std::string &root) {
    SetupPaths paths = system();
    paths.dataFolder = root + paths.dataFolder;
    paths.configFile = root + paths.configFile;
    paths.systemctl = root + paths.systemctl;
    for (std::string &folder : paths.unitFolders)
        folder = root + folder;
    return paths;
}

int installService(const std::string &installRoot, const SetupPaths &paths) {
    const uid_t self = ::geteuid();
    if (paths.program.empty()) return EACCES;
    if (!isTrustedPath(installRoot, self) || !isTrustedPath(paths.program, self)) return 5;

    const std::string data = paths.dataFolder;
    if (const int error = makeFolder(data, 0755)) return error;
    if (!isTrustedPath(data, self)) return 5;
    const std::string staging = data + "/staging";
    if (const int error = makeFolder(staging, 0700)) return error;
    if (!isTrustedPath(staging, self)) return 5;

    // The installation root, written whole under another name and renamed over the old file.
    const std::string config = paths.configFile;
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

    if (const int error = systemctl(paths, {"daemon-reload"})) return error;
    if (const int error = systemctl(paths, {"enable", ServiceUnit})) return error;
    return systemctl(paths, {"start", ServiceUnit});
}

int removeService(const SetupPaths &paths) {
    int result = 0;
    bool unitExists = false;
    for (const std::string &folder : paths.unitFolders)
        unitExists = unitExists || ::access((folder + "/" + ServiceUnit).c_str(), F_OK) == 0;
    if (unitExists) {
        // The stop is sent without waiting for the service's end (it ends once an installer it started has ended);
        // its outcome does not count.
        systemctl(paths, {"--no-block", "stop", ServiceUnit});
        result = systemctl(paths, {"disable", ServiceUnit});
    }
    if (::unlink(paths.configFile.c_str()) != 0 && errno != ENOENT && result == 0) result = errno;
    return result;
}
