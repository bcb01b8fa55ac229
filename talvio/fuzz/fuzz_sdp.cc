// Session descriptions (RFC 4566) of peers' offers and answers.
#include "sip/sdp.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::SessionDescription description;
    std::string reason;
    if (talvio::parseSdp(text, description, reason)) {
        // A description read whose formats are all described can be written and read again.
        bool described = true;
        for (const auto &media : description.media)
            for (const auto &format : media.formats)
                described = described && !format.encoding.empty() && format.rate > 0 && format.payload >= 0;
        const std::string printed = talvio::printSdp(description);
        talvio::SessionDescription again;
        if (described && !printed.empty() && !talvio::parseSdp(printed, again, reason)) __builtin_trap();
    }
    (void)talvio::sdpForLog(text);
    return 0;
}
