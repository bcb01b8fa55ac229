// What changes a call after its INVITE: early media and new offers of either side (re-INVITE, UPDATE). Redirections
// (3xx with a contact) are followed by the stack itself, a few times per call.
#include "features/calls/call_private.hh"
#include "features/chat/cpim.hh"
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

namespace talvio {

namespace {

// The direction of the offer's audio line ("sendrecv" when unreadable).
std::string audioDirection(const std::string &sdp) {
    SessionDescription description;
    std::string reason;
    if (!parseSdp(sdp, description, reason)) return "sendrecv";
    return description.audio()->direction;
}

} // namespace

CallBody callsSessionBody(const sip_s *sip, std::string &sdp) {
    sdp.clear();
    if (!sip || !sip->sip_payload || !sip->sip_payload->pl_data || sip->sip_payload->pl_len == 0) return CallBody::None;
    std::string body(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
    const sip_content_type_t *type = sip->sip_content_type;
    // A body without a type is read as a session description, which is what such a peer sends.
    if (!type || !type->c_type || strcasecmp(type->c_type, "application/sdp") == 0) {
        sdp = std::move(body);
        return CallBody::Sdp;
    }
    if (strncasecmp(type->c_type, "multipart/", 10) == 0) {
        std::string parameters;
        for (int i = 0; type->c_params && type->c_params[i]; ++i)
            parameters += std::string(i ? ";" : "") + type->c_params[i];
        std::vector<BodyPart> parts;
        if (readMultipart(parameters, body, parts))
            for (auto &part : parts) {
                std::string partType, partSubtype, partParameters;
                splitContentType(part.contentType, partType, partSubtype, partParameters);
                if (partType == "application" && partSubtype == "sdp") {
                    sdp = std::move(part.body);
                    return CallBody::Sdp;
                }
            }
    }
    return CallBody::Unsupported;
}

bool Call::Private::earlyMedia(int status, const sip_s *sip) {
    std::string sdp;
    if (dir != Dir::Outgoing || status <= 100 || callsSessionBody(sip, sdp) != CallBody::Sdp) return false;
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
    std::string offer;
    const CallBody body = callsSessionBody(sip, offer);
    if (body == CallBody::Unsupported) {
        // RFC 3261 8.2.3: the types we take go with the refusal.
        log::warning("Call: a new offer of the peer is refused (415): its body is not a session description");
        nua_respond(h, SIP_415_UNSUPPORTED_MEDIA, SIPTAG_ACCEPT_STR("application/sdp"), NUTAG_WITH_THIS(cd->nua),
                    TAG_END());
        return;
    }
    if (body == CallBody::None) {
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
        const std::string warning = callsWarning(localIp, problem);
        nua_respond(h, SIP_488_NOT_ACCEPTABLE, SIPTAG_WARNING_STR(warning.c_str()), NUTAG_WITH_THIS(cd->nua),
                    TAG_END());
        if (state == State::UpdatedByRemote) setState(before, "Update refused");
        return;
    }
    acceptPeerVideo(*c, offer);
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

void Call::Private::acceptPeerVideo(Core &c, const std::string &offer) {
    if (!params || params->videoEnabled() || !c.videoEnabled()) return;
    if (c.getConfig()->getInt("video", "automatically_accept", 0) == 0) return;
    SessionDescription description;
    std::string reason;
    if (!parseSdp(offer, description, reason)) return;
    const SdpMedia *video = description.video();
    if (!video || video->port == 0) return;
    const int configured = c.getConfig()->getInt("video", "automatically_accept_direction",
                                                 static_cast<int>(MediaDirection::RecvOnly));
    const auto direction = configured >= static_cast<int>(MediaDirection::Inactive) &&
                                           configured <= static_cast<int>(MediaDirection::SendRecv)
                                   ? static_cast<MediaDirection>(configured)
                                   : MediaDirection::RecvOnly;
    auto accepted = params->clone();
    accepted->enableVideo(true);
    accepted->enableCamera(false);
    accepted->setVideoDirection(direction);
    params = accepted;
    log::message("Call: the video the peer adds is taken, as the video policy says");
}

void Call::Private::updateRefused(int status, const char *phrase) {
    const std::string why = std::to_string(status) + (phrase && *phrase ? " " + std::string(phrase) : "");
    log::warning("Call: our new offer is refused: " + why);
    offerRetries = 0;
    // The call goes back to where it was, and its state's message says what the user asked for failed.
    if (state == State::Pausing) {
        holding = false;
        setState(State::StreamsRunning, "Hold failed: " + why);
    } else if (state == State::Resuming) {
        holding = true;
        setState(State::Paused, "Resume failed: " + why);
    } else if (state == State::Updating) {
        setState(State::StreamsRunning, "Update failed: " + why);
    }
}

int Call::update(const std::shared_ptr<const CallParams> &params) {
    if (d->state != State::StreamsRunning || !d->nh) {
        log::warning("Call: update refused, the call is not running");
        return -1;
    }
    if (params) d->params = params->clone();
    d->offerRetries = 0;
    d->setState(State::Updating, "Updating");
    d->sendReinvite();
    return 0;
}

} // namespace talvio
