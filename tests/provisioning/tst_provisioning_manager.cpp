// Remote provisioning against a local HTTPS server and the program's SIP core: documents checked and applied, the
// credential only for the provisioning domain over https, documents refused with the settings intact, a document
// the core does not start with rolled back and not applied again by the timer, and a document that waits for calls.

#include "common/QueuedSignalSpy.hpp"
#include "crm/CrmTestSupport.hpp"

#include "platform/SecretStore.hpp"
#include "provisioning/ProvisioningManager.hpp"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <atomic>

namespace {
QByteArray document(const QByteArray &sections) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config xmlns=\"" + QByteArray(talvio::Config::XmlNamespace) +
           "\">\n" + sections + "</config>\n";
}

QByteArray entry(const QByteArray &section, const QByteArray &key, const QByteArray &value) {
    return "<section name=\"" + section + "\"><entry name=\"" + key + "\" overwrite=\"true\">" + value +
           "</entry></section>\n";
}

crmtest::Response xml(const QByteArray &body, int status = 200) { return {status, body, "application/xml"}; }

const QString Applied = QStringLiteral("Configuration applied. SIP registration is reconnecting.");
const QString UpToDate = QStringLiteral("Configuration is up to date.");
const QString Invalid = QStringLiteral("Enter a valid HTTPS provisioning URL.");
const QString Failed =
        QStringLiteral("Configuration download failed or returned invalid XML. Current settings retained.");
const QString Restored = QStringLiteral("Could not start the new configuration. Previous settings restored.");
const QString NotRestarted =
        QStringLiteral("Could not start the new configuration, nor the previous settings. The SIP core is stopped.");
const QString NotApplied = QStringLiteral("Configuration could not be applied. Current settings retained.");
const QString Waiting = QStringLiteral("Downloaded. Waiting for calls to finish before applying.");
} // namespace

class TstProvisioningManager : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    crmtest::SecretService mSecrets;
    crmtest::HttpsServer mServer;
    coretest::SipCoreThread mSip;
    std::unique_ptr<ProvisioningManager> mManager;
    std::atomic<int> mStops{0};

    QString config(const std::string &section, const std::string &key) {
        QString value;
        mSip.run([&]() { value = QString::fromStdString(mSip.core()->getConfig()->getString(section, key, "-")); });
        return value;
    }
    bool hasSection(const std::string &section) {
        bool has = false;
        mSip.run([&]() { has = mSip.core()->getConfig()->hasSection(section); });
        return has;
    }
    bool coreOn() {
        bool on = false;
        mSip.run([&]() { on = mSip.core()->getGlobalState() == talvio::GlobalState::On; });
        return on;
    }
    QString provisioningUri() {
        QString uri;
        mSip.run([&]() { uri = QString::fromStdString(mSip.core()->getProvisioningUri()); });
        return uri;
    }
    // Runs one refresh to its end; its status.
    // The status the run finished with, as it was told: an applied document's line changes again once the
    // registrations settle, which a busy machine may let happen before a poll of the status.
    QString run(const QString &url = QString()) {
        QString finished;
        const auto watch = connect(mManager.get(), &ProvisioningManager::changed, this, [this, &finished]() {
            if (finished.isEmpty() && !mManager->isBusy()) finished = mManager->getStatus();
        });
        mManager->refresh(url);
        if (finished.isEmpty() && !mManager->isBusy()) finished = mManager->getStatus();
        const bool done = QTest::qWaitFor([&finished]() { return !finished.isEmpty(); }, 20000);
        disconnect(watch);
        return done ? finished : QStringLiteral("(busy)");
    }
    QString address(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const {
        return mServer.base().replace(QStringLiteral("127.0.0.1"), host) + path;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY2(mSecrets.start(mDir.filePath("secrets")), "a Secret Service of the test's own is needed");
        QVERIFY(mServer.start(mDir.path(), "provisioning"));
        QByteArray configuration = coretest::LoopbackSip;
        // The SIP core's own provisioning at its start trusts the server too.
        configuration += "root_ca=" + mDir.filePath("provisioning-ca.pem").toUtf8() + "\n";
        configuration += "[app]\nprovisioning_domain=127.0.0.1\n";
        QVERIFY(coretest::prepareFolder(mDir, configuration));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        connect(
                mSip.model().get(), &CoreModel::globalStateChanged, this,
                [this](const std::shared_ptr<talvio::Core> &, talvio::GlobalState state, const std::string &) {
                    if (state == talvio::GlobalState::Shutdown) ++mStops;
                },
                Qt::DirectConnection);
        mManager = std::make_unique<ProvisioningManager>();
        mManager->onCoreStartedChanged(true);
        QTRY_VERIFY(mManager->getStatus().isEmpty() && !mManager->isBusy());
        bool stored = false, done = false;
        platform::secrets::write(QString::fromLatin1(ProvisioningManager::PasswordKey), "s3cret", this,
                                 [&](bool written) {
                                     stored = written;
                                     done = true;
                                 });
        QTRY_VERIFY(done);
        QVERIFY(stored);
    }

    void cleanupTestCase() {
        mManager.reset();
        QVERIFY(mSip.stop());
    }

    // Only https addresses with a host and without a user are taken; nothing is requested for the others.
    void invalidAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << "http://127.0.0.1/p.xml";
        QTest::newRow("ftp") << "ftp://127.0.0.1/p.xml";
        QTest::newRow("no host") << "https:///p.xml";
        QTest::newRow("user") << "https://user:pw@127.0.0.1/p.xml";
        QTest::newRow("text") << "not an address";
    }
    void invalidAddresses() {
        QFETCH(QString, url);
        const int before = int(mServer.requests.size());
        QCOMPARE(run(url), Invalid);
        QCOMPARE(int(mServer.requests.size()), before);
    }

    // A document is applied once; the timer's run finds it in force without reaching the core, and the user's run
    // reaches the core, which finds nothing to change. The credential goes along, to the provisioning domain only.
    void appliedThenUpToDate() {
        mServer.on("GET /a.xml",
                   [](const crmtest::Request &) { return xml(document(entry("provtest", "key", "one"))); });
        const int stops = mStops;
        QCOMPARE(run(QStringLiteral("  %1  ").arg(address("/a.xml"))), Applied);
        QCOMPARE(config("provtest", "key"), QStringLiteral("one"));
        QCOMPARE(mManager->getUrl(), address("/a.xml"));
        QTRY_COMPARE(provisioningUri(), address("/a.xml"));
        QVERIFY(coreOn());
        QCOMPARE(mStops - stops, 1);
        const auto request = mServer.requestsTo("GET /a.xml").last();
        QCOMPARE(request.headers.value("authorization"), "Basic " + QByteArray("brevanepbx:s3cret").toBase64());

        QCOMPARE(run(), UpToDate);
        QCOMPARE(mServer.requestsTo("GET /a.xml").size(), 2);
        QCOMPARE(run(address("/a.xml")), UpToDate);
        QCOMPARE(mServer.requestsTo("GET /a.xml").size(), 3);
        QCOMPARE(mStops - stops, 1);

        // Another host than the provisioning domain gets no credential.
        mServer.on("GET /other.xml", [](const crmtest::Request &) { return xml(document({})); });
        QCOMPARE(run(address("/other.xml", QStringLiteral("localhost"))), UpToDate);
        QVERIFY(!mServer.requestsTo("GET /other.xml").last().headers.contains("authorization"));
        // The SIP core's start on that address sends none either: the host the credential goes with is kept.
        QCOMPARE(config("app", "provisioning_credential_host"), QStringLiteral("127.0.0.1"));
    }

    void downloadFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray good = document(entry("provtest", "failure", "applied"));
        QTest::newRow("401") << 401 << good
                             << "Configuration server rejected authentication (HTTP 401). Current settings retained.";
        QTest::newRow("403") << 403 << good
                             << "Configuration server rejected authentication (HTTP 403). Current settings retained.";
        QTest::newRow("500") << 500 << good << Failed;
        QTest::newRow("redirect") << 302 << good << Failed;
        QByteArray large = document("<!--" + QByteArray(int(ProvisioningManager::MaxDocumentBytes), 'x') + "-->");
        QTest::newRow("over 4 MiB") << 200 << large << Failed;
        const QByteArray tail = "-->\n</config>\n";
        QByteArray exact = document("<!--");
        exact.chop(int(QByteArray("</config>\n").size()));
        exact += QByteArray(int(ProvisioningManager::MaxDocumentBytes) - exact.size() - tail.size(), 'x') + tail;
        QTest::newRow("exactly 4 MiB") << 200 << exact << UpToDate;
        QTest::newRow("doctype") << 200 << QByteArray("<!DOCTYPE config>\n") + good << Failed;
        QTest::newRow("no namespace") << 200 << QByteArray("<config><section name=\"provtest\"/></config>") << Failed;
        QTest::newRow("other root") << 200 << QByteArray("<html/>") << Failed;
        QTest::newRow("not well-formed") << 200 << good.left(good.size() - 5) << Failed;
    }
    void downloadFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        if (QByteArray(QTest::currentDataTag()) == "exactly 4 MiB")
            QCOMPARE(body.size(), ProvisioningManager::MaxDocumentBytes);
        mServer.on("GET /failure.xml", [status, body](const crmtest::Request &) { return xml(body, status); });
        const int stops = mStops;
        QCOMPARE(run(address("/failure.xml")), expected);
        QCOMPARE(config("provtest", "failure"), QStringLiteral("-"));
        QCOMPARE(mStops, stops);
    }

    // A document that the SIP core refuses changes nothing, and the core is not stopped.
    void refusedDocument() {
        mServer.on("GET /refused.xml", [](const crmtest::Request &) {
            return xml(document("<section name=\"provtest\"><entry>no name</entry></section>\n"));
        });
        const int stops = mStops;
        QCOMPARE(run(address("/refused.xml")), NotApplied);
        QCOMPARE(mStops, stops);
    }

    // The current address now serves a document that the core does not start with: the previous settings come back
    // (a section of the document's own is gone), and the timer's next run does not apply it again; the user's does.
    void failingDocumentRolledBackOnce() {
        const QString url = address("/a.xml");
        // The address in force again (a document found in force makes its address the current one).
        QCOMPARE(run(url), UpToDate);
        QCOMPARE(mManager->getUrl(), url);
        QCOMPARE(config("app", "provisioning_credential_host"), QStringLiteral("-"));
        const QString bindAddress = config("sip", "bind_address");
        mServer.on("GET /a.xml", [](const crmtest::Request &) {
            // An address of no interface here: the SIP stack cannot start.
            return xml(document(entry("sip", "bind_address", "192.0.2.1") + entry("brand_new", "key", "value")));
        });
        const int stops = mStops;
        QCOMPARE(run(), Restored);
        QCOMPARE(config("sip", "bind_address"), bindAddress);
        QVERIFY(!hasSection("brand_new"));
        QCOMPARE(config("provtest", "key"), QStringLiteral("one"));
        QVERIFY(coreOn());
        QCOMPARE(provisioningUri(), url);
        const int afterFirst = mStops;
        QVERIFY(afterFirst > stops);
        // The settings file holds the previous settings too.
        QFile file(mDir.filePath("talviorc"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(!saved.contains("brand_new"));
        QVERIFY(!saved.contains("192.0.2.1"));

        const int requests = int(mServer.requestsTo("GET /a.xml").size());
        QCOMPARE(run(), Restored);
        QCOMPARE(int(mServer.requestsTo("GET /a.xml").size()), requests + 1);
        QCOMPARE(int(mStops), afterFirst);

        QCOMPARE(run(url), Restored);
        QVERIFY(mStops > afterFirst);
        QVERIFY(coreOn());
    }

    // A document the core refuses is remembered like one it did not start with, and beside it: while a call runs,
    // the timer's run of the refused document ends at once instead of waiting to reach the core, and the document
    // that failed before, served again, does not restart the core.
    void refusedDocumentRememberedBesideFailingOne() {
        const QString url = address("/a.xml");
        QCOMPARE(mManager->getUrl(), url);
        const QByteArray failing =
                document(entry("sip", "bind_address", "192.0.2.1") + entry("brand_new", "key", "value"));
        mServer.on("GET /a.xml", [](const crmtest::Request &) {
            return xml(document("<section name=\"provtest\"><entry>no name</entry></section>\n"));
        });
        const int stops = mStops;
        QCOMPARE(run(), NotApplied);

        QUdpSocket silent;
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        const std::string peer = "sip:nobody@127.0.0.1:" + std::to_string(silent.localPort());
        mSip.run([&]() { mSip.core()->invite(peer); });
        const QString whileCalling = run();
        mSip.run([&]() { mSip.core()->terminateAllCalls(); });
        QTRY_VERIFY(!mManager->isBusy());
        QCOMPARE(whileCalling, NotApplied);

        mServer.on("GET /a.xml", [failing](const crmtest::Request &) { return xml(failing); });
        QCOMPARE(run(), Restored);
        QCOMPARE(int(mStops), stops);
        QVERIFY(coreOn());
        QVERIFY(!hasSection("brand_new"));
    }

    // While a call exists the document waits; it is applied once the call has ended.
    void waitsForCalls() {
        mServer.on("GET /later.xml",
                   [](const crmtest::Request &) { return xml(document(entry("provtest", "later", "yes"))); });
        // A peer that never answers: the call stays in progress.
        QUdpSocket silent;
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        const std::string peer = "sip:nobody@127.0.0.1:" + std::to_string(silent.localPort());
        mSip.run([&]() { mSip.core()->invite(peer); });
        mManager->refresh(address("/later.xml"));
        QTRY_COMPARE(mManager->getStatus(), Waiting);
        QVERIFY(mManager->isBusy());
        QTest::qWait(2500);
        QCOMPARE(mManager->getStatus(), Waiting);
        QCOMPARE(config("provtest", "later"), QStringLiteral("-"));
        QStringList told;
        const auto watch = connect(mManager.get(), &ProvisioningManager::changed, this,
                                   [this, &told]() { told.append(mManager->getStatus()); });
        const auto unwatch = qScopeGuard([watch]() { disconnect(watch); });
        mSip.run([&]() { mSip.core()->terminateAllCalls(); });
        QTRY_VERIFY(!mManager->isBusy());
        QTRY_VERIFY2(told.contains(Applied), qPrintable(told.join(QStringLiteral(" | "))));
        QCOMPARE(config("provtest", "later"), QStringLiteral("yes"));
    }

    // A backup that cannot be read back: the running core gets the previous settings from the dump, the settings
    // file is not written.
    void rollBackWithoutBackup() {
        ProvisioningManager::RollBack back{true, false};
        QByteArray before;
        mSip.run([&]() {
            auto core = mSip.core();
            auto config = core->getConfig();
            const std::string dump = config->dump();
            // As an application does: the core stopped (which writes the settings file), a document loaded, and a
            // start that failed.
            core->stop();
            QFile saved(mDir.filePath("talviorc"));
            if (saved.open(QIODevice::ReadOnly)) before = saved.readAll();
            config->setString("provtest", "transient", "x");
            back = ProvisioningManager::rollBack(core, config, mDir.filePath("missing-backup"), dump);
        });
        QVERIFY(!back.backupRead);
        QVERIFY(back.started);
        QCOMPARE(config("provtest", "transient"), QStringLiteral("-"));
        QCOMPARE(config("provtest", "later"), QStringLiteral("yes"));
        QVERIFY(coreOn());
        QFile file(mDir.filePath("talviorc"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!before.isEmpty());
        QCOMPARE(file.readAll(), before);
    }

    // Neither the document nor the previous settings start (the settings in force name an address of no interface
    // here, written by hand since the core started): the status says that the SIP core is stopped, not that the
    // previous settings were restored.
    void previousSettingsDoNotStartEither() {
        const std::string bindAddress = config("sip", "bind_address").toStdString();
        mSip.run([&]() { mSip.core()->getConfig()->setString("sip", "bind_address", "192.0.2.1"); });
        mServer.on("GET /unstartable.xml",
                   [](const crmtest::Request &) { return xml(document(entry("provtest", "unstartable", "yes"))); });
        const QString status = run(address("/unstartable.xml"));
        const bool wasOn = coreOn();
        // Back as found.
        bool started = false;
        mSip.run([&]() {
            mSip.core()->getConfig()->setString("sip", "bind_address", bindAddress);
            started = mSip.core()->start() == 0;
        });
        QVERIFY(started);
        QTRY_VERIFY(coreOn());
        QCOMPARE(status, NotRestarted);
        QVERIFY(!wasOn);
        QCOMPARE(config("provtest", "unstartable"), QStringLiteral("-"));
    }

    // The SIP core's provisioning at its start (as at the sign-in) and the refresh take the same documents and refuse
    // the same ones: a configuration document whose root is config in the configuration namespace, with or without a
    // prefix. The refresh logs why it refused one.
    void oneRuleAtTheStartAndTheRefresh_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        const QByteArray ns = talvio::Config::XmlNamespace;
        const QByteArray entries = "<section name=\"provtest\"><entry name=\"rule\" overwrite=\"true\">taken</entry>"
                                   "</section>";
        QTest::newRow("namespace") << document(entries) << true;
        QTest::newRow("prefixed namespace")
                << "<c:config xmlns:c=\"" + ns +
                           "\"><c:section name=\"provtest\"><c:entry name=\"rule\" overwrite=\"true\">taken</c:entry>"
                           "</c:section></c:config>"
                << true;
        QTest::newRow("no namespace") << "<config>" + entries + "</config>" << false;
        QTest::newRow("another namespace")
                << "<config xmlns=\"urn:example:settings\">" + entries + "</config>" << false;
    }
    void oneRuleAtTheStartAndTheRefresh() {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        const QString path =
                QStringLiteral("/rule-%1.xml").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        mServer.on(QStringLiteral("GET ") + path, [body](const crmtest::Request &) { return xml(body); });
        const QString url = address(path);
        // The key gone, and what the provisioning gave with it: a key removed since the document gave it would stay
        // removed.
        auto forget = [this]() {
            mSip.run([&]() {
                mSip.core()->getConfig()->cleanEntry("provtest", "rule");
                mSip.core()->getConfig()->cleanSection(talvio::Config::ProvisionedSection);
            });
        };

        // The start, as at the sign-in.
        forget();
        coretest::QueuedSignalSpy configured(mSip.model().get(), &CoreModel::configuringStatus);
        bool started = false;
        mSip.run([&]() {
            auto core = mSip.core();
            core->stop();
            core->setProvisioningUri(url.toStdString());
            core->getConfig()->sync();
            started = mSip.model()->start();
        });
        QVERIFY(started);
        QTRY_VERIFY(!configured.isEmpty());
        QCOMPARE(configured.first().at(1).value<talvio::ConfiguringState>(),
                 accepted ? talvio::ConfiguringState::Successful : talvio::ConfiguringState::Failed);
        QCOMPARE(config("provtest", "rule"), accepted ? QStringLiteral("taken") : QStringLiteral("-"));
        mSip.run([&]() { mSip.core()->setProvisioningUri(""); });
        QTRY_VERIFY(coreOn());

        // The refresh.
        forget();
        coretest::MessageLog::install();
        const QString status = run(url);
        const QStringList log = coretest::MessageLog::take();
        coretest::MessageLog::uninstall();
        QCOMPARE(status, accepted ? Applied : Failed);
        QCOMPARE(config("provtest", "rule"), accepted ? QStringLiteral("taken") : QStringLiteral("-"));
        QCOMPARE(
                coretest::MessageLog::contains(log, QStringLiteral("was refused: its root is config in the namespace")),
                !accepted);
    }

    // A value the user changed since the document gave it stays when the same document comes again (found in force,
    // the core not stopped); a document that changes the value replaces it. A document found in force without its
    // record (kept by no earlier version) gets it written, without a restart.
    void userValueOutlivesTheSameDocument() {
        QByteArray value = "provider";
        mServer.on("GET /kept.xml",
                   [&value](const crmtest::Request &) { return xml(document(entry("provtest", "kept", value))); });
        QCOMPARE(run(address("/kept.xml")), Applied);
        mSip.run([&]() { mSip.core()->getConfig()->setString("provtest", "kept", "mine"); });
        const int stops = mStops;
        QCOMPARE(run(address("/kept.xml")), UpToDate);
        QCOMPARE(config("provtest", "kept"), QStringLiteral("mine"));
        QCOMPARE(int(mStops), stops);

        mSip.run([&]() {
            auto configuration = mSip.core()->getConfig();
            configuration->setString("provtest", "kept", "provider");
            configuration->cleanSection(talvio::Config::ProvisionedSection);
        });
        QCOMPARE(run(address("/kept.xml")), UpToDate);
        QVERIFY(hasSection(talvio::Config::ProvisionedSection));
        QCOMPARE(int(mStops), stops);

        mSip.run([&]() { mSip.core()->getConfig()->setString("provtest", "kept", "mine"); });
        value = "changed";
        QCOMPARE(run(address("/kept.xml")), Applied);
        QCOMPARE(config("provtest", "kept"), QStringLiteral("changed"));
    }

    // While the configuration file cannot be written, a document applied and a new address found in force are said
    // not saved (and the main window is told, as for every change applied at once); in this run they hold.
    void notSavedIsTold() {
        const QString path = mDir.filePath(QStringLiteral("talviorc"));
        const QByteArray body = document(entry("provtest", "unsaved", "yes"));
        mServer.on("GET /unsaved.xml", [body](const crmtest::Request &) { return xml(body); });
        mServer.on("GET /unsaved-again.xml", [body](const crmtest::Request &) { return xml(body); });
        coretest::QueuedSignalSpy told(mSip.model().get(), &CoreModel::appliedNotSaved);
        QVERIFY(QFile::rename(path, path + QStringLiteral(".kept")) && QDir().mkdir(path));
        auto restore = qScopeGuard([&path]() {
            QDir().rmdir(path);
            QFile::rename(path + QStringLiteral(".kept"), path);
        });
        QCOMPARE(run(address("/unsaved.xml")),
                 QStringLiteral("Configuration applied, but not saved: the configuration file could not be written, "
                                "so it holds only until the program ends. SIP registration is reconnecting."));
        QCOMPARE(config("provtest", "unsaved"), QStringLiteral("yes"));
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.first().at(0).toString(), path);
        QTRY_VERIFY(mManager->getStatus().startsWith(QStringLiteral("Configuration applied, but not saved.")));

        QCOMPARE(run(address("/unsaved-again.xml")),
                 QStringLiteral("Configuration is up to date, but its address was not saved: the configuration file "
                                "could not be written."));
        QCOMPARE(provisioningUri(), address("/unsaved-again.xml"));
        QTRY_COMPARE(told.size(), 2);
        restore.dismiss();
        QVERIFY(QDir().rmdir(path) && QFile::rename(path + QStringLiteral(".kept"), path));

        // Writable again: told as before.
        QCOMPARE(run(address("/unsaved.xml")), UpToDate);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("unsaved.xml"));
    }

    // The document of another host than the credential's, fetched without it (its address given to Refresh and
    // apply), sets the rest of the configuration but not where the credential goes: the provisioning domain, the
    // user name and the directories' domain stay as they were, and the next refresh of that address sends no
    // credential either, where the document had named its own host for it.
    void documentWithoutTheCredentialDoesNotRedirectIt() {
        QByteArray app = "<section name=\"app\">";
        for (const char *key : {"provisioning_domain", "service_domain"})
            app += "<entry name=\"" + QByteArray(key) + "\" overwrite=\"true\">localhost</entry>";
        app += "<entry name=\"provisioning_username\" overwrite=\"true\">phisher</entry></section>\n";
        const QByteArray body = document(entry("provtest", "redirected", "yes") + app);
        mServer.on("GET /redirect.xml", [body](const crmtest::Request &) { return xml(body); });
        const QString other = address("/redirect.xml", QStringLiteral("localhost"));
        QCOMPARE(run(other), Applied);
        QCOMPARE(config("provtest", "redirected"), QStringLiteral("yes"));
        QCOMPARE(config("app", "provisioning_domain"), QStringLiteral("127.0.0.1"));
        QCOMPARE(config("app", "service_domain"), QStringLiteral("-"));
        QCOMPARE(config("app", "provisioning_username"), QStringLiteral("-"));
        // The manager has read the configuration again.
        mSip.run([]() {});
        QCoreApplication::sendPostedEvents();
        QCOMPARE(run(), UpToDate);
        const auto requests = mServer.requestsTo("GET /redirect.xml");
        QCOMPARE(requests.size(), 2);
        for (const auto &request : requests)
            QVERIFY(!request.headers.contains("authorization"));
    }
};

QTEST_MAIN(TstProvisioningManager)
#include "tst_provisioning_manager.moc"
