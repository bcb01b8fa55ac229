// Registration over TLS: kamailio with its TLS module on 127.0.0.1 (certificate for 127.0.0.1 signed by an authority
// the test makes with the openssl command) registers a core whose server address says transport=tls. The binding
// is checked by an OPTIONS request relayed by the registrar to the core; an authority the core does not trust keeps
// the REGISTER from ever reaching the registrar.
#include "common/KamailioRegistrar.hpp"

#include <QtTest>

using namespace talvio;
using kamailio::freePort;
using kamailio::iterateUntil;
using kamailio::optionsStatus;

namespace {

inline const char *const TlsModule = "/usr/lib/x86_64-linux-gnu/kamailio/modules/tls.so";
constexpr const char *Password = "tls-pw-for-tests";

struct AccountRecorder : AccountListener {
    std::vector<RegistrationState> states;
    void onRegistrationStateChanged(const std::shared_ptr<Account> &, RegistrationState state,
                                    const std::string &) override {
        states.push_back(state);
    }
    RegistrationState last() const { return states.empty() ? RegistrationState::None : states.back(); }
};

struct StderrLog : LoggingServiceListener {
    void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &domain, LogLevel,
                             const std::string &message) override {
        std::fprintf(stderr, "[%s] %s\n", domain.c_str(), message.c_str());
    }
};

// kamailio listening on UDP (for the test's probes) and TLS, with digest authentication against Password.
class TlsRegistrar {
public:
    bool start(QTemporaryDir &dir, const QString &certificate, const QString &key, QString &error) {
        if (!QFileInfo(kamailio::KamailioBinary).isExecutable() || !QFileInfo::exists(TlsModule)) {
            error = "kamailio or its TLS module is not installed (scripts/setup installs them)";
            return false;
        }
        udpPort = freePort();
        tlsPort = freePort();
        QFile tlsCfg(dir.filePath("kamailio-tls.cfg"));
        if (!tlsCfg.open(QIODevice::WriteOnly)) return false;
        tlsCfg.write(QStringLiteral("[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\n"
                                    "require_certificate = no\ncertificate = %1\nprivate_key = %2\n\n"
                                    "[client:default]\nmethod = TLSv1.2+\nverify_certificate = no\n"
                                    "require_certificate = no\n")
                             .arg(certificate, key)
                             .toUtf8());
        tlsCfg.close();
        const QString cfg = QStringLiteral(R"(#!KAMAILIO
debug=1
log_stderror=yes
children=2
tcp_children=2
auto_aliases=no
enable_tls=yes
listen=udp:127.0.0.1:%1
listen=tls:127.0.0.1:%2
alias="127.0.0.1:%1"
alias="127.0.0.1:%2"
mpath="%3/"
loadmodule "tls.so"
loadmodule "tm.so"
loadmodule "sl.so"
loadmodule "rr.so"
loadmodule "pv.so"
loadmodule "maxfwd.so"
loadmodule "textops.so"
loadmodule "siputils.so"
loadmodule "xlog.so"
loadmodule "sanity.so"
loadmodule "usrloc.so"
loadmodule "registrar.so"
loadmodule "auth.so"
modparam("tls", "config", "%4")
modparam("usrloc", "db_mode", 0)
modparam("registrar", "min_expires", 2)
modparam("registrar", "default_expires", 60)
request_route {
    if (!mf_process_maxfwd_header("10")) { sl_send_reply("483", "Too Many Hops"); exit; }
    if (!sanity_check("1511", "7")) { exit; }
    if (is_method("REGISTER")) {
        xlog("L_NOTICE", "REGISTER over $pr from $si:$sp contact $ct\n");
        pv_www_authenticate("$td", "%5", "0");
        $var(rc) = $rc;
        if ($var(rc) == -2) { sl_send_reply("403", "Wrong password"); exit; }
        if ($var(rc) < 0) { www_challenge("$td", "0"); exit; }
        if (!save("location")) { sl_reply_error(); }
        exit;
    }
    if ($rU == $null) { sl_send_reply("200", "OK"); exit; }
    if (!lookup("location")) { sl_send_reply("404", "Not Found"); exit; }
    if (!t_relay()) { sl_reply_error(); }
}
)")
                                    .arg(udpPort)
                                    .arg(tlsPort)
                                    .arg(kamailio::KamailioModules)
                                    .arg(tlsCfg.fileName())
                                    .arg(Password);
        QFile file(dir.filePath("kamailio.cfg"));
        if (!file.open(QIODevice::WriteOnly) || file.write(cfg.toUtf8()) < 0) {
            error = "cannot write kamailio.cfg";
            return false;
        }
        file.close();
        mLog = dir.filePath("kamailio.log");
        mProcess.setChildProcessModifier([] { ::setpgid(0, 0); });
        mProcess.setProcessChannelMode(QProcess::MergedChannels);
        mProcess.setStandardOutputFile(mLog);
        mProcess.start(kamailio::KamailioBinary,
                       {"-f", file.fileName(), "-DD", "-E", "-w", dir.path(), "-Y", dir.path(), "-P",
                        dir.filePath("kamailio.pid"), "-m", "32", "-M", "4"});
        if (!mProcess.waitForStarted(5000)) {
            error = "kamailio did not start: " + mProcess.errorString();
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 8000) {
            if (mProcess.state() != QProcess::Running) break;
            if (optionsStatus(udpPort, QStringLiteral("sip:127.0.0.1:%1").arg(udpPort), {}) == 200) return true;
        }
        error = "kamailio does not answer: " + log();
        return false;
    }
    void stop() {
        if (mProcess.state() == QProcess::NotRunning) return;
        const pid_t group = static_cast<pid_t>(mProcess.processId());
        mProcess.terminate();
        if (!mProcess.waitForFinished(5000)) {
            mProcess.kill();
            mProcess.waitForFinished(2000);
        }
        if (group > 0) ::kill(-group, SIGKILL);
    }
    QString log() const {
        QFile file(mLog);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(3000)) : QString();
    }
    ~TlsRegistrar() { stop(); }

    int udpPort = 0;
    int tlsPort = 0;

private:
    QProcess mProcess;
    QString mLog;
};

} // namespace

class TalvioTlsRegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void registerOverTls();
    void untrustedRegistrar();

private:
    bool openssl(const QStringList &args);
    bool makeAuthority(const QString &name);
    bool makeFolder(const QString &folder, const QString &trusted);
    std::shared_ptr<Core> makeCore(const QString &name, const QString &certificates);
    std::shared_ptr<Account> addAccount(const std::shared_ptr<Core> &core, const QString &user,
                                        const std::shared_ptr<AccountRecorder> &recorder);

    QTemporaryDir mDir;
    TlsRegistrar mRegistrar;
};

bool TalvioTlsRegistrationTest::openssl(const QStringList &args) {
    QProcess p;
    p.setWorkingDirectory(mDir.path());
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "openssl" << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// <name>-ca.pem: a self-signed authority; <name>-leaf.crt/.key: a certificate for 127.0.0.1 signed by it;
// <name>-agent.pem: that certificate followed by its key.
bool TalvioTlsRegistrationTest::makeAuthority(const QString &name) {
    const QString ca = name + "-ca", leaf = name + "-leaf";
    QFile ext(mDir.filePath(name + ".ext"));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    // The SIP stack matches the host against DNS (and URI) names of the certificate, so the address is one too.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    if (!openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name + " test CA",
                  "-keyout", ca + ".key", "-out", ca + ".pem"}) ||
        !openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", leaf + ".key", "-out",
                  leaf + ".csr"}) ||
        !openssl({"x509", "-req", "-in", leaf + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
                  "-days", "2", "-extfile", name + ".ext", "-out", leaf + ".crt"}))
        return false;
    QFile agent(mDir.filePath(name + "-agent.pem"));
    QFile crt(mDir.filePath(leaf + ".crt")), key(mDir.filePath(leaf + ".key"));
    if (!agent.open(QIODevice::WriteOnly) || !crt.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    agent.write(crt.readAll() + key.readAll());
    return true;
}

// A certificate folder for a core: its own certificate (from "good") and the authority it trusts.
bool TalvioTlsRegistrationTest::makeFolder(const QString &folder, const QString &trusted) {
    QDir(mDir.path()).mkpath(folder);
    const QString dir = mDir.filePath(folder);
    return QFile::copy(mDir.filePath("good-agent.pem"), dir + "/agent.pem") &&
           QFile::copy(mDir.filePath(trusted + "-ca.pem"), dir + "/cafile.pem");
}

std::shared_ptr<Core> TalvioTlsRegistrationTest::makeCore(const QString &name, const QString &certificates) {
    QFile rc(mDir.filePath(name + "rc"));
    if (!rc.open(QIODevice::WriteOnly)) return nullptr;
    rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\nsip_tls_port=-1\n"
                            "[storage]\nuri=%1\n[misc]\nuser_certificates_path=%2\n")
                     .arg(mDir.filePath(name + ".db"), mDir.filePath(certificates))
                     .toUtf8());
    rc.close();
    auto core = Factory::get()->createCore(mDir.filePath(name + "rc").toStdString(), "", nullptr);
    core->addAuthInfo(Factory::get()->createAuthInfo(name.toStdString(), "", Password, "", "", "127.0.0.1"));
    if (core->start() != 0 || core->getListeningPort(TransportType::Tls) <= 0) return nullptr;
    return core;
}

std::shared_ptr<Account> TalvioTlsRegistrationTest::addAccount(const std::shared_ptr<Core> &core, const QString &user,
                                                               const std::shared_ptr<AccountRecorder> &recorder) {
    auto params = core->createAccountParams();
    params->setIdentityAddress(
            core->createAddress(QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(mRegistrar.udpPort).toStdString()));
    params->setServerAddress(core->createAddress(
            QStringLiteral("sip:127.0.0.1:%1;transport=tls").arg(mRegistrar.tlsPort).toStdString()));
    params->setExpires(60);
    auto account = core->createAccount(params);
    account->addListener(recorder);
    if (core->addAccount(account) != 0) return nullptr;
    return account;
}

void TalvioTlsRegistrationTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(), "the openssl command is missing");
    if (qEnvironmentVariableIsSet("TALVIO_TEST_LOG")) {
        LoggingService::get()->setLogLevelMask(0x3f);
        LoggingService::get()->addListener(std::make_shared<StderrLog>());
    }
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QVERIFY(makeAuthority(QStringLiteral("good")));
    QVERIFY(makeAuthority(QStringLiteral("other")));
    QString error;
    QVERIFY2(mRegistrar.start(mDir, mDir.filePath("good-leaf.crt"), mDir.filePath("good-leaf.key"), error),
             qPrintable(error));
}

void TalvioTlsRegistrationTest::cleanupTestCase() { mRegistrar.stop(); }

void TalvioTlsRegistrationTest::registerOverTls() {
    QVERIFY(makeFolder("certs-trusting", "good"));
    auto core = makeCore("alice", "certs-trusting");
    QVERIFY(core);
    auto recorder = std::make_shared<AccountRecorder>();
    auto account = addAccount(core, "alice", recorder);
    QVERIFY(account);
    QVERIFY2(iterateUntil(
                     {core}, [&] { return recorder->last() == RegistrationState::Ok; }, 10000),
             qPrintable(mRegistrar.log()));
    QVERIFY2(mRegistrar.log().contains("REGISTER over tls"), qPrintable(mRegistrar.log()));
    // The Contact asks for TLS.
    QVERIFY2(QString::fromStdString(account->getContactAddress() ? account->getContactAddress()->asString() : "")
                     .contains("transport=tls", Qt::CaseInsensitive),
             account->getContactAddress() ? account->getContactAddress()->asString().c_str() : "no contact");
    // A request for alice reaches the core through the registrar.
    QCOMPARE(
            optionsStatus(mRegistrar.udpPort, QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.udpPort), {core}),
            200);

    // Stop: un-REGISTER over TLS; afterwards the registrar has no binding.
    core->stop();
    QCOMPARE(recorder->last(), RegistrationState::Cleared);
    QCOMPARE(optionsStatus(mRegistrar.udpPort, QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.udpPort), {}),
             404);
}

// The registrar's certificate is signed by an authority the core does not trust: no REGISTER reaches it, and the
// account does not end as registered.
void TalvioTlsRegistrationTest::untrustedRegistrar() {
    QVERIFY(makeFolder("certs-other", "other"));
    auto core = makeCore("mallory", "certs-other");
    QVERIFY(core);
    auto recorder = std::make_shared<AccountRecorder>();
    auto account = addAccount(core, "mallory", recorder);
    QVERIFY(account);
    QElapsedTimer timer;
    timer.start();
    iterateUntil(
            {core}, [&] { return recorder->last() == RegistrationState::Failed; }, 40000);
    QCOMPARE(recorder->last(), RegistrationState::Failed);
    qInfo() << "failure reported after" << timer.elapsed() << "ms";
    QVERIFY(!mRegistrar.log().contains("contact <sip:mallory"));
    QCOMPARE(optionsStatus(mRegistrar.udpPort, QStringLiteral("sip:mallory@127.0.0.1:%1").arg(mRegistrar.udpPort),
                           {core}),
             404);
    core->stop();
}

QTEST_GUILESS_MAIN(TalvioTlsRegistrationTest)
#include "tst_talvio_tls_registration.moc"
