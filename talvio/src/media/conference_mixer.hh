#pragma once

#include "media/sound_queue.hh"
#include "media/sound_stream.hh"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvio {

/// The sound of a conference mixed on this machine: each member hears the others, never itself. The calls' streams
/// take part through sound devices of their own ("Conference: <mixer>/<member>", opened by SoundStream::open); the
/// local user through the core's devices (enterLocal). Mixed at 16 kHz mono on a clock of the mixer's own, a thread
/// that mixes a frame (20 ms) at each 20 ms: what each member says waits in a queue of its own (SoundQueue: a burst of
/// a microphone waits there whole, within 3 s, and reaches the others late, never faster than real time) and a frame of
/// it goes into each turn's mix, silence when none came; what each member hears waits for its stream. The local user's
/// devices are served at each turn too, apart: whatever the microphone gave goes into the user's queue (through an echo
/// canceller whose reference is what the loudspeaker is given), and the loudspeaker is given the turn's frame whatever
/// the microphone did.
class ConferenceMixer {
public:
    static constexpr int Rate = 16000;
    static constexpr int FrameSamples = Rate / 50;

    ConferenceMixer();
    ~ConferenceMixer();
    ConferenceMixer(const ConferenceMixer &) = delete;
    ConferenceMixer &operator=(const ConferenceMixer &) = delete;

    /// A new member: the identifier of the sound device its stream captures from (the others' sound) and plays into
    /// (its own sound).
    std::string addMember();
    void removeMember(const std::string &device);
    /// The local user takes part with the devices (false when the capture device cannot be opened) or leaves. With
    /// echo cancelling, what the microphone hears of the loudspeaker is taken out as in a call (echoDelayMs: the
    /// calibrated delay, -1 when never measured).
    bool enterLocal(const std::string &captureCard, const std::string &playbackCard, bool echoCancellation,
                    int echoDelayMs);
    /// The same with devices already open (false without a capture device; playback may be null): echoCancellation
    /// here says that what the playback device plays may come back into the capture device.
    bool enterLocal(std::unique_ptr<SoundStream> capture, std::unique_ptr<SoundStream> playback, bool echoCancellation,
                    int echoDelayMs);
    void leaveLocal();
    bool localIn() const { return mLocalIn; }
    void setLocalMuted(bool muted) { mLocalMuted = muted; }
    bool localMuted() const { return mLocalMuted; }

    /// What a member says (at Rate): it waits in the member's queue for the mix's turns.
    void say(int member, const int16_t *samples, size_t count);
    /// What the mix made for the member to hear since it last listened (at Rate, oldest first), up to most samples
    /// into out; when nothing waits, waits for the mix's next turn until the time given. The samples given.
    size_t hear(int member, int16_t *out, size_t most, std::chrono::steady_clock::time_point until);
    /// How loud the member of the device ("<mixer>/<member>") was over the last second: the mean square of what it
    /// said, 0 for a member that does not exist.
    double level(const std::string &device);

    /// The mixer of a live conference by its number; null once it is gone.
    static std::shared_ptr<ConferenceMixer> find(int id);
    static std::shared_ptr<ConferenceMixer> create();

private:
    struct Member {
        SoundQueue said;                                               // what it said, waiting for the mix
        std::vector<int16_t> own = std::vector<int16_t>(FrameSamples); // its frame in the current turn
        std::deque<int16_t> heard;        // what the mix made for it, waiting for its stream
        std::array<double, 50> squares{}; // its frames' sums of squares over the last second
        Member();
    };
    struct Local;
    int addMemberId();
    void removeMemberId(int member);
    void run();
    void turn();
    size_t mixLocked(int held);
    void takeLocked(Member &m, size_t slot);
    void hearLocked(int heard);
    void hearOne(Member &m);
    void captureLocal(Local &local);
    void playLocal(Local &local);

    int mId = 0;
    std::mutex mMutex;              // the members
    std::condition_variable mWake;  // members came, or the mixer stops
    std::condition_variable mMixed; // a turn gave the members what they hear
    std::map<int, Member> mMembers;
    int mNextMember = 1;
    size_t mTurns = 0;
    std::vector<int> mSum;
    bool mStop = false;
    // The local user's devices: used by the turns, given and taken back by enterLocal and leaveLocal. Taken before
    // mMutex, never while it is held.
    std::mutex mLocalMutex;
    std::unique_ptr<Local> mLocal;
    std::atomic<bool> mLocalIn{false};
    std::atomic<bool> mLocalMuted{false};
    std::thread mThread; // last: it starts once the rest is made
};

/// A stream of a conference device ("<mixer>/<member>"): capture gives what the member hears as the mix makes it (a
/// blocking read waits for it), playback takes what it says. Null (error set) for a mixer or member that does not
/// exist.
std::unique_ptr<SoundStream> openConferenceStream(const std::string &name, bool playback, int rate, bool blocking,
                                                  std::string &error);

} // namespace talvio
