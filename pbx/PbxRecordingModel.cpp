/*
 * Fetches the recent answered calls of one PBX extension, keeps those whose recording really
 * exists, and lets the user play them or have them transcribed and summarised. Settings are read
 * on the SIP-core thread and applied on the GUI thread; that starts a query, whose parsed rows are
 * probed a few at a time before they are published through the filter. Playback and AI jobs each
 * have one current reply, and a finished reply that is no longer the current one is dropped. A
 * sequence number does the same for probes of an older refresh. AI results go through a memory
 * cache and the settings file, so a recording processed once is not sent again while its entry is
 * kept. A reset returns the model to the empty state before new settings are read.
 */
#include "pbx/PbxRecordingModel.hpp"

#include "bridge/compat/QtCompat.hpp"
#include "pbx/PbxConnection.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace PbxRecording {
namespace {
// Whole recordings go through the same manager as the lists.
constexpr qint64 MaxReplyBytes = 134217728;
// Three minutes. Lists, probes, downloads and AI requests share one connection, so the bound has
// to suit the slowest of them, a whole recording going out or coming in.
constexpr int TimeoutMs = 180000;
// Applied after the rows are sorted, so the newest calls stay. It also bounds the probes of one
// refresh to 100.
constexpr int MaxRows = 100;
// Recordings checked at once after a query.
constexpr int ProbesInFlight = 4;
// The timer is single-shot and each scheduleAutoAi restarts it, so the delay counts from the last
// call.
constexpr int AutoAiDelayMs = 1500;
// Goes out with the direct summary request only; the portal gets no instructions from here.
const char SummaryInstructions[] = "Summarise this business telephone call accurately. Use concise headings: Summary, "
                                   "Actions, Decisions, Follow-up. Do not invent facts.";

// Goes through QVariant because the PBX may send an id or an extension as a JSON number or as
// text: 201 and " 201 " both give "201". A missing key or a null gives an empty string, which the
// callers treat as absent.
QString valueText(const QJsonObject &object, const char *key) {
    return object.value(QLatin1String(key)).toVariant().toString().trimmed();
}

// A number, or a text that reads as one ("12.5" as 12.5), truncated towards zero; 0 for anything else.
int valueInteger(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    bool ok = value.isDouble();
    const double number = ok ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number)) return 0;
    // Clamped before the conversion: turning a double outside the range of int into an int is
    // undefined behaviour.
    return int(std::clamp(number, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// 64 lower-case hexadecimal digits, which can stand in a settings key, a file name or a header
// whatever characters the text holds.
QString sha256Hex(const QString &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The settings file holds transcripts and summaries of the user's calls: the user's alone. Whether the file took
// the changes.
bool syncPrivately(QSettings &settings) {
    // Written first, since the file may not exist before and the permissions need a file to apply
    // to. The status is read last, so that it covers this write.
    settings.sync();
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return settings.status() == QSettings::NoError;
}

// The content type follows the ending of the file name and not the audio itself: "recording.mp3"
// is sent as audio/mpeg, any other name as audio/wav. The caller must therefore pick the name from
// the type it received.
QHttpPart filePart(const char *name, const QString &fileName, const QByteArray &audio) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(QLatin1String(name), fileName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, fileName.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive)
                                                               ? QStringLiteral("audio/mpeg")
                                                               : QStringLiteral("audio/wav"));
    part.setBody(audio);
    return part;
}

// The value travels as UTF-8. The name goes into the header as it stands, so it must be a plain
// token without quotes, as the fixed names used here are.
QHttpPart textPart(const QString &name, const QString &value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}
} // namespace
} // namespace PbxRecording

// The connection is left at its polling default, because the refresh timer it then provides drives
// refresh(). follow() comes last: its handlers use the connection and the timer set up above.
PbxRecordingModel::PbxRecordingModel(QObject *parent) : QAbstractListModel(parent), mAutoAiTimer(this) {
    mConnection = new PbxConnection(this, PbxRecording::MaxReplyBytes, PbxRecording::TimeoutMs);
    mAutoAiTimer.setInterval(PbxRecording::AutoAiDelayMs);
    mAutoAiTimer.setSingleShot(true);
    connect(&mConnection->refreshTimer(), &QTimer::timeout, this, &PbxRecordingModel::refresh);
    connect(&mAutoAiTimer, &QTimer::timeout, this, &PbxRecordingModel::processNextAutoAi);
    mConnection->follow([this](bool started) { onCoreStartedChanged(started); }, [this]() { reloadConfiguration(); });
}

// Pending replies are dealt with while the model's members still exist. The connection is a child,
// which the QObject base destroys only after those members are gone.
PbxRecordingModel::~PbxRecordingModel() { PbxApi::abortPendingReplies(mConnection->manager(), this); }

// A flat list: a valid parent is a row, and rows have no children. The count is that of the
// filtered rows, the same list that data() and the row arguments of the playback and AI calls
// index.
int PbxRecordingModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(mVisibleRows.size());
}

QVariant PbxRecordingModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= mVisibleRows.size()) return {};
    const RecordingRow &row = mVisibleRows.at(index.row());
    switch (role) {
        case NumberRole:
            return row.number;
        case NameRole:
            return row.name;
        case DirectionRole:
            return row.direction;
        case DirectionTextRole:
            // Anything but "OUT" reads as incoming; parseRecordings sets no value other than "OUT"
            // and "IN".
            return row.direction == QLatin1String("OUT") ? tr("Outgoing") : tr("Incoming");
        case StartTextRole:
            return row.startText;
        case DurationTextRole:
            return row.durationText;
        case UniqueIdRole:
            return row.uniqueId;
        default:
            return {};
    }
}

QHash<int, QByteArray> PbxRecordingModel::roleNames() const {
    return {{NumberRole, "number"},       {NameRole, "name"},
            {DirectionRole, "direction"}, {DirectionTextRole, "directionText"},
            {StartTextRole, "startText"}, {DurationTextRole, "durationText"},
            {UniqueIdRole, "uniqueId"}};
}

// Gives the place in the filtered rows, so -1 also means that the recording exists but the filter
// hides it. The result holds until the next publishRows, which may move the rows.
int PbxRecordingModel::indexOfRecording(const QString &uniqueId) const {
    if (uniqueId.isEmpty()) return -1;
    for (qsizetype i = 0; i < mVisibleRows.size(); ++i)
        if (mVisibleRows.at(i).uniqueId == uniqueId) return int(i);
    return -1;
}

// --- Configuration -------------------------------------------------------------------------------------------------

void PbxRecordingModel::onCoreStartedChanged(bool started) {
    // Set before the reload, which asks coreStarted() right after its reset and would otherwise
    // return without reading any settings.
    mConnection->setCoreStarted(started);
    if (started)
        reloadConfiguration();
    else
        reset();
}

// The reset comes first because it moves the generation on, and readSettings then takes the new
// one. With two account changes in a row, the first read might carry generation 5 and the second
// 6: when the first result arrives the current generation is 6 and it is dropped, so an older
// account's settings cannot overwrite the newer ones.
void PbxRecordingModel::reloadConfiguration() {
    reset();
    if (!mConnection->coreStarted()) return;
    mConnection->readSettings<Configuration>(
            &PbxRecordingModel::readConfiguration,
            [this](const Configuration &configuration) { applyConfiguration(configuration); });
}

// Runs on the SIP-core thread, so it touches no member of the model and returns everything by
// value. Without a core or a configuration the tenant and extension stay empty, and
// applyConfiguration then leaves the model unavailable.
PbxRecordingModel::Configuration PbxRecordingModel::readConfiguration(const std::shared_ptr<talvio::Core> &core) {
    Configuration configuration;
    auto config = core ? core->getConfig() : nullptr;
    if (!config) return configuration;
    auto text = [&](const char *section, const char *key, const char *fallback = "") {
        return Utils::fromCoreString(config->getString(section, key, fallback));
    };
    configuration.apiUrl = text("brevane_cti", "api_url");
    configuration.apiKey = QByteArray::fromStdString(config->getString("brevane_cti", "api_key", ""));
    configuration.tenant = text("brevane_cti", "tenant").trimmed();
    configuration.extension = text("brevane_cti", "source_extension").trimmed();
    // No hosted AI address is built in: the service is the one the PBX provisions.
    configuration.aiBaseUrl = PbxApi::toUrl(text("brevane_ai", "base_url").trimmed());
    configuration.aiKey = QByteArray::fromStdString(config->getString("brevane_ai", "api_key", "")).trimmed();
    configuration.transcriptionModel = text("brevane_ai", "transcription_model", "gpt-4o-mini-transcribe").trimmed();
    configuration.summaryModel = text("brevane_ai", "summary_model", "gpt-4.1-mini").trimmed();
    // These two are only starting values: they count until the user's own choice is found in the
    // settings below.
    const bool transcriptionDefault = config->getBool("brevane_ai", "transcription_enabled", false);
    const bool summaryDefault = config->getBool("brevane_ai", "summary_enabled", false);
    configuration.allowDirectFallback = config->getBool("brevane_ai", "allow_direct_fallback", false);
    configuration.insightsBaseUrl = PbxApi::toUrl(text("brevane_ai", "insights_url").trimmed());
    configuration.insightsKey =
            QByteArray::fromStdString(config->getString("brevane_ai", "insights_api_key", "")).trimmed();
    // The default account's user name wins over the provisioned extension. With source_extension
    // "201" and an account identity of user 204 the extension becomes "204"; without an account it
    // stays "201".
    if (auto account = core->getDefaultAccount()) {
        auto params = account->getParams();
        if (auto identity = params ? params->getIdentityAddress() : nullptr) {
            const QString user = Utils::fromCoreString(identity->getUsername()).trimmed();
            if (!user.isEmpty()) configuration.extension = user;
        }
    }
    // The last resort, used when neither source_extension nor the account gave an extension.
    if (configuration.extension.isEmpty()) configuration.extension = text("brevane_cti", "source_account").trimmed();
    QSettings settings;
    // Opened only now because the group name contains the final extension: tenant "acme" and
    // extension "204" read "AI/UserPreferences/acme_204". saveAiSettings writes the same group,
    // and the two names must stay equal or the stored choices are no longer found.
    settings.beginGroup(QStringLiteral("AI/UserPreferences/%1_%2").arg(configuration.tenant, configuration.extension));
    configuration.transcriptionPreference =
            settings.value(QStringLiteral("transcriptionEnabled"), transcriptionDefault).toBool();
    configuration.summaryPreference = settings.value(QStringLiteral("summaryEnabled"), summaryDefault).toBool();
    return configuration;
}

// Runs on the GUI thread, for the generation that asked for it. Comparisons with the old members
// stand before the assignments that replace them, here for the tenant and extension and further
// down for the AI switches.
void PbxRecordingModel::applyConfiguration(const Configuration &configuration) {
    if (configuration.tenant != mTenant || configuration.extension != mExtension) {
        mInsightsCache.clear();
        mAutoAiTried.clear();
    }
    // Insights stored long ago (or beyond the count) leave, whichever account they were made for.
    forgetOldAiInsights();
    const QString base = PbxApi::openApiBase(configuration.apiUrl);
    mRecordingsUrl = PbxApi::toUrl(base + QStringLiteral("/cdrs"));
    mProxyUrl = PbxApi::toUrl(PbxApi::recordingsProxyAddress(configuration.apiUrl));
    mApiKey = configuration.apiKey;
    mTenant = configuration.tenant;
    mExtension = configuration.extension;
    mAiBaseUrl = configuration.aiBaseUrl;
    mAiKey = configuration.aiKey;
    mTranscriptionModel = configuration.transcriptionModel;
    mSummaryModel = configuration.summaryModel;
    mAllowDirectFallback = configuration.allowDirectFallback;
    mInsightsBaseUrl = configuration.insightsBaseUrl;
    mInsightsKey = configuration.insightsKey;
    // AI processing is provisioned when something can do it: the AI-insights portal, or the hosted service when the
    // direct fallback is allowed with an https address and a key. Without either, no job starts (a job would
    // download a whole recording for nothing).
    const bool portal =
            mInsightsBaseUrl.isValid() && !mInsightsBaseUrl.isEmpty() && PbxApi::mayCarryKey(mInsightsBaseUrl);
    // Only https counts for the hosted service, even for an address on this machine.
    // onAiPortalFinished repeats these conditions before it falls back, so a change here belongs
    // there too.
    const bool direct = mAllowDirectFallback && mAiBaseUrl.isValid() &&
                        mAiBaseUrl.scheme().toLower() == QLatin1String("https") && !mAiKey.isEmpty();
    const bool aiConfigured = portal || direct;
    // The user's preference takes effect only together with a provisioned service. Without one
    // both switches read as off, while the stored preference is left alone.
    const bool transcription = aiConfigured && configuration.transcriptionPreference;
    const bool summary = aiConfigured && configuration.summaryPreference;
    // Worked out from the old members before they are overwritten. As reset() sets mAiConfigured
    // to false, a reload that finds a service counts as a change and is announced, even when both
    // switches come out as before.
    const bool aiChanged =
            aiConfigured != mAiConfigured || mAiTranscriptionEnabled != transcription || mAiSummaryEnabled != summary;
    mAiConfigured = aiConfigured;
    mAiTranscriptionEnabled = transcription;
    mAiSummaryEnabled = summary;
    if (aiChanged) emit aiConfigurationChanged();
    // Both addresses are needed: one lists the calls, the other serves their audio. If either is
    // unusable, or the key, tenant or extension is empty, the model stays unavailable and
    // refresh() does nothing.
    const bool available = PbxApi::isUsableEndpoint(mRecordingsUrl, "recordings") && PbxApi::mayCarryKey(mProxyUrl) &&
                           !mApiKey.isEmpty() && !mTenant.isEmpty() && !mExtension.isEmpty();
    PbxApi::updateProperty(this, mAvailable, available, &PbxRecordingModel::availableChanged);
    if (mAvailable) {
        // The reset stopped this timer, so it is started anew for each configuration that can be
        // used. The direct refresh() fills the list without waiting for the first interval.
        mConnection->refreshTimer().start();
        refresh();
    }
    scheduleAutoAi();
}

// Cancels every kind of work and empties what is shown, in an order that lets no late result land
// in the emptied model. It serves both the core's stop and the start of each reload, so it must
// also work on a model that is already empty.
void PbxRecordingModel::reset() {
    const bool wasAvailable = mAvailable;
    // Cleared before any signal goes out, so that a listener calling refresh() or
    // requestPlayback() during the reset starts nothing.
    mAvailable = false;
    mAutoAiTimer.stop();
    // Probes compare the sequence they were started with, so those of the old list no longer
    // count.
    ++mProbeSequence;
    mPendingProbes = 0;
    mProbeQueue.clear();
    mRefreshPending = false;
    mAccumulatedResults = QJsonArray();
    mPhoneQueue.clear();
    mReceivedArray = false;
    // The three pointers are cleared before the connection aborts and releases its replies.
    // clearPlayback() further down then finds no reply to abort a second time, and no member keeps
    // pointing at a reply that is about to be deleted.
    mAiReply = nullptr;
    mPlaybackReply = nullptr;
    mQueryReply = nullptr;
    mConnection->reset();
    mInsightsCache.clear();
    mAutoAiTried.clear();
    mAiJobAutomatic = false;
    // With this false no AI job can start, and the switches cannot be changed or saved, until a
    // new configuration is applied.
    mAiConfigured = false;
    emit aiConfigurationChanged();
    setAiBusy(false);
    clearAiInsights();
    clearPlayback();
    setPlaybackLoading(false);
    beginResetModel();
    mAllRows.clear();
    mVisibleRows.clear();
    endResetModel();
    // Told after the rows are gone, so a listener that looks at the model now already sees it
    // empty.
    if (wasAvailable) emit availableChanged();
    setLoading(false);
}

// Builds the one address used for probes, playback and AI downloads; the callers differ only in
// their headers. It contains the tenant's key, so the result must not be shown or written
// anywhere.
QUrl PbxRecordingModel::playRecordingUrl(const QString &uniqueId) const {
    QUrl url = mProxyUrl;
    QUrlQuery query;
    // The PBX's proxy script takes the key as this query item only; the address is https (or this machine), and
    // is never logged.
    query.addQueryItem(QStringLiteral("key"), QString::fromUtf8(mApiKey));
    query.addQueryItem(QStringLiteral("reqtype"), QStringLiteral("INFO"));
    query.addQueryItem(QStringLiteral("info"), QStringLiteral("playrecording"));
    query.addQueryItem(QStringLiteral("id"), uniqueId);
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    url.setQuery(query);
    return url;
}

void PbxRecordingModel::setFilterText(const QString &text) {
    // Trimmed first, so the spaces around a text do not take part in the filter. The rows are
    // filtered again from memory when updateProperty returns true; the PBX is not asked.
    if (PbxApi::updateProperty(this, mFilterText, text.trimmed(), &PbxRecordingModel::filterTextChanged)) publishRows();
}

// Starts from mAllRows each time, not from the rows shown before, so a shorter filter text brings
// hidden rows back. The list is built before the model reset begins, which keeps the reset to a
// plain exchange.
void PbxRecordingModel::publishRows() {
    QList<RecordingRow> rows;
    for (const RecordingRow &row : mAllRows) {
        if (PbxApi::matchesFilter(mFilterText, {row.number, row.name, row.direction, row.startText})) rows.append(row);
    }
    beginResetModel();
    mVisibleRows = rows;
    endResetModel();
}

// --- The list: queries and probes ----------------------------------------------------------------------------------

void PbxRecordingModel::refresh() {
    if (!mAvailable) return;
    // A running query is left to finish and the wish is remembered once: five timer ticks during a
    // slow query lead to a single further refresh.
    if (mQueryReply) {
        mRefreshPending = true;
        return;
    }
    mRefreshPending = false;
    // From here the probes of the previous run are stale: their replies are deleted and add no
    // row. The rows on screen stay until the new run publishes its own.
    ++mProbeSequence;
    mPendingProbes = 0;
    mProbeQueue.clear();
    mAccumulatedResults = QJsonArray();
    mPhoneQueue.clear();
    mReceivedArray = false;
    // The PBX may file calls under the extension with or without the tenant suffix. If stripping
    // changes it, two queries run one after the other, the short form first; if both forms are
    // equal, ignoring case, one is enough.
    const QString shortExtension = PbxApi::stripTenantSuffix(mExtension, mTenant);
    mPhoneQueue << shortExtension;
    if (mExtension.compare(shortExtension, Qt::CaseInsensitive) != 0) mPhoneQueue << mExtension;
    setLoading(true);
    queryRecordings(mPhoneQueue.takeFirst());
}

void PbxRecordingModel::queryRecordings(const QString &phone) {
    if (!mAvailable || !mConnection->coreStarted()) {
        setLoading(false);
        return;
    }
    QUrl url = mRecordingsUrl;
    QUrlQuery query;
    // The period runs from 30 days ago to today: on the 31st of a month it starts on the 1st.
    const QDate today = QDate::currentDate();
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    query.addQueryItem(QStringLiteral("phone"), phone);
    query.addQueryItem(QStringLiteral("disposition"), QStringLiteral("ANSWERED"));
    PbxApi::addPeriod(query, today.addDays(-30), today);
    url.setQuery(query);
    QNetworkReply *reply =
            mConnection->get(PbxApi::jsonRequest(url, QStringLiteral("Brevane PBX recordings"), mApiKey));
    // Nothing was sent. mQueryReply is still null, so the next refresh can try again.
    if (!reply) {
        setLoading(false);
        return;
    }
    mQueryReply = reply;
    mConnection->onFinished(reply, [this](QNetworkReply *finished) {
        if (!mConnection->coreStarted() || finished != mQueryReply) {
            finished->deleteLater();
            return;
        }
        // Cleared before the reply is handled, because handling it may send the query for the
        // second number and store that reply here. Cleared afterwards, the new reply would be lost
        // and its answer dropped as stale.
        mQueryReply = nullptr;
        handleRecordingsReply(finished);
        finished->deleteLater();
        // Run from the event loop, after this handler has returned. If the second number's query
        // is already under way, refresh() finds it and marks itself pending again, so the repeat
        // comes after both.
        if (mRefreshPending) QTimer::singleShot(0, this, &PbxRecordingModel::refresh);
    });
}

// Handles one number's answer and either sends the next query or closes the run. Results of both
// numbers gather in mAccumulatedResults, and mReceivedArray remembers that at least one of them
// answered properly.
void PbxRecordingModel::handleRecordingsReply(QNetworkReply *reply) {
    if (!mAvailable || !mConnection->coreStarted()) {
        setLoading(false);
        return;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        // Aborted at the time or size limit: a failure like any other, not an empty success.
        setErrorMessage(tr("PBX recordings are temporarily unavailable."));
        setLoading(false);
        return;
    }
    // A failure is noted but not yet shown, since the other number may still succeed.
    bool failed = reply->error() != QNetworkReply::NoError;
    QString failure = tr("PBX recordings are temporarily unavailable.");
    if (!failed) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
        // Only a JSON array is an answer, and an empty one is a good answer without calls. An
        // object, such as an error description, counts as a failure.
        if (error.error == QJsonParseError::NoError && document.isArray()) {
            mReceivedArray = true;
            for (const QJsonValue &value : document.array())
                mAccumulatedResults.append(value);
        } else {
            failed = true;
            failure = tr("The PBX returned an invalid recordings response.");
        }
    }
    if (!mPhoneQueue.isEmpty()) {
        queryRecordings(mPhoneQueue.takeFirst());
        return;
    }
    // The error appears only when no number gave an array. If the first query fails and the second
    // returns [], the run ends as an empty list without an error; if the first returned rows and
    // the second fails, those rows are used.
    if (failed && !mReceivedArray) {
        setErrorMessage(failure);
        setLoading(false);
        return;
    }
    finishQueries();
}

// Turns the gathered records into candidates. A candidate enters mAllRows only when its probe
// finds audio, and the list is published once, after the last probe.
void PbxRecordingModel::finishQueries() {
    const int sequence = mProbeSequence;
    const QList<RecordingRow> rows = parseRecordings(mAccumulatedResults, mExtension, mTenant);
    mAllRows.clear();
    if (rows.isEmpty()) {
        // No calls is a success: an older error message goes and the empty list is shown.
        setErrorMessage(QString());
        publishRows();
        setLoading(false);
        return;
    }
    // A few checks at a time (not one request per row at once): each that finishes sends the next.
    mPendingProbes = int(rows.size());
    mProbeQueue = rows;
    for (int i = 0; i < PbxRecording::ProbesInFlight && !mProbeQueue.isEmpty(); ++i)
        probeRecording(mProbeQueue.takeFirst(), sequence);
}

// Works on its arguments alone. It reads each record from the extension's side: which way the call
// went and who the other party was. Records that do not concern the extension are left out.
QList<PbxRecordingModel::RecordingRow>
PbxRecordingModel::parseRecordings(const QJsonArray &records, const QString &extension, const QString &tenant) {
    const QString own = extension.trimmed();
    const QString shortOwn = PbxApi::stripTenantSuffix(extension, tenant);
    // The PBX may write the own party with or without the tenant suffix, so both forms are
    // accepted, ignoring case.
    auto matches = [&](const QString &value) {
        const QString party = value.trimmed();
        return party.compare(own, Qt::CaseInsensitive) == 0 || party.compare(shortOwn, Qt::CaseInsensitive) == 0;
    };
    QList<RecordingRow> rows;
    QSet<QString> seen;
    const QLocale english = QLocale::c();
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const QString realsrc = PbxRecording::valueText(record, "realsrc");
        const QString src = PbxRecording::valueText(record, "src");
        const QString firstdst = PbxRecording::valueText(record, "firstdst");
        const QString dst = PbxRecording::valueText(record, "dst");
        const QString wherelanded = PbxRecording::valueText(record, "wherelanded");
        const bool outgoing = matches(realsrc) || matches(src);
        const bool incoming = matches(firstdst) || matches(dst) || matches(wherelanded);
        if (!outgoing && !incoming) continue;
        RecordingRow row;
        row.uniqueId = PbxRecording::valueText(record, "uniqueid");
        // With two queries the same call can arrive twice; the first record of an id is kept. A
        // record without an id is dropped, since the id is what asks the PBX for the audio.
        if (row.uniqueId.isEmpty() || seen.contains(row.uniqueId)) continue;
        seen.insert(row.uniqueId);
        // Outgoing is tested first, so a call with the own extension on both sides counts as
        // outgoing.
        row.direction = outgoing ? QStringLiteral("OUT") : QStringLiteral("IN");
        // The number shown is the other party's, with a second field when the first is empty. For
        // extension 201, a record with src "201", an empty firstdst and dst "302" becomes an
        // outgoing call to 302.
        if (outgoing)
            row.number = firstdst.isEmpty() ? dst : firstdst;
        else
            row.number = realsrc.isEmpty() ? src : realsrc;
        const QJsonValue clid = record.value(QStringLiteral("clid"));
        // The caller's name describes the calling side, so an outgoing call gets none: it would be
        // the user's own.
        row.name = !outgoing && clid.isString() ? clid.toString().trimmed() : QString();
        const QJsonValue start = record.value(QStringLiteral("start"));
        const QString startText = start.isString() ? start.toString() : QString();
        // A time in another form gives an invalid date; the row then shows the PBX's text
        // unchanged and is not lost for it.
        row.start = QDateTime::fromString(startText, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        row.startText =
                row.start.isValid() ? english.toString(row.start, QStringLiteral("ddd d MMM, HH:mm")) : startText;
        row.billsec = PbxRecording::valueInteger(record, "billsec");
        row.durationText = PbxApi::formatDuration(row.billsec);
        // Without another party there is nothing to show or to match a contact with.
        if (row.number.isEmpty()) continue;
        rows.append(row);
    }
    // Sorted newest first before the cut, so that the rows beyond the limit are the oldest ones.
    std::sort(rows.begin(), rows.end(), [](const RecordingRow &a, const RecordingRow &b) { return a.start > b.start; });
    if (rows.size() > PbxRecording::MaxRows) rows = rows.mid(0, PbxRecording::MaxRows);
    return rows;
}

// Asks whether the audio exists without fetching it. The row and the sequence are copied into the
// handler, as the queue and the list may have changed when the answer comes.
void PbxRecordingModel::probeRecording(const RecordingRow &row, int sequence) {
    QNetworkRequest request(playRecordingUrl(row.uniqueId));
    request.setRawHeader("Accept", "audio/*, application/octet-stream");
    // One byte is enough to see the status and the content type of the answer.
    request.setRawHeader("Range", "bytes=0-0");
    QNetworkReply *reply = mConnection->get(request);
    if (!reply) {
        // A probe that was not sent still counts as finished. Otherwise mPendingProbes would never
        // reach 0 and the list would stay in its loading state.
        probeFinished(sequence);
        return;
    }
    reply->setProperty("recordingAvailable", false);
    // The headers alone settle the question. The abort saves the transfer when a server ignores
    // the range and starts sending the whole recording; the mark is set before it, because the
    // aborted reply then ends with an error.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply]() {
        if (PbxApi::isAudioContentType(reply->header(QNetworkRequest::ContentTypeHeader).toString())) {
            reply->setProperty("recordingAvailable", true);
            reply->abort();
        }
    });
    mConnection->onFinished(reply, [this, reply, row, sequence](QNetworkReply *) {
        if (sequence == mProbeSequence) {
            // Two ways to count as present: the mark set when the headers came, or a reply that
            // ended without error with an audio type and at least one byte. The mark is tested
            // first because its reply carries the error of the abort.
            const bool exists =
                    reply->property("recordingAvailable").toBool() ||
                    (reply->error() == QNetworkReply::NoError &&
                     PbxApi::isAudioContentType(reply->header(QNetworkRequest::ContentTypeHeader).toString()) &&
                     reply->bytesAvailable() > 0);
            if (exists) mAllRows.append(row);
            probeFinished(sequence);
        }
        reply->deleteLater();
    });
}

// The shared end of each probe, sent or not. A probe of an older run leaves the counter and the
// queue alone, since they already belong to the new run.
void PbxRecordingModel::probeFinished(int sequence) {
    if (sequence != mProbeSequence) return;
    // The next probe is sent before the count is lowered. If it ends at once, this method runs
    // inside itself, yet each row still lowers the count once and only one call reaches 0.
    if (!mProbeQueue.isEmpty()) probeRecording(mProbeQueue.takeFirst(), sequence);
    if (--mPendingProbes > 0) return;
    // Sorted again: the rows were added in the order the answers came, which need not be that of
    // the calls.
    std::sort(mAllRows.begin(), mAllRows.end(),
              [](const RecordingRow &a, const RecordingRow &b) { return a.start > b.start; });
    setErrorMessage(QString());
    publishRows();
    setLoading(false);
    // Automatic processing works on mAllRows, which is complete only from here on.
    scheduleAutoAi();
}

// --- Playback ------------------------------------------------------------------------------------------------------

QString PbxRecordingModel::temporaryFolder() {
    // Made at the first use and kept for the later recordings. QTemporaryDir deletes the folder
    // with its content when it is destroyed. After a failure the pointer is empty again, so the
    // next playback makes a new attempt.
    if (!mTemporaryFolder) {
        // A folder of the user's alone (mode 0700), so that nobody else can put a file or a link in the recordings'
        // places of the shared temporary folder.
        mTemporaryFolder =
                std::make_unique<QTemporaryDir>(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                                        .filePath(QStringLiteral("BrevanePBX-recordings-XXXXXX")));
        if (!mTemporaryFolder->isValid()) {
            mTemporaryFolder.reset();
            return {};
        }
    }
    return mTemporaryFolder->path();
}

void PbxRecordingModel::requestPlayback(int row) {
    if (!mAvailable || !mConnection->coreStarted() || row < 0 || row >= mVisibleRows.size()) return;
    // A copy, not a reference: clearPlayback() emits signals, and the list may change before the
    // download is done.
    const RecordingRow recording = mVisibleRows.at(row);
    // clearPlayback also gives up a download still under way: the recording chosen last is the one that plays.
    clearPlayback();
    QNetworkRequest request(playRecordingUrl(recording.uniqueId));
    request.setRawHeader("Accept", "audio/*, application/octet-stream");
    QNetworkReply *reply = mConnection->get(request);
    if (!reply) return;
    setPlaybackLoading(true);
    mPlaybackReply = reply;
    // The id travels on the reply, because the handler gets nothing else that tells which
    // recording it belongs to.
    reply->setProperty("uniqueId", recording.uniqueId);
    mConnection->onFinished(reply, [this](QNetworkReply *finished) { handlePlaybackReply(finished); });
}

// Takes a finished download to a file the player can open. Each way out after the first check ends
// the loading state, and a failure is told through playbackError.
void PbxRecordingModel::handlePlaybackReply(QNetworkReply *reply) {
    if (!mConnection->coreStarted() || reply != mPlaybackReply) {
        reply->deleteLater();
        return;
    }
    mPlaybackReply = nullptr;
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QByteArray body = reply->readAll();
    const QString uniqueId = reply->property("uniqueId").toString();
    // An error page may come with status 200, so the absence of a network error is not enough: the
    // declared type and the bytes themselves must both look like audio.
    const bool downloaded = reply->error() == QNetworkReply::NoError && PbxApi::isAudioContentType(contentType) &&
                            PbxApi::looksLikeAudio(body);
    reply->deleteLater();
    if (!downloaded) {
        emit playbackError(tr("This recording could not be downloaded from the PBX."));
        setPlaybackLoading(false);
        return;
    }
    // The ending follows the declared type: audio/mpeg gives mp3, application/ogg gives ogg,
    // anything else wav.
    const QString suffix = contentType.contains(QStringLiteral("mpeg"), Qt::CaseInsensitive)  ? QStringLiteral("mp3")
                           : contentType.contains(QStringLiteral("ogg"), Qt::CaseInsensitive) ? QStringLiteral("ogg")
                                                                                              : QStringLiteral("wav");
    const QString folder = temporaryFolder();
    bool saved = false;
    if (!folder.isEmpty()) {
        // The name is made of the first 16 digits of a hash, so no character of the PBX's id
        // reaches the path. The same recording of the same account gets the same name each time.
        const QString name = QStringLiteral("BrevanePBX-recording-%1.%2")
                                     .arg(PbxRecording::sha256Hex(mTenant + QLatin1Char(':') + mExtension +
                                                                  QLatin1Char(':') + uniqueId)
                                                  .left(16),
                                          suffix);
        mTempFilePath = QDir(folder).filePath(name);
        // QSaveFile writes beside the target and puts the file in place on commit, so a write that
        // breaks off leaves no half recording under this name. The steps are chained: a short
        // write is never committed.
        QSaveFile file(mTempFilePath);
        saved = file.open(QIODevice::WriteOnly) && file.write(body) == body.size() && commitSaveFile(file);
        if (saved) QFile::setPermissions(mTempFilePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (saved) {
        mPlaybackSource = mTempFilePath;
        emit playbackSourceChanged();
    } else {
        // The path may still be empty here, when no folder could be made.
        if (!mTempFilePath.isEmpty()) QFile::remove(mTempFilePath);
        mTempFilePath.clear();
        emit playbackError(tr("The recording could not be prepared for playback."));
    }
    setPlaybackLoading(false);
}

void PbxRecordingModel::clearPlayback() {
    if (QNetworkReply *reply = mPlaybackReply) {
        // Forgotten and disconnected before the abort, because abort() makes the reply finish: the
        // handler would otherwise report a download error for something the user gave up on
        // purpose.
        mPlaybackReply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    setPlaybackLoading(false);
    // The file goes with the playback, so at most the current recording lies in the folder. The
    // source signal is sent only when a source was set; clearing twice is harmless.
    if (!mTempFilePath.isEmpty()) QFile::remove(mTempFilePath);
    mTempFilePath.clear();
    if (!mPlaybackSource.isEmpty()) {
        mPlaybackSource.clear();
        emit playbackSourceChanged();
    }
}

// --- AI insights ---------------------------------------------------------------------------------------------------

void PbxRecordingModel::setAiTranscriptionEnabled(bool enabled) {
    if (!mAiConfigured || enabled == mAiTranscriptionEnabled) return;
    mAiTranscriptionEnabled = enabled;
    // A summary is made from a transcript, so it cannot stay on alone. The change holds for this
    // run only until saveAiSettings stores it.
    if (!enabled) mAiSummaryEnabled = false;
    emit aiConfigurationChanged();
}

void PbxRecordingModel::setAiSummaryEnabled(bool enabled) {
    if (!mAiConfigured || enabled == mAiSummaryEnabled) return;
    mAiSummaryEnabled = enabled;
    // The reverse of the rule above: asking for summaries brings transcription with it. With both
    // on, the automatic processing may have work to do, hence the scheduling.
    if (enabled) mAiTranscriptionEnabled = true;
    emit aiConfigurationChanged();
    scheduleAutoAi();
}

void PbxRecordingModel::saveAiSettings() {
    // Without AI processing the switches are off and disabled: the user's stored choices stay for when it comes.
    if (!mAiConfigured) return;
    QSettings settings;
    // The group that readConfiguration reads, so these values replace the provisioned defaults
    // from the next reload on.
    settings.beginGroup(QStringLiteral("AI/UserPreferences/%1_%2").arg(mTenant, mExtension));
    settings.setValue(QStringLiteral("transcriptionEnabled"), mAiConfigured && mAiTranscriptionEnabled);
    settings.setValue(QStringLiteral("summaryEnabled"), mAiConfigured && mAiSummaryEnabled);
    settings.endGroup();
    PbxRecording::syncPrivately(settings);
}

// The user's request for one visible row. It is refused while an AI request is under way, since
// mAiReply holds a single reply.
void PbxRecordingModel::generateAiInsights(int row) {
    if (!mAiConfigured || !mAiTranscriptionEnabled || row < 0 || row >= mVisibleRows.size() || mAiReply) return;
    startAiJob(mVisibleRows.at(row), false);
}

// Empties only what is shown. The cache and the settings file keep the insights, so asking for the
// same recording again brings them back without a request.
void PbxRecordingModel::clearAiInsights() {
    mAiTranscript.clear();
    mAiSummary.clear();
    mShownInsightsId.clear();
    emit aiResultChanged();
}

// Removes the insights shown at the moment from the file, the cache and the view, in that order.
// The file comes first: if it cannot be written the method stops there, and all three still agree.
void PbxRecordingModel::forgetAiInsights() {
    const QString uniqueId = mShownInsightsId;
    if (uniqueId.isEmpty()) return;
    const QString group = aiSettingsGroup(uniqueId);
    // The application's settings file opened by its name, whose status tells this write's failure: QSettings()
    // counts the organization the application does not name as an access error from the start.
    QSettings settings(QSettings().fileName(), QSettings::defaultFormat());
    // What the file holds now, given back when it cannot take the change: the insights stay, shown and kept.
    QList<QPair<QString, QVariant>> kept;
    // Read before the removal; afterwards the old values could no longer be had from this object.
    settings.beginGroup(group);
    for (const QString &key : settings.allKeys())
        kept.append({key, settings.value(key)});
    settings.endGroup();
    settings.remove(group);
    // A mark without any text stays in their place: the automatic processing does not make them again, in a later
    // run either (only the user's request does); it leaves with the bounds, as insights do.
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("forgotten"), true);
    settings.setValue(QStringLiteral("stored"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    settings.endGroup();
    if (!PbxRecording::syncPrivately(settings)) {
        // QSettings keeps changes it could not write and tries them again later, so the old values
        // are put back in place of the removal. The group is emptied first, or the mark would
        // remain among them.
        settings.remove(group);
        for (const auto &[key, value] : kept)
            settings.setValue(group + QLatin1Char('/') + key, value);
        qWarning().noquote() << "[PbxRecordingModel] The AI insights of a recording were not forgotten: the settings "
                                "file could not be written";
        emit aiInsightsNotForgotten(tr("The transcript and summary stay on this computer: the settings file %1 could "
                                       "not be written.")
                                            .arg(settings.fileName()));
        return;
    }
    // Without this a later request would find the text in memory and show it again.
    mInsightsCache.remove(uniqueId);
    // Not taken again by the automatic processing in this configuration.
    mAutoAiTried.insert(uniqueId);
    qInfo().noquote() << "[PbxRecordingModel] AI insights of a recording forgotten";
    clearAiInsights();
}

// Bounds the stored insights by age and by number, for each tenant and extension found in the
// file. It runs when a configuration is applied and after each new result is stored.
void PbxRecordingModel::forgetOldAiInsights(const QDateTime &now) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("AI/Insights"));
    bool changed = false;
    for (const QString &owner : settings.childGroups()) {
        settings.beginGroup(owner);
        // The insights, and apart the marks of those forgotten, each bounded on its own.
        QList<QPair<QDateTime, QString>> kept, forgotten;
        for (const QString &key : settings.childGroups()) {
            QDateTime stored =
                    QDateTime::fromString(settings.value(key + QStringLiteral("/stored")).toString(), Qt::ISODate);
            if (!stored.isValid()) {
                // Stored by an earlier build, which kept no time: the bound counts from now.
                stored = now;
                settings.setValue(key + QStringLiteral("/stored"), now.toString(Qt::ISODate));
                changed = true;
            }
            // An entry exactly at the limit stays; one second more and it goes. The product is
            // counted in 64 bits, as an int would overflow above 24855 days.
            if (stored.secsTo(now) > qint64(InsightsDays) * 24 * 3600) {
                settings.remove(key);
                changed = true;
            } else {
                (settings.value(key + QStringLiteral("/forgotten")).toBool() ? forgotten : kept).append({stored, key});
            }
        }
        for (auto *entries : {&kept, &forgotten}) {
            // Newest first, so the entries from position MaxStoredInsights on are the oldest.
            // Counted apart, a large number of marks cannot push real insights out.
            std::sort(entries->begin(), entries->end(), [](const auto &a, const auto &b) { return a.first > b.first; });
            for (qsizetype i = MaxStoredInsights; i < entries->size(); ++i) {
                settings.remove(entries->at(i).second);
                changed = true;
            }
        }
        settings.endGroup();
    }
    settings.endGroup();
    // The file is written only when something was removed or dated.
    if (changed) PbxRecording::syncPrivately(settings);
}

// Entry of each AI job, the user's or the automatic one. The job then passes from one reply
// handler to the next, through the audio download, the portal and, where allowed, the direct
// service, and ends in completeAiJob or failAiJob.
void PbxRecordingModel::startAiJob(const RecordingRow &row, bool automatic) {
    if (!mAiConfigured || !mAiTranscriptionEnabled || mAiReply) return;
    if (automatic) {
        // Noted at the start and not at success: a recording that fails would otherwise be picked
        // again by the next timer run, over and over.
        mAutoAiTried.insert(row.uniqueId);
        // Kept for the whole job: it decides at the end whether the result is shown and whether an
        // error is reported.
        mAiJobAutomatic = true;
    } else {
        mAiJobAutomatic = false;
        clearAiInsights();
    }
    // Insights already in memory or in the settings cost no request. They are still announced to
    // the CRM, and the next automatic job is scheduled here because completeAiJob does not run on
    // this path.
    if (mInsightsCache.contains(row.uniqueId) || loadStoredAiInsights(row.uniqueId)) {
        if (!automatic) {
            const AiInsights insights = mInsightsCache.value(row.uniqueId);
            mAiTranscript = insights.transcript;
            mAiSummary = insights.summary;
            mShownInsightsId = row.uniqueId;
            emit aiResultChanged();
        }
        sendAiInsightsToCrm(row.uniqueId);
        scheduleAutoAi();
        return;
    }
    // Stays on across all requests of the job, while mAiReply stands for just the one under way.
    setAiBusy(true);
    downloadAiAudio(row);
}

void PbxRecordingModel::downloadAiAudio(const RecordingRow &row) {
    QNetworkRequest request(playRecordingUrl(row.uniqueId));
    request.setRawHeader("Accept", "audio/*, application/octet-stream");
    QNetworkReply *reply = mConnection->get(request);
    if (!reply) {
        failAiJob(tr("The recording could not be downloaded for AI processing."));
        return;
    }
    mAiReply = reply;
    // The row is copied into the handler: a refresh may replace the list during a long download.
    mConnection->onFinished(reply, [this, row](QNetworkReply *finished) { onAiAudioDownloaded(finished, row); });
}

// The gate each finished AI reply passes. It frees mAiReply, so that the next step can store its
// own reply there. The caller may still read the reply afterwards, because deleteLater waits for
// the event loop.
bool PbxRecordingModel::takeAiReply(QNetworkReply *reply) {
    if (!mConnection->coreStarted() || reply != mAiReply) {
        reply->deleteLater();
        return false;
    }
    mAiReply = nullptr;
    reply->deleteLater();
    return true;
}

void PbxRecordingModel::onAiAudioDownloaded(QNetworkReply *reply, const RecordingRow &row) {
    if (!takeAiReply(reply)) return;
    const QByteArray audio = reply->readAll();
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // An error page sent with status 200 is no recording: it is not sent to be transcribed.
    if (reply->error() != QNetworkReply::NoError || !PbxApi::isAudioContentType(contentType) ||
        !PbxApi::looksLikeAudio(audio)) {
        failAiJob(tr("The recording could not be downloaded for AI processing."));
        return;
    }
    // The ending chosen here decides the content type that filePart declares.
    const QString fileName = contentType.contains(QStringLiteral("mpeg"), Qt::CaseInsensitive)
                                     ? QStringLiteral("recording.mp3")
                                     : QStringLiteral("recording.wav");
    uploadToAiPortal(audio, fileName, row.uniqueId);
}

// Offers the audio to the portal first. The audio stays in the handler as well, so that the direct
// service can use it after a portal failure without a second download.
void PbxRecordingModel::uploadToAiPortal(const QByteArray &audio, const QString &fileName, const QString &uniqueId) {
    QNetworkReply *reply = nullptr;
    if (mInsightsBaseUrl.isValid() && !mInsightsBaseUrl.isEmpty()) {
        QNetworkRequest request(aiEndpoint(mInsightsBaseUrl, QStringLiteral("/ai-insights.php")));
        // Derived from the recording's id alone, so a repeated upload of the same recording
        // carries the same key and the portal can recognise it.
        request.setRawHeader("Idempotency-Key", "recording-" + PbxRecording::sha256Hex(uniqueId).toLatin1());
        if (!mInsightsKey.isEmpty()) request.setRawHeader("Authorization", "Bearer " + mInsightsKey);
        request.setRawHeader("Accept", "application/json");
        auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        body->append(PbxRecording::textPart(QStringLiteral("tenant"), mTenant));
        body->append(PbxRecording::textPart(QStringLiteral("extension"), mExtension));
        body->append(PbxRecording::textPart(QStringLiteral("unique_id"), uniqueId));
        body->append(PbxRecording::filePart("audio", fileName, audio));
        reply = mConnection->post(request, body);
    }
    // Null when no portal is set, and also when the connection refused the address.
    if (!reply) {
        // No portal to ask: the job goes on as after a portal failure.
        onAiPortalFinished(nullptr, audio, fileName, uniqueId);
        return;
    }
    mAiReply = reply;
    mConnection->onFinished(reply, [this, audio, fileName, uniqueId](QNetworkReply *finished) {
        if (!takeAiReply(finished)) return;
        onAiPortalFinished(finished, audio, fileName, uniqueId);
    });
}

// Expects an object "result" with "transcript" and "summary". A null reply leaves failed as it was
// set, which leads to the fallback or to the error.
void PbxRecordingModel::onAiPortalFinished(QNetworkReply *reply, const QByteArray &audio, const QString &fileName,
                                           const QString &uniqueId) {
    QString transcript, summary;
    bool failed = true;
    if (reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject result =
                QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("result")).toObject();
        transcript = result.value(QStringLiteral("transcript")).toVariant().toString().trimmed();
        summary = result.value(QStringLiteral("summary")).toVariant().toString().trimmed();
        // Success needs a 2xx status and a transcript. A missing summary is no failure: the
        // insights are then kept with an empty one.
        failed = reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || transcript.isEmpty();
    }
    if (!failed) {
        // A summary the portal sends although summaries are switched off is left out, so it is
        // neither shown nor stored.
        completeAiJob(uniqueId, transcript, mAiSummaryEnabled ? summary : QString(), true);
        return;
    }
    if (mAllowDirectFallback && mAiBaseUrl.isValid() && mAiBaseUrl.scheme().toLower() == QLatin1String("https") &&
        !mAiKey.isEmpty()) {
        requestTranscription(audio, fileName, uniqueId);
        return;
    }
    failAiJob(tr("The licensed AI service could not process this recording."));
}

// Joins a base and a path with exactly one slash: a base path of "/v1/" with "/responses" gives
// "/v1/responses", and "/" gives "/responses". The path is read and set in decoded form, so
// escaped characters are not escaped twice.
QUrl PbxRecordingModel::aiEndpoint(const QUrl &base, const QString &path) {
    QUrl url = base;
    QString basePath = url.path(QUrl::FullyDecoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path, QUrl::DecodedMode);
    return url;
}

void PbxRecordingModel::requestTranscription(const QByteArray &audio, const QString &fileName,
                                             const QString &uniqueId) {
    QNetworkRequest request(aiEndpoint(mAiBaseUrl, QStringLiteral("/audio/transcriptions")));
    request.setRawHeader("Authorization", "Bearer " + mAiKey);
    request.setRawHeader("Accept", "application/json");
    auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    body->append(PbxRecording::textPart(QStringLiteral("model"), mTranscriptionModel));
    body->append(PbxRecording::filePart("file", fileName, audio));
    // The connection takes the body over even when nothing is sent, so no way out of this method
    // has to delete it.
    QNetworkReply *reply = mConnection->post(request, body);
    if (!reply) {
        failAiJob(tr("OpenAI could not transcribe this recording."));
        return;
    }
    mAiReply = reply;
    mConnection->onFinished(reply,
                            [this, uniqueId](QNetworkReply *finished) { onTranscriptionFinished(finished, uniqueId); });
}

void PbxRecordingModel::onTranscriptionFinished(QNetworkReply *reply, const QString &uniqueId) {
    if (!takeAiReply(reply)) return;
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    const QString transcript = object.value(QStringLiteral("text")).toVariant().toString().trimmed();
    if (reply->error() != QNetworkReply::NoError || transcript.isEmpty()) {
        failAiJob(tr("OpenAI could not transcribe this recording."));
        return;
    }
    // In a job of the user's the transcript is shown at once, while the summary is still being
    // made.
    if (!mAiJobAutomatic) {
        mAiTranscript = transcript;
        emit aiResultChanged();
    }
    if (mAiSummaryEnabled)
        requestSummary(transcript, uniqueId);
    else
        completeAiJob(uniqueId, transcript, QString(), false);
}

void PbxRecordingModel::requestSummary(const QString &transcript, const QString &uniqueId) {
    QNetworkRequest request(aiEndpoint(mAiBaseUrl, QStringLiteral("/responses")));
    request.setRawHeader("Authorization", "Bearer " + mAiKey);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body{{QStringLiteral("model"), mSummaryModel},
                           {QStringLiteral("instructions"), QString::fromUtf8(PbxRecording::SummaryInstructions)},
                           {QStringLiteral("input"), transcript}};
    QNetworkReply *reply = mConnection->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!reply) {
        failAiJob(tr("OpenAI could not summarise this transcript."));
        return;
    }
    mAiReply = reply;
    // The transcript goes along in the handler, because it is stored only together with the
    // summary.
    mConnection->onFinished(reply, [this, uniqueId, transcript](QNetworkReply *finished) {
        onSummaryFinished(finished, uniqueId, transcript);
    });
}

// Takes the top-level text when there is one. Otherwise it joins the pieces of type "output_text"
// in their order and without a separator: "Summary: " and "agreed" give "Summary: agreed". Other
// types are skipped, and no piece at all gives an empty text, which the caller treats as a
// failure.
QString PbxRecordingModel::summaryText(const QJsonObject &reply) {
    QString text = reply.value(QStringLiteral("output_text")).toVariant().toString();
    if (!text.isEmpty()) return text;
    for (const QJsonValue &output : reply.value(QStringLiteral("output")).toArray())
        for (const QJsonValue &content : output.toObject().value(QStringLiteral("content")).toArray()) {
            const QJsonObject item = content.toObject();
            if (item.value(QStringLiteral("type")).toString() == QLatin1String("output_text"))
                text += item.value(QStringLiteral("text")).toVariant().toString();
        }
    return text;
}

void PbxRecordingModel::onSummaryFinished(QNetworkReply *reply, const QString &uniqueId, const QString &transcript) {
    if (!takeAiReply(reply)) return;
    const QString summary = summaryText(QJsonDocument::fromJson(reply->readAll()).object()).trimmed();
    if (reply->error() != QNetworkReply::NoError || summary.isEmpty()) {
        failAiJob(tr("OpenAI could not summarise this transcript."));
        return;
    }
    completeAiJob(uniqueId, transcript, summary, true);
}

void PbxRecordingModel::completeAiJob(const QString &uniqueId, const QString &transcript, const QString &summary,
                                      bool show) {
    // The cache is filled first: storeAiInsights reads the texts from there and returns without
    // writing when the entry is missing.
    mInsightsCache.insert(uniqueId, AiInsights{transcript, summary});
    storeAiInsights(uniqueId);
    if (!mAiJobAutomatic && show) {
        mAiTranscript = transcript;
        mAiSummary = summary;
    }
    if (!mAiJobAutomatic) {
        // Shown now (the transcript already, when the summaries are off): kept, so there is something to forget.
        mShownInsightsId = uniqueId;
        emit aiResultChanged();
    }
    sendAiInsightsToCrm(uniqueId);
    // Ended before the scheduling, which does nothing while mAiBusy is set; in the other order the
    // chain of automatic jobs would stop here.
    setAiBusy(false);
    scheduleAutoAi();
}

// Ends the job in the same order as a success. An automatic job fails silently, since the user did
// not ask for it, and the next recording gets its turn.
void PbxRecordingModel::failAiJob(const QString &message) {
    setAiBusy(false);
    if (!mAiJobAutomatic) emit aiError(message);
    scheduleAutoAi();
}

QString PbxRecordingModel::aiSettingsGroup(const QString &uniqueId) const {
    // The id is hashed because a slash in it would open a further group in QSettings. Tenant and
    // extension in the path keep the insights of each account apart.
    return QStringLiteral("AI/Insights/%1_%2/%3").arg(mTenant, mExtension, PbxRecording::sha256Hex(uniqueId));
}

bool PbxRecordingModel::loadStoredAiInsights(const QString &uniqueId) {
    if (uniqueId.isEmpty()) return false;
    QSettings settings;
    settings.beginGroup(aiSettingsGroup(uniqueId));
    // A forgotten recording has a group with only its mark and time, so the stored id is empty,
    // differs from the one asked for, and nothing is loaded.
    if (settings.value(QStringLiteral("uniqueId")).toString() != uniqueId) return false;
    const QString transcript = settings.value(QStringLiteral("transcript")).toString();
    if (transcript.trimmed().isEmpty()) return false;
    mInsightsCache.insert(uniqueId, AiInsights{transcript, settings.value(QStringLiteral("summary")).toString()});
    return true;
}

void PbxRecordingModel::storeAiInsights(const QString &uniqueId) {
    if (uniqueId.isEmpty() || !mInsightsCache.contains(uniqueId)) return;
    const AiInsights insights = mInsightsCache.value(uniqueId);
    QSettings settings;
    settings.beginGroup(aiSettingsGroup(uniqueId));
    settings.setValue(QStringLiteral("uniqueId"), uniqueId);
    settings.setValue(QStringLiteral("transcript"), insights.transcript);
    settings.setValue(QStringLiteral("summary"), insights.summary);
    // The age counts from the latest result, so processing a recording again prolongs its stay.
    settings.setValue(QStringLiteral("stored"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // Asked for again by the user: no longer forgotten.
    settings.remove(QStringLiteral("forgotten"));
    settings.endGroup();
    PbxRecording::syncPrivately(settings);
    // The entry just written is the newest of its account, so when the number is exceeded an older
    // one leaves.
    forgetOldAiInsights();
}

// Asked by the automatic processing only. startAiJob does not look at the mark, which is why the
// user's own request still works.
bool PbxRecordingModel::isForgottenAiInsights(const QString &uniqueId) const {
    return !uniqueId.isEmpty() && QSettings().value(aiSettingsGroup(uniqueId) + QStringLiteral("/forgotten")).toBool();
}

// Searches the unfiltered rows, so a recording the filter hides is announced too. One that has
// left the list since gives no signal, as its number, start and length are no longer known here.
void PbxRecordingModel::sendAiInsightsToCrm(const QString &uniqueId) {
    for (const RecordingRow &row : mAllRows) {
        if (row.uniqueId != uniqueId) continue;
        const AiInsights insights = mInsightsCache.contains(uniqueId) ? mInsightsCache.value(uniqueId)
                                                                      : AiInsights{mAiTranscript, mAiSummary};
        emit aiInsightsReady(row.number, row.start, row.billsec, row.direction == QLatin1String("IN"),
                             insights.transcript, insights.summary, !mAiJobAutomatic);
        return;
    }
}

// May be called freely after any change: start() restarts a running timer, so several calls in a
// row lead to one run. Without rows there is nothing to pick and the timer stays off.
void PbxRecordingModel::scheduleAutoAi() {
    if (mAiConfigured && mAiTranscriptionEnabled && mAiSummaryEnabled && !mAiReply && !mAiBusy && !mAllRows.isEmpty())
        mAutoAiTimer.start();
}

void PbxRecordingModel::processNextAutoAi() {
    // Checked again, because a switch may have been turned off or a job started during the delay.
    if (!mAiConfigured || !mAiTranscriptionEnabled || !mAiSummaryEnabled || mAiReply || mAiBusy) return;
    // Goes from the newest call to the oldest and starts one job at most; its end schedules the
    // next run. With three rows, the first stored and the second forgotten, both are marked as
    // tried and the third starts in the same run. Once each row is marked the chain ends by
    // itself.
    for (const RecordingRow &row : mAllRows) {
        if (mAutoAiTried.contains(row.uniqueId)) continue;
        if (mInsightsCache.contains(row.uniqueId) || loadStoredAiInsights(row.uniqueId) ||
            isForgottenAiInsights(row.uniqueId)) {
            mAutoAiTried.insert(row.uniqueId);
            continue;
        }
        startAiJob(row, true);
        return;
    }
}

// --- Status --------------------------------------------------------------------------------------------------------

void PbxRecordingModel::setLoading(bool loading) {
    PbxApi::updateProperty(this, mLoading, loading, &PbxRecordingModel::loadingChanged);
}

void PbxRecordingModel::setErrorMessage(const QString &message) {
    PbxApi::updateProperty(this, mErrorMessage, message, &PbxRecordingModel::errorMessageChanged);
}

void PbxRecordingModel::setPlaybackLoading(bool loading) {
    PbxApi::updateProperty(this, mPlaybackLoading, loading, &PbxRecordingModel::playbackLoadingChanged);
}

void PbxRecordingModel::setAiBusy(bool busy) {
    if (busy == mAiBusy) return;
    mAiBusy = busy;
    emit aiBusyChanged();
}
