/*
 * Walks the packed icon entries in one pass and keeps a copy of the one with the most pixels; on a
 * tie the earlier one stays. An entry that cannot be used ends the walk, but the best image found
 * before it is still returned.
 */
#include "utils/WindowIcon.hpp"

#include <cstring>

QImage largestWindowIcon(const QByteArray &property) {
    const char *bytes = property.constData();
    const quint64 count = quint64(property.size()) / sizeof(quint32);
    auto value = [bytes](quint64 index) {
        quint32 read;
        std::memcpy(&read, bytes + index * sizeof(quint32), sizeof read);
        return read;
    };
    QImage best;
    quint64 bestArea = 0;
    for (quint64 at = 0; count - at >= 2;) {
        const quint64 width = value(at), height = value(at + 1);
        // Both sizes are below 2^32: their product fits in 64 bits, and is checked against what is left before
        // anything is read or allocated.
        const quint64 area = width * height;
        if (area == 0 || area > count - at - 2) break;
        if (area > bestArea) {
            QImage icon(int(width), int(height), QImage::Format_ARGB32);
            if (icon.isNull()) break;
            for (quint64 y = 0; y < height; ++y)
                std::memcpy(icon.scanLine(int(y)), bytes + (at + 2 + y * width) * sizeof(quint32),
                            size_t(width) * sizeof(quint32));
            best = icon;
            bestArea = area;
        }
        // The area is at most count - at - 2, so at never passes count and the unsigned
        // subtraction in the loop test cannot wrap. A 16 x 16 icon takes 2 + 256 = 258 values.
        at += 2 + area;
    }
    return best;
}
