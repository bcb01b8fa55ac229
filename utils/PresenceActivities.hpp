#pragma once
// The program's presence values and the SIP core's presence activities, both ways.

#include "bridge/TalvioEnums.hpp"

#include "talvio/presence.hh"

#include <optional>

namespace PresenceActivities {

// The presence an activity stands for; none for an activity the program has no value for.
inline std::optional<TalvioEnums::Presence> toPresence(talvio::PresenceActivity::Type type) {
    switch (type) {
        case talvio::PresenceActivity::Type::Busy:
            return TalvioEnums::Presence::Busy;
        case talvio::PresenceActivity::Type::Other:
            return TalvioEnums::Presence::DoNotDisturb;
        case talvio::PresenceActivity::Type::PermanentAbsence:
            return TalvioEnums::Presence::Offline;
        case talvio::PresenceActivity::Type::Away:
            return TalvioEnums::Presence::Away;
        default:
            return std::nullopt;
    }
}

// The activity published for a presence (its type and description); none for Online and Undefined.
struct Activity {
    talvio::PresenceActivity::Type type;
    const char *description;
};
inline std::optional<Activity> toActivity(TalvioEnums::Presence presence) {
    switch (presence) {
        case TalvioEnums::Presence::Busy:
            return Activity{talvio::PresenceActivity::Type::Busy, "busy"};
        case TalvioEnums::Presence::DoNotDisturb:
            return Activity{talvio::PresenceActivity::Type::Other, "dnd"};
        case TalvioEnums::Presence::Offline:
            return Activity{talvio::PresenceActivity::Type::PermanentAbsence, "offline"};
        case TalvioEnums::Presence::Away:
            return Activity{talvio::PresenceActivity::Type::Away, "away"};
        default:
            return std::nullopt;
    }
}

} // namespace PresenceActivities
