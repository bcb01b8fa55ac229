// Presence documents (PIDF, RFC 3863, with the RPID extensions) of NOTIFY requests.
#include "talvio/presence.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    (void)talvio::PresenceModel::fromPidf(text);
    return 0;
}
