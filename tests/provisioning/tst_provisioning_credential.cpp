// The provisioning password of the SIP core's start-up provisioning: one entry of the secret store, the one the timed
// refresh reads; a password found in the configuration file is moved there once and leaves the file.

#include "crm/CrmTestSupport.hpp"

#include "platform/SecretStore.hpp"
#include "provisioning/ProvisioningManager.hpp"
#include "talvio/auth_info.hh"
#include "talvio/core.hh"

#include <QTest>

class TestProvisioningCredential : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    crmtest::SecretService mSecrets;
    coretest::SipCoreThread mSip;

    QByteArray storedPassword() {
        QByteArray password;
        bool done = false;
        platform::secrets::read(QString::fromLatin1(ProvisioningManager::PasswordKey), this,
                                [&](platform::secrets::ReadStatus status, const QByteArray &secret) {
                                    password = status == platform::secrets::ReadStatus::Found ? secret : "(none)";
                                    done = true;
                                });
        if (!QTest::qWaitFor([&]() { return done; }, 10000)) return "(no answer)";
        return password;
    }

    QByteArray configurationFile() {
        QFile file(mDir.filePath("talviorc"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    // The password the core is given for a provisioning address of the host.
    std::string passwordSentTo(const QString &url, const std::string &host) {
        std::string password = "(no credential)";
        mSip.run([&]() {
            auto core = mSip.core();
            if (!mSip.model()->setFetchConfig(url)) return;
            if (auto credential = core->findAuthInfo("PBX", "tenant", host)) password = credential->getPassword();
            core->setProvisioningUri("");
        });
        return password;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY2(mSecrets.start(mDir.filePath("secrets")), "a Secret Service of the test's own is needed");
        QVERIFY(coretest::prepareFolder(mDir, QByteArray(coretest::LoopbackSip) +
                                                      "[app]\nprovisioning_username=tenant\n"
                                                      "provisioning_domain=prov.example.com\n"
                                                      "provisioning_password=from-file\n"));
    }

    // An older installation's password goes to the secret store at the start and leaves the file; the core sends it.
    void passwordOfTheFileMovesToTheSecretStore() {
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        QTRY_COMPARE(storedPassword(), QByteArray("from-file"));
        QTRY_VERIFY2(!configurationFile().contains("provisioning_password"), configurationFile().constData());
        QVERIFY(configurationFile().contains("provisioning_username=tenant"));
        QCOMPARE(passwordSentTo("https://prov.example.com/cfg.xml", "prov.example.com"), std::string("from-file"));
    }

    // The password the timed refresh uses is the one the next start of the core sends.
    void startSendsThePasswordOfTheSecretStore() {
        bool written = false, done = false;
        platform::secrets::write(QString::fromLatin1(ProvisioningManager::PasswordKey), "changed", this, [&](bool ok) {
            written = ok;
            done = true;
        });
        QTRY_VERIFY(done);
        QVERIFY(written);
        // As the application does: the password is read before the core starts.
        bool loaded = false;
        mSip.model()->loadProvisioningPassword(this, [&]() { loaded = true; });
        QTRY_VERIFY(loaded);
        bool restarted = false;
        mSip.run([&]() {
            mSip.core()->stop();
            restarted = mSip.model()->start();
        });
        QVERIFY(restarted);
        QCOMPARE(passwordSentTo("https://prov.example.com/cfg.xml", "prov.example.com"), std::string("changed"));
        QVERIFY(!configurationFile().contains("provisioning_password"));
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }
};

QTEST_MAIN(TestProvisioningCredential)
#include "tst_provisioning_credential.moc"
