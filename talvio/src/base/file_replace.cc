#include "base/file_replace.hh"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace talvio::files {

namespace {
// A name no one gives a file of their own ("talviorc.backup" is the user's): only such names are taken for leftovers.
constexpr char Marker[] = ".writing-";
constexpr char Template[] = ".writing-XXXXXX";
// What mkstemp puts in place of the X's.
constexpr size_t RandomLength = 6;

std::pair<std::string, std::string> folderAndName(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string failure(const char *what, const std::string &path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

void lock(int fd) {
    // Where the file system has no locks the file goes unlocked: removeLeftovers cannot lock it either.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// The temporary file beside path, created, locked and still under its name: removeLeftovers of another start may
// have taken it between its creation and the lock, and then removed it.
int createTemporary(const std::string &path, std::string &name, int &error) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<char> buffer(path.begin(), path.end());
        buffer.insert(buffer.end(), std::begin(Template), std::end(Template)); // with its terminating NUL
        const int fd = ::mkstemp(buffer.data());
        if (fd < 0) {
            error = errno;
            return -1;
        }
        name = buffer.data();
        lock(fd);
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(name.c_str(), &named) == 0 && sameFile(opened, named)) {
            if (::fchmod(fd, S_IRUSR | S_IWUSR) == 0) return fd;
            error = errno;
            ::unlink(name.c_str());
            ::close(fd);
            return -1;
        }
        ::close(fd);
    }
    error = ENOENT;
    return -1;
}
} // namespace

std::string replace(const std::string &path, const std::string &text) {
    std::string name;
    int error = 0;
    const int fd = createTemporary(path, name, error);
    if (fd < 0) return failure("cannot write", path, error);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    const char *what = "cannot write";
    if (error == 0 && std::rename(name.c_str(), path.c_str()) != 0) {
        error = errno;
        what = "cannot replace";
    }
    if (error != 0) ::unlink(name.c_str());
    // Closed only now: the lock held the temporary file until it was renamed or removed. Its data is on disk
    // already (fsync), so what close says changes nothing.
    ::close(fd);
    if (error != 0) return failure(what, path, error);
    // The new name lasts once the folder is on disk too (some file systems cannot sync a folder: EINVAL).
    const std::string folder = folderAndName(path).first;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failure("cannot sync the folder of", path, errno);
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    error = errno;
    ::close(dir);
    return synced ? std::string() : failure("cannot sync the folder of", path, error);
}

void removeLeftovers(const std::string &path) {
    const auto [folder, base] = folderAndName(path);
    if (base.empty()) return;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    const std::string prefix = base + Marker;
    std::vector<std::string> leftovers;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + RandomLength || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (std::all_of(name.end() - RandomLength, name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            }))
            leftovers.push_back(name);
    }
    for (const std::string &name : leftovers) {
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A file of ours that no replace holds; removed while locked, so that a replace that made it and waits
        // for the lock sees it gone and makes another.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named))
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace talvio::files
