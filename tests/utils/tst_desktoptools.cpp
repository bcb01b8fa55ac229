// Display-awake switch over the session bus (a private bus with a stand-in screen-saver service), its fallback
// without a bus, and the window and screen lists of this platform.
#include "utils/DesktopTools.hpp"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QMutex>
#include <QPixmap>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QMutex mutex;
    QStringList calls;
    QList<uint> released;
    uint next = 41;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason) {
        QMutexLocker locker(&mutex);
        calls << QStringLiteral("Inhibit %1 %2").arg(application, reason);
        return ++next;
    }
    void UnInhibit(uint cookie) {
        QMutexLocker locker(&mutex);
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        released << cookie;
    }
};

class TestDesktopTools : public QObject {
    Q_OBJECT

    bool mWithBus = !qEnvironmentVariableIsSet("BREVANE_TEST_NO_BUS");
    QProcess mDaemon;
    QThread mServiceThread;
    FakeScreenSaver *mService = nullptr;

    QStringList calls() {
        QMutexLocker locker(&mService->mutex);
        return mService->calls;
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setApplicationName("BrevaneTest");
        if (!mWithBus) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brevane-bus");
            return;
        }
        mDaemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        QVERIFY2(mDaemon.waitForStarted(), "dbus-daemon is needed by this test");
        QTRY_VERIFY(mDaemon.canReadLine());
        const QByteArray address = mDaemon.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QDBusConnection fake = QDBusConnection::connectToBus(QString::fromLatin1(address), "fake-screensaver");
        QVERIFY(fake.isConnected());
        mServiceThread.start();
        mService = new FakeScreenSaver;
        mService->moveToThread(&mServiceThread);
        QVERIFY(fake.registerObject("/org/freedesktop/ScreenSaver", mService, QDBusConnection::ExportAllSlots));
        QVERIFY(fake.registerService("org.freedesktop.ScreenSaver"));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase() {
        if (!mWithBus) return;
        QDBusConnection::disconnectFromBus("fake-screensaver");
        mServiceThread.quit();
        mServiceThread.wait();
        delete mService;
        mDaemon.terminate();
        mDaemon.waitForFinished();
    }

    void displayAwakeSwitch() {
        auto tools = new DesktopTools;
        QSignalSpy spy(tools, &DesktopTools::screenSaverStatusChanged);
        QVERIFY(tools->getScreenSaverStatus());
        tools->setScreenSaverStatus(true); // unchanged: nothing happens
        QCOMPARE(spy.count(), 0);

        tools->setScreenSaverStatus(false);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().first().toBool(), false);
        QCOMPARE(tools->isInhibiting(), mWithBus);
        tools->setScreenSaverStatus(false);
        QCOMPARE(spy.count(), 1);
        if (mWithBus) QCOMPARE(calls(), QStringList{"Inhibit BrevaneTest Full screen"});

        tools->setScreenSaverStatus(true);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!tools->isInhibiting());
        if (mWithBus) QCOMPARE(calls().last(), QStringLiteral("UnInhibit 42"));

        // Destroyed while keeping the display on: the inhibition is released.
        tools->setScreenSaverStatus(false);
        delete tools;
        if (mWithBus) {
            QCOMPARE(calls().size(), 4);
            QCOMPARE(calls().last(), QStringLiteral("UnInhibit 43"));
        }
    }

    // Outside an X11 session the window list is empty and says why; in one (run again under a virtual X server),
    // a window of ours is listed with its title, and its icon and content can be read.
    void windowsAndScreens() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not let the program list or capture other "
                                                                  "windows: window sharing needs an X11 session"));
            QVERIFY(DesktopTools::getWindows().isEmpty());
            QVERIFY(DesktopTools::getWindowIcon(12).isNull());
            QVERIFY(DesktopTools::getWindowImage(12).isNull());
        } else {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(QColor(10, 200, 30));
            QRasterWindow window;
            window.setTitle(QStringLiteral("Brevane shared window é"));
            window.setIcon(QIcon(QPixmap::fromImage(icon)));
            window.resize(120, 80);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVariantMap entry;
            QTRY_VERIFY([&]() {
                for (const auto &candidate : DesktopTools::getWindows())
                    if (candidate.value("name").toString() == window.title()) entry = candidate;
                return !entry.isEmpty();
            }());
            const quint64 id = entry.value("windowId").toULongLong();
            QCOMPARE(id, quint64(window.winId()));
            const QImage readIcon = DesktopTools::getWindowIcon(id);
            QVERIFY(!readIcon.isNull());
            QCOMPARE(readIcon.pixelColor(8, 8).green(), 200);
            const QImage content = DesktopTools::getWindowImage(id);
            QCOMPARE(content.size(), QSize(120, 80));
        }
        const QVariantList screens = DesktopTools::getScreens();
        QCOMPARE(screens.size(), QGuiApplication::screens().size());
        QVERIFY(!screens.isEmpty());
        QCOMPARE(screens.first().toMap().value("width").toInt(),
                 QGuiApplication::screens().first()->geometry().width());
    }
};

QTEST_MAIN(TestDesktopTools)
#include "tst_desktoptools.moc"
