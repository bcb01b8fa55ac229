#pragma once

#include "bridge/AbstractObject.hpp"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

QT_BEGIN_NAMESPACE
class QOAuth2AuthorizationCodeFlow;
class QNetworkReply;
QT_END_NAMESPACE

namespace talvio {
class AuthInfo;
} // namespace talvio

class OAuthHttpServerReplyHandler;

// One OpenID Connect sign-in, on the SIP-core thread: discovery document, authorization-code flow in the system
// browser with a loopback redirect (PKCE S256 and state checked), tokens handed to the SIP core's auth info. The
// object deletes itself after finished.
class OIDCModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    OIDCModel(const std::shared_ptr<talvio::AuthInfo> &authInfo, QObject *parent = nullptr);
    ~OIDCModel() override;

    // Ends the sign-in as if the time had run out: timer stopped, loopback server closed, the core's pending
    // authentication aborted, then finished. Safe to call at any moment before deletion, also twice.
    void forceTimeout();
    bool isTimeoutTimerActive() const;
    int getRemainingTimeBeforeTimeout() const;
    // The same two under the names the core model uses.
    bool isTimerRunning() const { return isTimeoutTimerActive(); }
    int getRemainingTime() const { return getRemainingTimeBeforeTimeout(); }

    void applyTokens();
    QString selectBearerToken() const;
    void onOpenIdConfigurationReceived();
    void stopTimeoutTimer();

    // Sign-in timeout, 120 s.
    static constexpr int TimeoutMs = 120000;

signals:
    void authenticated();
    void requestFailed(QString error);
    void statusChanged(QString status);
    void finished();
    void timeoutTimerStarted();
    void timeoutTimerStopped();

private:
    void onTimeout();
    void onFlowStatusChanged(int status);
    void onFlowRequestFailed(int error);
    void onAuthorizeWithBrowser(const QUrl &url);
    void onAuthorizationCallback(const QVariantMap &data);
    void failAndFinish(const QString &logLine, const QString &error);
    void closeReplyHandler();
    void abortCoreAuthentication();

    std::unique_ptr<QOAuth2AuthorizationCodeFlow> mFlow;
    std::shared_ptr<talvio::AuthInfo> mAuthInfo;
    QTimer mTimeoutTimer;

    OAuthHttpServerReplyHandler *mReplyHandler = nullptr;
    QUrl mAuthorizationServer;
    QUrl mTokenUrl;
    QByteArray mCodeVerifier;
    QString mState;
    bool mFinished = false;

    DECLARE_ABSTRACT_OBJECT
};
