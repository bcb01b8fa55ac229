/*
 * Decides from owners and mode bits whether anyone besides root and one given user could change
 * what a path names, by checking the path's text and then walking with lstat from the path itself
 * up to the root folder.
 */
#include "updatecommon/TrustedPath.hpp"

#include <sys/stat.h>

namespace update {
namespace {
bool isPlainAbsolute(const std::string &path) {
    if (path.empty() || path[0] != '/') return false;
    if (path == "/") return true;
    if (path.back() == '/') return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}
} // namespace

bool isTrustedPath(const std::string &path, uid_t trustedUser) {
    if (!isPlainAbsolute(path)) return false;
    std::string level = path;
    bool leaf = true;
    for (;;) {
        struct stat info {};
        if (::lstat(level.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
        if (info.st_uid != 0 && info.st_uid != trustedUser) return false;
        const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        // The sticky bit excuses a folder above the path, not the path itself: with /tmp at mode
        // 1777, /tmp/x can pass, while /tmp as the path asked about is refused.
        if (othersWrite && (leaf || !S_ISDIR(info.st_mode) || !(info.st_mode & S_ISVTX))) return false;
        if (level == "/") return true;
        const size_t slash = level.rfind('/');
        level = slash == 0 ? std::string("/") : level.substr(0, slash);
        leaf = false;
    }
}

} // namespace update
