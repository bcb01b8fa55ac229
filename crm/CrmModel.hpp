#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CrmConnector;
class ZohoCrmModel;
class ReapitCrmModel;
class SalesforceCrmModel;
class JupixCrmModel;
class OpenCrmModel;

// The one object through which the program uses a CRM service: it keeps the selected provider ("CRM/provider") and
// forwards every request and every read to that provider's connector, so that the pages and the PBX models never need
// to know which CRM is in use. The change signals of all five connectors are relayed, whichever is selected.
class CrmModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString provider READ getProvider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(QString providerDisplayName READ getProviderDisplayName NOTIFY providerChanged)
    Q_PROPERTY(bool configured READ isConfigured NOTIFY providerChanged)
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectionChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QString statusText READ getStatusText NOTIFY connectionChanged)
    Q_PROPERTY(QString userName READ getUserName NOTIFY accountChanged)
    Q_PROPERTY(QString organizationName READ getOrganizationName NOTIFY accountChanged)
    Q_PROPERTY(QString errorText READ getErrorText NOTIFY errorChanged)
    Q_PROPERTY(bool matchFound READ getMatchFound NOTIFY matchChanged)
    Q_PROPERTY(QString matchedName READ getMatchedName NOTIFY matchChanged)
    Q_PROPERTY(QString matchedModule READ getMatchedModule NOTIFY matchChanged)
    Q_PROPERTY(QString matchedPhone READ getMatchedPhone NOTIFY matchChanged)
    Q_PROPERTY(QVariantList diallerSearchResults READ getDiallerSearchResults NOTIFY diallerSearchResultsChanged)
    Q_PROPERTY(bool diallerSearchBusy READ getDiallerSearchBusy NOTIFY diallerSearchBusyChanged)
    Q_PROPERTY(QString openCrmSystemUrl READ getOpenCrmSystemUrl NOTIFY openCrmConfigurationChanged)
    Q_PROPERTY(QString openCrmAssignedUserId READ getOpenCrmAssignedUserId NOTIFY openCrmConfigurationChanged)
    Q_PROPERTY(
            bool openCrmCredentialsConfigured READ getOpenCrmCredentialsConfigured NOTIFY openCrmConfigurationChanged)
    // The address given to the look-up whose answer the match is (see CrmConnector).
    Q_PROPERTY(QString matchedAddress READ getMatchedAddress NOTIFY matchChanged)
    // The names that the look-ups of callers found, by address (CrmConnector::lookupCaller).
    Q_PROPERTY(QVariantMap callerNames READ getCallerNames NOTIFY callerMatchesChanged)

public:
    CrmModel(ZohoCrmModel *zoho, ReapitCrmModel *reapit, SalesforceCrmModel *salesforce, JupixCrmModel *jupix,
             OpenCrmModel *opencrm, QObject *parent = nullptr);
    ~CrmModel() override;

    ZohoCrmModel *getZoho() const;
    ReapitCrmModel *getReapit() const;
    SalesforceCrmModel *getSalesforce() const;
    JupixCrmModel *getJupix() const;
    OpenCrmModel *getOpenCrm() const;
    // The connector of the selected provider.
    CrmConnector *getCurrent() const;

    QString getProvider() const { return mProvider; }
    void setProvider(const QString &provider);
    QString getProviderDisplayName() const;
    bool isConfigured() const { return true; }
    // The provider a stored value names: "reapit", "salesforce", "jupix" or "opencrm" in any letter case, else "zoho".
    static QString normalizeProvider(const QString &provider);

    bool isAvailable() const;
    bool isConnected() const;
    bool isBusy() const;
    QString getStatusText() const;
    QString getUserName() const;
    QString getOrganizationName() const;
    QString getErrorText() const;
    bool getMatchFound() const;
    QString getMatchedName() const;
    QString getMatchedModule() const;
    QString getMatchedPhone() const;
    QString getMatchedAddress() const;
    QVariantMap getCallerNames() const;
    QVariantList getDiallerSearchResults() const;
    bool getDiallerSearchBusy() const;
    QString getOpenCrmSystemUrl() const;
    QString getOpenCrmAssignedUserId() const;
    bool getOpenCrmCredentialsConfigured() const;

    Q_INVOKABLE bool configureOpenCrm(const QString &systemUrl, const QString &apiKey, const QString &apiPasskey,
                                      const QString &assignedUserId);
    Q_INVOKABLE void connectAccount();
    Q_INVOKABLE void disconnectAccount();
    Q_INVOKABLE void retryConnection();
    Q_INVOKABLE void lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched = false);
    // A caller's look-up for a call of its own, which leaves the match as it is (CrmConnector::lookupCaller).
    Q_INVOKABLE void lookupCaller(const QString &addressOrNumber);
    Q_INVOKABLE void clearMatch();
    Q_INVOKABLE bool openMatchedRecord();
    Q_INVOKABLE bool logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds);
    // The call that ended, written on its own record (CrmConnector::logEndedCall).
    Q_INVOKABLE bool logEndedCall(const QString &address, bool incoming, const QString &agentDisplayName,
                                  int durationSeconds, const QDateTime &started = QDateTime());
    Q_INVOKABLE bool updateCallAiInsights(const QString &phone, const QDateTime &started, int durationSeconds,
                                          bool incoming, const QString &transcript, const QString &summary,
                                          bool reportErrors = true);
    Q_INVOKABLE void searchDiallerContacts(const QString &query);
    Q_INVOKABLE void clearDiallerSearchResults();

signals:
    void providerChanged();
    void availableChanged();
    void connectionChanged();
    void busyChanged();
    void accountChanged();
    void errorChanged();
    void matchChanged();
    void callerMatchesChanged();
    void diallerSearchResultsChanged();
    void diallerSearchBusyChanged();
    void openCrmConfigurationChanged();
    // OpenCRM's answer to an accepted configureOpenCrm (OpenCrmModel::configurationSaved).
    void openCrmConfigurationSaved(bool saved);
    // A call's activity that a connector could not write after all its tries (CrmConnector::callActivityDropped).
    void callActivityDropped(QString description);

private:
    CrmConnector *connectorFor(const QString &provider) const;

    QPointer<ZohoCrmModel> mZoho;
    QPointer<ReapitCrmModel> mReapit;
    QPointer<SalesforceCrmModel> mSalesforce;
    QPointer<JupixCrmModel> mJupix;
    QPointer<OpenCrmModel> mOpenCrm;
    QString mProvider;
};
