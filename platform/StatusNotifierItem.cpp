/*
 * Shows the program's icon, tooltip, menu and messages in a desktop tray over D-Bus. Setters store
 * a value and emit a change signal on mInterface; the bus then reads the value through
 * StatusNotifierItemInterface, which keeps no state and asks the item. show() takes a bus name,
 * exports the objects and registers with the tray's watcher, and a service watcher repeats the
 * registration when a new tray comes. showMessage() feeds two outlets, the item's own status and
 * tooltip, timed by mMessageTimer, and a desktop notification, whose id ties later clicks to the
 * message.
 */
#include "platform/StatusNotifierItem.hpp"

#include "platform/DBusMenuExporter.hpp"
#include <utility>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QtEndian>

namespace platform {

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString WatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
// Used both to export the menu in show() and to answer the Menu property, so the two cannot drift
// apart.
const QString MenuPath = QStringLiteral("/MenuBar");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString NotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
// The action key sent with each notification and expected back in ActionInvoked.
const QString DefaultAction = QStringLiteral("default");
// The watcher and the notification service answer at once; one that hangs holds nothing up for longer.
constexpr int WatcherTimeoutMs = 3000;
constexpr int NotifyTimeoutMs = 3000;
constexpr int DefaultMessageMs = 10000;
// The sizes the pictures of the icon are sent in: a tray draws its icons at 16 to 24 pixels, larger on a screen of
// high density, and scales the nearest; none larger, a picture is sent again at every change (the badge blinks).
constexpr int IconSizes[] = {22, 32, 64};

// A null icon gives an empty list, and a size that yields no picture is left out.
QList<StatusNotifierImage> imagesOf(const QIcon &icon) {
    QList<StatusNotifierImage> images;
    if (icon.isNull()) return images;
    for (const int size : IconSizes) {
        // The ratio 1.0 makes the size one of real pixels; with a ratio of 2, a request for 22
        // could come back 44 wide.
        QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        if (image.isNull()) continue;
        if (image.width() != size || image.height() != size) {
            // Square, at the size: a smaller or narrower picture centred on a transparent ground.
            const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // A new QImage holds undefined pixels, hence the fill. For size 64, a 32x16 picture is
            // scaled to 64x32 and drawn at (0, 16). The painter ends with this block, before the
            // image is converted below.
            image = QImage(size, size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
        }
        // The loop below reads each pixel as one quint32 with plain alpha; a pixmap's image may
        // well have another format, such as premultiplied alpha.
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Four bytes for each pixel, 1936 for size 22. The buffer may start uninitialized because
        // the loop fills every row.
        StatusNotifierImage sent{size, size, QByteArray(size * size * 4, Qt::Uninitialized)};
        for (int y = 0; y < size; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            // Writes the bytes in the order A, R, G, B whatever the machine's own order. Row y
            // starts at y * size * 4, so the rows follow each other without padding.
            qToBigEndian<quint32>(line, size, sent.data.data() + y * size * 4);
        }
        images.append(sent);
    }
    return images;
}

// QtDBus can only marshal types it has been told of, and the list needs its own entry beside its
// element. The static initializer runs once, however many items are made.
void registerItemTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierImage>();
        qDBusRegisterMetaType<QList<StatusNotifierImage>>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    Q_UNUSED(registered)
}

// Only counts up, so a later item of the same process gets a name of its own even after an earlier
// one is gone.
int sItemCount = 0;
} // namespace

// The order of the fields is the wire format (iiay); the reading operator must follow the same
// order.
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierImage &image) {
    argument.beginStructure();
    argument << image.width << image.height << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierImage &image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.data;
    argument.endStructure();
    return argument;
}

// Wire format (sa(iiay)ss): the pictures go through the operator for StatusNotifierImage.
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

// mConnectionName is declared before mBus and so is ready when the connection opens under it.
// Without a session bus the constructor returns early, with mWatcher null, but the interface and
// the menu exporter already exist, so the setters still work.
StatusNotifierItem::StatusNotifierItem(const QString &id, const QString &title, QObject *parent)
    : QObject(parent), mId(id), mTitle(title), mConnectionName(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                                                                       .arg(QCoreApplication::applicationPid())
                                                                       .arg(++sItemCount)),
      mBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, mConnectionName)) {
    registerItemTypes();
    mInterface = new StatusNotifierItemInterface(this);
    mMenuExporter = new DBusMenuExporter(this);
    mMessageTimer.setSingleShot(true);
    connect(&mMessageTimer, &QTimer::timeout, this, &StatusNotifierItem::endMessage);
    if (!mBus.isConnected()) {
        qInfo().noquote() << "[StatusNotifierItem] No session bus: the tray item is not shown";
        return;
    }
    // A watcher that comes (or comes again) is given the item; one that goes takes its hosts along.
    mWatcher = new QDBusServiceWatcher(WatcherService, mBus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(mWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // A refusal and a host belong to the watcher that reported them, so both are
                // forgotten even when the watcher only leaves; isShown() is then false at once.
                mRefused = false;
                mHostRegistered = false;
                // An empty new owner means the watcher left. An item not yet on the bus is
                // registered by show() itself.
                if (newOwner.isEmpty() || !mOnBus) return;
                qInfo().noquote() << "[StatusNotifierItem] A tray came: the item registers with it";
                readHost(false);
                registerWithWatcher();
            });
    mBus.connect(WatcherService, WatcherPath, WatcherInterface, QStringLiteral("StatusNotifierHostRegistered"), this,
                 SLOT(onHostsChanged()));
    mBus.connect(WatcherService, WatcherPath, WatcherInterface, QStringLiteral("StatusNotifierHostUnregistered"), this,
                 SLOT(onHostsChanged()));
    // Naming the service makes the bus deliver only the signals of that name's owner.
    mBus.connect(NotificationsService, NotificationsPath, NotificationsInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onNotificationActionInvoked(uint, QString)));
    mBus.connect(NotificationsService, NotificationsPath, NotificationsInterface, QStringLiteral("NotificationClosed"),
                 this, SLOT(onNotificationClosed(uint, uint)));
}

// The menu exporter and the interface are children, deleted only after the members, mBus among
// them, are gone. They are therefore taken off the bus here, while the connection still stands.
StatusNotifierItem::~StatusNotifierItem() {
    mMenuExporter->unexport();
    if (mOnBus) {
        mBus.unregisterObject(ItemPath);
        // Only a name that was really obtained is given back; the connection's own unique name
        // cannot be released.
        if (mServiceName == mConnectionName) mBus.unregisterService(mConnectionName);
    }
    QDBusConnection::disconnectFromBus(mConnectionName);
}

// Static, so it asks over the shared session connection instead of an item's own. No bus and a
// failed call both count as no watcher.
bool StatusNotifierItem::watcherOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(WatcherService);
    return registered.isValid() && registered.value();
}

// The signal carries no picture. The old pictures are dropped before it goes out, and iconPixmap()
// draws new ones at the next read, so several changes between two reads cost one drawing.
void StatusNotifierItem::setIcon(const QIcon &icon) {
    mIcon = icon;
    mPixmapsMade = false;
    mPixmaps.clear();
    Q_EMIT mInterface->NewIcon();
}

QIcon StatusNotifierItem::icon() const { return mIcon; }

// While a message is up the bus still gets the message as the tooltip; the text stored here
// appears once endMessage() signals again.
void StatusNotifierItem::setToolTip(const QString &toolTip) {
    if (toolTip == mToolTip) return;
    mToolTip = toolTip;
    Q_EMIT mInterface->NewToolTip();
}

QString StatusNotifierItem::toolTip() const { return mToolTip; }

void StatusNotifierItem::setMenu(QMenu *menu) {
    if (menu == mMenuExporter->menu()) return;
    mMenuExporter->setMenu(menu);
    Q_EMIT mInterface->NewMenu();
}

QMenu *StatusNotifierItem::menu() const { return mMenuExporter->menu(); }

// The order matters: name and objects come first and registration last, because a watcher may read
// the item as soon as it hears of it. Once the item is on the bus, another call does nothing.
void StatusNotifierItem::show() {
    if (mOnBus || !mBus.isConnected()) return;
    // The name the protocol gives an item's service; the connection's own name serves where it cannot be had.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> named =
            mBus.interface()->registerService(mConnectionName);
    // A valid reply is not enough: it may also say that another connection already owns the name.
    if (named.isValid() && named.value() == QDBusConnectionInterface::ServiceRegistered) {
        mServiceName = mConnectionName;
    } else {
        qInfo().noquote() << "[StatusNotifierItem] The name" << mConnectionName << "cannot be had on the bus";
        // The unique name the bus gave the connection, of the form ":1.42".
        mServiceName = mBus.baseService();
    }
    if (!mBus.registerObject(ItemPath, mInterface,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                     QDBusConnection::ExportAllProperties)) {
        qWarning().noquote() << "[StatusNotifierItem] The tray item cannot be put on the bus";
        return;
    }
    // A failed menu export is only logged; the item goes on without it.
    if (!mMenuExporter->exportOn(mBus, MenuPath))
        qWarning().noquote() << "[StatusNotifierItem] The tray item's menu cannot be put on the bus";
    // Must be set before registerWithWatcher(), which sends serviceName(), and that is empty until
    // this flag is true.
    mOnBus = true;
    // Blocking, so that isShown() has an answer as soon as show() returns; it waits at most
    // WatcherTimeoutMs.
    readHost(true);
    registerWithWatcher();
}

// mHostRegistered alone says nothing about this item, so a refusal overrides it. Until the
// registration is answered, the item counts as accepted.
bool StatusNotifierItem::isShown() const { return mOnBus && mHostRegistered && !mRefused; }

QString StatusNotifierItem::serviceName() const { return mOnBus ? mServiceName : QString(); }

void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherInterface,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName();
    // Not waited for: the watcher may ask the item about itself before it answers.
    auto watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call, WatcherTimeoutMs), this);
    // The item is the context and the parent of the pending call, so an answer after its end
    // reaches nobody.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher]() {
        watcher->deleteLater();
        const QDBusPendingReply<> reply = *watcher;
        if (!reply.isError()) {
            qInfo().noquote() << "[StatusNotifierItem] Registered with the tray as" << serviceName();
            return;
        }
        // No watcher yet: the item registers once one comes.
        if (reply.error().type() == QDBusError::ServiceUnknown) {
            qInfo().noquote() << "[StatusNotifierItem] No tray on the session bus yet";
            return;
        }
        // Every other error, a timeout included, counts as a refusal and holds until the watcher's
        // owner changes.
        mRefused = true;
        qWarning().noquote() << "[StatusNotifierItem] The tray refused the item:" << reply.error().message();
    });
}

void StatusNotifierItem::readHost(bool blocking) {
    QDBusMessage get =
            QDBusMessage::createMethodCall(WatcherService, WatcherPath, PropertiesInterface, QStringLiteral("Get"));
    get << WatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // An error, a timeout or an empty answer all mean no host. Properties.Get wraps its value in a
    // variant, which has to be unwrapped before toBool().
    const auto take = [this](const QDBusMessage &reply) {
        mHostRegistered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                          reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    };
    if (blocking) {
        take(mBus.call(get, QDBus::Block, WatcherTimeoutMs));
        return;
    }
    auto watcher = new QDBusPendingCallWatcher(mBus.asyncCall(get, WatcherTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, take]() {
        watcher->deleteLater();
        take(watcher->reply());
    });
}

// Asks the watcher again rather than counting hosts: when one leaves, another may remain.
void StatusNotifierItem::onHostsChanged() { readHost(false); }

void StatusNotifierItem::showMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon,
                                     int msecs) {
    // status() follows from the timer, so it is read before the timer starts. A second message
    // during the first finds NeedsAttention on both sides and sends no NewStatus.
    const QString before = status();
    mMessageTitle = title;
    mMessage = message;
    // Zero or a negative time becomes DefaultMessageMs. Starting a running timer restarts it, so a
    // new message gets its full time.
    mMessageTimer.start(msecs > 0 ? msecs : DefaultMessageMs);
    Q_EMIT mInterface->NewToolTip();
    if (status() != before) Q_EMIT mInterface->NewStatus(status());
    if (!mBus.isConnected()) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath,
                                                         NotificationsInterface, QStringLiteral("Notify"));
    // Under the program's name, with its desktop entry (whose icon the desktop shows); a click on it is the
    // message's.
    QVariantMap hints{
            {QStringLiteral("urgency"), QVariant::fromValue(uchar(icon == QSystemTrayIcon::Critical ? 2 : 1))}};
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    // The arguments follow Notify's signature. An mNotificationId of 0 opens a new notification,
    // another value replaces that one. The body may be read as markup, so "a < b" goes out as "a
    // &lt; b". The actions are pairs of key and label, here with an empty label.
    notify << mTitle << mNotificationId << QString() << title << message.toHtmlEscaped()
           << QStringList{DefaultAction, QString()} << hints << qint32(msecs > 0 ? msecs : DefaultMessageMs);
    // Counted before any answer can arrive; while it is above 0, clicks with unknown ids are kept.
    ++mNotifyPending;
    auto watcher = new QDBusPendingCallWatcher(mBus.asyncCall(notify, NotifyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher]() {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // Only the last outstanding answer empties the list. With two calls pending and an early
        // click on id 8, the answer 7 finds no match and leaves the list alone; the answer 8 then
        // takes it and reports the click. A failed call counts down as well.
        const QList<uint> earlyClicks = --mNotifyPending == 0 ? std::exchange(mEarlyClicks, {}) : mEarlyClicks;
        if (reply.isError()) {
            qInfo().noquote() << "[StatusNotifierItem] No notification service shows the message:"
                              << reply.error().name();
            return;
        }
        mNotificationId = reply.value();
        if (mNotificationId != 0 && earlyClicks.contains(mNotificationId)) {
            // Keeps another pending answer with the same id from reporting this click again.
            mEarlyClicks.removeAll(mNotificationId);
            Q_EMIT messageClicked();
        }
    });
}

// The service may also report other programs' notifications, so the id decides. An unknown id is
// kept only while an answer is pending; foreign ids kept that way go when the last answer empties
// the list. The id 0 is turned away because mNotificationId uses it for none.
void StatusNotifierItem::onNotificationActionInvoked(uint id, const QString &actionKey) {
    if (id == 0 || actionKey != DefaultAction) return;
    if (id == mNotificationId)
        Q_EMIT messageClicked();
    else if (mNotifyPending > 0)
        mEarlyClicks.append(id);
}

// Forgetting the id makes the next message open a new notification, and later signals for the
// closed one no longer match.
void StatusNotifierItem::onNotificationClosed(uint id, uint reason) {
    Q_UNUSED(reason)
    if (id == mNotificationId) mNotificationId = 0;
}

// A single-shot timer is already inactive when it fires, so status() gives Active here and the
// tooltip falls back to the program's own. The desktop notification is left to its own timeout.
void StatusNotifierItem::endMessage() {
    mMessageTitle.clear();
    mMessage.clear();
    Q_EMIT mInterface->NewToolTip();
    Q_EMIT mInterface->NewStatus(status());
}

QString StatusNotifierItem::status() const {
    return mMessageTimer.isActive() ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

// A flag of its own marks the pictures as made, because an empty list is also a valid result, that
// of a null icon.
QList<StatusNotifierImage> StatusNotifierItem::iconPixmap() const {
    if (!mPixmapsMade) {
        mPixmaps = imagesOf(mIcon);
        mPixmapsMade = true;
    }
    return mPixmaps;
}

// The tooltip proper goes out as the title with no text; a message fills both, its body escaped
// because that field may hold markup.
StatusNotifierToolTip StatusNotifierItem::toolTipOnBus() const {
    if (mMessageTimer.isActive()) return {QString(), {}, mMessageTitle, mMessage.toHtmlEscaped()};
    return {QString(), {}, mToolTip, QString()};
}

// popup() returns at once, so activated(Context) is emitted while the menu is open. The
// coordinates serve the menu only.
void StatusNotifierItem::activate(QSystemTrayIcon::ActivationReason reason, int x, int y) {
    // An X11 desktop can be given the menu where its pointer is; a Wayland desktop places no window of another
    // program's asking (its tray shows the exported menu itself).
    if (reason == QSystemTrayIcon::Context && menu() &&
        QGuiApplication::platformName().compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0)
        menu()->popup(QPoint(x, y));
    Q_EMIT activated(reason);
}

// The item is also the parent, so mItem is valid as long as the interface lives.
StatusNotifierItemInterface::StatusNotifierItemInterface(StatusNotifierItem *item) : QObject(item), mItem(item) {}

QString StatusNotifierItemInterface::category() const { return QStringLiteral("Communications"); }

QString StatusNotifierItemInterface::id() const { return mItem->mId; }

QString StatusNotifierItemInterface::title() const { return mItem->mTitle; }

QString StatusNotifierItemInterface::status() const { return mItem->status(); }

// Zero stands for no window.
int StatusNotifierItemInterface::windowId() const { return 0; }

QString StatusNotifierItemInterface::iconThemePath() const { return QString(); }

// No name of the icon theme's: the tray draws the pictures, which carry the badge.
QString StatusNotifierItemInterface::iconName() const { return QString(); }

QList<StatusNotifierImage> StatusNotifierItemInterface::iconPixmap() const { return mItem->iconPixmap(); }

QString StatusNotifierItemInterface::overlayIconName() const { return QString(); }

QList<StatusNotifierImage> StatusNotifierItemInterface::overlayIconPixmap() const { return {}; }

QString StatusNotifierItemInterface::attentionIconName() const { return QString(); }

QList<StatusNotifierImage> StatusNotifierItemInterface::attentionIconPixmap() const { return {}; }

QString StatusNotifierItemInterface::attentionMovieName() const { return QString(); }

StatusNotifierToolTip StatusNotifierItemInterface::toolTip() const { return mItem->toolTipOnBus(); }

// False tells the tray that a plain click is meant for Activate, not for opening the menu.
bool StatusNotifierItemInterface::itemIsMenu() const { return false; }

// The path is the same whether or not a menu is set.
QDBusObjectPath StatusNotifierItemInterface::menu() const { return QDBusObjectPath(MenuPath); }

void StatusNotifierItemInterface::Activate(int x, int y) { mItem->activate(QSystemTrayIcon::Trigger, x, y); }

void StatusNotifierItemInterface::SecondaryActivate(int x, int y) {
    mItem->activate(QSystemTrayIcon::MiddleClick, x, y);
}

void StatusNotifierItemInterface::ContextMenu(int x, int y) { mItem->activate(QSystemTrayIcon::Context, x, y); }

// Scrolling has no effect, but the slot must exist for the bus to answer the call without an
// error.
void StatusNotifierItemInterface::Scroll(int delta, const QString &orientation) {
    Q_UNUSED(delta)
    Q_UNUSED(orientation)
}

} // namespace platform
