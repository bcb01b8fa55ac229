// Call transfers: REFER (RFC 3515) on both sides, with Replaces (RFC 3891) for the attended kind.
#include "base/text.hh"
#include "features/calls/call_private.hh"
#include "talvio/address.hh"
#include "talvio/call_params.hh"
#include "talvio/error_info.hh"
#include "talvio/logging.hh"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>

#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/url.h>

namespace talvio {

namespace {

// Where a transfer stands, from the status line of a NOTIFY's message/sipfrag body ("SIP/2.0 180 Ringing").
Call::State transferStateOfStatus(int status) {
    if (status < 100) return Call::State::OutgoingProgress;
    if (status == 180) return Call::State::OutgoingRinging;
    if (status == 183) return Call::State::OutgoingEarlyMedia;
    if (status < 200) return Call::State::OutgoingProgress;
    if (status < 300) return Call::State::Connected;
    return Call::State::Error;
}

// The status of a NOTIFY's message/sipfrag body ("SIP/2.0 404 Not Found"), -1 for any other body, and its phrase
// (the rest of the status line, at most a line's worth of printable text).
int sipfragStatus(const sip_s *sip, std::string *phrase = nullptr) {
    if (!sip || !sip->sip_payload || !sip->sip_payload->pl_data) return -1;
    if (!sip->sip_content_type || !sip->sip_content_type->c_type ||
        strncasecmp(sip->sip_content_type->c_type, "message/sipfrag", 15) != 0)
        return -1;
    const std::string body(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
    // "SIP/2.0 <three digits>" then the end, a space or the line end; anything else is not a status line.
    if (body.rfind("SIP/2.0 ", 0) != 0 || body.size() < 11) return -1;
    if (body.size() > 11 && body[11] != ' ' && body[11] != '\r' && body[11] != '\n') return -1;
    long long status = 0;
    if (!decimalInRange(std::string_view(body).substr(8, 3), 100, 699, status)) return -1;
    if (phrase) {
        phrase->clear();
        for (size_t i = 12; i < body.size() && body[i] != '\r' && body[i] != '\n' && phrase->size() < 128; ++i)
            if (static_cast<unsigned char>(body[i]) >= 0x20) phrase->push_back(body[i]);
    }
    return static_cast<int>(status);
}

// Why a transfer failed: the status, its reason and its phrase (the status's own when none was given).
std::shared_ptr<ErrorInfo> transferFailure(int status, const std::string &phrase) {
    auto info = std::make_shared<ErrorInfo>();
    const char *standard = sip_status_phrase(status);
    info->set("SIP", reasonFromStatus(status), status, !phrase.empty() ? phrase : standard ? standard : "", "");
    return info;
}

// The Replaces header value among the headers of a Refer-To URI ("" without one). The other headers a referrer puts
// there are not copied into our request.
std::string replacesOf(su_home_t *home, const url_t *url) {
    if (!url || !url->url_headers) return {};
    const char *text = url_query_as_header_string(home, url->url_headers);
    if (!text) return {};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos || toLower(trimmed(line.substr(0, colon), " \t")) != "replaces") continue;
        return trimmed(line.substr(colon + 1), " \t");
    }
    return {};
}

// Asks the call's party to call the target (a REFER in the dialog); its progress comes back in NOTIFYs.
int sendRefer(Call::Private &p, const std::string &target) {
    const std::string referTo = "<" + target + ">";
    const std::string referredBy = "<" + p.local->asStringUriOnly() + ">";
    p.transferState = Call::State::Idle;
    p.transferError.reset();
    p.cd->pacing.sent(p.nh, nua_r_refer);
    nua_refer(p.nh, SIPTAG_REFER_TO_STR(referTo.c_str()), SIPTAG_REFERRED_BY_STR(referredBy.c_str()), TAG_END());
    p.setTransferState(Call::State::OutgoingInit);
    return 0;
}

} // namespace

void Call::Private::setTransferState(State newState) {
    if (transferState == newState) return;
    transferState = newState;
    auto call = self.lock();
    if (!call || !cd) return;
    log::message("Call to " + (remote ? remote->asStringUriOnly() : std::string("?")) + ": transfer state " +
                 std::to_string(static_cast<int>(newState)));
    tell([newState](CallListener &l, const std::shared_ptr<Call> &subject) {
        l.onTransferStateChanged(subject, newState);
    });
    cd->notify([call, newState](CoreListener &l, const std::shared_ptr<Core> &c) {
        l.onTransferStateChanged(c, call, newState);
    });
}

void Call::Private::onRefer(const sip_s *sip, tagi_t *tags) {
    auto call = self.lock();
    auto c = core.lock();
    if (!call || !c || !cd) return;
    // Only the party of a running call can ask it to call elsewhere, and only a SIP address.
    const url_t *target = sip && sip->sip_refer_to ? sip->sip_refer_to->r_url : nullptr;
    if (!connected || callEnded(state) || !target || (target->url_type != url_sip && target->url_type != url_sips)) {
        log::warning("Call: a REFER is refused (no running call or no SIP address to call)");
        nua_respond(nh, target ? 603 : 400, target ? "Decline" : "Missing Refer-To", NUTAG_WITH_THIS(cd->nua),
                    TAG_END());
        return;
    }
    su_home_t home[1] = {SU_HOME_INIT(home)};
    const std::string replaces = replacesOf(home, target);
    url_t *plain = url_hdup(home, target);
    plain->url_headers = nullptr;
    const char *text = url_as_string(home, plain);
    auto address = text ? Address::parse(text) : nullptr;
    sip_event_t const *event = nullptr;
    tl_gets(tags, NUTAG_REFER_EVENT_REF(event), TAG_END());
    const std::string eventText =
            event ? sip_header_as_string(home, reinterpret_cast<const sip_header_t *>(event)) : "";
    std::string referredBy;
    if (sip->sip_referred_by)
        if (const char *by = sip_header_as_string(home, reinterpret_cast<const sip_header_t *>(sip->sip_referred_by)))
            referredBy = by;
    su_home_deinit(home);
    if (!address) {
        nua_respond(nh, 400, "Bad Refer-To", NUTAG_WITH_THIS(cd->nua), TAG_END());
        return;
    }
    nua_respond(nh, SIP_202_ACCEPTED, NUTAG_WITH_THIS(cd->nua), TAG_END());
    const std::string eventName = eventText.empty() ? std::string("refer") : eventText;
    cd->pacing.sent(nh, nua_r_notify);
    nua_notify(nh, NUTAG_SUBSTATE(nua_substate_active), SIPTAG_EVENT_STR(eventName.c_str()),
               SIPTAG_CONTENT_TYPE_STR("message/sipfrag"), SIPTAG_PAYLOAD_STR("SIP/2.0 100 Trying\r\n"), TAG_END());
    log::message("Call: the party of " + (remote ? remote->asStringUriOnly() : std::string("?")) + " transfers us to " +
                 address->asStringUriOnly() + (replaces.empty() ? "" : " (attended)"));
    if (state != State::Referred) stateBeforeReferred = state;
    setState(State::Referred, "Referred");
    std::shared_ptr<const Address> referTo = address->clone();
    tell([referTo](CallListener &l, const std::shared_ptr<Call> &subject) { l.onReferRequested(subject, referTo); });
    auto params = c->createCallParams(nullptr);
    if (this->params && this->params->getAccount()) params->setAccount(this->params->getAccount());
    std::weak_ptr<Call> from = call;
    cd->nextCallSetup = [from, eventText, replaces, referredBy](Call::Private &placed) {
        placed.transferer = from;
        placed.referEvent = eventText;
        placed.inviteReplaces = replaces;
        placed.inviteReferredBy = referredBy;
    };
    if (!c->inviteAddressWithParams(address, params)) {
        log::warning("Call: the call asked by a transfer cannot be placed");
        endReferred();
        cd->pacing.sent(nh, nua_r_notify);
        nua_notify(nh, NUTAG_SUBSTATE(nua_substate_terminated), SIPTAG_EVENT_STR(eventName.c_str()),
                   SIPTAG_CONTENT_TYPE_STR("message/sipfrag"),
                   SIPTAG_PAYLOAD_STR("SIP/2.0 503 Service Unavailable\r\n"), TAG_END());
    }
}

void Call::Private::endReferred() {
    if (state == State::Referred) setState(stateBeforeReferred, "Transfer failed");
}

void Call::Private::onReferAnswer(int status, const char *phrase) {
    if (status < 300 || transferState == State::Connected || transferState == State::Error) return;
    transferError = transferFailure(status, phrase ? phrase : "");
    setTransferState(State::Error);
}

void Call::Private::onTransferNotify(const sip_s *sip) {
    if (transferState == State::Idle) return;
    std::string phrase;
    const int status = sipfragStatus(sip, &phrase);
    if (status < 0) return;
    // A final state stays: a late NOTIFY does not take it back.
    if (transferState == State::Connected || transferState == State::Error) return;
    const State next = transferStateOfStatus(status);
    if (next == State::Error) transferError = transferFailure(status, phrase);
    setTransferState(next);
    if (next == State::Connected && !callEnded(state)) {
        // The party reached the target: our call with it is over.
        transferred = true;
        reason = Reason::Transferred;
        if (auto call = self.lock()) call->terminate();
    }
}

Call::State Call::getTransferState() const { return d->transferState; }

std::shared_ptr<const ErrorInfo> Call::getTransferErrorInfo() const { return d->transferError; }

std::shared_ptr<Call> Call::getTransfererCall() const { return d->transferer.lock(); }

int Call::transferTo(const std::shared_ptr<const Address> &address) {
    if (address && d->nh && d->dir == Dir::Incoming && d->state == State::IncomingReceived) {
        // A call that rings here is sent on to the address unanswered: a redirection (302 with the address as
        // Contact), which the caller follows.
        std::string target = address->asStringUriOnly();
        if (const auto mark = target.find('?'); mark != std::string::npos) target.resize(mark);
        const std::string contact = "<" + target + ">";
        d->reason = Reason::MovedPermanently;
        nua_respond(d->nh, SIP_302_MOVED_TEMPORARILY, SIPTAG_CONTACT_STR(contact.c_str()), TAG_END());
        d->setState(State::End, "Call redirected");
        return 0;
    }
    if (!address || !d->nh || !d->connected || callEnded(d->state)) {
        log::warning("Call: transfer refused, the call is not connected or there is no address");
        return -1;
    }
    return sendRefer(*d, address->asStringUriOnly());
}

int Call::transferToAnother(const std::shared_ptr<Call> &destination) {
    if (!destination || destination.get() == this || !d->nh || !d->connected || callEnded(d->state)) {
        log::warning("Call: transfer refused, the calls are not both connected");
        return -1;
    }
    auto *other = destination->priv();
    if (!other->nh || !other->connected || callEnded(other->state)) {
        log::warning("Call: transfer refused, the destination call is not connected");
        return -1;
    }
    // The destination's party, at its dialog target, with the Replaces that names its call with us.
    su_home_t home[1] = {SU_HOME_INIT(home)};
    sip_replaces_t *replaces = nua_handle_make_replaces(other->nh, home, 0);
    const char *query = replaces ? sip_headers_as_url_query(home, SIPTAG_REPLACES(replaces), TAG_END()) : nullptr;
    std::string target = !other->remoteContact.empty() ? other->remoteContact : other->remote->asStringUriOnly();
    if (const auto mark = target.find('?'); mark != std::string::npos) target.resize(mark);
    const bool ok = query != nullptr;
    if (ok) target += std::string("?") + query;
    su_home_deinit(home);
    if (!ok) {
        log::warning("Call: transfer refused, the destination call has no dialog to replace");
        return -1;
    }
    return sendRefer(*d, target);
}

void callsStrangerRefer(Core::Private &d, nua_handle_s *nh) {
    // A transfer is only taken from the party of one of our calls, inside its dialog.
    log::warning("Call: a REFER outside any call is refused");
    nua_respond(nh, SIP_403_FORBIDDEN, NUTAG_WITH_THIS(d.nua), TAG_END());
    // On taking a REFER the stack hands it to us and then queues, for itself, the first NOTIFY of the REFER's implicit
    // subscription. A destroy queued before that NOTIFY is taken first: the NOTIFY then puts the released handle back
    // in the stack's list of handles, where the stack reads it once freed (its shutdown crashed so). A lookup runs on
    // the stack's thread and returns once the stack has done it: the stack is then through with taking this REFER,
    // and the destroy is queued after its NOTIFY. A stack shutting down takes neither (nor has its transactions left to
    // look in): the handle goes with the stack.
    if (d.shuttingDown) return;
    if (nua_handle_t *none = nua_handle_by_call_id(d.nua, "")) nua_handle_unref(none);
    nua_handle_destroy(nh);
}

std::shared_ptr<Call> callsReplacedBy(Core::Private &d, const sip_s *sip, bool &found) {
    found = false;
    if (!sip || !sip->sip_replaces || !d.callRegistry) return nullptr;
    nua_handle_t *named = nua_handle_by_replaces(d.nua, sip->sip_replaces);
    if (!named) return nullptr;
    std::shared_ptr<Call> out;
    for (const auto &call : d.callRegistry->calls)
        if (call->priv()->nh == named && !callEnded(call->getState())) out = call;
    nua_handle_unref(named);
    found = out != nullptr;
    return out;
}

} // namespace talvio
