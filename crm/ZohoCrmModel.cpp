/*
 * Connects the application to Zoho CRM: it signs a user in through the browser, renews the access
 * token, finds the record behind a phone number and writes calls as CRM activities. Sign-in runs
 * from connectAccount through the loopback callback and the token broker to storeSignInTokens; the
 * API requests after it are built from the resulting mAccessToken and mApiDomain. The work is
 * asynchronous, so look-ups, searches, sign-ins and renewals carry a generation or session number
 * that their answers are checked against. Interactive requests travel on mNetwork and call
 * activities on mActivityNetwork, so the aborts made on the first do not name the second.
 */
#include "crm/ZohoCrmModel.hpp"

#include "bridge/AppContext.hpp"
#include "platform/ExternalUrl.hpp"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QUrlQuery>
#include <limits>

namespace {
const QString ZohoGroup = QStringLiteral("ZohoCRM");
// Lies inside ZohoGroup and holds one child group per logged call, named by the id Zoho gave that
// call. storeCallActivity fills it and updateCallAiInsights searches it.
const QString ZohoCallActivities = QStringLiteral("ZohoCRM/CallActivities");
const QString ZohoDefaultAccountsServer = QStringLiteral("https://accounts.zoho.eu");
const QString ZohoDefaultApiDomain = QStringLiteral("https://www.zohoapis.eu");
const QString ZohoCallbackPath = QStringLiteral("/zoho/callback");
// A grant covers the scopes asked for at consent time. A scope added here therefore reaches an
// account that is already connected after it signs in again, which is why the call logging errors
// below ask the user to reconnect.
const QStringList ZohoScopes = {QStringLiteral("ZohoCRM.modules.Contacts.READ"),
                                QStringLiteral("ZohoCRM.modules.Leads.READ"),
                                QStringLiteral("ZohoCRM.modules.Calls.CREATE"),
                                QStringLiteral("ZohoCRM.modules.Calls.UPDATE"),
                                QStringLiteral("ZohoCRM.users.READ"),
                                QStringLiteral("ZohoCRM.org.READ")};
// The order is a priority: searchByPhone tries Contacts before Leads for a number and stops at the
// first hit. The same text goes into the search path and into the address of the record page.
const QStringList ZohoSearchModules = {QStringLiteral("Contacts"), QStringLiteral("Leads")};

// The path repeats ZohoCallbackPath, which handleCallbackRequest compares with the incoming one.
// If the two differ, the redirect is answered as an unrelated request and the sign-in waits until
// it times out.
QString zohoRedirectUri() {
    return QStringLiteral("http://127.0.0.1:%1/zoho/callback").arg(crm::callbackPort(ZohoCrmModel::CallbackPort));
}

// The display name of a Contacts or Leads record.
QString zohoRecordName(const QJsonObject &record) {
    QString name = crm::jsonText(record, QStringLiteral("Full_Name"));
    // The join leaves a space at one end when a name part is missing, so " Shaw" is trimmed to
    // "Shaw". With both parts missing the trim leaves an empty text, and the company is tried
    // next.
    if (name.isEmpty())
        name = (crm::jsonText(record, QStringLiteral("First_Name")) + QLatin1Char(' ') +
                crm::jsonText(record, QStringLiteral("Last_Name")))
                       .trimmed();
    if (name.isEmpty()) {
        const QJsonValue company = record.value(QStringLiteral("Company"));
        name = company.isString() ? company.toString() : ZohoCrmModel::tr("Zoho CRM record");
    }
    return name;
}

// Zoho wraps records and write results in a "data" array. Where that is missing the result is an
// empty array, which the callers read as no records or no success.
QJsonArray zohoData(const QByteArray &body) { return crm::jsonObject(body).value(QStringLiteral("data")).toArray(); }

// The 0/44 twin of a digit string, or empty.
QString ukTwin(const QString &digits) {
    // "01632960001" gives "441632960001". The length test keeps short internal numbers out: "0123"
    // has four digits and gets no twin.
    if (digits.startsWith(QLatin1Char('0')) && digits.size() > 4) return QStringLiteral("44") + digits.mid(1);
    // The way back: "441632960001" gives "01632960001", while the five digits of "44123" are left
    // without a twin.
    if (digits.startsWith(QLatin1String("44")) && digits.size() > 5) return QStringLiteral("0") + digits.mid(2);
    return {};
}
} // namespace

// The callback server gets the number of the current sign-in through the lambda, and
// handleCallbackRequest receives such a number back to compare. The stored server addresses are
// loaded before the core and account hooks are set up, because a renewal posts mAccountsServer and
// the API requests start with mApiDomain.
ZohoCrmModel::ZohoCrmModel(QObject *parent)
    : CrmConnector(QStringLiteral("zoho"), QStringLiteral("Brevane/ZohoCRM/refreshToken"), parent),
      mCallbackServer(makeCallbackServer(
              this, CallbackPort, [this]() { return mSignIn.generation; }, &ZohoCrmModel::handleCallbackRequest)) {
    QSettings settings;
    settings.beginGroup(ZohoGroup);
    // A key that was stored as an empty text still wins over the default given here, which is why
    // the renewal and the token exchange test these members for emptiness again.
    mAccountsServer = settings.value(QStringLiteral("accountsServer"), authorizationServer()).toString();
    mApiDomain = settings.value(QStringLiteral("apiDomain"), defaultApiDomain()).toString();
    settings.endGroup();
    crm::forgetOldCallActivities(settings, ZohoCallActivities);
    crm::forgetOldPhoneNames(settings, QStringLiteral("ZohoCrm/phoneNames"));
    prepareRefreshTimer([this]() { refreshAccessToken(); });
    followCoreStarted();
    // The call log gets both steps of its work, finding the record of a call and writing the
    // activity. Each step reports back through the done callback it is handed.
    makeCallLog(QStringLiteral("Zoho CRM"), this, &ZohoCrmModel::findRecordOf, &ZohoCrmModel::writeCallActivity);
    followSessionAccounts();
}

ZohoCrmModel::~ZohoCrmModel() = default;

// Zoho is the default: an unset provider and an unknown one both count as Zoho, and just the one
// other name tested here turns it off. The setting is read on each call, so a change of provider
// is seen at the next check.
bool ZohoCrmModel::isAvailable() const {
    return QSettings().value(QStringLiteral("CRM/provider"), QStringLiteral("zoho")).toString() !=
           QLatin1String("reapit");
}

// Index i here and index i in apiHosts must be the same region, since crmWebHostForApiDomain pairs
// them: index 7 joins zohoapis.ca with zohocloud.ca. A region added in the middle of one list
// alone would send later regions to the wrong web host. The list also limits which accounts server
// a sign-in accepts.
QStringList ZohoCrmModel::accountsHosts() {
    return {QStringLiteral("zoho.com"),    QStringLiteral("zoho.eu"),      QStringLiteral("zoho.in"),
            QStringLiteral("zoho.com.au"), QStringLiteral("zoho.jp"),      QStringLiteral("zoho.uk"),
            QStringLiteral("zoho.sa"),     QStringLiteral("zohocloud.ca"), QStringLiteral("zoho.com.cn")};
}

// Token answers name an API domain, and the access token is sent there. This list is what such a
// domain is checked against first, together with the configured default.
QStringList ZohoCrmModel::apiHosts() {
    return {QStringLiteral("zohoapis.com"),    QStringLiteral("zohoapis.eu"), QStringLiteral("zohoapis.in"),
            QStringLiteral("zohoapis.com.au"), QStringLiteral("zohoapis.jp"), QStringLiteral("zohoapis.uk"),
            QStringLiteral("zohoapis.sa"),     QStringLiteral("zohoapis.ca"), QStringLiteral("zohoapis.com.cn")};
}

QString ZohoCrmModel::crmWebHostForApiDomain(const QString &apiDomain) {
    const QString host = QUrl(apiDomain.trimmed(), QUrl::TolerantMode).host(QUrl::FullyDecoded).toLower();
    // Each API region of the connector has its record pages at "crm." and the region's accounts host (the two lists
    // go region by region in the same order).
    const QStringList api = apiHosts(), accounts = accountsHosts();
    for (qsizetype i = 0; i < api.size() && i < accounts.size(); ++i)
        if (host == api.at(i) || host.endsWith(QLatin1Char('.') + api.at(i)))
            return QStringLiteral("https://crm.") + accounts.at(i);
    // Another host: the region is its top-level domain (".in" inside a longer name, as in "inventory", is no India).
    if (host.endsWith(QLatin1String(".com.au"))) return QStringLiteral("https://crm.zoho.com.au");
    if (host.endsWith(QLatin1String(".in"))) return QStringLiteral("https://crm.zoho.in");
    if (host.endsWith(QLatin1String(".uk"))) return QStringLiteral("https://crm.zoho.uk");
    if (host.endsWith(QLatin1String(".com"))) return QStringLiteral("https://crm.zoho.com");
    // An empty host ends here too, so a caller gets a usable web address even before a domain is
    // known.
    return QStringLiteral("https://crm.zoho.eu");
}

// Reads the provisioned client ID and broker address, then runs the continuation. The continuation
// is skipped when the read fails or a newer one has begun, so on that path the caller's next step
// does not happen, and values read earlier stay in use.
void ZohoCrmModel::loadConfiguration(std::function<void()> continuation) {
    const quint64 generation = ++mConfigGeneration;
    crm::readProvisionedCrmSettings(this, {QStringLiteral("zoho_client_id"), QStringLiteral("zoho_broker_url")},
                                    [this, generation, continuation](bool ok, const QMap<QString, QString> &values) {
                                        // The number is also raised when the core stops, so an
                                        // answer that arrives after the stop cannot start a
                                        // renewal.
                                        if (!ok || generation != mConfigGeneration) return;
                                        // A key that is missing from the answer empties the
                                        // member, and clientId() then falls back to the local
                                        // setting. The broker address below works the same way.
                                        mProvisionedClientId = values.value(QStringLiteral("zoho_client_id")).trimmed();
                                        mProvisionedBrokerUrl =
                                                values.value(QStringLiteral("zoho_broker_url")).trimmed();
                                        if (continuation) continuation();
                                    });
}

QString ZohoCrmModel::clientId() const {
    return !mProvisionedClientId.isEmpty() ? mProvisionedClientId
                                           : settingText(ZohoGroup + QStringLiteral("/clientId"));
}

QString ZohoCrmModel::brokerUrl() const {
    const QString url = !mProvisionedBrokerUrl.isEmpty() ? mProvisionedBrokerUrl
                                                         : settingText(ZohoGroup + QStringLiteral("/brokerUrl"));
    // The broker receives the codes and refresh tokens: only over https.
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty() ? url : QString();
}

// The authorization page is opened at this server. Its host is also added to the accepted hosts in
// handleAuthorizationCallback, so a server set by configuration passes that check as well.
QString ZohoCrmModel::authorizationServer() const {
    const QString base = crm::httpsBaseUrl(settingText(ZohoGroup + QStringLiteral("/authorizationServer")));
    return base.isEmpty() ? ZohoDefaultAccountsServer : base;
}

// Used until a token answer names a domain. Like the authorization server, a configured value
// widens the list of accepted hosts.
QString ZohoCrmModel::defaultApiDomain() const {
    const QString base = crm::httpsBaseUrl(settingText(ZohoGroup + QStringLiteral("/defaultApiDomain")));
    return base.isEmpty() ? ZohoDefaultApiDomain : base;
}

// Keeps the region of the account over a restart, so that the next renewal names the accounts
// server that issued the refresh token. The tokens are not written here.
void ZohoCrmModel::saveSettings() {
    QSettings settings;
    settings.beginGroup(ZohoGroup);
    settings.setValue(QStringLiteral("accountsServer"), mAccountsServer);
    settings.setValue(QStringLiteral("apiDomain"), mApiDomain);
    settings.endGroup();
}

// Both steps belong together: the listener would otherwise go on holding the callback port after
// the attempt has ended.
void ZohoCrmModel::cancelSignIn() {
    mSignIn.cancel();
    mCallbackServer->close();
}

// Starts a sign-in and returns; the rest happens in handleCallbackRequest. The order matters:
// configuration check, listener, verifier and state, timer, browser. The listener has to be open
// before the browser is, or a quick redirect would find nobody on the port.
void ZohoCrmModel::connectAccount() {
    if (mBusy) return;
    setErrorText(QString());
    // The broker is tested as well as the client, because the code from the browser can be
    // exchanged nowhere else. Without this the user would give consent and then fail at the last
    // step.
    if (clientId().isEmpty() || brokerUrl().isEmpty()) {
        setErrorText(tr("Zoho CRM is not configured. Provision the Zoho client ID and the secure token broker "
                        "address first."));
        return;
    }
    if (!mCallbackServer->listen()) {
        setErrorText(tr("The Zoho callback port 17777 is unavailable. Close any other Brevane instance and try "
                        "again."));
        setBusy(false);
        return;
    }
    // 64 bytes become 86 characters of unpadded base64url, within the 43 to 128 that PKCE allows.
    // The browser carries the challenge derived from it, and the verifier itself goes to the
    // broker with the code. It must stay unchanged until then.
    mCodeVerifier = crm::base64UrlNoPadding(crm::secureRandomBytes(64));
    // New for each attempt, so takeAuthorizationCode can refuse a redirect that belongs to another
    // one.
    mOauthState = crm::base64UrlNoPadding(crm::secureRandomBytes(32));
    QUrl url(authorizationServer() + QStringLiteral("/oauth/v2/auth"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("scope"), ZohoScopes.join(QLatin1Char(',')));
    query.addQueryItem(QStringLiteral("client_id"), clientId());
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    // exchangeAuthorizationCode refuses an answer without a refresh token. Offline access asks for
    // one, and the consent prompt below has Zoho ask again when the user has agreed before.
    query.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("consent"));
    query.addQueryItem(QStringLiteral("redirect_uri"), zohoRedirectUri());
    query.addQueryItem(QStringLiteral("state"), mOauthState);
    query.addQueryItem(QStringLiteral("code_challenge"), crm::pkceChallenge(mCodeVerifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query);
    setBusy(true);
    mSignIn.start(
            this,
            [this]() {
                setBusy(false);
                crm::abortPendingReplies(&mNetwork, this);
                // The abort above can also cut off a renewal that was in flight. If the flag
                // stayed set, refreshAccessToken would return at its first test from then on.
                mRefreshing = false;
                setErrorText(tr("Zoho sign-in timed out. Click Connect to try again."));
            },
            SignInTimeoutMs);
    if (!QDesktopServices::openUrl(url)) {
        setBusy(false);
        setErrorText(tr("Unable to open the Zoho authorization page."));
    }
}

// The number in accepted ties the request to a sign-in. A request from an earlier attempt, or one
// that is not well formed, gets an empty answer and changes nothing.
QByteArray ZohoCrmModel::handleCallbackRequest(const crm::CrmCallbackServer::Request &request, quint64 accepted) {
    if (!mSignIn.active || mSignIn.generation != accepted || !request.wellFormed) return {};
    const QUrlQuery query(request.url);
    // The path and one of the two query items are both required. A side request of the browser,
    // such as one for an icon, gets the no-content answer below and leaves the sign-in waiting for
    // its real redirect.
    if (request.url.path(QUrl::FullyDecoded) == ZohoCallbackPath &&
        (query.hasQueryItem(QStringLiteral("code")) || query.hasQueryItem(QStringLiteral("error")))) {
        handleAuthorizationCallback(request.url);
        // connectAccount cleared the error text and the callback has just run to its end, so a
        // text found here comes from a refusal. An empty one means that the exchange was started,
        // not that the account is connected, which is why the page says "is connecting".
        if (mErrorText.isEmpty())
            return crm::CrmCallbackServer::htmlAnswer(
                    "<!doctype html><html><body style='font-family:sans-serif;text-align:center;padding:60px'>"
                    "<h2>Brevane is connecting to Zoho CRM</h2><p>You may close this window and return to the "
                    "app.</p></body></html>");
        return crm::CrmCallbackServer::htmlAnswer(
                "<!doctype html><html><body style='font-family:sans-serif;text-align:center;padding:60px'>"
                "<h2>Zoho CRM connection was not completed</h2><p>Return to Brevane for details.</p></body></html>");
    }
    return crm::CrmCallbackServer::noContentAnswer();
}

void ZohoCrmModel::handleAuthorizationCallback(const QUrl &url) {
    if (!mSignIn.active) return;
    // One redirect is enough for an attempt. Closing before the code is looked at keeps a second
    // redirect from starting another exchange.
    mCallbackServer->close();
    const QString code = takeAuthorizationCode(url, mOauthState, tr("Zoho returned an invalid authorization state."),
                                               tr("Zoho authorization was not completed: %1"),
                                               tr("Zoho did not return an authorization code."));
    // The three messages handed over cover a wrong state, an error sent by Zoho and a missing
    // code. An empty result means the attempt is over.
    if (code.isEmpty()) return;
    const QUrlQuery query(url);
    QString accountsServer = query.queryItemValue(QStringLiteral("accounts-server"), QUrl::FullyDecoded).trimmed();
    if (accountsServer.isEmpty()) accountsServer = authorizationServer();
    // The codes and refresh tokens are exchanged against this server: one of Zoho's, over https.
    const QUrl accountsUrl(accountsServer, QUrl::StrictMode);
    if (!crm::isTrustedHttpsUrl(accountsUrl, accountsHosts() << QUrl(authorizationServer()).host())) {
        setBusy(false);
        setErrorText(tr("Zoho returned an accounts server that is not one of Zoho's secure addresses."));
        return;
    }
    exchangeAuthorizationCode(code, crm::httpsBaseUrl(accountsServer));
}

// Both token grants go through here, to the broker and not to Zoho itself. Callers check
// brokerUrl() beforehand, since an empty one would make a request without an address.
QNetworkReply *ZohoCrmModel::postToBroker(const QList<QPair<QString, QString>> &fields) {
    return postForm(QNetworkRequest(QUrl(brokerUrl())), fields);
}

void ZohoCrmModel::exchangeAuthorizationCode(const QString &code, const QString &accountsServer) {
    // Remembered because the attempt may time out, be cancelled or be followed by another before
    // the broker answers. The handler drops the answer unless the same attempt is still active.
    const quint64 generation = mSignIn.generation;
    QNetworkReply *reply = postToBroker({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                         {QStringLiteral("accounts_server"), accountsServer},
                                         {QStringLiteral("code"), code},
                                         {QStringLiteral("code_verifier"), mCodeVerifier}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, accountsServer]() {
        const crm::ReplyData data = crm::takeReply(reply);
        if (!mSignIn.active || mSignIn.generation != generation) return;
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        // A sign-in brings its own refresh token: one kept from an earlier account is never stored again.
        const QString refreshToken = crm::jsonText(answer, QStringLiteral("refresh_token"));
        // Both tokens are needed: with the access token alone the connection would work until it
        // expired and could not be renewed.
        if (accessToken.isEmpty() || refreshToken.isEmpty()) {
            setBusy(false);
            setConnected(false);
            const QString detail = tokenErrorDetail(answer);
            setErrorText(detail.isEmpty() ? tr("Zoho token exchange failed.")
                                          : tr("Zoho connection failed: %1").arg(detail));
            return;
        }
        // The access token goes to this domain: one of Zoho's, over https. Without one the known domain stays.
        QString apiDomain = mApiDomain.isEmpty() ? defaultApiDomain() : mApiDomain;
        const QString given = crm::jsonText(answer, QStringLiteral("api_domain")).trimmed();
        if (!given.isEmpty()) {
            // A foreign domain ends the sign-in here. In refreshAccessToken the same test just
            // leaves the known domain in place, because a working session already exists there.
            if (!crm::isTrustedHttpsUrl(QUrl(given, QUrl::StrictMode), apiHosts() << QUrl(defaultApiDomain()).host())) {
                setBusy(false);
                setConnected(false);
                setErrorText(tr("Zoho returned an API domain that is not one of Zoho's secure addresses."));
                return;
            }
            apiDomain = crm::httpsBaseUrl(given);
        }
        bool ok = false;
        const int expiresIn = answer.value(QStringLiteral("expires_in")).toVariant().toInt(&ok);
        // A lifetime counts when it is a JSON number that fits an int: 1800 gives 1800 seconds. A
        // missing value, or the text "1800", gives 3600.
        const int lifetime = answer.value(QStringLiteral("expires_in")).isDouble() && ok ? expiresIn : 3600;
        // No member of the session is changed at this point. The servers, the renewal timer and
        // the account request are left to the callbacks, and the test for the same sign-in goes
        // along because the attempt can end while the secret store is still at work.
        storeSignInTokens(
                accessToken, refreshToken,
                [this, generation]() { return mSignIn.active && mSignIn.generation == generation; }, true,
                tr("Zoho connected, but the desktop's secret store could not keep the refresh token."),
                [this, apiDomain, accountsServer]() {
                    mAccountsServer = accountsServer;
                    mApiDomain = apiDomain;
                    saveSettings();
                },
                [this, lifetime]() {
                    scheduleRenewal(lifetime);
                    fetchAccount();
                });
    });
}

void ZohoCrmModel::refreshAccessToken() {
    // One renewal at a time: the timer, a retry and the core's start share the one in flight.
    if (mRefreshing) return;
    // An account that was not connected before is no error, so this ends without a message. A
    // missing broker, below, does show one.
    if (mRefreshToken.isEmpty()) {
        setConnected(false);
        return;
    }
    if (brokerUrl().isEmpty()) {
        setConnected(false);
        setErrorText(tr("Zoho CRM is not configured. Provision the Zoho client ID and the secure token broker "
                        "address first."));
        return;
    }
    // Set before the request goes out, so that a second caller finds it. The paths that abort
    // mNetwork directly reset it themselves.
    mRefreshing = true;
    // A sign-in in progress keeps the busy state: the renewal's end must not end it.
    const bool signingIn = mSignIn.active;
    if (!signingIn) setBusy(true);
    // The session this renewal is for: a sign-in through the browser that completes before its answer has a session
    // of its own, which the answer must not touch.
    const quint64 signIn = sessionSignIn();
    QNetworkReply *reply = postToBroker(
            {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
             {QStringLiteral("accounts_server"), mAccountsServer.isEmpty() ? authorizationServer() : mAccountsServer},
             {QStringLiteral("refresh_token"), mRefreshToken}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, signIn]() {
        const crm::ReplyData data = crm::takeReply(reply);
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        // True means that the base class has dealt with this answer, for example because it
        // belongs to another session. What follows is for the session that asked.
        if (renewalAnswerSettled(signIn, mSignIn, data, accessToken, QStringLiteral("Zoho"))) return;
        endRenewal(mSignIn);
        // Assigned before the test for emptiness, so a refused renewal also drops the old access
        // token.
        mAccessToken = accessToken;
        if (accessToken.isEmpty()) {
            setConnected(false);
            const QString detail = tokenErrorDetail(answer);
            setErrorText(detail.isEmpty() ? tr("Zoho connection has expired. Connect the account again.")
                                          : tr("Zoho connection failed: %1").arg(detail));
            return;
        }
        const QString given = crm::jsonText(answer, QStringLiteral("api_domain")).trimmed();
        // The answer may move the account to another API domain. One that is not accepted is
        // passed over, and the session goes on with the domain it had.
        if (!given.isEmpty() &&
            crm::isTrustedHttpsUrl(QUrl(given, QUrl::StrictMode), apiHosts() << QUrl(defaultApiDomain()).host()))
            mApiDomain = crm::httpsBaseUrl(given);
        if (mApiDomain.isEmpty()) mApiDomain = defaultApiDomain();
        bool ok = false;
        const int expiresIn = answer.value(QStringLiteral("expires_in")).toVariant().toInt(&ok);
        // Must come before fetchAccount, which returns at once while mConnected is false. The API
        // domain has been settled above for the same reason.
        setConnected(true);
        setErrorText(QString());
        scheduleRenewal(answer.value(QStringLiteral("expires_in")).isDouble() && ok ? expiresIn : 3600);
        saveSettings();
        fetchAccount();
    });
}

// Zoho expects its own scheme word in place of "Bearer". The token is copied in at this moment, so
// a request must be built when it is sent, not kept over a renewal. The header goes wherever the
// URL points, so callers build it from mApiDomain.
QNetworkRequest ZohoCrmModel::authorizedRequest(const QUrl &url) const {
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Zoho-oauthtoken " + mAccessToken.toUtf8());
    request.setRawHeader("Accept", "application/json");
    return request;
}

// Asks for the user and the organization at the same time, and the answers may come in either
// order. Each handler fills in its own half and passes the other half as it stands, so whichever
// is last completes the pair.
void ZohoCrmModel::fetchAccount() {
    if (!mConnected || mApiDomain.isEmpty()) return;
    fetchUser();
    QNetworkReply *org = mNetwork.get(authorizedRequest(QUrl(mApiDomain + QStringLiteral("/crm/v8/org"))));
    connect(org, &QNetworkReply::finished, this, [this, org]() {
        const QJsonArray orgs = crm::jsonObject(crm::takeReply(org).body).value(QStringLiteral("org")).toArray();
        // A failed request ends here as well, leaving the names already shown.
        if (orgs.isEmpty()) return;
        setAccount(mUserName, crm::jsonText(orgs.first().toObject(), QStringLiteral("company_name")));
    });
}

void ZohoCrmModel::fetchUser() {
    if (!mConnected || mApiDomain.isEmpty()) return;
    QNetworkReply *user =
            mNetwork.get(authorizedRequest(QUrl(mApiDomain + QStringLiteral("/crm/v8/users?type=CurrentUser"))));
    // Remembered so that takeSessionAccount and the later retry can tell which session the answer
    // belongs to; a sign-in may complete in between.
    const quint64 signIn = sessionSignIn();
    connect(user, &QNetworkReply::finished, this, [this, user, signIn]() {
        const crm::ReplyData data = crm::takeReply(user);
        if (!data.ok()) {
            // Whom the calls of this session are written for is not known without it: asked again.
            qWarning().noquote() << "Zoho did not give the user signed in, HTTP status" << data.status;
            askIdentityAgainLater(signIn, [this]() { fetchUser(); });
            return;
        }
        const QJsonArray users = crm::jsonObject(data.body).value(QStringLiteral("users")).toArray();
        if (users.isEmpty()) return;
        const QJsonObject first = users.first().toObject();
        // The user signed in, by Zoho's id: whom the calls are written for.
        takeSessionAccount(first.value(QStringLiteral("id")).toVariant().toString().trimmed(), signIn);
        // The name can come under either key. The organization is passed on unchanged, since its
        // own request may have been answered first.
        const QJsonValue fullName = first.value(QStringLiteral("full_name"));
        setAccount(fullName.isString() ? fullName.toString() : crm::jsonText(first, QStringLiteral("name")),
                   mOrganizationName);
    });
}

// Brings back a stored session without the browser: secret store, then refreshAccessToken. It does
// nothing while a sign-in or renewal is running or the account is connected.
void ZohoCrmModel::retryConnection() {
    if (!isAvailable() || mBusy || mConnected) return;
    readStoredSecret([this](bool found, const QString &secret) {
        // Tested again because reading the secret store takes time, and the user may have clicked
        // Connect meanwhile.
        if (mBusy || mConnected) return;
        mRefreshToken = secret;
        if (!found) {
            setConnected(false);
            return;
        }
        refreshAccessToken();
    });
}

void ZohoCrmModel::disconnectAccount() {
    signOut({}, [this]() {
        // The search replies were cut off: the search is over.
        ++mDiallerSearchGeneration;
        // A late reply of the old search returns at its generation test, before it counts down, so
        // this zero is not lowered further.
        mDiallerSearchOutstanding = 0;
        setDiallerSearchBusy(false);
    });
}

// A start reads the provisioned settings first and renews afterwards. A stop ends the work in
// flight but leaves mConnected as it is, and the start path recognises such a kept connection by
// its idle timer.
void ZohoCrmModel::onCoreStartedChanged(bool started) {
    if (started) {
        // The broker and the client may be provisioned: the session is renewed with them, once they are read (a
        // provisioning that brings them later restarts the core, and they are read again then).
        loadConfiguration([this]() {
            // A connection kept across a stop of the core has lost its renewal: renew now.
            if (mConnected && !mRefreshTimer.isActive() && isAvailable())
                refreshAccessToken();
            else
                retryConnection();
        });
        return;
    }
    ++mConfigGeneration;
    setBusy(false);
    crm::abortPendingReplies(&mNetwork, this);
    // The renewal was cut off by the abort. Without this reset the next start could not renew.
    mRefreshing = false;
    mRefreshTimer.stop();
}

// Gives the spellings under which a number may be stored in the CRM, in the order they are
// searched. "01632960001" gives itself, "+441632960001" and "441632960001"; "+441632960001" gives
// itself, "441632960001" and "01632960001".
QStringList ZohoCrmModel::phoneCandidates(const QString &addressOrNumber) const {
    const QString number = normalizeNumber(addressOrNumber);
    // Too short to identify anybody. The empty list makes the callers skip the search without a
    // request.
    if (number.size() < 3) return {};
    QStringList candidates{number};
    const QString bare = QString(number).remove(QLatin1Char('+'));
    if (!bare.isEmpty() && !candidates.contains(bare)) candidates << bare;
    // Duplicates are left out because each spelling can cost one request per module.
    auto add = [&candidates](const QString &candidate) {
        if (!candidates.contains(candidate)) candidates << candidate;
    };
    // The same length limits as in ukTwin: "0123" stays as it is, while "01234" also gives
    // "+441234" and "441234".
    if (bare.startsWith(QLatin1Char('0')) && bare.size() > 4) {
        add(QStringLiteral("+44") + bare.mid(1));
        add(QStringLiteral("44") + bare.mid(1));
    } else if (bare.startsWith(QLatin1String("44")) && bare.size() > 5) {
        add(QStringLiteral("0") + bare.mid(2));
    }
    return candidates;
}

void ZohoCrmModel::lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched) {
    // The old match goes first, so it does not stay on display when this look-up ends early for
    // lack of a connection or of enough digits.
    clearMatch();
    mOpenRecordWhenMatched = openRecordWhenMatched;
    const quint64 generation = ++mLookupGeneration;
    if (!mConnected || !isAvailable()) return;
    const QStringList candidates = phoneCandidates(addressOrNumber);
    if (candidates.isEmpty()) return;
    // A later look-up or a cleared match makes this one's answer stale.
    searchByPhone(
            mNetwork, candidates, 0, 0, [this, generation]() { return generation == mLookupGeneration; },
            [this, generation, addressOrNumber](const PhoneSearchResult &result) {
                // The match was cleared at the start, so nothing is left to undo. A failed search
                // looks the same as no match here; findRecordOf does tell them apart.
                if (result.record.isEmpty()) return;
                setMatch(result.module, crm::jsonText(result.record, QStringLiteral("id")),
                         zohoRecordName(result.record), result.candidate, addressOrNumber);
                if (mOpenRecordWhenMatched) {
                    mOpenRecordWhenMatched = false;
                    // The page is opened from the event loop, after the handlers of setMatch have
                    // run. By then another look-up or clearMatch may have raised the number, and
                    // the page of the earlier match is not opened.
                    QTimer::singleShot(0, this, [this, generation]() {
                        if (generation == mLookupGeneration) openMatchedRecord();
                    });
                }
            });
}

// Makes one request at a time and calls itself with the next step: first number in Contacts, first
// number in Leads, second number in Contacts, and so on. Three spellings cost six requests at
// most. The callback done runs once at the first hit or at the end of the list, and not at all
// when wanted() turns false. The flag failed is carried along, so one broken search is still known
// at the end.
void ZohoCrmModel::searchByPhone(QNetworkAccessManager &network, const QStringList &candidates, int candidateIndex,
                                 int moduleIndex, std::function<bool()> wanted,
                                 std::function<void(const PhoneSearchResult &)> done, bool failed) {
    if (candidateIndex >= candidates.size()) {
        PhoneSearchResult none;
        none.failed = failed;
        done(none);
        return;
    }
    if (moduleIndex >= ZohoSearchModules.size()) {
        searchByPhone(network, candidates, candidateIndex + 1, 0, std::move(wanted), std::move(done), failed);
        return;
    }
    QUrl url(mApiDomain + QStringLiteral("/crm/v8/%1/search").arg(ZohoSearchModules.at(moduleIndex)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("phone"), candidates.at(candidateIndex));
    url.setQuery(query);
    QNetworkReply *reply = network.get(authorizedRequest(url));
    // The network manager is captured by reference and used again for the next step, so it must
    // live as long as the search. The callers pass members of this object, which is also the
    // context of the connection.
    connect(reply, &QNetworkReply::finished, this,
            [this, &network, reply, candidates, candidateIndex, moduleIndex, wanted, done, failed]() {
                const crm::ReplyData data = crm::takeReply(reply);
                if (!wanted()) return;
                const QJsonArray records = zohoData(data.body);
                // An answer without records (or a failed search) matches nothing: the next search is made.
                if (!data.ok() || records.isEmpty()) {
                    // The module index may now be past the end of the list; the next call sees
                    // that and goes on to the following number.
                    searchByPhone(network, candidates, candidateIndex, moduleIndex + 1, wanted, done,
                                  failed || !data.ok());
                    return;
                }
                PhoneSearchResult result;
                result.module = ZohoSearchModules.at(moduleIndex);
                // When several records share the number, the first one in Zoho's answer is taken.
                result.record = records.first().toObject();
                result.candidate = candidates.at(candidateIndex);
                done(result);
            });
}

void ZohoCrmModel::findRecordOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done) {
    // A look-up of this call alone, on the activities' network: no other look-up or search takes its answer.
    const QStringList candidates = phoneCandidates(activity.address);
    // Without a usable number a repeat would bring nothing new, so the look-up is reported as made
    // and the call keeps no record.
    if (candidates.isEmpty()) {
        done(true, activity);
        return;
    }
    searchByPhone(
            mActivityNetwork, candidates, 0, 0, []() { return true; },
            [activity, done](const PhoneSearchResult &result) {
                if (result.record.isEmpty()) {
                    // Nobody of that number, unless a search could not be made: the look-up is then to be made
                    // again.
                    done(!result.failed, activity);
                    return;
                }
                // The captured call is constant inside the handler, so the record is put into a
                // copy. The spelling that matched goes with it.
                crm::CallActivity found = activity;
                found.takeRecord(result.module, crm::jsonText(result.record, QStringLiteral("id")),
                                 zohoRecordName(result.record), result.candidate);
                done(true, found);
            });
}

void ZohoCrmModel::storePhoneName(const QString &phone, const QString &name) {
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    QString key = phone;
    key.remove(nonDigits);
    if (key.isEmpty()) return;
    // The name is stored under both spellings, so a later call finds it whichever way the number
    // arrives: "+44 1632 960001" becomes "441632960001", with the twin "01632960001". With two
    // groups that makes four entries.
    const QString twin = ukTwin(key);
    QSettings settings;
    for (const QString &group : {QStringLiteral("ZohoCrm/phoneNames"), QStringLiteral("CRM/phoneNames")}) {
        crm::rememberPhoneName(settings, group, key, name);
        if (!twin.isEmpty()) crm::rememberPhoneName(settings, group, twin, name);
    }
}

// Raising the number drops an answer still under way and also a record page that is waiting to be
// opened.
void ZohoCrmModel::clearMatch() {
    ++mLookupGeneration;
    clearMatchMembers();
}

bool ZohoCrmModel::openRecord(const MatchedRecord &record) {
    if (record.recordId.isEmpty()) return false;
    const QUrl url(crmWebHostForApiDomain(mApiDomain) + QStringLiteral("/crm/tab/") +
                           QString::fromLatin1(QUrl::toPercentEncoding(record.module)) + QLatin1Char('/') +
                           QString::fromLatin1(QUrl::toPercentEncoding(record.recordId)),
                   QUrl::TolerantMode);
    return Brevane::queueExternalUrl(url, {QStringLiteral("https")});
}

void ZohoCrmModel::searchDiallerContacts(const QString &query) {
    const QString text = query.trimmed();
    // A text that has become too short also empties the list, so results of the longer text do not
    // stay behind.
    if (!mConnected || !isAvailable() || text.size() < 3) {
        clearDiallerSearchResults();
        return;
    }
    const quint64 generation = ++mDiallerSearchGeneration;
    // One reply is expected per module. The count is set before the first request, and
    // handleDiallerSearchReply lowers it to learn when the search is over.
    mDiallerSearchOutstanding = ZohoSearchModules.size();
    setDiallerSearchResults({});
    setDiallerSearchBusy(true);
    for (const QString &module : ZohoSearchModules) {
        QUrl url(mApiDomain + QStringLiteral("/crm/v8/%1/search").arg(module));
        QUrlQuery items;
        items.addQueryItem(QStringLiteral("word"), text);
        // Ten records from each of two modules, with up to two numbers each, give at most 40
        // entries.
        items.addQueryItem(QStringLiteral("per_page"), QStringLiteral("10"));
        url.setQuery(items);
        QNetworkReply *reply = mNetwork.get(authorizedRequest(url));
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, generation, module]() { handleDiallerSearchReply(reply, generation, module); });
    }
}

void ZohoCrmModel::handleDiallerSearchReply(QNetworkReply *reply, quint64 generation, const QString &module) {
    const crm::ReplyData data = crm::takeReply(reply);
    // Must come before the count is lowered: an old reply would otherwise use up a place of the
    // current search and end its busy state early.
    if (generation != mDiallerSearchGeneration) return;
    if (data.ok()) {
        // The replies add to one list, in the order in which they arrive, so leads can stand
        // before contacts. The entries are collected in a copy and handed over once per reply.
        QVariantList results = mDiallerSearchResults;
        for (const QJsonValue &value : zohoData(data.body)) {
            const QJsonObject record = value.toObject();
            const QString name = zohoRecordName(record);
            const QString id = crm::jsonText(record, QStringLiteral("id"));
            // A record becomes one entry per number, so a person with a phone and a mobile appears
            // twice. One without either does not appear, as there is nothing to dial.
            for (const QString &field : {QStringLiteral("Phone"), QStringLiteral("Mobile")}) {
                const QString phone = crm::jsonText(record, field);
                if (phone.trimmed().isEmpty()) continue;
                const QVariantMap entry{{QStringLiteral("name"), name},
                                        {QStringLiteral("phone"), phone},
                                        {QStringLiteral("module"), module},
                                        {QStringLiteral("id"), id}};
                // All four values are compared. The same number in both fields of a record is
                // listed once, while two records that share a number both stay.
                if (!results.contains(entry)) results << entry;
            }
        }
        setDiallerSearchResults(results);
    }
    // A failed reply is counted too; otherwise the busy state would last after one module failed.
    if (--mDiallerSearchOutstanding <= 0) {
        mDiallerSearchOutstanding = 0;
        setDiallerSearchBusy(false);
    }
}

void ZohoCrmModel::clearDiallerSearchResults() {
    // Answers still under way become stale, so they cannot fill the list again after it was
    // emptied.
    ++mDiallerSearchGeneration;
    mDiallerSearchOutstanding = 0;
    resetDiallerSearch(false);
}

bool ZohoCrmModel::readyToLogCalls() { return mConnected && isAvailable() && !mApiDomain.isEmpty(); }

bool ZohoCrmModel::logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) {
    // A call is taken when a record is matched and it lasted at least one second, so an unanswered
    // call of zero seconds is not logged.
    if (!mConnected || !isAvailable() || mMatchedRecordId.isEmpty() || durationSeconds < 1 || mApiDomain.isEmpty())
        return false;
    mCallLog->add(activityOfCall(QString(), incoming, agentDisplayName, durationSeconds));
    // True means the call was handed to the call log, not that Zoho has it. A later failure shows
    // up in the error text set by writeCallActivity.
    return true;
}

// Sends one call to Zoho and remembers it locally, so that AI insights can be added to it later.
// Each way through the reply handler ends in one call of done, with an error text on failure.
void ZohoCrmModel::writeCallActivity(const crm::CallActivity &call, crm::CallLog::WriteDone done) {
    const bool incoming = call.incoming;
    const int durationSeconds = call.durationSeconds;
    const QString contact = call.name.isEmpty() ? tr("CRM contact") : call.name;
    const QString agent =
            call.agentDisplayName.trimmed().isEmpty() ? tr("Brevane user") : call.agentDisplayName.trimmed();
    // Left untranslated because Zoho compares it with its own list of values. It is also the first
    // argument of the description, and updateCallAiInsights reads the direction of an entry
    // without a stored one from that beginning.
    const QString callType = incoming ? QStringLiteral("Inbound") : QStringLiteral("Outbound");
    const QString subject =
            (incoming ? tr("Incoming Call From %1 answered by Agent %2") : tr("Outgoing Call To %1 made by Agent %2"))
                    .arg(contact, agent);
    // Rounded up to whole minutes: 61 seconds give 2 and are sent as "00:02", 3600 give 60 and
    // become "01:00". Zero seconds would give 0, so the next line raises that to 1.
    int minutes = (durationSeconds + 59) / 60;
    if (minutes < 1) minutes = 1;
    const QString duration = QStringLiteral("%1:%2")
                                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    const QDateTime started = call.started;
    // Holds the exact seconds that the rounded duration loses. updateCallAiInsights looks for
    // "Actual duration:" and the digits after it when an entry has no stored duration, so a change
    // of wording affects that search.
    const QString description = tr("%1 call with %2. Answered by %3. Actual duration: %4 seconds.")
                                        .arg(callType, contact, agent)
                                        .arg(durationSeconds);
    QJsonObject activity{
            {QStringLiteral("Subject"), subject},
            {QStringLiteral("Call_Type"), callType},
            // With its offset from UTC: a time without one is read in the CRM user's own zone.
            {QStringLiteral("Call_Start_Time"), started.toOffsetFromUtc(started.offsetFromUtc()).toString(Qt::ISODate)},
            {QStringLiteral("Call_Duration"), duration},
            {QStringLiteral("Description"), description},
            {QStringLiteral("Who_Id"),
             QJsonObject{{QStringLiteral("name"), contact}, {QStringLiteral("id"), call.recordId}}}};
    if (!incoming) activity.insert(QStringLiteral("Outbound_Call_Status"), QStringLiteral("Completed"));
    const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("data"), QJsonArray{activity}}}).toJson(QJsonDocument::Compact);
    QNetworkRequest request = authorizedRequest(QUrl(mApiDomain + QStringLiteral("/crm/v8/Calls")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = mActivityNetwork.post(request, body);
    // Copied because the handler runs after this method has returned, when the reference to the
    // call may no longer be valid.
    const QString phone = call.phone;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, subject, phone, description, started, durationSeconds, incoming, done]() {
                const crm::ReplyData data = crm::takeReply(reply);
                if (!data.ok()) {
                    qWarning().noquote() << "Zoho call log creation failed" << data.status << data.body;
                    const QString error = tr("Zoho could not create the call activity. Reconnect Zoho CRM to grant "
                                             "call logging access.");
                    setErrorText(error);
                    done(false, error);
                    return;
                }
                // Zoho reports the result for each record inside the body, so a good HTTP status
                // is not enough. The one record sent must come back with the status "success".
                const QJsonArray result = zohoData(data.body);
                const QJsonObject first = result.isEmpty() ? QJsonObject() : result.first().toObject();
                if (result.isEmpty() || crm::jsonText(first, QStringLiteral("status")) != QLatin1String("success")) {
                    qWarning().noquote() << "Zoho call log creation returned an error for" << subject << data.body;
                    const QString error = tr("Zoho returned an error while creating the call activity.");
                    setErrorText(error);
                    done(false, error);
                    return;
                }
                const QString id =
                        crm::jsonText(first.value(QStringLiteral("details")).toObject(), QStringLiteral("id"));
                storeCallActivity(id, phone, started, durationSeconds, incoming, description);
                setErrorText(QString());
                qInfo().noquote() << "Zoho call activity created:" << subject;
                done(true, QString());
            });
}

void ZohoCrmModel::storeCallActivity(const QString &activityId, const QString &phone, const QDateTime &started,
                                     int durationSeconds, bool incoming, const QString &description) {
    // The id is the key for later updates. Without it the call is in Zoho but cannot be extended
    // with insights.
    if (activityId.isEmpty()) return;
    QSettings settings;
    settings.beginGroup(ZohoCallActivities + QLatin1Char('/') + activityId);
    settings.setValue(QStringLiteral("phone"), normalizeNumber(phone));
    settings.setValue(QStringLiteral("started"), started);
    settings.setValue(QStringLiteral("durationSeconds"), durationSeconds);
    settings.setValue(QStringLiteral("incoming"), incoming);
    settings.setValue(QStringLiteral("description"), description);
    // The logged text, kept apart so that new AI insights replace earlier ones instead of following them.
    settings.setValue(QStringLiteral("callDescription"), description);
    settings.endGroup();
    // Called after endGroup, because QSettings would take the full path as relative to a group
    // that is still open.
    crm::forgetOldCallActivities(settings, ZohoCallActivities);
}

// Adds a summary and transcript to a call logged earlier. The recording carries no Zoho id, so the
// call is chosen among the stored ones by number, direction, start time and duration. True means
// that an update was sent; its result arrives later and is shown when reportErrors is set.
bool ZohoCrmModel::updateCallAiInsights(const QString &phone, const QDateTime &started, int durationSeconds,
                                        bool incoming, const QString &transcript, const QString &summary,
                                        bool reportErrors) {
    if (!mConnected || !isAvailable() || mApiDomain.isEmpty() || !started.isValid() ||
        (transcript.trimmed().isEmpty() && summary.trimmed().isEmpty()))
        return false;
    const QString wanted = normalizeNumber(phone);
    qint64 bestScore = std::numeric_limits<qint64>::max();
    QString bestId;
    QString bestDescription;
    QSettings settings;
    crm::forgetOldCallActivities(settings, ZohoCallActivities);
    settings.beginGroup(ZohoCallActivities);
    const QStringList ids = settings.childGroups();
    static const QRegularExpression actualDuration(QStringLiteral("Actual duration:\\s*(\\d+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString &id : ids) {
        settings.beginGroup(id);
        const QString stored = normalizeNumber(settings.value(QStringLiteral("phone")).toString());
        const QDateTime storedStart = settings.value(QStringLiteral("started")).toDateTime();
        const QString description = settings.value(QStringLiteral("description")).toString();
        // An entry without the separate call text falls back to its description.
        const QString callDescription = settings.value(QStringLiteral("callDescription"), description).toString();
        // -1 marks an entry without a stored duration. Its description is then searched, and
        // "Actual duration: 75 seconds." gives 75.
        int storedDuration = settings.value(QStringLiteral("durationSeconds"), -1).toInt();
        if (storedDuration < 0) {
            const QRegularExpressionMatch match = actualDuration.match(description);
            if (match.hasMatch()) storedDuration = match.captured(1).toInt();
        }
        const bool storedIncoming = settings.contains(QStringLiteral("incoming"))
                                            ? settings.value(QStringLiteral("incoming")).toBool()
                                            : description.startsWith(QLatin1String("Inbound"), Qt::CaseInsensitive);
        // The group is closed before the tests below, since leaving the loop pass with it open
        // would nest the next id inside this one.
        settings.endGroup();
        const QString a = QString(wanted).remove(QLatin1Char('+'));
        const QString b = QString(stored).remove(QLatin1Char('+'));
        // Equal without the plus sign, or equal once a leading 0 is read as 44: "01632960001"
        // matches "441632960001". Two empty numbers do not match, so withheld callers are not
        // mixed up.
        const bool phonesMatch = !a.isEmpty() && !b.isEmpty() &&
                                 (a == b || (a.startsWith(QLatin1Char('0')) && QStringLiteral("44") + a.mid(1) == b) ||
                                  (b.startsWith(QLatin1Char('0')) && QStringLiteral("44") + b.mid(1) == a));
        if (!phonesMatch || !storedStart.isValid()) continue;
        const qint64 dt = std::abs(storedStart.secsTo(started));
        if (dt > AiMatchWindowSeconds || storedIncoming != incoming) continue;
        // When either duration is unknown the difference counts as 60 seconds, so such an entry
        // can still be chosen but loses against one whose duration is close.
        const qint64 diff = storedDuration >= 0 && durationSeconds >= 0
                                    ? std::abs(qint64(storedDuration) - qint64(durationSeconds))
                                    : 60;
        // Duration weighs far more than start time. An entry that starts 10 seconds off and is 2
        // seconds longer scores 10 + 1800 = 1810; one that starts 300 seconds off with equal
        // duration scores 300 and wins. On a tie the entry read first stays.
        const qint64 score = dt + 900 * diff;
        if (score < bestScore) {
            bestScore = score;
            bestId = id;
            bestDescription = callDescription;
        }
    }
    settings.endGroup();
    if (bestId.isEmpty()) {
        qInfo().noquote() << "No locally tracked Zoho call activity matched AI recording" << wanted << started;
        if (reportErrors) setErrorText(tr("The matching Zoho call activity could not be found for these AI insights."));
        return false;
    }
    // The description is built anew from the plain call text, so a second run replaces earlier
    // insights. Empty parts are left out and bring no blank lines.
    QStringList parts;
    if (!bestDescription.trimmed().isEmpty()) parts << bestDescription.trimmed();
    if (!summary.trimmed().isEmpty()) parts << tr("AI Summary\n%1").arg(summary.trimmed());
    if (!transcript.trimmed().isEmpty()) parts << tr("Transcript\n%1").arg(transcript.trimmed());
    const QString newDescription = parts.join(QStringLiteral("\n\n"));
    const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("data"),
                                       QJsonArray{QJsonObject{{QStringLiteral("id"), bestId},
                                                              {QStringLiteral("Description"), newDescription}}}}})
                    .toJson(QJsonDocument::Compact);
    // The id travels in the body and not in the address, and just the description is sent, so the
    // other fields of the call are not part of this update.
    QNetworkRequest request = authorizedRequest(QUrl(mApiDomain + QStringLiteral("/crm/v8/Calls")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = mActivityNetwork.put(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, bestId, newDescription, reportErrors]() {
        const crm::ReplyData data = crm::takeReply(reply);
        const QJsonArray result = zohoData(data.body);
        const bool success =
                data.ok() && !result.isEmpty() &&
                crm::jsonText(result.first().toObject(), QStringLiteral("status")) == QLatin1String("success");
        if (!success) {
            qWarning().noquote() << "Zoho AI call insight update failed" << data.status << data.body;
            if (reportErrors)
                setErrorText(tr("Zoho could not save the AI summary. Reconnect Zoho CRM to grant call update "
                                "access."));
            return;
        }
        QSettings store;
        // The description is brought up to date while callDescription keeps the plain call text,
        // the base for the next update.
        store.setValue(QStringLiteral("ZohoCRM/CallActivities/%1/description").arg(bestId), newDescription);
        crm::keepSettingsPrivate(store);
        if (reportErrors) setErrorText(QString());
        qInfo().noquote() << "Zoho call activity updated with AI insights:" << bestId;
    });
    return true;
}
