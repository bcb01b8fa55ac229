// Message-summary bodies (RFC 3842) of NOTIFY requests.
#include "talvio/message_waiting.hh"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses the bytes as a message summary and drops both result and error, so only a crash or hang
// shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;
    (void)talvio::MessageWaitingIndication::parse(text, error);
    return 0;
}
