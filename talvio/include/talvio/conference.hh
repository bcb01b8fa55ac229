#pragma once

#include "talvio/types.hh"

#include <list>
#include <memory>

namespace talvio {

/// A conference. Conferences are not built yet: only the types that listeners name exist.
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

    /// The local participant; null while conferences are not built.
    virtual std::shared_ptr<Participant> getMe() const { return nullptr; }
    /// The conference's chat room; null while conferences are not built.
    virtual std::shared_ptr<ChatRoom> getChatRoom() const { return nullptr; }
    virtual std::list<std::shared_ptr<Participant>> getParticipantList() const { return {}; }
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

/// Listener of a Conference (conferences come later: no callback is called yet).
class ConferenceListener {
public:
    virtual ~ConferenceListener() = default;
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
