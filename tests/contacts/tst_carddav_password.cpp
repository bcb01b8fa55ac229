// A CardDAV address book's password lives in the desktop's secret store (a Secret Service of the test's own), under
// the book's address and user name, against radicale, whose htpasswd users are asked for Basic authentication: saved
// from the book's page, with or without a realm, it goes to the store and leaves the configuration file, and the book
// synchronises after the SIP core starts again; one that the file holds from an earlier version moves to the store at
// the next start, the SIP account's credentials staying as they are; the book's removal takes its entry out. Without
// a secret store the book works within the run as before, the file keeping its credential as the SIP core keeps any.
#include "common/RadicaleServer.hpp"
#include "contacts/CarddavCore.hpp"
#include "contacts/CarddavGui.hpp"
#include "contacts/CarddavModel.hpp"
#include "contacts/CarddavProxy.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "sipcore/CoreSettings.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>

namespace {
constexpr char BookName[] = "Team";

// What the SIP core writes to its log, while installed.
struct SipCoreLog : talvio::LoggingServiceListener {
    QMutex mutex;
    QStringList lines;
    void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &, const std::string &, talvio::LogLevel,
                             const std::string &message) override {
        QMutexLocker locker(&mutex);
        lines << QString::fromStdString(message);
    }
};
} // namespace

class TstCarddavPassword : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    contactstest::SipCoreThread mSip;
    crmtest::SecretService mSecrets;
    radicale::Server mRadicale;
    QString mBook; // the book's address

    QString key() const { return QStringLiteral("carddav/%1 user").arg(mBook); }
    // The secret store holds the value (secret-tool shows binary entries in base64).
    bool stored(const QByteArray &value) const {
        const QByteArray found = mSecrets.lookUp(key());
        return found == value || found == value.toBase64();
    }
    QByteArray configurationFile() const {
        QFile file(mDir.filePath(QStringLiteral("talviorc")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What the configuration file keeps of a credential's secret for that user at that domain: "ha1" and "passwd"
    // entries, with their values; "none" without such a credential.
    QStringList secretsInFile(const std::string &user, const std::string &domain) const {
        talvio::Config config(mDir.filePath(QStringLiteral("talviorc")).toStdString(), std::string());
        for (int i = 0; config.hasSection("auth_info_" + std::to_string(i)); ++i) {
            const std::string section = "auth_info_" + std::to_string(i);
            if (config.getString(section, "username", "") != user || config.getString(section, "domain", "") != domain)
                continue;
            QStringList found;
            for (const char *entry : {"ha1", "passwd"})
                if (config.hasEntry(section, entry))
                    found << QStringLiteral("%1=%2").arg(QString::fromLatin1(entry),
                                                         QString::fromStdString(config.getString(section, entry, "")));
            return found;
        }
        return {QStringLiteral("none")};
    }
    QStringList bookSecretsInFile() const { return secretsInFile("user", mBook.toStdString()); }
    // The password of the book's credential in the SIP core ("(none)" without a credential).
    QString bookPassword() {
        QString password = QStringLiteral("(none)");
        mSip.run([&]() {
            for (const auto &info : mSip.model()->getCore()->getAuthInfoList())
                if (info->getUsername() == "user" && info->getDomain() == mBook.toStdString())
                    password = QString::fromStdString(info->getPassword());
        });
        return password;
    }
    // A start of the SIP core anew, as the program's next start: the books' credentials get their passwords once the
    // secret store gives them.
    bool restarted() {
        return mSip.restart([]() { CarddavModel::keepPasswordsInSecretStore(); });
    }
    // Save pressed on a book's page; the outcome, "synchronized" or why not.
    static QString savedThrough(CarddavCore &core) {
        QSignalSpy saved(&core, &CarddavCore::saved);
        core.save();
        if (!saved.wait(brevane::test::WaitCeilingMs)) return QStringLiteral("(no answer)");
        return saved.at(0).at(0).toBool() ? QStringLiteral("synchronized") : saved.at(0).at(1).toString();
    }
    // A new book on radicale saved from its page with the user's credentials.
    QString savedAsNew(const QString &realm, const QString &address = {}) {
        CarddavGui gui;
        if (!gui.getCore()) QSignalSpy(&gui, &CarddavGui::coreChanged).wait(brevane::test::WaitCeilingMs);
        auto core = gui.getCore();
        if (!core) return QStringLiteral("(no page)");
        core->setProperty("displayName", QString::fromLatin1(BookName));
        core->setProperty("uri", address.isEmpty() ? mBook : address);
        core->setProperty("username", QStringLiteral("user"));
        core->setProperty("password", QStringLiteral("secret"));
        core->setProperty("realm", realm);
        return savedThrough(*core);
    }
    // The book's page as the list opens it (its credentials' fields empty); null without the book.
    static std::unique_ptr<CarddavGui> bookPage(CarddavProxy &proxy) {
        if (!QTest::qWaitFor([&]() { return proxy.getCount() == 1; }, brevane::test::WaitCeilingMs)) return nullptr;
        return std::unique_ptr<CarddavGui>(proxy.data(proxy.index(0, 0)).value<CarddavGui *>());
    }
    // Save pressed on the book's page as it opens: the book synchronises with the credentials it was saved with.
    QString synchronisedFromItsPage() {
        CarddavProxy proxy;
        auto page = bookPage(proxy);
        return page ? savedThrough(*page->getCore()) : QStringLiteral("(no book)");
    }
    // Deleted on its page: gone from the list.
    bool removedFromItsPage() {
        CarddavProxy proxy;
        auto page = bookPage(proxy);
        if (!page) return false;
        page->getCore()->remove();
        return QTest::qWaitFor([&]() { return proxy.getCount() == 0; }, brevane::test::WaitCeilingMs);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(contactstest::readInEnglish(this));
        QVERIFY(mDir.isValid());
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
        mBook = mRadicale.start(mDir.filePath(QStringLiteral("radicale")));
        QVERIFY2(!mBook.isEmpty(), "radicale did not start");
        mBook += QString::fromLatin1(radicale::Book);
        QVERIFY(mSip.start(mDir));
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    // Saved from its page, the password goes to the secret store and leaves the file (with a realm, its digest too):
    // the next start gives it back to the book's credential, and the book synchronises with it. Removed, the book
    // takes its entry out of the store.
    void savedBookSynchronisesAfterARestart_data() {
        QTest::addColumn<QString>("realm");
        QTest::newRow("a realm") << QStringLiteral("contacts");
        QTest::newRow("no realm") << QString();
    }
    void savedBookSynchronisesAfterARestart() {
        QFETCH(QString, realm);
        QCOMPARE(savedAsNew(realm), QStringLiteral("synchronized"));
        QTRY_VERIFY(stored("secret"));
        QTRY_COMPARE(bookSecretsInFile(), QStringList());
        QVERIFY2(!configurationFile().contains("=secret\n"), configurationFile().constData());
        QCOMPARE(bookPassword(), QStringLiteral("secret"));

        QVERIFY(restarted());
        QTRY_COMPARE(bookPassword(), QStringLiteral("secret"));
        QCOMPARE(synchronisedFromItsPage(), QStringLiteral("synchronized"));
        QCOMPARE(bookSecretsInFile(), QStringList());

        QVERIFY(removedFromItsPage());
        QTRY_COMPARE(mSecrets.lookUp(key()), QByteArray());
        QCOMPARE(bookSecretsInFile(), QStringList{QStringLiteral("none")});
    }

    // A book saved by the earlier version, its password in the file beside a SIP account's of the same host and user
    // name: the next start moves the book's to the secret store and out of the file, and the book synchronises after
    // the start that follows; the account's stays in the file as it was.
    void earlierVersionsPasswordMoves() {
        mSip.run([this]() {
            auto core = mSip.model()->getCore();
            core->addAuthInfo(talvio::Factory::get()->createAuthInfo("user", "", "sip-secret", "", "", "127.0.0.1"));
            auto own = talvio::Factory::get()->createAuthInfo("user", "", "secret", "", "", mBook.toStdString());
            core->addAuthInfo(own);
            core->getConfig()->setString(talvio::CardDavCredentialsSection,
                                         talvio::cardDavCredentialsKey(mBook.toStdString()),
                                         talvio::cardDavCredentialsRecord(*own));
            auto list = core->createFriendList();
            list->setType(talvio::FriendList::Type::CardDAV);
            list->enableDatabaseStorage(true);
            list->setDisplayName(BookName);
            list->setUri(mBook.toStdString());
            core->addFriendList(list);
            QVERIFY(CoreSettings::writeFile(core->getConfig()));
        });
        QCOMPARE(bookSecretsInFile(), QStringList{QStringLiteral("passwd=secret")});

        QVERIFY(restarted());
        QTRY_VERIFY(stored("secret"));
        QTRY_COMPARE(bookSecretsInFile(), QStringList());
        QCOMPARE(secretsInFile("user", "127.0.0.1"), QStringList{QStringLiteral("passwd=sip-secret")});
        QCOMPARE(bookPassword(), QStringLiteral("secret"));

        QVERIFY(restarted());
        QTRY_COMPARE(bookPassword(), QStringLiteral("secret"));
        QCOMPARE(synchronisedFromItsPage(), QStringLiteral("synchronized"));
        QCOMPARE(secretsInFile("user", "127.0.0.1"), QStringList{QStringLiteral("passwd=sip-secret")});

        QVERIFY(removedFromItsPage());
        QTRY_COMPARE(mSecrets.lookUp(key()), QByteArray());
        mSip.run([this]() {
            auto core = mSip.model()->getCore();
            core->removeAuthInfo(core->findAuthInfo("", "user", "127.0.0.1"));
            QVERIFY(CoreSettings::writeFile(core->getConfig()));
        });
    }

    // A book whose password the secret store holds, removed when the store cannot delete it: the book goes all the
    // same, and the main window says that its password stays in the store. (It stops the Secret Service.)
    void removalToldWhenThePasswordStays() {
        QCOMPARE(savedAsNew(QStringLiteral("contacts")), QStringLiteral("synchronized"));
        QTRY_VERIFY(stored("secret"));
        QTRY_COMPARE(bookSecretsInFile(), QStringList());
        mSecrets.stopService();
        contactstest::PopupWindow window;
        QVERIFY(window.open());
        QVERIFY(removedFromItsPage());
        QTRY_COMPARE(window.texts(), QStringList{QStringLiteral("The address book was removed, but its password could "
                                                                "not be deleted from the desktop's secret store.")});
        QCOMPARE(bookSecretsInFile(), QStringList{QStringLiteral("none")});
    }

    // Without a secret store the book is saved and synchronises within the run, as before: the file keeps its
    // credential as the SIP core keeps any (without a realm the password, with one its digest), and that is logged.
    // (After the test above.)
    void withoutASecretStore_data() {
        QTest::addColumn<QString>("realm");
        QTest::addColumn<QString>("inFile");
        // MD5("user:contacts:secret")
        QTest::newRow("a realm") << QStringLiteral("contacts")
                                 << QStringLiteral("ha1=833ebbe520a0165f41588f19a54b4bc4");
        QTest::newRow("no realm") << QString() << QStringLiteral("passwd=secret");
    }
    void withoutASecretStore() {
        QFETCH(QString, realm);
        QFETCH(QString, inFile);
        mSecrets.stopService();
        coretest::MessageLog::install();
        auto uninstall = qScopeGuard([]() { coretest::MessageLog::uninstall(); });
        coretest::MessageLog::take();
        QCOMPARE(savedAsNew(realm), QStringLiteral("synchronized"));
        QStringList log;
        QTRY_VERIFY((log += coretest::MessageLog::take(),
                     coretest::MessageLog::contains(log, QStringLiteral("password could not be kept in the secret "
                                                                        "store"))));
        QCOMPARE(bookSecretsInFile(), QStringList{inFile});
        QCOMPARE(synchronisedFromItsPage(), QStringLiteral("synchronized"));
        QVERIFY(removedFromItsPage());
        QCOMPARE(bookSecretsInFile(), QStringList{QStringLiteral("none")});
    }

    // An address typed with a user name and password in it ("https://user:password@host/"): neither the program's
    // log nor the SIP core's has that password, whether the secret store takes the book's password or fails (here it
    // fails, and says which entry), nor when the book synchronises and is removed. (After the tests above.)
    void noPasswordOfTheAddressInTheLog() {
        mSecrets.stopService();
        const QString address = QString(mBook).replace(QStringLiteral("://"), QStringLiteral("://someone:hunter2@"));
        QVERIFY(address.contains(QStringLiteral("hunter2@127.0.0.1")));
        coretest::MessageLog::install();
        auto uninstall = qScopeGuard([]() { coretest::MessageLog::uninstall(); });
        auto sipCoreLog = std::make_shared<SipCoreLog>();
        talvio::LoggingService::get()->addListener(sipCoreLog);
        auto stopListening = qScopeGuard([&]() { talvio::LoggingService::get()->removeListener(sipCoreLog); });
        coretest::MessageLog::take();
        savedAsNew(QString(), address);
        QStringList log;
        QTRY_VERIFY((log += coretest::MessageLog::take(),
                     coretest::MessageLog::contains(log, QStringLiteral("[SecretStore] Storing carddav/"))));
        QVERIFY(removedFromItsPage());
        log += coretest::MessageLog::take();
        QMutexLocker locker(&sipCoreLog->mutex);
        log += sipCoreLog->lines;
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("127.0.0.1")));
        for (const QString &line : log)
            QVERIFY2(!line.contains(QStringLiteral("hunter2")), qPrintable(line));
    }
};

QTEST_MAIN(TstCarddavPassword)
#include "tst_carddav_password.moc"
