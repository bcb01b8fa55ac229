/*
 * Connects to an OpenCRM system over its REST interface to match callers, search the dialler and
 * record finished calls as activities. Settings are loaded first, then the secret is read and a
 * small test request decides whether the account counts as connected; look-ups, dialler searches
 * and new log entries are accepted only in that state. Searches walk the modules one after
 * another, each reply starting the next request. Replies arrive later, so counters taken at the
 * start tell whether an answer still belongs to the current session, look-up or search. The call
 * log drives its own record search and write on a separate network manager.
 */
#include "crm/OpenCrmModel.hpp"

#include "bridge/AppContext.hpp"
#include "platform/ExternalUrl.hpp"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QUrlQuery>

namespace {
// loadConfiguration reads this group and configure writes it by path, so both must keep using the
// same name.
const QString OpenCrmGroup = QStringLiteral("OpenCRM");

// One searchable kind of record. The name is more than a label: it is stored as the module of a
// match, and writeCallActivity compares it to choose the link field. The company flag selects
// which name and phone fields are read.
struct OpenCrmModule {
    const char *name;
    const char *method;
    bool company;
};
// The order is the priority of a look-up: a number held by both a contact and a company is taken
// as the contact, because the walk ends at the first match. sendSearch and findRecordOf both stop
// at index 3, so a further entry needs those bounds changed too.
const OpenCrmModule OpenCrmModules[] = {{"Contacts", "get_contact_list_full", false},
                                        {"Leads", "get_lead_list_full", false},
                                        {"Companies", "get_company_list_full", true}};

// Returns the first non-blank value among alternative spellings of a field, in the order given. A
// missing field, null, array or object leaves the text empty, so the next name is tried; the
// result is empty when no name yields text.
QString openCrmField(const QJsonObject &record, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        const QJsonValue value = record.value(QLatin1String(name));
        QString text;
        if (value.isString())
            text = value.toString();
        else if (value.isDouble())
            text = QString::number(value.toDouble(), 'g', 17);
        else if (value.isBool())
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        text = text.trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// Builds the name to show and never returns an empty one, falling back to a translated
// placeholder. For a person, the outer trim removes the joining space when one half is missing:
// "Ann" without a last name gives "Ann", not "Ann ".
QString openCrmRecordName(const QJsonObject &record, bool company) {
    QString name;
    if (company) {
        name = openCrmField(record, {"accountname", "company", "name"});
    } else {
        name = (openCrmField(record, {"firstname", "first_name"}) + QLatin1Char(' ') +
                openCrmField(record, {"lastname", "last_name"}))
                       .trimmed();
        if (name.isEmpty()) name = openCrmField(record, {"name", "contactname", "company"});
    }
    return name.isEmpty() ? OpenCrmModel::tr("OpenCRM record") : name;
}

// Absent numbers stay in the list as empty strings, so callers have to skip those before
// comparing. Their order decides which number is reported when several fields of one record match.
QStringList openCrmPhones(const QJsonObject &record, bool company) {
    if (company)
        return {openCrmField(record, {"phone"}), openCrmField(record, {"otherphone", "other_phone"}),
                openCrmField(record, {"fax"})};
    return {openCrmField(record, {"phone"}), openCrmField(record, {"mobile"}), openCrmField(record, {"homephone"}),
            openCrmField(record, {"otherphone", "other_phone"}), openCrmField(record, {"assistantphone"})};
}

// Accepts a bare array or an object that wraps the array under one of four keys. The first key
// holding an array wins, even an empty one. A body that is not valid JSON gives an empty list, so
// callers see it as an answer without records.
QJsonArray openCrmRecords(const QByteArray &body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray()) return document.array();
    const QJsonObject root = document.object();
    for (const char *key : {"data", "records", "results", "items"}) {
        const QJsonValue value = root.value(QLatin1String(key));
        if (value.isArray()) return value.toArray();
    }
    return {};
}

// The first record of a module's answer with a phone of those digits, taken as the record of the activity; false
// when none has one.
bool openCrmMatch(const QByteArray &body, const OpenCrmModule &module, const QString &targetDigits,
                  crm::CallActivity &activity) {
    // Records are tried in the order of the answer, and activity is written only on a match. A
    // false result therefore leaves the caller's copy unchanged.
    for (const QJsonValue &value : openCrmRecords(body)) {
        const QJsonObject record = value.toObject();
        for (const QString &phone : openCrmPhones(record, module.company)) {
            if (phone.isEmpty() || !crm::phoneDigitsMatch(crm::phoneDigits(phone, true), targetDigits)) continue;
            activity.takeRecord(QLatin1String(module.name),
                                openCrmField(record, {"id", "crmid", "contactid", "leadid", "accountid"}),
                                openCrmRecordName(record, module.company), phone);
            return true;
        }
    }
    return false;
}

// The stored secret: {"key","passkey"}, both present.
bool openCrmCredentials(const QString &blob, QString &key, QString &passkey) {
    const QJsonObject object = crm::jsonObject(blob.toUtf8());
    key = crm::jsonText(object, QStringLiteral("key"));
    passkey = crm::jsonText(object, QStringLiteral("passkey"));
    return !key.isEmpty() && !passkey.isEmpty();
}
} // namespace

// Only prepares state: the empty continuation means that loading the settings starts no connection
// here. The call log receives the two steps it runs for an entry, finding the record and writing
// the activity.
OpenCrmModel::OpenCrmModel(QObject *parent)
    : CrmConnector(QStringLiteral("opencrm"), QStringLiteral("Brevane/OpenCRM/apiCredentials"), parent) {
    followCoreStarted();
    loadConfiguration({});
    refreshCredentialsState();
    makeCallLog(QStringLiteral("OpenCRM"), this, &OpenCrmModel::findRecordOfAll, &OpenCrmModel::writeCallActivity);
}

OpenCrmModel::~OpenCrmModel() = default;

// Reduces what was typed to scheme, host and any port, since restRequest and openUnifiedSearch
// append their own paths. A pasted page address with path, query, fragment or user name loses all
// of those. Anything that is not https or has no host gives an empty string, which callers treat
// as invalid.
QString OpenCrmModel::normalizeSystemUrl(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
    return url
            .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo |
                      QUrl::StripTrailingSlash)
            .toString(QUrl::PrettyDecoded);
}

// Updates only the flag that a complete secret exists; the key and passkey read here are
// discarded. The store answers through a callback, so the flag may change after this method has
// returned, and the signal is sent only when it really changes.
void OpenCrmModel::refreshCredentialsState() {
    readStoredSecret([this](bool found, const QString &secret) {
        QString key, passkey;
        const bool complete = found && openCrmCredentials(secret, key, passkey);
        if (complete == mCredentialsConfigured) return;
        mCredentialsConfigured = complete;
        emit configurationChanged();
    });
}

void OpenCrmModel::loadConfiguration(std::function<void()> continuation) {
    // Each load starts a new session generation. A provisioning answer for an earlier load then
    // fails the comparison handed to readProvisionedSettings, and connection tests still under way
    // are ignored.
    const quint64 generation = ++mSessionGeneration;
    QSettings settings;
    settings.beginGroup(OpenCrmGroup);
    // Local values come first and provisioned ones are laid over them afterwards, so a provisioned
    // setting takes precedence over what the user saved.
    mSystemUrl = settings.value(QStringLiteral("systemUrl")).toString().trimmed();
    mAssignedUserId = settings.value(QStringLiteral("assignedUserId")).toString().trimmed();
    mActivityStatus = settings.value(QStringLiteral("activityStatus"), QStringLiteral("Done")).toString().trimmed();
    mActivityCategory = settings.value(QStringLiteral("activityCategory"), QStringLiteral("Call")).toString().trimmed();
    settings.endGroup();
    readProvisionedSettings(
            {QStringLiteral("opencrm_activity_category"), QStringLiteral("opencrm_activity_status"),
             QStringLiteral("opencrm_assigned_user_id"), QStringLiteral("opencrm_system_url")},
            [this, generation]() { return generation == mSessionGeneration; },
            tr("CRM configuration is not ready. Please try again after registration."),
            [this, continuation](const QMap<QString, QString> &values) {
                crm::takeProvisionedSetting(values, "opencrm_activity_category", mActivityCategory);
                crm::takeProvisionedSetting(values, "opencrm_activity_status", mActivityStatus);
                crm::takeProvisionedSetting(values, "opencrm_assigned_user_id", mAssignedUserId);
                // The key and passkey go to this address: a provisioned one is used only over https.
                const QString url = normalizeSystemUrl(values.value(QStringLiteral("opencrm_system_url")));
                // A missing or unusable provisioned address leaves the locally saved one in force.
                if (!url.isEmpty()) mSystemUrl = url;
                if (continuation) continuation();
            });
}

// Returning true means that the input was accepted, not that it was saved or that the connection
// works. The outcome of storing new credentials comes later through configurationSaved, and that
// of the connection test through the connected state and error text.
bool OpenCrmModel::configure(const QString &systemUrl, const QString &apiKey, const QString &apiPasskey,
                             const QString &assignedUserId) {
    ++mSessionGeneration;
    const QString url = normalizeSystemUrl(systemUrl);
    if (url.isEmpty()) {
        setErrorText(tr("Enter a valid HTTPS OpenCRM system URL."));
        return false;
    }
    const QString key = apiKey.trimmed();
    const QString passkey = apiPasskey;
    // Both fields may stay blank once credentials are stored; the stored pair is then kept and
    // only the address and user id change.
    if ((key.isEmpty() || passkey.isEmpty()) && !mCredentialsConfigured) {
        setErrorText(tr("Enter the OpenCRM API key and passkey."));
        return false;
    }
    if (key.isEmpty() != passkey.isEmpty()) {
        setErrorText(tr("The desktop's secret store could not keep the OpenCRM API credentials."));
        return false;
    }
    const QString userId = assignedUserId.trimmed();
    // Everything is captured by value because this may run after configure has returned, when the
    // secret store answers. The values must be written to QSettings before connectAccount, which
    // loads the settings from there again.
    auto save = [this, url, userId, newCredentials = !key.isEmpty()]() {
        // Another system or other credentials may be another account: what the earlier ones left is not written
        // there.
        if (newCredentials || url != mSystemUrl)
            dropCallLog(
                    QCoreApplication::translate("CrmConnector", "the CRM settings were changed for another account"));
        mSystemUrl = url;
        mAssignedUserId = userId;
        QSettings settings;
        settings.setValue(OpenCrmGroup + QStringLiteral("/systemUrl"), mSystemUrl);
        settings.setValue(OpenCrmGroup + QStringLiteral("/assignedUserId"), mAssignedUserId);
        emit configurationChanged();
        setConnected(false);
        setErrorText(QString());
        emit configurationSaved(true);
        // A connection attempt still loading belongs to the previous settings: start over.
        setBusy(false);
        connectAccount();
    };
    if (key.isEmpty()) {
        save();
        return true;
    }
    // The secret store answers later: the settings are saved, and the connection tested, once it has kept them.
    const QString blob = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("passkey"), passkey}})
                    .toJson(QJsonDocument::Compact));
    // Taken after the increment at the top, so it stands for this very call; a later configure,
    // load, sign-out or core change makes it differ.
    const quint64 generation = mSessionGeneration;
    storeSecret(blob, [this, save, generation](bool stored) {
        if (generation != mSessionGeneration) {
            // Another configuration or a sign-out came meanwhile: these values are not applied, and what the store
            // holds now (a sign-out deletes the entry) is read again rather than taken from this answer.
            refreshCredentialsState();
            emit configurationSaved(false);
            return;
        }
        if (!stored) {
            setErrorText(tr("The desktop's secret store could not keep the OpenCRM API credentials."));
            emit configurationSaved(false);
            return;
        }
        // Set before save, so that listeners to configurationChanged already see the credentials
        // as present.
        mCredentialsConfigured = true;
        save();
    });
    return true;
}

// The busy flag is raised before loading, so a second request during the load is ignored. The test
// runs only once the settings have arrived.
void OpenCrmModel::connectAccount() {
    if (mBusy) return;
    setBusy(true);
    loadConfiguration([this]() { runConnectionTest(); });
}

void OpenCrmModel::runConnectionTest() {
    // Releases the flag raised by connectAccount, so the early returns below do not leave the
    // connector busy. It is raised again when the test really goes ahead.
    setBusy(false);
    if (!isAvailable()) return;
    if (mSystemUrl.isEmpty()) {
        setErrorText(tr("Configure the OpenCRM system URL first."));
        return;
    }
    setBusy(true);
    // loadConfiguration has just advanced the counter, so this value is read here rather than
    // handed over from connectAccount.
    const quint64 generation = mSessionGeneration;
    readStoredSecret([this, generation](bool found, const QString &secret) {
        if (generation != mSessionGeneration) return;
        // This fills the members that restRequest puts into its headers, so a REST request has to
        // come after this step.
        const bool complete = found && openCrmCredentials(secret, mApiKey, mApiPasskey);
        if (complete != mCredentialsConfigured) {
            mCredentialsConfigured = complete;
            emit configurationChanged();
        }
        if (!complete) {
            setBusy(false);
            setErrorText(tr("Configure the OpenCRM API key and passkey first."));
            return;
        }
        setErrorText(QString());
        // Asks for a count with a limit of one, which exercises address and credentials without
        // fetching a contact list.
        QNetworkReply *reply =
                post(QStringLiteral("get_contact_list_count"), {{QStringLiteral("limit_start"), QStringLiteral("0")},
                                                                {QStringLiteral("limit_end"), QStringLiteral("1")}});
        connect(reply, &QNetworkReply::finished, this, [this, reply, generation]() {
            const crm::ReplyData data = crm::takeReply(reply);
            // A test of an earlier configuration, or one answered after a sign-out, changes nothing.
            if (generation != mSessionGeneration) return;
            setBusy(false);
            // A successful HTTP status is not enough: the word "error" anywhere in the body, in
            // any case, also fails the test. A 200 answer holding "Error: invalid key" therefore
            // leaves the account disconnected.
            if (!data.ok() || QString::fromUtf8(data.body).contains(QLatin1String("error"), Qt::CaseInsensitive)) {
                setConnected(false);
                setErrorText(tr("OpenCRM connection failed (%1). Check the tenant URL and API credentials.")
                                     .arg(data.status));
                return;
            }
            setConnected(true);
            // No account name is read from the answer, so the host of the system address serves as
            // the one shown.
            setAccount(QString(), QUrl(mSystemUrl).host(QUrl::FullyDecoded));
            setErrorText(QString());
        });
    });
}

// Needs mSystemUrl without a trailing slash, as the path is simply appended. The key and passkey
// travel as headers with each request, so there is no session to open or renew.
QNetworkRequest OpenCrmModel::restRequest(const QString &method) const {
    QNetworkRequest request{QUrl(mSystemUrl + QStringLiteral("/api/rest/") + method, QUrl::TolerantMode)};
    request.setRawHeader("KEY1", mApiKey.toUtf8());
    request.setRawHeader("KEY2", mApiPasskey.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", "BrevanePBX-OpenCRM/1.0");
    return request;
}

QNetworkReply *OpenCrmModel::post(const QString &method, const QList<QPair<QString, QString>> &fields) {
    return postForm(restRequest(method), fields);
}

QNetworkReply *OpenCrmModel::postActivity(const QString &method, const QList<QPair<QString, QString>> &fields) {
    QNetworkRequest request = restRequest(method);
    // The body is passed as plain bytes, which carry no type of their own, so the form type has to
    // be stated here.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return mActivityNetwork.post(request, crm::formBody(fields));
}

void OpenCrmModel::retryConnection() {
    if (mBusy || mConnected) return;
    // The settings are loaded before deciding, since provisioning may supply the missing address.
    // Busy and connected are checked again inside because either may have changed by the time the
    // answer comes.
    loadConfiguration([this]() {
        if (isAvailable() && !mBusy && !mConnected && mCredentialsConfigured && !mSystemUrl.isEmpty()) connectAccount();
    });
}

// Forgets the credentials and ends the session, but leaves the address and assigned user in the
// settings, so signing in again needs only the key and passkey.
void OpenCrmModel::disconnectAccount() {
    setBusy(false);
    // Advanced before the secret is deleted, so that a configure still waiting for the store
    // cannot apply its values afterwards. The test of an old session returns without touching the
    // busy flag, which is why that is cleared here as well.
    ++mSessionGeneration;
    dropCallLog(QCoreApplication::translate("CrmConnector", "signed out"));
    deleteStoredSecret();
    mCredentialsConfigured = false;
    mApiKey.clear();
    mApiPasskey.clear();
    mOrganizationName.clear();
    setConnected(false);
    setErrorText(QString());
    clearMatch();
    clearDiallerSearchResults();
    emit accountChanged();
    emit configurationChanged();
}

// Either direction ends the current session generation, so pending answers are dropped. On a start
// the settings are read again and a connection is attempted if none exists; a stop does not itself
// reset the connected state.
void OpenCrmModel::onCoreStartedChanged(bool started) {
    ++mSessionGeneration;
    // An attempt still loading was superseded: it is over.
    setBusy(false);
    if (started) {
        refreshCredentialsState();
        loadConfiguration([this]() { retryConnection(); });
    }
}

void OpenCrmModel::lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched) {
    clearMatch();
    const QString number = normalizeNumber(addressOrNumber);
    // Too short to identify a caller: "12" is not searched, "123" is.
    if (number.size() < 3) return;
    // The search page is opened at once, before any match is known. It needs only the system
    // address, so it also works while the REST connection is down.
    if (openRecordWhenMatched) openUnifiedSearch(number);
    if (!isAvailable() || !mConnected) return;
    // Look-ups and dialler searches each drop only the older ones of their own kind: a dialler search takes no
    // call's look-up away.
    sendSearch(number, true, 0, ++mLookupGeneration, addressOrNumber);
}

void OpenCrmModel::searchDiallerContacts(const QString &query) {
    const QString text = query.trimmed();
    // A query shortened below three characters also empties the list, so results of the longer
    // text do not remain.
    if (!isAvailable() || !mConnected || text.size() < 3) {
        clearDiallerSearchResults();
        return;
    }
    mDiallerSearchResults.clear();
    mDiallerSearchBusy = true;
    emit diallerSearchResultsChanged();
    emit diallerSearchBusyChanged();
    sendSearch(text, false, 0, ++mSearchGeneration, QString());
}

// Searches one module and, from its reply, calls itself for the next: indexes 0, 1 and 2 send
// requests and 3 ends the walk. A look-up stops at the first match, while a dialler search
// collects from all modules. The generation is passed along unchanged so that the whole chain can
// be superseded at once.
void OpenCrmModel::sendSearch(const QString &query, bool lookup, int moduleIndex, int generation,
                              const QString &address) {
    if (moduleIndex >= 3) {
        // Reaching the end of a look-up means that no module matched, which is a normal outcome
        // and clears an older error.
        if (lookup)
            setErrorText(QString());
        else
            setDiallerSearchBusy(false);
        return;
    }
    const OpenCrmModule &module = OpenCrmModules[moduleIndex];
    QNetworkReply *reply = post(QLatin1String(module.method), {{QStringLiteral("keywords"), query},
                                                               {QStringLiteral("limit_start"), QStringLiteral("0")},
                                                               {QStringLiteral("limit_end"), QStringLiteral("50")}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, query, lookup, moduleIndex, generation, address]() {
        const crm::ReplyData data = crm::takeReply(reply);
        // The counter is chosen by kind of search. A stale reply must neither change results nor
        // start the next request, so the old chain ends here.
        if (generation != (lookup ? mLookupGeneration : mSearchGeneration)) return;
        if (!data.ok()) {
            // A failure ends the whole walk, not just this module. Dialler results already found
            // in earlier modules remain listed.
            if (!lookup) setDiallerSearchBusy(false);
            setErrorText(tr("OpenCRM search failed (%1).").arg(data.status));
            return;
        }
        const OpenCrmModule &module = OpenCrmModules[moduleIndex];
        const QString moduleName = QLatin1String(module.name);
        if (lookup) {
            crm::CallActivity found;
            if (openCrmMatch(data.body, module, crm::phoneDigits(query, true), found)) {
                // The address is kept as the caller passed it, next to the phone as OpenCRM writes
                // it, since the two may be formatted differently.
                setMatch(found.module, found.recordId, found.name, found.phone, address);
                setErrorText(QString());
                return;
            }
        } else {
            for (const QJsonValue &value : openCrmRecords(data.body)) {
                const QJsonObject record = value.toObject();
                const QString name = openCrmRecordName(record, module.company);
                const QString id = openCrmField(record, {"id", "crmid", "contactid", "leadid", "accountid"});
                // Makes one entry per number: a name match on a contact with two phones lists
                // both, while a query matching just one of the numbers lists only that one.
                for (const QString &phone : openCrmPhones(record, module.company)) {
                    if (phone.isEmpty() ||
                        (!name.contains(query, Qt::CaseInsensitive) && !phone.contains(query, Qt::CaseInsensitive)))
                        continue;
                    const QVariantMap entry{{QStringLiteral("name"), name},
                                            {QStringLiteral("phone"), phone},
                                            {QStringLiteral("module"), moduleName},
                                            {QStringLiteral("id"), id}};
                    // The same number in two fields of a record would give identical entries; the
                    // second is left out.
                    if (!mDiallerSearchResults.contains(entry)) mDiallerSearchResults << entry;
                }
            }
            // Sent after each module, so the list grows while the remaining modules are still
            // being searched.
            emit diallerSearchResultsChanged();
        }
        sendSearch(query, lookup, moduleIndex + 1, generation, address);
    });
}

void OpenCrmModel::clearMatch() {
    // A look-up under way no longer brings a match.
    ++mLookupGeneration;
    // Without a match to remove, listeners are not notified; the counter above has to advance all
    // the same.
    if (mMatchedPhone.isEmpty() && mMatchedName.isEmpty()) return;
    mMatchedRecordId.clear();
    mMatchedName.clear();
    mMatchedModule.clear();
    mMatchedPhone.clear();
    mMatchedAddress.clear();
    emit matchChanged();
}

// Advancing the counter first keeps a reply still on its way from refilling the list after it has
// been emptied.
void OpenCrmModel::clearDiallerSearchResults() {
    ++mSearchGeneration;
    resetDiallerSearch(true);
}

// Hands OpenCRM's own search page to the external URL queue, and returns false without an address
// or query. An unencoded "+" in a query can be read as a space, so "+441234" is sent as
// "%2B441234".
bool OpenCrmModel::openUnifiedSearch(const QString &query) {
    if (mSystemUrl.isEmpty() || query.isEmpty()) return false;
    QUrl url(mSystemUrl + QStringLiteral("/index.php"), QUrl::TolerantMode);
    // The number is encoded whole, its "+" included.
    url.setQuery(QStringLiteral("action=UnifiedSearch&module=Home&search_form=false&inbound=true&query_string=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(query)));
    return Brevane::queueExternalUrl(url, {QStringLiteral("https")});
}

// Opens the record by searching for its phone rather than by its id, so a record without a phone
// cannot be opened and the search page may show more than one hit.
bool OpenCrmModel::openRecord(const MatchedRecord &record) {
    return !record.phone.isEmpty() && openUnifiedSearch(record.phone);
}

bool OpenCrmModel::readyToLogCalls() {
    if (!isAvailable() || !mConnected) return false;
    if (mAssignedUserId.isEmpty()) {
        setErrorText(tr("OpenCRM call logging requires an assigned user ID in CRM settings."));
        return false;
    }
    return true;
}

// Queues the call and returns true once it is queued; the activity is written later by the call
// log.
bool OpenCrmModel::logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) {
    if (!isAvailable() || !mConnected) return false;
    // Checked before readyToLogCalls, so a call without a match or lasting under a second does not
    // raise the error about the missing user id.
    if (mMatchedPhone.isEmpty() || durationSeconds < 1) return false;
    if (!readyToLogCalls()) return false;
    mCallLog->add(activityOfCall(QString(), incoming, agentDisplayName, durationSeconds));
    return true;
}

// Gives the call log the signature it expects and starts the walk at the first module.
void OpenCrmModel::findRecordOfAll(const crm::CallActivity &activity, crm::CallLog::LookupDone done) {
    findRecordOf(activity, std::move(done), 0);
}

void OpenCrmModel::findRecordOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done, int moduleIndex) {
    // A look-up of this call alone, on the activities' network, module by module: no other look-up or search takes
    // its answer.
    const QString number = normalizeNumber(activity.address);
    // The flag given to done says whether OpenCRM answered, not whether a record was found. A
    // number too short to search, or one no module knows, therefore ends with true and the
    // activity as it came.
    if (number.size() < 3 || moduleIndex >= 3) {
        done(true, activity);
        return;
    }
    const OpenCrmModule &module = OpenCrmModules[moduleIndex];
    QNetworkReply *reply =
            postActivity(QLatin1String(module.method), {{QStringLiteral("keywords"), number},
                                                        {QStringLiteral("limit_start"), QStringLiteral("0")},
                                                        {QStringLiteral("limit_end"), QStringLiteral("50")}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, activity, done, moduleIndex, number]() {
        const crm::ReplyData data = crm::takeReply(reply);
        if (!data.ok()) {
            // A failed request reports false, so the call log can tell an unanswered look-up from
            // one that found nothing.
            done(false, activity);
            return;
        }
        crm::CallActivity found = activity;
        if (openCrmMatch(data.body, OpenCrmModules[moduleIndex], crm::phoneDigits(number, true), found))
            done(true, found);
        else
            findRecordOf(activity, done, moduleIndex + 1);
    });
}

void OpenCrmModel::writeCallActivity(const crm::CallActivity &call, crm::CallLog::WriteDone done) {
    // All three parts go into a single arg call, which replaces them in one pass, so a "%1" inside
    // a caller's name is kept as text. A matched incoming call from Ann Lee reads "Incoming call
    // from Ann Lee".
    const QString subject = tr("%1 call %2 %3")
                                    .arg(call.incoming ? tr("Incoming") : tr("Outgoing"),
                                         call.incoming ? tr("from") : tr("to"), call.name);
    const QString description = tr("Agent: %1\nTelephone: %2\nDuration: %3 seconds")
                                        .arg(call.agentDisplayName, call.phone)
                                        .arg(call.durationSeconds);
    // The field that ties the activity to its record depends on the module name from
    // OpenCrmModules. Leads, and a call without a module, keep this default.
    QString linkField = QStringLiteral("parent_id");
    if (call.module == QLatin1String("Contacts"))
        linkField = QStringLiteral("contact_id");
    else if (call.module == QLatin1String("Companies"))
        linkField = QStringLiteral("accountid");
    // The activity starts when the call started, not when it is logged.
    const QString start = call.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The user id, status and category are those in force now, not when the call was queued, so a
    // setting changed in between applies to waiting entries.
    QNetworkReply *reply =
            postActivity(QStringLiteral("edit_activity"), {{QStringLiteral("crmid"), QStringLiteral("0")},
                                                           {QStringLiteral("assigned_user_id"), mAssignedUserId},
                                                           {QStringLiteral("subject"), subject},
                                                           {QStringLiteral("description"), description},
                                                           {QStringLiteral("status"), mActivityStatus},
                                                           {QStringLiteral("category"), mActivityCategory},
                                                           {QStringLiteral("date_start"), start},
                                                           {linkField, call.recordId}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, done]() {
        const crm::ReplyData data = crm::takeReply(reply);
        const QByteArray body = data.body.trimmed();
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // Success is a body of digits only: "1042" is accepted, while an empty body or a text
        // message fails even with a successful HTTP status.
        if (data.ok() && !body.isEmpty() && digits.match(QString::fromLatin1(body)).hasMatch()) {
            setErrorText(QString());
            done(true, QString());
            return;
        }
        const QString error = tr("OpenCRM could not create the call Activity (%1).").arg(data.status);
        setErrorText(error);
        done(false, error);
    });
}

// AI insights are not written to OpenCRM: the arguments are ignored, and false tells the caller
// that nothing was updated.
bool OpenCrmModel::updateCallAiInsights(const QString &, const QDateTime &, int, bool, const QString &, const QString &,
                                        bool) {
    return false;
}
