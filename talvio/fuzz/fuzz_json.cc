// JSON answers (RFC 8259) of the account manager's web service.
#include "base/json.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::Json json;
    (void)talvio::readJson(text, json);
    return 0;
}
