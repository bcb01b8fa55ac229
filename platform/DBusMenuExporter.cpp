/*
 * Serves the entries of one QMenu over D-Bus and passes the tray's clicks back to them. An event
 * filter on the menu notes entries that come, go or change, and a zero timer gathers these notes
 * into one signal per turn of the event loop. The table from action to number is shared by both
 * directions: outgoing layouts and properties carry the numbers, incoming calls are resolved
 * through them. Bus calls bring the table up to date before they look anything up. The revision
 * rises with each change of the layout, which is also how the opening calls detect that the menu
 * was refilled.
 */
#include "platform/DBusMenuExporter.hpp"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

namespace platform {

namespace {
// The properties every entry carries (each sent every time, so that none is ever to be removed).
namespace key {
const QString Type = QStringLiteral("type");
const QString Label = QStringLiteral("label");
const QString Enabled = QStringLiteral("enabled");
const QString Visible = QStringLiteral("visible");
const QString ToggleType = QStringLiteral("toggle-type");
const QString ToggleState = QStringLiteral("toggle-state");
const QString ChildrenDisplay = QStringLiteral("children-display");
} // namespace key

// The text of an entry as the protocol marks its mnemonic: "_" before the letter ("&" in Qt), "__" for an
// underscore, "&&" of Qt a plain "&".
QString dbusLabel(const QString &text) {
    // For example "&Save_as && quit" becomes "_Save__as & quit".
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'&') {
            // A lone "&" at the end marks no letter and is dropped.
            if (i + 1 >= text.size()) break;
            if (text.at(i + 1) == u'&') {
                label += u'&';
                ++i;
            } else {
                label += u'_';
            }
        } else if (c == u'_') {
            label += QStringLiteral("__");
        } else {
            label += c;
        }
    }
    return label;
}
} // namespace

// Children travel as variants because a D-Bus signature cannot contain itself. Streaming a child's
// variant comes back to this operator, so the nesting is written depth first.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &layout) {
    argument.beginStructure();
    argument << layout.id << layout.properties;
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayout &child : layout.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &layout) {
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    // The caller's layout may hold children already; without this the new ones would be added to
    // them.
    layout.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A structure inside a variant arrives still marshalled, and the cast reads it through
        // this same operator.
        layout.children.append(qdbus_cast<DBusMenuLayout>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// The order of the fields is the type's signature on the bus, so the writing and reading operators
// must keep the same one. This holds for the pairs below as well.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item) {
    argument.beginStructure();
    argument << item.id << item.keys;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item) {
    argument.beginStructure();
    argument >> item.id >> item.keys;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// QDBusConnection has no default constructor, so an unconnected one holds the place until exportOn
// succeeds.
DBusMenuExporter::DBusMenuExporter(QObject *parent) : QObject(parent), mConnection(QString()) { registerTypes(); }

DBusMenuExporter::~DBusMenuExporter() { unexport(); }

void DBusMenuExporter::registerTypes() {
    // The initialiser of a static local runs once, however many exporters are made. The lists need
    // a registration of their own beside their element types.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// Leaves the old menu, takes over the new one and announces a new layout. Setting the same menu
// again does nothing, not even raise the revision.
void DBusMenuExporter::setMenu(QMenu *menu) {
    if (menu == mMenu) return;
    if (mMenu) {
        mMenu->removeEventFilter(this);
        disconnect(mMenu, nullptr, this, nullptr);
    }
    mMenu = menu;
    // The old menu's numbers go, but mNextId runs on: if the old entries were 1 to 3, the new ones
    // start at 4, so a late click on an old entry finds nothing instead of a wrong entry.
    mIds.clear();
    mChangedIds.clear();
    if (menu) {
        menu->installEventFilter(this);
        // mMenu clears itself as a QPointer, but the table holds plain pointers to actions and has
        // to be emptied here. The tray then reads an empty menu.
        connect(menu, &QObject::destroyed, this, [this]() {
            mIds.clear();
            mChangedIds.clear();
            ++mRevision;
            mLayoutChanged = true;
            scheduleTelling();
        });
        // Entries already in the menu sent their ActionAdded before the filter was there, so they
        // are numbered now.
        number();
    }
    ++mRevision;
    mLayoutChanged = true;
    scheduleTelling();
}

QMenu *DBusMenuExporter::menu() const { return mMenu; }

bool DBusMenuExporter::exportOn(const QDBusConnection &connection, const QString &path) {
    // One place at a time: the old export ends first, so after a failure the object is exported
    // nowhere.
    unexport();
    if (!connection.isConnected()) return false;
    QDBusConnection bus = connection;
    if (!bus.registerObject(path, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                    QDBusConnection::ExportAllProperties))
        return false;
    // Kept only after success, as a non-empty mPath is what tells unexport that there is something
    // to take back.
    mConnection = bus;
    mPath = path;
    return true;
}

void DBusMenuExporter::unexport() {
    if (mPath.isEmpty()) return;
    mConnection.unregisterObject(mPath);
    mPath.clear();
}

uint DBusMenuExporter::version() const { return 3; }

QString DBusMenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

QString DBusMenuExporter::status() const { return QStringLiteral("normal"); }

QStringList DBusMenuExporter::iconThemePath() const { return {}; }

int DBusMenuExporter::idOf(QAction *action) const { return mIds.value(action, 0); }

// Searches the table by value, which is linear in the number of entries. Numbers start at 1, so 0
// and below need no search.
QAction *DBusMenuExporter::actionOf(int id) const {
    if (id <= 0) return nullptr;
    for (auto it = mIds.cbegin(); it != mIds.cend(); ++it)
        if (it.value() == id) return it.key();
    return nullptr;
}

// The menu's own number is known even when no menu is set, which lets GetLayout answer with an
// empty menu.
bool DBusMenuExporter::known(int id) const { return id == 0 || actionOf(id); }

// Builds the full set, then narrows it to the names asked for; no names means all. Names the entry
// lacks are left out, and an unknown number gives an empty map.
QVariantMap DBusMenuExporter::propertiesOf(int id, const QStringList &names) const {
    QVariantMap all;
    if (id == 0) {
        all.insert(key::ChildrenDisplay, QStringLiteral("submenu"));
    } else if (QAction *action = actionOf(id)) {
        all.insert(key::Type, action->isSeparator() ? QStringLiteral("separator") : QStringLiteral("standard"));
        all.insert(key::Label, action->isSeparator() ? QString() : dbusLabel(action->text()));
        all.insert(key::Enabled, action->isEnabled());
        all.insert(key::Visible, action->isVisible());
        if (action->isCheckable()) {
            // An action in a group shows as a radio entry unless the group's policy is None, so an
            // exclusive group that allows no choice counts too.
            const bool exclusive = action->actionGroup() &&
                                   action->actionGroup()->exclusionPolicy() != QActionGroup::ExclusionPolicy::None;
            all.insert(key::ToggleType, exclusive ? QStringLiteral("radio") : QStringLiteral("checkmark"));
            all.insert(key::ToggleState, action->isChecked() ? 1 : 0);
        } else {
            // Sent for plain entries too, so that an entry that stops being checkable overwrites
            // the tray's earlier values.
            all.insert(key::ToggleType, QString());
            all.insert(key::ToggleState, -1);
        }
    }
    if (names.isEmpty()) return all;
    QVariantMap asked;
    for (const QString &name : names)
        if (all.contains(name)) asked.insert(name, all.value(name));
    return asked;
}

// Entries that stay keep their number: with A as 1 and B as 2, a menu now holding B and C gives B
// 2 and C 3, and 1 is not given out again.
void DBusMenuExporter::number() {
    if (!mMenu) {
        mIds.clear();
        return;
    }
    const QList<QAction *> actions = mMenu->actions();
    for (auto it = mIds.begin(); it != mIds.end();) {
        if (actions.contains(it.key()))
            ++it;
        else
            it = mIds.erase(it);
    }
    for (QAction *action : actions)
        if (!mIds.contains(action)) mIds.insert(action, mNextId++);
}

bool DBusMenuExporter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == mMenu) {
        switch (event->type()) {
            case QEvent::ActionAdded:
            case QEvent::ActionRemoved: {
                QAction *action = static_cast<QActionEvent *>(event)->action();
                if (event->type() == QEvent::ActionRemoved) {
                    // The number must be looked up before the next line forgets it.
                    mChangedIds.remove(mIds.value(action));
                    mIds.remove(action);
                } else if (!mIds.contains(action)) {
                    mIds.insert(action, mNextId++);
                }
                ++mRevision;
                mLayoutChanged = true;
                scheduleTelling();
                break;
            }
            case QEvent::ActionChanged:
                // An action without a number yields 0, which ends the case here.
                if (const int id = mIds.value(static_cast<QActionEvent *>(event)->action())) {
                    mChangedIds.insert(id);
                    scheduleTelling();
                }
                break;
            default:
                break;
        }
    }
    // The base class returns false, so the menu still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::scheduleTelling() {
    if (mTellingScheduled) return;
    mTellingScheduled = true;
    QTimer::singleShot(0, this, &DBusMenuExporter::tell);
}

void DBusMenuExporter::tell() {
    // Cleared before the signals, so that a change made by a receiver schedules another telling.
    mTellingScheduled = false;
    if (mLayoutChanged) {
        // The tray reads the whole menu again: what changed in the entries comes with it.
        mLayoutChanged = false;
        mChangedIds.clear();
        // Five entries added in one turn raise the revision by five but send this once, with the
        // latest revision; 0 as parent means the whole menu.
        Q_EMIT LayoutUpdated(mRevision, 0);
        return;
    }
    if (mChangedIds.isEmpty()) return;
    QList<DBusMenuItemProperties> updated;
    for (const int id : std::as_const(mChangedIds))
        if (known(id)) updated.append({id, propertiesOf(id, {})});
    mChangedIds.clear();
    if (!updated.isEmpty()) Q_EMIT ItemsPropertiesUpdated(updated, {});
}

void DBusMenuExporter::unknownEntry(int id) {
    // An error reply is possible only while a bus call is being answered; a direct call from the
    // program just gets the caller's fallback value. Once the error is sent, Qt ignores what the
    // slot returns.
    if (calledFromDBus()) sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("The menu has no entry %1").arg(id));
}

// The revision and the layout parameter are the two results of the bus call. A depth of 0 gives
// the parent alone; any other depth, negative ones included, gives the single level there is.
uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                 DBusMenuLayout &layout) {
    number();
    if (!known(parentId)) {
        unknownEntry(parentId);
        return mRevision;
    }
    layout = {parentId, propertiesOf(parentId, propertyNames), {}};
    // The entries have no entries of their own: only the menu's are listed.
    if (parentId == 0 && recursionDepth != 0 && mMenu)
        for (QAction *action : mMenu->actions()) {
            const int id = mIds.value(action);
            layout.children.append({id, propertiesOf(id, propertyNames), {}});
        }
    return mRevision;
}

// Unknown numbers are left out without an error, so the answer may be shorter than the question.
QList<DBusMenuItemProperties> DBusMenuExporter::GetGroupProperties(const QList<int> &ids,
                                                                   const QStringList &propertyNames) {
    number();
    QList<int> asked = ids;
    // None asked: every entry.
    if (asked.isEmpty() && mMenu)
        for (QAction *action : mMenu->actions())
            asked.append(mIds.value(action));
    QList<DBusMenuItemProperties> found;
    for (const int id : std::as_const(asked))
        if (known(id)) found.append({id, propertiesOf(id, propertyNames)});
    return found;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString &name) {
    number();
    if (!known(id)) {
        unknownEntry(id);
        return QDBusVariant(QString());
    }
    const QVariantMap properties = propertiesOf(id, {name});
    // The menu itself, for instance, has only children-display, so asking number 0 for its label
    // ends here.
    if (!properties.contains(name)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("The entry %1 has no property %2").arg(id).arg(name));
        return QDBusVariant(QString());
    }
    return QDBusVariant(properties.value(name));
}

void DBusMenuExporter::Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp) {
    Q_UNUSED(data)
    Q_UNUSED(timestamp)
    number();
    if (!known(id)) {
        unknownEntry(id);
        return;
    }
    QAction *action = actionOf(id);
    if (eventId == QLatin1String("clicked")) {
        // After the reply: what the entry does may take its time (a question to the user), or rebuild the menu.
        if (action && action->isEnabled() && action->isVisible() && !action->isSeparator())
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    } else if (eventId == QLatin1String("hovered")) {
        if (action) action->hover();
    } else if (eventId == QLatin1String("closed")) {
        if (id == 0 && mMenu) Q_EMIT mMenu->aboutToHide();
    }
}

QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent> &events) {
    number();
    QList<int> errors;
    for (const DBusMenuEvent &event : events) {
        // Tested here first, since Event would answer an unknown number with an error for the
        // whole group. Each event is tested in its turn, as an earlier one may have changed the
        // menu.
        if (known(event.id))
            Event(event.id, event.eventId, event.data, event.timestamp);
        else
            errors.append(event.id);
    }
    return errors;
}

bool DBusMenuExporter::AboutToShow(int id) {
    number();
    if (!known(id)) {
        unknownEntry(id);
        return false;
    }
    // The menu may fill its entries as it opens: the tray reads them again when they changed.
    const uint before = mRevision;
    if (id == 0 && mMenu) Q_EMIT mMenu->aboutToShow();
    // Handlers connected directly have run by now, and the event filter has raised the revision
    // for each entry added or removed: from 4 to 6 after two additions gives true. A changed text
    // alone gives false and is told by ItemsPropertiesUpdated.
    return mRevision != before;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors) {
    number();
    QList<int> updatesNeeded;
    idErrors.clear();
    for (const int id : ids) {
        if (!known(id)) {
            idErrors.append(id);
            continue;
        }
        // Taken anew for each number, so that a change counts only for the number whose opening
        // caused it.
        const uint before = mRevision;
        if (id == 0 && mMenu) Q_EMIT mMenu->aboutToShow();
        if (mRevision != before) updatesNeeded.append(id);
    }
    return updatesNeeded;
}

} // namespace platform
