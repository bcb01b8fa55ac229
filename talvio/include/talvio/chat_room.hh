#pragma once

#include "talvio/types.hh"

namespace talvio {

/// A conversation. Chat is not built yet: a Core has no chat rooms, so only the types that listeners name exist.
class ChatRoom {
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

    virtual ~ChatRoom() = default;

protected:
    ChatRoom() = default;
};

} // namespace talvio
