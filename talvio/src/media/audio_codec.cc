#include "media/audio_codec.hh"
#include "base/text.hh"

#include <gsm/gsm.h>
#include <opus/opus.h>
#include <spandsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace talvio {

uint8_t linearToUlaw(int16_t sample) {
    constexpr int Bias = 0x84, Clip = 32635;
    int s = sample;
    const int sign = (s >> 8) & 0x80;
    if (sign) s = -s;
    if (s > Clip) s = Clip;
    s += Bias;
    int exponent = 7;
    for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (s >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

int16_t ulawToLinear(uint8_t value) {
    value = static_cast<uint8_t>(~value);
    const int sign = value & 0x80, exponent = (value >> 4) & 0x07, mantissa = value & 0x0F;
    int sample = ((mantissa << 3) + 0x84) << exponent;
    sample -= 0x84;
    return static_cast<int16_t>(sign ? -sample : sample);
}

uint8_t linearToAlaw(int16_t sample) {
    int s = sample;
    int mask;
    if (s >= 0) {
        mask = 0xD5;
    } else {
        mask = 0x55;
        s = -s - 1;
    }
    if (s > 32767) s = 32767;
    int segment = 0;
    for (int limit = 0xFF; s > limit && segment < 8; limit = (limit << 1) | 1)
        ++segment;
    if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    int value = segment << 4;
    value |= segment < 2 ? (s >> 4) & 0x0F : (s >> (segment + 3)) & 0x0F;
    return static_cast<uint8_t>(value ^ mask);
}

int16_t alawToLinear(uint8_t value) {
    value ^= 0x55;
    int t = (value & 0x0F) << 4;
    const int segment = (value & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else if (segment == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (segment - 1);
    return static_cast<int16_t>((value & 0x80) ? t : -t);
}

namespace {

// Burg's method: the coefficients a[1..order] of the predictor x[n] ~ -sum a[k] x[n-k] that best fits the samples
// (always a stable filter, as every reflection coefficient stays within -1 and 1), of the order the array holds.
// forward and backward are its work space, reused from one fit to the next.
template <size_t Size>
void fitPredictor(const float *x, int n, std::array<double, Size> &a, std::vector<double> &forward,
                  std::vector<double> &backward) {
    constexpr int order = static_cast<int>(Size) - 1;
    forward.assign(x, x + n);
    backward.assign(x, x + n);
    a.fill(0.0);
    a[0] = 1;
    for (int m = 0; m < order; ++m) {
        double num = 0, den = 0;
        for (int i = m + 1; i < n; ++i) {
            num += forward[static_cast<size_t>(i)] * backward[static_cast<size_t>(i - 1)];
            den += forward[static_cast<size_t>(i)] * forward[static_cast<size_t>(i)] +
                   backward[static_cast<size_t>(i - 1)] * backward[static_cast<size_t>(i - 1)];
        }
        const double k = den > 0 ? -2 * num / den : 0;
        const std::array<double, Size> before = a;
        for (int i = 1; i <= m + 1; ++i)
            a[static_cast<size_t>(i)] = before[static_cast<size_t>(i)] + k * before[static_cast<size_t>(m + 1 - i)];
        for (int i = n - 1; i > m; --i) {
            const double f = forward[static_cast<size_t>(i)];
            forward[static_cast<size_t>(i)] = f + k * backward[static_cast<size_t>(i - 1)];
            backward[static_cast<size_t>(i)] = backward[static_cast<size_t>(i - 1)] + k * f;
        }
    }
}

// The predictor's next sample after the samples so far (at least the predictor's order of them), appended to them.
template <size_t Size> void predictNext(const std::array<double, Size> &a, std::vector<double> &samples) {
    double v = 0;
    for (size_t k = 1; k < a.size(); ++k)
        v -= a[k] * samples[samples.size() - k];
    samples.push_back(v);
}

int16_t toSample(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0))); }

} // namespace

void AudioCodec::keep(const int16_t *samples, int count) {
    const size_t most = static_cast<size_t>(sampleRate() / 25); // 40 ms
    mHistory.insert(mHistory.end(), samples, samples + count);
    if (mHistory.size() > most) mHistory.erase(mHistory.begin(), mHistory.end() - static_cast<long>(most));
}

void AudioCodec::remember(int16_t *samples, int count) {
    // After a concealed frame, from its continuation (or, after a loss that faded out, from silence) into the sound.
    const int blend = std::min(count, static_cast<int>(mTail.size()));
    for (int i = 0; i < blend; ++i) {
        const double w = (i + 0.5) / blend;
        samples[i] = toSample(w * samples[i] + (1 - w) * mTail[static_cast<size_t>(i)]);
    }
    mConcealed = 0;
    mTail.clear();
    keep(samples, count);
}

void AudioCodec::restart() {
    mHistory.clear();
    mTail.assign(static_cast<size_t>(frameSamples() / 8), 0.0f); // what comes next rises from the silence
    mConcealed = 0;
}

int AudioCodec::conceal(const uint8_t *nextPayload, size_t nextSize, int16_t *out, int capacity) {
    const int n = std::min(frameSamples(), capacity);
    const int fit = frameSamples() * 2; // the last 40 ms
    const int full = sampleRate() / 100, fade = sampleRate() / 25;
    // A loss that began before there was enough sound to go on from stays silent to its end, as does one that faded.
    if (mConcealed == 0 && static_cast<int>(mHistory.size()) >= std::max(fit, PredictorOrder)) {
        fitPredictor(mHistory.data() + mHistory.size() - fit, fit, mPredictor, mForward, mBackward);
        mState.assign(mHistory.end() - PredictorOrder, mHistory.end());
    } else if (mConcealed == 0) {
        mState.clear();
    }
    if (mState.empty() || mConcealed >= full + fade) {
        std::fill_n(out, n, 0);
        mConcealed += n;
        mTail.assign(static_cast<size_t>(n / 8), 0.0f); // the sound that comes back rises from silence
        keep(out, n);
        return n;
    }
    if (mConcealed == 0 && nextPayload && nextSize > 0) {
        // The packet after this one is there: the sound after the gap carried back into it (a predictor fitted on
        // its first 10 ms, reversed), crossed over from the sound before carried forward.
        auto &after = mAfter;
        after.resize(std::max(after.size(), static_cast<size_t>(std::max(capacity, frameSamples() * 6))));
        const int backFit = frameSamples() / 2;
        if (peek(nextPayload, nextSize, after.data(), static_cast<int>(after.size())) && n >= backFit) {
            auto &reversed = mReversed;
            reversed.resize(static_cast<size_t>(backFit));
            for (int i = 0; i < backFit; ++i)
                reversed[static_cast<size_t>(i)] = after[static_cast<size_t>(backFit - 1 - i)];
            Coefficients backward;
            fitPredictor(reversed.data(), backFit, backward, mForward, mBackward);
            auto &f = mAhead, &b = mBehind;
            f.assign(mState.begin(), mState.end());
            b.assign(reversed.end() - PredictorOrder, reversed.end());
            for (int i = 0; i < n; ++i) {
                predictNext(mPredictor, f);
                predictNext(backward, b);
            }
            // b holds the gap from its end: b[PredictorOrder + j] is sample n - 1 - j.
            for (int i = 0; i < n; ++i) {
                const double r = 0.5 - 0.5 * std::cos(M_PI * (i + 0.5) / n);
                out[i] = toSample((1 - r) * f[static_cast<size_t>(PredictorOrder + i)] +
                                  r * b[static_cast<size_t>(PredictorOrder + n - 1 - i)]);
            }
            // The crossing ends in the next packet's own sound: it goes on from it as from a packet received (a loss
            // after it, when the packet is not played after all, is carried on from there, from full level).
            mTail.clear();
            mConcealed = 0;
            keep(out, n);
            return n;
        }
    }
    // The continuation (from where the last concealed frame's left it, before its fading), a little past the frame
    // for the blend into the next one.
    const int blend = n / 8;
    auto &y = mAhead;
    y.assign(mState.begin(), mState.end());
    auto &next = mContinued;
    next.resize(static_cast<size_t>(n + blend));
    for (int i = 0; i < n + blend; ++i) {
        predictNext(mPredictor, y);
        const double v = y.back();
        const int at = mConcealed + i;
        const double gain = at < full ? 1.0 : std::max(0.0, 1.0 - static_cast<double>(at - full) / fade);
        next[static_cast<size_t>(i)] = static_cast<float>(v * gain);
    }
    for (int i = 0; i < n; ++i)
        out[i] = toSample(next[static_cast<size_t>(i)]);
    mState.assign(y.end() - blend - PredictorOrder, y.end() - blend);
    mTail.assign(next.begin() + n, next.end());
    mConcealed += n;
    keep(out, n);
    return n;
}

namespace {

class G711Codec : public AudioCodec {
public:
    explicit G711Codec(bool alaw) : mAlaw(alaw) {}
    int sampleRate() const override { return 8000; }
    size_t encode(const int16_t *samples, uint8_t *out, size_t capacity) override {
        const size_t n = std::min(capacity, static_cast<size_t>(frameSamples()));
        for (size_t i = 0; i < n; ++i)
            out[i] = mAlaw ? linearToAlaw(samples[i]) : linearToUlaw(samples[i]);
        return n;
    }
    int decode(const uint8_t *payload, size_t size, int16_t *out, int capacity) override {
        const int n = static_cast<int>(std::min(size, static_cast<size_t>(capacity)));
        for (int i = 0; i < n; ++i)
            out[i] = mAlaw ? alawToLinear(payload[i]) : ulawToLinear(payload[i]);
        if (n > 0) remember(out, n);
        return n;
    }
    bool peek(const uint8_t *payload, size_t size, int16_t *out, int capacity) const override {
        if (size < static_cast<size_t>(frameSamples()) / 2 || capacity < frameSamples() / 2) return false;
        const int n = static_cast<int>(std::min(size, static_cast<size_t>(capacity)));
        for (int i = 0; i < n; ++i)
            out[i] = mAlaw ? alawToLinear(payload[i]) : ulawToLinear(payload[i]);
        return true;
    }

private:
    bool mAlaw;
};

// G.722 at 64 kbit/s: 16 kHz sound, an 8000 Hz RTP clock (RFC 3551, section 4.5.2).
class G722Codec : public AudioCodec {
public:
    G722Codec() : mEncoder(g722_encode_init(nullptr, 64000, 0)), mDecoder(g722_decode_init(nullptr, 64000, 0)) {}
    ~G722Codec() override {
        if (mEncoder) g722_encode_free(mEncoder);
        if (mDecoder) g722_decode_free(mDecoder);
    }
    int sampleRate() const override { return 16000; }
    int clockRate() const override { return 8000; }
    size_t encode(const int16_t *samples, uint8_t *out, size_t capacity) override {
        if (!mEncoder || capacity < static_cast<size_t>(frameSamples()) / 2) return 0;
        return static_cast<size_t>(std::max(0, g722_encode(mEncoder, out, samples, frameSamples())));
    }
    int decode(const uint8_t *payload, size_t size, int16_t *out, int capacity) override {
        if (!mDecoder) return -1;
        const int bytes = static_cast<int>(std::min(size, static_cast<size_t>(capacity / 2)));
        const int n = g722_decode(mDecoder, out, payload, bytes);
        if (n > 0) remember(out, n);
        return n;
    }

private:
    g722_encode_state_t *mEncoder;
    g722_decode_state_t *mDecoder;
};

// GSM 06.10 full rate: 160 samples in 33 bytes; a payload may hold several frames.
class GsmCodec : public AudioCodec {
public:
    GsmCodec() : mEncoder(gsm_create()), mDecoder(gsm_create()) {}
    ~GsmCodec() override {
        if (mEncoder) gsm_destroy(mEncoder);
        if (mDecoder) gsm_destroy(mDecoder);
    }
    int sampleRate() const override { return 8000; }
    size_t encode(const int16_t *samples, uint8_t *out, size_t capacity) override {
        if (!mEncoder || capacity < 33) return 0;
        gsm_signal frame[160];
        std::copy_n(samples, 160, frame);
        gsm_encode(mEncoder, frame, out);
        return 33;
    }
    int decode(const uint8_t *payload, size_t size, int16_t *out, int capacity) override {
        if (!mDecoder || size % 33 != 0 || size == 0) return -1;
        int n = 0;
        for (size_t at = 0; at + 33 <= size && n + 160 <= capacity; at += 33) {
            gsm_byte frame[33];
            std::memcpy(frame, payload + at, 33);
            gsm_signal pcm[160];
            if (gsm_decode(mDecoder, frame, pcm) != 0) return n > 0 ? n : -1;
            std::copy_n(pcm, 160, out + n);
            n += 160;
        }
        if (n > 0) remember(out, n);
        return n;
    }

private:
    gsm mEncoder;
    gsm mDecoder;
};

// Opus (RFC 7587): mono at 48 kHz both ways. The settings were chosen by measuring a steady multi-tone signal and
// speech through calls (talvio/bench/talvio_call_quality): the general audio application at complexity 10 and
// 80 kbit/s (or the peer's maxaveragebitrate), where speech keeps its spectrum as closely as baresip's does (a mean
// log-spectral distance of 0.5 dB; 0.9 dB at 48 kbit/s, 1.4 dB at 32 kbit/s). In-band forward error correction (when
// the peer does not refuse it) is added only while the peer reports losses, and for no more than 2 % expected loss:
// the error correction moves the encoder to its speech layer and takes bits from every frame, which at 32 kbit/s with
// 10 % expected loss cost a third of the frames of a multi-tone signal their fidelity at no loss at all (67 % close
// instead of 100 %) and left runs of 160 ms not close; a small share keeps the copies of lost frames at a fraction of
// that cost (97 % close at 15 % random loss, 79 % without them).
class OpusCodec : public AudioCodec {
public:
    static constexpr int Bitrate = 80000;
    static constexpr float MostExpectedLoss = 2.0f;

    OpusCodec() {
        int err = 0;
        mEncoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_AUDIO, &err);
        if (err != OPUS_OK) mEncoder = nullptr;
        mDecoder = opus_decoder_create(48000, 1, &err);
        if (err != OPUS_OK) mDecoder = nullptr;
        if (mEncoder) {
            opus_encoder_ctl(mEncoder, OPUS_SET_BITRATE(Bitrate));
            opus_encoder_ctl(mEncoder, OPUS_SET_COMPLEXITY(10));
            opus_encoder_ctl(mEncoder, OPUS_SET_INBAND_FEC(1));
            opus_encoder_ctl(mEncoder, OPUS_SET_PACKET_LOSS_PERC(0));
        }
    }
    ~OpusCodec() override {
        if (mEncoder) opus_encoder_destroy(mEncoder);
        if (mDecoder) opus_decoder_destroy(mDecoder);
    }
    int sampleRate() const override { return 48000; }
    size_t encode(const int16_t *samples, uint8_t *out, size_t capacity) override {
        if (!mEncoder) return 0;
        const int n = opus_encode(mEncoder, samples, frameSamples(), out, static_cast<opus_int32>(capacity));
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    int decode(const uint8_t *payload, size_t size, int16_t *out, int capacity) override {
        if (!mDecoder || size == 0) return -1;
        const int n = opus_decode(mDecoder, payload, static_cast<opus_int32>(size), out, capacity, 0);
        if (n > 0) mLastSpeechLayer = speechLayer(payload[0]);
        return n > 0 ? n : -1;
    }
    int conceal(const uint8_t *next, size_t nextSize, int16_t *out, int capacity) override {
        if (!mDecoder) return AudioCodec::conceal(next, nextSize, out, capacity);
        const int frame = std::min(frameSamples(), capacity);
        // The frame after the loss carries a copy of the lost one when the sender uses error correction. When the
        // lost packet was the first of the speech layer's (SILK's, alone or below CELT: a sender that went over to it
        // from CELT), the decoder takes no copy from the next one (it conceals as CELT) and starts the speech layer
        // on that next packet, which was coded on the lost frame: with steady tones, its prediction then rang on at
        // full scale for most of a second. Restarted, it takes the copy and goes on from the lost frame as the
        // sender did (a break in the sound before, which was CELT's, of a few milliseconds at most).
        const bool copy = next && nextSize > 0;
        if (copy && !mLastSpeechLayer && speechLayer(next[0])) opus_decoder_ctl(mDecoder, OPUS_RESET_STATE);
        int n = copy ? opus_decode(mDecoder, next, static_cast<opus_int32>(nextSize), out, frame, 1)
                     : opus_decode(mDecoder, nullptr, 0, out, frame, 0);
        if (n > 0 && copy) mLastSpeechLayer = speechLayer(next[0]);
        if (n <= 0) n = opus_decode(mDecoder, nullptr, 0, out, frame, 0);
        return n > 0 ? n : AudioCodec::conceal(next, nextSize, out, capacity);
    }
    void setPeerParameters(const std::string &fmtp) override {
        if (!mEncoder) return;
        // "useinbandfec=1; maxaveragebitrate=24000; maxplaybackrate=16000", separated by ';'
        for (const auto &part : splitParameters(fmtp)) {
            const auto eq = part.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = toLower(trimmed(part.substr(0, eq)));
            const std::string text = trimmed(part.substr(eq + 1));
            char *end = nullptr;
            const long value = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end) continue;
            if (name == "useinbandfec") {
                mFecAllowed = value == 1;
                opus_encoder_ctl(mEncoder, OPUS_SET_INBAND_FEC(mFecAllowed ? 1 : 0));
            } else if (name == "maxaveragebitrate" && value >= 6000 && value <= 510000) {
                opus_encoder_ctl(mEncoder, OPUS_SET_BITRATE(static_cast<opus_int32>(value)));
            } else if (name == "maxplaybackrate" && value > 0) {
                const int band = value <= 8000    ? OPUS_BANDWIDTH_NARROWBAND
                                 : value <= 12000 ? OPUS_BANDWIDTH_MEDIUMBAND
                                 : value <= 16000 ? OPUS_BANDWIDTH_WIDEBAND
                                 : value <= 24000 ? OPUS_BANDWIDTH_SUPERWIDEBAND
                                                  : OPUS_BANDWIDTH_FULLBAND;
                opus_encoder_ctl(mEncoder, OPUS_SET_MAX_BANDWIDTH(band));
            } else if (name == "cbr") {
                opus_encoder_ctl(mEncoder, OPUS_SET_VBR(value == 1 ? 0 : 1));
            }
        }
    }

    void setPathLoss(float percent) override {
        if (!mEncoder) return;
        const int expected =
                percent > 0.0f && mFecAllowed ? static_cast<int>(std::ceil(std::min(percent, MostExpectedLoss))) : 0;
        opus_encoder_ctl(mEncoder, OPUS_SET_PACKET_LOSS_PERC(expected));
    }

private:
    // Whether a packet's frames are coded by the speech layer (SILK or hybrid), from its table of contents (RFC
    // 6716, 3.1: configurations 0 to 15).
    static bool speechLayer(uint8_t toc) { return (toc >> 3) < 16; }
    static std::string trimmed(const std::string &text) {
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }
    static std::vector<std::string> splitParameters(const std::string &fmtp) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start <= fmtp.size()) {
            const auto end = fmtp.find(';', start);
            out.push_back(fmtp.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
    OpusEncoder *mEncoder = nullptr;
    OpusDecoder *mDecoder = nullptr;
    bool mFecAllowed = true;
    bool mLastSpeechLayer = false; // whether the last packet decoded (or its copy) was the speech layer's
};

struct CodecEntry {
    const char *mime;
    int clockRate;
    int sampleRate; // of the sound carried, as AudioCodec::sampleRate()
    std::function<std::unique_ptr<AudioCodec>()> make;
};

// The codecs of this build, by SDP name and RTP clock rate: one line each.
const std::vector<CodecEntry> &codecRegistry() {
    static const std::vector<CodecEntry> registry = {
            {"opus", 48000, 48000, [] { return std::make_unique<OpusCodec>(); }},
            {"G722", 8000, 16000, [] { return std::make_unique<G722Codec>(); }},
            {"PCMU", 8000, 8000, [] { return std::make_unique<G711Codec>(false); }},
            {"PCMA", 8000, 8000, [] { return std::make_unique<G711Codec>(true); }},
            {"GSM", 8000, 8000, [] { return std::make_unique<GsmCodec>(); }},
    };
    return registry;
}

const CodecEntry *findEntry(const std::string &mime, int clockRate) {
    const std::string name = toLower(mime);
    for (const auto &entry : codecRegistry())
        if (toLower(entry.mime) == name && entry.clockRate == clockRate) return &entry;
    return nullptr;
}

} // namespace

int audioCodecSampleRate(const std::string &mime, int clockRate) {
    const CodecEntry *entry = findEntry(mime, clockRate);
    return entry ? entry->sampleRate : clockRate;
}

std::unique_ptr<AudioCodec> createAudioCodec(const std::string &mime, int clockRate) {
    const CodecEntry *entry = findEntry(mime, clockRate);
    return entry ? entry->make() : nullptr;
}

bool audioCodecAvailable(const std::string &mime, int clockRate) {
    return findEntry(mime, clockRate) != nullptr || toLower(mime) == "telephone-event";
}

} // namespace talvio
