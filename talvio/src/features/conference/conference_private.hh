#pragma once

#include "core/core_private.hh"
#include "features/conference/conference_event.hh"
#include "talvio/account.hh"
#include "talvio/conference_info.hh"

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>

struct nua_handle_s;
struct sip_s;

namespace talvio {

class Statement;

/// What the conference code reads of an account.
struct AccountAccess {
    static std::list<std::shared_ptr<AccountListener>> listeners(const Account &account) { return account.listeners(); }
};

/// The meetings of a core in its database (tables conference_info and conference_info_participant), read when
/// asked for: each query gives new objects.
struct ConferenceInfoStore {
    /// The key of a conference address or of a local identity: its URI without parameters, domain in lower case.
    static std::string keyOf(const Address &address);
    /// Inserts or replaces the meeting known by its conference address for the local identity; its storage id is
    /// set. False when the database is missing or the meeting has no address.
    static bool store(Core::Private &d, ConferenceInfo &info, const std::string &localKey);
    /// The meeting of the address (for that local identity when one is given); null when none.
    static std::shared_ptr<ConferenceInfo> find(Core::Private &d, const Address &uri, const std::string &localKey = {});
    /// The meetings of the local identity, by start.
    static std::list<std::shared_ptr<ConferenceInfo>> list(Core::Private &d, const std::string &localKey);
    static void remove(Core::Private &d, const ConferenceInfo &info);
};

/// Reports the account's meetings to its listeners (onConferenceInformationUpdated) and the meeting to the core's
/// (onConferenceInfoReceived), during the next iterate.
void conferenceInfoChanged(Core::Private &d, const std::string &localKey, const std::shared_ptr<ConferenceInfo> &info);

/// The meeting as an iCalendar object (with or without conference address).
std::string conferenceInfoToIcalendar(const ConferenceInfo &info);
/// A meeting read from iCalendar text; null (error set) when it is not one.
std::shared_ptr<ConferenceInfo> conferenceInfoFromIcalendar(const std::string &text, std::string *method,
                                                            std::string &error);

/// An invitation (text/calendar content) received in a chat message from sender for the local identity: kept in
/// the database (a new meeting, an update of a stored one that is not older, a cancellation) and reported. Updates
/// and cancellations of a stored meeting are taken only from its organizer.
void conferenceInvitationReceived(Core::Private &d, const std::shared_ptr<const Address> &local,
                                  const std::shared_ptr<const Address> &sender, const std::string &calendar);

/// What a CCMP request (RFC 6503) asks of the conference object of a meeting.
enum class CcmpOperation { Create, Update, Delete };
/// Sends the meeting to the account's CCMP server on a worker thread (an HTTP POST of a CCMP request; ccmp.cc); done is
/// called during a later iterate with 200 and the conference's SIP address (a creation sets the meeting's CCMP
/// object), or with the failure's status (0 when no answer came) and the reason.
void ccmpSchedule(Core::Private &d, const std::shared_ptr<Account> &account,
                  const std::shared_ptr<ConferenceInfo> &info, CcmpOperation operation,
                  std::function<void(int status, const std::string &reason, const std::string &uri)> done);

/// One request to a conference server outside any call: an INVITE that creates or changes something at a
/// factory or conference address (answered, then ended at once with a BYE), or a REFER that asks the focus to add,
/// remove or promote a participant. Digest challenges are answered with the account's credentials. Kept by the
/// engine until it is over; done is called once, during iterate, with the final status and the answer's Contact.
struct FocusRequest : HandleOwner, std::enable_shared_from_this<FocusRequest> {
    enum class Method { Invite, Refer };
    explicit FocusRequest(Core::Private *d) : d(d) {}
    void onSipEvent(const SipEvent &event) override;
    Core::Private *d;
    Method method = Method::Invite;
    std::weak_ptr<Account> account;
    std::shared_ptr<const Address> identity; // From, and whose credentials answer challenges
    nua_handle_s *nh = nullptr;
    Authenticator auth;
    std::string target, route, contentType, body, subject, referTo, disposition;
    bool answered = false; // the final answer came (the BYE may still be on its way)
    std::function<void(int status, const std::string &phrase, const std::string &contact)> done;
    /// Sends the request on a fresh handle (with an Authorization or Proxy-Authorization value when given).
    bool send(const std::string &authorization = {}, bool proxy = false);
    void finish(int status, const std::string &phrase, const std::string &contact);
    void release();
};

/// A subscription to a conference's event package (RFC 4575): the notifications are read into the roster and
/// handed to the owner (a chat room or a conference) with what they changed. A notification that leaves a gap, the
/// end of the subscription by the focus, or a focus out of reach (408, 480, 5xx: asked again after its Retry-After,
/// else after 5 s, then less and less often, every 5 minutes at most) subscribes again; a refusal is handed to the
/// owner.
struct FocusSubscription : HandleOwner, std::enable_shared_from_this<FocusSubscription> {
    explicit FocusSubscription(Core::Private *d) : d(d) {}
    void onSipEvent(const SipEvent &event) override;
    Core::Private *d;
    std::weak_ptr<Account> account;
    std::shared_ptr<const Address> identity;
    std::string target, route;
    nua_handle_s *nh = nullptr;
    Authenticator auth;
    ConferenceRoster roster;
    bool active = false;  // a 2xx came
    bool closing = false; // un-SUBSCRIBE sent
    std::chrono::steady_clock::time_point retryAt{};
    int failures = 0;
    std::function<void(const ConferenceRoster::Changes &)> changed;
    /// The focus refused or ended the subscription for good (a status of 400 or more other than 408, 480 and 5xx,
    /// or Subscription-State terminated with a reason other than deactivated, timeout or probation).
    std::function<void(int status)> ended;
    bool send(const std::string &authorization = {}, bool proxy = false);
    void close(bool politely);
};

/// What a core keeps for conference servers: requests, subscriptions and the conferences it joined
/// (Core::Private::conferences).
struct ConferenceEngine {
    explicit ConferenceEngine(Core::Private &d) : d(d) {}
    Core::Private &d;
    std::list<std::shared_ptr<FocusRequest>> requests;
    std::list<std::shared_ptr<FocusSubscription>> subscriptions;
    std::list<std::shared_ptr<FocusSubscription>> closing;
    /// Handles of invitations answered here (the focus's INVITE of a chat room), released when their dialog ends.
    struct AnsweredInvite : HandleOwner {
        void onSipEvent(const SipEvent &event) override;
        ConferenceEngine *engine = nullptr;
        nua_handle_s *nh = nullptr;
        std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    };
    std::list<std::shared_ptr<AnsweredInvite>> answered;
    /// Conferences joined through a focus (remote_conference.cc), followed while they live.
    std::list<std::weak_ptr<Conference>> joined;
    /// Periodic work of the schedulers (CCMP answers from worker threads).
    std::list<std::function<bool()>> pending; // each returns true once done

    std::shared_ptr<FocusRequest> request(const std::shared_ptr<Account> &account,
                                          const std::shared_ptr<const Address> &identity, FocusRequest::Method method,
                                          const std::string &target);
    std::shared_ptr<FocusSubscription> subscribe(const std::shared_ptr<Account> &account,
                                                 const std::shared_ptr<const Address> &identity,
                                                 const std::string &target);
    void unsubscribe(const std::shared_ptr<FocusSubscription> &subscription);
    void iterate();
    /// Un-SUBSCRIBE everything (the core stops; answered while the stack shuts down).
    void closeAll();
    /// The stack goes: every handle is released.
    void release();
};

ConferenceEngine &conferenceEngine(Core::Private &d);
/// The account whose identity is the address (Address::weakEqual), null when none.
std::shared_ptr<Account> conferenceAccountOf(Core::Private &d, const std::shared_ptr<const Address> &identity);

// Hooks of the core (core.cc).
/// An INVITE nobody owns: true when it is a focus's invitation to a chat room (answered here), false for a call.
bool conferencesIncomingInvite(Core::Private &d, nua_handle_s *nh, const sip_s *sip);
/// Every iterate: the subscriptions' retries, the schedulers' answers, the calls that reached a focus.
void conferencesIterate(Core::Private &d);
/// The core started: the rooms of conference servers subscribe again.
void conferencesStarted(Core::Private &d);
/// The core stops (before the stack goes down) and the stack went down.
void conferencesStopping(Core::Private &d);
void conferencesReleased(Core::Private &d);

/// The calls that reached a focus get their conference; the conferences follow their calls (remote_conference.cc).
void conferencesWatchCalls(Core::Private &d);

// Rooms of conference servers (features/chat/chat_group.cc).
/// A focus invites the local user into a chat room (an INVITE with a focus Contact and no session): the room is made
/// or found and subscribes to the conference; the status to answer with.
int groupChatInvited(Core::Private &d, const sip_s *sip);
/// The core started: the rooms subscribe to their conferences.
void groupChatsStarted(Core::Private &d);
/// The chat room of a conference whose focus offers a chat (GroupChat::ofConference); null when none can be made.
std::shared_ptr<ChatRoom> groupChatOfConference(Core::Private &d, const std::shared_ptr<const Address> &local,
                                                const std::shared_ptr<const Address> &conference,
                                                const std::string &subject);

/// A conference a server hosts, joined by the call (remote_conference.cc): the call's conference from now on.
std::shared_ptr<Conference> conferencesJoinedBy(Core::Private &d, const std::shared_ptr<Call> &call,
                                                const std::shared_ptr<const ConferenceParams> &params);
/// A new conference asked of the factory of the parameters (remote_conference.cc).
std::shared_ptr<Conference> conferencesCreateRemote(Core::Private &d, const std::shared_ptr<Core> &core,
                                                    const std::shared_ptr<const ConferenceParams> &params);

} // namespace talvio
