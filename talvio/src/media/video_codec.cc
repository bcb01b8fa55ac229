/*
 * Looks up codecs by name, keeps picture sizes within the limits for encoding and decoding, and
 * reads single parameters from fmtp text. The functions share no changing state;
 * fitVideoSizeLimit() shrinks a size until videoSizeAllowed() takes it.
 */
#include "media/video_codec.hh"
#include "base/text.hh"

#include <algorithm>
#include <cmath>

namespace talvio {

const VideoCodecDescription *findVideoCodec(const std::string &name) {
    // One line per codec.
    static const VideoCodecDescription *const codecs[] = {&vp8Codec(), &h264Codec()};
    const std::string wanted = toLower(name);
    for (const auto *codec : codecs)
        if (toLower(codec->name) == wanted) return codec;
    return nullptr;
}

bool videoSizeAllowed(int width, int height) {
    if (width < 1 || height < 1 || width > MaxVideoSide || height > MaxVideoSide) return false;
    // A partly covered macroblock counts as a whole one: 1920x1080 is 120 x 68 = 8160, since 1080
    // / 16 is 67.5.
    const long long macroblocks = static_cast<long long>((width + 15) / 16) * ((height + 15) / 16);
    return macroblocks <= MaxVideoMacroblocks;
}

void fitVideoSizeLimit(int width, int height, int &outWidth, int &outHeight) {
    outWidth = width;
    outHeight = height;
    if (width < 2 || height < 2 || videoSizeAllowed(width, height)) return;
    const double area = static_cast<double>(MaxVideoMacroblocks) * 256;
    // The tightest limit wins: for 16384x1000 the width gives 0.5, so 8192x500 comes out.
    double scale = std::min({static_cast<double>(MaxVideoSide) / width, static_cast<double>(MaxVideoSide) / height,
                             std::sqrt(area / (static_cast<double>(width) * height))});
    // Macroblocks round up: a little smaller until it is taken.
    do {
        outWidth = std::max(2, static_cast<int>(width * scale) & ~1);
        outHeight = std::max(2, static_cast<int>(height * scale) & ~1);
        scale *= 0.995;
    } while (!videoSizeAllowed(outWidth, outHeight) && outWidth > 2 && outHeight > 2);
}

std::string fmtpValue(const std::string &fmtp, const std::string &name) {
    const std::string wanted = toLower(name);
    size_t at = 0;
    while (at < fmtp.size()) {
        size_t end = fmtp.find(';', at);
        if (end == std::string::npos) end = fmtp.size();
        std::string item = fmtp.substr(at, end - at);
        // Moved on before the checks below, so that an item without '=' cannot stall the loop.
        at = end + 1;
        const auto trim = [](std::string s) {
            const auto first = s.find_first_not_of(" \t");
            const auto last = s.find_last_not_of(" \t");
            return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
        };
        const auto equals = item.find('=');
        if (equals == std::string::npos) continue;
        // The split is at the first '=', so a value that contains '=' itself, such as padded
        // base64, stays whole. The first match wins.
        if (toLower(trim(item.substr(0, equals))) == wanted) return trim(item.substr(equals + 1));
    }
    return {};
}

} // namespace talvio
