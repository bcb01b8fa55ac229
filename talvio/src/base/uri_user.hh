#pragma once

#include <string>

namespace talvio {

// The user part of a SIP URI as it stands on the wire: characters outside RFC 3261's user set are %-escaped, so a
// number written with blanks ("+44 20 ...") still gives a Contact the peer can parse and send requests to.
std::string escapeUriUser(const std::string &user);

} // namespace talvio
