#pragma once

#include "crm/CrmConnector.hpp"

#include <QJsonObject>
#include <QNetworkRequest>

// The Zoho CRM connector. Signs in through the browser (authorization code with PKCE S256, the redirect received on
// 127.0.0.1:17777), exchanges and refreshes its tokens through the token broker, keeps the refresh token in the
// desktop's secret store, looks callers up in Contacts and Leads, searches the dialler, logs calls as Zoho call
// activities and adds AI insights to them.
//
// Configuration, in the settings group "ZohoCRM" and overridden by the provisioned section "brevane_crm": the client
// identifier ("clientId", "zoho_client_id") and the token broker ("brokerUrl", "zoho_broker_url"; https only), which
// have no built-in value; the accounts server asked for the authorization page ("authorizationServer") and the API
// domain used until a token reply names one ("defaultApiDomain"), both of the EU data centre unless set. Accounts
// servers and API domains that Zoho names are used only over https on Zoho's hosts (or those of these settings).
class ZohoCrmModel : public CrmConnector {
    Q_OBJECT

public:
    static constexpr quint16 CallbackPort = 17777;
    static constexpr int SignInTimeoutMs = 300000;
    static constexpr qint64 AiMatchWindowSeconds = 900;

    explicit ZohoCrmModel(QObject *parent = nullptr);
    ~ZohoCrmModel() override;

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

    // Zoho is offered unless Reapit is the selected provider.
    bool isAvailable() const override;

    QString getAccountsServer() const { return mAccountsServer; }
    QString getApiDomain() const { return mApiDomain; }
    bool isRefreshScheduled() const { return mRefreshTimer.isActive(); }
    int getRefreshInterval() const { return mRefreshTimer.interval(); }

    // The CRM web host (record links) of the data centre of an API domain.
    static QString crmWebHostForApiDomain(const QString &apiDomain);
    static QStringList accountsHosts();
    static QStringList apiHosts();

protected:
    void cancelSignIn() override;
    void storePhoneName(const QString &phone, const QString &name) override;
    bool readyToLogCalls() override;

private:
    // Reads the provisioned client and broker; continuation runs once they are read (not when the SIP core cannot
    // give them, or a later read or a stop of the core came meanwhile).
    void loadConfiguration(std::function<void()> continuation = {});
    QString clientId() const;
    QString brokerUrl() const;
    QString authorizationServer() const;
    QString defaultApiDomain() const;
    void saveSettings();

    QByteArray handleCallbackRequest(const crm::CrmCallbackServer::Request &request, quint64 acceptedGeneration);
    void handleAuthorizationCallback(const QUrl &url);
    void exchangeAuthorizationCode(const QString &code, const QString &accountsServer);
    void refreshAccessToken();
    // The user signed in and the organisation; the user (the session's identity) alone.
    void fetchAccount();
    void fetchUser();
    QNetworkRequest authorizedRequest(const QUrl &url) const;
    QNetworkReply *postToBroker(const QList<QPair<QString, QString>> &fields);

    // The numbers a look-up of the address asks for, in order (the number, without "+", its 0/44 twins).
    QStringList phoneCandidates(const QString &addressOrNumber) const;
    // The first record of a module whose phone is a candidate, each candidate in every module in turn, through that
    // network; nothing comes of an answer once wanted() no longer holds. The result's record is empty when none
    // matched (failed: some search got no answer).
    struct PhoneSearchResult {
        QString module;
        QJsonObject record;
        QString candidate;
        bool failed = false;
    };
    void searchByPhone(QNetworkAccessManager &network, const QStringList &candidates, int candidateIndex,
                       int moduleIndex, std::function<bool()> wanted,
                       std::function<void(const PhoneSearchResult &)> done, bool failed = false);
    // The call log's look-up and write of a call's activity.
    void findRecordOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done);
    void writeCallActivity(const crm::CallActivity &call, crm::CallLog::WriteDone done);
    void handleDiallerSearchReply(QNetworkReply *reply, quint64 generation, const QString &module);
    void storeCallActivity(const QString &activityId, const QString &phone, const QDateTime &started,
                           int durationSeconds, bool incoming, const QString &description);

    crm::CrmCallbackServer *mCallbackServer;
    crm::CrmSignInTimer mSignIn;
    QString mCodeVerifier;
    QString mOauthState;
    QString mAccountsServer;
    QString mApiDomain;
    QString mProvisionedClientId;
    QString mProvisionedBrokerUrl;
    bool mOpenRecordWhenMatched = false;
    quint64 mLookupGeneration = 0;
    quint64 mConfigGeneration = 0;
    quint64 mDiallerSearchGeneration = 0;
    int mDiallerSearchOutstanding = 0;
};
