// The name of a caller no contact of the program knows, found in an LDAP directory: a slapd on 127.0.0.1 with a small
// directory, the program's SIP core (CoreModel on its own thread) reading it from its configuration, and a second SIP
// core on 127.0.0.1 that calls as the directory's people, or as someone whose name would be a filter of its own.
#include "calls/CallCore.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/LoopbackPorts.hpp"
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
        QVERIFY(mSip.stop());
        mSlapd.stop();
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
    // brackets) is sought as those characters, so it finds nobody either. With the user-name-only setting off the
    // filter would be the whole address and no source is asked: a caller the directory knows keeps its name too.
    void callersTheDirectoryDoesNotName_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("usernameOnly");
        QTest::newRow("unknown") << "frank" << true;
        QTest::newRow("star") << "*" << true;
        QTest::newRow("filter of its own") << "*)(uid=*" << true;
        QTest::newRow("known, setting off") << "eve" << false;
    }
    void callersTheDirectoryDoesNotName() {
        QFETCH(QString, user);
        QFETCH(bool, usernameOnly);
        bool set = false;
        auto setUsernameOnly = [&](bool on) {
            mSip.run([&]() {
                auto settings = SettingsModel::getInstance();
                if (settings) settings->setUsernameOnlyForLdapLookupsInCalls(on);
                set = settings && settings->getUsernameOnlyForLdapLookupsInCalls() == on;
            });
        };
        setUsernameOnly(usernameOnly);
        QVERIFY(set);
        auto call = callAs(QStringLiteral("Caller X"), user);
        QVERIFY(call);
        auto core = coreOf(call);
        QVERIFY(core);
        QSignalSpy renamed(core.get(), &CallCore::remoteNameChanged);
        QTest::qWait(2000);
        QCOMPARE(renamed.count(), 0);
        QCOMPARE(core->getRemoteName(), QStringLiteral("Caller X"));
        hangUp();
        setUsernameOnly(true);
    }
};

QTEST_MAIN(TestRemoteLookup)
#include "tst_remote_lookup.moc"
