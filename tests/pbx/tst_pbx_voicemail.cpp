// Visual voicemail against the PBX of the test over HTTPS: the mailbox (settings, the PBX's message-waiting report,
// the extension directory), the list in its JSON forms and as a "|" table, the PBX's refusals, a message played from
// a cache file of the user's own and then marked read, an HTML "audio" refused and not marked read, and the message
// chosen last being the one that plays.
#include "pbx/PbxTestSupport.hpp"
#include "pbx/PbxVoicemailModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

#include <QDir>
#include <QFileInfo>

using pbxtest::Answer;
using pbxtest::column;
using pbxtest::Wav;

namespace {
QByteArray listJson() {
    const qint64 recent = QDateTime::currentSecsSinceEpoch() - 3600;
    return QByteArray(R"({"data":[
 {"msgid":"5","callerid":"\u0022Alice\u0022 <1001>","origtime":")") +
           QByteArray::number(recent) + R"(","duration":"65"},
 {"msgid":"6","calleridname":"Bob","callerid":"\u0022Alice\u0022 <1002>","origtime":1709650000000,"duration":3725,
  "folder":"Old"},
 {"msgid":"7","callerid":"1003","date":"14/11/2023 09:05:00","length":30},
 {"msgid":"8","callerid":"1004","date":"yesterday","read":1},
 {"id":"","callerid":"no id"}
]})";
}

} // namespace

class TestPbxVoicemail : public QObject {
    Q_OBJECT
    pbxtest::Environment mEnv;

    void start(PbxVoicemailModel &model) {
        model.onCoreStartedChanged(true);
        QTRY_VERIFY(model.isAvailable());
        QTRY_VERIFY(!model.isLoading());
    }
    int rowOf(const PbxVoicemailModel &model, const char *id) { return model.indexOfMessage(QString::fromLatin1(id)); }

private slots:
    void initTestCase() { QVERIFY(mEnv.start()); }
    void cleanupTestCase() { mEnv.stop(); }
    void init() {
        mEnv.pbx.clearRequests();
        mEnv.pbx.setJson("voicemail:messages", listJson());
        mEnv.setConfig("brevane_voicemail", "mwi_mailbox", QStringLiteral("201"));
    }

    void listOfTheMailbox() {
        PbxVoicemailModel model;
        start(model);
        QCOMPARE(model.getMailbox(), QStringLiteral("201"));
        QCOMPARE(model.getProxyApiUrl().path(), QStringLiteral("/proxyapi.php"));
        const auto request = mEnv.pbx.requests("voicemail:messages").first();
        QCOMPARE(request.query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{"key", pbxtest::FakePbx::ApiKey},
                                                 {"reqtype", "VOICEMAIL"},
                                                 {"tenant", "acme"},
                                                 {"mailbox", "201"},
                                                 {"action", "messages"}}));
        using R = PbxVoicemailModel::Roles;
        // Newest first, the undated message last; the record without id left out.
        QCOMPARE(column(model, R::MessageIdRole), (QStringList{"5", "6", "7", "8"}));
        QCOMPARE(column(model, R::CallerNameRole), (QStringList{"Alice", "Bob", "", ""}));
        QCOMPARE(column(model, R::CallerNumberRole), (QStringList{"1001", "1002", "1003", "1004"}));
        QCOMPARE(column(model, R::DurationTextRole), (QStringList{"1:05", "1:02:05", "0:30", "0:00"}));
        QCOMPARE(column(model, R::IsReadRole), (QStringList{"false", "true", "false", "false"}));
        QCOMPARE(model.data(model.index(2), R::ReceivedTextRole).toString(), QStringLiteral("Tue 14 Nov, 09:05"));
        QCOMPARE(model.data(model.index(3), R::ReceivedTextRole).toString(), QStringLiteral("Date unavailable"));
        QCOMPARE(model.getUnreadCount(), 3);
    }

    // The answers the list reads and the ones it refuses; a refused answer keeps the rows and says why.
    void listAnswers_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("message");
        const QStringList kept{"5", "6", "7", "8"};
        QTest::newRow("result rows") << Answer{200, "application/json", R"({"result":{"rows":[{"msgid":"9"}]}})"}
                                     << QStringList{"9"} << QString();
        QTest::newRow("bare array") << Answer{200, "application/json", R"([{"uniqueid":12.0}])"} << QStringList{"12"}
                                    << QString();
        QTest::newRow("table") << Answer{200, "text/plain",
                                         "Msgid|CallerID|Origtime|Duration|Folder\r\n11|\"Zed\" <2001>|1700000000|5|"
                                         "INBOX\r\n12|short line\n"}
                               << QStringList{"11"} << QString();
        QTest::newRow("empty table") << Answer{200, "text/plain", "msgid|callerid\n"} << QStringList() << QString();
        QTest::newRow("wrong key") << Answer{200, "text/plain", "ERROR: Invalid Security API key"} << kept
                                   << "The PBX rejected the voicemail API credentials.";
        QTest::newRow("error object") << Answer{200, "application/json", R"({"error":"mailbox not found"})"} << kept
                                      << "The PBX returned an unsupported voicemail response.";
        QTest::newRow("result text") << Answer{200, "application/json", R"({"result":"error"})"} << kept
                                     << "The PBX returned an unsupported voicemail response.";
        QTest::newRow("html 200") << Answer{200, "text/html", "<html><body>Oops</body></html>"} << kept
                                  << "The PBX returned an unsupported voicemail response.";
        QTest::newRow("spaced header") << Answer{200, "text/plain", "Msgid | CallerID\n1 | 2\n"} << kept
                                       << "The PBX returned an unsupported voicemail response.";
        // The PBX's refusals by status: the key, or the request itself.
        QTest::newRow("401") << Answer{401, "text/plain", "Unauthorized"} << kept
                             << "The PBX rejected the voicemail API credentials.";
        QTest::newRow("403") << Answer{403, "text/html", "<html>Forbidden</html>"} << kept
                             << "The PBX rejected the voicemail API credentials.";
        QTest::newRow("405") << Answer{405, "text/plain", "Method Not Allowed"} << kept
                             << "The PBX voicemail API does not support this request.";
        QTest::newRow("server error") << Answer{500, "text/html", "<html>down</html>"} << kept
                                      << "The PBX voicemail list could not be downloaded.";
        QTest::newRow("oversized") << Answer{200, "application/json", {}, 0, 5 * 1024 * 1024} << kept
                                   << "The PBX voicemail list could not be downloaded.";
    }
    void listAnswers() {
        QFETCH(Answer, answer);
        QFETCH(QStringList, ids);
        QFETCH(QString, message);
        PbxVoicemailModel model;
        start(model);
        model.findChild<BoundedNetworkAccessManager *>()->setMaxReplyBytes(4 * 1024 * 1024);
        mEnv.pbx.setAnswer("voicemail:messages", answer);
        model.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoading(), 60000);
        QCOMPARE(model.getErrorMessage(), message);
        QCOMPARE(column(model, PbxVoicemailModel::MessageIdRole), ids);
    }

    // A message played: its audio saved in a cache file of the user's own, then the message marked read on the PBX.
    // An HTML page, whatever type it claims, is no audio: nothing is saved, nothing played, the message stays unread.
    void playedAndMarkedRead() {
        PbxVoicemailModel model;
        start(model);
        mEnv.pbx.setAnswer("voicemail:message:5", Answer{200, "audio/wav", Wav});
        mEnv.pbx.setAnswer("voicemail:markread:5", Answer{200, "text/plain", "OK"});
        mEnv.pbx.setAnswer("voicemail:message:7", Answer{200, "text/html", "<html><body>Error 500</body></html>"});
        mEnv.pbx.setAnswer("voicemail:message:8",
                           Answer{200, "application/octet-stream", "  <!DOCTYPE html><html>login</html>"});
        QSignalSpy errors(&model, &PbxVoicemailModel::playbackError);
        QSignalSpy unread(&model, &PbxVoicemailModel::unreadCountChanged);

        model.requestPlayback(rowOf(model, "5"));
        QVERIFY(model.isPlaybackLoading());
        QTRY_VERIFY(!model.getPlaybackSource().isEmpty());
        const QString path = model.getPlaybackSource();
        QCOMPARE(path, PbxVoicemailModel::cacheFilePath("acme", "201", "5"));
        QVERIFY(QFileInfo(path).fileName().startsWith("brevane-voicemail-"));
        QFile audio(path);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        QCOMPARE(audio.readAll(), Wav);
        QCOMPARE(audio.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).permissions() &
                         (QFileDevice::ExeOther | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QTRY_VERIFY(model.data(model.index(rowOf(model, "5")), PbxVoicemailModel::IsReadRole).toBool());
        QCOMPARE(model.getUnreadCount(), 2);
        QCOMPARE(unread.count(), 1);
        const auto download = mEnv.pbx.requests("voicemail:message:5").first();
        QCOMPARE(download.header("Accept"), QByteArray("audio/*, application/octet-stream"));
        QCOMPARE(mEnv.pbx.requests("voicemail:markread:5").size(), 1);

        for (const char *id : {"7", "8"}) {
            errors.clear();
            model.requestPlayback(rowOf(model, id));
            QVERIFY(errors.wait(10000));
            QCOMPARE(errors.first().first().toString(),
                     QStringLiteral("The voicemail audio could not be downloaded from the PBX."));
            QVERIFY(!model.isPlaybackLoading());
            QCOMPARE(model.getPlaybackSource(), QString());
            QVERIFY(!QFile::exists(PbxVoicemailModel::cacheFilePath("acme", "201", QString::fromLatin1(id))));
            QTest::qWait(200);
            QCOMPARE(mEnv.pbx.requests("voicemail:markread:" + QByteArray(id)).size(), 0);
            QVERIFY(!model.data(model.index(rowOf(model, id)), PbxVoicemailModel::IsReadRole).toBool());
        }
        QCOMPARE(model.getUnreadCount(), 2);

        // Playing a message already read marks nothing.
        mEnv.pbx.setAnswer("voicemail:message:6", Answer{200, "audio/x-wav", Wav});
        model.requestPlayback(rowOf(model, "6"));
        QTRY_VERIFY(!model.getPlaybackSource().isEmpty());
        QTest::qWait(200);
        QCOMPARE(mEnv.pbx.requests("voicemail:markread:6").size(), 0);
        // Rows outside the list do nothing.
        mEnv.pbx.clearRequests();
        model.requestPlayback(-1);
        model.requestPlayback(model.rowCount());
        QCOMPARE(model.getPlaybackSource(), PbxVoicemailModel::cacheFilePath("acme", "201", "6"));
        QCOMPARE(mEnv.pbx.requests().size(), 0);
    }

    // Choosing another message while one downloads: the later choice is the one that plays, and the earlier one is
    // neither saved nor marked read.
    void theLastChoicePlays() {
        PbxVoicemailModel model;
        start(model);
        mEnv.pbx.setAnswer("voicemail:message:5", Answer{200, "audio/wav", Wav, 1000});
        mEnv.pbx.setAnswer("voicemail:message:7", Answer{200, "audio/wav", Wav});
        QFile::remove(PbxVoicemailModel::cacheFilePath("acme", "201", "5"));
        QSignalSpy errors(&model, &PbxVoicemailModel::playbackError);
        model.requestPlayback(rowOf(model, "5"));
        model.requestPlayback(rowOf(model, "7"));
        QTRY_COMPARE(model.getPlaybackSource(), PbxVoicemailModel::cacheFilePath("acme", "201", "7"));
        QTest::qWait(1500);
        QCOMPARE(model.getPlaybackSource(), PbxVoicemailModel::cacheFilePath("acme", "201", "7"));
        QVERIFY(!QFile::exists(PbxVoicemailModel::cacheFilePath("acme", "201", "5")));
        QCOMPARE(mEnv.pbx.requests("voicemail:markread:5").size(), 0);
        QCOMPARE(errors.count(), 0);
    }

    // A message heard again plays from its cache file, without a download; a cache file that no longer holds
    // audio, or a message that the PBX gave the id of another since, is downloaded again.
    void heardMessagePlaysFromTheCache() {
        PbxVoicemailModel model;
        start(model);
        mEnv.pbx.setAnswer("voicemail:message:5", Answer{200, "audio/wav", Wav});
        mEnv.pbx.setAnswer("voicemail:message:6", Answer{200, "audio/wav", Wav});
        mEnv.pbx.setAnswer("voicemail:markread:5", Answer{200, "text/plain", "OK"});
        const QString five = PbxVoicemailModel::cacheFilePath("acme", "201", "5");
        auto play = [&](const char *id) {
            model.requestPlayback(rowOf(model, id));
            return QTest::qWaitFor([&]() { return !model.getPlaybackSource().isEmpty(); },
                                   brevane::test::WaitCeilingMs);
        };
        auto downloads = [&](const char *id) {
            return int(mEnv.pbx.requests("voicemail:message:" + QByteArray(id)).size());
        };
        QVERIFY(play("5"));
        QVERIFY(play("6"));
        QCOMPARE(downloads("5"), 1);
        QVERIFY(play("5"));
        QCOMPARE(model.getPlaybackSource(), five);
        QVERIFY(!model.isPlaybackLoading());
        QCOMPARE(downloads("5"), 1);

        // The file cut to an error page: downloaded again.
        {
            QFile cut(five);
            QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
            cut.write("<html>gone</html>");
        }
        QVERIFY(play("6"));
        QVERIFY(play("5"));
        QCOMPARE(downloads("5"), 2);
        QFile audio(five);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        QCOMPARE(audio.readAll(), Wav);

        // The PBX lists another message under the same id: its audio is not the one kept.
        mEnv.pbx.setJson("voicemail:messages",
                         R"({"data":[{"msgid":"5","callerid":"\u0022Dora\u0022 <1009>","origtime":"1709650000"}]})");
        model.onCoreStartedChanged(true);
        QTRY_VERIFY(!model.isLoading());
        QTRY_COMPARE(model.data(model.index(0), PbxVoicemailModel::CallerNumberRole).toString(),
                     QStringLiteral("1009"));
        model.requestPlayback(0);
        QTRY_COMPARE(downloads("5"), 3);
        QTRY_COMPARE(model.getPlaybackSource(), five);
    }

    // The audio cache keeps the messages heard last, not every message ever played.
    void audioCacheBounded() {
        QByteArray list = "{\"data\":[";
        for (int id = 100; id < 130; ++id) {
            list += (id > 100 ? "," : "") + QByteArray("{\"msgid\":\"") + QByteArray::number(id) + "\"}";
            mEnv.pbx.setAnswer("voicemail:message:" + QByteArray::number(id), Answer{200, "audio/wav", Wav});
            mEnv.pbx.setAnswer("voicemail:markread:" + QByteArray::number(id), Answer{200, "text/plain", "OK"});
        }
        mEnv.pbx.setJson("voicemail:messages", list + "]}");
        PbxVoicemailModel model;
        start(model);
        QCOMPARE(model.rowCount(), 30);
        const QDir folder = QFileInfo(PbxVoicemailModel::cacheFilePath("acme", "201", "100")).absoluteDir();
        for (int id = 100; id < 130; ++id) {
            model.requestPlayback(model.indexOfMessage(QString::number(id)));
            QTRY_COMPARE(model.getPlaybackSource(),
                         PbxVoicemailModel::cacheFilePath("acme", "201", QString::number(id)));
            QVERIFY(folder.entryList({"brevane-voicemail-*.wav"}, QDir::Files).size() <= 10);
        }
        // The message playing is kept, and so are the ones heard just before it.
        QVERIFY(QFile::exists(PbxVoicemailModel::cacheFilePath("acme", "201", "129")));
        QVERIFY(QFile::exists(PbxVoicemailModel::cacheFilePath("acme", "201", "128")));
        QVERIFY(!QFile::exists(PbxVoicemailModel::cacheFilePath("acme", "201", "100")));
    }

    // A mailbox that the PBX names in a message-waiting report before the settings came back is used with them.
    void reportedMailboxBeforeTheSettings() {
        PbxVoicemailModel model;
        model.onCoreStartedChanged(true);
        emit CoreModel::getInstance()->messageWaitingMailboxChanged(QStringLiteral(" 301 "));
        QTRY_VERIFY(model.isAvailable());
        QCOMPARE(model.getMailbox(), QStringLiteral("301"));
        QTRY_VERIFY(!mEnv.pbx.requests("voicemail:messages").isEmpty());
        QCOMPARE(mEnv.pbx.requests("voicemail:messages").last().query.queryItemValue("mailbox"), QStringLiteral("301"));
        // The same mailbox again changes nothing.
        QTRY_VERIFY(!model.isLoading());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        emit CoreModel::getInstance()->messageWaitingMailboxChanged(QStringLiteral("301"));
        QCOMPARE(reset.count(), 0);
    }

    // Without a provisioned mailbox the PBX's extension directory gives it: the record of the SIP user name (with or
    // without the tenant suffix) that has an id, then that extension's mailbox before any "@".
    void mailboxFromTheDirectory() {
        mEnv.setConfig("brevane_voicemail", "mwi_mailbox", QString());
        mEnv.pbx.setJson("/openapi.php/extensions",
                         R"({"data":[{"sipusername":"","username":"201-acme"},{"username":"300","id":"41"},
                                     {"sipusername":"201","ex_id":"42"}]})");
        mEnv.pbx.setJson("/openapi.php/extensions/42", R"({"ex_mailbox":"1201@default"})");
        PbxVoicemailModel model;
        start(model);
        QCOMPARE(model.getMailbox(), QStringLiteral("1201"));
        const auto lookup = mEnv.pbx.requests("/openapi.php/extensions").first();
        QCOMPARE(lookup.header("X-API-Key"), QByteArray(pbxtest::FakePbx::ApiKey));
        QCOMPARE(lookup.query.queryItemValue("tenant"), QStringLiteral("acme"));
        QCOMPARE(mEnv.pbx.requests("voicemail:messages").last().query.queryItemValue("mailbox"),
                 QStringLiteral("1201"));
    }
};

QTEST_MAIN(TestPbxVoicemail)

#include "tst_pbx_voicemail.moc"
