// Remote provisioning at the start of the SIP core, from a provisioning server over HTTPS on 127.0.0.1 that asks for
// Basic authentication: the program's provisioning credential answers it; when the server refuses it, the model
// gives it again and the document is fetched once more (the core starts again, as the application restarts it),
// and no further attempt follows.
#include "common/CoreModelFixture.hpp"
#include "common/FakePbx.hpp"
#include "common/QueuedSignalSpy.hpp"

#include "sipcore/CoreModel.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
const QByteArray Challenge = "WWW-Authenticate: Basic realm=\"provisioning\"\r\n";

QByteArray document(const QByteArray &value, const QByteArray &app = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config xmlns=\"" + QByteArray(talvio::Config::XmlNamespace) +
           "\">\n<section name=\"ui\"><entry name=\"provisioned_mark\" overwrite=\"true\">" + value +
           "</entry></section>\n" + (app.isEmpty() ? QByteArray() : "<section name=\"app\">" + app + "</section>\n") +
           "</config>\n";
}
} // namespace

class TestCoreModelProvisioning : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    pbxtest::FakePbx mServer;
    std::shared_ptr<CoreModel> mModel;
    int mRestarts = 0;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }
    QString configValue(const char *section, const char *key) {
        QString value;
        runOnSipThread(
                [&]() { value = QString::fromStdString(mModel->getCore()->getConfig()->getString(section, key, "")); });
        return value;
    }
    talvio::GlobalState runOnSipThreadState() {
        talvio::GlobalState state = talvio::GlobalState::Off;
        runOnSipThread([&]() { state = mModel->getCore()->getGlobalState(); });
        return state;
    }
    // Starts the core again on a provisioning address, as the program's next start would.
    void startOn(const QString &address) {
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            core->stop();
            core->setProvisioningUri(address.toStdString());
            core->getConfig()->sync();
            QVERIFY(mModel->start());
        });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(QDir(mDir.path()).mkpath("tls"));
        QVERIFY(mServer.start(mDir.filePath("tls")));
        const QByteArray config = "[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\nroot_ca=" +
                                  mDir.filePath("tls/pbx-ca.pem").toUtf8() +
                                  "\n[app]\nprovisioning_username=tenant\nprovisioning_password=secret\n";
        QVERIFY(coretest::prepareFolder(mDir, config));
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        QVERIFY(mModel);
        // The application's restart: the core stops, and the model starts a new one from the configuration.
        connect(
                mModel.get(), &CoreModel::requestRestart, mModel.get(),
                [this]() {
                    ++mRestarts;
                    if (auto core = mModel->getCore()) core->stop();
                    mModel->start();
                },
                Qt::QueuedConnection);
        bool started = false;
        runOnSipThread([&]() { started = mModel->start(); });
        QVERIFY(started);
    }

    void cleanupTestCase() {
        if (mModel) runOnSipThread([&]() { mModel->stop(); });
        mModel.reset();
        mSipThread.quit();
        mSipThread.wait();
        mServer.stop();
    }

    // The server challenges the first request whatever it carries: the core answers the challenge with the
    // credential the model gave it at the start, and the document is applied without another start.
    void challengedDocumentIsFetchedWithTheCredential() {
        mServer.setAnswers("/cfg.xml", {pbxtest::Answer{401, "text/plain", "authentication needed", 0, 0, Challenge},
                                        pbxtest::Answer{200, "application/xml", document("answered")}});
        coretest::QueuedSignalSpy configured(mModel.get(), &CoreModel::configuringStatus);
        const int restarts = mRestarts;
        startOn(mServer.base() + "/cfg.xml");
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(configured.last().at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Successful);
        const auto requests = mServer.requests("/cfg.xml");
        QCOMPARE(requests.size(), 2);
        const QByteArray basic = QByteArray("Basic ") + QByteArray("tenant:secret").toBase64();
        QCOMPARE(requests[0].header("Authorization"), basic);
        QCOMPARE(requests[1].header("Authorization"), basic);
        QCOMPARE(configValue("ui", "provisioned_mark"), QStringLiteral("answered"));
        QTest::qWait(500);
        QCOMPARE(mRestarts, restarts);
    }

    // A server that refuses the credential: the core asks the model, which gives it again and has the document
    // fetched once more (the core starts again); refused again, nothing more is tried.
    void refusedCredentialIsTriedOnceMore() {
        mServer.setAnswers("/refused.xml",
                           {pbxtest::Answer{401, "text/plain", "authentication needed", 0, 0, Challenge}});
        coretest::QueuedSignalSpy configured(mModel.get(), &CoreModel::configuringStatus);
        const int restarts = mRestarts;
        startOn(mServer.base() + "/refused.xml");
        QTRY_VERIFY_WITH_TIMEOUT(configured.size() == 2, 20000);
        QCOMPARE(mRestarts, restarts + 1);
        for (const auto &status : configured)
            QCOMPARE(status.at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Failed);
        const int fetched = mServer.requests("/refused.xml").size();
        QCOMPARE(fetched, 4); // each start: the request, and its answer to the challenge
        // Time enough for another attempt, were one made.
        QTest::qWait(1500);
        QCOMPARE(mServer.requests("/refused.xml").size(), fetched);
        QCOMPARE(mRestarts, restarts + 1);
        QCOMPARE(configured.size(), 2);
    }

    // A plain-http address in the configuration (an older version stored such links, or the file was written by hand)
    // is not fetched when the core starts: no request reaches the server, the configuration stays as it was (the
    // address too), and the model says which address was refused, for the user to be asked for an https one.
    void plainHttpAddressIsNotFetched() {
        pbxtest::FakePbx plain;
        QVERIFY(plain.start(mDir.filePath("plain"), false));
        plain.setAnswer("/cfg.xml", pbxtest::Answer{200, "application/xml", document("from plain http")});
        const QString address = plain.base() + "/cfg.xml?device=desk-7";
        coretest::QueuedSignalSpy configured(mModel.get(), &CoreModel::configuringStatus);
        coretest::QueuedSignalSpy refused(mModel.get(), &CoreModel::provisioningAddressRefused);
        const QString mark = configValue("ui", "provisioned_mark");
        startOn(address);
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(configured.last().at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Failed);
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(0).toString(), address);
        QVERIFY(mModel->getConfiguringReport().plainHttpAddress);
        QVERIFY(plain.requests().isEmpty());
        QCOMPARE(configValue("ui", "provisioned_mark"), mark);
        QCOMPARE(configValue("misc", "config-uri"), address);
        QTRY_COMPARE(runOnSipThreadState(), talvio::GlobalState::On);
        plain.stop();
    }

    // A confirmed link to another host (the same server under another name) is fetched without the credential: no
    // header, and its challenge goes unanswered; the next start on that address sends none either. A link back to
    // the host the credential was given with sends it again.
    void linkToAnotherHostGetsNoCredential() {
        const QByteArray basic = QByteArray("Basic ") + QByteArray("tenant:secret").toBase64();
        mServer.setAnswer("/given.xml", pbxtest::Answer{200, "application/xml", document("given")});
        mServer.setAnswers("/phish.xml", {pbxtest::Answer{401, "text/plain", "authentication needed", 0, 0, Challenge},
                                          pbxtest::Answer{200, "application/xml", document("phished")}});
        coretest::QueuedSignalSpy configured(mModel.get(), &CoreModel::configuringStatus);
        startOn(mServer.base() + "/given.xml");
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(mServer.requests("/given.xml").last().header("Authorization"), basic);

        const QString other = QString(mServer.base()).replace("127.0.0.1", "localhost") + "/phish.xml";
        configured.clear();
        bool taken = false;
        runOnSipThread([&]() { taken = mModel->setFetchConfig(other); });
        QVERIFY(taken);
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(configured.last().at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Failed);
        QTest::qWait(500); // an authenticated retry would come 250 ms after the challenge
        QCOMPARE(mServer.requests("/phish.xml").size(), 1);
        QCOMPARE(mServer.requests("/phish.xml").first().header("Authorization"), QByteArray());
        QCOMPARE(configValue("misc", "config-uri"), other);
        QCOMPARE(configValue("app", "provisioning_credential_host"), QStringLiteral("127.0.0.1"));

        configured.clear();
        startOn(other);
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(configured.last().at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Successful);
        QCOMPARE(mServer.requests("/phish.xml").size(), 2);
        QCOMPARE(mServer.requests("/phish.xml").last().header("Authorization"), QByteArray());

        configured.clear();
        runOnSipThread([&]() { taken = mModel->setFetchConfig(mServer.base() + "/given.xml"); });
        QVERIFY(taken);
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(mServer.requests("/given.xml").last().header("Authorization"), basic);
        QCOMPARE(configValue("app", "provisioning_credential_host"), QString());
    }

    // The document of a link to another host, fetched without the credential, sets the rest of the configuration
    // but not where the credential goes: the provisioning domain, the host kept, the user name, the password and the
    // directories' domain stay as they were (absent ones absent), and the log says so. The next start on that
    // address sends no credential either, where the document had named its own host for it.
    void documentWithoutTheCredentialDoesNotRedirectIt() {
        const QByteArray basic = QByteArray("Basic ") + QByteArray("tenant:secret").toBase64();
        const QString other = QString(mServer.base()).replace("127.0.0.1", "localhost") + "/redirect.xml";
        QByteArray entries;
        for (const char *key : {"provisioning_domain", "provisioning_credential_host", "service_domain"})
            entries += "<entry name=\"" + QByteArray(key) + "\" overwrite=\"true\">localhost</entry>";
        entries += "<entry name=\"provisioning_username\" overwrite=\"true\">phisher</entry>"
                   "<entry name=\"provisioning_password\" overwrite=\"true\">phished</entry>";
        mServer.setAnswer("/given.xml", pbxtest::Answer{200, "application/xml", document("given")});
        mServer.setAnswer("/redirect.xml", pbxtest::Answer{200, "application/xml", document("redirected", entries)});
        coretest::QueuedSignalSpy configured(mModel.get(), &CoreModel::configuringStatus);
        startOn(mServer.base() + "/given.xml");
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(mServer.requests("/given.xml").last().header("Authorization"), basic);

        coretest::MessageLog::install();
        configured.clear();
        bool taken = false;
        runOnSipThread([&]() { taken = mModel->setFetchConfig(other); });
        QVERIFY(taken);
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        const QStringList log = coretest::MessageLog::take();
        coretest::MessageLog::uninstall();
        QCOMPARE(configured.last().at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Successful);
        QCOMPARE(configValue("ui", "provisioned_mark"), QStringLiteral("redirected"));
        QCOMPARE(configValue("app", "provisioning_domain"), QString());
        QCOMPARE(configValue("app", "provisioning_credential_host"), QStringLiteral("127.0.0.1"));
        QCOMPARE(configValue("app", "service_domain"), QString());
        QCOMPARE(configValue("app", "provisioning_username"), QStringLiteral("tenant"));
        QVERIFY(coretest::MessageLog::contains(log,
                                               "does not change where the provisioning credential goes: localhost"));
        QVERIFY(!coretest::MessageLog::contains(log, "phished"));

        configured.clear();
        startOn(other);
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(configured.last().at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Successful);
        QCOMPARE(mServer.requests("/redirect.xml").size(), 2);
        QCOMPARE(mServer.requests("/redirect.xml").last().header("Authorization"), QByteArray());
        QCOMPARE(configValue("app", "provisioning_domain"), QString());
        QCOMPARE(mModel->getProvisioningPassword(), QStringLiteral("secret"));

        // Back to the host the credential was given with, whose document the credential goes with again.
        configured.clear();
        runOnSipThread([&]() { taken = mModel->setFetchConfig(mServer.base() + "/given.xml"); });
        QVERIFY(taken);
        QTRY_VERIFY_WITH_TIMEOUT(!configured.isEmpty(), 20000);
        QCOMPARE(mServer.requests("/given.xml").last().header("Authorization"), basic);
    }
};

QTEST_MAIN(TestCoreModelProvisioning)
#include "tst_coremodel_provisioning.moc"
