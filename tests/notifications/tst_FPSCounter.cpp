#include "notifications/FPSCounter.hpp"

#include <QMutex>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

class TestFPSCounter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Frames at the given times (ms); after each one, the rate and whether fpsChanged fired (with that rate).
    void rateOverTheLastSecond_data() {
        QTest::addColumn<QList<qint64>>("frames");
        QTest::addColumn<QList<int>>("rates");
        QTest::addColumn<QList<bool>>("signalled");
        // The first frame: one stamp against none before, so the mean is 0, but the count moved.
        QTest::newRow("first frame") << QList<qint64>{1000} << QList<int>{0} << QList<bool>{true};
        QTest::newRow("steady rise") << QList<qint64>{1000, 1010, 1020, 1030} << QList<int>{0, 1, 2, 3}
                                     << QList<bool>{true, true, true, true};
        // A stamp exactly 1000 ms old stays; one 1001 ms old goes, so the count stays 2 and nothing is announced,
        // although the rate moves from 1 to 2.
        QTest::newRow("one second window")
                << QList<qint64>{0, 1000, 1001} << QList<int>{0, 1, 2} << QList<bool>{true, true, false};
        QTest::newRow("stale stamps dropped")
                << QList<qint64>{0, 10, 20, 5000} << QList<int>{0, 1, 2, 2} << QList<bool>{true, true, true, true};
    }
    void rateOverTheLastSecond() {
        QFETCH(QList<qint64>, frames);
        QFETCH(QList<int>, rates);
        QFETCH(QList<bool>, signalled);
        FPSCounter counter;
        QSignalSpy spy(&counter, &FPSCounter::fpsChanged);
        for (int i = 0; i < frames.size(); ++i) {
            spy.clear();
            counter.recordFrame(frames[i]);
            QCOMPARE(counter.fps(), rates[i]);
            QCOMPARE(spy.size(), signalled[i] ? 1 : 0);
            if (signalled[i]) QCOMPARE(spy.first().first().toInt(), rates[i]);
        }
    }

    // Thirty frames spread over one second, then thirty more: the rate settles at the frames of the last second.
    void settlesAtTheFrameRate() {
        FPSCounter counter;
        for (int i = 0; i < 60; ++i)
            counter.recordFrame(qint64(i) * 1000 / 30);
        QCOMPARE(counter.fps(), 31);
        QCOMPARE(counter.property("fps").toInt(), 31);
    }

    // In a window drawn on a render thread of its own (the threaded render loop, as on a desktop with OpenGL): the
    // counter follows the window's frames, and its rate changes, with what they drive (its text, the window's
    // next frame), on the GUI thread only; drawn on the render thread, they changed the scene during a frame.
    void countsTheFramesOfAThreadedWindow() {
        // (Also run offscreen, where the window is drawn on the GUI thread.)
        const bool threaded = qEnvironmentVariable("QSG_RENDER_LOOP") == QLatin1String("threaded");
        QQuickWindow window;
        window.resize(120, 80);
        FPSCounter counter(window.contentItem());
        counter.setSize(QSizeF(50, 50));
        QMutex mutex;
        QSet<QThread *> drawing, told;
        connect(
                &window, &QQuickWindow::frameSwapped, this,
                [&]() {
                    QMutexLocker lock(&mutex);
                    drawing.insert(QThread::currentThread());
                },
                Qt::DirectConnection);
        connect(
                &counter, &FPSCounter::fpsChanged, this,
                [&]() {
                    QMutexLocker lock(&mutex);
                    told.insert(QThread::currentThread());
                },
                Qt::DirectConnection);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Frames follow one another while the counter shows, though nothing else changes.
        QTRY_VERIFY_WITH_TIMEOUT(counter.fps() >= 5, 30000);
        QMutexLocker lock(&mutex);
        QVERIFY(!drawing.isEmpty());
        if (threaded)
            QVERIFY2(!drawing.contains(QThread::currentThread()), "the window is not drawn on a render thread");
        QCOMPARE(told, QSet<QThread *>{QThread::currentThread()});
        lock.unlock();
        // Hidden, it asks for no frame: the rate stops changing.
        counter.setVisible(false);
        QTest::qWait(300);
        const int hidden = counter.fps();
        QTest::qWait(1500);
        QCOMPARE(counter.fps(), hidden);
        // Shown again, it counts again.
        counter.setVisible(true);
        QTRY_VERIFY_WITH_TIMEOUT(counter.fps() != hidden, 30000);
    }
};

QTEST_MAIN(TestFPSCounter)
#include "tst_FPSCounter.moc"
