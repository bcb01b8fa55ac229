// Team presence and PBX feature codes through kamailio with its presence modules, started by the test with its own
// configuration: the dialogs of a call between two registered cores are published by kamailio (pua_dialoginfo) and
// notified to the phonebook service's "dialog" subscription, whose team row goes ringing, busy, then available;
// the do-not-disturb and pickup codes reach kamailio as INVITE requests and parking as a REFER of the current call.
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackHttpServer.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/RemotePhonebookSync.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// kamailio as registrar, proxy (record-routing the calls) and presence server of the "dialog" package.
QString presenceConfig(int port, const QString &dbFolder) {
    return QStringLiteral(R"(#!KAMAILIO
debug=1
log_stderror=yes
children=2
disable_tcp=yes
auto_aliases=no
listen=udp:127.0.0.1:%1
alias="127.0.0.1:%1"
mpath="%2/"
loadmodule "tm.so"
loadmodule "tmx.so"
loadmodule "sl.so"
loadmodule "rr.so"
loadmodule "pv.so"
loadmodule "maxfwd.so"
loadmodule "textops.so"
loadmodule "siputils.so"
loadmodule "xlog.so"
loadmodule "usrloc.so"
loadmodule "registrar.so"
loadmodule "db_text.so"
loadmodule "dialog.so"
loadmodule "presence.so"
loadmodule "presence_dialoginfo.so"
loadmodule "pua.so"
loadmodule "pua_dialoginfo.so"
modparam("usrloc", "db_mode", 0)
modparam("registrar", "min_expires", 2)
modparam("presence", "db_url", "text://%3")
modparam("presence", "server_address", "sip:127.0.0.1:%1")
modparam("presence", "subs_db_mode", 0)
modparam("pua", "db_url", "text://%3")
modparam("pua", "db_mode", 0)
modparam("pua_dialoginfo", "include_localremote", 1)
modparam("pua_dialoginfo", "caller_confirmed", 1)
request_route {
    if (!mf_process_maxfwd_header("10")) { sl_send_reply("483", "Too Many Hops"); exit; }
    if (is_method("REGISTER")) { if (!save("location")) { sl_reply_error(); } exit; }
    if (is_method("PUBLISH")) { handle_publish(); t_release(); exit; }
    if (is_method("SUBSCRIBE")) { xlog("L_NOTICE", "SUBSCRIBE $hdr(Event) for $rU\n"); handle_subscribe(); t_release(); exit; }
    if (has_totag()) {
        if (is_method("REFER")) { xlog("L_NOTICE", "REFER to $hdr(Refer-To)\n"); }
        if (loose_route()) { t_relay(); exit; }
        if (is_method("ACK")) { if (t_check_trans()) { t_relay(); } exit; }
        sl_send_reply("404", "Not here"); exit;
    }
    if (is_method("CANCEL")) { if (t_check_trans()) { t_relay(); } exit; }
    if (is_method("INVITE")) {
        xlog("L_NOTICE", "INVITE for $rU\n");
        record_route();
        dlg_manage();
    }
    if ($rU == $null) { sl_send_reply("200", "OK"); exit; }
    if (!lookup("location")) { sl_send_reply("404", "Not Found"); exit; }
    t_relay();
}
)")
            .arg(port)
            .arg(QString::fromLatin1(kamailio::KamailioModules), dbFolder);
}

// A user agent of the test, registered at kamailio, iterated by a timer of the test's thread.
class Agent {
public:
    bool start(const QTemporaryDir &dir, const QString &user, int registrarPort) {
        const int port = loopback::unusedPort(SOCK_DGRAM);
        QFile config(dir.filePath(user + ".rc"));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=%1\nsip_tcp_port=0\n[storage]\nuri=%2\n")
                             .arg(port)
                             .arg(dir.filePath(user + ".db"))
                             .toUtf8());
        config.close();
        mCore = talvio::Factory::get()->createCore(config.fileName().toStdString(), "", nullptr);
        if (!mCore || mCore->start() != 0) return false;
        QObject::connect(&mTimer, &QTimer::timeout, [this]() { mCore->iterate(); });
        mTimer.start(10);
        mAccount = addAccount(mCore, user, registrarPort);
        return mAccount &&
               QTest::qWaitFor([this] { return mAccount->getState() == talvio::RegistrationState::Ok; }, 8000);
    }
    static std::shared_ptr<talvio::Account> addAccount(const std::shared_ptr<talvio::Core> &core, const QString &user,
                                                       int registrarPort) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(
                core->createAddress(QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(registrarPort).toStdString()));
        params->setServerAddress(
                core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(registrarPort).toStdString()));
        auto account = core->createAccount(params);
        if (core->addAccount(account) != 0) return nullptr;
        core->setDefaultAccount(account);
        return account;
    }
    void stop() {
        mTimer.stop();
        if (mCore) mCore->stop();
        mCore.reset();
    }
    std::shared_ptr<talvio::Core> core() const { return mCore; }
    std::shared_ptr<talvio::Call> incoming() {
        std::shared_ptr<talvio::Call> found;
        QTest::qWaitFor(
                [&] {
                    for (const auto &call : mCore->getCalls())
                        if (call->getState() == talvio::Call::State::IncomingReceived) found = call;
                    return bool(found);
                },
                8000);
        return found;
    }

private:
    std::shared_ptr<talvio::Core> mCore;
    std::shared_ptr<talvio::Account> mAccount;
    QTimer mTimer;
};

const QByteArray Team = "<?xml version=\"1.0\"?><XXXIPPhoneDirectory><DirectoryEntry><Name>Zoe Park</Name>"
                        "<Telephone>201</Telephone></DirectoryEntry></XXXIPPhoneDirectory>";

} // namespace

class TestContactsBlfPresence : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    kamailio::KamailioProcess mKamailio;
    int mPort = 0;
    loopback::TcpServer mDirectory;
    contactstest::SipCoreThread mSip;
    Agent mAlice, mZoe;

    QString kamailioLog() {
        QFile file(mDir.filePath("kamailio.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY2(QFileInfo(kamailio::KamailioBinary).isExecutable(), "kamailio is missing (scripts/setup)");
        QVERIFY2(QFileInfo(QString::fromLatin1(kamailio::KamailioModules) + "/presence_dialoginfo.so").exists(),
                 "kamailio's presence modules are missing (scripts/setup)");
        // The presence modules keep their tables in files: a copy of kamailio's empty db_text tables.
        const QString db = mDir.filePath("dbtext");
        QDir().mkpath(db);
        for (const char *table : {"version", "presentity", "active_watchers", "watchers", "pua", "xcap"})
            QVERIFY(QFile::copy(QStringLiteral("/usr/share/kamailio/dbtext/kamailio/%1").arg(table), db + "/" + table));
        mPort = kamailio::freePort();
        QString error;
        QVERIFY2(mKamailio.start(mDir.path(), presenceConfig(mPort, db), mPort, error), qPrintable(error));

        mDirectory.start([](int connection) {
            loopback::readHttpRequest(connection);
            loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", "", "application/xml", Team);
        });
        QVERIFY(mSip.start(mDir, QStringLiteral("[brevane_blf]\nenabled=1\ndirectory_url=http://127.0.0.1:%1/team.xml\n"
                                                "tenant_code=acme\nsip_domain=127.0.0.1:%2\n"
                                                "[brevane_dnd]\nenabled=1\nenable_code=*78\ndisable_code=*79\n"
                                                "[brevane_parking]\nenabled=1\npark_code_prefix=*85\n"
                                                "pickup_code_prefix=*86\nslots=1,2\n")
                                         .arg(mDirectory.port())
                                         .arg(mPort)
                                         .toUtf8()));
        // The watcher is the core of the program, registered as "watcher"; the callee is registered as the team
        // member's BLF user.
        std::shared_ptr<talvio::Account> account;
        mSip.run([&]() { account = Agent::addAccount(mSip.model()->getCore(), "watcher", mPort); });
        QVERIFY(account);
        QVERIFY(QTest::qWaitFor(
                [&] {
                    bool ok = false;
                    mSip.run([&]() { ok = account->getState() == talvio::RegistrationState::Ok; });
                    return ok;
                },
                8000));
        QVERIFY(mAlice.start(mDir, "alice", mPort));
        QVERIFY(mZoe.start(mDir, "201-acme", mPort));
    }
    void cleanupTestCase() {
        mAlice.stop();
        mZoe.stop();
        QVERIFY(mSip.stop());
        mDirectory.stop();
        mKamailio.stop();
    }

    // A call to the team member turns the row ringing, then busy once answered, then available once ended.
    void callStatesReachTheTeamRow() {
        RemotePhonebookSync sync;
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 1; }, 10000));
        const QModelIndex row = sync.index(0);
        QCOMPARE(row.data(RemotePhonebookSync::BlfAddressRole).toString(),
                 QStringLiteral("sip:201-acme@127.0.0.1:%1").arg(mPort));
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains("SUBSCRIBE dialog for 201-acme"); }, 8000),
                 qPrintable(kamailioLog().right(2000)));
        QStringList states;
        connect(&sync, &QAbstractItemModel::dataChanged, this,
                [&]() { states << row.data(RemotePhonebookSync::StatusRole).toString(); });

        auto call = mAlice.core()->invite(QStringLiteral("sip:201-acme@127.0.0.1:%1").arg(mPort).toStdString());
        QVERIFY(call);
        auto incoming = mZoe.incoming();
        QVERIFY(incoming);
        QVERIFY2(QTest::qWaitFor([&] { return states.contains("ringing"); }, 10000),
                 qPrintable(states.join(',') + kamailioLog().right(2000)));
        QCOMPARE(row.data(RemotePhonebookSync::StatusTextRole).toString(), QStringLiteral("Ringing"));
        QCOMPARE(incoming->accept(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return row.data(RemotePhonebookSync::StatusRole) == "busy"; }, 10000),
                 qPrintable(states.join(',')));
        QCOMPARE(call->terminate(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return row.data(RemotePhonebookSync::StatusRole) == "available"; }, 10000),
                 qPrintable(states.join(',')));
        const int ringing = int(states.indexOf("ringing")), busy = int(states.indexOf("busy"));
        QVERIFY(ringing >= 0 && busy > ringing && states.lastIndexOf("available") > busy);
    }

    // A directory given while the team directory is switched off lists its members without watching them.
    void directoryNotWatchedWhileOff() {
        RemotePhonebookSync sync;
        sync.applyBlfDirectory({{QStringLiteral("Yan Lee"), {QStringLiteral("202")}, {}}}, QStringLiteral("acme"),
                               QStringLiteral("127.0.0.1:%1").arg(mPort));
        QCOMPARE(sync.rowCount(), 1);
        QTest::qWait(2000);
        QVERIFY2(!kamailioLog().contains("SUBSCRIBE dialog for 202-acme"), qPrintable(kamailioLog().right(2000)));
    }

    // Do-not-disturb and pickup dial their codes; parking transfers the current call to the slot's code.
    void featureCodesReachTheServer() {
        RemotePhonebookSync sync;
        QSignalSpy dnd(&sync, &RemotePhonebookSync::dndAvailableChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(dnd.wait(10000));
        QVERIFY(sync.getDndAvailable());
        QSignalSpy request(&sync, &RemotePhonebookSync::dndRequestChanged);
        sync.togglePbxDnd();
        QVERIFY(sync.getDndRequestBusy());
        sync.togglePbxDnd(); // while the first is being sent: nothing
        QVERIFY(QTest::qWaitFor([&] { return !sync.getDndRequestBusy(); }, 10000));
        QVERIFY(sync.getDndRequestPending());
        QVERIFY(sync.getDndRequestedActive());
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains("INVITE for *78"); }, 8000),
                 qPrintable(kamailioLog().right(2000)));
        QVERIFY(!kamailioLog().contains("INVITE for *79"));

        sync.pickupParkedCall(QStringLiteral("2"));
        QVERIFY(QTest::qWaitFor([&] { return kamailioLog().contains("INVITE for *862"); }, 8000));

        // A call of the program's core to the team member, then parked in slot 1.
        connect(&sync, &RemotePhonebookSync::transferCurrentCallRequested, this, [this](const QString &address) {
            mSip.run([&]() {
                auto core = mSip.model()->getCore();
                if (auto call = core->getCurrentCall()) call->transferTo(core->interpretUrl(address.toStdString()));
            });
        });
        std::shared_ptr<talvio::Call> outgoing;
        mSip.run([&]() {
            outgoing = mSip.model()->getCore()->invite(
                    QStringLiteral("sip:201-acme@127.0.0.1:%1").arg(mPort).toStdString());
        });
        QVERIFY(outgoing);
        auto incoming = mZoe.incoming();
        QVERIFY(incoming);
        QCOMPARE(incoming->accept(), 0);
        QVERIFY(QTest::qWaitFor(
                [&] {
                    bool running = false;
                    mSip.run([&]() { running = outgoing->getState() == talvio::Call::State::StreamsRunning; });
                    return running;
                },
                10000));
        sync.parkCurrentCall(QStringLiteral("1"));
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains(QRegularExpression("REFER to <?sip:\\*851@")); },
                                 8000),
                 qPrintable(kamailioLog().right(2000)));
        mSip.run([&]() {
            for (const auto &call : mSip.model()->getCore()->getCalls())
                call->terminate();
        });
        for (const auto &call : mZoe.core()->getCalls())
            call->terminate();
    }
};

QTEST_GUILESS_MAIN(TestContactsBlfPresence)
#include "tst_contacts_blf_presence.moc"
