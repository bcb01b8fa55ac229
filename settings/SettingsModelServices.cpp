// Call integration, logs and crash reports, shortcut links and contact directories.
#include "settings/SettingsModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "bridge/crash/CrashReporter.hpp"
#include "bridge/logger/LoggerModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/logging.hh"

#include <QDebug>
#include <QUrl>

namespace {
QString staticPrefix(const char *function) {
    return QStringLiteral("[SettingsModel]: %1").arg(QString::fromUtf8(function));
}

// The log bridge of the running core model; empty without one.
std::shared_ptr<LoggerModel> loggerModel() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getLogger() : nullptr;
}

// The parts of a section name split at "_", when it names a shortcut ("shortcut_<n>..."), else empty.
bool isShortcutSection(const QString &section, int *id = nullptr) {
    const QStringList parts = section.split('_', Qt::KeepEmptyParts);
    if (parts.size() < 2 || parts.first().compare(QStringLiteral("shortcut"), Qt::CaseInsensitive) != 0) return false;
    if (id) *id = parts.at(1).toInt(); // 0 when not a number
    return true;
}
} // namespace

// --- Call integration ---------------------------------------------------------------------------------------------

bool SettingsModel::getCtiEnabled() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return mConfig ? mConfig->getBool(UiSection, "cti_enabled", false) : false;
}

void SettingsModel::setCtiEnabled(const bool &enabled) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (enabled == getCtiEnabled()) return;
    if (!writeBool(UiSection, "cti_enabled", enabled)) return;
    applyCtiToAccounts(getCore(), enabled);
    Q_EMIT ctiEnabledChanged(enabled);
}

bool SettingsModel::dndEnabled() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return dndEnabled(mConfig);
}

void SettingsModel::enableDnd(bool on) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    setCallToneIndicationsEnabled(!on);
    enableRinging(!on);
    writeInt(UiSection, "do_not_disturb", on ? 1 : 0);
    Q_EMIT dndChanged(on);
}

// --- Logs and crash reports ---------------------------------------------------------------------------------------

bool SettingsModel::getLogsEnabled() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return getLogsEnabled(mConfig);
}

bool SettingsModel::getLogsEnabled(const std::shared_ptr<talvio::Config> &config) {
    return LoggerModel::logsEnabledIn(config);
}

void SettingsModel::setLogsEnabled(bool status) {
    if (!writeInt(UiSection, "logs_enabled", status ? 1 : 0)) return;
    if (auto logger = loggerModel())
        logger->enable(status);
    else
        talvio::Core::enableLogCollection(status ? talvio::LogCollectionState::Enabled
                                                 : talvio::LogCollectionState::Disabled);
    Q_EMIT logsEnabledChanged(status);
}

bool SettingsModel::getFullLogsEnabled() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return getFullLogsEnabled(mConfig);
}

bool SettingsModel::getFullLogsEnabled(const std::shared_ptr<talvio::Config> &config) {
    return config ? config->getInt(UiSection, "full_logs_enabled", 0) != 0 : false;
}

void SettingsModel::setFullLogsEnabled(bool status) {
    if (!writeInt(UiSection, "full_logs_enabled", status ? 1 : 0)) return;
    if (auto logger = loggerModel())
        logger->enableFullLogs(status);
    else if (auto service = talvio::LoggingService::get())
        service->setLogLevel(status ? talvio::LogLevel::Debug : talvio::LogLevel::Message);
    Q_EMIT fullLogsEnabledChanged(status);
}

QString SettingsModel::getLogsFolder() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return getLogsFolder(mConfig);
}

QString SettingsModel::getLogsFolder(const std::shared_ptr<talvio::Config> &config) {
    Thread::mustBeInTalvioThread(staticPrefix(Q_FUNC_INFO));
    if (!config) return Paths::getLogsDirPath();
    return Utils::fromCoreString(
            config->getString(UiSection, "logs_folder", Utils::toCoreString(Paths::getLogsDirPath())));
}

QString SettingsModel::getLogsEmail() const {
    return mConfig ? Utils::fromCoreString(mConfig->getString(UiSection, "logs_email", DefaultLogsEmail))
                   : QString::fromUtf8(DefaultLogsEmail);
}

QString SettingsModel::getLogsUploadUrl() const {
    auto core = getCore();
    return core ? Utils::fromCoreString(core->getLogCollectionUploadServerUrl()) : QString();
}

void SettingsModel::setLogsUploadUrl(const QString &url) {
    if (url == getLogsUploadUrl()) return;
    auto core = getCore();
    if (!core) return;
    // Logs hold SIP traffic and personal data: they only travel encrypted.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QStringLiteral("https") || parsed.host().isEmpty()) {
        qWarning().noquote() << log().arg(QStringLiteral("Log upload address refused: only https addresses are used"));
        return;
    }
    core->setLogCollectionUploadServerUrl(Utils::toCoreString(url));
    Q_EMIT logsUploadUrlChanged();
}

bool SettingsModel::getCrashReporterEnabled() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return getCrashReporterEnabled(mConfig);
}

bool SettingsModel::getCrashReporterEnabled(const std::shared_ptr<talvio::Config> &config) {
    return config ? config->getInt(AppSection, "send_logs_to_crashlytics", 1) != 0 : true;
}

void SettingsModel::setCrashReporterEnabled(bool status) {
    if (!writeInt(AppSection, "send_logs_to_crashlytics", status ? 1 : 0)) return;
    CrashReporter::enable(status);
    Q_EMIT crashReporterEnabledChanged(status);
}

void SettingsModel::cleanLogs() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    talvio::Core::resetLogCollection();
}

void SettingsModel::sendLogs() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto core = getCore();
    if (!core) {
        // Reported as a failed upload: whoever waits for the outcome hears of it.
        qWarning().noquote() << log().arg(QStringLiteral("Logs not sent: the SIP core is not running"));
        if (auto coreModel = CoreModel::getInstance())
            Q_EMIT coreModel->logCollectionUploadStateChanged(
                    nullptr, talvio::Core::LogCollectionUploadState::NotDelivered, "The SIP core is not running");
        return;
    }
    const QUrl server(Utils::fromCoreString(core->getLogCollectionUploadServerUrl()));
    if (server.scheme() != QStringLiteral("https")) {
        // The address may have been put in the configuration by hand or by provisioning. The refusal is reported
        // as a failed upload, so that whoever waits for the outcome hears of it.
        qWarning().noquote() << log().arg(QStringLiteral("Logs not sent: the upload address is not https"));
        if (auto coreModel = CoreModel::getInstance())
            Q_EMIT coreModel->logCollectionUploadStateChanged(core,
                                                              talvio::Core::LogCollectionUploadState::NotDelivered,
                                                              "The logs are only sent to an https address");
        return;
    }
    // The address is shown without any user name or password it may carry.
    qInfo().noquote() << log().arg(QStringLiteral("Send logs to: `%1` from `%2`.")
                                           .arg(server.toString(QUrl::RemoveUserInfo),
                                                Utils::fromCoreString(talvio::Core::getLogCollectionPath())));
    core->uploadLogCollection();
}

// --- Shortcut links ------------------------------------------------------------------------------------------------

bool SettingsModel::isAllowedShortcutLink(const QString &link) {
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !url.host().isEmpty();
}

QVariantList SettingsModel::getShortcuts() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    QVariantList list;
    if (!mConfig) return list;
    for (const auto &name : mConfig->getSectionsNamesList()) {
        int id = 0;
        if (!isShortcutSection(Utils::fromCoreString(name), &id)) continue;
        QVariantMap shortcut;
        shortcut.insert("id", id);
        shortcut.insert("name", Utils::fromCoreString(mConfig->getString(name, "name", "")));
        QString link = Utils::fromCoreString(mConfig->getString(name, "link", ""));
        if (!link.isEmpty() && !isAllowedShortcutLink(link)) {
            // Provisioned links are opened in the browser: only web pages are offered.
            qWarning().noquote() << log().arg(
                    QStringLiteral("Shortcut %1 has a link that is not http(s); ignored").arg(id));
            link.clear();
        }
        shortcut.insert("link", link);
        shortcut.insert("icon", Utils::fromCoreString(mConfig->getString(name, "icon", "")));
        list.append(shortcut);
    }
    return list;
}

void SettingsModel::setShortcuts(QVariantList shortcuts) {
    if (!mConfig || shortcuts == getShortcuts()) return;
    for (const auto &name : mConfig->getSectionsNamesList())
        if (isShortcutSection(Utils::fromCoreString(name))) mConfig->cleanSection(name);
    for (int i = 0; i < shortcuts.size(); ++i) {
        const QVariantMap map = shortcuts.at(i).toMap();
        const std::string section = "shortcut_" + std::to_string(i);
        for (const char *key : {"name", "link", "icon"})
            mConfig->setString(section, key, Utils::toCoreString(map.value(key).toString()));
    }
    Q_EMIT shortcutsChanged(shortcuts);
}

// --- Contact directories -------------------------------------------------------------------------------------------

std::shared_ptr<talvio::FriendList> SettingsModel::getCardDAVListForNewFriends() {
    Thread::mustBeInTalvioThread(staticPrefix(Q_FUNC_INFO));
    auto model = getInstance();
    auto core = model ? model->getCore() : (CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr);
    if (!core) return nullptr;
    const std::string name = core->getConfig()->getString(UiSection, "friend_list_to_store_newly_created_contacts", "");
    if (name.empty()) return nullptr;
    return core->getFriendListByName(name);
}

void SettingsModel::setCardDAVListForNewFriends(std::string name) {
    Thread::mustBeInTalvioThread(staticPrefix(Q_FUNC_INFO));
    auto model = getInstance();
    auto core = model ? model->getCore() : (CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr);
    if (!core) return;
    core->getConfig()->setString(UiSection, "friend_list_to_store_newly_created_contacts", name);
}
