/*
 * Converts mono 16-bit sound between two rates with a Speex resampler, appending to the caller's
 * vector; while mState is null, samples are appended unchanged.
 */
#include "media/resampler.hh"

#include <speex/speex_resampler.h>

namespace talvio {

Resampler::~Resampler() {
    if (mState) speex_resampler_destroy(mState);
}

void Resampler::setRates(int from, int to) {
    // The same pair of rates keeps mState, and with it the filter's history from one block to the
    // next.
    if (from == mFrom && to == mTo) return;
    if (mState) speex_resampler_destroy(mState);
    mState = nullptr;
    mFrom = from;
    mTo = to;
    if (from == to || from <= 0 || to <= 0) return;
    int err = 0;
    mState = speex_resampler_init(1, static_cast<spx_uint32_t>(from), static_cast<spx_uint32_t>(to), 3, &err);
    if (err != RESAMPLER_ERR_SUCCESS) mState = nullptr;
}

void Resampler::process(const int16_t *samples, size_t count, std::vector<int16_t> &out) {
    if (!mState) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    const size_t at = out.size();
    // 160 samples from 8000 to 48000 Hz get 960 + 16 places; the call sets outLength to what it
    // wrote, and the rest is cut off.
    out.resize(at + count * static_cast<size_t>(mTo) / static_cast<size_t>(mFrom) + 16);
    spx_uint32_t inLength = static_cast<spx_uint32_t>(count);
    spx_uint32_t outLength = static_cast<spx_uint32_t>(out.size() - at);
    speex_resampler_process_int(mState, 0, samples, &inLength, out.data() + at, &outLength);
    out.resize(at + outLength);
}

} // namespace talvio
