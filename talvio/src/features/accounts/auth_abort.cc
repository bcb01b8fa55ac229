#include "talvio/auth_info.hh"
#include "talvio/core.hh"
#include "talvio/logging.hh"

namespace talvio {

void Core::abortAuthentication(const std::shared_ptr<const AuthInfo> &info) {
    // Requests that met a challenge without credentials have already failed; none is held back waiting for an
    // answer. Only names are logged, never secrets or tokens.
    const std::string who = info ? info->getUsername() + "@" + info->getDomain() : std::string("(none)");
    LoggingService::get()->log("talvio", LogLevel::Message, "Authentication abandoned for " + who);
}

} // namespace talvio
