#include "settings/SettingsModel.hpp"

#include "app/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QDebug>
#include <QDir>
#include <QSysInfo>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(SettingsModel)

const std::string SettingsModel::UiSection("ui");
const std::string SettingsModel::AppSection("app");
const std::string SettingsModel::CarddavSection("carddav_0");

QMutex SettingsModel::gInstanceMutex;
std::shared_ptr<SettingsModel> SettingsModel::gInstance;

SettingsModel::SettingsModel() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto coreModel = CoreModel::getInstance();
    if (coreModel) {
        connect(coreModel->thread(), &QThread::finished, this, []() {
            QMutexLocker locker(&gInstanceMutex);
            gInstance = nullptr;
        });
        if (auto core = coreModel->getCore()) mConfig = core->getConfig();
        connectToCoreModel();
    }
}

SettingsModel::~SettingsModel() { mConfig = nullptr; }

std::shared_ptr<SettingsModel> SettingsModel::create() {
    {
        QMutexLocker locker(&gInstanceMutex);
        if (gInstance) return gInstance;
    }
    auto model = std::make_shared<SettingsModel>();
    QMutexLocker locker(&gInstanceMutex);
    if (!gInstance) gInstance = model;
    return gInstance;
}

std::shared_ptr<SettingsModel> SettingsModel::getInstance() {
    QMutexLocker locker(&gInstanceMutex);
    return gInstance;
}

std::shared_ptr<talvio::Config> SettingsModel::getConfig() const { return mConfig; }

void SettingsModel::setConfig(const std::shared_ptr<talvio::Config> &config) { mConfig = config; }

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
                    mConfig = core->getConfig();
                    notifyConfigReady();
                }
            });
}

bool SettingsModel::isCheckForUpdateAvailable() { return false; }

std::string SettingsModel::getEntryFullName(const std::string &section, const std::string &name) const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return isReadOnly(section, name) ? name + "/readonly" : name;
}

bool SettingsModel::isReadOnly(const std::string &section, const std::string &name) const {
    return mConfig && mConfig->hasEntry(section, name + "/readonly");
}

// --- Download folder --------------------------------------------------------------------------------------------

QString SettingsModel::getDownloadFolder() const {
    if (!mConfig) return QString();
    return Utils::fromCoreString(mConfig->getString(UiSection, "download_folder", ""));
}

void SettingsModel::setDownloadFolder(QString folder) {
    if (folder == getDownloadFolder()) return;
    QString copy = folder;
    if (!copy.endsWith(QDir::separator())) copy.append(QDir::separator());
    if (mConfig) mConfig->setString(UiSection, "download_folder", Utils::toCoreString(copy));
    qInfo().noquote() << log().arg(QStringLiteral("Set download folder %1").arg(copy));
    talvio::Factory::get()->setDownloadDir(Utils::toCoreString(copy));
    Q_EMIT downloadFolderChanged(copy);
}

// --- Locale -----------------------------------------------------------------------------------------------------

QString SettingsModel::getConfigLocale() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (!mConfig) return QString();
    return Utils::fromCoreString(mConfig->getString(UiSection, "locale", ""));
}

void SettingsModel::setConfigLocale(QString locale) {
    if (locale == getConfigLocale()) return;
    if (mConfig) mConfig->setString(UiSection, "locale", Utils::toCoreString(locale));
    Q_EMIT configLocaleChanged(locale);
}

// --- Update checks ----------------------------------------------------------------------------------------------

bool SettingsModel::isAutoCheckForUpdateOnStart() const {
    if (!mConfig) return isCheckForUpdateAvailable();
    return mConfig->getInt(UiSection, "auto_check_for_update_on_start", isCheckForUpdateAvailable()) != 0;
}

void SettingsModel::setAutoCheckForUpdateOnStart(bool enabled) {
    if (mConfig) mConfig->setInt(UiSection, "auto_check_for_update_on_start", enabled ? 1 : 0);
    Q_EMIT autoCheckForUpdateOnStartChanged();
}

bool SettingsModel::isCheckForUpdateEnabled() const {
    if (!mConfig) return isCheckForUpdateAvailable();
    return mConfig->getInt(UiSection, "check_for_update_enabled", isCheckForUpdateAvailable()) != 0;
}

void SettingsModel::setCheckForUpdateEnabled(bool enabled) {
    if (mConfig) mConfig->setInt(UiSection, "check_for_update_enabled", enabled ? 1 : 0);
    Q_EMIT checkForUpdateEnabledChanged();
}

// --- Window and start-up behaviour ------------------------------------------------------------------------------

bool SettingsModel::getExitOnClose() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return mConfig ? mConfig->getBool(UiSection, "exit_on_close", false) : false;
}

void SettingsModel::setExitOnClose(bool exitOnClose) {
    if (exitOnClose == getExitOnClose()) return;
    if (mConfig) mConfig->setBool(UiSection, "exit_on_close", exitOnClose);
    Q_EMIT exitOnCloseChanged(exitOnClose);
}

bool SettingsModel::getAutoStart() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return mConfig ? mConfig->getBool(UiSection, "auto_start", true) : true;
}

void SettingsModel::setAutoStart(bool autoStart) {
    if (autoStart == getAutoStart()) return;
    if (mConfig) mConfig->setBool(UiSection, "auto_start", autoStart);
    Q_EMIT autoStartChanged(autoStart);
}

// --- Chat -------------------------------------------------------------------------------------------------------

bool SettingsModel::getDisableChatFeature() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return mConfig ? mConfig->getBool(UiSection, "disable_chat_feature", false) : false;
}

void SettingsModel::setDisableChatFeature(bool disable) {
    if (disable == getDisableChatFeature()) return;
    if (mConfig) mConfig->setBool(UiSection, "disable_chat_feature", disable);
    Q_EMIT disableChatFeatureChanged(disable);
}

bool SettingsModel::getStandardChatEnabled() const {
    if (getDisableChatFeature()) return false;
    if (!mConfig) return true;
    return mConfig->getInt(UiSection, getEntryFullName(UiSection, "standard_chat_enabled"), 1) != 0;
}

// --- Static readers ---------------------------------------------------------------------------------------------

std::string SettingsModel::getDeviceName(const std::shared_ptr<talvio::Config> &config) {
    const std::string hostName = Utils::toCoreString(QSysInfo::machineHostName());
    return config ? config->getString(UiSection, "device_name", hostName) : hostName;
}

bool SettingsModel::clearLocalLdapFriendsUponStartup(const std::shared_ptr<talvio::Config> &config) {
    Thread::mustBeInTalvioThread(QStringLiteral("[SettingsModel]: %1").arg(QString::fromUtf8(Q_FUNC_INFO)));
    return config ? config->getBool(UiSection, "clear_local_ldap_friends_upon_startup", false) : false;
}

void SettingsModel::notifyConfigReady() {
    Q_EMIT disableChatFeatureChanged(getDisableChatFeature());
    Q_EMIT autoStartChanged(getAutoStart());
    Q_EMIT exitOnCloseChanged(getExitOnClose());
    Q_EMIT configLocaleChanged(getConfigLocale());
    Q_EMIT downloadFolderChanged(getDownloadFolder());
}
