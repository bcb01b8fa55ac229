// The Reapit connector against a local HTTPS stand-in of the sign-in service and the REST API, configured through the
// provisioned section of the program's SIP core: sign-in with PKCE, renewal after a stop of the SIP core, look-up and
// dialler search over the first page of contacts, journal entries and AI insights, a call's journal entry written
// once across a restart of the SIP core right after the call.
#include "common/PeerCore.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QScopeGuard>

class TstCrmReapit : public QObject {
    Q_OBJECT

    // The sign-in's loopback address in this run (its port moved: runs at once share none).
    QString mLoopback;
    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    crmtest::SecretService mSecrets;
    crmtest::HttpsServer mReapit;
    std::unique_ptr<crmtest::Browser> mBrowser;
    QJsonArray mContacts;
    int mTokens = 0;
    int mContactRequests = 0;
    bool mFailFirstSearch = false;
    bool mNoRefreshToken = false;
    bool mRotate = false;
    crmtest::StatusSequence mJournalAnswers{{201}};
    // The user signed in, as the sign-in service names them; renewals refused (the connection expired) while set.
    QString mSubject = QStringLiteral("account-A");
    bool mRefuseRenewal = false;
    // The user signed in is not given while set; the renewals get this answer while one is set.
    bool mRefuseIdentity = false;
    std::optional<crmtest::Response> mRenewalAnswer;

    bool signIn(ReapitCrmModel &reapit) {
        mBrowser->opened.clear();
        reapit.connectAccount();
        return completeSignIn(reapit);
    }
    // The browser's part of a sign-in asked for.
    bool completeSignIn(ReapitCrmModel &reapit) {
        if (!QTest::qWaitFor([this]() { return !mBrowser->opened.isEmpty(); }, brevane::test::WaitCeilingMs))
            return false;
        crmtest::Browser::get(QUrl(mLoopback + QStringLiteral("/reapit/callback?code=r-code&state=") +
                                   QUrlQuery(mBrowser->opened.first()).queryItemValue(QStringLiteral("state"))));
        return QTest::qWaitFor([&reapit]() { return !reapit.isBusy(); }, brevane::test::WaitCeilingMs) &&
               reapit.isConnected();
    }

private Q_SLOTS:
    void initTestCase() {
        mLoopback = QStringLiteral("http://127.0.0.1:%1").arg(crmtest::moveCallbackPorts(ReapitCrmModel::CallbackPort));
        QVERIFY(mDir.isValid());
        crmtest::useSettingsIn(mDir.path(), QStringLiteral("reapit"));
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
        QVERIFY(mReapit.start(mDir.path(), QStringLiteral("reapit")));
        mBrowser = std::make_unique<crmtest::Browser>();
        QSettings().setValue(QStringLiteral("ReapitCRM/authUrl"), mReapit.base());
        QSettings().setValue(QStringLiteral("ReapitCRM/apiUrl"), mReapit.base());
        QVERIFY(crmtest::startCore(mSip, mDir, {{"reapit_client_id", "RCLIENT"}, {"reapit_journal_type_id", "JT1"}}));

        mReapit.on(QStringLiteral("POST /token"), [this](const crmtest::Request &request) {
            const QUrlQuery form = request.form();
            if (form.queryItemValue(QStringLiteral("client_id")) != QLatin1String("RCLIENT"))
                return crmtest::Response::json({{"error", "invalid_client"}}, 400);
            if (form.queryItemValue(QStringLiteral("grant_type")) == QLatin1String("authorization_code")) {
                if (form.queryItemValue(QStringLiteral("code_verifier")).size() != 86)
                    return crmtest::Response::json({{"error", "invalid_grant"}}, 400);
                if (mNoRefreshToken) return crmtest::Response::json({{"access_token", "r-access-0"}});
                return crmtest::Response::json(
                        {{"access_token", "r-access-0"}, {"refresh_token", "r-refresh"}, {"expires_in", 3600}});
            }
            if (mRenewalAnswer) return *mRenewalAnswer;
            if (mRefuseRenewal) return crmtest::Response::json({{"error", "invalid_grant"}}, 400);
            if (mRotate)
                return crmtest::Response::json({{"access_token", QStringLiteral("r-access-%1").arg(++mTokens)},
                                                {"refresh_token", QStringLiteral("r-refresh-%1").arg(mTokens)},
                                                {"expires_in", 3600}});
            return crmtest::Response::json(
                    {{"access_token", QStringLiteral("r-access-%1").arg(++mTokens)}, {"expires_in", 3600}});
        });
        mReapit.on(QStringLiteral("GET /oauth2/userInfo"), [this](const crmtest::Request &) {
            if (mRefuseIdentity) return crmtest::Response{503, "{}"};
            return crmtest::Response::json(
                    {{"sub", mSubject}, {"email", "sam@agency.test"}, {"customerId", "SBOX"}, {"orgName", "X"}});
        });
        mReapit.on(QStringLiteral("GET /contacts/"), [this](const crmtest::Request &request) {
            if (request.headers.value("api-version") != "2020-01-31") return crmtest::Response{400, "{}"};
            if (mFailFirstSearch && ++mContactRequests == 1) return crmtest::Response{500, "{}"};
            return crmtest::Response::json({{"_embedded", mContacts}});
        });
        mReapit.on(QStringLiteral("POST /journalEntries"), [this](const crmtest::Request &) {
            return crmtest::Response{mJournalAnswers.next(), QByteArray()};
        });
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    void init() {
        mNoRefreshToken = false;
        mFailFirstSearch = false;
        mJournalAnswers = {{201}};
        // What a test left unwritten is not the next one's.
        QSettings().remove(QStringLiteral("CRM/unwrittenCallActivities"));
    }

    // The sign-in with its state and PKCE; a wrong state ends it; the refresh token in the secret store.
    void signInThroughTheBrowser() {
        ReapitCrmModel reapit;
        reapit.connectAccount();
        QTRY_COMPARE(mBrowser->opened.size(), 1);
        QUrlQuery query(mBrowser->opened.takeFirst());
        QCOMPARE(query.queryItemValue(QStringLiteral("state")).size(), 64);
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QCOMPARE(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("openid profile email offline_access"));
        const auto wrong =
                crmtest::Browser::get(QUrl(mLoopback + QStringLiteral("/reapit/callback?code=r-code&state=") +
                                           query.queryItemValue(QStringLiteral("state")).toUpper()));
        QVERIFY(wrong.second.contains("Reapit connection was not completed"));
        QCOMPARE(reapit.getErrorText(), QStringLiteral("Reapit returned an invalid authorization state."));
        QVERIFY(!reapit.isBusy());

        QVERIFY(signIn(reapit));
        QTRY_COMPARE(reapit.getUserName(), QStringLiteral("sam@agency.test"));
        QCOMPARE(reapit.getOrganizationName(), QStringLiteral("SBOX"));
        const QByteArray stored = mSecrets.lookUp(QStringLiteral("Brevane/ReapitCRM/refreshToken"));
        QVERIFY(stored == "r-refresh" || stored == QByteArray("r-refresh").toBase64());
    }

    // A sign-in that the browser never completes ends after five minutes; a late redirect exchanges no code: the
    // connector closes it without an answer.
    void signInTimesOut() {
        ReapitCrmModel reapit;
        mBrowser->opened.clear();
        reapit.connectAccount();
        QTRY_COMPARE(mBrowser->opened.size(), 1);
        auto *timer = reapit.findChild<QTimer *>(QStringLiteral("signInTimer"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300000);
        timer->start(0);
        QTRY_COMPARE(reapit.getErrorText(), QStringLiteral("Reapit sign-in timed out. Click Connect to try again."));
        QVERIFY(!reapit.isBusy());
        mReapit.requests.clear();
        const auto late = crmtest::Browser::get(
                QUrl(mLoopback + QStringLiteral("/reapit/callback?code=r-code&state=") +
                     QUrlQuery(mBrowser->opened.first()).queryItemValue(QStringLiteral("state"))));
        QCOMPARE(late, (QPair<int, QByteArray>{0, QByteArray()}));
        QVERIFY(mReapit.requestsTo(QStringLiteral("POST /token")).isEmpty());
        QVERIFY(!reapit.isConnected());
    }

    // A sign-in that times out while a renewal of the session is on its way (it cuts every reply off): the session
    // renews again, and its renewal timer runs.
    void signInTimeoutDuringARenewal() {
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        crmtest::expectRenewalAfterASignInTimeout(
                reapit, mReapit, *mBrowser, QStringLiteral("POST /token"),
                QStringLiteral("Reapit sign-in timed out. Click Connect to try again."));
    }

    // A sign-in whose token reply brings no refresh token of its own fails, even with one of an earlier connection
    // in memory.
    void exchangeWithoutRefreshToken() {
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        mNoRefreshToken = true;
        QVERIFY(!signIn(reapit));
        mNoRefreshToken = false;
        QCOMPARE(reapit.getErrorText(), QStringLiteral("Reapit token exchange failed: "));
    }

    // A renewal that ends while the user signs in again leaves the sign-in going: it ends with the browser's answer.
    void renewalDuringASignIn() {
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        mBrowser->opened.clear();
        reapit.connectAccount();
        QTRY_VERIFY(!mBrowser->opened.isEmpty());
        QVERIFY(reapit.isBusy());
        const int before = int(mReapit.requestsTo(QStringLiteral("POST /token")).size());
        reapit.findChild<QTimer *>(QStringLiteral("refreshTimer"))->start(0);
        QTRY_COMPARE(mReapit.requestsTo(QStringLiteral("POST /token")).size(), before + 1);
        QTest::qWait(500);
        QVERIFY(reapit.isBusy());
        QVERIFY(completeSignIn(reapit));
        QCOMPARE(mReapit.requestsTo(QStringLiteral("POST /token")).last().form().queryItemValue("grant_type"),
                 QStringLiteral("authorization_code"));
        QCOMPARE(reapit.getErrorText(), QString());
        reapit.disconnectAccount();
    }

    // A renewal sent during a new sign-in through the browser and answered after that sign-in, renewed or refused:
    // the new session keeps its own token and stays connected.
    void renewalAnsweredAfterASignIn_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("renewed") << false;
        QTest::newRow("refused") << true;
    }
    void renewalAnsweredAfterASignIn() {
        QFETCH(bool, refused);
        mContacts = {};
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        mRefuseRenewal = refused;
        const auto restore = qScopeGuard([this]() { mRefuseRenewal = false; });
        const QString search = QStringLiteral("GET /contacts/");
        crmtest::expectRenewalOvertakenByASignIn(
                reapit, mReapit, *mBrowser, QStringLiteral("POST /token"),
                [this, &reapit]() { return completeSignIn(reapit); },
                [this, &reapit, search]() {
                    const int before = int(mReapit.requestsTo(search).size());
                    reapit.lookupNumber(QStringLiteral("07700 900999"));
                    if (!QTest::qWaitFor([&]() { return mReapit.requestsTo(search).size() > before; },
                                         brevane::test::WaitCeilingMs))
                        return QByteArray();
                    return mReapit.requestsTo(search).last().headers.value("authorization");
                },
                "Bearer r-access-0");
        reapit.disconnectAccount();
    }

    // A sign-in service that answers with a server error or a page that is not its answer: Reapit is not available
    // for the moment, the session is kept and renewed again a minute later.
    void passingRenewalFailures() {
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        const auto restore = qScopeGuard([this]() { mRenewalAnswer.reset(); });
        crmtest::expectPassingRenewalFailures(
                reapit, [this]() { return int(mReapit.requestsTo(QStringLiteral("POST /token")).size()); },
                [this](std::optional<crmtest::Response> answer) { mRenewalAnswer = answer; }, QStringLiteral("Reapit"));
        reapit.disconnectAccount();
    }

    // A sign-in again through the browser whose user the sign-in service does not give at first: the calls kept for
    // the account wait for it, it is asked again, and a call goes on once given; never given, a call's wait ends and
    // the user is told.
    void identityAskedAgainAfterASignIn() {
        mContacts = {
                QJsonObject{{"id", "CF"}, {"forename", "Fay"}, {"surname", "Fir"}, {"mobilePhone", "07700 900606"}}};
        ReapitCrmModel reapit;
        crmtest::expectIdentityAskedAgain(
                reapit, [this, &reapit]() { return signIn(reapit); },
                [this](bool refused) { mRefuseIdentity = refused; },
                [&reapit]() {
                    reapit.lookupNumber(QStringLiteral("07700 900606"));
                    return QTest::qWaitFor([&reapit]() { return reapit.isMatchFound(); },
                                           brevane::test::WaitCeilingMs) &&
                           reapit.logCompletedCall(true, QStringLiteral("Agent"), 20);
                },
                [this]() { return int(mReapit.requestsTo(QStringLiteral("POST /journalEntries")).size()); },
                mJournalAnswers, 500, 201);
        mRefuseIdentity = false;
        reapit.disconnectAccount();
        QSettings().remove(QStringLiteral("ReapitCRM/CallActivities"));
        mReapit.requests.clear();
    }

    // A renewal cut off by a stop of the SIP core is made again when the core starts.
    void renewalAfterCoreRestart() {
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        mReapit.hold(QStringLiteral("POST /token"));
        reapit.findChild<QTimer *>(QStringLiteral("refreshTimer"))->start(0);
        QTRY_COMPARE(mReapit.waitingCount(QStringLiteral("POST /token")), 1);
        reapit.onCoreStartedChanged(false);
        mReapit.release(QStringLiteral("POST /token"));
        QVERIFY(reapit.isConnected());
        QVERIFY(!reapit.isRefreshScheduled());
        const int before = int(mReapit.requestsTo(QStringLiteral("POST /token")).size());
        reapit.onCoreStartedChanged(true);
        QTRY_COMPARE(mReapit.requestsTo(QStringLiteral("POST /token")).size(), before + 1);
        QTRY_VERIFY(reapit.isRefreshScheduled());
        QVERIFY(reapit.isConnected());
    }

    // Look-up over the first page of contacts: a short number is not taken for a longer one; the deep link with the
    // id encoded. The dialler lists one entry per phone; a failed older search leaves the newer one alone.
    void lookUpAndDialler() {
        mContacts = {QJsonObject{{"id", "EXT"}, {"forename", "Front"}, {"surname", "Desk"}, {"workPhone", "0000"}},
                     QJsonObject{{"id", "RPT 1"},
                                 {"forename", "Jo"},
                                 {"surname", "Smith"},
                                 {"mobilePhone", "07946 000 000"},
                                 {"homePhone", "n/a"},
                                 {"workPhone", "7946 0000"}}};
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        reapit.lookupNumber(QStringLiteral("sip:+44 20 7946 0000@pbx.test"), true);
        QTRY_VERIFY(reapit.isMatchFound());
        QCOMPARE(reapit.getMatchedName(), QStringLiteral("Jo Smith"));
        QCOMPARE(reapit.getMatchedPhone(), QStringLiteral("7946 0000"));
        QCOMPARE(reapit.getMatchedModule(), QStringLiteral("Contacts"));
        QTRY_COMPARE(mBrowser->launched().size(), 1);
        QCOMPARE(mBrowser->launched().first().toString(QUrl::FullyEncoded),
                 QStringLiteral("agencycloud://contacts/RPT%201"));

        mFailFirstSearch = true;
        mContactRequests = 0;
        mReapit.hold(QStringLiteral("GET /contacts/"));
        // The older search reaches the server first (the two go on connections of their own, which may arrive in
        // either order): the failure it gets is the older one's.
        reapit.searchDiallerContacts(QStringLiteral("smi"));
        QTRY_COMPARE(mReapit.waitingCount(QStringLiteral("GET /contacts/")), 1);
        reapit.searchDiallerContacts(QStringLiteral("SMITH"));
        QTRY_COMPARE(mReapit.waitingCount(QStringLiteral("GET /contacts/")), 2);
        mReapit.release(QStringLiteral("GET /contacts/"));
        QTRY_COMPARE(reapit.getDiallerSearchResults().size(), 3);
        QVERIFY(!reapit.isDiallerSearchBusy());
        QCOMPARE(reapit.getErrorText(), QString());
        mFailFirstSearch = false;
    }

    // The SIP core restarted (as a provisioning refresh restarts it) within the second that follows the end of a
    // call, while Reapit has not answered the call's journal entry yet: the entry, asked for as the call ended with
    // the length the call then has, reaches Reapit once, and the connector takes its answer (it remembers the call for
    // the AI insights of its recording).
    void callLoggedOnceAcrossACoreRestart() {
        mContacts = {QJsonObject{
                {"id", "C7"}, {"forename", "Rhea"}, {"surname", "Lane"}, {"mobilePhone", "+44 7700 900777"}}};
        QSettings().remove(QStringLiteral("ReapitCRM/CallActivities"));
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        const QString route = QStringLiteral("POST /journalEntries");
        const int journalsBefore = int(mReapit.requestsTo(route).size());

        // A call of the SIP core to the customer (a peer core on 127.0.0.1), answered, then ended by the user.
        coretest::PeerCore peer;
        QVERIFY(peer.start(mDir));
        const QString address = QStringLiteral("sip:+447700900777@127.0.0.1:%1").arg(peer.port());
        reapit.lookupNumber(address);
        QTRY_VERIFY(reapit.isMatchFound());
        std::shared_ptr<talvio::Call> call;
        mSip.run([&]() { call = mSip.core()->invite(address.toStdString()); });
        QVERIFY(call);
        auto answered = peer.incoming();
        QVERIFY(answered);
        QCOMPARE(answered->accept(), 0);
        auto state = [&]() {
            talvio::Call::State value;
            mSip.run([&]() { value = call->getState(); });
            return value;
        };
        QTRY_COMPARE(state(), talvio::Call::State::StreamsRunning);
        QTest::qWait(1200);
        // The call panel reads the call's length as the call ends.
        int duration = 0;
        mSip.run([&]() {
            call->terminate();
            duration = call->getDuration();
        });
        QElapsedTimer sinceEnd;
        sinceEnd.start();
        QVERIFY2(duration >= 1, qPrintable(QString::number(duration)));

        // The call panel logs the ended call; the SIP core restarts at once, as App::restartCore does it, while
        // Reapit holds its answer.
        mReapit.hold(route);
        QVERIFY(reapit.logCompletedCall(false, QStringLiteral("Ann"), duration));
        const qint64 restartAfter = sinceEnd.elapsed();
        mSip.run([&]() { mSip.core()->stop(); });
        reapit.onCoreStartedChanged(false);
        bool started = false;
        mSip.run([&]() { started = mSip.model()->start(); });
        reapit.onCoreStartedChanged(true);
        QVERIFY(started);
        QVERIFY2(restartAfter < 1000, qPrintable(QString::number(restartAfter)));
        QTRY_COMPARE(mReapit.waitingCount(route), 1);
        QSettings settings;
        settings.beginGroup(QStringLiteral("ReapitCRM/CallActivities"));
        QCOMPARE(settings.childGroups().size(), 0); // not taken before Reapit answered
        mReapit.release(route);
        QTRY_COMPARE(settings.childGroups().size(), 1);
        settings.endGroup();
        QTest::qWait(1500);
        const auto journals = mReapit.requestsTo(route);
        QCOMPARE(journals.size(), journalsBefore + 1);
        QCOMPARE(journals.last().json().value("associatedId").toString(), QStringLiteral("C7"));
        QCOMPARE(journals.last().json().value("description").toString(),
                 QStringLiteral("Outgoing call to Rhea Lane. Agent: Ann. Duration: %1 seconds.").arg(duration));
        QCOMPARE(reapit.getErrorText(), QString());
        qInfo().noquote()
                << QStringLiteral(
                           "Call of %1 s logged %2 time(s); the SIP core began its restart %3 ms after the call ended")
                           .arg(duration)
                           .arg(journals.size() - journalsBefore)
                           .arg(restartAfter);
        peer.stop();
        QSettings().remove(QStringLiteral("ReapitCRM/CallActivities"));
        mReapit.requests.clear();
    }

    // A call kept across a quit goes to the account it was taken for when that account signs in again through the
    // browser after its connection expired, and to no other.
    void callsFollowTheirAccountAcrossSignIns() {
        mContacts = {
                QJsonObject{{"id", "CE"}, {"forename", "Eve"}, {"surname", "Elm"}, {"mobilePhone", "07700 900505"}}};
        auto check = crmtest::signInAgainOf<ReapitCrmModel>([this](ReapitCrmModel &reapit) { return signIn(reapit); },
                                                            QStringLiteral("07700 900505"));
        check.signedInAs = [this](const QString &account) { mSubject = account; };
        check.expire = [this](bool expired) { mRefuseRenewal = expired; };
        check.writes = [this]() { return int(mReapit.requestsTo(QStringLiteral("POST /journalEntries")).size()); };
        check.answers = &mJournalAnswers;
        crmtest::expectCallsFollowTheirAccount(check);
        mSubject = QStringLiteral("account-A");
        mRefuseRenewal = false;
        QSettings().remove(QStringLiteral("ReapitCRM/CallActivities"));
        mReapit.requests.clear();
    }

    // Two calls end, neither with its match in hand, while another look-up and a dialler search run: each call is
    // looked up on its own and logged on its own contact, whatever the other requests bring.
    void endedCallsLoggedOnTheirOwnContacts() {
        mContacts = {
                QJsonObject{{"id", "CA"}, {"forename", "Ava"}, {"surname", "Ash"}, {"mobilePhone", "07700 900101"}},
                QJsonObject{{"id", "CB"}, {"forename", "Ben"}, {"surname", "Birch"}, {"mobilePhone", "07700 900202"}},
                QJsonObject{{"id", "CC"}, {"forename", "Cy"}, {"surname", "Cole"}, {"mobilePhone", "07700 900303"}}};
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        const QString route = QStringLiteral("POST /journalEntries");
        const int before = int(mReapit.requestsTo(route).size());
        QVERIFY(reapit.logEndedCall(QStringLiteral("sip:07700900101@pbx.test"), true, QStringLiteral("Ann"), 30));
        reapit.lookupNumber(QStringLiteral("07700 900303"));
        QVERIFY(reapit.logEndedCall(QStringLiteral("sip:07700900202@pbx.test"), false, QStringLiteral("Ann"), 40));
        reapit.searchDiallerContacts(QStringLiteral("Cole"));
        QTRY_COMPARE(int(mReapit.requestsTo(route).size()), before + 2);
        QStringList written;
        for (const auto &entry : mReapit.requestsTo(route).mid(before))
            written << entry.json().value("associatedId").toString() + QLatin1Char(' ') +
                               entry.json().value("description").toString();
        written.sort();
        QCOMPARE(written, (QStringList{"CA Incoming call from Ava Ash. Agent: Ann. Duration: 30 seconds.",
                                       "CB Outgoing call to Ben Birch. Agent: Ann. Duration: 40 seconds."}));
        // The current call's match is the one it asked for.
        QTRY_COMPARE(reapit.getMatchedName(), QStringLiteral("Cy Cole"));
        // A caller whom Reapit does not know: nothing is written.
        QVERIFY(reapit.logEndedCall(QStringLiteral("sip:0161 496 0999@pbx.test"), true, QStringLiteral("Ann"), 5));
        QTRY_COMPARE(reapit.findChild<crm::CallLog *>()->pendingCount(), 0);
        QCOMPARE(int(mReapit.requestsTo(route).size()), before + 2);
        QSettings().remove(QStringLiteral("ReapitCRM/CallActivities"));
        mReapit.requests.clear();
    }

    // A journal entry that Reapit refuses is kept and sent again; it counts as logged once Reapit answers 2xx. One
    // that Reapit refuses every time is dropped after its last try, and the user is told.
    void callLogTriedAgainThenDropped() {
        mContacts = {
                QJsonObject{{"id", "CD"}, {"forename", "Di"}, {"surname", "Dale"}, {"mobilePhone", "07700 900404"}}};
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        reapit.lookupNumber(QStringLiteral("07700 900404"));
        QTRY_VERIFY(reapit.isMatchFound());
        crmtest::expectCallLogTries(
                &reapit, mJournalAnswers, 500, 201,
                [this]() { return int(mReapit.requestsTo(QStringLiteral("POST /journalEntries")).size()); },
                [&reapit]() { return reapit.logCompletedCall(true, QStringLiteral("Ann"), 12); },
                QStringLiteral("Reapit could not log the call with Di Dale"));
        QSettings().remove(QStringLiteral("ReapitCRM/CallActivities"));
        mReapit.requests.clear();
    }

    // A search under way when the SIP core stops, or when a sign-in times out, is over: the dialler is not left
    // busy.
    void searchEndsWithTheCoreOrTheSignIn() {
        mContacts = {};
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        mReapit.hold(QStringLiteral("GET /contacts/"));
        reapit.searchDiallerContacts(QStringLiteral("smith"));
        QVERIFY(reapit.isDiallerSearchBusy());
        QTRY_COMPARE(mReapit.waitingCount(QStringLiteral("GET /contacts/")), 1);
        reapit.onCoreStartedChanged(false);
        QVERIFY(!reapit.isDiallerSearchBusy());
        mReapit.release(QStringLiteral("GET /contacts/"));
        reapit.onCoreStartedChanged(true);
        QTRY_VERIFY(reapit.isConnected());

        mReapit.hold(QStringLiteral("GET /contacts/"));
        reapit.searchDiallerContacts(QStringLiteral("smith"));
        QVERIFY(reapit.isDiallerSearchBusy());
        mBrowser->opened.clear();
        reapit.connectAccount(); // a new sign-in, left to time out
        QTRY_VERIFY(!mBrowser->opened.isEmpty());
        reapit.findChild<QTimer *>(QStringLiteral("signInTimer"))->start(0);
        QTRY_COMPARE(reapit.getErrorText(), QStringLiteral("Reapit sign-in timed out. Click Connect to try again."));
        QVERIFY(!reapit.isDiallerSearchBusy());
        mReapit.release(QStringLiteral("GET /contacts/"));
    }

    // A renewal whose new refresh token is being stored when the user signs out: the sign-out holds (not connected,
    // no message of an expired connection, nothing left in the secret store).
    void signOutWhileARenewalIsStored() {
        mRotate = true;
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        mReapit.hold(QStringLiteral("POST /token"));
        reapit.findChild<QTimer *>(QStringLiteral("refreshTimer"))->start(0);
        QTRY_COMPARE(mReapit.waitingCount(QStringLiteral("POST /token")), 1);
        // Right after the connector took the renewal's answer (and asked the secret store to keep the new token).
        QNetworkReply *renewal = nullptr;
        for (QNetworkReply *reply : reapit.findChildren<QNetworkReply *>())
            if (reply->url().path() == QLatin1String("/token") && !reply->isFinished()) renewal = reply;
        QVERIFY(renewal);
        connect(renewal, &QNetworkReply::finished, &reapit, [&reapit]() { reapit.disconnectAccount(); });
        mReapit.release(QStringLiteral("POST /token"));
        QTest::qWait(2000);
        QVERIFY(!reapit.isConnected());
        QCOMPARE(reapit.getErrorText(), QString());
        QVERIFY(mSecrets.lookUp(QStringLiteral("Brevane/ReapitCRM/refreshToken")).isEmpty());
        mRotate = false;
    }

    // A finished call becomes a journal entry on the contact; AI insights a further entry, for the call started
    // within the window only.
    void journalAndAiInsights() {
        mContacts = {QJsonObject{{"id", "C9"}, {"companyName", "Harbour Lets"}, {"mobilePhone", "+44 7700 900123"}}};
        ReapitCrmModel reapit;
        QVERIFY(signIn(reapit));
        reapit.lookupNumber(QStringLiteral("+447700900123"));
        QTRY_VERIFY(reapit.isMatchFound());
        QVERIFY(reapit.logCompletedCall(true, QStringLiteral("Ann"), 42));
        QTRY_COMPARE(mReapit.requestsTo(QStringLiteral("POST /journalEntries")).size(), 1);
        const QJsonObject entry = mReapit.requestsTo(QStringLiteral("POST /journalEntries")).first().json();
        QCOMPARE(entry.value("typeId").toString(), QStringLiteral("JT1"));
        QCOMPARE(entry.value("associatedId").toString(), QStringLiteral("C9"));
        QCOMPARE(entry.value("description").toString(),
                 QStringLiteral("Incoming call from Harbour Lets. Agent: Ann. Duration: 42 seconds."));
        QSettings settings;
        settings.beginGroup(QStringLiteral("ReapitCRM/CallActivities"));
        QTRY_COMPARE(settings.childGroups().size(), 1);
        const QDateTime started =
                settings.value(settings.childGroups().first() + QStringLiteral("/started")).toDateTime();
        settings.endGroup();

        QVERIFY(reapit.updateCallAiInsights(QStringLiteral("7700 900123"), started.addSecs(30), 42, true,
                                            QStringLiteral("Hello."), QStringLiteral("Viewing booked."), true));
        QTRY_COMPARE(mReapit.requestsTo(QStringLiteral("POST /journalEntries")).size(), 2);
        const QJsonObject ai = mReapit.requestsTo(QStringLiteral("POST /journalEntries")).last().json();
        QCOMPARE(ai.value("associatedId").toString(), QStringLiteral("C9"));
        QCOMPARE(ai.value("description").toString(),
                 QStringLiteral("AI Summary\nViewing booked.\n\nTranscript\nHello."));
        QVERIFY(!reapit.updateCallAiInsights(QStringLiteral("7700 900123"), started.addSecs(-2000), 42, true,
                                             QStringLiteral("t"), QStringLiteral("s"), true));
        QCOMPARE(reapit.getErrorText(),
                 QStringLiteral("The matching Reapit call activity could not be found for these AI insights."));
        QVERIFY(!reapit.updateCallAiInsights(QStringLiteral("0123"), started, 42, true, QStringLiteral("t"),
                                             QStringLiteral("s"), false));
        reapit.disconnectAccount();
        QTRY_VERIFY(mSecrets.lookUp(QStringLiteral("Brevane/ReapitCRM/refreshToken")).isEmpty());
    }
};

QTEST_MAIN(TstCrmReapit)
#include "tst_crm_reapit.moc"
