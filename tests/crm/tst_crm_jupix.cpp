// The Jupix connector against a local HTTPS stand-in of the OAuth broker and the Jupix API, configured through the
// provisioned section of the program's SIP core: the sign-in through the local start page (the test as the browser),
// the refresh token in the secret store, paged look-up and dialler search, the deep link.
#include "crm/JupixCrmModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {
QString contactsRoute() {
    return QStringLiteral("GET ") +
           QUrl(QStringLiteral("https://127.0.0.1/v1/contacts:(contactID,contactName,companyName,contactType1,"
                               "contactNumber1,contactType2,contactNumber2,contactType3,contactNumber3)"))
                   .path(QUrl::FullyEncoded);
}
} // namespace

class TstCrmJupix : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    crmtest::SecretService mSecrets;
    crmtest::HttpsServer mJupix;
    std::unique_ptr<crmtest::Browser> mBrowser;
    QJsonArray mContacts;
    QString mChallenge;
    // The renewals are refused while set, or get this answer while one is set.
    bool mRefuseRenewal = false;
    std::optional<crmtest::Response> mRenewalAnswer;

    // The browser: the start page, its form read as the authorization page would, then Jupix's redirect.
    bool signIn(JupixCrmModel &jupix, const QString &forgedState = QString()) {
        mBrowser->opened.clear();
        jupix.connectAccount();
        return completeSignIn(jupix, forgedState);
    }
    // The browser's part of a sign-in asked for.
    bool completeSignIn(JupixCrmModel &jupix, const QString &forgedState = QString()) {
        if (!QTest::qWaitFor([this]() { return !mBrowser->opened.isEmpty(); }, brevane::test::WaitCeilingMs))
            return false;
        const QByteArray page = crmtest::Browser::get(mBrowser->opened.first()).second;
        auto field = [&page](const char *name) {
            const QRegularExpression input(QStringLiteral("name='%1' value='([^']*)'").arg(QLatin1String(name)));
            return input.match(QString::fromUtf8(page)).captured(1);
        };
        mChallenge = field("code_challenge");
        if (!page.contains(("action='" + mJupix.base() + "/auth/authorize'").toUtf8()) ||
            field("client_id") != QLatin1String("JCLIENT") || field("response_type") != QLatin1String("code"))
            return false;
        const QString state = forgedState.isEmpty() ? field("state") : forgedState;
        crmtest::Browser::get(QUrl(field("redirect_uri") + QStringLiteral("?code=j-code&state=") + state));
        return QTest::qWaitFor([&jupix]() { return !jupix.isBusy(); }, brevane::test::WaitCeilingMs) &&
               jupix.isConnected();
    }

private Q_SLOTS:
    void initTestCase() {
        // The sign-in's loopback port moved for this run: runs at once share none.
        crmtest::moveCallbackPorts(JupixCrmModel::CallbackPort);
        QVERIFY(mDir.isValid());
        crmtest::useSettingsIn(mDir.path(), QStringLiteral("jupix"));
        QSettings().setValue(QStringLiteral("JupixCRM/pageSize"), 2);
        QSettings().setValue(QStringLiteral("JupixCRM/maxContactPages"), 3);
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
        QVERIFY(mJupix.start(mDir.path(), QStringLiteral("jupix")));
        mBrowser = std::make_unique<crmtest::Browser>();
        QVERIFY(crmtest::startCore(
                mSip, mDir,
                {{"jupix_client_id", "JCLIENT"},
                 {"jupix_broker_url", mJupix.base() + QStringLiteral("/broker")},
                 {"jupix_api_base", mJupix.base() + QStringLiteral("/v1")},
                 {"jupix_deep_link_template", mJupix.base() + QStringLiteral("/contact/{contactID}")}}));
        mJupix.on(QStringLiteral("POST /broker"), [this](const crmtest::Request &request) {
            const QUrlQuery form = request.form();
            if (form.queryItemValue(QStringLiteral("action")) == QLatin1String("exchange")) {
                const QString verifier = form.queryItemValue(QStringLiteral("code_verifier"));
                if (QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                                .toBase64(QByteArray::Base64UrlEncoding |
                                                          QByteArray::OmitTrailingEquals)) != mChallenge)
                    return crmtest::Response::json({{"error", "invalid_grant"}});
                return crmtest::Response::json({{"access_token", "j-access"}, {"refresh_token", "j-refresh"}});
            }
            if (mRenewalAnswer) return *mRenewalAnswer;
            if (mRefuseRenewal) return crmtest::Response::json({{"error", "invalid_grant"}}, 400);
            return crmtest::Response::json({{"access_token", "j-access-2"}, {"expires_in", 200}});
        });
        mJupix.on(contactsRoute(), [this](const crmtest::Request &request) {
            const int offset = request.query.queryItemValue(QStringLiteral("offset")).toInt();
            const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
            QJsonArray page;
            for (int i = offset; i < offset + limit && i < mContacts.size(); ++i)
                page << mContacts.at(i);
            return crmtest::Response::json({{"items", "none"}, {"data", page}});
        });
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    // The sign-in through the start page with PKCE; a forged state is refused; the refresh token in the secret
    // store and a silent restore.
    void signInThroughTheBrowser() {
        JupixCrmModel jupix;
        QVERIFY(!signIn(jupix, QStringLiteral("0123")));
        QCOMPARE(jupix.getErrorText(), QStringLiteral("Jupix returned an invalid authorization state."));
        QVERIFY(mJupix.requestsTo(QStringLiteral("POST /broker")).isEmpty());
        QVERIFY(signIn(jupix));
        QCOMPARE(jupix.getOrganizationName(), QStringLiteral("Jupix"));
        QCOMPARE(jupix.getRefreshInterval(), 1209300000);
        const QByteArray stored = mSecrets.lookUp(QStringLiteral("Brevane/JupixCRM/refreshToken"));
        QVERIFY(stored == "j-refresh" || stored == QByteArray("j-refresh").toBase64());

        JupixCrmModel restarted;
        restarted.retryConnection();
        QTRY_VERIFY(restarted.isConnected());
        QCOMPARE(restarted.getRefreshInterval(), 60000);
        QCOMPARE(mJupix.requestsTo(QStringLiteral("POST /broker")).last().form().queryItemValue("action"),
                 QStringLiteral("refresh"));
    }

    // A sign-in that the browser never completes ends after five minutes; a late redirect exchanges no code: the
    // connector closes it without an answer.
    void signInTimesOut() {
        JupixCrmModel jupix;
        mBrowser->opened.clear();
        jupix.connectAccount();
        QTRY_COMPARE(mBrowser->opened.size(), 1);
        const QByteArray page = crmtest::Browser::get(mBrowser->opened.first()).second;
        const QRegularExpression input(QStringLiteral("name='(redirect_uri|state)' value='([^']*)'"));
        QMap<QString, QString> fields;
        for (auto match = input.globalMatch(QString::fromUtf8(page)); match.hasNext();) {
            const auto found = match.next();
            fields[found.captured(1)] = found.captured(2);
        }
        QVERIFY(!fields.value(QStringLiteral("redirect_uri")).isEmpty());
        auto *timer = jupix.findChild<QTimer *>(QStringLiteral("signInTimer"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300000);
        timer->start(0);
        QTRY_COMPARE(jupix.getErrorText(), QStringLiteral("Jupix sign-in timed out. Click Connect to try again."));
        QVERIFY(!jupix.isBusy());
        mJupix.requests.clear();
        const auto late = crmtest::Browser::get(QUrl(fields.value(QStringLiteral("redirect_uri")) +
                                                     QStringLiteral("?code=j-code&state=") +
                                                     fields.value(QStringLiteral("state"))));
        QCOMPARE(late, (QPair<int, QByteArray>{0, QByteArray()}));
        QVERIFY(mJupix.requestsTo(QStringLiteral("POST /broker")).isEmpty());
        QVERIFY(!jupix.isConnected());
    }

    // A sign-in that times out while a renewal of the session is on its way (it cuts every reply off): the session
    // renews again, and its renewal timer runs.
    void signInTimeoutDuringARenewal() {
        JupixCrmModel jupix;
        QVERIFY(signIn(jupix));
        crmtest::expectRenewalAfterASignInTimeout(
                jupix, mJupix, *mBrowser, QStringLiteral("POST /broker"),
                QStringLiteral("Jupix sign-in timed out. Click Connect to try again."));
        QCOMPARE(mJupix.requestsTo(QStringLiteral("POST /broker")).last().form().queryItemValue("action"),
                 QStringLiteral("refresh"));
        jupix.disconnectAccount();
    }

    // A renewal that ends while the user signs in again leaves the sign-in going: it ends with the browser's answer.
    void renewalDuringASignIn() {
        JupixCrmModel jupix;
        QVERIFY(signIn(jupix));
        mBrowser->opened.clear();
        jupix.connectAccount();
        QTRY_VERIFY(!mBrowser->opened.isEmpty());
        QVERIFY(jupix.isBusy());
        const int before = int(mJupix.requestsTo(QStringLiteral("POST /broker")).size());
        jupix.findChild<QTimer *>(QStringLiteral("refreshTimer"))->start(0);
        QTRY_COMPARE(mJupix.requestsTo(QStringLiteral("POST /broker")).size(), before + 1);
        QTest::qWait(500);
        QVERIFY(jupix.isBusy());
        QVERIFY(completeSignIn(jupix));
        QCOMPARE(mJupix.requestsTo(QStringLiteral("POST /broker")).last().form().queryItemValue("action"),
                 QStringLiteral("exchange"));
        QCOMPARE(jupix.getErrorText(), QString());
        jupix.disconnectAccount();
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
        JupixCrmModel jupix;
        QVERIFY(signIn(jupix));
        mRefuseRenewal = refused;
        const auto restore = qScopeGuard([this]() { mRefuseRenewal = false; });
        crmtest::expectRenewalOvertakenByASignIn(
                jupix, mJupix, *mBrowser, QStringLiteral("POST /broker"),
                [this, &jupix]() { return completeSignIn(jupix); },
                [this, &jupix]() {
                    const int before = int(mJupix.requestsTo(contactsRoute()).size());
                    jupix.lookupNumber(QStringLiteral("07700 900999"));
                    if (!QTest::qWaitFor([&]() { return mJupix.requestsTo(contactsRoute()).size() > before; },
                                         brevane::test::WaitCeilingMs))
                        return QByteArray();
                    return mJupix.requestsTo(contactsRoute()).last().headers.value("authorization");
                },
                "Bearer j-access");
        jupix.disconnectAccount();
    }

    // A broker that answers with a server error or a page that is not its answer: Jupix is not available for the
    // moment, the session is kept and renewed again a minute later.
    void passingRenewalFailures() {
        JupixCrmModel jupix;
        QVERIFY(signIn(jupix));
        const auto restore = qScopeGuard([this]() { mRenewalAnswer.reset(); });
        crmtest::expectPassingRenewalFailures(
                jupix, [this]() { return int(mJupix.requestsTo(QStringLiteral("POST /broker")).size()); },
                [this](std::optional<crmtest::Response> answer) { mRenewalAnswer = answer; }, QStringLiteral("Jupix"));
        jupix.disconnectAccount();
    }

    // Paged look-up: a short number is not taken for a longer one; the match opens through the deep link with its
    // id encoded. The dialler walks the pages too.
    void lookUpAndDialler() {
        mContacts = {QJsonObject{{"contactID", 1}, {"contactName", "Reception"}, {"contactNumber1", "0123"}},
                     QJsonObject{{"contactID", 2}, {"contactName", "Al Smith"}, {"contactNumber1", "-"}},
                     QJsonObject{{"contactName", "No Id Smith"}, {"contactNumber1", "07700 900123"}},
                     QJsonObject{{"contactID", "A/7"},
                                 {"companyName", "Smith Lettings"},
                                 {"contactNumber2", "07700 900123"}},
                     QJsonObject{{"contactID", 9}, {"contactName", "Zed"}, {"contactNumber1", "1"}}};
        JupixCrmModel jupix;
        QVERIFY(signIn(jupix));
        mJupix.requests.clear();
        jupix.lookupNumber(QStringLiteral("sip:7700900123@pbx.test"), true);
        QTRY_VERIFY(jupix.isMatchFound());
        QCOMPARE(jupix.getMatchedName(), QStringLiteral("Smith Lettings"));
        QCOMPARE(jupix.getMatchedPhone(), QStringLiteral("07700 900123"));
        QCOMPARE(mJupix.requestsTo(contactsRoute()).size(), 2);
        QTRY_COMPARE(mBrowser->launched().size(), 1);
        QCOMPARE(mBrowser->launched().first().toString(QUrl::FullyEncoded),
                 mJupix.base() + QStringLiteral("/contact/A%2F7"));

        jupix.searchDiallerContacts(QStringLiteral("smith"));
        QTRY_VERIFY(!jupix.isDiallerSearchBusy());
        QCOMPARE(mJupix.requestsTo(contactsRoute()).size(), 5);
        QStringList names;
        for (const QVariant &entry : jupix.getDiallerSearchResults())
            names << entry.toMap().value("name").toString() + QLatin1Char('/') + entry.toMap().value("id").toString();
        QCOMPARE(names, (QStringList{"Al Smith/2", "Smith Lettings/A/7"}));
        // Another caller's own look-up: its name is kept for its address, the match stays.
        jupix.lookupCaller(QStringLiteral("sip:0123@pbx.test"));
        QTRY_COMPARE(jupix.getCallerNames().value(QStringLiteral("sip:0123@pbx.test")).toString(),
                     QStringLiteral("Reception"));
        QCOMPARE(jupix.getMatchedName(), QStringLiteral("Smith Lettings"));
        QVERIFY(!jupix.logCompletedCall(true, QStringLiteral("Ann"), 30));
        QVERIFY(!jupix.updateCallAiInsights(QStringLiteral("07700900123"), QDateTime::currentDateTime(), 30, true,
                                            QStringLiteral("t"), QStringLiteral("s"), true));
        jupix.disconnectAccount();
        QTRY_VERIFY(mSecrets.lookUp(QStringLiteral("Brevane/JupixCRM/refreshToken")).isEmpty());
    }

    // While the provisioned values cannot be read (the SIP core is stopped) the addresses come from the settings file
    // alone: plain-http ones still get nothing, neither the access token of a look-up nor the refresh token. (Last:
    // it stops the SIP core, and starts it again.)
    void tokensOverHttpsOnly() {
        JupixCrmModel jupix;
        QVERIFY(signIn(jupix));
        crmtest::PlainListener plain;
        QVERIFY(plain.start());
        QSettings().setValue(QStringLiteral("JupixCRM/apiBase"), plain.base() + QStringLiteral("/v1"));
        QSettings().setValue(QStringLiteral("JupixCRM/brokerUrl"), plain.base() + QStringLiteral("/broker"));
        mSip.run([this]() { mSip.core()->stop(); });
        jupix.connectAccount();
        QTRY_COMPARE(jupix.getErrorText(),
                     QStringLiteral("CRM configuration is not ready. Try again after registration."));
        // Each request ends, refused, without an answer from the address (which never answers).
        auto *network = jupix.findChild<crm::HttpsOnlyNetworkAccessManager *>();
        QVERIFY(network);
        QSignalSpy lookedUp(network, &QNetworkAccessManager::finished);
        jupix.lookupNumber(QStringLiteral("07700 900123"), false);
        QTRY_COMPARE(lookedUp.size(), 1);
        JupixCrmModel restarted;
        restarted.retryConnection();
        // Ended, refused, before anything was sent.
        QTRY_COMPARE(restarted.getErrorText(),
                     QStringLiteral("CRM configuration is not ready. Try again after registration."));
        QVERIFY(!restarted.isBusy());
        mSip.run([this]() { mSip.core()->start(); });
        QSettings().remove(QStringLiteral("JupixCRM/apiBase"));
        QSettings().remove(QStringLiteral("JupixCRM/brokerUrl"));
        QCOMPARE(plain.connections, 0);
        QCOMPARE(plain.received, QByteArray());
    }
};

QTEST_MAIN(TstCrmJupix)
#include "tst_crm_jupix.moc"
