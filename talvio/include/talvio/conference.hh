#pragma once

#include "talvio/types.hh"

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

protected:
    Conference() = default;
};

} // namespace talvio
