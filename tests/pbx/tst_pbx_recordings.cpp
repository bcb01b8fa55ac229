// Call recordings against the PBX of the test over HTTPS: the 30-day queries (with and without the tenant suffix),
// the rows of the user's calls whose audio the PBX serves (probed), the search, playback from a private temporary
// folder, and AI insights: through the AI-insights portal with its idempotency key, through the hosted AI service when
// the portal cannot and the settings allow it (transcript, then summary), kept per recording (user-only settings file)
// and handed to the CRM; automatic processing of the listed recordings.
#include "pbx/PbxRecordingModel.hpp"
#include "pbx/PbxTestSupport.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using pbxtest::Answer;
using pbxtest::column;
using pbxtest::Wav;

namespace {
const QByteArray RecordingCdrs = R"([
 {"src":"201","dst":"07700900123","firstdst":"","uniqueid":"r1","clid":"Me","start":"2024-03-05 14:07:00","billsec":65},
 {"realsrc":"+447700900456","src":"","dst":"201-ACME","uniqueid":"r2","clid":"\u0022Carla\u0022 <+447700900456>",
  "start":"2024-03-06 10:00:00","billsec":"3725.9"},
 {"src":"555","dst":"600","wherelanded":"201","uniqueid":"r3","start":"2024-03-04 08:00:00","billsec":-4},
 {"src":"555","dst":"600","uniqueid":"r4","start":"2024-03-04 08:00:00"},
 {"src":"201","dst":"300","uniqueid":"r5","start":"2024-03-07 09:00:00"},
 {"src":"201","dst":"","uniqueid":"r6","start":"2024-03-07 09:00:00"},
 {"src":"201","dst":"700","uniqueid":"","start":"2024-03-07 09:00:00"}
])";
const QByteArray Mp3 = QByteArray("ID3\x03\x00", 5) + QByteArray(64, '\x11');

QByteArray idempotencyKey(const char *uniqueId) {
    return "recording-" + QCryptographicHash::hash(uniqueId, QCryptographicHash::Sha256).toHex();
}
} // namespace

class TestPbxRecordings : public QObject {
    Q_OBJECT
    pbxtest::Environment mEnv;

    void start(PbxRecordingModel &model) {
        model.onCoreStartedChanged(true);
        QTRY_VERIFY(model.isAvailable());
        QTRY_VERIFY(!model.isLoading());
    }
    int rowOf(const PbxRecordingModel &model, const char *id) {
        return model.indexOfRecording(QString::fromLatin1(id));
    }

private slots:
    void initTestCase() {
        QVERIFY(mEnv.start());
        mEnv.pbx.setJson("/openapi.php/cdrs", RecordingCdrs);
        mEnv.pbx.setAnswer("playrecording:r1", Answer{206, "audio/mpeg", Mp3});
        mEnv.pbx.setAnswer("playrecording:r2", Answer{200, "audio/wav", Wav});
        mEnv.pbx.setAnswer("playrecording:r3", Answer{200, "application/octet-stream", Wav});
        mEnv.pbx.setAnswer("playrecording:r5", Answer{200, "text/html", "<html>No such recording</html>"});
        mEnv.setConfig("brevane_ai", "transcription_enabled", QStringLiteral("1"));
        mEnv.setConfig("brevane_ai", "base_url", mEnv.pbx.base() + QStringLiteral("/ai//"));
        mEnv.setConfig("brevane_ai", "api_key", QStringLiteral("ai-key"));
        mEnv.setConfig("brevane_ai", "insights_url", mEnv.pbx.base() + QStringLiteral("/portal"));
        mEnv.setConfig("brevane_ai", "insights_api_key", QStringLiteral("portal-key"));
    }
    void cleanupTestCase() { mEnv.stop(); }
    void init() {
        mEnv.pbx.clearRequests();
        mEnv.pbx.setJson("/openapi.php/cdrs", RecordingCdrs);
    }

    void recordingsOfTheUser() {
        PbxRecordingModel model;
        start(model);
        QCOMPARE(model.getExtension(), QStringLiteral("201-acme"));
        QCOMPARE(model.getRecordingsUrl().path(), QStringLiteral("/openapi.php/cdrs"));
        QCOMPARE(model.getProxyUrl().path(), QStringLiteral("/proxyapi.php"));
        // One query without the tenant suffix, one with it.
        const auto queries = mEnv.pbx.requests("/openapi.php/cdrs");
        QCOMPARE(queries.size(), 2);
        QCOMPARE(queries[0].query.queryItemValue("phone"), QStringLiteral("201"));
        QCOMPARE(queries[1].query.queryItemValue("phone"), QStringLiteral("201-acme"));
        QCOMPARE(queries[0].query.queryItemValue("disposition"), QStringLiteral("ANSWERED"));
        QCOMPARE(queries[0].header("X-API-Key"), QByteArray(pbxtest::FakePbx::ApiKey));
        QCOMPARE(queries[0].header("User-Agent"), QByteArray("Brevane PBX recordings"));
        const auto probe = mEnv.pbx.requests("playrecording:r1").first();
        QCOMPARE(probe.header("Range"), QByteArray("bytes=0-0"));

        using R = PbxRecordingModel::Roles;
        // r5's address serves an HTML page: no recording; r4 is another extension's call; r6 and the last have no
        // number or no id.
        QCOMPARE(column(model, R::UniqueIdRole), (QStringList{"r2", "r1", "r3"}));
        QCOMPARE(column(model, R::NumberRole), (QStringList{"+447700900456", "07700900123", "555"}));
        QCOMPARE(column(model, R::NameRole), (QStringList{"\"Carla\" <+447700900456>", "", ""}));
        QCOMPARE(column(model, R::DirectionTextRole), (QStringList{"Incoming", "Outgoing", "Incoming"}));
        QCOMPARE(column(model, R::StartTextRole),
                 (QStringList{"Wed 6 Mar, 10:00", "Tue 5 Mar, 14:07", "Mon 4 Mar, 08:00"}));
        // r2's duration comes as a decimal text, read as the number it is and truncated as a number is.
        QCOMPARE(column(model, R::DurationTextRole), (QStringList{"1:02:05", "1:05", "0:00"}));
        QCOMPARE(model.getErrorMessage(), QString());

        model.setFilterText(QStringLiteral(" in "));
        QCOMPARE(column(model, R::UniqueIdRole), (QStringList{"r2", "r3"}));
        model.setFilterText(QStringLiteral("carla"));
        QCOMPARE(column(model, R::UniqueIdRole), QStringList{"r2"});
        model.setFilterText(QString());

        // Played from a folder of the user's alone, named after the recording, with the suffix of its type.
        QSignalSpy source(&model, &PbxRecordingModel::playbackSourceChanged);
        model.requestPlayback(rowOf(model, "r1"));
        QVERIFY(model.isPlaybackLoading());
        QTRY_VERIFY(!model.getPlaybackSource().isEmpty());
        const QString first = model.getPlaybackSource();
        QVERIFY(first.endsWith(".mp3"));
        QVERIFY(QFileInfo(first).fileName().startsWith("BrevanePBX-recording-"));
        const QFileInfo folder(QFileInfo(first).absolutePath());
        QVERIFY(folder.absoluteFilePath().startsWith(mEnv.path("tmp")));
        QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QFile audio(first);
        QVERIFY(audio.open(QIODevice::ReadOnly));
        QCOMPARE(audio.readAll(), Mp3);

        // The next one replaces it; an HTML page with status 200 is no recording.
        model.requestPlayback(rowOf(model, "r3"));
        QVERIFY(!QFile::exists(first));
        QTRY_VERIFY(model.getPlaybackSource().endsWith(".wav"));
        mEnv.pbx.setAnswer("playrecording:r2", Answer{200, "text/html", "<html>Session expired</html>"});
        QSignalSpy errors(&model, &PbxRecordingModel::playbackError);
        model.requestPlayback(rowOf(model, "r2"));
        QVERIFY(errors.wait(10000));
        QCOMPARE(errors.first().first().toString(),
                 QStringLiteral("This recording could not be downloaded from the PBX."));
        QCOMPARE(model.getPlaybackSource(), QString());
        QVERIFY(!model.isPlaybackLoading());
        mEnv.pbx.setAnswer("playrecording:r2", Answer{200, "audio/wav", Wav});

        // Another choice while a download runs: the later choice is the one that plays.
        mEnv.pbx.setAnswer("playrecording:r1", Answer{206, "audio/mpeg", Mp3, 1000});
        model.requestPlayback(rowOf(model, "r1"));
        model.requestPlayback(rowOf(model, "r3"));
        QTRY_VERIFY(model.getPlaybackSource().endsWith(".wav"));
        QTest::qWait(1300);
        QVERIFY(model.getPlaybackSource().endsWith(".wav"));
        QVERIFY(!model.isPlaybackLoading());
        mEnv.pbx.setAnswer("playrecording:r1", Answer{206, "audio/mpeg", Mp3});

        // A reset (default account changed) deletes the file it holds.
        model.requestPlayback(rowOf(model, "r2"));
        QTRY_VERIFY(!model.getPlaybackSource().isEmpty());
        const QString held = model.getPlaybackSource();
        model.reloadConfiguration();
        QVERIFY(!QFile::exists(held));
        QCOMPARE(model.getPlaybackSource(), QString());
    }

    // A failed refresh keeps the rows of the last one and says so; a query aborted at its size limit too.
    void failures_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("object") << Answer{200, "application/json", R"({"error":"denied"})"}
                                << "The PBX returned an invalid recordings response.";
        QTest::newRow("html") << Answer{200, "text/html", "<html>gateway</html>"}
                              << "The PBX returned an invalid recordings response.";
        QTest::newRow("status") << Answer{502, "text/html", "<html>bad gateway</html>"}
                                << "PBX recordings are temporarily unavailable.";
        QTest::newRow("oversized") << Answer{200, "application/json", {}, 0, 5 * 1024 * 1024}
                                   << "PBX recordings are temporarily unavailable.";
    }
    void failures() {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        mEnv.pbx.setJson("/openapi.php/cdrs", RecordingCdrs);
        PbxRecordingModel model;
        start(model);
        QCOMPARE(model.rowCount(), 3);
        model.findChild<BoundedNetworkAccessManager *>()->setMaxReplyBytes(4 * 1024 * 1024);
        mEnv.pbx.setAnswer("/openapi.php/cdrs", answer);
        model.refresh();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.getErrorMessage(), message);
        QCOMPARE(model.rowCount(), 3);
        mEnv.pbx.setJson("/openapi.php/cdrs", RecordingCdrs);
    }

    // Insights through the portal: the audio with the recording's idempotency key and the tenant's credential; the
    // portal's summary dropped while summaries are off; kept in a settings file of the user's alone; handed to the
    // CRM; asked again, served from what is kept, without a request.
    void insightsThroughThePortal() {
        QSettings().remove(QStringLiteral("AI"));
        mEnv.pbx.setJson("/portal/ai-insights.php",
                         R"({"result":{"transcript":" Hello from Dana. ","summary":"Dana called."}})");
        PbxRecordingModel model;
        start(model);
        QVERIFY(model.isAiConfigured());
        QVERIFY(model.isAiTranscriptionEnabled());
        QVERIFY(!model.isAiSummaryEnabled());
        QSignalSpy crm(&model, &PbxRecordingModel::aiInsightsReady);
        QSignalSpy busy(&model, &PbxRecordingModel::aiBusyChanged);
        model.generateAiInsights(rowOf(model, "r1"));
        QVERIFY(model.isAiBusy());
        QTRY_VERIFY(!model.isAiBusy());
        QCOMPARE(model.getAiTranscript(), QStringLiteral("Hello from Dana."));
        QCOMPARE(model.getAiSummary(), QString());

        const auto uploads = mEnv.pbx.requests("/portal/ai-insights.php");
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads[0].method, QByteArray("POST"));
        QCOMPARE(uploads[0].header("Idempotency-Key"), idempotencyKey("r1"));
        QCOMPARE(uploads[0].header("Authorization"), QByteArray("Bearer portal-key"));
        QVERIFY(uploads[0].body.contains("name=\"audio\"; filename=\"recording.mp3\""));
        QVERIFY(uploads[0].body.contains(Mp3));
        QVERIFY(uploads[0].body.indexOf("name=\"unique_id\"") < uploads[0].body.indexOf("name=\"audio\""));
        QCOMPARE(mEnv.pbx.requests("/ai/audio/transcriptions").size(), 0);

        QCOMPARE(crm.count(), 1);
        const auto handed = crm.first();
        QCOMPARE(handed[0].toString(), QStringLiteral("07700900123"));
        QCOMPARE(handed[1].toDateTime(), QDateTime::fromString("2024-03-05 14:07:00", "yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(handed[2].toInt(), 65);
        QCOMPARE(handed[3].toBool(), false);
        QCOMPARE(handed[4].toString(), QStringLiteral("Hello from Dana."));
        QCOMPARE(handed[6].toBool(), true);

        QSettings settings;
        const QString group =
                "AI/Insights/acme_201-acme/" + QCryptographicHash::hash("r1", QCryptographicHash::Sha256).toHex();
        QCOMPARE(settings.value(group + "/transcript").toString(), QStringLiteral("Hello from Dana."));
        QCOMPARE(QFile(settings.fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // An HTML page in place of the audio is not sent to be transcribed.
        mEnv.pbx.clearRequests();
        mEnv.pbx.setAnswer("playrecording:r3", Answer{200, "text/html", "<html>Login</html>"});
        QSignalSpy errors(&model, &PbxRecordingModel::aiError);
        model.generateAiInsights(rowOf(model, "r3"));
        QVERIFY(errors.wait(10000));
        QCOMPARE(errors.first().first().toString(),
                 QStringLiteral("The recording could not be downloaded for AI processing."));
        QCOMPARE(mEnv.pbx.requests("/portal/ai-insights.php").size(), 0);
        mEnv.pbx.setAnswer("playrecording:r3", Answer{200, "application/octet-stream", Wav});

        // Asked again, by a new model as after a restart: no request, the kept texts.
        PbxRecordingModel again;
        start(again);
        mEnv.pbx.clearRequests();
        QSignalSpy results(&again, &PbxRecordingModel::aiResultChanged);
        QSignalSpy againCrm(&again, &PbxRecordingModel::aiInsightsReady);
        again.generateAiInsights(again.indexOfRecording("r1"));
        QCOMPARE(again.getAiTranscript(), QStringLiteral("Hello from Dana."));
        QCOMPARE(results.count(), 2);
        QCOMPARE(againCrm.count(), 1);
        QVERIFY(!again.isAiBusy());
        QCOMPARE(mEnv.pbx.requests().size(), 0);
    }

    // The portal cannot: with the fallback allowed, an https AI address and a key, the hosted AI service transcribes
    // and summarises, without a message in between; then the other recordings are processed by themselves, newest
    // first, silently. Without the fallback the portal's failure is reported.
    void insightsThroughTheHostedService() {
        QSettings().remove(QStringLiteral("AI"));
        mEnv.setConfig("brevane_ai", "allow_direct_fallback", QStringLiteral("1"));
        mEnv.pbx.setAnswer("/portal/ai-insights.php", Answer{503, "text/html", "<html>Service Unavailable</html>"});
        mEnv.pbx.setJson("/ai/audio/transcriptions", R"({"text":"  Carla asks for a quote. "})");
        mEnv.pbx.setJson("/ai/responses", R"({"output":[{"content":[{"type":"output_text","text":"Quote "},
                                             {"type":"reasoning","text":"no"},{"type":"output_text","text":"asked."}]}]})");
        PbxRecordingModel model;
        start(model);
        QSignalSpy errors(&model, &PbxRecordingModel::aiError);
        QSignalSpy crm(&model, &PbxRecordingModel::aiInsightsReady);
        model.setAiSummaryEnabled(true);
        QVERIFY(model.isAiTranscriptionEnabled());
        model.generateAiInsights(rowOf(model, "r2"));
        QTRY_COMPARE(model.getAiSummary(), QStringLiteral("Quote asked."));
        QCOMPARE(model.getAiTranscript(), QStringLiteral("Carla asks for a quote."));
        QCOMPARE(errors.count(), 0);

        const auto upload = mEnv.pbx.requests("/portal/ai-insights.php").first();
        QCOMPARE(upload.header("Idempotency-Key"), idempotencyKey("r2"));
        const auto transcription = mEnv.pbx.requests("/ai/audio/transcriptions").first();
        QCOMPARE(transcription.header("Authorization"), QByteArray("Bearer ai-key"));
        QVERIFY(transcription.body.contains("name=\"model\"\r\n\r\ngpt-4o-mini-transcribe"));
        QVERIFY(transcription.body.contains("name=\"file\"; filename=\"recording.wav\""));
        const auto summary = mEnv.pbx.requests("/ai/responses").first();
        QCOMPARE(summary.body,
                 QByteArray(R"({"input":"Carla asks for a quote.","instructions":"Summarise this business )"
                            R"(telephone call accurately. Use concise headings: Summary, Actions, )"
                            R"(Decisions, Follow-up. Do not invent facts.","model":"gpt-4.1-mini"})"));
        QCOMPARE(crm.count(), 1);
        QCOMPARE(crm.first()[5].toString(), QStringLiteral("Quote asked."));

        // The rest by themselves: r1, then r3, each once, nothing shown, no message.
        QTRY_COMPARE_WITH_TIMEOUT(crm.count(), 3, 30000);
        QCOMPARE(crm[1][0].toString(), QStringLiteral("07700900123"));
        QCOMPARE(crm[1][6].toBool(), false);
        QCOMPARE(crm[2][0].toString(), QStringLiteral("555"));
        QCOMPARE(model.getAiTranscript(), QStringLiteral("Carla asks for a quote."));
        QCOMPARE(errors.count(), 0);
        QTest::qWait(2000);
        QCOMPARE(crm.count(), 3);
        QCOMPARE(mEnv.pbx.requests("/ai/audio/transcriptions").size(), 3);

        // Without the fallback the portal's failure is the answer.
        QSettings().remove(QStringLiteral("AI"));
        mEnv.setConfig("brevane_ai", "allow_direct_fallback", QStringLiteral("0"));
        mEnv.setConfig("brevane_ai", "summary_enabled", QStringLiteral("0"));
        model.reloadConfiguration();
        QTRY_VERIFY(model.isAvailable() && !model.isLoading());
        model.generateAiInsights(rowOf(model, "r1"));
        QVERIFY(errors.wait(20000));
        QCOMPARE(errors.first().first().toString(),
                 QStringLiteral("The licensed AI service could not process this recording."));
        QVERIFY(!model.isAiBusy());
    }

    // Without an AI-insights portal, and without the hosted service allowed with its https address and key, nothing
    // can process a recording: AI is not configured, its switches are off, and no recording is downloaded for it
    // (not even for the automatic processing the stored choices would start). Saving then keeps the choices stored.
    void noAiWithoutAnEndpoint() {
        QSettings().remove(QStringLiteral("AI"));
        mEnv.setConfig("brevane_ai", "insights_url", QString());
        mEnv.setConfig("brevane_ai", "allow_direct_fallback", QStringLiteral("1"));
        mEnv.setConfig("brevane_ai", "api_key", QString());
        mEnv.setConfig("brevane_ai", "summary_enabled", QStringLiteral("1"));
        {
            PbxRecordingModel model;
            start(model);
            QCOMPARE(model.rowCount(), 3);
            QVERIFY(!model.isAiConfigured());
            QVERIFY(!model.isAiTranscriptionEnabled());
            QVERIFY(!model.isAiSummaryEnabled());
            mEnv.pbx.clearRequests();
            model.generateAiInsights(rowOf(model, "r1"));
            QTest::qWait(2500);
            QVERIFY(!model.isAiBusy());
            QCOMPARE(mEnv.pbx.requests("playrecording:r1").size(), 0);
            QCOMPARE(mEnv.pbx.requests("playrecording:r2").size(), 0);
            model.saveAiSettings();
            QVERIFY(!QSettings().contains(QStringLiteral("AI/UserPreferences/acme_201-acme/summaryEnabled")));
        }
        mEnv.setConfig("brevane_ai", "insights_url", mEnv.pbx.base() + QStringLiteral("/portal"));
        mEnv.setConfig("brevane_ai", "allow_direct_fallback", QStringLiteral("0"));
        mEnv.setConfig("brevane_ai", "api_key", QStringLiteral("ai-key"));
        mEnv.setConfig("brevane_ai", "summary_enabled", QStringLiteral("0"));
    }

    // The AI choices the user saves are the ones read at the next start, per tenant and extension; unsaved changes
    // are not.
    void aiChoicesKept() {
        QSettings().remove(QStringLiteral("AI"));
        mEnv.pbx.setJson("/portal/ai-insights.php", R"({"result":{"transcript":"t","summary":"s"}})");
        {
            PbxRecordingModel model;
            start(model);
            QVERIFY(model.isAiConfigured());
            QVERIFY(model.isAiTranscriptionEnabled()); // the provisioned default
            model.setAiTranscriptionEnabled(false);
            model.saveAiSettings();
            model.setAiSummaryEnabled(true); // not saved
        }
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("AI/UserPreferences/acme_201-acme/transcriptionEnabled")).toBool(),
                 false);
        QCOMPARE(QFile(settings.fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        {
            PbxRecordingModel model;
            start(model);
            QVERIFY(!model.isAiTranscriptionEnabled());
            QVERIFY(!model.isAiSummaryEnabled());
            model.setAiSummaryEnabled(true);
            model.saveAiSettings();
        }
        PbxRecordingModel model;
        start(model);
        QVERIFY(model.isAiTranscriptionEnabled());
        QVERIFY(model.isAiSummaryEnabled());
        QSettings().remove(QStringLiteral("AI"));
    }

    // The transcripts and summaries kept on this computer are bounded: those stored longer ago than a recording can
    // be listed, of every account, leave at the start, and beyond the count the oldest go; one that an earlier build
    // kept without its time is bounded from now on. The insights shown are forgotten at the user's word: kept and in
    // memory, so that asking again asks the portal again.
    void insightsBoundedAndForgotten() {
        QSettings().remove(QStringLiteral("AI"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        {
            QSettings settings;
            auto keep = [&](const QString &owner, const QString &key, const QDateTime &stored) {
                settings.beginGroup(QStringLiteral("AI/Insights/%1/%2").arg(owner, key));
                settings.setValue(QStringLiteral("uniqueId"), key);
                settings.setValue(QStringLiteral("transcript"), QStringLiteral("words of ") + key);
                if (stored.isValid()) settings.setValue(QStringLiteral("stored"), stored.toString(Qt::ISODate));
                settings.endGroup();
            };
            keep(QStringLiteral("acme_201-acme"), QStringLiteral("month-old"), now.addDays(-32));
            keep(QStringLiteral("other_300"), QStringLiteral("month-old"), now.addDays(-40));
            keep(QStringLiteral("other_300"), QStringLiteral("earlier-build"), QDateTime());
            for (int i = 0; i < PbxRecordingModel::MaxStoredInsights; ++i)
                keep(QStringLiteral("acme_201-acme"), QStringLiteral("recent-%1").arg(i), now.addSecs(-3600 - i));
        }
        mEnv.pbx.setJson("/portal/ai-insights.php", R"({"result":{"transcript":"Forget me.","summary":"s"}})");
        PbxRecordingModel model;
        start(model);
        QSettings settings;
        const QStringList acme = [&]() {
            settings.beginGroup(QStringLiteral("AI/Insights/acme_201-acme"));
            const QStringList keys = settings.childGroups();
            settings.endGroup();
            return keys;
        }();
        QCOMPARE(acme.size(), PbxRecordingModel::MaxStoredInsights);
        QVERIFY(!acme.contains(QStringLiteral("month-old")));
        settings.beginGroup(QStringLiteral("AI/Insights/other_300"));
        QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("earlier-build")});
        QVERIFY(QDateTime::fromString(settings.value(QStringLiteral("earlier-build/stored")).toString(), Qt::ISODate)
                        .secsTo(QDateTime::currentDateTimeUtc()) < 60);
        settings.endGroup();

        // One more kept: the oldest of the count leaves.
        model.generateAiInsights(rowOf(model, "r1"));
        QTRY_COMPARE(model.getAiTranscript(), QStringLiteral("Forget me."));
        QVERIFY(model.hasShownInsights());
        const QString r1 =
                "AI/Insights/acme_201-acme/" + QCryptographicHash::hash("r1", QCryptographicHash::Sha256).toHex();
        QCOMPARE(settings.value(r1 + "/transcript").toString(), QStringLiteral("Forget me."));
        settings.beginGroup(QStringLiteral("AI/Insights/acme_201-acme"));
        QCOMPARE(settings.childGroups().size(), PbxRecordingModel::MaxStoredInsights);
        QVERIFY(!settings.childGroups().contains(
                QStringLiteral("recent-%1").arg(PbxRecordingModel::MaxStoredInsights - 1)));
        settings.endGroup();

        QSignalSpy results(&model, &PbxRecordingModel::aiResultChanged);
        model.forgetAiInsights();
        QCOMPARE(results.count(), 1);
        QCOMPARE(model.getAiTranscript(), QString());
        QCOMPARE(model.getAiSummary(), QString());
        QVERIFY(!model.hasShownInsights());
        settings.sync();
        QVERIFY(!settings.contains(r1 + "/transcript"));
        // Nothing more to forget.
        model.forgetAiInsights();
        QCOMPARE(results.count(), 1);
        mEnv.pbx.clearRequests();
        model.generateAiInsights(rowOf(model, "r1"));
        QTRY_COMPARE(model.getAiTranscript(), QStringLiteral("Forget me."));
        QCOMPARE(mEnv.pbx.requests("/portal/ai-insights.php").size(), 1);
        QSettings().remove(QStringLiteral("AI"));
    }

    // Insights the user forgot are not made again by the automatic processing, neither later in the run (a reload of
    // the configuration) nor at a later start, while the recordings not processed yet are; the user's own request
    // makes them again, kept as before.
    void forgottenInsightsNotMadeAgainByThemselves() {
        QSettings().remove(QStringLiteral("AI"));
        mEnv.pbx.setJson("/portal/ai-insights.php", R"({"result":{"transcript":"Kept words.","summary":"s"}})");
        const auto processed = [this]() {
            QList<QByteArray> keys;
            for (const auto &upload : mEnv.pbx.requests("/portal/ai-insights.php"))
                keys << upload.header("Idempotency-Key");
            return keys;
        };
        const QString group = "AI/Insights/acme_201-acme/";
        const auto groupOf = [&group](const char *id) {
            return group + QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex();
        };
        PbxRecordingModel model;
        start(model);
        QSignalSpy crm(&model, &PbxRecordingModel::aiInsightsReady);
        // Summaries on: the listed recordings are processed by themselves (r2, r1, r3).
        model.setAiSummaryEnabled(true);
        model.saveAiSettings();
        QTRY_COMPARE_WITH_TIMEOUT(crm.count(), 3, 30000);
        QTRY_VERIFY(!model.isAiBusy());
        model.generateAiInsights(rowOf(model, "r2"));
        QCOMPARE(model.getAiTranscript(), QStringLiteral("Kept words."));
        model.forgetAiInsights();
        QSettings settings;
        QVERIFY(!settings.contains(groupOf("r2") + "/transcript"));

        // r3 not processed any more either: the next walk of the list has something to do after r2.
        settings.remove(groupOf("r3"));
        mEnv.pbx.clearRequests();
        model.reloadConfiguration();
        QTRY_COMPARE_WITH_TIMEOUT(processed().size(), 1, 30000);
        QTRY_VERIFY(!model.isAiBusy());
        QCOMPARE(processed(), QList<QByteArray>{idempotencyKey("r3")});
        QVERIFY(!settings.contains(groupOf("r2") + "/transcript"));

        // A later start: the same.
        settings.remove(groupOf("r3"));
        mEnv.pbx.clearRequests();
        {
            PbxRecordingModel later;
            start(later);
            QVERIFY(later.isAiSummaryEnabled());
            QTRY_COMPARE_WITH_TIMEOUT(processed().size(), 1, 30000);
            QTRY_VERIFY(!later.isAiBusy());
            QCOMPARE(processed(), QList<QByteArray>{idempotencyKey("r3")});
            QVERIFY(!settings.contains(groupOf("r2") + "/transcript"));

            // Asked for by the user: made again, and kept.
            later.generateAiInsights(rowOf(later, "r2"));
            QTRY_COMPARE(later.getAiTranscript(), QStringLiteral("Kept words."));
            QCOMPARE(processed().size(), 2);
            QCOMPARE(settings.value(groupOf("r2") + "/transcript").toString(), QStringLiteral("Kept words."));
            QVERIFY(!settings.contains(groupOf("r2") + "/forgotten"));
        }
        QSettings().remove(QStringLiteral("AI"));
    }

    // The recordings of a query are checked a few at a time, not with one request per row at once.
    void fewChecksAtOnce() {
        QByteArray cdrs = "[";
        for (int i = 0; i < 24; ++i) {
            const QByteArray id = "m" + QByteArray::number(i);
            cdrs += QStringLiteral("%1{\"src\":\"201\",\"dst\":\"0770090%2\",\"uniqueid\":\"%3\","
                                   "\"start\":\"2024-03-01 10:00:00\",\"billsec\":5}")
                            .arg(i ? "," : "")
                            .arg(1000 + i)
                            .arg(QString::fromLatin1(id))
                            .toLatin1();
            mEnv.pbx.setAnswer("playrecording:" + id, Answer{200, "audio/wav", Wav, 300});
        }
        mEnv.pbx.setJson("/openapi.php/cdrs", cdrs + "]");
        mEnv.pbx.clearRequests();
        PbxRecordingModel model;
        start(model);
        QCOMPARE(model.rowCount(), 24);
        QCOMPARE(mEnv.pbx.requests().size(), 2 + 24); // the two queries, one check per recording
        QVERIFY2(mEnv.pbx.mostAtOnce() <= 4, qPrintable(QString::number(mEnv.pbx.mostAtOnce())));
        mEnv.pbx.setJson("/openapi.php/cdrs", Cdrs);
    }

    void aiEndpoints() {
        for (const char *base : {"https://ai.example/v1", "https://ai.example/v1/", "https://ai.example/v1//"})
            QCOMPARE(PbxRecordingModel::aiEndpoint(QUrl(base), "/audio/transcriptions").toString(),
                     QStringLiteral("https://ai.example/v1/audio/transcriptions"));
        QCOMPARE(PbxRecordingModel::aiEndpoint(QUrl("https://ai.example"), "/responses").path(),
                 QStringLiteral("/responses"));
        QCOMPARE(PbxRecordingModel::summaryText(QJsonDocument::fromJson(R"({"output_text":"X","output":[]})").object()),
                 QStringLiteral("X"));
    }
};

QTEST_MAIN(TestPbxRecordings)

#include "tst_pbx_recordings.moc"
