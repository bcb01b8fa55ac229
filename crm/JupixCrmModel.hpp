#pragma once

#include "crm/CrmConnector.hpp"

#include <QNetworkRequest>

// The Jupix connector. Signs in through the browser: a local start page on 127.0.0.1:17780 posts the authorization
// request (with PKCE S256) to Jupix, whose redirect comes back to the same listener; the code goes to the OAuth broker
// of the service provider (https only), which returns the tokens, so that no client secret is held here. The refresh
// token is kept in the desktop's secret store. Looks callers up and searches the dialler by reading the contact list
// page by page; records open through the configured deep-link template (https only). Calls are not logged.
//
// Configuration: the settings group "JupixCRM" ("clientId", "redirectUri", "brokerUrl", "apiBase", "deepLinkTemplate",
// "pageSize" 1..50, "maxContactPages" 1..200), overridden by the provisioned section "brevane_crm" (jupix_api_base,
// jupix_broker_url, jupix_client_id, jupix_deep_link_template, jupix_redirect_uri).
class JupixCrmModel : public CrmConnector {
    Q_OBJECT

public:
    static constexpr quint16 CallbackPort = 17780;
    static constexpr int SignInTimeoutMs = 300000;

    explicit JupixCrmModel(QObject *parent = nullptr);
    ~JupixCrmModel() override;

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

    int getPageSize() const { return mPageSize; }
    int getMaxContactPages() const { return mMaxContactPages; }
    bool isRefreshScheduled() const { return mRefreshTimer.isActive(); }
    int getRefreshInterval() const { return mRefreshTimer.interval(); }

protected:
    void cancelSignIn() override;
    void findCaller(const QString &address,
                    std::function<void(bool answered, const crm::CallActivity &found)> done) override;
    QString normalizeNumber(const QString &text) const override { return crm::normalizePhoneNumber(text, true); }

private:
    void loadConfiguration(std::function<void()> continuation);
    QString authorizationEndpoint() const;
    void startSignIn();
    void signInTimeout();
    QByteArray handleLoopbackRequest(const crm::CrmCallbackServer::Request &request, quint64 acceptedGeneration);
    void handleAuthorizationCallback(const QUrl &url);
    void exchangeAuthorizationCode(const QString &code);
    void refreshAccessToken();
    QNetworkReply *postToBroker(const QList<QPair<QString, QString>> &fields);
    // Asks for the page of contacts that starts at offset (mPageSize of them) with the session's access token.
    QNetworkReply *getContactsPage(int offset);
    void requestContactsPage(const QString &query, bool exact, bool autoOpen, int offset, int generation,
                             const QString &address);
    void processContactsPage(const QByteArray &body, const QString &query, bool exact, bool autoOpen, int offset,
                             int generation, const QString &address);
    bool isStale(bool exact, int generation) const;
    // The pages of contacts from offset on, until one has a number of the address (findCaller).
    void scanForCaller(const QString &address, int offset,
                       std::function<void(bool answered, const crm::CallActivity &found)> done);
    void scheduleAutoOpen(int generation);

    crm::CrmCallbackServer *mCallbackServer;
    crm::CrmSignInTimer mSignIn;
    quint64 mAuthGeneration = 0;
    QString mClientId;
    QString mRedirectUri;
    QString mBrokerUrl;
    QString mApiBase;
    QString mDeepLinkTemplate;
    int mPageSize = 50;
    int mMaxContactPages = 200;
    QString mExpectedState;
    QString mCodeVerifier;
    int mLookupGeneration = 0;
    QString mCurrentLookupNumber;
    bool mAutoOpenRequested = false;
    bool mAutoOpenQueued = false;
    int mDiallerGeneration = 0;
};
