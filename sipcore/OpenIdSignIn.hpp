#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace talvio {
class AuthInfo;
} // namespace talvio

// One OpenID Connect sign-in as the core model sees it, on the SIP-core thread: its timer, its failure and its end.
// The accounts implement it and install the function that starts one (setStarter) at start; the core model starts
// one for each Bearer request that names an authorization server. The sign-in deletes itself after finished.
class OpenIdSignIn : public QObject {
    Q_OBJECT
public:
    using Starter = std::function<OpenIdSignIn *(const std::shared_ptr<talvio::AuthInfo> &authInfo)>;

    using QObject::QObject;

    // Any thread. An empty starter leaves Bearer requests without a sign-in.
    static void setStarter(Starter starter);
    // A new sign-in for the request, or null when no starter is installed.
    static OpenIdSignIn *start(const std::shared_ptr<talvio::AuthInfo> &authInfo);

    virtual bool isTimerRunning() const = 0;
    virtual int getRemainingTime() const = 0;
    // Ends the sign-in as if the time had run out. Safe to call at any moment before deletion, also twice.
    virtual void forceTimeout() = 0;

signals:
    void requestFailed(QString error);
    void finished();
    void timeoutTimerStarted();
    void timeoutTimerStopped();
};
