// SIP over TLS between two cores on 127.0.0.1: a call reaches a peer whose certificate is signed by a trusted
// authority, and fails without reaching it when the peer's authority is not trusted.
#include "talvio/talvio.hh"

#include <QtTest>

using namespace talvio;

namespace {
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
    bool openssl(const QStringList &args);
    bool makeAuthority(const QString &name);
    bool makeFolder(const QString &folder, const QString &authority, const QString &trusted);
    std::shared_ptr<Core> makeCore(const QString &name, const QString &certificates);
    void iterateUntil(const std::function<bool()> &done, int ms);

    QTemporaryDir mDir;
    std::shared_ptr<Core> mA, mB;
};

bool TalvioTlsTest::openssl(const QStringList &args) {
    QProcess p;
    p.setWorkingDirectory(mDir.path());
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "openssl" << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// A self-signed authority <name>-ca.pem / <name>-ca.key and a certificate for 127.0.0.1 / localhost signed by it
// (<name>-agent.pem: certificate followed by its key).
bool TalvioTlsTest::makeAuthority(const QString &name) {
    const QString ca = name + "-ca", leaf = name + "-leaf";
    QFile ext(mDir.filePath(name + ".ext"));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    ext.close();
    if (!openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name + " test CA",
                  "-keyout", ca + ".key", "-out", ca + ".pem"}))
        return false;
    if (!openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", leaf + ".key", "-out",
                  leaf + ".csr"}))
        return false;
    if (!openssl({"x509", "-req", "-in", leaf + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
                  "-days", "2", "-extfile", name + ".ext", "-out", leaf + ".crt"}))
        return false;
    QFile agent(mDir.filePath(name + "-agent.pem"));
    QFile crt(mDir.filePath(leaf + ".crt")), key(mDir.filePath(leaf + ".key"));
    if (!agent.open(QIODevice::WriteOnly) || !crt.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    agent.write(crt.readAll() + key.readAll());
    return true;
}

// A certificate folder: agent.pem from `authority`, cafile.pem trusting `trusted`.
bool TalvioTlsTest::makeFolder(const QString &folder, const QString &authority, const QString &trusted) {
    QDir(mDir.path()).mkpath(folder);
    const QString dir = mDir.filePath(folder);
    QFile::remove(dir + "/agent.pem");
    QFile::remove(dir + "/cafile.pem");
    return QFile::copy(mDir.filePath(authority + "-agent.pem"), dir + "/agent.pem") &&
           QFile::copy(mDir.filePath(trusted + "-ca.pem"), dir + "/cafile.pem");
}

void TalvioTlsTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(), "the openssl command is missing");
    LoggingService::get()->setLogLevelMask(0x3f);
    LoggingService::get()->addListener(std::make_shared<Printer>());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QVERIFY(makeAuthority(QStringLiteral("good")));
    QVERIFY(makeAuthority(QStringLiteral("other")));
}

void TalvioTlsTest::cleanup() {
    for (auto *core : {&mA, &mB})
        if (*core) (*core)->stop();
    mA.reset();
    mB.reset();
}

std::shared_ptr<Core> TalvioTlsTest::makeCore(const QString &name, const QString &certificates) {
    QFile rc(mDir.filePath(name + "rc"));
    if (!rc.open(QIODevice::WriteOnly)) return nullptr;
    rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\nsip_tls_port=-1\n"
                            "[storage]\nuri=%1\n[misc]\nuser_certificates_path=%2\n")
                     .arg(mDir.filePath(name + ".db"), mDir.filePath(certificates))
                     .toUtf8());
    rc.close();
    auto core = Factory::get()->createCore(mDir.filePath(name + "rc").toStdString(), "", nullptr);
    if (!core || core->start() != 0) return nullptr;
    core->getConfig()->setString("sip", "primary_contact",
                                 QStringLiteral("sip:%1@127.0.0.1:%2")
                                         .arg(name)
                                         .arg(core->getListeningPort(TransportType::Udp))
                                         .toStdString());
    return core;
}

void TalvioTlsTest::iterateUntil(const std::function<bool()> &done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        if (mA) mA->iterate();
        if (mB) mB->iterate();
        QThread::msleep(5);
    }
}

void TalvioTlsTest::messageOverTls_data() {
    QTest::addColumn<QString>("callerTrusts");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("trusted authority") << "good" << true;
    QTest::newRow("unknown authority") << "other" << false;
}

void TalvioTlsTest::messageOverTls() {
    QFETCH(QString, callerTrusts);
    QFETCH(bool, delivered);
    QVERIFY(makeFolder("certs-b", "good", "good"));
    QVERIFY(makeFolder("certs-a", callerTrusts, callerTrusts));
    // fresh databases for each row
    const QString row = QString::fromLatin1(QTest::currentDataTag()).section(' ', 0, 0);
    mB = makeCore("b-" + row, "certs-b");
    mA = makeCore("a-" + row, "certs-a");
    QVERIFY(mA && mB);
    const int tlsPort = mB->getListeningPort(TransportType::Tls);
    QVERIFY(tlsPort > 0);
    QVERIFY(tlsPort != mB->getListeningPort(TransportType::Tcp));

    auto call = mA->inviteAddressWithParams(
            Address::parse(QStringLiteral("sip:b@127.0.0.1:%1;transport=tls").arg(tlsPort).toStdString()),
            mA->createCallParams(nullptr));
    QVERIFY(call);
    if (delivered) {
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
        if (call->getState() != Call::State::Released) call->terminate();
        const auto ended = [&] {
            return call->getState() == Call::State::End || call->getState() == Call::State::Released;
        };
        iterateUntil(ended, 1000);
        QVERIFY(ended());
        QCOMPARE(mB->getCallsNb(), 0);
    }
}

QTEST_GUILESS_MAIN(TalvioTlsTest)
#include "tst_talvio_tls.moc"
