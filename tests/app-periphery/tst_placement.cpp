// Main window placement: clamping into the available area of a screen, restoring from the
// settings store, and the debounced save.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/MainWindowPlacement.hpp"

namespace {
// Counts the writes of the store.
class CountingPlacement : public MainWindowPlacement {
public:
    using MainWindowPlacement::MainWindowPlacement;
    // Reached through the virtual call, so it counts the delayed saves that the base class starts
    // itself as well as direct calls.
    void save() override {
        ++saves;
        MainWindowPlacement::save();
    }
    int saves = 0;
};

// Names are compared exactly, case included. Returns null when no screen has the name.
QScreen *screenNamed(const QString &name) {
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}
} // namespace

// Most tests follow one path: store() writes a known state, a QWindow gets its minimum size, a
// placement is created on it, and the window's geometry or the values read by stored() are
// compared. The settings file is shared by all slots, so a test that depends on it first writes
// the group or removes it. placeInArea() needs neither window nor store and is tested by its
// arithmetic alone.
class TestPlacement : public QObject {
    Q_OBJECT

private:
    // Replaces the whole group. The removal matters for keys the caller leaves out: no caller
    // passes "maximized", so a true left by an earlier test would otherwise open the next window
    // maximized.
    void store(const QVariantMap &values) {
        QSettings settings;
        settings.remove(QStringLiteral("MainWindowPlacement"));
        settings.beginGroup(QStringLiteral("MainWindowPlacement"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.endGroup();
        settings.sync();
    }
    // Reads through a new QSettings object. An absent key gives an invalid variant, which toBool()
    // turns into false and toPoint() into (0, 0).
    QVariant stored(const QString &key) {
        QSettings settings;
        return settings.value(QStringLiteral("MainWindowPlacement/") + key);
    }

private slots:
    // Runs before the other tests, and a failure here skips them: their expected rectangles hold
    // for these two screens, with Left as the primary one.
    void initTestCase() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(screenNamed("Left"));
        QVERIFY(screenNamed("Right"));
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("Left"));
    }

    void placeInArea_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QVariant>("size");     // QSize or invalid (absent)
        QTest::addColumn<QVariant>("position"); // QPoint or invalid (absent)
        QTest::addColumn<QRect>("expected");

        const QRect left(0, 0, 1280, 800);
        const QRect right(1280, 0, 1920, 1080);
        const QRect withBars(0, 40, 1280, 720); // a bar above and one below
        // Centre of the area is (639, 399): 639 - 200 = 439, 399 - 150 = 249.
        QTest::newRow("empty store: minimum size, centred")
                << left << QSize(400, 300) << QVariant() << QVariant() << QRect(439, 249, 400, 300);
        // The area wins over the minimum: the width is cut to 1280 and the height to 800 - 30 - 10
        // = 760, starting 30 pixels down.
        QTest::newRow("empty store, minimum too large for the area")
                << left << QSize(3000, 2000) << QVariant() << QVariant() << QRect(0, 30, 1280, 760);
        // Left edge 1280 + 1920 - 800 = 2400; top edge 1079 - 600 - 10 = 469, where 1079 is the
        // area's last row.
        QTest::newRow("far off to the bottom right") << right << QSize(400, 300) << QVariant(QSize(800, 600))
                                                     << QVariant(QPoint(9000, 9000)) << QRect(2400, 469, 800, 600);
        QTest::newRow("far off to the top left") << right << QSize(400, 300) << QVariant(QSize(800, 600))
                                                 << QVariant(QPoint(-5000, -5000)) << QRect(1280, 30, 800, 600);
        // Height 1080 - 30 - 10 = 1040. At full width the stored 1500 cannot be kept, so the left
        // edge goes back to 1280.
        QTest::newRow("size larger than the area") << right << QSize(400, 300) << QVariant(QSize(5000, 5000))
                                                   << QVariant(QPoint(1500, 100)) << QRect(1280, 30, 1920, 1040);
        // A size stored on a taller screen: the window whole, its foot 10 pixels above the area's bottom.
        QTest::newRow("stored on a taller screen") << withBars << QSize(400, 300) << QVariant(QSize(1200, 1000))
                                                   << QVariant(QPoint(0, 0)) << QRect(0, 70, 1200, 680);
        QTest::newRow("size below the minimum") << left << QSize(400, 300) << QVariant(QSize(100, 50))
                                                << QVariant(QPoint(100, 100)) << QRect(100, 100, 400, 300);
        // The dimensions are raised one by one: 900 stays, 50 becomes 300.
        QTest::newRow("one dimension below the minimum") << left << QSize(400, 300) << QVariant(QSize(900, 50))
                                                         << QVariant(QPoint(100, 100)) << QRect(100, 100, 900, 300);
        QTest::newRow("top edge kept 30 pixels down") << withBars << QSize(400, 300) << QVariant(QSize(400, 300))
                                                      << QVariant(QPoint(10, 45)) << QRect(10, 70, 400, 300);
        // bottom = 40 + 720 - 1 = 759; 759 - 300 - 10 = 449
        QTest::newRow("bottom edge kept 10 pixels up") << withBars << QSize(400, 300) << QVariant(QSize(400, 300))
                                                       << QVariant(QPoint(10, 700)) << QRect(10, 449, 400, 300);
        // Sideways there is no margin: 0 + 1280 - 400 = 880.
        QTest::newRow("right edge inside the area") << left << QSize(400, 300) << QVariant(QSize(400, 300))
                                                    << QVariant(QPoint(1000, 100)) << QRect(880, 100, 400, 300);
        QTest::newRow("position already inside") << right << QSize(400, 300) << QVariant(QSize(1000, 700))
                                                 << QVariant(QPoint(1500, 200)) << QRect(1500, 200, 1000, 700);
        // The two values are independent: the minimum stands in for the size, and the stored
        // position is used rather than the centre.
        QTest::newRow("size absent, position stored")
                << left << QSize(400, 300) << QVariant() << QVariant(QPoint(50, 60)) << QRect(50, 60, 400, 300);
    }
    void placeInArea() {
        QFETCH(QRect, available);
        QFETCH(QSize, minimum);
        QFETCH(QVariant, size);
        QFETCH(QVariant, position);
        QFETCH(QRect, expected);
        // An invalid variant in the row becomes an empty optional, which is how placeInArea() is
        // told that a value is not stored.
        std::optional<QSize> storedSize;
        if (size.isValid()) storedSize = size.toSize();
        std::optional<QPoint> storedPosition;
        if (position.isValid()) storedPosition = position.toPoint();
        const QRect result = MainWindowPlacement::placeInArea(available, minimum, storedSize, storedPosition);
        QCOMPARE(result, expected);
        // The limits are inequalities because rows meet them differently: a full-height window
        // ends on the limit (30 + 760 - 1 = 789 in an area ending at 799), while one moved up from
        // below ends a pixel above it (449 + 300 - 1 = 748, limit 749).
        QVERIFY(result.left() >= available.left());
        QVERIFY(result.right() <= available.right());
        QVERIFY(result.top() >= available.top() + 30);
        QVERIFY(result.bottom() <= available.bottom() - 10);
    }

    // The window comes back on the stored screen, clamped into its area; a stored screen that no
    // longer exists falls back to the window's own screen.
    void restoreOnScreen_data() {
        QTest::addColumn<QString>("storedScreen");
        QTest::addColumn<QPoint>("storedPosition");
        QTest::addColumn<QString>("expectedScreen");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("right screen, position inside")
                << "Right" << QPoint(1400, 100) << "Right" << QRect(1400, 100, 800, 600);
        QTest::newRow("right screen, position off every screen")
                << "Right" << QPoint(-4000, 4000) << "Right" << QRect(1280, 469, 800, 600);
        // The position is clamped to the area of Left: 1280 - 800 = 480.
        QTest::newRow("screen gone: primary, clamped")
                << "Gone" << QPoint(1400, 100) << "Left" << QRect(480, 100, 800, 600);
        // Screen names are matched with their case, so "right" counts as a missing screen; the
        // position fits on Left and stays.
        QTest::newRow("screen name differs in case")
                << "right" << QPoint(100, 100) << "Left" << QRect(100, 100, 800, 600);
    }
    void restoreOnScreen() {
        QFETCH(QString, storedScreen);
        QFETCH(QPoint, storedPosition);
        QFETCH(QString, expectedScreen);
        QFETCH(QRect, expected);
        store({{"screen", storedScreen}, {"size", QSize(800, 600)}, {"position", storedPosition}});
        QWindow window;
        // Set before the placement is created, because its constructor places the window at once
        // and takes the minimum size into account.
        window.setMinimumSize(QSize(400, 300));
        // The placement becomes a child of the window, which deletes it; this is why the tests
        // never delete one themselves.
        auto placement = new MainWindowPlacement(&window);
        QCOMPARE(placement->parent(), &window);
        QCOMPARE(window.screen()->name(), expectedScreen);
        QCOMPARE(window.geometry(), expected);
        QCOMPARE(placement->getNormalGeometry(), expected);
        QVERIFY(!placement->isMaximized());
    }

    // A size stored on a taller screen, restored on this one: the whole window on it, its foot above the screen's
    // bottom.
    void restoredFromATallerScreen() {
        store({{"screen", "Left"}, {"size", QSize(1000, 1400)}, {"position", QPoint(100, 0)}});
        QWindow window;
        window.setMinimumSize(QSize(400, 300));
        new MainWindowPlacement(&window);
        const QRect available = window.screen()->availableGeometry();
        // On the 800 pixel high screen the height of 1400 is cut to 800 - 40 = 760, and the top
        // edge moves from 0 to 30.
        QCOMPARE(window.geometry(), QRect(100, available.top() + 30, 1000, available.height() - 40));
        QVERIFY(window.geometry().bottom() <= available.bottom() - 10);
    }

    void firstStartCentred() {
        {
            QSettings settings;
            settings.remove(QStringLiteral("MainWindowPlacement"));
        }
        QWindow window;
        window.setMinimumSize(QSize(400, 300));
        new MainWindowPlacement(&window);
        QCOMPARE(window.screen()->name(), QStringLiteral("Left"));
        QCOMPARE(window.geometry(), QRect(439, 249, 400, 300));
    }

    // A window whose document gives it a first size above its minimum (the main window where the desktop sizes it)
    // opens at that size, centred, when nothing is stored.
    void firstStartAtItsOwnSize() {
        {
            QSettings settings;
            settings.remove(QStringLiteral("MainWindowPlacement"));
        }
        QWindow window;
        window.setMinimumSize(QSize(400, 300));
        // The resize has to come before the placement is created, since the constructor centres
        // the window at the size it has then.
        window.resize(600, 500);
        new MainWindowPlacement(&window);
        // The centre is (639, 399): 639 - 300 = 339 and 399 - 250 = 149.
        QCOMPARE(window.geometry(), QRect(339, 149, 600, 500));
    }

    // A drag in small steps is written once, 350 ms after the last step.
    void debounceWritesOnce() {
        store({{"screen", "Left"}, {"size", QSize(500, 400)}, {"position", QPoint(100, 100)}});
        QWindow window;
        window.setMinimumSize(QSize(400, 300));
        auto placement = new CountingPlacement(&window);
        window.show();
        // Showing and its state changes have to be over before the count is reset, or a save they
        // cause would be taken for one of the drag's.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.visibility(), QWindow::Windowed);
        QTest::qWait(450); // let anything the showing started settle
        placement->saves = 0;

        // Steps 60 ms apart. On a machine so loaded that a step came later than the delay, the
        // drag is tried again from a clean state.
        bool stepsInTime = false;
        for (int attempt = 0; attempt < 5 && !stepsInTime; ++attempt) {
            if (attempt > 0) {
                // Lets a save still pending from the failed drag run out.
                QTest::qWait(2 * MainWindowPlacement::SaveDelayMs);
                store({{"screen", "Left"}, {"size", QSize(500, 400)}, {"position", QPoint(100, 100)}});
                // Moving back is itself a change that can lead to another save, so the store is
                // written again after that one has passed, and the count is cleared last.
                window.setPosition(100, 100);
                QTest::qWait(2 * MainWindowPlacement::SaveDelayMs);
                store({{"screen", "Left"}, {"size", QSize(500, 400)}, {"position", QPoint(100, 100)}});
                placement->saves = 0;
            }
            stepsInTime = true;
            QElapsedTimer gap;
            gap.start();
            // Eight steps of 60 ms take about 480 ms, longer than the 350 ms delay: a timer that
            // was not restarted by the moves would write during the drag.
            for (int step = 1; step <= 8; ++step) {
                window.setPosition(100 + step * 10, 100 + step * 5);
                // restart() returns the time since the previous step. With a delay of 350 ms a gap
                // over 250 counts as late, which leaves 100 ms to spare.
                if (gap.restart() > MainWindowPlacement::SaveDelayMs - 100) stepsInTime = false;
                QTest::qWait(60);
            }
        }
        QVERIFY2(stepsInTime, "the machine is too loaded to drag in steps shorter than the delay");
        QCOMPARE(placement->saves, 0);
        QCOMPARE(stored("position").toPoint(), QPoint(100, 100));
        QTRY_COMPARE_WITH_TIMEOUT(placement->saves, 1, 2000);
        // Longer than the delay, so a second write would show up.
        QTest::qWait(400);
        QCOMPARE(placement->saves, 1);
        // The last step gives 100 + 8 * 10 = 180 and 100 + 8 * 5 = 140.
        QCOMPARE(stored("position").toPoint(), QPoint(180, 140));
        QCOMPARE(stored("size").toSize(), QSize(500, 400));
        QCOMPARE(stored("screen").toString(), QStringLiteral("Left"));
        QCOMPARE(stored("maximized").toBool(), false);
    }

    // Maximized: the windowed geometry is kept in the store and the window opens maximized again;
    // restoring it gives back that geometry.
    void maximizedRoundTrip() {
        store({{"screen", "Right"}, {"size", QSize(700, 500)}, {"position", QPoint(1400, 200)}});
        {
            // The block destroys the first window and its placement before the store is read, so
            // anything written on the way out would be seen as well.
            QWindow window;
            window.setMinimumSize(QSize(400, 300));
            auto placement = new MainWindowPlacement(&window);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // From here the window's own geometry covers the screen, so save() has to write the
            // windowed one remembered from before.
            window.showMaximized();
            QTRY_COMPARE(window.visibility(), QWindow::Maximized);
            QVERIFY(placement->isMaximized());
            placement->save(); // what quitting does
        }
        QCOMPARE(stored("maximized").toBool(), true);
        QCOMPARE(stored("size").toSize(), QSize(700, 500));
        QCOMPARE(stored("position").toPoint(), QPoint(1400, 200));
        QCOMPARE(stored("screen").toString(), QStringLiteral("Right"));

        QWindow window;
        window.setMinimumSize(QSize(400, 300));
        auto placement = new MainWindowPlacement(&window);
        QVERIFY(placement->isMaximized());
        QVERIFY(window.windowStates() & Qt::WindowMaximized);
        window.show();
        QTRY_COMPARE(window.visibility(), QWindow::Maximized);
        QCOMPARE(window.screen()->name(), QStringLiteral("Right"));
        QCOMPARE(placement->getNormalGeometry(), QRect(1400, 200, 700, 500));
        QVERIFY(placement->isMaximized());
        // This window was never windowed in its lifetime. Its save must still keep the windowed
        // geometry, or that would be lost after the second start.
        placement->save();
        QCOMPARE(stored("size").toSize(), QSize(700, 500));
        QCOMPARE(stored("position").toPoint(), QPoint(1400, 200));
        QCOMPARE(stored("maximized").toBool(), true);
    }

    // Leaving the maximized state gives back the windowed geometry, and the next save records
    // "maximized" false.
    void restoreFromMaximized() {
        store({{"screen", "Left"}, {"size", QSize(600, 450)}, {"position", QPoint(300, 120)}});
        QWindow window;
        window.setMinimumSize(QSize(400, 300));
        auto placement = new CountingPlacement(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        QTRY_COMPARE(window.visibility(), QWindow::Maximized);
        window.showNormal();
        QTRY_COMPARE(window.visibility(), QWindow::Windowed);
        // The visibility can change before the geometry does, so the geometry is waited for on its
        // own.
        QTRY_COMPARE(window.geometry(), QRect(300, 120, 600, 450));
        QVERIFY(!placement->isMaximized());
        QTRY_VERIFY_WITH_TIMEOUT(placement->saves > 0, 2000);
        QCOMPARE(stored("maximized").toBool(), false);
        QCOMPARE(stored("position").toPoint(), QPoint(300, 120));
    }

    // Minimizing and restoring leaves the stored geometry alone; a maximized window that is
    // minimized stays marked maximized.
    void minimizeKeepsPlacement() {
        store({{"screen", "Left"}, {"size", QSize(600, 400)}, {"position", QPoint(200, 150)}});
        QWindow window;
        window.setMinimumSize(QSize(400, 300));
        auto placement = new MainWindowPlacement(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        QTRY_COMPARE(window.visibility(), QWindow::Maximized);
        window.showMinimized();
        QTRY_COMPARE(window.visibility(), QWindow::Minimized);
        // The window's visibility is now Minimized, so the maximized mark has to come from what
        // was remembered before; the save below relies on it too.
        QVERIFY(placement->isMaximized());
        placement->save();
        QCOMPARE(stored("size").toSize(), QSize(600, 400));
        QCOMPARE(stored("position").toPoint(), QPoint(200, 150));
        QCOMPARE(stored("maximized").toBool(), true);
    }
};

// The environment is set before the application object exists, because QGuiApplication picks its
// platform, and with it the screens, in its constructor.
static int runPlacementTest(int argc, char **argv) {
    // Two screens side by side, no window frames.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + PLACEMENT_SCREENS_FILE);
    // Declared before app, so the folder is removed after the application is gone. Using it as the
    // configuration folder keeps the user's own settings out of the test.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QGuiApplication app(argc, argv);
    // A default-constructed QSettings finds its file through these names, so they are set before
    // the first test runs.
    QCoreApplication::setOrganizationDomain(QStringLiteral("BrevanePBX"));
    QCoreApplication::setApplicationName(QStringLiteral("BrevanePBX"));
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}
BREVANE_TEST_ENTRY(runPlacementTest)

#include "tst_placement.moc"
