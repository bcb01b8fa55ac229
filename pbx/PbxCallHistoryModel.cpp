/*
 * Keeps the recent PBX calls of the user's own extension as a list model, fetched as JSON and
 * filtered locally. A started core or a changed default account clears everything, reads the
 * settings through the connection and, when they are complete, starts a timer and the first
 * request. Each reply is reduced to the extension's own calls, sorted into mAllRows and copied
 * through the filter into mRows, which is what views see. mAvailable gates every request, and a
 * held mPendingReply stops a second one from starting beside it.
 */
#include "pbx/PbxCallHistoryModel.hpp"

#include "pbx/PbxConnection.hpp"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSettings>
#include <QUrlQuery>

namespace PbxCallHistory {
namespace {
// A field read as text: a string as it is, a number or a boolean in its text form, anything else empty.
QString text(const QJsonObject &object, const char *key) {
    // Numbers are accepted because the PBX fields compared with the extension may hold 204 as well
    // as "204"; both give the text 204.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString()) return value.toString();
    if (value.isDouble() || value.isBool()) return value.toVariant().toString();
    return {};
}

// A field read as a string: only a JSON string counts.
QString string(const QJsonObject &object, const char *key) {
    // Stricter than text(): a number in such a field counts as absent.
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// Accepts 75, 75.0 and " 75 " as 75. A fraction such as 12.5, text that is no integer and any
// other JSON type give 0, which formatDuration shows as 0:00.
qint64 wholeNumber(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble()) {
        const double d = value.toDouble();
        return d == double(qint64(d)) ? qint64(d) : 0;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}
} // namespace
} // namespace PbxCallHistory

PbxCallHistoryModel::PbxCallHistoryModel(QObject *parent) : QAbstractListModel(parent) {
    // The connection is a child of the model, so it is still alive in the destructor's body and is
    // deleted afterwards by QObject.
    mConnection = new PbxConnection(this);
    connect(&mConnection->refreshTimer(), &QTimer::timeout, this, &PbxCallHistoryModel::refresh);
    mConnection->follow([this](bool started) { onCoreStartedChanged(started); },
                        [this]() { onDefaultAccountChanged(); });
}

// Cuts the replies off while the model's members still exist, so that an aborted request cannot
// call handleReply on a model that is half destroyed.
PbxCallHistoryModel::~PbxCallHistoryModel() { PbxApi::abortPendingReplies(mConnection->manager(), this); }

int PbxCallHistoryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

QVariant PbxCallHistoryModel::data(const QModelIndex &index, int role) const {
    // A view may ask with an index from before a reset, so the row is checked against the present
    // list.
    if (!index.isValid() || index.row() < 0 || index.row() >= mRows.size()) return {};
    const Entry &entry = mRows.at(index.row());
    switch (role) {
        case NumberRole:
            return entry.number;
        case NameRole:
            return entry.name;
        case DirectionRole:
            return entry.direction;
        case DirectionTextRole:
            if (entry.direction == QLatin1String("IN")) return tr("Incoming");
            if (entry.direction == QLatin1String("OUT")) return tr("Outgoing");
            // Any direction other than IN or OUT, an empty one included, reads as internal.
            return tr("Internal");
        case StatusRole:
            return entry.status;
        case StatusTextRole:
            if (entry.status == QLatin1String("ANSWERED")) return tr("Answered");
            if (entry.status == QLatin1String("BUSY")) return tr("Busy");
            if (entry.status == QLatin1String("FAILED")) return tr("Failed");
            // Reached by statuses without a text of their own: a received call reads as missed,
            // one the user placed as not answered. A received BUSY call has returned "Busy" above
            // although its missed role is true.
            return entry.missed ? tr("Missed") : tr("No answer");
        case StartTextRole:
            return entry.startText;
        case DurationTextRole:
            return entry.durationText;
        case MissedRole:
            return entry.missed;
        case UniqueIdRole:
            return entry.uniqueId;
        default:
            return {};
    }
}

// QML delegates bind to these names; a role added to data() needs an entry here to be reachable
// from them.
QHash<int, QByteArray> PbxCallHistoryModel::roleNames() const {
    return {{NumberRole, "number"},       {NameRole, "name"},
            {DirectionRole, "direction"}, {DirectionTextRole, "directionText"},
            {StatusRole, "status"},       {StatusTextRole, "statusText"},
            {StartTextRole, "startText"}, {DurationTextRole, "durationText"},
            {MissedRole, "missed"},       {UniqueIdRole, "uniqueId"}};
}

void PbxCallHistoryModel::setFilterText(const QString &text) {
    // Trimming comes before the comparison, so typing a space after the filter neither signals nor
    // resets the list. The signal is sent before applyFilter, so its listeners still see the old
    // rows.
    if (PbxApi::updateProperty(this, mFilterText, text.trimmed(), &PbxCallHistoryModel::filterTextChanged))
        applyFilter();
}

QString PbxCallHistoryModel::resolveExtension(const QString &tenant, const QString &sourceExtension,
                                              const QString &sourceAccount, bool hasIdentity,
                                              const QString &identityUser) {
    // Lowest to highest priority: the start of the source account, the source extension, the
    // identity's user. With the tenant north, the identity 204-north gives 204; the identity
    // -north strips to nothing and leaves the source extension in place; if that is empty as well,
    // the account 204-north gives 204 from the part before its first hyphen.
    QString extension = sourceExtension;
    if (hasIdentity) {
        const QString name = PbxApi::stripTenantSuffix(identityUser, tenant);
        if (!name.isEmpty()) extension = name;
    }
    if (extension.isEmpty()) extension = sourceAccount.section(QLatin1Char('-'), 0, 0).trimmed();
    return extension;
}

QString PbxCallHistoryModel::lookupPhoneName(const QString &number) {
    QString digits;
    for (const QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.isEmpty()) return {};
    // The digits as dialled are tried first, then the other spelling of the same number: "01234
    // 567" also looks for 441234567, and "+44 1234 567" also for 01234567. The length limits leave
    // short numbers alone, so 0100 is looked up only as it stands.
    QStringList candidates{digits};
    if (digits.startsWith(QLatin1Char('0')) && digits.size() > 4)
        candidates << QStringLiteral("44") + digits.mid(1);
    else if (digits.startsWith(QStringLiteral("44")) && digits.size() > 5)
        candidates << QStringLiteral("0") + digits.mid(2);
    QSettings settings;
    settings.beginGroup(QStringLiteral("CRM/phoneNames"));
    for (const QString &candidate : candidates) {
        const QString name = settings.value(candidate).toString().trimmed();
        // An entry that is missing or blank does not end the search; the second spelling still
        // gets its turn.
        if (!name.isEmpty()) return name;
    }
    return {};
}

void PbxCallHistoryModel::onCoreStartedChanged(bool started) {
    // The flag has to be set first, because onDefaultAccountChanged returns early while it is
    // false.
    mConnection->setCoreStarted(started);
    if (started)
        onDefaultAccountChanged();
    else
        reset();
}

void PbxCallHistoryModel::onDefaultAccountChanged() {
    // Clearing before the new settings arrive keeps one account's calls from showing under
    // another.
    reset();
    if (!mConnection->coreStarted()) return;
    mConnection->readSettings<Snapshot>(
            [](const std::shared_ptr<talvio::Core> &core) {
                // Touches the core, so it belongs on the SIP-core thread. It captures nothing from
                // the model and hands back plain values; only the second function changes members.
                const PbxApi::Settings settings = PbxApi::readSettings(core);
                return Snapshot{settings.apiUrl, settings.apiKey, settings.tenant,
                                resolveExtension(settings.tenant, settings.sourceExtension, settings.sourceAccount,
                                                 settings.hasIdentity, settings.identityUser)};
            },
            [this](const Snapshot &snapshot) { applySettings(snapshot); });
}

void PbxCallHistoryModel::reset() {
    const bool wasAvailable = mAvailable;
    mAvailable = false;
    // refresh returns while a reply is held here, so without this the next account's first request
    // would be skipped.
    mPendingReply = nullptr;
    mConnection->reset();
    beginResetModel();
    mAllRows.clear();
    mRows.clear();
    endResetModel();
    // Announced only after the rows are gone, so a listener finds an empty model, and only if the
    // model had been available.
    if (wasAvailable) emit availableChanged();
    setLoading(false);
}

void PbxCallHistoryModel::applySettings(const Snapshot &snapshot) {
    mEndpoint = PbxApi::toUrl(PbxApi::callHistoryEndpoint(snapshot.apiUrl));
    mApiKey = snapshot.apiKey;
    mTenant = snapshot.tenant.trimmed();
    mExtension = snapshot.extension.trimmed();
    // The endpoint is tested first so that its warning about plain http is logged even when the
    // key, tenant or extension is missing too.
    const bool available = PbxApi::isUsableEndpoint(mEndpoint, "call history") && !mApiKey.isEmpty() &&
                           !mTenant.isEmpty() && !mExtension.isEmpty();
    PbxApi::updateProperty(this, mAvailable, available, &PbxCallHistoryModel::availableChanged);
    if (mAvailable) {
        // The timer starts only for complete settings; refresh fetches the first list at once
        // instead of waiting for a tick.
        mConnection->refreshTimer().start();
        refresh();
    }
}

void PbxCallHistoryModel::refresh() {
    // A timer tick that falls into a running request is dropped, not queued.
    if (!mAvailable || mPendingReply) return;
    QUrl url = mEndpoint;
    QUrlQuery query;
    const QDate today = QDate::currentDate();
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    query.addQueryItem(QStringLiteral("phone"), mExtension);
    // Thirty days back plus today, so 31 calendar days.
    PbxApi::addPeriod(query, today.addDays(-30), today);
    url.setQuery(query);
    mConnection->getList(
            PbxApi::jsonRequest(url, QStringLiteral("Brevane PBX call history"), mApiKey), mPendingReply,
            [this](QNetworkReply *finished) { handleReply(finished); }, [this](bool loading) { setLoading(loading); });
}

void PbxCallHistoryModel::handleReply(QNetworkReply *reply) {
    QJsonArray array;
    // On failure only the message changes; the rows of the last good reply stay visible.
    if (!PbxApi::readJsonArray(reply, array, tr("PBX call history is temporarily unavailable."),
                               tr("The PBX returned an invalid call history response."),
                               [this](const QString &message) { setErrorMessage(message); }))
        return;
    using namespace PbxCallHistory;
    QList<Entry> rows;
    QSet<QString> seen;
    const QLocale english = QLocale::c();
    for (const QJsonValue &value : array) {
        // An array element that is no object becomes an empty record, and the extension test below
        // drops it, since mExtension is not empty while the model is available.
        const QJsonObject record = value.toObject();
        const QString caller = text(record, "sc_calleridnum").trimmed();
        const QString dialed = text(record, "sc_dialednum").trimmed();
        const QString answered = text(record, "sc_whoanswered").trimmed();
        // Compared as whole texts, so 204 does not match 1204. The answering party counts as well,
        // which keeps a call dialled to another number but picked up by this extension.
        if (mExtension != caller && mExtension != dialed && mExtension != answered) continue;
        Entry entry;
        entry.direction = string(record, "sc_direction").trimmed().toUpper();
        entry.status = string(record, "sc_disposition").trimmed().toUpper();
        entry.uniqueId = text(record, "sc_uniqueid");
        // The first of the user's own records with an id wins. Another extension's record has been
        // skipped already, so it cannot use the id up, and records without an id are all kept.
        if (!entry.uniqueId.isEmpty()) {
            if (seen.contains(entry.uniqueId)) continue;
            seen.insert(entry.uniqueId);
        }
        // Decided by who called, not by the PBX's direction field, so an internal call is outgoing
        // for its caller and incoming for the other side.
        const bool outgoing = mExtension == caller;
        entry.number = outgoing ? dialed : caller;
        // The record names the caller, which for an outgoing call is the user rather than the
        // party shown in the row.
        entry.name = outgoing ? QString() : string(record, "sc_calleridname").trimmed();
        const QString crmName = lookupPhoneName(entry.number);
        // A name stored locally under CRM/phoneNames wins over the one the PBX sent, and is the
        // only source of a name for outgoing calls.
        if (!crmName.isEmpty()) entry.name = crmName;
        entry.missed = !outgoing && entry.status != QLatin1String("ANSWERED");
        const QString start = string(record, "sc_start");
        const QDateTime started = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        entry.started = started;
        // The C locale fixes the day and month names to English whatever the system language; a
        // start that does not parse is shown as the PBX sent it.
        entry.startText = started.isValid() ? english.toString(started, QStringLiteral("ddd d MMM, HH:mm")) : start;
        entry.durationText = PbxApi::formatDuration(wholeNumber(record, "sc_billsec"));
        if (entry.number.isEmpty()) continue;
        rows.append(entry);
    }
    // Newest first, whatever order the PBX lists them in; calls without a readable start come last, in list order.
    std::stable_sort(rows.begin(), rows.end(), [](const Entry &a, const Entry &b) {
        if (a.started.isValid() != b.started.isValid()) return a.started.isValid();
        return a.started > b.started;
    });
    // The unfiltered list is kept so that a new filter text needs no new request.
    mAllRows = rows;
    setErrorMessage(QString());
    applyFilter();
}

void PbxCallHistoryModel::applyFilter() {
    QList<Entry> shown;
    for (const Entry &entry : mAllRows) {
        // The filter sees the upper-case codes, not the translated texts: "busy" finds BUSY, and
        // "in" finds every IN call besides names containing it.
        if (PbxApi::matchesFilter(mFilterText, {entry.number, entry.name, entry.direction, entry.status}))
            shown.append(entry);
    }
    // The new list is complete before the reset begins, so only the swap happens inside it. Views
    // drop their indexes here, even when the rows come out the same.
    beginResetModel();
    mRows = shown;
    endResetModel();
}

void PbxCallHistoryModel::setLoading(bool loading) {
    PbxApi::updateProperty(this, mLoading, loading, &PbxCallHistoryModel::loadingChanged);
}

void PbxCallHistoryModel::setErrorMessage(const QString &message) {
    // The empty text stands for no error; handleReply sets it after each good reply.
    PbxApi::updateProperty(this, mErrorMessage, message, &PbxCallHistoryModel::errorMessageChanged);
}
