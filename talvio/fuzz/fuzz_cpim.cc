// CPIM messages (RFC 3862) and the IMDN documents (RFC 5438) they carry.
#include "features/chat/cpim.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::Cpim cpim;
    if (talvio::cpimRead(text, cpim)) (void)talvio::readImdn(cpim.body);
    (void)talvio::readImdn(text);
    return 0;
}
