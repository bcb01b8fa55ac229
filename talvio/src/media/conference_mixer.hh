#pragma once

#include "media/sound_stream.hh"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvio {

/// The sound of a conference mixed on this machine: each member hears the others, never itself. The calls' streams
/// take part through sound devices of their own ("Conference: <mixer>/<member>", opened by SoundStream::open); the
/// local user through the core's devices, on a thread of the mixer (enterLocal). Mixed at 16 kHz mono.
class ConferenceMixer {
public:
    static constexpr int Rate = 16000;

    ConferenceMixer();
    ~ConferenceMixer();
    ConferenceMixer(const ConferenceMixer &) = delete;
    ConferenceMixer &operator=(const ConferenceMixer &) = delete;

    /// A new member: the identifier of the sound device its stream captures from (the others' sound) and plays into
    /// (its own sound).
    std::string addMember();
    void removeMember(const std::string &device);
    /// The local user takes part with the devices (false when the capture device cannot be opened) or leaves.
    bool enterLocal(const std::string &captureCard, const std::string &playbackCard);
    void leaveLocal();
    bool localIn() const { return mLocalThread.joinable(); }
    void setLocalMuted(bool muted) { mLocalMuted = muted; }
    bool localMuted() const { return mLocalMuted; }

    /// What a member says (at Rate).
    void push(int member, const int16_t *samples, size_t count);
    /// How loud the member of the device ("<mixer>/<member>") was over the last second: the mean square of its
    /// samples, 0 for a member that does not exist.
    double level(const std::string &device);
    /// What a member hears: the sum of what the others said since it last listened (silence where nothing came).
    void mixFor(int member, int16_t *out, size_t count);

    /// The mixer of a live conference by its number; null once it is gone.
    static std::shared_ptr<ConferenceMixer> find(int id);
    static std::shared_ptr<ConferenceMixer> create();

private:
    struct Member {
        std::vector<int16_t> ring = std::vector<int16_t>(Rate); // the last second said
        uint64_t written = 0;
        std::map<int, uint64_t> readBy; // how far each other member has heard it
    };
    int addMemberId();
    void removeMemberId(int member);
    void runLocal(std::unique_ptr<SoundStream> capture, std::unique_ptr<SoundStream> playback, int member);

    int mId = 0;
    std::mutex mMutex;
    std::map<int, Member> mMembers;
    int mNextMember = 1;
    std::thread mLocalThread;
    std::atomic<bool> mLocalStop{false};
    std::atomic<bool> mLocalMuted{false};
    int mLocalMember = 0;
};

/// A stream of a conference device ("<mixer>/<member>"): capture gives what the member hears, playback takes what
/// it says; both at real time. Null (error set) for a mixer or member that does not exist.
std::unique_ptr<SoundStream> openConferenceStream(const std::string &name, bool playback, int rate, std::string &error);

} // namespace talvio
