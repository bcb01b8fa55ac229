/*
 * Prepares the folders and the configuration file that the service depends on, or removes that
 * file again. installService checks the paths it was given, makes the data folder and the staging
 * folder inside it, and replaces the configuration last. Each folder is checked after makeFolder,
 * because it may have existed before. A failure returns at once and leaves the folders made so
 * far, which a later run accepts.
 */
#include "updateservice/ServiceSetup.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/TrustedPath.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace update;

namespace {
// "/a/b.conf" gives "/a"; "/b.conf" and a name without a slash give "/".
std::string parentFolder(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// An existing path counts as success and keeps its own mode and owner, so callers must follow with
// isTrustedPath.
int makeFolder(const std::string &path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return errno;
    return 0;
}

// The lines of the configuration file other than its installation root (an administrator's settings), when the file
// is trusted; none otherwise.
std::string keptSettings(const std::string &config, uid_t self) {
    if (!isTrustedPath(config, self)) return {};
    std::ifstream in(config);
    std::string kept, line;
    while (std::getline(in, line))
        if (line.rfind("InstallRoot=", 0) != 0) kept += line + "\n";
    return kept;
}

// The running program's path; empty when it cannot be read.
std::string runningProgram() {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    // readlink writes no terminating null, so the returned length marks the end of the path.
    return length > 0 ? std::string(program, size_t(length)) : std::string();
}
} // namespace

SetupPaths SetupPaths::system() {
    SetupPaths paths;
    paths.program = runningProgram();
    paths.dataFolder = ServiceDataFolder;
    paths.configFile = ServiceConfigFile;
    return paths;
}

SetupPaths SetupPaths::under(const std::string &root) {
    SetupPaths paths = system();
    paths.dataFolder = root + paths.dataFolder;
    paths.configFile = root + paths.configFile;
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

    // The installation root, beside the settings the file holds already, written whole under another name and renamed
    // over the old file.
    const std::string config = paths.configFile;
    if (const int error = makeFolder(parentFolder(config), 0755)) return error;
    if (!isTrustedPath(parentFolder(config), self)) return 5;
    // keptSettings drops the old InstallRoot line, so repeated runs do not pile them up.
    const std::string text = "InstallRoot=" + installRoot + "\n" + keptSettings(config, self);
    const std::string temporary = config + ".new";
    ::unlink(temporary.c_str());
    // With the leftover of an interrupted run unlinked, O_EXCL makes the open fail if anything has
    // reappeared at that name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    // A short write counts as failure, and the data is synced before the rename puts it in the old
    // file's place.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), config.c_str()) != 0) {
        // A short write need not set errno; EIO keeps the failure from being returned as 0.
        const int error = errno ? errno : EIO;
        ::unlink(temporary.c_str());
        return error;
    }
    return 0;
}

int removeService(const SetupPaths &paths) {
    // A file already gone is success, so removal can be repeated.
    if (::unlink(paths.configFile.c_str()) != 0 && errno != ENOENT) return errno;
    return 0;
}
