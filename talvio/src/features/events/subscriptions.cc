// Per-account event channels: the message-summary subscription (RFC 3842) and the presence publication (PUBLISH of
// PIDF); the subscriptions to the presence of friends are kept in step by friend_presence.cc. The core keeps them in
// step with its accounts from iterate(): a channel opens when the account wants it and is usable (registered, or with
// registration off), is started again when what it depends on changes, and closes when the account goes or stops
// wanting it.

#include "base/text.hh"
#include "core/core_private.hh"
#include "features/accounts/registrations.hh"
#include "features/events/event_channel.hh"
#include "sip/routes.hh"
#include "sip/stack.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"
#include "talvio/message_waiting.hh"
#include "talvio/presence.hh"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>

namespace talvio {

using Clock = EventChannels::Clock;

/// Access to what an account keeps for its event channels.
struct AccountEvents {
    static void setMessageWaiting(const std::shared_ptr<Account> &account,
                                  const std::shared_ptr<const MessageWaitingIndication> &mwi) {
        account->mMwi = mwi;
    }
    static std::list<std::shared_ptr<AccountListener>> listeners(const std::shared_ptr<Account> &account) {
        return account->mListeners;
    }
    static bool lapsed(const Account &account) { return account.mLapsed; }
    static const std::vector<std::string> &serverPeers(const Account &account) { return account.mServerPeers; }
    static void setPublication(const std::shared_ptr<Account> &account, bool accepted, const std::string &reason) {
        account->mPublication = {true, accepted, accepted ? std::string() : reason};
    }
};

namespace {

constexpr int SyncPeriodMs = 200;

// The delta-seconds of a Retry-After or a Subscription-State's retry-after parameter (range-checked), 0 for none.
int retryAfterOf(const char *text) {
    if (!text || !*text || std::strlen(text) > 9 || std::strspn(text, "0123456789") != std::strlen(text)) return 0;
    return std::min(3600, int(std::strtol(text, nullptr, 10)));
}

// The delta-seconds of a Subscription-State's expires parameter (range-checked), 0 for none.
int remainingOf(const char *text) {
    if (!text || !*text || std::strlen(text) > 9 || std::strspn(text, "0123456789") != std::strlen(text)) return 0;
    return std::min(86400, int(std::strtol(text, nullptr, 10)));
}

bool usable(const Account &account) {
    const auto params = account.getParams();
    return params && params->getIdentityAddress() &&
           (!params->registerEnabled() || account.getState() == RegistrationState::Ok);
}

// A lapse of the registration (a refresh that failed, a server that lost it, while it is made again) keeps what the
// account holds: its channels are neither closed nor opened until it is registered again.
bool kept(const Account &account) {
    const auto params = account.getParams();
    return usable(account) || (params && params->getIdentityAddress() && AccountEvents::lapsed(account));
}

std::string mwiKey(const Account &account) {
    const auto params = account.getParams();
    if (!kept(account) || !params->getMwiServerAddress()) return {};
    return addressOfRecord(*params) + "|" + params->getMwiServerAddress()->asStringUriOnly() + "|" +
           routeSetOf(*params) + "|" + std::to_string(params->getExpires());
}

std::string presenceKey(const Account &account) {
    const auto params = account.getParams();
    if (!kept(account) || !params->publishEnabled()) return {};
    return addressOfRecord(*params) + "|" + routeSetOf(*params) + "|" + std::to_string(params->getPublishExpires());
}

const char *kindName(EventChannel::Kind kind) {
    switch (kind) {
        case EventChannel::Kind::MessageSummary:
            return "message-summary subscription";
        case EventChannel::Kind::Presence:
            return "presence publication";
        case EventChannel::Kind::FriendPresence:
            return "presence subscription";
        case EventChannel::Kind::Generic:
            return "subscription";
    }
    return "event channel";
}

} // namespace

std::string eventRouteOf(const AccountParams &params) { return routeSetOf(params); }
std::string eventAorOf(const AccountParams &params) { return addressOfRecord(params); }
bool eventChannelUsable(const Account &account) { return usable(account); }
bool eventChannelKept(const Account &account) { return kept(account); }

void EventChannels::close(const std::shared_ptr<EventChannel> &channel, bool politely) {
    if (channel->kind == EventChannel::Kind::FriendPresence) {
        if (auto it = friends.channels.find(channel->key); it != friends.channels.end() && it->second == channel)
            friends.channels.erase(it);
        unplanRefresh(*channel);
        if (channel->unanswered) {
            channel->unanswered = false;
            --friends.unanswered;
            if (channel->refreshing) --friends.refreshesUnanswered;
        }
    } else {
        open.remove(channel);
    }
    if (!channel->nh) return;
    if (politely && d.nua && !channel->closing) {
        // Sent a few at a time (sendCloses, at the end of the next pass of sync, once the others had their turn): the
        // handle stays until the answer (nua_r_unsubscribe/unpublish), which releases it.
        channel->closing = true;
        toClose.push_back(channel);
        return;
    }
    d.pacing.released(channel->nh);
    nua_handle_bind(channel->nh, nullptr);
    nua_handle_destroy(channel->nh);
    channel->nh = nullptr;
}

void EventChannels::sendCloses(bool stopping) {
    // Thousands of subscriptions ended at once (the default account changed, a large list went, the core stops) are
    // not sent to a server at once: a few unanswered at a time, in what the core's other requests leave of its
    // pace. Nobody waits for them: they leave only when no bulk request waits and the friends' subscriptions have
    // nothing to send, and leave room in the window for what may come meanwhile.
    const auto now = Clock::now();
    auto room = [&] {
        if (stopping) return d.pacing.hasRoom(RequestPacing::Kind::Bulk, now); // what waits goes with the stack
        return d.pacing.queued() == 0 && !friendPresenceWaiting(now) && !channelRefreshWaiting(now) &&
               d.pacing.hasRoom(CloseKind, now);
    };
    while (!toClose.empty() && int(closing.size()) < MaxUnansweredCloses && room()) {
        auto channel = toClose.front();
        toClose.pop_front();
        if (!channel->nh) continue;
        closing.push_back(channel);
        const bool publication = channel->kind == EventChannel::Kind::Presence;
        if (publication)
            nua_unpublish(channel->nh, TAG_END());
        else
            nua_unsubscribe(channel->nh, TAG_END());
        d.pacing.sent(channel->nh, publication ? nua_r_unpublish : nua_r_unsubscribe, now);
    }
}

void EventChannels::sync() {
    if (!d.nua || d.state != GlobalState::On) return;
    const auto now = Clock::now();
    if (now < nextSync) return;
    nextSync = now + std::chrono::milliseconds(SyncPeriodMs);
    d.pacing.pump(now);
    backoff.remove_if([&](const auto &b) { return std::get<3>(b) <= now || std::get<0>(b).expired(); });

    // Close what is no longer wanted or whose settings changed (the friends' presence: syncFriendPresence).
    for (const auto &channel : std::list<std::shared_ptr<EventChannel>>(open)) {
        if (channel->kind == EventChannel::Kind::Generic) {
            // The application let its subscription go without ending it: end it now.
            if (channel->event.expired()) close(channel, true);
            continue;
        }
        auto account = channel->account.lock();
        const bool present = account && d.hasAccount(account);
        const std::string key = !present                                              ? std::string()
                                : channel->kind == EventChannel::Kind::MessageSummary ? mwiKey(*account)
                                                                                      : presenceKey(*account);
        if (key != channel->key) close(channel, true);
    }
    for (const auto &account : d.accounts) {
        for (const auto kind : {EventChannel::Kind::MessageSummary, EventChannel::Kind::Presence}) {
            const std::string key =
                    kind == EventChannel::Kind::MessageSummary ? mwiKey(*account) : presenceKey(*account);
            if (key.empty()) continue;
            std::shared_ptr<EventChannel> existing;
            for (const auto &c : open)
                if (c->kind == kind && c->account.lock() == account) existing = c;
            // While the registration lapses, what the account has stays as it is and nothing new leaves.
            if (!usable(*account)) continue;
            if (kind == EventChannel::Kind::Presence && existing) {
                const auto model = account->getPresenceModel() ? account->getPresenceModel() : d.presenceModel;
                const auto params = account->getParams();
                if (model == existing->bodyModel && params == existing->bodyParams) continue; // nothing changed
                existing->bodyModel = model;
                existing->bodyParams = params;
                const std::string body =
                        (model ? *model : PresenceModel()).toPidf(params->getIdentityAddress()->asStringUriOnly());
                if (body != existing->body) { // the presence changed: publish it on the same handle
                    existing->body = body;
                    republish(existing);
                }
            }
            if (existing) continue;
            bool waiting = false;
            for (const auto &b : backoff)
                if (std::get<0>(b).lock() == account && std::get<1>(b) == kind && std::get<2>(b) == key) waiting = true;
            if (!waiting) openChannel(account, kind, key);
        }
    }
    refreshChannels(now);
    syncFriendPresence();
    sendCloses(); // last: what the others leave
}

void EventChannels::scheduleChannelRefresh(EventChannel &channel, int granted, int remaining) {
    channel.refreshAt = channel.refreshBy = {};
    channel.granted = granted;
    if (granted <= 0 || remaining <= 0) return;
    const auto span = refreshSpan(granted, remaining);
    if (span.by <= 0) return; // the stack refreshes it, counted at its answer
    const auto now = Clock::now();
    channel.refreshAt = now + std::chrono::seconds(span.at);
    channel.refreshBy = now + std::chrono::seconds(span.by);
}

int EventChannels::grantOf(const EventChannel &channel, int event, const sip_s *sip) {
    const long asked = std::atol(channel.expires.c_str());
    const bool given = sip && sip->sip_expires;
    const long granted = given ? long(std::min<unsigned long>(sip->sip_expires->ex_delta, 86400)) : 0;
    if (event == nua_r_publish) return int(granted);
    return int(given ? std::min(granted, asked) : asked);
}

bool EventChannels::channelRefreshWaiting(Clock::time_point now) const {
    return std::any_of(open.begin(), open.end(), [&](const auto &c) {
        return c->kind == EventChannel::Kind::Generic && c->refreshAt != Clock::time_point{} && now >= c->refreshAt;
    });
}

void EventChannels::refreshByNotify(EventChannel &channel, const sip_s *sip) {
    if (!sip || !sip->sip_subscription_state || channel.granted <= 0 || channel.refreshQueued ||
        channel.refreshBy == Clock::time_point{})
        return;
    const int remaining = remainingOf(sip->sip_subscription_state->ss_expires);
    if (remaining <= 0) return;
    const auto span = refreshSpan(channel.granted, remaining);
    // The stack moves its refresh earlier with the time left: the core's comes no later (none when the time left is
    // too short for it: the stack refreshes it).
    if (span.by <= 0 || Clock::now() + std::chrono::seconds(span.by + 1) < channel.refreshBy)
        scheduleChannelRefresh(channel, channel.granted, remaining);
}

void EventChannels::refreshChannels(Clock::time_point now) {
    for (const auto &channel : std::list<std::shared_ptr<EventChannel>>(open)) {
        if (channel->refreshAt == Clock::time_point{} || now < channel->refreshAt || !channel->nh || channel->closing)
            continue;
        if (channel->kind == EventChannel::Kind::Generic) {
            if (now >= channel->refreshBy) { // no room in time: released before the stack refreshes it, made again
                remakeGeneric(channel);
                continue;
            }
            // Within the refreshes' share, as a friend's; in the second half of its span within the bulk requests',
            // so that a team's lamps, subscribed together and so due together, are not let lapse.
            const bool urgent = now >= channel->refreshAt + (channel->refreshBy - channel->refreshAt) / 2;
            if (!d.pacing.hasRoom(RequestPacing::Kind::Refresh, now) &&
                !(urgent && d.pacing.hasRoom(RequestPacing::Kind::Bulk, now)))
                continue;
            channel->refreshAt = channel->refreshBy = {};
            channel->refresh();
            continue;
        }
        // The account's own channels: in the accounts' queue of the pace, ahead of every other request that waits.
        if (!channel->refreshQueued) {
            channel->refreshQueued = true;
            std::weak_ptr<EventChannel> waiting = channel;
            d.pacing.queue(RequestPacing::Kind::Account, [waiting, nh = channel->nh] {
                auto c = waiting.lock();
                if (!c || !c->refreshQueued || c->nh != nh || c->closing) return false; // gone, or sent since
                c->refreshQueued = false;
                c->refreshAt = c->refreshBy = {};
                c->refresh();
                return true;
            });
            continue;
        }
        if (now < channel->refreshBy) continue;
        // Still waiting as the stack would refresh it. A publication leaves now, counted (a released one would have the
        // stack send its un-PUBLISH); the message-summary subscription is released (the stack drops it without a
        // request) and made again at the pace by the next pass.
        channel->refreshQueued = false;
        channel->refreshAt = channel->refreshBy = {};
        if (channel->kind == EventChannel::Kind::Presence) {
            channel->refresh();
            continue;
        }
        if (auto account = channel->account.lock())
            log::message("Account " + account->getParams()->getIdentityAddress()->asStringUriOnly() +
                         ": the message-summary subscription could not be refreshed in time at the pace of the "
                         "core's requests; it is subscribed again");
        close(channel, false);
    }
}

void EventChannels::openChannel(const std::shared_ptr<Account> &account, EventChannel::Kind kind,
                                const std::string &key) {
    const auto params = account->getParams();
    auto channel = std::make_shared<EventChannel>(&d);
    channel->kind = kind;
    channel->account = account;
    channel->key = key;
    channel->from = addressOfRecord(*params);
    channel->route = routeSetOf(*params);
    channel->expires = std::to_string(kind == EventChannel::Kind::MessageSummary ? params->getExpires()
                                                                                 : params->getPublishExpires());
    if (kind == EventChannel::Kind::MessageSummary) {
        channel->target = params->getMwiServerAddress()->asStringUriOnly();
        channel->to = channel->target;
    } else {
        const auto model = account->getPresenceModel() ? account->getPresenceModel() : d.presenceModel;
        channel->target = params->getIdentityAddress()->asStringUriOnly();
        channel->to = channel->from;
        channel->body = (model ? *model : PresenceModel()).toPidf(channel->target);
        channel->bodyParams = params;
        channel->bodyModel = model;
    }
    channel->nh = nua_handle(d.nua, static_cast<HandleOwner *>(channel.get()), SIPTAG_TO_STR(channel->to.c_str()),
                             SIPTAG_FROM_STR(channel->from.c_str()), TAG_END());
    if (!channel->nh) return;
    open.push_back(channel);
    if (kind == EventChannel::Kind::MessageSummary)
        log::message("Account " + params->getIdentityAddress()->asStringUriOnly() +
                     ": subscribing to the message summary of " + channel->target);
    else
        log::message("Account " + channel->target + ": publishing presence");
    // The accounts' own channels wait for the pace's share of the accounts' requests: several accounts that start
    // together spread over the window.
    std::weak_ptr<EventChannel> waiting = channel;
    d.pacing.queue(RequestPacing::Kind::Account, [waiting] {
        auto c = waiting.lock();
        if (!c || !c->nh || c->closing) return false; // closed before its turn
        c->send();
        return true;
    });
}

void EventChannels::republish(const std::shared_ptr<EventChannel> &channel) {
    // One PUBLISH per change of the account's presence, at the pace of the accounts' own requests: the changes that
    // come while it waits for its turn go in it, and none goes when what it would publish went already.
    if (channel->republishWaiting) return;
    channel->republishWaiting = true;
    std::weak_ptr<EventChannel> waiting = channel;
    d.pacing.queue(RequestPacing::Kind::Account, [waiting] {
        auto c = waiting.lock();
        if (!c) return false;
        c->republishWaiting = false;
        if (!c->nh || c->closing || c->body == c->published) return false;
        c->auth.succeeded();
        c->left();
        c->published = c->body;
        c->refreshQueued = false; // a refresh too: its answer sets the next one
        c->refreshAt = c->refreshBy = {};
        nua_publish(c->nh, SIPTAG_EVENT_STR("presence"), SIPTAG_CONTENT_TYPE_STR("application/pidf+xml"),
                    SIPTAG_PAYLOAD_STR(c->body.c_str()), TAG_END());
        c->core->pacing.sent(c->nh, nua_r_publish);
        return true;
    });
}

void EventChannel::send(const std::string &authorization, bool proxy) {
    if (!nh) return;
    const bool withAuth = !authorization.empty();
    left();
    if (kind != Kind::FriendPresence) { // a first request: its answer sets the refresh
        refreshQueued = false;
        refreshAt = refreshBy = {};
    }
    if (kind == Kind::Presence) {
        published = body;
        nua_publish(nh, NUTAG_URL(URL_STRING_MAKE(target.c_str())), SIPTAG_EVENT_STR("presence"),
                    SIPTAG_CONTENT_TYPE_STR("application/pidf+xml"), SIPTAG_PAYLOAD_STR(body.c_str()),
                    SIPTAG_EXPIRES_STR(expires.c_str()), TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())),
                    TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                    TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
        core->pacing.sent(nh, nua_r_publish);
        return;
    }
    if (kind == Kind::Generic) {
        nua_subscribe(nh, NUTAG_URL(URL_STRING_MAKE(target.c_str())), SIPTAG_EVENT_STR(eventName.c_str()),
                      TAG_IF(!headers.empty(), SIPTAG_HEADER_STR(headers.c_str())),
                      TAG_IF(!contentType.empty(), SIPTAG_CONTENT_TYPE_STR(contentType.c_str())),
                      TAG_IF(!contentType.empty(), SIPTAG_PAYLOAD_STR(payload.c_str())),
                      SIPTAG_EXPIRES_STR(expires.c_str()),
                      TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())),
                      TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                      TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
        core->pacing.sent(nh, nua_r_subscribe);
        return;
    }
    const bool summary = kind == Kind::MessageSummary;
    nua_subscribe(nh, NUTAG_URL(URL_STRING_MAKE(target.c_str())),
                  SIPTAG_EVENT_STR(summary ? "message-summary" : "presence"),
                  SIPTAG_ACCEPT_STR(summary ? "application/simple-message-summary" : "application/pidf+xml"),
                  SIPTAG_EXPIRES_STR(expires.c_str()), TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())),
                  TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                  TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
    core->pacing.sent(nh, nua_r_subscribe);
}

void EventChannel::refresh() {
    if (!nh) return;
    left();
    if (kind == Kind::Presence) {
        // On the publication's handle, which holds its entity tag: the document as published, the same expiry asked
        // (the handle keeps its route).
        published = body;
        nua_publish(nh, SIPTAG_EVENT_STR("presence"), SIPTAG_CONTENT_TYPE_STR("application/pidf+xml"),
                    SIPTAG_PAYLOAD_STR(body.c_str()), SIPTAG_EXPIRES_STR(expires.c_str()), TAG_END());
        core->pacing.sent(nh, nua_r_publish);
        return;
    }
    // In the dialog, as the stack would refresh it: the first SUBSCRIBE's event, headers and body.
    const bool generic = kind == Kind::Generic, summary = kind == Kind::MessageSummary;
    nua_subscribe(nh,
                  SIPTAG_EVENT_STR(generic   ? eventName.c_str()
                                   : summary ? "message-summary"
                                             : "presence"),
                  TAG_IF(!generic,
                         SIPTAG_ACCEPT_STR(summary ? "application/simple-message-summary" : "application/pidf+xml")),
                  TAG_IF(generic && !headers.empty(), SIPTAG_HEADER_STR(headers.c_str())),
                  TAG_IF(generic && !contentType.empty(), SIPTAG_CONTENT_TYPE_STR(contentType.c_str())),
                  TAG_IF(generic && !contentType.empty(), SIPTAG_PAYLOAD_STR(payload.c_str())),
                  SIPTAG_EXPIRES_STR(expires.c_str()), TAG_END());
    core->pacing.sent(nh, nua_r_subscribe);
}

bool EventChannel::resend(const std::string &authorization, bool proxy) {
    if (!core->nua) return false;
    nua_handle_t *fresh = nua_handle(core->nua, static_cast<HandleOwner *>(this), SIPTAG_TO_STR(to.c_str()),
                                     SIPTAG_FROM_STR(from.c_str()), TAG_END());
    if (!fresh) return false;
    if (nh) {
        core->pacing.released(nh);
        nua_handle_bind(nh, nullptr);
        nua_handle_destroy(nh);
    }
    nh = fresh;
    send(authorization, proxy); // counted in the pace there
    return true;
}

void EventChannels::closeAll() {
    closingDeadline = Clock::now() + std::chrono::milliseconds(ClosingWaitMs);
    for (const auto &channel : std::list<std::shared_ptr<EventChannel>>(open)) {
        close(channel, true);
        if (channel->kind == EventChannel::Kind::Generic) endGeneric(channel, SubscriptionState::Terminated);
    }
    // A copy of each: close takes the channel out of the map, whose element would go with it while close reads it.
    while (!friends.channels.empty()) {
        const auto channel = friends.channels.begin()->second;
        close(channel, true);
    }
    backoff.clear();
    friends = FriendPresence();
}

void EventChannels::finishClosing(Core *core) {
    // The stop sends no more than one pass allows (beside what went out while the un-REGISTER was waited for) and
    // waits only for those answers. The others, thousands for a large book, are released at once: the stack drops a
    // released subscription without a request (its notifier ends it when the time it granted runs out), and sends
    // the un-PUBLISH of a released publication itself (one an account). Pacing them held the stop for the whole wait
    // only to leave most of them to that release at its end.
    sendCloses(true);
    const size_t unsent = toClose.size();
    releaseWaiting(toClose);
    while (d.root && !closing.empty() && Clock::now() < closingDeadline) {
        su_root_step(d.root, 20);
        if (core) d.deliver(*core);
    }
    if (closing.empty() && unsent == 0) return;
    log::message("Core: " + std::to_string(closing.size()) + " un-SUBSCRIBE or un-PUBLISH not answered in time, " +
                 std::to_string(unsent) + " released unsent");
    releaseClosing();
}

template <typename Channels> void EventChannels::releaseWaiting(Channels &channels) {
    for (const auto &channel : channels) {
        if (!channel->nh) continue;
        d.pacing.released(channel->nh);
        nua_handle_bind(channel->nh, nullptr);
        nua_handle_destroy(channel->nh);
        channel->nh = nullptr;
    }
    channels.clear();
}

void EventChannels::releaseClosing() {
    releaseWaiting(closing);
    releaseWaiting(toClose);
}

void EventChannels::release() {
    for (const auto &channel : std::list<std::shared_ptr<EventChannel>>(open))
        close(channel, false);
    while (!friends.channels.empty()) {
        const auto channel = friends.channels.begin()->second;
        close(channel, false);
    }
    releaseClosing();
}

void EventChannel::onSipEvent(const SipEvent &e) {
    switch (e.event) {
        case nua_r_subscribe:
        case nua_r_unsubscribe:
        case nua_i_notify:
        case nua_r_publish:
        case nua_r_unpublish:
            if (core->events) core->events->onEvent(this, e.event, e.status, e.phrase, e.sip);
            break;
        case nua_r_authenticate:
            // Only ever a failure ("No matching challenge"): the stack gave the challenged request up after its own
            // tries from its cache (a server whose nonces are stale each time), and the credentials restart nothing.
            // The request failed with its challenge, as its owner hears a refusal: nothing else would end it.
            if (core->events && e.status >= 300)
                core->events->onEvent(this, kind == Kind::Presence ? nua_r_publish : nua_r_subscribe,
                                      challengeStatus ? challengeStatus : 401, "challenged again after the credentials",
                                      nullptr);
            break;
        default:
            break;
    }
}

void EventChannels::onEvent(EventChannel *channelPtr, int event, int status, const char *phrase, const sip_s *sip) {
    std::shared_ptr<EventChannel> channel = friendChannel(channelPtr);
    bool wasClosing = false;
    if (!channel)
        for (const auto &c : open)
            if (c.get() == channelPtr) channel = c;
    if (!channel)
        for (const auto &c : closing)
            if (c.get() == channelPtr) {
                channel = c;
                wasClosing = true;
            }
    if (!channel) return;

    if (event == nua_r_unsubscribe || event == nua_r_unpublish || (wasClosing && status >= 200)) {
        if (status < 200) return;
        closing.remove(channel);
        if (channel->nh) {
            d.pacing.released(channel->nh);
            nua_handle_bind(channel->nh, nullptr);
            nua_handle_destroy(channel->nh);
            channel->nh = nullptr;
        }
        sendCloses(); // the next ones waiting
        return;
    }
    if ((event == nua_r_subscribe || event == nua_r_publish) && status >= 200) {
        // The final answer to a request of the core's own, or to a refresh the stack sent on its own: that one is
        // counted in the pace now. (A challenge's answer is sent again by the core: still its own.)
        if (!channel->ours) {
            d.pacing.sent();
            channel->sentAt = {}; // the stack's: when it left is not known
        }
        if ((status != 401 && status != 407) || !sip) channel->ours = false;
        // The account's requests go to its server (its routes, else its registrar): one that failed in the transport
        // (the server's port refused it, no way there) tells that the server went, and its registration with it.
        if (status == 503 && !answeredByServer(sip))
            if (auto account = channel->account.lock())
                d.registration->confirmRegistration(account, false, "A request to the server failed in the transport");
    }
    if (channel->kind == EventChannel::Kind::Generic) {
        onGenericEvent(channel, event, status, phrase, sip);
        return;
    }
    auto account = channel->account.lock();
    if (!account) {
        close(channel, false);
        return;
    }
    const std::string who = account->getParams()->getIdentityAddress()->asStringUriOnly();

    if (event == nua_i_notify && channel->kind == EventChannel::Kind::FriendPresence) {
        onFriendPresenceNotify(channel, sip);
        return;
    }
    if (event == nua_i_notify) {
        if (channel->kind != EventChannel::Kind::MessageSummary || !sip) return;
        const bool terminated = sip->sip_subscription_state && sip->sip_subscription_state->ss_substate &&
                                strcasecmp(sip->sip_subscription_state->ss_substate, "terminated") == 0;
        if (!terminated) refreshByNotify(*channel, sip);
        if (terminated) { // the notifier ended the subscription: subscribe again later
            const char *reason = sip->sip_subscription_state->ss_reason;
            const bool refused =
                    reason && (strcasecmp(reason, "rejected") == 0 || strcasecmp(reason, "noresource") == 0 ||
                               strcasecmp(reason, "invariant") == 0);
            const int wait =
                    backOff(account, channel, refused, retryAfterOf(sip->sip_subscription_state->ss_retry_after));
            log::message("Account " + who + ": the message-summary subscription was ended by the server (" +
                         (reason ? reason : "no reason") + "); subscribing again in " + std::to_string(wait) + " s");
            close(channel, false);
        }
        if (!sip->sip_payload || !sip->sip_payload->pl_data) return; // a NOTIFY without body reports no change
        const char *type = sip->sip_content_type ? sip->sip_content_type->c_type : nullptr;
        if (!type || strcasecmp(type, "application/simple-message-summary") != 0) {
            log::warning("Account " + who + ": message-waiting notification of type " + (type ? type : "(none)") +
                         " ignored");
            return;
        }
        std::string error;
        auto mwi = MessageWaitingIndication::parse(std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len),
                                                   error);
        if (!mwi) {
            log::warning("Account " + who + ": malformed message-waiting notification refused: " + error);
            return;
        }
        std::shared_ptr<const MessageWaitingIndication> indication = mwi;
        AccountEvents::setMessageWaiting(account, indication);
        log::message("Account " + who + ": messages waiting " + (mwi->hasMessageWaiting() ? "yes" : "no") + ", new " +
                     std::to_string(mwi->getNbNew()));
        d.post([account, indication](const std::shared_ptr<Core> &) {
            for (const auto &l : AccountEvents::listeners(account))
                l->onMessageWaitingIndicationChanged(account, indication);
        });
        d.notify([indication](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onMessageWaitingIndicationChanged(core, nullptr, indication);
        });
        return;
    }

    if (event != nua_r_subscribe && event != nua_r_publish) return;
    if (status < 200) return;
    if (channel->kind == EventChannel::Kind::FriendPresence && ((status != 401 && status != 407) || !sip)) {
        onFriendPresenceAnswer(channel, status, sip);
        return;
    }
    // The account keeps how the server took its presence, and its listeners hear it.
    auto published = [this, account](bool accepted, const std::string &reason) {
        AccountEvents::setPublication(account, accepted, reason);
        d.post([account, accepted, reason](const std::shared_ptr<Core> &) {
            for (const auto &l : AccountEvents::listeners(account))
                l->onPresencePublished(account, accepted, reason);
        });
    };
    if (status < 300) {
        channel->auth.succeeded();
        channel->accepted = true;
        channel->server = serverOfContact(sip);
        forgetRefusals(account, channel->kind);
        const int granted = grantOf(*channel, event, sip);
        scheduleChannelRefresh(*channel, granted, granted);
        if (event == nua_r_publish) published(true, {});
        return;
    }
    // A refresh that the server no longer knows (its subscription or publication gone with its state): it lost what it
    // held of the account.
    if (channel->accepted &&
        ((event == nua_r_subscribe && status == 481) || (event == nua_r_publish && status == 412))) {
        lostAtServer(account, channel->server,
                     "The server no longer knows the account's " + std::string(kindName(channel->kind)) + " (" +
                             std::to_string(status) + ")",
                     *channel);
        return;
    }
    if ((status == 401 || status == 407) && sip) {
        channel->challengeStatus = status;
        // A refused subscription is tried again later: the account's registration asks for credentials, not this.
        // The request goes again with credentials in its own kind of the pace, held as its kind is: a friend's
        // subscription as its SUBSCRIBE left (a first one as the friends' presence, a refresh as the refreshes), an
        // account's channel as the accounts' own requests.
        const auto kind =
                channel->kind == EventChannel::Kind::FriendPresence ? channel->paceKind : RequestPacing::Kind::Account;
        std::weak_ptr<EventChannel> waiting = channel;
        const Core::Private::Resend resend{event, kind,
                                           [waiting, nh = channel->nh] {
                                               auto c = waiting.lock();
                                               return c && c->nh == nh && !c->closing;
                                           },
                                           [waiting] {
                                               if (auto c = waiting.lock()) c->left();
                                           }};
        const auto answer =
                d.authenticate(channel->auth, channel->nh, status, sip, account->getParams()->getIdentityAddress(),
                               event == nua_r_publish ? "PUBLISH" : "SUBSCRIBE", channel->target, false, resend);
        if (answer.kind == Authenticator::Answer::Kind::Stack) return;
        if (answer.kind == Authenticator::Answer::Kind::Header && d.nua) {
            d.pacing.queue(kind, [waiting, header = answer.header, proxy = answer.proxy] {
                auto c = waiting.lock();
                return c && c->nh && !c->closing && c->resend(header, proxy);
            });
            return;
        }
        if (channel->kind == EventChannel::Kind::FriendPresence) {
            onFriendPresenceAnswer(channel, status, sip);
            return;
        }
    }
    // A refusal that will not change (the server has no such service, or will not have this account use it) waits
    // minutes, longer at each refusal in a row; a passing failure is tried again soon, or when the server asks.
    const bool refused = refusedOutright(status) || (status >= 600 && !(sip && sip->sip_retry_after));
    const int retryAfter =
            sip && sip->sip_retry_after ? int(std::min<unsigned long>(sip->sip_retry_after->af_delta, 3600)) : 0;
    // Failed while the registration is being made again: opened again as soon as it is back.
    const int wait = !refused && !usable(*account) ? 0 : backOff(account, channel, refused, retryAfter);
    log::warning("Account " + who + ": " + kindName(channel->kind) + " failed: " + std::to_string(status) + " " +
                 (phrase ? phrase : "") + "; trying again in " + std::to_string(wait) + " s");
    if (event == nua_r_publish)
        published(false, std::to_string(status) + (phrase && *phrase ? " " : "") + (phrase ? phrase : ""));
    close(channel, false);
}

void EventChannels::lostAtServer(const std::shared_ptr<Account> &account, const std::string &server,
                                 const std::string &why, const EventChannel &told) {
    const bool registrar = atOwnServer(*account, server);
    log::warning("Account " + account->getParams()->getIdentityAddress()->asStringUriOnly() + ": " + why + "; " +
                 (registrar ? "its registration and subscriptions are" : "its subscriptions there are") +
                 " made again");
    // Registered again first: what is dropped here is made again once the account is registered.
    if (registrar) d.registration->confirmRegistration(account, true, why, told.sentAt);
    forgetAtServer(account, registrar ? std::string() : server);
}

void EventChannels::forgetAtServer(const std::shared_ptr<Account> &account, const std::string &server) {
    const bool registrar = atOwnServer(*account, server);
    auto held = [&](const EventChannel &channel) {
        return channel.account.lock() == account &&
               (registrar ? atOwnServer(*account, channel.server) : channel.server == server);
    };
    for (const auto &channel : std::list<std::shared_ptr<EventChannel>>(open))
        if (channel->kind != EventChannel::Kind::Generic && held(*channel)) close(channel, false);
    auto &fp = friends;
    for (auto it = fp.channels.begin(); it != fp.channels.end();) {
        const auto channel = it->second;
        ++it;
        if (!held(*channel)) continue;
        const std::string key = channel->key;
        close(channel, false);
        fp.retries.erase(key);
        fp.whenRegistered.insert(key);
    }
}

void EventChannels::probeServer(const std::shared_ptr<Account> &account) {
    // A friend's presence subscription first (the core refreshes those itself: its refresh comes due now, and goes at
    // the pace of the refreshes), else the account's message-summary subscription or publication, sent again on its
    // dialog. One whose refresh is on its way asks already.
    std::shared_ptr<EventChannel> probe;
    for (const auto &[key, channel] : friends.channels) {
        if (channel->account.lock() != account || !channel->accepted || !channel->nh || channel->closing ||
            !atOwnServer(*account, channel->server))
            continue;
        if (channel->refreshing) return;
        if (!probe && channel->refreshBy != Clock::time_point{} && kept(*channel)) probe = channel;
    }
    if (probe) {
        log::message("Account: asking the server whether it still holds the presence subscription to " + probe->target);
        probe->refreshAt = Clock::now();
        friends.refreshes.emplace(probe->refreshAt, probe->key);
        return;
    }
    for (const auto &channel : open) {
        if (channel->kind == EventChannel::Kind::Generic || channel->account.lock() != account || !channel->accepted ||
            !channel->nh || channel->closing || !atOwnServer(*account, channel->server))
            continue;
        log::message("Account: asking the server whether it still holds the account's " +
                     std::string(kindName(channel->kind)));
        std::weak_ptr<EventChannel> waiting = channel;
        d.pacing.queue(RequestPacing::Kind::Account, [waiting] {
            auto c = waiting.lock();
            if (!c || !c->nh || c->closing || !c->accepted) return false;
            c->auth.succeeded();
            c->send();
            return true;
        });
        return;
    }
}

bool EventChannels::atOwnServer(const Account &account, const std::string &server) {
    if (server.empty() || server == serverOf(*account.getParams())) return true;
    const auto &peers = AccountEvents::serverPeers(account);
    return std::find(peers.begin(), peers.end(), server) != peers.end();
}

std::string serverOfContact(const sip_s *sip) {
    if (!sip || !sip->sip_contact || !sip->sip_contact->m_url->url_host) return {};
    const url_t *url = sip->sip_contact->m_url;
    return toLower(url->url_host) + ":" + (url->url_port && *url->url_port ? url->url_port : "5060");
}

std::string serverOf(const AccountParams &params) {
    const auto server = params.getServerAddress();
    const auto address = server ? server : params.getIdentityAddress();
    if (!address) return {};
    return toLower(address->getDomain()) + ":" + std::to_string(address->getPort() > 0 ? address->getPort() : 5060);
}

int EventChannels::backOff(const std::shared_ptr<Account> &account, const std::shared_ptr<EventChannel> &channel,
                           bool refused, int retryAfter) {
    int wait = std::max(RetryAfterFailureS, retryAfter);
    if (refused) {
        int &count = refusalsOf(account, channel->kind);
        wait = RefusedRetryFirstS;
        for (int i = 0; i < count && wait < RefusedRetryMaxS; ++i)
            wait *= 2;
        wait = std::max(std::min(wait, RefusedRetryMaxS), retryAfter);
        ++count;
    }
    backoff.emplace_back(account, channel->kind, channel->key, Clock::now() + std::chrono::seconds(wait));
    return wait;
}

int &EventChannels::refusalsOf(const std::shared_ptr<Account> &account, EventChannel::Kind kind) {
    refusals.remove_if([](const auto &r) { return std::get<0>(r).expired(); });
    for (auto &r : refusals)
        if (std::get<0>(r).lock() == account && std::get<1>(r) == kind) return std::get<2>(r);
    refusals.emplace_back(account, kind, 0);
    return std::get<2>(refusals.back());
}

void EventChannels::forgetRefusals(const std::shared_ptr<Account> &account, EventChannel::Kind kind) {
    refusals.remove_if([&](const auto &r) {
        return std::get<0>(r).expired() || (std::get<0>(r).lock() == account && std::get<1>(r) == kind);
    });
}

// ------------------------------------------------------------------------------------------------------------
// Presence

std::shared_ptr<PresenceModel> Core::createPresenceModel() const { return std::make_shared<PresenceModel>(); }

std::shared_ptr<PresenceNote> Core::createPresenceNote(const std::string &content, const std::string &lang) const {
    return std::make_shared<PresenceNote>(content, lang);
}

std::shared_ptr<const PresenceModel> Core::getPresenceModel() const {
    if (auto account = getDefaultAccount())
        if (account->getPresenceModel()) return account->getPresenceModel();
    return d->presenceModel;
}

void Core::setPresenceModel(const std::shared_ptr<const PresenceModel> &model) {
    // Published for every account with publish on, at the next iteration. A model is read once: a change of presence
    // comes as another model (sync() makes the document again only then).
    d->presenceModel = model;
}

void Account::setPresenceModel(const std::shared_ptr<const PresenceModel> &model) { mPresenceModel = model; }

} // namespace talvio
