// The tests' connections to a sender of another thread (tests/common/ThreadConnections.hpp): once they have ended,
// by end() or with the scope, none of their functions runs any more, nor is still running on the sender's thread.
#include "common/ThreadConnections.hpp"

#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

class Sender : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void told();
};

class TestThreadConnections : public QObject {
    Q_OBJECT

    QThread mThread;
    Sender *mSender = nullptr;

    // Emits on the sender's thread, without waiting.
    void tell() {
        QMetaObject::invokeMethod(mSender, [sender = mSender]() { emit sender->told(); });
    }
    // Waits until the sender's thread has run what was posted to it.
    void settle() {
        QMetaObject::invokeMethod(
                mSender, []() {}, Qt::BlockingQueuedConnection);
    }

private Q_SLOTS:
    void initTestCase() {
        mSender = new Sender;
        mSender->moveToThread(&mThread);
        connect(&mThread, &QThread::finished, mSender, &QObject::deleteLater);
        mThread.start();
    }

    void cleanupTestCase() {
        mThread.quit();
        QVERIFY(mThread.wait(10000));
    }

    // A function running on the sender's thread when the connections end: the end waits for it. Removed from this
    // thread instead, the end would come back while the function still runs.
    void endWaitsForARunningFunction() {
        auto started = std::make_shared<QSemaphore>();
        auto release = std::make_shared<QSemaphore>();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        coretest::ThreadConnections hooks(mSender);
        hooks << connect(
                mSender, &Sender::told, mSender,
                [started, release, finished]() {
                    started->release();
                    release->acquire();
                    *finished = true;
                },
                Qt::DirectConnection);
        tell();
        QVERIFY(started->tryAcquire(1, 10000));
        std::thread releaser([release]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release->release();
        });
        hooks.end();
        const bool finishedAtEnd = *finished;
        releaser.join();
        QVERIFY(finishedAtEnd);
    }

    // Ended by end() or by the scope, also after a check that returned early: nothing is called afterwards.
    void nothingRunsAfterTheEnd_data() {
        QTest::addColumn<bool>("byScope");
        QTest::newRow("end") << false;
        QTest::newRow("scope") << true;
    }
    void nothingRunsAfterTheEnd() {
        QFETCH(bool, byScope);
        auto calls = std::make_shared<std::atomic<int>>(0);
        {
            coretest::ThreadConnections hooks(mSender);
            hooks << connect(
                             mSender, &Sender::told, mSender, [calls]() { ++*calls; }, Qt::DirectConnection)
                  << connect(
                             mSender, &Sender::told, mSender, [calls]() { ++*calls; }, Qt::DirectConnection);
            tell();
            settle();
            QCOMPARE(calls->load(), 2);
            if (!byScope) hooks.end();
        }
        tell();
        settle();
        QCOMPARE(calls->load(), 2);
    }
};

QTEST_GUILESS_MAIN(TestThreadConnections)
#include "tst_thread_connections.moc"
