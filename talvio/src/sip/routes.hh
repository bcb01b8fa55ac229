#pragma once

#include <string>

namespace talvio {

class AccountParams;

/// The account's route set as one Route header value ("<uri;lr>, <uri;lr>"): its routes, else (with
/// serverWhenNoRoute) its server address, as loose routes keeping their transport and maddr; "" for none.
std::string routeSetOf(const AccountParams &params, bool serverWhenNoRoute = true);
/// The account's identity without display name, parameters nor headers (display name kept), as text.
std::string addressOfRecord(const AccountParams &params);

} // namespace talvio
