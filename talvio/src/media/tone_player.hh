#pragma once

#include "base/stream_thread.hh"
#include "media/audio_file.hh"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
/// playing. Used from one thread. Stopping or replacing a tone never waits for its thread, which may be in the
/// middle of a paced write: the thread is asked to stop and joined by a later reap() once it has ended (or by the
/// destructor).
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
    /// Asks the tone playing to stop, without waiting for it.
    void stop();
    /// Joins the threads of the tones that have ended; never waits for one still running.
    void reap();
    /// Stops every tone and waits for their threads (when the core stops).
    void stopAndWait();
    /// Whether a tone is playing (false once a tone with an end has ended, or once it was asked to stop).
    bool playing() const { return mRun && !mRun->done; }
    /// The threads asked to stop or ended that are not joined yet.
    size_t unjoined() const { return mEnding.size() + (mRun && mRun->done ? 1 : 0); }

private:
    struct Run {
        StreamThread thread;
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
    };
    // Runs a tone's body on a thread of its own, in place of the tone playing.
    void start(std::function<void(const std::atomic<bool> &stop)> body);

    std::unique_ptr<Run> mRun;                 // the tone started last
    std::vector<std::unique_ptr<Run>> mEnding; // asked to stop, not joined yet
};

} // namespace talvio
