#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvio {

class SoundStream;

/// Fades the sound that stops (`fading`) into the sound that goes on (`samples`, in place) over `count` samples, along
/// a raised cosine: where sound is cut out, the two sides meet without a step (a click).
void crossfade(int16_t *samples, const int16_t *fading, size_t count);

/// The sound of a stream waiting for its playback device, at the device's rate: a frame's time of sound goes in at
/// each frame's time of the stream, and the device takes what it can. Sound that waited here at every frame's time for
/// a second was never needed (the device started fuller than it had to, or its clock is slower than ours) and goes,
/// and never more than three frames wait (the rest of a burst the device could not take goes). Each cut fades the
/// sound before it into the sound after it over 5 ms. Used from one thread (the stream's).
class PlayQueue {
public:
    /// The device's rate; what waited goes.
    void setRate(int rate);
    int rate() const { return mRate; }
    void clear();
    /// What waits, oldest first; new sound is appended to it.
    std::vector<int16_t> &samples() { return mSamples; }
    size_t size() const { return mSamples.size(); }
    /// Once a frame's time, after the frame's sound was appended: gives the device what it takes, then cuts what waits
    /// as said above. What the device took, or -1 when it failed (what waits stays).
    long play(SoundStream &device);
    /// What the last play() gave the device, as it gave it (past the cuts, with their crossfades), after the silence
    /// the device played of its own before it (it ran dry): an echo canceller's reference is what the device plays.
    const std::vector<int16_t> &taken() const { return mTaken; }
    /// Whether the device ran dry before what the last play() gave it: what it played from then on is set against what
    /// it was given only as closely as the device tells when it stood.
    bool ranDry() const { return mRanDry; }
    /// The length of a cut's crossfade.
    size_t fadeSamples() const { return static_cast<size_t>(mRate / 200); }

private:
    // Takes `count` samples out from the front, the sound that would have played first faded into what follows them.
    void cut(size_t count);

    std::vector<int16_t> mSamples;
    std::vector<int16_t> mFading; // the sound a cut fades out (reused)
    std::vector<int16_t> mTaken;
    bool mRanDry = false;
    const SoundStream *mDevice = nullptr; // the device of the last play
    long mUnderruns = 0;                  // and its count of its underruns then
    int mRate = 8000;
    int mTicks = 0;           // frames' times in the current second
    size_t mLeast = SIZE_MAX; // the fewest samples that waited after the device took its share
    size_t mNeverNeeded = 0;  // what waited all through the last second: cut once the next frame follows it
};

} // namespace talvio
