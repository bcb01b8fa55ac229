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
#include "contacts/FriendModel.hpp"
#include "platform/SecretStore.hpp"
#include "sipcore/CoreSettings.hpp"
#include "tests/crm/CrmTestSupport.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>

namespace {
constexpr char BookName[] = "Team";

// The outcomes of a book's synchronisations, as its listeners hear them.
struct SyncOutcomes : talvio::FriendListListener {
    QStringList outcomes; // "synchronized", or the failure's message
    void onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &, talvio::FriendList::SyncStatus status,
                             const std::string &message) override {
        if (status == talvio::FriendList::SyncStatus::Successful) outcomes << QStringLiteral("synchronized");
        if (status == talvio::FriendList::SyncStatus::Failure) outcomes << QString::fromStdString(message);
    }
};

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
        // Every credential section: one removed leaves its number free, the others keep theirs.
        for (const auto &section : config.getSectionsNamesList()) {
            if (section.rfind("auth_info_", 0) != 0 || config.getString(section, "username", "") != user ||
                config.getString(section, "domain", "") != domain)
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

    // The book of the SIP core (null without one).
    std::shared_ptr<talvio::FriendList> book() {
        std::shared_ptr<talvio::FriendList> found;
        for (const auto &list : mSip.model()->getCore()->getFriendsLists())
            if (list->getType() == talvio::FriendList::Type::CardDAV) found = list;
        return found;
    }
    // What the book's page shows of its credentials: user name, password (never the book's), realm, and whether a
    // password is kept.
    static QVariantList shownCredentials(CarddavCore &core) {
        return {core.property("username"), core.property("password"), core.property("realm"),
                core.property("passwordKept")};
    }

    // SIP-core thread: a SIP account of this machine with its credential (that user name, "sip-secret"), which the
    // version before may have recorded for a book.
    std::shared_ptr<talvio::AuthInfo> addSipAccount(const std::string &user) {
        auto core = mSip.model()->getCore();
        auto params = core->createAccountParams();
        params->setIdentityAddress(talvio::Factory::get()->createAddress("sip:" + user + "@127.0.0.1"));
        params->enableRegister(false);
        core->addAccount(core->createAccount(params));
        auto credential = talvio::Factory::get()->createAuthInfo(user, "", "sip-secret", "", "", "127.0.0.1");
        core->addAuthInfo(credential);
        return credential;
    }
    // SIP-core thread: the book at its address, recorded with that credential as the version before recorded it.
    std::shared_ptr<talvio::FriendList> addBookRecordedWith(const talvio::AuthInfo &credential) {
        auto core = mSip.model()->getCore();
        core->getConfig()->setString(talvio::CardDavCredentialsSection,
                                     talvio::cardDavCredentialsKey(mBook.toStdString()),
                                     talvio::cardDavCredentialsRecord(credential));
        auto list = core->createFriendList();
        list->setType(talvio::FriendList::Type::CardDAV);
        list->enableDatabaseStorage(true);
        list->setDisplayName(BookName);
        list->setUri(mBook.toStdString());
        core->addFriendList(list);
        return list;
    }
    // The SIP account and its credential gone again, and the book's secret-store entry.
    void removeSipAccount(const std::string &user) {
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            core->removeAuthInfo(core->findAuthInfo("", user, "127.0.0.1"));
            for (const auto &account : core->getAccountList())
                core->removeAccount(account);
            QVERIFY(CoreSettings::writeFile(core->getConfig()));
        });
        QTRY_COMPARE(mSecrets.lookUp(key()), QByteArray());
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

    // The book's page opens on the credentials it was saved with: its user name and realm, and that it keeps a
    // password, which the page never holds (also once the secret store has given it). A save that leaves the password
    // field as it is, or empties it, keeps the password, in the SIP core and in the store, and the book synchronises;
    // a wrong password typed is stored, and the server's refusal is told in words, on Save, on the book's page and in
    // the list of books.
    void pageKeepsTheBooksCredentials_data() { savedBookSynchronisesAfterARestart_data(); }
    void pageKeepsTheBooksCredentials() {
        QFETCH(QString, realm);
        QCOMPARE(savedAsNew(realm), QStringLiteral("synchronized"));
        QTRY_COMPARE(bookSecretsInFile(), QStringList()); // the next start has it from the store alone
        QVERIFY(stored("secret"));
        QVERIFY(restarted());
        const QString refused = QStringLiteral("The address book's server refused the user name or password (401).");
        {
            CarddavProxy proxy;
            auto page = bookPage(proxy);
            QVERIFY(page);
            auto core = page->getCore();
            QTRY_COMPARE(shownCredentials(*core), (QVariantList{QStringLiteral("user"), QString(), realm, true}));
            QTRY_COMPARE(bookPassword(), QStringLiteral("secret"));
            QCOMPARE(core->property("password").toString(), QString());
            core->setProperty("username", QStringLiteral("user"));
            QCOMPARE(savedThrough(*core), QStringLiteral("synchronized"));
            QVERIFY(stored("secret"));
            QCOMPARE(bookPassword(), QStringLiteral("secret"));
            QCOMPARE(core->property("syncError").toString(), QString());

            core->setProperty("password", QStringLiteral("typed"));
            core->setProperty("password", QString());
            QCOMPARE(core->property("passwordKept").toBool(), true);
            QCOMPARE(savedThrough(*core), QStringLiteral("synchronized"));
            QCOMPARE(bookPassword(), QStringLiteral("secret"));

            core->setProperty("password", QStringLiteral("wrong"));
            QCOMPARE(savedThrough(*core), refused);
            QTRY_VERIFY(stored("wrong"));
            QCOMPARE(core->property("syncError").toString(), refused);
        }
        {
            // The list of books shows it too, and the page opened anew.
            CarddavProxy proxy;
            auto page = bookPage(proxy);
            QVERIFY(page);
            QCOMPARE(page->getCore()->property("syncError").toString(), refused);
            QCOMPARE(shownCredentials(*page->getCore()),
                     (QVariantList{QStringLiteral("user"), QString(), realm, true}));
        }
        QVERIFY(removedFromItsPage());
        QTRY_COMPARE(mSecrets.lookUp(key()), QByteArray());
    }

    // A synchronisation asked for at the SIP core's start, before the secret store has given the book its password
    // (a contact removed from the book at once, the book's page saved at once), waits for the store's answer and
    // synchronises with the password, where it sent none and failed (401). A contact's change whose synchronisation
    // fails is told on the main window, in words.
    void synchronisationWaitsForTheStore() {
        QCOMPARE(savedAsNew(QString()), QStringLiteral("synchronized"));
        QTRY_VERIFY(stored("secret"));
        QTRY_COMPARE(bookSecretsInFile(), QStringList()); // the next start has it from the store alone
        contactstest::PopupWindow window;
        QVERIFY(window.open());
        auto outcomes = std::make_shared<SyncOutcomes>();
        std::shared_ptr<talvio::FriendList> list;
        std::shared_ptr<CarddavModel> page;
        QStringList saves;
        // The store's answer comes through the GUI thread, which waits until the start is over, after these.
        QVERIFY(mSip.restart([&]() {
            CarddavModel::keepPasswordsInSecretStore();
            list = book();
            if (!list) return;
            list->addListener(outcomes);
            SettingsModel::setCardDAVListForNewFriends(BookName);
            auto contact = mSip.model()->getCore()->createFriend();
            contact->setName("Removed At Once");
            contact->addAddress(talvio::Factory::get()->createAddress("sip:removed@127.0.0.1"));
            list->addFriend(contact);
            auto model = Utils::makeQObject_ptr<FriendModel>(contact);
            model->remove();
            // Saved as its page saves it with the password untouched (the page has not got it yet either).
            page = CarddavModel::create(list);
            QObject::connect(page.get(), &CarddavModel::saved, page.get(), [&saves](bool success, QString message) {
                saves << (success ? QStringLiteral("synchronized") : message);
            });
            page->save(BookName, mBook.toStdString(), "user", "", false, "", true);
        }));
        QVERIFY(list);
        QTRY_COMPARE(saves, QStringList{QStringLiteral("synchronized")});
        QTRY_COMPARE(outcomes->outcomes, (QStringList{QStringLiteral("synchronized"), QStringLiteral("synchronized")}));
        QCOMPARE(window.texts(), QStringList());
        QCOMPARE(bookPassword(), QStringLiteral("secret"));
        mSip.run([&]() { page.reset(); });

        // The server refuses the book's password now: the next contact's removal says so.
        mSip.run([&]() {
            for (const auto &info : mSip.model()->getCore()->getAuthInfoList())
                if (info->getDomain() == mBook.toStdString()) {
                    info->setPassword("not-the-secret");
                    mSip.model()->getCore()->addAuthInfo(info);
                }
            auto contact = mSip.model()->getCore()->createFriend();
            contact->setName("Removed Later");
            contact->addAddress(talvio::Factory::get()->createAddress("sip:later@127.0.0.1"));
            list->addFriend(contact);
            Utils::makeQObject_ptr<FriendModel>(contact)->remove();
        });
        QTRY_COMPARE(outcomes->outcomes.size(), 3);
        QTRY_COMPARE(window.texts(),
                     QStringList{QStringLiteral("The change is kept here, but the address book \u201cTeam\u201d could "
                                                "not be synchronised: The address book's server refused the user name "
                                                "or password (401). It is sent at the book's next synchronisation.")});
        mSip.run([&]() {
            list->removeListener(outcomes);
            SettingsModel::setCardDAVListForNewFriends("");
        });
        QVERIFY(removedFromItsPage());
    }

    // A book that the version before recorded with the SIP account's credential (the account's host and user name,
    // the account's password) is sent none: the server's refusal is told in words where the user changed a contact,
    // on the book's page and in the list of books, whose page does not show the account's credential; the book's own
    // password typed there, it synchronises.
    void upgradedBookToldToGiveItsPassword() {
        std::shared_ptr<talvio::FriendList> list;
        mSip.run([&]() {
            list = addBookRecordedWith(*addSipAccount("user"));
            SettingsModel::setCardDAVListForNewFriends(BookName);
        });
        const QString needed = QStringLiteral("The address book's server asks for a user name and password (401): "
                                              "enter those of the address book on its page in Settings > Contacts.");
        contactstest::PopupWindow window;
        QVERIFY(window.open());
        mSip.run([&]() {
            auto contact = mSip.model()->getCore()->createFriend();
            contact->setName("Removed");
            contact->addAddress(talvio::Factory::get()->createAddress("sip:removed@127.0.0.1"));
            list->addFriend(contact);
            Utils::makeQObject_ptr<FriendModel>(contact)->remove();
        });
        QTRY_COMPARE(
                window.texts(),
                QStringList{QStringLiteral("The change is kept here, but the address book \u201cTeam\u201d could "
                                           "not be synchronised: %1 It is sent at the book's next synchronisation.")
                                    .arg(needed)});
        {
            CarddavProxy proxy;
            auto page = bookPage(proxy);
            QVERIFY(page);
            auto core = page->getCore();
            QCOMPARE(core->property("syncError").toString(), needed);
            QCOMPARE(shownCredentials(*core), (QVariantList{QString(), QString(), QString(), false}));
            core->setProperty("username", QStringLiteral("user"));
            core->setProperty("password", QStringLiteral("secret"));
            QCOMPARE(savedThrough(*core), QStringLiteral("synchronized"));
            QCOMPARE(core->property("syncError").toString(), QString());
        }
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            QCOMPARE(core->findAuthInfo("", "user", "127.0.0.1")->getPassword(), "sip-secret");
            SettingsModel::setCardDAVListForNewFriends("");
        });
        QVERIFY(removedFromItsPage());
        removeSipAccount("user");
    }

    // A book saved at a new address takes its credential and its password along: nothing is left under the old
    // address, in the SIP core, the file or the secret store, and a book saved later at the old address with the same
    // user name replaces nothing of it.
    void movedBookTakesItsCredential() {
        QCOMPARE(savedAsNew(QString()), QStringLiteral("synchronized"));
        QTRY_VERIFY(stored("secret"));
        const QString oldKey = key();
        const QString moved = mBook + QStringLiteral("?moved");
        {
            CarddavProxy proxy;
            auto page = bookPage(proxy);
            QVERIFY(page);
            auto core = page->getCore();
            QTRY_COMPARE(core->property("passwordKept").toBool(), true);
            core->setProperty("uri", moved);
            QCOMPARE(savedThrough(*core), QStringLiteral("synchronized"));
        }
        const QString newKey = QStringLiteral("carddav/%1 user").arg(moved);
        QTRY_COMPARE(mSecrets.lookUp(oldKey), QByteArray());
        QTRY_VERIFY(mSecrets.lookUp(newKey) == "secret" || mSecrets.lookUp(newKey) == QByteArray("secret").toBase64());
        QCOMPARE(bookPassword(), QStringLiteral("(none)"));
        QCOMPARE(secretsInFile("user", moved.toStdString()), QStringList());
        QCOMPARE(bookSecretsInFile(), QStringList{QStringLiteral("none")});
        QVERIFY(restarted());
        QCOMPARE(synchronisedFromItsPage(), QStringLiteral("synchronized"));
        QVERIFY(removedFromItsPage());
        QTRY_COMPARE(mSecrets.lookUp(newKey), QByteArray());
    }

    // A book's credential that the version before kept under the book's host ("127.0.0.1", where a SIP account's
    // look-up of the same user name finds it), named by the book's record, moves under the book's address at the next
    // start, with its password (from the file, or from the secret store's entry under the host) or its digest; one
    // that holds none of them goes, the book recorded as without. The SIP account's own credential there stays.
    void hostCredentialMovesUnderTheBook_data() {
        QTest::addColumn<QString>("realm");
        QTest::addColumn<QString>("password");       // in the file ("" : none there)
        QTest::addColumn<bool>("inStore");           // the store's entry under the host
        QTest::addColumn<QStringList>("bookInFile"); // what the file keeps of it under the book's address then
        QTest::addColumn<QString>("bookPassword");   // the book's credential's password in the SIP core then
        QTest::addColumn<bool>("synchronised");
        QTest::newRow("its password in the file")
                << QString() << QStringLiteral("secret") << false << QStringList() << QStringLiteral("secret") << true;
        QTest::newRow("its password in the store")
                << QString() << QString() << true << QStringList() << QStringLiteral("secret") << true;
        // MD5("user:contacts:secret"); the digest alone does not answer radicale's Basic challenge.
        QTest::newRow("its digest") << QStringLiteral("contacts") << QStringLiteral("secret") << false
                                    << QStringList{QStringLiteral("ha1=833ebbe520a0165f41588f19a54b4bc4")} << QString()
                                    << false;
        QTest::newRow("nothing") << QString() << QString() << false << QStringList{QStringLiteral("none")}
                                 << QStringLiteral("(none)") << false;
    }
    void hostCredentialMovesUnderTheBook() {
        QFETCH(QString, realm);
        QFETCH(QString, password);
        QFETCH(bool, inStore);
        QFETCH(QStringList, bookInFile);
        QFETCH(QString, bookPassword);
        QFETCH(bool, synchronised);
        const QString hostKey = QStringLiteral("carddav/127.0.0.1 user");
        if (inStore) {
            platform::secrets::write(hostKey, "secret", this, [](bool) {});
            QTRY_VERIFY(!mSecrets.lookUp(hostKey).isEmpty());
        }
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            addSipAccount("account");
            auto host = talvio::Factory::get()->createAuthInfo("user", "", password.toStdString(), "",
                                                               realm.toStdString(), "127.0.0.1");
            if (password.isEmpty()) host->setPasswordKeptElsewhere(true); // the file holds neither password nor digest
            core->addAuthInfo(host);
            addBookRecordedWith(*host);
            QVERIFY(CoreSettings::writeFile(core->getConfig()));
        });
        QVERIFY(restarted());
        QTRY_COMPARE(secretsInFile("user", "127.0.0.1"), QStringList{QStringLiteral("none")});
        QTRY_COMPARE(mSecrets.lookUp(hostKey), QByteArray());
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            QVERIFY(!core->findAuthInfo("", "user", "127.0.0.1"));
            QCOMPARE(core->findAuthInfo("", "account", "127.0.0.1")->getPassword(), "sip-secret");
        });
        QCOMPARE(secretsInFile("account", "127.0.0.1"), QStringList{QStringLiteral("passwd=sip-secret")});
        QTRY_COMPARE(this->bookPassword(), bookPassword);
        QTRY_COMPARE(bookSecretsInFile(), bookInFile);
        QCOMPARE(synchronisedFromItsPage() == QStringLiteral("synchronized"), synchronised);
        QVERIFY(removedFromItsPage());
        removeSipAccount("account");
    }

    // A SIP account's credential kept under its registrar's host (a provisioned account whose identity is of another
    // domain), which a book's record of the version before names: it is the account's, so it stays under the host
    // with its password at the next start, nothing of it moves under the book, and the book's server is sent none of
    // it.
    void registrarHostCredentialStaysTheAccounts() {
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(talvio::Factory::get()->createAddress("sip:user@pbx.test"));
            params->setServerAddress(talvio::Factory::get()->createAddress("sip:127.0.0.1"));
            params->enableRegister(false);
            core->addAccount(core->createAccount(params));
            auto credential = talvio::Factory::get()->createAuthInfo("user", "", "sip-secret", "", "", "127.0.0.1");
            core->addAuthInfo(credential);
            addBookRecordedWith(*credential);
            QVERIFY(CoreSettings::writeFile(core->getConfig()));
        });
        const int before = int(mRadicale.credentialsReceived().size());
        QVERIFY(restarted());
        QVERIFY(synchronisedFromItsPage() != QStringLiteral("synchronized"));
        for (const auto &credentials : mRadicale.credentialsReceived().mid(before))
            QVERIFY2(!credentials.contains("sip-secret"), "the SIP account's password reached the book's server");
        mSip.run([&]() {
            auto kept = mSip.model()->getCore()->findAuthInfo("", "user", "127.0.0.1");
            QVERIFY(kept);
            QCOMPARE(kept->getPassword(), "sip-secret");
        });
        QCOMPARE(secretsInFile("user", "127.0.0.1"), QStringList{QStringLiteral("passwd=sip-secret")});
        QCOMPARE(bookSecretsInFile(), QStringList{QStringLiteral("none")});
        QVERIFY(removedFromItsPage());
        removeSipAccount("user");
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
