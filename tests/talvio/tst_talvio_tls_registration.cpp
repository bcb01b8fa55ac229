// Registration over TLS: kamailio with its TLS module on 127.0.0.1 (certificate for 127.0.0.1 signed by an authority
// the test makes with the openssl command) registers a core whose server address says transport=tls. The binding
// is checked by an OPTIONS request relayed by the registrar to the core; an authority the core does not trust keeps
// the REGISTER from ever reaching the registrar.
#include "common/KamailioRegistrar.hpp"
#include "common/TestCertificates.hpp"

#include <QtTest>

using namespace talvio;
using kamailio::iterateUntil;
using kamailio::optionsStatus;

namespace {

// start() looks for the module at exactly this path, so one installed in another directory counts
// as missing.
inline const char *const TlsModule = "/usr/lib/x86_64-linux-gnu/kamailio/modules/tls.so";
// Given both to the registrar's configuration and to each core's credentials; the two must agree
// for the digest to be accepted.
constexpr const char *Password = "tls-pw-for-tests";

// Keeps the states in the order they are reported. Before the first report last() gives None, so a
// wait can poll it right after the account is added.
struct AccountRecorder : AccountListener {
    std::vector<RegistrationState> states;
    void onRegistrationStateChanged(const std::shared_ptr<Account> &, RegistrationState state,
                                    const std::string &) override {
        states.push_back(state);
    }
    RegistrationState last() const { return states.empty() ? RegistrationState::None : states.back(); }
};

// kamailio listening on UDP (for the test's probes) and TLS, with digest authentication against Password.
class TlsRegistrar {
public:
    bool start(QTemporaryDir &dir, const QString &certificate, const QString &key, QString &error) {
        if (!QFileInfo(kamailio::KamailioBinary).isExecutable() || !QFileInfo::exists(TlsModule)) {
            error = "kamailio or its TLS module is not installed (scripts/setup installs them)";
            return false;
        }
        // The ports are picked inside the callback, so each attempt that startOnFreePorts makes
        // works with its own pair.
        return mProcess.startOnFreePorts([&] { return startOnce(dir, certificate, key, error); });
    }
    void stop() { mProcess.stop(); }
    QString log() const { return mProcess.log(); }

    // Both ports are overwritten by each startOnce and hold the registrar's real ports only once
    // start() has returned true.
    int udpPort = 0;
    int tlsPort = 0;

private:
    bool startOnce(QTemporaryDir &dir, const QString &certificate, const QString &key, QString &error) {
        // Both held at once: two distinct ports.
        talvio_test::PortReservation udpReservation, tlsReservation;
        udpPort = udpReservation.port();
        tlsPort = tlsReservation.port();
        QFile tlsCfg(dir.filePath("kamailio-tls.cfg"));
        if (!tlsCfg.open(QIODevice::WriteOnly)) return false;
        // The server presents its certificate but asks none of its clients for one. Trust is thus
        // decided by the core alone, which is what the two tests vary.
        tlsCfg.write(QStringLiteral("[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\n"
                                    "require_certificate = no\ncertificate = %1\nprivate_key = %2\n\n"
                                    "[client:default]\nmethod = TLSv1.2+\nverify_certificate = no\n"
                                    "require_certificate = no\n")
                             .arg(certificate, key)
                             .toUtf8());
        // Closing flushes the text to disk before kamailio is started and reads the file.
        tlsCfg.close();
        kamailio::RegistrarConfig config;
        config.udpPort = udpPort;
        config.tcp = false;
        config.tlsPort = tlsPort;
        config.tlsConfig = tlsCfg.fileName();
        config.password = Password;
        // The tests search the log for traces of a REGISTER. Without these entries registerOverTls
        // would fail, and the log check in untrustedRegistrar would pass without proving anything.
        config.logRegisters = true;
        // The sockets must be gone before kamailio can bind the ports. They are released only now,
        // after all the configuration is filled in, to keep the time short in which another
        // process could take them.
        udpReservation.release();
        tlsReservation.release();
        return mProcess.start(dir.path(), kamailio::registrarConfig(config), udpPort, error);
    }

    kamailio::KamailioProcess mProcess;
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
    std::shared_ptr<Core> makeCore(const QString &name, const QString &certificates);
    std::shared_ptr<Account> addAccount(const std::shared_ptr<Core> &core, const QString &user,
                                        const std::shared_ptr<AccountRecorder> &recorder);

    QTemporaryDir mDir;
    // Shared by both tests, so a binding made by one would be visible to the other; they use
    // different users, alice and mallory. Declared after mDir, it is destroyed while its
    // configuration files still exist.
    TlsRegistrar mRegistrar;
};

// The name is also the digest user, so it has to be the user later passed to addAccount. A core
// that doesn't listen on TLS counts as failed here, before a test could mistake this for a refused
// certificate.
std::shared_ptr<Core> TalvioTlsRegistrationTest::makeCore(const QString &name, const QString &certificates) {
    const QString rc = testcerts::writeTlsCoreConfig(mDir.path(), name, certificates);
    if (rc.isEmpty()) return nullptr;
    auto core = Factory::get()->createCore(rc.toStdString(), "", nullptr);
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
    // In seconds: well beyond the 10 s wait for the registration, so a 404 soon after the core
    // stops comes from the un-REGISTER and not from an expired binding.
    params->setExpires(60);
    auto account = core->createAccount(params);
    // Added before the account joins the core, so that the first state changes are recorded too.
    account->addListener(recorder);
    if (core->addAccount(account) != 0) return nullptr;
    return account;
}

void TalvioTlsRegistrationTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(), "the openssl command is missing");
    talvio_test::logToStandardErrorWhenAsked();
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QVERIFY(testcerts::makeAuthority(mDir.path(), QStringLiteral("good")));
    QVERIFY(testcerts::makeAuthority(mDir.path(), QStringLiteral("other")));
    QString error;
    // Uses the leaf certificate and key of the authority "good", so that authority has to be made
    // first.
    QVERIFY2(mRegistrar.start(mDir, mDir.filePath("good-leaf.crt"), mDir.filePath("good-leaf.key"), error),
             qPrintable(error));
}

void TalvioTlsRegistrationTest::cleanupTestCase() { mRegistrar.stop(); }

void TalvioTlsRegistrationTest::registerOverTls() {
    QVERIFY(testcerts::makeCertificateFolder(mDir.path(), "certs-trusting", "good", "good"));
    auto core = makeCore("alice", "certs-trusting");
    QVERIFY(core);
    auto recorder = std::make_shared<AccountRecorder>();
    auto account = addAccount(core, "alice", recorder);
    QVERIFY(account);
    QVERIFY2(iterateUntil(
                     {core}, [&] { return recorder->last() == RegistrationState::Ok; }, 10000),
             qPrintable(mRegistrar.log()));
    // The Ok state alone doesn't tell which transport carried the request; the registrar's own log
    // does.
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
    // No iteration follows stop(), so the answer to the un-REGISTER must have been handled before
    // it returned.
    QCOMPARE(recorder->last(), RegistrationState::Cleared);
    // The stopped core is no longer iterated, hence the empty list; the registrar answers 404 by
    // itself.
    QCOMPARE(optionsStatus(mRegistrar.udpPort, QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.udpPort), {}),
             404);
}

// The registrar's certificate is signed by an authority the core does not trust: no REGISTER reaches it, and the
// account does not end as registered.
void TalvioTlsRegistrationTest::untrustedRegistrar() {
    // The last argument names the authority this core trusts, and the registrar's certificate
    // comes from "good". The credentials are valid, so the digest can't be what makes the
    // registration fail.
    QVERIFY(testcerts::makeCertificateFolder(mDir.path(), "certs-other", "good", "other"));
    auto core = makeCore("mallory", "certs-other");
    QVERIFY(core);
    auto recorder = std::make_shared<AccountRecorder>();
    auto account = addAccount(core, "mallory", recorder);
    QVERIFY(account);
    QElapsedTimer timer;
    timer.start();
    // The wait ends as soon as the failure is reported; the long limit leaves room for the stack's
    // own timeout. Its result is not used, as the comparison below decides.
    iterateUntil(
            {core}, [&] { return recorder->last() == RegistrationState::Failed; }, 40000);
    QCOMPARE(recorder->last(), RegistrationState::Failed);
    qInfo() << "failure reported after" << timer.elapsed() << "ms";
    QVERIFY(!mRegistrar.log().contains("contact <sip:mallory"));
    // The core still runs and is iterated during the probe. Had a binding been made, the request
    // would be relayed and answered as in registerOverTls, so the 404 shows there is none. This is
    // why stop() comes last.
    QCOMPARE(optionsStatus(mRegistrar.udpPort, QStringLiteral("sip:mallory@127.0.0.1:%1").arg(mRegistrar.udpPort),
                           {core}),
             404);
    core->stop();
}

QTEST_GUILESS_MAIN(TalvioTlsRegistrationTest)
#include "tst_talvio_tls_registration.moc"
