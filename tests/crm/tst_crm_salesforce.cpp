// The Salesforce connector against a local HTTPS stand-in of the sign-in service and the organisation's REST API,
// configured through the provisioned section of the program's SIP core: the sign-in with PKCE and the test as the
// browser, renewal shared by requests that fail together, SOSL look-up and dialler search, Tasks and AI insights.
#include "crm/SalesforceCrmModel.hpp"
#include "platform/SecretStore.hpp"
#include "talvio/config.hh"
#include "tests/crm/CrmTestSupport.hpp"

#include <QCryptographicHash>
#include <QJsonArray>

class TstCrmSalesforce : public QObject {
    Q_OBJECT

    // The sign-in's loopback address in this run (its port moved: runs at once share none).
    QString mLoopback;
    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    crmtest::SecretService mSecrets;
    crmtest::HttpsServer mSalesforce;
    std::unique_ptr<crmtest::Browser> mBrowser;
    QJsonObject mExchangeAnswer;
    int mTokens = 0;
    int mTasks = 0;
    QJsonArray mRecords;
    QString mPatched;
    // While set, Tasks find their session expired, and renewals are refused.
    bool mTaskSessionExpired = false;
    bool mRefuseRenewal = false;
    // The user signed in, as Salesforce names them (in the organisation 00D1).
    QString mUserId = QStringLiteral("account-A");
    crmtest::StatusSequence mTaskAnswers{{201}};
    // The user signed in is not given while set; the renewals get this answer while one is set.
    bool mRefuseIdentity = false;
    std::optional<crmtest::Response> mRenewalAnswer;

    QPair<int, QByteArray> callBack(const QString &state) {
        return crmtest::Browser::get(QUrl(mLoopback + QStringLiteral("/salesforce/callback?code=sf-code&state=") +
                                          QUrl::toPercentEncoding(state)));
    }

    bool signIn(SalesforceCrmModel &salesforce) {
        mBrowser->opened.clear();
        salesforce.connectAccount();
        if (!QTest::qWaitFor([this]() { return !mBrowser->opened.isEmpty(); }, brevane::test::WaitCeilingMs))
            return false;
        callBack(QUrlQuery(mBrowser->opened.first()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        return QTest::qWaitFor([&salesforce]() { return !salesforce.isBusy(); }, brevane::test::WaitCeilingMs) &&
               salesforce.isConnected();
    }

private Q_SLOTS:
    void initTestCase() {
        mLoopback =
                QStringLiteral("http://127.0.0.1:%1").arg(crmtest::moveCallbackPorts(SalesforceCrmModel::CallbackPort));
        QVERIFY(mDir.isValid());
        crmtest::useSettingsIn(mDir.path(), QStringLiteral("salesforce"));
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
        QVERIFY(mSalesforce.start(mDir.path(), QStringLiteral("salesforce")));
        mBrowser = std::make_unique<crmtest::Browser>();
        QVERIFY(crmtest::startCore(mSip, mDir,
                                   {{"salesforce_client_id", "SFCLIENT"},
                                    {"salesforce_login_url", mSalesforce.base() + QStringLiteral("///")},
                                    {"salesforce_api_version", "61.0"}}));

        mSalesforce.on(QStringLiteral("POST /services/oauth2/token"), [this](const crmtest::Request &request) {
            const QUrlQuery form = request.form();
            if (form.queryItemValue(QStringLiteral("grant_type")) == QLatin1String("authorization_code"))
                return crmtest::Response::json(mExchangeAnswer);
            if (mRenewalAnswer) return *mRenewalAnswer;
            if (mRefuseRenewal || form.queryItemValue(QStringLiteral("refresh_token")) != QLatin1String("sf-refresh"))
                return crmtest::Response::json({{"error", "invalid_grant"}}, 400);
            return crmtest::Response::json({{"access_token", QStringLiteral("sf-access-%1").arg(++mTokens)},
                                            {"instance_url", mSalesforce.base()}});
        });
        mSalesforce.on(QStringLiteral("GET /services/oauth2/userinfo"), [this](const crmtest::Request &) {
            if (mRefuseIdentity) return crmtest::Response{500, R"([{"errorCode":"SERVER_UNAVAILABLE"}])"};
            return crmtest::Response::json(
                    {{"preferred_username", "sam@acme.test"}, {"organization_id", "00D1"}, {"user_id", mUserId}});
        });
        // Requests with the first access token find their session expired.
        mSalesforce.on(QStringLiteral("GET /services/data/v61.0/search"), [this](const crmtest::Request &request) {
            if (request.headers.value("authorization") == "Bearer sf-access-0")
                return crmtest::Response{401, R"([{"errorCode":"INVALID_SESSION_ID","message":"expired"}])"};
            return crmtest::Response::json({{"searchRecords", mRecords}});
        });
        mSalesforce.on(QStringLiteral("GET /services/data/v61.0/limits"), [](const crmtest::Request &) {
            return crmtest::Response{401, R"([{"errorCode":"INSUFFICIENT_ACCESS","message":"not yours"}])"};
        });
        mSalesforce.on(QStringLiteral("POST /services/data/v61.0/sobjects/Task"), [this](const crmtest::Request &) {
            if (mTaskSessionExpired)
                return crmtest::Response{401, R"([{"errorCode":"INVALID_SESSION_ID","message":"expired"}])"};
            const int status = mTaskAnswers.next();
            if (status != 201) return crmtest::Response{status, R"([{"errorCode":"SERVER_UNAVAILABLE"}])"};
            return crmtest::Response::json({{"id", QStringLiteral("00T%1").arg(++mTasks)}}, 201);
        });
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    void init() {
        mRefuseIdentity = false;
        mRenewalAnswer.reset();
        mTaskSessionExpired = false;
        mRefuseRenewal = false;
        mUserId = QStringLiteral("account-A");
        mTaskAnswers = {{201}};
        // What a test left unwritten is not the next one's.
        QSettings().remove(QStringLiteral("CRM/unwrittenCallActivities"));
        mExchangeAnswer = {
                {"access_token", "sf-access-0"}, {"refresh_token", "sf-refresh"}, {"instance_url", mSalesforce.base()}};
        mSalesforce.requests.clear();
    }

    // The sign-in: PKCE, a forged redirect refused while the sign-in goes on waiting, then the genuine one; the
    // refresh token in the secret store; the provisioned values in force.
    void signInThroughTheBrowser() {
        SalesforceCrmModel salesforce;
        salesforce.connectAccount();
        QTRY_COMPARE(mBrowser->opened.size(), 1);
        const QUrl page = mBrowser->opened.takeFirst();
        QCOMPARE(page.toString(QUrl::RemoveQuery), mSalesforce.base() + QStringLiteral("/services/oauth2/authorize"));
        QCOMPARE(salesforce.getApiVersion(), QStringLiteral("v61.0"));
        const QUrlQuery query(page);
        QCOMPARE(query.queryItemValue(QStringLiteral("client_id")), QStringLiteral("SFCLIENT"));
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"));

        const auto forged = callBack(QStringLiteral("forged"));
        QVERIFY(forged.second.contains("Salesforce connection was not completed"));
        QCOMPARE(salesforce.getErrorText(), QStringLiteral("Salesforce returned an invalid authorization state."));
        QVERIFY(salesforce.isBusy());

        const auto genuine = callBack(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        QVERIFY(genuine.second.contains("Brevane is connecting to Salesforce"));
        QTRY_VERIFY(salesforce.isConnected());
        QCOMPARE(salesforce.getErrorText(), QString());
        QCOMPARE(salesforce.getInstanceUrl(), mSalesforce.base());
        QTRY_COMPARE(salesforce.getUserName(), QStringLiteral("sam@acme.test"));
        QCOMPARE(salesforce.getOrganizationName(), QStringLiteral("00D1"));
        const QUrlQuery exchange = mSalesforce.requestsTo(QStringLiteral("POST /services/oauth2/token")).first().form();
        const QString verifier = exchange.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded);
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                             .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
                 challenge);
        const QByteArray stored = mSecrets.lookUp(QStringLiteral("Brevane/SalesforceCRM/refreshToken"));
        QVERIFY(stored == "sf-refresh" || stored == QByteArray("sf-refresh").toBase64());

        // Restored on another start from the secret store.
        SalesforceCrmModel restarted;
        restarted.retryConnection();
        QTRY_VERIFY(restarted.isConnected());
        QCOMPARE(restarted.getInstanceUrl(), mSalesforce.base());
    }

    // Two calls end, neither with its match in hand, while another look-up and a dialler search run: each is looked
    // up on its own and logged on its own record. A Task Salesforce refuses is sent again and counts once
    // Salesforce wrote it; one refused every time is dropped after its last try, and the user is told.
    void endedCallsLoggedAndTriedAgain() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003A"},
                                {"Name", "Ava Ash"},
                                {"Phone", "+1 415 555 0101"}},
                    QJsonObject{{"attributes", QJsonObject{{"type", "Lead"}}},
                                {"Id", "00QB"},
                                {"Name", "Ben Birch"},
                                {"MobilePhone", "+1 415 555 0102"}},
                    QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003C"},
                                {"Name", "Cy Cole"},
                                {"Phone", "+1 415 555 0103"}}};
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        const QString route = QStringLiteral("POST /services/data/v61.0/sobjects/Task");
        QVERIFY(salesforce.logEndedCall(QStringLiteral("sip:+14155550101@pbx.test"), true, QStringLiteral("Desk"), 30));
        salesforce.lookupNumber(QStringLiteral("+1 415 555 0103"));
        QVERIFY(salesforce.logEndedCall(QStringLiteral("sip:+14155550102@pbx.test"), false, QStringLiteral("Desk"),
                                        40));
        salesforce.searchDiallerContacts(QStringLiteral("Cole"));
        QTRY_COMPARE(int(mSalesforce.requestsTo(route).size()), 2);
        QStringList written;
        for (const auto &request : mSalesforce.requestsTo(route))
            written << request.json().value("WhoId").toString() + QLatin1Char(' ') +
                               request.json().value("Subject").toString();
        written.sort();
        QCOMPARE(written, (QStringList{"003A Incoming call from Ava Ash", "00QB Outgoing call to Ben Birch"}));
        QTRY_COMPARE(salesforce.getMatchedName(), QStringLiteral("Cy Cole"));

        crmtest::expectCallLogTries(
                &salesforce, mTaskAnswers, 500, 201,
                [this, route]() { return int(mSalesforce.requestsTo(route).size()); },
                [&salesforce]() { return salesforce.logCompletedCall(true, QStringLiteral("Desk"), 12); },
                QStringLiteral("Salesforce could not log the call with Cy Cole"));
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        mRecords = {};
    }

    // A Task refused for its session after a new sign-in began, which then times out: no session can come, so the
    // Task does not wait for one; its tries fail at once, and once the last one has, the user is told. A Task that
    // waits for a session while a sign-in is under way waits a bounded time, try after try.
    void taskWaitingForASession() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003D"},
                                {"Name", "Di Dale"},
                                {"Phone", "+1 415 555 0104"}}};
        const QString route = QStringLiteral("POST /services/data/v61.0/sobjects/Task");
        // Logged while signed in, refused for its session once a new sign-in has begun.
        auto refusedDuringASignIn = [&](SalesforceCrmModel &salesforce) {
            salesforce.lookupNumber(QStringLiteral("+1 415 555 0104"));
            QTRY_VERIFY(salesforce.isMatchFound());
            mTaskSessionExpired = true;
            mSalesforce.hold(route);
            QVERIFY(salesforce.logCompletedCall(false, QStringLiteral("Desk"), 20));
            QTRY_COMPARE(mSalesforce.waitingCount(route), 1);
            mBrowser->opened.clear();
            salesforce.connectAccount(); // a new sign-in
            QTRY_VERIFY(!mBrowser->opened.isEmpty());
            mSalesforce.release(route);
            // Refused for its session: the Task waits for one.
            QTRY_VERIFY(!salesforce.findChildren<QTimer *>(QStringLiteral("sessionWaitTimer")).isEmpty());
        };
        {
            SalesforceCrmModel salesforce;
            QVERIFY(signIn(salesforce));
            QSignalSpy dropped(&salesforce, &CrmConnector::callActivityDropped);
            refusedDuringASignIn(salesforce);
            salesforce.findChild<QTimer *>(QStringLiteral("signInTimer"))->start(0);
            QTRY_COMPARE(salesforce.getErrorText(),
                         QStringLiteral("Salesforce sign-in timed out. Connect the account again."));
            for (int tried = 1; tried < crm::CallLog::Attempts; ++tried)
                QVERIFY(crmtest::retryCallLogNow(&salesforce));
            QTRY_COMPARE(dropped.count(), 1);
            QVERIFY(dropped.first().first().toString().startsWith(
                    QStringLiteral("Salesforce could not log the call with Di Dale")));
            QCOMPARE(salesforce.findChild<crm::CallLog *>()->pendingCount(), 0);
        }
        {
            mTaskSessionExpired = false;
            SalesforceCrmModel salesforce;
            QVERIFY(signIn(salesforce));
            QSignalSpy dropped(&salesforce, &CrmConnector::callActivityDropped);
            refusedDuringASignIn(salesforce);
            for (int tried = 1; tried <= crm::CallLog::Attempts; ++tried) {
                QTimer *wait = nullptr;
                QTRY_VERIFY((wait = salesforce.findChild<QTimer *>(QStringLiteral("sessionWaitTimer"))) &&
                            wait->isActive());
                QCOMPARE(wait->interval(), SalesforceCrmModel::SessionWaitMs);
                wait->start(0);
                if (tried < crm::CallLog::Attempts) QVERIFY(crmtest::retryCallLogNow(&salesforce));
            }
            QTRY_COMPARE(dropped.count(), 1);
            QCOMPARE(salesforce.findChild<crm::CallLog *>()->pendingCount(), 0);
        }
        mTaskSessionExpired = false;
        mRecords = {};
    }

    // The silent renewal at start sends the refresh token over https only, whatever the sign-in address is (here a
    // provisioned plain-http one): it is not sent, the connector stays signed out and says the renewal failed.
    void renewalOverHttpsOnly() {
        crmtest::PlainListener plain;
        QVERIFY(plain.start());
        bool written = false, done = false;
        platform::secrets::write(QStringLiteral("Brevane/SalesforceCRM/refreshToken"), "sf-refresh", this,
                                 [&](bool ok) {
                                     written = ok;
                                     done = true;
                                 });
        QTRY_VERIFY(done);
        QVERIFY(written);
        auto setLoginUrl = [this](const QString &url) {
            mSip.run([&]() {
                mSip.core()->getConfig()->setString("brevane_crm", "salesforce_login_url", url.toStdString());
            });
        };
        setLoginUrl(plain.base());
        // The provisioned address is the stand-in's again whatever happens here.
        struct Restore {
            std::function<void()> restore;
            ~Restore() { restore(); }
        } restore{[&]() { setLoginUrl(mSalesforce.base() + QStringLiteral("///")); }};
        SalesforceCrmModel salesforce;
        salesforce.retryConnection();
        // The renewal has ended, refused: a request on its way would have kept it busy (nothing answers there).
        QTRY_VERIFY(!salesforce.getErrorText().isEmpty());
        QTRY_VERIFY(!salesforce.isBusy());
        QVERIFY(!salesforce.isConnected());
        QCOMPARE(plain.connections, 0);
        QCOMPARE(plain.received, QByteArray());
    }

    // An instance that is not Salesforce's (or the sign-in service's) over https never receives the token.
    void untrustedInstance_data() {
        QTest::addColumn<QString>("instance");
        QTest::addRow("plain http") << QStringLiteral("http://127.0.0.1:1");
        QTest::addRow("foreign host") << QStringLiteral("https://acme.my.salesforce.com.example.net");
    }
    void untrustedInstance() {
        QFETCH(QString, instance);
        mExchangeAnswer.insert(QStringLiteral("instance_url"), instance);
        SalesforceCrmModel salesforce;
        QVERIFY(!signIn(salesforce));
        QCOMPARE(salesforce.getErrorText(),
                 QStringLiteral("Salesforce token exchange failed (200). Check the OAuth app settings."));
    }

    // A sign-in that the browser never completes ends after five minutes; a late redirect exchanges no code.
    void signInTimesOut() {
        SalesforceCrmModel salesforce;
        mBrowser->opened.clear();
        salesforce.connectAccount();
        QTRY_COMPARE(mBrowser->opened.size(), 1);
        auto *timer = salesforce.findChild<QTimer *>(QStringLiteral("signInTimer"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300000);
        timer->start(0);
        QTRY_COMPARE(salesforce.getErrorText(),
                     QStringLiteral("Salesforce sign-in timed out. Connect the account again."));
        QVERIFY(!salesforce.isBusy());
        // A late redirect is closed without an answer.
        const auto late = callBack(
                QUrlQuery(mBrowser->opened.first()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        QCOMPARE(late, (QPair<int, QByteArray>{0, QByteArray()}));
        QVERIFY(mSalesforce.requestsTo(QStringLiteral("POST /services/oauth2/token")).isEmpty());
        QVERIFY(!salesforce.isConnected());
    }

    // A sign-in service that answers with a server error or a page that is not its answer: Salesforce is not
    // available for the moment, the session is kept and renewed again a minute later.
    void passingRenewalFailures() {
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        crmtest::expectPassingRenewalFailures(
                salesforce,
                [this]() { return int(mSalesforce.requestsTo(QStringLiteral("POST /services/oauth2/token")).size()); },
                [this](std::optional<crmtest::Response> answer) { mRenewalAnswer = answer; },
                QStringLiteral("Salesforce"));
        mRenewalAnswer.reset();
        salesforce.disconnectAccount();
    }

    // A sign-in again through the browser whose user Salesforce does not give at first: the calls kept for the account
    // wait for it, it is asked again, and a call goes on once given; never given, a call's wait ends and the user is
    // told.
    void identityAskedAgainAfterASignIn() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003F"},
                                {"Name", "Fay Fir"},
                                {"Phone", "+44 20 7946 0007"}}};
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        SalesforceCrmModel salesforce;
        crmtest::expectIdentityAskedAgain(
                salesforce, [this, &salesforce]() { return signIn(salesforce); },
                [this](bool refused) { mRefuseIdentity = refused; },
                [&salesforce]() {
                    salesforce.lookupNumber(QStringLiteral("+442079460007"));
                    return QTest::qWaitFor([&salesforce]() { return salesforce.isMatchFound(); },
                                           brevane::test::WaitCeilingMs) &&
                           salesforce.logCompletedCall(true, QStringLiteral("Agent"), 20);
                },
                [this]() {
                    return int(
                            mSalesforce.requestsTo(QStringLiteral("POST /services/data/v61.0/sobjects/Task")).size());
                },
                mTaskAnswers, 500, 201);
        mRefuseIdentity = false;
        salesforce.disconnectAccount();
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        mTasks = 0;
        mRecords = {};
    }

    // A renewal refused with invalid_grant forgets the stored refresh token: the account must be connected again.
    void renewalRefused() {
        bool done = false;
        platform::secrets::write(QStringLiteral("Brevane/SalesforceCRM/refreshToken"), "revoked", this,
                                 [&](bool) { done = true; });
        QTRY_VERIFY(done);
        SalesforceCrmModel salesforce;
        salesforce.retryConnection();
        QTRY_COMPARE(mSalesforce.requestsTo(QStringLiteral("POST /services/oauth2/token")).size(), 1);
        QTRY_VERIFY(!salesforce.getErrorText().isEmpty());
        QVERIFY(!salesforce.isConnected());
        QTRY_COMPARE(mSecrets.lookUp(QStringLiteral("Brevane/SalesforceCRM/refreshToken")), QByteArray());
    }

    // A 401 that is not about the session is the request's own answer: nothing is renewed or sent again.
    void unauthorizedOtherwise() {
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        mSalesforce.requests.clear();
        QList<int> statuses;
        salesforce.sendApi("GET", QStringLiteral("/services/data/v61.0/limits"), {},
                           [&statuses](int status, const QByteArray &) { statuses << status; });
        // The answer is given once it is known that nothing is renewed.
        QTRY_COMPARE(statuses, QList<int>{401});
        QVERIFY(mSalesforce.requestsTo(QStringLiteral("POST /services/oauth2/token")).isEmpty());
        QCOMPARE(mSalesforce.requestsTo(QStringLiteral("GET /services/data/v61.0/limits")).size(), 1);
        QVERIFY(salesforce.isConnected());
    }

    // A description longer than Salesforce takes is cut between whole characters, with the mark at its end.
    void descriptionCutBetweenCharacters_data() {
        QTest::addColumn<int>("lead");
        QTest::newRow("pair across the cut") << 0;
        QTest::newRow("pair before the cut") << 1;
    }
    void descriptionCutBetweenCharacters() {
        QFETCH(int, lead);
        QString text(lead, QLatin1Char('a'));
        while (text.size() < SalesforceCrmModel::DescriptionLimit + 10)
            text += QStringLiteral(u"\U0001F600");
        const QString cut = SalesforceCrmModel::truncateDescription(text);
        QVERIFY(cut.size() <= SalesforceCrmModel::DescriptionLimit);
        QVERIFY(cut.endsWith(QStringLiteral("[Truncated to Salesforce's description limit]")));
        const qsizetype kept = cut.indexOf(QStringLiteral("\n\n[Truncated"));
        QVERIFY(kept > 0);
        QVERIFY(text.startsWith(cut.left(kept)));
        QVERIFY(!cut.at(kept - 1).isHighSurrogate());
        QVERIFY(QStringView(cut).left(kept).toUtf8() == QStringView(text).left(kept).toUtf8());
        QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut);
        QCOMPARE(SalesforceCrmModel::truncateDescription(QStringLiteral("short")), QStringLiteral("short"));
    }

    // Two requests that find the session expired together share one renewal and are each sent once more.
    void renewalSharedByRequests() {
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        mSalesforce.requests.clear();
        mSalesforce.hold(QStringLiteral("POST /services/oauth2/token"));
        QList<int> statuses;
        const QString path = QStringLiteral("/services/data/v61.0/search?q=x");
        salesforce.sendApi("GET", path, {}, [&statuses](int status, const QByteArray &) { statuses << status; });
        salesforce.sendApi("GET", path, {}, [&statuses](int status, const QByteArray &) { statuses << status; });
        QTRY_COMPARE(mSalesforce.waitingCount(QStringLiteral("POST /services/oauth2/token")), 1);
        QTest::qWait(300);
        QCOMPARE(mSalesforce.waitingCount(QStringLiteral("POST /services/oauth2/token")), 1);
        mSalesforce.release(QStringLiteral("POST /services/oauth2/token"));
        QTRY_COMPARE(statuses, (QList<int>{200, 200}));
        QCOMPARE(mSalesforce.requestsTo(QStringLiteral("POST /services/oauth2/token")).size(), 1);
        QCOMPARE(mSalesforce.requestsTo(QStringLiteral("GET /services/data/v61.0/search")).size(), 4);
    }

    // Look-up: the last ten digits searched, a short number never taken for a longer one, the record opened on the
    // instance; the dialler lists one entry per matching phone, its text escaped in the search.
    void lookUpAndDialler() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003X"},
                                {"Name", "Ext Desk"},
                                {"Phone", "0000"}},
                    QJsonObject{{"attributes", QJsonObject{{"type", "Lead"}}},
                                {"Id", "00Q1"},
                                {"Name", "Jo O'Brien"},
                                {"Phone", "+44 20 7946 0000"},
                                {"MobilePhone", "07700 900123"}},
                    QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003K"},
                                {"Name", "Kim Kale"},
                                {"Phone", "0161 496 0555"}}};
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        salesforce.lookupNumber(QStringLiteral("sip:+44 (20) 7946-0000@pbx.test"), true);
        QTRY_VERIFY(salesforce.isMatchFound());
        QCOMPARE(salesforce.getMatchedName(), QStringLiteral("Jo O'Brien"));
        QCOMPARE(salesforce.getMatchedModule(), QStringLiteral("Leads"));
        QCOMPARE(CrmConnector::storedPhoneName(QStringLiteral("+442079460000")), QStringLiteral("Jo O'Brien"));
        const QString sosl = mSalesforce.requestsTo(QStringLiteral("GET /services/data/v61.0/search"))
                                     .last()
                                     .query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        QVERIFY2(sosl.startsWith(QStringLiteral("FIND {2079460000*} IN ALL FIELDS")), qPrintable(sosl));
        QTRY_COMPARE(mBrowser->launched().size(), 1);
        QCOMPARE(mBrowser->launched().first().toString(), mSalesforce.base() + QStringLiteral("/00Q1"));
        // Another caller's own look-up: its name is kept for its address, the match stays.
        salesforce.lookupCaller(QStringLiteral("sip:01614960555@pbx.test"));
        QTRY_COMPARE(salesforce.getCallerNames().value(QStringLiteral("sip:01614960555@pbx.test")).toString(),
                     QStringLiteral("Kim Kale"));
        QCOMPARE(salesforce.callerMatch(QStringLiteral("sip:01614960555@pbx.test")).record.recordId,
                 QStringLiteral("003K"));
        QCOMPARE(salesforce.getMatchedName(), QStringLiteral("Jo O'Brien"));

        salesforce.searchDiallerContacts(QStringLiteral("o'brien"));
        QTRY_COMPARE(salesforce.getDiallerSearchResults().size(), 2);
        QVERIFY(!salesforce.isDiallerSearchBusy());
        QVERIFY(mSalesforce.requestsTo(QStringLiteral("GET /services/data/v61.0/search"))
                        .last()
                        .query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded)
                        .startsWith(QStringLiteral("FIND {o\\'brien*}")));
    }

    // The SIP core stopped and started again (a provisioning refresh) right after a call was logged: the Task still
    // reaches Salesforce, once, and the connector takes its answer.
    void taskWrittenOnceAcrossACoreRestart() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003R"},
                                {"Name", "Red Quay"},
                                {"Phone", "+44 20 7946 0002"}}};
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        salesforce.lookupNumber(QStringLiteral("+442079460002"));
        QTRY_VERIFY(salesforce.isMatchFound());
        const QString route = QStringLiteral("POST /services/data/v61.0/sobjects/Task");
        const int before = int(mSalesforce.requestsTo(route).size());
        QVERIFY(salesforce.logCompletedCall(false, QStringLiteral("Desk 2"), 17));
        salesforce.onCoreStartedChanged(false);
        salesforce.onCoreStartedChanged(true);
        QTRY_COMPARE(mSalesforce.requestsTo(route).size(), before + 1);
        QSettings settings;
        settings.beginGroup(QStringLiteral("SalesforceCRM/CallActivities"));
        QTRY_COMPARE(settings.childGroups().size(), 1);
        QCOMPARE(settings.value(settings.childGroups().first() + QStringLiteral("/recordId")).toString(),
                 QStringLiteral("003R"));
        settings.endGroup();
        QTest::qWait(1000);
        QCOMPARE(mSalesforce.requestsTo(route).size(), before + 1);
        QCOMPARE(salesforce.getErrorText(), QString());
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        mTasks = 0;
    }

    // A Task refused for its expired session while the session cannot be renewed (Salesforce refuses the renewal):
    // the call's log does not wait for a session that will not come; the user is told it was not written.
    void taskNotWrittenWithoutASession() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003G"},
                                {"Name", "Grey Dock"},
                                {"Phone", "+44 20 7946 0003"}}};
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        salesforce.lookupNumber(QStringLiteral("+442079460003"));
        QTRY_VERIFY(salesforce.isMatchFound());
        mTaskSessionExpired = true;
        mRefuseRenewal = true;
        const QString route = QStringLiteral("POST /services/data/v61.0/sobjects/Task");
        const QString renewal = QStringLiteral("POST /services/oauth2/token");
        const int renewalsBefore = int(mSalesforce.requestsTo(renewal).size());
        QVERIFY(salesforce.logCompletedCall(false, QStringLiteral("Desk 3"), 21));
        QTRY_COMPARE(salesforce.getErrorText(), QStringLiteral("Salesforce could not create the call activity (401)."));
        QVERIFY(!salesforce.isConnected());
        QCOMPARE(mSalesforce.requestsTo(route).size(), 1);
        QCOMPARE(mSalesforce.requestsTo(renewal).size(), renewalsBefore + 1);
        QSettings settings;
        settings.beginGroup(QStringLiteral("SalesforceCRM/CallActivities"));
        QCOMPARE(settings.childGroups().size(), 0);
        settings.endGroup();
    }

    // A Task that waits for a session when the user signs in again (its answer, the session expired, came once the
    // sign-in had begun): when the sign-in is the same account's, its session sends the Task, once, and nothing is
    // told; when it is another account's, the Task is never sent there, and the user is told it was not written.
    void waitingTaskWithANewSignIn_data() {
        QTest::addColumn<QString>("account");
        QTest::newRow("same account") << QStringLiteral("account-A");
        QTest::newRow("another account") << QStringLiteral("account-B");
    }
    void waitingTaskWithANewSignIn() {
        QFETCH(QString, account);
        const bool sameAccount = account == mUserId;
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003W"},
                                {"Name", "White Pier"},
                                {"Phone", "+44 20 7946 0004"}}};
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        // Who signed in is known (it comes with the user's name).
        QTRY_VERIFY(!salesforce.getUserName().isEmpty());
        QSignalSpy dropped(&salesforce, &CrmConnector::callActivityDropped);
        salesforce.lookupNumber(QStringLiteral("+442079460004"));
        QTRY_VERIFY(salesforce.isMatchFound());
        const QString route = QStringLiteral("POST /services/data/v61.0/sobjects/Task");
        mTaskSessionExpired = true;
        mSalesforce.hold(route);
        QVERIFY(salesforce.logCompletedCall(true, QStringLiteral("Desk 5"), 33));
        QTRY_COMPARE(mSalesforce.waitingCount(route), 1);
        mBrowser->opened.clear();
        salesforce.connectAccount();
        QTRY_VERIFY(!mBrowser->opened.isEmpty());
        QVERIFY(!salesforce.isConnected());
        // Refused for its session now that the old one is gone: it waits for the next.
        mSalesforce.release(route);
        QTRY_COMPARE(mSalesforce.requestsTo(route).size(), 1);
        mTaskSessionExpired = false;
        mUserId = account;
        callBack(QUrlQuery(mBrowser->opened.first()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        QTRY_VERIFY(salesforce.isConnected());
        auto *log = salesforce.findChild<crm::CallLog *>();
        QSettings settings;
        settings.beginGroup(QStringLiteral("SalesforceCRM/CallActivities"));
        if (sameAccount) {
            QTRY_COMPARE(mSalesforce.requestsTo(route).size(), 2);
            QCOMPARE(mSalesforce.requestsTo(route).last().headers.value("authorization"),
                     QByteArray("Bearer sf-access-0"));
            QTRY_COMPARE(settings.childGroups().size(), 1);
            QTRY_COMPARE(log->pendingCount(), 0);
            QCOMPARE(dropped.count(), 0);
            QCOMPARE(salesforce.getErrorText(), QString());
        } else {
            QTRY_COMPARE(dropped.count(), 1);
            QVERIFY2(dropped.first().first().toString().startsWith(
                             QStringLiteral("Salesforce could not log the call with White Pier (another sign-in "
                                            "replaced the account it was taken for)")),
                     qPrintable(dropped.first().first().toString()));
            QCOMPARE(log->pendingCount(), 0);
            // A Task sent would reach the stand-in within this time.
            QTest::qWait(1000);
            QCOMPARE(mSalesforce.requestsTo(route).size(), 1);
            QCOMPARE(settings.childGroups().size(), 0);
        }
        settings.endGroup();
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        mTasks = 0;
    }

    // A call kept across a quit goes to the account it was taken for when that account signs in again through the
    // browser after its connection expired, and to no other.
    void callsFollowTheirAccountAcrossSignIns() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003E"},
                                {"Name", "Eve Elm"},
                                {"Phone", "+44 20 7946 0006"}}};
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        auto check = crmtest::signInAgainOf<SalesforceCrmModel>(
                [this](SalesforceCrmModel &salesforce) { return signIn(salesforce); }, QStringLiteral("+442079460006"));
        check.signedInAs = [this](const QString &account) { mUserId = account; };
        check.expire = [this](bool expired) { mRefuseRenewal = expired; };
        check.writes = [this]() {
            return int(mSalesforce.requestsTo(QStringLiteral("POST /services/data/v61.0/sobjects/Task")).size());
        };
        check.answers = &mTaskAnswers;
        crmtest::expectCallsFollowTheirAccount(check);
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        mTasks = 0;
        mRecords = {};
    }

    // The look-up of an ended call's record answered once another account signed in through the browser, before the
    // new session's account is known: no Task goes into that session; the call is dropped, and the user told, once it
    // is known to be another account's.
    void lookupAnsweredAfterAnotherSignIn() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003L"},
                                {"Name", "Lea Look"},
                                {"Phone", "+44 20 7946 0009"}}};
        QSettings().remove(QStringLiteral("SalesforceCRM/CallActivities"));
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        QTRY_VERIFY(!salesforce.getUserName().isEmpty());
        // A look-up renews the first session, whose token the searches refuse.
        salesforce.lookupNumber(QStringLiteral("+442079460009"));
        QTRY_VERIFY(salesforce.isMatchFound());
        salesforce.clearMatch();
        QSignalSpy dropped(&salesforce, &CrmConnector::callActivityDropped);
        const QString search = QStringLiteral("GET /services/data/v61.0/search");
        const QString identity = QStringLiteral("GET /services/oauth2/userinfo");
        const QString task = QStringLiteral("POST /services/data/v61.0/sobjects/Task");
        const int searches = int(mSalesforce.requestsTo(search).size());
        mSalesforce.hold(search);
        QVERIFY(salesforce.logEndedCall(QStringLiteral("sip:+442079460009@pbx.test"), true, QStringLiteral("Desk 9"),
                                        21));
        QTRY_COMPARE(mSalesforce.waitingCount(search), 1);
        // Another account signs in; who it is stays unknown for now.
        mSalesforce.hold(identity);
        mUserId = QStringLiteral("account-B");
        QVERIFY(signIn(salesforce));
        QTRY_COMPARE(mSalesforce.waitingCount(identity), 1);
        mSalesforce.release(search);
        // The look-up's answer taken: the record is kept with the call (or, written, the call is gone).
        const QString store = QStringLiteral("CRM/unwrittenCallActivities/") + salesforce.getProviderId();
        auto recordKept = [&store]() {
            QSettings settings;
            settings.beginGroup(store);
            const QStringList calls = settings.childGroups();
            return calls.size() == 1 && settings.value(calls.first() + QStringLiteral("/matched")).toBool();
        };
        QTRY_VERIFY(recordKept() || !mSalesforce.requestsTo(task).isEmpty());
        QCOMPARE(mSalesforce.requestsTo(search).size(), searches + 1);
        mSalesforce.release(identity);
        QTRY_COMPARE(dropped.count(), 1);
        QVERIFY2(dropped.first().first().toString().startsWith(QStringLiteral(
                         "Salesforce could not log the call with Lea Look (another sign-in replaced the account it "
                         "was taken for)")),
                 qPrintable(dropped.first().first().toString()));
        QCOMPARE(salesforce.findChild<crm::CallLog *>()->pendingCount(), 0);
        QVERIFY(mSalesforce.requestsTo(task).isEmpty());
        salesforce.disconnectAccount();
        mRecords = {};
    }

    // A sign-out while a Task waits for its session's renewal: the Task goes with the account, and the user is told
    // that it was not written.
    void waitingTaskToldAtSignOut() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003Y"},
                                {"Name", "Yellow Slip"},
                                {"Phone", "+44 20 7946 0005"}}};
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        salesforce.lookupNumber(QStringLiteral("+442079460005"));
        QTRY_VERIFY(salesforce.isMatchFound());
        const QString route = QStringLiteral("POST /services/data/v61.0/sobjects/Task");
        const QString renewal = QStringLiteral("POST /services/oauth2/token");
        mTaskSessionExpired = true;
        mSalesforce.hold(renewal);
        QVERIFY(salesforce.logCompletedCall(false, QStringLiteral("Desk 6"), 12));
        QTRY_COMPARE(mSalesforce.waitingCount(renewal), 1);
        salesforce.disconnectAccount();
        mSalesforce.release(renewal);
        QCOMPARE(salesforce.getErrorText(),
                 QStringLiteral("Signed out of Salesforce before it could write the waiting call activities (1)."));
        QVERIFY(!salesforce.isConnected());
        QCOMPARE(mSalesforce.requestsTo(route).size(), 1);
    }

    // A finished call becomes a Task of the matched record; AI insights rewrite its description, once however often
    // they come, and only for a call started within the window.
    void tasksAndAiInsights() {
        mRecords = {QJsonObject{{"attributes", QJsonObject{{"type", "Contact"}}},
                                {"Id", "003B"},
                                {"Name", "Blue Harbour"},
                                {"Phone", "+44 20 7946 0001"}}};
        mSalesforce.on(QStringLiteral("PATCH /services/data/v61.0/sobjects/Task/00T1"),
                       [this](const crmtest::Request &request) {
                           mPatched = request.json().value("Description").toString();
                           return crmtest::Response{204, QByteArray()};
                       });
        SalesforceCrmModel salesforce;
        QVERIFY(signIn(salesforce));
        salesforce.lookupNumber(QStringLiteral("02079460001"));
        QTRY_VERIFY(salesforce.isMatchFound() || !salesforce.isDiallerSearchBusy());
        QVERIFY(!salesforce.isMatchFound()); // national and international forms are not one number here
        salesforce.lookupNumber(QStringLiteral("+442079460001"));
        QTRY_VERIFY(salesforce.isMatchFound());
        QVERIFY(salesforce.logCompletedCall(true, QStringLiteral("Desk 4"), 42));
        QTRY_COMPARE(mSalesforce.requestsTo(QStringLiteral("POST /services/data/v61.0/sobjects/Task")).size(), 1);
        const QJsonObject task =
                mSalesforce.requestsTo(QStringLiteral("POST /services/data/v61.0/sobjects/Task")).first().json();
        QCOMPARE(task.value("Subject").toString(), QStringLiteral("Incoming call from Blue Harbour"));
        QCOMPARE(task.value("Description").toString(),
                 QStringLiteral("Incoming call from Blue Harbour. Agent: Desk 4. Duration: 42 seconds."));
        QCOMPARE(task.value("CallType").toString(), QStringLiteral("Inbound"));
        QCOMPARE(task.value("WhoId").toString(), QStringLiteral("003B"));
        QSettings settings;
        settings.beginGroup(QStringLiteral("SalesforceCRM/CallActivities"));
        QTRY_COMPARE(settings.childGroups().size(), 1);
        const QDateTime started =
                settings.value(settings.childGroups().first() + QStringLiteral("/started")).toDateTime();
        settings.endGroup();

        for (int round = 0; round < 2; ++round)
            QVERIFY(salesforce.updateCallAiInsights(QStringLiteral("+44 20 7946 0001"), started.addSecs(60), 42, true,
                                                    QStringLiteral("Hi."), QStringLiteral("Brief."), true));
        QTRY_COMPARE(mSalesforce.requestsTo(QStringLiteral("PATCH /services/data/v61.0/sobjects/Task/00T1")).size(), 2);
        QCOMPARE(mPatched, QStringLiteral("Incoming call from Blue Harbour. Agent: Desk 4. Duration: 42 seconds.\n\n"
                                          "AI Summary\nBrief.\n\nTranscript\nHi."));
        // A recording of another day, or of a number ending alike, is not this call's.
        QVERIFY(!salesforce.updateCallAiInsights(QStringLiteral("+44 20 7946 0001"), started.addDays(1), 42, true,
                                                 QStringLiteral("t"), QStringLiteral("s"), true));
        QVERIFY(!salesforce.updateCallAiInsights(QStringLiteral("0001"), started, 42, true, QStringLiteral("t"),
                                                 QStringLiteral("s"), true));
        QCOMPARE(salesforce.getErrorText(),
                 QStringLiteral("The matching Salesforce call activity could not be found for these AI insights."));
        salesforce.disconnectAccount();
        QTRY_VERIFY(mSecrets.lookUp(QStringLiteral("Brevane/SalesforceCRM/refreshToken")).isEmpty());
    }
};

QTEST_MAIN(TstCrmSalesforce)
#include "tst_crm_salesforce.moc"
