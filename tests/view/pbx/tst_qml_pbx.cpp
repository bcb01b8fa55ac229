// The PBX pages (voicemail, recordings, reporting) and the calls tab's PBX history over the program's own PBX models,
// which talk to the PBX of the test over HTTPS (tests/common/FakePbx.hpp) with the program's SIP core on its own
// thread. With BREVANE_PBX_SNAPSHOT_DIR set, the tests save pictures of the pages there.
#include "../ViewTestSupport.hpp"
#include "common/KamailioRegistrar.hpp"
#include "pbx/PbxCallHistoryModel.hpp"
#include "pbx/PbxRecordingModel.hpp"
#include "pbx/PbxReportingModel.hpp"
#include "pbx/PbxTestSupport.hpp"
#include "pbx/PbxVoicemailModel.hpp"

#include <QAbstractListModel>
#include <QSettings>
#include <QtEndian>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <csignal>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_PBX_FILE

using pbxtest::Answer;

namespace {
// A second of a 440 Hz tone, 16-bit mono at 8 kHz: audio the SIP core's player plays.
QByteArray toneWav() {
    const int rate = 8000, samples = 8000;
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * qSin(2 * M_PI * 440 * i / rate)), data.data() + 2 * i);
    QByteArray wav("RIFF");
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    u32(36 + data.size());
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(data.size());
    return wav + data;
}

QByteArray recentDate(int minutesAgo) {
    return QDateTime::currentDateTime().addSecs(-60 * minutesAgo).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
}

// The PBX's data of the pages: a voicemail box, recordings, the tenant's call report and queue log; the call report
// returned.
QByteArray script(pbxtest::FakePbx &pbx) {
    const QByteArray now = QByteArray::number(QDateTime::currentSecsSinceEpoch());
    pbx.setJson("voicemail:messages",
                "[{\"msgid\":\"5\",\"callerid\":\"\\\"Alice Martin\\\" <+442071234567>\",\"origtime\":\"" + now +
                        "\",\"duration\":\"65\"},"
                        "{\"msgid\":\"6\",\"calleridname\":\"Bob Stone\",\"calleridnum\":\"1002\",\"origtime\":\"" +
                        QByteArray::number(QDateTime::currentSecsSinceEpoch() - 7200) +
                        "\",\"duration\":\"12\",\"folder\":\"Old\"},"
                        "{\"msgid\":\"7\",\"origtime\":\"" +
                        QByteArray::number(QDateTime::currentSecsSinceEpoch() - 86400) + "\",\"duration\":\"3725\"}]");
    pbx.setAnswer("voicemail:message:5", Answer{200, "audio/wav", toneWav()});
    pbx.setAnswer("voicemail:markread:5", Answer{200, "text/plain", "OK"});
    pbx.setAnswer("voicemail:message:7", Answer{200, "text/html", "<html><body>Internal error</body></html>"});
    // Bob's message: a wave header over nothing the player can read.
    pbx.setAnswer("voicemail:message:6",
                  Answer{200, "audio/wav", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(32, '\x7f')});

    pbx.setJson("/openapi.php/cdrs",
                "[{\"realsrc\":\"+447700900456\",\"dst\":\"201\",\"uniqueid\":\"r1\",\"clid\":\"\\\"Carla Diaz\\\" "
                "<+447700900456>\",\"start\":\"" +
                        recentDate(30) +
                        "\",\"billsec\":95},"
                        "{\"src\":\"201\",\"dst\":\"07700900123\",\"uniqueid\":\"r2\",\"start\":\"" +
                        recentDate(90) + "\",\"billsec\":42}]");
    pbx.setAnswer("playrecording:r1", Answer{200, "audio/wav", toneWav()});
    // The outgoing call's recording: a wave header over nothing the player can read.
    pbx.setAnswer("playrecording:r2",
                  Answer{200, "audio/wav", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(32, '\x7f')});
    pbx.setJson("/portal/ai-insights.php", R"({"result":{"transcript":"Carla asks for a quote for twelve handsets.",
                                            "summary":"Summary: quote for twelve handsets. Actions: send the quote."}})");

    const QByteArray calls =
            "[{\"sc_uniqueid\":\"c1\",\"sc_start\":\"" + recentDate(10) +
            "\",\"sc_direction\":\"IN\",\"sc_calleridnum\":\"+442071234567\",\"sc_calleridname\":\"Alice "
            "Martin\",\"sc_dialednum\":\"201\",\"sc_whoanswered\":\"201\",\"sc_disposition\":\"ANSWERED\","
            "\"sc_duration\":130,\"sc_billsec\":120},"
            "{\"sc_uniqueid\":\"c2\",\"sc_start\":\"" +
            recentDate(40) +
            "\",\"sc_direction\":\"IN\",\"sc_calleridnum\":\"07700900999\",\"sc_calleridname\":\"=cmd()\","
            "\"sc_dialednum\":\"201\",\"sc_whoanswered\":\"\",\"sc_disposition\":\"NO ANSWER\","
            "\"sc_duration\":25,\"sc_billsec\":0},"
            "{\"sc_uniqueid\":\"c3\",\"sc_start\":\"" +
            recentDate(70) +
            "\",\"sc_direction\":\"OUT\",\"sc_calleridnum\":\"201\",\"sc_dialednum\":\"07700900123\","
            "\"sc_disposition\":\"ANSWERED\",\"sc_duration\":70,\"sc_billsec\":65},"
            "{\"sc_uniqueid\":\"c4\",\"sc_start\":\"" +
            recentDate(100) +
            "\",\"sc_direction\":\"LOCAL\",\"sc_calleridnum\":\"202\",\"sc_dialednum\":\"203\","
            "\"sc_whoanswered\":\"203\",\"sc_disposition\":\"ANSWERED\",\"sc_duration\":300,"
            "\"sc_billsec\":290}]";
    pbx.setJson("/openapi.php/simplecdrs", calls);
    pbx.setAnswer("queuelogs", Answer{200, "text/csv",
                                      "time,queue,caller,event,agent,wait,talk,x,callid\n" + recentDate(20) +
                                              ",sales,07700900555,CONNECT,201,12,200,,q1\n" + recentDate(50) +
                                              ",sales,07700900666,ABANDON,,45,0,,q2\n"});
    return calls;
}

// Stands in for the meeting list, which the program does not build yet: rows of meeting objects with their month.
class MeetingRows : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return int(mRows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= mRows.size()) return {};
        return role == Qt::UserRole ? mRows.at(index.row()).first : QVariant(mRows.at(index.row()).second);
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{Qt::UserRole, "$modelData"}, {Qt::UserRole + 1, "$sectionMonth"}};
    }
    Q_INVOKABLE QVariant getAt(int row) const {
        return row >= 0 && row < mRows.size() ? mRows.at(row).first : QVariant();
    }
    Q_INVOKABLE void setRows(const QVariantList &meetings, const QStringList &months) {
        beginResetModel();
        mRows.clear();
        for (qsizetype i = 0; i < meetings.size(); ++i)
            mRows.append({meetings.at(i), months.value(i)});
        endResetModel();
        emit countChanged();
    }
signals:
    void countChanged();

private:
    QList<QPair<QVariant, QString>> mRows;
};
} // namespace

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerAccountTypes();
        qmlRegisterType<MeetingRows>("PbxTest", 1, 0, "MeetingRows");
        if (!mEnv.start()) qFatal("The PBX of the test or the SIP core did not start");
        mCallHistoryJson = script(mEnv.pbx);
        // The user's extension registered at kamailio, so that the calls tab's calls are placed.
        QString error;
        if (!mRegistrar.start(error)) qFatal("kamailio: %s", qPrintable(error));
        std::shared_ptr<talvio::Account> account;
        mEnv.sip.run([&]() { account = mRegistrar.addAccount(mEnv.sip.core(), QStringLiteral("201-acme")); });
        if (!account || !QTest::qWaitFor([&]() { return account->getState() == talvio::RegistrationState::Ok; }, 10000))
            qFatal("The extension did not register");
        mEnv.setConfig("brevane_ai", "transcription_enabled", QStringLiteral("1"));
        mEnv.setConfig("brevane_ai", "summary_enabled", QStringLiteral("1"));
        mEnv.setConfig("brevane_ai", "insights_url", mEnv.pbx.base() + QStringLiteral("/portal"));
        mEnv.setConfig("brevane_ai", "insights_api_key", QStringLiteral("portal-key"));
        mCallHistory = new PbxCallHistoryModel(this);
        mVoicemails = new PbxVoicemailModel(this);
        mRecordings = new PbxRecordingModel(this);
        mReporting = new PbxReportingModel(this);
        mCallHistory->onCoreStartedChanged(true);
        mVoicemails->onCoreStartedChanged(true);
        mRecordings->onCoreStartedChanged(true);
        mReporting->onCoreStartedChanged(true);
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        auto *app = engine->singletonInstance<QObject *>(qmlTypeId("Talvio", 1, 0, "AppCpp"));
        app->setProperty("pbxCallHistory", QVariant::fromValue<QObject *>(mCallHistory));
        app->setProperty("pbxVoicemails", QVariant::fromValue<QObject *>(mVoicemails));
        app->setProperty("pbxRecordings", QVariant::fromValue<QObject *>(mRecordings));
        app->setProperty("pbxReporting", QVariant::fromValue<QObject *>(mReporting));
        engine->rootContext()->setContextProperty(QStringLiteral("pbxServer"), this);
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_PBX_SNAPSHOT_DIR")));
    }
    void cleanupTestCase() {
        delete mCallHistory;
        delete mVoicemails;
        delete mRecordings;
        delete mReporting;
        mEnv.stop();
        mRegistrar.stop();
    }

public:
    // A new call history of the PBX, as the program makes one when its SIP core starts: its first load starts now.
    Q_INVOKABLE QObject *newCallHistory() {
        auto model = new PbxCallHistoryModel(this);
        model->onCoreStartedChanged(true);
        return model;
    }
    // The next answer of the PBX to a call history request: the status, after that many milliseconds or at
    // releaseCallHistory() (the call history of the script when the status is 200).
    Q_INVOKABLE void answerNextCallHistory(int status, int delayMs) {
        const QByteArray route = "/openapi.php/simplecdrs";
        // The last answer of a sequence stays: the script's, for every later request.
        mEnv.pbx.setAnswers(route, {pbxtest::Answer{status, "application/json",
                                                    status == 200 ? mCallHistoryJson : QByteArray("{}"), delayMs},
                                    pbxtest::Answer{200, "application/json", mCallHistoryJson}});
    }
    // Sends the call history answers held back now.
    Q_INVOKABLE void releaseCallHistory() { mEnv.pbx.release(); }
    // The numbers the SIP core has placed calls to (its outgoing call logs), the oldest first.
    Q_INVOKABLE QStringList calledNumbers() {
        QStringList numbers;
        mEnv.sip.run([&]() {
            for (const auto &log : mEnv.sip.core()->getCallLogs())
                if (log->getDir() == talvio::Call::Dir::Outgoing && log->getToAddress())
                    numbers.prepend(QString::fromStdString(log->getToAddress()->getUsername()));
        });
        return numbers;
    }
    // How many requests of the route the PBX of the test received.
    Q_INVOKABLE int requestCount(const QString &route) const { return int(mEnv.pbx.requests(route.toUtf8()).size()); }
    // The requests to the AI portal for one recording (by the unique id its form names): the automatic processing
    // of the others comes in between.
    Q_INVOKABLE int insightRequests(const QString &uniqueId) const {
        const QByteArray field = "name=\"unique_id\"\r\n\r\n" + uniqueId.toUtf8() + "\r\n";
        int count = 0;
        for (const auto &seen : mEnv.pbx.requests("/portal/ai-insights.php"))
            if (seen.body.contains(field)) ++count;
        return count;
    }
    // The application's settings file, where the AI insights are kept.
    Q_INVOKABLE QString settingsPath() const { return QSettings().fileName(); }
    // While limited, no file of this process grows beyond a few bytes: the settings file cannot be written (as on a
    // full disk), and it is still read as it is.
    Q_INVOKABLE void limitFileSizes(bool limited) {
        if (limited) {
            ::getrlimit(RLIMIT_FSIZE, &mFileSizeLimit);
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit small = mFileSizeLimit;
            small.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &small);
        } else {
            ::setrlimit(RLIMIT_FSIZE, &mFileSizeLimit);
            ::signal(SIGXFSZ, SIG_DFL);
        }
    }
    // The AI insights kept in the application's settings, by the name of their entry: each entry's values
    // (uniqueId, transcript, summary, forgotten...).
    Q_INVOKABLE QVariantMap storedInsights() const {
        QSettings settings;
        QVariantMap entries;
        settings.beginGroup(QStringLiteral("AI/Insights"));
        for (const QString &owner : settings.childGroups()) {
            settings.beginGroup(owner);
            for (const QString &entry : settings.childGroups()) {
                settings.beginGroup(entry);
                QVariantMap values;
                for (const QString &key : settings.childKeys())
                    values.insert(key, settings.value(key));
                entries.insert(owner + QLatin1Char('/') + entry, values);
                settings.endGroup();
            }
            settings.endGroup();
        }
        return entries;
    }
    // The export file's text.
    Q_INVOKABLE QString readFile(const QString &path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    pbxtest::Environment mEnv;
    kamailio::Registrar mRegistrar;
    QByteArray mCallHistoryJson;
    QPointer<PbxCallHistoryModel> mCallHistory;
    QPointer<PbxVoicemailModel> mVoicemails;
    QPointer<PbxRecordingModel> mRecordings;
    QPointer<PbxReportingModel> mReporting;
    rlimit mFileSizeLimit{};
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_pbx, Setup)

#include "tst_qml_pbx.moc"
