/*
 * Unpacks bzip2 data piece by piece, holding at most 64 KiB of input and 64 KiB of output in its
 * own buffers. One loop refills the input buffer once libbz2 has used it up, decompresses into the
 * output buffer and hands what came out to the caller's write. When a stream ends, the
 * decompressor is set up anew on the bytes left in the input buffer.
 */
#include "utils/Bzip2.hpp"

#include <QByteArray>

#include <bzlib.h>

namespace bzip2 {

QString decompress(QIODevice &input, const std::function<bool(const char *, qint64)> &write, qint64 maxBytes,
                   const std::function<void(qint64)> &progress) {
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return QStringLiteral("the decompressor cannot start");
    QByteArray in;
    QByteArray out(1 << 16, Qt::Uninitialized);
    bool streamEnded = false; // the last stream read was complete
    bool anyStream = false;
    qint64 written = 0;
    QString error;
    for (;;) {
        // The buffer is refilled only when it is used up, because next_in points into it and a
        // read would discard the rest.
        if (stream.avail_in == 0 && !input.atEnd()) {
            in = input.read(1 << 16);
            if (in.isEmpty()) {
                error = QStringLiteral("the archive cannot be read");
                break;
            }
            stream.next_in = in.data();
            stream.avail_in = unsigned(in.size());
            if (progress) progress(input.pos());
        }
        if (stream.avail_in == 0 && input.atEnd()) {
            if (!streamEnded) error = QStringLiteral("the archive is cut short");
            break;
        }
        stream.next_out = out.data();
        stream.avail_out = unsigned(out.size());
        const int result = BZ2_bzDecompress(&stream);
        const qint64 produced = out.size() - qint64(stream.avail_out);
        written += produced;
        // Checked before the piece is handed on, so write gets at most maxBytes in all: with a
        // limit of 100000, a second full piece of 65536 brings the count to 131072 and is
        // withheld.
        if (written > maxBytes) {
            error = QStringLiteral("the archive unpacks to more than %1 bytes").arg(maxBytes);
            break;
        }
        if (produced > 0 && !write(out.constData(), produced)) {
            error = QStringLiteral("the output could not be written");
            break;
        }
        if (result == BZ_STREAM_END) {
            // Archives may hold several streams one after the other: go on with the next one, if any.
            anyStream = true;
            streamEnded = true;
            // A stream may end in the middle of the buffer. The position is saved before the state
            // is cleared, or the start of the next stream would be lost.
            char *rest = stream.next_in;
            const unsigned restSize = stream.avail_in;
            BZ2_bzDecompressEnd(&stream);
            stream = bz_stream{};
            if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return QStringLiteral("the decompressor cannot start");
            stream.next_in = rest;
            stream.avail_in = restSize;
            continue;
        }
        if (result != BZ_OK) {
            error = QStringLiteral("not bzip2 data (%1)").arg(result);
            break;
        }
        streamEnded = false;
    }
    BZ2_bzDecompressEnd(&stream);
    if (error.isEmpty() && !anyStream) error = QStringLiteral("the archive is empty");
    return error;
}

} // namespace bzip2
