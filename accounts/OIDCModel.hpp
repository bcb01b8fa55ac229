#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/OpenIdSignIn.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <memory>

QT_BEGIN_NAMESPACE
class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
QT_END_NAMESPACE

namespace talvio {
class AuthInfo;
} // namespace talvio

class OAuthHttpServerReplyHandler;

// One OpenID Connect sign-in, on the SIP-core thread: discovery document, authorization-code flow in the system
// browser with a loopback redirect (PKCE S256; a redirect without this sign-in's state is ignored), tokens handed to
// the SIP core's auth info, the user name taken from a token of the provider's issuer meant for this client. Each
// reply of the provider is bounded while it arrives and each request has its own time-out (openid::MaxReplyBytes,
// "[app] oidc_request_timeout" seconds, 30 by default). The
// object deletes itself after finished. Its timer, failure and end are those of OpenIdSignIn, which the core model
// reads.
class OIDCModel : public OpenIdSignIn, public AbstractObject {
    Q_OBJECT
public:
    OIDCModel(const std::shared_ptr<talvio::AuthInfo> &authInfo, QObject *parent = nullptr);
    ~OIDCModel() override;

    // Ends the sign-in as if the time had run out: timer stopped, loopback server closed, the core's pending
    // authentication aborted, then finished. Safe to call at any moment before deletion, also twice.
    void forceTimeout() override;
    bool isTimeoutTimerActive() const;
    int getRemainingTimeBeforeTimeout() const;
    // The same two under the names the core model uses.
    bool isTimerRunning() const override { return isTimeoutTimerActive(); }
    int getRemainingTime() const override { return getRemainingTimeBeforeTimeout(); }

    void applyTokens();
    QString selectBearerToken() const;
    // The user name of the first token, the bearer one first, that names one ("preferred_username", else
    // "username") and whose issuer, audience and validity time are right; empty when none does.
    QString usernameFromTokens(const QString &bearer) const;
    void onOpenIdConfigurationReceived();
    void stopTimeoutTimer();

    // Sign-in timeout, 120 s.
    static constexpr int TimeoutMs = 120000;

signals:
    void authenticated();
    void statusChanged(QString status);

private:
    // Stages and outcomes of the flow, reported as status texts.
    enum class Stage { RequestingAuthorization, RequestingAccessToken, RefreshingAccessToken };
    enum class FlowStatus { NotAuthenticated, TemporaryCredentialsReceived, Granted, RefreshingToken };

    void startDiscovery();
    void grant();
    void onStage(Stage stage);
    void onFlowStatusChanged(FlowStatus status);
    void onFlowRequestFailed(int error);
    void onAuthorizeWithBrowser(const QUrl &url);
    void onAuthorizationCallback(const QVariantMap &data);
    void requestAccessToken(const QString &code);
    void onTokenReply(QNetworkReply *reply);
    // The reply's body, up to the bound; false when the reply failed or was cut off.
    static bool readReply(QNetworkReply *reply, QByteArray &body);
    // Checks the ID token's signature against the provider's keys, then grants.
    void verifyIdToken();
    void onAuthenticationRequested(QNetworkReply *reply, QAuthenticator *authenticator);
    void onTimeout();
    void failDiscovery(const QString &warning, const char *errorKey);
    void closeReplyHandler();
    void abortCoreAuthentication();
    void finish();

    // The flow's state: endpoints, client, PKCE and state values, tokens received.
    struct Flow {
        QNetworkAccessManager *networkAccessManager = nullptr;
        QUrl authorizationUrl;
        QUrl tokenUrl;
        QString clientIdentifier;
        QString clientIdentifierSharedKey;
        QString issuer;
        QList<QByteArray> scopeTokens;
        QString state;
        QByteArray codeVerifier;
        QString token;
        QString idToken;
        // The provider's published keys (discovery's "jwks_uri"), and whether the ID token is signed by one of them.
        QUrl keysUrl;
        bool idTokenVerified = false;
        QString refreshToken;
        QDateTime expirationAt;
        qint64 refreshExpiresIn = 0;
        bool callbackTaken = false;
    };

    Flow mFlow;
    std::shared_ptr<talvio::AuthInfo> mAuthInfo;
    QTimer mTimeoutTimer;

    OAuthHttpServerReplyHandler *mReplyHandler = nullptr;
    QUrl mAuthorizationServer;
    quint16 mPort = 0;
    bool mDone = false;
    bool mAborted = false;

    DECLARE_ABSTRACT_OBJECT
};
