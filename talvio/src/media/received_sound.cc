/*
 * Turns jitter buffer packets into one playable frame per next() call, with decode() as the step
 * for both skipped and played packets. Each decode() overwrites mDecoded, so next() saves the
 * start of the first skipped frame in mFadeOut before going on. A fade that finds no sound to go
 * into stays owed until a later next() or clear().
 */
#include "media/received_sound.hh"
#include "media/audio_codec.hh"
#include "media/play_queue.hh"

#include <algorithm>

namespace talvio {

int ReceivedSound::decode(JitterBuffer &jitter, AudioCodec &codec, JitterBuffer::Result &result) {
    const int capacity = codec.sampleRate() / 10; // up to 100 ms per packet
    if (mDecoded.size() < static_cast<size_t>(capacity)) mDecoded.resize(static_cast<size_t>(capacity));
    JitterBuffer::Packet packet;
    const JitterBuffer::Packet *next = nullptr;
    int n = 0;
    switch (result = jitter.take(packet, &next)) {
        case JitterBuffer::Result::Packet:
            n = codec.decode(packet.payload.data(), packet.payload.size(), mDecoded.data(), capacity);
            if (n < 0) n = codec.conceal(nullptr, 0, mDecoded.data(), capacity);
            break;
        case JitterBuffer::Result::Lost:
            n = codec.conceal(next ? next->payload.data() : nullptr, next ? next->payload.size() : 0, mDecoded.data(),
                              capacity);
            break;
        case JitterBuffer::Result::Empty:
            n = codec.frameSamples();
            std::fill(mDecoded.begin(), mDecoded.begin() + n, 0);
            codec.restart();
            break;
    }
    return n;
}

int ReceivedSound::next(JitterBuffer &jitter, AudioCodec &codec) {
    mSkipped = 0;
    JitterBuffer::Result result;
    if (const int surplus = jitter.takeSurplus(); surplus > 0) {
        for (; mSkipped < surplus; ++mSkipped) {
            const int n = decode(jitter, codec, result);
            // Running empty ends the skipping early and is not counted, so mSkipped can end below
            // surplus.
            if (n <= 0 || result == JitterBuffer::Result::Empty) break;
            // At 8000 Hz this keeps 40 samples (5 ms), or the whole frame if it is shorter; later
            // skipped frames leave it alone, since the first is what would have played next.
            if (mSkipped == 0)
                mFadeOut.assign(mDecoded.begin(), mDecoded.begin() + std::min(n, codec.sampleRate() / 200));
        }
    }
    const int n = decode(jitter, codec, result);
    if (n > 0 && !mFadeOut.empty()) {
        crossfade(mDecoded.data(), mFadeOut.data(), std::min(static_cast<size_t>(n), mFadeOut.size()));
        mFadeOut.clear();
    }
    return n;
}

void ReceivedSound::clear() { mFadeOut.clear(); }

} // namespace talvio
