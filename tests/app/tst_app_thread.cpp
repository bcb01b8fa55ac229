#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

// The SIP-core thread without an application object: context publication, the loop that
// restarts on positive codes, and the log-only thread checks.
class TestAppThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contextIsPublishedOnceRunning() {
        Thread thread;
        QCOMPARE(thread.getContext(), nullptr);
        thread.start();
        QTRY_VERIFY(thread.getContext() != nullptr);
        QObject *context = thread.getContext();
        QCOMPARE(context->thread(), static_cast<QThread *>(&thread));
        // Work posted to the context runs on the thread.
        QThread *ranOn = nullptr;
        QMetaObject::invokeMethod(
                context, [&ranOn]() { ranOn = QThread::currentThread(); }, Qt::BlockingQueuedConnection);
        QCOMPARE(ranOn, static_cast<QThread *>(&thread));
        QCOMPARE(thread.getContext(), context);

        // A positive code restarts the loop; 0 ends the thread.
        thread.exit(3);
        QTest::qWait(100);
        QVERIFY(thread.isRunning());
        QCOMPARE(thread.getContext(), context);
        ranOn = nullptr;
        QMetaObject::invokeMethod(
                context, [&ranOn]() { ranOn = QThread::currentThread(); }, Qt::BlockingQueuedConnection);
        QCOMPARE(ranOn, static_cast<QThread *>(&thread));
        thread.exit(0);
        QVERIFY(thread.wait(5000));
    }

    void threadThatNeverRanIsDestroyedQuietly() {
        auto thread = new Thread();
        QCOMPARE(thread->getContext(), nullptr);
        delete thread;
    }

    void checksOnlyLog() {
        // Without an application object the SIP-core check never complains.
        QVERIFY(Thread::mustBeInTalvioThread(QStringLiteral("[Test]: anywhere")));
        QVERIFY(!Thread::isInTalvioThread());
        QVERIFY(Thread::mustBeInMainThread(QStringLiteral("[Test]: gui")));

        Thread thread;
        thread.start();
        QTRY_VERIFY(thread.getContext() != nullptr);
        bool result = true;
        QTest::ignoreMessage(QtCriticalMsg, "[Thread] Not processing in Main thread from [Test]: worker");
        brevane::test::expectThreadCheckFailures(1);
        QMetaObject::invokeMethod(
                thread.getContext(),
                [&result]() { result = Thread::mustBeInMainThread(QStringLiteral("[Test]: worker")); },
                Qt::BlockingQueuedConnection);
        QVERIFY(!result);
        thread.exit(0);
        QVERIFY(thread.wait(5000));
    }
};

QTEST_GUILESS_MAIN(TestAppThread)
#include "tst_app_thread.moc"
