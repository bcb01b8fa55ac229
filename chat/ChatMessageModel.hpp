#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/chat_message.hh"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace talvio {
class Address;
class Buffer;
class ChatMessageReaction;
class ChatRoom;
class Content;
class ParticipantImdnState;
} // namespace talvio

// SIP-core-thread side of one message: the talvio::ChatMessage (the Listener base's monitored object). It runs the
// message's operations and re-emits its callbacks as signals of the same name; while the message's ephemeral timer
// runs it reports the expiry time once a second.
class ChatMessageModel : public Listener<talvio::ChatMessage, talvio::ChatMessageListener>,
                         public talvio::ChatMessageListener,
                         public AbstractObject {
    Q_OBJECT
public:
    explicit ChatMessageModel(const std::shared_ptr<talvio::ChatMessage> &message, QObject *parent = nullptr);
    ~ChatMessageModel() override;

    // Registers the model as the message's listener (the owner hands the model's own pointer).
    void setSelf(const std::shared_ptr<talvio::ChatMessageListener> &listener) { setListener(listener); }

    void send();
    void markAsRead();
    // Deletes the message from its room; nothing for a message without room.
    void deleteMessageFromChatRoom(bool deletedByUser);
    // Asks the room to retract the message; the SIP core reports it through retracted.
    void retract();
    void sendReaction(const QString &reaction);
    void removeReaction();

    talvio::ChatMessage::State getState() const;
    bool isRead() const;
    bool hasTextContent() const;
    QString getUtf8Text() const;
    QString getText() const;
    QString getMessageId() const;
    QString getOwnReaction() const;
    QDateTime getTimestamp() const;
    QString getFromAddress() const;
    QString getToAddress() const;
    QString getPeerAddress() const;
    bool isEphemeralTimerRunning() const { return mEphemeralTimer.isActive(); }

    // talvio::ChatMessageListener
    void onMsgStateChanged(const std::shared_ptr<talvio::ChatMessage> &message,
                           talvio::ChatMessage::State state) override;
    void onNewMessageReaction(const std::shared_ptr<talvio::ChatMessage> &message,
                              const std::shared_ptr<const talvio::ChatMessageReaction> &reaction) override;
    void onReactionRemoved(const std::shared_ptr<talvio::ChatMessage> &message,
                           const std::shared_ptr<const talvio::Address> &address) override;
    void onContentEdited(const std::shared_ptr<talvio::ChatMessage> &message) override;
    void onEditRefused(const std::shared_ptr<talvio::ChatMessage> &message,
                       const std::shared_ptr<const talvio::ChatMessage> &edit) override;
    void onRetracted(const std::shared_ptr<talvio::ChatMessage> &message) override;
    void onFileTransferTerminated(const std::shared_ptr<talvio::ChatMessage> &message,
                                  const std::shared_ptr<talvio::Content> &content) override;
    void onFileTransferRecv(const std::shared_ptr<talvio::ChatMessage> &message,
                            const std::shared_ptr<talvio::Content> &content,
                            const std::shared_ptr<const talvio::Buffer> &buffer) override;
    std::shared_ptr<talvio::Buffer> onFileTransferSend(const std::shared_ptr<talvio::ChatMessage> &message,
                                                       const std::shared_ptr<talvio::Content> &content, size_t offset,
                                                       size_t size) override;
    void onFileTransferSendChunk(const std::shared_ptr<talvio::ChatMessage> &message,
                                 const std::shared_ptr<talvio::Content> &content, size_t offset, size_t size,
                                 const std::shared_ptr<talvio::Buffer> &buffer) override;
    void onFileTransferProgressIndication(const std::shared_ptr<talvio::ChatMessage> &message,
                                          const std::shared_ptr<talvio::Content> &content, size_t offset,
                                          size_t total) override;
    void onParticipantImdnStateChanged(const std::shared_ptr<talvio::ChatMessage> &message,
                                       const std::shared_ptr<const talvio::ParticipantImdnState> &state) override;
    void onEphemeralMessageTimerStarted(const std::shared_ptr<talvio::ChatMessage> &message) override;
    void onEphemeralMessageDeleted(const std::shared_ptr<talvio::ChatMessage> &message) override;

Q_SIGNALS:
    void messageDeleted(bool deletedByUser);
    void messageRead(const std::shared_ptr<talvio::ChatMessage> &chatMessage);
    void msgStateChanged(const std::shared_ptr<talvio::ChatMessage> &message, talvio::ChatMessage::State state);
    void newMessageReaction(const std::shared_ptr<talvio::ChatMessage> &message,
                            const std::shared_ptr<const talvio::ChatMessageReaction> &reaction);
    void reactionRemoved(const std::shared_ptr<talvio::ChatMessage> &message,
                         const std::shared_ptr<const talvio::Address> &address);
    void fileTransferTerminated(const std::shared_ptr<talvio::ChatMessage> &message,
                                const std::shared_ptr<talvio::Content> &content);
    void fileTransferRecv(const std::shared_ptr<talvio::ChatMessage> &message,
                          const std::shared_ptr<talvio::Content> &content,
                          const std::shared_ptr<const talvio::Buffer> &buffer);
    void fileTransferSend(const std::shared_ptr<talvio::ChatMessage> &message,
                          const std::shared_ptr<talvio::Content> &content, size_t offset, size_t size);
    void fileTransferSendChunk(const std::shared_ptr<talvio::ChatMessage> &message,
                               const std::shared_ptr<talvio::Content> &content, size_t offset, size_t size,
                               const std::shared_ptr<talvio::Buffer> &buffer);
    void fileTransferProgressIndication(const std::shared_ptr<talvio::ChatMessage> &message,
                                        const std::shared_ptr<talvio::Content> &content, size_t offset, size_t total);
    void participantImdnStateChanged(const std::shared_ptr<talvio::ChatMessage> &message,
                                     const std::shared_ptr<const talvio::ParticipantImdnState> &state);
    void ephemeralMessageTimerStarted(const std::shared_ptr<talvio::ChatMessage> &message);
    void ephemeralMessageDeleted(const std::shared_ptr<talvio::ChatMessage> &message);
    // The expiry time in seconds since the epoch (64-bit: an int would wrap in 2038).
    void ephemeralMessageTimeUpdated(const std::shared_ptr<talvio::ChatMessage> &message, qint64 expireTime);
    void retracted(const std::shared_ptr<talvio::ChatMessage> &message);
    void contentEdited(const std::shared_ptr<talvio::ChatMessage> &message);
    void editRefused(const std::shared_ptr<talvio::ChatMessage> &message,
                     const std::shared_ptr<const talvio::ChatMessage> &edit);

private:
    QTimer mEphemeralTimer;
    static void relayRoomRead(const std::shared_ptr<talvio::ChatRoom> &room);

    std::weak_ptr<talvio::ChatRoom> mChatRoom;
    // The room this model is registered under in the read relay (ChatMessageModel.cpp), null when none.
    const talvio::ChatRoom *mReadRelayRoom = nullptr;

    DECLARE_ABSTRACT_OBJECT
};
