#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvio {

/// Sound that comes in blocks of any size (a device that gives 20 ms at a time, or seconds at once: a source of long
/// latency, a network or Bluetooth source, a machine that was busy) and goes a frame at a time at each turn of a
/// clock of its own (a call sending its packets, a conference mixing). What waits beyond the bound goes, oldest first;
/// and delay that was never needed goes too: what still waited after every take for 5 s goes, but for a quarter of a
/// frame (5 ms, for the device's blocks that come a little later than before), so that a burst of the device once, or
/// a block that came just after its frame's time, does not add its length to the delay for the rest of the call. Each
/// cut fades the sound before it into the sound after it over a quarter of a frame. Used from one thread, or under its
/// user's lock.
class SoundQueue {
public:
    /// Clock turns in the window over which the delay not needed is judged (5 s of 20 ms frames).
    static constexpr int Window = 250;

    /// The samples of a frame and the most that wait; what waited goes.
    void setSizes(size_t frame, size_t most);
    /// What waits goes (counted as dropped).
    void clear();
    /// New sound after what waits; the oldest goes beyond the bound.
    void push(const int16_t *samples, size_t count);
    /// The next frame into out, when a whole frame waits; false (out untouched) when less than a frame waits.
    bool take(int16_t *out);
    size_t size() const { return mSamples.size() - mHead; }
    size_t frame() const { return mFrame; }
    /// Samples that went unsent since the start (beyond the bound, delay not needed, or cleared).
    uint64_t dropped() const { return mDropped; }

private:
    // Takes count samples from the front, the sound that would have gone first faded into what follows them.
    void cut(size_t count);
    void compact();

    std::vector<int16_t> mSamples;
    size_t mHead = 0; // where what waits starts in mSamples
    std::vector<int16_t> mFading;
    size_t mFrame = 160;
    size_t mMost = 160 * 150;
    int mTakes = 0;           // takes in the current window
    size_t mLeast = SIZE_MAX; // the fewest samples that waited after a take in it (0 after a frame missed)
    uint64_t mDropped = 0;
};

} // namespace talvio
