#include "updater/DesktopMessage.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QStringList>
#include <QVariantMap>

void showDesktopMessage(update::Message message) {
    if (message == update::Message::None) return;
    int argc = 1;
    char name[] = "BrevaneUpdater";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusInterface notifications(QStringLiteral("org.freedesktop.Notifications"),
                                 QStringLiteral("/org/freedesktop/Notifications"),
                                 QStringLiteral("org.freedesktop.Notifications"), bus);
    notifications.setTimeout(5000);
    const bool warning = message != update::Message::B;
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(warning ? 1 : 0));
    // The message stays until the user closes it.
    notifications.call(QStringLiteral("Notify"), QStringLiteral("Brevane"), 0u,
                       warning ? QStringLiteral("dialog-warning") : QStringLiteral("dialog-information"),
                       QStringLiteral("Brevane update"), QString::fromStdString(update::messageText(message)),
                       QStringList(), hints, 0);
}
