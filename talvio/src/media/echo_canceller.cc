#include "media/echo_canceller.hh"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <vector>

namespace talvio {

EchoCanceller::EchoCanceller(int rate, int frameSamples, int tailMs) : mFrame(frameSamples) {
    mEcho = speex_echo_state_init(frameSamples, rate * tailMs / 1000);
    speex_echo_ctl(mEcho, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    mPreprocess = speex_preprocess_state_init(frameSamples, rate);
    // The preprocessor only takes out what is left of the echo. Its noise suppression stays off: it takes steady
    // sounds for noise, so that tones, music and the steady parts of a voice came out weakened or cut (a multi-tone
    // signal through a call was 70 % faithful with it, 99 % without).
    int off = 0;
    speex_preprocess_ctl(mPreprocess, SPEEX_PREPROCESS_SET_DENOISE, &off);
    speex_preprocess_ctl(mPreprocess, SPEEX_PREPROCESS_SET_ECHO_STATE, mEcho);
}

EchoCanceller::~EchoCanceller() {
    if (mPreprocess) speex_preprocess_state_destroy(mPreprocess);
    if (mEcho) speex_echo_state_destroy(mEcho);
}

void EchoCanceller::process(int16_t *captured, const int16_t *reference) {
    std::vector<int16_t> silence;
    if (!reference) {
        silence.assign(static_cast<size_t>(mFrame), 0);
        reference = silence.data();
    }
    std::vector<int16_t> out(static_cast<size_t>(mFrame));
    speex_echo_cancellation(mEcho, captured, reference, out.data());
    speex_preprocess_run(mPreprocess, out.data());
    std::copy(out.begin(), out.end(), captured);
}

} // namespace talvio
