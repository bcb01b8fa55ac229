// What a core says to conference servers outside calls: one-shot requests (an INVITE ended at once, a REFER), the
// subscriptions to the conference event package, the invitations of chat rooms answered here, and the core's hooks.
#include "base/text.hh"
#include "features/conference/conference_private.hh"
#include "sip/routes.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <strings.h>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/url.h>

namespace talvio {

namespace {

using Clock = std::chrono::steady_clock;
// Lifetime in seconds that send() asks for in the Expires header of each SUBSCRIBE.
constexpr int SubscriptionExpires = 3600;
// Upper limit for an answered invitation whose handle never reports its end: iterate() drops it
// once more than 64 seconds have passed.
constexpr int AnsweredInviteLifetimeS = 64;

// Gives the URI of the first Contact as text, or an empty string when there is no message, no
// Contact or no memory for it.
std::string contactOf(const sip_s *sip) {
    if (!sip || !sip->sip_contact) return {};
    su_home_t home[1] = {SU_HOME_INIT(home)};
    std::string out;
    if (char *uri = url_as_string(home, sip->sip_contact->m_url)) out = uri;
    // Frees the text that url_as_string allocated in this home; out holds its own copy by now.
    su_home_deinit(home);
    return out;
}

// Tells a passing failure from a refusal. The last test has no upper bound, so 6xx answers count
// as passing too: 503 and 603 are retried, while 403 and 404 end the subscription.
bool retriable(int status) { return status == 408 || status == 480 || status >= 500; }

} // namespace

// Finds the first account whose identity weakly equals the given one. Accounts without parameters
// or without an identity address are skipped, and the result is null when none matches, so callers
// must be ready for a request without an account.
std::shared_ptr<Account> conferenceAccountOf(Core::Private &d, const std::shared_ptr<const Address> &identity) {
    if (!identity) return nullptr;
    d.ensureAccountsLoaded();
    for (const auto &account : d.accounts) {
        const auto params = account->getParams();
        if (params && params->getIdentityAddress() && params->getIdentityAddress()->weakEqual(identity)) return account;
    }
    return nullptr;
}

ConferenceEngine &conferenceEngine(Core::Private &d) {
    if (!d.conferences) d.conferences = std::make_shared<ConferenceEngine>(d);
    return *d.conferences;
}

// ------------------------------------------------------------------------------------------------------------
// One-shot requests

std::shared_ptr<FocusRequest> ConferenceEngine::request(const std::shared_ptr<Account> &account,
                                                        const std::shared_ptr<const Address> &identity,
                                                        FocusRequest::Method method, const std::string &target) {
    // Nothing is sent here: the caller fills in what the method needs (subject and body, or
    // referTo) and the done callback, then calls send().
    auto r = std::make_shared<FocusRequest>(&d);
    r->method = method;
    r->account = account;
    r->identity = identity;
    r->target = target;
    // Worked out once and reused when the request is sent again with credentials. Without an
    // account it is empty, and send() then adds no initial route.
    r->route = account && account->getParams() ? routeSetOf(*account->getParams()) : std::string();
    // The list keeps the request alive while the stack holds a bare pointer to it;
    // FocusRequest::release() takes it out again.
    requests.push_back(r);
    return r;
}

// Used for the first try, with no authorization, and again from onSipEvent() with the credentials
// a challenge asked for. Each try gets its own handle. When it returns false the previous handle
// is still in place, so the caller can go on to report the failure and release it.
bool FocusRequest::send(const std::string &authorization, bool proxy) {
    if (!d->nua || !identity) return false;
    const std::string from = identity->asString();
    // The handle carries a raw pointer to the HandleOwner base, which does not extend the life of
    // this object. That is why a handle is unbound before its owner lets go of it.
    nua_handle_t *fresh = nua_handle(d->nua, static_cast<HandleOwner *>(this), SIPTAG_TO_STR(target.c_str()),
                                     SIPTAG_FROM_STR(from.c_str()), TAG_END());
    if (!fresh) return false;
    // Unbinding comes before destroying, so that late events of the earlier try cannot reach this
    // object and be taken for answers to the new one.
    if (nh) {
        nua_handle_bind(nh, nullptr);
        nua_handle_destroy(nh);
    }
    nh = fresh;
    const bool withAuth = !authorization.empty();
    // What the user asked of a conference server never waits.
    d->pacing.sent(nh, method == Method::Invite ? nua_r_invite : nua_r_refer);
    // Optional headers are left out when their text is empty. The credentials go into
    // Authorization after a 401 and into Proxy-Authorization after a 407, as the proxy flag says.
    if (method == Method::Invite) {
        nua_invite(nh, NUTAG_URL(URL_STRING_MAKE(target.c_str())),
                   TAG_IF(!subject.empty(), SIPTAG_SUBJECT_STR(subject.c_str())),
                   TAG_IF(!body.empty(), SIPTAG_CONTENT_TYPE_STR(contentType.c_str())),
                   TAG_IF(!body.empty(), SIPTAG_PAYLOAD_STR(body.c_str())),
                   TAG_IF(!disposition.empty(), SIPTAG_CONTENT_DISPOSITION_STR(disposition.c_str())),
                   TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())),
                   TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                   TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
    } else {
        // No implicit subscription (RFC 4488): the outcome is the answer to the REFER and the focus's notifications.
        nua_refer(nh, NUTAG_URL(URL_STRING_MAKE(target.c_str())), SIPTAG_REFER_TO_STR(referTo.c_str()),
                  SIPTAG_HEADER_STR("Refer-Sub: false"), SIPTAG_SUPPORTED_STR("norefersub"),
                  TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())),
                  TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                  TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
    }
    // True means the request was handed to the stack; its outcome arrives later in onSipEvent().
    return true;
}

// Reports the outcome at most once. The flag is set before the callback runs, so a callback that
// leads back here finds the request already answered.
void FocusRequest::finish(int status, const std::string &phrase, const std::string &contact) {
    if (answered) return;
    answered = true;
    if (done) {
        // Moved to a local first, so the function being run stays alive even if the callback
        // changes or clears done. The explicit null is needed because a moved-from std::function
        // has an unspecified value.
        auto call = std::move(done);
        done = nullptr;
        call(status, phrase, contact);
    }
}

void FocusRequest::release() {
    // Taking the request out of the list may drop the last other reference; this one keeps the
    // object alive until the method returns.
    auto self = shared_from_this();
    if (nh) {
        nua_handle_bind(nh, nullptr);
        nua_handle_destroy(nh);
        nh = nullptr;
    }
    if (d->conferences) d->conferences->requests.remove(self);
}

// Takes a request from its answer to its release. A REFER is finished and released with its final
// answer. An INVITE that succeeds is finished, ended with a BYE, and released when that BYE is
// answered or the call state becomes terminated.
void FocusRequest::onSipEvent(const SipEvent &e) {
    auto self = shared_from_this();
    const bool invite = e.event == nua_r_invite, refer = e.event == nua_r_refer;
    // State changes matter for an INVITE after it has been answered; before that they fall through
    // and are ignored, because the final response is what carries the outcome.
    if (e.event == nua_r_bye || (e.event == nua_i_state && answered && method == Method::Invite)) {
        int state = nua_callstate_init;
        tl_gets(e.tags, NUTAG_CALLSTATE_REF(state), TAG_END());
        if (e.event == nua_r_bye || state == nua_callstate_terminated) release();
        return;
    }
    // Provisional answers such as 100 or 180 decide nothing.
    if ((!invite && !refer) || e.status < 200) return;
    // With a Stack answer this handle goes on and its next response is awaited. With a Header
    // answer send() replaces the handle, so the method must return at once. If neither works, the
    // 401 or 407 is reported below as the final status.
    if (e.status == 401 || e.status == 407) {
        const std::string methodName = invite ? "INVITE" : "REFER";
        const auto answer = d->authenticate(auth, nh, e.status, e.sip, identity, methodName, target, true, {e.event});
        if (answer.kind == Authenticator::Answer::Kind::Stack) return;
        if (answer.kind == Authenticator::Answer::Kind::Header && send(answer.header, answer.proxy)) return;
    }
    if (e.status < 300) {
        auth.succeeded();
        const std::string contact = contactOf(e.sip);
        // The accepted INVITE opened a dialog that has to be ended. The request stays listed after
        // finish(), since its handle must still receive the events that follow the BYE.
        if (invite) {
            nua_bye(nh, TAG_END()); // nothing stays open: the answer was all that was asked for
            d->pacing.sent(nh, nua_r_bye);
        }
        finish(e.status, e.phrase ? e.phrase : "", contact);
        if (!invite) release();
        return;
    }
    // Everything from 300 up ends here without a contact. A redirection is not followed: a 302 is
    // reported to the callback like any other failure.
    finish(e.status, e.phrase ? e.phrase : "", {});
    release();
}

// ------------------------------------------------------------------------------------------------------------
// Subscriptions

std::shared_ptr<FocusSubscription> ConferenceEngine::subscribe(const std::shared_ptr<Account> &account,
                                                               const std::shared_ptr<const Address> &identity,
                                                               const std::string &target) {
    auto s = std::make_shared<FocusSubscription>(&d);
    s->account = account;
    s->identity = identity;
    s->target = target;
    s->route = account && account->getParams() ? routeSetOf(*account->getParams()) : std::string();
    subscriptions.push_back(s);
    // The subscription is returned even when it could not be sent, for instance because the stack
    // is not running. The retry time hands it to iterate(), which tries again while the core is
    // on.
    if (!s->send()) s->retryAt = Clock::now() + std::chrono::seconds(1);
    return s;
}

// Starts a new subscription on a new handle, whether for the first try, a resend with credentials,
// a later retry or after missed notifications. A failure before the new handle exists returns
// false and leaves the old handle, the active flag and the roster untouched.
bool FocusSubscription::send(const std::string &authorization, bool proxy) {
    if (!d->nua || !identity) return false;
    const std::string from = identity->asString();
    nua_handle_t *fresh = nua_handle(d->nua, static_cast<HandleOwner *>(this), SIPTAG_TO_STR(target.c_str()),
                                     SIPTAG_FROM_STR(from.c_str()), TAG_END());
    if (!fresh) return false;
    if (nh) {
        nua_handle_bind(nh, nullptr);
        nua_handle_destroy(nh);
    }
    nh = fresh;
    // The new SUBSCRIBE has not been accepted yet, so close() must not try to unsubscribe from it
    // politely. The roster is told that a new subscription begins before any notification of it
    // can arrive.
    active = false;
    roster.restart();
    const std::string expires = std::to_string(SubscriptionExpires);
    const bool withAuth = !authorization.empty();
    d->pacing.sent(nh, nua_r_subscribe);
    nua_subscribe(nh, NUTAG_URL(URL_STRING_MAKE(target.c_str())), SIPTAG_EVENT_STR("conference"),
                  SIPTAG_ACCEPT_STR("application/conference-info+xml"), SIPTAG_EXPIRES_STR(expires.c_str()),
                  TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())),
                  TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                  TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
    return true;
}

// A polite close of an accepted subscription sends the unsubscribe and keeps the handle, so
// callers check nh afterwards and put the object in the closing list. In the other cases,
// including a second polite close, the handle is dropped at once and nh is null on return.
void FocusSubscription::close(bool politely) {
    if (!nh) return;
    if (politely && d->nua && active && !closing) {
        closing = true;
        d->pacing.sent(nh, nua_r_unsubscribe);
        nua_unsubscribe(nh, TAG_END()); // the handle goes with the answer
        return;
    }
    nua_handle_bind(nh, nullptr);
    nua_handle_destroy(nh);
    nh = nullptr;
}

void ConferenceEngine::unsubscribe(const std::shared_ptr<FocusSubscription> &subscription) {
    if (!subscription) return;
    // The callbacks go first, so the owner hears nothing more even though answers and
    // notifications may still arrive.
    subscription->changed = nullptr;
    subscription->ended = nullptr;
    subscriptions.remove(subscription);
    subscription->close(true);
    // Once out of subscriptions, the object may have no other owner; this list keeps it alive
    // until the answer to the unsubscribe arrives.
    if (subscription->nh) closing.push_back(subscription);
}

void FocusSubscription::onSipEvent(const SipEvent &e) {
    // Both the subscription and the engine are held for the whole method, because the branches
    // below remove the subscription from the engine's lists and call back into its owner.
    auto self = shared_from_this();
    auto engine = d->conferences;
    if (!engine) return;
    // While closing, notifications are ignored and any final answer, even a failure, ends the
    // wait. An unsubscribe is itself a SUBSCRIBE with a zero expiry, hence the two events
    // accepted.
    if (closing) {
        if ((e.event == nua_r_unsubscribe || e.event == nua_r_subscribe) && e.status >= 200) {
            close(false);
            engine->closing.remove(self);
        }
        return;
    }
    // Tried again later on a fresh handle, its roster kept.
    auto retryLater = [&](int seconds) {
        // The handle has to go for the retry to happen: iterate() passes over subscriptions that
        // still have one.
        close(false);
        retryAt = Clock::now() + std::chrono::seconds(seconds);
    };
    if (e.event == nua_r_subscribe) {
        if (e.status < 200) return;
        if (e.status < 300) {
            active = true;
            // A success starts the series of waiting times anew at 5 seconds.
            failures = 0;
            auth.succeeded();
            return;
        }
        if (e.status == 401 || e.status == 407) {
            const auto answer =
                    d->authenticate(auth, nh, e.status, e.sip, identity, "SUBSCRIBE", target, false, {e.event});
            if (answer.kind == Authenticator::Answer::Kind::Stack) return;
            if (answer.kind == Authenticator::Answer::Kind::Header && send(answer.header, answer.proxy)) return;
        }
        log::warning("Conference: the subscription to " + target + " failed: " + std::to_string(e.status) + " " +
                     (e.phrase ? e.phrase : ""));
        // A focus out of reach is asked again when it says (Retry-After, up to an hour), else less and less often;
        // only a refusal ends the subscription.
        if (retriable(e.status)) {
            // The waits are 5, 10, 20, 40, 80 and 160 seconds, then 300: the shift stops at 6, and
            // 5 << 6 = 320 is cut to 300. The failure is counted even when Retry-After decides the
            // wait.
            const int backoff = std::min(300, 5 << std::min(failures++, 6));
            const sip_retry_after_t *after = e.sip ? e.sip->sip_retry_after : nullptr;
            // The value is limited while still unsigned, so a huge one cannot turn negative in the
            // cast to int. A Retry-After of 0 becomes 1 second and one of 7200 becomes 3600.
            retryLater(after ? std::clamp(static_cast<int>(std::min<unsigned long>(after->af_delta, 3600)), 1, 3600)
                             : backoff);
            return;
        }
        // A refusal, or a challenge that could not be met, removes the subscription before its
        // owner is told, so the callback finds it already gone from the engine. It receives the
        // SIP status; an end declared by the focus is reported as 0 instead.
        close(false);
        engine->subscriptions.remove(self);
        if (ended) ended(e.status);
        return;
    }
    if (e.event != nua_i_notify) return;
    const sip_s *sip = e.sip;
    if (!sip) { // the stack ended the subscription (a refresh failed)
        retryLater(5);
        return;
    }
    // Noted here but acted on last, since the final notification may still carry a document that
    // has to be applied first.
    const bool terminated = sip->sip_subscription_state && sip->sip_subscription_state->ss_substate &&
                            strcasecmp(sip->sip_subscription_state->ss_substate, "terminated") == 0;
    if (sip->sip_payload && sip->sip_payload->pl_data && sip->sip_payload->pl_len > 0) {
        const char *type = sip->sip_content_type ? sip->sip_content_type->c_type : nullptr;
        if (!type || strcasecmp(type, "application/conference-info+xml") != 0) {
            log::warning(std::string("Conference: a notification of type ") + (type ? type : "(none)") + " from " +
                         target + " ignored");
        } else {
            ConferenceEventDocument document;
            std::string error;
            // The payload is passed with its length, as it need not end with a null character.
            if (!readConferenceInfo(std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len), document,
                                    error)) {
                // The roster is left as it was and the subscription goes on; a termination in the
                // same message is still handled below.
                log::warning("Conference: a malformed notification from " + target + " was refused: " + error);
            } else {
                ConferenceRoster::Changes changes;
                // Applied changes go to the owner and a stale document is dropped without a word.
                // After a gap the roster can no longer be brought up to date by partial documents,
                // so a new subscription is made to obtain the full state.
                switch (roster.apply(document, changes)) {
                    case ConferenceRoster::Result::Applied:
                        if (changed) changed(changes);
                        break;
                    case ConferenceRoster::Result::Stale:
                        break;
                    case ConferenceRoster::Result::Gap:
                        log::message("Conference: notifications of " + target + " were missed; subscribing again");
                        // If the focus has just ended the subscription, the termination code below
                        // decides whether and when to subscribe again.
                        if (!terminated) {
                            close(false);
                            send();
                            return;
                        }
                        break;
                }
            }
        }
    }
    if (terminated) {
        const char *reason = sip->sip_subscription_state->ss_reason;
        const std::string why = reason ? toLower(reason) : std::string();
        log::message("Conference: the focus of " + target + " ended the subscription (" + why + ")");
        // These reasons invite a new subscription: after 30 seconds for "probation", after 2 for
        // the others or when no reason is given. Any other, such as "rejected" or "noresource",
        // ends it for good.
        if (why.empty() || why == "deactivated" || why == "timeout" || why == "probation") {
            retryLater(why == "probation" ? 30 : 2);
            return;
        }
        close(false);
        engine->subscriptions.remove(self);
        if (ended) ended(0);
    }
}

// ------------------------------------------------------------------------------------------------------------
// Invitations answered here

void ConferenceEngine::AnsweredInvite::onSipEvent(const SipEvent &e) {
    // For events other than nua_i_state the state keeps its initial value, so they are ignored
    // unless they are nua_i_terminated.
    int state = nua_callstate_init;
    if (e.event == nua_i_state) tl_gets(e.tags, NUTAG_CALLSTATE_REF(state), TAG_END());
    if (state != nua_callstate_terminated && e.event != nua_i_terminated) return;
    if (nh) {
        nua_handle_bind(nh, nullptr);
        nua_handle_destroy(nh);
        nh = nullptr;
    }
    // Removing the entry destroys this object, so the engine and the pointer to compare are copied
    // to locals first and no member may be used afterwards.
    auto *owner = engine;
    auto *raw = this;
    owner->answered.remove_if([raw](const auto &a) { return a.get() == raw; });
}

// ------------------------------------------------------------------------------------------------------------
// Engine

void ConferenceEngine::iterate() {
    const auto now = Clock::now();
    if (d.nua && d.state == GlobalState::On)
        for (const auto &s : subscriptions)
            if (!s->nh && s->retryAt != Clock::time_point{} && now >= s->retryAt) {
                // An empty retry time means that no retry is due. It is cleared before sending and
                // set again, 5 seconds ahead, when the sending fails.
                s->retryAt = {};
                if (!s->send()) s->retryAt = now + std::chrono::seconds(5);
            }
    for (auto it = answered.begin(); it != answered.end();) {
        // The handle is unbound and destroyed before the entry that it points to is erased.
        if (now - (*it)->at > std::chrono::seconds(AnsweredInviteLifetimeS)) {
            if ((*it)->nh) {
                nua_handle_bind((*it)->nh, nullptr);
                nua_handle_destroy((*it)->nh);
            }
            it = answered.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pending.begin(); it != pending.end();) {
        auto work = *it; // may add more work
        // Work that returns true is finished and removed; work that returns false is called again
        // on the next pass.
        if (work())
            it = pending.erase(it);
        else
            ++it;
    }
}

void ConferenceEngine::closeAll() {
    // First half of stopping: accepted subscriptions are ended politely and wait in closing as
    // well as in subscriptions. Clearing the retry time keeps iterate() from subscribing again
    // meanwhile.
    for (const auto &s : std::list<std::shared_ptr<FocusSubscription>>(subscriptions)) {
        s->close(true);
        if (s->nh) closing.push_back(s);
        s->retryAt = {};
    }
    // The subscriptions stay with their owners' callbacks: the next start subscribes them again.
}

void ConferenceEngine::release() {
    // Second half of stopping: whatever is left is dropped without waiting for answers. The loop
    // runs over a copy because a done callback may change the list of requests.
    for (const auto &r : std::list<std::shared_ptr<FocusRequest>>(requests)) {
        // Requests still waiting get a 503, so that their callers are not left without an outcome.
        if (!r->answered) r->finish(503, "Core stopped", {});
        if (r->nh) {
            nua_handle_bind(r->nh, nullptr);
            nua_handle_destroy(r->nh);
            r->nh = nullptr;
        }
    }
    requests.clear();
    for (const auto &s : subscriptions) {
        if (s->nh) {
            nua_handle_bind(s->nh, nullptr);
            nua_handle_destroy(s->nh);
            s->nh = nullptr;
        }
        // The subscriptions stay listed with their flags reset, ready for conferencesStarted() to
        // schedule them.
        s->closing = false;
        s->active = false;
    }
    // Subscriptions that closeAll() put in both lists have lost their handle in the loop above;
    // the check keeps it from being destroyed twice.
    for (const auto &s : closing)
        if (s->nh) {
            nua_handle_bind(s->nh, nullptr);
            nua_handle_destroy(s->nh);
            s->nh = nullptr;
        }
    closing.clear();
    for (const auto &a : answered)
        if (a->nh) {
            nua_handle_bind(a->nh, nullptr);
            nua_handle_destroy(a->nh);
            a->nh = nullptr;
        }
    answered.clear();
}

void conferencesIterate(Core::Private &d) {
    if (d.conferences) d.conferences->iterate();
    // Runs whether or not an engine exists.
    conferencesWatchCalls(d);
}

void conferencesStopping(Core::Private &d) {
    if (d.conferences) d.conferences->closeAll();
}

void conferencesReleased(Core::Private &d) {
    if (d.conferences) d.conferences->release();
}

void conferencesStarted(Core::Private &d) {
    auto &engine = conferenceEngine(d);
    // Subscriptions kept from the last run are made again on the new stack.
    for (const auto &s : engine.subscriptions) {
        s->closing = false;
        // Nothing is sent here: the next iterate() with the core on finds the retry time reached
        // and subscribes.
        s->retryAt = Clock::now();
    }
    groupChatsStarted(d);
}

// Returns true when the INVITE was answered here, with the handle taken over or destroyed. On
// false neither has been touched, and the caller goes on with it as with any other call. A Contact
// with the "isfocus" parameter marks the sender as a conference focus.
bool conferencesIncomingInvite(Core::Private &d, nua_handle_s *nh, const sip_s *sip) {
    if (!sip || !sip->sip_contact || !sip->sip_contact->m_params ||
        !msg_params_find(sip->sip_contact->m_params, "isfocus"))
        return false;
    // A focus's INVITE with a session description calls us into its conference: a call.
    const bool sdp = sip->sip_content_type && sip->sip_content_type->c_type &&
                     strcasecmp(sip->sip_content_type->c_type, "application/sdp") == 0;
    if (sdp || d.state != GlobalState::On) return false;
    const int status = groupChatInvited(d, sip);
    // A status of 300 or more is sent as the refusal, and the handle ends with it. Any lower value
    // is answered with 200 OK, whatever its exact number.
    if (status >= 300) {
        nua_respond(nh, status, sip_status_phrase(status), TAG_END());
        nua_handle_destroy(nh);
        return true;
    }
    auto &engine = conferenceEngine(d);
    auto answered = std::make_shared<ConferenceEngine::AnsweredInvite>();
    answered->engine = &engine;
    answered->nh = nh;
    // The list owns the object and the handle has just a raw pointer to it. Both are set up before
    // the answer is sent, so the events that follow the 200 OK find their owner.
    engine.answered.push_back(answered);
    nua_handle_bind(nh, static_cast<HandleOwner *>(answered.get()));
    nua_respond(nh, SIP_200_OK, TAG_END());
    return true;
}

} // namespace talvio
