// Configuration files ([section] key=value) and XML configuration documents (remote provisioning).
#include "talvio/config.hh"
#include "talvio/factory.hh"

#include <cstddef>
#include <cstdint>
#include <string>

// Gives the same bytes to both configuration readers, as section text (dumped again if it parses)
// and as XML.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (auto config = talvio::Factory::get()->createConfigFromString(text)) (void)config->dump();
    // The XML goes into a separate configuration, apart from keys the text reader took.
    if (auto config = talvio::Factory::get()->createConfigFromString("")) config->loadFromXmlString(text);
    return 0;
}
