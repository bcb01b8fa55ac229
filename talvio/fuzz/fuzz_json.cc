// JSON answers (RFC 8259) of the account manager's web service, and the devices list read from them.
#include "base/json.hh"
#include "features/services/account_manager_services_private.hh"
#include "talvio/account_device.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::Json json;
    if (!talvio::readJson(text, json)) return 0;
    for (const auto &device : talvio::devicesFromJson(json))
        (void)device->getLastUpdateTime();
    return 0;
}
