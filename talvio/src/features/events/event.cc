// Subscriptions of the application to any event package (RFC 6665): Core::createSubscribe makes an Event, whose
// sendSubscribe opens a channel of the event dialogs through the default account. The core refreshes the
// subscription itself, at the pace of its requests (subscriptions.cc), before the stack would; NOTIFY bodies and state
// changes reach the event's listeners during iterate. Also the reader of dialog-info documents (RFC 4235), the bodies
// of the "dialog" package.

#include "talvio/event.hh"
#include "base/text.hh"
#include "base/xml_config.hh"
#include "core/core_private.hh"
#include "features/events/event_channel.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/content.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>

namespace talvio {

namespace {

// Names that pass go into SIP headers as they are, so separators such as blanks, colons and line
// ends are refused, as are empty names and those over 128 characters.
bool isToken(const std::string &text) {
    if (text.empty() || text.size() > 128) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::strchr("-.!%*_+`'~", c) != nullptr;
    });
}

// Sends the channel's first SUBSCRIBE at the pace of the core's bulk requests: an application subscribing to a whole
// team at once sends no burst.
void queueSubscribe(Core::Private &d, const std::shared_ptr<EventChannel> &channel) {
    // Held weakly, so that a request waiting for its turn does not keep a dropped subscription
    // alive.
    std::weak_ptr<EventChannel> queued = channel;
    d.pacing.queue([queued] {
        auto waiting = queued.lock();
        if (!waiting || !waiting->nh || waiting->closing) return false; // terminated before its turn
        waiting->send();                                                // counted there
        return true;
    });
}

} // namespace

std::shared_ptr<Event> Core::createSubscribe(const std::shared_ptr<const Address> &resource, const std::string &event,
                                             int expires) {
    // An expiry of 0 is accepted; a missing address, a package name that is no token or a negative
    // expiry gives null.
    if (!resource || !isToken(event) || expires < 0) return nullptr;
    auto created = std::shared_ptr<Event>(new Event());
    created->mCore = shared_from_this();
    created->mName = event;
    // The event keeps an address of its own, so later changes to the caller's do not reach it.
    created->mResource = resource->clone();
    created->mExpires = expires;
    return created;
}

Event::~Event() = default; // a channel left open is ended by the next sync (its event is gone)

int Event::addCustomHeader(const std::string &name, const std::string &value) {
    // A line end in the value would begin another header once sendSubscribe joins the headers into
    // raw text.
    if (!isToken(name) || value.find_first_of("\r\n") != std::string::npos) return -1;
    mHeaders.emplace_back(name, value);
    return 0;
}

// Looks only among the headers added here, ignoring case. The first of several with the same name
// wins, and an empty string means none.
std::string Event::getCustomHeader(const std::string &name) const {
    for (const auto &header : mHeaders)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return header.second;
    return {};
}

void Event::addListener(const std::shared_ptr<EventListener> &listener) {
    // A null listener is ignored, and one added twice is still called once for each event.
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void Event::removeListener(const std::shared_ptr<EventListener> &listener) { mListeners.remove(listener); }

// The state changes at once, but the listeners hear of it later, from the posted job. Each job
// carries its own state: after Pending and then Active, the listeners get both, though getState()
// may already say Active at the first.
void Event::setState(SubscriptionState state) {
    if (state == mState) return;
    mState = state;
    auto core = mCore.lock();
    if (!core) return;
    // Keeps the event alive until the job has run, even if the application lets go of it
    // meanwhile.
    auto self = shared_from_this();
    core->d->post([self, state](const std::shared_ptr<Core> &) {
        // The list is copied when the job runs, so a listener may add or remove listeners from
        // inside the call.
        for (const auto &l : std::list<std::shared_ptr<EventListener>>(self->mListeners))
            l->onSubscribeStateChanged(self, state);
    });
}

int Event::sendSubscribe(const std::shared_ptr<const Content> &body) {
    auto core = mCore.lock();
    // An Event subscribes once: after it ended or failed, its state is no longer None and a new
    // Event is needed.
    if (!core || mChannel || mState != SubscriptionState::None) return -1;
    auto &d = *core->d;
    if (!d.nua || d.state != GlobalState::On) return -1;
    if (!d.events) d.events = std::make_shared<EventChannels>(d);
    // The default account is read just below, so the accounts have to be loaded first.
    d.ensureAccountsLoaded();
    auto account = d.defaultAccount;
    const auto params = account ? account->getParams() : nullptr;
    if (!params || !params->getIdentityAddress()) {
        log::warning("Subscription to " + mName + " of " + mResource->asStringUriOnly() + ": no default account");
        return -1;
    }
    auto channel = std::make_shared<EventChannel>(&d);
    channel->kind = EventChannel::Kind::Generic;
    channel->account = account;
    channel->event = weak_from_this();
    channel->eventName = mName;
    // The headers are copied into the channel here; one added to the event afterwards is not part
    // of its requests.
    for (const auto &header : mHeaders)
        channel->headers += header.first + ": " + header.second + "\r\n";
    if (body) {
        channel->contentType = body->getContentType();
        channel->payload = body->getBody();
    }
    channel->target = mResource->asStringUriOnly();
    channel->to = channel->target;
    channel->from = eventAorOf(*params);
    channel->route = eventRouteOf(*params);
    channel->expires = std::to_string(mExpires);
    // The stack keeps this pointer untyped, hence the cast to the base class HandleOwner first:
    // the pointer must be read back as the type it was stored as.
    channel->nh = nua_handle(d.nua, static_cast<HandleOwner *>(channel.get()), SIPTAG_TO_STR(channel->to.c_str()),
                             SIPTAG_FROM_STR(channel->from.c_str()), TAG_END());
    // Nothing has been recorded yet: the state is still None, and the application may call again.
    if (!channel->nh) return -1;
    // The channel is listed and tied to the event before its request can leave, because the
    // handling of answers finds the event through the channel and endGeneric accepts only the
    // event's current channel.
    d.events->open.push_back(channel);
    mChannel = channel;
    log::message("Subscribing to " + mName + " of " + channel->target);
    setState(SubscriptionState::OutgoingProgress);
    queueSubscribe(d, channel);
    return 0;
}

void Event::terminate() {
    auto core = mCore.lock();
    if (mChannel && core && core->d->events) {
        auto channel = mChannel;
        // Let go before the close, so that a late end of this channel no longer passes the check
        // in endGeneric and cannot change the event's state.
        mChannel.reset();
        // Politely (SUBSCRIBE with Expires 0) once the notifier took it; a request still unanswered is dropped.
        core->d->events->close(channel, mState == SubscriptionState::Active || mState == SubscriptionState::Pending);
    }
    mChannel.reset();
    // An event that was not subscribed stays None, and a failed one keeps its Error. A second call
    // changes nothing, as setState ignores an equal state.
    if (mState != SubscriptionState::None && mState != SubscriptionState::Error)
        setState(SubscriptionState::Terminated);
}

void EventChannels::remakeGeneric(const std::shared_ptr<EventChannel> &channel) {
    log::message("Subscription to " + channel->eventName + " of " + channel->target +
                 " could not be refreshed in time at the pace of the core's requests; it is subscribed again");
    close(channel, false);
    auto event = channel->event.lock();
    // The old handle is given up in any case, but the subscription is made again only while its
    // event exists and still uses this channel.
    if (!event || event->mChannel != channel) return;
    // Only the request is copied. Authentication, grant and refresh times start afresh, since they
    // belong to the old dialog. The event's state is not touched, so the listeners hear nothing of
    // the change.
    auto fresh = std::make_shared<EventChannel>(&d);
    fresh->kind = EventChannel::Kind::Generic;
    fresh->account = channel->account;
    fresh->event = channel->event;
    fresh->eventName = channel->eventName;
    fresh->headers = channel->headers;
    fresh->contentType = channel->contentType;
    fresh->payload = channel->payload;
    fresh->target = channel->target;
    fresh->to = channel->to;
    fresh->from = channel->from;
    fresh->route = channel->route;
    fresh->expires = channel->expires;
    fresh->nh = d.nua ? nua_handle(d.nua, static_cast<HandleOwner *>(fresh.get()), SIPTAG_TO_STR(fresh->to.c_str()),
                                   SIPTAG_FROM_STR(fresh->from.c_str()), TAG_END())
                      : nullptr;
    if (!fresh->nh) {
        // The event still points to the old channel here, so that is the one endGeneric has to be
        // given; it would ignore any other.
        endGeneric(channel, SubscriptionState::Error);
        return;
    }
    open.push_back(fresh);
    event->mChannel = fresh;
    queueSubscribe(d, fresh);
}

void EventChannels::endGeneric(const std::shared_ptr<EventChannel> &channel, SubscriptionState state) {
    auto event = channel->event.lock();
    // A channel that the event has already replaced or let go must not end the subscription that
    // took its place.
    if (!event || event->mChannel != channel) return;
    event->mChannel.reset();
    event->setState(state);
}

void EventChannels::onGenericEvent(const std::shared_ptr<EventChannel> &channel, int event, int status,
                                   const char *phrase, const sip_s *sip) {
    auto subscription = channel->event.lock();
    // The application dropped its Event without terminate(): the subscription is ended politely at
    // the first message that comes for it.
    if (!subscription) {
        close(channel, true);
        return;
    }
    const std::string what = channel->eventName + " of " + channel->target;
    if (event == nua_i_notify) {
        if (!sip) return;
        const char *substate = sip->sip_subscription_state ? sip->sip_subscription_state->ss_substate : nullptr;
        // The body is posted before any state change below, so the listeners' job for the last
        // NOTIFY's body is queued ahead of the one for Terminated.
        if (sip->sip_payload && sip->sip_payload->pl_data) {
            auto content = std::make_shared<Content>();
            if (sip->sip_content_type && sip->sip_content_type->c_type) {
                const std::string type = sip->sip_content_type->c_type;
                // "application/dialog-info+xml" is split into "application" and "dialog-info+xml".
                // Without a slash the whole text becomes the type and no subtype is set.
                const auto slash = type.find('/');
                content->setType(type.substr(0, slash));
                if (slash != std::string::npos) content->setSubtype(type.substr(slash + 1));
            }
            // Taken by its length, since a body may hold zero bytes.
            content->setBody(std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len));
            std::shared_ptr<const Content> body = content;
            d.post([subscription, body](const std::shared_ptr<Core> &) {
                for (const auto &l : std::list<std::shared_ptr<EventListener>>(subscription->mListeners))
                    l->onNotifyReceived(subscription, body);
            });
        }
        const bool terminated = substate && strcasecmp(substate, "terminated") == 0;
        // A subscription that has just ended has no refresh left to plan.
        if (!terminated) refreshByNotify(*channel, sip);
        if (terminated) {
            log::message("Subscription to " + what + " ended by the notifier");
            // Not politely: the notifier has already dropped the subscription, so there is nothing
            // to un-SUBSCRIBE.
            close(channel, false);
            endGeneric(channel, SubscriptionState::Terminated);
        } else if (substate && strcasecmp(substate, "pending") == 0) {
            subscription->setState(SubscriptionState::Pending);
        } else if (substate && strcasecmp(substate, "active") == 0) {
            // Any other substate, or a NOTIFY without one, leaves the state as it was.
            subscription->setState(SubscriptionState::Active);
        }
        return;
    }
    // Provisional answers change nothing; only a final one decides.
    if (event != nua_r_subscribe || status < 200) return;
    if (status < 300) {
        channel->auth.succeeded();
        const int granted = grantOf(*channel, event, sip);
        // The answer has just arrived, so the whole granted time still remains.
        scheduleChannelRefresh(*channel, granted, granted);
        // Only the first acceptance sets the state. A NOTIFY may come before the 2xx and have set
        // it already, and the 2xx of a later refresh must not turn Pending into Active.
        if (subscription->getState() == SubscriptionState::OutgoingProgress)
            subscription->setState(status == 202 ? SubscriptionState::Pending : SubscriptionState::Active);
        return;
    }
    if ((status == 401 || status == 407) && sip) { // without the answer: the stack gave the challenged request up
        channel->challengeStatus = status;
        auto account = channel->account.lock();
        // If the account is gone or has no identity, there is nothing to authenticate with, and
        // the challenge ends as a failure below.
        const auto identity = account && account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
        if (identity) {
            // Sent again with credentials at the pace of the bulk requests, as it was sent.
            std::weak_ptr<EventChannel> waiting = channel;
            const Core::Private::Resend resend{nua_r_subscribe, RequestPacing::Kind::Bulk,
                                               [waiting, nh = channel->nh] {
                                                   auto c = waiting.lock();
                                                   // resend() moves the channel to a fresh handle, so a
                                                   // repeat waiting for the old handle is dropped once
                                                   // the two differ.
                                                   return c && c->nh == nh && !c->closing;
                                               },
                                               [waiting] {
                                                   // The repeat counts as the core's own request, with
                                                   // a new departure time.
                                                   if (auto c = waiting.lock()) c->left();
                                               }};
            const auto answer = d.authenticate(channel->auth, channel->nh, status, sip, identity, "SUBSCRIBE",
                                               channel->target, true, resend);
            // The stack itself repeats the request on the same handle, so the channel stays open
            // and its next answer comes back here.
            if (answer.kind == Authenticator::Answer::Kind::Stack) return;
            if (answer.kind == Authenticator::Answer::Kind::Header && d.nua) {
                // Here the credentials come as a ready header, and the channel sends its request
                // again itself. The job looks the channel up anew, as it may have been closed
                // while waiting.
                d.pacing.queue(RequestPacing::Kind::Bulk, [waiting, header = answer.header, proxy = answer.proxy] {
                    auto c = waiting.lock();
                    return c && c->nh && !c->closing && c->resend(header, proxy);
                });
                return;
            }
        }
    }
    // Reached by other final statuses and by challenges that could not be answered. A refused
    // refresh ends here too, so a subscription that was Active can go to Error.
    log::warning("Subscription to " + what + " failed: " + std::to_string(status) + " " + (phrase ? phrase : ""));
    close(channel, false);
    endGeneric(channel, SubscriptionState::Error);
}

// --- dialog-info ---------------------------------------------------------------------------------------------

std::shared_ptr<DialogInfo> DialogInfo::parse(const std::string &document, std::string &error) {
    auto root = xml::parse(document, error, 262144);
    if (!root) return nullptr;
    if (root->name != "dialog-info") {
        error = "the root is not dialog-info";
        return nullptr;
    }
    auto info = std::make_shared<DialogInfo>();
    // A missing attribute is no error: the field keeps its default, here and for the dialogs
    // below.
    if (const auto *entity = root->attribute("entity")) info->mEntity = *entity;
    if (const auto *state = root->attribute("state")) info->mState = *state;
    // The trimmed text of the party's first identity element, or an empty string when it has none.
    auto firstIdentity = [](const xml::Element &party) -> std::string {
        for (const auto &child : party.children)
            if (child->name == "identity") return trimmed(child->text);
        return {};
    };
    // Dialogs are children of the root; a dialog's parts are its children.
    for (const auto &child : root->children) {
        // Other children of the root are skipped without an error.
        if (child->name != "dialog") continue;
        Dialog dialog;
        if (const auto *id = child->attribute("id")) dialog.id = *id;
        if (const auto *direction = child->attribute("direction")) dialog.direction = *direction;
        // The attribute of the dialog element is kept apart from the text of its state child,
        // which goes into dialog.state below.
        if (const auto *state = child->attribute("state")) dialog.stateAttribute = *state;
        // The first element of each name counts. Flags are used rather than a test for empty text,
        // so that an empty first element is not replaced by a later one.
        bool haveState = false, haveRemote = false, haveLocal = false;
        for (const auto &part : child->children) {
            if (part->name == "state" && !haveState) {
                // The state has to be plain text. One dialog that breaks this fails the whole
                // document, and the dialogs read before it are not returned.
                if (!part->children.empty()) {
                    error = "a dialog state holds elements";
                    return nullptr;
                }
                // Blanks and line ends around the text are dropped: " confirmed " is kept as
                // "confirmed".
                dialog.state = trimmed(part->text);
                haveState = true;
            } else if (part->name == "remote" && !haveRemote) {
                dialog.remoteIdentity = firstIdentity(*part);
                haveRemote = true;
            } else if (part->name == "local" && !haveLocal) {
                dialog.localIdentity = firstIdentity(*part);
                haveLocal = true;
            }
        }
        info->mDialogs.push_back(std::move(dialog));
    }
    return info;
}

} // namespace talvio
