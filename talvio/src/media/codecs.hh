#pragma once

#include <string>
#include <vector>

namespace talvio {

/// One codec of the core's table: what Core lists as payload types (in order of preference) and what the media
/// layer can carry over RTP now.
struct Codec {
    int payload; // the number offered (static numbers of RFC 3551 where there is one)
    const char *mime;
    int rate;
    int channels;
    const char *fmtp;
    const char *description;
    bool usable;     // listed as usable
    bool enabled;    // enabled unless the configuration says otherwise
    bool streamable; // carried by the RTP streams of calls now
};

/// The codec table, one list per kind of media, in order of preference.
const std::vector<Codec> &audioCodecs();
const std::vector<Codec> &videoCodecs();
const std::vector<Codec> &textCodecs();

/// The audio codec of the table with that encoding name (any case) and clock rate, or null.
const Codec *findAudioCodec(const std::string &encoding, unsigned long rate);

} // namespace talvio
