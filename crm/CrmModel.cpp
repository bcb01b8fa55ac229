#include "crm/CrmModel.hpp"

#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

CrmModel::CrmModel(ZohoCrmModel *zoho, ReapitCrmModel *reapit, SalesforceCrmModel *salesforce, JupixCrmModel *jupix,
                   OpenCrmModel *opencrm, QObject *parent)
    : QObject(parent), mZoho(zoho), mReapit(reapit), mSalesforce(salesforce), mJupix(jupix), mOpenCrm(opencrm) {
    mProvider = normalizeProvider(QSettings().value(QStringLiteral("CRM/provider"), QStringLiteral("zoho")).toString());
}

CrmModel::~CrmModel() = default;

ZohoCrmModel *CrmModel::getZoho() const { return mZoho; }

ReapitCrmModel *CrmModel::getReapit() const { return mReapit; }

SalesforceCrmModel *CrmModel::getSalesforce() const { return mSalesforce; }

JupixCrmModel *CrmModel::getJupix() const { return mJupix; }

OpenCrmModel *CrmModel::getOpenCrm() const { return mOpenCrm; }

// No connector signs in in this version.
bool CrmModel::isConnected() const { return false; }

bool CrmModel::getMatchFound() const { return !mMatchedRecordId.isEmpty(); }

QString CrmModel::getMatchedName() const { return mMatchedName; }

QString CrmModel::getMatchedPhone() const { return mMatchedPhone; }

QString CrmModel::getMatchedAddress() const { return mMatchedAddress; }

QString CrmModel::getMatchedModule() const { return mMatchedModule; }

QString CrmModel::normalizeProvider(const QString &provider) {
    const QString lower = provider.toLower();
    for (const char *known : {"reapit", "salesforce", "jupix", "opencrm"})
        if (lower == QLatin1String(known)) return lower;
    return QStringLiteral("zoho");
}

QString CrmModel::getProviderDisplayName() const {
    if (mProvider == QLatin1String("reapit")) return QStringLiteral("Reapit AgencyCloud");
    if (mProvider == QLatin1String("salesforce")) return QStringLiteral("Salesforce");
    if (mProvider == QLatin1String("jupix")) return QStringLiteral("Jupix");
    if (mProvider == QLatin1String("opencrm")) return QStringLiteral("OpenCRM");
    return QStringLiteral("Zoho CRM");
}

QVariantList CrmModel::getDiallerSearchResults() const { return mDiallerSearchResults; }

bool CrmModel::getDiallerSearchBusy() const { return mDiallerSearchBusy; }

void CrmModel::searchDiallerContacts(const QString &query) {
    // Without a signed-in connector a search is a clear.
    Q_UNUSED(query)
    clearDiallerSearchResults();
}

void CrmModel::clearDiallerSearchResults() {
    const bool hadResults = !mDiallerSearchResults.isEmpty();
    mDiallerSearchResults.clear();
    if (hadResults) emit diallerSearchResultsChanged();
    if (mDiallerSearchBusy) {
        mDiallerSearchBusy = false;
        emit diallerSearchBusyChanged();
    }
}

void CrmModel::lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched) {
    Q_UNUSED(openRecordWhenMatched)
    clearMatch();
    if (!isConnected()) qInfo() << "[CrmModel] No CRM connector is signed in; no look-up for" << addressOrNumber;
}

bool CrmModel::openMatchedRecord() {
    if (!getMatchFound()) return false;
    qWarning() << "[CrmModel] No CRM connector is signed in; the record cannot be opened";
    return false;
}

bool CrmModel::logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) {
    // Nothing is sent without a signed-in connector.
    Q_UNUSED(incoming)
    Q_UNUSED(agentDisplayName)
    Q_UNUSED(durationSeconds)
    return false;
}

void CrmModel::clearMatch() {
    if (mMatchedRecordId.isEmpty() && mMatchedAddress.isEmpty()) return;
    mMatchedAddress.clear();
    mMatchedRecordId.clear();
    mMatchedName.clear();
    mMatchedPhone.clear();
    mMatchedModule.clear();
    emit matchChanged();
}

void CrmModel::setMatch(const QString &lookedUpAddress, const QString &recordId, const QString &name,
                        const QString &phone, const QString &module) {
    mMatchedAddress = lookedUpAddress;
    mMatchedRecordId = recordId;
    mMatchedName = name;
    mMatchedPhone = phone;
    mMatchedModule = module;
    emit matchChanged();
}
