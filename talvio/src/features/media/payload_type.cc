/*
 * Builds a core's audio, video and text codec lists on first request and lets each codec be
 * switched on or off through the configuration. The list getters go through payloadTypes(), which
 * fills all three lists in one go and keeps them with the core, so later calls hand out the same
 * objects. enable() stores the codec's identity beside its flag, and enabled() uses the flag only
 * while that identity still matches.
 */
#include "talvio/payload_type.hh"
#include "core/core_private.hh"
#include "media/audio_codec.hh"
#include "media/codecs.hh"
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

int PayloadType::getSampleRate() const {
    return mKind == Kind::Audio ? audioCodecSampleRate(mMimeType, mClockRate) : mClockRate;
}

// The third audio codec gets "audio_codec_2": the index counts from 0 within each kind.
std::string PayloadType::section() const { return getType() + "_codec_" + std::to_string(mIndex); }

bool PayloadType::enabled() const {
    auto config = mConfig.lock();
    // The configuration is held weakly, so a codec object that outlives it reports its default
    // here.
    if (!config) return mEnabledByDefault;
    const std::string s = section();
    // A section written for another codec (an older list) does not apply to this one.
    if (config->getString(s, "mime", "") != mMimeType || config->getInt(s, "rate", 0) != mClockRate ||
        config->getInt(s, "channels", 1) != mChannels)
        return mEnabledByDefault;
    // A matching section that lacks the flag still yields the default.
    return config->getBool(s, "enabled", mEnabledByDefault);
}

int PayloadType::enable(bool enable) {
    auto config = mConfig.lock();
    if (!config) return -1;
    const std::string s = section();
    // The flag goes last: && stops at the first failed write, so the flag is not stored unless the
    // identity that enabled() checks was stored before it.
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
    auto make = [&](PayloadType::Kind kind, const std::vector<Codec> &codecs,
                    std::list<std::shared_ptr<PayloadType>> &out) {
        int index = 0;
        for (const auto &codec : codecs)
            out.push_back(std::make_shared<PayloadType>(kind, index++, codec.payload, codec.mime, codec.rate,
                                                        codec.channels, codec.fmtp, codec.description, codec.usable,
                                                        codec.enabled, d.config));
    };
    make(PayloadType::Kind::Audio, audioCodecs(), d.payloadTypes->audio);
    make(PayloadType::Kind::Video, videoCodecs(), d.payloadTypes->video);
    make(PayloadType::Kind::Text, textCodecs(), d.payloadTypes->text);
    return *d.payloadTypes;
}

} // namespace

// The list is a copy whose elements are shared: erasing or reordering entries leaves the core's
// list alone, while enable() on an entry acts on the core's own codec.
std::list<std::shared_ptr<PayloadType>> Core::getAudioPayloadTypes() const { return payloadTypes(*d).audio; }
std::list<std::shared_ptr<PayloadType>> Core::getVideoPayloadTypes() const { return payloadTypes(*d).video; }
std::list<std::shared_ptr<PayloadType>> Core::getTextPayloadTypes() const { return payloadTypes(*d).text; }

} // namespace talvio
