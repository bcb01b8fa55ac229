#pragma once

#include "bridge/AbstractObject.hpp"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

class ChatModel;
#include "chat/EventLogCore.hpp"
namespace talvio {
class ChatRoom;
}

// GUI-thread mirror of one conversation; holds the conversation's model for the SIP-core thread.
class ChatCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString identifier READ getIdentifier CONSTANT)
    Q_PROPERTY(QString peerAddress READ getPeerAddress CONSTANT)
    Q_PROPERTY(QString localAddress READ getLocalAddress CONSTANT)

public:
    // SIP-core thread: the core of the room with its model (registered as the room's listener), handed to the GUI
    // thread. Null for a null room.
    static QSharedPointer<ChatCore> create(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    explicit ChatCore(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    ~ChatCore() override;

    QString getIdentifier() const { return mIdentifier; }
    QString getPeerAddress() const { return mPeerAddress; }
    QString getLocalAddress() const { return mLocalAddress; }
    std::shared_ptr<ChatModel> getModel() const { return mChatModel; }

Q_SIGNALS:
    // The conversation is being opened from outside the chat page.
    void messageOpen();
    // Events newly added to the conversation (GUI thread).
    void eventsInserted(QList<QSharedPointer<EventLogCore>> events);

private:
    QString mIdentifier;
    QString mPeerAddress;
    QString mLocalAddress;
    std::shared_ptr<ChatModel> mChatModel;

    DECLARE_ABSTRACT_OBJECT
};
