#include "media/play_queue.hh"
#include "media/sound_stream.hh"

#include <algorithm>
#include <cmath>

namespace talvio {

void crossfade(int16_t *samples, const int16_t *fading, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const double rise = 0.5 - 0.5 * std::cos(M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(count));
        const double v = rise * samples[i] + (1 - rise) * fading[i];
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
}

void PlayQueue::setRate(int rate) {
    mRate = rate > 0 ? rate : 8000;
    clear();
}

void PlayQueue::clear() {
    mSamples.clear();
    mTaken.clear();
    mTicks = 0;
    mLeast = SIZE_MAX;
    mNeverNeeded = 0;
}

void PlayQueue::cut(size_t count) {
    count = std::min(count, mSamples.size());
    const size_t fade = std::min(fadeSamples(), mSamples.size() - count);
    mFading.assign(mSamples.begin(), mSamples.begin() + static_cast<long>(fade));
    crossfade(mSamples.data() + count, mFading.data(), fade);
    mSamples.erase(mSamples.begin(), mSamples.begin() + static_cast<long>(count));
}

long PlayQueue::play(SoundStream &device) {
    mTaken.clear();
    if (mNeverNeeded > 0) {
        // A fade's worth stays (to go at the next second's cut) when the sound after it is not there yet.
        const size_t fade = fadeSamples();
        cut(std::min(mNeverNeeded, mSamples.size() > fade ? mSamples.size() - fade : 0));
        mNeverNeeded = 0;
    }
    const long written = device.write(mSamples.data(), static_cast<long>(mSamples.size()));
    if (written < 0) return written;
    // (Less than none: the silence told before played shorter than told, and what the device took comes that much
    // earlier: what it played meanwhile is left out.)
    const long silence = device.silenceBeforeWrite();
    const long took = std::min(written, static_cast<long>(mSamples.size()));
    mTaken.assign(static_cast<size_t>(std::max(0L, silence)), 0);
    mTaken.insert(mTaken.end(), mSamples.begin() + std::min(took, std::max(0L, -silence)), mSamples.begin() + took);
    // An underrun is told with the first sound the device took after it (its silence, what followed it).
    if (&device != mDevice) {
        mDevice = &device;
        mUnderruns = device.underruns();
    }
    mRanDry = !mTaken.empty() && device.underruns() != mUnderruns;
    if (!mTaken.empty()) mUnderruns = device.underruns();
    mSamples.erase(mSamples.begin(), mSamples.begin() + std::min(written, static_cast<long>(mSamples.size())));
    mLeast = std::min(mLeast, mSamples.size());
    if (++mTicks >= 50) {
        mNeverNeeded = mLeast;
        mTicks = 0;
        mLeast = SIZE_MAX;
    }
    const size_t frame = static_cast<size_t>(mRate / 50);
    if (mSamples.size() > frame * 3) {
        cut(mSamples.size() - frame);
        mNeverNeeded = 0;
    }
    return written;
}

} // namespace talvio
