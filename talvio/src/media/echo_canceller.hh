#pragma once

#include <cstdint>

struct SpeexEchoState_;
struct SpeexPreprocessState_;

namespace talvio {

/// Echo cancelling of captured sound (speexdsp): each captured frame is cleaned of what the loudspeaker played (the
/// reference frame), the echo's remains suppressed; steady sound is left alone (no noise suppression). Mono frames of
/// a fixed size at one rate.
class EchoCanceller {
public:
    /// tailMs: the longest echo it removes.
    EchoCanceller(int rate, int frameSamples, int tailMs = 200);
    ~EchoCanceller();
    EchoCanceller(const EchoCanceller &) = delete;
    EchoCanceller &operator=(const EchoCanceller &) = delete;

    int frameSamples() const { return mFrame; }
    /// Cleans captured in place; reference is the frame played at about the same time (null: silence).
    void process(int16_t *captured, const int16_t *reference);

private:
    int mFrame;
    SpeexEchoState_ *mEcho = nullptr;
    SpeexPreprocessState_ *mPreprocess = nullptr;
};

} // namespace talvio
