#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class ZohoCrmModel;
class ReapitCrmModel;
class SalesforceCrmModel;
class JupixCrmModel;
class OpenCrmModel;

// Front over the five CRM connectors: the dialler's CRM search, the look-up of a
// caller and the activity logged for a finished call. No connector signs in yet,
// so searches and look-ups find nothing and nothing is logged or opened.
// The match carries the address or number it was looked up for, so that a page
// can tell a match of its own call from one asked for elsewhere, and the CRM
// module it was found in. The provider is the one the settings store names
// ("CRM/provider"), shown by its display name.
class CrmModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected CONSTANT)
    Q_PROPERTY(bool matchFound READ getMatchFound NOTIFY matchChanged)
    Q_PROPERTY(QString matchedName READ getMatchedName NOTIFY matchChanged)
    Q_PROPERTY(QString matchedPhone READ getMatchedPhone NOTIFY matchChanged)
    Q_PROPERTY(QString matchedAddress READ getMatchedAddress NOTIFY matchChanged)
    Q_PROPERTY(QString matchedModule READ getMatchedModule NOTIFY matchChanged)
    Q_PROPERTY(QString providerDisplayName READ getProviderDisplayName NOTIFY providerChanged)
    Q_PROPERTY(QVariantList diallerSearchResults READ getDiallerSearchResults NOTIFY diallerSearchResultsChanged)
    Q_PROPERTY(bool diallerSearchBusy READ getDiallerSearchBusy NOTIFY diallerSearchBusyChanged)

public:
    CrmModel(ZohoCrmModel *zoho, ReapitCrmModel *reapit, SalesforceCrmModel *salesforce, JupixCrmModel *jupix,
             OpenCrmModel *opencrm, QObject *parent = nullptr);
    ~CrmModel() override;

    ZohoCrmModel *getZoho() const;
    ReapitCrmModel *getReapit() const;
    SalesforceCrmModel *getSalesforce() const;
    JupixCrmModel *getJupix() const;
    OpenCrmModel *getOpenCrm() const;

    bool isConnected() const;
    bool getMatchFound() const;
    QString getMatchedName() const;
    QString getMatchedPhone() const;
    QString getMatchedAddress() const;
    QString getMatchedModule() const;
    QString getProvider() const { return mProvider; }
    QString getProviderDisplayName() const;
    // The provider a stored value names: "reapit", "salesforce", "jupix" or "opencrm" in any letter case, else "zoho".
    static QString normalizeProvider(const QString &provider);
    QVariantList getDiallerSearchResults() const;
    bool getDiallerSearchBusy() const;

    Q_INVOKABLE void searchDiallerContacts(const QString &query);
    Q_INVOKABLE void clearDiallerSearchResults();
    Q_INVOKABLE void lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched = false);
    Q_INVOKABLE bool openMatchedRecord();
    Q_INVOKABLE bool logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds);
    Q_INVOKABLE void clearMatch();

    // A connector's answer to the look-up of lookedUpAddress (the text given to lookupNumber), found in the module.
    void setMatch(const QString &lookedUpAddress, const QString &recordId, const QString &name, const QString &phone,
                  const QString &module);

signals:
    void matchChanged();
    void providerChanged();
    void diallerSearchResultsChanged();
    void diallerSearchBusyChanged();

private:
    QString mMatchedAddress;
    QString mMatchedRecordId;
    QString mMatchedName;
    QString mMatchedPhone;
    QString mMatchedModule;
    QString mProvider;
    QVariantList mDiallerSearchResults;
    bool mDiallerSearchBusy = false;

    QPointer<ZohoCrmModel> mZoho;
    QPointer<ReapitCrmModel> mReapit;
    QPointer<SalesforceCrmModel> mSalesforce;
    QPointer<JupixCrmModel> mJupix;
    QPointer<OpenCrmModel> mOpenCrm;
};
