/*
 * Converts, scales, combines, loads and saves video pictures, mostly through libyuv, and draws and
 * reads back a test pattern. Pictures are I420 for scaling and drawing, and Rgb32 as the step
 * before a PNG is written. drawTestPattern() and readTestPattern() depend on the same bar colours,
 * bar edges and codeLayout(), so a change to one side must be made to the other. The PNG writer
 * needs no compression library: it builds the chunks, the checksums and an uncompressed zlib
 * stream itself.
 */
#include "media/video_image.hh"
#include "media/video_codec.hh"

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace talvio {

namespace {

// The bars in BT.601 studio range: white, yellow, cyan, green, magenta, red, blue.
constexpr uint8_t Bars[7][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                {106, 202, 222}, {81, 90, 240},  {41, 240, 110}};
constexpr int CodeBits = 32;
// Luma of a 0 bit and a 1 bit in the code rows. The reader's threshold of 125 lies about halfway
// between them.
constexpr uint8_t Black = 16, White = 235;

// Fills a rectangle given in luma pixels, cut to the frame, so callers may pass one that reaches
// past the edge. It writes three planes, so the frame must be I420.
void fillRect(VideoFrame &frame, int x, int y, int w, int h, uint8_t yy, uint8_t u, uint8_t v) {
    x = std::clamp(x, 0, frame.width());
    y = std::clamp(y, 0, frame.height());
    w = std::clamp(w, 0, frame.width() - x);
    h = std::clamp(h, 0, frame.height() - y);
    for (int row = y; row < y + h; ++row)
        std::memset(frame.plane(0) + static_cast<size_t>(row) * frame.stride(0) + x, yy, static_cast<size_t>(w));
    // Chroma is rounded outwards to cover every touched pixel: x = 3, w = 4 gives cx = 1 and cw =
    // 3, the samples of columns 2 to 7. A neighbour on an odd edge shares a chroma sample, and the
    // later fill decides its colour.
    const int cx = x / 2, cy = y / 2, cw = (x + w + 1) / 2 - cx, ch = (y + h + 1) / 2 - cy;
    for (int row = cy; row < cy + ch && row < frame.rows(1); ++row) {
        std::memset(frame.plane(1) + static_cast<size_t>(row) * frame.stride(1) + cx, u, static_cast<size_t>(cw));
        std::memset(frame.plane(2) + static_cast<size_t>(row) * frame.stride(2) + cx, v, static_cast<size_t>(cw));
    }
}

// Mean of a plane over the middle half of a rectangle.
int meanOf(const VideoFrame &frame, int plane, int x, int y, int w, int h) {
    const int x0 = x + w / 4, y0 = y + h / 4, x1 = std::max(x0 + 1, x + 3 * w / 4),
              y1 = std::max(y0 + 1, y + 3 * h / 4);
    long sum = 0, count = 0;
    for (int row = y0; row < y1 && row < frame.rows(plane); ++row)
        for (int col = x0; col < x1 && col < frame.stride(plane); ++col) {
            sum += frame.plane(plane)[static_cast<size_t>(row) * frame.stride(plane) + col];
            ++count;
        }
    return count ? static_cast<int>(sum / count) : 0;
}

struct CodeLayout {
    int blockWidth, blockHeight, left, firstRow, secondRow;
};

// Places the two rows of code blocks in the lower third, with about one block free at either side
// and equal gaps above and between the rows. For 640x480 the blocks are 18x53, left is 32,
// firstRow is 320 + 18 = 338 and secondRow is 338 + 53 + 18 = 409. It depends on the size alone,
// so the reader finds the blocks without being told where they are.
CodeLayout codeLayout(int width, int height) {
    CodeLayout l;
    l.blockWidth = std::max(1, width / (CodeBits + 2));
    l.blockHeight = std::max(1, height / 9);
    l.left = (width - l.blockWidth * CodeBits) / 2;
    l.firstRow = height * 2 / 3 + (height / 3 - 2 * l.blockHeight) / 3;
    l.secondRow = l.firstRow + l.blockHeight + (height / 3 - 2 * l.blockHeight) / 3;
    return l;
}

} // namespace

// The steady clock does not jump when the system time is set, but its zero point is arbitrary, so
// only differences between two readings mean something.
int64_t monotonicMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

// Makes a new frame even when the format already matches, so the result never shares pixels with
// the source. The timestamp is carried over; null means that the new frame could not be made.
std::shared_ptr<VideoFrame> convertFrame(const VideoFrame &frame, VideoFrame::Format format) {
    auto out = VideoFrame::create(format, frame.width(), frame.height());
    if (!out) return nullptr;
    out->setTimestampUs(frame.timestampUs());
    if (frame.format() == format) {
        // CopyPlane takes its width in bytes: 4 per pixel for Rgb32, 1 for I420 luma, and half the
        // width rounded up for chroma, so an I420 picture 641 wide copies 641 and then 321 bytes a
        // row.
        for (int p = 0; p < frame.planeCount(); ++p)
            libyuv::CopyPlane(frame.plane(p), frame.stride(p), out->plane(p), out->stride(p),
                              p == 0 ? (format == VideoFrame::Format::I420 ? frame.width() : frame.width() * 4)
                                     : (frame.width() + 1) / 2,
                              frame.rows(p));
        return out;
    }
    if (format == VideoFrame::Format::Rgb32) {
        libyuv::I420ToARGB(frame.plane(0), frame.stride(0), frame.plane(1), frame.stride(1), frame.plane(2),
                           frame.stride(2), out->plane(0), out->stride(0), frame.width(), frame.height());
    } else {
        libyuv::ARGBToI420(frame.plane(0), frame.stride(0), out->plane(0), out->stride(0), out->plane(1),
                           out->stride(1), out->plane(2), out->stride(2), frame.width(), frame.height());
    }
    return out;
}

// Stretches the whole picture to exactly the given size without keeping its proportions, which is
// up to the caller. The timestamp is kept; a frame that is not I420 gives null.
std::shared_ptr<VideoFrame> scaleFrame(const VideoFrame &frame, int width, int height) {
    if (frame.format() != VideoFrame::Format::I420) return nullptr;
    auto out = VideoFrame::create(VideoFrame::Format::I420, width, height);
    if (!out) return nullptr;
    out->setTimestampUs(frame.timestampUs());
    libyuv::I420Scale(frame.plane(0), frame.stride(0), frame.plane(1), frame.stride(1), frame.plane(2), frame.stride(2),
                      frame.width(), frame.height(), out->plane(0), out->stride(0), out->plane(1), out->stride(1),
                      out->plane(2), out->stride(2), width, height, libyuv::kFilterBilinear);
    return out;
}

// Makes an I420 frame from packed 4-byte pixels, with stride in bytes. The result can be smaller
// than the input, so callers must take the size from the frame and not from what they passed in.
std::shared_ptr<VideoFrame> frameFromBgrx(const uint8_t *pixels, int stride, int width, int height) {
    if (!pixels || width < 1 || height < 1) return nullptr;
    int fitWidth = 0, fitHeight = 0;
    fitVideoSizeLimit(width, height, fitWidth, fitHeight);
    auto out = VideoFrame::create(VideoFrame::Format::I420, fitWidth, fitHeight);
    if (!out) return nullptr;
    // Declared outside the branch because pixels may point into it until the conversion below is
    // done.
    std::vector<uint8_t> scaled;
    if (fitWidth != width || fitHeight != height) { // a very large screen: made smaller first
        scaled.resize(static_cast<size_t>(fitWidth) * 4 * fitHeight);
        if (libyuv::ARGBScale(pixels, stride, width, height, scaled.data(), fitWidth * 4, fitWidth, fitHeight,
                              libyuv::kFilterBox) != 0)
            return nullptr;
        pixels = scaled.data();
        stride = fitWidth * 4;
    }
    libyuv::ARGBToI420(pixels, stride, out->plane(0), out->stride(0), out->plane(1), out->stride(1), out->plane(2),
                       out->stride(2), fitWidth, fitHeight);
    return out;
}

// Scales the whole source into a rectangle of an I420 destination. A rectangle that reaches past
// the right or bottom edge is made smaller, and the picture is squeezed into what is left, not
// cropped: at x = 600 in a frame 640 wide, a width of 100 becomes 40.
void blitFrame(const VideoFrame &from, VideoFrame &to, int x, int y, int width, int height) {
    // Even positions and sizes let luma and chroma line up: y / 2 and x / 2 below are then exact.
    x &= ~1;
    y &= ~1;
    width = std::min(width, to.width() - x) & ~1;
    height = std::min(height, to.height() - y) & ~1;
    if (width <= 0 || height <= 0 || from.format() != VideoFrame::Format::I420) return;
    libyuv::I420Scale(from.plane(0), from.stride(0), from.plane(1), from.stride(1), from.plane(2), from.stride(2),
                      from.width(), from.height(), to.plane(0) + static_cast<size_t>(y) * to.stride(0) + x,
                      to.stride(0), to.plane(1) + static_cast<size_t>(y / 2) * to.stride(1) + x / 2, to.stride(1),
                      to.plane(2) + static_cast<size_t>(y / 2) * to.stride(2) + x / 2, to.stride(2), width, height,
                      libyuv::kFilterBilinear);
}

void fillFrame(VideoFrame &frame, uint8_t y, uint8_t u, uint8_t v) {
    fillRect(frame, 0, 0, frame.width(), frame.height(), y, u, v);
}

void drawTestPattern(VideoFrame &frame, uint32_t counter, uint32_t timeMs) {
    const int w = frame.width(), h = frame.height();
    const int barsHeight = h * 2 / 3;
    for (int i = 0; i < 7; ++i) {
        // Each bar ends where the next begins, so rounding leaves no gap: at width 640 the first
        // two bars are 0 to 91 and 91 to 182, and the last ends at 640.
        const int x0 = w * i / 7, x1 = w * (i + 1) / 7;
        fillRect(frame, x0, 0, x1 - x0, barsHeight, Bars[i][0], Bars[i][1], Bars[i][2]);
    }
    fillRect(frame, 0, barsHeight, w, h - barsHeight, Black, 128, 128);
    const CodeLayout l = codeLayout(w, h);
    for (int bit = 0; bit < CodeBits; ++bit) {
        // The highest bit is drawn leftmost, which is the order in which readTestPattern() shifts
        // the bits in.
        const bool one = (counter >> (CodeBits - 1 - bit)) & 1;
        const bool timeOne = (timeMs >> (CodeBits - 1 - bit)) & 1;
        const int x = l.left + bit * l.blockWidth;
        fillRect(frame, x, l.firstRow, l.blockWidth, l.blockHeight, one ? White : Black, 128, 128);
        fillRect(frame, x, l.secondRow, l.blockWidth, l.blockHeight, timeOne ? White : Black, 128, 128);
    }
}

// The code rows are read even when the bars do not match, so counter and timeMs mean something
// only if barsFound is true. A frame that is too small or not I420 gives the default reading.
TestPatternReading readTestPattern(const VideoFrame &frame) {
    TestPatternReading out;
    if (frame.format() != VideoFrame::Format::I420 || frame.width() < 64 || frame.height() < 48) return out;
    const int w = frame.width(), h = frame.height();
    const int barsHeight = h * 2 / 3;
    out.barsFound = true;
    for (int i = 0; i < 7 && out.barsFound; ++i) {
        const int x0 = w * i / 7, x1 = w * (i + 1) / 7;
        const int y = meanOf(frame, 0, x0, 0, x1 - x0, barsHeight);
        const int u = meanOf(frame, 1, x0 / 2, 0, (x1 - x0) / 2, barsHeight / 2);
        const int v = meanOf(frame, 2, x0 / 2, 0, (x1 - x0) / 2, barsHeight / 2);
        // The bars may be off by up to 24 in each plane, which leaves room for the small colour
        // changes of lossy coding and scaling.
        if (std::abs(y - Bars[i][0]) > 24 || std::abs(u - Bars[i][1]) > 24 || std::abs(v - Bars[i][2]) > 24)
            out.barsFound = false;
    }
    const CodeLayout l = codeLayout(w, h);
    for (int bit = 0; bit < CodeBits; ++bit) {
        const int x = l.left + bit * l.blockWidth;
        // Each step moves the earlier bits up and adds the new one below: blocks ending in white,
        // black, white end the number in binary 101.
        out.counter =
                (out.counter << 1) | (meanOf(frame, 0, x, l.firstRow, l.blockWidth, l.blockHeight) > 125 ? 1u : 0u);
        out.timeMs =
                (out.timeMs << 1) | (meanOf(frame, 0, x, l.secondRow, l.blockWidth, l.blockHeight) > 125 ? 1u : 0u);
    }
    return out;
}

// Chooses the decoder by the first bytes of the file, not by its name. On failure the result is
// null and error holds the reason.
std::shared_ptr<VideoFrame> loadPicture(const std::string &path, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > 64u * 1024 * 1024) {
        error = "the picture is too big";
        return nullptr;
    }
    if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) { // JPEG
        int width = 0, height = 0;
        if (libyuv::MJPGSize(bytes.data(), bytes.size(), &width, &height) != 0) {
            error = "unreadable JPEG picture";
            return nullptr;
        }
        auto frame = VideoFrame::create(VideoFrame::Format::I420, width, height);
        if (!frame || libyuv::MJPGToI420(bytes.data(), bytes.size(), frame->plane(0), frame->stride(0), frame->plane(1),
                                         frame->stride(1), frame->plane(2), frame->stride(2), width, height, width,
                                         height) != 0) {
            error = "unreadable JPEG picture";
            return nullptr;
        }
        return frame;
    }
    if (bytes.size() > 2 && bytes[0] == 'P' && bytes[1] == '6') { // binary PPM: P6 <width> <height> <max> <pixels>
        size_t at = 2;
        int values[3] = {0, 0, 0};
        // Reads width, height and maximum in turn. A comment is skipped up to its line end, which
        // the next pass then takes as a blank.
        for (int &value : values) {
            while (at < bytes.size()) { // blanks and comments
                if (bytes[at] == '#')
                    while (at < bytes.size() && bytes[at] != '\n')
                        ++at;
                else if (std::isspace(bytes[at]))
                    ++at;
                else
                    break;
            }
            const size_t start = at;
            // At most six digits are taken, so the value stays below 1000000 and cannot overflow
            // an int.
            while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 6)
                value = value * 10 + (bytes[at++] - '0');
            if (at == start) {
                error = "unreadable PPM header";
                return nullptr;
            }
        }
        // Exactly one byte is skipped, because the pixels follow at once and a pixel byte may
        // itself look like a blank.
        ++at; // the single blank after the maximum
        const int width = values[0], height = values[1];
        // The size check also makes sure that all pixel bytes are there before libyuv reads them:
        // a 4x2 picture needs 24 bytes after the header.
        if (values[2] != 255 || width < 1 || height < 1 || width > 8192 || height > 8192 ||
            at + static_cast<size_t>(width) * height * 3 > bytes.size()) {
            error = "unsupported PPM picture (8-bit only)";
            return nullptr;
        }
        auto frame = VideoFrame::create(VideoFrame::Format::I420, width, height);
        libyuv::RAWToI420(bytes.data() + at, width * 3, frame->plane(0), frame->stride(0), frame->plane(1),
                          frame->stride(1), frame->plane(2), frame->stride(2), width, height);
        return frame;
    }
    error = "not a JPEG or PPM picture";
    return nullptr;
}

namespace {

// The CRC-32 that PNG uses, with a table built on the first call. The value is inverted on entry
// and on return, so passing an earlier result as crc continues it over more data.
uint32_t crc32Of(const uint8_t *data, size_t size, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG lengths, sizes and checksums, and the Adler-32 of zlib, have the highest byte first: 640
// becomes 0, 0, 2, 128.
void putBigEndian(std::vector<uint8_t> &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Appends one chunk. The length counts the data alone, while the CRC covers the type and the data
// but not the length, which is why start is taken after the length is written.
void pngChunk(std::vector<uint8_t> &out, const char type[4], const std::vector<uint8_t> &data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32Of(out.data() + start, out.size() - start));
}

} // namespace

bool savePng(const VideoFrame &frame, const std::string &path, std::string &error) {
    std::shared_ptr<const VideoFrame> rgb;
    // Borrows the caller's frame without copying: the empty deleter keeps the shared_ptr from
    // freeing a frame it does not own.
    if (frame.format() == VideoFrame::Format::Rgb32)
        rgb = std::shared_ptr<const VideoFrame>(&frame, [](const VideoFrame *) {});
    else
        rgb = convertFrame(frame, VideoFrame::Format::Rgb32);
    if (!rgb) {
        error = "the picture cannot be converted";
        return false;
    }
    const int width = rgb->width(), height = rgb->height();
    // The rows, each behind its filter byte (none), as RGB.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint8_t *row = rgb->plane(0) + static_cast<size_t>(y) * rgb->stride(0);
        for (int x = 0; x < width; ++x) {
            // Rgb32 pixels lie in memory as blue, green, red and a fourth byte, so red is at
            // offset 2; the fourth byte is left out.
            raw.push_back(row[4 * x + 2]);
            raw.push_back(row[4 * x + 1]);
            raw.push_back(row[4 * x]);
        }
    }
    // A zlib stream of stored blocks (RFC 1950, 1951) and its Adler-32.
    std::vector<uint8_t> zlib = {0x78, 0x01};
    // A stored block holds at most 65535 bytes, as its length field has 16 bits. The 922080 raw
    // bytes of a 640x480 picture take 14 full blocks and a last one of 4590.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + length >= raw.size();
        // The lowest bit marks the last block, and the zero type bits mean stored. The length
        // follows low byte first, then its complement, which decoders check.
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(length & 0xFF));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        zlib.push_back(static_cast<uint8_t>(~length & 0xFF));
        zlib.push_back(static_cast<uint8_t>((~length >> 8) & 0xFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        if (last) break;
    }
    // The sum runs over the raw rows, not over the block headers. Reducing at each byte keeps both
    // halves below 65536, so they fit side by side in 32 bits.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(zlib, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter method, no interlace
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", zlib);
    pngChunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out.write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // Buffered data may reach the disk only at close(), so the stream is tested after it; a partly
    // written file is removed.
    if (!out) {
        std::remove(path.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace talvio
