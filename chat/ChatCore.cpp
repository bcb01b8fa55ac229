/*
 * Builds a GUI-side conversation from a room of the SIP core and keeps it up to date. The object
 * is made on the SIP-core thread, wired there by setSelf and then moved to the GUI thread, so both
 * threads work with it. Requests are signals whose names start with "l": their handlers check them
 * against the GUI-side fields and post the work to mChatModel. The model's signals take the way
 * back: values are read from the room first, and copies are posted to setters that signal changes.
 * The identifier and the peer's address, needed across threads, have mutexes.
 */
#include "chat/ChatCore.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageContentModel.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatMessageModel.hpp"
#include "chat/ChatModel.hpp"
#include "chat/ChatPopup.hpp"
#include "chat/EventLogCore.hpp"
#include "conference/ParticipantCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ContactFollowers.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/event_log.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/participant.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <atomic>

DEFINE_ABSTRACT_OBJECT(ChatCore)

namespace {
// Whether this is the first conversation to hear that the message of the entry was sent (SIP-core thread, where the
// room tells every listener of it in one go). A missing entry is told by each, as a fault.
bool firstToTellSent(const std::shared_ptr<const talvio::EventLog> &event) {
    // The weak pointer remembers the entry without keeping it alive. With three conversations on
    // one room, the first call for an entry stores it and returns true, and the next two find it
    // here and return false. A raw address could match a new entry allocated where a released one
    // had been; an expired weak pointer locks to null instead, and null entries have left the
    // function before the comparison.
    static std::weak_ptr<const talvio::EventLog> lastTold;
    if (!event) return true;
    if (lastTold.lock() == event) return false;
    lastTold = event;
    return true;
}

// Gives an empty string for a missing address, so callers test isEmpty() instead of a pointer.
QString chatUriOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// Title (and avatar text) of a room by its capabilities; empty when none applies.
bool computeTitle(const std::shared_ptr<talvio::ChatRoom> &room, QString &title) {
    // Cleared before any test, so a false result leaves an empty title and not the caller's old
    // text. updateInfo drops its update on false.
    title.clear();
    if (!room) return false;
    if (room->hasCapability(ChatModel::CapabilityBasic)) {
        title = ToolModel::getDisplayName(room->getPeerAddress());
        return true;
    }
    if (room->hasCapability(ChatModel::CapabilityOneToOne)) {
        auto participants = room->getParticipants();
        // A one-to-one room may have no participant yet; false then tells the caller that there is
        // nobody to name.
        if (participants.empty() || !participants.front()) return false;
        title = ToolModel::getDisplayName(participants.front()->getAddress());
        return true;
    }
    if (room->hasCapability(ChatModel::CapabilityConference)) {
        title = Utils::fromCoreString(room->getSubject());
        return true;
    }
    return false;
}

// A message sent for the first time enters the history of the listed conversation of its room and of the
// conversation it was made from.
std::function<void()> insertFirstSent(const std::shared_ptr<const talvio::EventLog> &eventLog,
                                      const std::shared_ptr<talvio::ChatRoom> &room,
                                      const QWeakPointer<ChatCore> &own) {
    // The entry and the identifier are taken from the room now. The returned function uses just
    // these copies, so it can run later without touching the room.
    auto entry = EventLogCore::create(eventLog, room);
    const QString identifier = room ? Utils::fromCoreString(room->getIdentifier()) : QString();
    return [entry, identifier, own]() {
        AppContext *app = AppContext::get();
        auto chat = app ? app->findChat(identifier) : nullptr;
        if (chat) Q_EMIT chat->eventsInserted({entry});
        // The weak pointer lets the conversation disappear before the function runs. When the
        // message was made from the listed conversation itself, made equals chat and the second
        // signal is skipped, otherwise the entry would be announced twice on the same object.
        auto made = own.toStrongRef();
        if (made && made != chat) Q_EMIT made->eventsInserted({entry});
    };
}
} // namespace

namespace {
// The key of the peer's address in the index of the contacts' followers; empty for none.
std::string peerKey(const QString &peer) {
    // An empty text is not given to the parser, and a text that yields no address gives the same
    // empty key.
    auto address = peer.isEmpty() ? nullptr : ToolModel::interpretUrl(peer);
    return address ? address->weakKey() : std::string();
}
} // namespace

// Call it on the SIP-core thread, since the constructor checks for it. A null room gives a null
// conversation. The deleter hands the destruction on, because the destructor has to run on the GUI
// thread whichever thread drops the last reference.
QSharedPointer<ChatCore> ChatCore::create(const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    if (!chatRoom) return nullptr;
    // The messages of any conversation hand their first send to the histories from now on.
    static const bool handlesFirstSend = (ChatMessageCore::setFirstSendHandler(&insertFirstSent), true);
    Q_UNUSED(handlesFirstSend)
    QSharedPointer<ChatCore> core(new ChatCore(chatRoom), &deleteLaterWhileRunning);
    // The connections need a shared pointer to this object, which doesn't exist inside the
    // constructor, hence this second step.
    core->setSelf(core);
    // Done last: a QObject can be moved only from the thread it currently lives in, so after this
    // line the SIP-core thread must no longer treat the object as its own.
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

ChatCore::ChatCore(const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    qDebug().noquote() << "[ChatCore] new" << this;
    Thread::mustBeInTalvioThread(getClassName());
    // Without this, the QML engine could take ownership of an object returned to it and collect it
    // while shared pointers still hold it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mLastUpdatedTime = QDateTime::fromSecsSinceEpoch(qint64(chatRoom->getLastUpdateTime()));
    mChatRoomAddress = chatUriOf(chatRoom->getPeerAddress());
    // The kinds are tested in the same order as in computeTitle, so a later title update follows
    // the same choice as this first one.
    if (chatRoom->hasCapability(ChatModel::CapabilityBasic)) {
        mTitle = ToolModel::getDisplayName(chatRoom->getPeerAddress());
        mAvatarUri = mTitle;
        mPeerAddress = chatUriOf(chatRoom->getPeerAddress());
        mIsBasic = true;
    } else {
        auto participants = chatRoom->getParticipants();
        if (chatRoom->hasCapability(ChatModel::CapabilityOneToOne)) {
            if (!participants.empty() && participants.front()) {
                mTitle = ToolModel::getDisplayName(participants.front()->getAddress());
                mAvatarUri = mTitle;
                // The title needs a first participant, but the peer's address needs exactly one.
                // With two participants the title names the first and mPeerAddress stays empty.
                if (participants.size() == 1) mPeerAddress = chatUriOf(participants.front()->getAddress());
            }
        } else if (chatRoom->hasCapability(ChatModel::CapabilityConference)) {
            mTitle = Utils::fromCoreString(chatRoom->getSubject());
            mAvatarUri = mTitle;
            // A group gets no peer address, so peerKey gives an empty key for it. The flag is what
            // refuseOutsideGroup tests before subject and participant requests.
            mIsGroupChat = true;
            auto me = chatRoom->getMe();
            mMeAdmin = me && me->isAdmin();
        }
    }
    // The second copy of the peer's address, for code on the SIP-core thread, while mPeerAddress
    // belongs to the GUI side. It is set without the mutex because no other thread knows the
    // object yet.
    mModelPeerAddress = mPeerAddress;
    mUnreadMessagesCount = chatRoom->getUnreadMessagesCount();
    // A count that drops to zero on the GUI side also marks the room as read. The round trip ends
    // by itself: messagesRead brings the count back as zero, setUnreadMessagesCount sees no
    // change, and no further signal is sent.
    connect(this, &ChatCore::unreadMessagesCountChanged, this, [this]() {
        if (mUnreadMessagesCount == 0) Q_EMIT lMarkAsRead();
    });
    mChatModel = Utils::makeQObject_ptr<ChatModel>(chatRoom);
    // The aliasing constructor makes a listener pointer that shares ownership with mChatModel, so
    // whoever holds the listener keeps the model alive. That is why the destructor has to ask for
    // its removal.
    mChatModel->setListener(std::shared_ptr<talvio::ChatRoomListener>(mChatModel, mChatModel.get()));
    // The first last message is followed like every later one: its state changes reach the conversation list.
    setLastMessage(ChatMessageCore::create(chatRoom->getLastMessageInHistory()));
    mIdentifier = Utils::fromCoreString(chatRoom->getIdentifier());
    mState = TalvioEnums::fromTalvio(chatRoom->getState());
    mIsEncrypted = chatRoom->hasCapability(ChatModel::CapabilityEncrypted);
    mLocalAddress = chatUriOf(chatRoom->getLocalAddress());
    mIsReadOnly = mChatModel->isReadOnly();
    // One signal drives the other: whatever announces inserted entries also has the last message
    // looked up again, so the emitters don't request it themselves.
    connect(this, &ChatCore::eventsInserted, this, &ChatCore::lUpdateLastMessage);
    mEphemeralEnabled = chatRoom->ephemeralEnabled();
    // With ephemeral messages off the lifetime is shown as 0, whatever value the room reports.
    mEphemeralLifetime = mEphemeralEnabled ? int(chatRoom->getEphemeralLifetime()) : 0;
    mMuted = chatRoom->getMuted();
    mParticipants = buildParticipants(chatRoom);
    // Security is derived from the participants, so it follows participantsChanged. The initial
    // value is computed directly below, as filling mParticipants here sends no signal.
    connect(this, &ChatCore::participantsChanged, this, [this]() { setIsSecured(computeIsSecured()); });
    mIsSecured = computeIsSecured();
}

// Runs on the GUI thread. The index of followers and the connections are released before the
// members go, so that callbacks capturing this object are no longer delivered through them.
ChatCore::~ChatCore() {
    qDebug().noquote() << "[ChatCore] delete" << this;
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (auto contacts = mContacts.lock()) contacts->forget(this);
    if (mChatModelConnection) mChatModelConnection->cut();
    // Null when there was no CoreModel at creation, since connectContacts then returns before
    // making it.
    if (mCoreModelConnection) mCoreModelConnection->cut();
    // The room holds the model as its listener until the model removes itself, on its own thread.
    if (mChatModel) Q_EMIT mChatModel->removeListener();
}

namespace {
// Atomic because the observer may be set on one thread while another is reading an identifier.
// Null, the initial value, means that none is called.
std::atomic<void (*)(const ChatCore *)> gIdentifierReadObserver{nullptr};
} // namespace

void ChatCore::setIdentifierReadObserver(void (*observer)(const ChatCore *chat)) { gIdentifierReadObserver = observer; }

QString ChatCore::getIdentifier() const {
    QMutexLocker locker(&mIdentifierMutex);
    // The observer runs with the mutex held, so it has to be brief: a setIdentifier on another
    // thread waits until it returns.
    if (auto observer = gIdentifierReadObserver.load()) observer(this);
    return mIdentifier;
}

// An empty identifier is ignored, so a room that has none at the moment can't erase the known one.
void ChatCore::setIdentifier(const QString &identifier) {
    {
        QMutexLocker locker(&mIdentifierMutex);
        if (identifier.isEmpty() || identifier == mIdentifier) return;
        mIdentifier = identifier;
    }
    // Sent after the lock's scope has ended, because a directly connected slot is likely to call
    // getIdentifier, which takes the same mutex.
    Q_EMIT identifierChanged();
}

QString ChatCore::getPeerAddressForModel() const {
    QMutexLocker locker(&mPeerAddressMutex);
    return mModelPeerAddress;
}

void ChatCore::setPeerAddressForModel(const QString &address) {
    {
        QMutexLocker locker(&mPeerAddressMutex);
        mModelPeerAddress = address;
    }
    // The index finds this conversation by its peer's key, so a new address has to be registered
    // there as well, or contacts of the new peer would not be reported. Before connectContacts has
    // set mContacts there is nothing to rekey, and that method reads the address afresh.
    if (auto contacts = mContacts.lock()) contacts->setKey(this, peerKey(address));
}

// The list holds the room's participants in order, with the user's own entry last. A room with two
// others gives three entries; no room gives an empty list.
QList<QSharedPointer<ParticipantCore>>
ChatCore::buildParticipants(const std::shared_ptr<talvio::ChatRoom> &chatRoom) const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    QList<QSharedPointer<ParticipantCore>> participants;
    if (!chatRoom) return participants;
    for (const auto &participant : chatRoom->getParticipants())
        participants.append(ParticipantCore::create(participant));
    participants.append(ParticipantCore::create(chatRoom->getMe()));
    return participants;
}

bool ChatCore::computeIsSecured() const {
    // Needed because the loop would otherwise find no objection in an empty list and report it as
    // secured.
    if (mParticipants.isEmpty()) return false;
    // The user's own entry is in the list too, so it must be verified like the others. Two
    // verified participants and one that is merely encrypted give false.
    for (const auto &participant : mParticipants)
        if (!participant || participant->getSecurityLevel() != TalvioEnums::SecurityLevel::EndToEndEncryptedAndVerified)
            return false;
    return true;
}

// Called on the SIP-core thread for a contact that was added, changed or removed. The contact
// serves just to decide whether the peer is concerned; the title is then computed from the room
// again, which is why a removal needs no separate path.
void ChatCore::updateInfo(const std::shared_ptr<talvio::Friend> &contact, bool isRemoval) {
    Q_UNUSED(isRemoval) // a removed contact simply no longer names the peer
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto peer = ToolModel::interpretUrl(getPeerAddressForModel());
    if (!peer || !contact) return;
    // A contact may have several addresses, and one match is enough. The weak comparison is used
    // so that address details it ignores don't hide the match.
    bool matches = false;
    for (const auto &address : contact->getAddresses())
        if (address && address->weakEqual(peer)) {
            matches = true;
            break;
        }
    if (!matches) return;
    QString title;
    if (!computeTitle(mChatModel ? mChatModel->getMonitor() : nullptr, title)) return;
    // mCoreModelConnection is set in connectContacts before the callbacks leading here are
    // registered, so it can be used without a test.
    mCoreModelConnection->invokeToCore([this, title]() {
        setTitle(title);
        setAvatarUri(title);
    });
}

// The quick test on the GUI thread, against the last flag received. It reports the refusal itself,
// so a caller simply returns on true.
bool ChatCore::refuseWhileReadOnly(const char *request) {
    if (!mIsReadOnly) return false;
    qWarning().noquote() << log().arg("Refused %1: the conversation is read-only").arg(QString::fromLatin1(request));
    showChatPopup(tr("info_popup_error_title"), tr("chat_read_only_send_refused"), false);
    return true;
}

// The second test, on the SIP-core thread just before sending. It returns true at once, and the
// warning and popup follow on the GUI thread.
bool ChatCore::refuseReadOnlyRoom(const char *request) {
    // The rule as it stands now: the account's encryption requirement may have changed since the flag was read.
    if (!mChatModel->isReadOnly()) return false;
    // The flag must be raised first: refuseWhileReadOnly reports nothing while mIsReadOnly is
    // false. The name is captured as a bare pointer, so callers have to pass text that outlives
    // the posted call, such as a string literal.
    mChatModelConnection->invokeToCore([this, request]() {
        setIsReadOnly(true);
        refuseWhileReadOnly(request);
    });
    return true;
}

// Tests mIsGroupChat, which the constructor sets for rooms with the conference capability but not
// the one-to-one one. Like refuseWhileReadOnly it shows the popup itself, so callers just return
// on true.
bool ChatCore::refuseOutsideGroup(const char *request) {
    if (mIsGroupChat) return false;
    qWarning().noquote() << log().arg("Refused %1: only a group conversation has it").arg(QString::fromLatin1(request));
    showChatPopup(tr("info_popup_error_title"), tr("chat_group_operation_unavailable"), false);
    return true;
}

void ChatCore::setSelf(QSharedPointer<ChatCore> me) {
    // Has to come first, as the connect methods below all use this connection, in their bodies or
    // in the handlers they register.
    mChatModelConnection = SafeConnection<ChatCore, ChatModel>::create(me, mChatModel);
    connectHistory();
    connectRoomState();
    connectEvents();
    connectReading();
    connectSending();
    connectComposing();
    connectMuteAndEphemeral();
    connectParticipants();
    connectContacts(me);
}

// History, message deletion, leaving, the unread count and time refreshed, the conversation deleted.
void ChatCore::connectHistory() {
    mChatModelConnection->makeConnectToCore(&ChatCore::lDeleteHistory, [this]() {
        mChatModelConnection->invokeToModel([this]() { mChatModel->deleteHistory(); });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lDeleteMessage, [this](ChatMessageGui *message) {
        // The shared pointer is copied out of the wrapper before changing threads, because the
        // wrapper belongs to the GUI side and may be gone when the posted call runs.
        QSharedPointer<ChatMessageCore> messageCore = message ? message->mCore : nullptr;
        mChatModelConnection->invokeToModel([this, messageCore]() {
            auto messageModel = messageCore ? messageCore->getModel() : nullptr;
            if (messageModel) mChatModel->deleteMessage(messageModel->getMonitor());
        });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lLeave, [this]() {
        if (refuseOutsideGroup("lLeave")) return;
        mChatModelConnection->invokeToModel([this]() { mChatModel->leave(); });
    });
    mChatModelConnection->makeConnectToModel(&ChatModel::historyDeleted, [this]() {
        // The deleted messages take their unread count and the last message with them.
        const int unread = mChatModel->getUnreadMessagesCount();
        const QDateTime updated = mChatModel->getLastUpdateTime();
        // The list is emptied before the count and the last message are replaced.
        // setLastMessage(nullptr) is needed here since lUpdateLastMessage leaves the old message
        // in place when the history has none.
        mChatModelConnection->invokeToCore([this, unread, updated]() {
            Q_EMIT eventListCleared();
            setUnreadMessagesCount(unread);
            setLastUpdatedTime(updated);
            setLastMessage(nullptr);
            showChatPopup(tr("info_toast_deleted_title"), tr("info_toast_deleted_message_history"), true);
        });
    });
    mChatModelConnection->makeConnectToModel(&ChatModel::historyDeletionFailed, [this]() {
        mChatModelConnection->invokeToCore(
                []() { showChatPopup(tr("info_popup_error_title"), tr("chat_history_deletion_failed"), false); });
    });
    // Two hops: the count is read on the SIP-core thread and its value is posted back. The update
    // therefore arrives some time after the signal, not during it.
    mChatModelConnection->makeConnectToCore(&ChatCore::lUpdateUnreadCount, [this]() {
        mChatModelConnection->invokeToModel([this]() {
            const int count = mChatModel->getUnreadMessagesCount();
            mChatModelConnection->invokeToCore([this, count]() { setUnreadMessagesCount(count); });
        });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lUpdateLastUpdatedTime, [this]() {
        mChatModelConnection->invokeToModel([this]() {
            const QDateTime time = mChatModel->getLastUpdateTime();
            mChatModelConnection->invokeToCore([this, time]() { setLastUpdatedTime(time); });
        });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lDelete, [this]() {
        mChatModelConnection->invokeToModel([this]() { mChatModel->deleteChatRoom(); });
    });
}

// The room's state and the conference behind it. The read-only flag follows the one rule of the model (the
// account's encryption requirement included).
void ChatCore::connectRoomState() {
    mChatModelConnection->makeConnectToModel(&ChatModel::stateChanged, [this](const std::shared_ptr<talvio::ChatRoom> &,
                                                                              talvio::ChatRoom::State newState) {
        // Everything that depends on the room is read here, on its own thread, and only values go
        // to the GUI thread. A missing room gives empty strings, which the code below ignores.
        const auto state = TalvioEnums::fromTalvio(newState);
        const bool readOnly = mChatModel->isReadOnly();
        auto room = mChatModel->getMonitor();
        const QString address = room ? chatUriOf(room->getPeerAddress()) : QString();
        const QString identifier = room ? Utils::fromCoreString(room->getIdentifier()) : QString();
        mChatModelConnection->invokeToCore([this, state, readOnly, address, identifier]() {
            // Sent before setState, so a directly connected listener still finds the former state
            // in the conversation.
            if (state == TalvioEnums::ChatRoomState::Deleted) Q_EMIT deleted();
            setIdentifier(identifier);
            // The room's address may become known only after creation. An empty one keeps what is
            // there, and an equal one sends no signal.
            if (!address.isEmpty() && address != mChatRoomAddress) {
                mChatRoomAddress = address;
                Q_EMIT chatRoomAddressChanged();
            }
            setState(state);
            setIsReadOnly(readOnly);
        });
    });
    mChatModelConnection->makeConnectToModel(
            &ChatModel::conferenceJoined,
            [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom, const std::shared_ptr<const talvio::EventLog> &) {
                if (!chatRoom) return;
                // Built once, ahead of the one-to-one part, because both kinds of room receive the
                // list at the end.
                auto participants = buildParticipants(chatRoom);
                if (chatRoom->hasCapability(ChatModel::CapabilityOneToOne)) {
                    QString title;
                    QString peer;
                    auto list = chatRoom->getParticipants();
                    if (!list.empty() && list.front()) {
                        title = ToolModel::getDisplayName(list.front()->getAddress());
                        // The same rule as in the constructor: with more than one participant the
                        // title still names the first, but no peer address is taken.
                        if (list.size() == 1 && list.front()->getAddress())
                            peer = chatUriOf(list.front()->getAddress());
                    }
                    // Stored at once on this thread, so a contact update arriving next already
                    // compares with the new peer. The GUI-side copy follows in the posted call.
                    if (!peer.isEmpty()) setPeerAddressForModel(peer);
                    mChatModelConnection->invokeToCore([this, title, peer]() {
                        setTitle(title);
                        setAvatarUri(title);
                        if (!peer.isEmpty() && peer != mPeerAddress) {
                            mPeerAddress = peer;
                            Q_EMIT peerAddressChanged();
                        }
                        Q_EMIT conferenceJoined();
                    });
                }
                auto me = chatRoom->getMe();
                const bool admin = me && me->isAdmin();
                // Posted after the one-to-one update, so conferenceJoined is signalled before the
                // new participants and the admin flag are in place.
                mChatModelConnection->invokeToCore([this, participants, admin]() {
                    setParticipants(participants);
                    setMeAdmin(admin);
                });
            });
}

// History entries received, sent or logged.
void ChatCore::connectEvents() {
    mChatModelConnection->makeConnectToModel(
            &ChatModel::newEvent, [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                         const std::shared_ptr<const talvio::EventLog> &event) {
                // Events of another room, or without an entry, are dropped before anything is
                // built.
                if (!chatRoom || chatRoom != mChatModel->getMonitor() || !event) return;
                // Only the kinds of event that the history shows become entries. Other events
                // still reach the line after this block, which refreshes the conversation's time.
                if (EventLogCore::isEventHandled(event, chatRoom)) {
                    qDebug().noquote() << log().arg("EVENT LOG RECEIVED IN CHATROOM") << this << mChatModel->getTitle();
                    auto entry = EventLogCore::create(event, chatRoom);
                    mChatModelConnection->invokeToCore([this, entry]() { Q_EMIT eventsInserted({entry}); });
                }
                mChatModelConnection->invokeToCore([this]() { Q_EMIT lUpdateLastUpdatedTime(); });
            });
    mChatModelConnection->makeConnectToModel(
            &ChatModel::chatMessagesReceived, [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                                     const std::list<std::shared_ptr<talvio::EventLog>> &events) {
                if (!mChatModel) {
                    qWarning().noquote() << log().arg("Chat model is null !");
                    return;
                }
                if (!mChatModelConnection) {
                    qWarning().noquote() << log().arg("Connection between Core and Model is null !");
                    return;
                }
                if (chatRoom != mChatModel->getMonitor()) return;
                qInfo().noquote() << log().arg("Chat message received in chatroom") << this << mChatModel->getTitle();
                QList<QSharedPointer<EventLogCore>> entries;
                // A null event is skipped and the rest of the batch is kept: three events with one
                // null give two entries, announced in one signal.
                for (const auto &event : events) {
                    if (!event) {
                        qWarning().noquote() << log().arg("Event log is null, continue");
                        continue;
                    }
                    entries.append(EventLogCore::create(event, chatRoom));
                }
                // The inserted entries come first, and through the constructor's connection they
                // also start the search for the last message. The count and time are then
                // requested from the room and not added up here, so a batch needs no arithmetic.
                mChatModelConnection->invokeToCore([this, entries]() {
                    Q_EMIT eventsInserted(entries);
                    Q_EMIT lUpdateUnreadCount();
                    Q_EMIT lUpdateLastUpdatedTime();
                });
            });
    mChatModelConnection->makeConnectToModel(
            &ChatModel::chatMessageSent, [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                                const std::shared_ptr<const talvio::EventLog> &event) {
                if (!mChatModel) {
                    qWarning().noquote() << log().arg("Chat model is null !");
                    return;
                }
                // A message of another room must not change this conversation's time.
                if (chatRoom != mChatModel->getMonitor()) return;
                // Every conversation of the room takes the message's time (the list's row shows it)...
                mChatModelConnection->invokeToCore([this]() { Q_EMIT lUpdateLastUpdatedTime(); });
                // ... and hears of the message (the list's, a call's): the first one tells.
                if (!firstToTellSent(event)) return;
                qInfo().noquote() << log().arg("Chat message sent in chatroom") << this << mChatModel->getTitle();
                // The message is told once more through the core's model, for listeners that
                // follow no particular conversation. A null entry passes firstToTellSent on
                // purpose of its rule, and ends in the warning below.
                auto coreModel = CoreModel::getInstance();
                if (event && coreModel)
                    Q_EMIT coreModel->messageSent(coreModel->getCore(), chatRoom, event);
                else
                    qWarning().noquote() << log().arg("message sent : event log is null");
            });
}

// Reading, and the last message of the conversation.
void ChatCore::connectReading() {
    mChatModelConnection->makeConnectToCore(&ChatCore::lMarkAsRead, [this]() {
        // Reading counts when the user can see it: the request waits for the last active window to
        // be active before the room is marked as read.
        Utils::whenWindowActive(Utils::getLastActiveWindow(), this, [this]() {
            mChatModelConnection->invokeToModel([this]() { mChatModel->markAsRead(); });
        });
    });
    mChatModelConnection->makeConnectToModel(&ChatModel::messagesRead, [this]() {
        // The count is read from the room again and not assumed to be zero, as a new message may
        // have come in meanwhile.
        const int count = mChatModel->getUnreadMessagesCount();
        mChatModelConnection->invokeToCore([this, count]() { setUnreadMessagesCount(count); });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lUpdateLastMessage, [this]() {
        // Taken on the GUI thread, which owns mLastMessage, and carried along so that the
        // comparison can be made on the SIP-core thread.
        std::shared_ptr<ChatMessageModel> current = mLastMessage ? mLastMessage->getModel() : nullptr;
        mChatModelConnection->invokeToModel([this, current]() {
            auto last = mChatModel->getLastMessageInHistory();
            if (!last) return;
            // The message already shown keeps its object, with its state connection. Building
            // another for the same message would signal a change of the last message where there
            // is none.
            if (current && current->getMonitor() == last) return;
            auto core = ChatMessageCore::create(last);
            mChatModelConnection->invokeToCore([this, core]() { setLastMessage(core); });
        });
    });
}

// Sending. Nothing is sent from a read-only conversation.
void ChatCore::connectSending() {
    mChatModelConnection->makeConnectToCore(&ChatCore::lSendTextMessage, [this](QString message) {
        // Refused here without a thread change when the flag already says so; the posted part asks
        // the model again, since the rule may change while the call is waiting.
        if (Utils::isEmptyMessage(message) || refuseWhileReadOnly("lSendTextMessage")) return;
        mChatModelConnection->invokeToModel([this, message]() {
            if (refuseReadOnlyRoom("lSendTextMessage")) return;
            sendAndInsert(mChatModel->createTextMessage(message));
        });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lSendMessage, [this](QString message, QVariantList files) {
        // A text of blanks only is no text: the files go alone.
        const QString text = Utils::isEmptyMessage(message) ? QString() : message;
        if (text.isEmpty() && files.isEmpty()) return;
        if (refuseWhileReadOnly("lSendMessage")) return;
        QList<std::shared_ptr<ChatMessageContentModel>> contents;
        for (const QVariant &file : files) {
            // The variant may hold the wrapper's own pointer type or a plain QObject pointer,
            // depending on how the list was filled, so the second form is tried when the first
            // gives null.
            auto gui = file.value<ChatMessageContentGui *>();
            if (!gui) gui = qobject_cast<ChatMessageContentGui *>(file.value<QObject *>());
            // An unusable file is left out and the others still go. The content models are
            // collected here, so the posted call doesn't touch the GUI wrappers.
            if (!gui || !gui->mCore || !gui->mCore->getContentModel()) continue;
            contents.append(gui->mCore->getContentModel());
        }
        // Tested again because files may have been skipped. Blank text with two files, one of them
        // unusable, still sends one content; with both unusable nothing is sent.
        if (text.isEmpty() && contents.isEmpty()) return;
        mChatModelConnection->invokeToModel([this, text, contents]() {
            if (refuseReadOnlyRoom("lSendMessage")) return;
            sendAndInsert(mChatModel->createMessage(text, contents));
        });
    });
}

// Runs on the SIP-core thread. It sends the message and then announces its entry to this
// conversation, without waiting for delivery. A null message, when none could be created, does
// nothing.
void ChatCore::sendAndInsert(const std::shared_ptr<talvio::ChatMessage> &chatMessage) {
    if (!chatMessage) return;
    chatMessage->send();
    // Asked for after send(). Without an entry the message has been sent all the same; it is just
    // not inserted from here.
    auto eventLog = chatMessage->getEventLog();
    if (!eventLog) {
        qWarning().noquote() << log().arg("associated event log is null, do not add");
        return;
    }
    auto entry = EventLogCore::create(eventLog, mChatModel->getMonitor());
    // The conversation's time is its last message's: this one now.
    const QDateTime updated = mChatModel->getLastUpdateTime();
    // The time goes with the entry in one posted call, which saves the second round trip that
    // lUpdateLastUpdatedTime would make.
    mChatModelConnection->invokeToCore([this, entry, updated]() {
        Q_EMIT eventsInserted({entry});
        setLastUpdatedTime(updated);
    });
}

// Composing, ours and the peer's.
void ChatCore::connectComposing() {
    mChatModelConnection->makeConnectToCore(&ChatCore::lCompose, [this]() {
        // Refused silently, unlike sending: this request comes from typing, and a popup for it
        // would interrupt the user.
        if (mIsReadOnly) return;
        mChatModelConnection->invokeToModel([this]() { mChatModel->composeTextMessage(); });
    });
    mChatModelConnection->makeConnectToModel(
            &ChatModel::isComposingReceived,
            [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                   const std::shared_ptr<const talvio::Address> &remoteAddress, bool isComposing) {
                if (chatRoom != mChatModel->getMonitor()) return;
                // An empty name means that nobody is composing. The address is still passed on
                // when composing stops, so the name is the one to test.
                const QString name = isComposing ? ToolModel::getDisplayName(remoteAddress) : QString();
                const QString address = chatUriOf(remoteAddress);
                mChatModelConnection->invokeToCore([this, name, address]() {
                    setComposingName(name);
                    setComposingAddress(address);
                });
            });
}

// Mute and ephemeral messages.
void ChatCore::connectMuteAndEphemeral() {
    // The request leaves mMuted alone. The field changes when the model reports mutedChanged, so
    // the GUI shows the room's real setting even if the request has no effect.
    mChatModelConnection->makeConnectToCore(&ChatCore::lSetMuted, [this](bool muted) {
        mChatModelConnection->invokeToModel([this, muted]() { mChatModel->setMuted(muted); });
    });
    mChatModelConnection->makeConnectToModel(&ChatModel::mutedChanged, [this](bool muted) {
        mChatModelConnection->invokeToCore([this, muted]() {
            if (mMuted == muted) return;
            mMuted = muted;
            Q_EMIT mutedChanged();
        });
    });
    mChatModelConnection->makeConnectToModel(&ChatModel::ephemeralEnableChanged, [this](bool enabled) {
        mChatModelConnection->invokeToCore([this, enabled]() {
            // A report that repeats the known value sends no signal.
            if (mEphemeralEnabled == enabled) return;
            mEphemeralEnabled = enabled;
            Q_EMIT ephemeralEnabledChanged();
        });
    });
    // As with muting, mEphemeralLifetime follows the model's answer and not the requested time.
    mChatModelConnection->makeConnectToCore(&ChatCore::lSetEphemeralLifetime, [this](int time) {
        mChatModelConnection->invokeToModel([this, time]() { mChatModel->setEphemeralLifetime(time); });
    });
    mChatModelConnection->makeConnectToModel(&ChatModel::ephemeralLifetimeChanged, [this](int time) {
        mChatModelConnection->invokeToCore([this, time]() {
            if (mEphemeralLifetime == time) return;
            mEphemeralLifetime = time;
            Q_EMIT ephemeralLifetimeChanged();
        });
    });
}

// Subject and participants.
void ChatCore::connectParticipants() {
    mChatModelConnection->makeConnectToCore(&ChatCore::lSetSubject, [this](QString subject) {
        if (refuseOutsideGroup("lSetSubject")) return;
        mChatModelConnection->invokeToModel([this, subject]() { mChatModel->setSubject(subject); });
    });
    mChatModelConnection->makeConnectToModel(
            &ChatModel::subjectChanged, [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
                QString title;
                // The title is computed by the kind of room and not copied from the subject: a
                // one-to-one conversation keeps its peer's name when the subject changes, while a
                // group takes the new subject.
                computeTitle(chatRoom, title);
                mChatModelConnection->invokeToCore([this, title]() { setTitle(title); });
            });
    // The whole list is rebuilt after an addition or a removal, so the GUI side never has to apply
    // differences or depend on the order of events.
    auto refreshParticipants = [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
        auto participants = buildParticipants(chatRoom);
        mChatModelConnection->invokeToCore([this, participants]() { setParticipants(participants); });
    };
    mChatModelConnection->makeConnectToModel(&ChatModel::participantAdded, refreshParticipants);
    mChatModelConnection->makeConnectToModel(&ChatModel::participantRemoved, refreshParticipants);
    mChatModelConnection->makeConnectToModel(&ChatModel::participantAdminStatusChanged,
                                             [this](const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
                                                 // Builds the list again, because the entries carry
                                                 // the admin status, and reads the user's own right
                                                 // as well, since the change may concern the user.
                                                 auto participants = buildParticipants(chatRoom);
                                                 auto me = chatRoom ? chatRoom->getMe() : nullptr;
                                                 const bool admin = me && me->isAdmin();
                                                 mChatModelConnection->invokeToCore([this, participants, admin]() {
                                                     setParticipants(participants);
                                                     setMeAdmin(admin);
                                                 });
                                             });
    mChatModelConnection->makeConnectToModel(
            &ChatModel::participantAddressesChanged, [this](const std::shared_ptr<talvio::ChatRoom> &, bool success) {
                mChatModelConnection->invokeToCore([this, success]() { Q_EMIT participantAddressesChanged(success); });
            });
    mChatModelConnection->makeConnectToCore(&ChatCore::lRemoveParticipant, [this](QString sipAddress) {
        // Checked on the GUI thread before posting, so the model isn't asked to remove somebody
        // from a conversation that is not a group.
        if (refuseOutsideGroup("lRemoveParticipant")) return;
        mChatModelConnection->invokeToModel([this, sipAddress]() { mChatModel->removeParticipant(sipAddress); });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lSetParticipantsAddresses, [this](QStringList addresses) {
        if (refuseOutsideGroup("lSetParticipantsAddresses")) return;
        mChatModelConnection->invokeToModel([this, addresses]() { mChatModel->setParticipantAddresses(addresses); });
    });
    mChatModelConnection->makeConnectToCore(&ChatCore::lToggleParticipantAdminStatus, [this](QString sipAddress) {
        if (refuseOutsideGroup("lToggleParticipantAdminStatus")) return;
        mChatModelConnection->invokeToModel(
                [this, sipAddress]() { mChatModel->toggleParticipantAdminStatus(sipAddress); });
    });
}

// Contacts name the peer: the index of the conversations' peers tells this one of its peer's contacts, one at a time.
void ChatCore::connectContacts(const QSharedPointer<ChatCore> &me) {
    // Without a CoreModel the conversation works but follows no contacts: mCoreModelConnection and
    // mContacts stay unset, which the destructor and setPeerAddressForModel allow for.
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    mCoreModelConnection = SafeConnection<ChatCore, CoreModel>::create(me, coreModel);
    const QString peer = getPeerAddressForModel();
    mContacts = ContactFollowers::get();
    // The index is held weakly, so a conversation doesn't keep it alive. The callback captures
    // this object, so the destructor withdraws it with forget().
    if (auto contacts = mContacts.lock())
        contacts->follow(
                me, peerKey(peer), !ToolModel::findFriendByAddress(peer),
                [this](const std::shared_ptr<talvio::Friend> &contact, bool removed) { updateInfo(contact, removed); });
    // A whole list of friends at once: the one of the peer's address, if the list has it.
    auto inList = [this](const std::shared_ptr<talvio::FriendList> &list) {
        // The peer's address is read at each call and not captured, because conferenceJoined may
        // have replaced it since the connection was made.
        auto peer = list ? ToolModel::interpretUrl(getPeerAddressForModel()) : nullptr;
        return peer ? list->findFriendByAddress(peer) : nullptr;
    };
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendsCreated,
                                             [this, inList](const std::shared_ptr<talvio::FriendList> &list) {
                                                 if (auto contact = inList(list)) updateInfo(contact, false);
                                             });
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendsRemoved,
                                             [this, inList](const std::shared_ptr<talvio::FriendList> &list) {
                                                 if (auto contact = inList(list)) updateInfo(contact, true);
                                             });
}

// ---- Accessors -----------------------------------------------------------------------------------------------------

void ChatCore::setTitle(const QString &title) {
    // The comparison matters beyond saving signals: the same title can arrive from a contact, the
    // subject or a joined conference, and bindings are then not evaluated again.
    if (mTitle == title) return;
    mTitle = title;
    Q_EMIT titleChanged(title);
}

void ChatCore::setAvatarUri(const QString &avatarUri) {
    if (mAvatarUri == avatarUri) return;
    mAvatarUri = avatarUri;
    Q_EMIT avatarUriChanged();
}

void ChatCore::setLastUpdatedTime(const QDateTime &time) {
    if (mLastUpdatedTime == time) return;
    mLastUpdatedTime = time;
    Q_EMIT lastUpdatedTimeChanged(time);
}

QString ChatCore::getLastMessageText() const { return mLastMessage ? mLastMessage->getText() : QString(); }

// Each call makes a new wrapper with no parent set here, sharing the message itself. Null when
// there is no last message, so callers have to test it.
ChatMessageGui *ChatCore::getLastMessage() const { return mLastMessage ? new ChatMessageGui(mLastMessage) : nullptr; }

TalvioEnums::ChatMessageState ChatCore::getLastMessageState() const {
    return mLastMessage ? mLastMessage->getMessageState() : TalvioEnums::ChatMessageState::StateIdle;
}

// Compares the objects and not the messages they stand for. lUpdateLastMessage has already
// filtered out a new object for the same message.
void ChatCore::setLastMessage(QSharedPointer<ChatMessageCore> message) {
    if (mLastMessage == message) return;
    // The old message has to be let go before the field is overwritten. Otherwise its state
    // changes would still be announced as changes of the last message, and a message set a second
    // time would be connected twice.
    if (mLastMessage) disconnect(mLastMessage.get(), &ChatMessageCore::messageStateChanged, this, nullptr);
    mLastMessage = message;
    if (mLastMessage)
        connect(mLastMessage.get(), &ChatMessageCore::messageStateChanged, this, &ChatCore::lastMessageChanged);
    Q_EMIT lastMessageChanged();
}

void ChatCore::setState(TalvioEnums::ChatRoomState state) {
    if (mState == state) return;
    mState = state;
    Q_EMIT chatRoomStateChanged();
}

// Reaching zero has a consequence: the constructor's connection then requests lMarkAsRead. From 3
// to 0 the request is sent once; from 0 to 0 it is not.
void ChatCore::setUnreadMessagesCount(int count) {
    if (mUnreadMessagesCount == count) return;
    mUnreadMessagesCount = count;
    Q_EMIT unreadMessagesCountChanged(count);
}

// Shares its signal with setComposingAddress. The composing handler calls this one first, so a
// slot run by this signal may see the new name beside the previous address.
void ChatCore::setComposingName(const QString &name) {
    if (mComposingName == name) return;
    mComposingName = name;
    Q_EMIT composingUserChanged();
}

void ChatCore::setComposingAddress(const QString &address) {
    if (mComposingAddress == address) return;
    mComposingAddress = address;
    Q_EMIT composingUserChanged();
}

void ChatCore::setIsReadOnly(bool readOnly) {
    if (mIsReadOnly == readOnly) return;
    mIsReadOnly = readOnly;
    Q_EMIT readOnlyChanged();
}

void ChatCore::setIsSecured(bool secured) {
    if (mIsSecured == secured) return;
    mIsSecured = secured;
    Q_EMIT isSecuredChanged();
}

void ChatCore::setSendingText(const QString &text) {
    if (mSendingText == text) return;
    mSendingText = text;
    Q_EMIT sendingTextChanged(text);
}

void ChatCore::keepRefusedComposition(const RefusedComposition &composition) {
    Thread::mustBeInMainThread(log().arg(QStringLiteral("keepRefusedComposition")));
    // Refused compositions are queued, so a second refusal doesn't overwrite the first before the
    // page has fetched it. One signal is sent for each.
    mRefusedCompositions.append(composition);
    Q_EMIT composedMessageRefused();
}

// Hands out the oldest composition and removes it, so it can be restored only once. After A and B
// were kept, the calls give A, then B, then an empty map, which tells the caller to stop.
QVariantMap ChatCore::takeRefusedComposition() {
    if (mRefusedCompositions.isEmpty()) return {};
    const RefusedComposition composition = mRefusedCompositions.takeFirst();
    // The "message" key is present even without a message and then holds a null pointer, so the
    // reader has to test its value and not its presence.
    return {{QStringLiteral("message"),
             QVariant::fromValue(composition.message ? new ChatMessageGui(composition.message) : nullptr)},
            {QStringLiteral("editing"), composition.editing},
            {QStringLiteral("text"), composition.text},
            {QStringLiteral("files"), composition.files}};
}

void ChatCore::setMeAdmin(bool admin) {
    if (mMeAdmin == admin) return;
    mMeAdmin = admin;
    Q_EMIT meAdminChanged();
}

QVariantList ChatCore::getParticipantsGui() const {
    QVariantList list;
    // The wrappers are new at each call, so comparing them between two calls says nothing about
    // the participants being the same.
    for (const auto &participant : mParticipants)
        list.append(QVariant::fromValue(new ParticipantGui(participant)));
    return list;
}

QStringList ChatCore::getParticipantsAddresses() const {
    QStringList list;
    // A missing participant gives an empty string and not a gap, so positions match mParticipants.
    // The user's own address is in the list too, in last place.
    for (const auto &participant : mParticipants)
        list.append(participant ? participant->getSipAddress() : QString());
    return list;
}

void ChatCore::setParticipants(QList<QSharedPointer<ParticipantCore>> participants) {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // No comparison here: the list is built from new objects at each update, so it would differ
    // anyway. The signal also makes the constructor's connection compute the security again.
    mParticipants = participants;
    Q_EMIT participantsChanged();
}

void ChatCore::setFileList(QList<QSharedPointer<ChatMessageContentCore>> list) {
    // Replaces the whole list and signals without comparing, so setting the same files again still
    // notifies the listeners.
    mFileList = list;
    Q_EMIT fileListChanged();
}
