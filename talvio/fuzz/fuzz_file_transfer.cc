// File-transfer descriptions (application/vnd.gsma.rcs-ft-http+xml) and the multipart bodies that carry them beside
// the text of a message.
#include "features/chat/cpim.hh"
#include "features/chat/file_transfer_info.hh"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::FileTransferInfo info;
    if (talvio::readFileTransferInfo(text, info)) {
        // What is read is written again and read back the same.
        talvio::FileTransferInfo again;
        if (!talvio::readFileTransferInfo(talvio::writeFileTransferInfo(info), again) || again.url != info.url ||
            again.size != info.size || again.name != info.name)
            __builtin_trap();
    }
    // The same bytes as a multipart body: the first line names the boundary.
    const auto eol = text.find('\n');
    std::vector<talvio::BodyPart> parts;
    if (eol != std::string::npos &&
        talvio::readMultipart("boundary=" + text.substr(0, eol), text.substr(eol + 1), parts))
        for (const auto &part : parts)
            (void)talvio::readFileTransferInfo(part.body, info);
    return 0;
}
