#ifndef ABSTRACT_NOTIFICATION_BACKEND_H_
#define ABSTRACT_NOTIFICATION_BACKEND_H_

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QVariantMap>

// What shows a notification on the desktop. The notifier decides what to notify and hands each notification over
// as a type and a data map (keys below); the back end owns its copy of the map and the wrapper object in it.
//   ReceivedCall:    "displayName" (QString), "remoteAddress" (QString), "call" (CallGui*)
//   ReceivedMessage: "message", "remoteAddress" (the sender's display name), "chatRoomName", "chatRoomAddress",
//                    "avatarUri" (QString), "isGroupChat" (bool), "chat" (ChatGui*); and, from the notifier, the
//                    conversation's "chatRoomIdentifier" (QString) and the "messageIds" (QStringList) it is about
class AbstractNotificationBackend : public QObject, public AbstractObject {
    Q_OBJECT
public:
    enum NotificationType { ReceivedMessage = 0, ReceivedCall = 1 };
    Q_ENUM(NotificationType)

    explicit AbstractNotificationBackend(QObject *parent = nullptr);
    ~AbstractNotificationBackend() override = default;

    // Shows one notification. Called by Notifier::createNotification on the GUI thread with the notifier's mutex
    // held: it must not call back into the notifier.
    virtual void send(NotificationType type, QVariantMap data) = 0;

    // Disposes of the wrapper object a map carries under "call" or "chat" (a parentless QObject made for this
    // notification alone).
    static void disposeWrappers(const QVariantMap &data);

    DECLARE_ABSTRACT_OBJECT
};

#endif
