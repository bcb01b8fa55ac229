#ifndef NOTIFIER_H_
#define NOTIFIER_H_

#include "bridge/AbstractObject.hpp"
#include "notifications/AbstractNotificationBackend.hpp"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QVariantMap>

#include <atomic>
#include <list>
#include <memory>

namespace talvio {
class Call;
class ChatMessage;
class ChatRoom;
class Player;
} // namespace talvio

class ChatCore;
class QQmlComponent;
class QQmlEngine;

// Entry point of call and message notifications: hands each one to the application's notification back end.
class Notifier : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // Folder of the notification documents and their file names, one per notification kind.
    static const QString DocumentFolder;
    static const QStringList DocumentFiles;

    // parent: the application's QML engine (or an object created by it); the notification documents are loaded
    // through that engine. GUI thread only.
    explicit Notifier(QObject *parent = nullptr);
    ~Notifier() override;

    // GUI thread. Hands the notification to the application's back end (the AbstractNotificationBackend that is a
    // child of the application object); false when there is none.
    bool createNotification(AbstractNotificationBackend::NotificationType type, QVariantMap data);

    // SIP-core thread: a call started ringing here. Announces it unless notifications are disabled for the
    // receiving account, which may instead forward it to the account's voicemail.
    void notifyReceivedCall(const std::shared_ptr<talvio::Call> &call);
    // SIP-core thread: messages of one conversation arrived. Shows the unread ones (the content of a single
    // message, or a count text) and plays the chat sound.
    void notifyReceivedMessages(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                const std::list<std::shared_ptr<talvio::ChatMessage>> &messages);

    // What the message rules read of one received message.
    struct MessageFacts {
        bool read = false;
        QString text;          // the message's own text ("File received!", ... for files)
        QString sender;        // display name of its From address
        QString id;            // its message id
        QString senderAddress; // its From address, the key of the sender's contact
    };
    // What the message rules decided.
    struct MessageDecision {
        bool notify = false; // show a notification (and play the chat sound)
        QString text;
        QString sender;
        QString senderAddress;
        QStringList messageIds; // the unread messages the notification is about
    };
    // The message rules, from what the SIP core says of the conversation, its account and its messages.
    static MessageDecision decideMessages(bool muted, bool senderIsCurrentAccount, bool notificationsAllowed,
                                          bool displayContent, const QList<MessageFacts> &messages);
    // The text a message contributes to a notification (SIP-core thread).
    static QString messageText(const std::shared_ptr<talvio::ChatMessage> &message);

    // GUI thread: the notifier announces nothing more, whatever it was asked before (the application's stop, when
    // the SIP-core thread may still be inside it).
    void retire();

    // The notification documents as loaded, the first time they are asked for (null entries for documents that could
    // not be loaded).
    QList<QQmlComponent *> getComponents() const;

    DECLARE_ABSTRACT_OBJECT

private:
    static bool checkMainThread(const QString &context);
    // GUI thread: the notification of received messages of a conversation, once its object is known.
    void notifyMessages(const QSharedPointer<ChatCore> &chatCore, const QString &text, const QString &sender,
                        const QString &senderAddress, const QVariantMap &roomData, const QString &identifier,
                        const QStringList &messageIds);

    QMutex *mMutex = nullptr;
    std::atomic<bool> mRetired{false};
    std::shared_ptr<talvio::Player> mChatSoundPlayer; // SIP-core thread only
    QPointer<QQmlEngine> mEngine;
    mutable bool mComponentsLoaded = false;
    mutable QList<QQmlComponent *> mComponents;
};

#endif
