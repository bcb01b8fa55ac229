#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvio {

/// G.711 sample conversion (ITU-T G.711, mu-law and A-law).
uint8_t linearToUlaw(int16_t sample);
int16_t ulawToLinear(uint8_t value);
uint8_t linearToAlaw(int16_t sample);
int16_t alawToLinear(uint8_t value);

/// One audio codec of a stream, both directions: encodes 20 ms frames of mono samples at sampleRate() and decodes
/// what the peer sends into mono samples at the same rate. Used from one thread (the stream's).
class AudioCodec {
public:
    virtual ~AudioCodec() = default;
    /// Rate of the samples encoded and decoded.
    virtual int sampleRate() const = 0;
    /// Rate of the RTP timestamps (8000 for G.722 although it carries 16 kHz sound).
    virtual int clockRate() const { return sampleRate(); }
    int frameSamples() const { return sampleRate() / 50; }
    /// Encodes one 20 ms frame (frameSamples() samples); the payload size, 0 on failure.
    virtual size_t encode(const int16_t *samples, uint8_t *out, size_t capacity) = 0;
    /// Decodes one payload into at most capacity samples; the number of samples, -1 for a payload it cannot read.
    virtual int decode(const uint8_t *payload, size_t size, int16_t *out, int capacity) = 0;
    /// Stands in for one lost 20 ms frame (frameSamples() samples); next is the payload that followed the loss
    /// when there is one (a codec with forward error correction rebuilds the lost frame from it).
    virtual int conceal(const uint8_t *next, size_t nextSize, int16_t *out, int capacity);
    /// Decodes a payload without changing the decoder's state (for a codec whose frames stand alone), or false.
    virtual bool peek(const uint8_t *, size_t, int16_t *, int) const { return false; }
    /// Silence was played in place of the stream (nothing to play yet, or the stream ran dry): what comes next does
    /// not go on from the sound before it.
    void restart();
    /// Applies the peer's format parameters (fmtp) to what is sent.
    virtual void setPeerParameters(const std::string &) {}
    /// The share of what we send that the peer reports lost (its RTCP receiver reports), in percent: a codec with
    /// forward error correction adds it while the path loses packets.
    virtual void setPathLoss(float) {}

protected:
    /// Keeps what was decoded for concealing a later loss; the first samples after a concealed frame are blended
    /// from the concealment's continuation into them (no step where the sound comes back).
    void remember(int16_t *samples, int count);

private:
    // Concealment for the codecs without their own: the sound before the loss continued by a linear predictor (the
    // waveform goes on where it was, a tone stays the same tone), full for 10 ms, then fading to silence over 40 ms;
    // when the packet after a single loss is there and can be read ahead, the sound before and the sound after, each
    // carried into the gap by its own predictor, crossed over through it.
    static constexpr int PredictorOrder = 16;
    using Coefficients = std::array<double, PredictorOrder + 1>;
    std::vector<float> mHistory; // the last 40 ms decoded or concealed
    Coefficients mPredictor{};   // fitted at the first frame of a loss
    std::vector<double> mState;  // the predictor's last samples, unfaded
    std::vector<float> mTail;    // the continuation past the last concealed frame, for the blend
    int mConcealed = 0;          // samples concealed in a row
    // The concealment's work space, kept from one lost frame to the next: once it has grown to its size, concealing
    // allocates nothing on the stream's thread.
    std::vector<double> mForward, mBackward, mAhead, mBehind;
    std::vector<float> mReversed, mContinued;
    std::vector<int16_t> mAfter;
    void keep(const int16_t *samples, int count);
};

/// A codec of the table by its SDP name (any case) and RTP clock rate; null when this build has none.
std::unique_ptr<AudioCodec> createAudioCodec(const std::string &mime, int clockRate);
/// The rate of the sound that the codec of that name and clock rate carries: 16000 for G.722, whose RTP clock runs at
/// 8000 Hz (RFC 3551, section 4.5.2); the clock rate itself for the other codecs and for a name this build lacks.
int audioCodecSampleRate(const std::string &mime, int clockRate);
/// Whether the codec of that name and clock rate can be made.
bool audioCodecAvailable(const std::string &mime, int clockRate);

} // namespace talvio
