// SIP over TLS between two cores on 127.0.0.1: a call reaches a peer whose certificate is signed by a trusted
// authority, and fails without reaching it when the peer's authority is not trusted.
#include "common/TestCertificates.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>

using namespace talvio;

namespace {
// Prints a log line to stderr only while TTLS_DEBUG is set. The variable is looked up again for
// each message.
struct Printer : LoggingServiceListener {
    void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &domain, LogLevel,
                             const std::string &message) override {
        if (qEnvironmentVariableIsSet("TTLS_DEBUG")) fprintf(stderr, "[%s] %s\n", domain.c_str(), message.c_str());
    }
};
} // namespace

class TalvioTlsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void messageOverTls_data();
    void messageOverTls();

private:
    std::shared_ptr<Core> makeCore(const QString &name, const QString &certificates);
    void iterateUntil(const std::function<bool()> &done, int ms);

    // Holds the authorities, certificate folders and configurations of both rows. Members are
    // destroyed in reverse order, so the directory outlives the cores declared after it.
    QTemporaryDir mDir;
    std::shared_ptr<Core> mA, mB;
};

void TalvioTlsTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(), "the openssl command is missing");
    LoggingService::get()->setLogLevelMask(0x3f);
    LoggingService::get()->addListener(std::make_shared<Printer>());
    // Set before any core is made, so the cores of both rows are created with their data directory
    // inside mDir.
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QVERIFY(testcerts::makeAuthority(mDir.path(), QStringLiteral("good")));
    QVERIFY(testcerts::makeAuthority(mDir.path(), QStringLiteral("other")));
}

// QtTest runs this after each row, also when a failed check left the test early. Either pointer
// may then be null, as makeCore returns nullptr on failure. Both cores are stopped before either
// is let go.
void TalvioTlsTest::cleanup() {
    for (auto *core : {&mA, &mB})
        if (*core) (*core)->stop();
    mA.reset();
    mB.reset();
}

std::shared_ptr<Core> TalvioTlsTest::makeCore(const QString &name, const QString &certificates) {
    const QString rc = testcerts::writeTlsCoreConfig(mDir.path(), name, certificates);
    if (rc.isEmpty()) return nullptr;
    auto core = Factory::get()->createCore(rc.toStdString(), "", nullptr);
    if (!core || core->start() != 0) return nullptr;
    core->getConfig()->setString("sip", "primary_contact",
                                 QStringLiteral("sip:%1@127.0.0.1:%2")
                                         .arg(name)
                                         .arg(core->getListeningPort(TransportType::Udp))
                                         .toStdString());
    return core;
}

// Drives both cores in turn, since the two ends of a call run in this one process. It doesn't
// report a timeout, which is why the tests check the awaited condition again after each wait.
void TalvioTlsTest::iterateUntil(const std::function<bool()> &done, int ms) {
    talvio_test::iterateUntil({mA, mB}, done, ms);
}

void TalvioTlsTest::messageOverTls_data() {
    QTest::addColumn<QString>("callerTrusts");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("trusted authority") << "good" << true;
    // The authority "other" exists just as "good" does, so the rows differ only in whom the caller
    // trusts, not in a missing file.
    QTest::newRow("unknown authority") << "other" << false;
}

void TalvioTlsTest::messageOverTls() {
    QFETCH(QString, callerTrusts);
    QFETCH(bool, delivered);
    QVERIFY(testcerts::makeCertificateFolder(mDir.path(), "certs-b", "good", "good"));
    QVERIFY(testcerts::makeCertificateFolder(mDir.path(), "certs-a", callerTrusts, callerTrusts));
    // fresh databases for each row
    const QString row = QString::fromLatin1(QTest::currentDataTag()).section(' ', 0, 0);
    // The row tag's first word goes into the core names: "trusted authority" gives b-trusted and
    // a-trusted. A new row needs a different first word, or it would share the configuration names
    // of an earlier one.
    mB = makeCore("b-" + row, "certs-b");
    mA = makeCore("a-" + row, "certs-a");
    QVERIFY(mA && mB);
    const int tlsPort = mB->getListeningPort(TransportType::Tls);
    QVERIFY(tlsPort > 0);
    // A port shared with plain TCP would leave open which listener took the call.
    QVERIFY(tlsPort != mB->getListeningPort(TransportType::Tcp));

    auto call = mA->inviteAddressWithParams(
            Address::parse(QStringLiteral("sip:b@127.0.0.1:%1;transport=tls").arg(tlsPort).toStdString()),
            mA->createCallParams(nullptr));
    QVERIFY(call);
    if (delivered) {
        // Nobody accepts the call, so ringing is as far as it gets. It also shows that the
        // callee's answer came back to the caller.
        iterateUntil([&] { return mB->getCallsNb() == 1 && call->getState() == Call::State::OutgoingRinging; }, 4000);
        QCOMPARE(mB->getCallsNb(), 1);
        QCOMPARE(call->getState(), Call::State::OutgoingRinging);
        call->terminate();
        iterateUntil([&] { return mB->getCallsNb() == 0 && call->getState() == Call::State::Released; }, 3000);
        QCOMPARE(call->getState(), Call::State::Released);
        QCOMPARE(mB->getCallsNb(), 0);
    } else {
        // the caller refuses the callee's certificate: the request never reaches the callee (the stack gives up
        // on the transaction only at its timeout, so the call is ended here)
        iterateUntil([&] { return mB->getCallsNb() > 0 || call->getState() == Call::State::Released; }, 1500);
        QCOMPARE(mB->getCallsNb(), 0);
        QVERIFY(call->getState() != Call::State::OutgoingRinging && call->getState() != Call::State::Connected &&
                call->getState() != Call::State::StreamsRunning);
        // The stack may already have released the call during the wait above.
        if (call->getState() != Call::State::Released) call->terminate();
        // End is enough here, as the release may follow later than this wait allows.
        const auto ended = [&] {
            return call->getState() == Call::State::End || call->getState() == Call::State::Released;
        };
        iterateUntil(ended, 1000);
        QVERIFY(ended());
        // Counted again because ending the call must not bring a late request to the callee
        // either.
        QCOMPARE(mB->getCallsNb(), 0);
    }
}

QTEST_GUILESS_MAIN(TalvioTlsTest)
#include "tst_talvio_tls.moc"
