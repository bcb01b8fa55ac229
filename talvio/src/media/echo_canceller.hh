#pragma once

#include <cstdint>
#include <memory>

struct SpeexEchoState_;
struct SpeexPreprocessState_;

namespace talvio {

/// Echo cancelling of captured sound: each captured frame is cleaned of what the loudspeaker played (the reference
/// frame). An adaptive filter (speexdsp) models the way from the loudspeaker to the microphone and a suppressor takes
/// out what the filter leaves of the echo, both only while an echo of the reference is found in the captured sound (a
/// delay between the two that holds over seconds): with nothing coming back, the filter still fits chance likenesses
/// between the two directions while both carry sound and would take out part of the voice or tones being sent. With no
/// echo found, the captured sound goes through as it is and without delay; while one is, a frame (20 ms) late, the
/// suppressor's delay. Mono frames of a fixed size at one rate.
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
    /// Whether an echo of the reference was found in the captured sound (and is being taken out).
    bool echoFound() const;
    /// The echo's delay in ms when one was found, else -1.
    int echoDelayMs() const;

private:
    struct Detector;

    int mFrame;
    SpeexEchoState_ *mEcho = nullptr;
    SpeexPreprocessState_ *mSuppressor = nullptr;
    std::unique_ptr<Detector> mDetector;
    float mWeight = 0;  // how much of the filter's estimate is taken out, 0 to 1
    float mGate = 1;    // 0 for a frame whose filter output was louder than the captured sound, else 1
    bool mLate = false; // whether the output comes through the suppressor
};

} // namespace talvio
