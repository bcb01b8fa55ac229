// Chat: one-to-one rooms, their messages and contents, the core's and accounts' chat entry points and the C layer.
// The SIP traffic is in chat_sip.cc, the history queries in chat_history.cc, the storage in chat_storage.cc.
#include "talvio/chat.h"
#include "base/text.hh"
#include "features/chat/chat_private.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/conference_info.hh"
#include "talvio/conference_params.hh"
#include "talvio/factory.hh"
#include "talvio/friend.hh"
#include "talvio/logging.hh"
#include "talvio/participant.hh"
#include "talvio/participant_imdn_state.hh"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <filesystem>

namespace talvio {

namespace {

// Works on a clone because clean() changes the address in place, and the caller's object may be
// shared, as an account's identity address is. A null address gives null, so callers can pass one
// through unchecked.
std::shared_ptr<Address> cleaned(const std::shared_ptr<const Address> &address) {
    if (!address) return nullptr;
    auto copy = address->clone();
    copy->clean();
    return copy;
}

// How far along a participant (or a message) is; NotDelivered stands beside InProgress and Delivered.
int progress(ChatMessage::State state) {
    using S = ChatMessage::State;
    // The ranks are compared, not added up. Displayed (4) beats DeliveredToUser (3), which beats
    // Delivered (2). InProgress and NotDelivered tie at 1, so a message that failed can go back to
    // InProgress on a retry without counting as a step backwards.
    switch (state) {
        case S::Displayed:
            return 4;
        case S::DeliveredToUser:
            return 3;
        case S::Delivered:
            return 2;
        case S::InProgress:
        case S::NotDelivered:
            return 1;
        // States not listed above, Idle among them, rank 0, so a fresh participant entry gives way
        // to each listed state.
        default:
            return 0;
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Content

std::shared_ptr<Content> Content::clone() const {
    // The copy constructor copies the pointers to the parts, which both objects would then share.
    // The parts are therefore dropped and cloned one by one, down through nested parts. The
    // storage id goes back to 0 because the row belongs to the original.
    auto copy = std::make_shared<Content>(*this);
    copy->mStorageId = 0;
    copy->mParts.clear();
    for (const auto &part : mParts)
        copy->mParts.push_back(part->clone());
    return copy;
}

// The type checks ignore case, so "Text/Plain" counts as text. Parameters such as the charset play
// no part.
bool Content::isText() const { return toLower(mType) == "text" && toLower(mSubtype) == "plain"; }
// A local file and a file transfer exclude each other here: a content with a path that is still
// flagged as a transfer is not a file yet.
bool Content::isFile() const { return !mFilePath.empty() && !mFileTransfer; }
bool Content::isIcalendar() const { return toLower(mType) == "text" && toLower(mSubtype) == "calendar"; }
// The marker is looked up in the lowercased parameter string as a plain substring, so its place
// among other parameters does not matter, but spaces around the equals sign would hide it.
bool Content::isVoiceRecording() const {
    return toLower(mType) == "audio" && toLower(mParameters).find("voice-recording=yes") != std::string::npos;
}

// ------------------------------------------------------------------------------------------------------------
// ChatMessage

ChatMessage::ChatMessage(std::shared_ptr<ChatRoom> room, Direction direction) : mRoom(room), mDirection(direction) {
    // The room is kept as a weak reference, since its history holds the messages. The addresses
    // are copied from it now, so they stay readable after the room is gone. Without a room they
    // stay unset.
    if (room) {
        mLocal = room->getLocalAddress();
        mPeer = room->getPeerAddress();
    }
    mTime = ::time(nullptr);
    // The user's own messages start out read, so they are not taken for unread ones and
    // markAsRead() returns at once for them.
    mRead = direction == Direction::Outgoing;
    mDetailsLoaded = true; // a new message has no stored reactions or states; read ones are set back by the store
}

ChatMessage::~ChatMessage() = default;

void ChatMessage::addContent(const std::shared_ptr<Content> &content) {
    if (content) mContents.push_back(content);
}

void ChatMessage::removeContent(const std::shared_ptr<Content> &content) { mContents.remove(content); }

void ChatMessage::addUtf8TextContent(const std::string &text) {
    auto content = std::make_shared<Content>();
    content->setType("text");
    content->setSubtype("plain");
    content->setParameters("charset=UTF-8");
    content->setUtf8Text(text);
    mContents.push_back(content);
}

// Stores a clone, so the changes below do not reach the caller's content and the same content can
// be added to several messages.
void ChatMessage::addFileContent(const std::shared_ptr<Content> &content) {
    if (!content) return;
    auto copy = content->clone();
    // A file of the local user, to upload when the message is sent.
    copy->setFileTransfer(false);
    // A URL left from an earlier transfer belongs to that transfer. This message gets its own
    // upload.
    copy->mFileUrl.clear();
    if (copy->getName().empty()) {
        const std::string path = copy->getFilePath();
        // The name defaults to the last part of the path: for "/tmp/a/photo.jpg" the last slash is
        // at 6, so the name is "photo.jpg". A path without a slash is taken whole.
        const auto slash = path.find_last_of('/');
        copy->setName(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    mContents.push_back(copy);
}

// Returns the first plain text part in the order the contents were added. An empty result can mean
// no text part or an empty one; hasTextContent() tells the two apart.
std::string ChatMessage::getUtf8Text() const {
    for (const auto &content : mContents)
        if (content->isText()) return content->getUtf8Text();
    return {};
}

bool ChatMessage::hasTextContent() const {
    return std::any_of(mContents.begin(), mContents.end(), [](const auto &c) { return c->isText(); });
}

// Finds the first content that is either a pending transfer or a local file, so the same call
// serves a message before and after its file is on disk. Null when the message carries neither.
std::shared_ptr<Content> ChatMessage::getFileTransferInformation() const {
    for (const auto &content : mContents)
        if (content->isFileTransfer() || content->isFile()) return content;
    return nullptr;
}

// Marks a single message; ChatRoom::markAsRead() does the same for a whole room. The early return
// makes a second call harmless: no second notification goes out and the ephemeral timer is not
// started again.
void ChatMessage::markAsRead() {
    if (mRead) return;
    mRead = true;
    auto room = mRoom.lock();
    if (!room || !room->mEngine) return;
    auto engine = room->mEngine;
    auto self = shared_from_this();
    // Decided before the flag is cleared on the next line. The flag must be down before
    // updateMessage() writes the message, or the stored copy would still ask for a display
    // notification.
    const bool display = mDisplayRequested && !isOutgoing();
    mDisplayRequested = false;
    if (mStorageId) engine->updateMessage(*this);
    // A received ephemeral message starts its countdown when it is read: with a lifetime of 60,
    // read at time 1000, it expires at 1060. For an outgoing one the countdown starts in
    // ChatEngine::setParticipantState(), once every participant has displayed it.
    if (isEphemeral() && !isOutgoing()) engine->startEphemeralTimer(self, ::time(nullptr) + mEphemeralLifetime);
    if (display) engine->sendImdn(room, self, "displayed");
}

void ChatMessage::send() {
    auto room = mRoom.lock();
    if (!room || !room->mEngine) {
        log::error("Chat: a message without chat room cannot be sent");
        return;
    }
    room->mEngine->send(shared_from_this());
}

// Without a storage id the data stays in memory and goes to the database with the message when it
// is stored. With one, the row is updated at once.
void ChatMessage::setAppdata(const std::string &data) {
    mAppdata = data;
    auto room = mRoom.lock();
    if (room && room->mEngine && mStorageId) room->mEngine->updateMessage(*this);
}

// Returns the row id, or 0 when nothing was stored: no room, a room cut off from its engine, or a
// message marked as not to be stored. A first call files the message in the room's history, which
// sets mStorageId; later calls update the same row.
int64_t ChatMessage::store() {
    auto room = mRoom.lock();
    if (!room || !room->mEngine || !mToBeStored) return 0;
    if (mStorageId) {
        room->mEngine->updateMessage(*this);
        return mStorageId;
    }
    room->mEngine->addToHistory(*room, shared_from_this());
    return mStorageId;
}

// The message must have left (Delivered or further) and have an identifier for the peer to
// recognise it by. A message that itself replaces another one is excluded through mReplacesId, as
// are pending and failed ones.
bool ChatMessage::isRetractable() const {
    using S = State;
    return isOutgoing() && !mRetracted && !mMessageId.empty() && mReplacesId.empty() &&
           (mState == S::Delivered || mState == S::DeliveredToUser || mState == S::Displayed);
}

bool ChatMessage::isEditable() const { return isRetractable() && hasTextContent(); }

// Looks the answered message up on each call instead of holding it. Null means either that this is
// no reply or that the room no longer finds the original.
std::shared_ptr<ChatMessage> ChatMessage::getReplyMessage() const {
    auto room = mRoom.lock();
    return room && !mReplyToId.empty() ? room->findMessage(mReplyToId) : nullptr;
}

// Nothing is sent or recorded until send() is called on the result. The identifier is required
// because send() names the message by it.
std::shared_ptr<ChatMessageReaction> ChatMessage::createReaction(const std::string &utf8Reaction) {
    if (mMessageId.empty() || mRetracted) {
        log::warning("Chat: only a sent or received message that is not retracted takes reactions");
        return nullptr;
    }
    // The reaction refers to its message weakly, so the caller must keep the message alive until
    // send(); otherwise send() logs an error and does nothing.
    return std::make_shared<ChatMessageReaction>(weak_from_this(), utf8Reaction, mLocal, ::time(nullptr));
}

std::list<std::shared_ptr<const ChatMessageReaction>> ChatMessage::getReactions() const {
    // Reactions of a stored message are read from the database on first need, which is why a const
    // getter goes through the engine. Once the room has lost its engine, what is in memory is
    // returned.
    if (auto room = mRoom.lock(); room && room->mEngine) room->mEngine->loadDetails(*this);
    return {mReactions.begin(), mReactions.end()};
}

// Goes through getReactions(), so stored reactions are loaded first. The match is against the
// message's local address, not against the account in use now.
std::shared_ptr<const ChatMessageReaction> ChatMessage::getOwnReaction() const {
    for (const auto &reaction : getReactions())
        if (reaction->getFromAddress() && mLocal && reaction->getFromAddress()->weakEqual(mLocal)) return reaction;
    return nullptr;
}

// Matches the state exactly and not "at least": a participant who displayed the message is not
// listed under DeliveredToUser. Received messages give an empty list, since these states describe
// how far an outgoing message got.
std::list<std::shared_ptr<ParticipantImdnState>> ChatMessage::getParticipantsByImdnState(State state) const {
    std::list<std::shared_ptr<ParticipantImdnState>> out;
    if (!isOutgoing()) return out;
    if (auto room = mRoom.lock(); room && room->mEngine) room->mEngine->loadDetails(*this);
    if (mImdn.empty()) {
        // A message stored before the participants' states were kept: its peer is where the message is.
        if (mState == state && mPeer &&
            (state == State::Delivered || state == State::DeliveredToUser || state == State::Displayed ||
             state == State::NotDelivered))
            out.push_back(std::make_shared<ParticipantImdnState>(std::make_shared<Participant>(mPeer), state, mTime));
        return out;
    }
    for (const auto &entry : mImdn)
        if (entry.state == state)
            out.push_back(std::make_shared<ParticipantImdnState>(std::make_shared<Participant>(entry.participant),
                                                                 entry.state, entry.time));
    return out;
}

bool ChatMessage::downloadContent(const std::shared_ptr<Content> &content) {
    auto room = mRoom.lock();
    // The room loses its engine, and the engine its core, when the core is detached. Both are
    // checked because the application may hold a message longer than the core.
    if (!room || !room->mEngine || !room->mEngine->d) {
        log::error("Chat: a message without a running core cannot download a file");
        return false;
    }
    return room->mEngine->download(shared_from_this(), content);
}

void ChatMessage::cancelFileTransfer() {
    auto room = mRoom.lock();
    if (room && room->mEngine) room->mEngine->cancelTransfers(shared_from_this());
}

void ChatMessage::addListener(const std::shared_ptr<ChatMessageListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    // Adding the same listener twice has no effect, so one removal is enough and a callback is not
    // delivered twice.
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void ChatMessage::removeListener(const std::shared_ptr<ChatMessageListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

// Hands out a copy made under the lock. Callers run the callbacks on the copy with the lock
// released, so a listener may add or remove listeners from inside a callback. One removed during
// such a round can still be called once.
std::list<std::shared_ptr<ChatMessageListener>> ChatMessage::listeners() const {
    std::lock_guard lock(mListenersMutex);
    return mListeners;
}

// ------------------------------------------------------------------------------------------------------------
// ChatMessageReaction

std::string ChatMessageReaction::getMessageId() const {
    auto message = mMessage.lock();
    return message ? message->getMessageId() : std::string();
}

// The reaction is recorded locally first and then sent as a control message, so the user's own
// view changes without waiting for an answer.
void ChatMessageReaction::send() {
    auto message = mMessage.lock();
    // The message is held weakly and knows its room weakly, so both may be gone by now. One check
    // on the room covers the two cases.
    auto room = message ? message->getChatRoom() : nullptr;
    if (!room || !room->mEngine) {
        log::error("Chat: a reaction without its message's room cannot be sent");
        return;
    }
    if (room->isReadOnly()) {
        log::error("Chat: the room " + room->getIdentifier() + " takes no message; reaction not sent");
        return;
    }
    auto engine = room->mEngine;
    const time_t now = ::time(nullptr);
    engine->applyReaction(room, message, room->getLocalAddress(), mBody, now);
    Cpim cpim;
    // The receiver learns which message is meant from this identifier alone; the body holds just
    // the reaction text.
    cpim.reactionTo = message->getMessageId();
    engine->sendControl(room, cpim, "text/plain;charset=UTF-8", mBody, true);
}

// ------------------------------------------------------------------------------------------------------------
// ChatRoom

ChatRoom::ChatRoom(std::shared_ptr<ChatEngine> engine, std::shared_ptr<const Address> local,
                   std::shared_ptr<const Address> peer)
    : mEngine(std::move(engine)), mLocal(std::move(local)), mPeer(std::move(peer)) {
    mCreationTime = mLastUpdateTime = ::time(nullptr);
}

ChatRoom::~ChatRoom() = default;

// In a Server room the peer address is the conference itself and not a person, so the people must
// be taken from getParticipants(). A Basic room has no conference address.
std::shared_ptr<const Address> ChatRoom::getConferenceAddress() const {
    return mBackend == Backend::Server ? mPeer : nullptr;
}

std::shared_ptr<ConferenceInfo> ChatRoom::getConferenceInfo() const {
    auto core = getCore();
    return core && mBackend == Backend::Server && mPeer ? core->findConferenceInformationFromUri(mPeer) : nullptr;
}

// Joins the two URIs with "~". A missing side becomes an empty string, so the separator is there
// even then.
std::string ChatRoom::getIdentifier() const {
    return (mLocal ? mLocal->asStringUriOnly() : std::string()) + "~" + (mPeer ? mPeer->asStringUriOnly() : "");
}

std::shared_ptr<Core> ChatRoom::getCore() const { return mEngine ? mEngine->core() : nullptr; }

// Searched by local address on each call and not cached, so the result follows changes to the
// account list. Null when no account has this identity.
std::shared_ptr<Account> ChatRoom::getAccount() const { return mEngine ? mEngine->accountOf(mLocal) : nullptr; }

unsigned int ChatRoom::getCapabilities() const {
    if (mBackend == Backend::Server)
        return static_cast<unsigned int>(Capabilities::Conference) |
               static_cast<unsigned int>(Capabilities::Ephemeral) |
               (mGroup ? 0u : static_cast<unsigned int>(Capabilities::OneToOne));
    return static_cast<unsigned int>(Capabilities::Basic) | static_cast<unsigned int>(Capabilities::OneToOne) |
           static_cast<unsigned int>(Capabilities::Ephemeral);
}

// One shared bit is enough. A mask of several capabilities asks whether the room has at least one
// of them, not all.
bool ChatRoom::hasCapability(int mask) const { return (getCapabilities() & static_cast<unsigned int>(mask)) != 0; }

// Two things close a room to sending: a state other than Created, or an account that demands
// encrypted messages. A room without a matching account is judged by its state alone.
bool ChatRoom::isReadOnly() const {
    if (mState != State::Created) return true;
    auto account = getAccount();
    return account && account->getParams() && account->getParams()->getInstantMessagingEncryptionMandatory();
}

// A Server room hands the change to GroupChat. In a Basic room the subject is a local label: it is
// kept in memory and, if the room has a row, in the database.
void ChatRoom::setSubject(const std::string &subject) {
    if (mBackend == Backend::Server) {
        GroupChat::setSubject(*this, subject);
        return;
    }
    mSubject = subject;
    if (mEngine && mStorageId) mEngine->updateRoom(*this);
}

void ChatRoom::setMuted(bool muted) {
    mMuted = muted;
    if (mEngine && mStorageId) mEngine->updateRoom(*this);
}

// A Basic room builds its single participant anew on each call. Two calls return different
// objects, so compare addresses and not pointers, and do not expect a change made to the object to
// last.
std::list<std::shared_ptr<Participant>> ChatRoom::getParticipants() const {
    if (mBackend == Backend::Server) return mMembers;
    return {std::make_shared<Participant>(mPeer, false, mCreationTime)};
}

std::shared_ptr<Participant> ChatRoom::getMe() const {
    if (mSelf) return mSelf;
    return std::make_shared<Participant>(mLocal, false, mCreationTime);
}

std::shared_ptr<Participant> ChatRoom::findParticipant(const std::shared_ptr<const Address> &address) const {
    if (!address) return nullptr;
    // The local user is checked first, since getMe() may hold a participant object that is kept
    // apart from the member list.
    if (mLocal && mLocal->weakEqual(address)) return getMe();
    for (const auto &p : getParticipants())
        if (p->getAddress() && p->getAddress()->weakEqual(address)) return p;
    return nullptr;
}

std::list<std::shared_ptr<const Address>> ChatRoom::getComposingAddresses() const {
    std::list<std::shared_ptr<const Address>> out;
    if (mBackend != Backend::Server) {
        if (mRemoteComposing && mPeer) out.push_back(mPeer);
        return out;
    }
    // The composers are keyed by address text and turned back into addresses here. A key that does
    // not parse is left out.
    for (const auto &[key, until] : mComposers)
        if (auto address = Address::parse(key)) out.push_back(address);
    return out;
}

bool ChatRoom::addParticipants(const std::list<std::shared_ptr<Address>> &addresses) {
    if (mBackend == Backend::Server) return GroupChat::addParticipants(*this, addresses);
    // A Basic room is defined by its one peer, so operations that would change who takes part are
    // refused with a log line and leave the room as it was.
    log::error("Chat: the one-to-one room " + getIdentifier() + " cannot take other participants");
    return false;
}

void ChatRoom::removeParticipant(const std::shared_ptr<Participant> &participant) {
    if (mBackend == Backend::Server) {
        GroupChat::removeParticipant(*this, participant);
        return;
    }
    log::error("Chat: the one-to-one room " + getIdentifier() + " keeps its participant");
}

void ChatRoom::removeParticipants(const std::list<std::shared_ptr<Participant>> &participants) {
    if (mBackend == Backend::Server) {
        for (const auto &p : participants)
            GroupChat::removeParticipant(*this, p);
        return;
    }
    log::error("Chat: the one-to-one room " + getIdentifier() + " keeps its participant");
}

void ChatRoom::setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool isAdmin) {
    if (mBackend == Backend::Server) {
        GroupChat::setAdmin(*this, participant, isAdmin);
        return;
    }
    log::error("Chat: a one-to-one room has no administrators");
}

void ChatRoom::leave() {
    if (mBackend == Backend::Server) {
        GroupChat::leave(*this);
        return;
    }
    log::error("Chat: a one-to-one room cannot be left; delete it instead (" + getIdentifier() + ")");
}

// Lifetimes are in seconds and 0 switches the feature off. Calling again while it is on changes
// the lifetimes, and a notice is added just when the main lifetime really differs; a change of the
// not-read lifetime alone is saved silently.
void ChatRoom::activateEphemeral(unsigned int lifetime, unsigned int notReadLifetime) {
    if (lifetime == 0) {
        deactivateEphemeral();
        return;
    }
    const bool wasOn = mEphemeral;
    // Both old values are read before they are overwritten, because the choice between "enabled",
    // "lifetime changed" and no notice depends on them. Going from 60 to 3600 gives one "lifetime
    // changed" notice; 60 to 60 gives none.
    const long previous = mEphemeralLifetime;
    mEphemeral = true;
    mEphemeralLifetime = static_cast<long>(std::min<unsigned int>(lifetime, 315360000)); // ten years at most
    mEphemeralNotReadLifetime = static_cast<long>(std::min<unsigned int>(notReadLifetime, 315360000));
    if (!mEngine) return;
    mEngine->updateRoom(*this);
    if (!wasOn)
        mEngine->addNotice(shared_from_this(), EventLog::Type::ConferenceEphemeralMessageEnabled, mEphemeralLifetime);
    else if (previous != mEphemeralLifetime)
        mEngine->addNotice(shared_from_this(), EventLog::Type::ConferenceEphemeralMessageLifetimeChanged,
                           mEphemeralLifetime);
}

void ChatRoom::deactivateEphemeral() {
    // Returning early keeps a second call from adding another "disabled" notice to the history.
    if (!mEphemeral) return;
    mEphemeral = false;
    if (!mEngine) return;
    mEngine->updateRoom(*this);
    mEngine->addNotice(shared_from_this(), EventLog::Type::ConferenceEphemeralMessageDisabled, 0);
}

// Works in a fixed order: collect what needs a notification, flag the messages in memory, mark the
// rows in the database, then start timers and send notifications. When nothing was unread it stops
// before touching the database or telling listeners.
void ChatRoom::markAsRead() {
    if (!mEngine) return;
    auto engine = mEngine;
    // One time for the whole room, so messages read together with the same lifetime also expire
    // together.
    const time_t now = ::time(nullptr);
    // The stored messages that asked for a display notification are read into memory first (their identifiers are
    // needed); the others are marked in the database.
    auto displayed = engine->unreadWithDisplayRequest(*this);
    bool changed = !displayed.empty();
    std::vector<std::shared_ptr<ChatMessage>> timers;
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage(); message && !message->isOutgoing() && !message->isRead()) {
            message->mRead = true;
            // Cleared here so that a later markAsRead() on the single message cannot notify again.
            // The notifications for this round are sent from the list collected above.
            message->mDisplayRequested = false;
            changed = true;
            if (message->isEphemeral()) timers.push_back(message);
        }
    // With the history not fully loaded, unread messages may exist in the database alone. They are
    // counted there, so that a room with no unread message in memory is still marked.
    if (!changed && !mHistoryLoaded) changed = engine->storedHistorySize(*this, 0, true) > 0;
    if (!changed) return;
    // Stored messages that are not in memory have their timers started by the database.
    engine->markRoomRead(*this);
    for (const auto &message : timers)
        engine->startEphemeralTimer(message, now + message->getEphemeralLifetime());
    // Sent after the rows are marked, using the list taken at the start: by now the request flags
    // are down and could not tell which messages asked.
    for (const auto &message : displayed)
        engine->sendImdn(shared_from_this(), message, "displayed");
    if (!engine->d) return;
    // The callbacks capture a shared pointer, which keeps the room alive until they have run, even
    // if the application lets go of it meanwhile.
    auto self = shared_from_this();
    engine->d->post([self](const std::shared_ptr<Core> &) {
        for (const auto &l : self->listeners())
            l->onChatRoomRead(self);
    });
    engine->d->notify([self](CoreListener &l, const std::shared_ptr<Core> &core) { l.onChatRoomRead(core, self); });
}

void ChatRoom::deleteMessage(const std::shared_ptr<ChatMessage> &message) {
    // A message of another room is ignored. Removing it here would look for its entry in the wrong
    // history.
    if (!message || message->getChatRoom().get() != this) return;
    if (mEngine) {
        mEngine->removeMessage(*this, message);
    } else {
        // A room that has lost its engine has no database to clean up, so just the link between
        // the message and its history entry is undone.
        if (message->getEventLog()) ChatEngine::forget(*this, message->getEventLog());
        message->mEventLog.reset();
    }
}

void ChatRoom::deleteHistory() {
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage()) {
            if (mEngine) mEngine->cancelTransfers(message);
            // The application may still hold the message. With the id at 0, a later setAppdata()
            // or markAsRead() does not try to update a row that is gone.
            message->mStorageId = 0;
            // The message and its history entry hold each other, so clearing the list alone would
            // free neither.
            message->mEventLog.reset();
        }
    mHistory.clear();
    mByRow.clear();
    mHistoryLoaded = false;
    if (mEngine) mEngine->deleteHistory(*this);
}

std::shared_ptr<ChatMessage> ChatRoom::createEmptyMessage() {
    return std::make_shared<ChatMessage>(shared_from_this(), ChatMessage::Direction::Outgoing);
}

// An empty text gives a message with no content at all, not one with an empty text part, so
// hasTextContent() is false for it.
std::shared_ptr<ChatMessage> ChatRoom::createMessageFromUtf8(const std::string &text) {
    auto message = createEmptyMessage();
    if (!text.empty()) message->addUtf8TextContent(text);
    return message;
}

// Meant to be called at each keystroke. Each call moves mLastCompose, but a notification goes out
// at the start and then once per refresh period, so typing does not flood the peer.
void ChatRoom::composeTextMessage() {
    if (!mEngine || isReadOnly()) return;
    const time_t now = ::time(nullptr);
    mLastCompose = now;
    const int refresh = mEngine->d ? mEngine->d->config->getInt("chat", "composing_refresh_timeout", 60) : 60;
    // "active" once, then again only when the peer's refresh time is about to run out.
    if (!mComposing || now - mComposingSince >= std::max(1, refresh - 5)) {
        mComposing = true;
        mComposingSince = now;
        mEngine->sendComposing(shared_from_this(), true);
    }
}

void ChatRoom::addListener(const std::shared_ptr<ChatRoomListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void ChatRoom::removeListener(const std::shared_ptr<ChatRoomListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

std::list<std::shared_ptr<ChatRoomListener>> ChatRoom::listeners() const {
    std::lock_guard lock(mListenersMutex);
    return mListeners;
}

// ------------------------------------------------------------------------------------------------------------
// ChatEngine: rooms and messages

std::shared_ptr<Core> ChatEngine::core() const {
    // shared_from_this() throws while no shared pointer owns the core, as during its construction
    // or destruction. Callers get null then, the same as after the core was detached.
    if (!d || !d->owner) return nullptr;
    try {
        return d->owner->shared_from_this();
    } catch (const std::bad_weak_ptr &) {
        return nullptr;
    }
}

// Tries the account's identity, then the configured primary contact, then a fixed address if that
// setting does not parse. Null is left for an account without identity when the engine has no
// core.
std::shared_ptr<Address> ChatEngine::localAddressOf(const std::shared_ptr<Account> &account) const {
    if (account && account->getParams() && account->getParams()->getIdentityAddress())
        return cleaned(account->getParams()->getIdentityAddress());
    if (!d) return nullptr;
    auto address = Address::parse(d->config->getString("sip", "primary_contact", "sip:talvio@unknown-host"));
    if (!address) address = Address::parse("sip:talvio@unknown-host");
    return cleaned(address);
}

std::shared_ptr<Account> ChatEngine::accountOf(const std::shared_ptr<const Address> &local) const {
    if (!d || !local) return nullptr;
    // The accounts may not have been read from the configuration yet; without this a stored room
    // could seem to have no account.
    d->ensureAccountsLoaded();
    for (const auto &account : d->accounts) {
        const auto params = account->getParams();
        if (params && params->getIdentityAddress() && params->getIdentityAddress()->weakEqual(local)) return account;
    }
    return nullptr;
}

// A null local address matches rooms of every local identity, and the first hit in list order is
// returned. Searches that must stay within one account have to pass its address.
std::shared_ptr<ChatRoom> ChatEngine::findRoom(const std::shared_ptr<const Address> &local,
                                               const std::shared_ptr<const Address> &peer) const {
    for (const auto &room : rooms)
        if ((!local || room->getLocalAddress()->weakEqual(local)) && room->getPeerAddress() &&
            room->getPeerAddress()->weakEqual(peer))
            return room;
    return nullptr;
}

// Does not look for an existing room with the same pair of addresses: the caller must have tried
// findRoom() first, as Core::createChatRoom() does.
std::shared_ptr<ChatRoom> ChatEngine::addRoom(const std::shared_ptr<const Address> &local,
                                              const std::shared_ptr<const Address> &peer, const std::string &subject) {
    auto room = std::make_shared<ChatRoom>(shared_from_this(), cleaned(local), cleaned(peer));
    room->mSubject = subject;
    room->mState = ChatRoom::State::Created;
    storeRoom(*room);
    rooms.push_back(room);
    if (d) {
        d->post([room](const std::shared_ptr<Core> &) {
            for (const auto &l : room->listeners())
                l->onStateChanged(room, ChatRoom::State::Created);
        });
        d->notify([room](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onChatRoomStateChanged(core, room, ChatRoom::State::Created);
        });
    }
    return room;
}

// Serves new, newly stored and resent messages alike. The history entry is created once and then
// reused, so the message and its place in the history stay tied together.
void ChatEngine::addToHistory(ChatRoom &room, const std::shared_ptr<ChatMessage> &message) {
    if (!message->mEventLog)
        message->mEventLog =
                std::make_shared<EventLog>(EventLog::Type::ConferenceChatMessage, message->getTime(), message);
    const auto &event = message->mEventLog;
    bool present = std::find(room.mHistory.begin(), room.mHistory.end(), event) != room.mHistory.end();
    if (present && event->mCreationTime != message->getTime()) {
        // Sent again: the message moves to its new time.
        forget(room, event);
        present = false;
    }
    event->mCreationTime = message->getTime();
    // Takes the later of the two times, so filing an old message does not move the room down in a
    // list sorted by last update.
    room.mLastUpdateTime = std::max(room.mLastUpdateTime, message->getTime());
    if (message->mToBeStored) {
        storeMessage(room, *message);
        updateRoom(room);
    }
    if (present) {
        // The entry was already in the list, but it may have had no row until storeMessage() just
        // ran, so the index by row is filled in now. A row of 0 means the message is not stored.
        if (const int64_t row = rowOf(*event)) room.mByRow[row] = event; // stored now
    } else {
        remember(room, event);
    }
}

// The single path for a change of state: it updates the message, its row and the listeners.
// Setting the same state again does nothing.
void ChatEngine::setMessageState(const std::shared_ptr<ChatMessage> &message, ChatMessage::State state) {
    if (message->mState == state) return;
    // Sent: the first state that says the peer got it (a notification may come before the answer).
    const bool sent = message->isOutgoing() && progress(state) >= progress(ChatMessage::State::Delivered) &&
                      progress(message->mState) < progress(ChatMessage::State::Delivered);
    message->mState = state;
    // It reached the other side (a notification may come after an answer that said it did not): what failed before
    // is over.
    if (progress(state) >= progress(ChatMessage::State::Delivered)) setFailure(*message, ChatMessage::Failure::None);
    if (message->mStorageId) updateMessage(*message);
    if (!d) return;
    // The state is captured by value: the message may have moved on by the time the callback runs,
    // and listeners should hear of each step.
    d->post([message, state, sent](const std::shared_ptr<Core> &) {
        for (const auto &l : message->listeners())
            l->onMsgStateChanged(message, state);
        auto room = message->getChatRoom();
        if (room && sent && message->getEventLog())
            for (const auto &l : room->listeners())
                l->onChatMessageSent(room, message->getEventLog());
    });
}

// Records how far one participant got and then derives the state of the message from all entries.
// In a group the message therefore advances with its slowest recipient.
void ChatEngine::setParticipantState(const std::shared_ptr<ChatMessage> &message,
                                     const std::shared_ptr<const Address> &participant, ChatMessage::State state) {
    if (!participant || !message->isOutgoing()) return;
    using S = ChatMessage::State;
    // The stored entries must be in memory before the search below. Otherwise a known participant
    // would be added a second time and the overall state computed from an incomplete list.
    loadDetails(*message);
    auto entry = std::find_if(message->mImdn.begin(), message->mImdn.end(),
                              [&](const auto &e) { return e.participant && e.participant->weakEqual(participant); });
    if (entry == message->mImdn.end()) {
        // A participant heard of for the first time starts at Idle, and the state just reported is
        // then applied like any other change.
        message->mImdn.push_back({cleaned(participant), S::Idle, 0});
        entry = std::prev(message->mImdn.end());
    }
    // Never backwards: a late answer does not undo a notification; a failure does not undo what reached the user.
    if (entry->state == state || (state != S::NotDelivered && progress(state) < progress(entry->state)) ||
        (state == S::NotDelivered && progress(entry->state) >= progress(S::DeliveredToUser)))
        return;
    entry->state = state;
    entry->time = ::time(nullptr);
    storeImdn(*message, *entry);
    const auto imdnState = std::make_shared<const ParticipantImdnState>(
            std::make_shared<Participant>(entry->participant), entry->state, entry->time);
    if (d) {
        auto room = message->getChatRoom();
        d->post([message, room, imdnState](const std::shared_ptr<Core> &) {
            for (const auto &l : message->listeners())
                l->onParticipantImdnStateChanged(message, imdnState);
            if (room)
                for (const auto &l : room->listeners())
                    l->onChatMessageParticipantImdnStateChanged(room, message, imdnState);
        });
    }
    // The message's own state: as far as every participant got.
    S aggregate = S::Displayed;
    bool failed = false;
    for (const auto &e : message->mImdn) {
        if (e.state == S::NotDelivered) failed = true;
        if (progress(e.state) < progress(aggregate)) aggregate = e.state;
    }
    if (failed) {
        // One failed participant marks the whole message as failed, unless it has already reached
        // the user's side as a whole. The return keeps the aggregate below from replacing that
        // result.
        if (progress(message->mState) < progress(S::DeliveredToUser)) setMessageState(message, S::NotDelivered);
        return;
    }
    // The state normally moves forward. The exception is a message at NotDelivered whose failed
    // entry has recovered: it takes the aggregate even when the rank is no higher.
    if (progress(aggregate) > progress(message->mState) || message->mState == S::NotDelivered)
        setMessageState(message, aggregate);
    // The sender's copy begins its countdown once everyone has displayed the message, not when it
    // was sent.
    if (aggregate == S::Displayed && message->isEphemeral())
        startEphemeralTimer(message, ::time(nullptr) + message->getEphemeralLifetime());
}

// Stored first and then filed in the history, so the entry already has its row when remember()
// sees it. Unlike addRoomNotice(), this leaves the room's last update time alone.
void ChatEngine::addNotice(const std::shared_ptr<ChatRoom> &room, EventLog::Type type, long lifetime) {
    auto event = std::make_shared<EventLog>(type, ::time(nullptr), lifetime);
    storeNotice(*room, *event);
    remember(*room, event);
    if (!d) return;
    d->post([room, event](const std::shared_ptr<Core> &) {
        for (const auto &l : room->listeners()) {
            l->onEphemeralEvent(room, event);
            l->onNewEvent(room, event);
        }
    });
}

void ChatEngine::setRoomState(const std::shared_ptr<ChatRoom> &room, ChatRoom::State state) {
    if (room->mState == state) return;
    room->mState = state;
    // A room without a row is not written. Its state is saved when the room itself is stored.
    if (room->mStorageId) updateRoom(*room);
    if (!d) return;
    d->post([room, state](const std::shared_ptr<Core> &) {
        for (const auto &l : room->listeners())
            l->onStateChanged(room, state);
    });
    d->notify([room, state](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onChatRoomStateChanged(core, room, state);
    });
}

void ChatEngine::addRoomNotice(const std::shared_ptr<ChatRoom> &room, EventLog::Type type,
                               const std::shared_ptr<const Address> &participant, const std::string &subject) {
    auto event = std::make_shared<EventLog>(type, ::time(nullptr), participant, subject);
    storeNotice(*room, *event);
    remember(*room, event);
    // Changes of members or subject count as activity, so they move the room up in lists sorted by
    // last update, just as a message does.
    room->mLastUpdateTime = std::max(room->mLastUpdateTime, event->getCreationTime());
    updateRoom(*room);
    if (!d) return;
    d->post([room, event, type](const std::shared_ptr<Core> &) {
        using T = EventLog::Type;
        for (const auto &l : room->listeners()) {
            switch (type) {
                case T::ConferenceParticipantAdded:
                    l->onParticipantAdded(room, event);
                    break;
                case T::ConferenceParticipantRemoved:
                    l->onParticipantRemoved(room, event);
                    break;
                case T::ConferenceParticipantSetAdmin:
                case T::ConferenceParticipantUnsetAdmin:
                    l->onParticipantAdminStatusChanged(room, event);
                    break;
                case T::ConferenceSubjectChanged:
                    l->onSubjectChanged(room, event);
                    break;
                case T::ConferenceCreated:
                    l->onConferenceJoined(room, event);
                    break;
                case T::ConferenceTerminated:
                    l->onConferenceLeft(room, event);
                    break;
                // Other types have no callback of their own and reach the listeners through
                // onNewEvent(), which is called for every type.
                default:
                    break;
            }
            l->onNewEvent(room, event);
        }
    });
}

// For a Basic room this is the peer; for a Server room it is the members and not the conference
// address. Members without an address are skipped.
std::vector<std::shared_ptr<const Address>> ChatEngine::recipientsOf(const ChatRoom &room) {
    std::vector<std::shared_ptr<const Address>> out;
    if (room.mBackend != ChatRoom::Backend::Server) {
        if (room.mPeer) out.push_back(room.mPeer);
        return out;
    }
    for (const auto &p : room.mMembers)
        if (p->getAddress()) out.push_back(p->getAddress());
    return out;
}

// The steps build on each other: transfers stop first so that none goes on for a message being
// removed, and the file paths are collected while the contents can still be read.
void ChatEngine::removeMessage(ChatRoom &room, const std::shared_ptr<ChatMessage> &message) {
    cancelTransfers(message);
    if (message->mEventLog) forget(room, message->mEventLog);
    std::vector<std::string> files;
    // Files of outgoing messages are the user's own, added from their place on disk, and must
    // stay. Files of received messages are offered for deletion.
    if (!message->isOutgoing())
        for (const auto &content : message->mContents)
            if (content->isFile()) files.push_back(content->getFilePath());
    deleteRow(message->mStorageId);
    deleteFilesOf(files);
    message->mStorageId = 0;
    message->mEventLog.reset(); // its history entry holds it: neither outlives the other
}

void ChatEngine::eachListener(const std::shared_ptr<ChatMessage> &message,
                              const std::function<void(ChatMessageListener &)> &call) {
    for (const auto &l : message->listeners())
        call(*l);
}

void ChatEngine::iterate() {
    const time_t now = ::time(nullptr);
    transfersIterate();
    // A nextExpiry of 0 means that no ephemeral message is waiting, so the common case costs one
    // comparison.
    if (nextExpiry != 0 && now >= nextExpiry) expireEphemeral(now);
    // The composing states count in seconds: looked at once a second, not at every iteration.
    if (now != composingCheckedAt) {
        composingCheckedAt = now;
        composingTimers(now);
    }
}

// ------------------------------------------------------------------------------------------------------------
// Core::Private hooks

void Core::Private::openChat() {
    if (!chat) {
        chat = std::make_shared<ChatEngine>();
        chat->d = this;
    }
    // Creating the engine and loading its rooms are separate steps: without a database the engine
    // still works, and a later call loads the rooms once one is there. The loaded flag keeps them
    // from being read twice.
    if (!chat->loaded && db) chat->load();
}

void Core::Private::iterateChat() {
    if (chat) chat->iterate();
}

void Core::Private::releaseChatRequests() {
    if (chat) chat->releaseRequests();
}

// Closes the engine but leaves it attached with its rooms. detachChat() is the final step.
void Core::Private::closeChat() {
    if (chat) chat->close();
}

void Core::Private::detachChat() {
    if (chat) {
        chat->close();
        chat->release();
        // Cleared last, since close() and release() may still need the core. Rooms and messages
        // can outlive it, and the engine's methods test this pointer before they use the core.
        chat->d = nullptr;
    }
}

void ChatEngine::release() {
    // Rooms hold the engine and their history; messages and their history entries hold each other. The core is
    // going: rooms the application still holds keep their addresses, nothing else.
    for (const auto &room : rooms) {
        for (const auto &event : room->mHistory)
            if (auto message = event->getChatMessage()) message->mEventLog.reset();
        room->mHistory.clear();
        room->mByRow.clear();
        // Engine and rooms hold each other, so neither would be freed without this. A room without
        // an engine still answers questions about its addresses, while its sending methods return
        // or log an error.
        room->mEngine.reset();
    }
    rooms.clear();
}

// ------------------------------------------------------------------------------------------------------------
// Core

std::shared_ptr<ConferenceParams> Core::createConferenceParams(const std::shared_ptr<Conference> &conference) {
    // Gives a copy, so editing the result does not change the running conference.
    if (conference && conference->getCurrentParams()) return conference->getCurrentParams()->clone();
    auto params = std::make_shared<ConferenceParams>();
    params->setAccount(getDefaultAccount());
    return params;
}

std::shared_ptr<ChatRoom> Core::createChatRoom(const std::shared_ptr<const ConferenceParams> &params,
                                               const std::list<std::shared_ptr<Address>> &participants) {
    if (!params || !params->chatEnabled() || !params->getChatParams()) {
        log::error("Chat: a chat room needs parameters with chat enabled");
        return nullptr;
    }
    // Refused outright, so that a caller who asked for end-to-end encryption is not handed an
    // unencrypted room instead.
    if (params->getSecurityLevel() == Conference::SecurityLevel::EndToEnd) {
        log::error("Chat: end-to-end encrypted chat rooms need an encryption key server (LIME), which is not "
                   "available; no chat room created");
        return nullptr;
    }
    d->openChat();
    const auto account = params->getAccount() ? params->getAccount() : getDefaultAccount();
    if (params->getChatParams()->getBackend() == ChatRoom::Backend::Server) {
        auto local = d->chat->localAddressOf(account);
        if (!local) return nullptr;
        auto room = GroupChat::create(*d->chat, account, local, *params, participants);
        const auto chatParams = params->getChatParams();
        // The lifetime is raised to at least 1 because activateEphemeral() takes 0 as "switch
        // off". A room that already has ephemeral messages keeps its own lifetime.
        if (room && chatParams->ephemeralEnabled() && !room->ephemeralEnabled())
            room->activateEphemeral(static_cast<unsigned int>(std::max(1L, chatParams->getEphemeralLifetime())), 0);
        return room;
    }
    if (params->isGroup()) {
        log::error("Chat: a group room is hosted by a conference server (backend Server)");
        return nullptr;
    }
    if (participants.size() != 1 || !participants.front() || !participants.front()->isValid()) {
        log::error("Chat: a one-to-one chat room needs exactly one participant");
        return nullptr;
    }
    auto local = d->chat->localAddressOf(account);
    if (!local) return nullptr;
    // One Basic room per pair of addresses: an existing one is returned, so the subject in the
    // parameters applies to new rooms alone.
    auto room = d->chat->findRoom(local, participants.front());
    if (!room) room = d->chat->addRoom(local, participants.front(), params->getSubject());
    const auto chatParams = params->getChatParams();
    if (chatParams->ephemeralEnabled() && !room->ephemeralEnabled())
        room->activateEphemeral(static_cast<unsigned int>(std::max(1L, chatParams->getEphemeralLifetime())), 0);
    return room;
}

std::shared_ptr<ChatRoom> Core::searchChatRoom(const std::shared_ptr<const ConferenceParams> &params,
                                               const std::shared_ptr<const Address> &localAddress,
                                               const std::shared_ptr<const Address> &remoteAddress,
                                               const std::list<std::shared_ptr<Address>> &participants) const {
    // Searching does not open the chat engine, unlike createChatRoom(). Before it is opened the
    // answer is null.
    if (!d->chat) return nullptr;
    std::shared_ptr<const Address> local = localAddress;
    if (!local && params && params->getAccount()) local = d->chat->localAddressOf(params->getAccount());
    const bool server =
            params && params->getChatParams() && params->getChatParams()->getBackend() == ChatRoom::Backend::Server;
    if (params && params->isGroup()) {
        // A group room is found by its conference address.
        return remoteAddress ? d->chat->findRoom(local, remoteAddress) : nullptr;
    }
    std::shared_ptr<const Address> peer = remoteAddress;
    // A participant list can stand in for the remote address when it names exactly one person. An
    // explicit remote address takes precedence.
    if (!peer && participants.size() == 1) peer = participants.front();
    if (!peer) return nullptr;
    if (server) return GroupChat::findOneToOne(*d->chat, local, peer);
    auto room = d->chat->findRoom(local, peer);
    // findRoom() does not look at the backend, and a Server room could match through its
    // conference address, so the result is checked here.
    return room && room->getBackend() == ChatRoom::Backend::Basic ? room : nullptr;
}

std::list<std::shared_ptr<ChatRoom>> Core::getChatRooms() const {
    return d->chat ? d->chat->rooms : std::list<std::shared_ptr<ChatRoom>>{};
}

void Core::deleteChatRoom(const std::shared_ptr<ChatRoom> &room) {
    if (!room || !d->chat) return;
    auto &rooms = d->chat->rooms;
    // A room that was already deleted, or belongs to another core, is ignored. This also makes a
    // second call harmless.
    if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) return;
    if (room->getBackend() == ChatRoom::Backend::Server) GroupChat::deleted(*room);
    room->deleteHistory();
    d->chat->deleteRoom(*room);
    rooms.remove(room);
    // Set directly and not through setRoomState(), which writes a room that has a storage id back
    // to the database.
    room->mState = ChatRoom::State::Deleted;
    d->post([room](const std::shared_ptr<Core> &) {
        for (const auto &l : room->listeners())
            l->onStateChanged(room, ChatRoom::State::Deleted);
    });
    d->notify([room](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onChatRoomStateChanged(core, room, ChatRoom::State::Deleted);
    });
}

int Core::getUnreadChatMessageCount() const {
    int count = 0;
    for (const auto &room : getChatRooms())
        count += room->getUnreadMessagesCount();
    return count;
}

// Counts the rooms whose local address is the identity of a current account. Rooms left from a
// removed account are missing here but included in getUnreadChatMessageCount().
int Core::getUnreadChatMessageCountFromActiveLocals() const {
    int count = 0;
    for (const auto &account : getAccountList())
        count += account->getUnreadChatMessageCount();
    return count;
}

std::shared_ptr<Content> Core::createContent() const { return std::make_shared<Content>(); }

std::shared_ptr<Content> Factory::createContentFromFile(const std::string &path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code overload reports a path that cannot be read as "not a regular file" instead
    // of throwing.
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        log::warning("Chat: no file at " + path + " to make a content of");
        return nullptr;
    }
    static const std::pair<const char *, const char *> types[] = {
            {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},     {".png", "image/png"},
            {".gif", "image/gif"},        {".webp", "image/webp"},     {".svg", "image/svg+xml"},
            {".mp4", "video/mp4"},        {".webm", "video/webm"},     {".mkv", "video/x-matroska"},
            {".mka", "audio/x-matroska"}, {".wav", "audio/wav"},       {".ogg", "audio/ogg"},
            {".mp3", "audio/mpeg"},       {".pdf", "application/pdf"}, {".txt", "text/plain"},
            {".ics", "text/calendar"},    {".zip", "application/zip"}};
    const fs::path file(path);
    const std::string suffix = toLower(file.extension().string());
    // An unknown or missing suffix keeps this generic type. The suffix is lowercased first:
    // "photo.JPG" gives ".jpg", then "image/jpeg", split at the slash into type "image" and
    // subtype "jpeg".
    std::string type = "application/octet-stream";
    for (const auto &[ext, mime] : types)
        if (suffix == ext) type = mime;
    auto content = std::make_shared<Content>();
    content->setType(type.substr(0, type.find('/')));
    content->setSubtype(type.substr(type.find('/') + 1));
    content->setName(file.filename().string());
    content->setSize(static_cast<size_t>(fs::file_size(path, ec)));
    content->setFilePath(path);
    return content;
}

void Core::setFileTransferServer(const std::string &url) {
    d->config->setString("misc", "file_transfer_server_url", url);
}

std::string Core::getFileTransferServer() const { return d->config->getString("misc", "file_transfer_server_url", ""); }

// ------------------------------------------------------------------------------------------------------------
// Account

std::list<std::shared_ptr<ChatRoom>> Account::getChatRooms() const {
    std::list<std::shared_ptr<ChatRoom>> out;
    auto core = getCore();
    // Rooms belong to an account through its identity address, not through a stored link. After
    // the identity changes, the rooms of the old address no longer show up here.
    if (!core || !mParams || !mParams->getIdentityAddress()) return out;
    for (const auto &room : core->getChatRooms())
        if (room->getLocalAddress()->weakEqual(mParams->getIdentityAddress())) out.push_back(room);
    return out;
}

bool Account::hasChatMessageWithAppdataPrefix(const std::string &prefix) const {
    auto core = getCore();
    // An empty prefix would match any text, so it is answered with false.
    if (!core || !core->d->chat || prefix.empty()) return false;
    return core->d->chat->holdsAppdataPrefix(getChatRooms(), prefix);
}

int Account::getUnreadChatMessageCount() const {
    int count = 0;
    for (const auto &room : getChatRooms())
        count += room->getUnreadMessagesCount();
    return count;
}

// Matches the text, ignoring case, against the subject, the peers' URIs and display names and the
// names of matching contacts. An empty filter keeps all rooms. The most recently updated room
// comes first.
std::list<std::shared_ptr<ChatRoom>> Account::filterChatRooms(const std::string &filter) const {
    auto rooms = getChatRooms();
    const std::string needle = toLower(filter);
    if (!needle.empty()) {
        auto core = getCore();
        rooms.remove_if([&](const std::shared_ptr<ChatRoom> &room) {
            std::string names = room->getSubject();
            // A group room is named by its subject; a one-to-one room by its peer.
            auto peers = room->getBackend() == ChatRoom::Backend::Server ? room->getParticipants()
                                                                         : std::list<std::shared_ptr<Participant>>{};
            if (room->getBackend() == ChatRoom::Backend::Basic)
                peers.push_back(std::make_shared<Participant>(room->getPeerAddress()));
            for (const auto &p : peers) {
                const auto peer = p->getAddress();
                if (!peer) continue;
                // The line breaks keep the fields apart, so a search text cannot match across the
                // end of one name and the start of the next.
                names += "\n" + peer->asStringUriOnly() + "\n" + peer->getDisplayName();
                if (core)
                    if (auto contact = core->findFriend(peer)) names += "\n" + contact->getName();
            }
            return toLower(names).find(needle) == std::string::npos;
        });
    }
    rooms.sort([](const auto &a, const auto &b) { return a->getLastUpdateTime() > b->getLastUpdateTime(); });
    return rooms;
}

// ------------------------------------------------------------------------------------------------------------
// C layer

struct CMessage {
    // The handle given to C code is a counted wrapper that owns a share of the message, so the
    // message lives at least as long as the handle. The count starts at 1 for whoever receives the
    // handle.
    std::shared_ptr<ChatMessage> message;
    std::atomic<int> refs{1};
};

// Unlike a message handle, this is the bare address of the room and owns nothing. It is valid as
// long as some shared pointer keeps the room alive.
talvio_chat_room_t *toC(const std::shared_ptr<ChatRoom> &room) {
    return reinterpret_cast<talvio_chat_room_t *>(room.get());
}

std::shared_ptr<ChatMessage> fromC(talvio_chat_message_t *message) {
    return message ? reinterpret_cast<CMessage *>(message)->message : nullptr;
}

} // namespace talvio

using talvio::CMessage;

extern "C" {

talvio_chat_message_t *talvio_chat_room_create_message_2(talvio_chat_room_t *room, const char *message,
                                                         const char *external_body_url, int state, time_t time,
                                                         int is_read, int is_incoming) {
    // A message with an external body is not supported and gives null, as does a missing room.
    if (!room || external_body_url) return nullptr;
    auto *cpp = reinterpret_cast<talvio::ChatRoom *>(room);
    std::shared_ptr<talvio::ChatRoom> shared;
    try {
        // Messages need a shared pointer to their room. An object that no shared pointer owns
        // makes this throw, and the exception must not pass into C code.
        shared = cpp->shared_from_this();
    } catch (const std::bad_weak_ptr &) {
        return nullptr;
    }
    // Checked before the cast below, since C callers can pass any integer.
    if (state < 0 || state > 10) return nullptr;
    auto chatMessage = std::make_shared<talvio::ChatMessage>(
            shared, is_incoming ? talvio::ChatMessage::Direction::Incoming : talvio::ChatMessage::Direction::Outgoing);
    if (message && *message) chatMessage->addUtf8TextContent(message);
    auto *out = new CMessage;
    out->message = chatMessage;
    talvio::ChatEngine::initMessage(*chatMessage, static_cast<talvio::ChatMessage::State>(state), time, is_read != 0);
    // The caller owns one reference and must give it back with talvio_chat_message_unref().
    return reinterpret_cast<talvio_chat_message_t *>(out);
}

void talvio_chat_message_set_appdata(talvio_chat_message_t *message, const char *data) {
    if (auto m = talvio::fromC(message)) m->setAppdata(data ? data : "");
}

const char *talvio_chat_message_get_appdata(const talvio_chat_message_t *message) {
    if (!message) return nullptr;
    auto *m = reinterpret_cast<const CMessage *>(message);
    // The text is copied into a buffer of the calling thread. The pointer stays valid until the
    // same thread calls this function again, even for another message, so callers who need it
    // longer must copy it.
    thread_local std::string text;
    text = m->message->getAppdata();
    return text.c_str();
}

void talvio_chat_message_set_to_be_stored(talvio_chat_message_t *message, int to_be_stored) {
    if (auto m = talvio::fromC(message)) m->setToBeStored(to_be_stored != 0);
}

// Returns 0 for a null handle and for a message that was not stored, for instance after
// talvio_chat_message_set_to_be_stored() with 0.
unsigned int talvio_chat_message_store(talvio_chat_message_t *message) {
    auto m = talvio::fromC(message);
    return m ? static_cast<unsigned int>(m->store()) : 0;
}

talvio_chat_message_t *talvio_chat_message_ref(talvio_chat_message_t *message) {
    if (message) ++reinterpret_cast<CMessage *>(message)->refs;
    return message;
}

void talvio_chat_message_unref(talvio_chat_message_t *message) {
    if (!message) return;
    auto *m = reinterpret_cast<CMessage *>(message);
    // The count is atomic, so when two threads release at once just one of them sees it reach 0
    // and deletes the wrapper. The message itself lives on if the room's history still holds it.
    if (--m->refs == 0) delete m;
}
}
