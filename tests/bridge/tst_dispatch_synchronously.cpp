// Running a function on another thread's object and waiting for it, with a limit on how long it may take to start.
#include "bridge/DispatchSynchronously.hpp"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <stdexcept>

class TestDispatchSynchronously : public QObject {
    Q_OBJECT

    QThread mThread;
    QObject *mTarget = nullptr;

    // Keeps the target's thread busy for the given time, without waiting for it.
    void occupy(int ms) {
        QMetaObject::invokeMethod(
                mTarget, [ms]() { QThread::msleep(ms); }, Qt::QueuedConnection);
    }

private Q_SLOTS:
    void initTestCase() {
        mTarget = new QObject();
        mTarget->moveToThread(&mThread);
        mThread.start();
    }
    void cleanupTestCase() {
        mTarget->deleteLater();
        mThread.quit();
        QVERIFY(mThread.wait(5000));
    }

    // Runs on the target's thread and returns after the function ended; inline on the caller's own thread.
    void runsThereAndWaits() {
        QThread *ranOn = nullptr;
        QVERIFY(Brevane::dispatchSynchronously(
                mTarget, [&]() { ranOn = QThread::currentThread(); }, 1000));
        QCOMPARE(ranOn, &mThread);
        QObject here;
        QVERIFY(Brevane::dispatchSynchronously(
                &here, [&]() { ranOn = QThread::currentThread(); }, 0));
        QCOMPARE(ranOn, QThread::currentThread());
    }

    // A function that could not start in time is given up for good; one that started is waited for to its end.
    void startLimit() {
        std::atomic<bool> ran = false;
        occupy(400);
        QVERIFY(!Brevane::dispatchSynchronously(
                mTarget, [&]() { ran = true; }, 50));
        QVERIFY(Brevane::dispatchSynchronously(
                mTarget, []() {}, 2000)); // the busy spell is over
        QVERIFY(!ran);
        bool finished = false;
        QVERIFY(Brevane::dispatchSynchronously(
                mTarget,
                [&]() {
                    QThread::msleep(300);
                    finished = true;
                },
                50));
        QVERIFY(finished);
    }

    // Nothing to run on: false at once. An exception of the function reaches the caller.
    void failures() {
        QVERIFY(!Brevane::dispatchSynchronously(
                nullptr, []() {}, 1000));
        QThread stopped;
        auto *stranded = new QObject();
        stranded->moveToThread(&stopped);
        QVERIFY(!Brevane::dispatchSynchronously(
                stranded, []() {}, 1000));
        delete stranded; // its thread never ran: nothing of it is going on there
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Brevane::dispatchSynchronously(
                                                             mTarget, []() { throw std::runtime_error("no"); }, 1000));
    }
};

QTEST_MAIN(TestDispatchSynchronously)
#include "tst_dispatch_synchronously.moc"
