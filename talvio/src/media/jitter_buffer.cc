#include "media/jitter_buffer.hh"

#include <algorithm>
#include <utility>

namespace talvio {

int64_t JitterBuffer::extend(uint16_t sequence) {
    if (!mHaveFirst) {
        mHaveFirst = true;
        mHighest = sequence;
        return sequence;
    }
    // The extended number closest to the highest seen so far.
    const int64_t base = mHighest & ~int64_t(0xFFFF);
    int64_t candidate = base | sequence;
    if (candidate - mHighest > 0x8000)
        candidate -= 0x10000;
    else if (mHighest - candidate > 0x8000)
        candidate += 0x10000;
    if (candidate > mHighest) mHighest = candidate;
    return candidate;
}

void JitterBuffer::put(uint16_t sequence, uint32_t timestamp, const uint8_t *payload, size_t size) {
    const bool first = !mHaveFirst;
    const int64_t highest = mHighest;
    const int64_t number = extend(sequence);
    if (mStarted && number < mNext) {
        // Its turn has passed: the path needs more delay than the buffer holds.
        ++mLate;
        mWindowLate = true;
        if (mTarget < mMax / 2) {
            ++mTarget;
            ++mStretch;
        }
        return;
    }
    if (mPackets.count(number)) return; // a duplicate
    if (!first && number < highest) ++mReordered;
    Packet &p = mPackets[number];
    p.sequence = sequence;
    p.timestamp = timestamp;
    p.payload.assign(payload, payload + size);
    // A buffer this deep means the sender's clock runs ahead of ours: the oldest packets go.
    while (static_cast<int>(mPackets.size()) > mMax) {
        mPackets.erase(mPackets.begin());
        ++mDropped;
        if (mStarted) mNext = mPackets.begin()->first;
    }
    // A packet far from what is expected (the sender restarted its numbering) starts playing over.
    if (mStarted && number - mNext > 1000) {
        mPackets.clear();
        mPackets[number] = Packet{sequence, timestamp, std::vector<uint8_t>(payload, payload + size)};
        mStarted = false;
    }
}

JitterBuffer::Result JitterBuffer::take(Packet &out, const Packet **next) {
    if (next) *next = nullptr;
    if (!mStarted) {
        if (static_cast<int>(mPackets.size()) < mTarget) return Result::Empty;
        mStarted = true;
        mNext = mPackets.begin()->first;
        mEmptyTakes = 0;
        forgetLevel();
    }
    if (mPackets.empty()) {
        // Nothing came in time: played as lost a few times, then the buffer fills again before playing.
        mAheadTakes = 0;
        if (++mEmptyTakes > 5) {
            mStarted = false;
            return Result::Empty;
        }
        ++mNext;
        return Result::Lost;
    }
    mEmptyTakes = 0;
    followDelay();
    if (mStretch > 0) {
        // One frame more before the next packet: the delay grows by a packet.
        --mStretch;
        return Result::Lost;
    }
    auto first = mPackets.begin();
    if (first->first == mNext) {
        out = std::move(first->second);
        mPackets.erase(first);
        ++mNext;
        return Result::Packet;
    }
    // A gap: the packet right after the missing one helps concealing it (it may carry a copy of it, and the sound
    // goes on into it); one further on says nothing of this one.
    if (next && first->first == mNext + 1) *next = &first->second;
    ++mNext;
    return Result::Lost;
}

// Over each 5 s, the fewest packets waiting at a take: when that never fell below the target plus one and nothing came
// late, a packet of delay was never needed, and one packet is surplus (the target eases back toward where it
// started). A second in a row with two packets or more at every take beyond the target and beyond where the buffer
// stood most of the last five seconds (the median of the packets held at a take) is a backlog: what never fell below
// that is surplus too, for the caller to take at once (one packet at a time every 5 s would keep most of a backlog of
// 200 ms for half a minute). A delay spike of the path (packets held back, then delivered at once) takes the buffer
// down for a moment and back where it stood, never above, and one that drained it starts it again where it stands
// (the packets held back, the delay that path just needed): the depth the spikes need stays, however far apart they
// come, while the target eases back between them.
void JitterBuffer::followDelay() {
    const int held = static_cast<int>(mPackets.size());
    ++mHeldCounts[mSecond][static_cast<size_t>(std::min(held, HeldCounted - 1))];
    if (mAheadTakes == 0) mAheadBase = std::max(mTarget, heldMostly());
    if (held >= mAheadBase + 2) {
        mAheadLow = mAheadTakes++ == 0 ? held : std::min(mAheadLow, held);
        if (mAheadTakes >= 50) {
            mSurplus += mAheadLow - mAheadBase;
            mAheadTakes = 0;
            // Where the backlog held the buffer is not where it stands.
            const auto base = static_cast<size_t>(mAheadBase);
            for (auto &second : mHeldCounts)
                for (size_t count = base + 1; count < second.size(); ++count)
                    second[base] = static_cast<uint16_t>(second[base] + std::exchange(second[count], 0));
        }
    } else {
        mAheadTakes = 0;
    }
    if (++mSecondTakes >= 50) {
        mSecond = (mSecond + 1) % mHeldCounts.size();
        mHeldCounts[mSecond].fill(0);
        mSecondTakes = 0;
    }
    mWindowLow = std::min(mWindowLow, held);
    if (++mWindowTakes < 250) return;
    if (!mWindowLate) {
        if (mTarget > mLeast) --mTarget;
        if (mWindowLow > mTarget && mPackets.size() > 1) ++mSurplus;
    }
    mWindowTakes = 0;
    mWindowLow = 1000;
    mWindowLate = false;
}

int JitterBuffer::heldMostly() const {
    int takes = 0;
    for (const auto &second : mHeldCounts)
        for (int count : second)
            takes += count;
    if (takes == 0) return 0;
    for (size_t held = 0, below = 0; held < HeldCounted; ++held) {
        for (const auto &second : mHeldCounts)
            below += second[held];
        if (2 * below >= static_cast<size_t>(takes)) return static_cast<int>(held);
    }
    return HeldCounted - 1;
}

int JitterBuffer::takeSurplus() { return std::exchange(mSurplus, 0); }

void JitterBuffer::reset() {
    mPackets.clear();
    mStarted = false;
    mHaveFirst = false;
    mEmptyTakes = 0;
    mTarget = mLeast;
    mStretch = 0;
    mWindowTakes = 0;
    mWindowLow = 1000;
    mWindowLate = false;
    mSurplus = 0;
    forgetLevel();
}

void JitterBuffer::forgetLevel() {
    mAheadTakes = 0;
    mSecondTakes = 0;
    mSecond = 0;
    for (auto &second : mHeldCounts)
        second.fill(0);
}

} // namespace talvio
