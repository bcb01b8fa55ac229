/*
 * Keeps constant codec tables for audio, video and text, and looks up audio entries by name and
 * clock rate. Each table is built on the first call of its function and then shared by reference,
 * so a found pointer needs no freeing.
 */
#include "media/codecs.hh"
#include "base/text.hh"

namespace talvio {

const std::vector<Codec> &audioCodecs() {
    // G722 is listed at 8000 because RTP gives it that clock, though it samples at 16000.
    static const std::vector<Codec> table = {
            {96, "opus", 48000, 2, "useinbandfec=1", "Opus interactive speech and audio codec", true, true, true},
            {9, "G722", 8000, 1, "", "ITU-T G.722 wideband codec", true, true, true},
            {0, "PCMU", 8000, 1, "", "ITU-T G.711 mu-law codec", true, true, true},
            {8, "PCMA", 8000, 1, "", "ITU-T G.711 A-law codec", true, true, true},
            {3, "GSM", 8000, 1, "", "GSM 06.10 full-rate codec", true, false, true},
            {101, "telephone-event", 48000, 1, "0-15", "Telephone events (RFC 4733)", true, true, true},
            {102, "telephone-event", 8000, 1, "0-15", "Telephone events (RFC 4733)", true, true, true},
    };
    return table;
}

const std::vector<Codec> &videoCodecs() {
    static const std::vector<Codec> table = {
            {97, "VP8", 90000, 1, "", "VP8 video codec", true, true, true},
            {98, "H264", 90000, 1, "profile-level-id=42e01f;packetization-mode=1", "H.264 video codec", true, true,
             true},
    };
    return table;
}

const std::vector<Codec> &textCodecs() {
    // The fmtp of red names payload 99, the t140 entry, so the two numbers must change together.
    static const std::vector<Codec> table = {
            {99, "t140", 1000, 1, "", "Real-time text (RFC 4103)", true, true, false},
            {100, "red", 1000, 1, "99/99/99", "Redundant real-time text (RFC 4103)", true, true, false},
    };
    return table;
}

const Codec *findAudioCodec(const std::string &encoding, unsigned long rate) {
    const std::string name = toLower(encoding);
    // The rate separates entries of one name: "Telephone-Event" at 8000 passes over 101 (48000)
    // and gives 102. Channels are not compared.
    for (const auto &codec : audioCodecs())
        if (toLower(codec.mime) == name && static_cast<unsigned long>(codec.rate) == rate) return &codec;
    return nullptr;
}

} // namespace talvio
