#pragma once
// A session bus of the test's own (dbus-daemon with a configuration written by the test, no service activation)
// and a desktop notification service on it that records what it is asked to show and can send the clicks back; a
// desktop's tray, as far as an item sees it: the watcher that takes items and says whether a host shows them.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariantMap>
#include <QtTest>
#include <utility>

namespace notificationtest {

class SessionBus {
public:
    ~SessionBus() { stop(); }

    // Writes the configuration into the folder and starts the daemon; false when it cannot run.
    bool start(const QTemporaryDir &dir) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) return false;
        const QString config = dir.filePath(QStringLiteral("session-bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:dir=%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                           .arg(dir.path())
                           .toUtf8());
        file.close();
        mDaemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!mDaemon.waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!mDaemon.canReadLine() && timer.elapsed() < 10000)
            mDaemon.waitForReadyRead(100);
        mAddress = QString::fromUtf8(mDaemon.readLine().trimmed());
        return !mAddress.isEmpty();
    }
    void stop() {
        if (mDaemon.state() == QProcess::NotRunning) return;
        mDaemon.terminate();
        if (!mDaemon.waitForFinished(3000)) mDaemon.kill();
    }
    QString address() const { return mAddress; }
    // A new connection of its own to the bus.
    QDBusConnection connect(const QString &name) const {
        return QDBusConnection::connectToBus(mAddress, name + QUuid::createUuid().toString(QUuid::Id128));
    }

private:
    QProcess mDaemon;
    QString mAddress;
};

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id = 0;
        QString appName, appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Shown> shown;
    QList<uint> closed;
    // A click to report while a notification is being shown, before the answer that gives its id: what a reader
    // of the bus may see when the answer takes longer to reach it than the signal.
    QString clickWhileShowing;
    // Added to the id of the notification shown, for that click: a click on another notification.
    uint clickWhileShowingOffset = 0;

    ~NotificationServer() override {
        if (mConnection.isConnected()) QDBusConnection::disconnectFromBus(mConnection.name());
    }

    // Owns the service's name on a connection of its own.
    bool start(const SessionBus &bus) {
        mConnection = bus.connect(QStringLiteral("notification-service"));
        return mConnection.isConnected() &&
               mConnection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                          QDBusConnection::ExportScriptableSlots |
                                                  QDBusConnection::ExportScriptableSignals) &&
               mConnection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void stop() {
        mConnection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        mConnection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    // A click on an action of a notification shown.
    void invokeAction(uint id, const QString &key) { Q_EMIT ActionInvoked(id, key); }
    // The shown notification whose summary is this, or an empty record.
    Shown find(const QString &summary) const {
        for (const Shown &each : shown)
            if (each.summary == summary) return each;
        return {};
    }

public Q_SLOTS:
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                             const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout) {
        Q_UNUSED(replacesId)
        const uint id = ++mLastId;
        shown.append({id, appName, appIcon, summary, body, actions, hints, timeout});
        if (!clickWhileShowing.isEmpty())
            Q_EMIT ActionInvoked(id + std::exchange(clickWhileShowingOffset, 0u),
                                 std::exchange(clickWhileShowing, QString()));
        return id;
    }
    Q_SCRIPTABLE void CloseNotification(uint id) {
        closed.append(id);
        Q_EMIT NotificationClosed(id, 3);
    }
    Q_SCRIPTABLE QStringList GetCapabilities() {
        return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
    }

Q_SIGNALS:
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString &actionKey);
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection mConnection{QString()};
    uint mLastId = 0;
};

// A desktop's tray, as far as an item sees it: the watcher that takes items and says whether a host shows them.
class TrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList items;

    QStringList registeredItems() const { return items; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service) {
        if (!items.contains(service)) items << service;
    }
    void RegisterStatusNotifierHost(const QString &) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();
};

} // namespace notificationtest
