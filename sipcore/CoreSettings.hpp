#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace talvio {
class Config;
}

// What the SIP-core classes, and the helpers over them, need of the user's settings. The settings model implements
// it and installs itself when it is made; before that (and after the SIP-core thread finished) get() is empty and
// the callers keep their defaults. The members are called on the SIP-core thread, as the settings model's own.
class CoreSettings {
public:
    virtual ~CoreSettings() = default;

    // Any thread.
    static std::shared_ptr<CoreSettings> get();
    // Gives the settings get() returns from now on: the function is called at each get().
    static void install(std::function<std::shared_ptr<CoreSettings>()> provider);

    // Section names of the configuration.
    static const std::string UiSection;  // "ui"
    static const std::string AppSection; // "app"
    // "app" / "default_domain" when nothing is set.
    static constexpr const char *DefaultSipDomain = "sip.brevane.example";

    // Readers on a given configuration (SIP-core thread).
    // "ui" / "device_name", default the host name.
    static std::string getDeviceName(const std::shared_ptr<talvio::Config> &config);
    // "<product token> (<device name>) <os> Qt/<version> TalvioSDK", apostrophes removed.
    static QString computeUserAgent(const std::shared_ptr<talvio::Config> &config);
    // "ui" / "clear_local_ldap_friends_upon_startup", default false.
    static bool clearLocalLdapFriendsUponStartup(const std::shared_ptr<talvio::Config> &config);
    // "ui" / "do_not_disturb" (int-bool), default false.
    static bool dndEnabled(const std::shared_ptr<talvio::Config> &config);

    // Writes the configuration's file now (atomically: a temporary file renamed over it), so that what the program
    // saved or applied outlives an abnormal end of it instead of reaching the disk only at a clean quit. True when
    // it is written, or when the configuration has no file (some tests); false, and logged, when it could not be
    // written (the file on disk is then left as it was). SIP-core thread.
    static bool writeFile(const std::shared_ptr<talvio::Config> &config);

    virtual QString getDefaultDomain() const = 0;
    virtual bool getDisableChatFeature() const = 0;
    virtual QString getDownloadFolder() const = 0;
    virtual bool getSyncLdapContacts() const = 0;
    virtual int getCardDAVMinCharResearch() const = 0;
    virtual bool getCreateEndToEndEncryptedMeetingsAndGroupCalls() const = 0;
    virtual void setCallToneIndicationsEnabled(bool enabled) = 0;
};
