#pragma once

#include "core/core_private.hh"

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <tuple>

struct nua_handle_s;

namespace talvio {

class Friend;

/// One SIP event dialog of the core (a sofia-sip handle whose magic is the channel): the message-summary
/// subscription and the presence publication of an account, or a subscription to the presence of a friend's address
/// made through the default account.
struct EventChannel : HandleOwner {
    explicit EventChannel(Core::Private *core) : core(core) {}
    void onSipEvent(const SipEvent &event) override;
    Core::Private *core;
    enum class Kind { MessageSummary, Presence, FriendPresence };
    Kind kind = Kind::MessageSummary;
    std::weak_ptr<Account> account;
    nua_handle_s *nh = nullptr;
    std::string key;  // what the channel depends on
    std::string body; // presence: the document last published
    Authenticator auth;
    bool closing = false;
    // FriendPresence: the friend whose presence is subscribed.
    std::weak_ptr<Friend> buddy;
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

struct EventChannels {
    using Clock = std::chrono::steady_clock;
    std::list<std::shared_ptr<EventChannel>> open;
    // A channel that failed is not opened again before this time (same account, kind and key).
    std::list<std::tuple<std::weak_ptr<Account>, EventChannel::Kind, std::string, Clock::time_point>> backoff;
    Clock::time_point nextSync{};
};

/// Route set towards the account's server: its routes, else its server address, as loose routes ("" for none).
std::string eventRouteOf(const AccountParams &params);
/// The account's identity without display name nor parameters.
std::string eventAorOf(const AccountParams &params);
/// Whether the account can carry event dialogs now (it has an identity and is registered, or registration is off).
bool eventChannelUsable(const Account &account);

} // namespace talvio
