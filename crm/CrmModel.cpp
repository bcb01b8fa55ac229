/*
 * Picks one of five connectors by comparing mProvider with fixed lower-case names each time a
 * request or read comes in, so no connector pointer is cached and a switch takes effect at the
 * next call. mProvider only ever holds what normalizeProvider returned. Relayed signals do not say
 * which connector sent them: a receiver reads the getters again, and these answer for the selected
 * one. The OpenCRM settings bypass the selection and go straight to that connector.
 */
#include "crm/CrmModel.hpp"

#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"

#include <QSettings>

// The connectors are held in QPointers and are not owned here. A connector destroyed elsewhere
// turns its pointer null, which the forwarding methods below then treat as "no CRM".
CrmModel::CrmModel(ZohoCrmModel *zoho, ReapitCrmModel *reapit, SalesforceCrmModel *salesforce, JupixCrmModel *jupix,
                   OpenCrmModel *opencrm, QObject *parent)
    : QObject(parent), mZoho(zoho), mReapit(reapit), mSalesforce(salesforce), mJupix(jupix), mOpenCrm(opencrm) {
    // An absent setting counts as "zoho", a stored "Reapit" becomes "reapit" and unknown text
    // becomes "zoho". A default QSettings relies on the application's organization and application
    // names, so these have to be set before this object is built.
    mProvider = normalizeProvider(QSettings().value(QStringLiteral("CRM/provider"), QStringLiteral("zoho")).toString());
    const QList<CrmConnector *> connectors{zoho, reapit, salesforce, jupix, opencrm};
    for (CrmConnector *connector : connectors) {
        // Signals of an unselected connector pass too and do no harm: with "zoho" selected, a
        // busyChanged from Jupix only makes the receiver read Zoho's unchanged state again.
        connect(connector, &CrmConnector::availableChanged, this, &CrmModel::availableChanged);
        connect(connector, &CrmConnector::connectionChanged, this, &CrmModel::connectionChanged);
        connect(connector, &CrmConnector::busyChanged, this, &CrmModel::busyChanged);
        connect(connector, &CrmConnector::accountChanged, this, &CrmModel::accountChanged);
        connect(connector, &CrmConnector::errorChanged, this, &CrmModel::errorChanged);
        connect(connector, &CrmConnector::matchChanged, this, &CrmModel::matchChanged);
        connect(connector, &CrmConnector::callerMatchesChanged, this, &CrmModel::callerMatchesChanged);
        connect(connector, &CrmConnector::diallerSearchResultsChanged, this, &CrmModel::diallerSearchResultsChanged);
        connect(connector, &CrmConnector::diallerSearchBusyChanged, this, &CrmModel::diallerSearchBusyChanged);
        // Unlike the signals above, this one carries its own text, so it keeps its meaning when
        // its connector is no longer the selected one.
        connect(connector, &CrmConnector::callActivityDropped, this, &CrmModel::callActivityDropped);
    }
    // These belong to OpenCrmModel alone, not to the common connector interface, so they are
    // connected outside the loop.
    connect(opencrm, &OpenCrmModel::configurationChanged, this, &CrmModel::openCrmConfigurationChanged);
    connect(opencrm, &OpenCrmModel::configurationSaved, this, &CrmModel::openCrmConfigurationSaved);
}

CrmModel::~CrmModel() = default;

ZohoCrmModel *CrmModel::getZoho() const { return mZoho; }

ReapitCrmModel *CrmModel::getReapit() const { return mReapit; }

SalesforceCrmModel *CrmModel::getSalesforce() const { return mSalesforce; }

JupixCrmModel *CrmModel::getJupix() const { return mJupix; }

OpenCrmModel *CrmModel::getOpenCrm() const { return mOpenCrm; }

// Compares exactly, so the name has to be normalized first: "Jupix" with a capital would fall
// through to Zoho. The result is null when the chosen connector was destroyed.
CrmConnector *CrmModel::connectorFor(const QString &provider) const {
    if (provider == QLatin1String("reapit")) return mReapit;
    if (provider == QLatin1String("salesforce")) return mSalesforce;
    if (provider == QLatin1String("jupix")) return mJupix;
    if (provider == QLatin1String("opencrm")) return mOpenCrm;
    return mZoho;
}

CrmConnector *CrmModel::getCurrent() const { return connectorFor(mProvider); }

// A provider added to connectorFor or getProviderDisplayName has to be added to this list as well,
// or its name is turned into "zoho" before it reaches them.
QString CrmModel::normalizeProvider(const QString &provider) {
    const QString lower = provider.toLower();
    for (const char *known : {"reapit", "salesforce", "jupix", "opencrm"})
        if (lower == QLatin1String(known)) return lower;
    return QStringLiteral("zoho");
}

void CrmModel::setProvider(const QString &provider) {
    const QString normalized = normalizeProvider(provider);
    // Compared after normalization, so choosing "JUPIX" while "jupix" is selected does not sign
    // the user out.
    if (normalized == mProvider) return;
    // The old connector signs out and forgets its stored secret.
    if (CrmConnector *old = getCurrent()) old->disconnectAccount();
    // Changed after the old connector's sign-out, which still needs getCurrent() to find it, and
    // before the signals, whose receivers may read the getters at once.
    mProvider = normalized;
    QSettings().setValue(QStringLiteral("CRM/provider"), mProvider);
    // The new connector has not changed and so emits nothing itself, yet the values read through
    // this model now come from it. These signals are therefore emitted by hand.
    emit providerChanged();
    emit availableChanged();
    emit connectionChanged();
    emit accountChanged();
    emit errorChanged();
    emit matchChanged();
    emit callerMatchesChanged();
    emit diallerSearchResultsChanged();
    // Comes last, so that whatever the attempt reports follows the announcement of the new
    // provider. For Jupix this renews a stored session without opening the browser.
    if (CrmConnector *current = getCurrent()) current->retryConnection();
}

// Brand names: the same in every language.
QString CrmModel::getProviderDisplayName() const {
    if (mProvider == QLatin1String("reapit")) return QStringLiteral("Reapit AgencyCloud");
    if (mProvider == QLatin1String("salesforce")) return QStringLiteral("Salesforce");
    if (mProvider == QLatin1String("jupix")) return QStringLiteral("Jupix");
    if (mProvider == QLatin1String("opencrm")) return QStringLiteral("OpenCRM");
    return QStringLiteral("Zoho CRM");
}

// In the getters from here on, a destroyed connector reads as false or as an empty value.
bool CrmModel::isAvailable() const { return getCurrent() && getCurrent()->isAvailable(); }

bool CrmModel::isConnected() const { return getCurrent() && getCurrent()->isConnected(); }

bool CrmModel::isBusy() const { return getCurrent() && getCurrent()->isBusy(); }

QString CrmModel::getStatusText() const { return getCurrent() ? getCurrent()->getStatusText() : QString(); }

QString CrmModel::getUserName() const { return getCurrent() ? getCurrent()->getUserName() : QString(); }

QString CrmModel::getOrganizationName() const { return getCurrent() ? getCurrent()->getOrganizationName() : QString(); }

QString CrmModel::getErrorText() const { return getCurrent() ? getCurrent()->getErrorText() : QString(); }

bool CrmModel::getMatchFound() const { return getCurrent() && getCurrent()->isMatchFound(); }

QString CrmModel::getMatchedName() const { return getCurrent() ? getCurrent()->getMatchedName() : QString(); }

QString CrmModel::getMatchedModule() const { return getCurrent() ? getCurrent()->getMatchedModule() : QString(); }

QString CrmModel::getMatchedPhone() const { return getCurrent() ? getCurrent()->getMatchedPhone() : QString(); }

QString CrmModel::getMatchedAddress() const {
    // The address is passed on only together with a match, so a reader never gets the address of a
    // look-up that found nobody.
    return getCurrent() && getCurrent()->isMatchFound() ? getCurrent()->getMatchedAddress() : QString();
}

QVariantMap CrmModel::getCallerNames() const { return getCurrent() ? getCurrent()->getCallerNames() : QVariantMap(); }

QVariantList CrmModel::getDiallerSearchResults() const {
    return getCurrent() ? getCurrent()->getDiallerSearchResults() : QVariantList();
}

bool CrmModel::getDiallerSearchBusy() const { return getCurrent() && getCurrent()->isDiallerSearchBusy(); }

// The OpenCRM getters and configureOpenCrm use mOpenCrm whatever provider is selected, so its
// settings can be read and filled in before it is chosen.
QString CrmModel::getOpenCrmSystemUrl() const { return mOpenCrm ? mOpenCrm->getSystemUrl() : QString(); }

QString CrmModel::getOpenCrmAssignedUserId() const { return mOpenCrm ? mOpenCrm->getAssignedUserId() : QString(); }

bool CrmModel::getOpenCrmCredentialsConfigured() const { return mOpenCrm && mOpenCrm->isCredentialsConfigured(); }

bool CrmModel::configureOpenCrm(const QString &systemUrl, const QString &apiKey, const QString &apiPasskey,
                                const QString &assignedUserId) {
    // False also when the connector no longer exists; then no configurationSaved answer follows.
    return mOpenCrm && mOpenCrm->configure(systemUrl, apiKey, apiPasskey, assignedUserId);
}

void CrmModel::connectAccount() {
    if (CrmConnector *current = getCurrent()) current->connectAccount();
}

void CrmModel::disconnectAccount() {
    if (CrmConnector *current = getCurrent()) current->disconnectAccount();
}

void CrmModel::retryConnection() {
    if (CrmConnector *current = getCurrent()) current->retryConnection();
}

void CrmModel::lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched) {
    if (CrmConnector *current = getCurrent()) current->lookupNumber(addressOrNumber, openRecordWhenMatched);
}

void CrmModel::lookupCaller(const QString &addressOrNumber) {
    if (CrmConnector *current = getCurrent()) current->lookupCaller(addressOrNumber);
}

void CrmModel::clearMatch() {
    if (CrmConnector *current = getCurrent()) current->clearMatch();
}

bool CrmModel::openMatchedRecord() { return getCurrent() && getCurrent()->openMatchedRecord(); }

// False does not have to mean a failure: a connector without call logging, such as Jupix, returns
// false for every call.
bool CrmModel::logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) {
    return getCurrent() && getCurrent()->logCompletedCall(incoming, agentDisplayName, durationSeconds);
}

bool CrmModel::logEndedCall(const QString &address, bool incoming, const QString &agentDisplayName, int durationSeconds,
                            const QDateTime &started) {
    return getCurrent() && getCurrent()->logEndedCall(address, incoming, agentDisplayName, durationSeconds, started);
}

bool CrmModel::updateCallAiInsights(const QString &phone, const QDateTime &started, int durationSeconds, bool incoming,
                                    const QString &transcript, const QString &summary, bool reportErrors) {
    return getCurrent() && getCurrent()->updateCallAiInsights(phone, started, durationSeconds, incoming, transcript,
                                                              summary, reportErrors);
}

void CrmModel::searchDiallerContacts(const QString &query) {
    if (CrmConnector *current = getCurrent()) current->searchDiallerContacts(query);
}

void CrmModel::clearDiallerSearchResults() {
    if (CrmConnector *current = getCurrent()) current->clearDiallerSearchResults();
}
