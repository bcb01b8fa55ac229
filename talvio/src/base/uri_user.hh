#pragma once

#include <memory>
#include <string>

namespace talvio {

class Address;

// The user part of a SIP URI as it stands on the wire: characters outside RFC 3261's user set are %-escaped, so a
// number written with blanks ("+44 20 ...") still gives a Contact the peer can parse and send requests to.
std::string escapeUriUser(const std::string &user);

// The user at the host (and port) of an identity: its address without display name, password or parameters.
std::shared_ptr<Address> userAtHostOf(const Address &identity, const std::string &user);

} // namespace talvio
