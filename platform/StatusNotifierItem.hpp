#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

class QDBusServiceWatcher;
class QMenu;

namespace platform {

class DBusMenuExporter;
class StatusNotifierItemInterface;

// A picture of the item as the protocol carries it: ARGB32, in network byte order.
struct StatusNotifierImage {
    int width = 0;
    int height = 0;
    QByteArray data;
};
struct StatusNotifierToolTip {
    QString iconName;
    QList<StatusNotifierImage> pixmaps;
    QString title;
    QString text;
};

QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierImage &image);
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip);

// The program's item in the desktop's tray as a StatusNotifierItem: org.kde.StatusNotifierItem at
// /StatusNotifierItem on a session bus connection of its own (named org.kde.StatusNotifierItem-<pid>-<n> there),
// registered with the desktop's org.kde.StatusNotifierWatcher, and again whenever a watcher comes (a panel started
// after the program, or started again). Its menu is a QMenu, exported at /MenuBar (DBusMenuExporter), which the tray
// shows. The item carries the program's id and title as given, its icon as pictures (so that a badge drawn on it
// shows), and its tooltip. A click on it (Activate) is activated(Trigger), the middle button's (SecondaryActivate)
// activated(MiddleClick), the request for the menu (ContextMenu) activated(Context), where an X11 desktop that asks
// for it also gets the menu at the pointer. GUI thread.
class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    // id: what the desktop knows the item by from one session to the next; title: the program's name as the
    // desktop shows it.
    StatusNotifierItem(const QString &id, const QString &title, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // The session bus has a watcher that takes items (a short call).
    static bool watcherOnBus();

    void setIcon(const QIcon &icon);
    QIcon icon() const;
    void setToolTip(const QString &toolTip);
    QString toolTip() const;
    void setMenu(QMenu *menu);
    QMenu *menu() const;

    // Puts the item on the bus and registers it with the watcher (now, or once one comes).
    void show();
    // A tray shows the item: it is on the bus and the desktop's watcher has a host.
    bool isShown() const;

    // The message, for the time given: the item asks for attention (status NeedsAttention) with the message as its
    // tooltip, and the desktop's notification service (where one runs) shows it under the program's title; a click
    // on that notification is messageClicked. A message replaces the one before.
    void showMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon, int msecs);

    // The item's name on the bus (empty while it has none).
    QString serviceName() const;

Q_SIGNALS:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void messageClicked();

private Q_SLOTS:
    void onHostsChanged();
    void onNotificationActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    friend class StatusNotifierItemInterface;
    // What the bus reads and asks (StatusNotifierItemInterface).
    QString status() const;
    QList<StatusNotifierImage> iconPixmap() const;
    StatusNotifierToolTip toolTipOnBus() const;
    void activate(QSystemTrayIcon::ActivationReason reason, int x, int y);

    void registerWithWatcher();
    // Whether the watcher has a host, asked now (blocking: a short call) or answered later.
    void readHost(bool blocking);
    void endMessage();

    QString mId;
    QString mTitle;
    QString mConnectionName;
    QString mServiceName;
    QDBusConnection mBus;
    StatusNotifierItemInterface *mInterface = nullptr;
    DBusMenuExporter *mMenuExporter = nullptr;
    QDBusServiceWatcher *mWatcher = nullptr;
    bool mOnBus = false;
    // The watcher's answers: it did not take the item; it has a host that shows items.
    bool mRefused = false;
    bool mHostRegistered = false;
    QIcon mIcon;
    mutable QList<StatusNotifierImage> mPixmaps;
    mutable bool mPixmapsMade = false;
    QString mToolTip;
    QString mMessageTitle;
    QString mMessage;
    QTimer mMessageTimer;
    // The notification of the last message, while the service shows it.
    uint mNotificationId = 0;
    // Clicks the service reported while a Notify's answer was still on its way here (the answer goes through two
    // queued hops, the click through one): matched once the answer names the message's id.
    int mNotifyPending = 0;
    QList<uint> mEarlyClicks;
};

// The item as the bus sees it: its slots are the interface's methods, its signals the interface's signals, its
// properties the interface's properties.
class StatusNotifierItemInterface : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<platform::StatusNotifierImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ overlayIconName)
    Q_PROPERTY(QList<platform::StatusNotifierImage> OverlayIconPixmap READ overlayIconPixmap)
    Q_PROPERTY(QString AttentionIconName READ attentionIconName)
    Q_PROPERTY(QList<platform::StatusNotifierImage> AttentionIconPixmap READ attentionIconPixmap)
    Q_PROPERTY(QString AttentionMovieName READ attentionMovieName)
    Q_PROPERTY(platform::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    explicit StatusNotifierItemInterface(StatusNotifierItem *item);

    QString category() const;
    QString id() const;
    QString title() const;
    QString status() const;
    int windowId() const;
    QString iconThemePath() const;
    QString iconName() const;
    QList<platform::StatusNotifierImage> iconPixmap() const;
    QString overlayIconName() const;
    QList<platform::StatusNotifierImage> overlayIconPixmap() const;
    QString attentionIconName() const;
    QList<platform::StatusNotifierImage> attentionIconPixmap() const;
    QString attentionMovieName() const;
    platform::StatusNotifierToolTip toolTip() const;
    bool itemIsMenu() const;
    QDBusObjectPath menu() const;

public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewMenu();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    StatusNotifierItem *mItem;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::StatusNotifierImage)
Q_DECLARE_METATYPE(platform::StatusNotifierToolTip)
