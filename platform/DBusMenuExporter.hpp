#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QMenu;

namespace platform {

// A menu as com.canonical.dbusmenu carries it: entries by number (0 the menu itself), each with its properties.
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuItemKeys {
    int id = 0;
    QStringList keys;
};
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &layout);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &layout);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

// The entries of a QMenu on the bus as com.canonical.dbusmenu, the form in which a desktop's tray reads and shows
// another program's menu: each entry numbered for as long as it is in the menu, with its text (its mnemonic marked as
// the protocol marks it), whether it is a separator, enabled, shown, checkable and checked. The menu's own entries
// are exported, one level. The tray is told of every change: LayoutUpdated when entries come or go,
// ItemsPropertiesUpdated when one changes (once per turn of the event loop). A click in the tray ("clicked")
// triggers the entry, after the reply, when it is enabled and shown; the tray's opening of the menu is the menu's
// aboutToShow, its closing aboutToHide. GUI thread.
//
// The object itself is what the bus sees: its slots are the interface's methods, its signals the interface's
// signals, its properties the interface's properties.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuExporter(QObject *parent = nullptr);
    ~DBusMenuExporter() override;

    // The D-Bus types of the interface, registered once.
    static void registerTypes();

    // The menu exported (none: an empty menu).
    void setMenu(QMenu *menu);
    QMenu *menu() const;

    // Exports the object at the path on the connection; false when the path is taken there.
    bool exportOn(const QDBusConnection &connection, const QString &path);
    void unexport();

    uint version() const;
    QString textDirection() const;
    QString status() const;
    QStringList iconThemePath() const;

    // The layout's revision, raised by every change of the entries.
    uint revision() const { return mRevision; }
    // The number of the entry (0 for one not in the menu).
    int idOf(QAction *action) const;

public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                   platform::DBusMenuLayout &layout);
    QList<platform::DBusMenuItemProperties> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const QList<platform::DBusMenuEvent> &events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

Q_SIGNALS:
    void ItemsPropertiesUpdated(const QList<platform::DBusMenuItemProperties> &updatedProps,
                                const QList<platform::DBusMenuItemKeys> &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The entry of the number (null for the menu itself or an unknown number).
    QAction *actionOf(int id) const;
    bool known(int id) const;
    QVariantMap propertiesOf(int id, const QStringList &names) const;
    // Numbers the menu's entries that have none yet and forgets those that left it.
    void number();
    // Tells the tray of the changes gathered, once the event loop turns.
    void scheduleTelling();
    void tell();
    // Answers a call with an unknown entry's error.
    void unknownEntry(int id);

    QPointer<QMenu> mMenu;
    QHash<QAction *, int> mIds;
    int mNextId = 1;
    uint mRevision = 1;
    bool mLayoutChanged = false;
    QSet<int> mChangedIds;
    bool mTellingScheduled = false;
    QDBusConnection mConnection;
    QString mPath;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::DBusMenuLayout)
Q_DECLARE_METATYPE(platform::DBusMenuItemProperties)
Q_DECLARE_METATYPE(platform::DBusMenuItemKeys)
Q_DECLARE_METATYPE(platform::DBusMenuEvent)
