#pragma once

#include "talvio/chat_room.hh"
#include "talvio/enums.hh"
#include "talvio/types.hh"
#include "talvio/video.hh"

#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace talvio {

class ParticipantDevice;
class ParticipantDeviceListener;

/// A member of a chat room or conference.
class Participant {
public:
    enum class Role { Speaker = 0, Listener = 1, Unknown = 2 };

    explicit Participant(std::shared_ptr<const Address> address, bool admin = false, time_t creationTime = 0)
        : mAddress(std::move(address)), mAdmin(admin), mCreationTime(creationTime) {}

    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    bool isAdmin() const { return mAdmin; }
    void setAdmin(bool admin) { mAdmin = admin; }
    /// Whether this participant is the conference server itself (never listed among the participants).
    bool isFocus() const { return mFocus; }
    void setFocus(bool focus) { mFocus = focus; }
    time_t getCreationTime() const { return mCreationTime; }
    void setCreationTime(time_t time) { mCreationTime = time; }
    Role getRole() const { return mRole; }
    void setRole(Role role) { mRole = role; }
    /// End-to-end encryption is not available: ClearText.
    ChatRoom::SecurityLevel getSecurityLevel() const { return ChatRoom::SecurityLevel::ClearText; }
    /// The participant's devices in a conference a server hosts (as its notifications list them); a local
    /// conference's participants have their device in the conference's device list only.
    std::list<std::shared_ptr<ParticipantDevice>> getDevices() const { return mDevices; }
    void setDevices(std::list<std::shared_ptr<ParticipantDevice>> devices) { mDevices = std::move(devices); }

private:
    std::shared_ptr<const Address> mAddress;
    bool mAdmin;
    time_t mCreationTime;
    bool mFocus = false;
    Role mRole = Role::Unknown;
    std::list<std::shared_ptr<ParticipantDevice>> mDevices;
};

/// A device of a conference participant (a local conference: the participant's call; a hosted one: a device the
/// focus lists).
class ParticipantDevice : public std::enable_shared_from_this<ParticipantDevice> {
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
    // What a conference a server hosts says of the device.
    /// The device's name (its display text), "" when the focus gives none.
    std::string getName() const { return mName; }
    void setName(const std::string &name) { mName = name; }
    /// The participant the device belongs to (null once it is gone, or for a local conference's device).
    std::shared_ptr<Participant> getParticipant() const { return mParticipant.lock(); }
    void setParticipant(const std::weak_ptr<Participant> &participant) { mParticipant = participant; }
    /// The device sends no sound: muted by its user (its audio is receive-only or inactive) or by the focus.
    bool getIsMuted() const { return mMuted || mState == State::MutedByFocus; }
    void setIsMuted(bool muted) { mMuted = muted; }
    /// The device is the conference's active speaker.
    bool getIsSpeaking() const { return mSpeaking; }
    void setIsSpeaking(bool speaking) { mSpeaking = speaking; }
    /// Seconds since the epoch when it joined (0: unknown).
    time_t getTimeOfJoining() const { return mJoined; }
    void setTimeOfJoining(time_t time) { mJoined = time; }
    /// The directions in which the device's stream of that type flows (Inactive: none; audio is SendRecv unless the
    /// focus says otherwise), and whether the stream is there at all.
    MediaDirection getStreamCapability(StreamType type) const;
    void setStreamCapability(StreamType type, MediaDirection direction);
    bool getStreamAvailability(StreamType type) const;
    /// End-to-end encryption is not available: ClearText.
    ChatRoom::SecurityLevel getSecurityLevel() const { return ChatRoom::SecurityLevel::ClearText; }
    void addListener(const std::shared_ptr<ParticipantDeviceListener> &listener);
    void removeListener(const std::shared_ptr<ParticipantDeviceListener> &listener);
    std::list<std::shared_ptr<ParticipantDeviceListener>> listeners() const;
    void setScreenSharing(bool sharing) { mScreenSharing = sharing; }

    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    State getState() const { return mState; }
    void setState(State state) { mState = state; }
    /// Whether the device takes part (present, or muted by the focus), as opposed to joining, on hold or gone.
    bool isInConference() const { return mState == State::Present || mState == State::MutedByFocus; }
    /// Whether the device shares its screen (the focus says so; local conferences share none).
    bool screenSharingEnabled() const { return mScreenSharing; }
    /// A new window id for the device's video (a local conference: what its call receives): the id of a new
    /// VideoSink (video.hh), which carries one reference for the caller (VideoSink::adopt or VideoSink::release).
    void *createNativeVideoWindowId() const;
    /// Sends the device's video to the sink with that id (null: to none); the sink gets the newest picture at once.
    /// A device of a conference a server hosts shows the stream the focus sends of it (named by its video label);
    /// until there is one the window keeps what it had.
    void setNativeVideoWindowId(void *windowId);
    void *getNativeVideoWindowId() const;
    /// The call whose received video is the device's (set by the local conference); of a conference a server hosts,
    /// the call with the focus, whose device streams the device's window takes.
    void setCall(const std::weak_ptr<Call> &call) { mCall = call; }
    /// Marks a device of a conference a server hosts (set by that conference).
    void setHostedByServer() { mHostedByServer = true; }
    /// In a conference a server hosts: the label (RFC 4574) of the video stream of the call with the focus that
    /// carries this device's pictures, as the focus's document names it ("" when it names none).
    /// A window set on the device moves to the stream of the new label.
    std::string getVideoLabel() const { return mVideoLabel; }
    void setVideoLabel(const std::string &label);
    /// Whether the stream of the device's pictures runs (set by its conference): a device whose pictures come on a
    /// stream of their own has no video available without it, whatever the focus says.
    bool getVideoStreamed() const { return mVideoStreamed; }
    void setVideoStreamed(bool streamed) { mVideoStreamed = streamed; }

private:
    std::string mName;
    std::weak_ptr<Participant> mParticipant;
    bool mMuted = false;
    bool mSpeaking = false;
    bool mScreenSharing = false;
    time_t mJoined = 0;
    MediaDirection mAudio = MediaDirection::SendRecv;
    MediaDirection mVideo = MediaDirection::Inactive;
    MediaDirection mText = MediaDirection::Inactive;
    mutable std::mutex mListenersMutex;
    std::list<std::shared_ptr<ParticipantDeviceListener>> mListeners;
    std::shared_ptr<const Address> mAddress;
    State mState;
    std::weak_ptr<Call> mCall;
    std::shared_ptr<VideoSink> mSink;
    bool mHostedByServer = false;
    std::string mVideoLabel;
    bool mVideoStreamed = true;
};

/// Listener of a ParticipantDevice of a conference a server hosts; callbacks on the thread that iterates the core,
/// from inside iterate.
class ParticipantDeviceListener {
public:
    virtual ~ParticipantDeviceListener() = default;
    virtual void onIsSpeakingChanged(const std::shared_ptr<ParticipantDevice> &device, bool isSpeaking) {}
    virtual void onIsMuted(const std::shared_ptr<ParticipantDevice> &device, bool isMuted) {}
    virtual void onScreenSharingChanged(const std::shared_ptr<ParticipantDevice> &device, bool enabled) {}
    virtual void onStateChanged(const std::shared_ptr<ParticipantDevice> &device, ParticipantDevice::State state) {}
    virtual void onStreamCapabilityChanged(const std::shared_ptr<ParticipantDevice> &device, MediaDirection direction,
                                           StreamType streamType) {}
    virtual void onStreamAvailabilityChanged(const std::shared_ptr<ParticipantDevice> &device, bool available,
                                             StreamType streamType) {}
};

} // namespace talvio
