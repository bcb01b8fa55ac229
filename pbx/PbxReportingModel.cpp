/*
 * Loads a tenant's calls from two PBX sources in turn and serves them as a filtered list with
 * totals and a CSV export. A refresh asks for the call report first and, once that has parsed, for
 * the queue log; mCurrentReply marks the one request that counts, and any other finished reply is
 * dropped. The two sources are kept apart in mCdrRows and mQueueRows, merged into mAllRows and
 * filtered into mFilteredRows, which the view, the totals and the export read. Nothing is
 * requested until applyConfiguration has found the endpoint, key and tenant usable. Of the
 * filters, only a changed period asks the PBX again; the others work on the rows already loaded.
 */
#include "pbx/PbxReportingModel.hpp"

#include "bridge/compat/QtCompat.hpp"
#include "pbx/PbxConnection.hpp"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUrlQuery>

namespace PbxReporting {
namespace {
// The value that switches a filter off. It must stay spelled like the defaults of mScope,
// mDirectionFilter and mStatusFilter, since the filters compare against it as plain text.
const QString All = QStringLiteral("All");

// Tries the keys in order, so callers list the preferred name first. A blank string, null, boolean
// or nested value counts as absent and the next key is tried; a number is turned into text, so an
// extension sent as 1001 or as "1001" reads the same.
QString firstNonEmptyValue(const QJsonObject &object, const QStringList &keys) {
    for (const QString &key : keys) {
        const QJsonValue value = object.value(key);
        QString text;
        if (value.isString())
            text = value.toString();
        else if (value.isDouble())
            text = value.toVariant().toString();
        text = text.trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// Text that is not a whole int gives 0, so an empty field or "12.5" counts as zero seconds instead
// of rejecting the row.
int decimal(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// Rows with the same start time come out in no fixed order, because std::sort is not stable.
void sortNewestFirst(QList<PbxReportingModel::ReportRow> &rows) {
    std::sort(rows.begin(), rows.end(),
              [](const PbxReportingModel::ReportRow &a, const PbxReportingModel::ReportRow &b) {
                  return a.started > b.started;
              });
}
} // namespace
} // namespace PbxReporting

PbxReportingModel::PbxReportingModel(QObject *parent) : QAbstractListModel(parent) {
    // The report is asked for on configuration, on request and when its period changes, not by a timer.
    mConnection = new PbxConnection(this, PbxApi::DefaultMaxReplyBytes, PbxApi::DefaultTimeoutMs, false);
    // The first callback follows the core's start and stop, the second a changed configuration.
    // Both end in reset(), which drops the rows of the earlier state before anything is loaded
    // again.
    mConnection->follow([this](bool started) { onCoreStartedChanged(started); }, [this]() { reloadConfiguration(); });
}

// The finish callbacks capture this, so pending replies are aborted before the model is gone.
PbxReportingModel::~PbxReportingModel() { PbxApi::abortPendingReplies(mConnection->manager(), this); }

// The list is flat: a valid parent is itself a row and has no children.
int PbxReportingModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(mFilteredRows.size());
}

QVariant PbxReportingModel::data(const QModelIndex &index, int role) const {
    // A view can ask with an index from before a reset, so the row is checked against the current
    // filtered list; outside it the answer is an empty QVariant.
    if (!index.isValid() || index.row() < 0 || index.row() >= mFilteredRows.size()) return {};
    const ReportRow &row = mFilteredRows.at(index.row());
    switch (role) {
        case StartedRole:
            return row.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case DirectionRole:
            return row.direction;
        case CallerRole:
            return row.caller;
        case CallerNameRole:
            return row.callerName;
        case DialedRole:
            return row.dialed;
        case StatusRole:
            return row.status;
        case DurationRole:
            return row.duration;
        case TalkRole:
            return row.talk;
        case ResourceTypeRole:
            return row.resourceType;
        case ResourceRole:
            return row.resource;
        case AnsweredByRole:
            return row.answeredBy;
        default:
            return {};
    }
}

// These names are what QML delegates bind to, so renaming one breaks them. The call ID has no role
// and leaves the model only through the CSV export.
QHash<int, QByteArray> PbxReportingModel::roleNames() const {
    return {{StartedRole, "started"},
            {DirectionRole, "direction"},
            {CallerRole, "caller"},
            {CallerNameRole, "callerName"},
            {DialedRole, "dialed"},
            {StatusRole, "status"},
            {DurationRole, "duration"},
            {TalkRole, "talk"},
            {ResourceTypeRole, "resourceType"},
            {ResourceRole, "resource"},
            {AnsweredByRole, "answeredBy"}};
}

// --- Configuration -------------------------------------------------------------------------------------------------

void PbxReportingModel::onCoreStartedChanged(bool started) {
    // The connection has to know the state first, because reloadConfiguration() reads it back
    // through coreStarted() and stops when it is false.
    mConnection->setCoreStarted(started);
    if (started)
        reloadConfiguration();
    else
        reset();
}

void PbxReportingModel::reloadConfiguration() {
    // Clearing comes before the check, so a reload while the core is stopped leaves an empty,
    // unavailable model and not the rows of the former settings.
    reset();
    if (!mConnection->coreStarted()) return;
    // The first callback works on the core alone and captures nothing of the model; it hands over
    // plain values in a Snapshot, and only the second callback touches the model's members.
    mConnection->readSettings<Snapshot>(
            [](const std::shared_ptr<talvio::Core> &core) {
                const PbxApi::Settings settings = PbxApi::readSettings(core);
                return Snapshot{settings.apiUrl, settings.apiKey, settings.tenant};
            },
            [this](const Snapshot &snapshot) { applyConfiguration(snapshot); });
}

void PbxReportingModel::reset() {
    // Forgotten before the connection is reset: a reply that still finishes during or after it no
    // longer matches mCurrentReply, so its handler only deletes it and starts no further request.
    mCurrentReply = nullptr;
    mRefreshPending = false;
    mConnection->reset();
    setLoading(false);
    PbxApi::updateProperty(this, mAvailable, false, &PbxReportingModel::availableChanged);
    // All four lists are emptied inside one model reset, so a later rebuildRows() cannot bring
    // back rows of the old configuration from mCdrRows or mQueueRows.
    beginResetModel();
    mCdrRows.clear();
    mQueueRows.clear();
    mAllRows.clear();
    mFilteredRows.clear();
    endResetModel();
    emit summaryChanged();
}

void PbxReportingModel::applyConfiguration(const Snapshot &snapshot) {
    mReportUrl = PbxApi::toUrl(PbxApi::callHistoryEndpoint(snapshot.apiUrl));
    mQueueUrl = PbxApi::toUrl(PbxApi::queueLogAddress(snapshot.apiUrl));
    mApiKey = snapshot.apiKey;
    mTenant = snapshot.tenant;
    // The queue address is not part of this condition. Without a valid one the model is still
    // available and shows the call report alone, as requestQueueHistory() then ends the refresh.
    const bool available =
            PbxApi::isUsableEndpoint(mReportUrl, "reporting") && !mApiKey.isEmpty() && !mTenant.isEmpty();
    PbxApi::updateProperty(this, mAvailable, available, &PbxReportingModel::availableChanged);
    if (mAvailable) {
        refresh();
    } else {
        beginResetModel();
        mAllRows.clear();
        mFilteredRows.clear();
        endResetModel();
        emit summaryChanged();
    }
}

// --- Requests ------------------------------------------------------------------------------------------------------

void PbxReportingModel::refresh() {
    if (!mAvailable) return;
    // One refresh is two requests in a row, and mCurrentReply is set during both. Several calls in
    // that time leave a single pending mark, not a queue of refreshes.
    if (mCurrentReply) {
        // Asked while a report loads (another period, a reload): asked again, once, when that one ends.
        mRefreshPending = true;
        return;
    }
    mRefreshPending = false;
    const QDate today = QDate::currentDate();
    QUrl url = mReportUrl;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    // The period includes today, hence the minus one: with 7 days on the 10th it runs from the 4th
    // to the 10th, and with 1 day it is today alone.
    PbxApi::addPeriod(query, today.addDays(-(mHistoryDays - 1)), today);
    url.setQuery(query);
    QNetworkReply *reply = mConnection->get(PbxApi::jsonRequest(url, QStringLiteral("Brevane reporting"), mApiKey));
    // With no reply, mCurrentReply stays null and loading is not switched on here. finishRefresh()
    // relies on that null to tell that no new request began.
    if (!reply) return;
    setLoading(true);
    mCurrentReply = reply;
    mConnection->onFinished(reply, [this](QNetworkReply *finished) { onCallReportFinished(finished); });
}

void PbxReportingModel::onCallReportFinished(QNetworkReply *reply) {
    // A reply from before a reset() is no longer the current one. Its content is ignored, but it
    // must still be released here.
    if (reply != mCurrentReply) {
        reply->deleteLater();
        return;
    }
    // Cleared before the next step, because refresh(), when reached through finishRefresh(), would
    // otherwise take this finished reply for a running one and only mark itself pending.
    mCurrentReply = nullptr;
    const bool parsed = parseCallReport(reply);
    reply->deleteLater();
    if (parsed) {
        requestQueueHistory();
    } else {
        // Without this period's call report the queue history would show beside the call rows of another period
        // (or clear the report's error): the refresh ends here with the call report's message.
        finishRefresh();
    }
}

void PbxReportingModel::finishRefresh() {
    // A pending refresh starts with the period and settings of now, not those of the moment it was
    // asked for. If its request began, loading stays on without a flicker; otherwise the refresh
    // ends like any other.
    if (mRefreshPending && mAvailable) {
        refresh();
        if (mCurrentReply) return;
    }
    mRefreshPending = false;
    setLoading(false);
}

bool PbxReportingModel::parseCallReport(QNetworkReply *reply) {
    QJsonArray array;
    if (!PbxApi::readJsonArray(reply, array, tr("Tenant reporting is temporarily unavailable."),
                               tr("The PBX returned an invalid reporting response."),
                               [this](const QString &message) { setErrorMessage(message); }))
        return false;
    // Reached only with a readable array, so a failed report leaves the previous call rows in
    // place. The new rows are shown at once, before the queue history has been asked for.
    mCdrRows = parseCallReportRows(array);
    setErrorMessage(QString());
    rebuildRows();
    return true;
}

// Turns each usable JSON record into a row, reading the name with the "sc_" prefix first and the
// plain one as fallback. It uses no member state, so the result depends on the array alone. A
// value that is not an object becomes an empty object and is dropped for its missing ID.
QList<PbxReportingModel::ReportRow> PbxReportingModel::parseCallReportRows(const QJsonArray &elements) {
    using PbxReporting::firstNonEmptyValue;
    static const QSet<QString> directions{QStringLiteral("IN"), QStringLiteral("OUT"), QStringLiteral("LOCAL")};
    static const QSet<QString> statuses{QStringLiteral("ANSWERED"), QStringLiteral("NO ANSWER"),
                                        QStringLiteral("ABANDONED"), QStringLiteral("CONGESTION")};
    QList<ReportRow> rows;
    QSet<QString> taken;
    for (const QJsonValue &value : elements) {
        const QJsonObject element = value.toObject();
        ReportRow row;
        row.callId = firstNonEmptyValue(element, {QStringLiteral("sc_uniqueid"), QStringLiteral("uniqueid")});
        // A record without an ID cannot be told from a duplicate and is dropped; of several usable
        // records with one ID, the first is kept.
        if (row.callId.isEmpty() || taken.contains(row.callId)) continue;
        row.started = QDateTime::fromString(
                firstNonEmptyValue(element, {QStringLiteral("sc_start"), QStringLiteral("start")}),
                QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        row.direction =
                firstNonEmptyValue(element, {QStringLiteral("sc_direction"), QStringLiteral("direction")}).toUpper();
        row.caller = firstNonEmptyValue(element, {QStringLiteral("sc_calleridnum"), QStringLiteral("caller")});
        row.callerName =
                firstNonEmptyValue(element, {QStringLiteral("sc_calleridname"), QStringLiteral("caller_name")});
        row.dialed = firstNonEmptyValue(element, {QStringLiteral("sc_dialednum"), QStringLiteral("dialed")});
        row.answeredBy = firstNonEmptyValue(element, {QStringLiteral("sc_whoanswered"), QStringLiteral("answered_by")});
        row.status = firstNonEmptyValue(element, {QStringLiteral("sc_disposition"), QStringLiteral("disposition")})
                             .toUpper();
        row.duration = PbxReporting::decimal(
                firstNonEmptyValue(element, {QStringLiteral("sc_duration"), QStringLiteral("duration")}));
        row.talk = PbxReporting::decimal(firstNonEmptyValue(
                element, {QStringLiteral("sc_billsec"), QStringLiteral("billsec"), QStringLiteral("talk_time")}));
        // An unknown direction or disposition drops the whole record, so a new value from the PBX
        // stays invisible until it is added to the sets above and to the lists in
        // setReportFilters().
        if (!row.started.isValid() || !directions.contains(row.direction) || !statuses.contains(row.status)) continue;
        // An inbound call belongs to the extension that answered, any other to the one that
        // called. An inbound call with no answerer gets no resource and an empty type, so it shows
        // under scope All but not under Extensions.
        row.resource = row.direction == QLatin1String("IN") ? row.answeredBy : row.caller;
        if (!row.resource.isEmpty()) row.resourceType = QStringLiteral("Extensions");
        // The ID is taken only once the record is accepted, so an invalid first record does not
        // keep out a valid later one with the same ID.
        taken.insert(row.callId);
        rows.append(row);
    }
    PbxReporting::sortNewestFirst(rows);
    return rows;
}

void PbxReportingModel::requestQueueHistory() {
    // The core or the configuration may not allow this second request. The call rows are already
    // shown, so the refresh then ends normally instead of reporting an error.
    if (!mConnection->coreStarted() || !mAvailable || !mQueueUrl.isValid()) {
        finishRefresh();
        return;
    }
    const QDate today = QDate::currentDate();
    QUrl url = mQueueUrl;
    QUrlQuery query;
    // The PBX's proxy script takes the key as this query item only; the address must be https (or this machine),
    // and is never logged.
    query.addQueryItem(QStringLiteral("key"), QString::fromUtf8(mApiKey));
    query.addQueryItem(QStringLiteral("reqtype"), QStringLiteral("INFO"));
    query.addQueryItem(QStringLiteral("info"), QStringLiteral("QUEUELOGS"));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("csv"));
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    query.addQueryItem(QStringLiteral("start"), today.addDays(-(mHistoryDays - 1)).toString(Qt::ISODate));
    // The end sent here is tomorrow, unlike the call report's period: with 7 days on the 10th the
    // query asks from the 4th to the 11th.
    query.addQueryItem(QStringLiteral("end"), today.addDays(1).toString(Qt::ISODate));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/csv");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Brevane queue reporting"));
    QNetworkReply *reply = mConnection->get(request);
    // finishRefresh() has to run on this path too, or loading would stay on and a pending refresh
    // would never start.
    if (!reply) {
        finishRefresh();
        return;
    }
    mCurrentReply = reply;
    mConnection->onFinished(reply, [this](QNetworkReply *finished) { onQueueHistoryFinished(finished); });
}

void PbxReportingModel::onQueueHistoryFinished(QNetworkReply *reply) {
    if (reply != mCurrentReply) {
        reply->deleteLater();
        return;
    }
    mCurrentReply = nullptr;
    parseQueueHistory(reply);
    reply->deleteLater();
    finishRefresh();
}

void PbxReportingModel::parseQueueHistory(QNetworkReply *reply) {
    // Old queue rows are dropped, since they may belong to another period than the fresh call
    // rows, which stay. The message tells the user that only half of the report is there.
    if (reply->error() != QNetworkReply::NoError) {
        mQueueRows.clear();
        rebuildRows();
        setErrorMessage(tr("PBX call reports loaded, but queue history is temporarily unavailable."));
        return;
    }
    mQueueRows = parseQueueHistoryRows(reply->readAll());
    rebuildRows();
    setErrorMessage(QString());
}

namespace {
// What a queue-log event says of its call's outcome, in the report's terms: answered once an agent took it, abandoned
// when the caller hung up waiting, not answered when the queue let it go (time-out, no agent, a key to leave); empty
// for the events on the way (entering the queue, an agent's ring that was not taken).
QString queueOutcome(const QString &event) {
    static const QStringList answered{QStringLiteral("CONNECT"),          QStringLiteral("COMPLETEAGENT"),
                                      QStringLiteral("COMPLETECALLER"),   QStringLiteral("TRANSFER"),
                                      QStringLiteral("ATTENDEDTRANSFER"), QStringLiteral("BLINDTRANSFER")};
    static const QStringList notAnswered{QStringLiteral("EXITWITHTIMEOUT"), QStringLiteral("EXITEMPTY"),
                                         QStringLiteral("EXITWITHKEY")};
    if (answered.contains(event)) return QStringLiteral("ANSWERED");
    if (event == QLatin1String("ABANDON") || event == QLatin1String("ABANDONED")) return QStringLiteral("ABANDONED");
    if (notAnswered.contains(event)) return QStringLiteral("NO ANSWER");
    return {};
}
} // namespace

QList<PbxReportingModel::ReportRow> PbxReportingModel::parseQueueHistoryRows(const QByteArray &body) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    const QStringList lines = QString::fromUtf8(body).split(lineBreaks, Qt::SkipEmptyParts);
    // One row per call: its first line gives the start, caller and queue; its events together give the outcome.
    QList<ReportRow> rows;
    // Maps a call ID to the index of its row, not to a pointer, because appending can move the
    // list's storage.
    QHash<QString, qsizetype> rowOfCall;
    // Starts at 1 because the first line is the column header; an empty body or a header alone
    // gives no rows.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = splitCsvLine(lines.at(i));
        // The columns used are 0 time, 1 queue, 2 caller, 3 event, 4 agent, 5 wait, 6 talk and 8
        // call ID, so a line with fewer than nine cannot be read.
        if (fields.size() < 9) continue;
        const QString event = fields.at(3).trimmed().toUpper();
        // Agents logging in or out are not calls and would otherwise show up as rows of their own.
        if (event == QLatin1String("LOGIN") || event == QLatin1String("LOGOUT")) continue;
        const QDateTime started = QDateTime::fromString(fields.at(0).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString callId = fields.at(8).trimmed();
        if (!started.isValid() || callId.isEmpty()) continue;
        const QString outcome = queueOutcome(event);
        const int wait = std::max(0, PbxReporting::decimal(fields.at(5).trimmed()));
        const int talk = std::max(0, PbxReporting::decimal(fields.at(6).trimmed()));
        auto known = rowOfCall.constFind(callId);
        if (known == rowOfCall.constEnd()) {
            ReportRow row;
            row.started = started;
            row.callId = callId;
            row.direction = QStringLiteral("QUEUE");
            row.caller = fields.at(2).trimmed();
            row.dialed = fields.at(1).trimmed();
            // Until an event tells the outcome, the call shows the event it is at.
            row.status = outcome.isEmpty() ? event : outcome;
            row.talk = talk;
            // Queue rows derive their duration from wait plus talk, while call report rows carry
            // the PBX's own figure.
            row.duration = wait + talk;
            row.resourceType = QStringLiteral("Queues");
            row.resource = row.dialed;
            // The agent column counts as the answerer only for an answering event; on other events
            // it may name someone who did not take the call.
            row.answeredBy = outcome == QLatin1String("ANSWERED") ? fields.at(4).trimmed() : QString();
            rowOfCall.insert(callId, rows.size());
            rows.append(row);
            continue;
        }
        ReportRow &row = rows[*known];
        // An event without an outcome changes nothing on a known call, neither its status nor its
        // times.
        if (outcome.isEmpty()) continue;
        // Answered stays answered (an answered call ends with a completion, or is transferred); otherwise the latest
        // outcome holds.
        if (row.status != QLatin1String("ANSWERED") || outcome == QLatin1String("ANSWERED")) row.status = outcome;
        if (outcome == QLatin1String("ANSWERED") && !fields.at(4).trimmed().isEmpty())
            row.answeredBy = fields.at(4).trimmed();
        // Later events may repeat or omit the times, so the largest value wins. A call connected
        // after a wait of 12 has duration 12; its completion with wait 12 and talk 90 raises talk
        // to 90 and duration to 102.
        row.talk = std::max(row.talk, talk);
        row.duration = std::max(row.duration, wait + row.talk);
    }
    return rows;
}

// Splits one line that has already been cut at its line break. The text a,"b,""c""", gives three
// fields: a, then b,"c", then an empty one. An empty line gives one empty field, and after an
// unclosed quote the rest of the line falls into the last field.
QStringList PbxReportingModel::splitCsvLine(const QString &line) {
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote stands for one literal quote. The second is skipped,
            // or it would be taken for the closing one.
            if (inQuotes && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += QLatin1Char('"');
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (c == QLatin1Char(',') && !inQuotes) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here, even when empty.
    fields << field;
    return fields;
}

void PbxReportingModel::rebuildRows() {
    // Built anew from both sources each time, so either can be replaced without touching the
    // other. Queue rows arrive in log order and get their place only through this sort.
    mAllRows = mCdrRows + mQueueRows;
    PbxReporting::sortNewestFirst(mAllRows);
    applyFilters();
}

// --- Filters and summary -------------------------------------------------------------------------------------------

void PbxReportingModel::applyFilters() {
    using PbxReporting::All;
    QList<ReportRow> shown;
    for (const ReportRow &row : mAllRows) {
        // Scope All means the whole call report, not both sources: queue rows show only under
        // scope Queues, so the totals under All do not mix the two.
        if (mScope == All && row.resourceType == QLatin1String("Queues")) continue;
        if (mScope != All && row.resourceType != mScope) continue;
        if (mDirectionFilter != All && row.direction != mDirectionFilter) continue;
        if (mStatusFilter != All && row.status != mStatusFilter) continue;
        if (!mFilterText.isEmpty()) {
            // The fields are joined with spaces, so a search can also match across two
            // neighbouring ones, such as the end of the caller's number and the start of the name.
            const QString searched =
                    QStringList{row.caller, row.callerName, row.dialed, row.status, row.resource, row.answeredBy}.join(
                            QLatin1Char(' '));
            if (!searched.contains(mFilterText, Qt::CaseInsensitive)) continue;
        }
        shown.append(row);
    }
    // The filtering is finished before the reset begins, so views see the old list or the new one.
    // The summary signal follows because the totals are computed from mFilteredRows when read.
    beginResetModel();
    mFilteredRows = shown;
    endResetModel();
    emit summaryChanged();
}

// The rows and the summary follow a changed filter before the change is announced.
void PbxReportingModel::changeFilter(QString &filter, const QString &value) {
    if (value == filter) return;
    filter = value;
    applyFilters();
    emit filterChanged();
}

void PbxReportingModel::setFilterText(const QString &text) { changeFilter(mFilterText, text.trimmed()); }
void PbxReportingModel::setScope(const QString &scope) { changeFilter(mScope, scope); }
void PbxReportingModel::setDirectionFilter(const QString &direction) { changeFilter(mDirectionFilter, direction); }
void PbxReportingModel::setStatusFilter(const QString &status) { changeFilter(mStatusFilter, status); }

void PbxReportingModel::setHistoryDays(int days) {
    // Out-of-range values are pulled to the nearest bound: 0 becomes 1 and 365 becomes 90. If that
    // equals the current period, nothing is signalled or requested.
    const int bounded = std::clamp(days, 1, 90);
    if (bounded == mHistoryDays) return;
    mHistoryDays = bounded;
    emit filterChanged();
    // The rows of the old period stay until the new report has parsed. If a refresh is running,
    // this one waits for its end.
    refresh();
}

// Sets the three filters together and clears the search text, with one rebuild and one signal
// instead of one for each setter. Unlike the single setters it checks the values, and it applies
// them even when nothing changed.
void PbxReportingModel::setReportFilters(const QString &scope, const QString &direction, const QString &status) {
    static const QStringList scopes{QStringLiteral("All"), QStringLiteral("Extensions"), QStringLiteral("Queues")};
    static const QStringList directions{QStringLiteral("All"), QStringLiteral("IN"), QStringLiteral("OUT"),
                                        QStringLiteral("LOCAL")};
    static const QStringList statuses{QStringLiteral("All"), QStringLiteral("ANSWERED"), QStringLiteral("NO ANSWER"),
                                      QStringLiteral("ABANDONED"), QStringLiteral("CONGESTION")};
    auto pick = [](const QStringList &allowed, const QString &value) {
        return allowed.contains(value) ? value : PbxReporting::All;
    };
    mScope = pick(scopes, scope.trimmed());
    // Upper-casing turns "All" into "ALL", which is not in the list, and the fallback then yields
    // All again. So "in" is accepted as IN, and an unknown value switches the filter off. The
    // scope is compared with its case as given.
    mDirectionFilter = pick(directions, direction.trimmed().toUpper());
    mStatusFilter = pick(statuses, status.trimmed().toUpper());
    mFilterText.clear();
    applyFilters();
    emit filterChanged();
}

int PbxReportingModel::getTotalCalls() const { return int(mFilteredRows.size()); }

int PbxReportingModel::getAnsweredCalls() const {
    return int(std::count_if(mFilteredRows.begin(), mFilteredRows.end(),
                             [](const ReportRow &row) { return row.status == QLatin1String("ANSWERED"); }));
}

// Everything not answered counts here: abandoned and congested calls too, and queue calls that
// still show an event instead of an outcome.
int PbxReportingModel::getUnansweredCalls() const { return getTotalCalls() - getAnsweredCalls(); }

int PbxReportingModel::getAbandonedCalls() const {
    return int(std::count_if(mFilteredRows.begin(), mFilteredRows.end(),
                             [](const ReportRow &row) { return row.status == QLatin1String("ABANDONED"); }));
}

// Queue rows have the direction QUEUE, so they are in none of the inbound, outbound and internal
// counts, and under scope Queues these three are 0.
int PbxReportingModel::getInboundCalls() const {
    return int(std::count_if(mFilteredRows.begin(), mFilteredRows.end(),
                             [](const ReportRow &row) { return row.direction == QLatin1String("IN"); }));
}

int PbxReportingModel::getOutboundCalls() const {
    return int(std::count_if(mFilteredRows.begin(), mFilteredRows.end(),
                             [](const ReportRow &row) { return row.direction == QLatin1String("OUT"); }));
}

int PbxReportingModel::getInternalCalls() const {
    return int(std::count_if(mFilteredRows.begin(), mFilteredRows.end(),
                             [](const ReportRow &row) { return row.direction == QLatin1String("LOCAL"); }));
}

int PbxReportingModel::getTotalTalkSeconds() const {
    int total = 0;
    for (const ReportRow &row : mFilteredRows)
        if (row.talk > 0) total += row.talk;
    return total;
}

double PbxReportingModel::getAnswerRate() const {
    // With no direction chosen, the rate covers inbound calls only: 3 answered of 4 inbound gives
    // 75.0, however many outbound calls are shown. A chosen direction, or scope Queues, where no
    // row is IN, makes every shown row count.
    const bool everyRow = mDirectionFilter != PbxReporting::All || mScope == QLatin1String("Queues");
    int considered = 0, answered = 0;
    for (const ReportRow &row : mFilteredRows) {
        if (!everyRow && row.direction != QLatin1String("IN")) continue;
        ++considered;
        if (row.status == QLatin1String("ANSWERED")) ++answered;
    }
    // With no call to consider the rate is 0.0, which also avoids dividing by zero.
    return considered == 0 ? 0.0 : answered * 100.0 / considered;
}

// --- Export --------------------------------------------------------------------------------------------------------

QString PbxReportingModel::quoteCsvField(const QString &value) {
    QString text = value;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Checked on the raw value, before the outer quotes hide its first character. Numbers in
    // international form are affected too: +4930 is written as '+4930.
    if (!text.isEmpty() && formulaStarts.contains(text.front())) text.prepend(QLatin1Char('\''));
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Exports what the filters currently show, in the same order. Each call emits exactly one of
// exportCompleted and exportFailed, and the returned path is empty on failure.
QString PbxReportingModel::exportCsv() {
    if (mFilteredRows.isEmpty()) {
        emit exportFailed(tr("There are no reporting rows to export."));
        return {};
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString stem = QStringLiteral("Brevane-Call-Report-%1")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // A second export within the same second gets a name of its own instead of replacing the first.
    QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".csv");
    // The first free name is taken: the plain stem, then the stem with -2, -3 and so on.
    for (int n = 2; QFile::exists(path); ++n)
        path = folder + QLatin1Char('/') + stem + QStringLiteral("-%1.csv").arg(n);

    // The column titles must keep the order of the fields list below, as nothing else ties the two
    // together.
    QByteArray content = "PBX call ID,Date,Direction,Caller,Caller name,Number dialled,Disposition,Duration seconds,"
                         "Talk seconds,Attributed extension,Answered by\r\n";
    for (const ReportRow &row : mFilteredRows) {
        const QStringList fields{
                quoteCsvField(row.callId),
                quoteCsvField(row.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                quoteCsvField(row.direction),
                quoteCsvField(row.caller),
                quoteCsvField(row.callerName),
                quoteCsvField(row.dialed),
                quoteCsvField(row.status),
                QString::number(row.duration),
                QString::number(row.talk),
                quoteCsvField(row.resource),
                quoteCsvField(row.answeredBy)};
        content += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    // The file appears whole or not at all: written beside, then moved into place once every byte is on disk.
    QSaveFile file(path);
    // The order matters: the folder must exist before the file opens, and a short write stops the
    // chain before the commit. QSaveFile then discards its temporary file when it is destroyed,
    // leaving nothing under the final name.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !commitSaveFile(file)) {
        emit exportFailed(tr("The CSV report could not be written."));
        return {};
    }
    emit exportCompleted(path);
    return path;
}

void PbxReportingModel::setLoading(bool loading) {
    PbxApi::updateProperty(this, mLoading, loading, &PbxReportingModel::loadingChanged);
}

void PbxReportingModel::setErrorMessage(const QString &message) {
    PbxApi::updateProperty(this, mErrorMessage, message, &PbxReportingModel::errorMessageChanged);
}
