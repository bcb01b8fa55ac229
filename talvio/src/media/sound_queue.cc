#include "media/sound_queue.hh"
#include "media/play_queue.hh"

#include <algorithm>

namespace talvio {

void SoundQueue::setSizes(size_t frame, size_t most) {
    mFrame = std::max<size_t>(frame, 1);
    mMost = std::max(most, 2 * mFrame);
    clear();
}

void SoundQueue::clear() {
    // What still waited goes unsent too (a new device's sound starts with no delay of the old one's).
    mDropped += size();
    mSamples.clear();
    mHead = 0;
    mTakes = 0;
    mLeast = SIZE_MAX;
}

void SoundQueue::compact() {
    if (mHead == 0 || mHead < mSamples.size() / 2) return;
    mSamples.erase(mSamples.begin(), mSamples.begin() + static_cast<long>(mHead));
    mHead = 0;
}

void SoundQueue::cut(size_t count) {
    count = std::min(count, size());
    const size_t fade = std::min(mFrame / 4, size() - count);
    int16_t *start = mSamples.data() + mHead;
    mFading.assign(start, start + fade);
    crossfade(start + count, mFading.data(), fade);
    mHead += count;
    mDropped += count;
    compact();
}

void SoundQueue::push(const int16_t *samples, size_t count) {
    mSamples.insert(mSamples.end(), samples, samples + count);
    if (size() > mMost) cut(size() - mMost);
}

bool SoundQueue::take(int16_t *out) {
    const bool whole = size() >= mFrame;
    if (whole) {
        std::copy_n(mSamples.data() + mHead, mFrame, out);
        mHead += mFrame;
        compact();
    }
    mLeast = std::min(mLeast, whole ? size() : 0);
    if (++mTakes >= Window) {
        // What waited all through was never needed: a quarter of a frame of it stays, for the device's blocks that
        // come a little later than before.
        const size_t keep = mFrame / 4;
        if (mLeast >= 2 * keep) cut(mLeast - keep);
        mTakes = 0;
        mLeast = SIZE_MAX;
    }
    return whole;
}

} // namespace talvio
