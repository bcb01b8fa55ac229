#ifndef NOTIFICATION_BACKEND_H_
#define NOTIFICATION_BACKEND_H_

#include "notifications/AbstractNotificationBackend.hpp"
#include "notifications/ToastDocuments.hpp"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <QWeakPointer>

#include <functional>
#include <memory>

class CallCore;
class ChatCore;
class QDBusPendingCallWatcher;

// The desktop's notifications: freedesktop notifications (org.freedesktop.Notifications) on the session bus, each
// built from the notification's document (ToastDocuments).
// - A call notification has the actions "accept" and "decline" and stays while the call rings: it is closed as
//   soon as the call stops ringing (whoever answered it) or goes, and an action that arrives later does nothing.
//   "accept" answers without video and brings the main window forward, "decline" declines, a click on the body
//   ("default") brings the main window forward.
// - A message notification opens its conversation when clicked.
// - While the session is locked (the application object's sessionLockedChanged) notifications are held; at unlock
//   a held call is shown if it still rings, held messages if they are still unread, in arrival order.
// - Where no notification service answers, the tray icon shows the text instead; where no tray host shows it either,
//   a ringing call brings the main window on screen (its call panel shows the call).
// Actions are taken only from the owner of the notification service's name on the bus.
class NotificationBackend : public AbstractNotificationBackend {
    Q_OBJECT
public:
    static const QString ApplicationName;

    // Uses the session bus; connects itself to the application object's sessionLockedChanged(bool) when it has one.
    explicit NotificationBackend(QObject *parent = nullptr);
    NotificationBackend(const QDBusConnection &bus, QObject *parent = nullptr);
    ~NotificationBackend() override;

    void send(NotificationType type, QVariantMap data) override;

    bool isSessionLocked() const;
    int heldCount() const;
    // Held notifications whose still-unread check has not answered yet.
    int checkingCount() const;
    static constexpr int MaxHeld = 50;
    static constexpr int CheckTimeoutMs = 10000;
    // Call notifications whose call still rings.
    int callNotificationCount() const;

public Q_SLOTS:
    void setSessionLocked(bool locked);
    // Shows what was held while the session was locked (what is still current) and empties the list.
    void flushPendingNotifications();

Q_SIGNALS:
    // A notification went to the tray icon: a click on the tray's message is now this notification's, no longer
    // that of a message the tray showed before.
    void trayMessageShown();

protected:
    // Shows a notification on the tray icon (no notification service answered); false when no tray host shows it.
    virtual bool showTrayMessage(const QString &title, const QString &message);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    // The notification on the tray icon (trayMessageShown), or unseen when no tray host shows it.
    void showOnTray(const QString &summary, const QStringList &lines, const std::function<void()> &unseen);
    struct PendingNotification {
        NotificationType type;
        QVariantMap data;
    };
    struct CallNotification {
        QWeakPointer<CallCore> weakCall;
        QSharedPointer<CallCore> strongCall; // the call stays alive while its notification is up
        QMetaObject::Connection stateConnection;
        QMetaObject::Connection destroyedConnection;
        uint id = 0;           // the service's id, once Notify answered
        bool finished = false; // closed (or to be closed as soon as the service names it)
        // Takes the notification away: at most once, however often it runs.
        bool finish(const std::function<void(uint)> &close);
        QSharedPointer<CallCore> lockCall() const;
    };

    void sendCallNotification(const QVariantMap &data);
    void sendMessageNotification(const QVariantMap &data);
    // Hands a document to the service; done runs with the service's id (0 when it was not shown there), and unseen
    // before it when neither the service nor the tray icon could show it.
    void notify(const ToastDocuments::Toast &toast, const QStringList &actions, const QVariantMap &hints, int timeout,
                std::function<void(uint)> done, std::function<void()> unseen = {});
    void closeNotification(uint id);
    void removeCallNotification(const std::shared_ptr<CallNotification> &state, const QString &key);
    void onCallActivated(const std::weak_ptr<CallNotification> &state, const QString &argument);
    void onMessageActivated(const QWeakPointer<ChatCore> &chat, bool hasChat);
    void replay(quint64 generation, const QList<bool> &show);

    QDBusConnection mBus;
    bool mSessionLocked = false;
    // At most MaxHeld: past it the oldest message notification goes (a call's stays while there is one).
    QList<PendingNotification> mHeld;
    // Held notifications whose still-unread check runs on the SIP-core thread; a check unanswered after
    // CheckTimeoutMs shows them all.
    QHash<quint64, QList<PendingNotification>> mChecking;
    quint64 mGeneration = 0;
    // Live call notifications by the call's SIP call id (or a tag of their own when the call has none).
    QHash<QString, std::shared_ptr<CallNotification>> mCallToasts;
    QHash<uint, std::weak_ptr<CallNotification>> mCallsById;
    struct ChatEntry {
        QWeakPointer<ChatCore> chat;
        bool hasChat = false;
    };
    QHash<uint, ChatEntry> mChatsById;
    QList<uint> mChatOrder; // oldest first: entries of notifications the service never reports closed are bounded
    // Clicks the service reported while a Notify's answer was still on its way here (the answer goes through two
    // queued hops, the click through one): taken once the answer names the notification's id.
    int mNotifyPending = 0;
    QList<QPair<uint, QString>> mEarlyActions;
};

#endif
