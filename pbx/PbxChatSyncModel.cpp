#include "pbx/PbxChatSyncModel.hpp"

#include "pbx/PbxConnection.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/chat.h"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/event_log.hh"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include <deque>
#include <map>

namespace PbxChatSync {
namespace {
// Entries imported in one task of the SIP-core thread before the thread gets back to the SIP core's iterate.
constexpr int EntriesPerStep = 20;
// Application data of an imported message: "pbx-sms:" and the PBX's row id.
const QString TagPrefix = QStringLiteral("pbx-sms:");
// The first import of an account brings its whole SMS history: of the received messages, only those of the last day
// count as new to the user; the older ones are stored as read. Later imports bring what arrived since, all new.
constexpr qint64 RecentSeconds = 24 * 3600;
// The accounts whose history has been imported once, in the SIP core's configuration: "extension@domain" entries.
constexpr char ImportedSection[] = "pbx_chat_sync";
constexpr char ImportedKey[] = "imported_accounts";
// The accounts whose first import has begun and not ended (a quit or a stop of the SIP core cut it short), each with
// the time it began: "extension@domain=seconds since the epoch" entries. The next run goes on with it as the first.
constexpr char ImportingKey[] = "importing_accounts";

QString memberText(const QJsonObject &object, const char *key) {
    return object.value(QLatin1String(key)).toVariant().toString().trimmed();
}

// What a room already holds: the tags of imported messages, and the messages without a tag (sent from here, or
// received over SIP), by text and time.
struct RoomIndex {
    std::shared_ptr<talvio::ChatRoom> room;
    QSet<QString> tags;
    QList<QPair<QString, time_t>> untagged;

    bool holds(const QString &tag, const QString &body, time_t time) const {
        if (tags.contains(tag)) return true;
        for (const auto &[text, when] : untagged)
            if (text == body && (when - time <= 2 && time - when <= 2)) return true;
        return false;
    }
};

RoomIndex indexRoom(const std::shared_ptr<talvio::ChatRoom> &room) {
    RoomIndex index;
    index.room = room;
    for (const auto &event : room->getHistory(0, 2)) {
        auto message = event ? event->getChatMessage() : nullptr;
        if (!message) continue;
        const QString appdata = Utils::fromCoreString(message->getAppdata());
        if (appdata.startsWith(TagPrefix))
            index.tags.insert(appdata);
        else
            index.untagged.append({Utils::fromCoreString(message->getUtf8Text()).trimmed(), message->getTime()});
    }
    return index;
}

// One import on the SIP-core thread, done a few entries at a time.
struct ImportRun {
    std::shared_ptr<PbxChatSyncModel::ImportJob> job;
    qsizetype next = 0;
    int count = 0;
    bool firstImport = false;
    // When the account's first import began: the received messages older than a day before it are old history.
    qint64 firstImportStart = 0;
    std::map<std::string, RoomIndex> rooms; // by the peer's address
};

// The runs waiting on the SIP-core thread: one runs at a time, so that a second run of the same rows finds what the
// first stored. SIP-core thread only.
std::deque<std::shared_ptr<ImportRun>> &runQueue() {
    static std::deque<std::shared_ptr<ImportRun>> queue;
    return queue;
}
} // namespace
} // namespace PbxChatSync

PbxChatSyncModel::PbxChatSyncModel(QObject *parent) : QObject(parent) {
    mConnection = new PbxConnection(this);
    connect(&mConnection->refreshTimer(), &QTimer::timeout, this, &PbxChatSyncModel::refresh);
    mConnection->follow([this](bool started) { onCoreStartedChanged(started); },
                        [this]() { onDefaultAccountChanged(); });
}

PbxChatSyncModel::~PbxChatSyncModel() {
    mConnection->alive()->store(false);
    PbxApi::abortPendingReplies(mConnection->manager(), this);
}

PbxChatSyncModel::Snapshot PbxChatSyncModel::resolve(const PbxApi::Settings &settings) {
    Snapshot snapshot;
    snapshot.apiUrl = settings.apiUrl;
    snapshot.apiKey = settings.apiKey.trimmed();
    snapshot.tenant = settings.tenant;
    snapshot.extension = settings.sourceExtension;
    if (settings.hasIdentity) {
        snapshot.extension = PbxApi::stripTenantSuffix(settings.identityUser, settings.tenant);
        snapshot.sipDomain = settings.identityDomain;
    }
    if (snapshot.extension.isEmpty())
        snapshot.extension = PbxApi::stripTenantSuffix(settings.sourceAccount, settings.tenant);
    if (snapshot.sipDomain.isEmpty()) snapshot.sipDomain = settings.blfSipDomain;
    return snapshot;
}

bool PbxChatSyncModel::isPhoneNumber(const QString &party) {
    static const QRegularExpression number(QStringLiteral("^\\+?[0-9]{1,32}$"));
    return number.match(party).hasMatch();
}

void PbxChatSyncModel::onCoreStartedChanged(bool started) {
    mConnection->setCoreStarted(started);
    if (started)
        onDefaultAccountChanged();
    else
        reset();
}

void PbxChatSyncModel::onDefaultAccountChanged() {
    reset();
    if (!mConnection->coreStarted()) return;
    mConnection->readSettings<Snapshot>(
            [](const std::shared_ptr<talvio::Core> &core) { return resolve(PbxApi::readSettings(core)); },
            [this](const Snapshot &snapshot) { applySettings(snapshot); });
}

void PbxChatSyncModel::reset() {
    const bool wasAvailable = mAvailable;
    mAvailable = false;
    mPendingReply = nullptr;
    mConnection->reset();
    mImportedCount = 0;
    emit importedCountChanged();
    if (wasAvailable) emit availableChanged();
    setLoading(false);
}

void PbxChatSyncModel::applySettings(const Snapshot &snapshot) {
    mEndpoint = PbxApi::toUrl(PbxApi::chatSyncEndpoint(snapshot.apiUrl));
    mApiKey = snapshot.apiKey;
    mTenant = snapshot.tenant;
    mExtension = snapshot.extension;
    mSipDomain = snapshot.sipDomain;
    const bool available = PbxApi::isUsableEndpoint(mEndpoint, "chat synchronisation") && !mApiKey.isEmpty() &&
                           !mTenant.isEmpty() && !mExtension.isEmpty() && !mSipDomain.isEmpty();
    PbxApi::updateProperty(this, mAvailable, available, &PbxChatSyncModel::availableChanged);
    if (mAvailable) {
        mConnection->refreshTimer().start();
        refresh();
    }
}

void PbxChatSyncModel::refresh() {
    if (!mAvailable || mPendingReply) return;
    QUrl url = mEndpoint;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("reqtype"), QStringLiteral("INFO"));
    query.addQueryItem(QStringLiteral("info"), QStringLiteral("SMS"));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    query.addQueryItem(QStringLiteral("tenant"), mTenant);
    // The PBX's proxy script takes the key as this query item only; the address is https (or this machine), and
    // is never logged.
    query.addQueryItem(QStringLiteral("key"), QString::fromUtf8(mApiKey));
    url.setQuery(query);
    mConnection->getList(
            PbxApi::jsonRequest(url, QStringLiteral("Brevane PBX chat sync")), mPendingReply,
            [this](QNetworkReply *finished) { handleReply(finished); }, [this](bool loading) { setLoading(loading); });
}

void PbxChatSyncModel::handleReply(QNetworkReply *reply) {
    QJsonArray array;
    if (!PbxApi::readJsonArray(reply, array, tr("PBX chat history is temporarily unavailable."),
                               tr("The PBX returned an invalid chat history response."),
                               [this](const QString &message) { setErrorMessage(message); }))
        return;
    using PbxChatSync::memberText;
    QList<Entry> entries;
    QSet<QString> taken;
    for (const QJsonValue &value : array) {
        if (!value.isObject()) continue;
        const QJsonObject row = value.toObject();
        Entry entry;
        entry.id = memberText(row, "sm_id");
        entry.date = memberText(row, "sm_date");
        entry.from = PbxApi::stripTenantSuffix(memberText(row, "sm_from"), mTenant);
        entry.to = PbxApi::stripTenantSuffix(memberText(row, "sm_to"), mTenant);
        entry.body = memberText(row, "sm_body");
        if (entry.id.isEmpty() || entry.body.isEmpty() || taken.contains(entry.id)) continue;
        if (mExtension != entry.from && mExtension != entry.to) continue;
        taken.insert(entry.id);
        entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.date < b.date; });
    setErrorMessage(QString());

    auto job = std::make_shared<ImportJob>();
    job->model = this;
    job->alive = mConnection->alive();
    job->generation = mConnection->generation();
    job->entries = entries;
    job->extension = mExtension;
    job->sipDomain = mSipDomain;
    job->tenant = mTenant;
    if (auto coreModel = CoreModel::getInstance())
        QMetaObject::invokeMethod(coreModel.get(), [job]() { importMessages(job); });
}

namespace PbxChatSync {
namespace {
void finishRun(const std::shared_ptr<ImportRun> &run, bool report);
void stepRun(std::shared_ptr<ImportRun> run);

// The checks of a run's start: the job still wanted, a core, and a default account whose identity is the job's
// user at the job's domain. Otherwise nothing is imported and nothing reported.
bool runMayStart(const PbxChatSyncModel::ImportJob &job, const std::shared_ptr<talvio::Core> &core) {
    auto account = core->getDefaultAccount();
    auto params = account ? account->getParams() : nullptr;
    auto identity = params ? params->getIdentityAddress() : nullptr;
    if (!identity) return false;
    if (Utils::fromCoreString(identity->getDomain()).compare(job.sipDomain, Qt::CaseInsensitive) != 0) return false;
    return PbxApi::stripTenantSuffix(Utils::fromCoreString(identity->getUsername()), job.tenant) == job.extension;
}

QString importedAccount(const PbxChatSyncModel::ImportJob &job) {
    return job.extension + QLatin1Char('@') + job.sipDomain.toLower();
}

QStringList importedAccounts(const std::shared_ptr<talvio::Core> &core) {
    return Utils::fromCoreString(core->getConfig()->getString(ImportedSection, ImportedKey, ""))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Whether a room of the account holds a message an import stored: releases before the list of imported accounts
// imported without writing it. Asked of the store, which reads no history for it.
bool holdsImportedMessages(const std::shared_ptr<talvio::Account> &account) {
    return account && account->hasChatMessageWithAppdataPrefix(Utils::toCoreString(TagPrefix));
}

QStringList importingAccounts(const std::shared_ptr<talvio::Core> &core) {
    return Utils::fromCoreString(core->getConfig()->getString(ImportedSection, ImportingKey, ""))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void setImportingAccounts(const std::shared_ptr<talvio::Core> &core, const QStringList &entries) {
    core->getConfig()->setString(ImportedSection, ImportingKey, Utils::toCoreString(entries.join(QLatin1Char(' '))));
}

// When the account's first import began, 0 when none is under way.
qint64 importStartOf(const std::shared_ptr<talvio::Core> &core, const QString &account) {
    const QString prefix = account + QLatin1Char('=');
    for (const QString &entry : importingAccounts(core))
        if (entry.startsWith(prefix)) return qMax<qint64>(1, entry.mid(prefix.size()).toLongLong());
    return 0;
}

// Written to the file at once, before anything is stored: a run cut short by a crash as by a quit goes on as the
// first import, and the rest of the old history never comes as unread.
void rememberFirstImportStart(const std::shared_ptr<talvio::Core> &core, const QString &account, qint64 start) {
    QStringList entries = importingAccounts(core);
    entries.append(account + QLatin1Char('=') + QString::number(start));
    setImportingAccounts(core, entries);
    if (core->getConfig()->sync() != 0)
        qWarning().noquote() << "PBX chat history: the start of the first import could not be written";
}

void rememberImport(const std::shared_ptr<talvio::Core> &core, const PbxChatSyncModel::ImportJob &job) {
    const QString account = importedAccount(job);
    QStringList importing = importingAccounts(core);
    const qsizetype before = importing.size();
    importing.removeIf([&](const QString &entry) { return entry.startsWith(account + QLatin1Char('=')); });
    if (importing.size() != before) setImportingAccounts(core, importing);
    QStringList accounts = importedAccounts(core);
    if (accounts.contains(account)) return;
    accounts.append(account);
    core->getConfig()->setString(ImportedSection, ImportedKey, Utils::toCoreString(accounts.join(QLatin1Char(' '))));
}

// Stores one entry unless its room holds it already; true when a message was stored.
bool importEntry(ImportRun &run, const std::shared_ptr<talvio::Core> &core, const PbxChatSyncModel::Entry &entry) {
    const auto &job = *run.job;
    const bool incoming = entry.to == job.extension;
    const QString remote = incoming ? entry.from : entry.to;
    if (remote.isEmpty() || remote == job.extension || !PbxChatSyncModel::isPhoneNumber(remote)) return false;
    auto address = core->createAddress(Utils::toCoreString(QStringLiteral("sip:%1@%2").arg(remote, job.sipDomain)));
    if (!address || !address->isValid()) return false;
    const std::string key = address->asStringUriOnly();
    auto found = run.rooms.find(key);
    if (found == run.rooms.end()) {
        auto room = ToolModel::lookupChatForAddress(address->clone());
        // Listed, not opened: the user asked for none of them.
        if (!room) room = ToolModel::createChat(address, false);
        if (!room) return false;
        found = run.rooms.emplace(key, indexRoom(room)).first;
    }
    RoomIndex &index = found->second;
    const QString tag = TagPrefix + entry.id;
    QDateTime date = QDateTime::fromString(entry.date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const time_t time = date.isValid() ? time_t(date.toSecsSinceEpoch()) : time_t(QDateTime::currentSecsSinceEpoch());
    if (index.holds(tag, entry.body, time)) return false;
    // A received SMS is new to the user until read in the conversation (its unread count shows it); a sent one is
    // not, nor one of the old history that the account's first import brings (older than a day before it began).
    const bool old = run.firstImport && qint64(time) < run.firstImportStart - RecentSeconds;
    const bool read = !incoming || old;
    talvio_chat_message_t *message = talvio_chat_room_create_message_2(
            talvio::toC(index.room), entry.body.toUtf8().constData(), nullptr,
            int(talvio::ChatMessage::State::Delivered), time, read ? 1 : 0, incoming ? 1 : 0);
    if (!message) return false;
    talvio_chat_message_set_appdata(message, tag.toUtf8().constData());
    talvio_chat_message_set_to_be_stored(message, 1);
    const bool stored = talvio_chat_message_store(message) != 0;
    talvio_chat_message_unref(message);
    if (stored) index.tags.insert(tag);
    return stored;
}

void postStep(std::shared_ptr<ImportRun> run) {
    if (auto coreModel = CoreModel::getInstance())
        QMetaObject::invokeMethod(
                coreModel.get(), [run]() { stepRun(run); }, Qt::QueuedConnection);
    else
        finishRun(run, false);
}

void stepRun(std::shared_ptr<ImportRun> run) {
    auto coreModel = CoreModel::getInstance();
    std::shared_ptr<talvio::Core> core = coreModel ? coreModel->getCore() : nullptr;
    if (!run->job->alive->load() || !core || (run->next == 0 && !runMayStart(*run->job, core))) {
        finishRun(run, false);
        return;
    }
    // The account's history came already when it is listed, or when its rooms hold what an import stored (the list
    // is written for it then, at the run's end), unless a first import of it that began was cut short: this run
    // goes on with it.
    if (run->next == 0) {
        const QString account = importedAccount(*run->job);
        run->firstImportStart = importStartOf(core, account);
        if (importedAccounts(core).contains(account)) {
            run->firstImport = false;
        } else if (run->firstImportStart > 0) {
            run->firstImport = true;
        } else if (holdsImportedMessages(core->getDefaultAccount())) {
            run->firstImport = false;
        } else {
            run->firstImport = true;
            run->firstImportStart = QDateTime::currentSecsSinceEpoch();
            rememberFirstImportStart(core, account, run->firstImportStart);
        }
    }
    const auto &entries = run->job->entries;
    for (int done = 0; done < EntriesPerStep && run->next < entries.size(); ++done, ++run->next) {
        if (!run->job->alive->load()) {
            finishRun(run, false);
            return;
        }
        if (importEntry(*run, core, entries.at(run->next))) ++run->count;
    }
    if (run->next < entries.size())
        postStep(run);
    else
        finishRun(run, true);
}

void finishRun(const std::shared_ptr<ImportRun> &run, bool report) {
    auto &queue = runQueue();
    const bool wasRunning = !queue.empty() && queue.front() == run;
    if (wasRunning)
        queue.pop_front();
    else
        queue.erase(std::remove(queue.begin(), queue.end(), run), queue.end());
    if (report) {
        if (auto coreModel = CoreModel::getInstance())
            if (auto core = coreModel->getCore()) rememberImport(core, *run->job);
        const auto job = run->job;
        const int count = run->count;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [job, count]() {
            if (job->model && job->alive->load()) job->model->finishImportOf(job->generation, count);
        });
    }
    if (wasRunning && !queue.empty()) postStep(queue.front());
}
} // namespace
} // namespace PbxChatSync

void PbxChatSyncModel::importMessages(std::shared_ptr<ImportJob> job) {
    auto run = std::make_shared<PbxChatSync::ImportRun>();
    run->job = std::move(job);
    auto &queue = PbxChatSync::runQueue();
    // A run given up (the model reset or gone) whose next step never came leaves its place to the others.
    bool gaveUp = false;
    while (!queue.empty() && !queue.front()->job->alive->load()) {
        queue.pop_front();
        gaveUp = true;
    }
    if (gaveUp && !queue.empty()) PbxChatSync::postStep(queue.front());
    queue.push_back(run);
    if (queue.size() == 1) PbxChatSync::stepRun(run);
}

void PbxChatSyncModel::finishImportOf(quint64 generation, int count) {
    if (generation != mConnection->generation()) return;
    if (count != mImportedCount) {
        mImportedCount = count;
        emit importedCountChanged();
    }
    qInfo().noquote() << "PBX chat history synchronized:" << count << "new messages";
    emit syncFinished(count);
}

void PbxChatSyncModel::setLoading(bool loading) {
    PbxApi::updateProperty(this, mLoading, loading, &PbxChatSyncModel::loadingChanged);
}

void PbxChatSyncModel::setErrorMessage(const QString &message) {
    PbxApi::updateProperty(this, mErrorMessage, message, &PbxChatSyncModel::errorMessageChanged);
}
