#pragma once

#include "talvio/types.hh"

#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvio {

struct ChatEngine;
struct FocusSubscription;
class ChatRoomListener;
class EventLog;
class Participant;
class ParticipantImdnState;
class Recorder;

/// A conversation. One-to-one "basic" rooms carry SIP MESSAGE requests between the local address and one peer
/// address (the Basic backend); they are made by Core::createChatRoom, or by the core when a message arrives from a
/// new peer. Rooms of the Server backend are hosted by a conference server (a focus) at a conference address (the
/// room's peer address): made through the account's conference factory by Core::createChatRoom (or when the focus
/// invites the local user), they have participants with administrator rights and a subject, learnt from the
/// conference event package (RFC 4575); messages go to the conference address, which relays them. A group room
/// has the Conference capability, a one-to-one room of that backend OneToOne. Every room is kept in the core's
/// database with its history.
class ChatRoom : public std::enable_shared_from_this<ChatRoom> {
public:
    enum class State {
        None = 0,
        Instantiated = 1,
        CreationPending = 2,
        Created = 3,
        CreationFailed = 4,
        TerminationPending = 5,
        Terminated = 6,
        TerminationFailed = 7,
        Deleted = 8
    };
    enum class Backend { Basic = 1, Server = 2 };
    enum class SecurityLevel { Unsafe = 0, ClearText = 1, Encrypted = 2, Safe = 3 };
    /// Bits of hasCapability.
    enum class Capabilities {
        None = 0,
        Basic = 1,
        RealTimeText = 2,
        Conference = 4,
        Proxy = 8,
        Migratable = 16,
        OneToOne = 32,
        Encrypted = 64,
        Ephemeral = 128
    };
    /// Bits of the history filters (0: everything). Info: the notices of the room; InfoNoDevice: the same without
    /// the participants' device notices.
    enum class HistoryFilter {
        None = 0,
        Call = 1,
        ChatMessage = 2,
        ChatMessageSecurity = 4,
        Info = 8,
        InfoNoDevice = 16
    };
    enum class SearchDirection { Up = 0, Down = 1 };

    ChatRoom(std::shared_ptr<ChatEngine> engine, std::shared_ptr<const Address> local,
             std::shared_ptr<const Address> peer);
    ~ChatRoom();

    /// "<local address>~<peer address>" (URIs without parameters).
    std::string getIdentifier() const;
    std::shared_ptr<const Address> getPeerAddress() const { return mPeer; }
    std::shared_ptr<const Address> getLocalAddress() const { return mLocal; }
    std::shared_ptr<Core> getCore() const;
    /// The account whose identity is the local address, null when none.
    std::shared_ptr<Account> getAccount() const;
    State getState() const { return mState; }
    Backend getBackend() const { return mBackend; }
    /// The conference address of a room of the Server backend (its peer address once created); null for a basic room
    /// and before the focus gave one.
    std::shared_ptr<const Address> getConferenceAddress() const;
    /// Capabilities bits: a basic room Basic, OneToOne and Ephemeral; a room of the Server backend Conference,
    /// Ephemeral, and OneToOne when it is not a group.
    unsigned int getCapabilities() const;
    bool hasCapability(int mask) const;
    std::string getSubject() const { return mSubject; }
    /// A basic room keeps the subject; a room of the Server backend asks the focus to change it (administrators
    /// only), and takes the new subject when the focus announces it (onSubjectChanged).
    void setSubject(const std::string &subject);
    /// Nothing can be sent: the room is not Created (a room the local user left is Terminated), or its account
    /// demands end-to-end encrypted messages, which need a key server that is not available.
    bool isReadOnly() const;
    bool isEmpty() const { return getHistorySize() == 0; }
    /// The participants besides the local user: the peer of a basic room; those the focus lists for a room of the
    /// Server backend (the same objects until they change).
    std::list<std::shared_ptr<Participant>> getParticipants() const;
    std::shared_ptr<Participant> getMe() const;
    int getNbParticipants() const { return static_cast<int>(getParticipants().size()); }
    /// The participant with that address (Address::weakEqual), the local user included; null when none.
    std::shared_ptr<Participant> findParticipant(const std::shared_ptr<const Address> &address) const;
    /// A group room of the Server backend asks its focus to add or remove participants, to give or take the
    /// administrator right (the local user must be an administrator), or to let the local user leave (the room goes
    /// TerminationPending, then Terminated, and stays in the history); the changes arrive as events once the focus
    /// announces them. A basic or one-to-one room cannot change its participants: these log it and change nothing
    /// (addParticipants gives false).
    bool addParticipants(const std::list<std::shared_ptr<Address>> &addresses);
    void removeParticipant(const std::shared_ptr<Participant> &participant);
    void removeParticipants(const std::list<std::shared_ptr<Participant>> &participants);
    void setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool isAdmin);
    void leave();
    /// The meeting whose conference this room is the chat of (a room of the Server backend at a meeting's conference
    /// address: Core::findConferenceInformationFromUri); null for any other room.
    std::shared_ptr<ConferenceInfo> getConferenceInfo() const;
    /// Seconds since the epoch of the last message (or of the room's creation).
    time_t getLastUpdateTime() const { return mLastUpdateTime; }
    time_t getCreationTime() const { return mCreationTime; }
    /// A muted room's messages are not announced by the application; kept in the database.
    bool getMuted() const { return mMuted; }
    void setMuted(bool muted);

    // --- ephemeral messages (kept in the database) ------------------------------------------------------------
    /// The messages sent from now on go away their lifetime (seconds) after the peer read them; unread messages of
    /// the room go away notReadLifetime seconds after they arrived (0: never). A notice enters the history.
    void activateEphemeral(unsigned int lifetime, unsigned int notReadLifetime);
    void deactivateEphemeral();
    bool ephemeralEnabled() const { return mEphemeral; }
    long getEphemeralLifetime() const { return mEphemeralLifetime; }
    long getEphemeralNotReadLifetime() const { return mEphemeralNotReadLifetime; }

    // --- history (oldest first; index 0 of the ranges is the newest entry) ---------------------------------
    /// The nLast newest events that pass the filters (0: all), oldest first.
    std::list<std::shared_ptr<EventLog>> getHistory(int nLast = 0, int filters = 0) const;
    std::list<std::shared_ptr<EventLog>> getHistoryEvents(int nLast = 0) const { return getHistory(nLast, 0); }
    /// Events whose index counted from the newest (0) is in [begin, end), oldest first.
    std::list<std::shared_ptr<EventLog>> getHistoryRange(int begin, int end, int filters = 0) const;
    std::list<std::shared_ptr<EventLog>> getHistoryRangeEvents(int begin, int end) const {
        return getHistoryRange(begin, end, 0);
    }
    /// Up to before events older than the event, the event itself, and up to after events newer than it (those
    /// that pass the filters), oldest first. Empty when the event is not in this room.
    std::list<std::shared_ptr<EventLog>> getHistoryRangeNear(unsigned int before, unsigned int after,
                                                             const std::shared_ptr<EventLog> &event,
                                                             unsigned int filters = 0) const;
    /// The events strictly between the two (in either order), oldest first; a null first starts at the oldest
    /// event, a null last ends with the newest one.
    std::list<std::shared_ptr<EventLog>> getHistoryRangeBetween(const std::shared_ptr<EventLog> &first,
                                                                const std::shared_ptr<EventLog> &last,
                                                                unsigned int filters = 0) const;
    int getHistorySize(int filters = 0) const;
    int getHistoryEventsSize() const { return getHistorySize(0); }
    std::shared_ptr<ChatMessage> getLastMessageInHistory() const;
    std::shared_ptr<ChatMessage> findMessage(const std::string &messageId) const;
    /// The nearest message after (Down: newer) or before (Up: older) the event whose text contains the text
    /// (case-insensitive for ASCII letters), searched in the database; without an event, the oldest match going
    /// Down and the newest going Up. Null when none.
    std::shared_ptr<EventLog> searchChatMessageByText(const std::string &text,
                                                      const std::shared_ptr<const EventLog> &from,
                                                      SearchDirection direction) const;
    /// File contents of the history (documents: not images, audio or video; media: images and videos).
    std::list<std::shared_ptr<Content>> getDocumentContents() const;
    std::list<std::shared_ptr<Content>> getMediaContents() const;
    int getUnreadMessagesCount() const;
    /// Marks every incoming message read (display notifications go to the peer when asked for).
    void markAsRead();
    /// Removes the message from the history and the database (here only: the peer keeps its copy).
    void deleteMessage(const std::shared_ptr<ChatMessage> &message);
    /// Removes every message and notice.
    void deleteHistory();
    /// Withdraws an outgoing message on both sides (ChatMessage::isRetractable): its contents go, it stays in the
    /// history as retracted (ChatMessageListener::onRetracted).
    void retractMessage(const std::shared_ptr<ChatMessage> &message);

    // --- messages -------------------------------------------------------------------------------------------
    std::shared_ptr<ChatMessage> createEmptyMessage();
    std::shared_ptr<ChatMessage> createMessageFromUtf8(const std::string &text);
    /// A new outgoing message carrying copies of the message's contents, marked as forwarded from its first sender
    /// (chat_actions.cc). Null for null or a retracted message.
    std::shared_ptr<ChatMessage> createForwardMessage(const std::shared_ptr<ChatMessage> &message);
    /// A new, empty outgoing message answering the message (of this room, with an identifier); null otherwise.
    std::shared_ptr<ChatMessage> createReplyMessage(const std::shared_ptr<ChatMessage> &message);
    /// A new, empty outgoing message that replaces the contents of the message once sent (an edit): it does not
    /// enter the history itself. Null unless the message is editable (ChatMessage::isEditable).
    std::shared_ptr<ChatMessage> createReplacesMessage(const std::shared_ptr<ChatMessage> &message);
    /// A message holding the recorder's file as a voice recording (audio content with "voice-recording=yes", its
    /// duration). Null without a recorder, with nothing recorded or while it still records.
    std::shared_ptr<ChatMessage> createVoiceRecordingMessage(const std::shared_ptr<Recorder> &recorder);
    /// Tells the peer that the local user is typing (RFC 3994: "active", refreshed while typing goes on, "idle"
    /// once the user stopped for "[chat] composing_idle_timeout" seconds, 15 by default).
    void composeTextMessage();
    /// The peer (in a group room, any participant) is typing: it said so, and neither sent a message nor went idle,
    /// nor let its refresh time pass.
    bool isRemoteComposing() const { return mRemoteComposing; }
    /// The participants of the room who are typing.
    std::list<std::shared_ptr<const Address>> getComposingAddresses() const;

    void addListener(const std::shared_ptr<ChatRoomListener> &listener);
    void removeListener(const std::shared_ptr<ChatRoomListener> &listener);
    std::list<std::shared_ptr<ChatRoomListener>> listeners() const;

private:
    friend struct ChatEngine;
    friend class ChatMessage;
    friend class ChatMessageReaction;
    friend class Core;
    friend struct GroupChat;
    std::shared_ptr<ChatEngine> mEngine;
    std::shared_ptr<const Address> mLocal;
    std::shared_ptr<const Address> mPeer;
    int64_t mStorageId = 0;
    State mState = State::Instantiated;
    std::string mSubject;
    time_t mCreationTime = 0;
    time_t mLastUpdateTime = 0;
    bool mMuted = false;
    bool mEphemeral = false;
    long mEphemeralLifetime = 86400;
    long mEphemeralNotReadLifetime = 0;
    bool mRemoteComposing = false;
    time_t mRemoteComposingUntil = 0; // the peer's "active" expires then
    bool mComposing = false;          // we told the peer we are typing
    time_t mComposingSince = 0;       // when we last told it
    time_t mLastCompose = 0;          // when the local user last typed
    // Rooms of the Server backend.
    Backend mBackend = Backend::Basic;
    bool mGroup = false;                              // a group (else a one-to-one room of the backend)
    std::list<std::shared_ptr<Participant>> mMembers; // the others, as the focus lists them
    std::shared_ptr<Participant> mSelf;               // the local user, with its administrator right
    std::map<std::string, time_t> mComposers;         // who is typing (URI), until when
    std::shared_ptr<FocusSubscription> mFocus;        // the subscription to the conference's events
    // The messages in memory, oldest first: those read from the database so far (in pages, or all once
    // mHistoryLoaded), and those that are not stored.
    mutable std::vector<std::shared_ptr<EventLog>> mHistory;
    mutable bool mHistoryLoaded = false;
    // Stored messages and notices read so far, by row.
    mutable std::map<int64_t, std::shared_ptr<EventLog>> mByRow;
    mutable std::mutex mListenersMutex;
    std::list<std::shared_ptr<ChatRoomListener>> mListeners;
};

/// Listener of a chat room. Called on the thread that iterates the core. Every callback has an empty default body
/// (one-to-one rooms have no participants to add or remove, no subject, device, conference or security events:
/// those are not called).
class ChatRoomListener {
public:
    using EventLogPtr = std::shared_ptr<const EventLog>;
    using RoomPtr = std::shared_ptr<ChatRoom>;

    virtual ~ChatRoomListener() = default;
    virtual void onIsComposingReceived(const RoomPtr &chatRoom, const std::shared_ptr<const Address> &remoteAddress,
                                       bool isComposing) {}
    virtual void onMessageReceived(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onMessagesReceived(const RoomPtr &chatRoom,
                                    const std::list<std::shared_ptr<ChatMessage>> &chatMessages) {}
    virtual void onNewEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onNewEvents(const RoomPtr &chatRoom, const std::list<std::shared_ptr<EventLog>> &eventLogs) {}
    virtual void onChatMessageReceived(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onChatMessagesReceived(const RoomPtr &chatRoom,
                                        const std::list<std::shared_ptr<EventLog>> &eventLogs) {}
    virtual void onChatMessageSending(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onChatMessageSent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantAdminStatusChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onStateChanged(const RoomPtr &chatRoom, ChatRoom::State newState) {}
    virtual void onSecurityEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onSubjectChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onUndecryptableMessageReceived(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onParticipantDeviceAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantDeviceRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantDeviceMediaAvailabilityChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onConferenceJoined(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onConferenceLeft(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onEphemeralEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onEphemeralMessageTimerStarted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onEphemeralMessageDeleted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onConferenceAddressGeneration(const RoomPtr &chatRoom) {}
    virtual void
    onParticipantRegistrationSubscriptionRequested(const RoomPtr &chatRoom,
                                                   const std::shared_ptr<const Address> &participantAddress) {}
    virtual void
    onParticipantRegistrationUnsubscriptionRequested(const RoomPtr &chatRoom,
                                                     const std::shared_ptr<const Address> &participantAddress) {}
    virtual void onChatMessageShouldBeStored(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onChatMessageParticipantImdnStateChanged(const RoomPtr &chatRoom,
                                                          const std::shared_ptr<ChatMessage> &message,
                                                          const std::shared_ptr<const ParticipantImdnState> &state) {}
    virtual void onChatRoomRead(const RoomPtr &chatRoom) {}
    virtual void onNewMessageReaction(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message,
                                      const std::shared_ptr<const ChatMessageReaction> &reaction) {}
    virtual void onMessageContentEdited(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onMessageRetracted(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
};

} // namespace talvio
