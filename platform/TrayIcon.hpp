#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

namespace platform {

class StatusNotifierItem;

// The program's icon in the desktop's tray, with its menu, tooltip and messages. It is the program's own
// StatusNotifierItem, known by the id and titled as given, where the session bus has a StatusNotifierWatcher, and on
// every platform but X11 whether it has one or not (a watcher is the only tray there, and it may come after the
// program); on an X11 desktop without a watcher it is Qt's QSystemTrayIcon, in the desktop's XEmbed tray. Where no
// tray shows it, isSystemTrayAvailable is false. GUI thread.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // id: what the desktop knows the icon by from one session to the next; title: the program's name as the
    // desktop shows it.
    TrayIcon(const QString &id, const QString &title, QObject *parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon &icon);
    QIcon icon() const;
    void setToolTip(const QString &toolTip);
    QString toolTip() const;
    void setContextMenu(QMenu *menu);
    QMenu *contextMenu() const;
    void show();

    // A tray host shows the icon.
    bool isSystemTrayAvailable() const;
    bool supportsMessages() const;
    // The message for the time given (see StatusNotifierItem::showMessage; an XEmbed tray shows it in a balloon);
    // a click on it is messageClicked.
    void showMessage(const QString &title, const QString &message,
                     QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::Information, int msecs = 10000);

    // The program's own item, or null where Qt's icon is used.
    StatusNotifierItem *statusNotifierItem() const { return mItem; }

Q_SIGNALS:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void messageClicked();

private:
    StatusNotifierItem *mItem = nullptr;
    QSystemTrayIcon *mQtIcon = nullptr;
};

} // namespace platform
