// Chat rooms hosted by a conference server (the Server backend): made through the account's conference factory (an
// INVITE with the participants as a resource list, RFC 5366) or on the focus's invitation, kept in step with the
// conference event package (RFC 4575), and changed by asking the focus (REFER, RFC 4579: add, remove with
// method=BYE, the administrator right with admin=1/0; an INVITE with a Subject to change the subject).
#include "base/xml_config.hh"
#include "features/chat/chat_private.hh"
#include "features/conference/conference_private.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/conference_params.hh"
#include "talvio/logging.hh"
#include "talvio/participant.hh"

#include <algorithm>

#include <sofia-sip/sip.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/url.h>

namespace talvio {

namespace {

// Works on a clone, so clean() leaves the caller's address as it was. Null gives null, which means
// a caller that dereferences the result must have sorted out null addresses first, as create()
// does before it builds the resource list.
std::shared_ptr<Address> cleanedCopy(const std::shared_ptr<const Address> &address) {
    if (!address) return nullptr;
    auto copy = address->clone();
    copy->clean();
    return copy;
}

// Gives an address the same key as the roster's user map. Room members and roster users are
// matched only through this key, so both sides must go on using ConferenceRoster::keyOf; a second
// way of writing keys would make present members look removed and added again.
std::string keyOf(const Address &address) { return ConferenceRoster::keyOf(address.asStringUriOnly()); }

// The entries must not be null, since each copy is dereferenced. URIs are escaped because a
// character such as "&" would otherwise break the XML. The name "one-to-one" on the list is how a
// room for two is told from a group; subscribe() looks for the same word among the roster's
// keywords.
std::string resourceList(const std::list<std::shared_ptr<Address>> &participants, bool oneToOne) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<resource-lists xmlns=\"urn:ietf:params:xml:ns:resource-lists\"><list";
    if (oneToOne) x += " name=\"one-to-one\"";
    x += ">";
    for (const auto &p : participants)
        x += "<entry uri=\"" + xml::escape(cleanedCopy(p)->asStringUriOnly()) + "\"/>";
    return x + "</list></resource-lists>";
}

// Before the first notification getMe() may be missing, which counts as not being administrator.
bool isAdmin(const ChatRoom &room) { return room.getMe() && room.getMe()->isAdmin(); }

// Asks the focus of the room something by REFER (the address, with the parameter when one is given); the outcome
// shows in its notifications.
bool refer(ChatEngine &engine, const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<const Address> &who,
           const std::string &param, const std::string &value, std::function<void(int)> done = nullptr) {
    // True means only that the request went out: a refusal comes later, through the log and done.
    // False means that nothing was sent, because the core, the conference address or the target is
    // missing or the sending failed; leave() relies on this to take its state change back.
    auto conference = room->getConferenceAddress();
    if (!engine.d || !engine.d->nua || !conference || !who) return false;
    auto target = cleanedCopy(who);
    // The parameter goes on the copy, never on the participant's own address. With "method" and
    // "BYE" the Refer-To becomes the URI followed by ";method=BYE", in angle brackets so that the
    // parameter belongs to the URI and not to the header.
    if (!param.empty()) target->setUriParam(param, value);
    auto request = conferenceEngine(*engine.d).request(room->getAccount(), room->getLocalAddress(),
                                                       FocusRequest::Method::Refer, conference->asStringUriOnly());
    request->referTo = "<" + target->asStringUriOnly() + ">";
    // The callback keeps the address as text, so a pending request does not hold the room alive.
    const std::string what = conference->asStringUriOnly();
    request->done = [what, done](int status, const std::string &phrase, const std::string &) {
        if (status >= 300)
            log::warning("Chat: the focus of " + what + " refused a request: " + std::to_string(status) + " " + phrase);
        if (done) done(status);
    };
    if (!request->send()) {
        request->release();
        return false;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Creation

std::shared_ptr<ChatRoom> GroupChat::findOneToOne(const ChatEngine &engine, const std::shared_ptr<const Address> &local,
                                                  const std::shared_ptr<const Address> &participant) {
    // Looks for a room that can be used again for the same pair. A null local address matches a
    // room of any local address, while a null participant matches nothing.
    if (!participant) return nullptr;
    for (const auto &room : engine.rooms) {
        if (room->mBackend != ChatRoom::Backend::Server || room->mGroup || room->mMembers.size() != 1) continue;
        if (local && !room->getLocalAddress()->weakEqual(local)) continue;
        // Rooms that are over or were never made are passed by, so that create() makes a new one
        // with the same peer.
        if (room->getState() == ChatRoom::State::Terminated || room->getState() == ChatRoom::State::CreationFailed)
            continue;
        if (room->mMembers.front()->getAddress()->weakEqual(participant)) return room;
    }
    return nullptr;
}

// Returns the room before it exists on the server: it is CreationPending, without peer address,
// until the factory answers, and becomes Created only with the first notification that lists the
// local user. Null means that no request was sent; a refusal by the factory shows as
// CreationFailed on the returned room.
std::shared_ptr<ChatRoom> GroupChat::create(ChatEngine &engine, const std::shared_ptr<Account> &account,
                                            const std::shared_ptr<const Address> &local, const ConferenceParams &params,
                                            const std::list<std::shared_ptr<Address>> &participants) {
    if (!engine.d) return nullptr;
    auto &d = *engine.d;
    const auto factory =
            account && account->getParams() ? account->getParams()->getConferenceFactoryAddress() : nullptr;
    if (!factory) {
        log::error("Chat: a chat room of a conference server needs the account's conference factory address");
        return nullptr;
    }
    if (!d.nua || d.state != GlobalState::On) {
        log::error("Chat: the core is not running; no chat room of a conference server created");
        return nullptr;
    }
    const bool group = params.isGroup();
    // Drops null and invalid addresses, the local user and repeats before anything is counted. For
    // example, the local user, B and B again leave one entry, which is enough for a one-to-one
    // room; the local user alone leaves none and is refused.
    std::list<std::shared_ptr<Address>> invited;
    for (const auto &p : participants)
        if (p && p->isValid() && !p->weakEqual(local) &&
            std::none_of(invited.begin(), invited.end(), [&](const auto &i) { return i->weakEqual(p); }))
            invited.push_back(cleanedCopy(p));
    if (invited.empty() || (!group && invited.size() != 1)) {
        log::error("Chat: a group room needs participants, a one-to-one room exactly one");
        return nullptr;
    }
    // A one-to-one room is not made twice: the existing one is returned as it is, and the subject
    // in the parameters is not applied to it.
    if (!group)
        if (auto existing = findOneToOne(engine, local, invited.front())) return existing;
    // No peer address yet, since the server chooses it and gives it in its answer.
    auto room = std::make_shared<ChatRoom>(engine.shared_from_this(), cleanedCopy(local), nullptr);
    room->mBackend = ChatRoom::Backend::Server;
    room->mGroup = group;
    room->mSubject = params.getSubject();
    // The creator counts as administrator from the start; the first notification replaces this
    // with what the roster says.
    room->mSelf = std::make_shared<Participant>(room->mLocal, true, room->mCreationTime);
    for (const auto &p : invited)
        room->mMembers.push_back(std::make_shared<Participant>(p, false, room->mCreationTime));
    room->mState = ChatRoom::State::Instantiated;
    auto request = conferenceEngine(d).request(account, room->mLocal, FocusRequest::Method::Invite,
                                               factory->asStringUriOnly());
    request->subject = params.getSubject();
    request->contentType = "application/resource-lists+xml";
    request->disposition = "recipient-list";
    request->body = resourceList(invited, !group);
    std::weak_ptr<ChatEngine> weakEngine = engine.shared_from_this();
    // The callback holds the room strongly because the room is not in the engine's list until the
    // factory has answered, and the caller may have dropped its pointer. The engine is held
    // weakly, so that a late answer does not keep it alive.
    request->done = [room, weakEngine](int status, const std::string &phrase, const std::string &contact) {
        auto engine = weakEngine.lock();
        if (!engine || !engine->d) return;
        // Success needs both a status below 300 and a Contact that can be parsed: without the
        // Contact there is no address to subscribe to, and the room fails even on a 200.
        auto address = status < 300 ? Address::parse(contact) : nullptr;
        if (!address) {
            log::error("Chat: the conference factory did not create the room: " + std::to_string(status) + " " +
                       phrase);
            engine->setRoomState(room, ChatRoom::State::CreationFailed);
            return;
        }
        address->clean();
        // The address must be set before subscribe(), which does nothing for a room without one.
        // From here on the room is in the engine's list and in storage, but its state stays
        // CreationPending until the roster arrives.
        room->mPeer = address;
        log::message("Chat: the conference server made the room " + address->asStringUriOnly());
        engine->rooms.push_back(room);
        engine->storeRoom(*room);
        engine->storeParticipants(*room);
        subscribe(*engine, room);
    };
    if (!request->send()) {
        request->release();
        log::error("Chat: the request to the conference factory could not be sent");
        return nullptr;
    }
    // Set only after the request has gone out, so a request that could not be sent leaves no
    // pending room behind.
    engine.setRoomState(room, ChatRoom::State::CreationPending);
    return room;
}

// Handles an INVITE by which a focus calls the local user into a room, and returns the SIP status
// to answer with. The Contact names the conference and To names the local user; the message must
// carry both headers. Accepting means subscribing to the conference, and the room fills in from
// the notifications.
int GroupChat::invited(Core::Private &d, const sip_s *sip) {
    if (!d.chat) d.openChat();
    auto &engine = *d.chat;
    char buffer[1024];
    url_e(buffer, sizeof buffer, sip->sip_contact->m_url);
    auto conference = Address::parse(buffer);
    // The buffer can be used again because the conference address has already been parsed out of
    // it.
    url_e(buffer, sizeof buffer, sip->sip_to->a_url);
    auto local = Address::parse(buffer);
    if (!conference || !local) return 400;
    conference->clean();
    local->clean();
    if (!engine.accountOf(local)) {
        log::warning("Chat: an invitation to a chat room for an address without account was refused");
        return 404;
    }
    auto room = engine.findRoom(local, conference);
    // Rooms are found by the pair of local and peer address, so the address may already belong to
    // a room of another backend. Such a room is left untouched and the invitation gets 403.
    if (room && room->mBackend != ChatRoom::Backend::Server) {
        log::warning("Chat: an invitation to a chat room at the address of a one-to-one peer was refused");
        return 403;
    }
    if (!room) {
        room = std::make_shared<ChatRoom>(engine.shared_from_this(), local, conference);
        room->mBackend = ChatRoom::Backend::Server;
        room->mGroup = true; // until the focus says otherwise
        if (sip->sip_subject && sip->sip_subject->g_value) room->mSubject = sip->sip_subject->g_value;
        // Not an administrator until the roster says so. The member list starts empty as well and
        // is filled by the first notification.
        room->mSelf = std::make_shared<Participant>(local, false, room->mCreationTime);
        room->mState = ChatRoom::State::Instantiated;
        engine.rooms.push_back(room);
        engine.storeRoom(*room);
        log::message("Chat: invited to the room " + conference->asStringUriOnly());
    } else if (room->mFocus && room->getState() != ChatRoom::State::Terminated) {
        return 200; // already in
    } else {
        log::message("Chat: invited again to the room " + conference->asStringUriOnly());
    }
    // Also reached by a known room that was terminated or is no longer followed. The state must
    // change before subscribe(): a Created room would hand its old members to the roster for
    // comparison, whereas a pending one starts afresh and takes the next roster whole.
    engine.setRoomState(room, ChatRoom::State::CreationPending);
    GroupChat::subscribe(engine, room);
    return 200;
}

std::shared_ptr<ChatRoom> GroupChat::ofConference(ChatEngine &engine, const std::shared_ptr<const Address> &local,
                                                  const std::shared_ptr<const Address> &conference,
                                                  const std::string &subject) {
    // Much like invited(), but started from this side. The subject serves only a room made here; a
    // room already known keeps its own until the roster brings another.
    if (!local || !conference) return nullptr;
    auto localAddress = cleanedCopy(local);
    auto conferenceAddress = cleanedCopy(conference);
    auto room = engine.findRoom(localAddress, conferenceAddress);
    if (room && room->mBackend != ChatRoom::Backend::Server) {
        log::warning("Chat: the conference " + conferenceAddress->asStringUriOnly() +
                     " has the address of a one-to-one peer; no chat room for it");
        return nullptr;
    }
    if (!room) {
        room = std::make_shared<ChatRoom>(engine.shared_from_this(), localAddress, conferenceAddress);
        room->mBackend = ChatRoom::Backend::Server;
        room->mGroup = true;
        room->mSubject = subject;
        room->mSelf = std::make_shared<Participant>(localAddress, false, room->mCreationTime);
        room->mState = ChatRoom::State::Instantiated;
        engine.rooms.push_back(room);
        engine.storeRoom(*room);
        log::message("Chat: the chat of the conference " + conferenceAddress->asStringUriOnly());
    } else if (room->mFocus && room->getState() != ChatRoom::State::Terminated) {
        return room; // followed already
    }
    engine.setRoomState(room, ChatRoom::State::CreationPending);
    subscribe(engine, room);
    return room;
}

// Follows the listed rooms again once the core runs. Terminated and failed rooms stay as they are,
// and rooms without a peer address have nothing to subscribe to. Calling it again does no harm to
// rooms that are followed, since subscribe() leaves a live subscription alone.
void GroupChat::started(Core::Private &d) {
    if (!d.chat) return;
    for (const auto &room : d.chat->rooms)
        if (room->mBackend == ChatRoom::Backend::Server && room->mPeer &&
            (room->mState == ChatRoom::State::Created || room->mState == ChatRoom::State::CreationPending))
            GroupChat::subscribe(*d.chat, room);
}

int groupChatInvited(Core::Private &d, const sip_s *sip) { return GroupChat::invited(d, sip); }

void groupChatsStarted(Core::Private &d) { GroupChat::started(d); }

std::shared_ptr<ChatRoom> groupChatOfConference(Core::Private &d, const std::shared_ptr<const Address> &local,
                                                const std::shared_ptr<const Address> &conference,
                                                const std::string &subject) {
    if (!d.chat) d.openChat();
    return d.chat ? GroupChat::ofConference(*d.chat, local, conference, subject) : nullptr;
}

// ------------------------------------------------------------------------------------------------------------
// Notifications

void GroupChat::subscribe(ChatEngine &engine, const std::shared_ptr<ChatRoom> &room) {
    if (!engine.d || !room->mPeer) return;
    auto &conferences = conferenceEngine(*engine.d);
    // A focus pointer alone does not prove that the subscription lives: it counts only while the
    // conference engine still lists it. A listed one is kept, which makes repeated calls harmless;
    // a stale one is dropped and replaced.
    if (room->mFocus) {
        if (std::find(conferences.subscriptions.begin(), conferences.subscriptions.end(), room->mFocus) !=
            conferences.subscriptions.end())
            return;
        room->mFocus.reset();
    }
    auto subscription = conferences.subscribe(room->getAccount(), room->mLocal, room->mPeer->asStringUriOnly());
    // What the room knew of its members is what the first notification is compared with.
    auto &roster = subscription->roster;
    // Only a Created room has members worth comparing with. If it knew A and B and the first
    // notification lists A and C, the room gets the notices "C added" and "B removed" for what
    // happened while it was not subscribed. Other states leave the roster empty and take the first
    // one as the beginning.
    if (room->mState == ChatRoom::State::Created) {
        roster.known = true;
        roster.subject = room->mSubject;
        auto add = [&](const std::shared_ptr<Participant> &p) {
            ConferenceRoster::User user;
            user.entity = p->getAddress()->asStringUriOnly();
            user.admin = p->isAdmin();
            roster.users[keyOf(*p->getAddress())] = user;
        };
        for (const auto &p : room->mMembers)
            add(p);
        if (room->mSelf) add(room->mSelf);
    }
    // The room owns the subscription through mFocus and the subscription owns these callbacks, so
    // a strong pointer to the room would form a cycle that is never freed.
    std::weak_ptr<ChatRoom> weakRoom = room;
    std::weak_ptr<ChatEngine> weakEngine = engine.shared_from_this();
    subscription->changed = [weakRoom, weakEngine](const ConferenceRoster::Changes &changes) {
        auto room = weakRoom.lock();
        auto engine = weakEngine.lock();
        if (!room || !engine || !engine->d || !room->mFocus) return;
        const auto &roster = room->mFocus->roster;
        const std::string self = keyOf(*room->mLocal);
        // Judged by the state, not by counting notifications. It is also true in
        // TerminationPending, which is why the branch below asks for that state by name.
        const bool first = room->mState != ChatRoom::State::Created;
        // While creation is pending, a roster without the local user is ignored: the focus may not
        // have added the user yet. In a Created room, or one being left, the same roster ends the
        // membership. Past this check the local user is in the roster, so the lookup with at(self)
        // further down cannot throw.
        if (!roster.users.count(self)) {
            // Not (or no longer) a member: removed by an administrator, or left.
            if (!first || room->mState == ChatRoom::State::TerminationPending) {
                engine->addRoomNotice(room, EventLog::Type::ConferenceTerminated, nullptr, {});
                engine->setRoomState(room, ChatRoom::State::Terminated);
                if (engine->d && engine->d->conferences) engine->d->conferences->unsubscribe(room->mFocus);
                room->mFocus.reset();
            }
            return;
        }
        // A notification without keywords keeps the kind the room already has. Only the first one
        // decides regardless, and without the word "one-to-one" it makes the room a group.
        if (!roster.keywords.empty() || first) room->mGroup = roster.keywords.find("one-to-one") == std::string::npos;
        // The members, the same objects while they stay.
        std::list<std::shared_ptr<Participant>> members;
        for (const auto &[userKey, user] : roster.users) {
            // A structured binding cannot be captured by a lambda in C++17, hence the named copy.
            const std::string key = userKey;
            if (key == self) continue;
            auto known = std::find_if(room->mMembers.begin(), room->mMembers.end(),
                                      [&](const auto &p) { return keyOf(*p->getAddress()) == key; });
            std::shared_ptr<Participant> participant;
            // Keeping the object means that code holding a Participant sees later changes of its
            // administrator right. A newcomer gets the current time as joining time, and an entry
            // whose key is no valid address is left out.
            if (known != room->mMembers.end()) {
                participant = *known;
            } else {
                auto address = Address::parse(key);
                if (!address) continue;
                if (!user.name.empty()) address->setDisplayName(user.name);
                participant = std::make_shared<Participant>(address, user.admin, ::time(nullptr));
            }
            participant->setAdmin(user.admin);
            members.push_back(participant);
        }
        if (!room->mSelf) room->mSelf = std::make_shared<Participant>(room->mLocal, false, room->mCreationTime);
        // Read before the roster overwrites it, because the notice about the local user's own
        // right is written only if the value really changed.
        const bool wasAdmin = room->mSelf->isAdmin();
        room->mSelf->setAdmin(roster.users.at(self).admin);
        // The old list is kept until the notices are written: the address of someone who has gone,
        // with its display name, is found only there.
        auto removed = room->mMembers;
        room->mMembers = members;
        // A different subject is taken over only if this notification changed it or is the first.
        // The local setSubject() does not touch mSubject, so the user's own change arrives here
        // too and gets its notice like anyone else's.
        const bool subjectChanged = room->mSubject != roster.subject && (changes.subject || first);
        if (subjectChanged) room->mSubject = roster.subject;
        engine->updateRoom(*room);
        engine->storeParticipants(*room);
        // Joining gives a single notice. The members, rights and subject found on entry are the
        // starting point, not changes, so the notices below are skipped.
        if (first) {
            engine->addRoomNotice(room, EventLog::Type::ConferenceCreated, nullptr, {});
            engine->setRoomState(room, ChatRoom::State::Created);
            return;
        }
        // Prefers the member's own address, which can carry a display name; the bare key is the
        // fallback when the list has no such member.
        auto addressOf = [&](const std::string &key, const std::list<std::shared_ptr<Participant>> &in) {
            for (const auto &p : in)
                if (keyOf(*p->getAddress()) == key) return std::shared_ptr<const Address>(p->getAddress());
            return std::shared_ptr<const Address>(Address::parse(key));
        };
        for (const auto &key : changes.usersAdded)
            if (key != self)
                engine->addRoomNotice(room, EventLog::Type::ConferenceParticipantAdded, addressOf(key, members), {});
        for (const auto &key : changes.usersRemoved)
            if (key != self)
                engine->addRoomNotice(room, EventLog::Type::ConferenceParticipantRemoved, addressOf(key, removed), {});
        for (const auto &key : changes.adminChanged) {
            const bool admin = key == self ? room->mSelf->isAdmin() : roster.users.at(key).admin;
            if (key == self && admin == wasAdmin) continue;
            engine->addRoomNotice(room,
                                  admin ? EventLog::Type::ConferenceParticipantSetAdmin
                                        : EventLog::Type::ConferenceParticipantUnsetAdmin,
                                  key == self ? std::shared_ptr<const Address>(room->mLocal) : addressOf(key, members),
                                  {});
        }
        if (subjectChanged)
            engine->addRoomNotice(room, EventLog::Type::ConferenceSubjectChanged, nullptr, room->mSubject);
    };
    // The end of the subscription from the server's side. A room still pending has failed and gets
    // no notice, as it never began; any other room not yet terminated, including one being left,
    // gets the notice and ends. The focus pointer is cleared first, so the room no longer counts
    // as followed.
    subscription->ended = [weakRoom, weakEngine](int status) {
        auto room = weakRoom.lock();
        auto engine = weakEngine.lock();
        if (!room || !engine) return;
        room->mFocus.reset();
        log::warning("Chat: the conference server no longer has the room " + room->getIdentifier() + " (" +
                     std::to_string(status) + ")");
        if (room->mState == ChatRoom::State::CreationPending) {
            engine->setRoomState(room, ChatRoom::State::CreationFailed);
        } else if (room->mState != ChatRoom::State::Terminated) {
            engine->addRoomNotice(room, EventLog::Type::ConferenceTerminated, nullptr, {});
            engine->setRoomState(room, ChatRoom::State::Terminated);
        }
    };
    // The "changed" callback ignores notifications as long as mFocus is not set, so it takes
    // effect only from this point.
    room->mFocus = subscription;
}

// ------------------------------------------------------------------------------------------------------------
// What the local user asks of the focus

void GroupChat::setSubject(ChatRoom &room, const std::string &subject) {
    // Unlike the changes to the member list, this is allowed in a one-to-one room too. Nothing
    // changes locally here: the new subject shows once the focus notifies it, and a refusal is
    // only logged.
    if (room.mState != ChatRoom::State::Created || !isAdmin(room) || !room.mEngine) {
        log::error("Chat: only an administrator of a room that is in its conference changes its subject");
        return;
    }
    if (!room.mEngine || !room.mEngine->d || !room.mEngine->d->nua) return;
    auto request = conferenceEngine(*room.mEngine->d)
                           .request(room.getAccount(), room.mLocal, FocusRequest::Method::Invite,
                                    room.mPeer->asStringUriOnly());
    request->subject = subject;
    const std::string what = room.mPeer->asStringUriOnly();
    request->done = [what](int status, const std::string &phrase, const std::string &) {
        if (status >= 300)
            log::warning("Chat: the focus of " + what + " refused the new subject: " + std::to_string(status) + " " +
                         phrase);
    };
    if (!request->send()) request->release();
}

// Sends one request per newcomer and returns true if at least one went out, not if anyone has
// joined. Of a member, an invalid address and a new one, only the last is asked for. The members
// appear with the focus's notification.
bool GroupChat::addParticipants(ChatRoom &room, const std::list<std::shared_ptr<Address>> &addresses) {
    if (room.mState != ChatRoom::State::Created || !room.mGroup || !isAdmin(room) || !room.mEngine) {
        log::error("Chat: only an administrator of a group room adds participants");
        return false;
    }
    bool asked = false;
    auto self = room.shared_from_this();
    for (const auto &address : addresses)
        if (address && address->isValid() && !room.findParticipant(address))
            asked |= refer(*room.mEngine, self, address, "", "");
    // The "|=" above does not short-circuit, so every remaining address is still asked for after
    // the first success.
    return asked;
}

void GroupChat::removeParticipant(ChatRoom &room, const std::shared_ptr<Participant> &participant) {
    if (room.mState != ChatRoom::State::Created || !room.mGroup || !isAdmin(room) || !participant || !room.mEngine) {
        log::error("Chat: only an administrator of a group room removes participants");
        return;
    }
    // The member stays in the list until the focus notifies the removal, so a refused request
    // needs nothing undone.
    refer(*room.mEngine, room.shared_from_this(), participant->getAddress(), "method", "BYE");
}

void GroupChat::setAdmin(ChatRoom &room, const std::shared_ptr<Participant> &participant, bool admin) {
    if (room.mState != ChatRoom::State::Created || !room.mGroup || !isAdmin(room) || !participant || !room.mEngine) {
        log::error("Chat: only an administrator of a group room gives or takes the administrator right");
        return;
    }
    refer(*room.mEngine, room.shared_from_this(), participant->getAddress(), "admin", admin ? "1" : "0");
}

// Leaving is a request to the focus to remove the local user's own address. Two answers can end
// the room, the notification without the user and the reply to the REFER; whichever comes first
// moves the state out of TerminationPending, and the other then finds nothing to do.
void GroupChat::leave(ChatRoom &room) {
    if (room.mState != ChatRoom::State::Created || !room.mEngine) {
        log::error("Chat: the room " + room.getIdentifier() + " is not in its conference; nothing to leave");
        return;
    }
    auto self = room.shared_from_this();
    std::weak_ptr<ChatRoom> weak = self;
    auto engine = room.mEngine;
    // Must come before the request, since both the notification and the reply callback test for
    // this state.
    engine->setRoomState(self, ChatRoom::State::TerminationPending);
    const bool sent = refer(*engine, self, room.mLocal, "method", "BYE", [weak](int status) {
        auto room = weak.lock();
        if (!room || !room->mEngine || room->mState != ChatRoom::State::TerminationPending) return;
        // Refused: the user is still a member, so the room goes back to normal use with its
        // subscription intact.
        if (status >= 300) {
            room->mEngine->setRoomState(room, ChatRoom::State::Created);
            return;
        }
        // The focus's notification usually says so first; a focus that no longer lists the room says nothing.
        room->mEngine->addRoomNotice(room, EventLog::Type::ConferenceTerminated, nullptr, {});
        room->mEngine->setRoomState(room, ChatRoom::State::Terminated);
        if (room->mEngine->d && room->mEngine->d->conferences) room->mEngine->d->conferences->unsubscribe(room->mFocus);
        room->mFocus.reset();
    });
    // Nothing went out, so no reply will come to move the room out of TerminationPending.
    if (!sent) engine->setRoomState(self, ChatRoom::State::Created);
}

// The room is going away here, so the request to leave is sent without waiting for its outcome and
// without notice or change of state. A room already being left has sent its request and does not
// send a second. Dropping the subscription stops further notifications for the room.
void GroupChat::deleted(ChatRoom &room) {
    if (room.mState == ChatRoom::State::Created && room.mEngine && room.mEngine->d && room.mEngine->d->nua)
        refer(*room.mEngine, room.shared_from_this(), room.mLocal, "method", "BYE");
    if (room.mFocus && room.mEngine && room.mEngine->d && room.mEngine->d->conferences)
        room.mEngine->d->conferences->unsubscribe(room.mFocus);
    room.mFocus.reset();
}

} // namespace talvio
