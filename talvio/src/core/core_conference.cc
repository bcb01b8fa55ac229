// Conferences and local tones: entry points that report, until their parts are built, that they are not available.
#include "talvio/conference_params.hh"
#include "talvio/core.hh"
#include "talvio/logging.hh"

#include <string>

namespace talvio {

std::shared_ptr<Conference> Core::createConferenceWithParams(const std::shared_ptr<const ConferenceParams> &params) {
    (void)params;
    log::error("Conference: conferences are not available in this build; none created");
    return nullptr;
}

std::shared_ptr<ConferenceInfo>
Core::findConferenceInformationFromUri(const std::shared_ptr<const Address> &uri) const {
    (void)uri;
    return nullptr;
}

int Core::playDtmf(char dtmf, int durationMs) {
    log::message(std::string("Tones: DTMF '") + dtmf + "' (" + std::to_string(durationMs) +
                 " ms) not played: local tones need sound output, which is not available in this build");
    return -1;
}

} // namespace talvio
