// The OpenCRM connector against a local HTTPS stand-in of a customer's OpenCRM system: the settings and the API key
// and passkey (kept in a Secret Service of the test's own), the connection test, look-up and dialler search over
// contacts, leads and companies, the search page opened for a match, call activities.
#include "crm/OpenCrmModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include <QJsonArray>

class TstCrmOpenCrm : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    crmtest::SecretService mSecrets;
    crmtest::HttpsServer mOpenCrm;
    std::unique_ptr<crmtest::Browser> mBrowser;
    QMap<QString, QJsonArray> mRecords;
    crmtest::StatusSequence mActivityAnswers{{200}};

    void answerList(const char *method, const QString &module) {
        mOpenCrm.on(QStringLiteral("POST /api/rest/") + QLatin1String(method),
                    [this, module](const crmtest::Request &) {
                        return crmtest::Response::json({{"data", mRecords.value(module)}});
                    });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        crmtest::useSettingsIn(mDir.path(), QStringLiteral("opencrm"));
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
        QVERIFY(mOpenCrm.start(mDir.path(), QStringLiteral("opencrm")));
        mBrowser = std::make_unique<crmtest::Browser>();
        QVERIFY(crmtest::startCore(mSip, mDir, {{"opencrm_system_url", "http://127.0.0.1:1"}}));
        mOpenCrm.on(QStringLiteral("POST /api/rest/get_contact_list_count"), [](const crmtest::Request &request) {
            if (request.headers.value("key1") != "the-key" || request.headers.value("key2") != "p@ss key")
                return crmtest::Response{200, "{\"Error\":\"denied\"}"};
            return crmtest::Response{200, "{\"count\":12}"};
        });
        answerList("get_contact_list_full", QStringLiteral("Contacts"));
        answerList("get_lead_list_full", QStringLiteral("Leads"));
        answerList("get_company_list_full", QStringLiteral("Companies"));
        mOpenCrm.on(QStringLiteral("POST /api/rest/edit_activity"), [this](const crmtest::Request &) {
            const int status = mActivityAnswers.next();
            return crmtest::Response{status, status == 200 ? "4711\n" : "busy", "text/plain"};
        });
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    // The key and passkey travel over https only, also to an address that the settings file names: a plain-http one
    // gets nothing, and the connector does not connect.
    void credentialsOverHttpsOnly() {
        OpenCrmModel open;
        QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                               QStringLiteral("7")));
        QTRY_VERIFY(open.isConnected());
        crmtest::PlainListener plain;
        QVERIFY(plain.start());
        QSettings().setValue(QStringLiteral("OpenCRM/systemUrl"), plain.base());
        struct Restore {
            QString url;
            ~Restore() { QSettings().setValue(QStringLiteral("OpenCRM/systemUrl"), url); }
        } restore{mOpenCrm.base()};
        OpenCrmModel restarted;
        restarted.connectAccount();
        // Ended, refused: a request on its way would have kept it busy (nothing answers there).
        QTRY_VERIFY(!restarted.isBusy());
        QVERIFY(!restarted.isConnected());
        QCOMPARE(plain.connections, 0);
        QCOMPARE(plain.received, QByteArray());
    }

    // The address must be https; the key and passkey go to the secret store and travel in headers; a provisioned
    // address over plain http is not used.
    void configureAndConnect() {
        OpenCrmModel open;
        QVERIFY(!open.configure(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("k"), QStringLiteral("p"),
                                QStringLiteral("7")));
        QCOMPARE(open.getErrorText(), QStringLiteral("Enter a valid HTTPS OpenCRM system URL."));
        QVERIFY(!open.configure(mOpenCrm.base(), QString(), QString(), QStringLiteral("7")));
        QCOMPARE(open.getErrorText(), QStringLiteral("Enter the OpenCRM API key and passkey."));

        // Connecting, then saving new settings before that attempt has loaded its configuration: the new settings
        // connect.
        open.connectAccount();
        QVERIFY(open.isBusy());
        QVERIFY(open.configure(mOpenCrm.base() + QStringLiteral("/some/path/?x=1#f"), QStringLiteral(" the-key "),
                               QStringLiteral("p@ss key"), QStringLiteral(" 7 ")));
        QTRY_VERIFY(open.isConnected());
        QVERIFY(!open.isBusy());
        QCOMPARE(open.getSystemUrl(), mOpenCrm.base());
        QCOMPARE(open.getAssignedUserId(), QStringLiteral("7"));
        QVERIFY(open.isCredentialsConfigured());
        QCOMPARE(open.getOrganizationName(), QStringLiteral("127.0.0.1"));
        const QByteArray stored = mSecrets.lookUp(QStringLiteral("Brevane/OpenCRM/apiCredentials"));
        const QByteArray blob = R"({"key":"the-key","passkey":"p@ss key"})";
        QVERIFY2(stored == blob || stored == blob.toBase64(), stored);

        // A test answered after signing out changes nothing.
        mOpenCrm.hold(QStringLiteral("POST /api/rest/get_contact_list_count"));
        open.disconnectAccount();
        QVERIFY(!open.isCredentialsConfigured());
        QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                               QStringLiteral("7")));
        QTRY_COMPARE(mOpenCrm.waitingCount(QStringLiteral("POST /api/rest/get_contact_list_count")), 1);
        open.disconnectAccount();
        mOpenCrm.release(QStringLiteral("POST /api/rest/get_contact_list_count"));
        QTest::qWait(300);
        QVERIFY(!open.isConnected());
        QTRY_VERIFY(mSecrets.lookUp(QStringLiteral("Brevane/OpenCRM/apiCredentials")).isEmpty());
    }

    // Signed out before the secret store has kept new credentials: once it answers, nothing shows as stored, no
    // error is told, and the store holds nothing.
    void signedOutBeforeTheStoreAnswers() {
        OpenCrmModel open;
        QSignalSpy saved(&open, &OpenCrmModel::configurationSaved);
        QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                               QStringLiteral("7")));
        open.disconnectAccount();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().toBool(), false);
        QVERIFY(!open.isCredentialsConfigured());
        QCOMPARE(open.getErrorText(), QString());
        QTRY_VERIFY(mSecrets.lookUp(QStringLiteral("Brevane/OpenCRM/apiCredentials")).isEmpty());
        QVERIFY(!open.isCredentialsConfigured());
        QVERIFY(!open.isConnected());
    }

    // Two calls end, neither with its match in hand, while another look-up and a dialler search run: each is looked
    // up on its own and logged on its own record. An activity OpenCRM refuses is sent again and counts once OpenCRM
    // wrote it; one refused every time is dropped after its last try, and the user is told.
    void endedCallsLoggedAndTriedAgain() {
        mRecords[QStringLiteral("Contacts")] = {
                QJsonObject{{"id", "31"}, {"firstname", "Ava"}, {"lastname", "Ash"}, {"phone", "+44 161 496 0101"}},
                QJsonObject{{"id", "33"}, {"firstname", "Cy"}, {"lastname", "Cole"}, {"phone", "+44 161 496 0303"}}};
        mRecords[QStringLiteral("Leads")] = {
                QJsonObject{{"id", "42"}, {"firstname", "Ben"}, {"lastname", "Birch"}, {"mobile", "+44 161 496 0202"}}};
        mRecords[QStringLiteral("Companies")] = {};
        mActivityAnswers = {{200}};
        OpenCrmModel open;
        QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                               QStringLiteral("7")));
        QTRY_VERIFY(open.isConnected());
        const QString route = QStringLiteral("POST /api/rest/edit_activity");
        const int before = int(mOpenCrm.requestsTo(route).size());
        QVERIFY(open.logEndedCall(QStringLiteral("sip:+441614960101@pbx.test"), true, QStringLiteral("Bob"), 30));
        open.lookupNumber(QStringLiteral("+44 161 496 0303"));
        QVERIFY(open.logEndedCall(QStringLiteral("sip:+441614960202@pbx.test"), false, QStringLiteral("Bob"), 40));
        open.searchDiallerContacts(QStringLiteral("Cole"));
        QTRY_COMPARE(int(mOpenCrm.requestsTo(route).size()), before + 2);
        QStringList written;
        for (const auto &request : mOpenCrm.requestsTo(route).mid(before)) {
            const QUrlQuery form = request.form();
            written << form.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded) + QLatin1Char(' ') +
                               form.queryItemValue(QStringLiteral("contact_id")) +
                               form.queryItemValue(QStringLiteral("parent_id"));
        }
        written.sort();
        QCOMPARE(written, (QStringList{"Incoming call from Ava Ash 31", "Outgoing call to Ben Birch 42"}));
        QTRY_COMPARE(open.getMatchedName(), QStringLiteral("Cy Cole"));

        crmtest::expectCallLogTries(
                &open, mActivityAnswers, 500, 200, [this, route]() { return int(mOpenCrm.requestsTo(route).size()); },
                [&open]() { return open.logCompletedCall(true, QStringLiteral("Bob"), 12); },
                QStringLiteral("OpenCRM could not log the call with Cy Cole"));
        mActivityAnswers = {{200}};
        open.disconnectAccount();
        mOpenCrm.requests.clear();
    }

    // A call not written yet goes only to the account it was taken for: signing out, or saving other credentials,
    // drops it and tells the user which call was not logged, so that no retry writes it into the account that comes
    // next.
    void pendingCallsGoWithTheirAccount() {
        mRecords[QStringLiteral("Contacts")] = {
                QJsonObject{{"id", "31"}, {"firstname", "Ava"}, {"lastname", "Ash"}, {"phone", "+44 161 496 0101"}}};
        mRecords[QStringLiteral("Leads")] = {};
        mRecords[QStringLiteral("Companies")] = {};
        const QString route = QStringLiteral("POST /api/rest/edit_activity");
        OpenCrmModel open;
        auto *log = open.findChild<crm::CallLog *>();
        QVERIFY(log);
        QSignalSpy dropped(&open, &CrmConnector::callActivityDropped);
        QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                               QStringLiteral("7")));
        for (const bool signOut : {true, false}) {
            QTRY_VERIFY(open.isConnected());
            mActivityAnswers = {{500}};
            const int before = int(mOpenCrm.requestsTo(route).size());
            QVERIFY(open.logEndedCall(QStringLiteral("sip:+441614960101@pbx.test"), true, QStringLiteral("Bob"), 30));
            QTRY_COMPARE(crmtest::waitingCallLogTries(&open), 1);
            dropped.clear();
            if (signOut)
                open.disconnectAccount();
            else
                QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                                       QStringLiteral("7")));
            QTRY_COMPARE(dropped.count(), 1);
            const QString told = dropped.first().first().toString();
            QVERIFY2(told.startsWith(QStringLiteral("OpenCRM could not log the call with Ava Ash (")),
                     qPrintable(told));
            QCOMPARE(log->pendingCount(), 0);
            // Signed in again: nothing of the earlier account is written.
            mActivityAnswers = {{200}};
            if (signOut)
                QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                                       QStringLiteral("7")));
            QTRY_VERIFY(open.isConnected());
            QCOMPARE(crmtest::waitingCallLogTries(&open), 0);
            QTest::qWait(100);
            QCOMPARE(int(mOpenCrm.requestsTo(route).size()), before + 1);
        }
        QVERIFY(QSettings().value(QStringLiteral("CRM/unwrittenCallActivities/opencrm")).isNull());
        QVERIFY(!QSettings().childGroups().contains(QStringLiteral("unwrittenCallActivities")));
        open.disconnectAccount();
        mOpenCrm.requests.clear();
    }

    // The program quits while a call's activity waits for its next try: the connector made at the next start writes
    // it, on its record, once it has connected to the same account (as the SIP core's start connects it), and
    // forgets it then.
    void unwrittenCallWrittenAtTheNextStart() {
        mRecords[QStringLiteral("Contacts")] = {
                QJsonObject{{"id", "31"}, {"firstname", "Ava"}, {"lastname", "Ash"}, {"phone", "+44 161 496 0101"}}};
        mRecords[QStringLiteral("Leads")] = {};
        mRecords[QStringLiteral("Companies")] = {};
        const QString route = QStringLiteral("POST /api/rest/edit_activity");
        const QString store = QStringLiteral("CRM/unwrittenCallActivities/opencrm");
        {
            OpenCrmModel open;
            QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                                   QStringLiteral("7")));
            QTRY_VERIFY(open.isConnected());
            mActivityAnswers = {{500}};
            QVERIFY(open.logEndedCall(QStringLiteral("sip:+441614960101@pbx.test"), true, QStringLiteral("Bob"), 30));
            QTRY_COMPARE(crmtest::waitingCallLogTries(&open), 1);
        }
        QSettings settings;
        settings.beginGroup(store);
        QCOMPARE(settings.childGroups().size(), 1);
        settings.endGroup();

        mActivityAnswers = {{200}};
        const int before = int(mOpenCrm.requestsTo(route).size());
        OpenCrmModel restarted;
        auto *log = restarted.findChild<crm::CallLog *>();
        QVERIFY(log);
        QCOMPARE(log->pendingCount(), 1);
        QTest::qWait(100);
        QCOMPARE(int(mOpenCrm.requestsTo(route).size()), before);
        restarted.connectAccount();
        QTRY_VERIFY(restarted.isConnected());
        QTRY_COMPARE(int(mOpenCrm.requestsTo(route).size()), before + 1);
        const QUrlQuery form = mOpenCrm.requestsTo(route).last().form();
        QCOMPARE(form.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Incoming call from Ava Ash"));
        QCOMPARE(form.queryItemValue(QStringLiteral("contact_id")), QStringLiteral("31"));
        QTRY_COMPARE(log->pendingCount(), 0);
        settings.beginGroup(store);
        QCOMPARE(settings.childGroups(), QStringList());
        settings.endGroup();
        restarted.disconnectAccount();
        mOpenCrm.requests.clear();
    }

    // Look-up in contacts, leads and companies: a short number is not taken for a longer one; the search page opens
    // for the match. The dialler collects the entries of all three. A finished call becomes an activity that starts
    // when the call started.
    void lookUpDiallerAndActivities() {
        mRecords[QStringLiteral("Contacts")] = {QJsonObject{{"id", "1"}, {"firstname", "Desk"}, {"phone", "0000"}}};
        mRecords[QStringLiteral("Leads")] = {};
        mRecords[QStringLiteral("Companies")] = {
                QJsonObject{{"accountid", 55}, {"accountname", "Acme Smith"}, {"phone", "+44 20 7946 0000"}}};
        OpenCrmModel open;
        QVERIFY(open.configure(mOpenCrm.base(), QStringLiteral("the-key"), QStringLiteral("p@ss key"),
                               QStringLiteral("7")));
        QTRY_VERIFY(open.isConnected());
        open.lookupNumber(QStringLiteral("sip:0044 20 7946 0000@pbx.test"), true);
        QTRY_VERIFY(open.isMatchFound());
        QCOMPARE(open.getMatchedName(), QStringLiteral("Acme Smith"));
        QCOMPARE(open.getMatchedModule(), QStringLiteral("Companies"));
        QCOMPARE(mOpenCrm.requestsTo(QStringLiteral("POST /api/rest/get_contact_list_full"))
                         .last()
                         .form()
                         .queryItemValue(QStringLiteral("keywords"), QUrl::FullyDecoded),
                 QStringLiteral("+442079460000"));
        QTRY_COMPARE(mBrowser->launched().size(), 1);
        QCOMPARE(mBrowser->launched().first().toString(QUrl::FullyEncoded),
                 mOpenCrm.base() + QStringLiteral("/index.php?action=UnifiedSearch&module=Home&search_form=false&"
                                                  "inbound=true&query_string=%2B442079460000"));

        open.searchDiallerContacts(QStringLiteral("smith"));
        QTRY_VERIFY(!open.isDiallerSearchBusy());
        QCOMPARE(open.getDiallerSearchResults().size(), 1);

        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(open.logCompletedCall(true, QStringLiteral("Bob"), 75));
        QTRY_COMPARE(mOpenCrm.requestsTo(QStringLiteral("POST /api/rest/edit_activity")).size(), 1);
        const QUrlQuery activity = mOpenCrm.requestsTo(QStringLiteral("POST /api/rest/edit_activity")).first().form();
        QCOMPARE(activity.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Incoming call from Acme Smith"));
        QCOMPARE(activity.queryItemValue(QStringLiteral("accountid")), QStringLiteral("55"));
        QCOMPARE(activity.queryItemValue(QStringLiteral("assigned_user_id")), QStringLiteral("7"));
        QCOMPARE(activity.queryItemValue(QStringLiteral("description"), QUrl::FullyDecoded),
                 QStringLiteral("Agent: Bob\nTelephone: +44 20 7946 0000\nDuration: 75 seconds"));
        const QDateTime start =
                QDateTime::fromString(activity.queryItemValue(QStringLiteral("date_start"), QUrl::FullyDecoded),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(std::abs(start.secsTo(before.addSecs(-75))) <= 2, qPrintable(start.toString()));
        QTRY_COMPARE(open.getErrorText(), QString());
        QVERIFY(!open.updateCallAiInsights(QStringLiteral("+442079460000"), before, 75, true, QStringLiteral("t"),
                                           QStringLiteral("s"), true));
        open.disconnectAccount();
    }
};

QTEST_MAIN(TstCrmOpenCrm)
#include "tst_crm_opencrm.moc"
