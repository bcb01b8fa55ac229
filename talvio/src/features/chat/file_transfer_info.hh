#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace talvio {

/// The content type of a file-transfer description: the message body that announces a file kept on a file server.
inline constexpr const char *FileTransferContentType = "application/vnd.gsma.rcs-ft-http+xml";

/// What a file-transfer description says about the file (its "file" file-info; thumbnails are left out).
struct FileTransferInfo {
    std::string name;
    std::string contentType; // with parameters ("audio/x-matroska;voice-recording=yes")
    uint64_t size = 0;
    std::string url;    // http or https
    time_t until = 0;   // the server keeps the file until then (0: not said)
    int durationMs = 0; // playing length of an audio file (voice recordings)
};

/// Reads a file-transfer description (the server's answer to an upload, or a received message): false when it is
/// not one or has no "file" file-info with an http(s) address.
bool readFileTransferInfo(const std::string &document, FileTransferInfo &out);
/// Writes the description of the file.
std::string writeFileTransferInfo(const FileTransferInfo &info);

} // namespace talvio
