#pragma once

#include "talvio/types.hh"

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace talvio {

struct ChatEngine;
class ChatMessageListener;
class EventLog;
class Buffer;
class ParticipantImdnState;

/// A message of a chat room: made by ChatRoom::createMessageFromUtf8 / createEmptyMessage (outgoing) or received.
class ChatMessage : public std::enable_shared_from_this<ChatMessage> {
public:
    enum class State {
        Idle = 0,
        InProgress = 1,
        Delivered = 2,
        NotDelivered = 3,
        FileTransferError = 4,
        FileTransferDone = 5,
        DeliveredToUser = 6,
        Displayed = 7,
        FileTransferInProgress = 8,
        PendingDelivery = 9,
        FileTransferCancelling = 10
    };
    enum class Direction { Incoming = 0, Outgoing = 1 };

    ChatMessage(std::shared_ptr<ChatRoom> room, Direction direction);
    ~ChatMessage();

    /// Identifier of the message (the same on both sides), empty until it is sent or received.
    std::string getMessageId() const { return mMessageId; }
    std::list<std::shared_ptr<Content>> getContents() const { return mContents; }
    void addContent(const std::shared_ptr<Content> &content);
    void removeContent(const std::shared_ptr<Content> &content);
    /// Adds a text/plain content with the UTF-8 text.
    void addUtf8TextContent(const std::string &text);
    /// Adds a file content (a file path and name). Sending files needs a file server, which is not built yet:
    /// the content is kept as a file-transfer descriptor.
    void addFileContent(const std::shared_ptr<Content> &content);
    /// Text of the first text content, empty when there is none.
    std::string getUtf8Text() const;
    /// The first file-transfer content, null when there is none.
    std::shared_ptr<Content> getFileTransferInformation() const;
    bool hasTextContent() const;

    /// Seconds since the epoch: when it was sent or received.
    time_t getTime() const { return mTime; }
    bool isOutgoing() const { return mDirection == Direction::Outgoing; }
    bool isRead() const { return mRead; }
    /// Marks this message read (and stored so).
    void markAsRead();
    State getState() const { return mState; }

    std::shared_ptr<const Address> getFromAddress() const { return isOutgoing() ? mLocal : mPeer; }
    std::shared_ptr<const Address> getToAddress() const { return isOutgoing() ? mPeer : mLocal; }
    std::shared_ptr<const Address> getLocalAddress() const { return mLocal; }
    std::shared_ptr<const Address> getPeerAddress() const { return mPeer; }
    std::shared_ptr<ChatRoom> getChatRoom() const { return mRoom.lock(); }
    /// The history entry of the message (null until it is stored).
    std::shared_ptr<EventLog> getEventLog() const { return mEventLog; }

    /// Sends the message (SIP MESSAGE to the room's peer). States: InProgress, then Delivered or NotDelivered.
    void send();

    std::string getAppdata() const { return mAppdata; }
    void setAppdata(const std::string &data);

    /// Whether store() keeps the message in the database (true by default).
    void setToBeStored(bool stored) { mToBeStored = stored; }
    bool getToBeStored() const { return mToBeStored; }
    /// Stores the message in its room's history (once; later calls update it). Returns the storage id, 0 on failure.
    int64_t store();
    int64_t getStorageId() const { return mStorageId; }

    bool isRetracted() const { return false; }
    bool isRetractable() const { return false; }
    bool isEdited() const { return false; }
    bool isEditable() const { return false; }
    bool isForward() const { return false; }
    bool isReply() const { return false; }
    bool isEphemeral() const { return false; }
    long getEphemeralLifetime() const { return 0; }
    time_t getEphemeralExpireTime() const { return 0; }
    std::string getReplyMessageId() const { return {}; }
    std::shared_ptr<ChatMessage> getReplyMessage() const { return nullptr; }

    void addListener(const std::shared_ptr<ChatMessageListener> &listener);
    void removeListener(const std::shared_ptr<ChatMessageListener> &listener);

private:
    friend struct ChatEngine;
    friend class ChatRoom;
    std::weak_ptr<ChatRoom> mRoom;
    Direction mDirection;
    State mState = State::Idle;
    std::string mMessageId;
    std::list<std::shared_ptr<Content>> mContents;
    time_t mTime = 0;
    bool mRead = false;
    bool mToBeStored = true;
    bool mDisplayRequested = false; // the sender asked for a display notification (not kept across restarts)
    int64_t mStorageId = 0;
    std::string mAppdata;
    std::shared_ptr<const Address> mLocal;
    std::shared_ptr<const Address> mPeer;
    std::shared_ptr<EventLog> mEventLog;
    std::mutex mListenersMutex;
    std::list<std::shared_ptr<ChatMessageListener>> mListeners;
};

/// Listener of a chat message. Called on the thread that iterates the core. Every callback has an empty default body
/// (file transfers, reactions, edits and ephemeral messages are not built yet: those callbacks are not called).
class ChatMessageListener {
public:
    virtual ~ChatMessageListener() = default;
    virtual void onMsgStateChanged(const std::shared_ptr<ChatMessage> &message, ChatMessage::State state) {}
    virtual void onNewMessageReaction(const std::shared_ptr<ChatMessage> &message,
                                      const std::shared_ptr<const ChatMessageReaction> &reaction) {}
    virtual void onReactionRemoved(const std::shared_ptr<ChatMessage> &message,
                                   const std::shared_ptr<const Address> &address) {}
    virtual void onContentEdited(const std::shared_ptr<ChatMessage> &message) {}
    virtual void onRetracted(const std::shared_ptr<ChatMessage> &message) {}
    virtual void onFileTransferTerminated(const std::shared_ptr<ChatMessage> &message,
                                          const std::shared_ptr<Content> &content) {}
    virtual void onFileTransferRecv(const std::shared_ptr<ChatMessage> &message,
                                    const std::shared_ptr<Content> &content,
                                    const std::shared_ptr<const Buffer> &buffer) {}
    /// Data of a file being uploaded; null: no data.
    virtual std::shared_ptr<Buffer> onFileTransferSend(const std::shared_ptr<ChatMessage> &message,
                                                       const std::shared_ptr<Content> &content, size_t offset,
                                                       size_t size) {
        return nullptr;
    }
    virtual void onFileTransferSendChunk(const std::shared_ptr<ChatMessage> &message,
                                         const std::shared_ptr<Content> &content, size_t offset, size_t size,
                                         const std::shared_ptr<Buffer> &buffer) {}
    virtual void onFileTransferProgressIndication(const std::shared_ptr<ChatMessage> &message,
                                                  const std::shared_ptr<Content> &content, size_t offset,
                                                  size_t total) {}
    virtual void onParticipantImdnStateChanged(const std::shared_ptr<ChatMessage> &message,
                                               const std::shared_ptr<const ParticipantImdnState> &state) {}
    virtual void onEphemeralMessageTimerStarted(const std::shared_ptr<ChatMessage> &message) {}
    virtual void onEphemeralMessageDeleted(const std::shared_ptr<ChatMessage> &message) {}
};

} // namespace talvio
