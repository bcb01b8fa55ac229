// The LDAP directory model and the CardDAV address-book model, core and list, against a real SIP core run by
// CoreModel on its own thread and the test's CardDAV server on 127.0.0.1; credentials kept from plain http.
#include "bridge/Thread.hpp"
#include "contacts/CarddavCore.hpp"
#include "contacts/CarddavGui.hpp"
#include "contacts/CarddavList.hpp"
#include "contacts/CarddavModel.hpp"
#include "contacts/CarddavProxy.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/LdapGui.hpp"
#include "contacts/LdapModel.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <clocale>

class TestContactsDirectories : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    contactstest::SipCoreThread mSip;
    QProcess mServer;
    QString mUrl;
    QDir mBooks;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    // The credentials the SIP core keeps for that user on this machine's servers.
    // Whether a credential is kept for the test's server: for its host, or for a book's address there (where a book
    // saved here keeps its own).
    bool ofTheServer(const talvio::AuthInfo &info) const {
        return info.getDomain() == "127.0.0.1" || QString::fromStdString(info.getDomain()).startsWith(mUrl);
    }
    std::list<std::shared_ptr<const talvio::AuthInfo>> credentialsOf(const std::string &user) {
        std::list<std::shared_ptr<const talvio::AuthInfo>> found;
        runOnSipThread([&]() {
            for (const auto &info : mSip.model()->getCore()->getAuthInfoList())
                if (info->getUsername() == user && ofTheServer(*info)) found.push_back(info->clone());
        });
        return found;
    }

    // The core of a new address book, which comes from the SIP-core thread (null when it does not come in 5 s).
    static CarddavCore *madeCore(CarddavGui &gui) {
        if (!gui.getCore()) QSignalSpy(&gui, &CarddavGui::coreChanged).wait(5000);
        return gui.getCore();
    }

private Q_SLOTS:
    void initTestCase() {
        // The texts the user reads, in English.
        QVERIFY(contactstest::readInEnglish(this));
        QVERIFY(mDir.isValid());
        QVERIFY(mSip.start(mDir));
        QDir().mkpath(mDir.filePath("books"));
        mBooks = QDir(mDir.filePath("books"));
        QFile card(mBooks.filePath("ann.vcf"));
        QVERIFY(card.open(QIODevice::WriteOnly));
        card.write("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:ann\r\nFN:Ann Book\r\nIMPP:sip:ann@pbx.test\r\nEND:VCARD\r\n");
        card.close();
        const QString script = qEnvironmentVariable("BREVANE_TEST_SOURCE_DIR") + "/tests/talvio/carddav_server.py";
        mServer.start("/usr/bin/python3", {script, mBooks.path()});
        QVERIFY(mServer.waitForStarted());
        QVERIFY(mServer.waitForReadyRead(10000));
        mUrl = QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromUtf8(mServer.readLine()).trimmed());
    }

    void cleanupTestCase() {
        mServer.closeWriteChannel();
        if (!mServer.waitForFinished(3000)) mServer.kill();
        QVERIFY(mSip.stop());
    }

    // A new LDAP directory or address book asked for while the SIP core is stopped (a provisioning refresh restarts
    // it) is made once the SIP core has started again, instead of its editor staying "preparing" for good.
    void directoryAskedWhileTheCoreIsStopped() {
        runOnSipThread([this]() { mSip.model()->stop(); });
        LdapGui ldap;
        CarddavGui carddav;
        QSignalSpy ldapMade(&ldap, &LdapGui::coreChanged), carddavMade(&carddav, &CarddavGui::coreChanged);
        runOnSipThread([]() {}); // both requests taken there
        QCoreApplication::processEvents();
        QVERIFY(!ldap.getCore());
        QVERIFY(!carddav.getCore());
        bool started = false;
        runOnSipThread([&]() { started = mSip.model()->start(); });
        QVERIFY(started);
        QVERIFY(ldapMade.count() > 0 || ldapMade.wait(5000));
        QVERIFY(carddavMade.count() > 0 || carddavMade.wait(5000));
        QVERIFY(ldap.getCore());
        QVERIFY(carddav.getCore());
        QCOMPARE(ldap.getCore()->getLimit(), 50); // a new directory's defaults
    }

    // A new directory has the usual defaults and is not searched until saved; a save carries every value of the
    // directory it replaces (enabled flag, delay and server address among them) and drops the local LDAP copies.
    void ldapSaveKeepsValues() {
        runOnSipThread([this]() {
            auto core = mSip.model()->getCore();
            auto model = Utils::makeQObject_ptr<LdapModel>(nullptr);
            QVERIFY(model->getEnabled());
            QVERIFY(model->getTls());
            QCOMPARE(model->getDelay(), 2000);
            QCOMPARE(model->getTimeout(), 5);
            QCOMPARE(model->getLimit(), 50);
            QCOMPARE(model->getMinCharacters(), 0);
            QVERIFY(core->getRemoteContactDirectories().empty());

            QSignalSpy changed(model.get(), &LdapModel::serverUrlChanged);
            model->setServerUrl("ldap://127.0.0.1:3890");
            model->setServerUrl("ldap://127.0.0.1:3890");
            QCOMPARE(changed.count(), 1);
            model->setDelay(750);
            model->setLimit(-3); // refused by the unsigned value: 0
            QCOMPARE(model->getLimit(), 0);
            model->setEnabled(false);
            auto ldapFriends = core->createFriendList();
            ldapFriends->setDisplayName("ldap_friends");
            core->addFriendList(ldapFriends);

            QSignalSpy saved(model.get(), &LdapModel::saved);
            model->save();
            QCOMPARE(saved.count(), 1);
            const auto dirs = core->getRemoteContactDirectories();
            QCOMPARE(dirs.size(), size_t(1));
            QCOMPARE(QString::fromStdString(dirs.front()->getServerUrl()), QStringLiteral("ldap://127.0.0.1:3890"));
            QCOMPARE(dirs.front()->getDelay(), 750u);
            QVERIFY(!dirs.front()->enabled());
            QVERIFY(!core->getFriendListByName("ldap_friends"));

            // Debug saves before it reports its change.
            QStringList order;
            QObject receiver; // the model goes later, on this thread's loop
            connect(model.get(), &LdapModel::saved, &receiver, [&] { order << "saved"; });
            connect(model.get(), &LdapModel::debugChanged, &receiver, [&] { order << "debug"; });
            model->setDebug(true);
            QCOMPARE(order, (QStringList{"saved", "debug"}));
            QCOMPARE(core->getRemoteContactDirectories().size(), size_t(1));

            model->remove();
            QVERIFY(core->getRemoteContactDirectories().empty());
            model->save();
            QCOMPARE(core->getRemoteContactDirectories().size(), size_t(1));
            QCOMPARE(QString::fromStdString(core->getRemoteContactDirectories().front()->getServerUrl()),
                     QStringLiteral("ldap://127.0.0.1:3890"));
            model->remove();
        });
    }

    // A new address book saved from its page: credentials scoped to the server, the list made and synchronised,
    // started then saved reported on the GUI thread, the setting for new contacts written; listed afterwards.
    void carddavBookSavedAndListed() {
        auto gui = std::make_unique<CarddavGui>();
        auto core = madeCore(*gui);
        QVERIFY(core);
        QVERIFY(!core->isValid());
        core->setProperty("displayName", "Team");
        core->setProperty("uri", mUrl);
        core->setProperty("username", "user");
        core->setProperty("password", "secret");
        core->setProperty("realm", "contacts");
        core->setProperty("storeNewFriendsInIt", true);
        QVERIFY(core->isValid());
        QSignalSpy uriChanged(core, &CarddavCore::uriChanged);
        QSignalSpy started(core, &CarddavCore::syncStarted);
        QSignalSpy saved(core, &CarddavCore::saved);
        core->save();
        QCOMPARE(uriChanged.count(), 0);
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(started.count(), 1);
        QVERIFY2(saved.at(0).at(0).toBool(), qPrintable(saved.at(0).at(1).toString()));

        runOnSipThread([this]() {
            auto list = mSip.model()->getCore()->getFriendListByName("Team");
            QVERIFY(list);
            QCOMPARE(list->getType(), talvio::FriendList::Type::CardDAV);
            QCOMPARE(list->getFriends().size(), size_t(1));
            auto forNew = SettingsModel::getCardDAVListForNewFriends();
            QVERIFY(forNew);
            QCOMPARE(forNew->getDisplayName(), std::string("Team"));
            int scoped = 0;
            for (const auto &info : mSip.model()->getCore()->getAuthInfoList())
                if (info->getUsername() == "user" && info->getDomain() == mUrl.toStdString()) ++scoped;
            QCOMPARE(scoped, 1);
        });

        CarddavProxy proxy;
        QTRY_COMPARE(proxy.getCount(), 1);
        auto row = proxy.data(proxy.index(0, 0)).value<CarddavGui *>();
        QVERIFY(row);
        QCOMPARE(row->getCore()->getDisplayName(), QStringLiteral("Team"));
        delete row;

        // Removing the book takes the list and its credentials out of the core; the list follows.
        core->remove();
        QTRY_COMPARE(proxy.getCount(), 0);
        runOnSipThread([this]() {
            QVERIFY(!mSip.model()->getCore()->getFriendListByName("Team"));
            for (const auto &info : mSip.model()->getCore()->getAuthInfoList())
                QVERIFY(!ofTheServer(*info));
        });
    }

    // The books listed by display name as the language of LC_COLLATE orders names, the contacts' order: a small
    // letter, a capital and a letter with a diacritic among the others, every script in its place (in Russian the
    // Cyrillic name first); removing what the proxy shows takes every book out of the SIP core.
    void carddavBooksSortedAndRemoved_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("order");
        const QStringList latin{"alpha", "Alpha", "Ärzte", "beta", "Équipe", "personal", "Work", "Zeta"};
        const QString cyrillic = QStringLiteral("Команда");
        QTest::newRow("German") << "de_DE.UTF-8" << latin + QStringList{cyrillic};
        QTest::newRow("French") << "fr_FR.UTF-8" << latin + QStringList{cyrillic};
        QTest::newRow("English") << "en_US.UTF-8" << latin + QStringList{cyrillic};
        QTest::newRow("Russian") << "ru_RU.UTF-8" << QStringList{cyrillic} + latin;
    }
    void carddavBooksSortedAndRemoved() {
        QFETCH(QString, locale);
        QFETCH(QStringList, order);
        const std::string before = std::setlocale(LC_COLLATE, nullptr);
        // A row that fails leaves the next one no book of its own.
        auto restore = qScopeGuard([&] {
            std::setlocale(LC_COLLATE, before.c_str());
            runOnSipThread([this]() {
                auto core = mSip.model()->getCore();
                for (const auto &list : core->getFriendsLists())
                    if (list->getType() == talvio::FriendList::Type::CardDAV) core->removeFriendList(list);
            });
        });
        if (!std::setlocale(LC_COLLATE, locale.toLatin1().constData()))
            QFAIL(qPrintable("the locale " + locale + " is missing (scripts/setup --tests generates it)"));
        runOnSipThread([&]() {
            auto core = mSip.model()->getCore();
            // Added in another order than the expected one.
            for (int i = 0; i < order.size(); ++i) {
                auto list = core->createFriendList();
                list->setType(talvio::FriendList::Type::CardDAV);
                list->setDisplayName(order[(i * 4 + 3) % order.size()].toStdString());
                core->addFriendList(list);
            }
            if (!core->getFriendListByName("not a book")) {
                auto other = core->createFriendList();
                other->setDisplayName("not a book");
                core->addFriendList(other);
            }
        });
        CarddavProxy proxy;
        QTRY_COMPARE(proxy.getCount(), order.size());
        QStringList names;
        for (int i = 0; i < proxy.rowCount(); ++i) {
            std::unique_ptr<CarddavGui> row(proxy.data(proxy.index(i, 0)).value<CarddavGui *>());
            names << row->getCore()->getDisplayName();
        }
        QCOMPARE(names, order);
        proxy.removeEntriesWithFilter();
        QCOMPARE(proxy.getCount(), 0);
        runOnSipThread([this]() {
            int books = 0;
            for (const auto &list : mSip.model()->getCore()->getFriendsLists())
                if (list->getType() == talvio::FriendList::Type::CardDAV) ++books;
            QCOMPARE(books, 0);
            QVERIFY(mSip.model()->getCore()->getFriendListByName("not a book"));
        });
    }

    // A user name or password with a plain http address of another machine is refused with its reason before
    // anything is stored: no address book, no credentials, no synchronisation. This machine's own addresses may
    // be plain http.
    void carddavCredentialsNeedHttps_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::newRow("password") << "http://contacts.example/dav/"
                                  << "user"
                                  << "secret" << true;
        QTest::newRow("user name only") << "http://contacts.example/dav/"
                                        << "user"
                                        << "" << true;
        QTest::newRow("password only") << "http://contacts.example:8080/dav/"
                                       << ""
                                       << "secret" << true;
        QTest::newRow("upper-case scheme") << "HTTP://contacts.example/dav/"
                                           << "user"
                                           << "secret" << true;
        QTest::newRow("another loopback name") << "http://127.0.0.2:1/dav/"
                                               << "user"
                                               << "secret" << true;
        QTest::newRow("this machine") << "http://127.0.0.1:1/dav/"
                                      << "user"
                                      << "secret" << false;
        QTest::newRow("this machine, IPv6") << "http://[::1]:1/dav/"
                                            << "user"
                                            << "secret" << false;
    }
    void carddavCredentialsNeedHttps() {
        QFETCH(QString, uri);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        auto gui = std::make_unique<CarddavGui>();
        auto core = madeCore(*gui);
        core->setProperty("displayName", "Clear");
        core->setProperty("uri", uri);
        core->setProperty("username", username);
        core->setProperty("password", password);
        core->setProperty("realm", "contacts");
        QSignalSpy started(core, &CarddavCore::syncStarted);
        QSignalSpy saved(core, &CarddavCore::saved);
        core->save();
        QTRY_COMPARE(saved.count(), 1);
        QVERIFY(!saved.at(0).at(0).toBool());
        QTest::qWait(100);
        const QString why = saved.at(0).at(1).toString();
        QCOMPARE(why == QCoreApplication::translate("CarddavModel", "carddav_credentials_need_https_error"), refused);
        QCOMPARE(started.count(), refused ? 0 : 1);
        runOnSipThread([&]() {
            auto sip = mSip.model()->getCore();
            auto list = sip->getFriendListByName("Clear");
            QCOMPARE(bool(list), !refused);
            if (list) sip->removeFriendList(list);
            int kept = 0;
            for (const auto &info : sip->getAuthInfoList())
                if (info->getUsername() == "user" && info->getRealm() == "contacts") {
                    ++kept;
                    sip->removeAuthInfo(info);
                }
            QCOMPARE(kept, refused || username.isEmpty() ? 0 : 1);
        });
    }

    // Two address books of an earlier version on one server, beside a credential the SIP core keeps for its host: no
    // record says whose it is, so neither removal takes it.
    void carddavEarlierBooksOfOneServerRemoved() {
        runOnSipThread([this]() {
            auto sip = mSip.model()->getCore();
            for (const char *name : {"Home", "Office"}) {
                auto list = sip->createFriendList();
                list->setType(talvio::FriendList::Type::CardDAV);
                list->setDisplayName(name);
                list->setUri((mUrl + QString::fromLatin1(name) + QLatin1Char('/')).toStdString());
                sip->addFriendList(list);
            }
            sip->addAuthInfo(
                    talvio::Factory::get()->createAuthInfo("shared", "", "secret", "", "contacts", "127.0.0.1"));
        });
        CarddavProxy proxy;
        QTRY_COMPARE(proxy.getCount(), 2);
        std::unique_ptr<CarddavGui> first(proxy.data(proxy.index(0, 0)).value<CarddavGui *>());
        first->getCore()->remove();
        QTRY_COMPARE(proxy.getCount(), 1);
        QCOMPARE(credentialsOf("shared").size(), size_t(1));
        std::unique_ptr<CarddavGui> last(proxy.data(proxy.index(0, 0)).value<CarddavGui *>());
        last->getCore()->remove();
        QTRY_COMPARE(proxy.getCount(), 0);
        QCOMPARE(credentialsOf("shared").size(), size_t(1));
        runOnSipThread([this]() {
            auto sip = mSip.model()->getCore();
            for (const auto &info : sip->getAuthInfoList())
                if (info->getUsername() == "shared") sip->removeAuthInfo(info);
        });
    }

    // Removing a book of an earlier run takes out its own credentials only: whatever else the SIP core keeps for its
    // server (the provisioning user's, an upload service's) stays. A book saved here is known by the credentials it
    // was saved with (none when it was saved without any); one saved by an earlier version, which kept no record of
    // them, takes none: what its host has may be another service's.
    void carddavRemovalTakesTheBookOwnCredentialsOnly_data() {
        QTest::addColumn<bool>("savedHere");
        QTest::addColumn<bool>("withCredentials");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("saved here, beside the provisioning user and another service")
                << true << true << QStringList{"tenant", "uploads"} << QStringList{"tenant", "uploads"};
        QTest::newRow("saved here without credentials, beside another service")
                << true << false << QStringList{"uploads"} << QStringList{"uploads"};
        QTest::newRow("saved earlier, beside the provisioning user")
                << false << true << QStringList{"tenant"} << QStringList{"own", "tenant"};
        QTest::newRow("saved earlier, beside another service")
                << false << true << QStringList{"uploads"} << QStringList{"own", "uploads"};
        QTest::newRow("saved earlier without credentials, beside another service")
                << false << false << QStringList{"uploads"} << QStringList{"uploads"};
    }
    void carddavRemovalTakesTheBookOwnCredentialsOnly() {
        QFETCH(bool, savedHere);
        QFETCH(bool, withCredentials);
        QFETCH(QStringList, others);
        QFETCH(QStringList, kept);
        const auto users = [this]() {
            QStringList found;
            runOnSipThread([&]() {
                for (const auto &info : mSip.model()->getCore()->getAuthInfoList())
                    if (ofTheServer(*info)) found << QString::fromStdString(info->getUsername());
            });
            found.sort();
            return found;
        };
        runOnSipThread([&]() {
            auto sip = mSip.model()->getCore();
            sip->getConfig()->setString("app", "provisioning_username", "tenant");
            for (const QString &user : others)
                sip->addAuthInfo(
                        talvio::Factory::get()->createAuthInfo(user.toStdString(), user.toStdString(), "secret", "",
                                                               user == "tenant" ? "PBX" : "files", "127.0.0.1"));
        });
        if (savedHere) {
            auto gui = std::make_unique<CarddavGui>();
            auto core = madeCore(*gui);
            QVERIFY(core);
            core->setProperty("displayName", "Own");
            core->setProperty("uri", mUrl + QStringLiteral("own/"));
            if (withCredentials) {
                core->setProperty("username", "own");
                core->setProperty("password", "secret");
                core->setProperty("realm", "contacts");
            }
            QSignalSpy saved(core, &CarddavCore::saved);
            core->save();
            QTRY_COMPARE(saved.count(), 1);
        } else {
            runOnSipThread([this]() {
                auto sip = mSip.model()->getCore();
                auto list = sip->createFriendList();
                list->setType(talvio::FriendList::Type::CardDAV);
                list->setDisplayName("Own");
                list->setUri((mUrl + QStringLiteral("own/")).toStdString());
                sip->addFriendList(list);
            });
            if (withCredentials)
                runOnSipThread([this]() {
                    mSip.model()->getCore()->addAuthInfo(
                            talvio::Factory::get()->createAuthInfo("own", "", "secret", "", "contacts", "127.0.0.1"));
                });
        }
        QStringList all = others;
        if (withCredentials) all << QStringLiteral("own");
        all.sort();
        QCOMPARE(users(), all);
        // The next run's page: the book as the list gives it.
        CarddavProxy proxy;
        QTRY_COMPARE(proxy.getCount(), 1);
        std::unique_ptr<CarddavGui> row(proxy.data(proxy.index(0, 0)).value<CarddavGui *>());
        row->getCore()->remove();
        QTRY_COMPARE(proxy.getCount(), 0);
        QCOMPARE(users(), kept);
        runOnSipThread([this]() {
            auto sip = mSip.model()->getCore();
            sip->getConfig()->cleanEntry("app", "provisioning_username");
            for (const auto &info : sip->getAuthInfoList())
                if (ofTheServer(*info)) sip->removeAuthInfo(info);
            // Nor is the book's record of them left.
            for (const auto &key : sip->getConfig()->getKeysNamesList("carddav_credentials"))
                QVERIFY2(!QUrl::fromPercentEncoding(QByteArray::fromStdString(key)).endsWith("/own/"), key.c_str());
        });
    }

    // A book on the SIP account's host whose record, written by an earlier version that kept a book's credential for
    // its host, names the account's credential (the account's user name and realm): it is the account's, which the
    // account's registration and services take. Neither the book's removal nor its save with another user name takes
    // it from the account.
    void carddavRecordOfTheAccountsCredential_data() {
        QTest::addColumn<bool>("removed"); // else saved with another user name
        QTest::newRow("removed") << true;
        QTest::newRow("saved with another user name") << false;
    }
    void carddavRecordOfTheAccountsCredential() {
        QFETCH(bool, removed);
        const std::string uri = (mUrl + QStringLiteral("own/")).toStdString();
        runOnSipThread([&]() {
            auto sip = mSip.model()->getCore();
            auto params = sip->createAccountParams();
            QCOMPARE(params->setIdentityAddress(talvio::Factory::get()->createAddress("sip:erin@127.0.0.1")), 0);
            params->enableRegister(false);
            QCOMPARE(sip->addAccount(sip->createAccount(params)), 0);
            auto account = talvio::Factory::get()->createAuthInfo("erin", "", "sip-secret", "", "PBX", "127.0.0.1");
            sip->addAuthInfo(account);
            auto list = sip->createFriendList();
            list->setType(talvio::FriendList::Type::CardDAV);
            list->setDisplayName("Own");
            list->setUri(uri);
            sip->addFriendList(list);
            sip->getConfig()->setString(talvio::CardDavCredentialsSection, talvio::cardDavCredentialsKey(uri),
                                        talvio::cardDavCredentialsRecord(*account));
        });
        CarddavProxy proxy;
        QTRY_COMPARE(proxy.getCount(), 1);
        std::unique_ptr<CarddavGui> row(proxy.data(proxy.index(0, 0)).value<CarddavGui *>());
        if (removed) {
            row->getCore()->remove();
            QTRY_COMPARE(proxy.getCount(), 0);
        } else {
            auto core = row->getCore();
            core->setProperty("username", "own");
            core->setProperty("password", "secret");
            QSignalSpy saved(core, &CarddavCore::saved);
            core->save();
            QTRY_COMPARE(saved.count(), 1);
        }
        QString kept = QStringLiteral("(none)");
        runOnSipThread([&]() {
            auto sip = mSip.model()->getCore();
            if (const auto info = sip->findAuthInfo("PBX", "erin", "127.0.0.1"))
                kept = QString::fromStdString(info->getPassword());
            for (const auto &account : sip->getAccountList())
                sip->removeAccount(account);
            for (const auto &info : sip->getAuthInfoList())
                if (ofTheServer(*info)) sip->removeAuthInfo(info);
            if (auto list = sip->getFriendListByName("Own")) sip->removeFriendList(list);
            sip->getConfig()->cleanEntry(talvio::CardDavCredentialsSection, talvio::cardDavCredentialsKey(uri));
        });
        QCOMPARE(kept, QStringLiteral("sip-secret"));
    }

    // A save that the configuration file does not take gives back what that save replaced, and nothing else: after
    // two saves with new passwords (whatever the server says of them), a save without credentials on a file that
    // cannot be written leaves the book's credentials as the last save gave them, not those of the first.
    void carddavUnwrittenSaveKeepsTheLastCredentials() {
        auto gui = std::make_unique<CarddavGui>();
        auto core = madeCore(*gui);
        QVERIFY(core);
        core->setProperty("displayName", "Again");
        core->setProperty("uri", mUrl);
        core->setProperty("username", "again");
        core->setProperty("realm", "contacts");
        for (const char *password : {"first", "second"}) {
            core->setProperty("password", password);
            QSignalSpy saved(core, &CarddavCore::saved);
            core->save();
            QTRY_COMPARE(saved.count(), 1);
        }
        auto kept = credentialsOf("again");
        QCOMPARE(kept.size(), size_t(1));
        const std::string last = kept.front()->getHa1();
        QVERIFY(!last.empty());

        std::string path;
        runOnSipThread([&]() { path = mSip.model()->getCore()->getConfig()->getPath(); });
        const QString file = QString::fromStdString(path), aside = file + QStringLiteral(".kept");
        QVERIFY(QFile::rename(file, aside) && QDir().mkdir(file));
        core->setProperty("username", "");
        core->setProperty("password", "");
        core->setProperty("realm", "");
        QSignalSpy refused(core, &CarddavCore::saved);
        QSignalSpy started(core, &CarddavCore::syncStarted);
        core->save();
        QTRY_COMPARE(refused.count(), 1);
        QVERIFY(QDir().rmdir(file) && QFile::rename(aside, file));
        QVERIFY(!refused.at(0).at(0).toBool());
        // Refused for the file: the book was not synchronized again.
        QCOMPARE(started.count(), 0);
        kept = credentialsOf("again");
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept.front()->getHa1(), last);

        core->remove();
        QTRY_VERIFY(credentialsOf("again").empty());
        runOnSipThread([this]() { QVERIFY(!mSip.model()->getCore()->getFriendListByName("Again")); });
    }

    // A removal that the configuration file refuses keeps the LDAP server or the address book, and the main window
    // says why: read on the GUI thread, where the windows live, also when the removal ran on the SIP core's.
    void refusedRemovalToldOnTheMainWindow_data() {
        QTest::addColumn<bool>("ldap");
        QTest::newRow("LDAP server") << true;
        QTest::newRow("address book") << false;
    }
    void refusedRemovalToldOnTheMainWindow() {
        QFETCH(bool, ldap);
        contactstest::PopupWindow window;
        QVERIFY(window.open());
        std::shared_ptr<LdapModel> directory;
        auto gui = std::make_unique<CarddavGui>();
        CarddavCore *book = nullptr;
        if (ldap) {
            runOnSipThread([&]() {
                directory = Utils::makeQObject_ptr<LdapModel>(nullptr);
                directory->setServerUrl("ldap://127.0.0.1:3891");
                QVERIFY(directory->save());
            });
        } else {
            book = madeCore(*gui);
            QVERIFY(book);
            book->setProperty("displayName", "Kept");
            book->setProperty("uri", mUrl);
            book->setProperty("username", "kept");
            book->setProperty("password", "secret");
            book->setProperty("realm", "contacts");
            QSignalSpy saved(book, &CarddavCore::saved);
            book->save();
            QTRY_COMPARE(saved.count(), 1);
        }
        std::string path;
        runOnSipThread([&]() { path = mSip.model()->getCore()->getConfig()->getPath(); });
        const QString file = QString::fromStdString(path), aside = file + QStringLiteral(".kept");
        QVERIFY(QFile::rename(file, aside) && QDir().mkdir(file));
        auto restore = qScopeGuard([&]() { QVERIFY(QDir().rmdir(file) && QFile::rename(aside, file)); });
        if (ldap)
            runOnSipThread([&]() { directory->remove(); });
        else
            book->remove();
        QTRY_COMPARE(window.texts().size(), 1);
        QCOMPARE(window.texts().first(),
                 (ldap ? QStringLiteral("The LDAP server was not deleted: the configuration file %1 could not be "
                                        "written.")
                       : QStringLiteral("The address book was not deleted: the configuration file %1 could not be "
                                        "written."))
                         .arg(file));
        QCOMPARE(window.readers(), QSet<QThread *>{QThread::currentThread()});
        runOnSipThread([&]() {
            auto core = mSip.model()->getCore();
            if (ldap) {
                QCOMPARE(core->getRemoteContactDirectories().size(), size_t(1));
            } else {
                QVERIFY(core->getFriendListByName("Kept"));
            }
        });
        restore.dismiss();
        QVERIFY(QDir().rmdir(file) && QFile::rename(aside, file));
        if (ldap) {
            runOnSipThread([&]() {
                directory->remove();
                QVERIFY(mSip.model()->getCore()->getRemoteContactDirectories().empty());
                directory.reset();
            });
        } else {
            book->remove();
            runOnSipThread([]() {});
            QTRY_VERIFY(credentialsOf("kept").empty());
        }
    }

    // While the SIP core is away (stopped for a restart, gone at quit) an address book is neither saved nor removed,
    // and the page hears why; the list of books keeps its rows; an LDAP server is not removed either.
    void booksWhileTheCoreIsAway() {
        auto gui = std::make_unique<CarddavGui>();
        auto book = madeCore(*gui);
        QVERIFY(book);
        book->setProperty("displayName", "Away");
        book->setProperty("uri", mUrl);
        {
            QSignalSpy saved(book, &CarddavCore::saved);
            book->save();
            QTRY_COMPARE(saved.count(), 1);
        }
        std::shared_ptr<LdapModel> directory;
        runOnSipThread([&]() {
            directory = Utils::makeQObject_ptr<LdapModel>(nullptr);
            directory->setServerUrl("ldap://127.0.0.1:3892");
            QVERIFY(directory->save());
        });
        CarddavProxy proxy;
        QTRY_COMPARE(proxy.getCount(), 1);
        contactstest::PopupWindow window;
        QVERIFY(window.open());

        runOnSipThread([this]() { mSip.model()->stop(); });
        auto restart = qScopeGuard([this]() {
            bool started = false;
            runOnSipThread([&]() { started = mSip.model()->start(); });
            QVERIFY(started);
        });
        QSignalSpy refused(book, &CarddavCore::saved);
        book->save();
        QTRY_COMPARE(refused.count(), 1);
        QVERIFY(!refused.at(0).at(0).toBool());
        QCOMPARE(refused.at(0).at(1).toString(),
                 QStringLiteral("the phone connection is restarting, so the address book was not saved"));
        book->remove();
        runOnSipThread([&]() { directory->remove(); });
        QTRY_COMPARE(window.texts().size(), 2);
        QCOMPARE(window.texts(),
                 (QStringList{"The address book was not deleted: the phone connection is restarting. Try again in a "
                              "moment.",
                              "The LDAP server was not deleted: the phone connection is restarting. Try again in a "
                              "moment."}));
        QCOMPARE(proxy.getCount(), 1);
        // A list made meanwhile lists nothing until the SIP core is back.
        CarddavProxy meanwhile;
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
        QCOMPARE(meanwhile.getCount(), 0);

        restart.dismiss();
        bool started = false;
        runOnSipThread([&]() { started = mSip.model()->start(); });
        QVERIFY(started);
        runOnSipThread([&]() {
            auto core = mSip.model()->getCore();
            QVERIFY(core->getFriendListByName("Away"));
            QCOMPARE(core->getRemoteContactDirectories().size(), size_t(1));
        });
        CarddavProxy again;
        QTRY_COMPARE(again.getCount(), 1);
        std::unique_ptr<CarddavGui> row(again.data(again.index(0, 0)).value<CarddavGui *>());
        row->getCore()->remove();
        QTRY_COMPARE(again.getCount(), 0);
        runOnSipThread([&]() {
            auto core = mSip.model()->getCore();
            for (const auto &kept : core->getRemoteContactDirectories())
                core->removeRemoteContactDirectory(kept);
            QVERIFY(CoreSettings::writeFile(core->getConfig()));
            directory.reset();
        });
    }

    // An address without a scheme becomes an https one; a failing synchronisation is reported as such.
    void carddavFailureReported() {
        auto gui = std::make_unique<CarddavGui>();
        auto core = madeCore(*gui);
        QVERIFY(core);
        core->setProperty("displayName", "Nowhere");
        core->setProperty("uri", "127.0.0.1:1/books/");
        QSignalSpy uriChanged(core, &CarddavCore::uriChanged);
        QSignalSpy saved(core, &CarddavCore::saved);
        core->save();
        QCOMPARE(uriChanged.count(), 1);
        QCOMPARE(core->getUri(), QStringLiteral("https://127.0.0.1:1/books/"));
        QTRY_COMPARE(saved.count(), 1);
        QVERIFY(!saved.at(0).at(0).toBool());
        runOnSipThread([this]() {
            auto list = mSip.model()->getCore()->getFriendListByName("Nowhere");
            QVERIFY(list);
            QVERIFY(list->getFriends().empty());
            mSip.model()->getCore()->removeFriendList(list);
        });
    }
};

QTEST_MAIN(TestContactsDirectories)
#include "tst_contacts_directories.moc"
