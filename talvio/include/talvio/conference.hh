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
    /// Security asked of a conference or chat room.
    enum class SecurityLevel { None = 0, PointToPoint = 1, EndToEnd = 2 };

    virtual ~Conference() = default;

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

} // namespace talvio
