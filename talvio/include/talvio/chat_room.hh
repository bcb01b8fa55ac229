#pragma once

#include "talvio/types.hh"

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvio {

struct ChatEngine;
class ChatRoomListener;
class EventLog;
class Participant;
class ParticipantImdnState;
class Recorder;

/// A conversation. One-to-one "basic" rooms carry plain SIP MESSAGE requests between the local address and one peer
/// address; they are made by Core::createChatRoom, or by the core when a message arrives from a new peer, and kept
/// in the core's database with their history.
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
    /// Bits of the history filters (0: everything).
    enum class HistoryFilter { None = 0, Call = 1, ChatMessage = 2, ChatMessageSecurity = 4, Info = 8 };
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
    bool hasCapability(int mask) const;
    std::string getSubject() const { return mSubject; }
    void setSubject(const std::string &subject);
    bool isReadOnly() const { return mState != State::Created; }
    bool isEmpty() const { return getHistorySize() == 0; }
    /// The peer (a one-to-one room has one participant besides the local user).
    std::list<std::shared_ptr<Participant>> getParticipants() const;
    std::shared_ptr<Participant> getMe() const;
    int getNbParticipants() const { return 1; }
    /// Seconds since the epoch of the last message (or of the room's creation).
    time_t getLastUpdateTime() const { return mLastUpdateTime; }
    time_t getCreationTime() const { return mCreationTime; }
    bool getMuted() const { return mMuted; }
    void setMuted(bool muted) { mMuted = muted; }

    // --- history (oldest first; index 0 of the ranges is the newest entry) ---------------------------------
    /// The nLast newest events that pass the filters (0: all), oldest first.
    std::list<std::shared_ptr<EventLog>> getHistory(int nLast = 0, int filters = 0) const;
    std::list<std::shared_ptr<EventLog>> getHistoryEvents(int nLast = 0) const { return getHistory(nLast, 0); }
    /// Events whose index counted from the newest (0) is in [begin, end), oldest first.
    std::list<std::shared_ptr<EventLog>> getHistoryRange(int begin, int end, int filters = 0) const;
    std::list<std::shared_ptr<EventLog>> getHistoryRangeEvents(int begin, int end) const {
        return getHistoryRange(begin, end, 0);
    }
    int getHistorySize(int filters = 0) const;
    int getHistoryEventsSize() const { return getHistorySize(0); }
    std::shared_ptr<ChatMessage> getLastMessageInHistory() const;
    std::shared_ptr<ChatMessage> findMessage(const std::string &messageId) const;
    /// The first message after (Down) or before (Up) the event whose text contains the text (case-insensitive for
    /// ASCII letters), null when none.
    std::shared_ptr<EventLog> searchChatMessageByText(const std::string &text,
                                                      const std::shared_ptr<const EventLog> &from,
                                                      SearchDirection direction) const;
    /// File contents of the history (documents: not images, audio or video; media: images and videos).
    std::list<std::shared_ptr<Content>> getDocumentContents() const;
    std::list<std::shared_ptr<Content>> getMediaContents() const;
    int getUnreadMessagesCount() const;
    /// Marks every incoming message read (display notifications go to the peer when asked for).
    void markAsRead();
    /// Removes the message from the history and the database.
    void deleteMessage(const std::shared_ptr<ChatMessage> &message);
    /// Removes every message.
    void deleteHistory();

    // --- messages -------------------------------------------------------------------------------------------
    std::shared_ptr<ChatMessage> createEmptyMessage();
    std::shared_ptr<ChatMessage> createMessageFromUtf8(const std::string &text);
    /// A new outgoing message carrying copies of the message's contents (chat_actions.cc). Null for null.
    std::shared_ptr<ChatMessage> createForwardMessage(const std::shared_ptr<ChatMessage> &message);
    /// Replies and edits need a reference to the earlier message on the wire, which basic rooms do not carry yet:
    /// both log it and return null.
    std::shared_ptr<ChatMessage> createReplyMessage(const std::shared_ptr<ChatMessage> &message);
    std::shared_ptr<ChatMessage> createReplacesMessage(const std::shared_ptr<ChatMessage> &message);
    /// A message holding the recorder's file as a voice recording (audio content with "voice-recording=yes", its
    /// duration). Null without a recorder, with nothing recorded or while it still records.
    std::shared_ptr<ChatMessage> createVoiceRecordingMessage(const std::shared_ptr<Recorder> &recorder);
    /// Tells the peer that the local user is typing (an is-composing indication).
    void composeTextMessage();
    bool isRemoteComposing() const { return mRemoteComposing; }

    void addListener(const std::shared_ptr<ChatRoomListener> &listener);
    void removeListener(const std::shared_ptr<ChatRoomListener> &listener);
    std::list<std::shared_ptr<ChatRoomListener>> listeners() const;

private:
    friend struct ChatEngine;
    friend class ChatMessage;
    friend class Core;
    std::shared_ptr<ChatEngine> mEngine;
    std::shared_ptr<const Address> mLocal;
    std::shared_ptr<const Address> mPeer;
    int64_t mStorageId = 0;
    State mState = State::Instantiated;
    std::string mSubject;
    time_t mCreationTime = 0;
    time_t mLastUpdateTime = 0;
    bool mMuted = false;
    bool mRemoteComposing = false;
    // The messages in memory, oldest first: those read from the database so far (in pages, or all once
    // mHistoryLoaded), and those that are not stored.
    mutable std::vector<std::shared_ptr<EventLog>> mHistory;
    mutable bool mHistoryLoaded = false;
    mutable std::mutex mListenersMutex;
    std::list<std::shared_ptr<ChatRoomListener>> mListeners;
};

/// Listener of a chat room. Called on the thread that iterates the core. Every callback has an empty default body
/// (basic rooms have no participants to add or remove, no security or ephemeral events: those are not called).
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
};

} // namespace talvio
