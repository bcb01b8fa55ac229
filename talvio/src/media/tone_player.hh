#pragma once

#include "media/audio_file.hh"

#include <atomic>
#include <string>
#include <thread>

namespace talvio {

/// A local tone: one or two frequencies, on for onMs then off for offMs, repeated (repeat 0: until stopped).
struct ToneSpec {
    double low = 0;
    double high = 0; // 0: a single frequency
    int onMs = 0;
    int offMs = 0;
    int repeat = 1;
    double amplitude = 0.25; // peak of each frequency, of full scale
};

/// The DTMF tone of a digit (0-9, *, #, A-D; ITU-T Q.23) lasting durationMs; false for another character.
bool dtmfTone(char digit, int durationMs, ToneSpec &out);
/// Call progress tones (ITU-T E.180): ringback 425 Hz 1 s on 4 s off, busy 425 Hz 0.5 s on 0.5 s off three times,
/// call waiting 425 Hz 0.2 s on 0.2 s off twice.
ToneSpec ringbackTone();
ToneSpec busyTone();
ToneSpec callWaitingTone();

/// Plays tones on a playback device, on a thread of its own at the device's pace; a new tone replaces the one
/// playing. Used from one thread.
class TonePlayer {
public:
    TonePlayer() = default;
    ~TonePlayer();
    TonePlayer(const TonePlayer &) = delete;
    TonePlayer &operator=(const TonePlayer &) = delete;

    /// false when the device cannot be opened.
    bool play(const std::string &card, const ToneSpec &tone);
    /// Plays the sound over and over (a ring tone) until stopped or replaced; false when the device cannot be
    /// opened at the sound's format.
    bool loop(const std::string &card, const PcmData &sound);
    void stop();
    /// Whether a tone is playing (false once a tone with an end has ended).
    bool playing() const { return mThread.joinable() && !mDone; }

private:
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mDone{true};
};

} // namespace talvio
