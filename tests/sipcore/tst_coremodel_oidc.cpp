// Bearer authentication requests: CoreModel starts an OpenID Connect sign-in for a request that names an
// authorization server and relays its timer and failure to the user interface; a sign-in that ended is never
// reported again. The provider here is an address of 127.0.0.1 where nothing listens, so discovery fails.
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"

#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TestCoreModelOidc : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    std::shared_ptr<talvio::AuthInfo> bearerRequest(const QString &server) {
        auto info = talvio::Factory::get()->createAuthInfo("alice", "", "", "", "pbx", "example.org");
        info->setAuthorizationServer(server.toStdString());
        return info;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        bool started = false;
        runOnSipThread([&]() { started = mModel->start(); });
        QVERIFY(started);
    }

    void cleanupTestCase() {
        runOnSipThread([this]() { mModel->stop(); });
        mModel.reset();
        mSipThread.quit();
        QVERIFY(mSipThread.wait(10000));
    }

    void signInRelayedAndForgotten() {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        QSignalSpy started(mModel.get(), &CoreModel::timeoutTimerStarted);
        QSignalSpy stopped(mModel.get(), &CoreModel::timeoutTimerStopped);
        QSignalSpy failed(mModel.get(), &CoreModel::oidcRequestFailed);
        QSignalSpy remaining(mModel.get(), &CoreModel::oidcRemainingTimeBeforeTimeoutChanged);
        QSignalSpy forwarded(mModel.get(), &CoreModel::authenticationRequested);
        runOnSipThread([&]() {
            mModel->onAuthenticationRequested(
                    mModel->getCore(), bearerRequest(QStringLiteral("http://127.0.0.1:%1/realms/pbx").arg(closedPort)),
                    talvio::AuthMethod::Bearer);
            mModel->refreshOidcRemainingTime();
        });
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(started.count(), 1);
        QCOMPARE(remaining.count(), 1);
        QVERIFY(remaining.at(0).at(0).toInt() > 0);

        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(stopped.count() >= 1, 5000);
        QTest::qWait(200); // the sign-in deletes itself on its thread's next turn
        runOnSipThread([&]() {
            mModel->refreshOidcRemainingTime();
            Q_EMIT mModel->forceOidcTimeout();
        });
        QCOMPARE(remaining.count(), 1);
    }

    // A Bearer request without authorization server starts nothing and is still forwarded.
    void bearerWithoutServer() {
        QSignalSpy started(mModel.get(), &CoreModel::timeoutTimerStarted);
        QSignalSpy forwarded(mModel.get(), &CoreModel::authenticationRequested);
        QSignalSpy remaining(mModel.get(), &CoreModel::oidcRemainingTimeBeforeTimeoutChanged);
        runOnSipThread([&]() {
            mModel->onAuthenticationRequested(mModel->getCore(), bearerRequest(QString()), talvio::AuthMethod::Bearer);
            mModel->refreshOidcRemainingTime();
        });
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(started.count(), 0);
        QCOMPARE(remaining.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreModelOidc)
#include "tst_coremodel_oidc.moc"
