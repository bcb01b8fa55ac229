// The PBX's SMS history imported into the SIP core's one-to-one rooms: stored (never sent) with the PBX's time and
// direction, delivered and read, tagged with the PBX's row id, once across runs and restarts of the sync; rows of
// other extensions, repeated ids and parties that are no phone number left out; the PBX's failures reported.
#include "pbx/PbxChatSyncModel.hpp"
#include "pbx/PbxTestSupport.hpp"

#include "common/DatabaseBehindTheCore.hpp"
#include "talvio/chat.h"

using pbxtest::Answer;

namespace {
const QByteArray Sms = R"([
 {"sm_id":1,"sm_date":"2024-03-05 09:00:00","sm_from":"+447700900123","sm_to":"201-acme","sm_body":"Hello, are you free?"},
 {"sm_id":2,"sm_date":"2024-03-05 09:01:00","sm_from":"201","sm_to":"+447700900123","sm_body":"Yes, call me.",
  "sm_response":"ok"},
 {"sm_id":"3","sm_date":"2024-03-05 09:02:00","sm_from":"+447700900123","sm_to":"201","sm_body":"  Calling now  "},
 {"sm_id":"3","sm_date":"2024-03-05 09:03:00","sm_from":"+447700900123","sm_to":"201","sm_body":"repeated id"},
 {"sm_id":"4","sm_date":"2024-03-05 09:04:00","sm_from":"+447700900999","sm_to":"300","sm_body":"not ours"},
 {"sm_id":"5","sm_date":"2024-03-05 09:05:00","sm_from":"bob@other;x","sm_to":"201","sm_body":"spoofed"},
 {"sm_id":"6","sm_date":"2024-03-05 09:06:00","sm_from":"Brevane","sm_to":"201","sm_body":"alphanumeric sender"},
 {"sm_id":"7","sm_date":"2024-03-05 09:07:00","sm_from":"201","sm_to":"201","sm_body":"to myself"},
 {"sm_id":"8","sm_date":"","sm_from":"+447700900123","sm_to":"201","sm_body":""},
 {"sm_id":"9","sm_date":"not a date","sm_from":"07700900777","sm_to":"201","sm_body":"Undated"}
])";

struct Stored {
    QString peer;
    QString text;
    QString appdata;
    bool outgoing;
    int state;
    bool read;
    qint64 time;
};
} // namespace

class TestPbxChatSync : public QObject {
    Q_OBJECT
    pbxtest::Environment mEnv;

    // Every chat message of every room, oldest first within a room.
    QList<Stored> storedMessages() {
        QList<Stored> all;
        mEnv.sip.run([&]() {
            for (const auto &room : mEnv.sip.core()->getChatRooms())
                for (const auto &event : room->getHistory(0, 2))
                    if (auto m = event->getChatMessage())
                        all << Stored{QString::fromStdString(room->getPeerAddress()->asStringUriOnly()),
                                      QString::fromStdString(m->getUtf8Text()),
                                      QString::fromStdString(m->getAppdata()),
                                      m->isOutgoing(),
                                      int(m->getState()),
                                      m->isRead(),
                                      qint64(m->getTime())};
        });
        return all;
    }

    int unreadWith(const std::string &peer) {
        int unread = -1;
        mEnv.sip.run([&]() {
            for (const auto &room : mEnv.sip.core()->getChatRooms())
                if (room->getPeerAddress()->asStringUriOnly() == peer) unread = room->getUnreadMessagesCount();
        });
        return unread;
    }

    int syncOnce(PbxChatSyncModel &model) {
        QSignalSpy finished(&model, &PbxChatSyncModel::syncFinished);
        model.refresh();
        if (!finished.wait(20000)) return -1;
        return finished.first().first().toInt();
    }

private slots:
    void initTestCase() { QVERIFY(mEnv.start()); }
    void cleanupTestCase() { mEnv.stop(); }

    void smsThreadImportedOnce() {
        mEnv.pbx.setJson("sms", Sms);
        PbxChatSyncModel model;
        QSignalSpy finished(&model, &PbxChatSyncModel::syncFinished);
        model.onCoreStartedChanged(true);
        QTRY_VERIFY(model.isAvailable());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 4);
        QCOMPARE(model.getImportedCount(), 4);
        QCOMPARE(model.getExtension(), QStringLiteral("201"));
        QCOMPARE(model.getEndpoint().path(), QStringLiteral("/proxyapi.php"));
        // The conversations it made are listed, none opened: none is taken for a conversation the user asked for.
        QCOMPARE(CoreModel::getInstance()->getLastCreatedChatRoom(), nullptr);

        const auto request = mEnv.pbx.requests("sms").first();
        QCOMPARE(request.query.queryItemValue("reqtype"), QStringLiteral("INFO"));
        QCOMPARE(request.query.queryItemValue("format"), QStringLiteral("json"));
        QCOMPARE(request.query.queryItemValue("tenant"), QStringLiteral("acme"));
        QCOMPARE(request.header("User-Agent"), QByteArray("Brevane PBX chat sync"));

        QList<Stored> stored = storedMessages();
        QCOMPARE(stored.size(), 4);
        std::sort(stored.begin(), stored.end(), [](const Stored &a, const Stored &b) { return a.appdata < b.appdata; });
        QCOMPARE(stored[0].appdata, QStringLiteral("pbx-sms:1"));
        QCOMPARE(stored[0].peer, QStringLiteral("sip:+447700900123@127.0.0.1"));
        QCOMPARE(stored[0].text, QStringLiteral("Hello, are you free?"));
        QVERIFY(!stored[0].outgoing);
        QCOMPARE(stored[0].time,
                 QDateTime::fromString("2024-03-05 09:00:00", "yyyy-MM-dd HH:mm:ss").toSecsSinceEpoch());
        QCOMPARE(stored[1].appdata, QStringLiteral("pbx-sms:2"));
        QVERIFY(stored[1].outgoing);
        QCOMPARE(stored[1].peer, QStringLiteral("sip:+447700900123@127.0.0.1"));
        QCOMPARE(stored[2].appdata, QStringLiteral("pbx-sms:3"));
        QCOMPARE(stored[2].text, QStringLiteral("Calling now"));
        QCOMPARE(stored[3].appdata, QStringLiteral("pbx-sms:9"));
        QCOMPARE(stored[3].peer, QStringLiteral("sip:07700900777@127.0.0.1"));
        QVERIFY(qAbs(stored[3].time - QDateTime::currentSecsSinceEpoch()) < 60); // no date: the import's time
        // The account's first import brings its history: sent SMS and received ones older than a day are read, a
        // received one of today (the undated one, stored at the import's time) is new to the user (the conversation
        // counts it unread).
        for (const Stored &message : stored) {
            QCOMPARE(message.state, int(talvio::ChatMessage::State::Delivered));
            QCOMPARE(message.read, message.appdata != QStringLiteral("pbx-sms:9"));
        }
        QCOMPARE(unreadWith("sip:+447700900123@127.0.0.1"), 0);
        QCOMPARE(unreadWith("sip:07700900777@127.0.0.1"), 1);

        // The second sync, and a third by a new model (another run of the program), store nothing.
        QCOMPARE(syncOnce(model), 0);
        QCOMPARE(model.getImportedCount(), 0);
        {
            PbxChatSyncModel again;
            QSignalSpy done(&again, &PbxChatSyncModel::syncFinished);
            again.onCoreStartedChanged(true);
            QTRY_COMPARE(done.count(), 1);
            QCOMPARE(done.first().first().toInt(), 0);
        }
        QCOMPARE(storedMessages().size(), 4);

        // A new row of the same text a second later is a new message, and, after the first import, one the user
        // has not read, whatever its date.
        mEnv.pbx.setJson("sms", R"([{"sm_id":10,"sm_date":"2024-03-05 09:02:01","sm_from":"+447700900123",
                                     "sm_to":"201","sm_body":"Calling now"}])");
        QCOMPARE(syncOnce(model), 1);
        QCOMPARE(storedMessages().size(), 5);
        QCOMPARE(unreadWith("sip:+447700900123@127.0.0.1"), 1);

        // An earlier release kept no list of the imported accounts: the rooms that hold imported messages tell that
        // the account's history came already, so an SMS received since the last sync stays new to the user, however
        // old it is, also at the first sync after the update.
        mEnv.sip.run([&]() { mEnv.sip.core()->getConfig()->setString("pbx_chat_sync", "imported_accounts", ""); });
        mEnv.pbx.setJson("sms", R"([{"sm_id":11,"sm_date":"2024-03-06 10:00:00","sm_from":"+447700900123",
                                     "sm_to":"201","sm_body":"Still there?"}])");
        QCOMPARE(syncOnce(model), 1);
        QCOMPARE(unreadWith("sip:+447700900123@127.0.0.1"), 2);
    }

    // The first sync after an update (no list of imported accounts yet) asks the store whether the account's rooms
    // hold an imported message, and reads no room's history for it: a conversation that the PBX's rows do not name
    // is not in memory after the sync (a change made to it in the database behind the core's back shows when it is
    // read), while the answer still counts (an SMS received since stays new to the user).
    void firstSyncAfterAnUpdateReadsNoHistory() {
        const std::string imported = "sip:+447700900555@127.0.0.1", own = "sip:+447700900556@127.0.0.1";
        mEnv.sip.run([&]() {
            auto core = mEnv.sip.core();
            auto store = [&](const std::string &peer, const char *text, const char *appdata) {
                auto params = core->createConferenceParams(nullptr);
                params->enableChat(true);
                auto room = core->createChatRoom(params, {core->createAddress(peer)});
                if (!room) return;
                talvio_chat_message_t *m =
                        talvio_chat_room_create_message_2(talvio::toC(room), text, nullptr, 2, 1700000000, 1, 1);
                if (appdata) talvio_chat_message_set_appdata(m, appdata);
                talvio_chat_message_set_to_be_stored(m, 1);
                talvio_chat_message_store(m);
                talvio_chat_message_unref(m);
            };
            // The conversation of its own first: a look through the histories would read it before finding the tag.
            store(own, "Our own words", nullptr);
            store(imported, "Imported earlier", "pbx-sms:500");
            core->getConfig()->setString("pbx_chat_sync", "imported_accounts", "");
            core->getConfig()->sync();
        });
        // Another run of the program: nothing of the histories is in memory.
        QVERIFY(mEnv.sip.stop());
        QVERIFY(mEnv.sip.start(mEnv.path(QStringLiteral("talviorc"))));
        mEnv.pbx.setJson("sms", R"([{"sm_id":501,"sm_date":"2024-03-07 10:00:00","sm_from":"+447700900557",
                                     "sm_to":"201","sm_body":"New since"}])");
        {
            PbxChatSyncModel model;
            QSignalSpy finished(&model, &PbxChatSyncModel::syncFinished);
            model.onCoreStartedChanged(true);
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().toInt(), 1);
        }
        QCOMPARE(unreadWith("sip:+447700900557@127.0.0.1"), 1);
        QCOMPARE(coretest::changeDatabaseBehindTheCore(mEnv.path(QStringLiteral("talvio.db")),
                                                       "UPDATE chat_content SET body = CAST('changed' AS BLOB) WHERE "
                                                       "CAST(body AS TEXT) = 'Our own words'"),
                 1);
        QStringList texts;
        mEnv.sip.run([&]() {
            for (const auto &room : mEnv.sip.core()->getChatRooms())
                if (room->getPeerAddress()->asStringUriOnly() == own)
                    for (const auto &event : room->getHistory(0, 2))
                        texts << QString::fromStdString(event->getChatMessage()->getUtf8Text());
        });
        QCOMPARE(texts, QStringList{QStringLiteral("changed")});
    }

    // A first import cut short (here the SIP core stops after its first step) is taken up again by the next run as
    // the first: the rest of the old history is stored read, as the part before the stop was, and the account is
    // listed once it is all in.
    void firstImportCutShortGoesOnAsTheFirst() {
        const std::string peer = "sip:+447700900300@127.0.0.1";
        QByteArray rows = "[";
        for (int i = 0; i < 60; ++i)
            rows += QStringLiteral(R"(%1{"sm_id":%2,"sm_date":"2024-04-01 10:%3:00","sm_from":"+447700900300",)"
                                   R"("sm_to":"202","sm_body":"old %2"})")
                            .arg(i ? "," : "")
                            .arg(1000 + i)
                            .arg(i, 2, 10, QLatin1Char('0'))
                            .toUtf8();
        rows += "]";
        // Another account of the tenant, never imported.
        mEnv.sip.run([&]() {
            auto core = mEnv.sip.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:202-acme@127.0.0.1"));
            params->enableRegister(false);
            auto account = core->createAccount(params);
            core->addAccount(account);
            core->setDefaultAccount(account);
        });
        auto storedWithPeer = [&]() {
            int count = 0;
            for (const Stored &message : storedMessages())
                if (message.peer == QString::fromStdString(peer)) ++count;
            return count;
        };
        {
            // The answer is held until the SIP-core thread is held too: the import's first step then runs, and the
            // stop posted behind it, before its next step.
            mEnv.pbx.setAnswer("sms", Answer{200, "application/json", rows, 60000});
            const qsizetype asked = mEnv.pbx.requests("sms").size();
            PbxChatSyncModel model;
            QSignalSpy finished(&model, &PbxChatSyncModel::syncFinished);
            model.onCoreStartedChanged(true);
            QTRY_VERIFY(mEnv.pbx.requests("sms").size() > asked);
            mEnv.sip.hold(true);
            mEnv.pbx.release();
            QTRY_VERIFY(!model.isLoading());
            auto coreModel = mEnv.sip.model();
            QMetaObject::invokeMethod(
                    coreModel.get(), [coreModel]() { coreModel->stop(); }, Qt::QueuedConnection);
            mEnv.sip.hold(false);
            // Once the thread has run them all (the model, which the import's steps follow, lives until then).
            mEnv.sip.run([]() {});
            QCOMPARE(finished.count(), 0);
        }
        // Another run of the program.
        QVERIFY(mEnv.sip.stop());
        QVERIFY(mEnv.sip.start(mEnv.path(QStringLiteral("talviorc"))));
        const int before = storedWithPeer();
        QVERIFY2(before > 0 && before < 60, qPrintable(QString::number(before)));
        QCOMPARE(unreadWith(peer), 0);
        {
            mEnv.pbx.setJson("sms", rows);
            PbxChatSyncModel model;
            QSignalSpy finished(&model, &PbxChatSyncModel::syncFinished);
            model.onCoreStartedChanged(true);
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().toInt(), 60 - before);
        }
        QCOMPARE(storedWithPeer(), 60);
        QCOMPARE(unreadWith(peer), 0);
        QString imported;
        mEnv.sip.run([&]() {
            imported = QString::fromStdString(
                    mEnv.sip.core()->getConfig()->getString("pbx_chat_sync", "imported_accounts", ""));
        });
        QVERIFY2(imported.split(u' ').contains(QStringLiteral("202@127.0.0.1")), qPrintable(imported));
        // Back to the account of the other tests.
        mEnv.sip.run([&]() {
            auto core = mEnv.sip.core();
            for (const auto &account : core->getAccountList())
                if (account->getParams()->getIdentityAddress()->getUsername() == "201-acme")
                    core->setDefaultAccount(account);
        });
    }

    // The PBX's failures leave the chat history as it is.
    void failures_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong key page") << Answer{200, "text/plain", "ERROR: Invalid Security API key"}
                                        << "The PBX returned an invalid chat history response.";
        QTest::newRow("object") << Answer{200, "application/json", R"({"error":"no sms"})"}
                                << "The PBX returned an invalid chat history response.";
        QTest::newRow("html 200") << Answer{200, "text/html", "<html><h1>Error</h1></html>"}
                                  << "The PBX returned an invalid chat history response.";
        QTest::newRow("server error") << Answer{503, "text/html", "<html>busy</html>"}
                                      << "PBX chat history is temporarily unavailable.";
        QTest::newRow("oversized") << Answer{200, "application/json", {}, 0, 17 * 1024 * 1024}
                                   << "PBX chat history is temporarily unavailable.";
    }
    void failures() {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        const qsizetype before = storedMessages().size();
        mEnv.pbx.setAnswer("sms", answer);
        PbxChatSyncModel model;
        QSignalSpy finished(&model, &PbxChatSyncModel::syncFinished);
        model.onCoreStartedChanged(true);
        QTRY_COMPARE(model.getErrorMessage(), message);
        QVERIFY(!model.isLoading());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(storedMessages().size(), before);
        // A good answer clears the message.
        mEnv.pbx.setJson("sms", "[]");
        QCOMPARE(syncOnce(model), 0);
        QCOMPARE(model.getErrorMessage(), QString());
    }

    // The settings: the identity's user name without the tenant suffix wins; the SIP domain from the identity, else
    // the phonebook's.
    void settingsResolution() {
        PbxApi::Settings settings;
        settings.tenant = QStringLiteral("North");
        settings.sourceExtension = QStringLiteral("999");
        settings.sourceAccount = QStringLiteral("a-b-north");
        settings.blfSipDomain = QStringLiteral("pbx.example.org");
        QCOMPARE(PbxChatSyncModel::resolve(settings).extension, QStringLiteral("999"));
        QCOMPARE(PbxChatSyncModel::resolve(settings).sipDomain, QStringLiteral("pbx.example.org"));
        settings.hasIdentity = true;
        settings.identityUser = QStringLiteral("204-north");
        settings.identityDomain = QStringLiteral("sip.example.org");
        QCOMPARE(PbxChatSyncModel::resolve(settings).extension, QStringLiteral("204"));
        QCOMPARE(PbxChatSyncModel::resolve(settings).sipDomain, QStringLiteral("sip.example.org"));
        settings.identityUser = QStringLiteral("-north");
        QCOMPARE(PbxChatSyncModel::resolve(settings).extension, QStringLiteral("a-b"));
        for (const char *party : {"201", "+447700900123", "07700900123"})
            QVERIFY2(PbxChatSyncModel::isPhoneNumber(QString::fromLatin1(party)), party);
        for (const char *party : {"", "+", "bob", "bob@other", "1;x", "<201>", "201 ", "sip:201", "++44"})
            QVERIFY2(!PbxChatSyncModel::isPhoneNumber(QString::fromLatin1(party)), party);
    }
};

QTEST_MAIN(TestPbxChatSync)

#include "tst_pbx_chat_sync.moc"
