#pragma once

#include "crm/CrmConnector.hpp"

#include <QNetworkRequest>

// The OpenCRM connector: no browser sign-in. The user gives the company's OpenCRM address (https only), an API key and
// passkey and the OpenCRM user that call activities are assigned to; the key and passkey are kept in the desktop's
// secret store, the address and the user in the settings group "OpenCRM" (the PBX may provision every value but the
// secrets: opencrm_system_url, opencrm_assigned_user_id, opencrm_activity_status, opencrm_activity_category). Every
// REST call is a form POST carrying the key and passkey in headers; the connection is proven with a cheap call. Looks
// callers up in contacts, leads and companies, searches the dialler, opens OpenCRM's search page and logs calls as
// activities. AI insights do not reach OpenCRM.
class OpenCrmModel : public CrmConnector {
    Q_OBJECT
    Q_PROPERTY(QString systemUrl READ getSystemUrl NOTIFY configurationChanged)
    Q_PROPERTY(QString assignedUserId READ getAssignedUserId NOTIFY configurationChanged)
    Q_PROPERTY(bool credentialsConfigured READ isCredentialsConfigured NOTIFY configurationChanged)

public:
    explicit OpenCrmModel(QObject *parent = nullptr);
    ~OpenCrmModel() override;

    QString getSystemUrl() const { return mSystemUrl; }
    QString getAssignedUserId() const { return mAssignedUserId; }
    // Whether the secret store holds a key and a passkey (as last read or written).
    bool isCredentialsConfigured() const { return mCredentialsConfigured; }
    QString getActivityStatus() const { return mActivityStatus; }
    QString getActivityCategory() const { return mActivityCategory; }

    // Checks the values; false (with errorText) when they are refused. True when they are being saved: the key and
    // passkey go to the secret store first, and configurationSaved tells the outcome.
    Q_INVOKABLE bool configure(const QString &systemUrl, const QString &apiKey, const QString &apiPasskey,
                               const QString &assignedUserId);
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

    bool isMatchFound() const override { return !mMatchedPhone.isEmpty(); }

    // An https address reduced to scheme, host and port; empty for anything else.
    static QString normalizeSystemUrl(const QString &text);

signals:
    void configurationChanged();
    // The answer to an accepted configure (one whose result was true): saved once the secret store kept the key and
    // passkey (or none were given) and the values were written; not saved when the store refused them, errorText
    // then telling why. Nothing was saved before it comes.
    void configurationSaved(bool saved);

protected:
    QString normalizeNumber(const QString &text) const override { return crm::normalizePhoneNumber(text, true); }
    bool readyToLogCalls() override;

private:
    void loadConfiguration(std::function<void()> continuation);
    void refreshCredentialsState();
    void runConnectionTest();
    QNetworkRequest restRequest(const QString &method) const;
    QNetworkReply *post(const QString &method, const QList<QPair<QString, QString>> &fields);
    // A REST call of the call log, on the activities' network.
    QNetworkReply *postActivity(const QString &method, const QList<QPair<QString, QString>> &fields);
    // The call log's look-up (module by module, from moduleIndex) and write of a call's activity.
    void findRecordOfAll(const crm::CallActivity &activity, crm::CallLog::LookupDone done);
    void findRecordOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done, int moduleIndex);
    void writeCallActivity(const crm::CallActivity &call, crm::CallLog::WriteDone done);
    void sendSearch(const QString &query, bool lookup, int moduleIndex, int generation, const QString &address);
    bool openUnifiedSearch(const QString &query);

    quint64 mSessionGeneration = 0;
    QString mSystemUrl;
    QString mAssignedUserId;
    QString mActivityStatus = QStringLiteral("Done");
    QString mActivityCategory = QStringLiteral("Call");
    QString mApiKey;
    QString mApiPasskey;
    bool mCredentialsConfigured = false;
    // Moves on at every dialler search, and at every look-up of a caller (and cleared match).
    int mSearchGeneration = 0;
    int mLookupGeneration = 0;
};
