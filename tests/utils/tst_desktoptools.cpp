// Display-awake switch over the session bus (a private bus with a stand-in screen-saver service), its fallback
// without a bus, and the window and screen lists of this platform.
#include "common/WindowManager.hpp"
#include "utils/DesktopTools.hpp"
#include "utils/WindowIcon.hpp"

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
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

// The waits of the X11 run: a failure is told at the ceiling, within the test's time limit (QTRY_VERIFY waits twice
// its ceiling more before it tells one).
#define WAIT_VERIFY2(condition, message)                                                                               \
    QVERIFY2(QTest::qWaitFor([&]() { return bool(condition); }, brevane::test::WaitCeilingMs), message)
#define WAIT_VERIFY(condition) WAIT_VERIFY2(condition, #condition)

namespace {
// A window icon property: the values as 32-bit numbers in the machine's byte order, then stray bytes.
QByteArray iconProperty(const QList<quint32> &values, int strayBytes = 0) {
    QByteArray bytes(reinterpret_cast<const char *>(values.constData()), values.size() * qsizetype(sizeof(quint32)));
    return bytes + QByteArray(strayBytes, 'x');
}
} // namespace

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

    // Any X client may set a window's icon property: sizes that do not fit in what follows, whatever their product,
    // end the reading; nothing outside the property is read.
    void windowIconProperty_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<quint32>("topLeft");
        QTest::newRow("empty") << QByteArray() << QSize() << 0u;
        QTest::newRow("one image") << iconProperty({2, 2, 0xff0000ff, 2, 3, 4}) << QSize(2, 2) << 0xff0000ffu;
        QTest::newRow("the largest") << iconProperty({1, 1, 0xff111111, 3, 2, 0xff222222, 0, 0, 0, 0, 0}) << QSize(3, 2)
                                     << 0xff222222u;
        QTest::newRow("stray bytes after it") << iconProperty({1, 1, 0xff333333}, 3) << QSize(1, 1) << 0xff333333u;
        // (2^32 - 1)^2 wraps to a negative number in signed 64-bit arithmetic.
        QTest::newRow("sizes whose product wraps")
                << iconProperty({0xffffffff, 0xffffffff, 1, 2, 3, 4}) << QSize() << 0u;
        QTest::newRow("product of 2^32") << iconProperty({0x80000000, 2, 1, 2, 3, 4}) << QSize() << 0u;
        QTest::newRow("one pixel short") << iconProperty({2, 2, 1, 2, 3}) << QSize() << 0u;
        QTest::newRow("no width") << iconProperty({0, 5, 1, 2}) << QSize() << 0u;
        QTest::newRow("a good one before a bad one")
                << iconProperty({1, 1, 0xff444444, 0xffffffff, 0xffffffff, 7}) << QSize(1, 1) << 0xff444444u;
        QTest::newRow("a size alone") << iconProperty({4}) << QSize() << 0u;
    }
    void windowIconProperty() {
        QFETCH(QByteArray, property);
        QFETCH(QSize, size);
        QFETCH(quint32, topLeft);
        const QImage icon = largestWindowIcon(property);
        QCOMPARE(icon.size(), size.isValid() ? size : QSize(0, 0));
        if (size.isValid()) QCOMPARE(quint32(icon.pixel(0, 0)), topLeft);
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
            QVERIFY(QTest::qWaitForWindowExposed(&window, brevane::test::WaitCeilingMs));
            QVariantMap entry;
            WAIT_VERIFY([&]() {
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
            // A crafted icon property, as another client could set it on its window.
            auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            xcb_connection_t *connection = x11->connection();
            const QByteArray name("_NET_WM_ICON");
            auto *atom = xcb_intern_atom_reply(
                    connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
            QVERIFY(atom);
            const quint32 crafted[] = {0xffffffff, 0xffffffff, 1, 1, 0xff00ff00};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(id), atom->atom, XCB_ATOM_CARDINAL, 32,
                                5, crafted);
            std::free(atom);
            xcb_flush(connection);
            WAIT_VERIFY(DesktopTools::getWindowIcon(id).isNull());
        }
        const QVariantList screens = DesktopTools::getScreens();
        QCOMPARE(screens.size(), QGuiApplication::screens().size());
        QVERIFY(!screens.isEmpty());
        QCOMPARE(screens.first().toMap().value("width").toInt(),
                 QGuiApplication::screens().first()->geometry().width());
    }

    // Under a window manager, only the windows shown now are offered: a minimised window, or one on another
    // workspace, is unmapped and cannot be captured. The windows are other programs' (xmessage), as shared ones are.
    void onlyShownWindowsAreOffered() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X11 session");
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        auto atom = [&](const char *name) {
            auto *reply = xcb_intern_atom_reply(connection,
                                                xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
            std::free(reply);
            return value;
        };
        auto managedCount = [&]() {
            auto *reply = xcb_get_property_reply(
                    connection, xcb_get_property(connection, 0, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 64),
                    nullptr);
            const int count = reply ? xcb_get_property_value_length(reply) / 4 : 0;
            std::free(reply);
            return count;
        };
        // A message to the root, as a pager or a task bar sends it to the window manager.
        auto tellManager = [&](xcb_window_t window, const char *type, quint32 value) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = atom(type);
            event.data.data32[0] = value;
            xcb_send_event(connection, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char *>(&event));
            xcb_flush(connection);
        };
        QProcess manager;
        QString error;
        QVERIFY2(windowmanager::start(manager, error), qPrintable(error));
        std::vector<std::unique_ptr<QProcess>> programs;
        auto stop = qScopeGuard([&] {
            for (auto &program : programs)
                program->kill();
            manager.kill();
            for (auto &program : programs)
                program->waitForFinished();
            manager.waitForFinished();
        });
        auto windowOf = [](const QString &title) {
            for (const auto &entry : DesktopTools::getWindows())
                if (entry.value("name").toString() == title) return xcb_window_t(entry.value("windowId").toULongLong());
            return xcb_window_t(0);
        };
        const QStringList titles{QStringLiteral("Brevane window shown"), QStringLiteral("Brevane window minimised")};
        for (const QString &title : titles) {
            programs.push_back(std::make_unique<QProcess>());
            programs.back()->setProcessChannelMode(QProcess::MergedChannels);
            programs.back()->start(QStringLiteral("xmessage"), {QStringLiteral("-title"), title, title});
            QVERIFY2(programs.back()->waitForStarted(),
                     "xmessage (x11-utils, scripts/setup installs it) did not start");
        }
        // Both managed (the window manager lists them) and shown.
        WAIT_VERIFY2(managedCount() == 2 || manager.state() == QProcess::NotRunning,
                     qPrintable(QString::number(managedCount()) + QString::fromLocal8Bit(manager.readAll())));
        WAIT_VERIFY(windowOf(titles[0]) && windowOf(titles[1]));
        const xcb_window_t shown = windowOf(titles[0]);
        tellManager(windowOf(titles[1]), "WM_CHANGE_STATE", 3); // iconic: minimised
        WAIT_VERIFY(!windowOf(titles[1]));
        QCOMPARE(windowOf(titles[0]), shown);
        // Another workspace made the current one: the shown window is no longer on screen.
        tellManager(root, "_NET_CURRENT_DESKTOP", 1);
        WAIT_VERIFY(!windowOf(titles[0]));
        tellManager(root, "_NET_CURRENT_DESKTOP", 0);
        WAIT_VERIFY(windowOf(titles[0]) == shown);
    }
};

QTEST_MAIN(TestDesktopTools)
#include "tst_desktoptools.moc"
