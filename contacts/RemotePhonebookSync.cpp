/*
 * Downloads a remote phonebook and a team directory as XML, stores the first as friends of the SIP
 * core and shows the second as a list model whose rows follow each member's call state. Members
 * are used on the GUI thread and the core on the SIP-core thread; postToCore and postToGui carry
 * copied values between them. A start of the core leads to readConfiguration, then
 * applyConfiguration, which starts the timers and the downloads. Configuration, call states and
 * feature-code requests carry a generation number, and an answer from an older generation is
 * dropped.
 */
#include "contacts/RemotePhonebookSync.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Paths.hpp"
#include "bridge/compat/QtCompat.hpp"
#include "settings/SettingsCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "talvio/talvio.hh"

namespace {

constexpr qint64 ReplyLimitBytes = 4194304;
constexpr int TransferTimeoutMs = 30000;
constexpr int BlfRefreshMs = 3600000;
// One hour in seconds, whereas BlfRefreshMs above is one hour in milliseconds. Values in seconds
// go through timerInterval before they reach a timer.
constexpr qint64 PhonebookThrottleS = 3600;
constexpr int MinRefreshSeconds = 300;
constexpr int SearchLimit = 20;
const char *const PhonebookListName = "remote_phonebook";

// An empty address is not valid and has no scheme, so callers use this also as the test for "no
// address configured".
bool isWebScheme(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

// A missing, unreadable or malformed file gives an empty object, which fetchPhonebook takes as
// "nothing cached and no attempt yet".
QJsonObject readCacheFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

// QSaveFile writes beside the target and replaces it at the commit. A failed open or a short write
// returns false before that, so the earlier cache file stays whole.
bool writeCacheFile(const QString &path, const QJsonObject &object) {
    QSaveFile file(path);
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && commitSaveFile(file);
}

// Every other value, "unknown" included, reads as unavailable. A status added here needs its case
// in statusColor too, or text and colour disagree.
QString statusText(const QString &status) {
    if (status == QLatin1String("available")) return RemotePhonebookSync::tr("Available");
    if (status == QLatin1String("busy")) return RemotePhonebookSync::tr("On a call");
    if (status == QLatin1String("ringing")) return RemotePhonebookSync::tr("Ringing");
    return RemotePhonebookSync::tr("Unavailable");
}

QColor statusColor(const QString &status) {
    if (status == QLatin1String("available")) return QColor(QStringLiteral("#22a06b"));
    if (status == QLatin1String("busy")) return QColor(QStringLiteral("#d93025"));
    if (status == QLatin1String("ringing")) return QColor(QStringLiteral("#f59e0b"));
    return QColor(QStringLiteral("#8a8f98"));
}

// Expects a lower-cased name, as readDirectory passes it: "PhotoUrl" arrives as "photourl" and
// matches.
bool isPictureElement(const QString &name) {
    static const QStringList names = {"photo",    "image",    "avatar",    "picture",
                                      "photourl", "imageurl", "avatarurl", "pictureurl"};
    return names.contains(name);
}

// Runs the function on the SIP-core thread (after the current event there).
template <typename F> void postToCore(F function) {
    // Queued even when the caller is already on the SIP-core thread, so posts run in the order
    // they were made. Without a core model the function is dropped and the caller is not told.
    if (auto coreModel = CoreModel::getInstance())
        QMetaObject::invokeMethod(coreModel.get(), std::move(function), Qt::QueuedConnection);
}

// Runs the function on the GUI thread.
template <typename F> void postToGui(F function) {
    // The object that posted may be destroyed before the function runs. Functions that use it
    // therefore carry a QPointer and test it inside, on the GUI thread, where the object is
    // destroyed.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

// Seconds as a timer's interval, within a timer's range (about 24 days).
int timerInterval(qint64 seconds) { return int(std::min<qint64>(seconds * 1000, std::numeric_limits<int>::max())); }

bool isLoopbackHost(const QString &host) {
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// One "dialog" subscription's listener: NOTIFY bodies and the end of the subscription, on the SIP-core thread.
class DialogEventListener : public talvio::EventListener {
public:
    // Both callbacks are set before the listener is added to its event, and they run on the
    // SIP-core thread, so they must not touch the model directly.
    std::function<void(const QByteArray &)> onNotify;
    // refused: the PBX answered the subscription with an error before it ever took it.
    std::function<void(bool refused)> onTerminated;

    void onNotifyReceived(const std::shared_ptr<talvio::Event> &,
                          const std::shared_ptr<const talvio::Content> &content) override {
        // A NOTIFY proves that the subscription was accepted, even when no Pending or Active state
        // was reported before it.
        mTaken = true;
        if (content && onNotify) onNotify(QByteArray::fromStdString(content->getUtf8Text()));
    }
    void onSubscribeStateChanged(const std::shared_ptr<talvio::Event> &, talvio::SubscriptionState state) override {
        // The flag must be set by an earlier report to count. Active followed by Error gives
        // refused = false, an ending; Error as the first report gives refused = true.
        // scheduleResubscription treats the two differently.
        if (state == talvio::SubscriptionState::Pending || state == talvio::SubscriptionState::Active) mTaken = true;
        if ((state == talvio::SubscriptionState::Terminated || state == talvio::SubscriptionState::Error) &&
            onTerminated)
            onTerminated(state == talvio::SubscriptionState::Error && !mTaken);
    }

private:
    // Not reset once set: subscribeMember makes a new listener for each subscription, so the flag
    // speaks of one subscription alone.
    bool mTaken = false;
};

// -----------------------------------------------------------------------------
// Team view.
// -----------------------------------------------------------------------------

TeamFilterProxy::~TeamFilterProxy() = default;

// invalidateFilter makes the proxy ask filterAcceptsRow again for its rows; without it new filters
// would show only as the source changes.
void TeamFilterProxy::setFilters(const QString &text, const QString &status) {
    mText = text.trimmed();
    mStatus = status;
    invalidateFilter();
}

// A row has to pass both tests: the text must occur in the name or in the extension, and the
// status must fit. An empty text or an empty status lets the row through its own test.
bool TeamFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString name = index.data(RemotePhonebookSync::NameRole).toString();
    const QString extension = index.data(RemotePhonebookSync::ExtensionRole).toString();
    const QString status = index.data(RemotePhonebookSync::StatusRole).toString();
    if (!mText.isEmpty() && !name.contains(mText, Qt::CaseInsensitive) &&
        !extension.contains(mText, Qt::CaseInsensitive))
        return false;
    if (mStatus.isEmpty() || mStatus == QLatin1String("all") || mStatus == status) return true;
    // A ringing member also appears under the "busy" filter. The reverse does not hold: the filter
    // "ringing" hides a member who is busy.
    return mStatus == QLatin1String("busy") && status == QLatin1String("ringing");
}

// -----------------------------------------------------------------------------
// Life cycle and configuration.
// -----------------------------------------------------------------------------

RemotePhonebookSync::RemotePhonebookSync(QObject *parent)
    : QAbstractListModel(parent), mNetwork(this), phonebookTimer(this), blfTimer(this),
      mSubscriptionState(std::make_shared<BlfSubscriptionState>()),
      mCurrentGeneration(std::make_shared<std::atomic<quint64>>(0)) {
    // Both downloads go through mNetwork, so the size limit and the timeout hold for the phonebook
    // and for the team directory alike.
    mNetwork.setMaxReplyBytes(ReplyLimitBytes);
    mNetwork.setRequestTimeoutMs(TransferTimeoutMs);
    mTeamPictures =
            new TeamPictureStore(QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("team-pictures")), this);
    mTeamView = new TeamFilterProxy(this);
    mTeamView->setFilterRole(StatusRole);
    mTeamView->setSourceModel(this);
    // Left repeating: when fetchPhonebook turns back early, because a download runs or no web
    // address is set, it does not restart the timer, and the next tick tries again.
    phonebookTimer.setSingleShot(false);
    connect(&phonebookTimer, &QTimer::timeout, this, [this]() { fetchPhonebook(false); });
    blfTimer.setSingleShot(false);
    connect(&blfTimer, &QTimer::timeout, this, &RemotePhonebookSync::refreshBlf);
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
    // Tried here and again when the core starts, since the core model may not exist yet. Each of
    // the two keeps a flag, so the signals are connected once.
    connectMessageWaiting();
    watchRegistrations();
}

RemotePhonebookSync::~RemotePhonebookSync() {
    // Functions already queued for the SIP-core thread hold the shared state and may run after
    // this object is gone. They find alive false in subscribeMember and create nothing; the
    // cleanup posted next ends the subscriptions made before.
    mSubscriptionState->alive.exchange(false);
    clearBlfSubscriptions();
}

QAbstractItemModel *RemotePhonebookSync::getTeamView() const { return mTeamView; }

// All three parts are needed, because a parking code is a prefix followed by a slot.
// parkCurrentCall and pickupParkedCall test this before they build one.
bool RemotePhonebookSync::getParkingAvailable() const {
    return !mParkCodePrefix.isEmpty() && !mPickupCodePrefix.isEmpty() && !mParkingSlots.isEmpty();
}

void RemotePhonebookSync::onCoreStartedChanged(bool started) {
    // Raised at a start and at a stop alike, so that a configuration snapshot or a feature-code
    // answer from the previous run no longer matches.
    ++mConfigGeneration;
    // The atomic copy is what the SIP-core thread compares with; mConfigGeneration itself stays on
    // the GUI thread.
    mCurrentGeneration->store(mConfigGeneration);
    if (started) {
        connectMessageWaiting();
        watchRegistrations();
        QPointer<RemotePhonebookSync> owner(this);
        const quint64 generation = mConfigGeneration;
        postToCore([owner, generation]() { readConfiguration(owner, generation); });
        return;
    }
    // An answer to a request made before the stop carries the old generation, and finishDndRequest
    // drops it. Without clearing the flag here the switch would stay blocked.
    mDndRequestBusy = false;
    emit dndRequestChanged();
    if (mCtiAvailable) {
        mCtiAvailable = false;
        emit ctiAvailableChanged();
    }
    mCtiSourceExtension.clear();
    phonebookTimer.stop();
    blfTimer.stop();
    // abort makes the reply finish with an error. The finished handler then clears the pointer,
    // and the error branch keeps a partial document from being applied.
    if (mPhonebookReply) mPhonebookReply->abort();
    if (mDirectoryReply) mDirectoryReply->abort();
    clearBlfSubscriptions();
}

// Runs on the SIP-core thread, so it touches no member of the owner: it collects the values in a
// snapshot and posts a copy to the GUI thread. Without a core or a configuration the snapshot is
// still posted, with the values it starts with, apart from the refresh interval raised to its
// minimum.
void RemotePhonebookSync::readConfiguration(QPointer<RemotePhonebookSync> owner, quint64 generation) {
    ConfigurationSnapshot s;
    s.owner = owner;
    s.generation = generation;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (auto config = core ? core->getConfig() : nullptr) {
        auto text = [&](const char *section, const char *key, const char *fallback = "") {
            return Utils::fromCoreString(config->getString(section, key, fallback));
        };
        // The value in "ui" is the fallback for the one in "app", and 3600 is the fallback for
        // both. With only "ui" set to 1800 the result is 1800; with "app" set to 7200 as well it
        // is 7200.
        const int uiSeconds = config->getInt("ui", "remote_phonebook_refresh_seconds", 3600);
        s.refreshSeconds = config->getInt("app", "remote_phonebook_refresh_seconds", uiSeconds);
        s.phonebookUrl = text("app", "remote_phonebook_url");
        // An empty text in "app" counts as not set, which a fallback passed to getString would not
        // cover when the key exists without a value.
        if (s.phonebookUrl.isEmpty()) s.phonebookUrl = text("ui", "remote_phonebook_url");
        s.blfEnabled = config->getBool("brevane_blf", "enabled", false);
        s.directoryUrl = text("brevane_blf", "directory_url");
        s.tenantCode = text("brevane_blf", "tenant_code");
        s.sipDomain = text("brevane_blf", "sip_domain");
        s.dndEnabled = config->getBool("brevane_dnd", "enabled", false);
        s.dndEnableCode = text("brevane_dnd", "enable_code");
        s.dndDisableCode = text("brevane_dnd", "disable_code");
        s.dndActive = config->getBool("brevane_dnd", "active", false);
        s.dndRequestPending = config->getBool("brevane_dnd", "request_pending", false);
        // Falls back to the active state, so a configuration that records no request does not show
        // a difference between asked and active.
        s.dndRequestedActive = config->getBool("brevane_dnd", "requested_active", s.dndActive);
        s.voicemailEnabled = config->getBool("brevane_voicemail", "enabled", false);
        s.voicemailAccessCode = text("brevane_voicemail", "access_code");
        s.ctiAvailable = config->getBool("brevane_cti", "available", false);
        s.ctiSourceExtension = text("brevane_cti", "source_extension").trimmed();
        // Empty parts are skipped and blanks trimmed, so "101, 102,,103" gives the three
        // extensions 101, 102 and 103. toggleFavourite writes the same comma-separated form.
        for (const QString &part : text("brevane_ui", "favourite_extensions").split(',', Qt::SkipEmptyParts))
            s.favourites.insert(part.trimmed());
        // When parking is off the prefixes and slots stay empty, which is what makes
        // getParkingAvailable answer false.
        if (config->getBool("brevane_parking", "enabled", false)) {
            s.parkCodePrefix = text("brevane_parking", "park_code_prefix");
            s.pickupCodePrefix = text("brevane_parking", "pickup_code_prefix");
            for (const QString &part :
                 text("brevane_parking", "slots", "0,1,2,3,4,5,6,7,8,9").split(',', Qt::SkipEmptyParts))
                s.parkingSlots.append(part.trimmed());
        }
        // The configured domain comes first; failing that, the domain of the default account's
        // server. Any missing link in the chain leaves it blank, and applyBlfDirectory then
        // refuses to build addresses.
        if (s.sipDomain.trimmed().isEmpty())
            if (auto account = core->getDefaultAccount())
                if (auto params = account->getParams())
                    if (auto server = params->getServerAddress())
                        s.sipDomain = Utils::fromCoreString(server->getDomain());
        // Lower-cased here because applyDirectoryAuthorization compares it, letter for letter,
        // with a lower-cased host.
        s.serviceDomain = text("app", "service_domain").trimmed().toLower();
        s.directoryUser = text("app", "provisioning_username");
        // The password is kept in the secret store, with the provisioning's.
        if (auto model = CoreModel::getInstance()) s.directoryPassword = model->getProvisioningPassword();
    }
    // A configured 60 becomes 300, and zero or a negative value too, so that the timer cannot
    // spin.
    s.refreshSeconds = std::max(s.refreshSeconds, MinRefreshSeconds);
    postToGui([s]() {
        if (s.owner) s.owner->applyConfiguration(s);
    });
}

void RemotePhonebookSync::applyConfiguration(const ConfigurationSnapshot &s) {
    // A snapshot read before the core stopped or restarted carries an older number and is ignored
    // as a whole, before any member changes.
    if (s.owner != this || s.generation != mConfigGeneration) return;
    mPhonebookUrl = s.phonebookUrl.trimmed();
    mDirectoryUrl = s.directoryUrl.trimmed();
    mTenantCode = s.tenantCode.trimmed();
    mSipDomain = s.sipDomain.trimmed();
    mDndEnableCode = s.dndEnableCode.trimmed();
    mDndDisableCode = s.dndDisableCode.trimmed();
    mFavourites = s.favourites;
    mCredential = {s.serviceDomain, s.directoryUser, s.directoryPassword};

    const QString park = s.parkCodePrefix.trimmed(), pickup = s.pickupCodePrefix.trimmed();
    // Compared before the members are overwritten, and told with one signal after all three are
    // set, so that listeners do not read a mix of old and new values.
    const bool parkingChanged =
            park != mParkCodePrefix || pickup != mPickupCodePrefix || s.parkingSlots != mParkingSlots;
    mParkCodePrefix = park;
    mPickupCodePrefix = pickup;
    mParkingSlots = s.parkingSlots;
    if (parkingChanged) emit parkingConfigurationChanged();

    // Both codes are needed, because togglePbxDnd dials one to switch on and the other to switch
    // off.
    const bool dndAvailable = s.dndEnabled && !mDndEnableCode.isEmpty() && !mDndDisableCode.isEmpty();
    if (dndAvailable != mDndAvailable) {
        mDndAvailable = dndAvailable;
        emit dndAvailableChanged();
    }
    if (s.dndActive != mDndActive) {
        mDndActive = s.dndActive;
        emit dndActiveChanged();
    }
    mDndRequestPending = s.dndRequestPending;
    mDndRequestedActive = s.dndRequestedActive;
    if (mDndRequestPending && s.dndActive == s.dndRequestedActive) {
        // The PBX has provisioned the state asked for: the request is over.
        mDndRequestPending = false;
        // The configuration belongs to the SIP-core thread, so the flag is cleared there and
        // saved; otherwise the next start would read the finished request as pending again.
        postToCore([]() {
            auto coreModel = CoreModel::getInstance();
            if (auto core = coreModel ? coreModel->getCore() : nullptr) {
                core->getConfig()->setBool("brevane_dnd", "request_pending", false);
                coreModel->saveAppliedConfiguration();
            }
        });
    }
    mDndRequestBusy = false;
    emit dndRequestChanged();

    mCtiSourceExtension = s.ctiSourceExtension;
    if (s.ctiAvailable != mCtiAvailable) {
        mCtiAvailable = s.ctiAvailable;
        emit ctiAvailableChanged();
    }
    const QString code = s.voicemailAccessCode.trimmed();
    if (s.voicemailEnabled != mVoicemailEnabled || code != mVoicemailAccessCode) {
        mVoicemailEnabled = s.voicemailEnabled;
        mVoicemailAccessCode = code;
        emit voicemailConfigurationChanged();
    }
    if (s.blfEnabled != mBlfEnabled) {
        mBlfEnabled = s.blfEnabled;
        emit blfEnabledChanged();
    }
    mRefreshSeconds = s.refreshSeconds;
    // This interval holds only while fetchPhonebook below turns back early. With a web address it
    // restarts the timer itself, with the time left or a full period.
    phonebookTimer.start(timerInterval(s.refreshSeconds));
    blfTimer.start(BlfRefreshMs);
    // The two downloads come last, since they read the addresses, the credential and the refresh
    // interval set above.
    fetchPhonebook(false);
    refreshBlf();
}

// -----------------------------------------------------------------------------
// Remote phonebook.
// -----------------------------------------------------------------------------

QString RemotePhonebookSync::cacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/phonebook");
}

// The SHA-256 of the encoded address, as 64 hexadecimal digits, names the file. Each address keeps
// its own cache, and characters of a query string cannot end up in a file name.
QString RemotePhonebookSync::cachePathFor(const QUrl &url) const {
    const QByteArray digest =
            QCryptographicHash::hash(url.toEncoded(QUrl::FullyEncoded), QCryptographicHash::Sha256).toHex();
    return cacheFolder() + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".json");
}

// Applies the cached copy first, then decides whether a download is due, notes the attempt and
// starts the request. One download runs at a time. With force the waiting time is passed over, but
// not the check for a running download or for a web address.
void RemotePhonebookSync::fetchPhonebook(bool force) {
    if (mPhonebookReply) return;
    const QUrl url(mPhonebookUrl, QUrl::TolerantMode);
    if (!isWebScheme(url)) return;
    QDir().mkpath(cacheFolder());
    const QString cachePath = cachePathFor(url);
    QJsonObject cache = readCacheFile(cachePath);
    const QByteArray cached = QByteArray::fromBase64(cache.value(QStringLiteral("xml")).toString().toLatin1());
    // The cached copy is applied once for an address, so that contacts are there before the
    // network answers. When it cannot be parsed it is passed over without a message and the
    // download decides.
    if (cachePath != mLastLoadedCachePath && !cached.isEmpty()) {
        QString error;
        const QList<PhonebookEntry> entries = readDirectory(cached, error);
        if (error.isEmpty()) {
            postPhonebookToCore(entries);
            mLastLoadedCachePath = cachePath;
        }
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The later of two records: the one in memory holds when the file could not be written, and
    // the one in the file holds across a restart of the program.
    const qint64 last =
            std::max(mAttemptTimes.value(cachePath, 0), qint64(cache.value(QStringLiteral("attempt")).toDouble(0)));
    // Downloads follow the configured interval, and never come closer than an hour apart.
    const qint64 period = std::max<qint64>(PhonebookThrottleS, mRefreshSeconds);
    // With last = 1000, period = 3600 and now = 2800, 1800 seconds remain. A last attempt in the
    // future, after the clock was set back, gives 0 and so a download at once; a period already
    // over gives a value of 0 or less.
    const qint64 remaining = (last > 0 && last <= now) ? last + period - now : 0;
    if (!force && remaining > 0) {
        // Set to the time left, so that the next tick comes when a download is due rather than a
        // full interval from now. The tick that then downloads restores the full period.
        phonebookTimer.start(timerInterval(remaining));
        return;
    }
    // Noted before the request goes out, so a download that fails counts as an attempt too. The
    // object read above is written back, which keeps its stored XML.
    cache.insert(QStringLiteral("attempt"), double(now));
    mAttemptTimes.insert(cachePath, now);
    writeCacheFile(cachePath, cache); // when it cannot be written the throttle rests on the attempt kept here
    phonebookTimer.start(timerInterval(period));

    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Brevane PBX remote phonebook"));
    request.setRawHeader("Accept", "application/xml, text/xml;q=0.9");
    applyDirectoryAuthorization(request, mCredential);
    QNetworkReply *reply = mNetwork.get(request);
    mPhonebookReply = reply;
    reply->setProperty("phonebookCachePath", cachePath);
    reply->setProperty("phonebookSource", mPhonebookUrl);
    // The pointer is cleared only when it still names this reply, so that a newer download is not
    // forgotten. deleteLater is used because the reply is still emitting its signal here.
    connect(reply, &QNetworkReply::finished, this, [this, reply]() {
        if (mPhonebookReply == reply) mPhonebookReply = nullptr;
        onPhonebookReply(reply);
        reply->deleteLater();
    });
}

void RemotePhonebookSync::onPhonebookReply(QNetworkReply *reply) {
    // The address may have been changed while the download ran; a document from the earlier
    // address is then dropped.
    if (reply->property("phonebookSource").toString() != mPhonebookUrl) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status other than 200 is refused even without a network error. A reply that has no status
    // at all reads as 0 and is refused as well.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qWarning() << "Remote phonebook download failed (network error code)" << int(reply->error());
        return;
    }
    const QByteArray body = reply->readAll();
    QString error;
    const QList<PhonebookEntry> entries = readDirectory(body, error);
    if (!error.isEmpty()) {
        qWarning().noquote() << "Remote phonebook XML rejected:" << error;
        return;
    }
    // Reached only by a document that parsed, so a rejected one replaces neither the friends nor
    // the cached copy.
    postPhonebookToCore(entries);
    const QString cachePath = reply->property("phonebookCachePath").toString();
    // Read again rather than built anew, so that the time of the attempt, written by
    // fetchPhonebook, survives. Base64 carries the bytes through JSON unchanged, whatever their
    // encoding.
    QJsonObject cache = readCacheFile(cachePath);
    cache.insert(QStringLiteral("xml"), QString::fromLatin1(body.toBase64()));
    writeCacheFile(cachePath, cache);
    mLastLoadedCachePath = cachePath;
}

// An XML declaration is allowed only at the very start, so a parser would reject a document with
// anything before it. With two line breaks in front, the position is 2 and two bytes are cut. A
// document that starts with the declaration, or has none, comes back unchanged.
QByteArray RemotePhonebookSync::skipToXmlDeclaration(const QByteArray &data) {
    const qsizetype at = data.indexOf("<?xml");
    if (at > 0) {
        qWarning() << "Remote directory contained data before its XML declaration; ignoring" << at << "bytes";
        return data.mid(at);
    }
    return data;
}

// All or nothing: on an error the list is empty and error holds a text. An empty list alone is no
// failure, since a directory without usable entries is accepted; callers must test error.
QList<RemotePhonebookSync::PhonebookEntry> RemotePhonebookSync::readDirectory(const QByteArray &document,
                                                                              QString &error) {
    error.clear();
    QList<PhonebookEntry> entries;
    QXmlStreamReader reader(skipToXmlDeclaration(document));
    bool rootSeen = false;
    auto fail = [&](const QString &text) {
        error = text;
        entries.clear();
        return entries;
    };
    while (!reader.atEnd()) {
        if (reader.tokenType() == QXmlStreamReader::DTD || reader.tokenType() == QXmlStreamReader::EntityReference)
            return fail(tr("Directory entities are not supported."));
        reader.readNext();
        // A DTD stands before the root element, so a document that declares its own entities is
        // refused before an entry is read from it.
        if (reader.tokenType() == QXmlStreamReader::DTD || reader.tokenType() == QXmlStreamReader::EntityReference)
            return fail(tr("Directory entities are not supported."));
        if (!reader.isStartElement()) continue;
        if (!rootSeen) {
            if (reader.name() != QLatin1String("YealinkIPPhoneDirectory") &&
                reader.name() != QLatin1String("XXXIPPhoneDirectory"))
                return fail(tr("Unexpected directory document."));
            rootSeen = true;
            continue;
        }
        if (reader.name() != QLatin1String("DirectoryEntry")) {
            // Skipped with everything inside it, so an entry nested in an unknown element is not
            // taken up.
            reader.skipCurrentElement();
            continue;
        }
        PhonebookEntry entry;
        while (reader.readNextStartElement()) {
            // The children of an entry are matched without regard to letter case, so "Name" and
            // "NAME" are the same; the names of the root and of the entry itself must match
            // exactly.
            const QString name = reader.name().toString().toLower();
            if (name == QLatin1String("name")) {
                // An element nested inside the text raises a reader error, and that rejects the
                // whole document rather than this one entry.
                entry.name = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
            } else if (name == QLatin1String("telephone")) {
                const QString number = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
                // A number repeated in the entry is kept once, and the order is kept:
                // applyBlfDirectory takes the first number as the member's extension.
                if (!number.isEmpty() && !entry.telephones.contains(number)) entry.telephones.append(number);
            } else if (isPictureElement(name)) {
                entry.photo = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
            } else {
                reader.skipCurrentElement();
            }
            if (reader.hasError()) break;
        }
        if (reader.hasError()) break;
        // An entry without a name or without a number is left out silently; it does not make the
        // document fail.
        if (!entry.name.isEmpty() && !entry.telephones.isEmpty()) entries.append(entry);
    }
    if (reader.hasError()) return fail(reader.errorString());
    if (!rootSeen) return fail(tr("Missing directory document."));
    return entries;
}

// Adds the Basic header when the address belongs to the service domain and the connection
// qualifies. In all other cases the request still goes out, without credentials.
void RemotePhonebookSync::applyDirectoryAuthorization(QNetworkRequest &request, const DirectoryCredential &credential) {
    if (credential.user.isEmpty() || credential.serviceDomain.isEmpty()) return; // nothing to send
    const QUrl url = request.url();
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    const QString domain = credential.serviceDomain;
    // The dot put before the domain demands a true subdomain: for the domain "pbx.test", the host
    // "eu.pbx.test" matches and "mypbx.test" does not.
    const bool trusted = host == domain || host.endsWith(QLatin1Char('.') + domain);
    // Over plain http the credential would travel in the clear: only to this machine.
    const bool secure = url.scheme().toLower() == QLatin1String("https") || isLoopbackHost(host);
    if (!trusted || !secure) {
        qWarning() << "Remote directory Basic authorization withheld for an untrusted host";
        return;
    }
    request.setRawHeader("Authorization",
                         "Basic " + (credential.user + QLatin1Char(':') + credential.password).toUtf8().toBase64());
}

void RemotePhonebookSync::postPhonebookToCore(const QList<PhonebookEntry> &entries) {
    QPointer<RemotePhonebookSync> owner(this);
    postToCore([entries, owner]() {
        syncPhonebookFriends(entries);
        // The number of entries read, not of friends changed. The signal is sent also when the
        // synchronization found nothing to change.
        const int count = int(entries.size());
        postToGui([owner, count]() {
            if (owner) emit owner->phonebookApplied(count);
        });
    });
}

// Runs on the SIP-core thread. Compares the stored friends with the entries and, on the first
// difference, replaces the whole list; friends are not updated one by one.
void RemotePhonebookSync::syncPhonebookFriends(const QList<PhonebookEntry> &entries) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return;
    auto list = ToolModel::getFriendList(PhonebookListName);
    if (!list) return;
    list->setType(talvio::FriendList::Type::ApplicationCache);
    list->enableDatabaseStorage(true);
    const std::list<std::shared_ptr<talvio::Friend>> friends = list->getFriends();
    // Compared position by position, so the same contacts in another order count as a change.
    // Names and numbers are compared; a changed picture alone leaves the friends as they are.
    bool unchanged = qsizetype(friends.size()) == entries.size();
    if (unchanged) {
        auto it = friends.begin();
        // The iterator moves along with the entries. Equal sizes, tested just before, keep it from
        // running past the end.
        for (const PhonebookEntry &entry : entries) {
            const auto &f = *it++;
            QStringList numbers;
            for (const auto &number : f->getPhoneNumbers())
                numbers.append(Utils::fromCoreString(number));
            if (Utils::fromCoreString(f->getName()) != entry.name || numbers != entry.telephones) {
                unchanged = false;
                break;
            }
        }
    }
    if (unchanged) return;
    // This walks a copy of the list, so removing from the original does not disturb the loop.
    for (const auto &f : friends)
        list->removeFriend(f);
    for (const PhonebookEntry &entry : entries) {
        auto f = core->createFriend();
        f->setName(Utils::toCoreString(entry.name));
        for (const QString &number : entry.telephones)
            f->addPhoneNumberWithLabel(
                    talvio::Factory::get()->createFriendPhoneNumber(Utils::toCoreString(number), "work"));
        list->addFriend(f);
    }
    // Emitted once, after the rebuild, so that listeners do not reload for each contact or see a
    // half-filled list.
    emit coreModel->friendsReset();
    qInfo() << "Remote phonebook synchronized:" << entries.size() << "contacts";
}

// Sends the same signal as a synchronization without changing a friend, and only when the
// phonebook has friends to show.
void RemotePhonebookSync::refreshPhonebookView() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel || !coreModel->getCore()) return;
    auto list = ToolModel::getFriendList(PhonebookListName);
    if (list && !list->getFriends().empty()) emit coreModel->friendsReset();
}

void RemotePhonebookSync::postRefreshPhonebookView() {
    postToCore([]() { refreshPhonebookView(); });
}

// -----------------------------------------------------------------------------
// Busy-lamp directory and team view.
// -----------------------------------------------------------------------------

int RemotePhonebookSync::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

// Text and colour are worked out from the status at each call, and the favourite mark is looked up
// in mFavourites. A change of either therefore needs dataChanged for its roles, but no new rows.
QVariant RemotePhonebookSync::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= mRows.size()) return {};
    const BlfEntry &row = mRows.at(index.row());
    switch (role) {
        case NameRole:
            return row.name;
        case ExtensionRole:
            return row.extension;
        case BlfAddressRole:
            return row.blfAddress;
        case StatusRole:
            return row.status;
        case StatusTextRole:
            return statusText(row.status);
        case StatusColorRole:
            return statusColor(row.status);
        case FavouriteRole:
            return mFavourites.contains(row.extension);
        case AvatarSourceRole:
            return row.avatarSource;
        default:
            return {};
    }
}

QHash<int, QByteArray> RemotePhonebookSync::roleNames() const {
    return {{NameRole, "name"},           {ExtensionRole, "extension"},      {BlfAddressRole, "blfAddress"},
            {StatusRole, "status"},       {StatusTextRole, "statusText"},    {StatusColorRole, "statusColor"},
            {FavouriteRole, "favourite"}, {AvatarSourceRole, "avatarSource"}};
}

void RemotePhonebookSync::refreshBlf() {
    if (mDirectoryReply) return;
    if (!mBlfEnabled) {
        // Switched off: the subscriptions end and the rows go. The model is reset only when it had
        // rows, so that repeated calls do not disturb its views.
        clearBlfSubscriptions();
        if (!mRows.isEmpty()) {
            beginResetModel();
            mRows.clear();
            endResetModel();
            mTeamPictures->setMembers(mDirectoryUrl, {});
        }
        return;
    }
    const QUrl url(mDirectoryUrl, QUrl::TolerantMode);
    if (!isWebScheme(url)) return;
    // Set only after the checks that return early, because the finished handler is what clears it.
    mBlfLoading = true;
    emit blfLoadingChanged();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Brevane PBX BLF directory"));
    request.setRawHeader("Accept", "application/xml, text/xml;q=0.9, text/html;q=0.5");
    applyDirectoryAuthorization(request, mCredential);
    QNetworkReply *reply = mNetwork.get(request);
    mDirectoryReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply]() {
        if (mDirectoryReply == reply) mDirectoryReply = nullptr;
        onBlfReply(reply);
        reply->deleteLater();
        mBlfLoading = false;
        emit blfLoadingChanged();
    });
}

// On a failed download, or a document that cannot be read, this returns before the model is
// touched: the members shown and their subscriptions stay as they were.
void RemotePhonebookSync::onBlfReply(QNetworkReply *reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qWarning() << "BLF directory download failed (network error code)" << int(reply->error());
        return;
    }
    QString error;
    const QList<PhonebookEntry> entries = readDirectory(reply->readAll(), error);
    if (!error.isEmpty()) {
        qWarning().noquote() << "BLF directory XML rejected:" << error;
        return;
    }
    applyBlfDirectory(entries, mTenantCode, mSipDomain);
}

// Turns the entries into rows, sorts them by name, resets the model and then renews the
// subscriptions. Expects to run on the GUI thread, as it changes mRows.
void RemotePhonebookSync::applyBlfDirectory(const QList<PhonebookEntry> &entries, const QString &tenantCode,
                                            const QString &sipDomain) {
    // Each member's address is built from both, so without one of them the directory is left
    // unapplied and the rows shown before stay.
    if (tenantCode.isEmpty() || sipDomain.isEmpty()) {
        qWarning() << "BLF directory ignored: tenant_code or SIP domain is missing";
        return;
    }
    // States are carried over by address, so a reload does not turn the whole team to "unknown"
    // until the new subscriptions report. A member whose address is new starts as "unknown".
    QHash<QString, QString> previous;
    for (const BlfEntry &row : std::as_const(mRows))
        previous.insert(row.blfAddress, row.status);
    const QUrl base(mDirectoryUrl, QUrl::TolerantMode);
    QList<BlfEntry> rows;
    for (const PhonebookEntry &entry : entries) {
        // value(0) gives an empty text for an entry without numbers, which the next line skips.
        const QString extension = entry.telephones.value(0).trimmed();
        if (extension.isEmpty()) continue;
        BlfEntry row;
        row.name = entry.name;
        row.extension = extension;
        // Extension 201 of tenant "acme" gives "sip:201-acme@" followed by the domain. The three
        // texts are put in together, so a percent sign in one of them is not taken for a
        // placeholder.
        row.blfAddress = QStringLiteral("sip:%1-%2@%3").arg(extension, tenantCode, sipDomain);
        row.status = previous.value(row.blfAddress, QStringLiteral("unknown"));
        if (!entry.photo.isEmpty()) {
            const QUrl picture(entry.photo, QUrl::TolerantMode);
            // A relative picture is taken from the directory's own address: "img/a.png" in a
            // directory at "/book/list.xml" becomes "/book/img/a.png".
            const QUrl resolved = picture.isRelative() ? base.resolved(picture) : picture;
            // Only web pictures of the directory's own host: a directory may not make the program load local
            // files or reach other hosts.
            if (isWebScheme(resolved) && resolved.host().compare(base.host(), Qt::CaseInsensitive) == 0)
                row.avatarSource = resolved.toString(QUrl::FullyEncoded);
        }
        rows.append(row);
    }
    // By name in the order of the user's language, the order of the contacts' search (each name's key made once).
    std::vector<std::pair<std::string, BlfEntry>> keyed;
    keyed.reserve(size_t(rows.size()));
    // Moving the row in the same call does no harm: std::move is a cast, and the key is computed
    // from the name before the pair takes the row over.
    for (BlfEntry &row : rows)
        keyed.emplace_back(talvio::MagicSearch::collationKey(row.name.toStdString()), std::move(row));
    // Stable, so members with equal keys keep the order of the directory and do not change places
    // from one load to the next.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    rows.clear();
    for (auto &[key, row] : keyed)
        rows.append(std::move(row));
    beginResetModel();
    mRows = rows;
    endResetModel();
    QHash<QString, QString> pictures;
    for (const BlfEntry &row : std::as_const(mRows))
        if (!row.avatarSource.isEmpty()) pictures.insert(row.extension, row.avatarSource);
    mTeamPictures->setMembers(mDirectoryUrl, pictures);
    // Call states are followed only while the team directory is switched on (a directory given otherwise, as a test
    // gives it, lists its members without watching them).
    if (mBlfEnabled)
        replaceBlfSubscriptions(mRows);
    else
        clearBlfSubscriptions();
    qInfo() << "BLF directory synchronized:" << mRows.size() << "users";
}

void RemotePhonebookSync::setTeamFilter(const QString &text, const QString &status) {
    mTeamView->setFilters(text, status);
}

// Searches the rows in their sorted order and stops at SearchLimit, so a broad text gives the
// first 20 matches by name. A blank text gives none rather than all.
QVariantList RemotePhonebookSync::searchTeam(const QString &text) const {
    QVariantList results;
    const QString needle = text.trimmed();
    if (needle.isEmpty()) return results;
    for (const BlfEntry &row : mRows) {
        // As the team view filters: neither the name nor the extension minds letter case.
        if (!row.name.contains(needle, Qt::CaseInsensitive) && !row.extension.contains(needle, Qt::CaseInsensitive))
            continue;
        // The address offered for a call leaves the tenant out: from "sip:201-acme@host" the part
        // from "@" on is kept and put behind the extension, which gives "sip:201@host".
        const qsizetype at = row.blfAddress.lastIndexOf(QLatin1Char('@'));
        if (at < 0) continue;
        results.append(QVariantMap{
                {QStringLiteral("name"), row.name},
                {QStringLiteral("extension"), row.extension},
                {QStringLiteral("address"), QStringLiteral("sip:") + row.extension + row.blfAddress.mid(at)}});
        if (results.size() == SearchLimit) break;
    }
    return results;
}

// -----------------------------------------------------------------------------
// Dialog-event presence.
// -----------------------------------------------------------------------------

QString RemotePhonebookSync::parseDialogState(const QByteArray &body) {
    // Bodies that cannot be parsed give "unknown"; a readable body without dialogs gives
    // "available", since nothing is going on there.
    std::string error;
    auto info = talvio::DialogInfo::parse(skipToXmlDeclaration(body).toStdString(), error);
    if (!info) return QStringLiteral("unknown");
    bool ringing = false, confirmed = false;
    for (const auto &dialog : info->getDialogs()) {
        // A dialog the member started is a call being placed: busy, not a phone ringing for them.
        const bool outgoing = QString::fromStdString(dialog.direction).compare("initiator", Qt::CaseInsensitive) == 0;
        // The state may stand in the attribute or in the element, so both are looked at; an empty
        // one matches nothing.
        for (const std::string &value : {dialog.stateAttribute, dialog.state}) {
            const QString state = QString::fromStdString(value).trimmed().toLower();
            if (state == QLatin1String("confirmed"))
                confirmed = true;
            else if (state == QLatin1String("early") || state == QLatin1String("proceeding") ||
                     state == QLatin1String("trying"))
                (outgoing ? confirmed : ringing) = true;
        }
    }
    // Ringing wins over a call in progress: with one confirmed dialog and one early incoming
    // dialog the member is shown as ringing.
    if (ringing) return QStringLiteral("ringing");
    if (confirmed) return QStringLiteral("busy");
    return QStringLiteral("available");
}

// Returns the user part of the first dialog that names a remote side: "sip:201@host" gives "201".
// An identity without "@" comes back whole, apart from its scheme, and no identity gives an empty
// text.
QString RemotePhonebookSync::parseDialogRemoteUser(const QByteArray &body) {
    std::string error;
    auto info = talvio::DialogInfo::parse(skipToXmlDeclaration(body).toStdString(), error);
    if (!info) return {};
    for (const auto &dialog : info->getDialogs()) {
        if (dialog.remoteIdentity.empty()) continue;
        QString identity = QString::fromStdString(dialog.remoteIdentity).trimmed();
        // Static, so the pattern is compiled once and not for each dialog.
        static const QRegularExpression scheme(QStringLiteral("^sips?:"), QRegularExpression::CaseInsensitiveOption);
        identity.remove(scheme);
        const qsizetype at = identity.indexOf(QLatin1Char('@'));
        if (at > 0) identity = identity.left(at);
        return identity;
    }
    return {};
}

void RemotePhonebookSync::replaceBlfSubscriptions(const QList<BlfEntry> &rows) {
    // Raised first: a status or an ending still on its way from the earlier subscriptions carries
    // the old number and is dropped on the GUI thread.
    ++mBlfGeneration;
    // A new load gives each member a fresh count, so one given up after refusals is asked again
    // from the shortest wait.
    mResubscribeAttempts.clear();
    mRefusals.clear();
    QPointer<RemotePhonebookSync> owner(this);
    const quint64 generation = mBlfGeneration;
    std::shared_ptr<BlfSubscriptionState> state = mSubscriptionState;
    QStringList addresses;
    for (const BlfEntry &row : rows)
        addresses << row.blfAddress;
    // The subscription lists and watches inside state are used on the SIP-core thread alone, so
    // they need no lock. The shared pointer keeps them alive if this object goes first.
    postToCore([owner, state, addresses, generation]() {
        // Ended before the list is cleared, since afterwards no reference to them is left here to
        // end them with.
        for (const BlfSubscription &subscription : state->subscriptions)
            if (subscription.event) subscription.event->terminate();
        state->subscriptions.clear();
        state->unsent.clear();
        for (const QString &address : addresses)
            subscribeMember(owner, state, address, generation);
    });
}

// Creates and sends one member's subscription, on the SIP-core thread. It ends in one of three
// ways: stored in subscriptions, put among the unsent ones, or given up when there is no core,
// address or event.
void RemotePhonebookSync::subscribeMember(QPointer<RemotePhonebookSync> owner,
                                          const std::shared_ptr<BlfSubscriptionState> &state, const QString &blfAddress,
                                          quint64 generation) {
    // Tested first, because this may run from a queue after the owner has been destroyed.
    if (!state->alive.load()) return;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return; // the program quits: its next start loads the directory again
    auto address = core->interpretUrl(Utils::toCoreString(blfAddress));
    if (!address) {
        qWarning().noquote() << "[RemotePhonebookSync] A team member's address cannot be subscribed to";
        return;
    }
    auto event = core->createSubscribe(address, "dialog", 3600);
    if (!event) return;
    event->addCustomHeader("Accept", "application/dialog-info+xml");
    auto listener = std::make_shared<DialogEventListener>();
    // Carries a state to the GUI thread and compares the generation there, where mBlfGeneration
    // changes. A test made here would read it from the wrong thread.
    auto deliver = [owner, generation, blfAddress](const QString &status, const QString &remoteUser) {
        postToGui([owner, generation, blfAddress, status, remoteUser]() {
            if (owner && generation == owner->mBlfGeneration) owner->updateBlfStatus(blfAddress, status, remoteUser);
        });
    };
    // The body is parsed on the SIP-core thread, and only the two resulting texts cross over.
    listener->onNotify = [deliver](const QByteArray &body) {
        deliver(parseDialogState(body), parseDialogRemoteUser(body));
    };
    // A subscription that the PBX ended (or refused) is made again after a while: the member's state is not left
    // unknown until the next directory load.
    listener->onTerminated = [deliver, owner, generation, blfAddress](bool refused) {
        deliver(QStringLiteral("unknown"), QString());
        postToGui([owner, generation, blfAddress, refused]() {
            if (owner) owner->scheduleResubscription(blfAddress, generation, refused);
        });
    };
    // Added before the subscription is sent, so that an early answer or error is not missed.
    event->addListener(listener);
    if (event->sendSubscribe(nullptr) != 0) {
        // Nothing was sent: no default account yet, or the SIP core is not on. Sent once an account registers.
        qInfo().noquote() << "[RemotePhonebookSync] A team member's subscription waits for a registered account";
        // The event made here is not kept. What waits is the address with its owner and
        // generation, and the retry makes a new event from them.
        sendWhenAnAccountRegisters({owner, blfAddress, generation}, state);
        return;
    }
    // One entry for each address: a subscription made again ends and replaces the earlier one, so
    // a member is not followed twice. The entry holds a reference to both the event and its
    // listener.
    auto found = std::find_if(state->subscriptions.begin(), state->subscriptions.end(),
                              [&](const BlfSubscription &subscription) { return subscription.address == blfAddress; });
    if (found != state->subscriptions.end()) {
        if (found->event) found->event->terminate();
        *found = {blfAddress, event, listener};
    } else {
        state->subscriptions.push_back({blfAddress, event, listener});
    }
}

void RemotePhonebookSync::sendWhenAnAccountRegisters(const UnsentSubscription &unsent,
                                                     const std::shared_ptr<BlfSubscriptionState> &state) {
    auto &waiting = state->unsent;
    // An address waits once, with the newest owner and generation, so that one registration does
    // not send it twice.
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const UnsentSubscription &other) { return other.address == unsent.address; }),
                  waiting.end());
    waiting.push_back(unsent);
    auto coreModel = CoreModel::getInstance();
    // One pair of watches serves all that wait; it is made with the first one and removed by
    // sendUnsent once the list is empty.
    if (state->accountWatch || !coreModel) return;
    // Weak, because the handlers live in the connections that the state itself keeps track of; a
    // strong pointer would hold the state for as long as the core model has the connections.
    std::weak_ptr<BlfSubscriptionState> weak = state;
    // On the SIP-core thread, where the SIP core reports; the watch ends there once nothing waits.
    auto registered = [weak](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &,
                             talvio::RegistrationState registration, const std::string &) {
        if (registration == talvio::RegistrationState::Ok) sendUnsent(weak);
    };
    state->accountWatch = QObject::connect(coreModel.get(), &CoreModel::accountRegistrationStateChanged,
                                           coreModel.get(), registered, Qt::DirectConnection);
    // An account registered already that becomes the default one sends them too.
    state->defaultAccountWatch = QObject::connect(
            coreModel.get(), &CoreModel::defaultAccountChanged, coreModel.get(),
            [weak](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &account) {
                if (account && account->getState() == talvio::RegistrationState::Ok) sendUnsent(weak);
            },
            Qt::DirectConnection);
}

void RemotePhonebookSync::sendUnsent(const std::weak_ptr<BlfSubscriptionState> &weak) {
    if (weak.expired()) return;
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    // Sent after the report, not within it; those that still cannot go wait again.
    QMetaObject::invokeMethod(
            coreModel.get(),
            [weak]() {
                // Locked again here, since the state may have gone between the post and this run.
                auto state = weak.lock();
                if (!state) return;
                // The list is taken out first, because subscribeMember puts back those that still
                // cannot be sent. With five waiting and two failing again, unsent holds two
                // afterwards and the watches stay.
                const auto waiting = std::exchange(state->unsent, {});
                if (state->alive.load())
                    for (const UnsentSubscription &unsent : waiting)
                        subscribeMember(unsent.owner, state, unsent.address, unsent.generation);
                if (state->unsent.empty()) {
                    QObject::disconnect(state->accountWatch);
                    QObject::disconnect(state->defaultAccountWatch);
                    // Cleared as well as disconnected: sendWhenAnAccountRegisters looks at
                    // accountWatch to decide whether a new pair has to be made.
                    state->accountWatch = {};
                    state->defaultAccountWatch = {};
                }
            },
            Qt::QueuedConnection);
}

int RemotePhonebookSync::sResubscribeDelayMs = 30000;

void RemotePhonebookSync::setResubscribeDelayMs(int milliseconds) { sResubscribeDelayMs = std::max(0, milliseconds); }

void RemotePhonebookSync::scheduleResubscription(const QString &blfAddress, quint64 generation, bool refused) {
    // An ending from an older set of subscriptions, or one after the switch-off, starts no timer.
    if (generation != mBlfGeneration || !mBlfEnabled) return;
    // A PBX that refuses the subscription is asked a few times, each later, then left alone until the next directory
    // load or the next registration of an account; one that took it and ended it later is asked again as long as it
    // does so.
    if (!refused) {
        // A subscription that was accepted breaks the row of refusals, so only refusals that
        // follow each other count towards the stop.
        mRefusals.remove(blfAddress);
    } else if (const int refusals = mRefusals.value(blfAddress, 0) + 1; refusals >= RefusalsBeforeStop) {
        // The count is stored even though no timer follows: askRefusedAgain recognises a member
        // given up by this value.
        mRefusals.insert(blfAddress, refusals);
        qWarning().noquote() << "[RemotePhonebookSync] The PBX refused a team member's subscription" << refusals
                             << "times in a row: not asked again before the next directory load or registration";
        return;
    } else {
        mRefusals.insert(blfAddress, refusals);
    }
    // Each failure in a row doubles the wait, up to a quarter of an hour.
    const int attempt = std::min(mResubscribeAttempts.value(blfAddress, 0), 10);
    mResubscribeAttempts.insert(blfAddress, attempt + 1);
    // At a base of 30000 ms the waits are 30, 60, 120, 240 and 480 seconds; the sixth would be 960
    // and is cut to 900. The attempt stops at 10, so the shift, done in 64 bits, cannot overflow.
    const qint64 delay = std::min<qint64>(qint64(sResubscribeDelayMs) << attempt, 900000);
    QPointer<RemotePhonebookSync> owner(this);
    QTimer::singleShot(int(delay), this, [this, owner, blfAddress, generation]() {
        // Checked again when the timer fires, because the directory may have been loaded or
        // switched off during the wait.
        if (generation != mBlfGeneration) return;
        if (std::none_of(mRows.cbegin(), mRows.cend(),
                         [&](const BlfEntry &row) { return row.blfAddress == blfAddress; }))
            return;
        std::shared_ptr<BlfSubscriptionState> state = mSubscriptionState;
        postToCore([owner, state, blfAddress, generation]() { subscribeMember(owner, state, blfAddress, generation); });
    });
}

void RemotePhonebookSync::clearBlfSubscriptions() {
    ++mBlfGeneration;
    mResubscribeAttempts.clear();
    mRefusals.clear();
    std::shared_ptr<BlfSubscriptionState> state = mSubscriptionState;
    // Captures the shared state and not this object, since the destructor calls it too and the
    // function may run after that.
    postToCore([state]() {
        for (const BlfSubscription &subscription : state->subscriptions)
            if (subscription.event) subscription.event->terminate();
        state->subscriptions.clear();
        state->unsent.clear();
        // Disconnecting a watch that was not made does nothing, so no test is needed. With the
        // watches gone, a later registration does not revive members that were cleared.
        QObject::disconnect(state->accountWatch);
        QObject::disconnect(state->defaultAccountWatch);
        state->accountWatch = {};
        state->defaultAccountWatch = {};
    });
}

void RemotePhonebookSync::watchRegistrations() {
    if (mRegistrationsWatched) return;
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    // Set only once the core model exists, so that the call from onCoreStartedChanged can still
    // connect when the one from the constructor came too early.
    mRegistrationsWatched = true;
    QPointer<RemotePhonebookSync> owner(this);
    // Reported on the SIP-core thread when a registration succeeds (not at its refreshes).
    connect(
            coreModel.get(), &CoreModel::accountRegistrationStateChanged, this,
            [owner](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &,
                    talvio::RegistrationState registration, const std::string &) {
                // The connection is direct, so this runs on the thread that reports the
                // registration. It therefore goes over to the GUI thread before it touches the
                // counts of refusals.
                if (registration == talvio::RegistrationState::Ok)
                    postToGui([owner]() {
                        if (owner) owner->askRefusedAgain();
                    });
            },
            Qt::DirectConnection);
}

// Called on the GUI thread after an account registers. It starts the given-up members anew and
// leaves alone those whose timer is still running.
void RemotePhonebookSync::askRefusedAgain() {
    if (!mBlfEnabled) return;
    // Those still being asked again keep their turn; those no longer asked start a new round of a few.
    QStringList again;
    for (auto it = mRefusals.begin(); it != mRefusals.end();) {
        if (it.value() < RefusalsBeforeStop) {
            ++it;
            continue;
        }
        again << it.key();
        // Without this the first wait of the new round would go on from the long waits of the last
        // one.
        mResubscribeAttempts.remove(it.key());
        // erase returns the next position, which is why the loop header does not advance the
        // iterator itself.
        it = mRefusals.erase(it);
    }
    if (again.isEmpty()) return;
    qInfo().noquote() << "[RemotePhonebookSync] An account registered: the refused team subscriptions are asked again";
    QPointer<RemotePhonebookSync> owner(this);
    const quint64 generation = mBlfGeneration;
    std::shared_ptr<BlfSubscriptionState> state = mSubscriptionState;
    // An address that has left the rows is passed over, though its count has been removed above.
    for (const QString &address : std::as_const(again))
        if (std::any_of(mRows.cbegin(), mRows.cend(), [&](const BlfEntry &row) { return row.blfAddress == address; }))
            postToCore([owner, state, address, generation]() { subscribeMember(owner, state, address, generation); });
}

// Brings one member's reported state into the model, on the GUI thread. An address that is no
// longer in the rows is ignored.
void RemotePhonebookSync::updateBlfStatus(const QString &address, const QString &status, const QString &remoteUser) {
    const auto it =
            std::find_if(mRows.begin(), mRows.end(), [&](const BlfEntry &row) { return row.blfAddress == address; });
    if (it == mRows.end()) return;
    // A known state shows that the subscription works, so the next failure waits the shortest time
    // again.
    if (status != QLatin1String("unknown")) mResubscribeAttempts.remove(address);
    // Handled before the test for an unchanged state, so that a row that carried "ringing" over
    // from an earlier load is still told about. mRingingNotified keeps it to one notice for each
    // ringing; any other state forgets the member, and the next call is told again.
    if (status == QLatin1String("ringing"))
        notifyDeskPhoneRinging(*it, remoteUser);
    else
        mRingingNotified.remove(address);
    if (it->status == status) return;
    it->status = status;
    const QModelIndex changed = index(int(it - mRows.begin()));
    // Names the three roles that depend on the status, so that views leave names, pictures and
    // favourites alone.
    emit dataChanged(changed, changed, {StatusRole, StatusTextRole, StatusColorRole});
}

void RemotePhonebookSync::notifyDeskPhoneRinging(const BlfEntry &row, const QString &remoteUser) {
    AppContext *app = AppContext::get();
    auto settings = app ? app->getSettings() : nullptr;
    if (!settings || !settings->property("ctiEnabled").toBool()) return;
    // Of the whole team, only the member whose extension is the configured source raises the
    // notice; with no source configured nobody does.
    if (mCtiSourceExtension.isEmpty() || mCtiSourceExtension != row.extension) return;
    if (mRingingNotified.contains(row.blfAddress)) return;
    // Marked before the signals go out, so that a second report of the same ringing finds it
    // already told.
    mRingingNotified.insert(row.blfAddress);
    const QString caller = remoteUser.trimmed();
    // Without a caller there is nothing to look up, but the notice is still shown, with a text
    // that names nobody.
    if (!caller.isEmpty()) emit crmLookupRequested(caller);
    emit deskPhoneRingingNotice(tr("Incoming call"),
                                caller.isEmpty() ? tr("Your desk phone is ringing.")
                                                 : tr("Incoming call from %1 on your desk phone.").arg(caller));
}

// -----------------------------------------------------------------------------
// Feature codes and favourites.
// -----------------------------------------------------------------------------

void RemotePhonebookSync::togglePbxDnd() {
    // A second click is ignored until finishDndRequest or a new configuration clears the busy
    // flag.
    if (!mDndAvailable || mDndRequestBusy) return;
    // A request not yet confirmed counts as the current state. With active = false, pending = true
    // and requested = true, the click aims at false and dials the disable code.
    const bool current = mDndRequestPending ? mDndRequestedActive : mDndActive;
    const bool target = !current;
    const QString dialString = target ? mDndEnableCode : mDndDisableCode;
    mDndRequestBusy = true;
    emit dndRequestChanged();
    QPointer<RemotePhonebookSync> owner(this);
    const quint64 generation = mConfigGeneration;
    std::shared_ptr<std::atomic<quint64>> current_ = mCurrentGeneration;
    std::shared_ptr<DndWaitingState> waitingState = mDndWaiting;
    // What the request replaces, should the PBX refuse it.
    const bool previousPending = mDndRequestPending, previousRequested = mDndRequestedActive;
    postToCore([owner, generation, target, dialString, current_, waitingState, previousPending, previousRequested]() {
        // The core was stopped or restarted since the click. No answer is posted, because
        // onCoreStartedChanged has already cleared the busy flag.
        if (current_->load() != generation) return;
        DndWaitingState &state = *waitingState;
        if (state.waiting && state.generation == generation) {
            // The code asked before still waits for a registered account: this click takes it back, which gives the
            // state asked for now (the one before it) without dialling anything.
            state.waiting = false;
            // The new serial retires the waiting follower: its wanted test answers false from now
            // on, and a late done call returns at once.
            ++state.serial;
            qInfo() << "PBX DND feature-code call withdrawn before it was placed";
            const bool pending = state.previousPending, requested = state.previousRequested;
            postToGui([owner, generation, pending, requested]() {
                if (owner) owner->finishDndRequest(generation, pending, requested);
            });
            return;
        }
        const quint64 serial = ++state.serial;
        state.waiting = false;
        // The call as the core made it at once (or null when refused at once); unset while the code waits.
        auto atOnce = std::make_shared<std::optional<std::shared_ptr<talvio::Call>>>();
        // done may be called inside createCall or long after it. state.waiting, set only after
        // createCall returns, tells it which of the two it is.
        ToolModel::CallFollower follower;
        // True only while this request is the newest one, still waits and belongs to the running
        // configuration; once one of these fails the code must not be dialled.
        follower.wanted = [waitingState, serial, current_, generation]() {
            return waitingState->serial == serial && waitingState->waiting && current_->load() == generation;
        };
        follower.done = [owner, generation, target, waitingState, serial,
                         atOnce](const std::shared_ptr<talvio::Call> &call) {
            DndWaitingState &state = *waitingState;
            if (state.serial != serial) return; // taken back, or overtaken by a newer request
            if (!state.waiting) {
                *atOnce = call;
                return;
            }
            state.waiting = false;
            if (call) {
                // Dialled once an account registered: a request from now on, which the PBX may still refuse.
                dialledDndRequest(owner, generation, call, waitingState, serial, target, state.previousPending,
                                  state.previousRequested);
                return;
            }
            // Never dialled (no account registered in time, another call asked meanwhile, the SIP core restarted):
            // the PBX was asked nothing, the request before it stands again.
            qWarning() << "PBX DND feature-code call was not placed: it waited for a registered account in vain";
            // Read from the state and not from the captured values, because watchDndCall may have
            // changed them while this request waited.
            const bool pending = state.previousPending, requested = state.previousRequested;
            postToGui([owner, generation, pending, requested]() {
                if (owner) owner->finishDndRequest(generation, pending, requested);
            });
        };
        ToolModel::createCall(dialString, {}, QString(), {}, talvio::MediaEncryption::None, nullptr, follower);
        // A missing value and a null call both become null here, so waiting is told apart below by
        // has_value and not by this pointer.
        const std::shared_ptr<talvio::Call> placed = atOnce->value_or(nullptr);
        const bool started = placed != nullptr;
        // Without a registered account the feature code waits and is dialled when an account registers (within the
        // pending call's lifetime): shown as requested meanwhile, so that another click takes it back; recorded in
        // the configuration only once dialled.
        const bool waiting = !atOnce->has_value();
        if (waiting) {
            // Set only now: had it been set before createCall, the follower would have treated a
            // call placed at once as one dialled late.
            state.waiting = true;
            state.generation = generation;
            state.previousPending = previousPending;
            state.previousRequested = previousRequested;
            qInfo() << "PBX DND feature-code call waits for a registered account";
        } else if (started) {
            dialledDndRequest(owner, generation, placed, waitingState, serial, target, previousPending,
                              previousRequested);
        } else {
            qWarning() << "PBX DND feature-code call could not be started";
        }
        // Started and waiting both show the target as requested. A code refused at once puts back
        // what stood before the click, as the PBX was asked nothing.
        postToGui([owner, generation, target, started, waiting, previousPending, previousRequested]() {
            if (!owner) return;
            if (started || waiting)
                owner->finishDndRequest(generation, true, target);
            else
                owner->finishDndRequest(generation, previousPending, previousRequested);
        });
    });
}

void RemotePhonebookSync::recordDndRequest(bool target) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return;
    // Both values are needed at the next start: applyConfiguration compares the requested state
    // with the active one and ends the pending request when they agree.
    core->getConfig()->setBool("brevane_dnd", "requested_active", target);
    core->getConfig()->setBool("brevane_dnd", "request_pending", true);
    // The PBX has been asked: the request is on disk at once, so that an abnormal end of the program does not show
    // the state from before it at the next start.
    coreModel->saveAppliedConfiguration();
}

void RemotePhonebookSync::finishDndRequest(quint64 generation, bool pending, bool requested) {
    // Also keeps the busy flag of a newer request from being cleared by an answer that belongs to
    // an earlier run.
    if (generation != mConfigGeneration) return;
    mDndRequestBusy = false;
    mDndRequestPending = pending;
    mDndRequestedActive = requested;
    emit dndRequestChanged();
}

// Called on the SIP-core thread for a call that exists, whether placed at once or after a wait. It
// files the request, records it in the configuration and follows the call.
void RemotePhonebookSync::dialledDndRequest(QPointer<RemotePhonebookSync> owner, quint64 generation,
                                            const std::shared_ptr<talvio::Call> &call,
                                            const std::shared_ptr<DndWaitingState> &state, quint64 serial, bool target,
                                            bool previousPending, bool previousRequested) {
    // What stood before the first request of this configuration is the switch's state then; later, the requests
    // and answers followed here say it.
    if (state->dialledGeneration != generation) {
        state->dialled.clear();
        state->dialledGeneration = generation;
        state->beforePending = previousPending;
        state->beforeRequested = previousRequested;
    }
    // Filed before the call is watched, because watchDndCall finds the request by its serial. The
    // list stays in the order of dialling.
    state->dialled.push_back({serial, target, false});
    recordDndRequest(target);
    watchDndCall(owner, generation, call, state, serial, previousPending, previousRequested);
}

// Follows one call until it is refused or released. The list of dialled requests decides what a
// refusal leaves standing, so several quick clicks cannot undo each other in the wrong order.
void RemotePhonebookSync::watchDndCall(QPointer<RemotePhonebookSync> owner, quint64 generation,
                                       const std::shared_ptr<talvio::Call> &call,
                                       const std::shared_ptr<DndWaitingState> &state, quint64 serial,
                                       bool previousPending, bool previousRequested) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    // The feature code counts once the PBX answered it; a refusal (an error answer before any answer) withdraws this
    // request alone: a newer one still stands, else the request before it does.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Both are shared pointers since the handler outlives this method: it needs connection to
    // disconnect itself, and answered to remember an answer between two reports.
    auto answered = std::make_shared<bool>(false);
    *connection = QObject::connect(
            coreModel.get(), &CoreModel::callStateChanged, coreModel.get(),
            [owner, generation, call, state, serial, previousPending, previousRequested, connection,
             answered](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &changed,
                       talvio::Call::State callState, const std::string &) {
                // The signal reports every call of the core, so the others are passed over.
                if (changed != call) return;
                auto &dialled = state->dialled;
                // False once a request of another configuration has started a new list. The
                // captured previous values are then used, as the list no longer speaks of this
                // call.
                const bool followed = state->dialledGeneration == generation;
                const auto request = std::find_if(dialled.begin(), dialled.end(),
                                                  [serial](const DndDialled &each) { return each.serial == serial; });
                if ((callState == talvio::Call::State::Connected || callState == talvio::Call::State::StreamsRunning) &&
                    !*answered) {
                    *answered = true;
                    // Taken by the PBX: what stands without the requests after it, those before it over.
                    if (followed && request != dialled.end()) {
                        // The target becomes what stands if later requests fail. With "on" and
                        // then "off" dialled and "on" answered, a refusal of "off" leaves "on"
                        // requested and pending.
                        state->beforePending = true;
                        state->beforeRequested = request->target;
                        dialled.erase(dialled.begin(), request + 1);
                    }
                }
                // An error after the answer is no refusal: the PBX has taken the code, and the
                // call merely ended badly.
                const bool refused = callState == talvio::Call::State::Error && !*answered;
                if (!refused && callState != talvio::Call::State::Released) return;
                // Ends the watch on a refusal as well as on a release, so that the handler and the
                // call it holds do not stay behind.
                QObject::disconnect(*connection);
                if (!refused) return;
                qWarning() << "PBX DND feature-code call refused by the PBX";
                bool pending = previousPending, requested = previousRequested;
                if (followed) {
                    // A request taken after it, or a newer one not answered yet, stands: nothing changes.
                    if (request == dialled.end()) return;
                    // Marked and kept in the list while a newer request is unanswered, since the
                    // newer one may be refused too.
                    request->refused = true;
                    if (request + 1 != dialled.end()) return;
                    // Refused requests are taken off the end until one is found that still stands.
                    // With "on" and "off" both refused the list empties, and the state from before
                    // the first of them returns.
                    while (!dialled.empty() && dialled.back().refused)
                        dialled.pop_back();
                    pending = dialled.empty() ? state->beforePending : true;
                    requested = dialled.empty() ? state->beforeRequested : dialled.back().target;
                }
                if (core) {
                    // The recorded request is corrected and saved, or the next start would show
                    // the refused one as pending.
                    core->getConfig()->setBool("brevane_dnd", "requested_active", requested);
                    core->getConfig()->setBool("brevane_dnd", "request_pending", pending);
                    if (auto model = CoreModel::getInstance()) model->saveAppliedConfiguration();
                }
                // A request still waiting to be dialled stands on the switch: it stands in for this state now.
                if (state->waiting && state->generation == generation) {
                    state->previousPending = pending;
                    state->previousRequested = requested;
                    return;
                }
                postToGui([owner, generation, pending, requested]() {
                    // The generation is compared once more on the GUI thread, as the core may have
                    // restarted while this was queued.
                    if (!owner || generation != owner->mConfigGeneration) return;
                    owner->mDndRequestPending = pending;
                    owner->mDndRequestedActive = requested;
                    emit owner->dndRequestChanged();
                });
            });
}

void RemotePhonebookSync::parkCurrentCall(const QString &slot) {
    const QString name = slot.trimmed();
    // The slot must be one of those configured, so that no other text is appended to the prefix
    // and sent as a transfer target. With prefix "70" and slot "3" the target is "703".
    if (!getParkingAvailable() || !mParkingSlots.contains(name)) return;
    emit transferCurrentCallRequested(mParkCodePrefix + name);
}

void RemotePhonebookSync::pickupParkedCall(const QString &slot) {
    const QString name = slot.trimmed();
    if (!getParkingAvailable() || !mParkingSlots.contains(name)) return;
    const QString dialString = mPickupCodePrefix + name;
    // Composed here, on the GUI thread, and carried as a finished text, so the SIP-core thread
    // only hands it on.
    const QString notRetrieved = tr("The call parked in slot %1 was not retrieved: no account is connected.").arg(name);
    // Told where the user asked: the calls window, whose control bar offers the slots, when it shows.
    AppContext *app = AppContext::get();
    QQuickWindow *callsWindow = app ? app->getCallsWindow() : nullptr;
    // A hidden calls window counts as none. The QPointer turns null if the window is destroyed
    // before the message is shown.
    QPointer<QQuickWindow> window = callsWindow && callsWindow->isVisible() ? callsWindow : nullptr;
    postToCore([dialString, notRetrieved, window]() {
        // A parked call is taken now or not at all: it may be gone, or taken by someone else, by the time an account
        // registers, so it does not wait for one as other calls do.
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        auto account = core ? core->getDefaultAccount() : nullptr;
        // Looks at the default account alone; another account that is registered does not help.
        if (!account || account->getState() != talvio::RegistrationState::Ok) {
            qInfo().noquote() << "[RemotePhonebookSync] No registered account: the parked call is not retrieved, "
                                 "the user is told:"
                              << notRetrieved;
            // The window is looked at where it lives: the calls window may be going away on the GUI thread.
            postToGui([notRetrieved, window]() {
                Utils::showInformationPopup(Utils::tr("information_popup_error_title"), notRetrieved, false, window);
            });
            return;
        }
        ToolModel::createCall(dialString, {}, QString(), {}, talvio::MediaEncryption::None, nullptr);
    });
}

// Changes the set, tells the model and saves, in that order, so the mark in the list does not wait
// for the configuration. An extension without a row is toggled and saved as well.
void RemotePhonebookSync::toggleFavourite(const QString &extension) {
    const QString value = extension.trimmed();
    if (value.isEmpty()) return;
    if (mFavourites.contains(value))
        mFavourites.remove(value);
    else
        mFavourites.insert(value);
    const auto it =
            std::find_if(mRows.begin(), mRows.end(), [&](const BlfEntry &row) { return row.extension == value; });
    if (it != mRows.end()) {
        const QModelIndex changed = index(int(it - mRows.begin()));
        emit dataChanged(changed, changed, {FavouriteRole});
    }
    // A set has no fixed order; sorting makes the same favourites give the same text each time.
    // The order is that of text, so "1000" comes before "205".
    QStringList sorted(mFavourites.begin(), mFavourites.end());
    std::sort(sorted.begin(), sorted.end());
    const QString joined = sorted.join(QLatin1Char(','));
    postToCore([joined]() {
        auto coreModel = CoreModel::getInstance();
        if (auto core = coreModel ? coreModel->getCore() : nullptr) {
            core->getConfig()->setString("brevane_ui", "favourite_extensions", Utils::toCoreString(joined));
            coreModel->saveAppliedConfiguration();
        }
    });
}

// -----------------------------------------------------------------------------
// Voicemail indicator.
// -----------------------------------------------------------------------------

void RemotePhonebookSync::connectMessageWaiting() {
    if (mMwiConnected) return;
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    // Set after the core model is found, so a call that came too early can be repeated; once set,
    // the signal is not connected a second time.
    mMwiConnected = true;
    // Connected before the stored values are taken, so that a notification in between is not missed.
    connect(coreModel.get(), &CoreModel::globalMessageWaitingIndicationChanged, this,
            &RemotePhonebookSync::applyMessageWaiting);
    mVoicemailWaiting = coreModel->isMessageWaiting();
    mVoicemailCount = coreModel->getNewMessageCount();
    qInfo() << "[Brevane MWI UI] connected with waiting" << mVoicemailWaiting << "new" << mVoicemailCount;
    emit voicemailStatusChanged();
}

// A negative count is taken as 0. The flag and the count are compared together, so a waiting
// message without a count is still reported as a change.
void RemotePhonebookSync::applyMessageWaiting(bool waiting, int newMessageCount) {
    const int count = newMessageCount > 0 ? newMessageCount : 0;
    if (waiting == mVoicemailWaiting && count == mVoicemailCount) return;
    mVoicemailWaiting = waiting;
    mVoicemailCount = count;
    qInfo() << "[Brevane MWI UI] updated waiting" << waiting << "new" << count;
    emit voicemailStatusChanged();
}
