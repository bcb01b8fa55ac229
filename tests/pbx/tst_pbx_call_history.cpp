// The PBX call history against the PBX of the test over HTTPS: the request, the rows (the user's calls only, one per
// call id, newest first by their start, with the CRM's names), the search, the PBX's failures, one request in flight,
// the late reply of a request a reset gave up, and the tenant key kept off plain http to other machines.
#include "pbx/PbxCallHistoryModel.hpp"
#include "pbx/PbxTestSupport.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

using pbxtest::Answer;
using pbxtest::column;

namespace {
const QByteArray Cdrs = R"([
 {"sc_calleridnum":"201","sc_dialednum":"07700900123","sc_whoanswered":"","sc_direction":"out",
  "sc_disposition":"answered","sc_uniqueid":"u1","sc_calleridname":"Me","sc_start":"2024-03-05 14:07:00","sc_billsec":"65"},
 {"sc_calleridnum":"+447700900456","sc_dialednum":"201","sc_direction":"IN","sc_disposition":"NO ANSWER",
  "sc_uniqueid":"u2","sc_calleridname":"Carla","sc_start":"2024-03-05 15:00:00","sc_billsec":0},
 {"sc_calleridnum":"+447700900456","sc_dialednum":"201","sc_direction":"IN","sc_disposition":"ANSWERED",
  "sc_uniqueid":"u2","sc_calleridname":"Carla again"},
 {"sc_calleridnum":"555","sc_dialednum":"600","sc_whoanswered":"201","sc_direction":"IN","sc_disposition":"ANSWERED",
  "sc_uniqueid":17,"sc_start":"yesterday","sc_billsec":3725},
 {"sc_calleridnum":"555","sc_dialednum":"600","sc_whoanswered":"300","sc_direction":"IN","sc_disposition":"BUSY",
  "sc_uniqueid":"u4"},
 "not an object"
])";

} // namespace

class TestPbxCallHistory : public QObject {
    Q_OBJECT
    pbxtest::Environment mEnv;

    void start(PbxCallHistoryModel &model) {
        model.onCoreStartedChanged(true);
        QTRY_VERIFY(model.isAvailable());
        QTRY_VERIFY(!model.isLoading());
    }

private slots:
    void initTestCase() { QVERIFY(mEnv.start()); }
    void cleanupTestCase() { mEnv.stop(); }
    void init() {
        mEnv.pbx.clearRequests();
        mEnv.pbx.setJson("/openapi.php/simplecdrs", Cdrs);
        mEnv.setConfig("brevane_cti", "api_url", mEnv.pbx.apiUrl());
    }

    void rowsOfTheUsersCalls() {
        QSettings().setValue(QStringLiteral("CRM/phoneNames/447700900123"), QStringLiteral("Dana Smith"));
        PbxCallHistoryModel model;
        start(model);
        QCOMPARE(model.getExtension(), QStringLiteral("201")); // the identity 201-acme without the tenant
        QCOMPARE(model.getEndpoint().path(), QStringLiteral("/openapi.php/simplecdrs"));
        QCOMPARE(model.getErrorMessage(), QString());

        const auto requests = mEnv.pbx.requests("/openapi.php/simplecdrs");
        QCOMPARE(requests.size(), 1);
        const auto &request = requests.first();
        QCOMPARE(request.header("X-API-Key"), QByteArray(pbxtest::FakePbx::ApiKey));
        QCOMPARE(request.header("User-Agent"), QByteArray("Brevane PBX call history"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.query.queryItemValue("tenant"), QStringLiteral("acme"));
        QCOMPARE(request.query.queryItemValue("phone"), QStringLiteral("201"));
        QCOMPARE(request.query.queryItemValue("start", QUrl::FullyDecoded),
                 QDate::currentDate().addDays(-30).toString("yyyy-MM-dd") + " 00:00:00");
        QCOMPARE(request.query.queryItemValue("end", QUrl::FullyDecoded),
                 QDate::currentDate().toString("yyyy-MM-dd") + " 23:59:59");
        QVERIFY(request.path.contains("start=") && request.path.contains("%2000:00:00"));
        QVERIFY(!request.path.contains("key=")); // the key only in its header

        // The newest call first, whatever the PBX's order; a call without a readable start last; the repeated call
        // id once; the call of another extension left out.
        using R = PbxCallHistoryModel::Roles;
        QCOMPARE(column(model, R::UniqueIdRole), (QStringList{"u2", "u1", "17"}));
        QCOMPARE(column(model, R::NumberRole), (QStringList{"+447700900456", "07700900123", "555"}));
        QCOMPARE(column(model, R::NameRole), (QStringList{"Carla", "Dana Smith", ""}));
        QCOMPARE(column(model, R::DirectionTextRole), (QStringList{"Incoming", "Outgoing", "Incoming"}));
        QCOMPARE(column(model, R::StatusTextRole), (QStringList{"Missed", "Answered", "Answered"}));
        QCOMPARE(column(model, R::StartTextRole), (QStringList{"Tue 5 Mar, 15:00", "Tue 5 Mar, 14:07", "yesterday"}));
        QCOMPARE(column(model, R::DurationTextRole), (QStringList{"0:00", "1:05", "1:02:05"}));
        QCOMPARE(column(model, R::MissedRole), (QStringList{"true", "false", "false"}));

        // The search looks at number, name, direction and status codes, in any case.
        QSignalSpy filterChanged(&model, &PbxCallHistoryModel::filterTextChanged);
        model.setFilterText(QStringLiteral("  cArLa "));
        QCOMPARE(model.getFilterText(), QStringLiteral("cArLa"));
        QCOMPARE(column(model, R::UniqueIdRole), QStringList{"u2"});
        model.setFilterText(QStringLiteral("cArLa"));
        QCOMPARE(filterChanged.count(), 1);
        model.setFilterText(QStringLiteral("answer")); // ANSWERED and NO ANSWER
        QCOMPARE(column(model, R::UniqueIdRole), (QStringList{"u2", "u1", "17"}));
        model.setFilterText(QStringLiteral("nobody"));
        QCOMPARE(model.rowCount(), 0);
        model.setFilterText(QString());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(mEnv.pbx.requests("/openapi.php/simplecdrs").size(), 1); // filtering asks nothing
        QSettings().remove(QStringLiteral("CRM/phoneNames"));
    }

    // The PBX's failures: its error body, an HTML page with status 200, a status of failure, a reply beyond the size
    // limit. Each keeps the rows of the last good answer and says what went wrong; a good answer clears the message.
    void failuresKeepTheRows_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("The PBX returned an invalid call history response.");
        const QString unavailable = QStringLiteral("PBX call history is temporarily unavailable.");
        QTest::newRow("error object") << Answer{200, "application/json", R"({"error":"bad tenant"})"} << invalid;
        QTest::newRow("html page") << Answer{200, "text/html", "<html><body>Maintenance</body></html>"} << invalid;
        QTest::newRow("server error") << Answer{500, "application/json", R"({"error":"internal"})"} << unavailable;
        QTest::newRow("oversized") << Answer{200, "application/json", {}, 0, 17 * 1024 * 1024} << unavailable;
    }
    void failuresKeepTheRows() {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        PbxCallHistoryModel model;
        start(model);
        QCOMPARE(model.rowCount(), 3);
        mEnv.pbx.setAnswer("/openapi.php/simplecdrs", answer);
        model.refresh();
        QVERIFY(model.isLoading());
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.getErrorMessage(), message);
        QCOMPARE(model.rowCount(), 3);
        mEnv.pbx.setJson("/openapi.php/simplecdrs", "[]");
        model.refresh();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.getErrorMessage(), QString());
        QCOMPARE(model.rowCount(), 0);
    }

    // A wrong key: the PBX answers 401 with its JSON error.
    void wrongKey() {
        mEnv.setConfig("brevane_cti", "api_key", QStringLiteral("another-key"));
        PbxCallHistoryModel model;
        start(model);
        QCOMPARE(model.getErrorMessage(), QStringLiteral("PBX call history is temporarily unavailable."));
        QCOMPARE(model.rowCount(), 0);
        mEnv.setConfig("brevane_cti", "api_key", QString::fromLatin1(pbxtest::FakePbx::ApiKey));
    }

    // A slow PBX: refresh while the request is in flight sends nothing more; the transfer limit ends it; a reset
    // (default account changed) gives it up and nothing of it reaches the model.
    void slowReplies() {
        PbxCallHistoryModel model;
        start(model);
        mEnv.pbx.clearRequests();
        mEnv.pbx.setAnswer("/openapi.php/simplecdrs", Answer{200, "application/json", "[]", 1500});
        model.findChild<BoundedNetworkAccessManager *>()->setRequestTimeoutMs(500);
        model.refresh();
        model.refresh();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(mEnv.pbx.requests("/openapi.php/simplecdrs").size(), 1);
        QCOMPARE(model.getErrorMessage(), QStringLiteral("PBX call history is temporarily unavailable."));
        QCOMPARE(model.rowCount(), 3);

        model.findChild<BoundedNetworkAccessManager *>()->setRequestTimeoutMs(60000);
        model.refresh();
        QVERIFY(model.isLoading());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.onDefaultAccountChanged();
        QVERIFY(!model.isLoading());
        QVERIFY(!model.isAvailable());
        QCOMPARE(model.rowCount(), 0);
        // The settings come back, the list is asked for again, and the old request's late answer changes nothing.
        QTRY_VERIFY(model.isAvailable());
        QTRY_VERIFY(!model.isLoading());
        QTest::qWait(300);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.getErrorMessage(), QString());
    }

    // Stopping the core resets; a settings read that comes back after the stop is dropped.
    void coreStopped() {
        PbxCallHistoryModel model;
        model.onCoreStartedChanged(true);
        model.onCoreStartedChanged(false);
        QTest::qWait(300);
        QVERIFY(!model.isAvailable());
        QCOMPARE(mEnv.pbx.requests().size(), 0);
    }

    // The tenant key goes over https, or over plain http to this machine; an http address of another machine leaves
    // the history unavailable and nothing is sent anywhere.
    void keyOnlyOverHttpsOrToThisMachine() {
        mEnv.setConfig("brevane_cti", "api_url", QStringLiteral("http://192.0.2.10/openapi.php/dial"));
        {
            PbxCallHistoryModel model;
            model.onCoreStartedChanged(true);
            QTest::qWait(500);
            QVERIFY(!model.isAvailable());
            model.refresh();
            QVERIFY(!model.isLoading());
        }
        pbxtest::FakePbx plain;
        QTemporaryDir dir;
        QVERIFY(plain.start(dir.path(), false));
        plain.setJson("/openapi.php/simplecdrs", Cdrs);
        mEnv.setConfig("brevane_cti", "api_url", plain.apiUrl());
        PbxCallHistoryModel model;
        start(model);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(plain.requests().size(), 1);
    }
};

QTEST_MAIN(TestPbxCallHistory)

#include "tst_pbx_call_history.moc"
