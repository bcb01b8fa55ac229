#include "notifications/NotificationBackend.hpp"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QtDebug>

#include <utility>

namespace {
constexpr auto Service = "org.freedesktop.Notifications";
constexpr auto Path = "/org/freedesktop/Notifications";
constexpr auto Interface = "org.freedesktop.Notifications";
constexpr int CallTimeoutMs = 3000;
} // namespace

const QString NotificationBackend::ApplicationName = QStringLiteral("Brevane PBX");

NotificationBackend::NotificationBackend(QObject *parent)
    : NotificationBackend(QDBusConnection::sessionBus(), parent) {}

NotificationBackend::NotificationBackend(const QDBusConnection &bus, QObject *parent)
    : AbstractNotificationBackend(parent), mBus(bus) {
    // The application object reports the session lock; follow it when there is one that does.
    QObject *app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("sessionLockedChanged(bool)") >= 0)
        connect(app, SIGNAL(sessionLockedChanged(bool)), this, SLOT(setSessionLocked(bool)));
}

bool NotificationBackend::isSessionLocked() const { return mSessionLocked; }

int NotificationBackend::heldCount() const { return int(mHeld.size()); }

void NotificationBackend::setSessionLocked(bool locked) {
    mSessionLocked = locked;
    if (locked) return;
    const auto held = std::exchange(mHeld, {});
    for (const auto &notification : held)
        show(notification.first, notification.second);
}

void NotificationBackend::send(NotificationType type, QVariantMap data) {
    if (mSessionLocked) {
        mHeld.append({type, data});
        return;
    }
    show(type, data);
}

void NotificationBackend::show(NotificationType type, const QVariantMap &data) {
    QString summary, body;
    QVariantMap hints;
    if (type == ReceivedCall) {
        summary = data.value("displayName").toString();
        body = data.value("remoteAddress").toString();
        hints.insert("urgency", QVariant::fromValue(uchar(2)));
        hints.insert("category", QStringLiteral("call.incoming"));
    } else {
        summary = data.value("isGroupChat").toBool() ? data.value("chatRoomName").toString()
                                                     : data.value("remoteAddress").toString();
        body = data.value("message").toString();
        hints.insert("urgency", QVariant::fromValue(uchar(1)));
        hints.insert("category", QStringLiteral("im.received"));
    }
    // Servers may read the body as markup: text from remote parties is shown as text, never as markup.
    body = body.toHtmlEscaped();
    AbstractNotificationBackend::disposeWrappers(data);

    if (!mBus.isConnected()) {
        qInfo().noquote() << log().arg("No session bus: notification not shown.");
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    notify << ApplicationName << quint32(0) << QString() << summary << body << QStringList() << hints << qint32(-1);
    // Asynchronous: a server that does not answer never holds up the user interface.
    mBus.asyncCall(notify, CallTimeoutMs);
}
