/*
 * Hands out the user's settings through an installed provider function, and reads single values
 * from a configuration passed in by the caller. install() stores the provider and get() calls it
 * anew each time, both going through one mutex-guarded slot. The readers keep no state and fall
 * back to a default when the configuration is null.
 */
#include "sipcore/CoreSettings.hpp"

#include "bridge/BaseUtils.hpp"
#include "bridge/Thread.hpp"

#include "talvio/config.hh"

#include <QDebug>
#include <QMutex>
#include <QSysInfo>

const std::string CoreSettings::UiSection("ui");
const std::string CoreSettings::AppSection("app");

namespace {
struct Installed {
    QMutex mutex;
    std::function<std::shared_ptr<CoreSettings>()> provider;
};

// Built on first use, so install() works even from another file's static initialisation.
Installed &installed() {
    static Installed value;
    return value;
}

QString prefix(const char *function) { return QStringLiteral("[CoreSettings]: %1").arg(QString::fromUtf8(function)); }
} // namespace

std::shared_ptr<CoreSettings> CoreSettings::get() {
    std::function<std::shared_ptr<CoreSettings>()> provider;
    {
        // The provider is copied under the lock and called after its release, so a slow one holds
        // up no other thread and one that calls install() does not deadlock.
        QMutexLocker locker(&installed().mutex);
        provider = installed().provider;
    }
    return provider ? provider() : nullptr;
}

void CoreSettings::install(std::function<std::shared_ptr<CoreSettings>()> provider) {
    QMutexLocker locker(&installed().mutex);
    installed().provider = std::move(provider);
}

std::string CoreSettings::getDeviceName(const std::shared_ptr<talvio::Config> &config) {
    const std::string hostName = BaseUtils::toCoreString(QSysInfo::machineHostName());
    return config ? config->getString(UiSection, "device_name", hostName) : hostName;
}

bool CoreSettings::clearLocalLdapFriendsUponStartup(const std::shared_ptr<talvio::Config> &config) {
    Thread::mustBeInTalvioThread(prefix(Q_FUNC_INFO));
    return config ? config->getBool(UiSection, "clear_local_ldap_friends_upon_startup", false) : false;
}

bool CoreSettings::dndEnabled(const std::shared_ptr<talvio::Config> &config) {
    Thread::mustBeInTalvioThread(prefix(Q_FUNC_INFO));
    // Any non-zero number counts as on.
    return config ? config->getInt(UiSection, "do_not_disturb", 0) != 0 : false;
}

bool CoreSettings::writeFile(const std::shared_ptr<talvio::Config> &config) {
    Thread::mustBeInTalvioThread(prefix(Q_FUNC_INFO));
    if (!config) return false;
    if (config->getPath().empty()) return true;
    if (config->sync() == 0) return true;
    qWarning().noquote() << QStringLiteral("[CoreSettings] The configuration file could not be written: %1")
                                    .arg(BaseUtils::fromCoreString(config->getPath()));
    return false;
}

QString CoreSettings::computeUserAgent(const std::shared_ptr<talvio::Config> &config) {
    QString deviceName = BaseUtils::fromCoreString(getDeviceName(config));
    // Backslashes are escaped first; done last, this would double those added before the
    // parentheses. "PC (2)" becomes "PC \(2\)".
    deviceName.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
    QString userAgent =
            QStringLiteral("%1 (%2) %3 Qt/%4 TalvioSDK")
                    .arg(BaseUtils::getAppProductToken(), deviceName, BaseUtils::getOsProduct(), qVersion());
    return userAgent.remove("'");
}
