// Notifier, notification back ends and the notification registration layer.
#include "notifications/DesktopNotificationManagerCompat.hpp"
#include "notifications/NotificationBackend.hpp"
#include "notifications/Notifier.hpp"

#include <QDBusConnection>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Records what the notifier hands over.
class RecordingBackend : public AbstractNotificationBackend {
    Q_OBJECT
public:
    using AbstractNotificationBackend::AbstractNotificationBackend;
    // Keeps each type and map in order of arrival and shows nothing, so a test can compare exactly
    // what was handed over.
    void send(NotificationType type, QVariantMap data) override { sent.append({type, data}); }
    QList<QPair<NotificationType, QVariantMap>> sent;
};

// Stands in for the desktop's notification server.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName, summary, body;
        QVariantMap hints;
    };
    QList<Shown> shown;
public Q_SLOTS:
    // The parameter types form the D-Bus signature that a caller's message is matched against, so
    // the unused ones must stay. The returned id is the new count: 1 for the first notification,
    // and so not zero, which the protocol does not allow as an id.
    Q_SCRIPTABLE uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                             const QStringList &, const QVariantMap &hints, int) {
        shown.append({appName, summary, body, hints});
        return uint(shown.size());
    }
};

// The tests share one bus daemon, and the connection names differ from test to test because
// connectToBus would return the existing connection for a repeated name. Each server releases the
// notification name at its end so that the next one can claim it.
class TestNotifications : public QObject {
    Q_OBJECT
    QProcess m_daemon;
    QString m_address;

private Q_SLOTS:
    void initTestCase() {
        // Set before the default session bus is first used, as Qt keeps the connection it opens
        // then. backendWithoutBusFailsSoftly needs this dead address; the other back ends are
        // given a connection to the private daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brevane-session-bus");
        const QString program = QStandardPaths::findExecutable("dbus-daemon");
        QVERIFY2(!program.isEmpty(), "dbus-daemon (package dbus) is needed for this test");
        m_daemon.start(program, {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_daemon.waitForStarted(5000));
        QTRY_VERIFY(m_daemon.canReadLine() || !m_daemon.waitForReadyRead(100));
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
    }
    void cleanupTestCase() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) m_daemon.kill();
    }

    void notifierWithoutBackend() {
        Notifier notifier;
        auto *wrapper = new QObject();
        // Turns null when the wrapper is destroyed, which is how the test observes a deletion made
        // elsewhere.
        QPointer<QObject> guard(wrapper);
        // Both messages have to be announced before the call. QtTest also fails the test if an
        // expected message does not come, so these lines check the log as well as quieten it.
        QTest::ignoreMessage(QtInfoMsg, "[Notifier]: Create notification");
        QTest::ignoreMessage(QtWarningMsg, "Unable to get notification backend, return.");
        // The variant holds a bare pointer, so destroying the map does not delete the wrapper; the
        // refusing side must do it. The deletion may be deferred, hence the polling below.
        QVERIFY(!notifier.createNotification(AbstractNotificationBackend::ReceivedMessage,
                                             {{"message", "hello"}, {"chat", QVariant::fromValue(wrapper)}}));
        // The map was not taken: its wrapper does not leak.
        QTRY_VERIFY(guard.isNull());
    }

    void notifierHandsOverToTheApplicationsBackend() {
        // The test does not pass this object to the notifier; it just makes it with the
        // application object as parent.
        auto *backend = new RecordingBackend(QCoreApplication::instance());
        Notifier notifier;
        QVariantMap call{{"displayName", "Alice"}, {"remoteAddress", "sip:alice@example.org"}};
        QVERIFY(notifier.createNotification(AbstractNotificationBackend::ReceivedCall, call));
        QVERIFY(notifier.createNotification(AbstractNotificationBackend::ReceivedMessage, {{"message", "hi"}}));
        QCOMPARE(backend->sent.size(), 2);
        QCOMPARE(backend->sent[0].first, AbstractNotificationBackend::ReceivedCall);
        // The map must arrive unchanged, with no key added or lost.
        QCOMPARE(backend->sent[0].second, call);
        QCOMPARE(backend->sent[1].first, AbstractNotificationBackend::ReceivedMessage);
        // Deleted here rather than left to its parent, so that the application has no recording
        // back end after this test.
        delete backend;
    }

    void backendShowsDesktopNotifications() {
        // Server and client use separate connections, so each notification really crosses the bus.
        QDBusConnection server = QDBusConnection::connectToBus(m_address, "notification-server");
        FakeNotificationServer notifications;
        QVERIFY(server.registerService("org.freedesktop.Notifications"));
        QVERIFY(server.registerObject("/org/freedesktop/Notifications", &notifications,
                                      QDBusConnection::ExportScriptableSlots));

        NotificationBackend backend(QDBusConnection::connectToBus(m_address, "notification-client"));
        // A call notification whose wrapper holds no call shows nothing; the wrapper goes all the same.
        auto *wrapper = new QObject();
        QPointer<QObject> guard(wrapper);
        backend.send(AbstractNotificationBackend::ReceivedCall, {{"displayName", "Alice"},
                                                                 {"remoteAddress", "sip:alice@example.org"},
                                                                 {"call", QVariant::fromValue(wrapper)}});
        QTRY_VERIFY(guard.isNull());

        // Message text from the other party is never read as markup; a group conversation names the sender.
        backend.send(AbstractNotificationBackend::ReceivedMessage,
                     {{"message", "<a href=\"http://x\">click</a> & <b>win</b>"},
                      {"remoteAddress", "Bob"},
                      {"chatRoomName", "Team"},
                      {"isGroupChat", true}});
        // The count also covers the call sent earlier: had it been shown, it would have come first
        // and the checks on entry 0 would fail.
        QTRY_COMPARE(notifications.shown.size(), 1);
        QCOMPARE(notifications.shown[0].appName, QString("Brevane"));
        // For a group the room name becomes the title and the sender moves to the first line of
        // the body. In the direct messages further down, the body is the text alone.
        QCOMPARE(notifications.shown[0].summary, QString("Team"));
        // The line break after the sender is the back end's own. In the text each angle bracket,
        // quote and ampersand becomes an entity, so the link and the bold tag appear as typed
        // characters.
        QCOMPARE(notifications.shown[0].body,
                 QString("Bob\n&lt;a href=&quot;http://x&quot;&gt;click&lt;/a&gt; &amp; &lt;b&gt;win&lt;/b&gt;"));

        // Held while the session is locked, shown in order at unlock.
        backend.setSessionLocked(true);
        backend.send(AbstractNotificationBackend::ReceivedMessage, {{"message", "one"}, {"remoteAddress", "Bob"}});
        backend.send(AbstractNotificationBackend::ReceivedMessage, {{"message", "two"}, {"remoteAddress", "Bob"}});
        QTest::qWait(100);
        // Still the one from before the lock. The wait gives a notification that slipped through
        // time to arrive and fail this check.
        QCOMPARE(notifications.shown.size(), 1);
        QCOMPARE(backend.heldCount(), 2);
        backend.setSessionLocked(false);
        // One shown before the lock plus the two held ones.
        QTRY_COMPARE(notifications.shown.size(), 3);
        QCOMPARE(notifications.shown[1].body, QString("one"));
        QCOMPARE(notifications.shown[2].body, QString("two"));
        QCOMPARE(backend.heldCount(), 0);
        server.unregisterService("org.freedesktop.Notifications");
    }

    // A long lock keeps the newest notifications only: the oldest messages go, a call's stays.
    void heldNotificationsAreBounded() {
        QDBusConnection server = QDBusConnection::connectToBus(m_address, "bounded-server");
        FakeNotificationServer notifications;
        QVERIFY(server.registerService("org.freedesktop.Notifications"));
        QVERIFY(server.registerObject("/org/freedesktop/Notifications", &notifications,
                                      QDBusConnection::ExportScriptableSlots));
        NotificationBackend backend(QDBusConnection::connectToBus(m_address, "bounded-client"));
        // Locked before the first send; otherwise the messages would be shown at once and nothing
        // would be held.
        backend.setSessionLocked(true);
        // Twenty more than the limit, so m0 to m19 have to be dropped.
        const int sent = NotificationBackend::MaxHeld + 20;
        for (int i = 0; i < sent; ++i)
            backend.send(AbstractNotificationBackend::ReceivedMessage,
                         {{"message", QStringLiteral("m%1").arg(i)}, {"remoteAddress", "Bob"}});
        // The limit is applied while messages come in, not first at unlock.
        QCOMPARE(backend.heldCount(), NotificationBackend::MaxHeld);
        backend.setSessionLocked(false);
        QTRY_COMPARE(notifications.shown.size(), NotificationBackend::MaxHeld);
        // sent - MaxHeld is 20, so the oldest survivor is m20. Together with the count and the
        // last body, this shows that the drop took the oldest messages and not the newest.
        QCOMPARE(notifications.shown.first().body, QStringLiteral("m%1").arg(sent - NotificationBackend::MaxHeld));
        QCOMPARE(notifications.shown.last().body, QStringLiteral("m%1").arg(sent - 1));
        QCOMPARE(backend.heldCount(), 0);
        QCOMPARE(backend.checkingCount(), 0);
        server.unregisterService("org.freedesktop.Notifications");
    }

    void backendWithoutBusFailsSoftly() {
        NotificationBackend backend; // the default session bus points nowhere here
        auto *wrapper = new QObject();
        QPointer<QObject> guard(wrapper);
        // Returning is not enough: the wrapper must be deleted although there is no bus to show
        // anything on.
        backend.send(AbstractNotificationBackend::ReceivedCall,
                     {{"displayName", "Alice"}, {"call", QVariant::fromValue(wrapper)}});
        QTRY_VERIFY(guard.isNull());
    }

    void registrationLogsTheClassId() {
        const QUuid clsid("{FC946101-E4AB-4EA4-BC2E-C7F4D72B89AC}");
        QCOMPARE(DesktopNotificationManagerCompat::FormatClsid(clsid),
                 QString("{FC946101-E4AB-4EA4-BC2E-C7F4D72B89AC}"));
        // Small values show the padding: each field keeps its leading zeros, and hexadecimal
        // letters turn upper case, so 000a gives 000A.
        QCOMPARE(DesktopNotificationManagerCompat::FormatClsid(QUuid("{00000001-000a-0b00-0c0d-000000000e0f}")),
                 QString("{00000001-000A-0B00-0C0D-000000000E0F}"));
        QTest::ignoreMessage(QtDebugMsg, "CLSID : {FC946101-E4AB-4EA4-BC2E-C7F4D72B89AC}");
        QTest::ignoreMessage(QtDebugMsg, "S_AUMID: Brevane PBX");
        // Zero is the success value of the result codes here, as in the next check.
        QCOMPARE(DesktopNotificationManagerCompat::RegisterAumidAndComServer(L"Brevane PBX", clsid, nullptr), 0L);
        QCOMPARE(DesktopNotificationManagerCompat::RegisterActivator(), 0L);
        // Reads back the id given to RegisterAumidAndComServer above, so this check has to follow
        // that call.
        QVERIFY(DesktopNotificationManagerCompat::GetAumid() == L"Brevane PBX");
    }
};

// No window is made here: the notifications go to a fake server over D-Bus, which needs just an
// event loop.
QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_Notifications.moc"
