/*
 * Runs operations on one chat room of the SIP core and turns the room's callbacks into Qt signals.
 * The methods work through mMonitor and, when there is no room, do nothing or return null, an
 * empty value, 0 or, for isReadOnly(), true. Some changes are announced right after the core call,
 * such as read, muted, ephemeral lifetimes and the participant list. Others, such as a new subject
 * or the room's deletion, reach receivers when the core calls the matching on... method. The
 * not-read lifetime has two sources, the settings and the room, which the ephemeral setters
 * reconcile.
 */
#include "chat/ChatModel.hpp"

#include "bridge/Thread.hpp"
#include "chat/ChatMessageContentModel.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/chat_message.hh"
#include "talvio/content.hh"
#include "talvio/core.hh"
#include "talvio/event_log.hh"
#include "talvio/factory.hh"

#include <QSet>

DEFINE_ABSTRACT_OBJECT(ChatModel)

namespace {
// Gives the URI without the display name, and an empty string for a null address.
// setParticipantAddresses() compares participants through this text form, so a change here also
// changes who counts as already present.
QString roomUriOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}
} // namespace

// Hands the room to the Listener base, then follows read notices and applies the configured
// not-read lifetime. A signal emitted during construction reaches nobody, because no receiver can
// be connected yet.
ChatModel::ChatModel(const std::shared_ptr<talvio::ChatRoom> &chatRoom, QObject *parent)
    : Listener<talvio::ChatRoom, talvio::ChatRoomListener>(chatRoom) {
    Q_UNUSED(parent) // held by its ChatCore in a shared pointer, never by a Qt parent
    Thread::mustBeInTalvioThread(getClassName());
    // Without a CoreModel the connection handle stays empty and messagesRead comes from
    // markAsRead() alone.
    if (auto coreModel = CoreModel::getInstance()) {
        mChatRoomReadConnection =
                connect(coreModel.get(), &CoreModel::chatRoomRead, this,
                        [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::ChatRoom> &room) {
                            // CoreModel's signal carries the room that was read, so the pointer
                            // comparison keeps the reads of other rooms out. The null test is
                            // needed because a null room would equal a null mMonitor.
                            if (room && room == mMonitor) Q_EMIT messagesRead();
                        });
    }
    // A room with ephemeral messages off is left alone. For the others,
    // setEphemeralNotReadLifetime() still ignores 0 and refuses values below -1, so neither
    // changes the room.
    if (chatRoom && chatRoom->ephemeralEnabled()) {
        auto settings = SettingsModel::getInstance();
        // A missing settings object counts the same as a setting of -1.
        const int notRead = settings ? settings->getEphemeralNotReadLifetime() : -1;
        // -1 is "not configured": the room keeps its own not-read lifetime.
        if (notRead != -1) setEphemeralNotReadLifetime(notRead);
    }
}

// The last shared reference has to be dropped on the Talvio thread, the same thread the
// constructor requires.
ChatModel::~ChatModel() {
    Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName());
    // Qt would cut the connection by itself, but only in the QObject destructor, when this class's
    // own part is already gone. Cutting it here keeps the lambda from running on a half-destroyed
    // model. Disconnecting an empty handle does nothing.
    disconnect(mChatRoomReadConnection);
}

// ---- Messages ------------------------------------------------------------------------------------------------------

std::shared_ptr<talvio::ChatMessage> ChatModel::createTextMessage(const QString &text) {
    return mMonitor ? mMonitor->createMessageFromUtf8(Utils::toCoreString(text)) : nullptr;
}

// Builds one message out of several parts. No room or a failed creation gives null. Otherwise the
// result is a message even when there was nothing to put in it, so a caller that must not send
// empty messages has to check its input first.
std::shared_ptr<talvio::ChatMessage>
ChatModel::createMessage(const QString &text, const QList<std::shared_ptr<ChatMessageContentModel>> &contents) {
    if (!mMonitor) return nullptr;
    auto message = mMonitor->createEmptyMessage();
    if (!message) return nullptr;
    // Each model is unwrapped to its core content. A null entry or one without content is skipped,
    // so three entries of which one is null give two file parts.
    for (const auto &content : contents)
        if (content && content->getContent()) message->addFileContent(content->getContent());
    // An empty text adds no part, which keeps a files-only message free of a blank text. A text of
    // spaces is not empty and is added.
    if (!text.isEmpty()) message->addUtf8TextContent(Utils::toCoreString(text));
    return message;
}

// Only the room is checked here; the message is passed on to the core as given.
std::shared_ptr<talvio::ChatMessage>
ChatModel::createReplyMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    return mMonitor ? mMonitor->createReplyMessage(message) : nullptr;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createForwardMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    return mMonitor ? mMonitor->createForwardMessage(message) : nullptr;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createReplacesMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    return mMonitor ? mMonitor->createReplacesMessage(message) : nullptr;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createVoiceRecordingMessage(const std::shared_ptr<talvio::Recorder> &recorder) {
    return mMonitor ? mMonitor->createVoiceRecordingMessage(recorder) : nullptr;
}

// ---- Reading the room ----------------------------------------------------------------------------------------------

QString ChatModel::getTitle() const {
    if (!mMonitor) return QString();
    // The first capability that matches wins, so the order of the tests matters: a room that is
    // both one-to-one (32) and conference (4) shows its participant's name and not its subject.
    if (mMonitor->hasCapability(CapabilityBasic)) return ToolModel::getDisplayName(mMonitor->getPeerAddress());
    if (mMonitor->hasCapability(CapabilityOneToOne)) {
        auto participants = mMonitor->getParticipants();
        // front() on an empty list is undefined behaviour, so emptiness is tested first. A
        // one-to-one room without a participant gets an empty title and does not fall through to
        // the subject.
        if (participants.empty() || !participants.front()) return QString();
        return ToolModel::getDisplayName(participants.front()->getAddress());
    }
    if (mMonitor->hasCapability(CapabilityConference)) return Utils::fromCoreString(mMonitor->getSubject());
    // Reached by a room that has none of the three capabilities.
    return QString();
}

QString ChatModel::getIdentifier() const {
    return mMonitor ? Utils::fromCoreString(mMonitor->getIdentifier()) : QString();
}

QString ChatModel::getPeerAddress() const { return mMonitor ? roomUriOf(mMonitor->getPeerAddress()) : QString(); }

QString ChatModel::getLocalAddress() const { return mMonitor ? roomUriOf(mMonitor->getLocalAddress()) : QString(); }

talvio::ChatRoom::State ChatModel::getState() const {
    return mMonitor ? mMonitor->getState() : talvio::ChatRoom::State::None;
}

unsigned int ChatModel::getCapabilities() const { return mMonitor ? mMonitor->getCapabilities() : 0; }

bool ChatModel::hasCapability(int mask) const { return mMonitor && mMonitor->hasCapability(mask); }

int ChatModel::getUnreadMessagesCount() const { return mMonitor ? mMonitor->getUnreadMessagesCount() : 0; }

QDateTime ChatModel::getLastUpdateTime() const {
    return QDateTime::fromSecsSinceEpoch(mMonitor ? qint64(mMonitor->getLastUpdateTime()) : 0);
}

std::shared_ptr<talvio::ChatMessage> ChatModel::getLastMessageInHistory() const {
    return mMonitor ? mMonitor->getLastMessageInHistory() : nullptr;
}

int ChatModel::getEphemeralLifetime() const { return mMonitor ? int(mMonitor->getEphemeralLifetime()) : 0; }

int ChatModel::getEphemeralNotReadLifetime() const {
    return mMonitor ? int(mMonitor->getEphemeralNotReadLifetime()) : 0;
}

// Asks the core for events filtered to chat messages and unwraps each one. Null events and events
// without a message are dropped, so positions in this list do not line up with those in
// getHistoryEvents().
std::list<std::shared_ptr<talvio::ChatMessage>> ChatModel::getHistory() const {
    std::list<std::shared_ptr<talvio::ChatMessage>> messages;
    if (!mMonitor) return messages;
    for (const auto &event : mMonitor->getHistory(0, int(talvio::ChatRoom::HistoryFilter::ChatMessage)))
        if (auto message = event ? event->getChatMessage() : nullptr) messages.push_back(message);
    return messages;
}

std::list<std::shared_ptr<talvio::EventLog>> ChatModel::getHistoryEvents() const {
    return mMonitor ? mMonitor->getHistoryEvents(0) : std::list<std::shared_ptr<talvio::EventLog>>();
}

std::list<std::shared_ptr<talvio::EventLog>> ChatModel::getHistoryRangeEvents(int begin, int end) const {
    return mMonitor ? mMonitor->getHistoryRangeEvents(begin, end) : std::list<std::shared_ptr<talvio::EventLog>>();
}

std::list<std::shared_ptr<talvio::EventLog>>
ChatModel::getHistoryRangeBetween(const std::shared_ptr<talvio::EventLog> &first,
                                  const std::shared_ptr<talvio::EventLog> &last, unsigned int filters) const {
    return mMonitor ? mMonitor->getHistoryRangeBetween(first, last, filters)
                    : std::list<std::shared_ptr<talvio::EventLog>>();
}

std::list<std::shared_ptr<talvio::EventLog>>
ChatModel::getHistoryRangeNear(unsigned int before, unsigned int after, const std::shared_ptr<talvio::EventLog> &event,
                               unsigned int filters) const {
    return mMonitor ? mMonitor->getHistoryRangeNear(before, after, event, filters)
                    : std::list<std::shared_ptr<talvio::EventLog>>();
}

int ChatModel::getHistoryEventsSize() const { return mMonitor ? mMonitor->getHistoryEventsSize() : 0; }

std::list<std::shared_ptr<talvio::Content>> ChatModel::getDocumentContents() const {
    return mMonitor ? mMonitor->getDocumentContents() : std::list<std::shared_ptr<talvio::Content>>();
}

std::list<std::shared_ptr<talvio::Content>> ChatModel::getMediaContents() const {
    return mMonitor ? mMonitor->getMediaContents() : std::list<std::shared_ptr<talvio::Content>>();
}

std::shared_ptr<talvio::EventLog>
ChatModel::searchChatMessageByText(const QString &text, const std::shared_ptr<const talvio::EventLog> &from,
                                   bool forward) const {
    if (!mMonitor) return nullptr;
    // Down is the core's direction towards newer events, Up towards older ones.
    return mMonitor->searchChatMessageByText(Utils::toCoreString(text), from,
                                             forward ? talvio::ChatRoom::SearchDirection::Down
                                                     : talvio::ChatRoom::SearchDirection::Up);
}

// Goes from the room's local address to the account and on to its parameters. Each step gives null
// when the one before it did, so no room, no matching account and no parameters all end as false.
bool ChatModel::isEncryptionMandatory() const {
    auto account = mMonitor ? ToolModel::findAccount(mMonitor->getLocalAddress()) : nullptr;
    auto params = account ? account->getParams() : nullptr;
    return params && params->getInstantMessagingEncryptionMandatory();
}

bool ChatModel::isReadOnly() const {
    // Without a room no message can be created, so the answer is read-only.
    if (!mMonitor) return true;
    // The account is looked up only for a writable room that is not encrypted. If that account
    // demands encryption, the test gives false || (true && true), so read-only; with the same
    // account an encrypted room stays writable.
    return mMonitor->isReadOnly() || (!mMonitor->hasCapability(CapabilityEncrypted) && isEncryptionMandatory());
}

// ---- Changing the room ---------------------------------------------------------------------------------------------

void ChatModel::composeTextMessage() {
    if (mMonitor) mMonitor->composeTextMessage();
}

void ChatModel::markAsRead() {
    if (!mMonitor) return;
    mMonitor->markAsRead();
    // Emitted after the core call, so a receiver that asks for the unread count gets the value
    // from after the marking.
    Q_EMIT messagesRead();
}

void ChatModel::deleteHistory() {
    if (!mMonitor) return;
    // Done before the core deletes anything, so the alias record is gone even if the history then
    // stays.
    if (auto coreModel = CoreModel::getInstance()) coreModel->removeAliasRecord(mMonitor);
    mMonitor->deleteHistory();
    // The core's own count decides the outcome: a single remaining event is enough to hold back
    // historyDeleted. A history that was empty from the start gives 0 and is reported as deleted.
    if (mMonitor->getHistoryEventsSize() != 0) {
        qWarning().noquote() << log().arg("The history of %1 could not be deleted").arg(getIdentifier());
        Q_EMIT historyDeletionFailed();
        return;
    }
    Q_EMIT historyDeleted();
}

void ChatModel::deleteMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    if (!mMonitor || !message) return;
    // The record is looked up by room, not by message, so deleting one message affects the record
    // of the whole room.
    if (auto coreModel = CoreModel::getInstance()) coreModel->removeAliasRecord(mMonitor);
    mMonitor->deleteMessage(message);
}

// The core deletes the room, not the room itself. Nothing is emitted here and mMonitor is not
// cleared; deleted() comes from onStateChanged() once the room reports the Deleted state.
void ChatModel::deleteChatRoom() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (core && mMonitor) core->deleteChatRoom(mMonitor);
}

void ChatModel::leave() {
    if (mMonitor) mMonitor->leave();
}

// The new subject is not announced here; subjectChanged comes from onSubjectChanged() when the
// core reports it.
void ChatModel::setSubject(const QString &subject) {
    if (mMonitor) mMonitor->setSubject(Utils::toCoreString(subject));
}

void ChatModel::setMuted(bool muted) {
    if (!mMonitor) return;
    mMonitor->setMuted(muted);
    Q_EMIT mutedChanged(muted);
}

void ChatModel::setEphemeralLifetime(int seconds) {
    // Tested before the room, so a negative value is logged even when there is none. As a 32-bit
    // unsigned number, -1 would be 4294967295 seconds, about 136 years.
    if (seconds < 0) {
        // No lifetime: it would wrap into a huge one.
        qWarning().noquote() << log().arg("Ephemeral lifetime %1 refused, the room's own is kept").arg(seconds);
        return;
    }
    if (!mMonitor) return;
    if (seconds != 0) {
        auto settings = SettingsModel::getInstance();
        long notRead = settings ? settings->getEphemeralNotReadLifetime() : -1;
        // -1 asks for the room's own; a value below that is no lifetime (it would wrap into a huge one).
        if (notRead < -1)
            qWarning().noquote()
                    << log().arg("Ephemeral not-read lifetime %1 refused, the room's own is kept").arg(notRead);
        // Both -1 and a refused value end up here. With seconds at 3600, a setting of -1 and a
        // room value of 86400, the next call is activateEphemeral(3600, 86400); with a setting of
        // 600 it is activateEphemeral(3600, 600).
        if (notRead < 0) notRead = mMonitor->getEphemeralNotReadLifetime();
        // One call sets both lifetimes, which is why a not-read value has to be found although the
        // caller gave only the other one.
        mMonitor->activateEphemeral(static_cast<unsigned int>(seconds), static_cast<unsigned int>(notRead));
    } else {
        mMonitor->deactivateEphemeral();
    }
    // Both signals follow every accepted call, whether or not the value is new: 3600 gives 3600
    // and true, 0 gives 0 and false.
    Q_EMIT ephemeralLifetimeChanged(seconds);
    Q_EMIT ephemeralEnableChanged(seconds != 0);
}

void ChatModel::setEphemeralNotReadLifetime(int seconds) {
    if (seconds < 0) {
        qWarning().noquote()
                << log().arg("Ephemeral not-read lifetime %1 refused, the room's own is kept").arg(seconds);
        return;
    }
    // Going on with a room lifetime of 0 would activate ephemeral messages with no lifetime.
    // Unlike a negative value, 0 seconds is dropped without a warning.
    if (!mMonitor || seconds == 0 || mMonitor->getEphemeralLifetime() == 0) return;
    // Activation takes both values, so the current lifetime is passed back unchanged: in a room at
    // 3600, a request for 600 becomes activateEphemeral(3600, 600).
    mMonitor->activateEphemeral(static_cast<unsigned int>(mMonitor->getEphemeralLifetime()),
                                static_cast<unsigned int>(seconds));
    Q_EMIT ephemeralNotReadLifetimeChanged(seconds);
}

// Brings the room in line with the list in two passes: participants not listed are removed, then
// listed addresses not yet present are added. With a and b in the room and b, c, c requested, a is
// removed, b is left untouched and c is added once.
void ChatModel::setParticipantAddresses(const QStringList &addresses) {
    if (!mMonitor) return;
    // The set drops duplicates, and what remains in it after the first pass is what has to be
    // added. Texts are compared as they stand, so addresses must be written the way
    // asStringUriOnly() writes them. Any other spelling of a present participant would have them
    // removed and then added again.
    QSet<QString> wanted(addresses.begin(), addresses.end());
    bool changed = false;
    bool success = true;
    for (const auto &participant : mMonitor->getParticipants()) {
        const QString text = participant ? roomUriOf(participant->getAddress()) : QString();
        // remove() returns true if the address was listed, so this one call both keeps the
        // participant and crosses the address off.
        if (wanted.remove(text)) continue;
        mMonitor->removeParticipants({participant});
        changed = true;
    }
    // Crosses off the local user's own address, so that a list containing it does not try to add
    // them as a participant.
    if (auto me = mMonitor->getMe()) wanted.remove(roomUriOf(me->getAddress()));
    for (const QString &text : std::as_const(wanted)) {
        auto address = talvio::Factory::get()->createAddress(Utils::toCoreString(text));
        // A text that gives no address is skipped and does not count as a change.
        if (!address) continue;
        // Addresses are added one per call, so a refusal of one does not hold up the rest.
        if (!mMonitor->addParticipants({address})) success = false;
        changed = true;
    }
    // One signal covers the whole update, and none is sent when the room already matched the list.
    if (changed) Q_EMIT participantAddressesChanged(mMonitor, success);
}

namespace {
// Returns the first participant whose URI equals the text exactly, or null. The room must not be
// null; both callers test mMonitor first. The wanted text is converted once up front, so the loop
// compares core strings directly.
std::shared_ptr<talvio::Participant> findParticipant(const std::shared_ptr<talvio::ChatRoom> &room,
                                                     const QString &address) {
    const std::string wanted = Utils::toCoreString(address);
    for (const auto &participant : room->getParticipants()) {
        auto participantAddress = participant ? participant->getAddress() : nullptr;
        if (participantAddress && participantAddress->asStringUriOnly() == wanted) return participant;
    }
    return nullptr;
}
} // namespace

// An address that matches no participant is ignored without a log entry.
void ChatModel::removeParticipant(const QString &address) {
    if (!mMonitor) return;
    if (auto participant = findParticipant(mMonitor, address)) mMonitor->removeParticipant(participant);
}

// Asks for the opposite of what isAdmin() says at this moment. If a second call comes before the
// first has taken effect, both ask for the same status.
void ChatModel::toggleParticipantAdminStatus(const QString &address) {
    if (!mMonitor) return;
    if (auto participant = findParticipant(mMonitor, address))
        mMonitor->setParticipantAdminStatus(participant, !participant->isAdmin());
}

// ---- Listener callbacks --------------------------------------------------------------------------------------------

void ChatModel::onIsComposingReceived(const RoomPtr &chatRoom,
                                      const std::shared_ptr<const talvio::Address> &remoteAddress, bool isComposing) {
    Q_EMIT isComposingReceived(chatRoom, remoteAddress, isComposing);
}
// Carries the message itself, where onChatMessageReceived() below carries an entry of the event
// log.
void ChatModel::onMessageReceived(const RoomPtr &chatRoom, const std::shared_ptr<talvio::ChatMessage> &message) {
    Q_EMIT messageReceived(chatRoom, message);
}
void ChatModel::onMessagesReceived(const RoomPtr &chatRoom,
                                   const std::list<std::shared_ptr<talvio::ChatMessage>> &chatMessages) {
    Q_EMIT messagesReceived(chatRoom, chatMessages);
}
void ChatModel::onNewEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT newEvent(chatRoom, eventLog);
}
void ChatModel::onNewEvents(const RoomPtr &chatRoom, const std::list<std::shared_ptr<talvio::EventLog>> &eventLogs) {
    Q_EMIT newEvents(chatRoom, eventLogs);
}
void ChatModel::onChatMessageReceived(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT chatMessageReceived(chatRoom, eventLog);
}
void ChatModel::onChatMessagesReceived(const RoomPtr &chatRoom,
                                       const std::list<std::shared_ptr<talvio::EventLog>> &eventLogs) {
    Q_EMIT chatMessagesReceived(chatRoom, eventLogs);
}
void ChatModel::onChatMessageSending(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT chatMessageSending(chatRoom, eventLog);
}
void ChatModel::onChatMessageSent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT chatMessageSent(chatRoom, eventLog);
}
void ChatModel::onParticipantAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT participantAdded(chatRoom, eventLog);
}
void ChatModel::onParticipantRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT participantRemoved(chatRoom, eventLog);
}
void ChatModel::onParticipantAdminStatusChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT participantAdminStatusChanged(chatRoom, eventLog);
}
void ChatModel::onStateChanged(const RoomPtr &chatRoom, talvio::ChatRoom::State newState) {
    Q_EMIT stateChanged(chatRoom, newState);
    // This is the one place that emits deleted(). It comes after stateChanged, so directly
    // connected receivers of stateChanged have finished by then.
    if (newState == talvio::ChatRoom::State::Deleted) Q_EMIT deleted();
}
void ChatModel::onSecurityEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT securityEvent(chatRoom, eventLog);
}
void ChatModel::onSubjectChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT subjectChanged(chatRoom, eventLog);
}
void ChatModel::onUndecryptableMessageReceived(const RoomPtr &chatRoom,
                                               const std::shared_ptr<talvio::ChatMessage> &message) {
    Q_EMIT undecryptableMessageReceived(chatRoom, message);
}
void ChatModel::onParticipantDeviceAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT participantDeviceAdded(chatRoom, eventLog);
}
void ChatModel::onParticipantDeviceRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT participantDeviceRemoved(chatRoom, eventLog);
}
void ChatModel::onParticipantDeviceMediaAvailabilityChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT participantDeviceMediaAvailabilityChanged(chatRoom, eventLog);
}
void ChatModel::onConferenceJoined(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT conferenceJoined(chatRoom, eventLog);
}
void ChatModel::onConferenceLeft(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT conferenceLeft(chatRoom, eventLog);
}
void ChatModel::onEphemeralEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT ephemeralEvent(chatRoom, eventLog);
}
void ChatModel::onEphemeralMessageTimerStarted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT ephemeralMessageTimerStarted(chatRoom, eventLog);
}
void ChatModel::onEphemeralMessageDeleted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {
    Q_EMIT ephemeralMessageDeleted(chatRoom, eventLog);
}
void ChatModel::onConferenceAddressGeneration(const RoomPtr &chatRoom) { Q_EMIT conferenceAddressGeneration(chatRoom); }
void ChatModel::onParticipantRegistrationSubscriptionRequested(
        const RoomPtr &chatRoom, const std::shared_ptr<const talvio::Address> &participantAddress) {
    Q_EMIT participantRegistrationSubscriptionRequested(chatRoom, participantAddress);
}
void ChatModel::onParticipantRegistrationUnsubscriptionRequested(
        const RoomPtr &chatRoom, const std::shared_ptr<const talvio::Address> &participantAddress) {
    Q_EMIT participantRegistrationUnsubscriptionRequested(chatRoom, participantAddress);
}
void ChatModel::onChatMessageShouldBeStored(const RoomPtr &chatRoom,
                                            const std::shared_ptr<talvio::ChatMessage> &message) {
    Q_EMIT chatMessageShouldBeStored(chatRoom, message);
}
void ChatModel::onChatMessageParticipantImdnStateChanged(
        const RoomPtr &chatRoom, const std::shared_ptr<talvio::ChatMessage> &message,
        const std::shared_ptr<const talvio::ParticipantImdnState> &state) {
    Q_EMIT chatMessageParticipantImdnStateChanged(chatRoom, message, state);
}
// Not the same as messagesRead, which comes from CoreModel's signal and from markAsRead(); this
// one passes on the room listener's own callback.
void ChatModel::onChatRoomRead(const RoomPtr &chatRoom) { Q_EMIT chatRoomRead(chatRoom); }
void ChatModel::onNewMessageReaction(const RoomPtr &, const std::shared_ptr<talvio::ChatMessage> &,
                                     const std::shared_ptr<const talvio::ChatMessageReaction> &) {}
