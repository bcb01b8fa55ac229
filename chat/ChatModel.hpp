#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/chat_room.hh"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class ChatMessageContentModel;
namespace talvio {
class ChatMessage;
class Recorder;
} // namespace talvio

// SIP-core-thread side of one conversation: the talvio::ChatRoom (the Listener base's monitored object) and the
// messages built in it. Messages come back unsent; the caller sends them.
class ChatModel : public Listener<talvio::ChatRoom, talvio::ChatRoomListener>,
                  public talvio::ChatRoomListener,
                  public AbstractObject {
    Q_OBJECT
public:
    explicit ChatModel(const std::shared_ptr<talvio::ChatRoom> &chatRoom, QObject *parent = nullptr);
    ~ChatModel() override;

    std::shared_ptr<talvio::ChatMessage> createTextMessage(const QString &text);
    // Files first, in list order, then the text when there is one.
    std::shared_ptr<talvio::ChatMessage> createMessage(const QString &text,
                                                       const QList<std::shared_ptr<ChatMessageContentModel>> &contents);
    std::shared_ptr<talvio::ChatMessage> createReplyMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    std::shared_ptr<talvio::ChatMessage> createForwardMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    std::shared_ptr<talvio::ChatMessage> createReplacesMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    std::shared_ptr<talvio::ChatMessage> createVoiceRecordingMessage(const std::shared_ptr<talvio::Recorder> &recorder);

    QString getIdentifier() const;
    QString getPeerAddress() const;
    QString getLocalAddress() const;
    void markAsRead();

Q_SIGNALS:
    void messagesRead();

    DECLARE_ABSTRACT_OBJECT
};
