// Presence of friends: while the core's friend-list subscription is on, every friend list with subscriptions on has
// each of its friends' SIP addresses subscribed (SUBSCRIBE, Event: presence, Accept: application/pidf+xml) through
// the default account, with the account's routes or server as loose routes, one subscription per address, whose
// presence every friend with that address gets (one that joins gets the presence received already). The
// subscriptions wanted are made again from the friends only when the lists, their friends or the account change
// (sync runs every 200 ms and otherwise does nothing but open what waits). They go out at the pace of the core's
// background requests (sip/request_pacing.hh: what the requests of the user and the accounts leave of a window that
// a proxy's stock anti-flood takes, every retransmission counted), favourites first, then by name (a list's first rows
// first), a few unanswered at a time, first SUBSCRIBEs and refreshes together. An accepted one is refreshed by the
// core once per expiry granted, in the last sixteenth of the time before the stack would do it on its own, or earlier
// where the refresh plan spreads those that would come due together (from half that time on: no slot of 8 s holds
// more than the refreshes' part carries). While some address was never asked, the background share is split: while
// both wait, the new subscriptions keep their part and the refreshes take the rest, each taking what the other leaves;
// then the refreshes take the whole share; in the second half of that span a refresh may lift the share to the bulk
// requests', the split kept. The pace keeps
// subscribed as many as that part refreshes at the grant (keptAt), the first of the wave's order; the others are asked
// once and released at their refresh time (they expire at the notifier; the log says once how many are kept), asked
// again only once the pace keeps them (every address asked, the refreshes take the whole share). One the pace leaves
// no room for before the stack's time is released too, and asked again at the pace. A grant of a few seconds leaves no
// room before the stack: it refreshes that one, counted at its answer. A refused one (404,
// 403, 405, 489, 501, or ended by the notifier as rejected or unknown) is asked again only after 10 minutes, twice as
// long after each further refusal, up to 4 hours; another failure after 30 s, doubled likewise up to 10 minutes. A
// server that refused 16 addresses in a row, none accepted meanwhile, refuses presence outright: the others are asked
// one every 5 s for 10 minutes (twice as long at each trickle that begins without an acceptance since, up to 4
// hours), then at the full pace again, as a probe; an accepted subscription ends the trickle. A subscription ends
// (un-SUBSCRIBE) when its friend, address or list goes, when subscriptions are switched off, when the default
// account changes and when the core stops. PIDF bodies of the NOTIFY requests are read by the strict PIDF reader into
// the friend's presence; listeners hear of it during iterate.

#include "features/events/event_channel.hh"
#include "features/friends/friend_private.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"
#include "talvio/presence.hh"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <strings.h>
#include <tuple>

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
    auto &fp = friends;
    auto account = d.defaultAccount;
    std::string state, base;
    if (d.friendListSubscription && d.friendStore && account && d.hasAccount(account) && eventChannelKept(*account)) {
        const auto params = account->getParams();
        base = eventAorOf(*params) + "|" + eventRouteOf(*params) + "|" +
               std::to_string(d.config->getInt("sip", "subscribe_expires", 600)) + "|";
        state = std::to_string(reinterpret_cast<std::uintptr_t>(account.get())) + "|" + base;
    }
    // The friends are read again only when they or the account changed since.
    if (!fp.made || fp.version != d.friendsVersion || fp.state != state) makeFriendPresenceWanted(account, state, base);

    // Retries that came due join the subscriptions to open.
    const auto now = Clock::now();
    while (!fp.due.empty() && fp.due.begin()->first <= now) {
        const std::string key = fp.due.begin()->second;
        fp.due.erase(fp.due.begin());
        auto retry = fp.retries.find(key);
        if (retry == fp.retries.end() || retry->second.at > now) continue; // superseded by a later one
        if (auto w = fp.wanted.find(key); w != fp.wanted.end() && !fp.channels.count(key))
            fp.ready.emplace(w->second.order, key);
        if (!fp.wanted.count(key)) fp.retries.erase(retry); // nobody asks for it now: forgotten
    }
    if (state.empty()) {
        // Off (or no account to subscribe through): the friends' refreshes challenged and waiting to go again with
        // credentials belong to subscriptions that are ending now. The refreshes' queue is served here alone, and the
        // un-SUBSCRIBEs leave only once no request waits: served still, it lets them go (a closed one sends
        // nothing), where they stayed queued until the presence was on again and every un-SUBSCRIBE waited behind
        // them.
        d.pacing.pumpWithin(RequestPacing::Kind::Refresh, RequestPacing::BackgroundCeiling, now);
        return;
    }
    // While the account's registration lapses, the subscriptions stay as they are: none is opened or refreshed. Those
    // that failed or ran out of time meanwhile are asked again once it is back.
    if (!eventChannelUsable(*account)) {
        holdRefreshes(now);
        return;
    }
    for (const auto &key : fp.whenRegistered)
        if (auto w = fp.wanted.find(key); w != fp.wanted.end() && !fp.channels.count(key))
            fp.ready.emplace(w->second.order, key);
    fp.whenRegistered.clear();
    if (fp.trickleUntil != Clock::time_point{} && !trickling(now)) {
        fp.trickleUntil = {};
        fp.refusedInARow.clear();
        log::message("Friends: asking the presence of the others at the full pace again, as a probe of the server");
    }
    // The subscriptions kept come first, within their part of the pace, then the new ones, as far as the pace has
    // room: a server is never sent a SUBSCRIBE for every friend at once.
    refreshFriendPresence(now);
    const bool split = fp.waveGoing;
    const bool going = fp.asked.size() < fp.wanted.size();
    if (fp.waveGoing && !going && fp.granted > 0) {
        // Every address was asked once: the refreshes take the whole share from now on, which keeps more of them
        // subscribed; those let expire that it keeps now are asked again.
        const size_t keep = size_t(keptAt(fp.granted, false));
        for (auto it = fp.lapsed.begin(); it != fp.lapsed.end();) {
            auto w = fp.wanted.find(*it);
            if (w == fp.wanted.end() || w->second.rank >= keep) {
                ++it;
                continue;
            }
            if (!fp.channels.count(*it) && !fp.retries.count(*it)) fp.ready.emplace(w->second.order, *it);
            it = fp.lapsed.erase(it);
        }
    }
    fp.waveGoing = going;
    while (!fp.ready.empty() && fp.unanswered < MaxUnansweredSubscribes) {
        const std::string key = fp.ready.begin()->second;
        if (fp.channels.count(key) || !fp.wanted.count(key)) {
            fp.ready.erase(fp.ready.begin());
            continue;
        }
        // A server that refuses presence outright gets the others at a trickle.
        if (trickling(now) && now < fp.lastTrickled + std::chrono::seconds(TrickleIntervalS)) break;
        // While refreshes wait for room, the wave keeps to its part of the share; within it, it goes as far as the
        // refreshes may (a late one lifts the share to the bulk requests').
        const bool withinPart = split && fp.refreshWaiting;
        const int inWindow = withinPart ? newInWindow(now) : 0;
        if (withinPart && inWindow >= NewSubscriptionsPart) break;
        const int ceiling =
                withinPart && fp.lateRefreshWaiting ? RequestPacing::BulkCeiling : RequestPacing::BackgroundCeiling;
        if (!backgroundRoom(ceiling, false, now)) break;
        fp.ready.erase(fp.ready.begin());
        if (trickling(now)) fp.lastTrickled = now;
        if (split) fp.newSent.push_back(now);
        openFriendPresence(account, key);
    }
}

int EventChannels::newInWindow(Clock::time_point now) {
    auto &sent = friends.newSent;
    while (!sent.empty() && sent.front() <= now - RequestPacing::Window)
        sent.pop_front();
    return int(sent.size());
}

bool EventChannels::friendPresenceWaiting(Clock::time_point now) const {
    const auto &fp = friends;
    if (fp.state.empty() || !d.defaultAccount || !eventChannelUsable(*d.defaultAccount)) return false;
    if (!fp.refreshes.empty() && fp.refreshes.begin()->first <= now) return true;
    if (trickling(now) && now < fp.lastTrickled + std::chrono::seconds(TrickleIntervalS)) return false;
    return !fp.ready.empty() && fp.unanswered < MaxUnansweredSubscribes;
}

void EventChannels::refreshFriendPresence(Clock::time_point now) {
    auto &fp = friends;
    // Every refresh that came due: sent while the pace has room; once it has none, the others still waiting are only
    // looked at for those the pace does not keep or has no room for before the stack would refresh them.
    // While some address was never asked, the background share is split: while new subscriptions wait too, the
    // refreshes leave them their part of it (those not in the window yet), and take the rest. The wave accepted its
    // first subscriptions at the whole share's rate; the refresh plan spreads their refreshes to what the refreshes'
    // part carries (planRefresh), so that the wave goes on beside them. A refresh in the second half of its span may
    // lift the share to the bulk requests', the split kept: refreshes that came due together are not let lapse.
    const bool newWaiting = fp.waveGoing && !fp.ready.empty() && !trickling(now);
    const int reserve = newWaiting ? std::max(0, NewSubscriptionsPart - newInWindow(now)) : 0;
    // The refreshes sent again with credentials after a challenge go first, held as refreshes are.
    d.pacing.pumpWithin(RequestPacing::Kind::Refresh, RequestPacing::BackgroundCeiling - reserve, now);
    fp.refreshWaiting = d.pacing.queued(RequestPacing::Kind::Refresh) > 0;
    fp.lateRefreshWaiting = false;
    bool room = true, lateRoom = true;
    for (auto due = fp.refreshes.begin(); due != fp.refreshes.end() && due->first <= now;) {
        const auto [at, key] = *due;
        auto it = fp.channels.find(key);
        if (it == fp.channels.end() || it->second->refreshAt != at || it->second->refreshing || !it->second->nh) {
            due = fp.refreshes.erase(due); // stale: closed, refreshed or moved since
            continue;
        }
        const auto channel = it->second;
        if (!kept(*channel)) { // asked once: more than the pace keeps subscribed
            due = fp.refreshes.erase(due);
            lapse(channel, false);
            continue;
        }
        if (now >= channel->refreshBy) { // no room in time: released before the stack refreshes it, asked again
            due = fp.refreshes.erase(due);
            lapse(channel, true);
            continue;
        }
        const bool late = now >= channel->refreshLate;
        bool go = false, lifted = false;
        // While new subscriptions wait, the refreshes leave them one of the places for a SUBSCRIBE unanswered (a
        // refresh challenged holds its place until its answer with credentials).
        if (fp.unanswered < MaxUnansweredSubscribes &&
            (!newWaiting || fp.refreshesUnanswered < MaxUnansweredSubscribes - 1)) {
            room = room && backgroundRoom(RequestPacing::BackgroundCeiling - reserve, true, now);
            go = room;
            if (!go && late && lateRoom)
                go = lifted = lateRoom = backgroundRoom(RequestPacing::BulkCeiling - reserve, true, now);
        }
        if (!go) {
            fp.refreshWaiting = true;
            if (late) fp.lateRefreshWaiting = true;
            ++due;
            continue;
        }
        due = fp.refreshes.erase(due);
        unplanRefresh(*channel);
        channel->refreshAt = {};
        channel->refreshing = true;
        channel->unanswered = true;
        // Sent again with credentials after a challenge, it waits as a refresh: within the refreshes' part while the
        // wave goes on, within the bulk requests' share when it went in it.
        channel->paceKind = lifted         ? RequestPacing::Kind::Bulk
                            : fp.waveGoing ? RequestPacing::Kind::Refresh
                                           : RequestPacing::Kind::Background;
        ++fp.unanswered;
        ++fp.refreshesUnanswered;
        channel->refresh();
    }
}

void EventChannels::holdRefreshes(Clock::time_point now) {
    auto &fp = friends;
    for (auto due = fp.refreshes.begin(); due != fp.refreshes.end() && due->first <= now;) {
        const auto [at, key] = *due;
        auto it = fp.channels.find(key);
        if (it == fp.channels.end() || it->second->refreshAt != at || it->second->refreshing || !it->second->nh) {
            due = fp.refreshes.erase(due); // stale: closed, refreshed or moved since
            continue;
        }
        if (now < it->second->refreshBy) {
            ++due;
            continue;
        }
        // Its time runs out before the account is back: released before the stack would refresh it (no request
        // towards a server that may not be there), left to expire at the notifier, and asked again once it is back.
        due = fp.refreshes.erase(due);
        close(it->second, false);
        fp.whenRegistered.insert(key);
    }
}

bool EventChannels::kept(const EventChannel &channel) const {
    const auto w = friends.wanted.find(channel.key);
    return w != friends.wanted.end() &&
           w->second.rank < size_t(keptAt(channel.granted > 0 ? channel.granted : friends.granted, friends.waveGoing));
}

void EventChannels::lapse(const std::shared_ptr<EventChannel> &channel, bool again) {
    auto &fp = friends;
    const std::string key = channel->key;
    if (again)
        log::message("Friends: the presence subscription to " + channel->target +
                     " could not be refreshed in time at the pace of the core's requests; it is subscribed again");
    close(channel, false);
    auto w = fp.wanted.find(key);
    if (w == fp.wanted.end()) return;
    if (again && !fp.retries.count(key))
        fp.ready.emplace(w->second.order, key);
    else if (!again)
        fp.lapsed.insert(key);
}

int EventChannels::keptAt(int granted, bool waveGoing) {
    const auto span = refreshSpan(granted, granted);
    if (span.by <= 0) return std::numeric_limits<int>::max(); // refreshed by the stack: nothing to keep
    const int ceiling = waveGoing ? RequestPacing::RefreshCeiling : RequestPacing::BackgroundCeiling;
    const int windowS = int(std::chrono::duration_cast<std::chrono::seconds>(RequestPacing::Window).count());
    return std::max(1, span.at * ceiling / windowS * 3 / 4);
}

namespace {
// The margin before the end of a grant at which the stack refreshes a subscription (talvio/sip-stack's
// subscription-refresh-once.patch): the larger of 32 s and a tenth of the grant, at most a quarter of a short grant.
int stackRefreshMargin(int granted) {
    int margin = std::max(32, granted / 10);
    margin = std::min(margin, granted / 4);
    return std::max(margin, 1);
}
} // namespace

EventChannels::RefreshSpan EventChannels::refreshSpan(int granted, int remaining) {
    // Before the stack's own time (its timer counts whole seconds: it may come up to one early), from a sixteenth of
    // the time before it on, so that refreshes that come due together spread. A grant of a few seconds leaves no such
    // room: the stack refreshes it, and the pace counts it at its answer.
    const int by = remaining - stackRefreshMargin(std::max(granted, remaining)) - 1;
    if (by < 4) return {};
    return {by - std::max(2, by / 16), by};
}

void EventChannels::scheduleRefresh(const std::shared_ptr<EventChannel> &channel, int remaining) {
    unplanRefresh(*channel);
    channel->refreshAt = channel->refreshBy = channel->refreshLate = {};
    if (remaining <= 0) return;
    const auto span = refreshSpan(channel->granted, remaining);
    if (span.by <= 0) return;
    const auto now = Clock::now();
    channel->refreshBy = now + std::chrono::seconds(span.by);
    channel->refreshAt = now + std::chrono::seconds(span.at);
    channel->refreshLate = channel->refreshAt + (channel->refreshBy - channel->refreshAt) / 2;
    if (kept(*channel)) {
        // Split with the wave only if the wave still goes on when it comes due (every address asked by then at the
        // whole share's rate: it has the whole share).
        const auto unasked = friends.wanted.size() - std::min(friends.asked.size(), friends.wanted.size());
        const bool waveThen =
                friends.waveGoing && RequestPacing::Window * int64_t(unasked) / RequestPacing::BackgroundCeiling >=
                                             std::chrono::seconds(span.at);
        planRefresh(*channel, now + std::chrono::seconds(span.at) / 2, waveThen);
    }
    friends.refreshes.emplace(channel->refreshAt, channel->key);
}

int EventChannels::plannedPerSlot(bool waveGoing) {
    const int perSlot = int(RefreshSlot / RequestPacing::Window);
    return waveGoing ? RequestPacing::RefreshCeiling * perSlot * 3 / 4 : RequestPacing::BackgroundCeiling * perSlot;
}

void EventChannels::planRefresh(EventChannel &channel, Clock::time_point earliest, bool waveGoing) {
    auto &planned = friends.planned;
    const int most = plannedPerSlot(waveGoing);
    auto count = [&](int64_t slot) {
        const auto it = planned.find(slot);
        return it == planned.end() ? 0 : it->second;
    };
    int64_t slot = channel.refreshAt.time_since_epoch() / RefreshSlot;
    if (count(slot) >= most) {
        // Its own slot is full: the first one from earliest on that has room, the refresh spread within it.
        for (int64_t s = earliest.time_since_epoch() / RefreshSlot; s < slot; ++s) {
            const int n = count(s);
            if (n >= most) continue;
            channel.refreshAt = std::max(earliest, Clock::time_point(s * RefreshSlot + n * RefreshSlot / most));
            slot = s;
            break;
        }
    }
    ++planned[slot];
    channel.plannedSlot = slot;
}

void EventChannels::unplanRefresh(EventChannel &channel) {
    if (channel.plannedSlot < 0) return;
    if (auto it = friends.planned.find(channel.plannedSlot); it != friends.planned.end() && --it->second <= 0)
        friends.planned.erase(it);
    channel.plannedSlot = -1;
}

bool EventChannels::backgroundRoom(int ceiling, bool refresh, Clock::time_point now) {
    // The friends' requests sent again with credentials, waiting in the pace's queues, go first: a first SUBSCRIBE's
    // before any other, a refresh's before the other refreshes (the new subscriptions keep to their part meanwhile).
    return d.pacing.queued(RequestPacing::Kind::Background) == 0 &&
           (!refresh || d.pacing.queued(RequestPacing::Kind::Refresh) == 0) && d.pacing.hasRoomWithin(ceiling, now);
}

void EventChannels::makeFriendPresenceWanted(const std::shared_ptr<Account> &account, const std::string &state,
                                             const std::string &base) {
    auto &fp = friends;
    std::map<std::string, FriendPresence::Wanted> wanted;
    if (!state.empty())
        for (const auto &list : d.friendStore->lists) {
            if (!list->d->subscriptions) continue;
            for (const auto &f : list->d->friends)
                for (const auto &address : f->getAddresses()) {
                    auto uri = address->clone();
                    uri->clean();
                    std::string target = uri->asStringUriOnly();
                    // One subscription per address, for every friend that has it.
                    auto &w = wanted[base + target];
                    if (w.target.empty()) w.target = std::move(target);
                    w.buddies.push_back(f);
                    // Favourites first, then by name: what the contacts list shows at its top, at the cost of a
                    // string (the language's collation would cost every name's key at every change of a friend).
                    std::string order = (f->d->starred ? "0" : "1") + f->getName();
                    if (w.buddies.size() == 1 || order < w.order) w.order = std::move(order);
                }
        }
    // Close the subscriptions nobody wants any more (or made through another account); those kept serve the friends
    // that have their address now, and one that joins has the presence received already.
    for (auto it = fp.channels.begin(); it != fp.channels.end();) {
        auto channel = it->second;
        ++it;
        auto w = wanted.find(channel->key);
        if (w != wanted.end() && channel->account.lock() == account) {
            for (const auto &buddy : w->second.buddies) {
                auto f = buddy.lock();
                const bool joined = f && std::none_of(channel->buddies.begin(), channel->buddies.end(),
                                                      [&](const auto &b) { return b.lock() == f; });
                if (joined && channel->presence) givePresence(f, channel->target, channel->presence);
            }
            channel->buddies = w->second.buddies;
            continue;
        }
        log::message("Friends: presence subscription to " + channel->target + " ended");
        close(channel, true);
    }
    // Each address's place in the wave's order, which tells whether the pace keeps it subscribed.
    {
        std::vector<std::pair<const std::string *, const std::string *>> order; // (order, key)
        order.reserve(wanted.size());
        for (const auto &[key, w] : wanted)
            order.emplace_back(&w.order, &key);
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
            return std::tie(*a.first, *a.second) < std::tie(*b.first, *b.second);
        });
        for (size_t i = 0; i < order.size(); ++i)
            wanted[*order[i].second].rank = i;
    }
    // The addresses asked, and those let expire, that are still wanted; those let expire that the pace keeps now (the
    // book changed) are asked again.
    std::erase_if(fp.asked, [&](const std::string &key) { return !wanted.count(key); });
    std::erase_if(fp.lapsed, [&](const std::string &key) { return !wanted.count(key); });
    const size_t keep = fp.granted > 0 ? size_t(keptAt(fp.granted, fp.asked.size() < wanted.size()))
                                       : std::numeric_limits<size_t>::max();
    const auto now = Clock::now();
    fp.ready.clear();
    for (const auto &[key, w] : wanted) {
        if (fp.channels.count(key)) continue;
        if (auto l = fp.lapsed.find(key); l != fp.lapsed.end()) {
            if (w.rank >= keep) continue;
            fp.lapsed.erase(l);
        }
        auto retry = fp.retries.find(key);
        if (retry == fp.retries.end() || retry->second.at <= now) fp.ready.emplace(w.order, key);
    }
    fp.wanted = std::move(wanted);
    fp.version = d.friendsVersion;
    fp.state = state;
    fp.made = true;
}

void EventChannels::openFriendPresence(const std::shared_ptr<Account> &account, const std::string &key) {
    auto &fp = friends;
    const auto &w = fp.wanted.at(key);
    const auto params = account->getParams();
    const std::string aor = eventAorOf(*params);
    auto channel = std::make_shared<EventChannel>(&d);
    channel->kind = EventChannel::Kind::FriendPresence;
    channel->account = account;
    channel->key = key;
    channel->buddies = w.buddies;
    channel->target = w.target;
    channel->to = w.target;
    channel->from = aor;
    channel->route = eventRouteOf(*params);
    channel->expires = std::to_string(d.config->getInt("sip", "subscribe_expires", 600));
    channel->nh = nua_handle(d.nua, static_cast<HandleOwner *>(channel.get()), SIPTAG_TO_STR(w.target.c_str()),
                             SIPTAG_FROM_STR(aor.c_str()), TAG_END());
    if (!channel->nh) {
        log::error("Friends: cannot subscribe to the presence of " + w.target);
        retryFriendPresence(key, false);
        return;
    }
    fp.channels[key] = channel;
    fp.asked.insert(key);
    channel->paceKind = RequestPacing::Kind::Background;
    channel->unanswered = true;
    ++fp.unanswered;
    log::message("Friends: subscribing to the presence of " + w.target);
    channel->send();
}

void EventChannels::retryFriendPresence(const std::string &key, bool refused, int delay) {
    auto &fp = friends;
    auto &retry = fp.retries[key];
    int wait = 0;
    if (refused) {
        wait = RefusedRetryFirstS;
        for (int i = 0; i < retry.refusals && wait < RefusedRetryMaxS; ++i)
            wait *= 2;
        wait = std::min(wait, RefusedRetryMaxS);
        ++retry.refusals;
    } else {
        wait = RetryAfterFailureS;
        for (int i = 0; i < retry.failures && wait < RefusedRetryFirstS; ++i)
            wait *= 2;
        wait = std::min(wait, RefusedRetryFirstS);
        ++retry.failures;
    }
    wait = std::max(wait, delay);
    retry.at = Clock::now() + std::chrono::seconds(wait);
    fp.due.emplace(retry.at, key);
    if (auto w = fp.wanted.find(key); w != fp.wanted.end()) fp.ready.erase({w->second.order, key});
}

std::shared_ptr<EventChannel> EventChannels::friendChannel(const EventChannel *channel) const {
    if (!channel || channel->kind != EventChannel::Kind::FriendPresence) return nullptr;
    auto it = friends.channels.find(channel->key);
    return it != friends.channels.end() && it->second.get() == channel ? it->second : nullptr;
}

bool EventChannels::refusedOutright(int status) {
    return status == 403 || status == 404 || status == 405 || status == 489 || status == 501;
}

void EventChannels::countRefusal(const std::string &target) {
    auto &fp = friends;
    if (trickling(Clock::now())) return; // the probe after the trickle counts afresh
    fp.refusedInARow.insert(target);
    if (int(fp.refusedInARow.size()) < RefusalsBeforeTrickle) return;
    int wait = RefusedRetryFirstS;
    for (int i = 0; i < fp.trickles && wait < RefusedRetryMaxS; ++i)
        wait *= 2;
    wait = std::min(wait, RefusedRetryMaxS);
    ++fp.trickles;
    fp.trickleUntil = Clock::now() + std::chrono::seconds(wait);
    fp.refusedInARow.clear();
    log::warning("Friends: the server refused the presence of " + std::to_string(RefusalsBeforeTrickle) +
                 " addresses in a row; the others are asked one every " + std::to_string(TrickleIntervalS) + " s for " +
                 std::to_string(wait) + " s");
}

void EventChannels::onFriendPresenceAnswer(const std::shared_ptr<EventChannel> &channel, int status, const sip_s *sip) {
    auto &fp = friends;
    if (channel->unanswered) {
        channel->unanswered = false;
        --fp.unanswered;
        if (channel->refreshing) --fp.refreshesUnanswered;
    }
    channel->refreshing = false;
    if (status < 300) {
        channel->auth.succeeded();
        fp.retries.erase(channel->key);
        // The server takes presence subscriptions: the wave goes on at the full pace.
        fp.refusedInARow.clear();
        fp.trickles = 0;
        if (fp.trickleUntil != Clock::time_point{}) {
            fp.trickleUntil = {};
            log::message("Friends: the server accepted a presence subscription; the others are asked at the full pace");
        }
        const int granted = sip && sip->sip_expires ? int(std::min<unsigned long>(sip->sip_expires->ex_delta, 86400))
                                                    : std::atoi(channel->expires.c_str());
        channel->granted = granted;
        fp.granted = granted;
        channel->accepted = true;
        channel->server = serverOfContact(sip);
        scheduleRefresh(channel, granted);
        const int keep = keptAt(granted, false);
        if (!fp.toldKept && fp.wanted.size() > size_t(keep)) {
            fp.toldKept = true;
            log::warning("Friends: " + std::to_string(fp.wanted.size()) +
                         " addresses to follow, more than the pace of the core's requests keeps subscribed at a grant "
                         "of " +
                         std::to_string(granted) + " s: the first " + std::to_string(keep) + " (at most " +
                         std::to_string(keptAt(granted, true)) +
                         " until every one was asked; favourites first, then by name) stay subscribed, the others are "
                         "asked once");
        }
        return;
    }
    auto account = channel->account.lock();
    // A refresh of a subscription the server had accepted that it no longer knows: it lost its state, every
    // subscription's with it.
    if (status == 481 && channel->accepted && account) {
        lostAtServer(account, channel->server,
                     "The server no longer knows the presence subscription to " + channel->target + " (481)", *channel);
        return;
    }
    // Refused: the server has no such resource or will not have us subscribe to it; asked again after minutes.
    const bool refused = refusedOutright(status);
    if (!refused && account && !eventChannelUsable(*account)) {
        // Failed while the registration is made again (the server, or the way to it, gone): asked again once it is
        // back, without the back-off of a failure.
        log::message("Friends: presence subscription to " + channel->target + " failed: " + std::to_string(status) +
                     "; asked again once the account is registered");
        fp.whenRegistered.insert(channel->key);
        close(channel, false);
        return;
    }
    retryFriendPresence(channel->key, refused);
    if (refused) countRefusal(channel->target);
    const auto &retry = fp.retries.at(channel->key);
    log::warning("Friends: presence subscription to " + channel->target + " failed: " + std::to_string(status) +
                 "; trying again in " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(retry.at - Clock::now()).count() + 1) +
                 " s");
    close(channel, false);
}

void EventChannels::onFriendPresenceNotify(const std::shared_ptr<EventChannel> &channel, const sip_s *sip) {
    if (!sip) return;
    const bool terminated = sip->sip_subscription_state && sip->sip_subscription_state->ss_substate &&
                            strcasecmp(sip->sip_subscription_state->ss_substate, "terminated") == 0;
    const std::string target = channel->target;
    if (!terminated && channel->granted > 0 && !channel->refreshing && sip->sip_subscription_state &&
        sip->sip_subscription_state->ss_expires) {
        // The time left, as the notifier tells it: the core's refresh comes no later than the stack's would.
        const int remaining = retryAfterSeconds(sip->sip_subscription_state->ss_expires);
        const int margin = stackRefreshMargin(std::max(channel->granted, remaining));
        const auto by = Clock::now() + std::chrono::seconds(remaining - margin - 1);
        if (remaining > 0 && channel->refreshBy != Clock::time_point{} &&
            by + std::chrono::seconds(1) < channel->refreshBy)
            scheduleRefresh(channel, remaining);
    }
    if (terminated) {
        // The notifier ended the subscription. Subscribe again: at once after a time-out or a deactivation, after the
        // time it asks for (else 30 s) on probation or give-up, and not for an hour when it refused us or has no
        // such resource.
        const char *reason = sip->sip_subscription_state->ss_reason;
        const char *retryAfter = sip->sip_subscription_state->ss_retry_after;
        const bool again = !reason || strcasecmp(reason, "timeout") == 0 || strcasecmp(reason, "deactivated") == 0;
        const bool refused = reason && (strcasecmp(reason, "rejected") == 0 || strcasecmp(reason, "noresource") == 0 ||
                                        strcasecmp(reason, "invariant") == 0);
        if (again) {
            // Subscribed again at the next pass; the count of failures in a row stays as it was.
            auto &retry = friends.retries[channel->key];
            retry.at = Clock::now() + std::chrono::seconds(1);
            friends.due.emplace(retry.at, channel->key);
        } else {
            const int seconds = retryAfterSeconds(retryAfter);
            retryFriendPresence(channel->key, refused, refused ? 0 : std::min(seconds, 3600));
        }
        const auto wait =
                std::chrono::duration_cast<std::chrono::seconds>(friends.retries.at(channel->key).at - Clock::now());
        log::message("Friends: the presence subscription to " + target + " was ended by the notifier (" +
                     (reason ? reason : "no reason") + "); subscribing again in " + std::to_string(wait.count() + 1) +
                     " s");
        close(channel, false);
    }
    if (!sip->sip_payload || !sip->sip_payload->pl_data) return; // no body: no news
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
    channel->presence = presence;
    log::message("Friends: presence of " + target + " received (" +
                 (presence->getBasicStatus() == PresenceBasicStatus::Open ? "open" : "closed") + ")");
    // Every friend with the address has it (one taken out of its list since the last pass is told no more).
    for (const auto &buddy : channel->buddies)
        if (auto f = buddy.lock(); f && f->getFriendList()) givePresence(f, target, presence);
}

void EventChannels::givePresence(const std::shared_ptr<Friend> &buddy, const std::string &target,
                                 const std::shared_ptr<const PresenceModel> &presence) {
    bool replaced = false;
    for (auto &entry : buddy->d->presence)
        if (entry.first == target) {
            entry.second = presence;
            replaced = true;
        }
    if (!replaced) buddy->d->presence.emplace_back(target, presence);
    buddy->d->latestPresence = presence;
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
