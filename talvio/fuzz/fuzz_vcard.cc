// Contact cards (vCard 4.0 and 3.0) from the address book and from peers.
#include "talvio/vcard.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (auto card = talvio::Vcard::parse(text)) (void)card->asVcard4String();
    return 0;
}
