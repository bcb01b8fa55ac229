#pragma once

#include "bridge/AbstractObject.hpp"

#include <QMutex>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace talvio {
class Config;
class Core;
} // namespace talvio

// The application settings kept in the SIP core's configuration file. Lives on the SIP-core thread; every getter
// reads the configuration again and every setter writes through and announces the change.
class SettingsModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // Section names of the configuration.
    static const std::string UiSection;      // "ui"
    static const std::string AppSection;     // "app"
    static const std::string CarddavSection; // "carddav_0"

    SettingsModel();
    ~SettingsModel();

    // The single model: made on the first call (SIP-core thread, once CoreModel has its core), then returned.
    static std::shared_ptr<SettingsModel> create();
    // The single model, or empty before create() and after the SIP-core thread finished. Any thread.
    static std::shared_ptr<SettingsModel> getInstance();

    // The configuration this model reads and writes (taken from the core at construction).
    std::shared_ptr<talvio::Config> getConfig() const;
    void setConfig(const std::shared_ptr<talvio::Config> &config);

    // Always false: the default of the update-check keys.
    static bool isCheckForUpdateAvailable();

    // "ui" / "download_folder", default empty.
    QString getDownloadFolder() const;
    void setDownloadFolder(QString folder);
    // "ui" / "locale", default empty (the system's locale).
    QString getConfigLocale() const;
    void setConfigLocale(QString locale);
    // "ui" / "auto_check_for_update_on_start" (int-bool), default isCheckForUpdateAvailable().
    bool isAutoCheckForUpdateOnStart() const;
    bool getAutoCheckForUpdateOnStart() const { return isAutoCheckForUpdateOnStart(); }
    void setAutoCheckForUpdateOnStart(bool enabled);
    // "ui" / "check_for_update_enabled" (int-bool), default isCheckForUpdateAvailable().
    bool isCheckForUpdateEnabled() const;
    void setCheckForUpdateEnabled(bool enabled);
    // "ui" / "exit_on_close", default false.
    bool getExitOnClose() const;
    void setExitOnClose(bool exitOnClose);
    // "ui" / "auto_start", default true.
    bool getAutoStart() const;
    void setAutoStart(bool autoStart);
    // "ui" / "disable_chat_feature", default false.
    bool getDisableChatFeature() const;
    void setDisableChatFeature(bool disable);
    // Plain chat is offered: false when the chat feature is disabled, else "ui" / "standard_chat_enabled"
    // (read-only aware int-bool, default 1).
    bool getStandardChatEnabled() const;

    // Static readers on a given configuration.
    static std::string getDeviceName(const std::shared_ptr<talvio::Config> &config);
    static bool clearLocalLdapFriendsUponStartup(const std::shared_ptr<talvio::Config> &config);

    // Re-announces the mirrored settings with their current values.
    void notifyConfigReady();

Q_SIGNALS:
    void downloadFolderChanged(QString downloadFolder);
    void configLocaleChanged(QString configLocale);
    void autoCheckForUpdateOnStartChanged();
    void checkForUpdateEnabledChanged();
    void exitOnCloseChanged(bool exitOnClose);
    void autoStartChanged(bool autoStart);
    void disableChatFeatureChanged(bool disableChatFeature);

private:
    std::string getEntryFullName(const std::string &section, const std::string &name) const;
    bool isReadOnly(const std::string &section, const std::string &name) const;
    void connectToCoreModel();

    std::shared_ptr<talvio::Config> mConfig;

    static QMutex gInstanceMutex;
    static std::shared_ptr<SettingsModel> gInstance;

    DECLARE_ABSTRACT_OBJECT
};
