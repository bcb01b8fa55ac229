// Tenant reporting against the PBX of the test over HTTPS: the call report and the queue log, their rows (checked,
// attributed, one per call id), merged newest first, filtered, summed up and exported as CSV (read back: quoting,
// CR LF, a caller name that a spreadsheet would run as a formula kept as text), and the PBX's failures.
#include "common/FileSizeLimit.hpp"
#include "pbx/PbxReportingModel.hpp"
#include "pbx/PbxTestSupport.hpp"

#include <QDir>
#include <QFileInfo>

using pbxtest::Answer;
using pbxtest::column;

namespace {
const QByteArray Report = R"json([
 {"sc_uniqueid":"c1","sc_start":"2024-03-05 10:00:00","sc_direction":"in","sc_calleridnum":"+441234",
  "sc_calleridname":"=cmd()","sc_dialednum":"201","sc_whoanswered":"201","sc_disposition":"answered",
  "sc_duration":"70","sc_billsec":"60"},
 {"sc_uniqueid":"c2","sc_start":"2024-03-05 11:00:00","sc_direction":"IN","sc_calleridnum":"07700",
  "sc_calleridname":"Smith, \"Jo\"","sc_dialednum":"201","sc_whoanswered":"","sc_disposition":"NO ANSWER",
  "sc_duration":20,"billsec":"0"},
 {"sc_uniqueid":" ","uniqueid":"c3","start":"2024-03-05 12:00:00","direction":"OUT","caller":"202","dialed":"0800",
  "disposition":"ANSWERED","duration":"30","talk_time":"25"},
 {"sc_uniqueid":"c4","sc_start":"bad","sc_direction":"IN","sc_disposition":"ANSWERED"},
 {"sc_uniqueid":"c4","sc_start":"2024-03-05 09:00:00","sc_direction":"LOCAL","sc_calleridnum":"203",
  "sc_dialednum":"204","sc_disposition":"ANSWERED","sc_billsec":-5},
 {"sc_uniqueid":"c4","sc_start":"2024-03-05 09:30:00","sc_direction":"LOCAL","sc_disposition":"ANSWERED"},
 {"sc_uniqueid":"c5","sc_start":"2024-03-05 09:00:00","sc_direction":"INBOUND","sc_disposition":"ANSWERED"},
 {"sc_uniqueid":"c6","sc_start":"2024-03-05 09:00:00","sc_direction":"IN","sc_disposition":"FAILED"}
])json";
const QByteArray QueueLog = "time,queue,caller,event,agent,wait,talk,x,callid\r\n"
                            "2024-03-05 10:30:00,sales,\"+44 1,2\",Abandon,,15,-3,,q1\r\n"
                            "\r\n"
                            "2024-03-05 10:40:00,sales,0777,CONNECT,201,5,40,,q2\n"
                            "2024-03-05 10:50:00,sales,0777,login,201,0,0,,q3\n"
                            "2024-03-05 10:55:00,sales,0777,CONNECT,201,5,40,,q2\n"
                            "2024-03-05 10:56:00,sales,0777,CONNECT,201,5,40\n"
                            // A call that rang an agent in vain, was taken by another and ended by the caller.
                            "2024-03-05 11:10:00,support,0788,ENTERQUEUE,,0,0,,q4\n"
                            "2024-03-05 11:10:20,support,0788,RINGNOANSWER,202,15,0,,q4\n"
                            "2024-03-05 11:10:30,support,0788,CONNECT,203,30,0,,q4\n"
                            "2024-03-05 11:15:00,support,0788,COMPLETECALLER,203,30,270,,q4\n"
                            // A call that waited until the queue let it go.
                            "2024-03-05 11:20:00,support,0799,ENTERQUEUE,,0,0,,q5\n"
                            "2024-03-05 11:25:00,support,0799,EXITWITHTIMEOUT,,300,0,,q5\n";

} // namespace

class TestPbxReporting : public QObject {
    Q_OBJECT
    pbxtest::Environment mEnv;

    void start(PbxReportingModel &model) {
        model.onCoreStartedChanged(true);
        QTRY_VERIFY(model.isAvailable());
        QTRY_VERIFY(!model.isLoading());
    }

private slots:
    void initTestCase() { QVERIFY(mEnv.start()); }
    void cleanupTestCase() { mEnv.stop(); }
    void init() {
        mEnv.pbx.clearRequests();
        mEnv.pbx.setJson("/openapi.php/simplecdrs", Report);
        mEnv.pbx.setAnswer("queuelogs", Answer{200, "text/csv", QueueLog});
    }

    void reportFilteredAndExported() {
        PbxReportingModel model;
        start(model);
        QCOMPARE(model.getErrorMessage(), QString());
        const auto report = mEnv.pbx.requests("/openapi.php/simplecdrs").first();
        QCOMPARE(report.header("X-API-Key"), QByteArray(pbxtest::FakePbx::ApiKey));
        QCOMPARE(report.header("User-Agent"), QByteArray("Brevane reporting"));
        QCOMPARE(report.query.queryItemValue("start", QUrl::FullyDecoded),
                 QDate::currentDate().addDays(-6).toString("yyyy-MM-dd") + " 00:00:00");
        const auto queue = mEnv.pbx.requests("queuelogs").first();
        QCOMPARE(queue.header("Accept"), QByteArray("text/csv"));
        QCOMPARE(queue.header("User-Agent"), QByteArray("Brevane queue reporting"));
        QCOMPARE(queue.query.queryItemValue("format"), QStringLiteral("csv"));
        QCOMPARE(queue.query.queryItemValue("end"), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        QVERIFY(queue.path.startsWith("/proxyapi.php?"));

        using R = PbxReportingModel::Roles;
        // Scope "All": the calls, newest first, without the queue rows.
        QCOMPARE(column(model, R::StartedRole), (QStringList{"2024-03-05 12:00:00", "2024-03-05 11:00:00",
                                                             "2024-03-05 10:00:00", "2024-03-05 09:00:00"}));
        QCOMPARE(column(model, R::DirectionRole), (QStringList{"OUT", "IN", "IN", "LOCAL"}));
        QCOMPARE(column(model, R::ResourceRole), (QStringList{"202", "", "201", "203"}));
        QCOMPARE(column(model, R::ResourceTypeRole), (QStringList{"Extensions", "", "Extensions", "Extensions"}));
        QCOMPARE(column(model, R::TalkRole), (QStringList{"25", "0", "60", "-5"}));
        QCOMPARE(model.getTotalCalls(), 4);
        QCOMPARE(model.getAnsweredCalls(), 3);
        QCOMPARE(model.getUnansweredCalls(), 1);
        QCOMPARE(model.getTotalTalkSeconds(), 85);
        QCOMPARE(model.getAnswerRate(), 50.0); // inbound rows only: one of two answered

        // The queue rows, one per call id, newest first, logins and short lines left out: each call's events make its
        // outcome (taken by an agent: answered, by the agent who took it; hung up waiting: abandoned; let go by the
        // queue: not answered), its start is its first line's.
        model.setScope(QStringLiteral("Queues"));
        QCOMPARE(column(model, R::StatusRole), (QStringList{"NO ANSWER", "ANSWERED", "ANSWERED", "ABANDONED"}));
        QCOMPARE(column(model, R::StartedRole), (QStringList{"2024-03-05 11:20:00", "2024-03-05 11:10:00",
                                                             "2024-03-05 10:40:00", "2024-03-05 10:30:00"}));
        QCOMPARE(column(model, R::CallerRole), (QStringList{"0799", "0788", "0777", "+44 1,2"}));
        QCOMPARE(column(model, R::AnsweredByRole), (QStringList{"", "203", "201", ""}));
        QCOMPARE(column(model, R::DurationRole), (QStringList{"300", "300", "45", "15"}));
        QCOMPARE(column(model, R::TalkRole), (QStringList{"0", "270", "40", "0"}));
        QCOMPARE(model.getAbandonedCalls(), 1);
        QCOMPARE(model.getAnsweredCalls(), 2);
        QCOMPARE(model.getAnswerRate(), 50.0);
        // The reports "Answered Queue Calls" and "Abandoned Queue Calls".
        model.setReportFilters(QStringLiteral("Queues"), QStringLiteral("All"), QStringLiteral("ANSWERED"));
        QCOMPARE(column(model, R::CallerRole), (QStringList{"0788", "0777"}));
        model.setReportFilters(QStringLiteral("Queues"), QStringLiteral("All"), QStringLiteral("ABANDONED"));
        QCOMPARE(column(model, R::CallerRole), QStringList{"+44 1,2"});

        // The report's filters: words in lower case accepted, anything else "All"; the search text cleared.
        QSignalSpy filterChanged(&model, &PbxReportingModel::filterChanged);
        model.setFilterText(QStringLiteral("  SMITH "));
        model.setReportFilters(QStringLiteral("Extensions"), QStringLiteral(" in "), QStringLiteral("answered"));
        QCOMPARE(model.getFilterText(), QString());
        QCOMPARE(model.getDirectionFilter(), QStringLiteral("IN"));
        QCOMPARE(model.getStatusFilter(), QStringLiteral("ANSWERED"));
        QCOMPARE(filterChanged.count(), 2);
        QCOMPARE(column(model, R::CallerNameRole), QStringList{"=cmd()"});
        model.setReportFilters(QStringLiteral("queues"), QStringLiteral("sideways"), QStringLiteral("All"));
        QCOMPARE(model.getScope(), QStringLiteral("All"));
        QCOMPARE(model.getDirectionFilter(), QStringLiteral("All"));
        QCOMPARE(model.rowCount(), 4);
        model.setFilterText(QStringLiteral("07700 smith"));
        QCOMPARE(column(model, R::CallerRole), QStringList{"07700"});
        model.setFilterText(QString());
        model.setDirectionFilter(QStringLiteral("IN"));
        QCOMPARE(model.getTotalCalls(), 2);

        // The export: the shown rows, quoted, CR LF; the formula-like name kept as text.
        QSignalSpy completed(&model, &PbxReportingModel::exportCompleted);
        const QString path = model.exportCsv();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), path);
        QVERIFY(path.startsWith(mEnv.path("documents") + "/Brevane-Call-Report-"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        const QList<QByteArray> lines = csv.split('\n');
        QCOMPARE(lines.size(), 4); // three lines ending in CR LF, then nothing
        QCOMPARE(lines[0], QByteArray("PBX call ID,Date,Direction,Caller,Caller name,Number dialled,Disposition,"
                                      "Duration seconds,Talk seconds,Attributed extension,Answered by\r"));
        QCOMPARE(lines[1], QByteArray("\"c2\",\"2024-03-05 11:00:00\",\"IN\",\"07700\",\"Smith, \"\"Jo\"\"\","
                                      "\"201\",\"NO ANSWER\",20,0,\"\",\"\"\r"));
        QCOMPARE(lines[2], QByteArray("\"c1\",\"2024-03-05 10:00:00\",\"IN\",\"'+441234\",\"'=cmd()\",\"201\","
                                      "\"ANSWERED\",70,60,\"201\",\"201\"\r"));
        QCOMPARE(lines[3], QByteArray());
        QVERIFY(!csv.startsWith("\xEF\xBB\xBF"));

        // A second export in the same second keeps the first.
        const QString second = model.exportCsv();
        QVERIFY(!second.isEmpty());
        QVERIFY(second != path);
        QVERIFY(QFile::exists(path) && QFile::exists(second));

        // A file that cannot be written whole (a disk that fills up) is no export: said so, and no part of it left.
        {
            const QDir documents(mEnv.path("documents"));
            const QStringList before = documents.entryList(QDir::Files | QDir::Hidden);
            QSignalSpy cutShort(&model, &PbxReportingModel::exportFailed);
            QString written = QStringLiteral("?");
            {
                testfiles::FileSizeLimit full(64);
                QVERIFY(full.isSet());
                written = model.exportCsv();
            }
            QCOMPARE(written, QString());
            QCOMPARE(cutShort.size(), 1);
            QCOMPARE(cutShort.first().first().toString(), QStringLiteral("The CSV report could not be written."));
            QCOMPARE(documents.entryList(QDir::Files | QDir::Hidden), before);
        }

        // Nothing to export: said so, no file.
        model.setFilterText(QStringLiteral("nobody at all"));
        QSignalSpy failed(&model, &PbxReportingModel::exportFailed);
        QCOMPARE(model.exportCsv(), QString());
        QCOMPARE(failed.first().first().toString(), QStringLiteral("There are no reporting rows to export."));
    }

    // A call report that fails ends the refresh with its message: the queue log of this period is not put beside
    // the calls of another. A queue log that fails leaves this period's calls.
    void failures() {
        PbxReportingModel model;
        start(model);
        QCOMPARE(model.rowCount(), 4);
        for (const Answer &answer : {Answer{500, "application/json", R"({"error":"db"})"},
                                     Answer{200, "text/html", "<html>maintenance</html>"}}) {
            mEnv.pbx.clearRequests();
            mEnv.pbx.setAnswer("/openapi.php/simplecdrs", answer);
            model.refresh();
            QTRY_VERIFY(!model.isLoading());
            QCOMPARE(model.getErrorMessage(),
                     answer.status == 500 ? QStringLiteral("Tenant reporting is temporarily unavailable.")
                                          : QStringLiteral("The PBX returned an invalid reporting response."));
            QCOMPARE(mEnv.pbx.requests("queuelogs").size(), 0);
            QCOMPARE(model.rowCount(), 4);
        }
        mEnv.pbx.setJson("/openapi.php/simplecdrs", Report);
        mEnv.pbx.setAnswer("queuelogs", Answer{503, "text/html", "<html>busy</html>"});
        model.setScope(QStringLiteral("Queues"));
        QCOMPARE(model.rowCount(), 4);
        model.refresh();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.getErrorMessage(),
                 QStringLiteral("PBX call reports loaded, but queue history is temporarily unavailable."));
        QCOMPARE(model.rowCount(), 0);
        model.setScope(QStringLiteral("All"));
        QCOMPARE(model.rowCount(), 4);
    }

    // The history length: bounded to 1..90, a change asks again, the same value asks nothing.
    void historyDays() {
        PbxReportingModel model;
        start(model);
        mEnv.pbx.clearRequests();
        model.setHistoryDays(0);
        QCOMPARE(model.getHistoryDays(), 1);
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(mEnv.pbx.requests("/openapi.php/simplecdrs").first().query.queryItemValue("start", QUrl::FullyDecoded),
                 QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00");
        QCOMPARE(mEnv.pbx.requests("queuelogs").first().query.queryItemValue("start"),
                 QDate::currentDate().toString(Qt::ISODate));
        model.setHistoryDays(1);
        model.setHistoryDays(365);
        QCOMPARE(model.getHistoryDays(), 90);
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(mEnv.pbx.requests("/openapi.php/simplecdrs").size(), 2);
    }

    // A period chosen while a report loads is asked for once that one has ended: the page never shows the earlier
    // period's report under the new one. A refresh asked for meanwhile as well makes no third request.
    void periodChosenWhileAReportLoads() {
        PbxReportingModel model;
        start(model);
        mEnv.pbx.clearRequests();
        mEnv.pbx.setAnswer("/openapi.php/simplecdrs", Answer{200, "application/json", Report, 30000});
        model.refresh();
        QTRY_COMPARE(mEnv.pbx.requests("/openapi.php/simplecdrs").size(), 1);
        QVERIFY(model.isLoading());
        model.setHistoryDays(30);
        model.refresh();
        mEnv.pbx.setJson("/openapi.php/simplecdrs", Report);
        mEnv.pbx.release();
        QTRY_COMPARE(mEnv.pbx.requests("/openapi.php/simplecdrs").size(), 2);
        QTRY_VERIFY(!model.isLoading());
        const auto start = [](const pbxtest::Seen &seen) {
            return seen.query.queryItemValue("start", QUrl::FullyDecoded).left(10);
        };
        const auto asked = mEnv.pbx.requests("/openapi.php/simplecdrs");
        QCOMPARE(start(asked.first()), QDate::currentDate().addDays(-6).toString(Qt::ISODate));
        QCOMPARE(start(asked.last()), QDate::currentDate().addDays(-29).toString(Qt::ISODate));
        QCOMPARE(mEnv.pbx.requests("queuelogs").last().query.queryItemValue("start"),
                 QDate::currentDate().addDays(-29).toString(Qt::ISODate));
        QCOMPARE(mEnv.pbx.requests("/openapi.php/simplecdrs").size(), 2);
        QCOMPARE(model.rowCount(), 4);
    }

    void csvHelpers() {
        QCOMPARE(PbxReportingModel::splitCsvLine(QStringLiteral("a,\"b,c\",\"d\"\"e\",,x\"y\"z")),
                 (QStringList{"a", "b,c", "d\"e", "", "xyz"}));
        const QList<std::pair<const char *, const char *>> cells = {
                {"plain", "\"plain\""}, {"=SUM(A1)", "\"'=SUM(A1)\""}, {"+1", "\"'+1\""},
                {"-1", "\"'-1\""},      {"@cmd", "\"'@cmd\""},         {"\tx", "\"'\tx\""},
                {"\rx", "\"'\rx\""},    {"a\"b", "\"a\"\"b\""},        {"", "\"\""},
                {"x=1", "\"x=1\""}};
        for (const auto &[value, quoted] : cells)
            QCOMPARE(PbxReportingModel::quoteCsvField(QString::fromLatin1(value)), QString::fromLatin1(quoted));
    }
};

QTEST_MAIN(TestPbxReporting)

#include "tst_pbx_reporting.moc"
