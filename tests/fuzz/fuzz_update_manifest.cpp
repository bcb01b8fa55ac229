// The update manifest, as the softphone reads it from the update server's answer.
#include "provisioning/UpdateManifest.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    UpdateManifest manifest;
    for (const char *running : {"2.0.70", "1.0.0.0"})
        (void)parseUpdateManifest(body, QString::fromLatin1(running), manifest);
    return 0;
}
