#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QCryptographicHash>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace talvio;

namespace {
// Keeps each reported state in order, so a test can compare the whole sequence: a missing,
// repeated or misplaced state fails the comparison, which a look at the final state alone would
// not show.
struct StateRecorder : CoreListener {
    std::vector<GlobalState> states;
    std::vector<ConfiguringState> configuring;
    void onConfiguringStatus(const std::shared_ptr<Core> &, ConfiguringState status, const std::string &) override {
        configuring.push_back(status);
    }
    // Runs in step with states: entry n is the thread on which state n was reported. Configuring
    // statuses add nothing here.
    std::vector<std::thread::id> threads;
    void onGlobalStateChanged(const std::shared_ptr<Core> &core, GlobalState state, const std::string &) override {
        // On failure QVERIFY leaves only this callback. The state is then not recorded, while the
        // test function that pumps the core carries on until its own checks.
        QVERIFY(core);
        states.push_back(state);
        threads.push_back(std::this_thread::get_id());
    }
};

// Sends an OPTIONS request over UDP from 127.0.0.1 and waits for the core's final response while iterating it.
QByteArray optionsRoundTrip(const std::shared_ptr<Core> &core, int port) {
    // Handed to the helper to receive the port of the new socket; the Via header below needs it as
    // the address for the answer.
    int localPort = 0;
    const int sock = talvio_test::loopbackUdpSocket(localPort);
    // An empty answer fails the caller's check for a 200 status line, so a socket that could not
    // be made shows up as a test failure.
    if (sock < 0) return {};
    // Each arg call fills every occurrence of the lowest marker still left: port goes to %1,
    // localPort to %2 and the random number to %3. That number makes branch, tag and Call-ID
    // differ from one call to the next, so the request of the second life cycle is not taken for a
    // retransmission of the first.
    const QByteArray request = QStringLiteral("OPTIONS sip:probe@127.0.0.1:%1 SIP/2.0\r\n"
                                              "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bK-%3;rport\r\n"
                                              "Max-Forwards: 70\r\n"
                                              "From: <sip:tester@127.0.0.1>;tag=t%3\r\n"
                                              "To: <sip:probe@127.0.0.1:%1>\r\n"
                                              "Call-ID: %3@127.0.0.1\r\n"
                                              "CSeq: 1 OPTIONS\r\n"
                                              "Content-Length: 0\r\n\r\n")
                                       .arg(port)
                                       .arg(localPort)
                                       .arg(QRandomGenerator::global()->generate())
                                       .toLatin1();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(sock, request.constData(), request.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    // Stays empty if nothing arrives within the three seconds, which the caller sees as a failed
    // status check.
    QByteArray response;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        core->iterate();
        char buffer[4096];
        // MSG_DONTWAIT is essential: core and client share this thread, and a blocking recv would
        // keep iterate from running, so the core could not answer. With nothing waiting the call
        // gives -1 and the loop goes round again.
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            // Each datagram replaces the one before. If a provisional response is all that came
            // before the time ran out, it is what gets returned, and the check for 200 fails with
            // its text in the message.
            response = QByteArray(buffer, int(n));
            if (!response.startsWith("SIP/2.0 1")) break; // skip provisional responses
        }
        // Keeps the wait from spinning at full load; with 5 ms a round, the three seconds allow at
        // most about 600 rounds.
        QThread::msleep(5);
    }
    ::close(sock);
    return response;
}

// Finds out by binding the port itself, without address reuse, so the bind fails while another UDP
// socket holds the port on loopback. The probe socket is closed before returning and does not
// occupy the port for whoever asks next.
bool udpPortFree(int port) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(sock, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(sock);
    return ok;
}

// Wraps the one core in the list that the shared helper takes. Nothing tells the caller whether
// done came true, so callers compare the recorded states afterwards.
void iterateUntil(const std::shared_ptr<Core> &core, const std::function<bool()> &done) {
    talvio_test::iterateUntil({core}, done);
}
} // namespace

// Qt Test runs initTestCase first and then the other slots in the order declared here; the _data
// slot supplies the rows for the slot of the same name.
class TalvioCoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lifeCycle();
    void portInUseFailsToStart();
    void provisioningNotAvailableIsReportedAsFailure();
    void credentialsAndSettings();
    void accountSectionKeepsApplicationKeys();
    void interpretUrl_data();
    void interpretUrl();

private:
    // Shared by all the tests and deleted with the test object. Each test uses a file name of its
    // own inside it, so accounts and credentials saved by one do not turn up in another.
    QTemporaryDir mDir;
    std::string configPath() const { return mDir.filePath("talviorc").toStdString(); }
    // Handed to every core in these tests; it supplies the loopback bind address while the core's
    // own file starts out absent.
    std::string factoryPath() const { return mDir.filePath("talviorc-factory").toStdString(); }
};

// A failed check here makes Qt Test skip the remaining tests, which could not work without the
// folder and the factory file.
void TalvioCoreTest::initTestCase() {
    QVERIFY(mDir.isValid());
    // Set on the shared factory, so it holds for every core created later. The life cycle test
    // looks for data/talvio.db under this folder.
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    // The text reaches the disk when the QFile is destroyed at the end of this function, hence
    // before any test creates a core that reads it.
    factory.write("[sip]\nbind_address=127.0.0.1\n");
}

// Runs one core object through two full cycles of start, traffic and stop, with the same listener
// attached throughout.
void TalvioCoreTest::lifeCycle() {
    auto core = Factory::get()->createCore(configPath(), factoryPath(), nullptr);
    QVERIFY(core);
    QCOMPARE(core->getGlobalState(), GlobalState::Off);
    auto recorder = std::make_shared<StateRecorder>();
    core->addListener(recorder);
    core->setUserAgent("BrevanePBX", "test");

    for (int cycle = 0; cycle < 2; ++cycle) { // the shell restarts the core: a second cycle must work the same
        // Without clearing, the second cycle would still hold the four states of the first and the
        // exact comparisons below would fail.
        recorder->states.clear();
        recorder->threads.clear();
        QCOMPARE(core->start(), 0);
        QVERIFY(recorder->states.empty()); // callbacks only come from iterate
        // The emptiness test must come first, since back() on an empty vector is undefined.
        // Waiting for On as the last state lets the comparison below judge what came before it.
        iterateUntil(core, [&] { return !recorder->states.empty() && recorder->states.back() == GlobalState::On; });
        // The parentheses around the vector are needed: the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        QCOMPARE(recorder->states, (std::vector<GlobalState>{GlobalState::Startup, GlobalState::On}));
        // Reports come on the thread that calls iterate, which is why the recorder gets by without
        // a lock.
        for (const auto &id : recorder->threads)
            QCOMPARE(id, std::this_thread::get_id());
        QCOMPARE(core->getGlobalState(), GlobalState::On);
        QVERIFY(QFileInfo::exists(mDir.filePath("data/talvio.db")));
        QVERIFY(core->getAccountList().empty());
        QVERIFY(core->getCalls().empty());
        QCOMPARE(core->getMissedCallsCount(), 0);

        // The SIP stack really answers on the wire.
        const int port = core->getListeningPort(TransportType::Udp);
        QVERIFY(port > 0);
        // The counterpart of the check after stop: the port must be taken now, or finding it free
        // later would prove nothing about its release.
        QVERIFY(!udpPortFree(port));
        const QByteArray response = optionsRoundTrip(core, port);
        QVERIFY2(response.startsWith("SIP/2.0 200"), response.constData());
        QVERIFY2(response.contains("BrevanePBX/test"), response.constData()); // our user agent
        // Both transports share one port number, so the TCP connection below can reuse the number
        // asked for UDP.
        QCOMPARE(core->getListeningPort(TransportType::Tcp), port);
        {
            const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<uint16_t>(port));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The kernel completes a connection to a listening socket by itself, so this passes
            // without iterating the core. It shows that the port listens, not that the core has
            // handled the connection.
            QCOMPARE(::connect(tcp, reinterpret_cast<sockaddr *>(&to), sizeof to), 0); // TCP listens too
            ::close(tcp);
        }

        // Unlike start, stop finishes its work before returning: Shutdown and Off are already
        // recorded on the next line, with no iterate in between.
        core->stop();
        QCOMPARE(recorder->states, (std::vector<GlobalState>{GlobalState::Startup, GlobalState::On,
                                                             GlobalState::Shutdown, GlobalState::Off}));
        QCOMPARE(core->getGlobalState(), GlobalState::Off);
        QVERIFY(udpPortFree(port)); // transports released
        core->iterate();            // iterating a stopped core is harmless
    }
    core->removeListener(recorder);
}

// The blocking socket has to stay open until the core has tried to start, so it is closed only
// after the last check.
void TalvioCoreTest::portInUseFailsToStart() {
    // Hold a UDP port, then ask the core for exactly that port.
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Zeroed, so the port is 0 and the kernel picks a free one at bind. A fixed number could
    // already be in use on the machine running the test.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Goes in as the size of the buffer for getsockname, which then writes the chosen address and
    // port back into a.
    socklen_t len = sizeof a;
    QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ::getsockname(sock, reinterpret_cast<sockaddr *>(&a), &len);
    // The port is kept in network byte order in the structure, while the configuration wants the
    // plain number.
    const int busy = ntohs(a.sin_port);

    const QString path = mDir.filePath("talviorc-busy");
    auto core = Factory::get()->createCore(path.toStdString(), factoryPath(), nullptr);
    // Must be in the configuration before start, which is where the transports are opened.
    QVERIFY(core->getConfig()->setInt("sip", "sip_port", busy));
    auto recorder = std::make_shared<StateRecorder>();
    core->addListener(recorder);
    // The failure is known at once from the return value, but the listener hears of it only in the
    // iterate that follows. The sequence goes from Startup straight to Off, with neither On nor
    // Shutdown.
    QCOMPARE(core->start(), -1);
    core->iterate();
    QCOMPARE(recorder->states, (std::vector<GlobalState>{GlobalState::Startup, GlobalState::Off}));
    QCOMPARE(core->getGlobalState(), GlobalState::Off);
    ::close(sock);
}

// A core whose remote configuration cannot be fetched still comes up with the settings it has; the
// failure is reported on the way and does not stop the start.
void TalvioCoreTest::provisioningNotAvailableIsReportedAsFailure() {
    const QString path = mDir.filePath("talviorc-prov");
    auto core = Factory::get()->createCore(path.toStdString(), factoryPath(), nullptr);
    // Accepted here because its form is right; whether anything answers at that address matters
    // only once the core starts. The test counts on nothing serving that loopback port.
    QCOMPARE(core->setProvisioningUri("https://127.0.0.1:9/config.xml"), 0);
    // A marker set before the start, to see afterwards that the failed fetch neither cleared nor
    // replaced the local settings.
    core->getConfig()->setString("app", "kept", "yes");
    auto recorder = std::make_shared<StateRecorder>();
    core->addListener(recorder);
    QCOMPARE(core->start(), 0);
    iterateUntil(core, [&] { return !recorder->states.empty() && recorder->states.back() == GlobalState::On; });
    // Configuring appears between Startup and On only when a provisioning address is set; the life
    // cycle test goes without it.
    QCOMPARE(recorder->states,
             (std::vector<GlobalState>{GlobalState::Startup, GlobalState::Configuring, GlobalState::On}));
    QCOMPARE(recorder->configuring, std::vector<ConfiguringState>{ConfiguringState::Failed});
    QCOMPARE(core->getConfig()->getString("app", "kept", ""), std::string("yes")); // configuration untouched
    core->stop();
    QCOMPARE(core->getGlobalState(), GlobalState::Off);
}

// The inner block fills a core and writes its file; the part after it reads that file first as raw
// text and then through a new core. Mind the argument orders: createAuthInfo takes the realm fifth
// and the domain sixth, while findAuthInfo takes realm, user name, domain.
void TalvioCoreTest::credentialsAndSettings() {
    const QString path = mDir.filePath("talviorc-auth");
    {
        auto core = Factory::get()->createCore(path.toStdString(), factoryPath(), nullptr);
        auto f = Factory::get();
        core->addAuthInfo(f->createAuthInfo("alice", "", "secret", "", "example.org", "example.org"));
        // No realm here, and HA1 is made from user, realm and password, so no digest can be worked
        // out for bob in advance. He is looked up by domain alone after the reload.
        core->addAuthInfo(f->createAuthInfo("bob", "", "pw", "", "", "example.org"));
        // Same user, domain and realm: replaced, not duplicated.
        core->addAuthInfo(f->createAuthInfo("alice", "", "secret2", "", "example.org", "example.org"));
        QCOMPARE(core->getAuthInfoList().size(), size_t(2));
        // Passwords that the application keeps elsewhere, with a realm and without: neither they nor a digest go to
        // the file, the rest of the credential does.
        for (const char *realm : {"dav", ""}) {
            // The realm is also the end of the address, giving .../dav and .../ as domains. The
            // two entries for dave therefore stay separate and do not replace each other.
            auto kept = f->createAuthInfo("dave", "", "elsewhere", "", realm,
                                          std::string("https://dav.example.org/") + realm);
            kept->setPasswordKeptElsewhere(true);
            core->addAuthInfo(kept);
        }
        // The flag concerns the file only: while this core lives, the password can still be read
        // from it.
        QCOMPARE(core->findAuthInfo("dav", "dave", "https://dav.example.org/dav")->getPassword(),
                 std::string("elsewhere"));
        // Alice and bob, plus the two entries for dave.
        QCOMPARE(core->getAuthInfoList().size(), size_t(4));
        auto found = core->findAuthInfo("example.org", "alice", "example.org");
        QVERIFY(found);
        // HA1 = MD5("alice:example.org:secret2")
        QCOMPARE(found->getHa1(), std::string("233d1dbb9bf506563dd2b7b66fe93225"));
        QVERIFY(!core->findAuthInfo("", "carol", ""));
        // A credential without a domain serves every domain; one of the domain kept after it serves that domain.
        core->addAuthInfo(f->createAuthInfo("erin", "", "any", "", "", ""));
        core->addAuthInfo(f->createAuthInfo("erin", "", "ours", "", "", "example.org"));
        // The entry for the domain wins although the shared one was added first, so the order of
        // adding does not decide.
        QCOMPARE(core->findAuthInfo("pbx", "erin", "example.org")->getPassword(), std::string("ours"));
        QCOMPARE(core->findAuthInfo("pbx", "erin", "example.net")->getPassword(), std::string("any"));
        // Whatever the case of its letters (the shared one was taken before).
        QCOMPARE(core->findAuthInfo("pbx", "erin", "Example.ORG")->getPassword(), std::string("ours"));
        // The domain named counts before the realm named.
        core->addAuthInfo(f->createAuthInfo("frank", "", "first", "", "", "example.org"));
        core->addAuthInfo(f->createAuthInfo("frank", "", "realm", "", "pbx", ""));
        // For example.net only the entry with realm pbx fits, as the other is bound to
        // example.org. On the next line both fit, one by realm and one by domain, and the domain
        // wins.
        QCOMPARE(core->findAuthInfo("pbx", "frank", "example.net")->getPassword(), std::string("realm"));
        QCOMPARE(core->findAuthInfo("pbx", "frank", "example.org")->getPassword(), std::string("first"));
        // Takes out the two entries of erin and the two of frank, so the file ends up with the
        // four credentials counted after the reload.
        for (const auto &info : core->getAuthInfoList())
            if (info->getUsername() == "erin" || info->getUsername() == "frank") core->removeAuthInfo(info);

        // A scheme other than https, here ftp, is refused with -1. An empty address is accepted
        // below, so it does not count as malformed.
        QCOMPARE(core->setProvisioningUri("ftp://x"), -1);
        QCOMPARE(core->setProvisioningUri("https://prov.example.org/cfg"), 0);
        QCOMPARE(core->getProvisioningUri(), std::string("https://prov.example.org/cfg"));
        QCOMPARE(core->setProvisioningUri(""), 0);
        core->setVideoCodecPriorityPolicy(CodecPriorityPolicy::Auto);
        QCOMPARE(core->getVideoCodecPriorityPolicy(), CodecPriorityPolicy::Auto);
        core->setChatMessageFilesDirectories({"/tmp/files"});
        QCOMPARE(core->getChatMessageFilesDirectories(), std::list<std::string>{"/tmp/files"});
        // Writes the settings out, so the raw read below finds them in the file.
        QCOMPARE(core->getConfig()->sync(), 0);
    }
    // On disk the password of a known realm is replaced by its digest.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // One search covers both of alice's passwords, since "secret" is also the start of "secret2".
    QVERIFY(!content.contains("secret"));
    QVERIFY(content.contains("ha1=233d1dbb9bf506563dd2b7b66fe93225"));
    QVERIFY(!content.contains("elsewhere"));
    // The digest of user, realm and password for the entry with realm dav. Leaving out the
    // password alone would not be enough, as this digest can be used in its place to authenticate.
    QVERIFY(!content.contains(QCryptographicHash::hash("dave:dav:elsewhere", QCryptographicHash::Md5).toHex()));
    auto core = Factory::get()->createCore(path.toStdString(), factoryPath(), nullptr);
    QCOMPARE(core->getAuthInfoList().size(), size_t(4));
    QVERIFY(core->findAuthInfo("", "bob", "example.org"));
    for (const char *realm : {"dav", ""}) {
        auto kept = core->findAuthInfo(realm, "dave", std::string("https://dav.example.org/") + realm);
        QVERIFY(kept);
        // Both come back empty, so the application has to supply the password again after a
        // restart. Only user, realm and domain survive.
        QCOMPARE(kept->getPassword(), std::string());
        QCOMPARE(kept->getHa1(), std::string());
    }
}

// Each row name also becomes part of a file name in interpretUrl, so names must be unique and must
// not contain a slash, which would point into a folder that does not exist.
void TalvioCoreTest::interpretUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withAccount"); // a default account "Me" <sip:me@pbx.example.org:5070;transport=tcp>
    QTest::addColumn<QString>("expected"); // empty: no address
    // The display name is missing from the expected text because the comparison uses the URI
    // alone.
    QTest::newRow("full") << "\"Al\" <sip:al@example.org>" << false << "sip:al@example.org";
    QTest::newRow("user@host") << "al@example.org" << false << "sip:al@example.org";
    QTest::newRow("user@host:port") << "al@example.org:5070" << false << "sip:al@example.org:5070";
    // Taken as a host, whereas "alice" further down, without a dot, is taken as a user and gives
    // no address as long as there is no account to supply the host.
    QTest::newRow("host") << "pbx.example.org" << false << "sip:pbx.example.org";
    QTest::newRow("ipv4:port") << "10.0.0.1:5060" << false << "sip:10.0.0.1:5060";
    QTest::newRow("bare user needs an account") << "alice" << false << "";
    QTest::newRow("phone number needs an account") << "+33123456789" << false << "";
    QTest::newRow("other scheme") << "http://example.org" << false << "";
    // Has the right scheme but no host after the @, so it is refused and not completed.
    QTest::newRow("broken sip") << "sip:al@" << false << "";
    QTest::newRow("empty") << "" << false << "";
    // With a default account, a bare user, number or feature code is a user at the account's host and port.
    QTest::newRow("number at the account's domain") << "1002" << true << "sip:1002@pbx.example.org:5070";
    QTest::newRow("user at the account's domain") << "alice" << true << "sip:alice@pbx.example.org:5070";
    QTest::newRow("feature code") << "*98" << true << "sip:*98@pbx.example.org:5070";
    QTest::newRow("user@host keeps its host") << "al@example.org" << true << "sip:al@example.org";
    // An account does not make every text acceptable: a blank inside the user part still gives no
    // address.
    QTest::newRow("blank in a bare user") << "al ice" << true << "";
}

// The core is never started here: interpreting an address needs only the configuration and the
// default account.
void TalvioCoreTest::interpretUrl() {
    QFETCH(QString, text);
    QFETCH(bool, withAccount);
    QFETCH(QString, expected);
    // A configuration of the row's own: an account added by one row stays out of the next.
    const QString config = mDir.filePath(QStringLiteral("talviorc-url-%1").arg(QTest::currentDataTag()));
    auto core = Factory::get()->createCore(config.toStdString(), factoryPath(), nullptr);
    if (withAccount) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(core->createAddress("\"Me\" <sip:me@pbx.example.org:5070;transport=tcp>"));
        params->enableRegister(false);
        auto account = core->createAccount(params);
        QCOMPARE(core->addAccount(account), 0);
        // Adding the account and making it the default are separate steps; the rows with an
        // account rely on the default one.
        core->setDefaultAccount(account);
    }
    auto address = core->interpretUrl(text.toStdString(), false);
    // An empty expectation stands for a null address, so such rows must not reach the branch that
    // reads from it.
    if (expected.isEmpty())
        QVERIFY(!address);
    else {
        QVERIFY(address);
        QCOMPARE(QString::fromStdString(address->asStringUriOnly()), expected);
        // The account's display name is the caller's, not the callee's.
        if (withAccount) QVERIFY(address->getDisplayName().empty());
    }
}

// Keys the application keeps in an account's section survive the rewrites of the account sections and follow
// their account when an earlier account goes; keys the parameters own are rewritten from the parameters.
void TalvioCoreTest::accountSectionKeepsApplicationKeys() {
    const QString path = mDir.filePath("talviorc-accounts");
    auto core = Factory::get()->createCore(path.toStdString(), factoryPath(), nullptr);
    // Gives null when the core refuses the account, so the check after the two calls catches a
    // failed setup before any section is read.
    auto makeAccount = [&](const std::string &identity) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(Address::parse(identity));
        params->enableRegister(false);
        auto account = core->createAccount(params);
        return core->addAccount(account) == 0 ? account : nullptr;
    };
    // The order of adding sets the section numbers: alice gets proxy_0 and bob proxy_1.
    auto alice = makeAccount("sip:alice@example.org");
    auto bob = makeAccount("sip:bob@example.org");
    QVERIFY(alice && bob);
    auto config = core->getConfig();
    QCOMPARE(config->getString("proxy_1", "reg_identity", ""), std::string("sip:bob@example.org"));
    config->setBool("proxy_1", "forward_to_voicemail_in_dnd_presence", true);
    // A deliberately wrong value in a key that the parameters own. It has to be gone after
    // setParams, which proves that the section was really written again and not just left alone.
    config->setString("proxy_1", "reg_identity", "sip:stale@example.org");

    // A change of bob's parameters rewrites the sections: the application's key stays, the identity is bob's.
    auto params = bob->getParams()->clone();
    // The change is made on a clone and takes effect only through setParams, which is what sets
    // off the rewrite.
    params->setExpires(1200);
    QCOMPARE(bob->setParams(params), 0);
    // The fallback is false, so a key lost in the rewrite fails this check. At proxy_1 further
    // down the same fallback lets a removed key pass, as intended.
    QVERIFY(config->getBool("proxy_1", "forward_to_voicemail_in_dnd_presence", false));
    QCOMPARE(config->getString("proxy_1", "reg_identity", ""), std::string("sip:bob@example.org"));

    // Alice goes: bob moves to proxy_0 with his key; nothing of it stays behind.
    core->removeAccount(alice);
    QCOMPARE(config->getString("proxy_0", "reg_identity", ""), std::string("sip:bob@example.org"));
    QVERIFY(config->getBool("proxy_0", "forward_to_voicemail_in_dnd_presence", false));
    QVERIFY(!config->getBool("proxy_1", "forward_to_voicemail_in_dnd_presence", false));

    // And after a restart from the file.
    QCOMPARE(config->sync(), 0);
    core.reset();
    auto again = Factory::get()->createCore(path.toStdString(), factoryPath(), nullptr);
    // Only bob is left; an empty section left behind for alice must not come back as an account.
    QCOMPARE(again->getAccountList().size(), size_t(1));
    auto paramsAgain = again->getAccountList().front()->getParams()->clone();
    // A second rewrite, now by a core that knows the application's key only from the file. It must
    // keep that key just as it kept one set in the same run.
    paramsAgain->setExpires(600);
    QCOMPARE(again->getAccountList().front()->setParams(paramsAgain), 0);
    QVERIFY(again->getConfig()->getBool("proxy_0", "forward_to_voicemail_in_dnd_presence", false));
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TalvioCoreTest)
#include "tst_talvio_core.moc"
