#pragma once

#include <string>

namespace talvio::files {

/// Replaces the file at path by text, so that a reader (or a crash, or a power loss) finds either the old file or
/// the new one whole: a temporary file beside it ("<path>.writing-XXXXXX", owner-only from its creation) is written,
/// synced and renamed over it, then the folder is synced so that the rename itself lasts. The temporary file is locked
/// while it exists, which tells removeLeftovers that it is in use. Returns "" on success, otherwise the reason; the
/// previous file is then left as it was and no temporary file remains.
std::string replace(const std::string &path, const std::string &text);

/// Removes the temporary files that replace left beside path when its process ended before the rename (killed,
/// crashed, powered off). Those of a replace still under way, in this process or another, are kept.
void removeLeftovers(const std::string &path);

} // namespace talvio::files
