#pragma once

#include "media/jitter_buffer.hh"

#include <cstdint>
#include <vector>

namespace talvio {

class AudioCodec;

/// A stream's received sound, a frame at a time, at the codec's rate: from the jitter buffer through the codec. The
/// delay the jitter buffer tells it no longer needs (a backlog: the stream's thread was held up while the packets kept
/// coming; or a packet of delay not needed for 5 s) is skipped: its packets are decoded, so that the codec goes through
/// them, and not played, the sound that would have come first faded into the frame after them. Used from one thread
/// (the stream's).
class ReceivedSound {
public:
    /// The next frame into samples(): its packet decoded, concealed when the packet is missing, or silence when there
    /// is nothing to play. The number of samples (none when the codec gave nothing).
    int next(JitterBuffer &jitter, AudioCodec &codec);
    int16_t *samples() { return mDecoded.data(); }
    /// The packets that the last next() skipped (0 when none).
    int skipped() const { return mSkipped; }
    /// A new codec or device: no fade is owed.
    void clear();

private:
    int decode(JitterBuffer &jitter, AudioCodec &codec, JitterBuffer::Result &result);

    std::vector<int16_t> mDecoded; // a packet's sound
    std::vector<int16_t> mFadeOut; // the start of the sound skipped with a backlog, faded into what follows
    int mSkipped = 0;
};

} // namespace talvio
