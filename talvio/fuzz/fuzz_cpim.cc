// CPIM messages (RFC 3862) with their IMDN and chat headers, and the IMDN documents (RFC 5438) they carry.
#include "features/chat/cpim.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::Cpim cpim;
    talvio::ImdnNotice notice;
    if (talvio::cpimRead(text, cpim)) {
        (void)talvio::readImdn(cpim.body, notice);
        // What is read is written again without breaking the envelope.
        talvio::Cpim again;
        if (!talvio::cpimRead(talvio::cpimWrite(cpim, 0), again)) __builtin_trap();
    }
    (void)talvio::readImdn(text, notice);
    return 0;
}
