#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace talvio {

/// Orders the audio packets of one source by sequence number and gives them out one at a time, at the pace of the
/// playback device: a packet that is missing when its turn comes is reported lost (for concealment), a packet that
/// comes after its turn is dropped, and a buffer that grows beyond what the network's jitter needs (the peer's clock
/// runs faster than ours) drops its oldest packets. The delay it holds follows the path: each packet that comes too
/// late adds one packet of delay (one frame concealed more, up to packetsMax / 2), and a delay that was never needed
/// for 5 s gives one back (a packet of surplus). Two packets or more held at every take for a second beyond the target
/// and beyond where the buffer stood most of the seconds before (the thread that plays them was held up while they kept
/// coming) is a backlog, not jitter: the path's spikes take the buffer down and back, never above where it stood, and
/// one that drained it starts it again with what it held back, where it then stands. takeSurplus() tells the surplus,
/// for the caller to take at once and not play (decoded, so that the codec goes through it, and faded over:
/// ReceivedSound). Used from one thread.
class JitterBuffer {
public:
    struct Packet {
        uint16_t sequence = 0;
        uint32_t timestamp = 0;
        std::vector<uint8_t> payload;
    };
    enum class Result { Packet, Lost, Empty };

    /// packetsTarget: packets held before playing starts (the delay that absorbs jitter).
    explicit JitterBuffer(int packetsTarget = 3, int packetsMax = 12)
        : mTarget(packetsTarget), mLeast(packetsTarget), mMax(packetsMax) {}

    void put(uint16_t sequence, uint32_t timestamp, const uint8_t *payload, size_t size);
    /// The next packet in order (Packet), a gap where it should be (Lost: next holds the packet that follows the
    /// missing one when it is there), or nothing to play (Empty: not started, or drained).
    Result take(Packet &out, const Packet **next);
    /// The packets of delay found not needed since the last call (0 when none): a backlog's, or the one a delay not
    /// needed for 5 s gives back. The caller takes that many more at once.
    int takeSurplus();
    void reset();

    size_t size() const { return mPackets.size(); }
    unsigned long late() const { return mLate; }
    unsigned long dropped() const { return mDropped; }
    /// Packets that came after a later one and still in time: put back in their place.
    unsigned long reordered() const { return mReordered; }
    /// The delay the buffer holds now, in packets.
    int depth() const { return static_cast<int>(mPackets.size()); }
    /// The delay it aims at, in packets.
    int target() const { return mTarget; }

private:
    int64_t extend(uint16_t sequence);
    void followDelay();
    /// The median of the packets held at a take over the last five seconds (0 before any take).
    int heldMostly() const;
    /// Where the buffer stood is forgotten: it stands where it starts (again).
    void forgetLevel();

    int mTarget;
    int mLeast; // the target it starts with, and never goes below
    int mMax;
    int mStretch = 0;      // frames to conceal before the next packet, to add delay
    int mWindowTakes = 0;  // takes in the current 5 s
    int mWindowLow = 1000; // the fewest packets held at a take in them
    bool mWindowLate = false;
    int mAheadTakes = 0; // takes in a row with two packets or more beyond mAheadBase
    int mAheadBase = 0;  // the target, or where the buffer stood most of the five seconds before them when higher
    int mAheadLow = 0;   // the fewest packets held at a take in them
    int mSurplus = 0;
    // How many takes found each number of packets held, in the current second and the four before it.
    static constexpr int HeldCounted = 16;
    std::array<std::array<uint16_t, HeldCounted>, 5> mHeldCounts{};
    size_t mSecond = 0;   // the current second's
    int mSecondTakes = 0; // takes in it
    bool mStarted = false;
    bool mHaveFirst = false;
    int64_t mHighest = 0;
    int64_t mNext = 0;
    int mEmptyTakes = 0;
    std::map<int64_t, Packet> mPackets;
    unsigned long mLate = 0;
    unsigned long mDropped = 0;
    unsigned long mReordered = 0;
};

} // namespace talvio
