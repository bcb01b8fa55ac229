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
    /// Why an outgoing message, or an edit of it, did not reach the other side (getFailure). Kept with the message;
    /// a new sending clears it, and so does the message reaching the other side after all (Delivered or further: a
    /// notification of the other side after a failed answer).
    enum class Failure {
        None = 0,
        /// The other side, or a server on the way, answered with a failure: getFailureStatus and getFailurePhrase.
        Refused = 1,
        /// Refused (415) in CPIM, the form that replies, forwards, edits, disappearing messages and the messages of
        /// an account with CPIM on travel in: the other side takes plain text only.
        PlainTextOnly = 2,
        /// No answer came: the request timed out (408), or the core stopped while it was on its way.
        NoAnswer = 3,
        /// A file to send and no file transfer server ("[misc] file_transfer_server_url", an http or https address).
        NoFileServer = 4,
        /// The file server refused the upload (getFailureStatus: its HTTP status) or could not be reached (0).
        FileServer = 5,
        /// A file to send that cannot be read, or that is larger than a file may be.
        FileUnreadable = 6,
        /// Not sent at all: the core is not running, the room takes no message, or the message an edit replaces is
        /// gone or can no longer be edited.
        NotSent = 7
    };

    ChatMessage(std::shared_ptr<ChatRoom> room, Direction direction);
    ~ChatMessage();

    /// Identifier of the message (the same on both sides), empty until it is sent or received.
    std::string getMessageId() const { return mMessageId; }
    std::list<std::shared_ptr<Content>> getContents() const { return mContents; }
    void addContent(const std::shared_ptr<Content> &content);
    void removeContent(const std::shared_ptr<Content> &content);
    /// Adds a text/plain content with the UTF-8 text.
    void addUtf8TextContent(const std::string &text);
    /// Adds a copy of a file content (a file path, its name, type and size): send() uploads the file to the file
    /// transfer server ("[misc] file_transfer_server_url") and sends its description.
    void addFileContent(const std::shared_ptr<Content> &content);
    /// Text of the first text content, empty when there is none.
    std::string getUtf8Text() const;
    /// The first file content: a file to fetch (file transfer) or a file on disk; null when there is none.
    std::shared_ptr<Content> getFileTransferInformation() const;
    bool hasTextContent() const;

    /// Seconds since the epoch: when it was sent or received.
    time_t getTime() const { return mTime; }
    bool isOutgoing() const { return mDirection == Direction::Outgoing; }
    bool isRead() const { return mRead; }
    /// Marks this message read (and stored so); a display notification goes to the sender when it asked for one,
    /// and the timer of an ephemeral message starts.
    void markAsRead();
    State getState() const { return mState; }

    /// The sender: the local address of an outgoing message; for an incoming one, the peer, or in a room of a
    /// conference server the participant who sent it.
    std::shared_ptr<const Address> getFromAddress() const { return isOutgoing() ? mLocal : mSender ? mSender : mPeer; }
    std::shared_ptr<const Address> getToAddress() const { return isOutgoing() ? mPeer : mLocal; }
    std::shared_ptr<const Address> getLocalAddress() const { return mLocal; }
    std::shared_ptr<const Address> getPeerAddress() const { return mPeer; }
    std::shared_ptr<ChatRoom> getChatRoom() const { return mRoom.lock(); }
    /// The history entry of the message: null until it is sent, received or stored, and for an edit (which changes
    /// the message it replaces instead of entering the history).
    std::shared_ptr<EventLog> getEventLog() const { return mEventLog; }

    /// Sends the message (SIP MESSAGE to the room's peer): files are uploaded first (FileTransferInProgress, then
    /// FileTransferDone, or FileTransferError), then InProgress, then Delivered or NotDelivered, then the peer's
    /// notifications (DeliveredToUser, Displayed). A message that was not delivered may be sent again. An edit
    /// (ChatRoom::createReplacesMessage) changes the message it replaces once the other side has taken it; refused,
    /// it leaves that message as it was and goes NotDelivered itself, with its failure.
    void send();

    /// Why the message did not reach the other side (None while nothing failed): set with NotDelivered or
    /// FileTransferError, kept in the database with the message; None again in a state that says it got there.
    Failure getFailure() const { return mFailure; }
    /// The status of the answer that refused it: the SIP status (Refused, PlainTextOnly, NoAnswer) or the file
    /// server's HTTP status (FileServer); 0 when there was none.
    int getFailureStatus() const { return mFailureStatus; }
    /// The reason phrase of that answer, as the other side wrote it ("" when none).
    std::string getFailurePhrase() const { return mFailurePhrase; }

    std::string getAppdata() const { return mAppdata; }
    void setAppdata(const std::string &data);

    /// Whether store() keeps the message in the database (true by default).
    void setToBeStored(bool stored) { mToBeStored = stored; }
    bool getToBeStored() const { return mToBeStored; }
    /// Stores the message in its room's history (once; later calls update it). Returns the storage id, 0 on failure.
    int64_t store();
    int64_t getStorageId() const { return mStorageId; }

    // --- retraction and edits --------------------------------------------------------------------------------
    /// The message was withdrawn by its sender: its contents are gone.
    bool isRetracted() const { return mRetracted; }
    /// An outgoing message that reached the peer and is not retracted yet (ChatRoom::retractMessage).
    bool isRetractable() const;
    /// Its contents were replaced by an edit of its sender.
    bool isEdited() const { return mEdited; }
    /// An outgoing text message that reached the peer and is not retracted (ChatRoom::createReplacesMessage).
    bool isEditable() const;
    /// The last edit of this message that did not reach the other side (its getFailure says why; this message kept
    /// its contents): null while there was none, and again once a later edit went through. Not stored.
    std::shared_ptr<const ChatMessage> getRefusedEdit() const { return mRefusedEdit; }

    // --- forwards, replies -----------------------------------------------------------------------------------
    bool isForward() const { return !mForwardInfo.empty(); }
    /// The address of whom the forwarded message first came from (empty when it is no forward).
    std::string getForwardInfo() const { return mForwardInfo; }
    bool isReply() const { return !mReplyToId.empty(); }
    /// The identifier of the message this one answers (empty when it is no reply).
    std::string getReplyMessageId() const { return mReplyToId; }
    /// The message this one answers, when the room still has it.
    std::shared_ptr<ChatMessage> getReplyMessage() const;

    // --- ephemeral messages ----------------------------------------------------------------------------------
    /// The message is deleted from both sides' histories its lifetime after it was read.
    bool isEphemeral() const { return mEphemeralLifetime > 0; }
    /// Seconds (0: not ephemeral).
    long getEphemeralLifetime() const { return mEphemeralLifetime; }
    /// Seconds since the epoch when the message goes away; 0 while its timer has not started.
    time_t getEphemeralExpireTime() const { return mEphemeralExpireTime; }

    // --- reactions -------------------------------------------------------------------------------------------
    /// A reaction of the local user to this message, to send (ChatMessageReaction::send); an empty body removes the
    /// local user's reaction. Null for a message that has no identifier yet.
    std::shared_ptr<ChatMessageReaction> createReaction(const std::string &utf8Reaction);
    /// One reaction per participant who reacted (the local user's included), in the order they came.
    std::list<std::shared_ptr<const ChatMessageReaction>> getReactions() const;
    /// The local user's reaction, null when there is none.
    std::shared_ptr<const ChatMessageReaction> getOwnReaction() const;

    // --- delivery per participant ----------------------------------------------------------------------------
    /// The participants of an outgoing message that reached the state (Delivered, DeliveredToUser, Displayed,
    /// NotDelivered, InProgress), with the time they reached it. Empty for incoming messages.
    std::list<std::shared_ptr<ParticipantImdnState>> getParticipantsByImdnState(State state) const;

    // --- file transfer ---------------------------------------------------------------------------------------
    /// Fetches the file of a received file-transfer content of this message into the download folder
    /// (Factory::getDownloadDir): the name of the content's file path, or else of the content, without folders,
    /// made unique there. States FileTransferInProgress, then FileTransferDone (the content becomes a file on
    /// disk) or FileTransferError; progress through ChatMessageListener::onFileTransferProgressIndication. False when
    /// it cannot start (not a file transfer of this message, no address, a transfer already running).
    bool downloadContent(const std::shared_ptr<Content> &content);
    /// Stops the uploads or downloads of this message (FileTransferCancelling, then NotDelivered for an upload, the
    /// state before the download for a download).
    void cancelFileTransfer();

    void addListener(const std::shared_ptr<ChatMessageListener> &listener);
    void removeListener(const std::shared_ptr<ChatMessageListener> &listener);
    std::list<std::shared_ptr<ChatMessageListener>> listeners() const;

private:
    friend struct ChatEngine;
    friend class ChatRoom;
    friend class ChatMessageReaction;
    std::weak_ptr<ChatRoom> mRoom;
    Direction mDirection;
    State mState = State::Idle;
    std::string mMessageId;
    std::list<std::shared_ptr<Content>> mContents;
    time_t mTime = 0;
    bool mRead = false;
    bool mToBeStored = true;
    bool mDisplayRequested = false; // incoming: the sender asked for a display notification, not sent yet
    int64_t mStorageId = 0;
    std::string mAppdata;
    std::shared_ptr<const Address> mLocal;
    std::shared_ptr<const Address> mPeer;
    std::shared_ptr<const Address> mSender; // incoming, in a room of a conference server: who sent it
    std::shared_ptr<EventLog> mEventLog;
    std::string mReplyToId;
    std::string mForwardInfo;
    std::string mReplacesId; // an edit: the message it replaces (never stored: the edit changes that message)
    bool mEdited = false;
    std::shared_ptr<const ChatMessage> mRefusedEdit;
    bool mRetracted = false;
    long mEphemeralLifetime = 0;
    time_t mEphemeralExpireTime = 0;
    // Read from the database at the first use (a message made here has none yet).
    mutable bool mDetailsLoaded = false;
    mutable std::list<std::shared_ptr<ChatMessageReaction>> mReactions;
    struct ImdnEntry {
        std::shared_ptr<const Address> participant;
        State state;
        time_t time;
    };
    mutable std::vector<ImdnEntry> mImdn;
    State mStateBeforeTransfer = State::Idle; // a download that is cancelled gives this state back
    Failure mFailure = Failure::None;
    int mFailureStatus = 0;
    std::string mFailurePhrase;
    mutable std::mutex mListenersMutex;
    std::list<std::shared_ptr<ChatMessageListener>> mListeners;
};

/// Listener of a chat message. Called on the thread that iterates the core. Every callback has an empty default body.
/// The file-transfer data callbacks (onFileTransferRecv, onFileTransferSend, onFileTransferSendChunk) are not
/// called: files are read from and written to disk by the core.
class ChatMessageListener {
public:
    virtual ~ChatMessageListener() = default;
    virtual void onMsgStateChanged(const std::shared_ptr<ChatMessage> &message, ChatMessage::State state) {}
    virtual void onNewMessageReaction(const std::shared_ptr<ChatMessage> &message,
                                      const std::shared_ptr<const ChatMessageReaction> &reaction) {}
    virtual void onReactionRemoved(const std::shared_ptr<ChatMessage> &message,
                                   const std::shared_ptr<const Address> &address) {}
    virtual void onContentEdited(const std::shared_ptr<ChatMessage> &message) {}
    /// An edit of the message did not reach the other side (ChatMessage::getRefusedEdit): the message is unchanged.
    virtual void onEditRefused(const std::shared_ptr<ChatMessage> &message,
                               const std::shared_ptr<const ChatMessage> &edit) {}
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
