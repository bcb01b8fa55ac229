#include "common/FakePbx.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

using namespace talvio;

namespace {

const char *GoodDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- provisioning document -->
<config xmlns="urn:talvio:xml:config">
  <section name="sip">
    <entry name="sip_tcp_port" overwrite="true">0</entry>
    <entry name="guess_hostname">1</entry>
  </section>
  <section name="app">
    <entry name="kept" overwrite="true">replaced &amp; &lt;new&gt;</entry>
    <entry name="untouched">from document</entry>
    <entry name="emptied" overwrite="true"/>
  </section>
</config>
)";

// The processor time this thread has spent, in microseconds.
qint64 threadCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A provisioning document of that many sections of one entry each.
QByteArray largeDocument(int sections) {
    QByteArray out = "<config xmlns=\"urn:talvio:xml:config\">\n";
    for (int i = 0; i < sections; ++i)
        out += "<section name=\"bulk_" + QByteArray::number(i) + "\"><entry name=\"value\">" + QByteArray::number(i) +
               "</entry></section>\n";
    return out + "</config>\n";
}

// The provisioning server over HTTPS on 127.0.0.1 (the cores trust its authority as their root CA), answering by path;
// every request's header block is recorded. Or, made plain, the same over plain HTTP.
class HttpServer {
public:
    bool start(const QString &folder, bool tls = true) {
        QDir().mkpath(folder);
        if (!mServer.start(folder, tls)) return false;
        const auto xml = [](int status, const QByteArray &body, const QByteArray &headers = {}) {
            pbxtest::Answer answer{status, "application/xml", body};
            answer.headers = headers;
            return answer;
        };
        setAnswer("/good.xml", xml(200, GoodDocument));
        setAnswer("/large.xml", xml(200, largeDocument(40000)));
        setAnswer("/eighth.xml", xml(200, largeDocument(5000)));
        setAnswer("/no-namespace.xml",
                  xml(200, "<config><section name=\"app\"><entry name=\"kept\" overwrite=\"true\">x</entry>"
                           "</section></config>"));
        setAnswer("/malformed.xml", // unterminated
                  xml(200, "<config><section name=\"app\"><entry name=\"kept\">x</entry></section>"));
        setAnswer("/doctype.xml", xml(200, "<!DOCTYPE config [<!ENTITY e \"boom\">]><config><section name=\"app\">"
                                           "<entry name=\"kept\" overwrite=\"true\">&e;</entry></section></config>"));
        // Challenged, then answered (the test checks the credential it was answered with).
        mServer.setAnswers(
                "/digest.xml",
                {xml(401, "who are you", "WWW-Authenticate: Digest realm=\"PBX\", nonce=\"5f2a\", qop=\"auth\"\r\n"),
                 xml(200, GoodDocument)});
        setAnswer("/protected.xml", xml(401, "who are you", "WWW-Authenticate: Basic realm=\"PBX\"\r\n"));
        // Never answers while the test runs.
        pbxtest::Answer slow = xml(200, GoodDocument);
        slow.delayMs = 3600000;
        setAnswer("/slow.xml", slow);
        return true;
    }
    QString url(const QString &path) const { return mServer.base() + path; }
    // The path's answer, held back from each request until release(), at a path of its own (returned).
    QString held(const QString &path) {
        const QByteArray route = path.toUtf8();
        pbxtest::Answer answer = mAnswers.value(
                route, pbxtest::Answer{404, "text/html", "<html><body><h1>404 Not Found</h1></body></html>"});
        answer.delayMs = 3600000;
        mServer.setAnswer("/held" + route, answer);
        return QStringLiteral("/held") + path;
    }
    // Sends the answers held back now.
    void release() { mServer.release(); }
    // The path answers with a move to the address.
    void moveTo(const QByteArray &path, const QString &address) {
        pbxtest::Answer moved{302, "text/plain", {}};
        moved.headers = "Location: " + address.toUtf8() + "\r\n";
        mServer.setAnswer(path, moved);
    }
    // The request line and the header lines of every request, in order.
    QStringList requests() const {
        QStringList seen;
        for (const auto &request : mServer.requests())
            seen << QString::fromLatin1(request.head + "\r\n\r\n");
        return seen;
    }

private:
    void setAnswer(const QByteArray &route, const pbxtest::Answer &answer) {
        mAnswers.insert(route, answer);
        mServer.setAnswer(route, answer);
    }

    pbxtest::FakePbx mServer;
    QHash<QByteArray, pbxtest::Answer> mAnswers;
};

struct EventRecorder : CoreListener {
    std::vector<std::string> events; // authentication requests and configuring reports, in order
    void onAuthenticationRequested(const std::shared_ptr<Core> &, const std::shared_ptr<AuthInfo> &info,
                                   AuthMethod method) override {
        events.push_back("auth " + std::to_string(int(method)) + " " + info->getRealm() + " " + info->getDomain());
    }
    std::vector<GlobalState> states;
    std::vector<ConfiguringState> configuring;
    std::vector<std::thread::id> threads;
    void onConfiguringStatus(const std::shared_ptr<Core> &, ConfiguringState status, const std::string &) override {
        configuring.push_back(status);
        events.push_back("configuring " + std::to_string(int(status)));
        threads.push_back(std::this_thread::get_id());
    }
    void onGlobalStateChanged(const std::shared_ptr<Core> &, GlobalState state, const std::string &) override {
        states.push_back(state);
    }
};

} // namespace

class TalvioProvisioningTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void xmlDocuments_data();
    void xmlDocuments();
    void xmlFromFileAndReadOnlyKeys();
    void assistantFiles();
    void remote_data();
    void remote();
    void largeDocumentApplied();
    void stopDuringFetch();
    void fileUrl();
    void keptEntriesAreNotTaken();
    void authenticationChallenge();
    void digestCredentialsUsed();
    void credentialStaysWithItsHostAcrossAMove();
    void plainHttpNeverFetched_data();
    void plainHttpNeverFetched();
    void addressLoggedWithoutSecrets_data();
    void addressLoggedWithoutSecrets();

private:
    std::shared_ptr<Core> makeCore(const QString &name) {
        auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        core->getConfig()->setString("app", "kept", "yes");
        core->getConfig()->setString("app", "emptied", "full");
        core->getConfig()->setString("sip", "guess_hostname", "0");
        core->setRootCa(mDir.filePath("tls/pbx-ca.pem").toStdString());
        return core;
    }
    // Starts the core and iterates it until its start is over.
    static void startAndWait(const std::shared_ptr<Core> &core) {
        QCOMPARE(core->start(), 0);
        QElapsedTimer timer;
        timer.start();
        while (core->getGlobalState() != GlobalState::On && timer.elapsed() < 10000) {
            core->iterate();
            QThread::msleep(5);
        }
        core->iterate();
    }
    QTemporaryDir mDir;
    HttpServer mServer;
    HttpServer mPlainServer;
};

void TalvioProvisioningTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(mServer.start(mDir.filePath("tls")));
    QVERIFY(mPlainServer.start(mDir.filePath("plain"), false));
    mServer.moveTo("/moved-to-plain.xml", mPlainServer.url("/good.xml"));
    mServer.moveTo("/moved-away.xml", mServer.url("/good.xml").replace("127.0.0.1", "localhost"));
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\n[locked]\nvalue=factory\nvalue/readonly=1\n");
}

// Each document is applied to a configuration holding [app] kept=yes; a refused one changes nothing at all.
void TalvioProvisioningTest::xmlDocuments_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("kept"); // value of [app] kept afterwards

    QTest::newRow("good") << QString::fromUtf8(GoodDocument) << true << "replaced & <new>";
    QTest::newRow("no overwrite keeps the value")
            << "<config><section name='app'><entry name='kept'>other</entry></section></config>" << true << "yes";
    QTest::newRow("prefixed namespace")
            << "<c:config xmlns:c='urn:x'><c:section name='app'><c:entry name='kept' overwrite='true'>v&#233;"
               "</c:entry></c:section></c:config>"
            << true << QString::fromUtf8("v\u00e9");
    QTest::newRow("cdata") << "<config><section name='app'><entry name='kept' overwrite='1'><![CDATA[a<b]]></entry>"
                              "</section></config>"
                           << true << "a<b";
    QTest::newRow("unterminated") << "<config><section name='app'><entry name='kept' overwrite='true'>x</entry>"
                                  << false << "yes";
    QTest::newRow("mismatched tags")
            << "<config><section name='app'><entry name='kept' overwrite='true'>x</section></entry></config>" << false
            << "yes";
    QTest::newRow("doctype") << "<!DOCTYPE config><config/>" << false << "yes";
    QTest::newRow("external entity")
            << "<config><section name='app'><entry name='kept' overwrite='true'>&xxe;</entry></section></config>"
            << false << "yes";
    QTest::newRow("wrong root") << "<settings><section name='app'/></settings>" << false << "yes";
    QTest::newRow("two roots") << "<config/><config/>" << false << "yes";
    QTest::newRow("entry without name") << "<config><section name='app'><entry name='kept' overwrite='true'>x</entry>"
                                           "<entry>y</entry></section></config>"
                                        << false << "yes";
    QTest::newRow("value with line break") << "<config><section name='app'><entry name='kept' overwrite='true'>x"
                                              "</entry><entry name='z' overwrite='true'>a\nb</entry></section></config>"
                                           << false << "yes";
    QTest::newRow("unknown element") << "<config><section name='app'><entry name='kept' overwrite='true'>x</entry>"
                                        "<script/></section></config>"
                                     << false << "yes";
    QTest::newRow("empty") << "" << false << "yes";
    QTest::newRow("deep nesting") << QString("<config>") + QString("<a>").repeated(100) << false << "yes";
}

void TalvioProvisioningTest::xmlDocuments() {
    QFETCH(QString, document);
    QFETCH(bool, accepted);
    QFETCH(QString, kept);
    auto config = Factory::get()->createConfigFromString("[app]\nkept=yes\nemptied=full\n");
    const std::string before = config->dump();
    const int result = config->loadFromXmlString(document.toStdString());
    QCOMPARE(result == 0, accepted);
    QCOMPARE(QString::fromStdString(config->getString("app", "kept", "")), kept);
    if (!accepted) QCOMPARE(config->dump(), before);
}

void TalvioProvisioningTest::xmlFromFileAndReadOnlyKeys() {
    const QString path = mDir.filePath("assistant.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version='1.0'?><config xmlns='urn:talvio:xml:config'>"
               "<section name='locked'><entry name='value' overwrite='true'>changed</entry></section>"
               "<section name='proxy_default_values'><entry name='reg_expires' overwrite='true'>600</entry>"
               "<entry name='reg_identity' overwrite='true'/></section></config>");
    file.close();
    auto config = Factory::get()->createConfigWithFactory("", mDir.filePath("talviorc-factory").toStdString());
    QCOMPARE(config->loadFromXmlFile(path.toStdString()), std::string());
    QCOMPARE(config->getInt("proxy_default_values", "reg_expires", 0), 600);
    QVERIFY(config->hasEntry("proxy_default_values", "reg_identity"));
    QCOMPARE(config->getString("locked", "value", ""), std::string("factory")); // read-only key left alone
    QVERIFY(!config->loadFromXmlFile(mDir.filePath("missing.xml").toStdString()).empty());
}

// The account-assistant files shipped with the program load completely.
void TalvioProvisioningTest::assistantFiles() {
    const QDir dir(qEnvironmentVariable("BREVANE_TEST_SOURCE_DIR") + "/data/assistant");
    const QStringList files = dir.entryList({"*.rc"}, QDir::Files);
    QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
    for (const QString &name : files) {
        auto config = Factory::get()->createConfigFromString("");
        QCOMPARE(QString::fromStdString(config->loadFromXmlFile(dir.filePath(name).toStdString())), QString());
        QVERIFY2(config->hasSection("proxy_default_values") || config->hasSection("assistant"), qPrintable(name));
    }
}

void TalvioProvisioningTest::remote_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("success");
    QTest::newRow("good document") << "/good.xml" << true;
    QTest::newRow("HTTP 404") << "/missing.xml" << false;
    QTest::newRow("no namespace") << "/no-namespace.xml" << false;
    QTest::newRow("malformed XML") << "/malformed.xml" << false;
    QTest::newRow("DTD with entity") << "/doctype.xml" << false;
}

void TalvioProvisioningTest::remote() {
    QFETCH(QString, path);
    QFETCH(bool, success);
    auto core = makeCore("talviorc-" + QString(QTest::currentDataTag()).replace(' ', '_'));
    // The server holds the answer back until the test lets it go.
    const QString held = mServer.held(path);
    QCOMPARE(core->setProvisioningUri(mServer.url(held).toStdString()), 0);
    core->addProvisioningHeader("Authorization", "Basic dXNlcjpwYXNz");
    core->addProvisioningHeader("X-Provisioning-Device", "desk-42");
    const std::string before = core->getConfig()->dump();
    auto recorder = std::make_shared<EventRecorder>();
    core->addListener(recorder);
    const int requestsBefore = int(mServer.requests().size());

    // start() does not wait for the network, nor does any iterate before the answer comes: they return while the
    // server holds the answer back, the core still configuring, and the request reaches the server meanwhile.
    QCOMPARE(core->start(), 0);
    QCOMPARE(core->getGlobalState(), GlobalState::Configuring);
    QVERIFY(QTest::qWaitFor(
            [&] {
                core->iterate();
                return int(mServer.requests().size()) > requestsBefore;
            },
            brevane::test::WaitCeilingMs));
    for (int i = 0; i < 10; ++i) {
        core->iterate();
        QThread::msleep(5);
    }
    QCOMPARE(core->getGlobalState(), GlobalState::Configuring);
    QVERIFY(recorder->configuring.empty());
    // Only the step that applies the document, once it has come, starts the SIP stack.
    mServer.release();
    QVERIFY(QTest::qWaitFor(
            [&] {
                core->iterate();
                return core->getGlobalState() != GlobalState::Configuring;
            },
            brevane::test::WaitCeilingMs));
    core->iterate();
    QCOMPARE(recorder->states,
             (std::vector<GlobalState>{GlobalState::Startup, GlobalState::Configuring, GlobalState::On}));
    QCOMPARE(recorder->configuring,
             std::vector<ConfiguringState>{success ? ConfiguringState::Successful : ConfiguringState::Failed});
    QCOMPARE(recorder->threads, std::vector<std::thread::id>{std::this_thread::get_id()});

    // The configured headers reached the server.
    const QStringList requests = mServer.requests();
    QCOMPARE(int(requests.size()), requestsBefore + 1);
    const QString request = requests.last();
    QVERIFY2(request.startsWith("GET " + held + " HTTP/1.1\r\n"), qPrintable(request));
    QVERIFY2(request.contains("\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"), qPrintable(request));
    QVERIFY2(request.contains("\r\nX-Provisioning-Device: desk-42\r\n"), qPrintable(request));

    auto config = core->getConfig();
    if (success) {
        QCOMPARE(config->getString("app", "kept", ""), std::string("replaced & <new>"));
        QCOMPARE(config->getString("app", "untouched", ""), std::string("from document"));
        QCOMPARE(config->getString("app", "emptied", "x"), std::string());
        QCOMPARE(config->getString("sip", "guess_hostname", ""), std::string("0")); // no overwrite
        // The stack started on the new settings: TCP off, UDP still on a random port.
        QCOMPARE(config->getInt("sip", "sip_tcp_port", -1), 0);
        QCOMPARE(core->getListeningPort(TransportType::Tcp), 0);
        QVERIFY(core->getListeningPort(TransportType::Udp) > 0);
    } else {
        QCOMPARE(config->dump(), before);
    }
    core->stop();
    QCOMPARE(core->getGlobalState(), GlobalState::Off);
    if (success) { // the applied document was written to the file
        auto reread = Factory::get()->createConfig(config->getPath());
        QCOMPARE(reread->getString("app", "untouched", ""), std::string("from document"));
    }
}

// A document of 40,000 entries is applied, saved and the stack started on it within one iterate that takes well
// under a second (it took seconds when each entry was looked for among the others), and about eight times as long as
// for an eighth of the entries. The iterates are timed in processor time: a busy machine does not lengthen it.
void TalvioProvisioningTest::largeDocumentApplied() {
    auto longestIterate = [this](const QString &document, int sections) {
        auto core = makeCore("talviorc-" + document);
        auto recorder = std::make_shared<EventRecorder>();
        core->addListener(recorder);
        [&] {
            QCOMPARE(core->setProvisioningUri(mServer.url("/" + document + ".xml").toStdString()), 0);
            QCOMPARE(core->start(), 0);
        }();
        QElapsedTimer timer;
        timer.start();
        qint64 longest = 0;
        while (core->getGlobalState() == GlobalState::Configuring && timer.elapsed() < 60000) {
            const qint64 before = threadCpuMicroseconds();
            core->iterate();
            longest = std::max(longest, threadCpuMicroseconds() - before);
            QThread::msleep(5);
        }
        core->iterate();
        [&] {
            QCOMPARE(recorder->configuring, std::vector<ConfiguringState>{ConfiguringState::Successful});
            QCOMPARE(core->getGlobalState(), GlobalState::On);
            const std::string last = std::to_string(sections - 1);
            QCOMPARE(core->getConfig()->getString("bulk_" + last, "value", ""), last);
        }();
        core->stop();
        [&] {
            auto reread = Factory::get()->createConfig(core->getConfig()->getPath());
            const std::string middle = std::to_string(sections / 2);
            QCOMPARE(reread->getString("bulk_" + middle, "value", ""), middle);
        }();
        qInfo("longest iterate while a document of %d entries is applied: %lld ms of processor time", sections,
              longest / 1000);
        return longest;
    };
    const qint64 eighth = longestIterate("eighth", 5000);
    if (QTest::currentTestFailed()) return;
    const qint64 full = longestIterate("large", 40000);
    if (QTest::currentTestFailed()) return;
    // Sixty-four times as long when each entry was looked for among the others; up to three times eight for a
    // processor shared with other programs, whose caches the larger document misses more.
    QVERIFY2(full < 24 * eighth + 20000,
             qPrintable(QStringLiteral("%1 ms for 40000 entries, %2 ms for 5000").arg(full / 1000).arg(eighth / 1000)));
#ifdef TALVIO_SANITIZED_BUILD
    QVERIFY2(full < 10000 * 1000, qPrintable(QString::number(full / 1000)));
#else
    QVERIFY2(full < 800 * 1000, qPrintable(QString::number(full / 1000)));
#endif
}

void TalvioProvisioningTest::stopDuringFetch() {
    auto core = makeCore("talviorc-slow");
    QCOMPARE(core->setProvisioningUri(mServer.url("/slow.xml").toStdString()), 0);
    QCOMPARE(core->start(), 0);
    // The server never answers: iterate goes on without waiting for it (one that waited would return only once the
    // fetch had failed at its own time-out, the core configured by then).
    for (int i = 0; i < 20; ++i) {
        core->iterate();
        QThread::msleep(5);
    }
    QCOMPARE(core->getGlobalState(), GlobalState::Configuring);
    // The stop cancels the fetch: it ends well before the fetch's own time-out (30 s) would have ended it.
    QElapsedTimer timer;
    timer.start();
    core->stop();
    QVERIFY2(timer.elapsed() < 15000, "stop waited for the fetch");
    QCOMPARE(core->getGlobalState(), GlobalState::Off);
    QCOMPARE(core->getConfig()->getString("app", "kept", ""), std::string("yes"));
}

void TalvioProvisioningTest::fileUrl() {
    const QString path = mDir.filePath("provisioned.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(GoodDocument);
    file.close();
    auto core = makeCore("talviorc-file");
    QCOMPARE(core->setProvisioningUri(QUrl::fromLocalFile(path).toString().toStdString()), 0);
    // A password that the application keeps elsewhere outlives the document, after which the credentials are read
    // from the configuration again.
    auto kept = Factory::get()->createAuthInfo("carol", "", "elsewhere", "", "", "https://dav.example.org/");
    kept->setPasswordKeptElsewhere(true);
    core->addAuthInfo(kept);
    auto recorder = std::make_shared<EventRecorder>();
    core->addListener(recorder);
    startAndWait(core);
    QCOMPARE(recorder->configuring, std::vector<ConfiguringState>{ConfiguringState::Successful});
    QCOMPARE(core->getConfig()->getString("app", "untouched", ""), std::string("from document"));
    auto found = core->findAuthInfo("", "carol", "https://dav.example.org/");
    QVERIFY(found);
    QCOMPARE(found->getPassword(), std::string("elsewhere"));
    QVERIFY(found->isPasswordKeptElsewhere());
    core->stop();
}

// The entries the core is told to keep are not taken from the document, given with overwrite or to fill an absent
// key: their values, or their absence, stay in the configuration and its file; the rest is applied.
void TalvioProvisioningTest::keptEntriesAreNotTaken() {
    auto core = makeCore("talviorc-kept");
    QCOMPARE(core->setProvisioningUri(mServer.url("/good.xml").toStdString()), 0);
    core->setProvisioningKeptEntries({{"app", "kept"}, {"app", "untouched"}});
    auto recorder = std::make_shared<EventRecorder>();
    core->addListener(recorder);
    startAndWait(core);
    QCOMPARE(recorder->configuring, std::vector<ConfiguringState>{ConfiguringState::Successful});
    core->stop();
    auto config = Factory::get()->createConfigWithFactory(mDir.filePath("talviorc-kept").toStdString(), "");
    QCOMPARE(config->getString("app", "kept", ""), std::string("yes"));
    QVERIFY(!config->hasEntry("app", "untouched"));
    QCOMPARE(config->getString("app", "emptied", "none"), std::string());
    QCOMPARE(config->getInt("sip", "sip_tcp_port", -1), 0);
}

// A server asking for credentials: the core asks its listeners for them before reporting the failure; with
// credentials for that host it answers the challenge with them (the server here refuses them all the same).
void TalvioProvisioningTest::authenticationChallenge() {
    for (const bool withCredentials : {false, true}) {
        auto core = makeCore(withCredentials ? "talviorc-auth-known" : "talviorc-auth");
        if (withCredentials)
            core->addAuthInfo(Factory::get()->createAuthInfo("user", "user", "secret", "", "PBX", "127.0.0.1"));
        QCOMPARE(core->setProvisioningUri(mServer.url("/protected.xml").toStdString()), 0);
        const std::string before = core->getConfig()->dump();
        auto recorder = std::make_shared<EventRecorder>();
        core->addListener(recorder);
        const int requestsBefore = int(mServer.requests().size());
        startAndWait(core);
        QCOMPARE(recorder->events, (std::vector<std::string>{"auth 3 PBX 127.0.0.1", "configuring 1"}));
        QCOMPARE(core->getConfig()->dump(), before);
        const QStringList requests = mServer.requests().mid(requestsBefore);
        QCOMPARE(int(requests.size()), withCredentials ? 2 : 1);
        QVERIFY2(!requests.first().contains("Authorization:"), qPrintable(requests.first()));
        if (withCredentials)
            QVERIFY2(requests.last().contains("\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n"),
                     qPrintable(requests.last()));
        core->stop();
    }
}

// Credentials the core holds for the provisioning host answer a digest challenge (no password on the wire).
void TalvioProvisioningTest::digestCredentialsUsed() {
    auto core = makeCore("talviorc-digest");
    core->addAuthInfo(Factory::get()->createAuthInfo("user", "user", "secret", "", "PBX", "127.0.0.1"));
    QCOMPARE(core->setProvisioningUri(mServer.url("/digest.xml").toStdString()), 0);
    auto recorder = std::make_shared<EventRecorder>();
    core->addListener(recorder);
    const int requestsBefore = int(mServer.requests().size());
    startAndWait(core);
    QCOMPARE(recorder->events, std::vector<std::string>{"configuring 0"});
    QCOMPARE(core->getConfig()->getString("app", "untouched", ""), std::string("from document"));
    const QStringList requests = mServer.requests().mid(requestsBefore);
    QCOMPARE(int(requests.size()), 2); // challenged, then answered
    QVERIFY2(requests.last().contains("\r\nAuthorization: Digest username=\"user\", realm=\"PBX\""),
             qPrintable(requests.last()));
    QVERIFY(!requests.last().contains("secret"));
    core->stop();
}

// A document that moves to another host (the same server under another name) is fetched there without the
// provisioning host's credential: neither its header nor an answer of its own; the other headers go along.
void TalvioProvisioningTest::credentialStaysWithItsHostAcrossAMove() {
    auto core = makeCore(QStringLiteral("talviorc-moved-away"));
    QCOMPARE(core->setProvisioningUri(mServer.url("/moved-away.xml").toStdString()), 0);
    core->addProvisioningHeader("Authorization", "Basic dXNlcjpwYXNz");
    core->addProvisioningHeader("X-Provisioning-Device", "desk-42");
    core->addAuthInfo(Factory::get()->createAuthInfo("user", "user", "pass", "", "PBX", "127.0.0.1"));
    auto recorder = std::make_shared<EventRecorder>();
    core->addListener(recorder);
    const int requestsBefore = int(mServer.requests().size());
    startAndWait(core);
    QCOMPARE(recorder->configuring, std::vector<ConfiguringState>{ConfiguringState::Successful});
    const QStringList requests = mServer.requests().mid(requestsBefore);
    QCOMPARE(int(requests.size()), 2);
    QVERIFY2(requests.first().contains("\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"), qPrintable(requests.first()));
    QVERIFY2(requests.last().startsWith("GET /good.xml HTTP/1.1\r\n"), qPrintable(requests.last()));
    QVERIFY2(requests.last().contains("\r\nX-Provisioning-Device: desk-42\r\n"), qPrintable(requests.last()));
    QVERIFY2(!requests.last().contains("Authorization"), qPrintable(requests.last()));
    core->stop();
}

// A document can change every setting: it never comes over plain http, where anyone on the way could write it. An
// http address that the configuration holds (stored by an older version, or written by hand) is not fetched when the
// core starts: no request leaves, the failure says why, and the core starts on its configuration as it was, the
// address included (the user is asked for an https one). Nor does an https document that moves to plain http.
void TalvioProvisioningTest::plainHttpNeverFetched_data() {
    QTest::addColumn<bool>("moved");
    QTest::newRow("stored http address") << false;
    QTest::newRow("https document moved to http") << true;
}

void TalvioProvisioningTest::plainHttpNeverFetched() {
    QFETCH(bool, moved);
    const QString address = moved ? mServer.url("/moved-to-plain.xml") : mPlainServer.url("/good.xml");
    {
        // The file as an older version left it.
        auto stored = makeCore(QStringLiteral("talviorc-plain-%1").arg(moved));
        QCOMPARE(stored->setProvisioningUri(address.toStdString()), 0);
        QCOMPARE(stored->getConfig()->sync(), 0);
    }
    auto core = makeCore(QStringLiteral("talviorc-plain-%1").arg(moved));
    const std::string before = core->getConfig()->dump();
    auto recorder = std::make_shared<EventRecorder>();
    core->addListener(recorder);
    std::string message;
    struct Message : CoreListener {
        std::string *text;
        explicit Message(std::string *t) : text(t) {}
        void onConfiguringStatus(const std::shared_ptr<Core> &, ConfiguringState, const std::string &m) override {
            *text = m;
        }
    };
    auto messages = std::make_shared<Message>(&message);
    core->addListener(messages);
    const int plainRequests = int(mPlainServer.requests().size());
    startAndWait(core);
    QCOMPARE(recorder->configuring, std::vector<ConfiguringState>{ConfiguringState::Failed});
    QCOMPARE(core->getGlobalState(), GlobalState::On);
    QVERIFY2(message.find(moved ? "Provisioning failed" : "plain http") != std::string::npos, message.c_str());
    QCOMPARE(int(mPlainServer.requests().size()), plainRequests);
    QCOMPARE(core->getConfig()->dump(), before);
    QCOMPARE(QString::fromStdString(core->getProvisioningUri()), address);
    QCOMPARE(core->getConfig()->getString("app", "kept", ""), std::string("yes"));
    core->stop();
}

// A provisioning address may carry a token in its query and a password in its user information: the log names the
// address without either, whether the document is applied or refused.
void TalvioProvisioningTest::addressLoggedWithoutSecrets_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("success");
    QTest::newRow("applied") << "/good.xml" << true;
    QTest::newRow("refused") << "/missing.xml" << false;
}

void TalvioProvisioningTest::addressLoggedWithoutSecrets() {
    QFETCH(QString, path);
    QFETCH(bool, success);
    struct Lines : LoggingServiceListener {
        std::mutex mutex;
        std::vector<std::string> lines;
        void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &, LogLevel,
                                 const std::string &message) override {
            std::lock_guard lock(mutex);
            lines.push_back(message);
        }
    };
    auto lines = std::make_shared<Lines>();
    const unsigned mask = LoggingService::get()->getLogLevelMask();
    LoggingService::get()->setLogLevelMask(0x3f);
    LoggingService::get()->addListener(lines);
    QUrl address(mServer.url(path) + "?device=desk-7&token=pv-s3cret-51");
    address.setUserInfo("pv-user:pv-s3cret-52");
    auto core = makeCore("talviorc-logged-" + QString(QTest::currentDataTag()));
    QCOMPARE(core->setProvisioningUri(address.toString().toStdString()), 0);
    auto recorder = std::make_shared<EventRecorder>();
    core->addListener(recorder);
    startAndWait(core);
    core->stop();
    LoggingService::get()->removeListener(lines);
    LoggingService::get()->setLogLevelMask(mask);
    QCOMPARE(recorder->configuring,
             std::vector<ConfiguringState>{success ? ConfiguringState::Successful : ConfiguringState::Failed});
    std::lock_guard lock(lines->mutex);
    const std::string shown = "Provisioning from " + mServer.url(path).toStdString();
    bool named = false;
    for (const std::string &line : lines->lines) {
        named = named || line.find(shown) != std::string::npos;
        for (const char *secret : {"pv-s3cret-51", "pv-s3cret-52", "pv-user", "desk-7"})
            QVERIFY2(line.find(secret) == std::string::npos, line.c_str());
    }
    QVERIFY(named);
}

QTEST_GUILESS_MAIN(TalvioProvisioningTest)
#include "tst_talvio_provisioning.moc"
