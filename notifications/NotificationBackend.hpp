#ifndef NOTIFICATION_BACKEND_H_
#define NOTIFICATION_BACKEND_H_

#include "notifications/AbstractNotificationBackend.hpp"

#include <QDBusConnection>
#include <QList>
#include <QPair>

// The desktop's notifications: freedesktop notifications (org.freedesktop.Notifications.Notify) on the session bus.
// Without a session bus or a notification server nothing is shown and nothing fails. While the session is locked
// (the application object's sessionLockedChanged) notifications are held back and shown at unlock.
class NotificationBackend : public AbstractNotificationBackend {
    Q_OBJECT
public:
    static const QString ApplicationName;

    // Uses the session bus; connects itself to the application object's sessionLockedChanged(bool) when it has one.
    explicit NotificationBackend(QObject *parent = nullptr);
    NotificationBackend(const QDBusConnection &bus, QObject *parent = nullptr);

    void send(NotificationType type, QVariantMap data) override;

    bool isSessionLocked() const;
    int heldCount() const;

public Q_SLOTS:
    void setSessionLocked(bool locked);

private:
    void show(NotificationType type, const QVariantMap &data);

    QDBusConnection mBus;
    bool mSessionLocked = false;
    QList<QPair<NotificationType, QVariantMap>> mHeld;
};

#endif
