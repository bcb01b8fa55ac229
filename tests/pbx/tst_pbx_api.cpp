// What the PBX clients share: the addresses derived from "api_url" (every client's), the extension of the settings,
// where the tenant key may go, and the readers of the PBX's texts and audio.
#include "pbx/PbxApi.hpp"
#include "pbx/PbxCallHistoryModel.hpp"
#include "pbx/PbxRecordingModel.hpp"
#include "pbx/PbxVoicemailModel.hpp"

#include <QJsonDocument>
#include <QtTest>

// Feeds fixed strings and JSON to the static helpers of PbxApi and of the three PBX models and
// compares the results with literals, so no PBX, network or SIP core is started. Qt Test finds the
// private slots through the meta-object and runs them as separate tests; addresses() is the
// data-driven one, run once per row that addresses_data() adds. The slots share no members, so
// their order does not matter. Within a slot, though, output variables such as the voicemail row
// and the found flags are reused from one call to the next.
class TestPbxApi : public QObject {
    Q_OBJECT
private slots:
    // One api_url, every address derived from it.
    void addresses_data() {
        QTest::addColumn<QString>("apiUrl");
        // The position in the list ties an expected address to its function, so this order has to
        // stay the same as that of the derived list in addresses().
        QTest::addColumn<QStringList>(
                "expected"); // call history, chat, voicemail list, lookup, recordings proxy, queue
        const QString h = QStringLiteral("https://pbx.example");
        QTest::newRow("dial") << h + "/openapi.php/dial/"
                              << QStringList{h + "/openapi.php/simplecdrs", h + "/proxyapi.php",
                                             h + "/proxyapi.php",           h + "/openapi.php",
                                             h + "/proxyapi.php",           h + "/proxyapi.php"};
        // Blanks around the address are dropped and the endings are matched without regard to
        // case. The part that is kept retains its spelling, while a proxyapi.php put in its place
        // is lower case.
        QTest::newRow("capitals") << "  " + h + "/OpenAPI.PHP/Dial  "
                                  << QStringList{h + "/OpenAPI.PHP/simplecdrs", h + "/proxyapi.php",
                                                 h + "/proxyapi.php",           h + "/OpenAPI.PHP",
                                                 h + "/proxyapi.php",           h + "/proxyapi.php"};
        // Without the dial ending the queue address is the setting unchanged; only the two rows
        // above, ending in openapi.php/dial, have it turned into proxyapi.php.
        QTest::newRow("openapi") << h + "/openapi.php"
                                 << QStringList{h + "/openapi.php/simplecdrs", h + "/proxyapi.php",
                                                h + "/proxyapi.php",           h + "/openapi.php",
                                                h + "/proxyapi.php",           h + "/openapi.php"};
        // Only the two voicemail addresses recognise a proxyapi.php ending, keeping it or swapping
        // it for openapi.php. Call history, chat and recordings treat it as a folder and append to
        // it.
        QTest::newRow("proxyapi") << h + "/ProxyAPI.php"
                                  << QStringList{h + "/ProxyAPI.php/openapi.php/simplecdrs",
                                                 h + "/ProxyAPI.php/proxyapi.php",
                                                 h + "/ProxyAPI.php",
                                                 h + "/openapi.php",
                                                 h + "/ProxyAPI.php/proxyapi.php",
                                                 h + "/ProxyAPI.php"};
        // All trailing slashes go before a script name is appended, but the queue address keeps
        // them.
        QTest::newRow("folder") << h + "/pbx///"
                                << QStringList{h + "/pbx/openapi.php/simplecdrs", h + "/pbx/proxyapi.php",
                                               h + "/pbx/proxyapi.php",           h + "/pbx/openapi.php",
                                               h + "/pbx/proxyapi.php",           h + "/pbx///"};
        // A dial ending without openapi.php before it is removed for call history, voicemail and
        // recordings, yet stays part of the folder for chat.
        QTest::newRow("dial only") << h + "/DIAL/"
                                   << QStringList{h + "/openapi.php/simplecdrs", h + "/DIAL/proxyapi.php",
                                                  h + "/proxyapi.php",           h + "/openapi.php",
                                                  h + "/proxyapi.php",           h + "/DIAL/"};
        // An unset address gives bare paths without scheme or host; whereTheKeyMayGo() checks that
        // such a path gets no key.
        QTest::newRow("empty") << QString() << QStringList{"/openapi.php/simplecdrs", "/proxyapi.php",
                                                           "/proxyapi.php",           "/openapi.php",
                                                           "/proxyapi.php",           ""};
    }
    void addresses() {
        QFETCH(QString, apiUrl);
        QFETCH(QStringList, expected);
        const QStringList derived{PbxApi::callHistoryEndpoint(apiUrl),      PbxApi::chatSyncEndpoint(apiUrl),
                                  PbxApi::voicemailProxyApiAddress(apiUrl), PbxApi::voicemailOpenApiAddress(apiUrl),
                                  PbxApi::recordingsProxyAddress(apiUrl),   PbxApi::queueLogAddress(apiUrl)};
        QCOMPARE(derived, expected);
    }

    // The key goes over https, or plain http to this machine; never over plain http elsewhere, nor other schemes.
    void whereTheKeyMayGo() {
        for (const char *url : {"https://pbx.example/openapi.php", "HTTPS://pbx.example", "http://127.0.0.1:8080/x",
                                "http://localhost/x", "http://[::1]:81/x", "http://127.3.4.5/x"})
            QVERIFY2(PbxApi::mayCarryKey(PbxApi::toUrl(QString::fromLatin1(url))), url);
        // The host has to match as a whole, so a name that merely begins with "localhost" is
        // refused. The last address is https but has no host.
        for (const char *url : {"http://pbx.example/openapi.php", "http://192.0.2.1/x", "http://localhost.evil.example",
                                "ftp://127.0.0.1/x", "file:///etc/passwd", "/openapi.php", "", "https:///x"})
            QVERIFY2(!PbxApi::mayCarryKey(PbxApi::toUrl(QString::fromLatin1(url))), url);
    }

    void extensionOfTheSettings() {
        using M = PbxCallHistoryModel;
        // With the flag set, the last argument wins over "999", which is used only when that
        // argument is empty.
        QCOMPARE(M::resolveExtension("acme", "999", "", true, "201-Acme"), QStringLiteral("201"));
        QCOMPARE(M::resolveExtension("acme", "999", "", true, "alice"), QStringLiteral("alice"));
        QCOMPARE(M::resolveExtension("acme", "999", "", true, ""), QStringLiteral("999"));
        QCOMPARE(M::resolveExtension("acme", "", "305-acme", false, ""), QStringLiteral("305"));
        // More than the tenant goes here: everything from the first dash on is cut, leaving "a"
        // rather than "a-b".
        QCOMPARE(M::resolveExtension("acme", "", "a-b-acme", false, ""), QStringLiteral("a"));
        QCOMPARE(PbxApi::stripTenantSuffix(" 204-north ", "North"), QStringLiteral("204"));
        QCOMPARE(PbxApi::stripTenantSuffix("-north", "north"), QString());
        QCOMPARE(PbxApi::stripTenantSuffix("204", ""), QStringLiteral("204"));
        // Negative values clamp to zero, and hours appear only from 3600 seconds on, with the
        // minutes then padded: 3725 = 1 h + 2 min + 5 s gives "1:02:05".
        const QList<std::pair<qint64, const char *>> durations = {
                {0, "0:00"},    {-5, "0:00"},    {7, "0:07"},       {65, "1:05"},
                {754, "12:34"}, {3599, "59:59"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
        for (const auto &[seconds, text] : durations)
            QCOMPARE(PbxApi::formatDuration(seconds), QString::fromLatin1(text));
    }

    // What is taken for audio: an audio type (or an octet stream) and a body that is no text document.
    void audio() {
        for (const char *type : {"audio/mpeg", "Audio/X-WAV", "application/octet-stream"})
            QVERIFY2(PbxApi::isAudioContentType(QString::fromLatin1(type)), type);
        for (const char *type : {"text/html", "application/json", ""})
            QVERIFY2(!PbxApi::isAudioContentType(QString::fromLatin1(type)), type);
        // The explicit length keeps the zero bytes; without it the array would end after "RIFF".
        QVERIFY(PbxApi::looksLikeAudio(QByteArray("RIFF\0\0\0\0WAVE", 12)));
        QVERIFY(PbxApi::looksLikeAudio("OggS"));
        // Leading white space is skipped before the first character is judged, so an indented HTML
        // page is still refused.
        for (const char *body : {"", "   ", "<html>", " \r\n<!DOCTYPE html>", "{\"error\":1}", "[1]"})
            QVERIFY2(!PbxApi::looksLikeAudio(body), body);
    }

    // The voicemail's readers of the PBX's answers.
    void voicemailRecords() {
        PbxVoicemailModel::VoicemailMessage row;
        const QByteArray alice =
                R"({"msgid":"5","callerid":"\u0022Alice\u0022 <1001>","duration":"abc","length":30,"status":"READ"})";
        QVERIFY(PbxVoicemailModel::buildRow(QJsonDocument::fromJson(alice).object(), &row));
        QCOMPARE(row.callerName, QStringLiteral("Alice"));
        QCOMPARE(row.callerNumber, QStringLiteral("1001"));
        QCOMPARE(row.durationText, QStringLiteral("0:30"));
        QVERIFY(row.isRead);
        // A numeric id becomes text, and a fractional duration counts as zero rather than being
        // rounded to 12.
        QVERIFY(PbxVoicemailModel::buildRow(
                QJsonDocument::fromJson(R"({"id":7,"duration":12.5,"is_read":true,"callerid":"1002"})").object(),
                &row));
        QCOMPARE(row.messageId, QStringLiteral("7"));
        QCOMPARE(row.durationText, QStringLiteral("0:00"));
        QCOMPARE(row.callerNumber, QStringLiteral("1002"));
        // An id of blanks counts as missing, and a message without an id gives no row.
        QVERIFY(!PbxVoicemailModel::buildRow(QJsonDocument::fromJson(R"({"msgid":"  "})").object(), &row));

        auto received = [](const char *json) {
            return PbxVoicemailModel::parseReceivedTime(QJsonDocument::fromJson(json).object());
        };
        QCOMPARE(received(R"({"origtime":"1700000000"})"), QDateTime::fromSecsSinceEpoch(1700000000));
        // Too large for seconds, so read as milliseconds: 1700000000000 / 1000 = 1700000000. The
        // next check fixes the limit from below, as 100000000000 is still taken as seconds.
        QCOMPARE(received(R"({"timestamp":1700000000000})"), QDateTime::fromSecsSinceEpoch(1700000000));
        QCOMPARE(received(R"({"timestamp":100000000000})"), QDateTime::fromSecsSinceEpoch(100000000000LL));
        QCOMPARE(received(R"({"date":"2023-11-14T09:05:00Z"})"),
                 QDateTime(QDate(2023, 11, 14), QTime(9, 5), Qt::UTC).toLocalTime());
        // Without a zone the text is read as local time, day first.
        QCOMPARE(received(R"({"date":"14/11/2023 09:05:00"})"), QDateTime(QDate(2023, 11, 14), QTime(9, 5)));
        QVERIFY(!received(R"({"date":"yesterday"})").isValid());

        // Starts as true so that the check proves the call itself writes false; recognised below
        // starts as false for the same reason.
        bool found = true;
        PbxVoicemailModel::jsonRecordList(QJsonDocument::fromJson(R"({"result":"text"})"), &found);
        QVERIFY(!found);
        QCOMPARE(PbxVoicemailModel::jsonRecordList(QJsonDocument::fromJson(R"({"result":[1,2]})"), &found).size(), 2);
        QVERIFY(found);
        bool recognised = false;
        // The heading line is not counted as a record, and a cell beyond the last heading does not
        // spoil the line.
        const QJsonArray table =
                PbxVoicemailModel::parseTextListing("msgid|CALLERID|x|x\n1|2|a|b|extra\n", &recognised);
        QVERIFY(recognised);
        QCOMPARE(table.size(), 1);
        QCOMPARE(table.first().toObject().value("x").toString(), QStringLiteral("b")); // the later column wins
        // recognised is still true from the call before, so the reader has to reset it when the
        // headings do not fit.
        PbxVoicemailModel::parseTextListing("Msgid|Caller\n1|2\n", &recognised);
        QVERIFY(!recognised);
    }

    // The recordings' rows: who the user is in a call record, the direction, the cap of 100 newest.
    void recordingRows() {
        QJsonArray records;
        // Odd records are calls from 201, even ones calls to it, a minute apart with the oldest
        // first. The rows must therefore come out reversed: 149 (odd, OUT), then 148 (even, IN
        // from 555).
        for (int i = 0; i < 150; ++i)
            records.append(QJsonObject{
                    {"src", i % 2 ? "201" : "555"},
                    {"dst", i % 2 ? "700" : "201-SALES"},
                    {"uniqueid", QString::number(i)},
                    {"start",
                     QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(i * 60).toString("yyyy-MM-dd HH:mm:ss")}});
        records.append(QJsonObject{{"src", "201"}, {"dst", "201"}, {"uniqueid", "self"}, {"start", "later"}});
        // The extension is passed with its tenant suffix, yet has to match both the plain "201"
        // and "201-SALES" in the records.
        const auto rows = PbxRecordingModel::parseRecordings(records, "201-sales", "sales");
        QCOMPARE(rows.size(), 100);
        QCOMPARE(rows.first().uniqueId, QStringLiteral("149"));
        QCOMPARE(rows.first().direction, QStringLiteral("OUT"));
        QCOMPARE(rows.at(1).direction, QStringLiteral("IN"));
        QCOMPARE(rows.at(1).number, QStringLiteral("555"));
        // A start that is no date sorts behind the dated records, so with 151 records for 100 rows
        // this one is cut.
        QVERIFY(std::none_of(rows.begin(), rows.end(), [](const auto &row) { return row.uniqueId == "self"; }));
        // On its own the same record is kept: a call from the user to himself counts as outgoing,
        // and the unreadable start is shown as it came.
        const auto self = PbxRecordingModel::parseRecordings(QJsonArray{records.last()}, "201", "sales");
        QCOMPARE(self.size(), 1);
        QCOMPARE(self.first().direction, QStringLiteral("OUT"));
        QCOMPARE(self.first().number, QStringLiteral("201"));
        QCOMPARE(self.first().startText, QStringLiteral("later"));
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestPbxApi)

#include "tst_pbx_api.moc"
