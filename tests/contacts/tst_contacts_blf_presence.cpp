// Team presence and PBX feature codes through kamailio with its presence modules, started by the test with its own
// configuration: the dialogs of a call between two registered cores are published by kamailio (pua_dialoginfo) and
// notified to the phonebook service's "dialog" subscription, whose team row goes ringing, busy, then available (and
// the desk-phone notice with its CRM look-up when the row is the user's own desk phone); a subscription the server
// ends is made again; the do-not-disturb and pickup codes reach kamailio as INVITE requests (the request pending
// until the PBX provisions its state, withdrawn when the PBX refuses the code) and parking as a REFER of the current
// call; the voicemail indicator follows the message summary that kamailio (presence_mwi) notifies.
#include "bridge/AppContext.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackHttpServer.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/RemotePhonebookSync.hpp"
#include "settings/SettingsCore.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// kamailio as registrar, proxy (record-routing the calls) and presence server of the "dialog" package. One worker:
// two may forward a call's 200 OK before its 180 Ringing, an order the SIP core does not acknowledge yet.
QString presenceConfig(int port, const QString &dbFolder) {
    return QStringLiteral(R"(#!KAMAILIO
debug=1
log_stderror=yes
children=1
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
loadmodule "presence_mwi.so"
loadmodule "pua.so"
loadmodule "pua_dialoginfo.so"
modparam("usrloc", "db_mode", 0)
modparam("registrar", "min_expires", 2)
modparam("presence", "db_url", "text://%3")
modparam("presence", "server_address", "sip:127.0.0.1:%1")
modparam("presence", "subs_db_mode", 0)
modparam("presence", "max_expires", 10)
modparam("pua", "db_url", "text://%3")
modparam("pua", "db_mode", 0)
modparam("pua_dialoginfo", "include_localremote", 1)
modparam("pua_dialoginfo", "caller_confirmed", 1)
request_route {
    if (!mf_process_maxfwd_header("10")) { sl_send_reply("483", "Too Many Hops"); exit; }
    if (is_method("REGISTER")) { if (!save("location")) { sl_reply_error(); } exit; }
    if (is_method("PUBLISH")) { handle_publish(); t_release(); exit; }
    if (is_method("SUBSCRIBE") && has_totag() && $tU == "202-acme") {
        xlog("L_NOTICE", "SUBSCRIBE refresh refused for $tU\n"); sl_send_reply("481", "Subscription does not exist"); exit;
    }
    if (is_method("SUBSCRIBE") && !has_totag() && $tU == "204-acme") {
        xlog("L_NOTICE", "SUBSCRIBE refused for $tU\n"); sl_send_reply("403", "Forbidden"); exit;
    }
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
        if ($rU == "*79") { sl_send_reply("403", "Feature not allowed"); exit; }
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
        // The port was free a moment ago; another test's socket may take it meanwhile: then another one.
        for (int attempt = 0; attempt < 5 && !mCore; ++attempt) {
            const int port = loopback::unusedPort(SOCK_DGRAM);
            QFile config(dir.filePath(user + ".rc"));
            if (!config.open(QIODevice::WriteOnly)) return false;
            config.write(
                    QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=%1\nsip_tcp_port=0\n[storage]\nuri=%2\n")
                            .arg(port)
                            .arg(dir.filePath(user + ".db"))
                            .toUtf8());
            config.close();
            mCore = talvio::Factory::get()->createCore(config.fileName().toStdString(), "", nullptr);
            if (mCore && mCore->start() != 0) mCore.reset();
        }
        if (!mCore) return false;
        QObject::connect(&mTimer, &QTimer::timeout, [this]() { mCore->iterate(); });
        mTimer.start(10);
        mAccount = addAccount(mCore, user, registrarPort);
        return mAccount && QTest::qWaitFor([this] { return mAccount->getState() == talvio::RegistrationState::Ok; },
                                           brevane::test::WaitCeilingMs);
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
        // Null when none rings within the ceiling.
        (void)QTest::qWaitFor(
                [&] {
                    for (const auto &call : mCore->getCalls())
                        if (call->getState() == talvio::Call::State::IncomingReceived) found = call;
                    return bool(found);
                },
                brevane::test::WaitCeilingMs);
        return found;
    }

private:
    std::shared_ptr<talvio::Core> mCore;
    std::shared_ptr<talvio::Account> mAccount;
    QTimer mTimer;
};

const QByteArray TeamDirectory = "<?xml version=\"1.0\"?><XXXIPPhoneDirectory><DirectoryEntry><Name>Zoe Park</Name>"
                                 "<Telephone>201</Telephone></DirectoryEntry></XXXIPPhoneDirectory>";

} // namespace

class TestContactsBlfPresence : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    kamailio::KamailioProcess mKamailio;
    int mPort = 0;
    loopback::TcpServer mDirectory;
    contactstest::SipCoreThread mSip;
    Agent mAlice, mZoe, mFeatureCodes;

    std::shared_ptr<talvio::Account> mWatcher;

    // The entity tag of the last message summary published: a new summary replaces that publication.
    QByteArray mSummaryTag;
    // Sends a PUBLISH of the message summary of the user to kamailio, as a voicemail server does; its final status.
    int publishSummary(const QString &user, const QByteArray &body) {
        QByteArray answer;
        const int status = kamailio::sipRequestStatus(
                mPort,
                [&](int localPort, quint32 id) {
                    const QString match =
                            mSummaryTag.isEmpty()
                                    ? QString()
                                    : QStringLiteral("SIP-If-Match: %1\r\n").arg(QString::fromLatin1(mSummaryTag));
                    return QStringLiteral("PUBLISH sip:%1@127.0.0.1:%2 SIP/2.0\r\n"
                                          "Via: SIP/2.0/UDP 127.0.0.1:%3;branch=z9hG4bK-%4;rport\r\n"
                                          "Max-Forwards: 70\r\n"
                                          "From: <sip:voicemail@127.0.0.1>;tag=v%4\r\n"
                                          "To: <sip:%1@127.0.0.1:%2>\r\n"
                                          "Call-ID: mwi-%4@127.0.0.1\r\n"
                                          "CSeq: 1 PUBLISH\r\n"
                                          "Event: message-summary\r\n"
                                          "Expires: 3600\r\n"
                                          "Content-Type: application/simple-message-summary\r\n"
                                          "%6"
                                          "Content-Length: %5\r\n\r\n")
                                   .arg(user)
                                   .arg(mPort)
                                   .arg(localPort)
                                   .arg(id)
                                   .arg(body.size())
                                   .arg(match)
                                   .toLatin1() +
                           body;
                },
                {}, &answer);
        for (const QByteArray &line : answer.split('\n'))
            if (line.toLower().startsWith("sip-etag:")) mSummaryTag = line.mid(9).trimmed();
        return status;
    }

    QString kamailioLog() {
        QFile file(mDir.filePath("kamailio.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // True once the account of the program's core is registered, as its thread reads it.
    bool registered(const std::shared_ptr<talvio::Account> &account) {
        return QTest::qWaitFor(
                [&] {
                    bool ok = false;
                    mSip.run([&]() { ok = account->getState() == talvio::RegistrationState::Ok; });
                    return ok;
                },
                brevane::test::WaitCeilingMs);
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
            loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", "", "application/xml", TeamDirectory);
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
        mWatcher = account;
        QVERIFY(registered(account));
        QVERIFY(mAlice.start(mDir, "alice", mPort));
        QVERIFY(mZoe.start(mDir, "201-acme", mPort));
        // The PBX's feature code for do-not-disturb answered by a user agent of the test.
        QVERIFY(mFeatureCodes.start(mDir, "*78", mPort));
    }
    void cleanupTestCase() {
        mAlice.stop();
        mZoe.stop();
        mFeatureCodes.stop();
        QVERIFY(mSip.stop());
        mDirectory.stop();
        mKamailio.stop();
    }

    // A call to the team member turns the row ringing, then busy once answered, then available once ended.
    void callStatesReachTheTeamRow() {
        RemotePhonebookSync sync;
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 1; }, brevane::test::WaitCeilingMs));
        const QModelIndex row = sync.index(0);
        QCOMPARE(row.data(RemotePhonebookSync::BlfAddressRole).toString(),
                 QStringLiteral("sip:201-acme@127.0.0.1:%1").arg(mPort));
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains("SUBSCRIBE dialog for 201-acme"); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        QStringList states;
        connect(&sync, &QAbstractItemModel::dataChanged, this,
                [&]() { states << row.data(RemotePhonebookSync::StatusRole).toString(); });

        auto call = mAlice.core()->invite(QStringLiteral("sip:201-acme@127.0.0.1:%1").arg(mPort).toStdString());
        QVERIFY(call);
        auto incoming = mZoe.incoming();
        QVERIFY(incoming);
        QVERIFY2(QTest::qWaitFor([&] { return states.contains("ringing"); }, brevane::test::WaitCeilingMs),
                 qPrintable(states.join(',') + kamailioLog().right(2000)));
        QCOMPARE(row.data(RemotePhonebookSync::StatusTextRole).toString(), QStringLiteral("Ringing"));
        QCOMPARE(incoming->accept(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return row.data(RemotePhonebookSync::StatusRole) == "busy"; },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(states.join(',')));
        QCOMPARE(call->terminate(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return row.data(RemotePhonebookSync::StatusRole) == "available"; },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(states.join(',')));
        const int ringing = int(states.indexOf("ringing")), busy = int(states.indexOf("busy"));
        QVERIFY(ringing >= 0 && busy > ringing && states.lastIndexOf("available") > busy);
    }

    // With the desk phone controlled from the program (CTI), the user's own desk phone ringing is told in a notice,
    // once per ringing, and its caller looked up in the CRM.
    void deskPhoneRingingNotice() {
        auto setCti = [&](bool on) {
            mSip.run([&]() {
                auto config = mSip.model()->getCore()->getConfig();
                config->setBool("ui", "cti_enabled", on);
                config->setBool("brevane_cti", "available", on);
                config->setString("brevane_cti", "source_extension", on ? "201" : "");
            });
        };
        setCti(true);
        contactstest::StubAppContext context;
        mSip.run([&]() { context.settings = SettingsCore::create(); });
        QVERIFY(context.settings && context.settings->property("ctiEnabled").toBool());
        AppContext::install(&context);
        RemotePhonebookSync sync;
        QSignalSpy notices(&sync, &RemotePhonebookSync::deskPhoneRingingNotice);
        QSignalSpy lookups(&sync, &RemotePhonebookSync::crmLookupRequested);
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 1 && sync.getCtiAvailable(); },
                                brevane::test::WaitCeilingMs));
        const QModelIndex row = sync.index(0);
        QVERIFY(QTest::qWaitFor([&] { return row.data(RemotePhonebookSync::StatusRole) == "available"; },
                                brevane::test::WaitCeilingMs));

        auto call = mAlice.core()->invite(QStringLiteral("sip:201-acme@127.0.0.1:%1").arg(mPort).toStdString());
        QVERIFY(call);
        auto incoming = mZoe.incoming();
        QVERIFY(incoming);
        QVERIFY2(notices.wait(brevane::test::WaitCeilingMs), qPrintable(kamailioLog().right(2000)));
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Incoming call"));
        QCOMPARE(notices.first().at(1).toString(), QStringLiteral("Incoming call from alice on your desk phone."));
        QCOMPARE(lookups.count(), 1);
        QCOMPARE(lookups.first().first().toString(), QStringLiteral("alice"));
        QTest::qWait(1000);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(call->terminate(), 0);
        QVERIFY(QTest::qWaitFor([&] { return row.data(RemotePhonebookSync::StatusRole) == "available"; },
                                brevane::test::WaitCeilingMs));
        AppContext::install(nullptr);
        setCti(false);
        context.settings.reset();
    }

    // The voicemail indicator: the message summary of the user's mailbox, subscribed by the account and notified by
    // the server, sets voicemailWaiting and voicemailCount (one voicemailStatusChanged per change, none for a summary
    // that changes nothing), read through the properties that QML reads.
    void voicemailIndicatorFollowsTheServer() {
        RemotePhonebookSync sync;
        QSignalSpy status(&sync, &RemotePhonebookSync::voicemailStatusChanged);
        sync.onCoreStartedChanged(true); // connected at construction already: nothing new
        QCOMPARE(status.count(), 0);
        QCOMPARE(sync.property("voicemailWaiting").toBool(), false);
        QCOMPARE(sync.property("voicemailCount").toInt(), 0);
        mSip.run([&]() {
            auto params = mWatcher->getParams()->clone();
            params->setMwiServerAddress(mSip.model()->getCore()->createAddress(
                    QStringLiteral("sip:watcher@127.0.0.1:%1").arg(mPort).toStdString()));
            mWatcher->setParams(params);
        });
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains("SUBSCRIBE message-summary for watcher"); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        QTest::qWait(500);
        QCOMPARE(publishSummary("watcher", "Messages-Waiting: yes\r\nVoice-Message: 3/1 (1/0)\r\n"), 200);
        QTRY_COMPARE(status.count(), 1);
        QCOMPARE(sync.property("voicemailWaiting").toBool(), true);
        QCOMPARE(sync.property("voicemailCount").toInt(), 3);
        {
            // A service made while the SIP core runs takes the last summary as it connects.
            RemotePhonebookSync later;
            QCOMPARE(later.property("voicemailWaiting").toBool(), true);
            QCOMPARE(later.property("voicemailCount").toInt(), 3);
        }
        // The same summary again: nothing changes.
        QCOMPARE(publishSummary("watcher", "Messages-Waiting: yes\r\nVoice-Message: 3/1 (1/0)\r\n"), 200);
        QTest::qWait(1500);
        QCOMPARE(status.count(), 1);
        // Heard: none waiting.
        QCOMPARE(publishSummary("watcher", "Messages-Waiting: no\r\nVoice-Message: 0/4\r\n"), 200);
        QTRY_COMPARE(status.count(), 2);
        QCOMPARE(sync.property("voicemailWaiting").toBool(), false);
        QCOMPARE(sync.property("voicemailCount").toInt(), 0);
        mSip.run([&]() {
            auto params = mWatcher->getParams()->clone();
            params->setMwiServerAddress(nullptr);
            mWatcher->setParams(params);
        });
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
        QVERIFY(dnd.wait(brevane::test::WaitCeilingMs));
        QVERIFY(sync.getDndAvailable());
        QSignalSpy request(&sync, &RemotePhonebookSync::dndRequestChanged);
        sync.togglePbxDnd();
        QVERIFY(sync.getDndRequestBusy());
        sync.togglePbxDnd(); // while the first is being sent: nothing
        QVERIFY(QTest::qWaitFor([&] { return !sync.getDndRequestBusy(); }, brevane::test::WaitCeilingMs));
        QVERIFY(sync.getDndRequestPending());
        QVERIFY(sync.getDndRequestedActive());
        QVERIFY2(
                QTest::qWaitFor([&] { return kamailioLog().contains("INVITE for *78"); }, brevane::test::WaitCeilingMs),
                qPrintable(kamailioLog().right(2000)));
        QVERIFY(!kamailioLog().contains("INVITE for *79"));
        // The feature code's call ends there (the PBX hangs up once the code is taken).
        auto code = mFeatureCodes.incoming();
        QVERIFY(code);
        QCOMPARE(code->accept(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return code->getState() == talvio::Call::State::StreamsRunning; },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(QStringLiteral("the code's call is in state %1\n").arg(int(code->getState())) +
                            kamailioLog().right(3000)));
        code->terminate();
        QVERIFY(QTest::qWaitFor(
                [&] {
                    bool ended = true;
                    mSip.run([&]() {
                        for (const auto &call : mSip.model()->getCore()->getCalls())
                            if (call->getState() != talvio::Call::State::End &&
                                call->getState() != talvio::Call::State::Released)
                                ended = false;
                    });
                    return ended;
                },
                brevane::test::WaitCeilingMs));

        sync.pickupParkedCall(QStringLiteral("2"));
        QVERIFY(QTest::qWaitFor([&] { return kamailioLog().contains("INVITE for *862"); },
                                brevane::test::WaitCeilingMs));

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
        int outgoingState = -1;
        QVERIFY2(QTest::qWaitFor(
                         [&] {
                             mSip.run([&]() { outgoingState = int(outgoing->getState()); });
                             return outgoingState == int(talvio::Call::State::StreamsRunning);
                         },
                         brevane::test::WaitCeilingMs),
                 qPrintable(QStringLiteral("the answered call is in state %1 here, %2 there\n")
                                    .arg(outgoingState)
                                    .arg(int(incoming->getState())) +
                            kamailioLog().right(3000)));
        sync.parkCurrentCall(QStringLiteral("1"));
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains(QRegularExpression("REFER to <?sip:\\*851@")); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        mSip.run([&]() {
            for (const auto &call : mSip.model()->getCore()->getCalls())
                call->terminate();
        });
        for (const auto &call : mZoe.core()->getCalls())
            call->terminate();
    }

    // The PBX's do-not-disturb: a code the PBX takes is pending until the PBX provisions the state asked for; a code
    // it refuses withdraws the request. Each step is in the configuration file as soon as it is shown (the button
    // has no Save), not only in memory until the program quits.
    void dndRequestFollowsThePbx() {
        auto config = [&](const char *key) {
            bool value = false;
            mSip.run([&]() { value = mSip.model()->getCore()->getConfig()->getBool("brevane_dnd", key, false); });
            return value;
        };
        auto onDisk = [&](const char *key) {
            std::string path;
            mSip.run([&]() { path = mSip.model()->getCore()->getConfig()->getPath(); });
            return talvio::Config(path, std::string()).getBool("brevane_dnd", key, false);
        };
        auto setConfig = [&](const char *key, bool value) {
            mSip.run([&]() { mSip.model()->getCore()->getConfig()->setBool("brevane_dnd", key, value); });
        };
        setConfig("active", false);
        setConfig("request_pending", false);
        setConfig("requested_active", false);
        RemotePhonebookSync sync;
        QSignalSpy dnd(&sync, &RemotePhonebookSync::dndAvailableChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(dnd.wait(brevane::test::WaitCeilingMs));
        QVERIFY(!sync.getDndRequestPending());

        // *78 taken by the PBX (answered): pending until provisioned.
        sync.togglePbxDnd();
        QVERIFY(QTest::qWaitFor([&] { return !sync.getDndRequestBusy(); }, brevane::test::WaitCeilingMs));
        QVERIFY(sync.getDndRequestPending());
        QVERIFY(sync.getDndRequestedActive());
        QVERIFY(onDisk("request_pending"));
        QVERIFY(onDisk("requested_active"));
        auto code = mFeatureCodes.incoming();
        QVERIFY(code);
        QCOMPARE(code->accept(), 0);
        QTest::qWait(1000);
        QVERIFY(sync.getDndRequestPending());
        code->terminate();
        QTest::qWait(500);
        QVERIFY(sync.getDndRequestPending());
        QVERIFY(config("request_pending"));
        // The PBX provisions the new state (the configuration read again at the next start): the request is over.
        setConfig("active", true);
        sync.onCoreStartedChanged(false);
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.getDndActive(); }, brevane::test::WaitCeilingMs));
        QVERIFY(!sync.getDndRequestPending());
        QVERIFY(QTest::qWaitFor([&] { return !config("request_pending"); }, brevane::test::WaitCeilingMs));
        QVERIFY(!onDisk("request_pending"));

        // *79 refused by the PBX: the request is withdrawn, the state stays.
        QSignalSpy requests(&sync, &RemotePhonebookSync::dndRequestChanged);
        sync.togglePbxDnd();
        QVERIFY(QTest::qWaitFor([&] { return kamailioLog().contains("INVITE for *79"); },
                                brevane::test::WaitCeilingMs));
        QVERIFY(QTest::qWaitFor([&] { return !sync.getDndRequestBusy() && !sync.getDndRequestPending(); },
                                brevane::test::WaitCeilingMs));
        QVERIFY(sync.getDndActive());
        QVERIFY(sync.getDndRequestedActive());
        QVERIFY(!config("request_pending"));
        QVERIFY(onDisk("requested_active"));
        QVERIFY(!onDisk("request_pending"));

        setConfig("active", false);
        setConfig("request_pending", false);
        setConfig("requested_active", false);
    }

    // Two clicks before the PBX answers the first code: each answer applies to its own request. A refusal of the
    // first leaves the second standing, a refusal of the second gives the first back, and one of the first after
    // the PBX took the second changes nothing; once both are refused, what stood before them is back. The switch
    // and the configuration file say the same each time.
    void dndAnswersApplyToTheirOwnRequest_data() {
        QTest::addColumn<QString>("steps");    // in order: "A+"/"A-" the first code taken/refused, "B+"/"B-" the second
        QTest::addColumn<QString>("standing"); // after each step: "on"/"off" pending, "" nothing pending
        QTest::newRow("first refused, then the second") << "A- B-"
                                                        << "off,";
        QTest::newRow("second refused, the first taken") << "B- A+"
                                                         << "on,on";
        QTest::newRow("second taken, then the first refused") << "B+ A-"
                                                              << "off,off";
    }
    void dndAnswersApplyToTheirOwnRequest() {
        QFETCH(QString, steps);
        QFETCH(QString, standing);
        auto config = [&](const char *key) {
            bool value = false;
            mSip.run([&]() { value = mSip.model()->getCore()->getConfig()->getBool("brevane_dnd", key, false); });
            return value;
        };
        auto onDisk = [&](const char *key) {
            std::string path;
            mSip.run([&]() { path = mSip.model()->getCore()->getConfig()->getPath(); });
            return talvio::Config(path, std::string()).getBool("brevane_dnd", key, false);
        };
        auto setConfig = [&](const char *key, const std::string &value) {
            mSip.run([&]() { mSip.model()->getCore()->getConfig()->setString("brevane_dnd", key, value); });
        };
        // The code that turns it off reaches a user agent too (*77), so that both codes can wait for their answer.
        Agent disabler;
        QVERIFY(disabler.start(mDir, "*77", mPort));
        setConfig("disable_code", "*77");
        setConfig("active", "0");
        setConfig("request_pending", "0");
        setConfig("requested_active", "0");
        const auto restore = qScopeGuard([&]() {
            mSip.run([&]() {
                for (const auto &call : mSip.model()->getCore()->getCalls())
                    call->terminate();
            });
            for (const auto &call : mFeatureCodes.core()->getCalls())
                call->terminate();
            disabler.stop();
            setConfig("disable_code", "*79");
            setConfig("request_pending", "0");
            setConfig("requested_active", "0");
        });
        RemotePhonebookSync sync;
        QSignalSpy dnd(&sync, &RemotePhonebookSync::dndAvailableChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(dnd.wait(brevane::test::WaitCeilingMs));
        QVERIFY(!sync.getDndRequestPending());
        const auto click = [&]() {
            sync.togglePbxDnd();
            return QTest::qWaitFor([&] { return !sync.getDndRequestBusy(); }, brevane::test::WaitCeilingMs);
        };
        // On, then off before the PBX answers the first.
        QVERIFY(click());
        auto first = mFeatureCodes.incoming();
        QVERIFY(first);
        QVERIFY(sync.getDndRequestPending() && sync.getDndRequestedActive());
        QVERIFY(click());
        auto second = disabler.incoming();
        QVERIFY(second);
        QVERIFY(sync.getDndRequestPending() && !sync.getDndRequestedActive());
        QVERIFY(onDisk("request_pending") && !onDisk("requested_active"));

        const QStringList expected = standing.split(',');
        const QStringList answers = steps.split(' ');
        for (int i = 0; i < answers.size(); ++i) {
            const QString &step = answers[i];
            auto call = step.startsWith('A') ? first : second;
            if (step.endsWith('+')) {
                QCOMPARE(call->accept(), 0);
                QTRY_VERIFY(call->getState() == talvio::Call::State::StreamsRunning);
                call->terminate();
            } else {
                QCOMPARE(call->decline(talvio::Reason::Declined), 0);
            }
            // The program's side of that code's call is over: its answer was applied there, and what that posted
            // to the switch has arrived once this thread's events are taken.
            QVERIFY(QTest::qWaitFor(
                    [&] {
                        int calls = 0;
                        mSip.run([&]() { calls = mSip.model()->getCore()->getCallsNb(); });
                        return calls == answers.size() - 1 - i;
                    },
                    brevane::test::WaitCeilingMs));
            mSip.run([]() {});
            QCoreApplication::sendPostedEvents();
            const bool pending = !expected[i].isEmpty();
            const bool on = expected[i] == "on";
            const QString where = QStringLiteral("after %1").arg(step);
            QVERIFY2(sync.getDndRequestPending() == pending, qPrintable(where));
            if (pending) QVERIFY2(sync.getDndRequestedActive() == on, qPrintable(where));
            QVERIFY2(config("request_pending") == pending, qPrintable(where));
            QVERIFY2(onDisk("request_pending") == pending, qPrintable(where));
            if (pending) QVERIFY2(onDisk("requested_active") == on, qPrintable(where));
        }
    }

    // The first code refused while the second click waits for a registered account: the waiting request stays on
    // the switch (nothing of it is in the file yet, and the first request has left it); a click that takes it back
    // gives what stood before both.
    void dndRefusalWhileASecondWaits() {
        auto config = [&](const char *key) {
            bool value = false;
            mSip.run([&]() { value = mSip.model()->getCore()->getConfig()->getBool("brevane_dnd", key, false); });
            return value;
        };
        auto setConfig = [&](const char *key, bool value) {
            mSip.run([&]() { mSip.model()->getCore()->getConfig()->setBool("brevane_dnd", key, value); });
        };
        setConfig("active", false);
        setConfig("request_pending", false);
        setConfig("requested_active", false);
        std::shared_ptr<talvio::Account> late;
        const auto restore = qScopeGuard([&]() {
            mSip.run([&]() {
                auto core = mSip.model()->getCore();
                for (const auto &call : core->getCalls())
                    call->terminate();
                core->setDefaultAccount(mWatcher);
                if (late) core->removeAccount(late);
            });
            for (const auto &call : mFeatureCodes.core()->getCalls())
                call->terminate();
            setConfig("request_pending", false);
            setConfig("requested_active", false);
        });
        RemotePhonebookSync sync;
        QSignalSpy dnd(&sync, &RemotePhonebookSync::dndAvailableChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(dnd.wait(brevane::test::WaitCeilingMs));
        const auto click = [&]() {
            sync.togglePbxDnd();
            return QTest::qWaitFor([&] { return !sync.getDndRequestBusy(); }, brevane::test::WaitCeilingMs);
        };
        QVERIFY(click());
        auto first = mFeatureCodes.incoming();
        QVERIFY(first);
        // A default account that does not register: the second code waits for one.
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:late@127.0.0.1:%1").arg(mPort).toStdString()));
            params->setServerAddress(core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mPort).toStdString()));
            params->enableRegister(false);
            late = core->createAccount(params);
            core->addAccount(late);
            core->setDefaultAccount(late);
        });
        QVERIFY(click());
        QVERIFY(sync.getDndRequestPending() && !sync.getDndRequestedActive());
        bool waiting = false;
        mSip.run([&]() { waiting = ToolModel::hasPendingCall(); });
        QVERIFY(waiting);

        QCOMPARE(first->decline(talvio::Reason::Declined), 0);
        QVERIFY(QTest::qWaitFor(
                [&] {
                    int calls = 0;
                    mSip.run([&]() { calls = mSip.model()->getCore()->getCallsNb(); });
                    return calls == 0;
                },
                brevane::test::WaitCeilingMs));
        mSip.run([]() {});
        QCoreApplication::sendPostedEvents();
        QVERIFY(sync.getDndRequestPending() && !sync.getDndRequestedActive());
        QVERIFY(!config("request_pending"));

        QVERIFY(click());
        QVERIFY(!sync.getDndRequestPending());
        QVERIFY(!sync.getDndRequestedActive());
        QVERIFY(!config("request_pending"));
    }

    // Without a registered account the code waits for one: shown as requested meanwhile, written into the
    // configuration only once dialled, and followed then as a code dialled at once is. A click while it waits takes it
    // back; a code dropped unsent (its time over, another call asked in its place) gives the state before it again.
    void dndCodeWaitingForAnAccount() {
        auto config = [&](const char *key) {
            bool value = false;
            mSip.run([&]() { value = mSip.model()->getCore()->getConfig()->getBool("brevane_dnd", key, false); });
            return value;
        };
        auto setConfig = [&](const char *key, bool value) {
            mSip.run([&]() { mSip.model()->getCore()->getConfig()->setBool("brevane_dnd", key, value); });
        };
        auto invites = [&](const char *code) { return int(kamailioLog().count(QStringLiteral("INVITE for ") + code)); };
        // A default account that registers only when asked to.
        std::shared_ptr<talvio::Account> late;
        auto unregistered = [&]() {
            mSip.run([&]() {
                auto core = mSip.model()->getCore();
                auto params = core->createAccountParams();
                params->setIdentityAddress(
                        core->createAddress(QStringLiteral("sip:late@127.0.0.1:%1").arg(mPort).toStdString()));
                params->setServerAddress(
                        core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mPort).toStdString()));
                params->enableRegister(false);
                late = core->createAccount(params);
                core->addAccount(late);
                core->setDefaultAccount(late);
            });
        };
        auto registers = [&]() {
            mSip.run([&]() {
                auto params = late->getParams()->clone();
                params->enableRegister(true);
                late->setParams(params);
            });
        };
        auto back = [&]() {
            mSip.run([&]() {
                auto core = mSip.model()->getCore();
                core->setDefaultAccount(mWatcher);
                core->removeAccount(late);
            });
        };
        auto waiting = [&]() {
            bool pending = false;
            mSip.run([&]() { pending = ToolModel::hasPendingCall(); });
            return pending;
        };
        setConfig("active", false);
        setConfig("request_pending", false);
        setConfig("requested_active", false);
        RemotePhonebookSync sync;
        QSignalSpy dnd(&sync, &RemotePhonebookSync::dndAvailableChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(dnd.wait(brevane::test::WaitCeilingMs));
        auto toggled = [&]() {
            sync.togglePbxDnd();
            return QTest::qWaitFor([&] { return !sync.getDndRequestBusy(); }, brevane::test::WaitCeilingMs);
        };

        // A second click while the code waits takes it back: nothing is dialled once an account registers.
        unregistered();
        const int enables = invites("*78");
        QVERIFY(toggled());
        QVERIFY(sync.getDndRequestPending());
        QVERIFY(sync.getDndRequestedActive());
        QVERIFY(waiting());
        QVERIFY(!config("request_pending"));
        QVERIFY(toggled());
        QVERIFY(!sync.getDndRequestPending());
        QVERIFY(!sync.getDndRequestedActive());
        registers();
        QVERIFY(QTest::qWaitFor([&] { return !waiting(); }, brevane::test::WaitCeilingMs));
        QVERIFY(registered(late));
        QCOMPARE(invites("*78"), enables);
        QVERIFY(!config("request_pending"));
        back();

        // Never dialled: its time over with no account registered, or another call asked in its place.
        for (const bool replaced : {false, true}) {
            unregistered();
            if (!replaced) mSip.run([]() { ToolModel::setPendingCallLifetimeMs(300); });
            QVERIFY(toggled());
            QVERIFY(sync.getDndRequestPending());
            if (replaced)
                mSip.run([&]() {
                    ToolModel::setPendingCallLifetimeMs(300);
                    ToolModel::createCall(QStringLiteral("sip:nobody@127.0.0.1:%1").arg(mPort));
                });
            QVERIFY2(QTest::qWaitFor([&] { return !sync.getDndRequestPending(); }, brevane::test::WaitCeilingMs),
                     replaced ? "replaced" : "time over");
            QVERIFY(!sync.getDndRequestedActive());
            QVERIFY(!config("request_pending"));
            QVERIFY(QTest::qWaitFor([&] { return !waiting(); }, brevane::test::WaitCeilingMs));
            mSip.run([]() { ToolModel::setPendingCallLifetimeMs(30000); });
            back();
        }

        // Dialled once an account registers: recorded then, and pending while the PBX takes it.
        unregistered();
        QVERIFY(toggled());
        QVERIFY(!config("request_pending"));
        registers();
        auto code = mFeatureCodes.incoming();
        QVERIFY(code);
        QVERIFY(QTest::qWaitFor([&] { return config("request_pending"); }, brevane::test::WaitCeilingMs));
        QVERIFY(config("requested_active"));
        QCOMPARE(code->accept(), 0);
        QTest::qWait(300);
        code->terminate();
        QVERIFY(sync.getDndRequestPending());
        QVERIFY(sync.getDndRequestedActive());
        back();

        // A code dialled late that the PBX refuses (*79) withdraws the request as one dialled at once does.
        setConfig("active", true);
        setConfig("request_pending", false);
        sync.onCoreStartedChanged(false);
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.getDndActive() && !sync.getDndRequestPending(); },
                                brevane::test::WaitCeilingMs));
        unregistered();
        const int disables = invites("*79");
        QVERIFY(toggled());
        QVERIFY(sync.getDndRequestPending());
        QVERIFY(!sync.getDndRequestedActive());
        registers();
        QVERIFY2(QTest::qWaitFor([&] { return invites("*79") > disables; }, brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        QVERIFY(QTest::qWaitFor([&] { return !sync.getDndRequestPending(); }, brevane::test::WaitCeilingMs));
        QVERIFY(sync.getDndRequestedActive());
        QVERIFY(QTest::qWaitFor([&] { return !config("request_pending"); }, brevane::test::WaitCeilingMs));
        back();

        mSip.run([&]() {
            for (const auto &call : mSip.model()->getCore()->getCalls())
                call->terminate();
        });
        setConfig("active", false);
        setConfig("request_pending", false);
        setConfig("requested_active", false);
    }

    // Retrieving a parked call while no account is registered: nothing waits to be dialled once one registers (the
    // call may be gone by then); the user is told at once that it was not retrieved.
    void pickupWithoutAnAccountIsToldAndDropped() {
        std::shared_ptr<talvio::Account> late;
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:late@127.0.0.1:%1").arg(mPort).toStdString()));
            params->setServerAddress(core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mPort).toStdString()));
            params->enableRegister(false);
            late = core->createAccount(params);
            core->addAccount(late);
            core->setDefaultAccount(late);
        });
        auto back = qScopeGuard([&]() {
            mSip.run([&]() {
                auto core = mSip.model()->getCore();
                core->setDefaultAccount(mWatcher);
                core->removeAccount(late);
            });
        });
        RemotePhonebookSync sync;
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.getParkingAvailable(); }, brevane::test::WaitCeilingMs));
        const int pickups = int(kamailioLog().count(QStringLiteral("INVITE for *862")));
        coretest::MessageLog::install();
        auto uninstall = qScopeGuard([]() { coretest::MessageLog::uninstall(); });
        QStringList log;
        sync.pickupParkedCall(QStringLiteral("2"));
        const QString told = QStringLiteral(
                "the user is told: The call parked in slot 2 was not retrieved: no account is connected.");
        QVERIFY(QTest::qWaitFor(
                [&] {
                    log << coretest::MessageLog::take();
                    return coretest::MessageLog::contains(log, told);
                },
                brevane::test::WaitCeilingMs));
        bool pending = true;
        mSip.run([&]() { pending = ToolModel::hasPendingCall(); });
        QVERIFY(!pending);
        // An account registers: still nothing is dialled.
        mSip.run([&]() {
            auto params = late->getParams()->clone();
            params->enableRegister(true);
            late->setParams(params);
        });
        QVERIFY(registered(late));
        QTest::qWait(1500);
        QCOMPARE(int(kamailioLog().count(QStringLiteral("INVITE for *862"))), pickups);
    }

    // A member's subscription that the server ends (here: refuses to refresh, as a server that lost it does) is made
    // again after a while, not left until the next directory load.
    void lostSubscriptionMadeAgain() {
        RemotePhonebookSync::setResubscribeDelayMs(300);
        RemotePhonebookSync sync;
        QSignalSpy enabled(&sync, &RemotePhonebookSync::blfEnabledChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(enabled.wait(brevane::test::WaitCeilingMs));
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 1; }, brevane::test::WaitCeilingMs));
        sync.applyBlfDirectory({{QStringLiteral("Yan Lee"), {QStringLiteral("202")}, {}}}, QStringLiteral("acme"),
                               QStringLiteral("127.0.0.1:%1").arg(mPort));
        // The first subscription, its refused refresh (the server keeps it 10 s at most), then a new subscription.
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains("SUBSCRIBE refresh refused for 202-acme"); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        const int before = int(kamailioLog().count("SUBSCRIBE dialog for 202-acme"));
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().count("SUBSCRIBE dialog for 202-acme") > before; },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        QCOMPARE(sync.index(0).data(RemotePhonebookSync::StatusRole).toString(), QStringLiteral("unknown"));
        RemotePhonebookSync::setResubscribeDelayMs(30000);
    }

    // A member's subscription that cannot be sent (no default account yet) is sent once an account registers.
    void subscriptionSentOnceAnAccountRegisters() {
        std::shared_ptr<talvio::Account> late;
        mSip.run([&]() { mSip.model()->getCore()->setDefaultAccount(nullptr); });
        auto back = qScopeGuard([&]() {
            mSip.run([&]() {
                auto core = mSip.model()->getCore();
                core->setDefaultAccount(mWatcher);
                if (late) core->removeAccount(late);
            });
        });
        RemotePhonebookSync sync;
        QSignalSpy enabled(&sync, &RemotePhonebookSync::blfEnabledChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(enabled.wait(brevane::test::WaitCeilingMs));
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 1; }, brevane::test::WaitCeilingMs));
        sync.applyBlfDirectory({{QStringLiteral("Uma Reyes"), {QStringLiteral("203")}, {}}}, QStringLiteral("acme"),
                               QStringLiteral("127.0.0.1:%1").arg(mPort));
        QCOMPARE(sync.index(0).data(RemotePhonebookSync::StatusRole).toString(), QStringLiteral("unknown"));
        // An account that registers when asked to becomes the default one.
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:late@127.0.0.1:%1").arg(mPort).toStdString()));
            params->setServerAddress(core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mPort).toStdString()));
            params->enableRegister(false);
            late = core->createAccount(params);
            core->addAccount(late);
            core->setDefaultAccount(late);
        });
        QCOMPARE(int(kamailioLog().count(QStringLiteral("SUBSCRIBE dialog for 203-acme"))), 0);
        mSip.run([&]() {
            auto params = late->getParams()->clone();
            params->enableRegister(true);
            late->setParams(params);
        });
        QVERIFY(registered(late));
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains("SUBSCRIBE dialog for 203-acme"); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
    }

    // A PBX that refuses a member's subscription is asked again, each time later, a few times, then no more until
    // the next directory load.
    void refusedSubscriptionAskedAFewTimes() {
        RemotePhonebookSync::setResubscribeDelayMs(200);
        auto delay = qScopeGuard([]() { RemotePhonebookSync::setResubscribeDelayMs(30000); });
        RemotePhonebookSync sync;
        QSignalSpy enabled(&sync, &RemotePhonebookSync::blfEnabledChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(enabled.wait(brevane::test::WaitCeilingMs));
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 1; }, brevane::test::WaitCeilingMs));
        auto refusals = [&]() { return int(kamailioLog().count(QStringLiteral("SUBSCRIBE refused for 204-acme"))); };
        const int before = refusals();
        sync.applyBlfDirectory({{QStringLiteral("Vic Hale"), {QStringLiteral("204")}, {}}}, QStringLiteral("acme"),
                               QStringLiteral("127.0.0.1:%1").arg(mPort));
        QVERIFY2(QTest::qWaitFor([&] { return refusals() - before == RemotePhonebookSync::RefusalsBeforeStop; },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        // Judged over a span longer than the wait before one more would be (doubled at each refusal: 1.6 s by now).
        QTest::qWait(5000);
        QCOMPARE(refusals() - before, RemotePhonebookSync::RefusalsBeforeStop);
        QCOMPARE(sync.index(0).data(RemotePhonebookSync::StatusRole).toString(), QStringLiteral("unknown"));
        // An account that registers asks again, as many times.
        std::shared_ptr<talvio::Account> other;
        auto removeOther = qScopeGuard([&]() { mSip.run([&]() { mSip.model()->getCore()->removeAccount(other); }); });
        mSip.run([&]() {
            auto core = mSip.model()->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:other@127.0.0.1:%1").arg(mPort).toStdString()));
            params->setServerAddress(core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mPort).toStdString()));
            params->enableRegister(true);
            other = core->createAccount(params);
            core->addAccount(other);
        });
        QVERIFY(registered(other));
        QVERIFY2(QTest::qWaitFor([&] { return refusals() - before == 2 * RemotePhonebookSync::RefusalsBeforeStop; },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
        // The next directory load asks again.
        const int round = refusals();
        sync.applyBlfDirectory({{QStringLiteral("Vic Hale"), {QStringLiteral("204")}, {}}}, QStringLiteral("acme"),
                               QStringLiteral("127.0.0.1:%1").arg(mPort));
        QVERIFY(QTest::qWaitFor([&] { return refusals() > round; }, brevane::test::WaitCeilingMs));
    }

    // A member's subscription that could not be sent (no default account) is sent once an account that is
    // registered already becomes the default one.
    void subscriptionSentOnceARegisteredAccountIsTheDefault() {
        QVERIFY(registered(mWatcher));
        mSip.run([&]() { mSip.model()->getCore()->setDefaultAccount(nullptr); });
        auto back = qScopeGuard([&]() { mSip.run([&]() { mSip.model()->getCore()->setDefaultAccount(mWatcher); }); });
        RemotePhonebookSync sync;
        QSignalSpy enabled(&sync, &RemotePhonebookSync::blfEnabledChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(enabled.wait(brevane::test::WaitCeilingMs));
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 1; }, brevane::test::WaitCeilingMs));
        coretest::MessageLog::install();
        auto uninstall = qScopeGuard([]() { coretest::MessageLog::uninstall(); });
        QStringList log;
        sync.applyBlfDirectory({{QStringLiteral("Wes Orr"), {QStringLiteral("206")}, {}}}, QStringLiteral("acme"),
                               QStringLiteral("127.0.0.1:%1").arg(mPort));
        QVERIFY(QTest::qWaitFor(
                [&] {
                    log << coretest::MessageLog::take();
                    return coretest::MessageLog::contains(log, "A team member's subscription waits for a registered "
                                                               "account");
                },
                brevane::test::WaitCeilingMs));
        mSip.run([&]() { mSip.model()->getCore()->setDefaultAccount(mWatcher); });
        QVERIFY2(QTest::qWaitFor([&] { return kamailioLog().contains("SUBSCRIBE dialog for 206-acme"); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(kamailioLog().right(2000)));
    }
};

QTEST_GUILESS_MAIN(TestContactsBlfPresence)
#include "tst_contacts_blf_presence.moc"
