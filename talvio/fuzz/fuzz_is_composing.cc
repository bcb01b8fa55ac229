// Is-composing indications (RFC 3994).
#include "features/chat/cpim.hh"

#include <cstddef>
#include <cstdint>
#include <string>

// Traps when an indication that was read cannot be written and read back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::IsComposing indication;
    if (talvio::readIsComposing(text, indication)) {
        talvio::IsComposing again;
        // Refresh counts only while active: an idle indication may come back with another value.
        if (!talvio::readIsComposing(talvio::writeIsComposing(indication.active, indication.refresh), again) ||
            again.active != indication.active || (indication.active && again.refresh != indication.refresh))
            __builtin_trap();
    }
    return 0;
}
