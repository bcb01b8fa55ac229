#pragma once

#include "talvio/video.hh"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvio {

/// What an encoder makes of one picture: the codec's bit stream of one frame (H.264: NAL units with start codes).
struct EncodedFrame {
    std::vector<uint8_t> data;
    bool keyFrame = false;
};

struct VideoEncoderConfig {
    int width = 640;
    int height = 480;
    int fps = 30;
    int bitrateKbps = 600;
    bool screenContent = false; // a shared screen: sharp text, few changes
};

/// Encodes pictures of one size (a picture of another size is scaled by the caller). Used by one thread.
class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;
    /// Another target bit rate from the next frame on.
    virtual void setBitrate(int kbps) = 0;
    /// Encodes the picture (I420 of the configured size); a key frame when forced. false when nothing came out (the
    /// encoder dropped the frame to keep its rate, or failed).
    virtual bool encode(const VideoFrame &frame, bool forceKeyFrame, EncodedFrame &out) = 0;
};

/// Decodes the frames of one stream. Used by one thread.
class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    /// The picture of a complete frame's bit stream; null when it gave none (broken, or the reference it needs is
    /// missing: a key frame is then needed).
    virtual std::shared_ptr<VideoFrame> decode(const uint8_t *data, size_t size) = 0;
};

/// One RTP payload of a frame as it arrived (the packets of a frame, in sequence order).
struct PayloadView {
    const uint8_t *data;
    size_t size;
};

/// A video codec of the media engine: its encoder and decoder, and how its frames travel in RTP payloads.
struct VideoCodecDescription {
    const char *name; // SDP encoding name ("VP8", "H264")
    std::unique_ptr<VideoEncoder> (*createEncoder)(const VideoEncoderConfig &config, std::string &error);
    std::unique_ptr<VideoDecoder> (*createDecoder)(std::string &error);
    /// Splits a frame into payloads of at most maxPayload bytes (in order; the last one gets the marker bit).
    void (*packetize)(const EncodedFrame &frame, size_t maxPayload, uint16_t pictureId,
                      std::vector<std::vector<uint8_t>> &out);
    /// Puts the payloads of one frame back into its bit stream. false for payloads that do not make a frame
    /// (malformed, a fragment missing, a packet type this build does not take). keyFrame: the frame is one.
    bool (*depacketize)(const std::vector<PayloadView> &payloads, std::vector<uint8_t> &bitStream, bool &keyFrame);
    /// Whether the payload starts a frame (a frame whose first packet is known can be put together after a loss
    /// before it). False when the payload cannot tell.
    bool (*startsFrame)(const uint8_t *payload, size_t size);
};

/// The codec with that SDP name (any case), or null.
const VideoCodecDescription *findVideoCodec(const std::string &name);

// The codecs (one file each).
const VideoCodecDescription &vp8Codec();
const VideoCodecDescription &h264Codec();

/// H.264 profile-level-id (RFC 6184, 8.1): the profile, its constraint flags and the level, from the fmtp text.
/// Absent: 42000A (baseline, level 1.0).
struct H264Profile {
    int profile = 0x42;
    int constraints = 0x00;
    int level = 0x0A;
    /// Whether a constrained baseline stream (what this build sends) may go to a decoder of this profile.
    bool takesConstrainedBaseline() const;
};
H264Profile h264ProfileOf(const std::string &fmtp);
/// The largest frame (in 16x16 macroblocks) and macroblocks per second of an H.264 level (Table A-1).
int h264MaxFrameMacroblocks(int level);
/// The largest picture this build decodes or makes: H.264 level 5.1's frame, 36864 macroblocks (4096x2304), and at
/// most 8192 on a side. A peer that declares more is refused before a decoder allocates anything for it.
constexpr int MaxVideoMacroblocks = 36864;
constexpr int MaxVideoSide = 8192;
bool videoSizeAllowed(int width, int height);
/// The largest even size with the picture's proportions that videoSizeAllowed takes (the size itself when taken).
void fitVideoSizeLimit(int width, int height, int &outWidth, int &outHeight);
/// The picture size in an H.264 sequence parameter set (a NAL unit, header byte included); false when unreadable.
bool h264SpsSize(const uint8_t *nal, size_t size, int &width, int &height);
/// The value of a parameter ("packetization-mode") in fmtp text ("a=1;b=2"), "" when absent.
std::string fmtpValue(const std::string &fmtp, const std::string &name);

} // namespace talvio
