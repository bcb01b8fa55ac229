#pragma once

#include "crm/CrmConnector.hpp"

#include <QNetworkRequest>

// The Reapit AgencyCloud connector: a public client (provisioned client ID, no secret) that signs in through the
// browser (authorization code with PKCE S256, the redirect received on 127.0.0.1:17778), keeps the refresh token in
// the desktop's secret store and renews the access token itself. Looks callers up in the first page of contacts,
// searches the dialler, logs calls as journal entries and adds AI insights as further entries.
//
// Configuration: the settings group "ReapitCRM" ("clientId", "redirectUri", "scopes", "journalTypeId", and the https
// addresses "authUrl" of the sign-in service and "apiUrl" of the REST API), overridden by the provisioned section
// "brevane_crm" (reapit_client_id, reapit_journal_type_id, reapit_redirect_uri, reapit_scopes).
class ReapitCrmModel : public CrmConnector {
    Q_OBJECT

public:
    static constexpr quint16 CallbackPort = 17778;
    static constexpr int SignInTimeoutMs = 300000;
    static constexpr qint64 AiMatchWindowSeconds = 900;

    explicit ReapitCrmModel(QObject *parent = nullptr);
    ~ReapitCrmModel() override;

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

    bool isRefreshScheduled() const { return mRefreshTimer.isActive(); }
    QString getJournalTypeId() const { return mJournalTypeId; }

protected:
    void cancelSignIn() override;
    bool readyToLogCalls() override;

private:
    void loadConfiguration(std::function<void()> continuation);
    QString authUrl() const;
    QString apiUrl() const;
    void startAuthorization();
    QByteArray handleCallbackRequest(const crm::CrmCallbackServer::Request &request, quint64 acceptedGeneration);
    void handleAuthorizationCallback(const QUrl &url);
    void exchangeAuthorizationCode(const QString &code);
    void onSignInTimeout();
    void refreshAccessToken();
    void fetchUserInfo();
    QNetworkRequest buildApiRequest(const QUrl &url) const;
    void searchContacts(const QString &query, bool lookup, bool open, const QString &address);
    void endSearch();
    // A journal entry on the contact; done (when given) gets whether Reapit wrote it.
    void createJournalEntry(const QString &text, const QString &contactId, const QString &phone,
                            const QDateTime &started, int durationSeconds, bool incoming, bool remember,
                            crm::CallLog::WriteDone done = {});
    // The call log's look-up and write of a call's activity.
    void findContactOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done);
    void writeCallJournalEntry(const crm::CallActivity &activity, crm::CallLog::WriteDone done);

    crm::CrmCallbackServer *mCallbackServer;
    crm::CrmSignInTimer mSignIn;
    quint64 mConfigGeneration = 0;
    // Moves on at every sign-out, sign-in time-out and start or stop of the SIP core.
    quint64 mSessionGeneration = 0;
    QString mClientId;
    QString mRedirectUri;
    QString mScopes;
    QString mJournalTypeId;
    QString mExpectedState;
    QString mCodeVerifier;
    // Moves on at every dialler search, and at every look-up of a caller.
    int mSearchGeneration = 0;
    int mLookupGeneration = 0;
};
