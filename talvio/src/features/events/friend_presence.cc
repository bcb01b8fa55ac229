// Presence of friends: while the core's friend-list subscription is on, every friend list with subscriptions on has
// each of its friends' SIP addresses subscribed (SUBSCRIBE, Event: presence, Accept: application/pidf+xml) through
// the default account, with the account's routes or server as loose routes. The stack refreshes the subscriptions;
// a subscription ends (un-SUBSCRIBE) when its friend, address or list goes, when subscriptions are switched off,
// when the default account changes and when the core stops. PIDF bodies of the NOTIFY requests are read by the
// strict PIDF reader into the friend's presence; listeners hear of it during iterate.

#include "features/events/event_channel.hh"
#include "features/friends/friend_private.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"
#include "talvio/presence.hh"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <strings.h>

#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>

namespace talvio {

namespace {

// The retry-after of a Subscription-State header (delta-seconds, range-checked before the conversion); 0 for none.
int retryAfterSeconds(const char *text) {
    if (!text || !*text || std::strlen(text) > 9 || std::strspn(text, "0123456789") != std::strlen(text)) return 0;
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

} // namespace

namespace {

constexpr int RetryAfterEndS = 30;

struct Wanted {
    std::shared_ptr<Friend> buddy;
    std::shared_ptr<FriendList> list;
    std::string target;
    std::string key;
};

template <typename F> void forEachFriendListener(const std::shared_ptr<Friend> &f, F call) {
    std::list<std::shared_ptr<FriendListener>> listeners;
    {
        std::lock_guard lock(f->d->listenersMutex);
        listeners = f->d->listeners;
    }
    for (const auto &l : listeners)
        call(*l);
}

template <typename F> void forEachListListener(const std::shared_ptr<FriendList> &list, F call) {
    std::list<std::shared_ptr<FriendListListener>> listeners;
    {
        std::lock_guard lock(list->d->listenersMutex);
        listeners = list->d->listeners;
    }
    for (const auto &l : listeners)
        call(*l);
}

bool isClosedOrAway(const PresenceModel &model) {
    if (model.getBasicStatus() != PresenceBasicStatus::Open) return true;
    const auto activity = model.getActivity();
    return activity && (activity->getType() == PresenceActivity::Type::Away ||
                        activity->getType() == PresenceActivity::Type::PermanentAbsence);
}

} // namespace

void EventChannels::syncFriendPresence() {
    // What should be subscribed now.
    std::list<Wanted> wanted;
    auto account = d.defaultAccount;
    if (d.friendListSubscription && d.friendStore && account && d.hasAccount(account) && eventChannelUsable(*account)) {
        const auto params = account->getParams();
        const std::string base = eventAorOf(*params) + "|" + eventRouteOf(*params) + "|" +
                                 std::to_string(d.config->getInt("sip", "subscribe_expires", 600)) + "|";
        for (const auto &list : d.friendStore->lists) {
            if (!list->d->subscriptions) continue;
            for (const auto &f : list->d->friends) {
                std::set<std::string> seen;
                for (const auto &address : f->getAddresses()) {
                    auto uri = address->clone();
                    uri->clean();
                    const std::string target = uri->asStringUriOnly();
                    if (!seen.insert(target).second) continue;
                    wanted.push_back({f, list, target, base + target});
                }
            }
        }
    }
    auto matches = [](const EventChannel &c, const Wanted &w) {
        return c.buddy.lock() == w.buddy && c.target == w.target && c.key == w.key;
    };
    // Close the subscriptions nobody wants any more.
    for (const auto &channel : std::list<std::shared_ptr<EventChannel>>(open)) {
        if (channel->kind != EventChannel::Kind::FriendPresence) continue;
        bool keep = channel->account.lock() == account;
        if (keep) {
            keep = false;
            for (const auto &w : wanted)
                if (matches(*channel, w)) keep = true;
        }
        if (!keep) {
            log::message("Friends: presence subscription to " + channel->target + " ended");
            close(channel, true);
        }
    }
    if (wanted.empty()) return;
    const auto params = account->getParams();
    const std::string aor = eventAorOf(*params);
    const std::string route = eventRouteOf(*params);
    const std::string expires = std::to_string(d.config->getInt("sip", "subscribe_expires", 600));
    for (const auto &w : wanted) {
        bool isOpen = false;
        for (const auto &c : open)
            if (c->kind == EventChannel::Kind::FriendPresence && matches(*c, w)) isOpen = true;
        if (isOpen) continue;
        bool waiting = false;
        for (const auto &b : backoff)
            if (std::get<0>(b).lock() == account && std::get<1>(b) == EventChannel::Kind::FriendPresence &&
                std::get<2>(b) == w.key)
                waiting = true;
        if (waiting) continue;
        auto channel = std::make_shared<EventChannel>(&d);
        channel->kind = EventChannel::Kind::FriendPresence;
        channel->account = account;
        channel->key = w.key;
        channel->buddy = w.buddy;
        channel->target = w.target;
        channel->to = w.target;
        channel->from = aor;
        channel->route = route;
        channel->expires = expires;
        channel->nh = nua_handle(d.nua, static_cast<HandleOwner *>(channel.get()), SIPTAG_TO_STR(w.target.c_str()),
                                 SIPTAG_FROM_STR(aor.c_str()), TAG_END());
        if (!channel->nh) {
            log::error("Friends: cannot subscribe to the presence of " + w.target);
            continue;
        }
        open.push_back(channel);
        log::message("Friends: subscribing to the presence of " + w.target);
        channel->send();
    }
}

void EventChannels::onFriendPresenceNotify(const std::shared_ptr<EventChannel> &channel, const sip_s *sip) {
    if (!sip) return;
    const bool terminated = sip->sip_subscription_state && sip->sip_subscription_state->ss_substate &&
                            strcasecmp(sip->sip_subscription_state->ss_substate, "terminated") == 0;
    auto buddy = channel->buddy.lock();
    const std::string target = channel->target;
    if (terminated) {
        // The notifier ended the subscription. Subscribe again: at once after a time-out or a deactivation, after the
        // time it asks for (else 30 s) on probation or give-up, and not for an hour when it refused us or has no
        // such resource.
        const char *reason = sip->sip_subscription_state->ss_reason;
        const char *retryAfter = sip->sip_subscription_state->ss_retry_after;
        int delay = RetryAfterEndS;
        if (!reason || strcasecmp(reason, "timeout") == 0 || strcasecmp(reason, "deactivated") == 0)
            delay = 1;
        else if (strcasecmp(reason, "rejected") == 0 || strcasecmp(reason, "noresource") == 0 ||
                 strcasecmp(reason, "invariant") == 0)
            delay = 3600;
        else if (const int seconds = retryAfterSeconds(retryAfter); seconds > 0)
            delay = std::min(seconds, 3600);
        log::message("Friends: the presence subscription to " + target + " was ended by the notifier (" +
                     (reason ? reason : "no reason") + "); subscribing again in " + std::to_string(delay) + " s");
        backoff.emplace_back(channel->account, channel->kind, channel->key,
                             EventChannels::Clock::now() + std::chrono::seconds(delay));
        close(channel, false);
    }
    if (!buddy || !sip->sip_payload || !sip->sip_payload->pl_data) return; // no body: no news
    const char *type = sip->sip_content_type ? sip->sip_content_type->c_type : nullptr;
    if (!type || strcasecmp(type, "application/pidf+xml") != 0) {
        log::warning("Friends: presence notification of type " + std::string(type ? type : "(none)") + " from " +
                     target + " refused");
        return;
    }
    auto model = PresenceModel::fromPidf(std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len));
    if (!model) {
        log::warning("Friends: malformed presence notification from " + target + " refused");
        return;
    }
    std::shared_ptr<const PresenceModel> presence = model;
    bool replaced = false;
    for (auto &entry : buddy->d->presence)
        if (entry.first == target) {
            entry.second = presence;
            replaced = true;
        }
    if (!replaced) buddy->d->presence.emplace_back(target, presence);
    buddy->d->latestPresence = presence;
    log::message("Friends: presence of " + target + " received (" +
                 (presence->getBasicStatus() == PresenceBasicStatus::Open ? "open" : "closed") + ")");
    d.post([buddy, presence](const std::shared_ptr<Core> &) {
        forEachFriendListener(buddy, [&](FriendListener &l) { l.onPresenceReceived(buddy); });
        if (auto list = buddy->getFriendList())
            forEachListListener(list, [&](FriendListListener &l) { l.onPresenceReceived(list, {buddy}); });
    });
    d.notify([buddy, target, presence](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onNotifyPresenceReceivedForUriOrTel(core, buddy, target, presence);
        l.onNotifyPresenceReceived(core, buddy);
    });
}

// --- Friend ----------------------------------------------------------------------------------------------------

std::shared_ptr<const PresenceModel> Friend::getPresenceModel() const {
    // The presence of the first address that has one, in the friend's order of addresses.
    for (const auto &address : getAddresses())
        if (auto model = getPresenceModelForUriOrTel(address->asStringUriOnly())) return model;
    return d->latestPresence;
}

std::shared_ptr<const PresenceModel> Friend::getPresenceModelForUriOrTel(const std::string &uriOrTel) const {
    auto wanted = Factory::get()->createAddress(uriOrTel);
    for (const auto &entry : d->presence) {
        if (entry.first == uriOrTel) return entry.second;
        if (wanted)
            if (auto a = Factory::get()->createAddress(entry.first); a && a->weakEqual(wanted)) return entry.second;
    }
    return nullptr;
}

ConsolidatedPresence Friend::getConsolidatedPresence() const {
    bool any = false, busy = false, dnd = false;
    for (const auto &entry : d->presence) {
        const auto &model = *entry.second;
        any = true;
        if (isClosedOrAway(model)) continue;
        const auto activity = model.getActivity();
        if (!activity) return ConsolidatedPresence::Online;
        switch (activity->getType()) {
            case PresenceActivity::Type::Busy:
            case PresenceActivity::Type::OnThePhone:
            case PresenceActivity::Type::Meeting:
            case PresenceActivity::Type::Appointment:
            case PresenceActivity::Type::Performance:
            case PresenceActivity::Type::Presentation:
                busy = true;
                break;
            case PresenceActivity::Type::Other:
                dnd = true;
                break;
            default:
                return ConsolidatedPresence::Online;
        }
    }
    if (!any) return ConsolidatedPresence::Offline;
    return busy ? ConsolidatedPresence::Busy : dnd ? ConsolidatedPresence::DoNotDisturb : ConsolidatedPresence::Offline;
}

} // namespace talvio
