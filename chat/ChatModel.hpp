/*
 * Declares the interface between a chat room of the SIP core and its Qt receivers. Control runs
 * both ways: callers act on the room through the methods, and the core calls the on... overrides,
 * which pass news on as signals. Many changes therefore take two steps, a call and a later signal,
 * and a receiver should wait for the signal before it shows the new state. The class holds no copy
 * of the room's data, only the handle of one connection. Objects have to be created and destroyed
 * on the Talvio thread.
 */
#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/chat_room.hh"
#include "talvio/participant.hh"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>

class ChatMessageContentModel;
namespace talvio {
// These too appear only behind shared pointers. chat_room.hh and participant.hh are included in
// full because ChatRoom::State and ParticipantDevice::State are nested types, which a forward
// declaration cannot reach, and because ChatRoomListener is a base class.
class Address;
class ChatMessage;
class ChatMessageReaction;
class Content;
class EventLog;
class ParticipantImdnState;
class Recorder;
} // namespace talvio

// SIP-core-thread side of one conversation: the talvio::ChatRoom (the Listener base's monitored object). It runs the
// room's operations for the rest of the program and re-emits the room's callbacks as signals of the same name.
// Messages it creates come back unsent: the caller sends them. Every getter asks the SIP core again.
class ChatModel : public Listener<talvio::ChatRoom, talvio::ChatRoomListener>,
                  public talvio::ChatRoomListener,
                  public AbstractObject {
    Q_OBJECT
public:
    // parent has no effect, so deleting it does not delete the model.
    explicit ChatModel(const std::shared_ptr<talvio::ChatRoom> &chatRoom, QObject *parent = nullptr);
    ~ChatModel() override;

    // Capability bits of a room.
    static constexpr int CapabilityBasic = 1;
    // Each value is a single bit, so the number from getCapabilities() can hold several: an
    // encrypted conference room has at least 4 + 64 = 68.
    static constexpr int CapabilityConference = 4;
    static constexpr int CapabilityOneToOne = 32;
    // Test for the bit and not for the whole number, since a room can have other bits set as well.
    static constexpr int CapabilityEncrypted = 64;

    // ---- Messages ------------------------------------------------------------------------------------------------
    std::shared_ptr<talvio::ChatMessage> createTextMessage(const QString &text);
    // Files first, in list order, then the text when there is one.
    std::shared_ptr<talvio::ChatMessage> createMessage(const QString &text,
                                                       const QList<std::shared_ptr<ChatMessageContentModel>> &contents);
    // This method and the next three differ in the core call they make and in its argument; each
    // gives null when there is no room.
    std::shared_ptr<talvio::ChatMessage> createReplyMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    std::shared_ptr<talvio::ChatMessage> createForwardMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    std::shared_ptr<talvio::ChatMessage> createReplacesMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    std::shared_ptr<talvio::ChatMessage> createVoiceRecordingMessage(const std::shared_ptr<talvio::Recorder> &recorder);

    // ---- Reading the room ------------------------------------------------------------------------------------------
    // By capability: basic, the peer's display name; one-to-one, the first participant's; group, the subject.
    QString getTitle() const;
    // Empty without a room. deleteHistory() names the room by it in its warning.
    QString getIdentifier() const;
    // A bare URI without a display name; getTitle() gives the text to show.
    QString getPeerAddress() const;
    // The account's side of the conversation: isEncryptionMandatory() finds the account by the
    // same address.
    QString getLocalAddress() const;
    // None is also the answer when there is no room, so it does not prove that a room exists.
    talvio::ChatRoom::State getState() const;
    // The raw bits behind the Capability constants; 0, so no capability, without a room.
    unsigned int getCapabilities() const;
    // mask is one of the Capability constants. How several bits in one mask are judged is up to
    // the core, so test them one at a time.
    bool hasCapability(int mask) const;
    // 0 means either that nothing is unread or that there is no room.
    int getUnreadMessagesCount() const;
    // Without a room the result is the epoch itself, which is a valid QDateTime, so isValid() does
    // not reveal the missing room.
    QDateTime getLastUpdateTime() const;
    // Null without a room, so test the result before using it.
    std::shared_ptr<talvio::ChatMessage> getLastMessageInHistory() const;
    // In seconds, the unit that setEphemeralLifetime() takes; 0 without a room.
    int getEphemeralLifetime() const;
    // Also in seconds. setEphemeralLifetime() falls back on the room's value when the settings
    // give no usable one.
    int getEphemeralNotReadLifetime() const;
    // The chat messages of the whole history, oldest first.
    std::list<std::shared_ptr<talvio::ChatMessage>> getHistory() const;
    // No message filter is applied, so getChatMessage() of an entry can be null.
    std::list<std::shared_ptr<talvio::EventLog>> getHistoryEvents() const;
    // Positions counted from the newest (0), returned oldest first.
    std::list<std::shared_ptr<talvio::EventLog>> getHistoryRangeEvents(int begin, int end) const;
    // filters limits the kinds of events returned. Whether the two end events are part of the
    // result is decided by the core.
    std::list<std::shared_ptr<talvio::EventLog>> getHistoryRangeBetween(const std::shared_ptr<talvio::EventLog> &first,
                                                                        const std::shared_ptr<talvio::EventLog> &last,
                                                                        unsigned int filters) const;
    // Works around one known event, where getHistoryRangeBetween() needs both ends.
    std::list<std::shared_ptr<talvio::EventLog>> getHistoryRangeNear(unsigned int before, unsigned int after,
                                                                     const std::shared_ptr<talvio::EventLog> &event,
                                                                     unsigned int filters) const;
    // Counts events and not messages, so it can be larger than the length of getHistory().
    // deleteHistory() takes 0 as the sign that the history is gone.
    int getHistoryEventsSize() const;
    std::list<std::shared_ptr<talvio::Content>> getDocumentContents() const;
    std::list<std::shared_ptr<talvio::Content>> getMediaContents() const;
    // The nearest message event matching text from the event (the whole history without one), forward meaning
    // towards the newer events.
    std::shared_ptr<talvio::EventLog> searchChatMessageByText(const QString &text,
                                                              const std::shared_ptr<const talvio::EventLog> &from,
                                                              bool forward) const;
    // Whether the local account requires encrypted instant messages.
    bool isEncryptionMandatory() const;
    // The one read-only rule: the room itself is read-only, or it is not encrypted while its account requires
    // encrypted instant messages.
    bool isReadOnly() const;

    // ---- Changing the room ---------------------------------------------------------------------------------------
    void composeTextMessage();
    // Marks the room as read in the core and then emits messagesRead; without a room neither
    // happens.
    void markAsRead();
    // Deletes the history; historyDeleted follows only once the SIP core's history is empty.
    void deleteHistory();
    // Emits no signal of its own, so a caller that keeps a list has to take the message out
    // itself. A null message is ignored.
    void deleteMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    // Only asks for the deletion; connect to deleted() to learn that it is done. Without a core
    // nothing happens.
    void deleteChatRoom();
    // Emits nothing itself; what follows is passed on when the core calls overrides such as
    // onConferenceLeft() or onStateChanged().
    void leave();
    void setSubject(const QString &subject);
    // mutedChanged follows directly from this call and not from a callback of the core.
    void setMuted(bool muted);
    // 0 switches ephemeral messages off and a positive value switches them on. A negative one is
    // logged, changes nothing and emits nothing.
    void setEphemeralLifetime(int seconds);
    // Works only on a room whose ephemeral lifetime is not 0, so set that first:
    // setEphemeralLifetime(3600) and then this with 600 asks the core for 3600 and 600. In the
    // other order, a not-read value from the settings would replace the 600.
    void setEphemeralNotReadLifetime(int seconds);
    // Takes the complete list wanted, not a list of additions: whoever is left out is removed, and
    // an empty list removes every participant.
    void setParticipantAddresses(const QStringList &addresses);
    // Pass the bare URI; with a display name in the text the lookup finds nobody and the call does
    // nothing.
    void removeParticipant(const QString &address);
    // Flips whatever status the participant has, so it is not the way to bring about a particular
    // one without reading the current status first.
    void toggleParticipantAdminStatus(const QString &address);

    // ---- talvio::ChatRoomListener --------------------------------------------------------------------------------
    void onIsComposingReceived(const RoomPtr &chatRoom, const std::shared_ptr<const talvio::Address> &remoteAddress,
                               bool isComposing) override;
    // The overrides are the core's way in. Calling one by hand would emit its signal although
    // nothing happened in the room.
    void onMessageReceived(const RoomPtr &chatRoom, const std::shared_ptr<talvio::ChatMessage> &message) override;
    void onMessagesReceived(const RoomPtr &chatRoom,
                            const std::list<std::shared_ptr<talvio::ChatMessage>> &chatMessages) override;
    void onNewEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onNewEvents(const RoomPtr &chatRoom, const std::list<std::shared_ptr<talvio::EventLog>> &eventLogs) override;
    void onChatMessageReceived(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onChatMessagesReceived(const RoomPtr &chatRoom,
                                const std::list<std::shared_ptr<talvio::EventLog>> &eventLogs) override;
    void onChatMessageSending(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onChatMessageSent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onParticipantAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onParticipantRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onParticipantAdminStatusChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onStateChanged(const RoomPtr &chatRoom, talvio::ChatRoom::State newState) override;
    void onSecurityEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onSubjectChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onUndecryptableMessageReceived(const RoomPtr &chatRoom,
                                        const std::shared_ptr<talvio::ChatMessage> &message) override;
    void onParticipantDeviceAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onParticipantDeviceRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onParticipantDeviceMediaAvailabilityChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onConferenceJoined(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onConferenceLeft(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onEphemeralEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onEphemeralMessageTimerStarted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onEphemeralMessageDeleted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) override;
    void onConferenceAddressGeneration(const RoomPtr &chatRoom) override;
    void onParticipantRegistrationSubscriptionRequested(
            const RoomPtr &chatRoom, const std::shared_ptr<const talvio::Address> &participantAddress) override;
    void onParticipantRegistrationUnsubscriptionRequested(
            const RoomPtr &chatRoom, const std::shared_ptr<const talvio::Address> &participantAddress) override;
    void onChatMessageShouldBeStored(const RoomPtr &chatRoom,
                                     const std::shared_ptr<talvio::ChatMessage> &message) override;
    void
    onChatMessageParticipantImdnStateChanged(const RoomPtr &chatRoom,
                                             const std::shared_ptr<talvio::ChatMessage> &message,
                                             const std::shared_ptr<const talvio::ParticipantImdnState> &state) override;
    void onChatRoomRead(const RoomPtr &chatRoom) override;
    // Reactions are followed per message.
    void onNewMessageReaction(const RoomPtr &chatRoom, const std::shared_ptr<talvio::ChatMessage> &message,
                              const std::shared_ptr<const talvio::ChatMessageReaction> &reaction) override;

Q_SIGNALS:
    // This signal and those down to ephemeralNotReadLifetimeChanged carry no room, so a receiver
    // that serves several models has to know which one it is connected to.
    void historyDeleted();
    // Has two sources, markAsRead() and CoreModel's chatRoomRead for this room, so one read may be
    // announced twice and handlers should tolerate a repeat.
    void messagesRead();
    // The model does not delete itself at this point; its holder has to let go of it.
    void deleted();
    // Carries the requested value, and is sent even if the room already had it.
    void mutedChanged(bool muted);
    // Follows ephemeralLifetimeChanged at once and is false for a lifetime of 0.
    void ephemeralEnableChanged(bool enable);
    void ephemeralLifetimeChanged(int time);
    // Emitted only by setEphemeralNotReadLifetime(). setEphemeralLifetime() can pass on a
    // different not-read value without this signal, so read the getter again after a lifetime
    // change.
    void ephemeralNotReadLifetimeChanged(int time);
    // success is false if at least one addition was refused, though others may have gone through.
    // Removals and texts that gave no address have no influence on it.
    void participantAddressesChanged(const std::shared_ptr<talvio::ChatRoom> &chatRoom, bool success);
    void isComposingReceived(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                             const std::shared_ptr<const talvio::Address> &remoteAddress, bool isComposing);
    // The shared pointers keep the room and the message alive until a queued receiver on another
    // thread has handled them. Such a connection also needs the argument types to be known to Qt's
    // meta-type system.
    void messageReceived(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                         const std::shared_ptr<talvio::ChatMessage> &message);
    void messagesReceived(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                          const std::list<std::shared_ptr<talvio::ChatMessage>> &chatMessages);
    // The single-event signals carry a pointer to a const entry, the list signals pointers to
    // non-const ones. A handler shared by both should take the const form, to which the other
    // converts.
    void newEvent(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                  const std::shared_ptr<const talvio::EventLog> &eventLog);
    void newEvents(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                   const std::list<std::shared_ptr<talvio::EventLog>> &eventLogs);
    void chatMessageReceived(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                             const std::shared_ptr<const talvio::EventLog> &eventLog);
    void chatMessagesReceived(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                              const std::list<std::shared_ptr<talvio::EventLog>> &eventLogs);
    void chatMessageSending(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                            const std::shared_ptr<const talvio::EventLog> &eventLog);
    void chatMessageSent(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                         const std::shared_ptr<const talvio::EventLog> &eventLog);
    void participantAdded(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                          const std::shared_ptr<const talvio::EventLog> &eventLog);
    void participantRemoved(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                            const std::shared_ptr<const talvio::EventLog> &eventLog);
    void participantAdminStatusChanged(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                       const std::shared_ptr<const talvio::EventLog> &eventLog);
    void stateChanged(const std::shared_ptr<talvio::ChatRoom> &chatRoom, talvio::ChatRoom::State newState);
    void securityEvent(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                       const std::shared_ptr<const talvio::EventLog> &eventLog);
    void subjectChanged(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                        const std::shared_ptr<const talvio::EventLog> &eventLog);
    void undecryptableMessageReceived(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                      const std::shared_ptr<talvio::ChatMessage> &message);
    void participantDeviceAdded(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                const std::shared_ptr<const talvio::EventLog> &eventLog);
    void participantDeviceRemoved(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                  const std::shared_ptr<const talvio::EventLog> &eventLog);
    void participantDeviceStateChanged(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                       const std::shared_ptr<const talvio::EventLog> &eventLog,
                                       talvio::ParticipantDevice::State state);
    void participantDeviceMediaAvailabilityChanged(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                                   const std::shared_ptr<const talvio::EventLog> &eventLog);
    void conferenceJoined(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                          const std::shared_ptr<const talvio::EventLog> &eventLog);
    void conferenceLeft(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                        const std::shared_ptr<const talvio::EventLog> &eventLog);
    void ephemeralEvent(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                        const std::shared_ptr<const talvio::EventLog> &eventLog);
    void ephemeralMessageTimerStarted(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                      const std::shared_ptr<const talvio::EventLog> &eventLog);
    void ephemeralMessageDeleted(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                 const std::shared_ptr<const talvio::EventLog> &eventLog);
    void conferenceAddressGeneration(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    void participantRegistrationSubscriptionRequested(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                                      const std::shared_ptr<const talvio::Address> &participantAddress);
    void
    participantRegistrationUnsubscriptionRequested(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                                   const std::shared_ptr<const talvio::Address> &participantAddress);
    void chatMessageShouldBeStored(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                   const std::shared_ptr<talvio::ChatMessage> &message);
    // The state concerns a single participant, so one message in a group can bring several of
    // these.
    void chatMessageParticipantImdnStateChanged(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                                const std::shared_ptr<talvio::ChatMessage> &message,
                                                const std::shared_ptr<const talvio::ParticipantImdnState> &state);
    void chatRoomRead(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    void newMessageReaction(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                            const std::shared_ptr<talvio::ChatMessage> &message,
                            const std::shared_ptr<const talvio::ChatMessageReaction> &reaction);

private:
    // Stays empty when there was no CoreModel at construction. It is kept so that the destructor
    // can cut this one connection early.
    QMetaObject::Connection mChatRoomReadConnection;

    // Goes together with DEFINE_ABSTRACT_OBJECT(ChatModel) in the .cpp.
    DECLARE_ABSTRACT_OBJECT
};
