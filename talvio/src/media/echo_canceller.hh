#pragma once

#include <chrono>
#include <complex>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

struct SpeexEchoState_;
struct SpeexPreprocessState_;

namespace talvio {

class PlayQueue;
class Resampler;
class SpectrumTransform;

/// Echo cancelling of captured sound: each captured frame is cleaned of what the loudspeaker played (the reference
/// frame). An adaptive filter (speexdsp) models the way from the loudspeaker to the microphone and a suppressor takes
/// out what the filter leaves of the echo, both only while an echo of the reference is found in the captured sound (a
/// delay between the two that holds over seconds): with nothing coming back, the filter still fits chance likenesses
/// between the two directions while both carry sound and would take out part of the voice or tones being sent. With no
/// echo found, the captured sound goes through as it is and without delay; while one is, two frames (40 ms) late: a
/// frame for the setting right of the filter's remains (Remains), one for the suppressor. The filter and the suppressor
/// only run from the first sign of an echo on (a look of the detector with a peak) until it is gone: run all along, the
/// filter fitted two steady sounds of no echo path (a tone each way) until it diverged and speex reset it, a console
/// line every second or two. The filter is given the reference as late as the echo comes (less a margin), and later or
/// earlier as the echo comes later or earlier against the frames (told, found anew, or followed by its phase), so that
/// what it learnt of the way still fits; and what goes out is never louder, frequency by frequency, than what was
/// captured (a canceller whose estimate is of the echo as it was before it moved added the echo once more). Mono
/// frames of a fixed size at one rate.
class EchoCanceller {
public:
    /// tailMs: the longest echo it removes.
    EchoCanceller(int rate, int frameSamples, int tailMs = 200);
    ~EchoCanceller();
    EchoCanceller(const EchoCanceller &) = delete;
    EchoCanceller &operator=(const EchoCanceller &) = delete;

    int frameSamples() const { return mFrame; }
    /// Cleans captured in place; reference is the frame played at about the same time (null: silence). A muted frame
    /// (the user muted the microphone) still teaches the filter the echo's way, and comes out as silence, as do the two
    /// frames after it (what goes out while an echo is taken out is two frames late).
    void process(int16_t *captured, const int16_t *reference, bool muted = false);
    /// Whether an echo of the reference was found in the captured sound (and is being taken out).
    bool echoFound() const;
    /// The echo's delay in ms when one was found, else -1.
    int echoDelayMs() const;
    /// The reference frames go on that many samples further on in what was played than the ones before them went
    /// (the frames were set anew against what was played): an echo found comes that much later against them.
    void referenceMoved(int samples);
    /// The reference is of a loudspeaker that ran dry and started again from its sample `at` of this frame on (at the
    /// frame's start or before it: 0 or less): what it played from then on is set against what it was given only as
    /// closely as the device tells when it stood, some samples off. From when its echo comes, the echo's remains are
    /// held down as after a reset of the filter, until the filter has learnt the way again.
    void loudspeakerRanDry(int at);

private:
    struct Detector;
    struct Remains;
    void startFiltering();
    void resetFilter();
    void forgetFilterCheck();
    void echoMoved(int samples);
    void echoFoundMoved(int samples);
    /// How far the filter's reference lags the frames' for an echo that many samples late.
    int filterLagFor(int delay) const;
    /// Whether the filter's output (cleaned) adds sound to the captured frame rather than taking an echo out.
    bool adds(const int16_t *captured, const int16_t *cleaned);
    /// Whether speex reset its filter in the frame it just cleaned (captured as it came, cleaned as it left).
    bool filterWasReset(const int16_t *captured, const int16_t *cleaned);

    int mRate, mFrame;
    SpeexEchoState_ *mEcho = nullptr;
    SpeexPreprocessState_ *mSuppressor = nullptr;
    std::unique_ptr<Detector> mDetector;
    std::unique_ptr<Remains> mRemains;
    std::vector<int16_t> mReferences;  // what was played of late (twice the tail), the last frame's at the end
    int mMostLag;                      // how far the filter's reference may lag the frames' (the tail, in samples)
    int mFilterLag = 0;                // how far it does: the echo's delay less a margin, and its moves since
    double mLagOwed = 0;               // what the way followed of the echo's moves that the filter did not yet
    int mLagFollowed = 0;              // what the filter did, since the echo's delay was last found
    int mRemainsDelay = 0;             // the echo's delay in samples against the reference frames
    int mDetectedDelay = -1;           // and as the detector last found it
    std::vector<int16_t> mRaw, mTaken; // the frame as captured, and what the filter took out of it
    std::vector<int16_t> mCleaned, mLateFrame; // the filter's output, and the frame through the remains' stage
    bool mFiltering = false;                   // whether the filter and the suppressor run
    float mWeight = 0;                         // how much of the filter's estimate is taken out, 0 to 1
    float mGate = 1;           // 0 for a frame whose filter output was louder than the captured sound, else 1
    bool mLate = false;        // whether the output comes through the suppressor
    unsigned mMutedFrames = 0; // whether each of the last frames was muted, the last in the lowest bit
    size_t mGateSize = 1;      // the transform's size of the frame that mGate judges
    std::unique_ptr<SpectrumTransform> mGateTransform;
    std::vector<std::complex<double>> mGateSpectrum;
    std::vector<double> mGateTaper;
    // Speex's check for a filter gone wrong, followed as it makes it: its input (the captured frame without its DC,
    // pre-emphasised) against its output (pre-emphasised), and the frames in a row that the output outweighs it.
    double mNotchRadius, mNotch[2] = {0, 0}, mLastInput = 0, mLastOutput = 0;
    int mFilterAdding = 0;
    bool mLastCounted = false; // whether speex counted the frame before (its output over its input by speex's floor)
    std::vector<int32_t> mImpulse; // the filter's impulse response, read where it may have been reset
    long mRanDryIn = -1;           // the frames until the echo of what a loudspeaker played after it ran dry comes
};

/// The tail of a call's echo canceller: 200 ms at least, more when calibration measured a longer delay (-1: never).
int echoTailMs(int calibratedDelayMs);

/// The echo cancelling of a stream's microphone, whose blocks and the loudspeaker's each come at times of their own (20
/// ms at a time, or seconds at once from a device of long latency, a network or Bluetooth one, or a machine that was
/// busy): what is played is kept for as long as a block of the microphone may come after it was captured (keepMs), and
/// each captured frame is set against what was handed to the loudspeaker when it was captured (EchoCanceller), so that
/// the echo keeps its delay whatever the blocks. When a device's sample was captured or handed is told by its count,
/// from the device's most punctual blocks of the last seconds: a block that comes or goes late, or long, moves nothing;
/// a device whose samples come later than their count says (it lost some, its clock is slower, the stream was held up)
/// moves its times once that held for seconds. Mono at one rate.
class StreamEchoCanceller {
public:
    using Clock = std::chrono::steady_clock;
    /// The frames a turn of a stream's clock cleans at most (80 ms of sound in 20 ms): a block of 2 s is cleaned in
    /// half a second.
    static constexpr size_t FramesAtOnce = 4;

    StreamEchoCanceller(int rate, int frameSamples, int tailMs, int keepMs);
    ~StreamEchoCanceller();
    StreamEchoCanceller(const StreamEchoCanceller &) = delete;
    StreamEchoCanceller &operator=(const StreamEchoCanceller &) = delete;

    int rate() const { return mRate; }
    int frameSamples() const { return mFrame; }
    int tailMs() const { return mTailMs; }
    /// What was handed to the loudspeaker at the time given.
    void played(const int16_t *samples, size_t count, Clock::time_point at);
    /// What the queue's last play gave its device at the time given, at the queue's rate: what the loudspeaker
    /// plays, past what the queue cut, sample for sample.
    void played(const PlayQueue &queue, Clock::time_point at);
    /// What the microphone gave at the time given: it waits to be cleaned. Muted (the user muted the microphone),
    /// it is cleaned all the same, so that the filter keeps following the echo's way, and comes out as silence.
    void captured(const int16_t *samples, size_t count, Clock::time_point at, bool muted = false);
    /// Cleans what waits, a frame at a time and oldest first, appending it to out: that many frames at most (a part
    /// of a frame waits for the rest), more only where what waits would outlast what is kept of the played sound. A
    /// long block of the microphone is so cleaned over the next turns of its stream, a few frames at each, rather than
    /// in one turn that holds up the stream's clock (a block of 2 s takes some 25 ms to clean). A frame whose part of
    /// what was played has not all been handed to the loudspeaker yet waits for it (waitsForPlayed), for as long as
    /// the microphone gives 30 ms more after it at most: the frames go on from where the last one left off in what was
    /// played, which may run up to 30 ms ahead of what the times tell, past the 20 ms before its capture that they
    /// set a frame against.
    void clean(std::vector<int16_t> &out, size_t frames);
    /// Whether the last clean() left a frame waiting for what is played with it: it goes once the loudspeaker has
    /// been handed that (the stream plays its frame's sound and cleans again).
    bool waitsForPlayed() const { return mWaitsForPlayed; }
    /// Other devices: whether they make an echo, and when their samples were captured and played, is learnt anew.
    void restart();
    bool echoFound() const { return mCanceller->echoFound(); }
    int echoDelayMs() const { return mCanceller->echoDelayMs(); }

private:
    /// When a device's samples were captured or played, by their count.
    class SampleTimes {
    public:
        explicit SampleTimes(int rate) : mRate(rate) {}
        /// A block came or went at the time given, the device's sample `count` due then (a microphone's block's end, a
        /// loudspeaker's block's start).
        void note(Clock::time_point at, int64_t count);
        bool known() const { return !mNotes.empty(); }
        /// When the device's sample 0 was due, as its most punctual blocks of the last seconds tell.
        Clock::time_point origin() const { return mOrigin; }
        void clear() { mNotes.clear(); }

    private:
        int mRate;
        Clock::time_point mOrigin;
        std::deque<std::pair<Clock::time_point, Clock::time_point>> mNotes; // when each block came, the origin it told
    };

    int mRate, mFrame, mTailMs;
    size_t mKeep; // the samples played that are kept
    std::unique_ptr<EchoCanceller> mCanceller;
    SampleTimes mCapturedTimes, mPlayedTimes;
    int64_t mCapturedCount = 0, mPlayedCount = 0;
    int64_t mNextPlayed = -1; // the played sample that follows what the last frame was set against
    // The devices' times that the frames were last set by (where the times told).
    Clock::time_point mSetByCaptured, mSetByPlayed;
    std::deque<int16_t> mPlayed;
    std::vector<int16_t> mPending, mReference, mFromQueue;
    std::vector<uint8_t> mPendingMuted;    // for each sample that waits, whether it was captured muted
    std::unique_ptr<Resampler> mQueueRate; // from a queue's rate to the canceller's
    int64_t mRanDryAt = -1;  // the played sample from which the loudspeaker started again after it ran dry
    bool mEchoFound = false; // what was last logged
    bool mWaitsForPlayed = false;
};

} // namespace talvio
