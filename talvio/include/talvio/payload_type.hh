#pragma once

// PayloadType: how it behaves.
//
// **Built:** `Core::getAudioPayloadTypes` (opus, G722, PCMU, PCMA, GSM, telephone-event; the enabled ones, in this
// order, make the audio offer of every call), `getVideoPayloadTypes` (VP8, H264: the enabled ones, in this order, make
// the video offer), `getTextPayloadTypes` (t140, red: listed, not carried); the same objects on every call;
// `enable`/`enabled` kept in `<kind>_codec_N` sections (mime, rate, channels, enabled; a section written for another
// codec is not applied)
//
// **Not there yet:** —

#include "talvio/types.hh"

#include <memory>
#include <string>

namespace talvio {

/// A codec the core can offer in SDP. The core keeps one object per codec: enabling or disabling it takes effect
/// for the next offers and is kept in the configuration ("<kind>_codec_N" sections with mime, rate, channels and
/// enabled).
class PayloadType {
public:
    enum class Kind { Audio = 0, Video = 1, Text = 2 };

    PayloadType(Kind kind, int index, int number, std::string mimeType, int clockRate, int channels,
                std::string recvFmtp, std::string description, bool usable, bool enabledByDefault,
                std::weak_ptr<Config> config);

    Kind getKind() const { return mKind; }
    /// "audio", "video" or "text".
    std::string getType() const;
    std::string getMimeType() const { return mMimeType; }
    /// The RTP clock rate of SDP (8000 for G.722).
    int getClockRate() const { return mClockRate; }
    /// The rate of the sound an audio codec carries, what its users know it by (16000 for G.722, whose RTP clock runs
    /// at 8000 Hz); the clock rate for the other kinds.
    int getSampleRate() const;
    int getChannels() const { return mChannels; }
    /// RTP payload type number offered in SDP.
    int getNumber() const { return mNumber; }
    std::string getRecvFmtp() const { return mRecvFmtp; }
    std::string getSendFmtp() const { return {}; }
    /// Short human-readable description of the encoder.
    std::string getEncoderDescription() const { return mDescription; }
    std::string getDescription() const { return mMimeType + "/" + std::to_string(mClockRate); }
    /// Whether this build can carry media in this codec.
    bool isUsable() const { return mUsable; }
    bool enabled() const;
    /// Enables or disables the codec; returns 0 (or -1 when the configuration refused the change).
    int enable(bool enable);

private:
    std::string section() const;

    Kind mKind;
    int mIndex;
    int mNumber;
    std::string mMimeType;
    int mClockRate;
    int mChannels;
    std::string mRecvFmtp;
    std::string mDescription;
    bool mUsable;
    bool mEnabledByDefault;
    std::weak_ptr<Config> mConfig;
};

} // namespace talvio
