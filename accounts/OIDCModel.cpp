/*
 * Runs one OpenID Connect sign-in in the user's browser and hands the resulting tokens to the SIP
 * core. Each step starts the next from a signal: discovery, browser redirect, code exchange, check
 * of the ID token's signature, then storing the tokens in the auth info. mFlow carries the values
 * from step to step, so each is set before the step that reads it. One timer bounds the wait for
 * the user, and replies arriving after mDone is set are dropped. The object serves a single
 * attempt: finish() emits finished(), which schedules its deletion.
 */
#include "accounts/OIDCModel.hpp"

#include "accounts/IdTokenSignature.hpp"
#include "accounts/OAuthHttpServerReplyHandler.hpp"
#include "accounts/OpenIdReplies.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"
#include "utils/Utils.hpp"

#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QAbstractOAuth>
#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QHash>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrlQuery>

DEFINE_ABSTRACT_OBJECT(OIDCModel)

namespace {

// Must stay equal to the literal context in the QT_TRANSLATE_NOOP calls below: those mark the keys
// for extraction, while this constant is what text() looks them up with.
constexpr const char *TranslationContext = "OIDCModel";
constexpr const char *DiscoveryPath = "/.well-known/openid-configuration";
// In OpenID Connect this scope asks for a refresh token. It is used only when the authorization
// server's address brings no scope of its own.
constexpr const char *DefaultScope = "offline_access";
// Each request to the provider ends by then (seconds, "[app] oidc_request_timeout"), whatever the sign-in's own time.
constexpr int DefaultRequestTimeoutSeconds = 30;

// English fallback for the message keys. A key used with text() but absent here, and from the
// loaded translations, is shown to the user as the raw key.
const QHash<QString, QString> &oidcEnglishTexts() {
    static const QHash<QString, QString> texts = {
            {"oidc_authentication_request_temporary_credentials_message", "Requesting temporary credentials"},
            {"oidc_authentication_request_authorization_message", "Requesting authorization"},
            {"oidc_authentication_request_token_message", "Requesting access token"},
            {"oidc_authentication_refresh_token_message", "Refreshing access token"},
            {"oidc_authentication_request_auth_message", "Requesting authorization from browser"},
            {"oidc_authentication_not_authenticated_message", "Not authenticated"},
            {"oidc_authentication_temporary_credentials_message", "Temporary credentials received"},
            {"oidc_authentication_granted_message", "Authentication granted"},
            {"oidc_authentication_refresh_message", "Refreshing token"},
            {"oidc_authentication_timeout_message", "Timeout: Not authenticated"},
            {"oidc_authentication_network_error", "Network error"},
            {"oidc_authentication_server_error", "Server error"},
            {"oidc_authentication_token_not_found_error", "OAuth token not found"},
            {"oidc_authentication_token_secret_not_found_error", "OAuth token secret not found"},
            {"oidc_authentication_callback_not_verified_error", "OAuth callback not verified"},
            {"oidc_authentication_empty_reply_error", "OIDC reply is empty!"},
            {"oidc_authentication_no_auth_found_in_config_error",
             "No authorization endpoint found in OpenID configuration"},
            {"oidc_authentication_no_token_found_in_config_error", "No token endpoint found in OpenID configuration"},
            {"oidc_authentication_insecure_endpoint_error", "The OpenID provider must be reached over https"},
            {"oidc_authentication_id_token_unverified_error",
             "The provider's ID token could not be verified: the sign-in is refused"},
            {"OAuthHttpServerReplyHandler is not listening", "OAuthHttpServerReplyHandler is not listening"},
    };
    return texts;
}

// The text of a key in the current language; English when no catalogue knows it.
QString text(const char *key) {
    // translate() gives the key itself back when no translation is loaded for it, so an unchanged
    // result means "not found" and leads to the English table.
    const QString translated = QCoreApplication::translate(TranslationContext, key);
    if (translated != QLatin1String(key)) return translated;
    return oidcEnglishTexts().value(QString::fromLatin1(key), translated);
}

// The URL alphabet uses '-' and '_' in place of '+' and '/', and the '=' padding is dropped, so
// the result can stand in a query without escaping. PKCE requires this same unpadded form for the
// challenge.
QByteArray base64Url(const QByteArray &bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Fills the array from the operating system's generator, which is fit for secrets; a seeded
// generator would make the verifier and the state predictable. bounded(256) yields 0 to 255, so
// every byte value can occur.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator->bounded(256));
    return bytes;
}

// Builds an application/x-www-form-urlencoded body, pairs in list order. Keys and values are both
// percent-encoded, so a value such as "a&b=c" travels as "a%26b%3Dc" and cannot split into further
// fields.
QByteArray formEncode(const QList<QPair<QString, QString>> &items) {
    QByteArray body;
    for (const auto &[key, value] : items) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// Gives the enumerator's name through Qt's meta-object, for the log only. A value the enumeration
// does not know comes out as its decimal number.
QString errorName(int error) {
    const QMetaObject &meta = QAbstractOAuth::staticMetaObject;
    const int index = meta.indexOfEnumerator("Error");
    const char *key = index >= 0 ? meta.enumerator(index).valueToKey(error) : nullptr;
    return key ? QString::fromLatin1(key) : QString::number(error);
}

} // namespace

// Does the whole set-up and starts discovery, so the creator can connect only after the first
// request is under way. Failures found in here are therefore reported through zero-delay timers. A
// missing core, configuration or auth info is tolerated, with defaults or empty values in its
// place.
OIDCModel::OIDCModel(const std::shared_ptr<talvio::AuthInfo> &authInfo, QObject *parent) : OpenIdSignIn(parent) {
    Thread::mustBeInTalvioThread(getClassName());
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto config = core ? core->getConfig() : nullptr;

    const int configuredPort = config ? config->getInt("app", "oidc_redirect_uri_port", 0) : 0;
    // Clamped before the narrowing cast, which would otherwise wrap: 70000 becomes 65535 rather
    // than 4464, and a negative value becomes 0, the system's choice.
    mPort = quint16(qBound(0, configuredPort, 65535));
    qDebug() << "OIDC Redirect URI Port set to [" << mPort << "]";

    // Kept on every road, so that a sign-in that cannot start still gives the core's request up.
    mAuthInfo = authInfo;
    mTimeoutTimer.setInterval(TimeoutMs);
    // The timer repeats, so onTimeout() has to stop it itself.
    mTimeoutTimer.setSingleShot(false);
    // The object deletes itself after finished(). Whoever keeps a pointer to it must let go of it
    // by then.
    connect(this, &OIDCModel::finished, this, &QObject::deleteLater);

    // Created before anything else of the flow, because without a listening port the browser's
    // redirect could not come back. As a child of this object, it is destroyed with it.
    mReplyHandler = new OAuthHttpServerReplyHandler(mPort, this);
    if (!mReplyHandler->isListening()) {
        qWarning().noquote() << log().arg("OAuthHttpServerReplyHandler is not listening on port") << mPort;
        // Reported from the event loop, once the creator has connected to this object.
        QTimer::singleShot(0, this, [this]() {
            Q_EMIT requestFailed(text(QT_TRANSLATE_NOOP("OIDCModel", "OAuthHttpServerReplyHandler is not listening")));
            abortCoreAuthentication();
            finish();
        });
        // On this road there is no network manager and the timer never starts; only the queued
        // report above is still to run.
        return;
    }
    connect(mReplyHandler, &QAbstractOAuthReplyHandler::callbackReceived, this, &OIDCModel::onAuthorizationCallback);

    // The address may carry "client_id" and "scope" in its query; both are read further down and
    // take precedence over the defaults.
    mAuthorizationServer = QUrl(authInfo ? Utils::fromCoreString(authInfo->getAuthorizationServer()) : QString());
    mFlow.authorizationUrl = mAuthorizationServer;
    // The provider is named by a SIP server's challenge: each of its replies is cut off once it passes the bound,
    // while it arrives, and each request has its own time-out.
    auto network = new BoundedNetworkAccessManager(this);
    network->setMaxReplyBytes(openid::MaxReplyBytes);
    const int timeoutSeconds = config ? config->getInt("app", "oidc_request_timeout", DefaultRequestTimeoutSeconds)
                                      : DefaultRequestTimeoutSeconds;
    // Kept between one second and the sign-in's own time-out: a configured 0 becomes 1, thus 1000
    // ms, and no request may be given longer than the whole sign-in.
    network->setRequestTimeoutMs(qBound(1, timeoutSeconds, TimeoutMs / 1000) * 1000);
    mFlow.networkAccessManager = network;

    const QUrlQuery serverQuery(mAuthorizationServer);
    // The client id comes from the server address's query first, then the configuration, then the
    // application's name. It must be settled before the secret is searched for, as the secret is
    // found by it.
    QString clientId =
            config ? Utils::fromCoreString(config->getString("app", "oidc_client_id",
                                                             Utils::toCoreString(QCoreApplication::applicationName())))
                   : QCoreApplication::applicationName();
    if (serverQuery.hasQueryItem("client_id")) clientId = serverQuery.queryItemValue("client_id", QUrl::FullyDecoded);
    mFlow.clientIdentifier = clientId;
    // The id is written to the auth info too, so that the stored credentials name the client the
    // tokens were issued to.
    if (authInfo) authInfo->setClientId(Utils::toCoreString(clientId));
    qInfo() << "OIDC Client ID set to [" << clientId << "]";

    // The secret is taken from the first auth info in the core's list with the same client id, and
    // the search stops there. When none matches, the shared key stays empty and the token request
    // goes out without client authentication.
    if (core) {
        for (const auto &info : core->getAuthInfoList()) {
            if (!info || Utils::fromCoreString(info->getClientId()) != clientId) continue;
            qInfo() << "AuthInfo found for client id [" << clientId << "]";
            qInfo() << "client secret found for client id [" << clientId << "]";
            mFlow.clientIdentifierSharedKey = Utils::fromCoreString(info->getClientSecret());
            break;
        }
    }

    if (serverQuery.hasQueryItem("scope")) {
        const QString scope = serverQuery.queryItemValue("scope", QUrl::FullyDecoded);
        // Repeated scopes are kept once, in order of first appearance: "openid profile openid"
        // gives "openid" and "profile".
        for (const QString &part : scope.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
            const QByteArray token = part.toUtf8();
            if (!mFlow.scopeTokens.contains(token)) mFlow.scopeTokens.append(token);
        }
    }
    if (mFlow.scopeTokens.isEmpty()) {
        mFlow.scopeTokens.append(DefaultScope);
        qDebug() << "No scope found in authorization URL, using default scope [" << DefaultScope << "]";
    }

    connect(&mTimeoutTimer, &QTimer::timeout, this, &OIDCModel::onTimeout);
    connect(mFlow.networkAccessManager, &QNetworkAccessManager::authenticationRequired, this,
            &OIDCModel::onAuthenticationRequested);
    mTimeoutTimer.start();
    Q_EMIT timeoutTimerStarted();
    // Only logs. Each request's own finished handler decides what a failure means for the sign-in.
    connect(mFlow.networkAccessManager, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
        if (reply->error() != QNetworkReply::NoError)
            qDebug().noquote() << log().arg("Request error: " + reply->errorString());
    });
    // Connected here, ahead of any connection the creator makes, so with direct connections
    // applyTokens() has already run when the creator's own slot sees authenticated().
    connect(this, &OIDCModel::authenticated, this, &OIDCModel::applyTokens);

    // Last on purpose: the handlers, the client id and the scopes have to be in place before the
    // first reply can arrive.
    startDiscovery();
}

// The body runs before QObject deletes the children, so the reply handler can still be closed
// here.
OIDCModel::~OIDCModel() {
    mTimeoutTimer.stop();
    if (mReplyHandler) mReplyHandler->close();
}

// -----------------------------------------------------------------------------
// Discovery.
// -----------------------------------------------------------------------------

void OIDCModel::startDiscovery() {
    QUrl url = mAuthorizationServer;
    // The well-known path is appended to the server's own path, not put in its place: "/realms/a"
    // becomes "/realms/a/.well-known/openid-configuration". A provider serving several realms on
    // one host depends on this.
    url.setPath(url.path() + DiscoveryPath);
    // Checked before any request leaves, so nothing is sent to an address that is refused.
    if (!openid::isAllowedEndpoint(url)) {
        qWarning().noquote() << log().arg("Authorization server is not an https address: " +
                                          url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
        // The constructor calls this method, so a signal emitted right now would find no receiver.
        // With this object as context, the call is dropped if the object is destroyed first.
        QTimer::singleShot(0, this, [this]() {
            stopTimeoutTimer();
            Q_EMIT requestFailed(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_insecure_endpoint_error")));
            finish();
        });
        return;
    }
    QNetworkRequest request(url);
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = mFlow.networkAccessManager->get(request);
    connect(reply, &QNetworkReply::finished, this, &OIDCModel::onOpenIdConfigurationReceived);
}

// Common end of the discovery failures: the warning goes to the log, the translated key to the
// user. The object is done afterwards, so callers return at once.
void OIDCModel::failDiscovery(const QString &warning, const char *errorKey) {
    qWarning().noquote() << log().arg(warning);
    Q_EMIT requestFailed(text(errorKey));
    finish();
}

void OIDCModel::onOpenIdConfigurationReceived() {
    // The reply is found through sender(), so this works only as a slot of the reply's own signal;
    // a direct call finds no reply and does nothing.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply) return;
    reply->deleteLater();
    // Checked after deleteLater(), so a reply that comes too late is still released.
    if (mDone) return;
    QByteArray body;
    if (!readReply(reply, body))
        return failDiscovery("Reply is empty", QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_empty_reply_error"));
    qDebug().noquote() << log().arg("Reply :" + QString::fromUtf8(body));
    const openid::Discovery discovery = openid::readDiscovery(body, mAuthorizationServer);
    // The problem text is meant for the log, while errorKey is a message key that failDiscovery()
    // translates.
    if (!discovery.problem.isEmpty()) return failDiscovery(discovery.problem, discovery.errorKey);
    mFlow.authorizationUrl = discovery.authorizationUrl;
    mFlow.tokenUrl = discovery.tokenUrl;
    mFlow.keysUrl = discovery.keysUrl;
    // The issuer the tokens must name. A provider whose document names another issuer than the address asked is not
    // the one its tokens would prove: none of them is taken for who signed in, and no ID token is handed over.
    mFlow.issuer = discovery.issuer;
    // An empty issuer does not end the sign-in. The flow goes on and the claims are judged once
    // the tokens are there.
    if (mFlow.issuer.isEmpty())
        qWarning().noquote() << log().arg("The provider's document names another issuer than its address (" +
                                          discovery.documentIssuer + "): its tokens are not taken as proof");
    // Stored before the user is sent to the browser, so the auth info already names the token
    // endpoint when the tokens are added to it.
    if (mAuthInfo) mAuthInfo->setTokenEndpointUri(Utils::toCoreString(discovery.tokenUrl.toString()));
    grant();
}

// Returns true only for a complete reply without error. The body is filled even when the result is
// false, and onTokenReply() relies on that to read the error code of a 4xx answer.
bool OIDCModel::readReply(QNetworkReply *reply, QByteArray &body) {
    // A reply aborted once it passed the bound or its time ends with an error, and what it held is not used.
    body = reply->read(openid::MaxReplyBytes + 1);
    // One byte more than the bound was asked for, so that an oversized body shows: exactly
    // MaxReplyBytes is accepted, MaxReplyBytes + 1 is refused.
    return reply->error() == QNetworkReply::NoError && body.size() <= openid::MaxReplyBytes;
}

// -----------------------------------------------------------------------------
// Authorization-code flow.
// -----------------------------------------------------------------------------

void OIDCModel::grant() {
    // PKCE (S256) and a state value of our own: only the browser that received this URL can complete the flow.
    mFlow.codeVerifier = base64Url(randomBytes(32));
    // 16 random bytes make 22 characters. onAuthorizationCallback() compares the redirect with
    // this value and ignores redirects as long as it is empty, so it has to be set before the
    // browser opens.
    mFlow.state = QString::fromLatin1(base64Url(randomBytes(16)));
    // The hash is taken over the verifier's base64url text (43 characters for 32 bytes), not over
    // the raw bytes, because that text is what the token request later sends and the provider
    // hashes.
    const QByteArray challenge = base64Url(QCryptographicHash::hash(mFlow.codeVerifier, QCryptographicHash::Sha256));

    QList<QByteArray> scopes = mFlow.scopeTokens;
    QUrl url = mFlow.authorizationUrl;
    // Starts from the endpoint's existing query, so parameters the provider put into its own
    // address are kept.
    QUrlQuery query(url);
    query.addQueryItem("application_type", "native");
    // QUrlQuery expects values that are already encoded, so free text is percent-encoded first: an
    // id "a&b" would otherwise end at the '&'. The challenge and the state need none of this,
    // being base64url.
    query.addQueryItem("client_id", QString::fromUtf8(QUrl::toPercentEncoding(mFlow.clientIdentifier)));
    query.addQueryItem("code_challenge", QString::fromLatin1(challenge));
    query.addQueryItem("code_challenge_method", "S256");
    query.addQueryItem("redirect_uri", QString::fromUtf8(QUrl::toPercentEncoding(mReplyHandler->callback())));
    query.addQueryItem("response_type", "code");
    // Scopes form one space-separated value, so "openid" and "profile" are sent as
    // "openid%20profile".
    query.addQueryItem("scope", QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(scopes.join(' ')))));
    query.addQueryItem("state", mFlow.state);
    url.setQuery(query);
    onStage(Stage::RequestingAuthorization);
    onAuthorizeWithBrowser(url);
}

// Only tells the user which step has begun; neither the timer nor mFlow changes here.
void OIDCModel::onStage(Stage stage) {
    switch (stage) {
        case Stage::RequestingAuthorization:
            Q_EMIT statusChanged(
                    text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_request_authorization_message")));
            break;
        case Stage::RequestingAccessToken:
            Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_request_token_message")));
            break;
        case Stage::RefreshingAccessToken:
            Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_refresh_token_message")));
            break;
    }
}

void OIDCModel::onAuthorizeWithBrowser(const QUrl &url) {
    Thread::mustBeInTalvioThread(sFunctionName);
    // The request's query (client id, PKCE challenge, state) stays out of the log: the endpoint is enough.
    qDebug() << "Browser authentication url : "
             << url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_request_auth_message")));
    // Starting a running timer begins its interval anew, so the user gets the full time from the
    // moment the browser opens, not what discovery left of it.
    mTimeoutTimer.start();
    Q_EMIT timeoutTimerStarted();
    // The desktop services belong to the application's thread.
    QObject *context = QCoreApplication::instance();
    // Called from another thread, invokeMethod() queues the lambda on the application's thread.
    // The URL is captured by value because the call may run after this method has returned.
    if (context)
        QMetaObject::invokeMethod(context, [url]() { QDesktopServices::openUrl(url); });
    else
        QDesktopServices::openUrl(url);
}

// Takes at most one redirect, and only while the sign-in is open. The state is compared before the
// error is looked at, so a refusal without the right state cannot end the sign-in either.
void OIDCModel::onAuthorizationCallback(const QVariantMap &data) {
    if (mDone || mFlow.callbackTaken || mFlow.state.isEmpty()) return;
    const QString code = data.value("code").toString();
    const QString error = data.value("error").toString();
    const QString state = data.value("state").toString();
    // Requests of the browser that carry nothing of the flow (an icon, say) are not a redirect.
    if (code.isEmpty() && error.isEmpty() && state.isEmpty()) return;
    // A request that does not carry this sign-in's state was not sent by the provider for it (another program or
    // page can reach the loopback port): it is ignored, and the sign-in keeps waiting until its time-out.
    if (state != mFlow.state) {
        qWarning().noquote() << log().arg("Authorization callback with a state that is not ours, ignored");
        return;
    }
    // Set before the code is used, so a page reloaded in the browser does not send the same code a
    // second time; an authorization code is good for one exchange.
    mFlow.callbackTaken = true;
    if (!error.isEmpty()) {
        qWarning().noquote() << log().arg("Authorization refused by the provider: " + error);
        return onFlowRequestFailed(int(QAbstractOAuth::Error::ServerError));
    }
    // The state was right but the redirect brought neither a code nor an error, so there is
    // nothing to exchange.
    if (code.isEmpty()) return onFlowRequestFailed(int(QAbstractOAuth::Error::OAuthTokenNotFoundError));
    onFlowStatusChanged(FlowStatus::TemporaryCredentialsReceived);
    requestAccessToken(code);
}

// Exchanges the authorization code for tokens; the answer goes to onTokenReply().
void OIDCModel::requestAccessToken(const QString &code) {
    onStage(Stage::RequestingAccessToken);
    QNetworkRequest request(mFlow.tokenUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "application/json");
    // Redirects are not followed, so the code, the verifier and the client secret stay with the
    // discovered endpoint. A 3xx answer reaches onTokenReply() as it is and counts as a server
    // error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Both parts are percent-encoded before being joined, which leaves one bare ':' as the
    // separator: an id "a:b" is sent as "a%3Ab". Without a shared key, the client is named only by
    // client_id in the body.
    if (!mFlow.clientIdentifierSharedKey.isEmpty()) {
        // Client authentication (HTTP Basic), sent to the discovered token endpoint only.
        const QByteArray credentials = QUrl::toPercentEncoding(mFlow.clientIdentifier) + ':' +
                                       QUrl::toPercentEncoding(mFlow.clientIdentifierSharedKey);
        request.setRawHeader("Authorization", "Basic " + credentials.toBase64());
    }
    // The redirect URI must be the one grant() sent, and the verifier the one its challenge was
    // made from; otherwise the provider refuses the code. Both are read from the same sources as
    // there.
    const QByteArray body = formEncode({{"grant_type", "authorization_code"},
                                        {"code", code},
                                        {"redirect_uri", mReplyHandler->callback()},
                                        {"client_id", mFlow.clientIdentifier},
                                        {"code_verifier", QString::fromLatin1(mFlow.codeVerifier)},
                                        {"application_type", "native"}});
    QNetworkReply *reply = mFlow.networkAccessManager->post(request, body);
    // This object is the context of the connection, so the lambda cannot run once it is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { onTokenReply(reply); });
}

// The order of the checks matters: the HTTP status comes before completeness, because Qt also
// flags a 4xx or 5xx answer as an error, and testing that first would report a provider's refusal
// as a network error.
void OIDCModel::onTokenReply(QNetworkReply *reply) {
    reply->deleteLater();
    if (mDone) return;
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray body;
    const bool whole = readReply(reply, body);
    // A missing status attribute converts to 0, meaning no HTTP answer came at all.
    if (httpStatus == 0) return onFlowRequestFailed(int(QAbstractOAuth::Error::NetworkError));
    if (httpStatus < 200 || httpStatus >= 300) {
        // The error code only: descriptions may repeat what was sent.
        qWarning().noquote() << log().arg(
                QStringLiteral("Token endpoint answered %1 %2").arg(httpStatus).arg(openid::tokenError(body)));
        return onFlowRequestFailed(int(QAbstractOAuth::Error::ServerError));
    }
    // An answer cut off (too large, or too late) is no answer.
    if (!whole) return onFlowRequestFailed(int(QAbstractOAuth::Error::NetworkError));
    const openid::Tokens tokens = openid::readTokens(body);
    // The access token is required even when an ID token came with the answer.
    if (tokens.accessToken.isEmpty()) return onFlowRequestFailed(int(QAbstractOAuth::Error::OAuthTokenNotFoundError));
    mFlow.token = tokens.accessToken;
    mFlow.idToken = tokens.idToken;
    mFlow.refreshToken = tokens.refreshToken;
    // The lifetime is turned into a point in time on arrival: 3600 received at 12:00 UTC gives
    // 13:00. Without a positive lifetime the date is left invalid, which applyTokens() turns into
    // 0.
    mFlow.expirationAt = tokens.expiresIn > 0 ? QDateTime::currentDateTimeUtc().addSecs(tokens.expiresIn) : QDateTime();
    mFlow.refreshExpiresIn = tokens.refreshExpiresIn;
    verifyIdToken();
}

void OIDCModel::verifyIdToken() {
    // The ID token counts (as a bearer, for its claims) only once its signature is found to be the provider's, by
    // the keys the provider publishes.
    mFlow.idTokenVerified = false;
    // Without an ID token, or without keys to check it, the sign-in is still granted. The flag
    // stays false, and selectBearerToken() decides whether the access token is enough.
    if (mFlow.idToken.isEmpty()) return onFlowStatusChanged(FlowStatus::Granted);
    if (!mFlow.keysUrl.isValid()) {
        qWarning().noquote() << log().arg("The provider publishes no keys: its ID token cannot be checked");
        return onFlowStatusChanged(FlowStatus::Granted);
    }
    QNetworkRequest request(mFlow.keysUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = mFlow.networkAccessManager->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply]() {
        reply->deleteLater();
        if (mDone) return;
        QByteArray body;
        // An empty problem text means the signature holds. Keys that cannot be read count as a
        // problem, so the token is never taken unchecked.
        const QString problem = !readReply(reply, body)
                                        ? QStringLiteral("the provider's keys could not be read")
                                        : idTokenSignatureProblem(mFlow.idToken.toLatin1(), openid::readKeySet(body));
        mFlow.idTokenVerified = problem.isEmpty();
        if (!mFlow.idTokenVerified) qWarning().noquote() << log().arg("ID token not taken: " + problem);
        // Reached with either outcome: a bad signature withholds the ID token but does not fail
        // the flow at this point.
        onFlowStatusChanged(FlowStatus::Granted);
    });
}

// Answers an HTTP authentication challenge. Returning without filling the authenticator leaves the
// request without credentials, so it ends with an authentication error that the reply's own
// handler deals with.
void OIDCModel::onAuthenticationRequested(QNetworkReply *reply, QAuthenticator *authenticator) {
    qInfo() << "authenticationRequired  url ["
            << reply->url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo) << "]";
    // Client credentials go to the discovered token endpoint only, and only once per request.
    if (reply->url() != mFlow.tokenUrl || reply->property("oidcClientAuthenticated").toBool()) return;
    if (mFlow.clientIdentifierSharedKey.isEmpty()) {
        qWarning().noquote() << log().arg("client secret not found for client id [") + mFlow.clientIdentifier + "]";
        return;
    }
    // Qt emits the signal again when the credentials are rejected. The mark on the reply makes the
    // second call return empty-handed instead of offering the same pair over and over.
    reply->setProperty("oidcClientAuthenticated", true);
    authenticator->setUser(mFlow.clientIdentifier);
    authenticator->setPassword(mFlow.clientIdentifierSharedKey);
}

void OIDCModel::onFlowStatusChanged(FlowStatus status) {
    switch (status) {
        case FlowStatus::NotAuthenticated:
            stopTimeoutTimer();
            Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_not_authenticated_message")));
            finish();
            break;
        case FlowStatus::TemporaryCredentialsReceived:
            Q_EMIT statusChanged(
                    text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_temporary_credentials_message")));
            break;
        case FlowStatus::Granted:
            // The user's part is over, so the timer stops before authenticated() is emitted. That
            // signal runs applyTokens(), which finishes the sign-in before control comes back
            // here.
            stopTimeoutTimer();
            Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_granted_message")));
            Q_EMIT authenticated();
            break;
        case FlowStatus::RefreshingToken:
            Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_refresh_message")));
            break;
    }
}

// Ends the flow for a failure after discovery. An error without a message of its own is only
// logged: requestFailed() is not emitted for it, but finished() still is.
void OIDCModel::onFlowRequestFailed(int error) {
    stopTimeoutTimer();
    qWarning().noquote() << log().arg("RequestFailed:") << errorName(error);
    const char *key = nullptr;
    switch (QAbstractOAuth::Error(error)) {
        case QAbstractOAuth::Error::NetworkError:
            key = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_network_error");
            break;
        case QAbstractOAuth::Error::ServerError:
            key = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_server_error");
            break;
        case QAbstractOAuth::Error::OAuthTokenNotFoundError:
            key = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_token_not_found_error");
            break;
        case QAbstractOAuth::Error::OAuthTokenSecretNotFoundError:
            key = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_token_secret_not_found_error");
            break;
        case QAbstractOAuth::Error::OAuthCallbackNotVerified:
            key = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_callback_not_verified_error");
            break;
        default:
            break;
    }
    if (key) Q_EMIT requestFailed(text(key));
    finish();
}

// -----------------------------------------------------------------------------
// Tokens.
// -----------------------------------------------------------------------------

QString OIDCModel::selectBearerToken() const {
    // Picks the token given to the SIP core. The access token is the default, also when
    // "oidc_use_id_token" is set but no ID token came. An empty result means an ID token was
    // wanted and did not pass, and there is no falling back to the access token then.
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    const bool useIdToken = core && core->getConfig() && core->getConfig()->getBool("app", "oidc_use_id_token", false);
    if (!useIdToken || mFlow.idToken.isEmpty()) return mFlow.token;
    // An ID token is a bearer only when it is the provider's (its signature), of the discovered issuer, meant for this
    // client and valid now: nothing is handed over otherwise.
    if (!mFlow.idTokenVerified) return QString();
    // The argument true says that these are an ID token's claims; usernameFromTokens() passes
    // false for an access token.
    const QString problem = openid::claimsProblem(openid::jwtClaims(mFlow.idToken), mFlow.issuer,
                                                  mFlow.clientIdentifier, true, QDateTime::currentSecsSinceEpoch());
    if (problem.isEmpty()) return mFlow.idToken;
    qWarning().noquote() << log().arg("ID token not handed over: " + problem);
    return QString();
}

QString OIDCModel::usernameFromTokens(const QString &bearer) const {
    // The token handed to the SIP core first, then the other one: the access token came straight from the token
    // endpoint over https, in answer to this sign-in's code and verifier; the ID token counts only once its signature
    // was found to be the provider's.
    QList<QPair<QString, bool>> tokens{{bearer, bearer == mFlow.idToken && !mFlow.idToken.isEmpty()}};
    // The second candidate is whichever token is not the bearer. The flag beside each token tells
    // claimsProblem() which kind it is judging.
    if (bearer == mFlow.idToken)
        tokens.append({mFlow.token, false});
    else if (mFlow.idTokenVerified)
        tokens.append({mFlow.idToken, true});
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const auto &[token, idToken] : tokens) {
        const QJsonObject claims = openid::jwtClaims(token);
        // "preferred_username" wins over "username". A token with neither is passed over: if the
        // access token holds no name and the verified ID token says "alice", the result is
        // "alice".
        QString username = claims.value("preferred_username").toString();
        if (username.isEmpty()) username = claims.value("username").toString();
        if (username.isEmpty()) continue;
        const QString problem = openid::claimsProblem(claims, mFlow.issuer, mFlow.clientIdentifier, idToken, now);
        // A name counts only if its own token's claims pass; otherwise the next token is tried,
        // and an empty string is returned when none is left.
        if (problem.isEmpty()) return username;
        qWarning().noquote() << log().arg(
                QStringLiteral("User name of the %1 not taken: %2")
                        .arg(idToken ? QStringLiteral("ID token") : QStringLiteral("access token"), problem));
    }
    return QString();
}

void OIDCModel::applyTokens() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // An unknown expiry becomes 0 in both values, rather than a number computed from an invalid
    // date.
    const qint64 seconds = mFlow.expirationAt.isValid() ? now.secsTo(mFlow.expirationAt) : 0;
    const qint64 expiration = mFlow.expirationAt.isValid() ? mFlow.expirationAt.toSecsSinceEpoch() : 0;
    qDebug() << "Authenticated for " << seconds << "s";

    auto factory = talvio::Factory::get();
    const QString bearer = selectBearerToken();
    // Tested before the auth info gets any token, so a refused sign-in leaves its access token,
    // refresh token and user name as they were.
    if (bearer.isEmpty()) {
        Q_EMIT requestFailed(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_id_token_unverified_error")));
        finish();
        return;
    }
    if (mAuthInfo) {
        mAuthInfo->setAccessToken(factory->createBearerToken(Utils::toCoreString(bearer), expiration));
        // A missing name does not stop the sign-in: the tokens are stored and the auth info keeps
        // the user name it had.
        const QString username = usernameFromTokens(bearer);
        if (username.isEmpty())
            qWarning() << "Username not found in bearer access token, account removal could failed";
        else {
            // The user name (often the user's e-mail address) is personal data: the log says only that it came.
            qDebug() << "Username found in bearer access token, set in authInfo";
            mAuthInfo->setUsername(Utils::toCoreString(username));
        }
        if (mFlow.refreshToken.isEmpty())
            qWarning().noquote() << log().arg("No refresh token found");
        else {
            // The refresh token's own lifetime when the provider gives one; otherwise none is known (0).
            const qint64 refreshExpiration =
                    mFlow.refreshExpiresIn > 0 ? now.addSecs(mFlow.refreshExpiresIn).toSecsSinceEpoch() : 0;
            mAuthInfo->setRefreshToken(
                    factory->createBearerToken(Utils::toCoreString(mFlow.refreshToken), refreshExpiration));
        }
    }
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    // The auth info is added only after its tokens and name are set, so the core never receives a
    // half-filled one from here; saving comes after adding, so that the new tokens are part of
    // what is written.
    if (core && mAuthInfo) {
        core->addAuthInfo(mAuthInfo);
        // The tokens of the sign-in on disk at once, as a typed password.
        coreModel->saveAppliedConfiguration();
    }
    if (coreModel) Q_EMIT coreModel->bearerAccountAdded();
    finish();
}

// -----------------------------------------------------------------------------
// Time-out and end.
// -----------------------------------------------------------------------------

bool OIDCModel::isTimeoutTimerActive() const { return mTimeoutTimer.isActive(); }

// In milliseconds; QTimer gives -1 while the timer is not running.
int OIDCModel::getRemainingTimeBeforeTimeout() const { return mTimeoutTimer.remainingTime(); }

void OIDCModel::stopTimeoutTimer() {
    mTimeoutTimer.stop();
    Q_EMIT timeoutTimerStopped();
}

// Stops the repeating timer first, then closes the port so that a late redirect finds no listener,
// and gives up the core's pending request before the end is announced.
void OIDCModel::onTimeout() {
    qWarning().noquote() << log().arg("Timeout reached for OpenID connection.");
    mTimeoutTimer.stop();
    closeReplyHandler();
    abortCoreAuthentication();
    Q_EMIT timeoutTimerStopped();
    Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_timeout_message")));
    finish();
}

// The same ending as onTimeout(), but asked for by a caller instead of the timer, for instance
// when the user cancels.
void OIDCModel::forceTimeout() {
    qInfo().noquote() << log().arg("Froce timeout for OpenID connection.");
    stopTimeoutTimer();
    closeReplyHandler();
    abortCoreAuthentication();
    Q_EMIT statusChanged(text(QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_timeout_message")));
    finish();
}

void OIDCModel::closeReplyHandler() {
    if (mReplyHandler) mReplyHandler->close();
}

void OIDCModel::abortCoreAuthentication() {
    if (mAborted) return;
    // Set even when there is no core or auth info to abort with, so the core is asked at most
    // once, whichever endings are reached.
    mAborted = true;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (core && mAuthInfo) core->abortAuthentication(mAuthInfo);
}

void OIDCModel::finish() {
    // Later answers of the provider or the browser are ignored; the object goes on the next loop turn. An ending
    // reached twice (a failure followed by the time-out, say) is reported once.
    if (mDone) return;
    // Set before the port is closed and the signal emitted, so a slot that leads back into
    // finish() returns at once.
    mDone = true;
    // Closed before finished() goes out, so a fixed port is no longer held when a listener starts
    // the next sign-in.
    closeReplyHandler();
    Q_EMIT finished();
}
