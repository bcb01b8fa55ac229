#pragma once

#include "core/core_private.hh"

#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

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
    std::string body; // presence: the document last published
    // Presence: the account's settings and the presence the body was made from (both are replaced, never changed, so
    // the body is made again only when one of them is another).
    std::shared_ptr<const AccountParams> bodyParams;
    std::shared_ptr<const PresenceModel> bodyModel;
    Authenticator auth;
    bool closing = false;
    bool unanswered = false; // FriendPresence: its first SUBSCRIBE has no final answer yet
    // FriendPresence: the friend whose presence is subscribed.
    std::weak_ptr<Friend> buddy;
    // Generic: the subscription of the application (Core::createSubscribe), its event package, the headers it adds
    // and the body of its first SUBSCRIBE.
    std::weak_ptr<Event> event;
    std::string eventName, headers, contentType, payload;
    // The request: its URI (for FriendPresence the address whose presence is subscribed), To, From, route set and
    // expiry.
    std::string target, to, from, route, expires;

    /// Sends the channel's SUBSCRIBE or PUBLISH on its handle, with an Authorization (or Proxy-Authorization)
    /// header when one is given.
    void send(const std::string &authorization = {}, bool proxy = false);
    /// Sends the request again on a fresh handle with the authenticator's header: the stack keeps a challenged
    /// request waiting for credentials of its own. False when no handle could be made.
    bool resend(const std::string &authorization, bool proxy);
};

/// The event dialogs of a core (message-summary subscriptions and presence publications of the accounts in
/// subscriptions.cc, subscriptions to the presence of friends in friend_presence.cc, the application's own
/// subscriptions in event.cc). Owned by Core::Private::events.
struct EventChannels {
    using Clock = std::chrono::steady_clock;
    explicit EventChannels(Core::Private &core) : d(core) {}
    Core::Private &d;
    // The channels of the accounts and of the application; the friends' presence subscriptions are in friends.
    std::list<std::shared_ptr<EventChannel>> open;
    std::list<std::shared_ptr<EventChannel>> closing; // closed politely: waiting for the answer
    // A channel that failed is not opened again before this time (same account, kind and key).
    std::list<std::tuple<std::weak_ptr<Account>, EventChannel::Kind, std::string, Clock::time_point>> backoff;
    Clock::time_point nextSync{};

    /// The subscriptions to the presence of friends' addresses (friend_presence.cc), each by its key (the account's
    /// identity, route set and expiry, and the address): made again from the friends only when they or the account
    /// change, opened a few at a time, and a refused one asked again only after a back-off that grows.
    struct FriendPresence {
        struct Wanted {
            std::weak_ptr<Friend> buddy;
            std::string target;
        };
        // The next attempt of a key whose subscription was refused or failed, and how many times in a row it was.
        struct Retry {
            Clock::time_point at;
            int refusals = 0;
            int failures = 0;
        };
        std::map<std::string, Wanted> wanted;
        std::map<std::string, std::shared_ptr<EventChannel>> channels; // open (or being opened) subscriptions
        std::set<std::string> ready;                                   // wanted, neither open nor waiting
        std::map<std::string, Retry> retries;
        std::multimap<Clock::time_point, std::string> due; // the retries by time (an entry of an older time is stale)
        // What wanted was made from: the friends' version and the account's state ("" when nothing is subscribed).
        uint64_t version = 0;
        std::string state;
        bool made = false;
        int unanswered = 0; // subscriptions whose first SUBSCRIBE has no final answer yet
    };
    FriendPresence friends;
    /// At most this many first SUBSCRIBEs unanswered at a time, and this many sent per pass of sync.
    static constexpr int MaxUnansweredSubscribes = 20;
    static constexpr int MaxSubscribesPerPass = 20;
    /// A refused subscription (404, 403, 405, 489, or ended "rejected" or "noresource" by the notifier) waits this
    /// long before it is asked again, twice as long after each further refusal, up to RefusedRetryMaxS; another
    /// failure waits RetryAfterFailureS, doubled likewise up to RefusedRetryFirstS.
    static constexpr int RefusedRetryFirstS = 600;
    static constexpr int RefusedRetryMaxS = 4 * 3600;
    static constexpr int RetryAfterFailureS = 30;

    /// Opens and closes the channels the accounts and friends ask for (called by iterate).
    void sync();
    void openChannel(const std::shared_ptr<Account> &account, EventChannel::Kind kind, const std::string &key);
    void close(const std::shared_ptr<EventChannel> &channel, bool politely);
    /// Un-SUBSCRIBE and un-PUBLISH everything (the beginning of a stop).
    void closeAll();
    /// Waits, stepping the stack, for the answers to what closeAll sent, until ClosingWaitMs after it at most, then
    /// releases the handles still waiting: a notifier that does not answer holds neither the stop nor the stack's
    /// shutdown (its subscription expires there).
    void finishClosing(Core *core);
    static constexpr int ClosingWaitMs = 1000;
    Clock::time_point closingDeadline{};
    /// The stack is going: every handle is released.
    void release();
    void onEvent(EventChannel *channel, int event, int status, const char *phrase, const sip_s *sip);
    void syncFriendPresence();
    /// The answers and NOTIFY requests of a subscription of the application (event.cc).
    void onGenericEvent(const std::shared_ptr<EventChannel> &channel, int event, int status, const char *phrase,
                        const sip_s *sip);
    /// The application's subscription of the channel is over: it forgets the channel and takes the state.
    void endGeneric(const std::shared_ptr<EventChannel> &channel, SubscriptionState state);
    void onFriendPresenceNotify(const std::shared_ptr<EventChannel> &channel, const sip_s *sip);
    /// The answer to a friend's presence SUBSCRIBE (or refresh): accepted, or refused or failed with its status.
    void onFriendPresenceAnswer(const std::shared_ptr<EventChannel> &channel, int status);
    /// The friend presence channel for a handle's owner, if it is one of them.
    std::shared_ptr<EventChannel> friendChannel(const EventChannel *channel) const;

private:
    void makeFriendPresenceWanted(const std::shared_ptr<Account> &account, const std::string &state,
                                  const std::string &base);
    void openFriendPresence(const std::shared_ptr<Account> &account, const std::string &key);
    // The key's next attempt after a refusal (refused) or another failure, delay seconds from now at least.
    void retryFriendPresence(const std::string &key, bool refused, int delay = 0);
};

/// Route set towards the account's server: its routes, else its server address, as loose routes ("" for none).
std::string eventRouteOf(const AccountParams &params);
/// The account's identity without display name nor parameters.
std::string eventAorOf(const AccountParams &params);
/// Whether the account can carry event dialogs now (it has an identity and is registered, or registration is off).
bool eventChannelUsable(const Account &account);

} // namespace talvio
