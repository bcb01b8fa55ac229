// What changes a call after its INVITE: early media, new offers of either side (re-INVITE, UPDATE) and redirections.
#include "features/calls/call_private.hh"
#include "sip/sdp.hh"
#include "talvio/address.hh"
#include "talvio/call_params.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <strings.h>

#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/url.h>

namespace talvio {

namespace {

constexpr int MaxRedirections = 5;

// The session description a message carries ("" without one).
std::string sdpOf(const sip_s *sip) {
    if (!sip || !sip->sip_payload || !sip->sip_payload->pl_data || sip->sip_payload->pl_len == 0) return {};
    if (sip->sip_content_type && sip->sip_content_type->c_type &&
        strcasecmp(sip->sip_content_type->c_type, "application/sdp") != 0)
        return {};
    return std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
}

// The direction of the offer's audio line ("sendrecv" when unreadable).
std::string audioDirection(const std::string &sdp) {
    SessionDescription description;
    std::string reason;
    if (!parseSdp(sdp, description, reason)) return "sendrecv";
    return description.audio()->direction;
}

} // namespace

bool Call::Private::earlyMedia(int status, const sip_s *sip) {
    if (dir != Dir::Outgoing || status <= 100 || sdpOf(sip).empty()) return false;
    if (!takeRemoteSdp(sip)) return false;
    if (!startMedia()) {
        log::warning("Call: the early media cannot be played: " + mediaProblem);
        return false;
    }
    // The network's sound takes the place of our ringback (setState stops it).
    setState(State::OutgoingEarlyMedia, "Early media");
    return true;
}

void Call::Private::answerPeerOffer(nua_handle_s *h, const sip_s *sip, bool update) {
    auto c = core.lock();
    if (!c || !cd) return;
    const std::string offer = sdpOf(sip);
    const bool hasBody = sip && sip->sip_payload && sip->sip_payload->pl_len > 0;
    if (offer.empty()) {
        if (hasBody) {
            nua_respond(h, SIP_415_UNSUPPORTED_MEDIA, NUTAG_WITH_THIS(cd->nua), TAG_END());
            return;
        }
        // No offer: ours goes in the answer (and the peer's answer comes in the ACK).
        const std::string ours = update ? std::string() : offerSdp(holding);
        nua_respond(h, SIP_200_OK, NUTAG_WITH_THIS(cd->nua),
                    TAG_IF(!ours.empty(), SIPTAG_CONTENT_TYPE_STR("application/sdp")),
                    TAG_IF(!ours.empty(), SIPTAG_PAYLOAD_STR(ours.c_str())), TAG_END());
        return;
    }
    // A new codec or address is an update of the call; a hold or a resume is told by its own states.
    const std::string direction = audioDirection(offer);
    const bool holdOrResume = direction != "sendrecv" || pausedByRemote;
    const State before = state;
    const bool running = state == State::StreamsRunning;
    if (running && !holdOrResume) setState(State::UpdatedByRemote, "Updated by remote");
    if (const std::string problem = callsOfferProblem(*c, offer); !problem.empty()) {
        log::warning("Call: a new offer of the peer is refused (488): " + problem);
        std::string text = problem;
        std::replace_if(
                text.begin(), text.end(), [](char ch) { return ch == '"' || ch == '\\' || ch < ' '; }, ' ');
        const std::string warning = "399 " + localIp + " \"" + text + "\"";
        nua_respond(h, SIP_488_NOT_ACCEPTABLE, SIPTAG_WARNING_STR(warning.c_str()), NUTAG_WITH_THIS(cd->nua),
                    TAG_END());
        if (state == State::UpdatedByRemote) setState(before, "Update refused");
        return;
    }
    takeRemoteSdp(sip);
    const std::string answer = answerSdp();
    nua_respond(h, SIP_200_OK, SIPTAG_CONTENT_TYPE_STR("application/sdp"), SIPTAG_PAYLOAD_STR(answer.c_str()),
                NUTAG_WITH_THIS(cd->nua), TAG_END());
    if (update) {
        // An UPDATE completes its exchange in its answer: the streams follow at once.
        if (connected || state == State::OutgoingEarlyMedia) startMedia();
        if (state == State::UpdatedByRemote) setState(State::StreamsRunning, "Streams running");
    }
    // After a re-INVITE the streams follow at its ACK (the dialog is ready again).
}

void Call::Private::updateRefused(int status, const char *phrase) {
    log::warning("Call: our new offer is refused: " + std::to_string(status) +
                 (phrase ? " " + std::string(phrase) : ""));
    if (state == State::Pausing) {
        holding = false;
        setState(State::StreamsRunning, "Streams running");
    } else if (state == State::Resuming) {
        holding = true;
        setState(State::Paused, "Paused");
    } else if (state == State::Updating) {
        setState(State::StreamsRunning, "Streams running");
    }
}

bool Call::Private::followRedirection(int status, const sip_s *sip) {
    if (status > 302 || dir != Dir::Outgoing || connected || terminatedHere || !cd || !cd->nua) return false;
    const sip_contact_t *contact = sip ? sip->sip_contact : nullptr;
    while (contact && contact->m_url->url_type != url_sip && contact->m_url->url_type != url_sips)
        contact = contact->m_next;
    if (!contact) return false;
    if (redirections >= MaxRedirections) {
        log::warning("Call: too many redirections; the call ends");
        return false;
    }
    su_home_t home[1] = {SU_HOME_INIT(home)};
    url_t *url = url_hdup(home, contact->m_url);
    url->url_headers = nullptr; // headers a redirecting server adds are not copied into our request
    const char *text = url_as_string(home, url);
    auto target = text ? Address::parse(text) : nullptr;
    su_home_deinit(home);
    if (!target) return false;
    ++redirections;
    log::message("Call: redirected (" + std::to_string(status) + ") from " + remote->asStringUriOnly() + " to " +
                 target->asStringUriOnly());
    const std::string to = target->asString();
    const std::string from = local->asString();
    nua_handle_s *fresh = nua_handle(cd->nua, static_cast<HandleOwner *>(this), SIPTAG_TO_STR(to.c_str()),
                                     SIPTAG_FROM_STR(from.c_str()), TAG_END());
    if (!fresh) return false;
    nua_handle_bind(nh, nullptr);
    nua_handle_destroy(nh);
    nh = fresh;
    remote = target;
    inviteTarget = target->asStringUriOnly();
    log->setCallId({});
    sendInvite();
    return true;
}

int Call::update(const std::shared_ptr<const CallParams> &params) {
    if (d->state != State::StreamsRunning || !d->nh) {
        log::warning("Call: update refused, the call is not running");
        return -1;
    }
    if (params) d->params = params->clone();
    d->setState(State::Updating, "Updating");
    const std::string sdp = d->offerSdp(d->holding);
    nua_invite(d->nh, SIPTAG_CONTENT_TYPE_STR("application/sdp"), SIPTAG_PAYLOAD_STR(sdp.c_str()), TAG_END());
    return 0;
}

} // namespace talvio
