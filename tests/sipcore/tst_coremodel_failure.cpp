/*
 * Starts a core whose configuration sets both SIP ports to 0 and checks that the failure shows in
 * the result of start() and in the global state. On the SIP-core thread it then issues a command,
 * counts it as waiting, clears the queue and stops the model. The values are compared on the test
 * thread once that blocking call has returned.
 */
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"

#include "sipcore/CliModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// A core that cannot start (no SIP transport allowed) is reported; nothing crashes and commands wait for it.
class TestCoreModelFailure : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;

private Q_SLOTS:
    void startFailureIsReported() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, "[sip]\nbind_address=127.0.0.1\nsip_port=0\nsip_tcp_port=0\n"));
        mSipThread.start();
        auto model = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        auto cli = CliModel::getInstance();

        QTest::ignoreMessage(QtWarningMsg, "[CoreModel]: The SIP core did not start.");
        // These start out opposite to the expected results, so a lambda that never ran cannot
        // pass.
        bool started = true;
        talvio::GlobalState state = talvio::GlobalState::On;
        int waiting = 0;
        QMetaObject::invokeMethod(
                model.get(),
                [&]() {
                    started = model->start();
                    state = model->getCore()->getGlobalState();
                    cli->executeCommand("accept", CliModel::CommandSource::LocalCommandLine);
                    waiting = cli->getWaitingCommandCount();
                    cli->clearQueue();
                    model->stop();
                },
                Qt::BlockingQueuedConnection);
        QVERIFY(!started);
        QCOMPARE(state, talvio::GlobalState::Off);
        QCOMPARE(waiting, 1);
        QVERIFY(!model->getConfiguringStatus().has_value());

        mSipThread.quit();
        QVERIFY(mSipThread.wait(10000));
        // The local model still holds the object here, so this null does not come from its
        // destruction.
        QVERIFY(!CoreModel::getInstance());
        QCOMPARE(Thread::getViolationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreModelFailure)
#include "tst_coremodel_failure.moc"
