#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace bzip2 {

// The most a downloaded archive may unpack to: a downloaded codec library is a few megabytes, and a small archive can
// unpack to far more than the disk or the memory holds.
inline constexpr qint64 MaxUnpackedBytes = 64 << 20;

// Decompresses the bzip2 data (one or more streams one after the other) that the open input holds, in this process
// (libbz2), handing each decompressed piece to write, which says whether it took it. The error text, empty once the
// whole input was decompressed: an input that is not bzip2 data, is empty or is cut short, one that would unpack to
// more than maxBytes, a read error, or write refusing a piece ("the output could not be written"). progress, when
// given, is called with the input's bytes read so far.
QString decompress(QIODevice &input, const std::function<bool(const char *data, qint64 size)> &write,
                   qint64 maxBytes = MaxUnpackedBytes, const std::function<void(qint64 read)> &progress = {});

} // namespace bzip2
