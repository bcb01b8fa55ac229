// SIP addresses as the application and peers write them.
#include "talvio/address.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (auto address = talvio::Address::parse(text)) {
        // What is printed reads back.
        if (!talvio::Address::parse(address->asString())) __builtin_trap();
        (void)address->asStringUriOnly();
    }
    return 0;
}
