#pragma once

#include <string>
#include <sys/types.h>

namespace update {

// Whether only root and the trusted user can change what the path names: the path is absolute and written in its
// one plain form (no "." or ".." part, no doubled or trailing slash); it and every folder above it exist and none is
// a symbolic link; each is owned by root or by the trusted user; the path itself is writable by its owner alone, and
// a folder above it that others may write to has the sticky bit (so that nobody else can rename or replace what the
// owner put in it, as in /tmp). The update service runs as root and trusts root alone.
bool isTrustedPath(const std::string &path, uid_t trustedUser);

} // namespace update
