#pragma once

#include "core/core_private.hh"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct nua_handle_s;

namespace talvio {

class Friend;
class Event;

/// One SIP event dialog of the core (a sofia-sip handle whose magic is the channel): the message-summary
/// subscription and the presence publication of an account, a subscription to the presence of a friend's address
/// made through the default account, or a subscription of the application (Core::createSubscribe).
struct EventChannel : HandleOwner {
    explicit EventChannel(Core::Private *core) : core(core) {}
    void onSipEvent(const SipEvent &event) override;
    Core::Private *core;
    enum class Kind { MessageSummary, Presence, FriendPresence, Generic };
    Kind kind = Kind::MessageSummary;
    std::weak_ptr<Account> account;
    nua_handle_s *nh = nullptr;
    std::string key;  // what the channel depends on
    std::string body; // presence: the document to publish
    // Presence: the document of the last PUBLISH sent, and whether a PUBLISH of a changed document waits for its turn
    // in the pace.
    std::string published;
    bool republishWaiting = false;
    // Presence: the account's settings and the presence the body was made from (both are replaced, never changed, so
    // the body is made again only when one of them is another).
    std::shared_ptr<const AccountParams> bodyParams;
    std::shared_ptr<const PresenceModel> bodyModel;
    Authenticator auth;
    int challengeStatus = 0; // of its request's last challenge (401, 407)
    bool closing = false;
    // A request the core sent on the handle has no final answer yet: an answer that comes without one is to a refresh
    // the stack sent on its own (counted in the core's pace then).
    bool ours = false;
    bool unanswered = false; // FriendPresence: its SUBSCRIBE (the first or a refresh) has no final answer yet
    // When the core's last request on the handle left (none for a refresh the stack sent on its own), or went again
    // with credentials after a challenge: a server that answers it as one that lost its state says nothing of a
    // registration it accepted after the request left (that acceptance made the binding again).
    std::chrono::steady_clock::time_point sentAt{};
    bool accepted = false; // the server accepted it (a 2xx): it holds it, until it says otherwise
    std::string server;    // once accepted: the host and port of the Contact of its 2xx ("" for none: the account's)
    // Once accepted, every channel is refreshed by the core itself, at the pace of the core's requests, from refreshAt
    // on and before refreshBy, a second before the stack would refresh it on its own (a grant of a few seconds leaves
    // no such room: the stack refreshes it, counted at its answer). A friend's subscription the pace leaves no room for
    // until then, or that the pace does not keep, is released then (it expires at the notifier); so is a subscription
    // of the application or an account's message summary, made again at the pace; an account's publication leaves
    // then (the stack would send an un-PUBLISH for a released one). refreshing (FriendPresence) while the core's
    // refresh has no final answer; refreshQueued (an account's channel) while it waits in the accounts' queue of the
    // pace. granted: the seconds the notifier granted last (0: none yet).
    RequestPacing::Clock::time_point refreshAt{}, refreshBy{};
    // FriendPresence: from when its refresh may take the bulk requests' share (the second half of the span before
    // the stack's time), the slot of the friends' refresh plan it holds (-1: none) and the kind of the pace its last
    // SUBSCRIBE left as (the same again with credentials after a challenge).
    RequestPacing::Clock::time_point refreshLate{};
    int64_t plannedSlot = -1;
    RequestPacing::Kind paceKind = RequestPacing::Kind::Background;
    bool refreshing = false;
    bool refreshQueued = false;
    int granted = 0;
    // FriendPresence: the friends that have the address whose presence is subscribed (one subscription serves every
    // friend with that address), and the presence its notifier sent last (given to a friend that joins).
    std::vector<std::weak_ptr<Friend>> buddies;
    std::shared_ptr<const PresenceModel> presence;
    // Generic: the subscription of the application (Core::createSubscribe), its event package, the headers it adds
    // and the body of its first SUBSCRIBE.
    std::weak_ptr<Event> event;
    std::string eventName, headers, contentType, payload;
    // The request: its URI (for FriendPresence the address whose presence is subscribed), To, From, route set and
    // expiry.
    std::string target, to, from, route, expires;

    /// Sends the channel's SUBSCRIBE or PUBLISH on its handle, with an Authorization (or Proxy-Authorization)
    /// header when one is given, counted in the core's pace.
    void send(const std::string &authorization = {}, bool proxy = false);
    /// Sends the request again on a fresh handle with the authenticator's header: the stack keeps a challenged
    /// request waiting for credentials of its own. False when no handle could be made.
    bool resend(const std::string &authorization, bool proxy);
    /// Refreshes the accepted subscription in its dialog (the same SUBSCRIBE, the same expiry), or the publication on
    /// its handle (the document published, the same expiry), counted in the core's pace.
    void refresh();
    /// The core's request on the handle left just now (sent, or sent again by the stack with the core's credentials).
    void left() {
        ours = true;
        sentAt = std::chrono::steady_clock::now();
    }
};

/// The event dialogs of a core (message-summary subscriptions and presence publications of the accounts in
/// subscriptions.cc, subscriptions to the presence of friends in friend_presence.cc, the application's own
/// subscriptions in event.cc). Owned by Core::Private::events.
struct EventChannels {
    /// The steady clock of the channels' waits (back-offs, pacing, the stop's bound), which the SIP core's tests move
    /// forward with advance() instead of waiting for it: the core's pacing clock.
    using Clock = RequestPacing::Clock;
    explicit EventChannels(Core::Private &core) : d(core) {}
    Core::Private &d;
    // The channels of the accounts and of the application; the friends' presence subscriptions are in friends.
    std::list<std::shared_ptr<EventChannel>> open;
    std::list<std::shared_ptr<EventChannel>> closing;  // closed politely: waiting for the answer
    std::deque<std::shared_ptr<EventChannel>> toClose; // closed politely: its un-SUBSCRIBE or un-PUBLISH not sent yet
    // A channel that failed is not opened again before this time (same account, kind and key).
    std::list<std::tuple<std::weak_ptr<Account>, EventChannel::Kind, std::string, Clock::time_point>> backoff;
    // The refusals in a row of an account's channel of a kind (the back-off grows with them; an acceptance ends them).
    std::list<std::tuple<std::weak_ptr<Account>, EventChannel::Kind, int>> refusals;
    /// An account's channel failed: it is opened again after RetryAfterFailureS (or the server's Retry-After), or,
    /// refused in a way that will not change, after RefusedRetryFirstS, doubled at each refusal in a row up to
    /// RefusedRetryMaxS, as a friend's subscription. The wait in seconds.
    int backOff(const std::shared_ptr<Account> &account, const std::shared_ptr<EventChannel> &channel, bool refused,
                int retryAfter);
    int &refusalsOf(const std::shared_ptr<Account> &account, EventChannel::Kind kind);
    void forgetRefusals(const std::shared_ptr<Account> &account, EventChannel::Kind kind);
    Clock::time_point nextSync{};

    /// The subscriptions to the presence of friends' addresses (friend_presence.cc), each by its key (the account's
    /// identity, route set and expiry, and the address): made again from the friends only when they or the account
    /// change, opened at the pace of the core's background requests (favourites first, then by name), refreshed by the
    /// core at that pace, and a refused one asked again only after a back-off that grows. A server that refuses them
    /// outright (RefusalsBeforeTrickle addresses in a row) gets the others one every TrickleIntervalS for a back-off
    /// (RefusedRetryFirstS, doubled each time it refuses again, up to RefusedRetryMaxS), then is probed again at the
    /// full pace; an accepted subscription ends that at once.
    struct FriendPresence {
        struct Wanted {
            std::vector<std::weak_ptr<Friend>> buddies; // every friend with the address, in the lists' order
            std::string target;
            std::string order; // where it stands in the wave: favourites first, then by name
            size_t rank = 0;   // its place in that order among every address wanted (0 first)
        };
        // The next attempt of a key whose subscription was refused or failed, and how many times in a row it was.
        struct Retry {
            Clock::time_point at;
            int refusals = 0;
            int failures = 0;
        };
        std::map<std::string, Wanted> wanted;
        std::map<std::string, std::shared_ptr<EventChannel>> channels; // open (or being opened) subscriptions
        std::set<std::pair<std::string, std::string>> ready;           // (order, key): wanted, neither open nor waiting
        // The keys whose subscription failed, ran out of time or was lost at the server while the account's
        // registration was being made again: asked again as soon as it is registered, without a failure's back-off.
        std::set<std::string> whenRegistered;
        std::map<std::string, Retry> retries;
        std::multimap<Clock::time_point, std::string> due; // the retries by time (an entry of an older time is stale)
        // The refreshes of accepted subscriptions by the time they come due (an entry that is not its channel's
        // refreshAt is stale).
        std::multimap<Clock::time_point, std::string> refreshes;
        // The server's refusals: the addresses refused outright since the last acceptance, the end of the trickle
        // (none before), the last SUBSCRIBE of the trickle and how many trickles began without an acceptance since.
        std::set<std::string> refusedInARow;
        Clock::time_point trickleUntil{}, lastTrickled{};
        int trickles = 0;
        // The addresses asked at least once (a SUBSCRIBE sent) and those asked, accepted and then let expire, as
        // more than the pace keeps (asked again only once the pace keeps them).
        std::set<std::string> asked, lapsed;
        // The last grant of an accepted subscription (0: none yet), whether the log told already that the book is
        // larger than the pace keeps subscribed, and whether some address was never asked at the last pass.
        int granted = 0;
        bool toldKept = false;
        bool waveGoing = true;
        // What wanted was made from: the friends' version and the account's state ("" when nothing is subscribed).
        uint64_t version = 0;
        std::string state;
        bool made = false;
        int unanswered = 0;          // subscriptions whose SUBSCRIBE (a first one or a refresh) has no final answer yet
        int refreshesUnanswered = 0; // those of them whose SUBSCRIBE is a refresh
        // The refreshes planned of the subscriptions kept, by slot of RefreshSlot (its index in the clock's time):
        // no slot holds more than the refreshes' part carries, so that subscriptions accepted together (the wave's
        // first ones) are not refreshed together.
        std::map<int64_t, int> planned;
        // The first SUBSCRIBEs sent within the last window while some address was never asked, and whether at the
        // last pass a refresh due waited for room (in the second half of its span: late).
        std::deque<Clock::time_point> newSent;
        bool refreshWaiting = false, lateRefreshWaiting = false;
    };
    FriendPresence friends;
    /// At most this many SUBSCRIBEs, first ones and refreshes, unanswered at a time (a server that answers none gets
    /// no more than their retransmissions, which the pace counts).
    static constexpr int MaxUnansweredSubscribes = 4;
    /// How many accepted subscriptions of a grant the pace keeps refreshed: the share of the refreshes
    /// (RequestPacing::RefreshCeiling while some address was never asked, so that new subscriptions keep the rest of
    /// the background share; BackgroundCeiling once every one was) over the span from an acceptance to its refresh,
    /// three quarters of it (the rest for the other requests). The others are asked once, and let expire.
    static int keptAt(int granted, bool waveGoing);
    /// The new subscriptions' part of the background share while some address was never asked: while refreshes wait
    /// too, the new subscriptions keep this many of its places (the refreshes the other RequestPacing::RefreshCeiling).
    static constexpr int NewSubscriptionsPart = RequestPacing::BackgroundCeiling - RequestPacing::RefreshCeiling;
    /// The span of a slot of the refresh plan, and how many refreshes of subscriptions kept a slot holds: while the
    /// wave goes on, three quarters of what the refreshes' part carries in it (as keptAt counts, the rest its
    /// headroom); after it, what the whole share carries (a late refresh may still lift it).
    static constexpr RequestPacing::Clock::duration RefreshSlot = 4 * RequestPacing::Window;
    static int plannedPerSlot(bool waveGoing);
    /// When the core refreshes a subscription accepted for granted seconds: from at until by seconds after the
    /// answer (by a second before the stack would); by 0 when the grant is too short for it (the stack refreshes).
    struct RefreshSpan {
        int at = 0, by = 0;
    };
    static RefreshSpan refreshSpan(int granted, int remaining);
    /// A refused subscription (404, 403, 405, 489, 501, or ended "rejected" or "noresource" by the notifier) waits
    /// this long before it is asked again, twice as long after each further refusal, up to RefusedRetryMaxS; another
    /// failure waits RetryAfterFailureS, doubled likewise up to RefusedRetryFirstS.
    static constexpr int RefusedRetryFirstS = 600;
    static constexpr int RefusedRetryMaxS = 4 * 3600;
    static constexpr int RetryAfterFailureS = 30;
    /// A server that refused this many addresses in a row, none accepted meanwhile, refuses presence outright.
    static constexpr int RefusalsBeforeTrickle = 16;
    static constexpr int TrickleIntervalS = 5;
    /// Whether a friend's refusal (or an account's channel's) is one that will not change.
    static bool refusedOutright(int status);

    /// Opens and closes the channels the accounts and friends ask for (called by iterate).
    void sync();
    void openChannel(const std::shared_ptr<Account> &account, EventChannel::Kind kind, const std::string &key);
    /// Publishes the account's changed presence on its publication's handle, once the pace has room.
    void republish(const std::shared_ptr<EventChannel> &channel);
    void close(const std::shared_ptr<EventChannel> &channel, bool politely);
    /// At most this many un-SUBSCRIBEs and un-PUBLISHes unanswered at a time; they leave at the pace of the core's
    /// bulk requests (sendCloses).
    static constexpr int MaxUnansweredCloses = 20;
    /// They leave only within the ceiling of this kind (RefreshCeiling, 4 in every 2 s with their retransmissions):
    /// a background request, a bulk one, a refresh that comes while they go always finds room at once.
    static constexpr RequestPacing::Kind CloseKind = RequestPacing::Kind::Refresh;
    /// Sends the un-SUBSCRIBEs and un-PUBLISHes waiting, as many as the limits above and the pace leave room for:
    /// behind every other request of the core (no bulk request waiting, the friends' subscriptions with nothing to
    /// send), within the ceiling of CloseKind; stopping, within the ceiling of the bulk requests.
    void sendCloses(bool stopping = false);
    /// Whether the friends' presence subscriptions have a SUBSCRIBE to send now (a refresh due, the wave going on).
    bool friendPresenceWaiting(Clock::time_point now) const;
    /// Releases the handles of the channels closing, answered or not, sent or not.
    void releaseClosing();
    template <typename Channels> void releaseWaiting(Channels &channels);
    /// Un-SUBSCRIBE and un-PUBLISH everything (the beginning of a stop).
    void closeAll();
    /// Sends what one pass of sendCloses allows, releases the handles of the closes still waiting to be sent (the
    /// stack drops a released subscription without a request, left to expire at its notifier, and sends a released
    /// publication's un-PUBLISH itself), and waits, stepping the stack, for the answers to those sent, until
    /// ClosingWaitMs after closeAll at most, then releases those too: a notifier that does not answer, or thousands
    /// of subscriptions, do not hold the stop.
    void finishClosing(Core *core);
    static constexpr int ClosingWaitMs = 1000;
    Clock::time_point closingDeadline{};
    /// The stack is going: every handle is released.
    void release();
    /// A server lost what it held of the account (a refresh of a subscription it had accepted answered 481, a
    /// publication's refresh 412): the account's channels and the friends' subscriptions made through it that the
    /// server (host and port, "" for the account's own server) holds are dropped (it holds none of them any more: no
    /// request ends them) and made again once the account is registered, at the pace of the core's requests; when it
    /// is the account's own server, the account registers again at once.
    /// The channel's request so answered tells it (when it left: Registrations::confirmRegistration).
    void lostAtServer(const std::shared_ptr<Account> &account, const std::string &server, const std::string &why,
                      const EventChannel &told);
    /// The drop of lostAtServer alone (the account registered again meanwhile).
    void forgetAtServer(const std::shared_ptr<Account> &account, const std::string &server);
    /// The account is registered again after a lapse (or a refresh challenged afresh): one thing its own server
    /// accepted is refreshed now, as the pace allows; a 481 (412) to it goes to lostAtServer, any other answer keeps
    /// everything as it is.
    void probeServer(const std::shared_ptr<Account> &account);
    /// Whether the server ("host:port" of a Contact, "" for none) is the account's own: its server address (else its
    /// identity's domain) as the account names it, or an address the registrar's acceptances came from (a server named
    /// by a DNS name puts its address in its Contacts).
    static bool atOwnServer(const Account &account, const std::string &server);
    void onEvent(EventChannel *channel, int event, int status, const char *phrase, const sip_s *sip);
    void syncFriendPresence();
    /// The answers and NOTIFY requests of a subscription of the application (event.cc).
    void onGenericEvent(const std::shared_ptr<EventChannel> &channel, int event, int status, const char *phrase,
                        const sip_s *sip);
    /// The application's subscription of the channel is over: it forgets the channel and takes the state.
    void endGeneric(const std::shared_ptr<EventChannel> &channel, SubscriptionState state);
    void onFriendPresenceNotify(const std::shared_ptr<EventChannel> &channel, const sip_s *sip);
    /// The channels of the accounts and of the application whose refresh came due, as far as the pace has room: an
    /// account's in the accounts' queue of the pace, the application's within the refreshes' ceiling (in the second
    /// half of their span, the bulk requests'). One that did not leave before the stack would refresh it on its own
    /// is released and made again at the pace (a publication leaves then, counted).
    void refreshChannels(Clock::time_point now);
    /// Sets when the core refreshes an accepted channel of an account or of the application, granted the seconds
    /// given, remaining seconds from now (0: none; the stack refreshes a grant too short for the core).
    void scheduleChannelRefresh(EventChannel &channel, int granted, int remaining);
    /// A NOTIFY told the time left of the channel's subscription: its refresh comes no later than the stack's would.
    void refreshByNotify(EventChannel &channel, const sip_s *sip);
    /// The seconds a 2xx to the channel's SUBSCRIBE or PUBLISH granted (a subscription's no more than it asked, as
    /// the stack takes it; the time asked when the answer names none), 0 for none.
    static int grantOf(const EventChannel &channel, int event, const sip_s *sip);
    /// Whether the application's subscriptions have a refresh due that waits for room in the pace.
    bool channelRefreshWaiting(Clock::time_point now) const;
    /// The application's subscription could not be refreshed in time: its handle is released (the stack drops it
    /// without a request) and the same subscription is made again at the pace of the bulk requests, its state kept
    /// (event.cc).
    void remakeGeneric(const std::shared_ptr<EventChannel> &channel);
    /// A friend has the presence of one of its addresses: kept, and its listeners, its list's and the core's told
    /// during iterate.
    void givePresence(const std::shared_ptr<Friend> &buddy, const std::string &target,
                      const std::shared_ptr<const PresenceModel> &presence);
    /// The answer to a friend's presence SUBSCRIBE (or refresh): accepted, or refused or failed with its status.
    void onFriendPresenceAnswer(const std::shared_ptr<EventChannel> &channel, int status, const sip_s *sip);
    /// The friend presence channel for a handle's owner, if it is one of them.
    std::shared_ptr<EventChannel> friendChannel(const EventChannel *channel) const;

private:
    void makeFriendPresenceWanted(const std::shared_ptr<Account> &account, const std::string &state,
                                  const std::string &base);
    void openFriendPresence(const std::shared_ptr<Account> &account, const std::string &key);
    // Whether the pace has room for a friend's request now within the ceiling given, a first SUBSCRIBE or a refresh
    // (the friends' requests sent again with credentials, waiting in the pace's queues, go first).
    bool backgroundRoom(int ceiling, bool refresh, Clock::time_point now);
    // While the account's registration lapses: the subscriptions whose refresh time runs out are released, to be
    // asked again once it is registered.
    void holdRefreshes(Clock::time_point now);
    // The accepted friends' subscriptions whose refresh came due, as far as the pace has room (sets refreshWaiting).
    void refreshFriendPresence(Clock::time_point now);
    // Sets when the core refreshes an accepted subscription: before the stack would, remaining seconds from now. A
    // subscription kept takes a place in the refresh plan: at its own time if that slot has room, else in the first
    // slot with room from half the time before it on (else at its own time all the same); a slot holds what the
    // refreshes' part carries while the wave goes on then (waveGoing), else what the whole share carries.
    void scheduleRefresh(const std::shared_ptr<EventChannel> &channel, int remaining);
    void planRefresh(EventChannel &channel, Clock::time_point earliest, bool waveGoing);
    // Gives back the channel's place in the refresh plan (its refresh left, or it was closed or scheduled again).
    void unplanRefresh(EventChannel &channel);
    // The first SUBSCRIBEs of the wave within the window ending now.
    int newInWindow(Clock::time_point now);
    // Whether the pace keeps the accepted subscription refreshed (its address among the first keptAt of the wave).
    bool kept(const EventChannel &channel) const;
    // Releases an accepted subscription before the stack refreshes it: it expires at the notifier. again: asked again
    // at the pace (a kept one the pace had no room to refresh in time); else it was asked once, as more than the
    // pace keeps.
    void lapse(const std::shared_ptr<EventChannel> &channel, bool again);
    // Whether the server refuses presence outright now: the wave goes on at a trickle.
    bool trickling(Clock::time_point now) const { return now < friends.trickleUntil; }
    // Counts a refusal that will not change towards the server's refusing presence outright.
    void countRefusal(const std::string &target);
    // The key's next attempt after a refusal (refused) or another failure, delay seconds from now at least.
    void retryFriendPresence(const std::string &key, bool refused, int delay = 0);
};

/// Route set towards the account's server: its routes, else its server address, as loose routes ("" for none).
std::string eventRouteOf(const AccountParams &params);
/// The account's identity without display name nor parameters.
std::string eventAorOf(const AccountParams &params);
/// Whether the account can carry event dialogs now (it has an identity and is registered, or registration is off).
bool eventChannelUsable(const Account &account);
/// The host and port of the Contact of an answer ("host:port", lower case, 5060 when none is given; "" for none).
std::string serverOfContact(const sip_s *sip);
/// The host and port of the account's own server (its server address, else its identity's domain), as above.
std::string serverOf(const AccountParams &params);
/// Whether the account's event dialogs are kept: usable, or its registration lapsed and is being made again (they
/// stay as they are meanwhile: they expire at their notifier, or are refreshed once it is back).
bool eventChannelKept(const Account &account);

} // namespace talvio
