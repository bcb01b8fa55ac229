#pragma once

// Event, EventListener, DialogInfo: how it behaves.
//
// **Built:** `Core::createSubscribe(resource, event, expires)` (null for no resource, an event name that is no token or
// a negative expiry); `Event::addCustomHeader` (refused for a name that is no token or a value with a line break),
// `addListener`, `sendSubscribe` (once, with an optional body; -1 while the core is not on or without a default
// account): SUBSCRIBE with the event, the headers and the expiry to the resource, From the default account's identity
// through its routes or server, digest challenges answered from the core's credentials; the core refreshes it before
// the stack would, at the pace of its requests; `EventListener::onNotifyReceived` with each NOTIFY body as a `Content`
// and `onSubscribeStateChanged` (OutgoingProgress, Pending or Active from the answer and the NOTIFY's
// Subscription-State, Terminated when the notifier ends it, at `terminate` (SUBSCRIBE with Expires 0) and at stop,
// Error when refused), all during iterate; a subscription the application lets go without `terminate` is ended by the
// core. `DialogInfo::parse` reads dialog-info documents (RFC 4235) with the strict XML reader (root `dialog-info` in
// any namespace, at most 256 KiB): entity, state, and per dialog its id, direction, state (element text, or a `state`
// attribute as some servers write it) and the local and remote identities
//
// **Not there yet:** incoming SUBSCRIBE (notifying), PUBLISH of other packages than presence

#include "talvio/core.hh"
#include "talvio/enums.hh"
#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talvio {

struct EventChannel;
struct EventChannels;

/// What an event subscription reports. Every callback runs on the iterating thread, inside Core::iterate (or stop).
class EventListener {
public:
    virtual ~EventListener() = default;
    /// A NOTIFY of the subscription arrived; its body (null for a NOTIFY without one).
    virtual void onNotifyReceived(const std::shared_ptr<Event> &, const std::shared_ptr<const Content> &) {}
    /// The subscription's state changed: OutgoingProgress once sent, Pending or Active as the notifier accepts it,
    /// Terminated when it ends (terminate, the notifier, the core's stop) and Error when it is refused or fails.
    virtual void onSubscribeStateChanged(const std::shared_ptr<Event> &, SubscriptionState) {}
};

/// An outgoing subscription to an event package (RFC 6665) of a resource, made by Core::createSubscribe. It goes
/// through the default account when it is sent: From its identity, through its routes (or its server); digest
/// challenges are answered from the core's credentials. The core refreshes the subscription before it expires, at the
/// pace of its requests.
class Event : public std::enable_shared_from_this<Event> {
public:
    ~Event();

    std::string getName() const { return mName; }
    std::shared_ptr<const Address> getResource() const { return mResource; }
    int getExpires() const { return mExpires; }
    SubscriptionState getState() const { return mState; }

    /// A header sent with the SUBSCRIBE requests ("Accept", for instance). A name that is no token, or a value with
    /// a line break, is refused (-1).
    int addCustomHeader(const std::string &name, const std::string &value);
    /// The value of a header given by addCustomHeader ("" when none).
    std::string getCustomHeader(const std::string &name) const;

    void addListener(const std::shared_ptr<EventListener> &listener);
    void removeListener(const std::shared_ptr<EventListener> &listener);

    /// Sends the SUBSCRIBE (with the body when one is given). -1 when the core is not on, there is no default
    /// account, or the subscription was already sent.
    int sendSubscribe(const std::shared_ptr<const Content> &body = nullptr);
    /// Ends the subscription (SUBSCRIBE with Expires 0 once it was accepted); the state becomes Terminated.
    void terminate();

private:
    friend class Core;
    friend struct EventChannels;
    Event() = default;
    void setState(SubscriptionState state);

    std::weak_ptr<Core> mCore;
    std::string mName;
    std::shared_ptr<const Address> mResource;
    int mExpires = 0;
    SubscriptionState mState = SubscriptionState::None;
    std::vector<std::pair<std::string, std::string>> mHeaders;
    std::list<std::shared_ptr<EventListener>> mListeners;
    std::shared_ptr<EventChannel> mChannel; // while the subscription is under way
};

/// A dialog-info document (RFC 4235: "application/dialog-info+xml"), the body of the NOTIFY requests of the
/// "dialog" event package, read by the core's strict XML reader (no document type, no entities; at most 256 KiB).
class DialogInfo {
public:
    struct Dialog {
        std::string id;
        std::string direction;      // "initiator", "recipient" or "" (the attribute as written)
        std::string stateAttribute; // a "state" attribute of the dialog element, as some servers write it
        std::string state;          // text of the "state" element, trimmed
        std::string remoteIdentity; // text of the first "identity" inside "remote", trimmed
        std::string localIdentity;  // text of the first "identity" inside "local", trimmed
    };

    /// Reads a document whose root is "dialog-info" (in any namespace); the dialogs are taken in document order.
    /// Null with an error text for anything else.
    static std::shared_ptr<DialogInfo> parse(const std::string &document, std::string &error);

    std::string getEntity() const { return mEntity; }
    std::string getState() const { return mState; } // "full" or "partial" (as written)
    const std::vector<Dialog> &getDialogs() const { return mDialogs; }

private:
    std::string mEntity;
    std::string mState;
    std::vector<Dialog> mDialogs;
};

} // namespace talvio
