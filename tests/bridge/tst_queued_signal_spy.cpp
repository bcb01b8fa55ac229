// The tests' spy for signals of another thread (tests/common/QueuedSignalSpy.hpp): what the other thread tells is
// there at the next read, in order and with its arguments, and the list grows only on the test's thread, so that
// reads stay sound while the other thread goes on telling.
#include "common/QueuedSignalSpy.hpp"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

class Teller : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void told(int number, const QString &text);
    void toldObject(const std::shared_ptr<int> &value);
};

class TestQueuedSignalSpy : public QObject {
    Q_OBJECT

    QThread mThread;
    Teller *mTeller = nullptr;

    template <class F> void onThread(F function) {
        QMetaObject::invokeMethod(mTeller, function, Qt::BlockingQueuedConnection);
    }

private Q_SLOTS:
    void initTestCase() {
        mTeller = new Teller;
        mTeller->moveToThread(&mThread);
        connect(&mThread, &QThread::finished, mTeller, &QObject::deleteLater);
        mThread.start();
    }

    void cleanupTestCase() {
        mThread.quit();
        QVERIFY(mThread.wait(10000));
    }

    // A read right after the other thread told something sees it, with no turn of this thread's loop between: a
    // check that something was, or was not, told is as strong as with a spy that appends where it is told.
    void readsTakeInWhatWasTold() {
        coretest::QueuedSignalSpy spy(mTeller, &Teller::told);
        coretest::QueuedSignalSpy objects(mTeller, &Teller::toldObject);
        QVERIFY(spy.isValid());
        QVERIFY(spy.isEmpty());
        const auto shared = std::make_shared<int>(7);
        onThread([&]() {
            Q_EMIT mTeller->told(1, QStringLiteral("one"));
            Q_EMIT mTeller->told(2, QStringLiteral("two"));
            Q_EMIT mTeller->toldObject(shared);
        });
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), (QList<QVariant>{1, QStringLiteral("one")}));
        QCOMPARE(spy.last().at(1).toString(), QStringLiteral("two"));
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().at(0).value<std::shared_ptr<int>>(), shared);

        QCOMPARE(spy.takeFirst().at(0).toInt(), 1);
        onThread([&]() { Q_EMIT mTeller->told(3, QStringLiteral("three")); });
        QCOMPARE(spy.count(), 2); // iteration goes over what a read took in
        QStringList texts;
        for (const auto &arguments : spy)
            texts << arguments.at(1).toString();
        QCOMPARE(texts, (QStringList{"two", "three"}));

        onThread([&]() { Q_EMIT mTeller->told(4, QStringLiteral("four")); });
        spy.clear(); // what was told before the clear goes with it
        QVERIFY(spy.isEmpty());

        // Told later, on the other thread's own turn.
        onThread([&]() { QTimer::singleShot(50, mTeller, [this]() { Q_EMIT mTeller->told(5, QString()); }); });
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.value(0).value(0).toInt(), 5);
    }

    // The other thread tells all the while this one reads the items: an item read stays where it is while the
    // other thread tells more, and every one arrives, in order.
    void toldWhileRead() {
        constexpr int Told = 5000;
        coretest::QueuedSignalSpy spy(mTeller, &Teller::told);
        QMetaObject::invokeMethod(
                mTeller,
                [this]() {
                    for (int i = 0; i < Told; ++i)
                        Q_EMIT mTeller->told(i, QStringLiteral("told %1").arg(i));
                },
                Qt::QueuedConnection);
        // Reads as fast as it can (no turn of the event loop: each read takes in what was told).
        int last = -1;
        QElapsedTimer timer;
        timer.start();
        while (spy.size() < Told && timer.elapsed() < brevane::test::WaitCeilingMs) {
            if (spy.isEmpty()) continue;
            const QList<QVariant> &newest = spy.last();
            const QList<QVariant> &oldest = spy.first();
            QThread::usleep(20); // time for the other thread to tell more meanwhile
            const int number = newest.at(0).toInt();
            QVERIFY(number >= last);
            QCOMPARE(newest.at(1).toString(), QStringLiteral("told %1").arg(number));
            QCOMPARE(oldest.at(0).toInt(), 0);
            last = number;
        }
        QCOMPARE(spy.size(), Told);
        for (int i = 0; i < Told; ++i)
            QCOMPARE(spy.at(i).at(0).toInt(), i);
    }
};

QTEST_GUILESS_MAIN(TestQueuedSignalSpy)
#include "tst_queued_signal_spy.moc"
