// Dialog-info documents (RFC 4235) of the NOTIFY requests of the "dialog" event package.
#include "talvio/event.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;
    (void)talvio::DialogInfo::parse(text, error);
    return 0;
}
