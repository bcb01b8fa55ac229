#pragma once

#include "talvio/types.hh"
#include "talvio/video.hh"

#include <ctime>
#include <memory>
#include <utility>

namespace talvio {

/// A member of a chat room or conference.
class Participant {
public:
    enum class Role { Speaker = 0, Listener = 1, Unknown = 2 };

    explicit Participant(std::shared_ptr<const Address> address, bool admin = false, time_t creationTime = 0)
        : mAddress(std::move(address)), mAdmin(admin), mCreationTime(creationTime) {}

    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    bool isAdmin() const { return mAdmin; }
    void setAdmin(bool admin) { mAdmin = admin; }
    bool isFocus() const { return false; }
    time_t getCreationTime() const { return mCreationTime; }
    Role getRole() const { return Role::Unknown; }

private:
    std::shared_ptr<const Address> mAddress;
    bool mAdmin;
    time_t mCreationTime;
};

/// A device of a conference participant (a local conference: the participant's call).
class ParticipantDevice {
public:
    enum class State {
        Joining = 0,
        Present = 1,
        Leaving = 2,
        Left = 3,
        ScheduledForJoining = 4,
        ScheduledForLeaving = 5,
        OnHold = 6,
        Alerting = 7,
        MutedByFocus = 8
    };
    explicit ParticipantDevice(std::shared_ptr<const Address> address, State state = State::Joining)
        : mAddress(std::move(address)), mState(state) {}
    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    State getState() const { return mState; }
    void setState(State state) { mState = state; }
    /// Whether the device takes part (present), as opposed to joining, on hold or gone.
    bool isInConference() const { return mState == State::Present; }
    /// Whether the device shares its screen (local conferences share none).
    bool screenSharingEnabled() const { return false; }
    /// A new window id for the device's video (a local conference: what its call receives): the id of a new
    /// VideoSink (video.hh), which carries one reference for the caller (VideoSink::adopt or VideoSink::release).
    void *createNativeVideoWindowId() const;
    /// Sends the device's video to the sink with that id (null: to none); the sink gets the newest picture at once.
    void setNativeVideoWindowId(void *windowId);
    void *getNativeVideoWindowId() const;
    /// The call whose received video is the device's (set by the local conference).
    void setCall(const std::weak_ptr<Call> &call) { mCall = call; }

private:
    std::shared_ptr<const Address> mAddress;
    State mState;
    std::weak_ptr<Call> mCall;
    std::shared_ptr<VideoSink> mSink;
};

/// Listener of a ParticipantDevice (no callback is called yet).
class ParticipantDeviceListener {
public:
    virtual ~ParticipantDeviceListener() = default;
};

} // namespace talvio
