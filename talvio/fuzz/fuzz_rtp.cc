// RTP and RTCP packets of peers (RTCP with its feedback messages), the payloads the audio decoders read from them,
// and the video payloads: cut in fragments, put back together by the VP8 or H.264 depacketizer (the payload type's
// low bit chooses) and decoded when they make a frame.
#include "media/audio_codec.hh"
#include "media/jitter_buffer.hh"
#include "media/rtp_packet.hh"
#include "media/video_codec.hh"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    talvio::RtcpInfo info;
    (void)talvio::parseRtcp(data, size, info, 0x1234);
    talvio::RtpHeader rtp;
    if (!talvio::parseRtp(data, size, rtp)) return 0;
    if (rtp.payload + rtp.payloadSize > data + size) __builtin_trap();
    // The payload through the jitter buffer and the decoder its payload type picks.
    static const struct {
        const char *mime;
        int rate;
    } codecs[] = {{"PCMU", 8000}, {"PCMA", 8000}, {"G722", 8000}, {"GSM", 8000}, {"opus", 48000}};
    const auto &choice = codecs[rtp.payloadType % 5];
    auto codec = talvio::createAudioCodec(choice.mime, choice.rate);
    if (!codec) __builtin_trap();
    talvio::JitterBuffer buffer(1);
    buffer.put(rtp.sequence, rtp.timestamp, rtp.payload, rtp.payloadSize);
    buffer.put(static_cast<uint16_t>(rtp.sequence + 2), rtp.timestamp, rtp.payload, rtp.payloadSize);
    int16_t samples[48000 / 10];
    talvio::JitterBuffer::Packet packet;
    const talvio::JitterBuffer::Packet *next = nullptr;
    for (int i = 0; i < 4; ++i) {
        const auto result = buffer.take(packet, &next);
        if (result == talvio::JitterBuffer::Result::Packet)
            (void)codec->decode(packet.payload.data(), packet.payload.size(), samples, 48000 / 10);
        else if (result == talvio::JitterBuffer::Result::Lost)
            (void)codec->conceal(next ? next->payload.data() : nullptr, next ? next->payload.size() : 0, samples,
                                 48000 / 10);
    }
    // The payload as the fragments of one video frame: one to four of them, as the sequence number says.
    const auto &video = (rtp.payloadType & 1) ? talvio::h264Codec() : talvio::vp8Codec();
    const size_t parts = (rtp.sequence & 3) + 1;
    std::vector<talvio::PayloadView> fragments;
    for (size_t i = 0, at = 0; i < parts; ++i) {
        const size_t end = i + 1 == parts ? rtp.payloadSize : rtp.payloadSize * (i + 1) / parts;
        fragments.push_back({rtp.payload + at, end - at});
        (void)video.startsFrame(rtp.payload + at, end - at);
        at = end;
    }
    std::vector<uint8_t> stream;
    bool key = false;
    if (video.depacketize(fragments, stream, key)) {
        std::string error;
        auto decoder = video.createDecoder(error);
        if (!decoder) __builtin_trap();
        (void)decoder->decode(stream.data(), stream.size());
    }
    return 0;
}
