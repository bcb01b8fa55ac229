// Bearer authentication requests: CoreModel starts an OpenID Connect sign-in for a request that names an
// authorization server (one at a time for an account) and relays its timer and failure to the user interface; a
// sign-in that ended is never reported again. The provider here is an address of 127.0.0.1 where nothing listens, so
// discovery fails; the test's own sign-in counts how often one is started.
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/QueuedSignalSpy.hpp"

#include "accounts/OIDCModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/OpenIdSignIn.hpp"

#include "talvio/talvio.hh"

#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// A sign-in that waits until the test ends it.
class WaitingSignIn : public OpenIdSignIn {
public:
    bool isTimerRunning() const override { return !mEnded; }
    int getRemainingTime() const override { return mEnded ? 0 : 60000; }
    void forceTimeout() override { end(); }
    void end() {
        if (mEnded) return;
        mEnded = true;
        Q_EMIT timeoutTimerStopped();
        Q_EMIT finished();
        deleteLater();
    }

private:
    bool mEnded = false;
};
} // namespace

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
        OpenIdSignIn::setStarter([](const std::shared_ptr<talvio::AuthInfo> &authInfo) -> OpenIdSignIn * {
            return new OIDCModel(authInfo, nullptr);
        });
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
        OpenIdSignIn::setStarter({});
    }

    void signInRelayedAndForgotten() {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        coretest::QueuedSignalSpy started(mModel.get(), &CoreModel::timeoutTimerStarted);
        coretest::QueuedSignalSpy stopped(mModel.get(), &CoreModel::timeoutTimerStopped);
        // Told when the sign-in fails, on the SIP-core thread, while it still winds down there.
        coretest::QueuedSignalSpy failed(mModel.get(), &CoreModel::oidcRequestFailed);
        coretest::QueuedSignalSpy remaining(mModel.get(), &CoreModel::oidcRemainingTimeBeforeTimeoutChanged);
        coretest::QueuedSignalSpy forwarded(mModel.get(), &CoreModel::authenticationRequested);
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

        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QTRY_VERIFY(stopped.count() >= 1);
        QTest::qWait(200); // the sign-in deletes itself on its thread's next turn
        runOnSipThread([&]() {
            mModel->refreshOidcRemainingTime();
            Q_EMIT mModel->forceOidcTimeout();
        });
        QCOMPARE(remaining.count(), 1);
    }

    // Another challenge of the same account while its sign-in runs starts no second one (it is still forwarded);
    // another account gets its own; once the sign-in has ended a new challenge starts a new one.
    void oneSignInPerAccount() {
        QList<QPointer<WaitingSignIn>> signIns;
        // The real sign-in again for the next tests, however this one ends.
        const auto restore = qScopeGuard([this]() {
            runOnSipThread([this]() { Q_EMIT mModel->forceOidcTimeout(); });
            OpenIdSignIn::setStarter([](const std::shared_ptr<talvio::AuthInfo> &authInfo) -> OpenIdSignIn * {
                return new OIDCModel(authInfo, nullptr);
            });
        });
        OpenIdSignIn::setStarter([&signIns](const std::shared_ptr<talvio::AuthInfo> &) -> OpenIdSignIn * {
            auto signIn = new WaitingSignIn();
            signIns << signIn;
            return signIn;
        });
        coretest::QueuedSignalSpy forwarded(mModel.get(), &CoreModel::authenticationRequested);
        const QString server = QStringLiteral("https://sso.example/realms/pbx");
        auto challenge = [&](const char *username) {
            runOnSipThread([&]() {
                auto info = bearerRequest(server);
                info->setUsername(username);
                mModel->onAuthenticationRequested(mModel->getCore(), info, talvio::AuthMethod::Bearer);
            });
        };
        challenge("alice");
        challenge("alice");
        challenge("alice");
        QCOMPARE(forwarded.count(), 3);
        QCOMPARE(signIns.size(), 1);
        challenge("carol");
        QCOMPARE(signIns.size(), 2);

        runOnSipThread([&]() { signIns.first()->end(); });
        challenge("alice");
        QCOMPARE(signIns.size(), 3);
        runOnSipThread([&]() { Q_EMIT mModel->forceOidcTimeout(); });
        QTRY_VERIFY(std::all_of(signIns.begin(), signIns.end(), [](const auto &s) { return s.isNull(); }));
    }

    // A Bearer request without authorization server starts nothing and is still forwarded.
    void bearerWithoutServer() {
        coretest::QueuedSignalSpy started(mModel.get(), &CoreModel::timeoutTimerStarted);
        coretest::QueuedSignalSpy forwarded(mModel.get(), &CoreModel::authenticationRequested);
        coretest::QueuedSignalSpy remaining(mModel.get(), &CoreModel::oidcRemainingTimeBeforeTimeoutChanged);
        runOnSipThread([&]() {
            mModel->onAuthenticationRequested(mModel->getCore(), bearerRequest(QString()), talvio::AuthMethod::Bearer);
            mModel->refreshOidcRemainingTime();
        });
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(started.count(), 0);
        QCOMPARE(remaining.count(), 0);
    }

    // Without an installed sign-in a Bearer request fails plainly, is still forwarded and leaves nothing behind.
    void bearerWithoutInstalledSignIn() {
        OpenIdSignIn::setStarter({});
        coretest::QueuedSignalSpy started(mModel.get(), &CoreModel::timeoutTimerStarted);
        coretest::QueuedSignalSpy failed(mModel.get(), &CoreModel::oidcRequestFailed);
        coretest::QueuedSignalSpy forwarded(mModel.get(), &CoreModel::authenticationRequested);
        coretest::QueuedSignalSpy remaining(mModel.get(), &CoreModel::oidcRemainingTimeBeforeTimeoutChanged);
        runOnSipThread([&]() {
            mModel->onAuthenticationRequested(mModel->getCore(),
                                              bearerRequest(QStringLiteral("http://127.0.0.1:9/realms/pbx")),
                                              talvio::AuthMethod::Bearer);
            mModel->refreshOidcRemainingTime();
        });
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QCOMPARE(started.count(), 0);
        QCOMPARE(remaining.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreModelOidc)
#include "tst_coremodel_oidc.moc"
