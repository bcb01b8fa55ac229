// Conferences (local ones: local_conference.cc; those a server hosts: features/conference) and local DTMF tones.
#include "core/core_private.hh"
#include "features/calls/call_private.hh"
#include "features/conference/conference_private.hh"
#include "features/media/media_private.hh"
#include "media/tone_player.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/conference_params.hh"
#include "talvio/core.hh"
#include "talvio/logging.hh"

#include <cctype>
#include <string>

namespace talvio {

std::shared_ptr<Conference> Core::createConferenceWithParams(const std::shared_ptr<const ConferenceParams> &params) {
    if (!params || d->state != GlobalState::On) {
        log::error("Conference: no conference is made without parameters or while the core is not on");
        return nullptr;
    }
    if (params->getConferenceFactoryAddress()) return conferencesCreateRemote(*d, shared_from_this(), params);
    auto account = params->getAccount() ? params->getAccount() : getDefaultAccount();
    std::shared_ptr<const Address> me = account ? account->getParams()->getIdentityAddress() : nullptr;
    // Without an account, the local user is the core's own contact, as in its calls; a user agent name that is no
    // SIP user (spaces, parentheses) would leave the conference without a local participant address.
    if (!me) me = Address::parse(d->config->getString("sip", "contact", ""));
    if (!me) me = Address::parse("sip:" + d->userAgentName + "@127.0.0.1");
    if (!me) me = Address::parse("sip:talvio@127.0.0.1");
    return callsCreateLocalConference(*d, shared_from_this(), me, *params);
}

int Core::playDtmf(char dtmf, int durationMs) {
    ToneSpec tone;
    if (!dtmfTone(static_cast<char>(std::toupper(static_cast<unsigned char>(dtmf))), durationMs, tone)) {
        log::warning(std::string("Tones: no DTMF tone for '") + dtmf + "'");
        return -1;
    }
    if (!d->tones) d->tones = std::make_shared<TonePlayer>();
    const std::string card = currentPlaybackCard(*this);
    if (!d->tones->play(card, tone)) {
        log::warning("Tones: the playback device " + card + " cannot be opened");
        return -1;
    }
    return 0;
}

} // namespace talvio
