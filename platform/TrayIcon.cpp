/*
 * Gives the program one tray icon over two backends, chosen once in the constructor: a
 * StatusNotifierItem, or Qt's own QSystemTrayIcon. Exactly one of mItem and mQtIcon is created,
 * and the other methods test mItem and pass the call on, so a new method must handle both.
 */
#include "platform/TrayIcon.hpp"

#include "platform/StatusNotifierItem.hpp"

#include <QDebug>
#include <QGuiApplication>

namespace platform {

TrayIcon::TrayIcon(const QString &id, const QString &title, QObject *parent) : QObject(parent) {
    const bool x11 = QGuiApplication::platformName().compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0;
    // The short call to the bus is made on X11 only. Elsewhere the item is used even with no
    // watcher yet, since it registers once one comes.
    if (!x11 || StatusNotifierItem::watcherOnBus()) {
        mItem = new StatusNotifierItem(id, title, this);
        connect(mItem, &StatusNotifierItem::activated, this, &TrayIcon::activated);
        connect(mItem, &StatusNotifierItem::messageClicked, this, &TrayIcon::messageClicked);
    } else {
        qInfo().noquote() << "[TrayIcon] No StatusNotifierItem watcher on the session bus: the X11 tray is used";
        mQtIcon = new QSystemTrayIcon(this);
        connect(mQtIcon, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
        connect(mQtIcon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::messageClicked);
    }
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setIcon(const QIcon &icon) {
    if (mItem)
        mItem->setIcon(icon);
    else
        mQtIcon->setIcon(icon);
}

QIcon TrayIcon::icon() const { return mItem ? mItem->icon() : mQtIcon->icon(); }

void TrayIcon::setToolTip(const QString &toolTip) {
    if (mItem)
        mItem->setToolTip(toolTip);
    else
        mQtIcon->setToolTip(toolTip);
}

QString TrayIcon::toolTip() const { return mItem ? mItem->toolTip() : mQtIcon->toolTip(); }

void TrayIcon::setContextMenu(QMenu *menu) {
    if (mItem)
        mItem->setMenu(menu);
    else
        mQtIcon->setContextMenu(menu);
}

QMenu *TrayIcon::contextMenu() const { return mItem ? mItem->menu() : mQtIcon->contextMenu(); }

void TrayIcon::show() {
    if (mItem)
        mItem->show();
    else
        mQtIcon->show();
}

// For the item this is true only after show(), with a host present and no refusal; for Qt's icon
// it asks about the desktop, not this icon.
bool TrayIcon::isSystemTrayAvailable() const {
    return mItem ? mItem->isShown() : QSystemTrayIcon::isSystemTrayAvailable();
}

// The item can show a message as its own tooltip and status even where no notification service
// runs.
bool TrayIcon::supportsMessages() const { return mItem ? true : QSystemTrayIcon::supportsMessages(); }

void TrayIcon::showMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon, int msecs) {
    if (mItem)
        mItem->showMessage(title, message, icon, msecs);
    else
        mQtIcon->showMessage(title, message, icon, msecs);
}

} // namespace platform
