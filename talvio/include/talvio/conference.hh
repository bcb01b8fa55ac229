#pragma once

#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>

namespace talvio {

/// A conference. Local conferences (the calls mixed on this machine) are built; those a server hosts are not: the
/// base's operations refuse them.
class ConferenceListener;
class ParticipantDevice;

class Conference {
public:
    enum class State {
        None = 0,
        Instantiated = 1,
        CreationPending = 2,
        Created = 3,
        CreationFailed = 4,
        TerminationPending = 5,
        Terminated = 6,
        TerminationFailed = 7,
        Deleted = 8
    };
    /// Video layout of a conference (the default one: Core::setDefaultConferenceLayout).
    enum class Layout { Grid = 0, ActiveSpeaker = 1 };
    /// Security asked of a conference or chat room.
    enum class SecurityLevel { None = 0, PointToPoint = 1, EndToEnd = 2 };

    virtual ~Conference() = default;
    virtual State getState() const { return State::None; }
    /// Adds a running call (its sound then goes through the conference): 0, or -1 when it cannot take part.
    virtual int addParticipant(const std::shared_ptr<Call> &call) {
        (void)call;
        return -1;
    }
    /// Adds the calls in order; the number of calls that joined.
    int addParticipants(const std::list<std::shared_ptr<Call>> &calls) {
        int added = 0;
        for (const auto &call : calls)
            if (addParticipant(call) == 0) ++added;
        return added;
    }
    /// Takes the call out of the conference (the call goes on alone): 0, or -1 when it is not in it.
    virtual int removeParticipant(const std::shared_ptr<Call> &call) {
        (void)call;
        return -1;
    }
    virtual int getParticipantCount() const { return static_cast<int>(getParticipantList().size()); }
    /// The local user joins (hears and is heard) or leaves the conference: 0, or -1.
    virtual int enter() { return -1; }
    virtual int leave() { return -1; }
    virtual bool isIn() const { return false; }
    virtual void setMicrophoneMuted(bool muted) { (void)muted; }
    virtual bool getMicrophoneMuted() const { return false; }
    /// Ends the conference and every call in it: 0, or -1.
    virtual int terminate() { return -1; }
    virtual void addListener(const std::shared_ptr<ConferenceListener> &listener) { (void)listener; }
    virtual void removeListener(const std::shared_ptr<ConferenceListener> &listener) { (void)listener; }

    /// The local participant; null while conferences are not built.
    virtual std::shared_ptr<Participant> getMe() const { return nullptr; }
    /// The conference's chat room; null while conferences are not built.
    virtual std::shared_ptr<ChatRoom> getChatRoom() const { return nullptr; }
    virtual std::list<std::shared_ptr<Participant>> getParticipantList() const { return {}; }
    /// The devices of the participants (a local conference: one per participant call), the local one not included.
    virtual std::list<std::shared_ptr<ParticipantDevice>> getParticipantDeviceList() const { return {}; }
    /// The device heard the most over the last second; null when nobody speaks.
    virtual std::shared_ptr<ParticipantDevice> getActiveSpeakerParticipantDevice() const { return nullptr; }
    /// Gives or takes a participant's administrator right: 0, or -1 when it is not a participant.
    virtual int setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin) {
        (void)participant;
        (void)admin;
        return -1;
    }
    /// The subject the conference was created with (ConferenceParams::setSubject).
    virtual std::string getSubject() const { return {}; }
    /// The conference's address (a local conference: the local identity that hosts it); null when it has none.
    virtual std::shared_ptr<const Address> getConferenceAddress() const { return nullptr; }
    /// The parameters the conference runs with; null when it has none.
    virtual std::shared_ptr<const ConferenceParams> getCurrentParams() const { return nullptr; }
    /// Whether the conference as a whole is being recorded.
    virtual bool isRecording() const { return false; }
    /// Invites the addresses with the call parameters: 0 on success, -1 when nobody could be invited.
    virtual int inviteParticipants(const std::list<std::shared_ptr<Address>> &addresses,
                                   const std::shared_ptr<const CallParams> &params) {
        (void)addresses;
        (void)params;
        return -1;
    }

protected:
    Conference() = default;
};

/// Listener of a Conference; callbacks on the thread that iterates the core, from inside iterate.
class ConferenceListener {
public:
    virtual ~ConferenceListener() = default;
    virtual void onStateChanged(const std::shared_ptr<Conference> &conference, Conference::State state) {}
    virtual void onParticipantAdded(const std::shared_ptr<Conference> &conference,
                                    const std::shared_ptr<Participant> &participant) {}
    virtual void onParticipantRemoved(const std::shared_ptr<Conference> &conference,
                                      const std::shared_ptr<const Participant> &participant) {}
    virtual void onParticipantDeviceAdded(const std::shared_ptr<Conference> &conference,
                                          const std::shared_ptr<ParticipantDevice> &device) {}
    virtual void onParticipantDeviceRemoved(const std::shared_ptr<Conference> &conference,
                                            const std::shared_ptr<const ParticipantDevice> &device) {}
    virtual void onParticipantAdminStatusChanged(const std::shared_ptr<Conference> &conference,
                                                 const std::shared_ptr<const Participant> &participant) {}
    /// Another device speaks the most, or nobody any more (null device).
    virtual void onActiveSpeakerParticipantDevice(const std::shared_ptr<Conference> &conference,
                                                  const std::shared_ptr<const ParticipantDevice> &device) {}
};

/// Books conferences on a conference server (comes later; only its state values exist).
class ConferenceScheduler {
public:
    enum class State { Idle = 0, Error = 1, AllocationPending = 2, Ready = 3, Updating = 4 };
    virtual ~ConferenceScheduler() = default;

protected:
    ConferenceScheduler() = default;
};

/// Listener of a ConferenceScheduler (no callback is called yet).
class ConferenceSchedulerListener {
public:
    virtual ~ConferenceSchedulerListener() = default;
    virtual void onStateChanged(const std::shared_ptr<ConferenceScheduler> &scheduler,
                                ConferenceScheduler::State state) {}
};

} // namespace talvio
