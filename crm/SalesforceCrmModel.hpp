#pragma once

#include "crm/CrmConnector.hpp"

#include <QNetworkRequest>

// The Salesforce connector: a public client (provisioned client ID, no secret) that signs in through the browser with
// the authorization code and PKCE S256 (the redirect received on 127.0.0.1:17779), keeps the refresh token in the
// desktop's secret store, renews the access token one renewal at a time and sends every REST request to the
// organisation's instance (https, on Salesforce's hosts), renewing an expired session once. Looks callers up and
// searches the dialler with SOSL over Contacts and Leads, logs calls as Tasks and adds AI insights to them.
//
// Configuration: the settings group "SalesforceCRM" ("clientId", "redirectUri", "scopes", "loginUrl", "apiVersion";
// "instanceUrl" is written by the connector), overridden by the provisioned section "brevane_crm"
// (salesforce_client_id, salesforce_redirect_uri, salesforce_scopes, salesforce_login_url, salesforce_api_version).
class SalesforceCrmModel : public CrmConnector {
    Q_OBJECT

public:
    static constexpr quint16 CallbackPort = 17779;
    static constexpr int SignInTimeoutMs = 300000;
    static constexpr int DescriptionLimit = 32000;
    static constexpr qint64 AiMatchWindowSeconds = 900;
    // How long an activity write waits for a session (a renewal, a sign-in) before it fails.
    static constexpr int SessionWaitMs = 60000;

    explicit SalesforceCrmModel(QObject *parent = nullptr);
    ~SalesforceCrmModel() override;

    void connectAccount() override;
    void disconnectAccount() override;
    void retryConnection() override;
    void lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched = false) override;
    void clearMatch() override;
    bool openRecord(const MatchedRecord &record) override;
    bool logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) override;
    bool updateCallAiInsights(const QString &phone, const QDateTime &started, int durationSeconds, bool incoming,
                              const QString &transcript, const QString &summary, bool reportErrors = true) override;
    void searchDiallerContacts(const QString &query) override;
    void clearDiallerSearchResults() override;
    void onCoreStartedChanged(bool started) override;

    QString getInstanceUrl() const { return mInstanceUrl; }
    QString getLoginUrl() const { return mLoginUrl; }
    QString getApiVersion() const { return mApiVersion; }
    bool isRefreshScheduled() const { return mRefreshTimer.isActive(); }

    // An authorised REST request to the instance: the callback gets the status (0 without one) and the body. An
    // answer saying that the session expired is renewed once and sent again when allowRetry is true.
    void sendApi(const QByteArray &method, const QString &path, const QByteArray &body,
                 std::function<void(int status, const QByteArray &body)> callback, bool allowRetry = true);

    // A write of a call activity (a Task and its AI insights) for the account it was made for (takenFor): sent
    // through the activity network, so that a stop or start of the SIP core neither cuts it off nor drops its answer;
    // an expired session is renewed and the request sent again once. While no session is there (a renewal or a
    // sign-in under way) it waits for the next one, and goes with it only when that session is of its account
    // (waiting on while that is not known yet); when no session comes (the renewal failed, or there is no refresh
    // token to renew it with), or the next is another account's, its callback gets the failure and nothing is sent.
    void sendActivity(const QByteArray &method, const QString &path, const QByteArray &body,
                      const crm::AccountTag &takenFor, std::function<void(int status, const QByteArray &body)> callback,
                      bool renewed = false);

    // A request of the REST API at the path, with the current access token (and a JSON body's type).
    QNetworkRequest apiRequest(const QString &path, bool jsonBody) const;

    static QString truncateDescription(const QString &text);
    static bool isSessionError(int status, const QByteArray &body);
    static QStringList instanceHosts();
    static QString loopbackRedirectUri();

protected:
    bool readyToLogCalls() override;
    void sessionAccountKnown() override;
    void findCaller(const QString &address,
                    std::function<void(bool answered, const crm::CallActivity &found)> done) override;

private:
    void loadConfiguration(std::function<void()> continuation);
    void resetSession();
    void startAuthorization();
    QByteArray handleCallbackRequest(const crm::CrmCallbackServer::Request &request, quint64 acceptedGeneration);
    void handleAuthorizationCallback(const QUrl &url);
    void exchangeAuthorizationCode(const QString &code);
    void onSignInTimeout();
    void refreshAccessToken(std::function<void(bool ok)> continuation = {});
    void finishRefresh(quint64 session, bool ok, const QJsonObject &answer);
    void requestIdentity();
    bool acceptInstanceUrl(const QString &url) const;
    // The REST path of a search: a caller's number (lookup) or a dialler text.
    QString searchPath(const QString &term, bool lookup) const;
    void performSearch(const QString &term, bool lookup, bool openWhenMatched, const QString &address);
    void createTask(const QString &description, const crm::CallActivity &activity, crm::CallLog::WriteDone done);
    // The call log's look-up and write of a call's activity.
    void findRecordOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done);
    void writeCallTask(const crm::CallActivity &activity, crm::CallLog::WriteDone done);

    quint64 mConfigGeneration = 0;
    quint64 mSessionGeneration = 0;
    QList<std::function<void(bool)>> mRefreshWaiters;
    // An activity write waiting for a session: sent with the next one, or answered with its failure when the session
    // cannot be renewed.
    struct WaitingActivity {
        std::function<void()> send;
        std::function<void()> fail;
        // The account it is for: it goes with a session of that account only.
        crm::AccountTag takenFor;
        // A session came while its account was not known yet: it goes with that session once it is its account's.
        bool due = false;
        // It waits SessionWaitMs at most ("sessionWaitTimer"), then fails (its call log tries again later).
        QTimer *timer = nullptr;
    };
    QList<WaitingActivity> mWaitingActivities;
    void waitForSession(WaitingActivity activity);
    // Takes the waiting activities out of the list, their timers stopped.
    QList<WaitingActivity> takeWaitingActivities();
    // Sends those of the session's account with the session that came and fails those of another; those whose
    // session's account is not known yet wait on, due. dueOnly: only those due (the session's account became known).
    void sendWaitingActivities(bool dueOnly = false);
    void failWaitingActivities();
    crm::CrmCallbackServer *mCallbackServer;
    QTimer mSignInTimer;
    QString mClientId;
    QString mRedirectUri;
    QString mScopes;
    QString mLoginUrl;
    QString mApiVersion;
    QString mCodeVerifier;
    QString mExpectedState;
    QString mInstanceUrl;
    // Moves on at every dialler search, and at every look-up of a caller.
    int mSearchGeneration = 0;
    int mLookupGeneration = 0;
};
