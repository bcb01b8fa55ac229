// Reads a tray item (org.kde.StatusNotifierItem) and its menu (com.canonical.dbusmenu) over the bus as a tray does,
// with readers of its own rather than the program's, so that a mistake in the program's wire format is not read back
// as right.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QList>
#include <QPair>
#include <QSize>
#include <QVariantMap>
#include <QtTest>

namespace traytest {

const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Asks over the bus without blocking this thread, which may be the one serving the item.
inline QDBusMessage ask(const QDBusConnection &bus, const QDBusMessage &message) {
    QDBusPendingCall pending = bus.asyncCall(message);
    (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 30000);
    return pending.reply();
}

// A property of the item; invalid when the item does not answer.
inline QVariant itemProperty(const QDBusConnection &bus, const QString &service, const QString &name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
            service, ItemPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ItemInterface << name;
    const QDBusMessage reply = ask(bus, get);
    if (reply.type() != QDBusMessage::ReplyMessage) return QVariant();
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// The path of the item's menu; empty without one.
inline QString menuPath(const QDBusConnection &bus, const QString &service) {
    return itemProperty(bus, service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
}

// Pictures as the item sends them (an icon's, a tooltip's): each size with its ARGB bytes.
inline QList<QPair<QSize, QByteArray>> readPixmaps(const QDBusArgument &argument) {
    QList<QPair<QSize, QByteArray>> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray data;
        argument.beginStructure();
        argument >> width >> height >> data;
        argument.endStructure();
        pixmaps.append({QSize(width, height), data});
    }
    argument.endArray();
    return pixmaps;
}

// An entry of the menu with its properties as sent (a property left out has the protocol's default) and its own
// entries.
struct MenuEntry {
    int id = 0;
    QVariantMap properties;
    QList<MenuEntry> children;

    bool isSeparator() const {
        return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
    }
    bool isVisible() const { return properties.value(QStringLiteral("visible"), true).toBool(); }
    bool isEnabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    // As a tray lists it: "-" for a separator, else the label.
    QString shown() const { return isSeparator() ? QStringLiteral("-") : label(); }
};

inline MenuEntry readMenuEntry(const QDBusArgument &node) {
    MenuEntry entry;
    QVariantList children;
    node.beginStructure();
    node >> entry.id >> entry.properties >> children;
    node.endStructure();
    for (const QVariant &child : children)
        entry.children.append(readMenuEntry(child.userType() == qMetaTypeId<QDBusVariant>()
                                                    ? child.value<QDBusVariant>().variant().value<QDBusArgument>()
                                                    : child.value<QDBusArgument>()));
    return entry;
}

// The menu's entries (the root's children), with the layout's revision; none when the item or its menu does not
// answer. properties: those asked for, as a tray may ask only for some (none: all of them).
inline QList<MenuEntry> menu(const QDBusConnection &bus, const QString &service, uint *revision = nullptr,
                             const QStringList &properties = {}) {
    const QString path = menuPath(bus, service);
    if (path.isEmpty()) return {};
    QDBusMessage layout = QDBusMessage::createMethodCall(service, path, MenuInterface, QStringLiteral("GetLayout"));
    layout << 0 << -1 << properties;
    const QDBusMessage reply = ask(bus, layout);
    if (reply.type() != QDBusMessage::ReplyMessage) return {};
    if (revision) *revision = reply.arguments().value(0).toUInt();
    return readMenuEntry(reply.arguments().value(1).value<QDBusArgument>()).children;
}

} // namespace traytest
