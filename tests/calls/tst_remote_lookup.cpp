// The name of a caller no contact of the program knows, found in an LDAP directory (a slapd on 127.0.0.1 with a small
// directory, which the program's SIP core, CoreModel on its own thread, reads from its configuration) or in a CardDAV
// address book (radicale on 127.0.0.1, synchronised into the SIP core); a second SIP core on 127.0.0.1 calls as the
// directories' people, or as someone whose name would be a filter of its own.
#include "calls/CallCore.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/LoopbackPorts.hpp"
#include "common/RadicaleServer.hpp"
#include "common/SipCoreThread.hpp"
#include "common/SlapdServer.hpp"
#include "settings/SettingsModel.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
const char *People = R"(dn: uid=dora,dc=ldap,dc=test
objectClass: inetOrgPerson
uid: dora
cn: Dora Directory
sn: Directory
mail: dora@127.0.0.1

dn: uid=eve,dc=ldap,dc=test
objectClass: inetOrgPerson
uid: eve
cn: Eve Everyone
sn: Everyone
mail: eve@127.0.0.1
)";
} // namespace

class TestRemoteLookup : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    slapd::Server mSlapd;
    radicale::Server mRadicale;
    std::shared_ptr<talvio::FriendList> mBook; // the SIP core's list of radicale's address book, once made
    std::shared_ptr<talvio::Core> mPeer;
    QTimer mPeerTimer;
    int mCorePort = 0;

    // The peer calls the core under test as the user (display name given), through an account of that identity; the
    // core's call once it rings here.
    std::shared_ptr<talvio::Call> callAs(const QString &displayName, const QString &user) {
        auto params = mPeer->createAccountParams();
        auto identity = talvio::Address::parse(
                QStringLiteral("\"%1\" <sip:%2@127.0.0.1:%3>").arg(displayName, user).arg(mCorePort).toStdString());
        if (!identity) return nullptr;
        params->setIdentityAddress(identity);
        params->enableRegister(false);
        params->setRoutesAddresses(
                {talvio::Address::parse(QStringLiteral("sip:127.0.0.1:%1").arg(mCorePort).toStdString())});
        auto account = mPeer->createAccount(params);
        mPeer->addAccount(account);
        auto callParams = mPeer->createCallParams(nullptr);
        callParams->setAccount(account);
        auto to = talvio::Address::parse(QStringLiteral("sip:me@127.0.0.1:%1").arg(mCorePort).toStdString());
        if (!mPeer->inviteAddressWithParams(to, callParams)) return nullptr;
        auto call = mSip.ringingCall();
        return call;
    }

    QSharedPointer<CallCore> coreOf(const std::shared_ptr<talvio::Call> &call) {
        QSharedPointer<CallCore> core;
        mSip.run([&]() { core = CallCore::create(call); });
        return core;
    }

    void hangUp() {
        mPeer->terminateAllCalls();
        QTRY_COMPARE(([this]() {
                         int n = 0;
                         mSip.run([&]() { n = mSip.core()->getCallsNb(); });
                         return n;
                     }()),
                     0);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        const QString url = mSlapd.start(mDir.filePath("slapd"), QByteArray(slapd::SuffixEntry) + People,
                                         QStringLiteral("uid=dora,dc=ldap,dc=test"));
        QVERIFY(!url.isEmpty());
        // The directory finds a person by the user name; the calls' lookups ask it with the caller's user name.
        const QByteArray config =
                QByteArray(coretest::LoopbackSip) +
                QStringLiteral("[ldap_0]\nserver=%1\nenabled=1\nuse_tls=0\nbase_object=dc=ldap,dc=test\n"
                               "filter=(uid=%s)\nname_attribute=cn\nsip_attribute=mail\n"
                               "sip_domain=127.0.0.1\ndelay=0\ntimeout=5\nmin_chars=0\n"
                               "[ui]\nusername_only_for_ldap_lookups_in_calls=1\n")
                        .arg(url)
                        .toUtf8();
        QVERIFY(coretest::prepareFolder(mDir, config));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        mSip.run([&]() { mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QFile peer(mDir.filePath("peer.rc"));
        QVERIFY(peer.open(QIODevice::WriteOnly));
        peer.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=%1\n")
                           .arg(mDir.filePath("peer.db"))
                           .toUtf8());
        peer.close();
        mPeer = talvio::Factory::get()->createCore(peer.fileName().toStdString(), "", nullptr);
        QVERIFY(mPeer && mPeer->start() == 0);
        connect(&mPeerTimer, &QTimer::timeout, this, [this]() { mPeer->iterate(); });
        mPeerTimer.start(10);
    }

    void cleanupTestCase() {
        mPeerTimer.stop();
        if (mPeer) mPeer->stop();
        mPeer.reset();
        mBook.reset();
        QVERIFY(mSip.stop());
        mSlapd.stop();
        mRadicale.stop();
    }

    // The two user-name-only settings as given; whether the SIP core's settings took them.
    bool useUsernameOnly(bool ldap, bool cardDav) {
        bool set = false;
        mSip.run([&]() {
            auto settings = SettingsModel::getInstance();
            if (!settings) return;
            settings->setUsernameOnlyForLdapLookupsInCalls(ldap);
            settings->setUsernameOnlyForCardDAVLookupsInCalls(cardDav);
            set = settings->getUsernameOnlyForLdapLookupsInCalls() == ldap &&
                  settings->getUsernameOnlyForCardDAVLookupsInCalls() == cardDav;
        });
        return set;
    }

    // A caller no contact knows shows the name its call gives, then the directory's name for its user name, once.
    void unknownCallerNamedByTheDirectory() {
        auto call = callAs(QStringLiteral("Caller D"), QStringLiteral("dora"));
        QVERIFY(call);
        auto core = coreOf(call);
        QVERIFY(core);
        QSignalSpy renamed(core.get(), &CallCore::remoteNameChanged);
        QCOMPARE(core->getRemoteName(), QStringLiteral("Caller D"));
        QTRY_COMPARE(core->getRemoteName(), QStringLiteral("Dora Directory"));
        QTest::qWait(300);
        QCOMPARE(renamed.count(), 1);
        hangUp();
    }

    // Nobody of that user name: the call keeps its name. A user name that would be a filter of its own ("*" and
    // brackets) is sought as those characters, so it finds nobody either. With the LDAP user-name-only setting off
    // the filter is the whole address, which the directory's filter matches nobody with: a caller the directory knows
    // keeps its name too, also while the CardDAV books are asked for the user name alone.
    void callersTheDirectoryDoesNotName_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("usernameOnly");
        QTest::addColumn<bool>("cardDavUsernameOnly");
        QTest::newRow("unknown") << "frank" << true << false;
        QTest::newRow("star") << "*" << true << false;
        QTest::newRow("filter of its own") << "*)(uid=*" << true << false;
        QTest::newRow("known, setting off") << "eve" << false << false;
        QTest::newRow("known, only the books by user name") << "eve" << false << true;
    }
    void callersTheDirectoryDoesNotName() {
        QFETCH(QString, user);
        QFETCH(bool, usernameOnly);
        QFETCH(bool, cardDavUsernameOnly);
        // Also after a failed check: the next row's call is the only one.
        auto restore = qScopeGuard([&]() {
            hangUp();
            useUsernameOnly(true, false);
        });
        QVERIFY(useUsernameOnly(usernameOnly, cardDavUsernameOnly));
        auto call = callAs(QStringLiteral("Caller X"), user);
        QVERIFY(call);
        auto core = coreOf(call);
        QVERIFY(core);
        QSignalSpy renamed(core.get(), &CallCore::remoteNameChanged);
        QTest::qWait(2000);
        QCOMPARE(renamed.count(), 0);
        QCOMPARE(core->getRemoteName(), QStringLiteral("Caller X"));
    }

    // A caller found in the CardDAV address book alone (no LDAP directory): its contact there has another address
    // with the caller's user name. With the CardDAV user-name-only setting, the user name finds it and names the call;
    // without it the whole address is sought, which names nobody, and the call keeps the name it gives, also while
    // the LDAP directories are asked for the user name alone.
    void callerNamedByTheCardDavBook_data() {
        QTest::addColumn<bool>("usernameOnly");
        QTest::addColumn<bool>("ldapUsernameOnly");
        QTest::addColumn<QString>("name");
        QTest::newRow("user name only") << true << false << "Robert Book";
        QTest::newRow("setting off") << false << false << "Caller R";
        QTest::newRow("setting off, LDAP by user name") << false << true << "Caller R";
    }
    void callerNamedByTheCardDavBook() {
        QFETCH(bool, usernameOnly);
        QFETCH(bool, ldapUsernameOnly);
        QFETCH(QString, name);
        // The book, once: radicale with Robert's card, synchronised into a CardDAV list of the SIP core.
        auto &book = mBook;
        if (!book) {
            const QString base = mRadicale.start(mDir.filePath(QStringLiteral("radicale")));
            QVERIFY2(!base.isEmpty(), "radicale did not start (scripts/setup installs it)");
            QVERIFY(mRadicale.put(QStringLiteral("rob.vcf"),
                                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:rob\r\nFN:Robert Book\r\nN:Book;Robert;;;\r\n"
                                  "IMPP:sip:rob@pbx.test\r\nEND:VCARD\r\n"));
            mSip.run([&]() {
                auto core = mSip.core();
                core->addAuthInfo(
                        talvio::Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
                book = core->createFriendList();
                book->setType(talvio::FriendList::Type::CardDAV);
                book->setDisplayName("Radicale book");
                book->setUri((base + QLatin1String(radicale::Book)).toStdString());
                core->addFriendList(book);
                book->synchronizeFriendsFromServer();
            });
            auto synchronised = [&]() {
                bool found = false;
                mSip.run([&]() { found = book->findFriendByUri("sip:rob@pbx.test") != nullptr; });
                return found;
            };
            QTRY_VERIFY_WITH_TIMEOUT(synchronised(), 30000);
        }
        // No LDAP directory while the call comes: the book is the only one to ask.
        std::list<std::shared_ptr<talvio::RemoteContactDirectory>> directories;
        mSip.run([&]() {
            directories = mSip.core()->getRemoteContactDirectories();
            for (const auto &directory : directories)
                mSip.core()->removeRemoteContactDirectory(directory);
        });
        auto restore = qScopeGuard([&]() {
            hangUp();
            mSip.run([&]() {
                for (const auto &directory : directories)
                    mSip.core()->addRemoteContactDirectory(directory);
            });
            useUsernameOnly(true, false);
        });
        QVERIFY(useUsernameOnly(ldapUsernameOnly, usernameOnly));
        auto call = callAs(QStringLiteral("Caller R"), QStringLiteral("rob"));
        QVERIFY(call);
        auto core = coreOf(call);
        QVERIFY(core);
        QSignalSpy renamed(core.get(), &CallCore::remoteNameChanged);
        if (usernameOnly) {
            QTRY_COMPARE_WITH_TIMEOUT(core->getRemoteName(), name, 10000);
            QTest::qWait(300);
            QCOMPARE(renamed.count(), 1);
        } else {
            QTest::qWait(2000);
            QCOMPARE(renamed.count(), 0);
            QCOMPARE(core->getRemoteName(), name);
        }
    }
};

QTEST_MAIN(TestRemoteLookup)
#include "tst_remote_lookup.moc"
