/*
 * Runs the SIP core for the whole program: creates and starts it, iterates it on its own thread,
 * and passes its listener callbacks on as Qt signals. create has to come first, then start on the
 * model's thread; until then getInstance and getCore have nothing to give. A second strand decides
 * where the provisioning credential may go: start, setFetchConfig and onAuthenticationRequested
 * share the armed host and the flags that limit retries. A new provisioning address takes effect
 * through a restart: it is written to the configuration file, requestRestart is emitted, and the
 * next start arms the credential again. Values read from other threads sit behind mutexes or
 * atomics.
 */
#include "sipcore/CoreModel.hpp"

#include "bridge/BaseUtils.hpp"
#include "bridge/Paths.hpp"
#include "bridge/Termination.hpp"
#include "bridge/Thread.hpp"
#include "bridge/logger/LoggerModel.hpp"
#include "platform/SecretStore.hpp"
#include "sipcore/CoreSettings.hpp"
#include "sipcore/MagicSearchModel.hpp"
#include "sipcore/OpenIdSignIn.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call_log.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/magic_search.hh"
#include "talvio/message_waiting.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <functional>

#include <sys/timerfd.h>
#include <unistd.h>

DEFINE_ABSTRACT_OBJECT(CoreModel)

namespace {
// Guards the global pointer, which create, getInstance and onThreadFinished read or replace. The
// lock covers the pointer alone: whoever gets the model on another thread still has to post work
// to the model's thread, as getCore and start check for it.
QMutex gInstanceMutex;
std::shared_ptr<CoreModel> gCoreModel;

// The realm the credential is registered under. onAuthenticationRequested compares it without
// regard to case for challenges that are not Basic; a Basic challenge is considered whatever realm
// it names, and its realm is then overwritten with this one.
const char *const ProvisioningRealm = "PBX";

// Provisioning eligibility: an http or https URL with a host.
bool isProvisioningUrl(const QUrl &url, QString &host) {
    // The host is written before the verdict, so a caller gets it even when the function returns
    // false. It is lower-cased here because the later comparisons with the armed host, the kept
    // host and the domain are plain string comparisons.
    host = url.host(QUrl::FullyDecoded).toLower();
    const QString scheme = url.scheme().toLower();
    return (scheme == "https" || scheme == "http") && !host.isEmpty();
}

// This entry has three states, and the code tells them apart. Absent: the credential's host is
// that of the stored provisioning address. Present with a value: that host, whatever the address
// says. Present but empty: no single host gets the credential, and only the provisioning domain
// can admit one. Test it with hasEntry, since reading the value gives an empty string both for an
// absent and for an empty entry.
constexpr char CredentialHostKey[] = "provisioning_credential_host";

// How long the start of the core waits for the secret store at most.
constexpr int SecretStoreWaitMs = 3000;

// Passes a synchronisation of a friend list with its server (a CardDAV book) on to the program: the contacts it made
// in one announcement of their list (each follower looks its own addresses up in the list's index), each contact it
// changed or removed by itself, to the followers of that contact. Only a synchronisation's: what the user does to a
// contact the program announces itself.
class SyncRelay : public talvio::FriendListListener {
public:
    explicit SyncRelay(CoreModel *model) : mModel(model) {}

    void onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &list, talvio::FriendList::SyncStatus status,
                             const std::string &) override {
        // Opens the window in which contact changes count as the synchronisation's. Every other
        // status closes it, a failure included, so contacts made before a failure are still
        // announced.
        if (status == talvio::FriendList::SyncStatus::Started) {
            mSyncing = true;
            return;
        }
        // The flag is copied and both are reset before the signal goes out, so a slot that starts
        // another synchronisation of the list finds a fresh state and its contacts are not mixed
        // with these.
        const bool made = mMade;
        mSyncing = mMade = false;
        if (made && mModel) Q_EMIT mModel->friendsCreated(list);
    }
    void onContactCreated(const std::shared_ptr<talvio::FriendList> &,
                          const std::shared_ptr<talvio::Friend> &) override {
        // Only notes that something was made: a synchronisation that creates 200 contacts leads to
        // one friendsCreated when it ends, not to 200 signals.
        if (mSyncing) mMade = true;
    }
    void onContactUpdated(const std::shared_ptr<talvio::FriendList> &, const std::shared_ptr<talvio::Friend> &changed,
                          const std::shared_ptr<talvio::Friend> &) override {
        if (mSyncing && mModel && changed) Q_EMIT mModel->friendUpdated(changed);
    }
    void onContactDeleted(const std::shared_ptr<talvio::FriendList> &,
                          const std::shared_ptr<talvio::Friend> &gone) override {
        if (mSyncing && mModel && gone) Q_EMIT mModel->friendRemoved(gone);
    }

private:
    // A guarded pointer, since the friend list is given the relay as a shared pointer and may keep
    // it longer than the model lives. Once the model is destroyed this reads null and the relay
    // emits nothing.
    QPointer<CoreModel> mModel;
    bool mSyncing = false; // from the synchronisation's start to its outcome
    bool mMade = false;    // it made contacts
};
} // namespace

// The thread is taken as an argument but not made the QObject parent: an object with a parent
// cannot be moved to another thread. The listener stays null here because it needs a shared
// pointer to the finished object, which create supplies.
CoreModel::CoreModel(const QString &configPath, QThread *parent) : Listener(nullptr) {
    // The finished signal is emitted by the ending thread itself, when its event loop has already
    // stopped. As the model lives on that thread by then, the slot is called directly; a queued
    // call would find no loop left to run it.
    connect(parent, &QThread::finished, this, &CoreModel::onThreadFinished);
    mConfigPath = configPath;
    // From here on Qt messages go to the SIP core's log files; the console shows them only in verbose mode.
    mLogger = std::make_shared<LoggerModel>();
    mLogger->init();
    mLogger->moveToThread(parent);
    // An object can be pushed to another thread only from the one it lives on, so this belongs in
    // the constructor, on the creating thread. From here on queued slots and timers of the model
    // run on the given thread.
    moveToThread(parent);
}

CoreModel::~CoreModel() {
    // Stopping the tick only disarms the descriptor, so that a restart of the core uses it again;
    // it is closed here, at the end of the model. The test covers the fallback to a QTimer, where
    // no descriptor was obtained.
    if (mIterateTickFd >= 0) ::close(mIterateTickFd);
}

void CoreModel::startIterateTick() {
    // A periodic timer descriptor rather than a QTimer: the thread's event loop then waits on descriptors alone, with
    // no time-out armed and cancelled at each of its fifty waits a second, and an idle core costs less.
    if (!mIterateTick && !mIterateTimer) {
        // Created on the first call and reused by later ones, which only arm it again below.
        // Non-blocking, so that a read with no expiration pending returns at once instead of
        // holding up the SIP thread; close-on-exec, so that programs started from this one do not
        // inherit it.
        mIterateTickFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (mIterateTickFd >= 0) {
            mIterateTick = new QSocketNotifier(mIterateTickFd, QSocketNotifier::Read, this);
            mIterateTick->setObjectName(QStringLiteral("iterateTick"));
            connect(
                    mIterateTick, &QSocketNotifier::activated, mIterateTick,
                    [this]() {
                        // The read is what makes the descriptor unreadable again; without it the
                        // notifier would fire without pause. The count itself is not used: after a
                        // stall of 100 ms it holds about 5, and the core is still iterated once
                        // rather than five times in a row.
                        uint64_t expirations = 0;
                        (void)!::read(mIterateTickFd, &expirations, sizeof expirations);
                        if (mCore) mCore->iterate();
                    },
                    Qt::DirectConnection);
        } else {
            qWarning().noquote() << log().arg("No timer descriptor: the SIP core is iterated by a QTimer");
            // The fallback keeps the same 20 ms pace and the same object name, so whatever looks
            // the tick up by its name finds it in both cases. Of the two, a model has either the
            // notifier or the timer, as the test above creates one only when neither exists.
            mIterateTimer = new QTimer(this);
            mIterateTimer->setObjectName(QStringLiteral("iterateTick"));
            mIterateTimer->setInterval(20);
            connect(
                    mIterateTimer, &QTimer::timeout, mIterateTimer,
                    [this]() {
                        if (mCore) mCore->iterate();
                    },
                    Qt::DirectConnection);
        }
    }
    if (mIterateTick) {
        itimerspec every20ms{};
        // 20 * 1000 * 1000 ns is 20 ms, thus fifty ticks a second. The interval gives the
        // repetition and it_value the first expiry; both are needed, since a zero it_value disarms
        // the timer and a zero interval would make it fire once.
        every20ms.it_interval.tv_nsec = 20 * 1000 * 1000;
        every20ms.it_value.tv_nsec = 20 * 1000 * 1000;
        ::timerfd_settime(mIterateTickFd, 0, &every20ms, nullptr);
        mIterateTick->setEnabled(true);
    }
    if (mIterateTimer) mIterateTimer->start();
}

void CoreModel::stopIterateTick() {
    if (mIterateTick) {
        // An all-zero setting disarms the timer. The notifier is disabled as well, so an
        // expiration that is already pending on the descriptor does not iterate a core that is
        // being stopped.
        const itimerspec disarmed{};
        ::timerfd_settime(mIterateTickFd, 0, &disarmed, nullptr);
        mIterateTick->setEnabled(false);
    }
    if (mIterateTimer) mIterateTimer->stop();
}

std::shared_ptr<CoreModel> CoreModel::create(const QString &configPath, QThread *parent) {
    QMutexLocker locker(&gInstanceMutex);
    // A second call returns the existing model and ignores both arguments, whatever path or thread
    // they name. A new model can be made only after onThreadFinished has cleared the pointer.
    if (gCoreModel) return gCoreModel;
    auto model = std::make_shared<CoreModel>(configPath, parent);
    // The thread checks of the whole program compare with the thread the model lives on.
    Thread::setTalvioThread(parent);
    // Needs the shared pointer that make_shared has just returned, which is why it is not done in
    // the constructor. The model is published in gCoreModel only afterwards, so no caller of
    // getInstance meets one without its listener.
    model->setListener(std::shared_ptr<talvio::CoreListener>(model));
    gCoreModel = model;
    return model;
}

std::shared_ptr<CoreModel> CoreModel::getInstance() {
    QMutexLocker locker(&gInstanceMutex);
    // Null before create and again once the model's thread has finished, so callers have to test
    // the result, as the delayed callbacks in this code do.
    return gCoreModel;
}

std::shared_ptr<talvio::Core> CoreModel::getCore() {
    Thread::mustBeInTalvioThread(sFunctionName);
    // Null before the first successful creation of a core, after stop, and while a restart is
    // between the two. Callers hold a shared pointer, so a core they fetched stays valid as an
    // object even if the model lets go of it meanwhile.
    return mCore;
}

std::shared_ptr<LoggerModel> CoreModel::getLogger() {
    Thread::mustBeInTalvioThread(sFunctionName);
    return mLogger;
}

QString CoreModel::getConfigFilePath(const QString &configPath) { return Paths::getConfigFilePath(configPath, true); }

// The package's factory settings, when it ships them (none: the SIP core's own defaults, without a word).
QString CoreModel::getFactoryConfigFilePath() {
    const QString path = Paths::getFactoryConfigFilePath();
    return QFileInfo(path).isFile() ? path : QString();
}

// -----------------------------------------------------------------------------
// Start and stop.
// -----------------------------------------------------------------------------

void CoreModel::setFactoryPaths() {
    auto factory = talvio::Factory::get();
    // Logs one path and hands it to the given setter. The setter is a generic parameter because
    // each call passes its own lambda, which wraps a different member function of the factory.
    auto setPath = [this](const char *name, const QString &path, auto setter) {
        qInfo().noquote() << QStringLiteral("[CoreModel] Set `%1` factory path: `%2`").arg(name, path);
        setter(BaseUtils::toCoreString(path));
    };
    setPath("Msplugins", Paths::getPackageMsPluginsDirPath(),
            [&](const std::string &p) { factory->setMspluginsDir(p); });
    setPath("TopResources", Paths::getPackageTopDirPath(),
            [&](const std::string &p) { factory->setTopResourcesDir(p); });
    setPath("Data", Paths::getAppLocalDirPath(), [&](const std::string &p) { factory->setDataDir(p); });
    // This is the default download folder. setDownloadPath replaces it with the folder from the
    // user's settings, so a later call of setFactoryPaths, which every start makes, puts the
    // default back until setDownloadPath runs again.
    setPath("Download", Paths::getFilesDirPath(), [&](const std::string &p) { factory->setDownloadDir(p); });
    setPath("Config", Paths::getAppConfigDirPath(true), [&](const std::string &p) { factory->setConfigDir(p); });
}

// Returns false in two different situations. When no core can be created, it leaves at once: mCore
// is untouched and no tick is started. When the core exists but does not start, only the migration
// is skipped: the core is kept, paths are set and iteration begins, so a caller that gets false
// still has to call stop to undo it.
bool CoreModel::start() {
    Thread::mustBeInTalvioThread(sFunctionName);
    setFactoryPaths();
    const QString configPath = getConfigFilePath(mConfigPath);
    std::shared_ptr<talvio::Core> core;
    // Creation can fail by an exception or by a null result. The exception is only logged here;
    // core then stays null and the test below handles both ways alike.
    try {
        core = talvio::Factory::get()->createCore(BaseUtils::toCoreString(configPath),
                                                  BaseUtils::toCoreString(getFactoryConfigFilePath()), nullptr);
    } catch (const std::exception &e) {
        qCritical().noquote() << log().arg(QStringLiteral("Cannot create the SIP core from `%1`: %2")
                                                   .arg(configPath, QString::fromUtf8(e.what())));
    }
    if (!core) {
        qCritical().noquote() << log().arg(
                QStringLiteral("The SIP core could not be created from `%1`.").arg(configPath));
        return false;
    }
    // Comes before the credential is armed further down, because arming reads the password through
    // getProvisioningPassword: a password found in the configuration file must already be in
    // memory by then. mCore is not set yet, hence the core as an argument.
    moveProvisioningPasswordToSecretStore(core);
    mCore = core;
    // At an end that cannot wait for this thread, the configuration is written from the guard's (the configuration
    // takes its own lock; the database keeps what each statement wrote).
    if (mConfigSaver) termination::removeSaver(mConfigSaver);
    // The saver holds the configuration weakly, so it does not keep it alive after the core is
    // gone; it then finds nothing and does nothing. A configuration without a file path is skipped
    // too. The identifier is kept so that stop, or the next start, can remove the saver; 0 means
    // none is registered.
    mConfigSaver = termination::addSaver([config = std::weak_ptr<talvio::Config>(core->getConfig())]() {
        auto held = config.lock();
        if (held && !held->getPath().empty()) held->sync();
    });
    mCallPresence = TalvioEnums::Presence::Undefined;
    setMonitor(mCore);

    // All of this precedes mCore->start(), because the core fetches its provisioning document
    // while it starts: a header or a list of kept entries set later would miss that fetch. For an
    // address that is not http or https with a host, nothing is armed, though the host may still
    // be filled in for the log line below.
    QString host;
    const QUrl provisioningUrl(BaseUtils::fromCoreString(mCore->getProvisioningUri()));
    if (isProvisioningUrl(provisioningUrl, host) && isProvisioningCredentialHost(mCore->getConfig(), host)) {
        armProvisioningCredential(provisioningUrl, host);
        if (mProvisioningAuthenticationEnabled)
            qInfo().noquote() << log().arg("Prepared startup Basic authorization header for remote provisioning");
    }
    // The document of another host than the credential's (a link to it) gives the rest of the configuration, not
    // where the credential goes: it would get it at the next start.
    if (!mCore->getProvisioningUri().empty() && !mayDirectProvisioningCredential(mCore->getConfig(), provisioningUrl)) {
        // Hands the core the entries that a document from elsewhere must leave as they are. For
        // example, with the credential kept for a.test and the address on b.test, the document may
        // change other settings, but not the domain, host, user name or password of the
        // credential.
        mCore->setProvisioningKeptEntries(provisioningCredentialEntries());
        qInfo().noquote() << log().arg("The provisioning document of this address does not change where the "
                                       "provisioning credential goes:")
                          << (host.isEmpty() ? QStringLiteral("a file") : host);
    } else {
        mCore->setProvisioningKeptEntries({});
    }

    mCore->usePreviewWindow(true);
    mCore->enableVideoPreview(false);
    mCore->setUserAgent(BaseUtils::toCoreString(CoreSettings::computeUserAgent(mCore->getConfig())), "5.5.9");
    // A result of 0 means success. The migration runs only on a core that started, while the steps
    // after it run in either case.
    const bool started = mCore->start() == 0;
    if (!started)
        qWarning().noquote() << log().arg("The SIP core did not start.");
    else
        migrate();
    setPathsAfterStart();
    // Directory contacts kept from an earlier run do not survive a restart when the setting says so.
    if (CoreSettings::clearLocalLdapFriendsUponStartup(mCore->getConfig())) {
        if (auto ldapFriends = mCore->getFriendListByName("ldap_friends")) mCore->removeFriendList(ldapFriends);
    }
    mCore->enableFriendListSubscription(true);

    startIterateTick();
    // Beside the timer (which drives the stack's own timers): the core is iterated as soon as it has work.
    if (mWakeupNotifier && mWakeupNotifier->socket() != mCore->getWakeupFd()) {
        // A restarted core may come with another wake-up descriptor. A notifier watches the one it
        // was made with, so it is replaced when they differ; otherwise the old one is kept and
        // merely enabled.
        delete mWakeupNotifier;
        mWakeupNotifier = nullptr;
    }
    // A negative descriptor means the core offers none; the 20 ms tick then drives it alone. The
    // notifier is its own connection context, so deleting it also ends the connection.
    if (!mWakeupNotifier && mCore->getWakeupFd() >= 0) {
        mWakeupNotifier = new QSocketNotifier(mCore->getWakeupFd(), QSocketNotifier::Read, this);
        connect(
                mWakeupNotifier, &QSocketNotifier::activated, mWakeupNotifier,
                [this]() {
                    if (mCore) mCore->iterate();
                },
                Qt::DirectConnection);
    }
    if (mWakeupNotifier) mWakeupNotifier->setEnabled(true);

    // The contact search of the whole application (address lookups in the directories).
    if (auto search = mCore->createMagicSearch()) {
        search->setLimitedSearch(true);
        // The previous search model leaves its search (on its own thread) before it is released.
        if (mMagicSearch) Q_EMIT mMagicSearch->removeListener();
        mMagicSearch = createMagicSearchModel(search);
        // The two-argument constructor makes a listener pointer that shares ownership with
        // mMagicSearch, so the search model lives as long as either holder needs it.
        mMagicSearch->setListener(std::shared_ptr<talvio::MagicSearchListener>(mMagicSearch, mMagicSearch.get()));
        // The signal carries the text of the last search, not its results. The model is read when
        // the signal arrives rather than captured, so the connection does not hold a reference to
        // the search model that would keep it alive.
        connect(mMagicSearch.get(), &MagicSearchModel::searchResultsReceived, this,
                [this]() { Q_EMIT magicSearchResultReceived(mMagicSearch ? mMagicSearch->mLastSearch : QString()); });
    }
    return started;
}

void CoreModel::stop() {
    Thread::mustBeInTalvioThread(sFunctionName);
    // Both sources of iteration go first, so nothing iterates the core while it shuts down or
    // after it is gone. mCore is cleared last: slots that the stop triggers still find a core
    // through getCore.
    stopIterateTick();
    if (mWakeupNotifier) {
        // The descriptor goes with the core.
        delete mWakeupNotifier;
        mWakeupNotifier = nullptr;
    }
    if (mCore && mCore->getGlobalState() != talvio::GlobalState::Off) mCore->stop();
    // The saver stays registered until the core has stopped, so a forced end during the stop still
    // writes the configuration. The exchange sets the identifier to 0 in the same step, which
    // keeps the next start from removing a saver that no longer exists.
    if (mConfigSaver) termination::removeSaver(std::exchange(mConfigSaver, 0));
    setMonitor(nullptr);
    mCore = nullptr;
}

void CoreModel::onThreadFinished() {
    // Covers a thread that ends without stop having been called: a core still running is stopped
    // here, on its own thread. The global thread pointer is cleared only if it still names this
    // thread, so a thread registered since is left alone.
    if (mCore && mCore->getGlobalState() == talvio::GlobalState::On) mCore->stop();
    if (Thread::getTalvioThread() == thread()) Thread::setTalvioThread(nullptr);
    QMutexLocker locker(&gInstanceMutex);
    gCoreModel = nullptr;
}

void CoreModel::setPathsAfterStart() {
    // Zrtp secrets and user certificates follow one rule: a configured path that exists is kept,
    // while an empty or missing one is replaced by the program's default. The values are read back
    // from the core for the log, so it shows what is really in use.
    const QString zrtp = BaseUtils::fromCoreString(mCore->getZrtpSecretsFile());
    if (zrtp.isEmpty() || !Paths::filePathExists(zrtp, true))
        mCore->setZrtpSecretsFile(BaseUtils::toCoreString(Paths::getZrtpSecretsFilePath()));
    qInfo().noquote() << "[CoreModel] Using ZrtpSecrets path : " +
                                 BaseUtils::fromCoreString(mCore->getZrtpSecretsFile());

    const QString certificates = BaseUtils::fromCoreString(mCore->getUserCertificatesPath());
    if (certificates.isEmpty() || !Paths::filePathExists(certificates, true))
        mCore->setUserCertificatesPath(BaseUtils::toCoreString(Paths::getUserCertificatesDirPath()));
    qInfo().noquote() << "[CoreModel] Using UserCertificate path : " +
                                 BaseUtils::fromCoreString(mCore->getUserCertificatesPath());

    // The root certificate file follows another rule than the two paths above. A configured file
    // that exists and is not the packaged one is the user's choice and stays. One that is missing,
    // for example because the package has moved, or that is the packaged one, is set anew from the
    // present location of the package.
    const QString rootCa = BaseUtils::fromCoreString(mCore->getRootCa());
    const QString packaged = Paths::getRootCaFilePath();
    qDebug().noquote() << "[CoreModel] Getting rootCa paths: " + rootCa + " VS " + packaged;
    if (!Paths::filePathExists(rootCa, false) || Paths::isSameFilePath(rootCa, packaged)) {
        // Only a file that is there overrides the system's authorities: without a packaged one, none is named and
        // the system's store is used.
        const QString reset = Paths::filePathExists(packaged, false) ? packaged : QString();
        qInfo().noquote() << "[CoreModel] Reset rootCa path to: " + reset;
        mCore->setRootCa(BaseUtils::toCoreString(reset));
    }
    qInfo().noquote() << "[CoreModel] Using RootCa path : " + BaseUtils::fromCoreString(mCore->getRootCa());
}

void CoreModel::setDownloadPath() {
    Thread::mustBeInTalvioThread(sFunctionName);
    // Missing settings and an empty folder setting lead to the same default. The separator is
    // added only when absent, so /data/in becomes /data/in/ and /data/in/ stays as it is.
    auto settings = CoreSettings::get();
    QString folder = settings ? settings->getDownloadFolder() : QString();
    if (folder.isEmpty()) folder = Paths::getFilesDirPath();
    if (!folder.endsWith(QDir::separator())) folder.append(QDir::separator());
    qInfo().noquote() << QStringLiteral("[CoreModel] Set `%1` factory path: `%2`").arg("Download", folder);
    talvio::Factory::get()->setDownloadDir(BaseUtils::toCoreString(folder));
}

// -----------------------------------------------------------------------------
// Remote provisioning.
// -----------------------------------------------------------------------------

QString CoreModel::getProvisioningUsername(const std::shared_ptr<talvio::Core> &core) {
    // Empty for a null core, a core without configuration and a missing entry alike. An empty name
    // is how the callers recognise that no credential is configured, in which case none is armed.
    auto config = core ? core->getConfig() : nullptr;
    return config ? BaseUtils::fromCoreString(config->getString(CoreSettings::AppSection, "provisioning_username", ""))
                  : QString();
}

QString CoreModel::getProvisioningCredentialHost(const std::shared_ptr<talvio::Config> &config) {
    if (!config) return {};
    // Presence decides, not the value: an entry that is there but empty returns an empty host and
    // does not fall through to the address. The value is trimmed and lower-cased to match the form
    // isProvisioningUrl gives a host.
    if (config->hasEntry(CoreSettings::AppSection, CredentialHostKey))
        return BaseUtils::fromCoreString(config->getString(CoreSettings::AppSection, CredentialHostKey, ""))
                .trimmed()
                .toLower();
    QString host;
    // Called for the host it writes; the verdict is not needed here, as an address without a host,
    // such as a file, leaves the host empty.
    isProvisioningUrl(QUrl(BaseUtils::fromCoreString(config->getString("misc", "config-uri", ""))), host);
    return host;
}

namespace {
QString provisioningDomainOf(const std::shared_ptr<talvio::Config> &config) {
    return BaseUtils::fromCoreString(config->getString(CoreSettings::AppSection, "provisioning_domain", ""))
            .trimmed()
            .toLower();
}

bool inProvisioningDomain(const std::shared_ptr<talvio::Config> &config, const QString &host) {
    const QString domain = provisioningDomainOf(config);
    // The dot before the domain makes the match stop at a label. With the domain abc.test, the
    // hosts abc.test and x.abc.test match while xabc.test does not, though it ends with the same
    // letters. An empty domain matches nothing; without that test every host ending in a dot would
    // pass.
    return !domain.isEmpty() && !host.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

// Nothing says yet where the credential goes: no domain, no host kept, no provisioning address of a host.
bool noProvisioningCredentialHost(const std::shared_ptr<talvio::Config> &config) {
    // A kept entry counts even when it is empty. That empty entry stands for the domain alone, so
    // if the domain setting is removed later, the next address is not mistaken for a first one and
    // gets no credential.
    return provisioningDomainOf(config).isEmpty() && !config->hasEntry(CoreSettings::AppSection, CredentialHostKey) &&
           CoreModel::getProvisioningCredentialHost(config).isEmpty();
}
} // namespace

bool CoreModel::isProvisioningCredentialHost(const std::shared_ptr<talvio::Config> &config, const QString &host) {
    // The host is expected in lower case, as isProvisioningUrl returns it. Three ways lead to a
    // yes, in this order: it lies in the domain, nothing names a host yet, or it equals the
    // credential's host. A host kept from before still matches when a domain is set and the host
    // lies outside it.
    if (!config || host.isEmpty()) return false;
    if (inProvisioningDomain(config, host)) return true;
    // Before anything names a host (the first sign-in), the first address names it. A domain names where it goes:
    // an address outside it is not taken for the first one.
    if (noProvisioningCredentialHost(config)) return true;
    return host == getProvisioningCredentialHost(config);
}

void CoreModel::keepProvisioningCredentialHost(const std::shared_ptr<talvio::Config> &config, const QString &given,
                                               const QString &host) {
    if (!config) return;
    // The argument given is the credential's host before the address changed, host that of the new
    // address. Example: the address moves from a.test to b.test with no entry, so a.test is
    // written down and b.test gets nothing. When the address returns to a.test, the entry is
    // removed, since the address names the right host again. A third host in between changes
    // nothing, as the entry is already there.
    const bool kept = config->hasEntry(CoreSettings::AppSection, CredentialHostKey);
    if (given.isEmpty() && !kept) {
        // The first address names the host, unless the domain names where the credential goes and the address is
        // outside it: then the domain alone.
        if (provisioningDomainOf(config).isEmpty() || inProvisioningDomain(config, host)) return;
        // An empty entry rather than none: without it, getProvisioningCredentialHost would derive
        // the host from the new address, and a host outside the domain would become the
        // credential's.
        config->setString(CoreSettings::AppSection, CredentialHostKey, "");
        return;
    }
    if (host == given)
        config->cleanEntry(CoreSettings::AppSection, CredentialHostKey);
    else if (!kept)
        config->setString(CoreSettings::AppSection, CredentialHostKey, BaseUtils::toCoreString(given));
}

std::vector<std::pair<std::string, std::string>> CoreModel::provisioningCredentialEntries() {
    // These are the settings that hold the credential or steer where it goes. A new setting that
    // has a say in either belongs in this list too, otherwise a document from another host could
    // change it.
    const std::string app = CoreSettings::AppSection;
    return {{app, "provisioning_domain"},
            {app, CredentialHostKey},
            {app, "provisioning_username"},
            {app, "provisioning_password"},
            {app, "service_domain"}};
}

bool CoreModel::mayDirectProvisioningCredential(const std::shared_ptr<talvio::Config> &config, const QUrl &url) {
    if (!config) return false;
    QString host;
    // For an http or https address the question is the same as whether its host may have the
    // credential. The answer is no without a configuration, so the entries then stay protected.
    if (isProvisioningUrl(url, host)) return isProvisioningCredentialHost(config, host);
    // A file, which no credential goes with: only while the credential goes nowhere yet (a first setup).
    return noProvisioningCredentialHost(config);
}

QString CoreModel::getProvisioningPassword() const {
    // The password is written by the answer of the secret store as well as by the start on the SIP
    // thread, hence the lock. It is empty until one of them has supplied it.
    QMutexLocker locker(&mProvisioningPasswordMutex);
    return mProvisioningPassword;
}

void CoreModel::loadProvisioningPassword(QObject *context, std::function<void()> done) {
    // Both the timer and the answer of the store call finish, and the shared function makes sure
    // that done runs once. If the store answers after 5 seconds, done has already run at 3
    // seconds; the password is still taken, but done is not called again. The holder has no lock,
    // so both calls have to come on the same thread, that of the context.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    auto finish = [once]() {
        if (!*once) return;
        // The function is moved out and the holder emptied before the call, so a second finish,
        // even one reached from inside done, finds nothing to run. The explicit null is needed
        // because a moved-from std::function is not guaranteed to be empty.
        auto call = std::move(*once);
        *once = nullptr;
        call();
    };
    // A secret store that does not answer delays the start this long at most; the core starts without the password.
    QTimer::singleShot(SecretStoreWaitMs, context, finish);
    platform::secrets::read(QString::fromLatin1(ProvisioningPasswordKey), context,
                            [this, finish](platform::secrets::ReadStatus status, const QByteArray &secret) {
                                // Any status but Failed replaces the password, even with an empty
                                // one. A failure leaves what is in memory, for instance a password
                                // that came from the configuration file.
                                if (status != platform::secrets::ReadStatus::Failed) {
                                    QMutexLocker locker(&mProvisioningPasswordMutex);
                                    mProvisioningPassword = QString::fromUtf8(secret);
                                }
                                finish();
                            });
}

void CoreModel::moveProvisioningPasswordToSecretStore(const std::shared_ptr<talvio::Core> &core) {
    auto config = core->getConfig();
    const std::string inFile = config ? config->getString(CoreSettings::AppSection, "provisioning_password", "") : "";
    // The usual case: nothing in the file, so the password loaded from the secret store stays in
    // force and nothing is written.
    if (inFile.empty()) return;
    // A password left in the configuration file by an older version or a deployment is used, and moved to the secret
    // store (which answers on the GUI thread); it leaves the file once the store has it.
    {
        QMutexLocker locker(&mProvisioningPasswordMutex);
        mProvisioningPassword = BaseUtils::fromCoreString(inFile);
    }
    // The work crosses threads twice: from the SIP thread to the application's for the write, then
    // back to the model's thread for the configuration. The password is captured by value, because
    // this function has long returned when the later steps run.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [inFile]() {
        platform::secrets::write(
                QString::fromLatin1(ProvisioningPasswordKey), QByteArray::fromStdString(inFile),
                QCoreApplication::instance(), [inFile](bool written) {
                    auto model = CoreModel::getInstance();
                    if (!written || !model) return;
                    QMetaObject::invokeMethod(model.get(), [model, inFile]() {
                        // The core is looked up again, since it may have been restarted or stopped
                        // while the store was writing. The entry is removed only if it still holds
                        // the very password that was stored; one that a provisioning document or a
                        // deployment has set meanwhile stays for the next start to move.
                        auto config = model->mCore ? model->mCore->getConfig() : nullptr;
                        if (!config ||
                            config->getString(CoreSettings::AppSection, "provisioning_password", "") != inFile)
                            return;
                        config->cleanEntry(CoreSettings::AppSection, "provisioning_password");
                        if (CoreSettings::writeFile(config))
                            qInfo().noquote()
                                    << model->log().arg("Moved the provisioning password to the secret store");
                        else
                            qWarning().noquote() << model->log().arg(
                                    "The provisioning password is in the secret store, but the configuration file "
                                    "still holds it: it could not be written (it goes with the next write of the "
                                    "file)");
                    });
                });
    });
}

void CoreModel::setProvisioningAuthorizationHeader(const std::shared_ptr<talvio::Core> &core) {
    if (!core) return;
    const QString credential = getProvisioningUsername(core) + ":" + getProvisioningPassword();
    // Existing headers are cleared first, so repeated arming does not pile up several
    // Authorization headers, one of them with an old password. The credential is encoded as name,
    // colon, password in UTF-8 and then Base64, as the Basic scheme asks.
    core->clearProvisioningHeaders();
    core->addProvisioningHeader("Authorization", "Basic " + credential.toUtf8().toBase64().toStdString());
}

void CoreModel::armProvisioningCredential(const QUrl &url, const QString &host) {
    // The caller must already have checked that the host may have the credential; nothing here
    // repeats that test. The enabled flag is lowered before the early returns, so a missing user
    // name or a plain http address leaves authentication off, and callers read the flag to learn
    // the outcome.
    mProvisioningHost = host;
    setProperty("provisioningAuthenticationRetried", false);
    mProvisioningAuthenticationEnabled = false;
    // Without a configured credential there is nothing to supply; over plain http it would travel in the clear.
    if (getProvisioningUsername(mCore).isEmpty()) return;
    if (url.scheme().toLower() != "https") {
        qWarning().noquote() << log().arg("The provisioning credential is only sent over https.");
        return;
    }
    mProvisioningAuthenticationEnabled = true;
    setProvisioningAuthorizationHeader(mCore);
    // The header above goes out with the first request, unasked. The same credential is also
    // registered with the core, bound to the realm and the host, for a server that sends a
    // challenge instead of accepting the header.
    const std::string username = BaseUtils::toCoreString(getProvisioningUsername(mCore));
    auto authInfo = talvio::Factory::get()->createAuthInfo(
            username, username, BaseUtils::toCoreString(getProvisioningPassword()), "", ProvisioningRealm,
            BaseUtils::toCoreString(mProvisioningHost));
    if (authInfo) mCore->addAuthInfo(authInfo);
}

bool CoreModel::saveAppliedConfiguration() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto config = mCore ? mCore->getConfig() : nullptr;
    if (!config) return false;
    // Only a failed write is announced, with the path of the file; a missing core or configuration
    // just returns false. The settings stay in force in the running core in both cases.
    if (CoreSettings::writeFile(config)) return true;
    Q_EMIT appliedNotSaved(BaseUtils::fromCoreString(config->getPath()));
    return false;
}

bool CoreModel::setFetchConfig(QString path) {
    qDebug().noquote() << "setFetchConfig requested";
    if (!path.isEmpty() && mCore) {
        // Turns backslashes into slashes before parsing, so a path written with them is read as a
        // URL path.
        path.replace('\\', '/');
        QUrl url(path, QUrl::TolerantMode);
        // A remote document can change every setting: over https only, as the later refreshes fetch it.
        if (url.scheme().toLower() == QLatin1String("http")) {
            qWarning().noquote() << log().arg("Remote provisioning over plain http is refused:") << url.host();
            Q_EMIT fetchConfigFailed(tr("fetching_config_plain_http_error_message"));
            return false;
        }
        QString host;
        // The result covers http and https, but http has been refused above, so here it means an
        // https address with a host. A file is not eligible and goes on without a credential.
        const bool eligible = isProvisioningUrl(url, host);
        // A document asked for anew gets its own authenticated retry.
        mProvisioningRetriedUri.clear();
        // Everything left from an earlier address is reset before the credential is considered
        // again: host, flag, retry mark and headers. Without clearing the headers, an address that
        // may not have the credential would inherit the one prepared for the previous address.
        mProvisioningHost = host;
        mProvisioningAuthenticationEnabled = false;
        setProperty("provisioningAuthenticationRetried", false);
        mCore->clearProvisioningHeaders();
        auto config = mCore->getConfig();
        // A link names any host it likes: the credential goes only to the host it was given with.
        if (eligible && isProvisioningCredentialHost(config, host)) {
            armProvisioningCredential(url, host);
            if (mProvisioningAuthenticationEnabled)
                qInfo().noquote() << log().arg("Prepared Basic authorization header for remote provisioning");
        } else if (eligible && !getProvisioningUsername(mCore).isEmpty()) {
            qWarning().noquote() << log().arg("The provisioning credential is not sent to the host of this link:")
                                 << host;
        }
        // What follows up to the write is kept for going back if the configuration file cannot be
        // written. Presence and value of the host entry are saved separately, because an empty
        // entry and an absent one mean different things and must be restored as such.
        const std::string previousUri = mCore->getProvisioningUri();
        const bool hadCredentialHost = config->hasEntry(CoreSettings::AppSection, CredentialHostKey);
        const std::string previousCredentialHost = config->getString(CoreSettings::AppSection, CredentialHostKey, "");
        // Has to be read before the address changes: with no entry kept, the credential's host is
        // derived from the stored address, and afterwards that would already be the new one.
        const QString credentialHost = getProvisioningCredentialHost(config);
        if (mCore->setProvisioningUri(url.toEncoded(QUrl::FullyEncoded).toStdString()) == 0) {
            // The host the credential was given with outlives an address of another host.
            keepProvisioningCredentialHost(config, credentialHost, host);
            // The restart reads the configuration file again: an address that is not in it would not be fetched.
            if (!CoreSettings::writeFile(config)) {
                // Address and host entry go back together, so the configuration in memory matches
                // the file again and a later write does not bring in an address the user was told
                // had failed. No restart is asked for.
                mCore->setProvisioningUri(previousUri);
                if (hadCredentialHost)
                    config->setString(CoreSettings::AppSection, CredentialHostKey, previousCredentialHost);
                else
                    config->cleanEntry(CoreSettings::AppSection, CredentialHostKey);
                Q_EMIT fetchConfigFailed(tr("fetching_config_not_saved_error_message")
                                                 .arg(BaseUtils::fromCoreString(mCore->getConfig()->getPath())));
                return false;
            }
            // Nothing is fetched here. The start that follows reads the address from the file,
            // decides anew about the credential and lets the core fetch the document.
            Q_EMIT requestRestart();
            return true;
        }
    }
    // Reached with an empty path, without a core, or when the core does not accept the address.
    // These cases emit no fetchConfigFailed; the caller learns of them by the return value alone.
    qWarning().noquote() << "Remote provisionning cannot be retrieved. Command have been cleaned";
    return false;
}

QString CoreModel::resolveFetchConfigPath(QString path, bool &failed) {
    failed = false;
    if (path.isEmpty()) return path;
    // A text without a scheme counts as relative, even an absolute file path. It is looked for as
    // given, which for a bare name means the working directory, and then under the configuration
    // directory; the first file found wins. A text with a scheme is returned unchanged and not
    // checked for existence.
    if (QUrl(path).isRelative()) {
        QString resolved;
        QFileInfo info(path);
        if (info.isFile())
            resolved = info.absoluteFilePath();
        else {
            QFileInfo inConfigDir(Paths::getConfigDirPath(false) + path);
            if (inConfigDir.isFile()) resolved = inConfigDir.absoluteFilePath();
        }
        path = resolved.isEmpty() ? QString() : "file://" + QDir::toNativeSeparators(resolved);
    }
    if (path.isEmpty()) {
        qWarning().noquote() << "Remote provisioning path cannot be retrieved. Command have been cleaned";
        failed = true;
    }
    return path;
}

void CoreModel::handleFetchConfig(QString path, bool askForConfirmation) {
    bool failed = false;
    const QString resolved = resolveFetchConfigPath(path, failed);
    // Both tests are needed: an empty input comes back empty without being marked as failed.
    if (failed || resolved.isEmpty()) {
        qWarning().noquote() << log().arg("Could not get file path for fetching config");
        Q_EMIT fetchConfigFailed(tr("fetching_config_empty_path_failure_error_message"));
        return;
    }
    if (mCore && mCore->getGlobalState() == talvio::GlobalState::On) {
        Q_EMIT requestFetchConfig(resolved, askForConfirmation);
        return;
    }
    // The connection serves one state change and is removed before the handler runs, so the
    // handler can connect again. If the core goes through a starting state first, the call waits
    // once more and goes ahead at On. The resolved path has a scheme by then and passes the second
    // resolution unchanged. A request delayed in this way asks for confirmation, whatever the
    // first caller chose.
    connect(
            this, &CoreModel::globalStateChanged, this, [this, resolved]() { handleFetchConfig(resolved, true); },
            Qt::SingleShotConnection);
}

void CoreModel::refreshOidcRemainingTime() {
    Thread::mustBeInTalvioThread(sFunctionName);
    for (auto it = mOpenIdConnections.cbegin(); it != mOpenIdConnections.cend(); ++it) {
        OpenIdSignIn *connection = it.value();
        // Sign-ins whose timer is not running are left out. With several running, the signal comes
        // once for each and does not say which one it belongs to.
        if (connection && connection->isTimerRunning())
            Q_EMIT oidcRemainingTimeBeforeTimeoutChanged(connection->getRemainingTime());
    }
}

// One OpenID Connect sign-in for a Bearer request, and only one at a time for an account and its server: another
// challenge while it runs (a second request of the same account) waits for it instead of opening the browser again.
// The entry goes when the sign-in finishes (it then deletes itself).
void CoreModel::startOpenIdConnection(const std::shared_ptr<talvio::AuthInfo> &authInfo) {
    const QString server = BaseUtils::fromCoreString(authInfo->getAuthorizationServer());
    const QString username = BaseUtils::fromCoreString(authInfo->getUsername());
    const QString realm = BaseUtils::fromCoreString(authInfo->getRealm());
    // The server is part of the key, so the same user and realm on two servers may sign in side by
    // side, while a second request to the same server finds the first one running.
    const QString key = username + "@" + realm + " " + server;
    if (mOpenIdConnections.value(key)) {
        qInfo().noquote() << log().arg("An OpenID Connect sign-in is already running for") << username + "@" + realm;
        return;
    }
    qDebug() << "onAuthenticationRequested for Bearer. Initialize OpenID connection for " << username + "@" + realm
             << " at " << server;
    auto connection = OpenIdSignIn::start(authInfo);
    if (!connection) {
        qWarning().noquote() << log().arg("No OpenID Connect sign-in is installed: Bearer request of") << username;
        Q_EMIT oidcRequestFailed(QStringLiteral("No OpenID Connect sign-in is available."));
        return;
    }
    mOpenIdConnections[key] = connection;
    connect(connection, &OpenIdSignIn::timeoutTimerStarted, this, [this]() {
        Thread::mustBeInTalvioThread(log().arg("OpenIdSignIn::timeoutTimerStarted relay"));
        Q_EMIT timeoutTimerStarted();
        qDebug() << "start refresh timer";
    });
    // A slot connected to oidcRequestFailed may cause the sign-in to be deleted before control
    // returns here. The guarded pointer then reads null and forceTimeout is not called on a dead
    // object.
    QPointer<OpenIdSignIn> guarded(connection);
    connect(connection, &OpenIdSignIn::requestFailed, this, [this, guarded](const QString &error) {
        Thread::mustBeInTalvioThread(log().arg("OpenIdSignIn::requestFailed relay"));
        qWarning().noquote() << log().arg("Request failed") << error;
        Q_EMIT oidcRequestFailed(error);
        if (guarded) guarded->forceTimeout();
    });
    connect(connection, &OpenIdSignIn::finished, this, [this, key, connection]() {
        Thread::mustBeInTalvioThread(log().arg("OpenIdSignIn::finished relay"));
        qInfo().noquote() << log().arg("Request finished");
        // Removes the entry only if it still belongs to this sign-in, so a late finish does not
        // drop a newer one registered under the same key.
        if (mOpenIdConnections.value(key) == connection) mOpenIdConnections.remove(key);
    });
    // start may have begun the timer already, before the relay above was connected; the signal
    // missed in that case is made up for here.
    if (connection->isTimerRunning()) Q_EMIT timeoutTimerStarted();
    connect(connection, &OpenIdSignIn::timeoutTimerStopped, this, [this]() { Q_EMIT timeoutTimerStopped(); });
    // The sign-in is the context object, so the connection ends with it and a later
    // forceOidcTimeout reaches only sign-ins that still exist.
    connect(this, &CoreModel::forceOidcTimeout, connection, [this, connection]() {
        qDebug().noquote() << log().arg("Force OIDC timeout");
        if (connection->isTimerRunning()) connection->forceTimeout();
    });
}

std::shared_ptr<talvio::FriendList> CoreModel::getFriendList(const std::string &listName) {
    auto core = getCore();
    if (!core) return nullptr;
    // Finds the list by name or creates it, so a name leads to one list however often it is asked
    // for. Has to run on the SIP thread, which getCore checks, and returns null without a running
    // core or when no list can be made.
    if (auto list = core->getFriendListByName(listName)) return list;
    auto list = core->createFriendList();
    if (!list) return nullptr;
    list->setDisplayName(listName);
    // Marks the directory contacts as a cache of the application before the list is added to the
    // core, so the core sees the type from the start. The name is the same one that start uses to
    // remove this list when the setting asks for it.
    if (listName == "ldap_friends") list->setType(talvio::FriendList::Type::ApplicationCache);
    core->addFriendList(list);
    return list;
}

std::shared_ptr<MagicSearchModel>
CoreModel::createMagicSearchModel(const std::shared_ptr<talvio::MagicSearch> &search) {
    // The lists are looked up on the running core of the moment: the search may outlive a restart of the core.
    auto model = BaseUtils::makeQObject_ptr<MagicSearchModel>(search, [](const std::string &listName) {
        auto coreModel = CoreModel::getInstance();
        return coreModel ? coreModel->getFriendList(listName) : nullptr;
    });
    // Both relays are direct, so the signal is passed on within the emission, on the thread that
    // emitted it, and followers are told before the search goes on.
    connect(model.get(), &MagicSearchModel::friendFound, this, &CoreModel::friendFoundBySearch, Qt::DirectConnection);
    connect(model.get(), &MagicSearchModel::friendAdded, this, &CoreModel::friendCreated, Qt::DirectConnection);
    return model;
}

void CoreModel::searchInMagicSearch(QString filter, int sourceFlags, TalvioEnums::MagicSearchAggregation aggregation,
                                    int maxResults) {
    // Without a search model, as before the first start, the request is dropped without a signal,
    // so a caller waiting for magicSearchResultReceived gets none.
    if (mMagicSearch) mMagicSearch->search(filter, sourceFlags, aggregation, maxResults);
}

CoreModel::ConfiguringReport CoreModel::getConfiguringReport() const {
    // Returns the whole report under one lock, so state, message and address flag belong to the
    // same event. Calling getConfiguringStatus and getConfiguringMessage one after the other may
    // mix two reports.
    QMutexLocker locker(&mConfiguringMutex);
    return mConfiguring;
}

std::optional<talvio::ConfiguringState> CoreModel::getConfiguringStatus() const {
    QMutexLocker locker(&mConfiguringMutex);
    // No value means that nothing has been reported yet, which a caller could not tell from the
    // state field alone.
    if (!mConfiguring.reported) return std::nullopt;
    return mConfiguring.status;
}

QString CoreModel::getConfiguringMessage() const {
    QMutexLocker locker(&mConfiguringMutex);
    return mConfiguring.message;
}

void CoreModel::recordConfiguringStatus(talvio::ConfiguringState status) {
    // Records a state without a callback from the core: the message and the plain http flag of an
    // earlier report are cleared so they do not stick to the new state. Unlike
    // onConfiguringStatus, it emits no signal and leaves the credential as it is.
    QMutexLocker locker(&mConfiguringMutex);
    mConfiguring.reported = true;
    mConfiguring.status = status;
    mConfiguring.message.clear();
    mConfiguring.plainHttpAddress = false;
}

// -----------------------------------------------------------------------------
// Core callbacks.
// -----------------------------------------------------------------------------

void CoreModel::onGlobalStateChanged(const std::shared_ptr<talvio::Core> &core, talvio::GlobalState state,
                                     const std::string &message) {
    Q_EMIT globalStateChanged(core, state, message);
}

void CoreModel::onAuthenticationRequested(const std::shared_ptr<talvio::Core> &core,
                                          const std::shared_ptr<talvio::AuthInfo> &authInfo,
                                          talvio::AuthMethod method) {
    // While a provisioning credential is armed, a Basic challenge or one for the provisioning
    // realm is examined here first. If it comes from the armed host it is answered and the
    // function returns, so authenticationRequested is not emitted. From another host it is logged
    // and passed on by the signal at the end, without the credential.
    if (mProvisioningAuthenticationEnabled && authInfo &&
        (method == talvio::AuthMethod::Basic ||
         QString::fromStdString(authInfo->getRealm()).compare(ProvisioningRealm, Qt::CaseInsensitive) == 0)) {
        const QString domain = BaseUtils::fromCoreString(authInfo->getDomain()).toLower();
        // Only a request of the provisioning host itself: a request naming no host gets nothing.
        if (!domain.isEmpty() && domain == mProvisioningHost) {
            const std::string username = BaseUtils::toCoreString(getProvisioningUsername(core));
            // The credential is filled into the request's own object, which is then registered
            // with the core. User name and user id are the same, and realm and domain are set to
            // the values that armProvisioningCredential uses.
            authInfo->setUsername(username);
            authInfo->setUserid(username);
            authInfo->setPassword(BaseUtils::toCoreString(getProvisioningPassword()));
            authInfo->setRealm(ProvisioningRealm);
            authInfo->setDomain(BaseUtils::toCoreString(mProvisioningHost));
            core->addAuthInfo(authInfo);
            qInfo().noquote() << log().arg("Supplied embedded Basic authentication for remote provisioning");
            const std::string uri = core->getProvisioningUri();
            // One retry per document: the restart that fetches it again arms the credential anew, and a server that
            // still refuses it must not restart the core for ever.
            if (!property("provisioningAuthenticationRetried").toBool() &&
                mProvisioningRetriedUri != BaseUtils::fromCoreString(uri)) {
                // Two marks are needed. The property is reset when the restarted core arms the
                // credential again, so it only stops repeated challenges within one run. The
                // remembered address survives the restart: a second refusal of the same document
                // finds it equal and schedules nothing. A success or a new setFetchConfig clears
                // it.
                setProperty("provisioningAuthenticationRetried", true);
                mProvisioningRetriedUri = BaseUtils::fromCoreString(uri);
                // During these 250 ms the core may be replaced or the address changed; the retry
                // is then pointless and dropped. The captured shared pointer keeps the old core's
                // object alive for the comparison.
                QTimer::singleShot(250, this, [this, core, uri]() {
                    if (uri.empty() || mCore != core || core->getProvisioningUri() != uri) return;
                    // The SIP core fetches its document when it starts (setting its address fetches nothing): the
                    // core starts again, and its start sends the credential it now has.
                    qInfo().noquote() << log().arg("Restarting the SIP core to fetch the provisioning document again");
                    Q_EMIT requestRestart();
                });
                qInfo().noquote() << log().arg("Scheduled authenticated remote-provisioning retry");
            }
            return;
        }
        qWarning().noquote() << log().arg("Rejected a Basic authentication request from a non-provisioning host");
    } else if (method == talvio::AuthMethod::Bearer) {
        // A Bearer challenge during provisioning opens no sign-in and emits no signal. At other
        // times the sign-in starts if the request names an authorization server, and
        // authenticationRequested is emitted besides.
        if (mProvisioningAuthenticationEnabled) {
            qWarning().noquote() << log().arg("Ignored Bearer authentication during remote provisioning");
            return;
        }
        if (authInfo && !authInfo->getAuthorizationServer().empty()) startOpenIdConnection(authInfo);
    }
    Q_EMIT authenticationRequested(core, authInfo, method);
}

void CoreModel::onCallLogUpdated(const std::shared_ptr<talvio::Core> &core,
                                 const std::shared_ptr<talvio::CallLog> &callLog) {
    // A missed call is one more unread notification.
    if (callLog && callLog->getStatus() == talvio::Call::Status::Missed) Q_EMIT unreadNotificationsChanged();
    Q_EMIT callLogUpdated(core, callLog);
}

void CoreModel::onConfiguringStatus(const std::shared_ptr<talvio::Core> &core, talvio::ConfiguringState status,
                                    const std::string &message) {
    // A stored address of plain http (an older version took such links; a file may have been written by hand) is
    // never fetched: the SIP core refuses it and starts on its configuration as it is.
    const QString stored = core ? BaseUtils::fromCoreString(core->getProvisioningUri()) : QString();
    const QUrl address(stored);
    const bool plainHttp =
            status == talvio::ConfiguringState::Failed && address.scheme().toLower() == QLatin1String("http");
    {
        // Stored before any signal is emitted, so a slot that calls getConfiguringReport finds
        // this event. The lock is released before the signals; otherwise such a slot on the same
        // thread would wait for itself.
        QMutexLocker locker(&mConfiguringMutex);
        mConfiguring.reported = true;
        mConfiguring.status = status;
        mConfiguring.message = BaseUtils::fromCoreString(message);
        mConfiguring.plainHttpAddress = plainHttp;
    }
    if (status == talvio::ConfiguringState::Successful) {
        mProvisioningRetriedUri.clear();
        // The document is in force; the configuration file may not have taken it, and then says so.
        saveAppliedConfiguration();
    }
    if (status == talvio::ConfiguringState::Successful || status == talvio::ConfiguringState::Failed) {
        // The fetch is over, so the host and the flag are withdrawn, and a later Basic challenge
        // no longer gets the provisioning credential by way of onAuthenticationRequested. The
        // remembered retry address is kept after a failure, as the limit of one retry depends on
        // it.
        mProvisioningAuthenticationEnabled = false;
        setProperty("provisioningAuthenticationRetried", false);
        mProvisioningHost.clear();
    }
    Q_EMIT configuringStatus(core, status, message);
    if (plainHttp) {
        qWarning().noquote()
                << log().arg("The provisioning address is plain http: not fetched, an https one is asked for")
                << address.host();
        Q_EMIT provisioningAddressRefused(stored);
    }
}

void CoreModel::onCallCreated(const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Call> &call) {
    Q_EMIT callCreated(call);
}

void CoreModel::onVersionUpdateCheckResultReceived(const std::shared_ptr<talvio::Core> &core,
                                                   talvio::VersionUpdateCheckResult result, const std::string &version,
                                                   const std::string &url) {
    Q_EMIT versionUpdateCheckResultReceived(core, result, version, url, mVersionCheckRequestedByUser);
}

void CoreModel::onFirstCallStarted(const std::shared_ptr<talvio::Core> &) { Q_EMIT firstCallStarted(); }

void CoreModel::onLastCallEnded(const std::shared_ptr<talvio::Core> &) { Q_EMIT lastCallEnded(); }

void CoreModel::onAudioDeviceChanged(const std::shared_ptr<talvio::Core> &core,
                                     const std::shared_ptr<talvio::AudioDevice> &device) {
    Q_EMIT audioDeviceChanged(core, device);
}

void CoreModel::onAudioDevicesListUpdated(const std::shared_ptr<talvio::Core> &core) {
    Q_EMIT audioDevicesListUpdated(core);
}

void CoreModel::onAccountRegistrationStateChanged(const std::shared_ptr<talvio::Core> &core,
                                                  const std::shared_ptr<talvio::Account> &account,
                                                  talvio::RegistrationState state, const std::string &message) {
    Q_EMIT accountRegistrationStateChanged(core, account, state, message);
}

void CoreModel::onDefaultAccountChanged(const std::shared_ptr<talvio::Core> &core,
                                        const std::shared_ptr<talvio::Account> &account) {
    Q_EMIT defaultAccountChanged(core, account);
}

void CoreModel::onAccountAdded(const std::shared_ptr<talvio::Core> &core,
                               const std::shared_ptr<talvio::Account> &account) {
    Q_EMIT accountAdded(core, account);
}

void CoreModel::onAccountRemoved(const std::shared_ptr<talvio::Core> &core,
                                 const std::shared_ptr<talvio::Account> &account) {
    // When the removal leaves no default account, the first remaining one takes its place, before
    // the signal, so followers already see the new default. With no account left, none is set.
    if (!core->getDefaultAccount()) {
        auto accounts = core->getAccountList();
        if (!accounts.empty()) core->setDefaultAccount(accounts.front());
    }
    Q_EMIT accountRemoved(core, account);
}

void CoreModel::onConferenceInfoReceived(const std::shared_ptr<talvio::Core> &core,
                                         const std::shared_ptr<const talvio::ConferenceInfo> &conferenceInfo) {
    Q_EMIT conferenceInfoReceived(core, conferenceInfo);
}

void CoreModel::onNotifyPresenceReceived(const std::shared_ptr<talvio::Core> &core,
                                         const std::shared_ptr<talvio::Friend> &talvioFriend) {
    Q_EMIT notifyPresenceReceived(core, talvioFriend);
}

void CoreModel::onNotifyPresenceReceivedForUriOrTel(const std::shared_ptr<talvio::Core> &core,
                                                    const std::shared_ptr<talvio::Friend> &talvioFriend,
                                                    const std::string &uriOrTel,
                                                    const std::shared_ptr<const talvio::PresenceModel> &presenceModel) {
    Q_EMIT notifyPresenceReceivedForUriOrTel(core, talvioFriend, uriOrTel, presenceModel);
}

namespace {
bool chatFeatureDisabled() {
    auto settings = CoreSettings::get();
    // Missing settings count as chat being enabled. The two reaction callbacks below ask this; the
    // callbacks for read rooms, composing and room states pass their events on regardless.
    return settings && settings->getDisableChatFeature();
}
} // namespace

void CoreModel::onNewMessageReaction(const std::shared_ptr<talvio::Core> &core,
                                     const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                     const std::shared_ptr<talvio::ChatMessage> &message,
                                     const std::shared_ptr<const talvio::ChatMessageReaction> &reaction) {
    if (chatFeatureDisabled()) return;
    Q_EMIT newMessageReaction(core, chatRoom, message, reaction);
}

void CoreModel::onReactionRemoved(const std::shared_ptr<talvio::Core> &core,
                                  const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                  const std::shared_ptr<talvio::ChatMessage> &message,
                                  const std::shared_ptr<const talvio::Address> &address) {
    if (chatFeatureDisabled()) return;
    Q_EMIT reactionRemoved(core, chatRoom, message, address);
}

void CoreModel::onChatRoomRead(const std::shared_ptr<talvio::Core> &core,
                               const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    Q_EMIT chatRoomRead(core, chatRoom);
}

void CoreModel::onIsComposingReceived(const std::shared_ptr<talvio::Core> &core,
                                      const std::shared_ptr<talvio::ChatRoom> &room) {
    Q_EMIT isComposingReceived(core, room);
}

void CoreModel::onDtmfReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                               int dtmf) {
    Q_EMIT dtmfReceived(core, call, dtmf);
}

void CoreModel::onCallEncryptionChanged(const std::shared_ptr<talvio::Core> &core,
                                        const std::shared_ptr<talvio::Call> &call, bool on,
                                        const std::string &authenticationToken) {
    Q_EMIT callEncryptionChanged(core, call, on, authenticationToken);
}

void CoreModel::onTransferStateChanged(const std::shared_ptr<talvio::Core> &core,
                                       const std::shared_ptr<talvio::Call> &call, talvio::Call::State state) {
    Q_EMIT transferStateChanged(core, call, state);
}

void CoreModel::onCallStatsUpdated(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                                   const std::shared_ptr<const talvio::CallStats> &stats) {
    Q_EMIT callStatsUpdated(core, call, stats);
}

void CoreModel::onLogCollectionUploadStateChanged(const std::shared_ptr<talvio::Core> &core,
                                                  talvio::Core::LogCollectionUploadState state,
                                                  const std::string &info) {
    Q_EMIT logCollectionUploadStateChanged(core, state, info);
}

void CoreModel::onLogCollectionUploadProgressIndication(const std::shared_ptr<talvio::Core> &core, size_t offset,
                                                        size_t total) {
    Q_EMIT logCollectionUploadProgressIndication(core, offset, total);
}

// A friend list is reported 500 ms after the core announced it, with the friends it holds by then, all at once.
void CoreModel::onFriendListCreated(const std::shared_ptr<talvio::Core> &core,
                                    const std::shared_ptr<talvio::FriendList> &friendList) {
    // From now on: a synchronisation may start at once.
    if (friendList) friendList->addListener(std::make_shared<SyncRelay>(this));
    // The timer's context is the model, so nothing runs if it is destroyed first. The captured
    // pointers keep core and list alive until then. An empty list is announced by
    // friendListCreated alone.
    QTimer::singleShot(500, this, [this, core, friendList]() {
        Q_EMIT friendListCreated(core, friendList);
        if (friendList && !friendList->getFriends().empty()) Q_EMIT friendsCreated(friendList);
    });
}

void CoreModel::onFriendListRemoved(const std::shared_ptr<talvio::Core> &core,
                                    const std::shared_ptr<talvio::FriendList> &friendList) {
    // Delayed by the same 500 ms as the creation, which keeps the order: a list created at 0 ms
    // and removed at 100 ms is announced at about 500 ms and 600 ms. Without the delay, the
    // removal would be reported first.
    QTimer::singleShot(500, this, [this, core, friendList]() {
        Q_EMIT friendListRemoved(core, friendList);
        if (friendList && !friendList->getFriends().empty()) Q_EMIT friendsRemoved(friendList);
    });
}

void CoreModel::onConferenceStateChanged(const std::shared_ptr<talvio::Core> &core,
                                         const std::shared_ptr<talvio::Conference> &conference,
                                         talvio::Conference::State state) {
    Q_EMIT conferenceStateChanged(core, conference, state);
}

void CoreModel::onChatRoomStateChanged(const std::shared_ptr<talvio::Core> &core,
                                       const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                       talvio::ChatRoom::State state) {
    // The index is keyed by the room's address in memory. The entry has to go with the room, as a
    // later room could be given the same address and would then be taken for the old one.
    if (state == talvio::ChatRoom::State::Deleted && chatRoom) mDomainAliasHistoryIndex.remove(chatRoom.get());
    Q_EMIT chatRoomStateChanged(core, chatRoom, state);
}

void CoreModel::onQrcodeFound(const std::shared_ptr<talvio::Core> &core, const std::string &result) {
    Q_EMIT qrcodeFound(core, result);
}

void CoreModel::onEcCalibrationResult(const std::shared_ptr<talvio::Core> &core, talvio::EcCalibratorStatus status,
                                      int delayMs) {
    Q_EMIT ecCalibrationResult(core, status, delayMs);
}

void CoreModel::onMessageWaitingIndicationChanged(const std::shared_ptr<talvio::Core> &,
                                                  const std::shared_ptr<talvio::Event> &,
                                                  const std::shared_ptr<const talvio::MessageWaitingIndication> &mwi) {
    // A null indication is treated as no message waiting and a count of 0, so it resets an earlier
    // state instead of leaving it standing.
    const bool waiting = mwi && mwi->hasMessageWaiting();
    const int newMessageCount = mwi ? static_cast<int>(mwi->getNbNew()) : 0;
    // Both values are stored before the signals, so a slot that reads them back gets the new ones.
    // They are two separate atomics: a reader on another thread may see the new flag with the old
    // count for a moment.
    mMessageWaiting.store(waiting);
    mNewMessageCount.store(newMessageCount);
    QString mailbox;
    if (mwi && mwi->getAccountAddress())
        mailbox = BaseUtils::fromCoreString(mwi->getAccountAddress()->getUsername()).trimmed();
    qInfo() << "[Brevane MWI] waiting" << waiting << "new" << newMessageCount << "mailbox"
            << (mailbox.isEmpty() ? QStringLiteral("<not supplied>") : mailbox);
    Q_EMIT globalMessageWaitingIndicationChanged(waiting, newMessageCount);
    // The mailbox is the user part of the account's address. With 3 new messages for the account
    // 201, the first signal carries true and 3 and this one 201; without an account address only
    // the first is emitted.
    if (!mailbox.isEmpty()) Q_EMIT messageWaitingMailboxChanged(mailbox);
}

std::shared_ptr<talvio::ChatRoom> CoreModel::getLastCreatedChatRoom() const {
    // The lock protects the pointer against a concurrent setLastCreatedChatRoom. The caller gets
    // its own shared pointer, so the room object stays alive even if another room takes its place
    // right after. Null until one has been set.
    QMutexLocker locker(&mLastCreatedChatRoomMutex);
    return mLastCreatedChatRoom;
}

void CoreModel::setLastCreatedChatRoom(const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    QMutexLocker locker(&mLastCreatedChatRoomMutex);
    mLastCreatedChatRoom = chatRoom;
}
