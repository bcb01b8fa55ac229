#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

class ChatMessageModel;
namespace talvio {
class ChatMessage;
}

// GUI-thread mirror of one chat message; holds the message's model for the SIP-core thread.
class ChatMessageCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString messageId READ getMessageId CONSTANT)
    Q_PROPERTY(QString text READ getText CONSTANT)
    Q_PROPERTY(bool isOutgoing READ isOutgoing CONSTANT)

public:
    // SIP-core thread: the core of the message with its model, handed to the GUI thread. Null for a null message.
    static QSharedPointer<ChatMessageCore> create(const std::shared_ptr<talvio::ChatMessage> &message);
    explicit ChatMessageCore(const std::shared_ptr<talvio::ChatMessage> &message);
    ~ChatMessageCore() override;

    QString getMessageId() const { return mMessageId; }
    QString getText() const { return mText; }
    bool isOutgoing() const { return mIsOutgoing; }
    std::shared_ptr<ChatMessageModel> getModel() const { return mChatMessageModel; }

private:
    QString mMessageId;
    QString mText;
    bool mIsOutgoing = false;
    std::shared_ptr<ChatMessageModel> mChatMessageModel;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of a chat message.
class ChatMessageGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ChatMessageCore *core READ getCore CONSTANT)

public:
    explicit ChatMessageGui(QSharedPointer<ChatMessageCore> core = nullptr);
    ~ChatMessageGui() override;
    ChatMessageCore *getCore() const { return mCore.get(); }

    QSharedPointer<ChatMessageCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
