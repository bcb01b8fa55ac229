// The tray item over a session bus of the test's own: without a StatusNotifierWatcher the tray is not available; a
// watcher that comes is given the item, which the tray then reads (title, id, menu) and clicks.
#include "common/TrayReader.hpp"
#include "notifications/NotificationServer.hpp"
#include "platform/StatusNotifierItem.hpp"
#include "platform/TrayIcon.hpp"

#include <QAction>
#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using notificationtest::TrayWatcher;

class TestTrayItem : public QObject {
    Q_OBJECT
    QTemporaryDir mFolder;
    notificationtest::SessionBus mBus;
    QDBusConnection mTray{QString()};

    QDBusMessage ask(const QDBusMessage &message) { return traytest::ask(mTray, message); }
    QVariant itemProperty(const QString &service, const char *name) {
        return traytest::itemProperty(mTray, service, QString::fromLatin1(name));
    }
    // The menu's entries as the tray lists them: label ("-" for a separator) and id of each.
    QList<QPair<QString, int>> menuEntries(const QString &service) {
        QList<QPair<QString, int>> entries;
        for (const traytest::MenuEntry &entry : traytest::menu(mTray, service))
            entries.append({entry.shown(), entry.id});
        return entries;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mFolder.isValid());
        QVERIFY2(mBus.start(mFolder), "dbus-daemon (package dbus) is needed for this test");
        qputenv("DBUS_SESSION_BUS_ADDRESS", mBus.address().toUtf8());
        mTray = mBus.connect(QStringLiteral("tray"));
        QVERIFY(mTray.isConnected());
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(mTray.name());
        mBus.stop();
    }

    void itemOnTheBus() {
        QMenu menu;
        QAction *hide = menu.addAction(QStringLiteral("&Hide"));
        menu.addSeparator();
        QAction *quit = menu.addAction(QStringLiteral("Quit"));
        QSignalSpy hidden(hide, &QAction::triggered);
        QSignalSpy quitted(quit, &QAction::triggered);

        platform::TrayIcon tray(QStringLiteral("Brevane"), QStringLiteral("Brevane"));
        QVERIFY(tray.statusNotifierItem());
        QSignalSpy activated(&tray, &platform::TrayIcon::activated);
        tray.setContextMenu(&menu);
        tray.setToolTip(QStringLiteral("Brevane"));
        tray.show();
        const QString service = tray.statusNotifierItem()->serviceName();
        QVERIFY(!service.isEmpty());
        // No watcher on the bus: no tray shows the item, which the program is told (it keeps its windows where the
        // user finds them and shows its notices elsewhere).
        QVERIFY(!tray.isSystemTrayAvailable());

        // A tray starts: its watcher is given the item, and a host shows it.
        TrayWatcher watcher;
        QVERIFY(mTray.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                     QDBusConnection::ExportAllContents));
        QVERIFY(mTray.interface()->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")).isValid());
        QTRY_COMPARE(watcher.items, QStringList{service});
        QTRY_VERIFY(tray.isSystemTrayAvailable());

        // What the tray reads of it: the names it shows, and the menu with the entries' labels as the protocol marks
        // their mnemonics.
        QCOMPARE(itemProperty(service, "Title").toString(), QStringLiteral("Brevane"));
        QCOMPARE(itemProperty(service, "Id").toString(), QStringLiteral("Brevane"));
        QCOMPARE(itemProperty(service, "Status").toString(), QStringLiteral("Active"));
        const QString menuPath = itemProperty(service, "Menu").value<QDBusObjectPath>().path();
        QVERIFY(!menuPath.isEmpty());
        const auto entries = menuEntries(service);
        QStringList labels;
        for (const auto &entry : entries)
            labels << entry.first;
        QCOMPARE(labels, (QStringList{QStringLiteral("_Hide"), QStringLiteral("-"), QStringLiteral("Quit")}));

        // A click on an entry triggers that entry alone; a click on the item is the program's activation.
        QDBusMessage click = QDBusMessage::createMethodCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                            QStringLiteral("Event"));
        click << entries.value(2).second << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString()))
              << 0u;
        QCOMPARE(ask(click).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(quitted.size(), 1);
        QCOMPARE(hidden.size(), 0);
        QDBusMessage activate = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                               QStringLiteral("org.kde.StatusNotifierItem"),
                                                               QStringLiteral("Activate"));
        activate << 0 << 0;
        QCOMPARE(ask(activate).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().value<QSystemTrayIcon::ActivationReason>(), QSystemTrayIcon::Trigger);

        // The tray goes: the program is told again that no tray shows the item.
        QVERIFY(mTray.interface()->unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher")).isValid());
        mTray.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QTRY_VERIFY(!tray.isSystemTrayAvailable());
    }

    // A message goes to the desktop's notification service; a click on it is the program's, once, whether the
    // service's report of the click reaches the program before or after the answer that named the message. A click
    // on another program's notification, or on another of its actions, is not.
    void messageClicked_data() {
        QTest::addColumn<bool>("reportedFirst");
        QTest::addColumn<bool>("othersNotification");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("clicks");
        QTest::newRow("after the answer") << false << false << QStringLiteral("default") << 1;
        QTest::newRow("before the answer") << true << false << QStringLiteral("default") << 1;
        QTest::newRow("another program's") << false << true << QStringLiteral("default") << 0;
        QTest::newRow("another action") << true << false << QStringLiteral("dismiss") << 0;
    }
    void messageClicked() {
        QFETCH(bool, reportedFirst);
        QFETCH(bool, othersNotification);
        QFETCH(QString, action);
        QFETCH(int, clicks);
        notificationtest::NotificationServer service;
        QVERIFY(service.start(mBus));
        platform::TrayIcon tray(QStringLiteral("Brevane"), QStringLiteral("Brevane"));
        QVERIFY(tray.statusNotifierItem());
        QSignalSpy clicked(&tray, &platform::TrayIcon::messageClicked);
        tray.show();
        if (reportedFirst) service.clickWhileShowing = action;
        tray.showMessage(QStringLiteral("Desk phone"), QStringLiteral("Bob is calling"));
        QTRY_COMPARE(service.shown.size(), 1);
        QCOMPARE(service.shown.first().actions, (QStringList{QStringLiteral("default"), QString()}));
        if (!reportedFirst)
            service.invokeAction(othersNotification ? service.shown.first().id + 10 : service.shown.first().id, action);
        if (clicks > 0) QTRY_COMPARE(clicked.size(), clicks);
        // A span for a click that should not be, or a second one.
        QTest::qWait(300);
        QCOMPARE(clicked.size(), clicks);
        service.stop();
    }
};

QTEST_MAIN(TestTrayItem)
#include "tst_tray_item.moc"
