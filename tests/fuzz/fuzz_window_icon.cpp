// A window's icon property (_NET_WM_ICON), as any client of the X server may set it on its window and the
// screen-sharing panel reads it.
#include "utils/WindowIcon.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QImage icon = largestWindowIcon(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!icon.isNull()) (void)icon.pixel(icon.width() - 1, icon.height() - 1);
    return 0;
}
