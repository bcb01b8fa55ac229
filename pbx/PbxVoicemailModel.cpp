/*
 * Keeps a list model of voicemail messages in step with a PBX over HTTP and fetches their audio
 * into a local cache. A core start or a configuration change resets the state and reads a settings
 * snapshot; once address, key, tenant and mailbox are all known, the model becomes available,
 * starts the refresh timer and asks for the list. Without a mailbox it first looks one up through
 * the extension directory. List, lookup and audio replies are each matched against a stored reply
 * pointer, so an answer that has been overtaken is deleted unread. Message ids, not row numbers,
 * are carried through the asynchronous steps, because a refresh may replace every row in between.
 */
#include "pbx/PbxVoicemailModel.hpp"

#include "bridge/compat/QtCompat.hpp"
#include "pbx/PbxConnection.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/message_waiting.hh"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>

namespace PbxVoicemail {
namespace {
// Whole downloads of voicemail audio go through the same manager as the lists.
constexpr qint64 MaxReplyBytes = 134217728;
// Two minutes in milliseconds. The connection gets one limit for list, lookup, mark-read and audio
// requests alike, so it has to suit the longest download.
constexpr int TimeoutMs = 120000;
// The audio cache keeps the messages heard last: at most this many files and bytes (the current one always stays).
constexpr int CachedMessages = 10;
// 64 MiB, which is half of the 128 MiB a single reply may have. One accepted message can therefore
// exceed this bound by itself, and pruning has to exempt the current file.
constexpr qint64 CachedBytes = 67108864;

// Besides reading, this may change the default account: with subscribe_mwi on, it points the
// account's message-waiting server at the account's own identity. It works on its argument alone
// and returns a value, so it touches no state of the model.
PbxVoicemailModel::Snapshot readVoicemailSettings(const std::shared_ptr<talvio::Core> &core) {
    PbxVoicemailModel::Snapshot snapshot;
    // Without a core or its configuration the snapshot stays empty, and the empty key and tenant
    // then keep the model unavailable.
    auto config = core ? core->getConfig() : nullptr;
    if (!config) return snapshot;
    auto text = [&](const char *section, const char *key) {
        return Utils::fromCoreString(config->getString(section, key, ""));
    };
    snapshot.apiUrl = text("brevane_cti", "api_url");
    snapshot.apiKey = QByteArray::fromStdString(config->getString("brevane_cti", "api_key", ""));
    snapshot.tenant = text("brevane_cti", "tenant").trimmed();
    // The keys are tried in this order and the first one with text wins. With mwi_mailbox blank
    // and mwi_ext set to 201, the mailbox is 201 and mwi_extension is not read.
    for (const char *key : {"mwi_mailbox", "mwi_ext", "mwi_extension"})
        if (snapshot.mailbox.isEmpty()) snapshot.mailbox = text("brevane_voicemail", key).trimmed();
    const bool subscribe = config->getBool("brevane_voicemail", "subscribe_mwi", false);
    const int expires = config->getInt("brevane_voicemail", "subscribe_mwi_expires", 60);

    auto account = core->getDefaultAccount();
    // The API settings and a configured mailbox are still returned without an account; what is
    // missing then is the SIP user name, which the extension lookup needs.
    if (!account) return snapshot;
    auto params = account->getParams();
    auto identity = params ? params->getIdentityAddress() : nullptr;
    if (identity) snapshot.sipUsername = Utils::fromCoreString(identity->getUsername()).trimmed();
    if (subscribe && params && identity) {
        auto server = params->getMwiServerAddress();
        // The parameters are set again only when the server differs from the identity, so repeated
        // readings of the settings do not keep reconfiguring the account.
        if (!server || !server->weakEqual(identity)) {
            if (auto own = core->interpretUrl(identity->asStringUriOnly(), false)) {
                // The change is made on a clone, which is then handed to the account as a whole.
                auto changed = params->clone();
                changed->setMwiServerAddress(own);
                account->setParams(changed);
                qInfo() << "[Brevane voicemail] enabled SIP message-summary subscription for the default account"
                        << "requested refresh" << expires << "seconds";
            }
        }
    }
    // A report the account has already received outranks the configured mailbox, whether or not
    // the subscription setting is on. With 200 configured and 201 reported, the snapshot carries
    // 201; a report without a user name leaves 200 in place.
    if (auto indication = account->getLatestReceivedMessageWaitingIndication()) {
        if (auto mailboxAddress = indication->getAccountAddress()) {
            const QString user = Utils::fromCoreString(mailboxAddress->getUsername()).trimmed();
            if (!user.isEmpty()) snapshot.mailbox = user;
        }
    }
    return snapshot;
}

// Some refusals arrive as plain text and not as an HTTP status, so the body is searched too, in
// any letter case. A status 200 answer that mentions the "security api key" counts as a rejection.
bool isCredentialsRejection(int status, const QByteArray &body) {
    return status == 401 || status == 403 ||
           QString::fromUtf8(body).trimmed().contains(QStringLiteral("security api key"), Qt::CaseInsensitive);
}
} // namespace
} // namespace PbxVoicemail

PbxVoicemailModel::PbxVoicemailModel(QObject *parent) : QAbstractListModel(parent) {
    mConnection = new PbxConnection(this, PbxVoicemail::MaxReplyBytes, PbxVoicemail::TimeoutMs);
    // Each tick asks for the list again; refresh itself ignores ticks while the model is
    // unavailable or a list is still loading.
    connect(&mConnection->refreshTimer(), &QTimer::timeout, this, &PbxVoicemailModel::refresh);
    // Two events drive the model from here on: the core starting or stopping, and a change of the
    // configuration.
    mConnection->follow([this](bool started) { onCoreStartedChanged(started); }, [this]() { reloadConfiguration(); });
}

// The reply callbacks capture this object and use its members, so pending replies are ended in the
// destructor body, before those members are destroyed.
PbxVoicemailModel::~PbxVoicemailModel() { PbxApi::abortPendingReplies(mConnection->manager(), this); }

// The list is flat: a valid parent means a view is asking for the children of a row, and there are
// none.
int PbxVoicemailModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

QVariant PbxVoicemailModel::data(const QModelIndex &index, int role) const {
    // An index kept by a caller from before a reset may lie beyond the new rows, so the bounds are
    // checked here too.
    if (!index.isValid() || index.row() < 0 || index.row() >= mRows.size()) return {};
    const VoicemailMessage &row = mRows.at(index.row());
    switch (role) {
        case CallerNameRole:
            return row.callerName;
        case CallerNumberRole:
            return row.callerNumber;
        case ReceivedTextRole:
            return row.receivedText;
        case DurationTextRole:
            return row.durationText;
        case MessageIdRole:
            return row.messageId;
        case IsReadRole:
            return row.isRead;
        default:
            return {};
    }
}

QHash<int, QByteArray> PbxVoicemailModel::roleNames() const {
    // Views find the roles by these names, so renaming one breaks their bindings without any error
    // at build time.
    return {{CallerNameRole, "callerName"},     {CallerNumberRole, "callerNumber"}, {ReceivedTextRole, "receivedText"},
            {DurationTextRole, "durationText"}, {MessageIdRole, "messageId"},       {IsReadRole, "isRead"}};
}

// A linear search by id. The reply handlers use it to find a message again after a wait, since its
// row may have moved or gone with a refresh.
int PbxVoicemailModel::indexOfMessage(const QString &messageId) const {
    if (messageId.isEmpty()) return -1;
    for (qsizetype i = 0; i < mRows.size(); ++i)
        if (mRows.at(i).messageId == messageId) return int(i);
    return -1;
}

// --- Configuration -------------------------------------------------------------------------------------------------

void PbxVoicemailModel::onCoreStartedChanged(bool started) {
    // This has to come before reloadConfiguration, because readSettings returns at once while the
    // connection does not count the core as started.
    mConnection->setCoreStarted(started);
    if (started) {
        // The SIP core's reports of the mailbox, queued onto this thread (the core model exists once the core runs).
        if (auto coreModel = CoreModel::getInstance()) {
            // A restart with the same core model must not connect a second time, or each report
            // would be handled twice. The stored pointer is a QPointer and becomes null when that
            // model is destroyed, so a later model is connected even at the same address.
            if (mMwiSource != coreModel.get()) {
                connect(coreModel.get(), &CoreModel::messageWaitingMailboxChanged, this,
                        [this](const QString &mailbox) { onMessageWaitingMailboxChanged(mailbox); });
                mMwiSource = coreModel.get();
            }
        }
        reloadConfiguration();
    } else {
        // The rows go when the core stops. A reported mailbox is kept for now and is cleared by
        // the reload at the next start.
        resetState();
    }
}

void PbxVoicemailModel::reloadConfiguration() {
    // Forgetting the report lets the freshly read snapshot decide on the mailbox again. That
    // snapshot may itself carry the account's latest message-waiting report.
    mReportedMailbox.clear();
    resetState();
    readSettings();
}

void PbxVoicemailModel::readSettings() {
    if (!mConnection->coreStarted()) return;
    mConnection->readSettings<Snapshot>(&PbxVoicemail::readVoicemailSettings,
                                        [this](const Snapshot &snapshot) { applyConfiguration(snapshot); });
}

// Drops what belongs to the present configuration: requests, rows, playback and availability.
// Address, key, tenant and mailbox keep their old values until applyConfiguration replaces them,
// and mAvailable being false stops new list, audio and mark-read requests meanwhile.
void PbxVoicemailModel::resetState() {
    mConnection->reset();
    // With the three pointers null, a reply that still finishes late matches none of them and is
    // deleted without touching the model. It also means the clearPlayback call below finds no
    // reply to abort and just clears the path and source.
    mLookupReply = nullptr;
    mPlaybackReply = nullptr;
    mListReply = nullptr;
    setLoading(false);
    setPlaybackLoading(false);
    clearPlayback();
    PbxApi::updateProperty(this, mAvailable, false, &PbxVoicemailModel::availableChanged);
    beginResetModel();
    mRows.clear();
    endResetModel();
    // Must follow the clearing of the rows, as the count is taken from them.
    updateUnreadCount();
}

// Both API addresses are derived from the one configured address: the proxy serves the messages,
// the open API the extension lookup.
void PbxVoicemailModel::applyConfiguration(const Snapshot &snapshot) {
    mProxyApiUrl = PbxApi::toUrl(PbxApi::voicemailProxyApiAddress(snapshot.apiUrl));
    mOpenApiUrl = PbxApi::toUrl(PbxApi::voicemailOpenApiAddress(snapshot.apiUrl));
    mApiKey = snapshot.apiKey;
    mTenant = snapshot.tenant;
    // A mailbox that the PBX named in a message-waiting report since the last reload outranks the settings.
    mMailbox = mReportedMailbox.isEmpty() ? snapshot.mailbox : mReportedMailbox;
    mSipUsername = snapshot.sipUsername;
    // With an empty mailbox this leaves the model unavailable; the lookup started below calls
    // updateAvailability again once it has found one.
    updateAvailability();
    if (mMailbox.isEmpty()) requestMailboxLookup();
}

void PbxVoicemailModel::updateAvailability() {
    // The requests that use the proxy address check mAvailable first, so this is the one place
    // where the address, the key, the tenant and the mailbox are required.
    const bool available = PbxApi::isUsableEndpoint(mProxyApiUrl, "voicemail") && !mApiKey.isEmpty() &&
                           !mTenant.isEmpty() && !mMailbox.isEmpty();
    PbxApi::updateProperty(this, mAvailable, available, &PbxVoicemailModel::availableChanged);
    if (mAvailable) {
        // Starting a running timer restarts its interval. The refresh right after it fetches the
        // list now, without waiting for the first tick.
        mConnection->refreshTimer().start();
        refresh();
    } else {
        mConnection->refreshTimer().stop();
    }
}

void PbxVoicemailModel::onMessageWaitingMailboxChanged(const QString &reported) {
    if (!mConnection->coreStarted()) return;
    const QString mailbox = reported.trimmed();
    // The same mailbox may be reported again and again; returning here keeps such a report from
    // emptying the list and loading it anew.
    if (mailbox.isEmpty() || mailbox == mMailbox) return;
    // The reset comes before the new mailbox is set, so a list reply for the old mailbox can no
    // longer fill the rows.
    resetState();
    // Set at once, not just when the settings arrive, so that a repeated report in the meantime is
    // recognised as known. The second copy survives applyConfiguration, which would otherwise take
    // the mailbox from the snapshot.
    mMailbox = mailbox;
    mReportedMailbox = mailbox;
    qInfo() << "[Brevane voicemail] using mailbox from SIP MWI Message-Account" << mailbox;
    // The reset dropped any settings still on their way: read them again, with the reported mailbox.
    readSettings();
}

// Asks the PBX for its extensions in order to find the mailbox that belongs to the SIP user name.
// A lookup still under way blocks another, and without a user name, key or tenant, or with an
// address that may not carry the key, nothing is sent.
void PbxVoicemailModel::requestMailboxLookup() {
    if (mLookupReply || mSipUsername.isEmpty() || !mOpenApiUrl.isValid() || mApiKey.isEmpty() || mTenant.isEmpty() ||
        !PbxApi::mayCarryKey(mOpenApiUrl)) {
        if (mMailbox.isEmpty()) qWarning() << "[Brevane voicemail] cannot resolve PBX MWI mailbox for SIP account";
        return;
    }
    QUrl url = mOpenApiUrl;
    // The path is read fully encoded and set back in tolerant mode, so escapes already in it stay
    // as they are. A path of /api and one of /api/ both become /api/extensions.
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("extensions"), QUrl::TolerantMode);
    sendMailboxLookup(url);
}

// Serves both steps of the lookup, the list of extensions and then a single one, and both answers
// go to the same handler. Items already in the address's query are kept, and the key travels in a
// header.
void PbxVoicemailModel::sendMailboxLookup(const QUrl &address) {
    QUrl url = address;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("X-API-Key", mApiKey);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = mConnection->get(request);
    // No request went out, so mLookupReply stays null and a later attempt is not blocked.
    if (!reply) return;
    mLookupReply = reply;
    mConnection->onFinished(reply, [this](QNetworkReply *finished) { handleMailboxLookupReply(finished); });
}

void PbxVoicemailModel::handleMailboxLookupReply(QNetworkReply *reply) {
    if (reply != mLookupReply) {
        reply->deleteLater();
        return;
    }
    // Cleared before the answer is evaluated, because the code below may send the second request
    // and store its reply in the same pointer.
    mLookupReply = nullptr;
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();
    if (error != QNetworkReply::NoError) {
        qWarning() << "[Brevane voicemail] PBX extension lookup failed"
                   << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qWarning() << "[Brevane voicemail] PBX extension lookup returned invalid JSON";
        return;
    }
    // An object that names a mailbox itself ends the lookup; this is how the answer for a single
    // extension is used. Otherwise the document is searched for a list of extensions.
    if (document.isObject()) {
        const QString found = firstJsonText(document.object(), {QStringLiteral("mailbox"), QStringLiteral("ex_mailbox"),
                                                                QStringLiteral("mailboxes")});
        if (!found.isEmpty()) {
            // Keeps what stands before the "@": 201@default becomes 201. The result is not stored
            // as a reported mailbox, so a reload that again finds none configured repeats the
            // lookup.
            mMailbox = found.section(QLatin1Char('@'), 0, 0).trimmed();
            qInfo() << "[Brevane voicemail] resolved configured PBX MWI mailbox for SIP account" << mMailbox;
            updateAvailability();
            return;
        }
    }
    // The directory may list the extension with or without the tenant part, so both forms of the
    // SIP user name are compared, in any letter case.
    const QString shortName = PbxApi::stripTenantSuffix(mSipUsername, mTenant);
    for (const QJsonValue &value : jsonRecordList(document)) {
        if (!value.isObject()) continue;
        const QJsonObject record = value.toObject();
        const QString name = firstJsonText(record, {QStringLiteral("sipusername"), QStringLiteral("username"),
                                                    QStringLiteral("ps_auth_username"), QStringLiteral("number"),
                                                    QStringLiteral("name")});
        if (name.compare(mSipUsername, Qt::CaseInsensitive) != 0 && name.compare(shortName, Qt::CaseInsensitive) != 0)
            continue;
        const QString id = firstJsonText(record, {QStringLiteral("id"), QStringLiteral("ex_id")});
        // A matching record without an id cannot be asked for, so the search goes on with the next
        // record.
        if (id.isEmpty()) continue;
        QUrl url = mOpenApiUrl;
        QString path = url.path(QUrl::FullyEncoded);
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        // The id is percent-encoded so that it stays one path segment: a/b is sent as a%2Fb and
        // adds no further level to the path.
        url.setPath(path + QStringLiteral("extensions/") + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                    QUrl::TolerantMode);
        sendMailboxLookup(url);
        return;
    }
    qWarning() << "[Brevane voicemail] no PBX extension matched the registered SIP username";
}

// --- The list ------------------------------------------------------------------------------------------------------

QUrl PbxVoicemailModel::buildRequestUrl(const QString &action, const QString &messageId) const {
    // The three actions in use are "messages" for the list, "message" for the audio and
    // "markread". Query items of the configured address are kept ahead of those added here.
    QUrl url = mProxyApiUrl;
    QUrlQuery query(url);
    // The PBX's proxy script takes the key as this query item only; the address is https (or this machine), and
    // is never logged.
    query.addQueryItem(QStringLiteral("key"), QString::fromUtf8(mApiKey));
    query.addQueryItem(QStringLiteral("reqtype"), QStringLiteral("VOICEMAIL"));
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    query.addQueryItem(QStringLiteral("mailbox"), mMailbox);
    query.addQueryItem(QStringLiteral("action"), action);
    // The list request passes an empty id and is sent without this item.
    if (!messageId.isEmpty()) query.addQueryItem(QStringLiteral("msgid"), messageId);
    url.setQuery(query);
    return url;
}

void PbxVoicemailModel::refresh() {
    // One list request at a time: a timer tick during a slow download is dropped, and a later tick
    // tries again.
    if (!mAvailable || mLoading) return;
    QNetworkRequest request(buildRequestUrl(QStringLiteral("messages"), QString()));
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = mConnection->get(request);
    // Loading is not set yet at this point, so a request that could not be sent does not block the
    // following ones.
    if (!reply) return;
    setLoading(true);
    setErrorMessage(QString());
    // The handler compares against this pointer, so it has to be stored before the handler is
    // attached.
    mListReply = reply;
    mConnection->onFinished(reply, [this](QNetworkReply *finished) { handleListReply(finished); });
}

void PbxVoicemailModel::handleListReply(QNetworkReply *reply) {
    // An overtaken reply must leave mLoading alone too, since that flag may by now belong to a
    // newer request.
    if (reply != mListReply) {
        reply->deleteLater();
        return;
    }
    mListReply = nullptr;
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    // Gives 0 when no HTTP answer came, for instance after a failed connection; the transport
    // error then decides.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    // The PBX's own refusals are told as such, before any transport error (which an HTTP error status also is).
    if (status == 401 || status == 403) {
        setErrorMessage(tr("The PBX rejected the voicemail API credentials."));
        setLoading(false);
        return;
    }
    if (status == 405) {
        setErrorMessage(tr("The PBX voicemail API does not support this request."));
        setLoading(false);
        return;
    }
    // Failed refreshes leave the existing rows in place and change just the message and the
    // loading flag.
    if (error != QNetworkReply::NoError) {
        setErrorMessage(tr("The PBX voicemail list could not be downloaded."));
        setLoading(false);
        return;
    }
    QJsonArray records;
    QJsonParseError parseError;
    // JSON is tried first, and a body that does not parse is then read as a text table. An empty
    // body is neither and is reported as unsupported, while an empty JSON array is readable and
    // empties the list.
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    bool readable = false;
    if (parseError.error == QJsonParseError::NoError)
        // A JSON answer without a record list (an error object) is no empty mailbox.
        records = jsonRecordList(document, &readable);
    else
        records = parseTextListing(body, &readable);
    if (!readable) {
        if (PbxVoicemail::isCredentialsRejection(status, body))
            setErrorMessage(tr("The PBX rejected the voicemail API credentials."));
        else if (status == 405)
            setErrorMessage(tr("The PBX voicemail API does not support this request."));
        else
            setErrorMessage(tr("The PBX returned an unsupported voicemail response."));
        setLoading(false);
        return;
    }
    QList<VoicemailMessage> rows;
    for (const QJsonValue &value : records) {
        VoicemailMessage row;
        if (value.isObject() && buildRow(value.toObject(), &row)) rows.append(row);
    }
    // Newest first, with undated messages at the end. The validity test comes first so that an
    // invalid time is not compared with a valid one: 10:00, undated and 12:00 become 12:00, 10:00,
    // undated.
    std::sort(rows.begin(), rows.end(), [](const VoicemailMessage &a, const VoicemailMessage &b) {
        if (a.received.isValid() != b.received.isValid()) return a.received.isValid();
        return a.received > b.received;
    });
    // The whole list is replaced, so views drop their row positions. Playback is not touched, and
    // a message already playing goes on.
    beginResetModel();
    mRows = rows;
    endResetModel();
    updateUnreadCount();
    setLoading(false);
}

// Fills a row from either kind of answer, as table columns arrive as an object with lower-case
// keys. A message without an id is refused because it could be neither downloaded nor marked read.
bool PbxVoicemailModel::buildRow(const QJsonObject &record, VoicemailMessage *row) {
    row->messageId = firstJsonText(record, {QStringLiteral("msgid"), QStringLiteral("message_id"), QStringLiteral("id"),
                                            QStringLiteral("uniqueid")});
    if (row->messageId.isEmpty()) return false;
    row->callerName = firstJsonText(
            record, {QStringLiteral("calleridname"), QStringLiteral("caller_name"), QStringLiteral("name")});
    row->callerNumber =
            firstJsonText(record, {QStringLiteral("calleridnum"), QStringLiteral("caller_number"),
                                   QStringLiteral("caller"), QStringLiteral("cid"), QStringLiteral("origmailbox")});
    const QString callerId = firstJsonText(record, {QStringLiteral("callerid")});
    // The combined field fills just what the separate name and number fields left empty.
    if (!callerId.isEmpty()) {
        // Splits "Front Desk" <201>, with or without the quotes, into the name Front Desk and the
        // number 201. Text without angle brackets does not match and is taken whole as the number.
        static const QRegularExpression split(QStringLiteral("^\\s*\"?([^\"<]*)\"?\\s*<([^>]+)>\\s*$"));
        const QRegularExpressionMatch match = split.match(callerId);
        if (match.hasMatch()) {
            if (row->callerName.isEmpty()) row->callerName = match.captured(1).trimmed();
            if (row->callerNumber.isEmpty()) row->callerNumber = match.captured(2).trimmed();
        } else if (row->callerNumber.isEmpty()) {
            row->callerNumber = callerId;
        }
    }
    row->received = parseReceivedTime(record);
    // The C locale gives English day and month names whatever the system language, as in "Mon 3
    // Mar, 09:05".
    row->receivedText = row->received.isValid()
                                ? QLocale::c().toString(row->received.toLocalTime(), QStringLiteral("ddd d MMM, HH:mm"))
                                : tr("Date unavailable");
    // A missing or unreadable length reaches the formatter as 0.
    row->durationText = PbxApi::formatDuration(firstJsonInteger(
            record, {QStringLiteral("duration"), QStringLiteral("duration_seconds"), QStringLiteral("length")}));
    // A status with text hides the folder: the folder is looked at when the status is missing or
    // blank.
    const QString state = firstJsonText(record, {QStringLiteral("status"), QStringLiteral("folder")}).toLower();
    // The two flags count only as a JSON true. Values from a text table are strings, so for those
    // the state above decides.
    row->isRead = record.value(QStringLiteral("read")) == QJsonValue(true) ||
                  record.value(QStringLiteral("is_read")) == QJsonValue(true) || state == QLatin1String("old") ||
                  state == QLatin1String("read");
    return true;
}

// Returns the first usable value in the order of the keys. Blank strings, null, booleans and
// nested values are passed over, but a number ends the search, even 0, which gives "0".
QString PbxVoicemailModel::firstJsonText(const QJsonObject &object, const QStringList &keys) {
    for (const QString &key : keys) {
        const QJsonValue value = object.value(key);
        if (value.isString()) {
            const QString text = value.toString().trimmed();
            if (!text.isEmpty()) return text;
        } else if (value.isDouble()) {
            // Written without exponent or decimals, so a numeric id such as 1700000000 keeps its
            // digits and does not turn into 1.7e+09.
            return QString::number(value.toDouble(), 'f', 0);
        }
    }
    return {};
}

// A number ends the search even when it has a fraction, while a string that is no integer passes
// on to the next key. So 42 and "42" give 42, 42.5 gives 0, and 0 also stands for nothing found.
int PbxVoicemailModel::firstJsonInteger(const QJsonObject &object, const QStringList &keys) {
    for (const QString &key : keys) {
        const QJsonValue value = object.value(key);
        if (value.isDouble()) {
            const double d = value.toDouble();
            return (d == double(int(d))) ? int(d) : 0;
        }
        if (value.isString()) {
            bool ok = false;
            const int n = value.toString().trimmed().toInt(&ok);
            if (ok) return n;
        }
    }
    return 0;
}

// Accepts a bare array, an object holding the array under one of the list keys, and the same
// wrapped in "result", as in {"result": {"rows": [...]}}. An empty array counts as found, which
// lets the caller tell an empty mailbox from an error object.
QJsonArray PbxVoicemailModel::jsonRecordList(const QJsonDocument &document, bool *found) {
    static const QStringList listKeys{QStringLiteral("messages"), QStringLiteral("data"), QStringLiteral("rows")};
    auto firstList = [](const QJsonObject &object, bool *hit) {
        // The first key that holds an array wins; a key with another type of value is passed over.
        for (const QString &key : listKeys)
            if (object.value(key).isArray()) {
                *hit = true;
                return object.value(key).toArray();
            }
        return QJsonArray();
    };
    bool hit = false;
    QJsonArray list;
    if (document.isArray()) {
        hit = true;
        list = document.array();
    } else if (document.isObject()) {
        const QJsonObject object = document.object();
        list = firstList(object, &hit);
        if (!hit) {
            const QJsonValue result = object.value(QStringLiteral("result"));
            if (result.isArray()) {
                hit = true;
                list = result.toArray();
            } else if (result.isObject()) {
                list = firstList(result.toObject(), &hit);
            }
        }
    }
    if (found) *found = hit;
    return list;
}

QJsonArray PbxVoicemailModel::parseTextListing(const QByteArray &body, bool *recognised) {
    *recognised = false;
    const QString text = QString::fromUtf8(body).trimmed();
    if (text.isEmpty()) return {};
    // A run of breaks counts as one, so CRLF line ends and blank lines yield no empty rows.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    const QStringList lines = text.split(lineBreaks, Qt::SkipEmptyParts);
    if (lines.isEmpty()) return {};
    const QStringList header = lines.first().split(QLatin1Char('|'));
    auto names = [&header](const char *name) {
        for (const QString &element : header)
            if (element.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    // Both columns are required, so that an error text or a web page is not taken for a table. A
    // header without further lines is recognised and gives an empty list.
    if (!names("Msgid") || !names("CallerID")) return {};
    *recognised = true;
    QJsonArray records;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList parts = lines.at(i).split(QLatin1Char('|'));
        // A line with too few columns is skipped, as its values could not all be assigned; columns
        // beyond the header are ignored.
        if (parts.size() < header.size()) continue;
        QJsonObject record;
        for (qsizetype column = 0; column < header.size(); ++column)
            record.insert(header.at(column).trimmed().toLower(), parts.at(column).trimmed());
        records.append(record);
    }
    return records;
}

QDateTime PbxVoicemailModel::parseReceivedTime(const QJsonObject &record) {
    const QString text =
            firstJsonText(record, {QStringLiteral("origtime"), QStringLiteral("timestamp"), QStringLiteral("date"),
                                   QStringLiteral("created_at"), QStringLiteral("received"), QStringLiteral("time")});
    bool isNumber = false;
    qint64 number = text.toLongLong(&isNumber);
    if (isNumber) {
        // Larger values are taken as milliseconds: 1700000000000 becomes 1700000000, while
        // 1700000000 is already in seconds and stays. As seconds, the limit itself would lie
        // beyond the year 5000.
        if (number > 100000000000LL) number /= 1000;
        return QDateTime::fromSecsSinceEpoch(number, Qt::UTC).toLocalTime();
    }
    // Times with an offset or a Z are converted to local time; Qt reads those without one as local
    // already.
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid()) return parsed.toLocalTime();
    }
    // These formats carry no time zone, so the PBX's clock time is read as this machine's local
    // time. The second puts the day first: 03/04/2024 is 3 April.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy HH:mm:ss"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid()) return parsed;
    }
    // An invalid time makes buildRow show "Date unavailable" and sorts the message to the end.
    return {};
}

// Recounts from the rows, so it has to be called after each change to them, and signals only a
// count that differs.
void PbxVoicemailModel::updateUnreadCount() {
    int unread = 0;
    for (const VoicemailMessage &row : mRows)
        if (!row.isRead) ++unread;
    if (unread == mUnreadCount) return;
    mUnreadCount = unread;
    emit unreadCountChanged();
}

// --- Playback and mark-read ----------------------------------------------------------------------------------------

QString PbxVoicemailModel::cacheFilePath(const QString &tenant, const QString &mailbox, const QString &messageId) {
    // Hashing keeps characters of the id, such as slashes, out of the file name, and the tenant
    // and mailbox keep equal ids of two mailboxes apart. The same message always maps to the same
    // file, so a new download replaces the old one.
    const QByteArray digest =
            QCryptographicHash::hash((tenant + QLatin1Char('/') + mailbox + QLatin1Char('/') + messageId).toUtf8(),
                                     QCryptographicHash::Sha256)
                    .toHex();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("voicemail/brevane-voicemail-%1.wav").arg(QString::fromLatin1(digest.left(20))));
}

namespace {
// What tells a message from another that the PBX gave the same id later.
QString messageFingerprint(const PbxVoicemailModel::VoicemailMessage &message) {
    // The read state is left out on purpose of the match: marking a message read after its first
    // playback must not make its cached file count as another message's.
    return QStringList{message.messageId, message.received.toString(Qt::ISODateWithMs), message.callerNumber,
                       message.callerName, message.durationText}
            .join(QLatin1Char('\n'));
}

// Whether the file still holds audio (the cache is the user's, but a file may have been cut or replaced).
bool holdsAudio(const QString &path) {
    QFile file(path);
    // The first 512 bytes are enough for the check. A file that is missing or cannot be opened
    // gives false, which leads to a new download.
    return file.open(QIODevice::ReadOnly) && PbxApi::looksLikeAudio(file.read(512));
}
} // namespace

void PbxVoicemailModel::requestPlayback(int row) {
    if (!mAvailable || row < 0 || row >= mRows.size()) return;
    // The id is copied because the row number may mean another message by the time the reply
    // arrives.
    const QString messageId = mRows.at(row).messageId;
    // clearPlayback also gives up a download still under way: the message chosen last is the one that plays.
    clearPlayback();
    // A message heard before plays from its cache file, when that file is still the one written for it.
    const QString cached = cacheFilePath(mTenant, mMailbox, messageId);
    const auto written = mCachedAudio.constFind(cached);
    // The table lives in memory and starts empty, so files from an earlier run are downloaded
    // again. The fingerprint is compared before the file is opened.
    if (written != mCachedAudio.cend() && *written == messageFingerprint(mRows.at(row)) && holdsAudio(cached)) {
        // Heard now: the cache keeps it among the last ones.
        QFile touched(cached);
        // Opened for reading and writing because write-only would truncate the audio. The new
        // modification time is what pruneAudioCache sorts by.
        if (touched.open(QIODevice::ReadWrite))
            touched.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        mPlaybackFilePath = cached;
        mPlaybackSource = cached;
        // clearPlayback has already emptied the source, so playing the same file again is still a
        // change that views notice.
        emit playbackSourceChanged();
        markRead(messageId);
        return;
    }
    // Removed before the download, so a failed one leaves no entry vouching for the old file.
    mCachedAudio.remove(cached);
    QNetworkRequest request(buildRequestUrl(QStringLiteral("message"), messageId));
    request.setRawHeader("Accept", "audio/*, application/octet-stream");
    QNetworkReply *reply = mConnection->get(request);
    if (!reply) return;
    setPlaybackLoading(true);
    mPlaybackReply = reply;
    mConnection->onFinished(reply,
                            [this, messageId](QNetworkReply *finished) { handlePlaybackReply(finished, messageId); });
}

void PbxVoicemailModel::handlePlaybackReply(QNetworkReply *reply, const QString &messageId) {
    // Another message was chosen, or playback was cleared, while this one was downloading.
    if (reply != mPlaybackReply) {
        reply->deleteLater();
        return;
    }
    mPlaybackReply = nullptr;
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    reply->deleteLater();
    // An error page sent with status 200 is no message: nothing is saved, played or marked read.
    if (error != QNetworkReply::NoError || !PbxApi::isAudioContentType(contentType) || !PbxApi::looksLikeAudio(body)) {
        setPlaybackLoading(false);
        emit playbackError(tr("The voicemail audio could not be downloaded from the PBX."));
        return;
    }
    const int row = indexOfMessage(messageId);
    // A refresh dropped the message during the download. There is nothing left to play or mark, so
    // this ends without an error.
    if (row < 0) {
        setPlaybackLoading(false);
        return;
    }
    mPlaybackFilePath = cacheFilePath(mTenant, mMailbox, messageId);
    // The cache holds the user's messages: a folder and files for the user alone.
    const QString folder = QFileInfo(mPlaybackFilePath).absolutePath();
    // QSaveFile does not create missing folders, so the path has to exist before the file is
    // opened.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Writes to a temporary file that takes the final name on commit, so a failed write leaves no
    // half message under the cache name.
    QSaveFile file(mPlaybackFilePath);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        // Set before the audio is written, so the content is at no time in a file with wider
        // permissions.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A short write counts as a failure, and then the file is not committed.
        saved = file.write(body) == body.size() && commitSaveFile(file);
    }
    if (!saved) {
        setPlaybackLoading(false);
        emit playbackError(tr("The voicemail audio could not be prepared for playback."));
        return;
    }
    // Recorded after the commit, so an entry is made just for a file that was written in full.
    mCachedAudio.insert(mPlaybackFilePath, messageFingerprint(mRows.at(row)));
    pruneAudioCache(mPlaybackFilePath);
    mPlaybackSource = mPlaybackFilePath;
    emit playbackSourceChanged();
    setPlaybackLoading(false);
    // Comes last: a message whose audio could not be saved stays unread.
    markRead(messageId);
}

void PbxVoicemailModel::pruneAudioCache(const QString &keep) {
    // The messages heard last are kept for playing again; older ones are downloaded again when chosen.
    QDir folder(QFileInfo(keep).absolutePath());
    // Sorted by modification time, newest first, so the loop below meets the messages heard last
    // before the older ones.
    const QFileInfoList files =
            folder.entryInfoList({QStringLiteral("brevane-voicemail-*.wav")}, QDir::Files, QDir::Time);
    qint64 bytes = 0;
    int count = 0;
    for (const QFileInfo &file : files) {
        const bool current = file.absoluteFilePath() == QFileInfo(keep).absoluteFilePath();
        // A file that does not fit is removed, but a smaller, older one after it may still be
        // kept: of 40, 30 and 20 MiB the first and third stay, 60 MiB in all. The entry in
        // mCachedAudio remains for a removed file; holdsAudio then fails and the message is
        // downloaded again.
        if (current || (count < PbxVoicemail::CachedMessages && bytes + file.size() <= PbxVoicemail::CachedBytes)) {
            ++count;
            bytes += file.size();
            continue;
        }
        QFile::remove(file.absoluteFilePath());
    }
}

void PbxVoicemailModel::clearPlayback() {
    if (QNetworkReply *reply = mPlaybackReply) {
        // Cleared before the abort, because aborting makes the reply finish at once. The handler
        // then sees a reply that is no longer current and does not report a playback error.
        mPlaybackReply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
    setPlaybackLoading(false);
    mPlaybackFilePath.clear();
    // Signals only when there was a source, so clearing twice does not disturb the views.
    if (!mPlaybackSource.isEmpty()) {
        mPlaybackSource.clear();
        emit playbackSourceChanged();
    }
}

void PbxVoicemailModel::markRead(const QString &messageId) {
    const int row = indexOfMessage(messageId);
    // A message already read costs no request, however often it is played.
    if (!mAvailable || row < 0 || mRows.at(row).isRead) return;
    QNetworkRequest request(buildRequestUrl(QStringLiteral("markread"), messageId));
    QNetworkReply *reply = mConnection->get(request);
    if (!reply) return;
    // No pointer to the reply is kept, so several of these requests may run side by side, each
    // carrying its own id.
    mConnection->onFinished(reply,
                            [this, messageId](QNetworkReply *finished) { handleMarkReadReply(finished, messageId); });
}

void PbxVoicemailModel::handleMarkReadReply(QNetworkReply *reply, const QString &messageId) {
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();
    // A failure is not shown to the user. The row stays unread, and playing the message again
    // sends the request again.
    if (error != QNetworkReply::NoError) return;
    const int row = indexOfMessage(messageId);
    if (row < 0) return;
    // Changed just after the PBX has answered without an error, so the list does not run ahead of
    // the server.
    mRows[row].isRead = true;
    // Names the one role that changed, so views update this row and keep their position, unlike
    // after a reset.
    emit dataChanged(index(row), index(row), {IsReadRole});
    updateUnreadCount();
}

void PbxVoicemailModel::setLoading(bool loading) {
    PbxApi::updateProperty(this, mLoading, loading, &PbxVoicemailModel::loadingChanged);
}

void PbxVoicemailModel::setPlaybackLoading(bool loading) {
    PbxApi::updateProperty(this, mPlaybackLoading, loading, &PbxVoicemailModel::playbackLoadingChanged);
}

// An empty text stands for no error; refresh sets it when a new list request has gone out.
void PbxVoicemailModel::setErrorMessage(const QString &message) {
    PbxApi::updateProperty(this, mErrorMessage, message, &PbxVoicemailModel::errorMessageChanged);
}
