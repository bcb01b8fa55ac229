/*
 * Holds the process's single settings object over the SIP core's configuration and tells the rest
 * of the program about changes through Qt signals. create() builds it on the SIP-core thread; the
 * constructor takes the configuration, brings the accounts in line with the CTI setting and
 * subscribes to CoreModel, and the end of that thread drops the shared instance. Plain getters and
 * setters are generated from a table by the SM_ macros, while composite settings are written out
 * by hand. Setters go through writeBool(), writeInt() or writeString(), and a false result ends
 * them before any signal. notifyConfigReady() announces the mirrored settings again when the core
 * comes up or remote provisioning succeeds. A mutex guards the instance pointer alone; mConfig has
 * no lock, so its use belongs on the SIP-core thread.
 */
#include "settings/SettingsModel.hpp"

#include "bridge/logger/LoggerModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "settings/CaptureGraph.hpp"
#include "settings/SettingsModelKeys.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/audio_device.hh"
#include "talvio/call.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(SettingsModel)

const std::string SettingsModel::CarddavSection("carddav_0");
const std::string SettingsModel::MiscSection("misc");
const std::string SettingsModel::SoundSection("sound");

// Guards the pointer gInstance, not the settings behind it. It is not recursive: code running
// while it is held must not call getInstance() or create().
QMutex SettingsModel::gInstanceMutex;
// The model belongs to the SIP core's thread, which releases it when it finishes (the application's quit). exit()
// called elsewhere, as Xlib does on the render thread when the display goes, must not tear it down on that thread
// while the core's thread still runs: the holder is never destroyed.
std::shared_ptr<SettingsModel> &SettingsModel::gInstance = *new std::shared_ptr<SettingsModel>();

namespace {
// Root of the release descriptions the update check reads when no other is configured.
constexpr const char *DefaultVersionCheckUrl = "https://download.brevane.example/releases/";
} // namespace

// The order matters: the configuration is taken first because the steps after it depend on it, and
// the signals are connected last. Without a CoreModel nothing is set up: mConfig stays null, so
// the table getters give their defaults, writes are refused, and no core event reaches this
// object.
SettingsModel::SettingsModel() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto coreModel = CoreModel::getInstance();
    if (coreModel) {
        // QThread emits finished from the ending thread itself, which is also the thread this
        // object was made on, so the release runs there directly, without an event loop. If this
        // is the last reference, the destructor runs while the mutex is held and so must not ask
        // for the instance.
        connect(coreModel->thread(), &QThread::finished, this, []() {
            QMutexLocker locker(&gInstanceMutex);
            gInstance = nullptr;
        });
        auto core = coreModel->getCore();
        if (core) mConfig = core->getConfig();
        // Comes after mConfig has been taken, so the logger starts from the stored settings. When
        // CoreModel has no core yet, the pointer passed here is null.
        if (auto logger = coreModel->getLogger()) logger->applyConfig(mConfig);
        applyCtiToAccounts(core, getCtiEnabled());
        if (dndEnabled()) enableDnd(true);
        connectToCoreModel();
    }
}

// Runs on whichever thread drops the last reference. Code on another thread should therefore not
// keep the pointer from getInstance() beyond the moment it needs it, or the destruction could move
// to that thread.
SettingsModel::~SettingsModel() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // A graph left behind would keep the sound card open.
    delete mCaptureGraph;
    mCaptureGraph = nullptr;
    mConfig = nullptr;
}

// The model is constructed with the mutex released, because getInstance() takes the same mutex and
// anything the constructor reaches would block if it asked for the instance. The pointer is then
// tested again under the lock: if another call stored a model in between, that one is kept and
// returned, and the one made here is dropped.
std::shared_ptr<SettingsModel> SettingsModel::create() {
    {
        QMutexLocker locker(&gInstanceMutex);
        if (gInstance) return gInstance;
    }
    auto model = std::make_shared<SettingsModel>();
    QMutexLocker locker(&gInstanceMutex);
    if (!gInstance) gInstance = model;
    // A function is installed rather than the pointer, so CoreSettings holds no reference that
    // would keep the model alive, and it gets an empty pointer once the instance is released. The
    // function locks the mutex held here, so install() must not call it on the spot.
    CoreSettings::install([]() -> std::shared_ptr<CoreSettings> { return getInstance(); });
    return gInstance;
}

// Returns a copy of the shared pointer, which keeps the model alive while the caller uses it.
// Callers must test it for empty.
std::shared_ptr<SettingsModel> SettingsModel::getInstance() {
    QMutexLocker locker(&gInstanceMutex);
    return gInstance;
}

std::shared_ptr<talvio::Config> SettingsModel::getConfig() const { return mConfig; }

// Replaces the source of later reads and writes without announcing anything; call
// notifyConfigReady() afterwards if listeners must see the new values.
void SettingsModel::setConfig(const std::shared_ptr<talvio::Config> &config) { mConfig = config; }

// A core given through setCore() wins over CoreModel's. The configuration is held separately:
// setCore() does not change mConfig.
std::shared_ptr<talvio::Core> SettingsModel::getCore() const {
    if (mCore) return mCore;
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

void SettingsModel::setCore(const std::shared_ptr<talvio::Core> &core) { mCore = core; }

// CoreModel must exist, which the constructor has checked before calling. With this object as
// context, Qt cuts the connections when it is destroyed.
void SettingsModel::connectToCoreModel() {
    auto coreModel = CoreModel::getInstance();
    connect(coreModel.get(), &CoreModel::globalStateChanged, this,
            [this](const std::shared_ptr<talvio::Core> &, talvio::GlobalState state, const std::string &) {
                Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
                if (state == talvio::GlobalState::On) notifyConfigReady();
            });
    connect(coreModel.get(), &CoreModel::configuringStatus, this,
            [this](const std::shared_ptr<talvio::Core> &core, talvio::ConfiguringState status, const std::string &) {
                Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
                if (status == talvio::ConfiguringState::Successful && core) {
                    // Provisioning may leave the core with another configuration object, so the
                    // pointer is taken again before the announcement; otherwise the getters would
                    // go on reading the old one.
                    mConfig = core->getConfig();
                    applyCtiToAccounts(core, getCtiEnabled());
                    notifyConfigReady();
                }
            });
    connect(coreModel.get(), &CoreModel::defaultAccountChanged, this,
            [this](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Account> &) {
                Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
                // An account added while the desk phone is used registers no more than the others; an edit of a
                // name or a picture (announced the same way) changes nothing here.
                if (getCtiEnabled()) applyCtiToAccounts(core, true);
                Q_EMIT disableMeetingsFeatureChanged();
            });
    connect(coreModel.get(), &CoreModel::ecCalibrationResult, this,
            [this](const std::shared_ptr<talvio::Core> &, talvio::EcCalibratorStatus status, int delayMs) {
                onEcCalibrationResult(status, delayMs);
            });
    connect(coreModel.get(), &CoreModel::firstCallStarted, this, [this]() {
        // The microphone test graph gives way before the call is announced, so listeners of
        // isInCallChanged(true) run after the graph has been asked to go.
        deleteCaptureGraph();
        Q_EMIT isInCallChanged(true);
    });
    // The gains shown are those of what runs: a call's once its sound runs (a new call, the current call changed).
    connect(coreModel.get(), &CoreModel::callStateChanged, this,
            [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Call> &call,
                   talvio::Call::State state, const std::string &) {
                if (state != talvio::Call::State::StreamsRunning || !call) return;
                // Only the current call's gains are shown: another call reaching StreamsRunning
                // must not replace them. The next test does the same for a running microphone
                // test, whose gains are the ones on display.
                if (auto core = getCore(); !core || core->getCurrentCall() != call) return;
                if (mCaptureGraph && mCaptureGraph->isRunning()) return;
                Q_EMIT playbackGainChanged(getPlaybackGain());
                Q_EMIT captureGainChanged(getCaptureGain());
            });
    connect(coreModel.get(), &CoreModel::lastCallEnded, this, [this]() {
        // The test graph comes back after the last call only if something still counts as its
        // user. With 0 users, or during an echo calibration, none is made here.
        if (mCaptureGraphUsers > 0 && !mCalibrating) createCaptureGraph();
        Q_EMIT isInCallChanged(false);
    });
    connect(coreModel.get(), &CoreModel::audioDevicesListUpdated, this, [this](const std::shared_ptr<talvio::Core> &) {
        qInfo().noquote() << log().arg(QStringLiteral("audio device list updated"));
        updateCallSettings();
    });
    connect(coreModel.get(), &CoreModel::audioDeviceChanged, this,
            [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::AudioDevice> &device) {
                qInfo().noquote() << log().arg(QStringLiteral("audio device changed"));
                if (device) qInfo().noquote() << "device :" << Utils::fromCoreString(device->getDeviceName());
            });
}

// The test in the loop compares the present state with the wanted one. With CTI on, the wanted
// state is false: an account with registration on (true == false) is changed, one with it off
// (false == false) is skipped. The defaultAccountChanged handler calls this method too, so
// skipping also ends the round if setParams() leads back to that signal: the second pass finds
// nothing to change.
void SettingsModel::applyCtiToAccounts(const std::shared_ptr<talvio::Core> &core, bool ctiEnabled) {
    if (!core) return;
    for (const auto &account : core->getAccountList()) {
        auto params = account->getParams();
        // An account already as the mode wants it is left alone: new parameters would register it again.
        if (!params || params->registerEnabled() == !ctiEnabled) continue;
        auto clone = params->clone();
        clone->enableRegister(!ctiEnabled);
        account->setParams(clone);
        // Follows setParams(), because the refresh is meant for an account whose registration has
        // just been turned on. Nothing is refreshed when it is turned off.
        if (!ctiEnabled) account->refreshRegister();
    }
}

bool SettingsModel::isCheckForUpdateAvailable() { return false; }

// Gives the key to read, not one to write. If "standard_chat_enabled/readonly" exists in the
// section, that name is returned and its value replaces the one under "standard_chat_enabled".
std::string SettingsModel::getEntryFullName(const std::string &section, const std::string &name) const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return isReadOnly(section, name) ? name + "/readonly" : name;
}

// The presence of the "/readonly" entry decides, not its value: an entry set to 0 still makes the
// setting read-only, with 0 as its value. Without a configuration nothing is read-only.
bool SettingsModel::isReadOnly(const std::string &section, const std::string &name) const {
    return mConfig && mConfig->hasEntry(section, name + "/readonly");
}

// --- Writing ----------------------------------------------------------------------------------------------------

namespace {
// Hands the result of the write straight back, so that the writers below can log and return in one
// expression. The inner message is completed first and then fills the prefix's own placeholder.
bool reportRefused(const QString &prefix, const std::string &section, const std::string &key, bool written) {
    if (!written)
        qWarning().noquote() << prefix.arg(
                QStringLiteral("Setting %1/%2 was not written (read-only or no configuration)")
                        .arg(QString::fromStdString(section), QString::fromStdString(key)));
    return written;
}
} // namespace

// A missing configuration counts as a refused write: the && stops before the call and gives false.
// The two writers below work the same way.
bool SettingsModel::writeBool(const std::string &section, const std::string &key, bool value) {
    return reportRefused(log(), section, key, mConfig && mConfig->setBool(section, key, value));
}

bool SettingsModel::writeInt(const std::string &section, const std::string &key, int value) {
    return reportRefused(log(), section, key, mConfig && mConfig->setInt(section, key, value));
}

bool SettingsModel::writeString(const std::string &section, const std::string &key, const QString &value) {
    return reportRefused(log(), section, key, mConfig && mConfig->setString(section, key, Utils::toCoreString(value)));
}

bool SettingsModel::saveConfiguration() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return CoreSettings::writeFile(mConfig);
}

// --- Plain settings, from the table ------------------------------------------------------------------------------

#define SM_TYPE_BOOL bool
// The kind column of the table picks these macros by name pasting, so a new kind needs its own
// TYPE, PARAM, READ and WRITE macro. INTBOOL is a bool kept as the integer 0 or 1; INTBOOL_B is
// read as an integer but written with setBool().
#define SM_TYPE_INTBOOL bool
#define SM_TYPE_INTBOOL_B bool
#define SM_TYPE_INT int
#define SM_TYPE_STRING QString
#define SM_PARAM_BOOL bool
#define SM_PARAM_INTBOOL bool
#define SM_PARAM_INTBOOL_B bool
#define SM_PARAM_INT int
#define SM_PARAM_STRING const QString &
#define SM_READ_BOOL(sec, key, def) (mConfig ? mConfig->getBool(sec, key, def) : (def))
// Any stored integer other than 0 reads as true, so 2 is true as well. A default of true is passed
// to the configuration as 1.
#define SM_READ_INTBOOL(sec, key, def) (mConfig ? mConfig->getInt(sec, key, (def) ? 1 : 0) != 0 : (def))
#define SM_READ_INTBOOL_B(sec, key, def) SM_READ_INTBOOL(sec, key, def)
#define SM_READ_INT(sec, key, def) (mConfig ? mConfig->getInt(sec, key, def) : (def))
// The default must be a plain C string, since it goes to QString::fromUtf8() when there is no
// configuration.
#define SM_READ_STRING(sec, key, def)                                                                                  \
    (mConfig ? Utils::fromCoreString(mConfig->getString(sec, key, def)) : QString::fromUtf8(def))
#define SM_WRITE_BOOL(sec, key, v) writeBool(sec, key, v)
#define SM_WRITE_INTBOOL(sec, key, v) writeInt(sec, key, (v) ? 1 : 0)
#define SM_WRITE_INTBOOL_B(sec, key, v) writeBool(sec, key, v)
#define SM_WRITE_INT(sec, key, v) writeInt(sec, key, v)
#define SM_WRITE_STRING(sec, key, v) writeString(sec, key, v)
// The last column of the table chooses the signal: SIG1 sends the new value, SIG0 sends none and
// leaves listeners to read the setting again, NOSIG emits nothing and ignores the signal name.
#define SM_EMIT_SIG1(sig, v) Q_EMIT sig(v)
#define SM_EMIT_SIG0(sig, v) Q_EMIT sig()
#define SM_EMIT_NOSIG(sig, v)
// Compares with what the getter returns, which is the default when the key is absent. Setting
// hide_fps to true, its default, while it is not stored thus writes nothing and sends no signal.
// The thread check is the one made inside the getter.
#define SM_SETTER_CMP(Name, sig, sec, key, kind, sk)                                                                   \
    void SettingsModel::set##Name(SM_PARAM_##kind value) {                                                             \
        if (value == get##Name()) return;                                                                              \
        if (!SM_WRITE_##kind(sec, key, value)) return;                                                                 \
        SM_EMIT_##sk(sig, value);                                                                                      \
    }
// Writes and announces even when the value is unchanged, so listeners must accept a repeated
// value. It checks the thread itself because it does not go through the getter.
#define SM_SETTER_WRITE(Name, sig, sec, key, kind, sk)                                                                 \
    void SettingsModel::set##Name(SM_PARAM_##kind value) {                                                             \
        Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));                                       \
        if (!SM_WRITE_##kind(sec, key, value)) return;                                                                 \
        SM_EMIT_##sk(sig, value);                                                                                      \
    }
// For settings that are only read: the row produces a getter and no setter.
#define SM_SETTER_NONE(Name, sig, sec, key, kind, sk)
// Turns one table row into a getter and, through the mode (CMP, WRITE or NONE), its setter. The
// getter reads the configuration at each call and caches nothing, so a configuration replaced by
// provisioning takes effect at once.
#define SM_DEFINE(Name, sig, sec, key, kind, def, mode, sk)                                                            \
    SM_TYPE_##kind SettingsModel::get##Name() const {                                                                  \
        Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));                                       \
        return SM_READ_##kind(sec, key, def);                                                                          \
    }                                                                                                                  \
    SM_SETTER_##mode(Name, sig, sec, key, kind, sk)

// The names and types of a row must match the declarations in the class, or the definitions do not
// compile. A new plain setting therefore needs a table row, its declarations and, if it has one,
// its signal.
SETTINGS_MODEL_PLAIN_SETTINGS(SM_DEFINE)

// --- Download folder --------------------------------------------------------------------------------------------

QString SettingsModel::getDownloadFolder() const {
    if (!mConfig) return QString();
    return Utils::fromCoreString(mConfig->getString(UiSection, "download_folder", ""));
}

void SettingsModel::setDownloadFolder(QString folder) {
    if (folder == getDownloadFolder()) return;
    QString copy = folder;
    // "/data/in" is stored as "/data/in/", so that a file name can be appended directly. A folder
    // already ending in the separator is kept as it is.
    if (!copy.endsWith(QDir::separator())) copy.append(QDir::separator());
    if (!writeString(UiSection, "download_folder", copy)) return;
    qInfo().noquote() << log().arg(QStringLiteral("Set download folder %1").arg(copy));
    // Done only after the write was accepted, so a refused write leaves the SIP library's download
    // folder unchanged too. The signal carries the stored form, with its separator.
    talvio::Factory::get()->setDownloadDir(Utils::toCoreString(copy));
    Q_EMIT downloadFolderChanged(copy);
}

// --- Update checks ----------------------------------------------------------------------------------------------

bool SettingsModel::isAutoCheckForUpdateOnStart() const {
    if (!mConfig) return isCheckForUpdateAvailable();
    // isCheckForUpdateAvailable() serves as the integer default and is false, so an absent key
    // means off and only a stored value other than 0 turns the check on.
    return mConfig->getInt(UiSection, "auto_check_for_update_on_start", isCheckForUpdateAvailable()) != 0;
}

void SettingsModel::setAutoCheckForUpdateOnStart(bool enabled) {
    if (!writeInt(UiSection, "auto_check_for_update_on_start", enabled ? 1 : 0)) return;
    Q_EMIT autoCheckForUpdateOnStartChanged();
}

bool SettingsModel::isCheckForUpdateEnabled() const {
    if (!mConfig) return isCheckForUpdateAvailable();
    return mConfig->getInt(UiSection, "check_for_update_enabled", isCheckForUpdateAvailable()) != 0;
}

void SettingsModel::setCheckForUpdateEnabled(bool enabled) {
    if (!writeInt(UiSection, "check_for_update_enabled", enabled ? 1 : 0)) return;
    Q_EMIT checkForUpdateEnabledChanged();
}

// Reading can also write: a missing or empty entry is filled with the default, which is why the
// method is not const.
QString SettingsModel::getVersionCheckUrl() {
    if (!mConfig) return QString::fromUtf8(DefaultVersionCheckUrl);
    std::string url = mConfig->getString(MiscSection, "version_check_url_root", "");
    if (url.empty()) {
        url = DefaultVersionCheckUrl;
        // Written directly rather than through writeString(), so a refusal is not logged; the
        // default is returned either way.
        mConfig->setString(MiscSection, "version_check_url_root", url);
    }
    return Utils::fromCoreString(url);
}

// A blank address is trimmed and stored as empty, which the next getVersionCheckUrl() replaces
// with the default. This is the way back to the built-in address.
void SettingsModel::setVersionCheckUrl(const QString &url) {
    if (url == getVersionCheckUrl()) return;
    if (!writeString(MiscSection, "version_check_url_root", url.trimmed())) return;
    Q_EMIT versionCheckUrlChanged();
}

// --- Chat, fonts and other composite settings -------------------------------------------------------------------

QString SettingsModel::getChatNotificationSoundPath() const {
    // Worked out once, at the first call. The factory's sound resources folder must be set before
    // that, as a later change would not be seen here.
    static const std::string defaultPath = talvio::Factory::get()->getSoundResourcesDir() + "/incoming_chat.wav";
    if (!mConfig) return Utils::fromCoreString(defaultPath);
    return Utils::fromCoreString(mConfig->getString(UiSection, "chat_sound_notification_file", defaultPath));
}

void SettingsModel::setChatNotificationSoundPath(const QString &path) {
    // cleanPath() removes doubled separators and resolves dots: "/a/../b//c.wav" is stored and
    // announced as "/b/c.wav".
    const QString cleaned = QDir::cleanPath(path);
    if (!writeString(UiSection, "chat_sound_notification_file", cleaned)) return;
    Q_EMIT chatNotificationSoundPathChanged(cleaned);
}

QString SettingsModel::getDefaultDomain() const {
    if (!mConfig) return QString::fromUtf8(DefaultSipDomain);
    return Utils::fromCoreString(mConfig->getString(AppSection, "default_domain", DefaultSipDomain));
}

// QFont::family() returns the family asked for, installed or not, so the default is in effect that
// name; Qt picks a substitute at display time if the font is missing.
QFont SettingsModel::getEmojiFont() const {
    const QString family = mConfig ? Utils::fromCoreString(mConfig->getString(
                                             UiSection, "emoji_font",
                                             Utils::toCoreString(QFont(QStringLiteral("Noto Color Emoji")).family())))
                                   : QFont(QStringLiteral("Noto Color Emoji")).family();
    QFont font(family);
    // Qt accepts only point sizes above zero and ignores others with a warning, so the stored size
    // has to be positive to have an effect.
    font.setPointSize(getEmojiFontSize());
    return font;
}

QFont SettingsModel::getTextMessageFont() const {
    // Asked for at each call, so without a stored family the text follows the application's
    // current font.
    const QString appFamily = QGuiApplication::font().family();
    const QString family = mConfig ? Utils::fromCoreString(mConfig->getString(UiSection, "text_message_font",
                                                                              Utils::toCoreString(appFamily)))
                                   : appFamily;
    QFont font(family);
    font.setPointSize(getTextMessageFontSize());
    return font;
}

bool SettingsModel::getStandardChatEnabled() const {
    // The general switch comes first: with chat disabled, neither this entry nor its "/readonly"
    // form can offer it again.
    if (getDisableChatFeature()) return false;
    if (!mConfig) return true;
    return mConfig->getInt(UiSection, getEntryFullName(UiSection, "standard_chat_enabled"), 1) != 0;
}

// Every condition must hold: chat not disabled, the entry not 0, an encryption engine, and a
// default account with both a LIME server and a conference factory. As isLimeX3dhAvailable()
// returns false, the result is false whatever the settings say.
bool SettingsModel::getSecureChatEnabled() const {
    if (getDisableChatFeature()) return false;
    if (mConfig && mConfig->getInt(UiSection, getEntryFullName(UiSection, "secure_chat_enabled"), 1) == 0) return false;
    if (!isLimeX3dhAvailable()) return false;
    auto core = getCore();
    auto account = core ? core->getDefaultAccount() : nullptr;
    auto params = account ? account->getParams() : nullptr;
    if (!params || params->getLimeServerUrl().empty()) return false;
    return hasConferenceFactoryUri();
}

bool SettingsModel::hasConferenceFactoryUri() {
    auto model = getInstance();
    // Goes through the model when there is one, so a core given with setCore() is respected.
    // Before create() or after the release it falls back to CoreModel's core. No core, no default
    // account or no parameters all give false.
    auto core = model ? model->getCore() : (CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr);
    auto account = core ? core->getDefaultAccount() : nullptr;
    auto params = account ? account->getParams() : nullptr;
    return params && !params->getConferenceFactoryUri().empty();
}

// The SIP core has no end-to-end encryption engine for chat yet.
bool SettingsModel::isLimeX3dhAvailable() { return false; }

bool SettingsModel::getIsInCall() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto core = getCore();
    return core && core->getCallsNb() != 0;
}

// --- Static readers ---------------------------------------------------------------------------------------------

std::string SettingsModel::getSavedVideosFolder(const std::shared_ptr<talvio::Config> &config) {
    std::string folder = config ? config->getString(UiSection, "saved_videos_folder", "") : std::string();
    // A missing configuration and an empty entry end here alike, so the captures folder stands in
    // for both.
    if (folder.empty()) folder = Utils::toCoreString(Paths::getCapturesDirPath());
    return folder;
}

// Announces without comparing, so listeners get values that may not have changed. The getters read
// mConfig, which must be replaced before this call. The list is kept by hand and not produced by
// the table: a new setting that must follow provisioning has to be added here.
void SettingsModel::notifyConfigReady() {
    Q_EMIT disableChatFeatureChanged(getDisableChatFeature());
    // Carries no value, unlike its neighbours: listeners have to read the setting again.
    Q_EMIT disableMeetingsFeatureChanged();
    Q_EMIT hideSettingsChanged(getHideSettings());
    Q_EMIT hideAccountSettingsChanged(getHideAccountSettings());
    Q_EMIT hideFpsChanged(getHideFps());
    Q_EMIT disableCallRecordingsChanged(getDisableCallRecordings());
    Q_EMIT assistantHideCreateAccountChanged(getAssistantHideCreateAccount());
    Q_EMIT assistantDisableQrCodeChanged(getAssistantDisableQrCode());
    Q_EMIT assistantHideThirdPartyAccountChanged(getAssistantHideThirdPartyAccount());
    Q_EMIT hideSipAddressesChanged(getHideSipAddresses());
    Q_EMIT darkModeAllowedChanged(getDarkModeAllowed());
    Q_EMIT assistantGoDirectlyToThirdPartySipAccountLoginChanged(getAssistantGoDirectlyToThirdPartySipAccountLogin());
    Q_EMIT assistantThirdPartySipAccountDomainChanged(getAssistantThirdPartySipAccountDomain());
    Q_EMIT assistantThirdPartySipAccountTransportChanged(getAssistantThirdPartySipAccountTransport());
    Q_EMIT autoStartChanged(getAutoStart());
    Q_EMIT exitOnCloseChanged(getExitOnClose());
    Q_EMIT syncLdapContactsChanged(getSyncLdapContacts());
    Q_EMIT configLocaleChanged(getConfigLocale());
    Q_EMIT downloadFolderChanged(getDownloadFolder());
    Q_EMIT shortcutCountChanged(getShortcutCount());
    Q_EMIT shortcutsChanged(getShortcuts());
    Q_EMIT usernameOnlyForLdapLookupsInCallsChanged(getUsernameOnlyForLdapLookupsInCalls());
    Q_EMIT usernameOnlyForCardDAVLookupsInCallsChanged(getUsernameOnlyForCardDAVLookupsInCalls());
    Q_EMIT commandLineChanged(getCommandLine());
    Q_EMIT disableCommandLineChanged(getDisableCommandLine());
    Q_EMIT callControlEnabledChanged(getCallControlEnabled());
    Q_EMIT incomingCallUrlEnabledChanged(getIncomingCallUrlEnabled());
    Q_EMIT incomingCallUrlChanged(getIncomingCallUrl());
    Q_EMIT incomingAnsweredUrlEnabledChanged(getIncomingAnsweredUrlEnabled());
    Q_EMIT incomingAnsweredUrlChanged(getIncomingAnsweredUrl());
    Q_EMIT outgoingAnsweredUrlEnabledChanged(getOutgoingAnsweredUrlEnabled());
    Q_EMIT outgoingAnsweredUrlChanged(getOutgoingAnsweredUrl());
    Q_EMIT ctiEnabledChanged(getCtiEnabled());
    Q_EMIT themeMainColorChanged(getThemeMainColor());
    Q_EMIT themeAboutPictureUrlChanged(getThemeAboutPictureUrl());
}
