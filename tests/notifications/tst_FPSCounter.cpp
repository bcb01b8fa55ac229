#include "notifications/FPSCounter.hpp"

#include <QSignalSpy>
#include <QTest>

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
};

QTEST_MAIN(TestFPSCounter)
#include "tst_FPSCounter.moc"
