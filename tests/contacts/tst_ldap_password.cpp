// The LDAP bind password lives in the desktop's secret store like the program's other secrets (a Secret Service of
// the test's own): one that the configuration holds from an older version moves there at the next start and leaves
// the file once stored, and nothing saved meanwhile takes it out before; the SIP core never writes one to its
// configuration; the next start reads it back into its directory; a password the store cannot take is reported.
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/LdapCore.hpp"
#include "contacts/LdapModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"
#include "utils/Utils.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/remote_contact_directory.hh"

#include <QSignalSpy>

namespace {
const QString ReaderKey = QStringLiteral("ldap/ldap://127.0.0.1:1 cn=reader,dc=test");
const QString OtherKey = QStringLiteral("ldap/ldap://127.0.0.1:2 cn=other,dc=test");
const QString ThirdKey = QStringLiteral("ldap/ldap://127.0.0.1:3 cn=third,dc=test");
} // namespace

class TstLdapPassword : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    crmtest::SecretService mSecrets;

    QByteArray configurationFile() const {
        QFile file(mDir.filePath(QStringLiteral("talviorc")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The secret store holds the value (secret-tool shows binary entries in base64).
    bool stored(const QString &key, const QByteArray &value) const {
        const QByteArray found = mSecrets.lookUp(key);
        return found == value || found == value.toBase64();
    }
    QStringList passwords() {
        QStringList found;
        mSip.run([&]() {
            for (const auto &directory : mSip.core()->getRemoteContactDirectories())
                found << QString::fromStdString(directory->getLdapRemoteContactDirectory()->getPassword());
        });
        return found;
    }

    std::shared_ptr<talvio::RemoteContactDirectory> directoryOf(const std::string &server) {
        std::shared_ptr<talvio::RemoteContactDirectory> found;
        mSip.run([&]() {
            for (const auto &directory : mSip.core()->getRemoteContactDirectories())
                if (directory->getServerUrl() == server) found = directory;
        });
        return found;
    }
    QString passwordOf(const std::string &server) {
        auto directory = directoryOf(server);
        QString password;
        if (directory)
            mSip.run([&]() {
                password = QString::fromStdString(directory->getLdapRemoteContactDirectory()->getPassword());
            });
        return password;
    }
    // A start of the SIP core, whose directories have no password until the secret store gives it.
    bool restarted() {
        bool started = false;
        mSip.run([&]() {
            mSip.model()->stop();
            started = mSip.model()->start();
        });
        return started;
    }
    // A save through the page's core, once it is done.
    static bool savedThrough(LdapCore &core) {
        core.save();
        return QTest::qWaitFor([&]() { return core.getSaved(); }, brevane::test::WaitCeilingMs);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
        QVERIFY(crmtest::startCore(mSip, mDir, {}));
        mSip.run([this]() { mSip.model()->stop(); });
        QFile file(mDir.filePath(QStringLiteral("talviorc")));
        QVERIFY(file.open(QIODevice::Append));
        file.write("[ldap_0]\nserver=ldap://127.0.0.1:1\nbind_dn=cn=reader,dc=test\npassword=s3cret\nenabled=1\n"
                   "[ldap_1]\nserver=ldap://127.0.0.1:3\nbind_dn=cn=third,dc=test\npassword=th1rd\nenabled=1\n");
        file.close();
        bool started = false;
        mSip.run([&]() { started = mSip.model()->start(); });
        QVERIFY(started);
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    // Before the move (or without a secret store) a directory saved through its model leaves the passwords that the
    // file holds where they are: its own and the other directory's.
    void savedBeforeTheMove() {
        mSip.run([this]() {
            LdapModel model(mSip.core()->getRemoteContactDirectories().front());
            model.setFilter(QStringLiteral("(cn=*%s*)"));
            model.save();
            mSip.core()->getConfig()->sync();
        });
        QVERIFY(configurationFile().contains("password=s3cret"));
        QVERIFY(configurationFile().contains("password=th1rd"));
        QCOMPARE(passwords(), QStringList({"th1rd", "s3cret"}));
    }

    void keptInTheSecretStore() {
        mSip.run([]() { LdapModel::keepPasswordsInSecretStore(); });
        QTRY_VERIFY(stored(ReaderKey, "s3cret"));
        QTRY_VERIFY(stored(ThirdKey, "th1rd"));
        QTRY_VERIFY(!configurationFile().contains("s3cret"));
        QTRY_VERIFY(!configurationFile().contains("th1rd"));
        QCOMPARE(passwords(), QStringList({"th1rd", "s3cret"}));

        // A directory saved through its model: its password goes to the store, not to the file.
        mSip.run([]() {
            LdapModel model(nullptr);
            model.setServerUrl(QStringLiteral("ldap://127.0.0.1:2"));
            model.setBindDn(QStringLiteral("cn=other,dc=test"));
            model.setPassword(QStringLiteral("t0p"));
            model.save();
            CoreModel::getInstance()->getCore()->getConfig()->sync();
        });
        QTRY_VERIFY(stored(OtherKey, "t0p"));
        QVERIFY(!configurationFile().contains("t0p"));
        QVERIFY(!configurationFile().contains("s3cret"));

        // The next start reads both back into their directories.
        bool started = false;
        mSip.run([&]() {
            mSip.model()->stop();
            started = mSip.model()->start();
        });
        QVERIFY(started);
        QCOMPARE(passwords(), QStringList({"", "", ""}));
        mSip.run([]() { LdapModel::keepPasswordsInSecretStore(); });
        QTRY_COMPARE(passwords(), QStringList({"th1rd", "s3cret", "t0p"}));
    }

    // A password typed into a directory made before the secret store answered, then undone, is the password the
    // directory had: the next Save keeps the one the store gives meanwhile, in the directory and in the store.
    void undoneTypingKeepsThePassword() {
        QVERIFY(restarted());
        QVERIFY(passwordOf("ldap://127.0.0.1:1").isEmpty());
        QSharedPointer<LdapCore> core;
        auto directory = directoryOf("ldap://127.0.0.1:1");
        mSip.run([&]() { core = LdapCore::create(directory); });
        Q_EMIT core->setPassword(QStringLiteral("typo"));
        QTRY_COMPARE(core->getPassword(), QStringLiteral("typo"));
        core->undo();
        QTRY_COMPARE(core->getPassword(), QString());
        mSip.run([]() { LdapModel::keepPasswordsInSecretStore(); });
        QTRY_COMPARE(passwordOf("ldap://127.0.0.1:1"), QStringLiteral("s3cret"));
        QVERIFY(savedThrough(*core));
        QCOMPARE(passwordOf("ldap://127.0.0.1:1"), QStringLiteral("s3cret"));
        // Its entry stays: the next start reads it again.
        QVERIFY(restarted());
        mSip.run([]() { LdapModel::keepPasswordsInSecretStore(); });
        QTRY_COMPARE(passwordOf("ldap://127.0.0.1:1"), QStringLiteral("s3cret"));
        QVERIFY(stored(ReaderKey, "s3cret"));
    }

    // A page opened on a directory before a slow secret store answered: the store's answer reaches its field, which
    // then shows the password as saved. A field typed in and emptied back (before the answer or after it) and saved
    // removes nothing: the directory keeps the password, and so does the store for the next start.
    void typedAndErasedBeforeTheStoreAnsweredKeepsThePassword_data() {
        QTest::addColumn<bool>("answeredBeforeTyping");
        QTest::addColumn<bool>("answeredBeforeSave");
        QTest::newRow("answered, then typed and erased") << true << true;
        QTest::newRow("typed and erased, then answered") << false << true;
        QTest::newRow("typed, erased and saved before the answer") << false << false;
    }
    void typedAndErasedBeforeTheStoreAnsweredKeepsThePassword() {
        QFETCH(bool, answeredBeforeTyping);
        QFETCH(bool, answeredBeforeSave);
        QVERIFY(restarted());
        QVERIFY(passwordOf("ldap://127.0.0.1:1").isEmpty());
        mSecrets.pause();
        auto resume = qScopeGuard([this]() { mSecrets.resume(); });
        mSip.run([]() { LdapModel::keepPasswordsInSecretStore(); });
        QSharedPointer<LdapCore> core;
        auto directory = directoryOf("ldap://127.0.0.1:1");
        mSip.run([&]() { core = LdapCore::create(directory); });
        QVERIFY(core);
        QCOMPARE(core->getPassword(), QString());
        const auto answer = [&]() {
            mSecrets.resume();
            QTRY_COMPARE(passwordOf("ldap://127.0.0.1:1"), QStringLiteral("s3cret"));
            QTRY_COMPARE(core->getPassword(), QStringLiteral("s3cret"));
        };
        if (answeredBeforeTyping) answer();
        if (QTest::currentTestFailed()) return;
        // One character typed at the end of what the field shows, then erased.
        const QString shown = core->getPassword();
        Q_EMIT core->setPassword(shown + QLatin1Char('x'));
        QTRY_COMPARE(core->getPassword(), shown + QLatin1Char('x'));
        Q_EMIT core->setPassword(shown);
        QTRY_COMPARE(core->getPassword(), shown);
        if (!answeredBeforeTyping && answeredBeforeSave) answer();
        if (QTest::currentTestFailed()) return;
        QVERIFY(savedThrough(*core));
        if (!answeredBeforeSave) {
            answer();
            if (QTest::currentTestFailed()) return;
            // What was asked of the store before has been done once it answers again.
            QVERIFY(mSecrets.answers());
        }
        QCOMPARE(passwordOf("ldap://127.0.0.1:1"), QStringLiteral("s3cret"));
        QVERIFY(stored(ReaderKey, "s3cret"));
        QVERIFY(restarted());
        mSip.run([]() { LdapModel::keepPasswordsInSecretStore(); });
        QTRY_COMPARE(passwordOf("ldap://127.0.0.1:1"), QStringLiteral("s3cret"));
    }

    // A directory given another bind DN before the secret store answered takes its password along to the new entry,
    // which the next start reads; the old entry goes once the new one holds it.
    void renamedBeforeTheStoreAnsweredKeepsThePassword() {
        const QString movedKey = QStringLiteral("ldap/ldap://127.0.0.1:3 cn=moved,dc=test");
        QVERIFY(restarted());
        QVERIFY(passwordOf("ldap://127.0.0.1:3").isEmpty());
        QSharedPointer<LdapCore> core;
        auto directory = directoryOf("ldap://127.0.0.1:3");
        mSip.run([&]() { core = LdapCore::create(directory); });
        Q_EMIT core->setBindDn(QStringLiteral("cn=moved,dc=test"));
        QTRY_COMPARE(core->getBindDn(), QStringLiteral("cn=moved,dc=test"));
        QVERIFY(savedThrough(*core));
        QTRY_VERIFY(stored(movedKey, "th1rd"));
        QTRY_VERIFY(mSecrets.lookUp(ThirdKey).isEmpty());
        QTRY_COMPARE(passwordOf("ldap://127.0.0.1:3"), QStringLiteral("th1rd"));
        QVERIFY(restarted());
        mSip.run([]() { LdapModel::keepPasswordsInSecretStore(); });
        QTRY_COMPARE(passwordOf("ldap://127.0.0.1:3"), QStringLiteral("th1rd"));
    }

    // Without a secret store a new password saved from the page's core is reported as not kept, and is not written
    // to the file either; the log names the entry that failed without what its server's address holds of a password
    // (typed into it as "ldap://user:password@host"). (Last: it stops the Secret Service.)
    void failedWriteIsReported() {
        mSecrets.stopService();
        QSharedPointer<LdapCore> core;
        mSip.run([this, &core]() { core = LdapCore::create(mSip.core()->getRemoteContactDirectories().front()); });
        QVERIFY(core);
        coretest::MessageLog::install();
        auto uninstall = qScopeGuard([]() { coretest::MessageLog::uninstall(); });
        coretest::MessageLog::take();
        QSignalSpy notStored(core.get(), &LdapCore::passwordNotStored);
        const QString server = core->getServerUrl();
        Q_EMIT core->setServerUrl(QStringLiteral("ldap://reader:hunter2@127.0.0.1:4"));
        Q_EMIT core->setPassword(QStringLiteral("n3w"));
        core->save();
        QVERIFY(notStored.wait(30000));
        mSip.run([this]() { mSip.core()->getConfig()->sync(); });
        QVERIFY(!configurationFile().contains("n3w"));
        const QStringList log = coretest::MessageLog::take();
        QVERIFY2(coretest::MessageLog::contains(log, QStringLiteral("Storing ldap/ldap://127.0.0.1:4 ")),
                 qPrintable(log.join('\n')));
        for (const QString &line : log)
            QVERIFY2(!line.contains(QStringLiteral("hunter2")), qPrintable(line));
        // Back at its server for the test below.
        Q_EMIT core->setServerUrl(server);
        core->save();
        QTRY_VERIFY(directoryOf(server.toStdString()));
    }

    // Without a secret store a server that binds with a password is removed all the same (from the SIP core and
    // the file), and the main window says that its password stays in the store. (After the test above.)
    void removalToldWhenThePasswordStays() {
        contactstest::PopupWindow window;
        QVERIFY(window.open());
        auto directory = directoryOf("ldap://127.0.0.1:2");
        QVERIFY(directory);
        std::shared_ptr<LdapModel> model;
        mSip.run([&]() {
            model = Utils::makeQObject_ptr<LdapModel>(directory);
            model->remove();
        });
        QTRY_COMPARE(window.texts(), QStringList{QStringLiteral("The LDAP server was removed, but its password could "
                                                                "not be deleted from the desktop's secret store.")});
        QVERIFY(!directoryOf("ldap://127.0.0.1:2"));
        QVERIFY(!configurationFile().contains("127.0.0.1:2"));
        mSip.run([&]() { model.reset(); });
    }
};

QTEST_MAIN(TstLdapPassword)
#include "tst_ldap_password.moc"
