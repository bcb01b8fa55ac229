// The Zoho CRM connector against a local HTTPS stand-in of the token broker and the Zoho REST API: the sign-in with
// the test as the browser, the refresh token in a Secret Service of the test's own, renewal, look-up, dialler search,
// call logging and AI insights.
#include "crm/CrmConnector.hpp"
#include "crm/CrmModel.hpp"
#include "crm/DeskPhoneCrmLookup.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include "platform/SecretStore.hpp"

#include "talvio/config.hh"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThreadPool>

namespace {
const QString BrokerPath = QStringLiteral("/softphone/zoho-oauth-broker.php");
}

class TstCrmZoho : public QObject {
    Q_OBJECT

    // The sign-in's loopback address in this run (its port moved: runs at once share none).
    QString mLoopback;
    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    crmtest::SecretService mSecrets;
    crmtest::HttpsServer mZoho;
    std::unique_ptr<crmtest::Browser> mBrowser;
    QString mLastChallenge;
    QJsonObject mExchangeAnswer;
    QJsonObject mRefreshAnswer;
    QJsonArray mContacts, mLeads;
    int mTokenNumber = 0;
    int mActivities = 0;
    // The user signed in, as Zoho names them; renewals refused (the connection expired) while set.
    QString mUserId = QStringLiteral("account-A");
    bool mRefuseRenewal = false;
    // The user signed in is not given while set; the renewals get this answer while one is set.
    bool mRefuseIdentity = false;
    std::optional<crmtest::Response> mRenewalAnswer;

    static QString challengeOf(const QString &verifier) {
        return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                           .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }

    // The browser's part: the redirect of the authorization page to the loopback callback.
    QPair<int, QByteArray> callBack(const QString &state, const QString &extra = QString()) {
        return crmtest::Browser::get(QUrl(mLoopback + QStringLiteral("/zoho/callback?code=the-code&state=") +
                                          QUrl::toPercentEncoding(state) + extra));
    }

    // Zoho's answers to the call activities, one status after the other: 201 writes one.
    void answerCallActivitiesWith(crmtest::StatusSequence &answers) {
        mZoho.on(QStringLiteral("POST /crm/v8/Calls"), [this, &answers](const crmtest::Request &) {
            const int status = answers.next();
            if (status != 201) return crmtest::Response{status, "{}"};
            return crmtest::Response::json(
                    {{"data",
                      QJsonArray{QJsonObject{{"status", "success"},
                                             {"details", QJsonObject{{"id", QString::number(++mActivities)}}}}}}},
                    201);
        });
    }

    // Zoho chosen as the CRM, behind the CRM model beside the other providers, all of them the owner's.
    struct ZohoChosen {
        static ZohoCrmModel *choose(QObject *owner) {
            QSettings().setValue(QStringLiteral("CRM/provider"), QStringLiteral("zoho"));
            return new ZohoCrmModel(owner);
        }
        QObject owner;
        ZohoCrmModel *zoho = choose(&owner);
        CrmModel crm{zoho,
                     new ReapitCrmModel(&owner),
                     new SalesforceCrmModel(&owner),
                     new JupixCrmModel(&owner),
                     new OpenCrmModel(&owner),
                     &owner};
    };

    // Zoho knows a contact (Cy Soft) and a lead (Bo Ray), each with a phone of their own.
    void knowAContactAndALead() {
        mContacts = {
                QJsonObject{{"id", "5001"}, {"First_Name", "Cy"}, {"Last_Name", "Soft"}, {"Phone", "+441632960777"}}};
        mLeads = {QJsonObject{{"id", "4712"}, {"First_Name", "Bo"}, {"Last_Name", "Ray"}, {"Phone", "+441632960124"}}};
    }

    // Signs the connector in through the browser.
    bool signIn(ZohoCrmModel &zoho) {
        mBrowser->opened.clear();
        zoho.connectAccount();
        if (mBrowser->opened.size() != 1) return false;
        const QUrlQuery query(mBrowser->opened.first());
        mLastChallenge = query.queryItemValue(QStringLiteral("code_challenge"));
        callBack(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        return QTest::qWaitFor([&zoho]() { return !zoho.isBusy(); }, brevane::test::WaitCeilingMs) &&
               zoho.isConnected();
    }

private Q_SLOTS:
    void initTestCase() {
        mLoopback = QStringLiteral("http://127.0.0.1:%1").arg(crmtest::moveCallbackPorts(ZohoCrmModel::CallbackPort));
        QVERIFY(mDir.isValid());
        crmtest::useSettingsIn(mDir.path(), QStringLiteral("zoho"));
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
        QVERIFY(mZoho.start(mDir.path(), QStringLiteral("zoho")));
        mBrowser = std::make_unique<crmtest::Browser>();
        QSettings settings;
        settings.setValue(QStringLiteral("ZohoCRM/clientId"), QStringLiteral("1000.TESTCLIENT"));
        settings.setValue(QStringLiteral("ZohoCRM/brokerUrl"), mZoho.base() + BrokerPath);
        settings.setValue(QStringLiteral("ZohoCRM/authorizationServer"), mZoho.base());
        settings.setValue(QStringLiteral("ZohoCRM/defaultApiDomain"), mZoho.base());
        // The program's SIP core, whose provisioned section names neither client nor broker: the settings serve.
        QVERIFY(crmtest::startCore(mSip, mDir, {}));

        mZoho.on(QStringLiteral("POST ") + BrokerPath, [this](const crmtest::Request &request) {
            const QUrlQuery form = request.form();
            if (form.queryItemValue(QStringLiteral("grant_type")) == QLatin1String("authorization_code")) {
                // The verifier of the sign-in's challenge, or no token.
                if (challengeOf(form.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded)) !=
                    mLastChallenge)
                    return crmtest::Response::json({{QStringLiteral("error"), QStringLiteral("invalid_code")}});
                return crmtest::Response::json(mExchangeAnswer);
            }
            if (mRenewalAnswer) return *mRenewalAnswer;
            if (mRefuseRenewal)
                return crmtest::Response::json({{QStringLiteral("error"), QStringLiteral("invalid_code")}});
            QJsonObject answer = mRefreshAnswer;
            answer.insert(QStringLiteral("access_token"), QStringLiteral("access-%1").arg(++mTokenNumber));
            return crmtest::Response::json(answer);
        });
        mZoho.on(QStringLiteral("GET /crm/v8/users"), [this](const crmtest::Request &) {
            if (mRefuseIdentity) return crmtest::Response{500, "{}"};
            return crmtest::Response::json(
                    {{QStringLiteral("users"), QJsonArray{QJsonObject{{QStringLiteral("full_name"), "Sam Agent"},
                                                                      {QStringLiteral("id"), mUserId}}}}});
        });
        mZoho.on(QStringLiteral("GET /crm/v8/org"), [](const crmtest::Request &) {
            return crmtest::Response::json(
                    {{QStringLiteral("org"), QJsonArray{QJsonObject{{QStringLiteral("company_name"), "Acme Ltd"}}}}});
        });
        auto search = [](const QJsonArray &records) {
            return [&records](const crmtest::Request &request) {
                const QString phone = request.query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded);
                const QString word = request.query.queryItemValue(QStringLiteral("word"), QUrl::FullyDecoded);
                QJsonArray found;
                for (const QJsonValue &value : records) {
                    const QJsonObject record = value.toObject();
                    if ((!phone.isEmpty() &&
                         (record.value("Phone").toString() == phone || record.value("Mobile").toString() == phone)) ||
                        (!word.isEmpty() && record.value("Last_Name").toString().contains(word, Qt::CaseInsensitive)))
                        found << record;
                }
                if (found.isEmpty()) return crmtest::Response{204, QByteArray()};
                return crmtest::Response::json({{QStringLiteral("data"), found}});
            };
        };
        mZoho.on(QStringLiteral("GET /crm/v8/Contacts/search"), search(mContacts));
        mZoho.on(QStringLiteral("GET /crm/v8/Leads/search"), search(mLeads));
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    void init() {
        mExchangeAnswer = {{QStringLiteral("access_token"), QStringLiteral("access-0")},
                           {QStringLiteral("refresh_token"), QStringLiteral("refresh-secret-1")},
                           {QStringLiteral("api_domain"), mZoho.base()},
                           {QStringLiteral("expires_in"), 3600}};
        mRefreshAnswer = {{QStringLiteral("api_domain"), mZoho.base()}, {QStringLiteral("expires_in"), 3600}};
        mZoho.requests.clear();
        // What a test left unwritten is not the next one's.
        QSettings().remove(QStringLiteral("CRM/unwrittenCallActivities"));
    }

    // The sign-in: the authorization page with PKCE, the callback with the right state, the code exchanged with its
    // verifier at the broker, the refresh token in the secret store only, the account's names.
    void signInThroughTheBrowser() {
        ZohoCrmModel zoho;
        QSignalSpy busy(&zoho, &CrmConnector::busyChanged);
        zoho.connectAccount();
        QCOMPARE(mBrowser->opened.size(), 1);
        const QUrl page = mBrowser->opened.takeFirst();
        QCOMPARE(page.toString(QUrl::RemoveQuery), mZoho.base() + QStringLiteral("/oauth/v2/auth"));
        const QUrlQuery query(page);
        QCOMPARE(query.queryItemValue(QStringLiteral("client_id")), QStringLiteral("1000.TESTCLIENT"));
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QCOMPARE(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 mLoopback + QStringLiteral("/zoho/callback"));
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
        QVERIFY(zoho.isBusy());
        QCOMPARE(zoho.getStatusText(), QStringLiteral("Connecting..."));
        mLastChallenge = query.queryItemValue(QStringLiteral("code_challenge"));

        // A browser's other request leaves the sign-in waiting.
        QCOMPARE(crmtest::Browser::get(QUrl(mLoopback + QStringLiteral("/favicon.ico"))).first, 204);
        QVERIFY(zoho.isBusy());

        const auto answer = callBack(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded),
                                     QStringLiteral("&accounts-server=") + QUrl::toPercentEncoding(mZoho.base()));
        QCOMPARE(answer.first, 200);
        QVERIFY(answer.second.contains("Brevane is connecting to Zoho CRM"));
        QTRY_VERIFY(zoho.isConnected());
        QVERIFY(!zoho.isBusy());
        QCOMPARE(zoho.getErrorText(), QString());
        QCOMPARE(zoho.getApiDomain(), mZoho.base());
        QCOMPARE(zoho.getRefreshInterval(), 3300000);
        QTRY_COMPARE(zoho.getUserName(), QStringLiteral("Sam Agent"));
        QTRY_COMPARE(zoho.getOrganizationName(), QStringLiteral("Acme Ltd"));
        const auto exchange = mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath);
        QCOMPARE(exchange.size(), 1);
        QCOMPARE(exchange.first().form().queryItemValue(QStringLiteral("accounts_server"), QUrl::FullyDecoded),
                 mZoho.base());
        QCOMPARE(mZoho.requestsTo(QStringLiteral("GET /crm/v8/users")).first().headers.value("authorization"),
                 QByteArray("Zoho-oauthtoken access-0"));

        // The refresh token: in the secret store, never in the settings.
        const QByteArray stored = mSecrets.lookUp(QStringLiteral("Brevane/ZohoCRM/refreshToken"));
        QVERIFY2(stored == "refresh-secret-1" || stored == QByteArray("refresh-secret-1").toBase64(), stored);
        QSettings settings;
        settings.sync();
        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("refresh-secret-1"));

        // A later start restores the connection from the secret store, without a browser.
        ZohoCrmModel restarted;
        mBrowser->opened.clear();
        restarted.retryConnection();
        QTRY_VERIFY(restarted.isConnected());
        QVERIFY(mBrowser->opened.isEmpty());
        const auto refresh = mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).last().form();
        QCOMPARE(refresh.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        QCOMPARE(refresh.queryItemValue(QStringLiteral("refresh_token")), QStringLiteral("refresh-secret-1"));

        // Signing out forgets the stored token.
        restarted.disconnectAccount();
        QVERIFY(!restarted.isConnected());
        QTRY_VERIFY(mSecrets.lookUp(QStringLiteral("Brevane/ZohoCRM/refreshToken")).isEmpty());
        ZohoCrmModel afterwards;
        afterwards.retryConnection();
        QTest::qWait(500);
        QVERIFY(!afterwards.isConnected());
    }

    // A sign-in that the browser never completes ends after five minutes; a late redirect exchanges no code: the
    // connector closes it without an answer.
    void signInTimesOut() {
        ZohoCrmModel zoho;
        mBrowser->opened.clear();
        zoho.connectAccount();
        QCOMPARE(mBrowser->opened.size(), 1);
        QVERIFY(zoho.isBusy());
        auto *timer = zoho.findChild<QTimer *>(QStringLiteral("signInTimer"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300000);
        timer->start(0);
        QTRY_VERIFY(!zoho.isBusy());
        QCOMPARE(zoho.getErrorText(), QStringLiteral("Zoho sign-in timed out. Click Connect to try again."));
        mZoho.requests.clear();
        const auto late = callBack(
                QUrlQuery(mBrowser->opened.first()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        QCOMPARE(late, (QPair<int, QByteArray>{0, QByteArray()}));
        QVERIFY(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).isEmpty());
        QVERIFY(!zoho.isConnected());
        mBrowser->opened.clear();
    }

    // A callback whose state is not the sign-in's is refused, and so are servers that are not Zoho's over https.
    void refusedCallbacks_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("error");
        QTest::addRow("wrong state") << "forged"
                                     << ""
                                     << "Zoho returned an invalid authorization state.";
        QTest::addRow("plain http accounts server")
                << ""
                << "&accounts-server=http%3A%2F%2F127.0.0.1%3A1"
                << "Zoho returned an accounts server that is not one of Zoho's secure addresses.";
        QTest::addRow("foreign accounts server")
                << ""
                << "&accounts-server=https%3A%2F%2Faccounts.zoho.eu.example.net"
                << "Zoho returned an accounts server that is not one of Zoho's secure addresses.";
        QTest::addRow("authorization refused") << ""
                                               << "&error=access_denied"
                                               << "Zoho authorization was not completed: access_denied";
    }
    void refusedCallbacks() {
        QFETCH(QString, state);
        QFETCH(QString, extra);
        QFETCH(QString, error);
        ZohoCrmModel zoho;
        zoho.connectAccount();
        QCOMPARE(mBrowser->opened.size(), 1);
        const QUrlQuery query(mBrowser->opened.takeFirst());
        const auto answer = callBack(
                state.isEmpty() ? query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) : state, extra);
        QCOMPARE(answer.first, 200);
        QVERIFY(answer.second.contains("Zoho CRM connection was not completed"));
        QCOMPARE(zoho.getErrorText(), error);
        QVERIFY(!zoho.isBusy());
        QVERIFY(!zoho.isConnected());
        QVERIFY(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).isEmpty());
        // The listener is closed: a second try of the browser reaches nobody.
        QCOMPARE(callBack(QStringLiteral("x")).first, 0);
    }

    // Token replies that must not connect: no refresh token of the sign-in's own (an earlier one is not stored
    // again), an API domain that is not Zoho's over https. A reply without API domain keeps the known one.
    void exchangeReplies() {
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        mExchangeAnswer.remove(QStringLiteral("refresh_token"));
        QVERIFY(!signIn(zoho));
        QTRY_COMPARE(zoho.getErrorText(), QStringLiteral("Zoho token exchange failed."));
        QVERIFY(!zoho.isConnected());

        init();
        mExchangeAnswer.insert(QStringLiteral("api_domain"), QStringLiteral("https://www.zohoapis.eu.example.net"));
        QVERIFY(!signIn(zoho));
        QTRY_COMPARE(zoho.getErrorText(),
                     QStringLiteral("Zoho returned an API domain that is not one of Zoho's secure addresses."));
        QCOMPARE(zoho.getApiDomain(), mZoho.base());

        init();
        mExchangeAnswer.remove(QStringLiteral("api_domain"));
        QVERIFY(signIn(zoho));
        QCOMPARE(zoho.getApiDomain(), mZoho.base());
        zoho.disconnectAccount();
    }

    // Renewal: a stop of the SIP core stops the timer, its start renews at once; a broker that cannot be reached
    // keeps the account and tries again a minute later.
    void renewal() {
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        const int before = mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size();
        zoho.onCoreStartedChanged(false);
        QVERIFY(zoho.isConnected());
        QVERIFY(!zoho.isRefreshScheduled());
        zoho.onCoreStartedChanged(true);
        QTRY_COMPARE(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size(), before + 1);
        QTRY_VERIFY(zoho.isRefreshScheduled());
        QCOMPARE(zoho.getRefreshInterval(), 3300000);

        QSettings().setValue(QStringLiteral("ZohoCRM/brokerUrl"),
                             QStringLiteral("https://127.0.0.1:%1%2").arg(loopback::closedPort()).arg(BrokerPath));
        zoho.onCoreStartedChanged(false);
        zoho.onCoreStartedChanged(true);
        QTRY_COMPARE(zoho.getErrorText(),
                     QStringLiteral("Zoho could not be reached. The connection will be renewed in a minute."));
        QVERIFY(zoho.isConnected());
        QVERIFY(!zoho.isBusy());
        QCOMPARE(zoho.getRefreshInterval(), 60000);
        QSettings().setValue(QStringLiteral("ZohoCRM/brokerUrl"), mZoho.base() + BrokerPath);
        zoho.disconnectAccount();
    }

    // Look-up by phone in its written forms, Contacts then Leads; the match, the phone-name stores and the record's
    // page; a look-up overtaken by a cleared match changes nothing.
    void lookUpAndOpen() {
        mContacts = {};
        mLeads = {
                QJsonObject{{"id", "4711 9"}, {"First_Name", "Ann"}, {"Last_Name", "Lee"}, {"Phone", "+441632960123"}}};
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        mZoho.requests.clear();
        QSignalSpy match(&zoho, &CrmConnector::matchChanged);
        const QString address = QStringLiteral("sip:01632960123@pbx.test");
        zoho.lookupNumber(address, true);
        QTRY_VERIFY(zoho.isMatchFound());
        QCOMPARE(zoho.getMatchedName(), QStringLiteral("Ann Lee"));
        QCOMPARE(zoho.getMatchedModule(), QStringLiteral("Leads"));
        QCOMPARE(zoho.getMatchedPhone(), QStringLiteral("+441632960123"));
        QCOMPARE(zoho.getMatchedAddress(), address);
        QStringList searched;
        for (const auto &request : mZoho.requests)
            if (request.path.endsWith(QLatin1String("/search")))
                searched << request.path.section('/', 3, 3) + QLatin1Char(' ') +
                                    request.query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded);
        QCOMPARE(searched, (QStringList{"Contacts 01632960123", "Leads 01632960123", "Contacts +441632960123",
                                        "Leads +441632960123"}));
        QCOMPARE(CrmConnector::storedPhoneName(QStringLiteral("01632960123")), QStringLiteral("Ann Lee"));
        QCOMPARE(QSettings().value(QStringLiteral("ZohoCrm/phoneNames/441632960123")).toString(),
                 QStringLiteral("Ann Lee"));
        // With the time it was stored, which bounds how long it is kept.
        QVERIFY(QSettings().value(QStringLiteral("CRM/phoneNamesStored/441632960123")).toDateTime().isValid());
        // Opened once, on the web host of the account's region, the id encoded.
        QTRY_COMPARE(mBrowser->launched().size(), 1);
        QCOMPARE(mBrowser->launched().first().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://crm.zoho.eu/crm/tab/Leads/4711%209"));

        mZoho.hold(QStringLiteral("GET /crm/v8/Contacts/search"));
        zoho.lookupNumber(QStringLiteral("+441632960123"));
        QTRY_COMPARE(mZoho.waitingCount(QStringLiteral("GET /crm/v8/Contacts/search")), 1);
        zoho.clearMatch();
        mZoho.release(QStringLiteral("GET /crm/v8/Contacts/search"));
        QTest::qWait(500);
        QVERIFY(!zoho.isMatchFound());
        QCOMPARE(mZoho.requestsTo(QStringLiteral("GET /crm/v8/Leads/search")).size(), 2);
        zoho.disconnectAccount();
    }

    // A desk phone's ring looks the caller up without opening the record, and without taking the match of the
    // softphone call shown; the click on the ringing notice opens it, once (a click without a notice, or a second one,
    // opens nothing). The notice opens its own ring's record even when another look-up (a softphone call) has changed
    // the match meanwhile.
    void deskPhoneRingOpensOnlyOnClick() {
        knowAContactAndALead();
        ZohoChosen chosen;
        auto *zoho = chosen.zoho;
        CrmModel &crm = chosen.crm;
        QVERIFY(signIn(*zoho));
        const int launched = mBrowser->launched().size();
        DeskPhoneCrmLookup desk(&crm);
        QVERIFY(!desk.noticeClicked());
        const QString softphone = QStringLiteral("sip:+441632960777@pbx.test");
        crm.lookupNumber(softphone);
        QTRY_COMPARE(crm.getMatchedName(), QStringLiteral("Cy Soft"));
        QSignalSpy match(&crm, &CrmModel::matchChanged);
        desk.callerRinging(QStringLiteral("+441632960124"));
        desk.noticeShown();
        QTRY_COMPARE(crm.getCallerNames().value(QStringLiteral("+441632960124")).toString(), QStringLiteral("Bo Ray"));
        QCOMPARE(match.count(), 0);
        QCOMPARE(crm.getMatchedName(), QStringLiteral("Cy Soft"));
        QCOMPARE(crm.getMatchedAddress(), softphone);
        // A record opened with the match would be handed to the desktop's opener on a pool thread: those are done.
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(mBrowser->launched().size(), launched);
        QVERIFY(desk.noticeClicked());
        QTRY_COMPARE(mBrowser->launched().size(), launched + 1);
        QCOMPARE(mBrowser->launched().last().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://crm.zoho.eu/crm/tab/Leads/4712"));
        QVERIFY(!desk.noticeClicked());
        // Rung again; within the notice's time a softphone call looks another party up: the click opens the ring's.
        crm.clearMatch();
        const int searches = int(mZoho.requestsTo(QStringLiteral("GET /crm/v8/Leads/search")).size());
        desk.callerRinging(QStringLiteral("+441632960124"));
        desk.noticeShown();
        QTRY_VERIFY(mZoho.requestsTo(QStringLiteral("GET /crm/v8/Leads/search")).size() > searches);
        crm.lookupNumber(softphone);
        QTRY_COMPARE(crm.getMatchedName(), QStringLiteral("Cy Soft"));
        QVERIFY(desk.noticeClicked());
        QTRY_COMPARE(mBrowser->launched().size(), launched + 2);
        QCOMPARE(mBrowser->launched().last().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://crm.zoho.eu/crm/tab/Leads/4712"));
        // A ring whose caller the CRM does not know opens nothing, whatever the match is then.
        desk.callerRinging(QStringLiteral("+441632960999"));
        desk.noticeShown();
        crm.lookupNumber(QStringLiteral("+441632960777"));
        QTRY_COMPARE(crm.getMatchedName(), QStringLiteral("Cy Soft"));
        QVERIFY(!desk.noticeClicked());
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(mBrowser->launched().size(), launched + 2);
        // The ring's notice, then another message on the tray (a notification without a notification service): the
        // click is on that message and opens no record.
        desk.noticeShown();
        desk.otherNoticeShown();
        QVERIFY(!desk.noticeClicked());
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(mBrowser->launched().size(), launched + 2);
        // The CRM no longer has the caller's record: rung again, the CRM's answer of nobody takes away the name kept
        // for the number (which the ringing notice shows), and a click opens nothing, also once another caller's
        // look-up is answered.
        mLeads = {};
        desk.callerRinging(QStringLiteral("+441632960124"));
        desk.noticeShown();
        QTRY_VERIFY(!crm.getCallerNames().contains(QStringLiteral("+441632960124")));
        const QString other = QStringLiteral("sip:+441632960777@desk.test");
        crm.lookupCaller(other);
        QTRY_COMPARE(crm.getCallerNames().value(other).toString(), QStringLiteral("Cy Soft"));
        QVERIFY(!desk.noticeClicked());
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(mBrowser->launched().size(), launched + 2);
        mLeads = {};
        mContacts = {};
        zoho->disconnectAccount();
    }

    // A connection that expires takes away what the look-ups found: the match of the call shown, the names of the
    // callers looked up and the dialler's results are no longer shown as matched once Zoho is not connected.
    void expiredConnectionForgetsWhatWasFound() {
        knowAContactAndALead();
        const auto restore = qScopeGuard([this]() {
            mRefuseRenewal = false;
            mContacts = {};
            mLeads = {};
        });
        ZohoChosen chosen;
        auto *zoho = chosen.zoho;
        CrmModel &crm = chosen.crm;
        QVERIFY(signIn(*zoho));
        const QString shown = QStringLiteral("sip:+441632960777@pbx.test");
        const QString ringing = QStringLiteral("sip:+441632960124@pbx.test");
        crm.lookupNumber(shown);
        crm.lookupCaller(ringing);
        crm.searchDiallerContacts(QStringLiteral("Ray"));
        QTRY_COMPARE(crm.getMatchedName(), QStringLiteral("Cy Soft"));
        QTRY_COMPARE(crm.getCallerNames().value(ringing).toString(), QStringLiteral("Bo Ray"));
        QTRY_VERIFY(!crm.getDiallerSearchResults().isEmpty());

        QSignalSpy match(&crm, &CrmModel::matchChanged);
        QSignalSpy names(&crm, &CrmModel::callerMatchesChanged);
        mRefuseRenewal = true;
        zoho->onCoreStartedChanged(false);
        zoho->onCoreStartedChanged(true);
        QTRY_COMPARE(crm.getStatusText(), QStringLiteral("Not connected"));
        QCOMPARE(zoho->getErrorText(), QStringLiteral("Zoho connection failed: invalid_code"));
        QVERIFY(!crm.getMatchFound());
        QCOMPARE(crm.getMatchedName(), QString());
        QCOMPARE(crm.getMatchedAddress(), QString());
        QVERIFY(crm.getCallerNames().isEmpty());
        QVERIFY(crm.getDiallerSearchResults().isEmpty());
        QVERIFY(match.count() > 0);
        QVERIFY(names.count() > 0);
        zoho->disconnectAccount();
    }

    // The dialler: both modules at once, one entry per phone; a newer search makes an older one's replies stale.
    void diallerSearch() {
        mContacts = {QJsonObject{{"id", "1"},
                                 {"Full_Name", "Bo Smith"},
                                 {"Last_Name", "Smith"},
                                 {"Phone", "111"},
                                 {"Mobile", "111"}},
                     QJsonObject{{"id", "2"}, {"Last_Name", "Smithers"}, {"Phone", " "}, {"Mobile", "222"}}};
        mLeads = {QJsonObject{{"id", "3"}, {"Last_Name", "Smithson"}, {"Company", "Acme"}, {"Phone", "333"}}};
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        mZoho.hold(QStringLiteral("GET /crm/v8/Contacts/search"));
        mZoho.hold(QStringLiteral("GET /crm/v8/Leads/search"));
        zoho.searchDiallerContacts(QStringLiteral(" smi "));
        zoho.searchDiallerContacts(QStringLiteral("smith"));
        QVERIFY(zoho.isDiallerSearchBusy());
        QTRY_COMPARE(mZoho.waitingCount(QStringLiteral("GET /crm/v8/Leads/search")), 2);
        mZoho.release(QStringLiteral("GET /crm/v8/Contacts/search"));
        mZoho.release(QStringLiteral("GET /crm/v8/Leads/search"));
        QTRY_VERIFY(!zoho.isDiallerSearchBusy());
        QStringList entries;
        for (const QVariant &entry : zoho.getDiallerSearchResults()) {
            const QVariantMap map = entry.toMap();
            entries << map.value("name").toString() + QLatin1Char('/') + map.value("phone").toString();
        }
        entries.sort();
        QCOMPARE(entries, (QStringList{"Bo Smith/111", "Smithers/222", "Smithson/333"}));
        QCOMPARE(mZoho.requestsTo(QStringLiteral("GET /crm/v8/Leads/search")).last().query.queryItemValue("per_page"),
                 QStringLiteral("10"));
        zoho.searchDiallerContacts(QStringLiteral("sm"));
        QVERIFY(zoho.getDiallerSearchResults().isEmpty());
        // Signing out during a search ends it.
        zoho.searchDiallerContacts(QStringLiteral("smith"));
        QVERIFY(zoho.isDiallerSearchBusy());
        zoho.disconnectAccount();
        QVERIFY(!zoho.isDiallerSearchBusy());
    }

    // A renewal under way while the user signs in again (its timer, a retry or the core's start): its end does not
    // end the sign-in, which completes when the browser comes back.
    void renewalDuringASignIn() {
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        mBrowser->opened.clear();
        zoho.connectAccount();
        QCOMPARE(mBrowser->opened.size(), 1);
        QVERIFY(zoho.isBusy());
        const int before = mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size();
        zoho.findChild<QTimer *>(QStringLiteral("refreshTimer"))->start(0);
        QTRY_COMPARE(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size(), before + 1);
        QTest::qWait(500);
        QVERIFY(zoho.isBusy());
        const QUrlQuery query(mBrowser->opened.first());
        mLastChallenge = query.queryItemValue(QStringLiteral("code_challenge"));
        const auto answer = callBack(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        QCOMPARE(answer.first, 200);
        QTRY_VERIFY(!zoho.isBusy());
        QVERIFY(zoho.isConnected());
        QCOMPARE(zoho.getErrorText(), QString());
        zoho.disconnectAccount();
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
        mLeads = {};
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        mRefuseRenewal = refused;
        const auto restore = qScopeGuard([this]() { mRefuseRenewal = false; });
        const QString search = QStringLiteral("GET /crm/v8/Contacts/search");
        crmtest::expectRenewalOvertakenByASignIn(
                zoho, mZoho, *mBrowser, QStringLiteral("POST ") + BrokerPath,
                [this, &zoho]() {
                    const QUrlQuery query(mBrowser->opened.first());
                    mLastChallenge = query.queryItemValue(QStringLiteral("code_challenge"));
                    callBack(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
                    return QTest::qWaitFor([&zoho]() { return !zoho.isBusy(); }, brevane::test::WaitCeilingMs) &&
                           zoho.isConnected();
                },
                [this, &zoho, search]() {
                    const int before = int(mZoho.requestsTo(search).size());
                    zoho.lookupNumber(QStringLiteral("+441632960999"));
                    if (!QTest::qWaitFor([&]() { return mZoho.requestsTo(search).size() > before; },
                                         brevane::test::WaitCeilingMs))
                        return QByteArray();
                    return mZoho.requestsTo(search).last().headers.value("authorization");
                },
                "Zoho-oauthtoken access-0");
        zoho.disconnectAccount();
    }

    // A broker that answers with a server error or a page that is not its answer: Zoho is not available for the
    // moment, the account is kept and renewed again a minute later.
    void passingRenewalFailures() {
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        const auto restore = qScopeGuard([this]() { mRenewalAnswer.reset(); });
        crmtest::expectPassingRenewalFailures(
                zoho, [this]() { return int(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size()); },
                [this](std::optional<crmtest::Response> answer) { mRenewalAnswer = answer; }, QStringLiteral("Zoho"));
        zoho.disconnectAccount();
    }

    // At a start the kept session is renewed with the provisioned broker and client, even when the secret store gives
    // the token before the SIP core gives them; without any broker the user is told that Zoho is not configured.
    void renewedWithTheProvisionedBroker() {
        {
            ZohoCrmModel first;
            QVERIFY(signIn(first));
        }
        QSettings settings;
        const QString broker = settings.value(QStringLiteral("ZohoCRM/brokerUrl")).toString();
        const QString client = settings.value(QStringLiteral("ZohoCRM/clientId")).toString();
        settings.remove(QStringLiteral("ZohoCRM/brokerUrl"));
        settings.remove(QStringLiteral("ZohoCRM/clientId"));
        auto provision = [this](const QString &brokerUrl, const QString &clientId) {
            mSip.run([&]() {
                auto config = mSip.core()->getConfig();
                config->setString("brevane_crm", "zoho_broker_url", brokerUrl.toStdString());
                config->setString("brevane_crm", "zoho_client_id", clientId.toStdString());
            });
        };
        const auto restore = qScopeGuard([&]() {
            mSip.hold(false);
            provision(QString(), QString());
            QSettings().setValue(QStringLiteral("ZohoCRM/brokerUrl"), broker);
            QSettings().setValue(QStringLiteral("ZohoCRM/clientId"), client);
        });
        provision(broker, client);
        const int before = int(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size());
        ZohoCrmModel zoho;
        // The SIP core is busy: the provisioned values come late. The secret store answers meanwhile (its requests
        // are answered in their order: the test's own read answered, the connector's was).
        mSip.hold(true);
        zoho.onCoreStartedChanged(true);
        QObject context;
        bool read = false;
        platform::secrets::read(QStringLiteral("Brevane/ZohoCRM/refreshToken"), &context,
                                [&read](platform::secrets::ReadStatus, const QByteArray &) { read = true; });
        QTRY_VERIFY(read);
        QCoreApplication::processEvents();
        mSip.hold(false);
        QTRY_VERIFY(zoho.isConnected());
        QCOMPARE(zoho.getErrorText(), QString());
        QCOMPARE(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size(), before + 1);
        QCOMPARE(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).last().form().queryItemValue("grant_type"),
                 QStringLiteral("refresh_token"));

        provision(QString(), QString());
        ZohoCrmModel unconfigured;
        unconfigured.onCoreStartedChanged(true);
        QTRY_COMPARE(unconfigured.getErrorText(),
                     QStringLiteral("Zoho CRM is not configured. Provision the Zoho client ID and the secure token "
                                    "broker address first."));
        QVERIFY(!unconfigured.isConnected());
        QCOMPARE(mZoho.requestsTo(QStringLiteral("POST ") + BrokerPath).size(), before + 1);
        zoho.disconnectAccount();
    }

    // A sign-in again through the browser whose user Zoho does not give at first: the calls kept for the account
    // wait for it, it is asked again, and a call goes on once Zoho gives it; never given, a call's wait ends and the
    // user is told.
    void identityAskedAgainAfterASignIn() {
        mContacts = {QJsonObject{{"id", "940"}, {"Full_Name", "Fay Fir"}, {"Phone", "+441632960240"}}};
        crmtest::StatusSequence answers{{201}};
        answerCallActivitiesWith(answers);
        ZohoCrmModel zoho;
        crmtest::expectIdentityAskedAgain(
                zoho, [this, &zoho]() { return signIn(zoho); }, [this](bool refused) { mRefuseIdentity = refused; },
                [&zoho]() {
                    zoho.lookupNumber(QStringLiteral("+441632960240"));
                    return QTest::qWaitFor([&zoho]() { return zoho.isMatchFound(); }, brevane::test::WaitCeilingMs) &&
                           zoho.logCompletedCall(true, QStringLiteral("Agent"), 20);
                },
                [this]() { return int(mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls")).size()); }, answers, 500,
                201);
        mRefuseIdentity = false;
        zoho.disconnectAccount();
        QSettings().remove(QStringLiteral("ZohoCRM/CallActivities"));
        mActivities = 0;
        mContacts = {};
    }

    // The web host of record links follows the API host's region (its last labels), not a ".in" inside a name.
    void recordHostOfTheRegion_data() {
        QTest::addColumn<QString>("apiDomain");
        QTest::addColumn<QString>("web");
        QTest::newRow("US") << "https://www.zohoapis.com"
                            << "https://crm.zoho.com";
        QTest::newRow("EU") << "https://www.zohoapis.eu"
                            << "https://crm.zoho.eu";
        QTest::newRow("India") << "https://www.zohoapis.in"
                               << "https://crm.zoho.in";
        QTest::newRow("Australia") << "https://www.zohoapis.com.au"
                                   << "https://crm.zoho.com.au";
        QTest::newRow("UK") << "https://www.zohoapis.uk"
                            << "https://crm.zoho.uk";
        QTest::newRow("Japan") << "https://www.zohoapis.jp"
                               << "https://crm.zoho.jp";
        QTest::newRow("Saudi Arabia") << "https://www.zohoapis.sa"
                                      << "https://crm.zoho.sa";
        QTest::newRow("Canada") << "https://www.zohoapis.ca"
                                << "https://crm.zohocloud.ca";
        QTest::newRow("China") << "https://www.zohoapis.com.cn"
                               << "https://crm.zoho.com.cn";
        QTest::newRow("region host itself") << "https://zohoapis.jp"
                                            << "https://crm.zoho.jp";
        QTest::newRow(".in inside a US name") << "https://crm.inventory.zohoapis.com"
                                              << "https://crm.zoho.com";
        QTest::newRow(".uk inside an EU name") << "https://eu.uk-gateway.zohoapis.eu"
                                               << "https://crm.zoho.eu";
        QTest::newRow("none") << ""
                              << "https://crm.zoho.eu";
    }
    void recordHostOfTheRegion() {
        QFETCH(QString, apiDomain);
        QFETCH(QString, web);
        QCOMPARE(ZohoCrmModel::crmWebHostForApiDomain(apiDomain), web);
    }

    // Two calls end, neither with its match in hand, while another look-up and a dialler search run: each is looked
    // up on its own and logged on its own record. An activity Zoho refuses is sent again and counts once Zoho wrote
    // it; one refused every time is dropped after its last try, and the user is told.
    void endedCallsLoggedAndTriedAgain() {
        mContacts = {
                QJsonObject{{"id", "910"}, {"Full_Name", "Ava Ash"}, {"Last_Name", "Ash"}, {"Phone", "+441632960201"}},
                QJsonObject{
                        {"id", "911"}, {"Full_Name", "Cy Cole"}, {"Last_Name", "Cole"}, {"Phone", "+441632960203"}}};
        mLeads = {QJsonObject{{"id", "920"}, {"Full_Name", "Ben Birch"}, {"Phone", "+441632960202"}}};
        crmtest::StatusSequence answers{{201}};
        answerCallActivitiesWith(answers);
        QSettings().remove(QStringLiteral("ZohoCRM/CallActivities"));
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        const QString route = QStringLiteral("POST /crm/v8/Calls");
        QVERIFY(zoho.logEndedCall(QStringLiteral("sip:+441632960201@pbx.test"), true, QStringLiteral("Sam"), 30));
        zoho.lookupNumber(QStringLiteral("+441632960203"));
        QVERIFY(zoho.logEndedCall(QStringLiteral("sip:+441632960202@pbx.test"), false, QStringLiteral("Sam"), 40));
        zoho.searchDiallerContacts(QStringLiteral("Cole"));
        QTRY_COMPARE(int(mZoho.requestsTo(route).size()), 2);
        QStringList records;
        for (const auto &request : mZoho.requestsTo(route))
            records << request.json()
                               .value("data")
                               .toArray()
                               .first()
                               .toObject()
                               .value("Who_Id")
                               .toObject()
                               .value("id")
                               .toString();
        records.sort();
        QCOMPARE(records, (QStringList{"910", "920"}));
        QTRY_COMPARE(zoho.getMatchedName(), QStringLiteral("Cy Cole"));

        crmtest::expectCallLogTries(
                &zoho, answers, 500, 201, [this, route]() { return int(mZoho.requestsTo(route).size()); },
                [&zoho]() { return zoho.logCompletedCall(true, QStringLiteral("Sam"), 12); },
                QStringLiteral("Zoho CRM could not log the call with Cy Cole"));
        zoho.disconnectAccount();
        QSettings().remove(QStringLiteral("ZohoCRM/CallActivities"));
        mActivities = 0;
        mContacts = {};
        mLeads = {};
    }

    // A call handed over with the moment it was connected (it ended behind another call, which the user talked to
    // meanwhile): its activity starts then, and lasts its own duration.
    void endedCallStartsWhenItWasConnected() {
        mContacts = {QJsonObject{{"id", "950"}, {"Full_Name", "Gil Gum"}, {"Phone", "+441632960250"}}};
        crmtest::StatusSequence answers{{201}};
        answerCallActivitiesWith(answers);
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        const QString route = QStringLiteral("POST /crm/v8/Calls");
        const int before = int(mZoho.requestsTo(route).size());
        const QDateTime connected = QDateTime::currentDateTime().addSecs(-600);
        QVERIFY(zoho.logEndedCall(QStringLiteral("sip:+441632960250@pbx.test"), true, QStringLiteral("Sam"), 95,
                                  connected));
        QTRY_COMPARE(int(mZoho.requestsTo(route).size()), before + 1);
        const QJsonObject activity = mZoho.requestsTo(route).last().json().value("data").toArray().first().toObject();
        const QDateTime start = QDateTime::fromString(activity.value("Call_Start_Time").toString(), Qt::ISODate);
        QVERIFY2(std::abs(start.secsTo(connected)) <= 1, qPrintable(start.toString(Qt::ISODate)));
        QVERIFY(activity.value("Description").toString().contains(QStringLiteral("Actual duration: 95 seconds.")));
        zoho.disconnectAccount();
        QSettings().remove(QStringLiteral("ZohoCRM/CallActivities"));
        mActivities = 0;
        mContacts = {};
    }

    // A call kept across a quit goes to the account it was taken for when that account signs in again through the
    // browser after its connection expired, and to no other.
    void callsFollowTheirAccountAcrossSignIns() {
        mContacts = {QJsonObject{{"id", "930"}, {"Full_Name", "Eve Elm"}, {"Phone", "+441632960230"}}};
        crmtest::StatusSequence answers{{201}};
        answerCallActivitiesWith(answers);
        auto check = crmtest::signInAgainOf<ZohoCrmModel>([this](ZohoCrmModel &zoho) { return signIn(zoho); },
                                                          QStringLiteral("+441632960230"));
        check.signedInAs = [this](const QString &account) { mUserId = account; };
        check.expire = [this](bool expired) { mRefuseRenewal = expired; };
        check.writes = [this]() { return int(mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls")).size()); };
        check.answers = &answers;
        crmtest::expectCallsFollowTheirAccount(check);
        mUserId = QStringLiteral("account-A");
        mRefuseRenewal = false;
        QSettings().remove(QStringLiteral("ZohoCRM/CallActivities"));
        mActivities = 0;
        mContacts = {};
    }

    // A call logged just before the SIP core restarts: the activity still reaches Zoho, once, with its start in
    // Zoho's time form with the offset from UTC, and the connector takes its answer.
    void callLoggedAcrossACoreRestart() {
        mContacts = {QJsonObject{{"id", "901"}, {"Full_Name", "Ben Oak"}, {"Phone", "+441632960124"}}};
        mZoho.on(QStringLiteral("POST /crm/v8/Calls"), [this](const crmtest::Request &) {
            return crmtest::Response::json(
                    {{"data",
                      QJsonArray{QJsonObject{{"status", "success"},
                                             {"details", QJsonObject{{"id", QString::number(++mActivities)}}}}}}});
        });
        QSettings().remove(QStringLiteral("ZohoCRM/CallActivities"));
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        zoho.lookupNumber(QStringLiteral("+441632960124"));
        QTRY_VERIFY(zoho.isMatchFound());
        const int before = mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls")).size();
        const QDateTime ended = QDateTime::currentDateTime();
        QVERIFY(zoho.logCompletedCall(true, QStringLiteral("Sam"), 30));
        zoho.onCoreStartedChanged(false);
        zoho.onCoreStartedChanged(true);
        QTRY_COMPARE(mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls")).size(), before + 1);
        QSettings settings;
        settings.beginGroup(QStringLiteral("ZohoCRM/CallActivities"));
        QTRY_COMPARE(settings.childGroups().size(), 1);
        settings.endGroup();
        QTest::qWait(1000);
        QCOMPARE(mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls")).size(), before + 1);
        const QString start = mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls"))
                                      .last()
                                      .json()
                                      .value("data")
                                      .toArray()
                                      .first()
                                      .toObject()
                                      .value("Call_Start_Time")
                                      .toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$"))
                         .match(start)
                         .hasMatch(),
                 qPrintable(start));
        QVERIFY(std::abs(QDateTime::fromString(start, Qt::ISODate).secsTo(ended.addSecs(-30))) <= 2);
        zoho.disconnectAccount();
        QSettings().remove(QStringLiteral("ZohoCRM/CallActivities"));
        mActivities = 0;
    }

    // A finished call is logged as a Zoho call activity and remembered; AI insights then rewrite its description,
    // and insights asked for again replace the earlier ones.
    void callLoggingAndAiInsights() {
        mContacts = {QJsonObject{{"id", "900"}, {"Full_Name", "Ann Lee"}, {"Phone", "+441632960123"}}};
        mZoho.on(QStringLiteral("POST /crm/v8/Calls"), [this](const crmtest::Request &) {
            return crmtest::Response::json(
                    {{"data",
                      QJsonArray{QJsonObject{{"status", "success"},
                                             {"details", QJsonObject{{"id", QString::number(++mActivities)}}}}}}});
        });
        mZoho.on(QStringLiteral("PUT /crm/v8/Calls"), [](const crmtest::Request &) {
            return crmtest::Response::json({{"data", QJsonArray{QJsonObject{{"status", "success"}}}}});
        });
        ZohoCrmModel zoho;
        QVERIFY(signIn(zoho));
        QVERIFY(!zoho.logCompletedCall(false, QStringLiteral("Sam"), 75)); // no match yet
        zoho.lookupNumber(QStringLiteral("+441632960123"));
        QTRY_VERIFY(zoho.isMatchFound());
        QVERIFY(!zoho.logCompletedCall(false, QStringLiteral("Sam"), 0));
        QVERIFY(zoho.logCompletedCall(false, QStringLiteral("Sam"), 75));
        QTRY_COMPARE(mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls")).size(), 1);
        const QJsonObject activity = mZoho.requestsTo(QStringLiteral("POST /crm/v8/Calls"))
                                             .first()
                                             .json()
                                             .value("data")
                                             .toArray()
                                             .first()
                                             .toObject();
        QCOMPARE(activity.value("Subject").toString(), QStringLiteral("Outgoing Call To Ann Lee made by Agent Sam"));
        QCOMPARE(activity.value("Call_Type").toString(), QStringLiteral("Outbound"));
        QCOMPARE(activity.value("Call_Duration").toString(), QStringLiteral("00:02"));
        QCOMPARE(activity.value("Outbound_Call_Status").toString(), QStringLiteral("Completed"));
        QCOMPARE(activity.value("Description").toString(),
                 QStringLiteral("Outbound call with Ann Lee. Answered by Sam. Actual duration: 75 seconds."));
        QCOMPARE(activity.value("Who_Id").toObject().value("id").toString(), QStringLiteral("900"));
        QTRY_VERIFY(QSettings().contains(QStringLiteral("ZohoCRM/CallActivities/1/started")));
        QCOMPARE(QSettings().value(QStringLiteral("ZohoCRM/CallActivities/1/phone")).toString(),
                 QStringLiteral("+441632960123"));
        const QDateTime started = QSettings().value(QStringLiteral("ZohoCRM/CallActivities/1/started")).toDateTime();

        // The recording's number in its national form, a start 20 s off: the logged call.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(zoho.updateCallAiInsights(QStringLiteral("01632960123"), started.addSecs(20), 75, false,
                                              QStringLiteral("Hello there."), QStringLiteral("A short call."), true));
            QTRY_COMPARE(mZoho.requestsTo(QStringLiteral("PUT /crm/v8/Calls")).size(), round + 1);
        }
        const QJsonObject update = mZoho.requestsTo(QStringLiteral("PUT /crm/v8/Calls"))
                                           .last()
                                           .json()
                                           .value("data")
                                           .toArray()
                                           .first()
                                           .toObject();
        QCOMPARE(update.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(update.value("Description").toString(),
                 QStringLiteral("Outbound call with Ann Lee. Answered by Sam. Actual duration: 75 seconds.\n\n"
                                "AI Summary\nA short call.\n\nTranscript\nHello there."));
        // Outside the window, or the other direction: no activity.
        QVERIFY(!zoho.updateCallAiInsights(QStringLiteral("01632960123"), started.addSecs(901), 75, false,
                                           QStringLiteral("t"), QStringLiteral("s"), true));
        QCOMPARE(zoho.getErrorText(),
                 QStringLiteral("The matching Zoho call activity could not be found for these AI insights."));
        QVERIFY(!zoho.updateCallAiInsights(QStringLiteral("01632960123"), started, 75, true, QStringLiteral("t"),
                                           QStringLiteral("s"), false));
        zoho.disconnectAccount();
    }
};

QTEST_MAIN(TstCrmZoho)
#include "tst_crm_zoho.moc"
