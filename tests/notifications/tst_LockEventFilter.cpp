// Session lock detection over D-Bus, against private buses started by the test.
#include "notifications/LockEventFilter.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

// Stands in for logind's manager object on the test's "system" bus.
class FakeLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Both lookups below answer with this path, the tests send the session's signals from it, and
    // lockedAtStart registers the session object at it. The three must agree, or the filter would
    // follow a session that nothing speaks for.
    static constexpr auto SessionPath = "/org/freedesktop/login1/session/_31";
public Q_SLOTS:
    Q_SCRIPTABLE QDBusObjectPath GetSession(const QString &) { return QDBusObjectPath(SessionPath); }
    Q_SCRIPTABLE QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(SessionPath); }
};

// Stands in for logind's session object: its lock hint.
class FakeLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint SCRIPTABLE true)
public:
    bool locked = false;
    // Runs before the answer: a signal sent there reaches the asker first.
    std::function<void()> beforeAnswer;
    // The hook runs before the value is read and before the reply leaves. With locked true and a
    // hook that sends Unlock, the asker receives Unlock first and then a hint of true that is
    // already out of date.
    bool lockedHint() const {
        // Calling an empty std::function throws, so the rows that set no hook depend on this
        // check.
        if (beforeAnswer) beforeAnswer();
        return locked;
    }
};

// Stands in for the desktop's screen saver: whether it is active.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    bool active = false;
    std::function<void()> beforeAnswer;
public Q_SLOTS:
    Q_SCRIPTABLE bool GetActive() {
        if (beforeAnswer) beforeAnswer();
        return active;
    }
};

// The two daemons serve all the tests, and a connection opened by name stays open after its
// QDBusConnection object is gone. A test that registers a service therefore releases it at its
// end; otherwise the next row that claims the same name from another connection would fail.
class TestLockEventFilter : public QObject {
    Q_OBJECT

    QProcess m_sessionDaemon, m_systemDaemon;
    QString m_sessionAddress, m_systemAddress;
    // Gives each connection a new name: tst-1, tst-2 and so on. connectToBus returns the existing
    // connection for a name in use, and then the fake service, the filter and the intruder would
    // be one and the same sender on the bus.
    int m_connections = 0;

    // Returns the address the daemon prints, or an empty string if the program is missing or does
    // not start. The process belongs to the caller and has to outlive the connections made to it.
    static QString startDaemon(QProcess &daemon) {
        const QString program = QStandardPaths::findExecutable("dbus-daemon");
        if (program.isEmpty()) return {};
        // --nofork keeps the daemon a direct child of the QProcess, so terminate() reaches it. The
        // session configuration serves for the "system" bus too, since it lets an ordinary user
        // own logind's name.
        daemon.start(program, {"--session", "--nofork", "--print-address=1"});
        if (!daemon.waitForStarted(5000)) return {};
        QElapsedTimer timer;
        timer.start();
        // Waits for a whole line, because a partial read would give a cut address.
        while (!daemon.canReadLine() && timer.elapsed() < 10000)
            daemon.waitForReadyRead(200);
        return QString::fromUtf8(daemon.readLine().trimmed());
    }

    // This name hides QObject::connect inside the class, so a signal connection made here has to
    // be written with its qualifier.
    QDBusConnection connect(const QString &address) {
        return QDBusConnection::connectToBus(address, QStringLiteral("tst-%1").arg(++m_connections));
    }

    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("not-connected")); }

private Q_SLOTS:
    // Both variables are set before a default bus is first used, because Qt opens such a bus on
    // first use and keeps the result; withoutBuses depends on that. The private daemons are
    // reached by their addresses instead.
    void initTestCase() {
        // The default buses of this process point nowhere, as on a headless machine.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brevane-session-bus");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brevane-system-bus");
        m_sessionAddress = startDaemon(m_sessionDaemon);
        m_systemAddress = startDaemon(m_systemDaemon);
        // A failure in initTestCase keeps QtTest from running the test functions, so none of them
        // meets an empty address.
        QVERIFY2(!m_sessionAddress.isEmpty() && !m_systemAddress.isEmpty(),
                 "dbus-daemon (package dbus) is needed for this test");
    }

    void cleanupTestCase() {
        for (QProcess *daemon : {&m_sessionDaemon, &m_systemDaemon}) {
            daemon->terminate();
            if (!daemon->waitForFinished(3000)) daemon->kill();
        }
    }

    void screenSaverActiveChanged_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("path");
        QTest::newRow("freedesktop") << "org.freedesktop.ScreenSaver"
                                     << "/org/freedesktop/ScreenSaver";
        QTest::newRow("freedesktop short path") << "org.freedesktop.ScreenSaver"
                                                << "/ScreenSaver";
        QTest::newRow("gnome") << "org.gnome.ScreenSaver"
                               << "/org/gnome/ScreenSaver";
    }
    void screenSaverActiveChanged() {
        QFETCH(QString, service);
        QFETCH(QString, path);
        // This owner has the name but no object at the path, so a question about the current state
        // gets an error reply, and the announcements below come from signals.
        QDBusConnection screenSaver = connect(m_sessionAddress);
        QVERIFY(screenSaver.isConnected());
        QVERIFY(screenSaver.registerService(service));

        LockEventFilter filter(connect(m_sessionAddress), noBus());
        // Checked with no event loop run since the constructor, so the filter has to be watching
        // when it returns. The logind check is polled instead.
        QVERIFY(filter.isWatchingScreenSaver());
        QSignalSpy spy(&filter, &LockEventFilter::sessionLockedChanged);

        // A process that does not own the screen saver's name cannot fake a lock.
        QDBusConnection intruder = connect(m_sessionAddress);
        // Path, interface and member equal those of the real signal; the sender alone differs.
        QDBusMessage fake = QDBusMessage::createSignal(path, service, "ActiveChanged");
        fake << true;
        QVERIFY(intruder.send(fake));

        // The values alternate so that each signal is a change of state. takeFirst() empties the
        // spy, which makes the next pass wait for its own announcement.
        for (bool active : {true, false, true}) {
            QDBusMessage signal = QDBusMessage::createSignal(path, service, "ActiveChanged");
            signal << active;
            QVERIFY(screenSaver.send(signal));
            QTRY_VERIFY(!spy.isEmpty());
            QCOMPARE(spy.takeFirst().value(0).toBool(), active);
        }
        QTest::qWait(100);
        QVERIFY(spy.isEmpty());
        screenSaver.unregisterService(service);
    }

    void logindLockAndUnlock() {
        QDBusConnection logind = connect(m_systemAddress);
        FakeLogindManager manager;
        QVERIFY(logind.registerService("org.freedesktop.login1"));
        QVERIFY(logind.registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportScriptableSlots));

        LockEventFilter filter(noBus(), connect(m_systemAddress));
        // The fake manager lives in this thread and answers from its event loop, which the polling
        // runs. The signals wait for this, since the filter must first learn its session's path.
        QTRY_VERIFY(filter.isWatchingLogind());
        QSignalSpy spy(&filter, &LockEventFilter::sessionLockedChanged);

        const QStringList signalNames{"Lock", "Unlock"};
        for (const QString &name : signalNames) {
            // These signals carry no argument: the member name alone tells lock from unlock.
            QVERIFY(logind.send(QDBusMessage::createSignal(FakeLogindManager::SessionPath,
                                                           "org.freedesktop.login1.Session", name)));
            QTRY_VERIFY(!spy.isEmpty());
            QCOMPARE(spy.takeFirst().value(0).toBool(), name == "Lock");
        }
        // Another session's lock is not ours.
        QVERIFY(logind.send(QDBusMessage::createSignal("/org/freedesktop/login1/session/_99",
                                                       "org.freedesktop.login1.Session", "Lock")));
        QTest::qWait(100);
        QVERIFY(spy.isEmpty());
        logind.unregisterService("org.freedesktop.login1");
    }

    // A session locked before the filter is made is announced as locked, read from the screen saver or from
    // logind's lock hint of this session; an unlocked one announces nothing, and a signal that came first wins.
    void lockedAtStart_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("signalFirst");
        QTest::addColumn<QList<bool>>("announced");
        // Three rows for each source. In the third the state reads true, but the unlock signal
        // arrives before that answer: the filter announces false and must drop the late true,
        // leaving a list of one false.
        for (const QString source : {"screen saver", "logind"}) {
            QTest::newRow(qPrintable(source + " locked")) << source << true << false << QList<bool>{true};
            QTest::newRow(qPrintable(source + " unlocked")) << source << false << false << QList<bool>{};
            QTest::newRow(qPrintable(source + " unlocked by a signal first"))
                    << source << true << true << QList<bool>{false};
        }
    }
    void lockedAtStart() {
        QFETCH(QString, source);
        QFETCH(bool, locked);
        QFETCH(bool, signalFirst);
        QFETCH(QList<bool>, announced);
        const bool logind = source == "logind";
        QDBusConnection owner = connect(logind ? m_systemAddress : m_sessionAddress);
        FakeLogindManager manager;
        FakeLogindSession session;
        FakeScreenSaver screenSaver;
        // Both fakes get the value, though the row registers just one of them on its bus.
        session.locked = screenSaver.active = locked;
        if (logind) {
            QVERIFY(owner.registerService("org.freedesktop.login1"));
            QVERIFY(owner.registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportScriptableSlots));
            QVERIFY(owner.registerObject(FakeLogindManager::SessionPath, &session,
                                         QDBusConnection::ExportScriptableProperties));
        } else {
            QVERIFY(owner.registerService("org.freedesktop.ScreenSaver"));
            QVERIFY(owner.registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                         QDBusConnection::ExportScriptableSlots));
        }
        if (signalFirst) {
            // The lock ends just before the answer is sent: the answer comes after the signal.
            session.beforeAnswer = [&]() {
                // Sent on the connection that also carries the reply. D-Bus keeps the order of
                // messages from one sender to one receiver, so the signal arrives before the
                // answer.
                owner.send(QDBusMessage::createSignal(FakeLogindManager::SessionPath, "org.freedesktop.login1.Session",
                                                      "Unlock"));
            };
            screenSaver.beforeAnswer = [&]() {
                QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/ScreenSaver",
                                                                 "org.freedesktop.ScreenSaver", "ActiveChanged");
                signal << false;
                owner.send(signal);
            };
        }
        // Built after the service, the state and the hooks are in place, because the filter may
        // ask at once. The other bus is left unconnected, so each source is tested alone.
        LockEventFilter filter(logind ? noBus() : connect(m_sessionAddress),
                               logind ? connect(m_systemAddress) : noBus());
        // The spy is attached after construction and still misses nothing: the fakes answer from
        // this thread's event loop, which has not run yet.
        QSignalSpy spy(&filter, &LockEventFilter::sessionLockedChanged);
        if (logind) QTRY_VERIFY(filter.isWatchingLogind());
        // A fixed wait, since the unlocked rows expect silence and give no condition to poll for.
        QTest::qWait(300);
        QList<bool> got;
        for (const auto &each : spy)
            got << each.value(0).toBool();
        // Comparing the whole list also catches a repeated announcement or a late second one.
        QCOMPARE(got, announced);
        owner.unregisterService(logind ? "org.freedesktop.login1" : "org.freedesktop.ScreenSaver");
    }

    // Without any bus (headless machines) the filter is built at once, follows nothing and passes every
    // native event on.
    void withoutBuses() {
        // At once: well before a bus call's own time-out (25 s), which a filter that waited for a bus would take.
        QElapsedTimer timer;
        timer.start();
        LockEventFilter filter(nullptr);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!filter.isWatchingScreenSaver());
        QTest::qWait(50);
        QVERIFY(!filter.isWatchingLogind());
        QSignalSpy spy(&filter, &LockEventFilter::sessionLockedChanged);
        qintptr result = 0;
        // The event pointer leads to a plain int, not to a real event, so a filter that read
        // further fields through it would run past this variable.
        int message = 689;
        QVERIFY(!filter.nativeEventFilter("xcb_generic_event_t", &message, &result));
        QVERIFY(spy.isEmpty());
    }
};

// D-Bus delivery needs an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLockEventFilter)
#include "tst_LockEventFilter.moc"
