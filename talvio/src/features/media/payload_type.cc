#include "talvio/payload_type.hh"
#include "core/core_private.hh"
#include "talvio/config.hh"
#include "talvio/logging.hh"

#include <vector>

namespace talvio {

PayloadType::PayloadType(Kind kind, int index, int number, std::string mimeType, int clockRate, int channels,
                         std::string recvFmtp, std::string description, bool usable, bool enabledByDefault,
                         std::weak_ptr<Config> config)
    : mKind(kind), mIndex(index), mNumber(number), mMimeType(std::move(mimeType)), mClockRate(clockRate),
      mChannels(channels), mRecvFmtp(std::move(recvFmtp)), mDescription(std::move(description)), mUsable(usable),
      mEnabledByDefault(enabledByDefault), mConfig(std::move(config)) {}

std::string PayloadType::getType() const {
    switch (mKind) {
        case Kind::Audio:
            return "audio";
        case Kind::Video:
            return "video";
        default:
            return "text";
    }
}

std::string PayloadType::section() const { return getType() + "_codec_" + std::to_string(mIndex); }

bool PayloadType::enabled() const {
    auto config = mConfig.lock();
    if (!config) return mEnabledByDefault;
    const std::string s = section();
    // A section written for another codec (an older list) does not apply to this one.
    if (config->getString(s, "mime", "") != mMimeType || config->getInt(s, "rate", 0) != mClockRate ||
        config->getInt(s, "channels", 1) != mChannels)
        return mEnabledByDefault;
    return config->getBool(s, "enabled", mEnabledByDefault);
}

int PayloadType::enable(bool enable) {
    auto config = mConfig.lock();
    if (!config) return -1;
    const std::string s = section();
    const bool ok = config->setString(s, "mime", mMimeType) && config->setInt(s, "rate", mClockRate) &&
                    config->setInt(s, "channels", mChannels) && config->setBool(s, "enabled", enable);
    if (!ok) log::warning("Codec " + getDescription() + ": the enabled state could not be stored");
    return ok ? 0 : -1;
}

/// The codecs of the core, made once per core.
struct PayloadTypes {
    std::list<std::shared_ptr<PayloadType>> audio;
    std::list<std::shared_ptr<PayloadType>> video;
    std::list<std::shared_ptr<PayloadType>> text;
};

namespace {

PayloadTypes &payloadTypes(Core::Private &d) {
    if (d.payloadTypes) return *d.payloadTypes;
    d.payloadTypes = std::make_shared<PayloadTypes>();
    struct Def {
        int number;
        const char *mime;
        int rate;
        int channels;
        const char *fmtp;
        const char *description;
        bool usable;
        bool enabled;
    };
    // In order of preference.
    const std::vector<Def> audio = {
            {96, "opus", 48000, 2, "useinbandfec=1", "Opus interactive speech and audio codec", true, true},
            {9, "G722", 8000, 1, "", "ITU-T G.722 wideband codec", true, true},
            {0, "PCMU", 8000, 1, "", "ITU-T G.711 mu-law codec", true, true},
            {8, "PCMA", 8000, 1, "", "ITU-T G.711 A-law codec", true, true},
            {3, "GSM", 8000, 1, "", "GSM 06.10 full-rate codec", true, false},
            {101, "telephone-event", 48000, 1, "0-15", "Telephone events (RFC 4733)", true, true},
            {102, "telephone-event", 8000, 1, "0-15", "Telephone events (RFC 4733)", true, true},
    };
    const std::vector<Def> video = {
            {97, "VP8", 90000, 1, "", "VP8 video codec", false, true},
            {98, "H264", 90000, 1, "profile-level-id=42801F;packetization-mode=1", "H.264 video codec", false, true},
    };
    const std::vector<Def> text = {
            {99, "t140", 1000, 1, "", "Real-time text (RFC 4103)", true, true},
            {100, "red", 1000, 1, "99/99/99", "Redundant real-time text (RFC 4103)", true, true},
    };
    auto make = [&](PayloadType::Kind kind, const std::vector<Def> &defs,
                    std::list<std::shared_ptr<PayloadType>> &out) {
        int index = 0;
        for (const auto &def : defs)
            out.push_back(std::make_shared<PayloadType>(kind, index++, def.number, def.mime, def.rate, def.channels,
                                                        def.fmtp, def.description, def.usable, def.enabled, d.config));
    };
    make(PayloadType::Kind::Audio, audio, d.payloadTypes->audio);
    make(PayloadType::Kind::Video, video, d.payloadTypes->video);
    make(PayloadType::Kind::Text, text, d.payloadTypes->text);
    return *d.payloadTypes;
}

} // namespace

std::list<std::shared_ptr<PayloadType>> Core::getAudioPayloadTypes() const { return payloadTypes(*d).audio; }
std::list<std::shared_ptr<PayloadType>> Core::getVideoPayloadTypes() const { return payloadTypes(*d).video; }
std::list<std::shared_ptr<PayloadType>> Core::getTextPayloadTypes() const { return payloadTypes(*d).text; }

} // namespace talvio
