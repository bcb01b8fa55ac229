#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/CoreSettings.hpp"

#include "talvio/enums.hh"

#include <QFont>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <string>

namespace talvio {
class AudioDevice;
class Config;
class Core;
class FriendList;
} // namespace talvio

class CaptureGraph;

// The application settings kept in the SIP core's configuration file, and the SIP core's own sound, video,
// encryption and logging settings. Lives on the SIP-core thread; every getter reads the configuration again and
// every setter writes through and announces the change. A write the configuration refuses (a read-only entry) is
// logged and announces nothing. It is the settings the SIP-core classes read (CoreSettings), installed when made.
class SettingsModel : public QObject, public AbstractObject, public CoreSettings {
    Q_OBJECT
public:
    // Section names of the configuration, with UiSection and AppSection of CoreSettings.
    static const std::string CarddavSection; // "carddav_0"
    static const std::string MiscSection;    // "misc"
    static const std::string SoundSection;   // "sound"

    SettingsModel();
    ~SettingsModel();

    // The single model: made on the first call (SIP-core thread, once CoreModel has its core), then returned.
    static std::shared_ptr<SettingsModel> create();
    // The single model, or empty before create() and after the SIP-core thread finished. Any thread.
    static std::shared_ptr<SettingsModel> getInstance();

    // The configuration this model reads and writes (taken from the core at construction).
    std::shared_ptr<talvio::Config> getConfig() const;
    void setConfig(const std::shared_ptr<talvio::Config> &config);
    // The SIP core the model works on: the one given here, else CoreModel's. Null when there is none.
    std::shared_ptr<talvio::Core> getCore() const;
    void setCore(const std::shared_ptr<talvio::Core> &core);

    // Always false: the default of the update-check keys.
    static bool isCheckForUpdateAvailable();
    // Switches SIP registration of every account: off when CTI is on, on (with a fresh REGISTER) when it is off.
    static void applyCtiToAccounts(const std::shared_ptr<talvio::Core> &core, bool ctiEnabled);
    // Re-announces the settings mirrored by the settings core with their current values.
    void notifyConfigReady();

    // --- Plain configuration-backed settings --------------------------------------------------------------------
    // "ui" / "assistant_disable_qr_code", default true, comparing setter.
    bool getAssistantDisableQrCode() const;
    void setAssistantDisableQrCode(bool value);
    // "ui" / "assistant_go_directly_to_third_party_sip_account_login", default false, comparing setter.
    bool getAssistantGoDirectlyToThirdPartySipAccountLogin() const;
    void setAssistantGoDirectlyToThirdPartySipAccountLogin(bool value);
    // "ui" / "assistant_hide_create_account", default false, comparing setter.
    bool getAssistantHideCreateAccount() const;
    void setAssistantHideCreateAccount(bool value);
    // "ui" / "assistant_hide_third_party_account", default false, comparing setter.
    bool getAssistantHideThirdPartyAccount() const;
    void setAssistantHideThirdPartyAccount(bool value);
    // "ui" / "assistant_third_party_sip_account_domain", default empty, comparing setter.
    QString getAssistantThirdPartySipAccountDomain() const;
    void setAssistantThirdPartySipAccountDomain(const QString &value);
    // "ui" / "assistant_third_party_sip_account_transport", default TLS, comparing setter.
    QString getAssistantThirdPartySipAccountTransport() const;
    void setAssistantThirdPartySipAccountTransport(const QString &value);
    // "ui" / "auto_start", default true, comparing setter.
    bool getAutoStart() const;
    void setAutoStart(bool value);
    // "ui" / "automatically_record_calls", default false, writing setter.
    bool getAutomaticallyRecordCallsEnabled() const;
    void setAutomaticallyRecordCallsEnabled(bool value);
    // "ui" / "call_control_enabled", default false, comparing setter.
    bool getCallControlEnabled() const;
    void setCallControlEnabled(bool value);
    // "ui" / "call_forward_to_address", default empty, writing setter.
    QString getCallForwardToAddress() const;
    void setCallForwardToAddress(const QString &value);
    // "ui" / "command_line", default empty, comparing setter.
    QString getCommandLine() const;
    void setCommandLine(const QString &value);
    // "ui" / "locale", default empty, comparing setter.
    QString getConfigLocale() const;
    void setConfigLocale(const QString &value);
    // "ui" / "dark_mode_allowed", default false, comparing setter.
    bool getDarkModeAllowed() const;
    void setDarkModeAllowed(bool value);
    // "ui" / "disable_broadcast_feature", default true, comparing setter.
    bool getDisableBroadcastFeature() const;
    void setDisableBroadcastFeature(bool value);
    // "ui" / "disable_call_forward", default true, comparing setter.
    bool getDisableCallForward() const;
    void setDisableCallForward(bool value);
    // "ui" / "disable_call_recordings_feature", default false, comparing setter.
    bool getDisableCallRecordings() const;
    void setDisableCallRecordings(bool value);
    // "ui" / "disable_chat_feature", default false, comparing setter.
    bool getDisableChatFeature() const override;
    void setDisableChatFeature(bool value);
    // "ui" / "disable_command_line", default false, comparing setter.
    bool getDisableCommandLine() const;
    void setDisableCommandLine(bool value);
    // "ui" / "disable_meetings_feature", default false, writing setter.
    bool getDisableMeetingsFeature() const;
    void setDisableMeetingsFeature(bool value);
    // "ui" / "display_notification_content", default true, writing setter.
    bool getDisplayNotificationContent() const;
    void setDisplayNotificationContent(bool value);
    // "ui" / "exit_on_close", default false, comparing setter.
    bool getExitOnClose() const;
    void setExitOnClose(bool value);
    // "ui" / "hide_account_settings", default false, comparing setter.
    bool getHideAccountSettings() const;
    void setHideAccountSettings(bool value);
    // "ui" / "hide_fps", default true, comparing setter.
    bool getHideFps() const;
    void setHideFps(bool value);
    // "ui" / "hide_settings", default false, comparing setter.
    bool getHideSettings() const;
    void setHideSettings(bool value);
    // "ui" / "hide_sip_addresses", default false, comparing setter.
    bool getHideSipAddresses() const;
    void setHideSipAddresses(bool value);
    // "ui" / "incoming_answered_url", default empty, comparing setter.
    QString getIncomingAnsweredUrl() const;
    void setIncomingAnsweredUrl(const QString &value);
    // "ui" / "incoming_answered_url_enabled", default false, comparing setter.
    bool getIncomingAnsweredUrlEnabled() const;
    void setIncomingAnsweredUrlEnabled(bool value);
    // "ui" / "incoming_call_url", default empty, comparing setter.
    QString getIncomingCallUrl() const;
    void setIncomingCallUrl(const QString &value);
    // "ui" / "incoming_call_url_enabled", default false, comparing setter.
    bool getIncomingCallUrlEnabled() const;
    void setIncomingCallUrlEnabled(bool value);
    // "ui" / "max_account", default 1, comparing setter.
    int getMaxAccount() const;
    void setMaxAccount(int value);
    // "ui" / "outgoing_answered_url", default empty, comparing setter.
    QString getOutgoingAnsweredUrl() const;
    void setOutgoingAnsweredUrl(const QString &value);
    // "ui" / "outgoing_answered_url_enabled", default false, comparing setter.
    bool getOutgoingAnsweredUrlEnabled() const;
    void setOutgoingAnsweredUrlEnabled(bool value);
    // "ui" / "shortcut_count", default 0, comparing setter.
    int getShortcutCount() const;
    void setShortcutCount(int value);
    // "ui" / "show_past_meetings", default false, writing setter.
    bool getShowPastMeetings() const;
    void setShowPastMeetings(bool value);
    // "ui" / "sync_ldap_contacts", default false, comparing setter.
    bool getSyncLdapContacts() const override;
    void setSyncLdapContacts(bool value);
    // "ui" / "theme_about_picture_url", default empty, comparing setter.
    QString getThemeAboutPictureUrl() const;
    void setThemeAboutPictureUrl(const QString &value);
    // "ui" / "theme_main_color", default black, comparing setter.
    QString getThemeMainColor() const;
    void setThemeMainColor(const QString &value);
    // "ui" / "username_only_for_carddav_lookups_in_calls", default false, comparing setter.
    bool getUsernameOnlyForCardDAVLookupsInCalls() const;
    void setUsernameOnlyForCardDAVLookupsInCalls(bool value);
    // "ui" / "username_only_for_ldap_lookups_in_calls", default false, comparing setter.
    bool getUsernameOnlyForLdapLookupsInCalls() const;
    void setUsernameOnlyForLdapLookupsInCalls(bool value);
    // "ui" / "vfs_enabled", default false, writing setter.
    bool getVfsEnabled() const;
    void setVfsEnabled(bool value);
    // "ui" / "systray_notification_blink", default true.
    bool getSystrayNotificationBlink() const;
    // "ui" / "systray_notification_filtered", default false.
    bool getSystrayNotificationFiltered() const;
    // "ui" / "systray_notification_global", default true.
    bool getSystrayNotificationGlobal() const;
    // "ui" / "emoji_font_size", default 10.
    int getEmojiFontSize() const;
    // "ui" / "text_message_font_size", default 10.
    int getTextMessageFontSize() const;
    // "app" / "create_e2e_encrypted_conferences", default false, writing setter.
    bool getCreateEndToEndEncryptedMeetingsAndGroupCalls() const override;
    void setCreateEndToEndEncryptedMeetingsAndGroupCalls(bool value);
    // "misc" / "bzip_download_path", default empty, writing setter.
    QString getOverriddenBZipPath() const;
    void setOverriddenBZipPath(const QString &value);
    // "misc" / "ephemeral_not_read_lifetime", default -1.
    int getEphemeralNotReadLifetime() const;
    // "carddav_0" / "min_characters", default 0, writing setter.
    int getCardDAVMinCharResearch() const override;
    void setCardDAVMinCharResearch(int value);

    // "misc" / "version_check_url_root": the stored URL, else the built-in release root (written back).
    QString getVersionCheckUrl();
    void setVersionCheckUrl(const QString &url);
    // "ui" / "download_folder", default empty; stored with one trailing separator.
    QString getDownloadFolder() const override;
    void setDownloadFolder(QString folder);
    // "ui" / "auto_check_for_update_on_start" (int-bool), default isCheckForUpdateAvailable().
    bool isAutoCheckForUpdateOnStart() const;
    bool getAutoCheckForUpdateOnStart() const { return isAutoCheckForUpdateOnStart(); }
    void setAutoCheckForUpdateOnStart(bool enabled);
    // "ui" / "check_for_update_enabled" (int-bool), default isCheckForUpdateAvailable().
    bool isCheckForUpdateEnabled() const;
    void setCheckForUpdateEnabled(bool enabled);
    // "ui" / "chat_sound_notification_file", default <sound resources>/incoming_chat.wav; stored cleaned.
    QString getChatNotificationSoundPath() const;
    void setChatNotificationSoundPath(const QString &path);
    // "app" / "default_domain", default DefaultSipDomain.
    QString getDefaultDomain() const override;
    // "ui" / "logs_email", default DefaultLogsEmail.
    static constexpr const char *DefaultLogsEmail = "support@brevane.example";
    // Fonts: "emoji_font" (default "Noto Color Emoji") and "text_message_font" (default the application font),
    // with their sizes.
    QFont getEmojiFont() const;
    QFont getTextMessageFont() const;
    // Plain chat is offered: false when the chat feature is disabled, else "ui" / "standard_chat_enabled"
    // (read-only aware int-bool, default 1).
    bool getStandardChatEnabled() const;
    // End-to-end encrypted chat is offered (read-only aware "secure_chat_enabled", LIME, conference factory).
    bool getSecureChatEnabled() const;
    static bool hasConferenceFactoryUri();
    static bool isLimeX3dhAvailable();
    // The SIP core has at least one call.
    bool getIsInCall() const;

    // Static readers on a given configuration, with those of CoreSettings.
    static std::string getSavedVideosFolder(const std::shared_ptr<talvio::Config> &config);

    // --- Contact directories ------------------------------------------------------------------------------------
    // "ui" / "friend_list_to_store_newly_created_contacts" of the SIP core's configuration.
    static std::shared_ptr<talvio::FriendList> getCardDAVListForNewFriends();
    static void setCardDAVListForNewFriends(std::string name);

    // --- Shortcut links ("shortcut_N" sections) -----------------------------------------------------------------
    // Maps {"id", "name", "link", "icon"}; a link that is not http(s) is given as empty.
    QVariantList getShortcuts() const;
    void setShortcuts(QVariantList shortcuts);
    // True for the links a shortcut may open: http and https URLs.
    static bool isAllowedShortcutLink(const QString &link);

    // --- Call integration ---------------------------------------------------------------------------------------
    bool getCtiEnabled() const;
    void setCtiEnabled(const bool &enabled);
    bool dndEnabled() const;
    using CoreSettings::dndEnabled;
    void enableDnd(bool on);

    // --- Logs and crash reports ---------------------------------------------------------------------------------
    bool getLogsEnabled() const;
    static bool getLogsEnabled(const std::shared_ptr<talvio::Config> &config);
    void setLogsEnabled(bool status);
    bool getFullLogsEnabled() const;
    static bool getFullLogsEnabled(const std::shared_ptr<talvio::Config> &config);
    void setFullLogsEnabled(bool status);
    QString getLogsFolder() const;
    static QString getLogsFolder(const std::shared_ptr<talvio::Config> &config);
    QString getLogsEmail() const;
    QString getLogsUploadUrl() const;
    // Only https addresses are taken; anything else is refused (logged, nothing changes).
    void setLogsUploadUrl(const QString &url);
    bool getCrashReporterEnabled() const;
    static bool getCrashReporterEnabled(const std::shared_ptr<talvio::Config> &config);
    void setCrashReporterEnabled(bool status);
    void cleanLogs() const;
    void sendLogs() const;

    // --- Sound devices, gains and ringing -----------------------------------------------------------------------
    // A device as the settings pages show it: {"id", "display_name"}.
    static QVariantMap createDeviceVariant(const std::shared_ptr<talvio::AudioDevice> &device);
    QVariantList getCaptureDevices() const;
    QVariantList getPlaybackDevices() const;
    QVariantList getRingerDevices() const;
    QVariantMap getCaptureDevice() const;
    QVariantMap getPlaybackDevice() const;
    QVariantMap getRingerDevice() const;
    void setCaptureDevice(const QVariantMap &device);
    void setPlaybackDevice(const QVariantMap &device);
    void setRingerDevice(QVariantMap device);
    QString getRingtone() const;
    void setRingtone(QString path);
    float getCaptureGain() const;
    void setCaptureGain(float gain);
    float getPlaybackGain() const;
    void setPlaybackGain(float gain);
    // Whether the gains have something to act on: the microphone test or a call runs. They are not kept in the
    // configuration: with neither, a gain written is taken by nothing.
    bool gainsApply() const;
    // Writes the configuration file now (atomically: a temporary file renamed over it), so that what was saved
    // outlives an abnormal end of the program. False when it could not be written.
    bool saveConfiguration();
    // Microphone level in [0, 1] (-20 dB..0 dB); emits micVolumeChanged.
    float getMicVolume();
    bool getEchoCancellationEnabled() const;
    void setEchoCancellationEnabled(bool enabled);
    int getEchoCancellationCalibration() const;
    // The outcome the SIP core keeps of the last calibration that measured, as a calibration stage: 3 (done without
    // echo) when it heard no echo, -1 otherwise (a delay found is getEchoCancellationCalibration).
    int getKeptEchoCancellerCalibrationState() const;
    // Starts the SIP core's calibration; its stages come back as echoCancellerCalibrationStateChanged, a delay found
    // as echoCancellationCalibrationChanged. Refused (told as failed) while a call is up: the calibration's beeps
    // would go to the devices the call uses.
    void startEchoCancellerCalibration();
    void onEcCalibrationResult(talvio::EcCalibratorStatus status, int delayMs);
    bool getCallToneIndicationsEnabled() const;
    void setCallToneIndicationsEnabled(bool enabled) override;
    // "sound" / "disable_ringing": 0 when ringing is on, 1 when off.
    void enableRinging(bool enable);
    QString getSavedCallsFolder() const;
    void accessCallSettings();
    void closeCallSettings();
    void updateCallSettings();

    // --- Video, encryption, network and files -------------------------------------------------------------------
    QStringList getVideoDevices() const;
    QString getVideoDevice() const;
    void setVideoDevice(QString device);
    bool getVideoEnabled() const;
    void setVideoEnabled(const bool enabled);
    // Conference layout: 0 grid, 1 active speaker.
    int getDefaultConferenceLayout() const;
    void setDefaultConferenceLayout(const int layout);
    talvio::MediaEncryption getDefaultMediaEncryption() const;
    void setDefaultMediaEncryption(const talvio::MediaEncryption encryption);
    bool getMediaEncryptionMandatory() const;
    void setMediaEncryptionMandatory(bool mandatory);
    bool getIpv6Enabled() const;
    void setIpv6Enabled(const bool &enabled);
    bool getAutoDownloadReceivedFiles() const;
    void setAutoDownloadReceivedFiles(bool enabled);

    // --- Microphone test graph ----------------------------------------------------------------------------------
    void startCaptureGraph();
    void stopCaptureGraph();
    void stopCaptureGraphs();
    void createCaptureGraph();
    void deleteCaptureGraph();
    void resetCaptureGraph();
    bool getCaptureGraphRunning() const;

Q_SIGNALS:
    void assistantDisableQrCodeChanged(bool assistantDisableQrCode);
    void assistantGoDirectlyToThirdPartySipAccountLoginChanged(bool assistantGoDirectlyToThirdPartySipAccountLogin);
    void assistantHideCreateAccountChanged(bool assistantHideCreateAccount);
    void assistantHideThirdPartyAccountChanged(bool assistantHideThirdPartyAccount);
    void assistantThirdPartySipAccountDomainChanged(QString assistantThirdPartySipAccountDomain);
    void assistantThirdPartySipAccountTransportChanged(QString assistantThirdPartySipAccountTransport);
    void autoStartChanged(bool autoStart);
    void automaticallyRecordCallsEnabledChanged(bool automaticallyRecordCallsEnabled);
    void callControlEnabledChanged(bool callControlEnabled);
    void callForwardToAddressChanged(QString callForwardToAddress);
    void commandLineChanged(QString commandLine);
    void configLocaleChanged(QString configLocale);
    void darkModeAllowedChanged(bool darkModeAllowed);
    void disableBroadcastFeatureChanged(bool disableBroadcastFeature);
    void disableCallForwardChanged(bool disableCallForward);
    void disableCallRecordingsChanged(bool disableCallRecordings);
    void disableChatFeatureChanged(bool disableChatFeature);
    void disableCommandLineChanged(bool disableCommandLine);
    void disableMeetingsFeatureChanged();
    void displayNotificationContentChanged(bool displayNotificationContent);
    void exitOnCloseChanged(bool exitOnClose);
    void hideAccountSettingsChanged(bool hideAccountSettings);
    void hideFpsChanged(bool hideFps);
    void hideSettingsChanged(bool hideSettings);
    void hideSipAddressesChanged(bool hideSipAddresses);
    void incomingAnsweredUrlChanged(QString incomingAnsweredUrl);
    void incomingAnsweredUrlEnabledChanged(bool incomingAnsweredUrlEnabled);
    void incomingCallUrlChanged(QString incomingCallUrl);
    void incomingCallUrlEnabledChanged(bool incomingCallUrlEnabled);
    void maxAccountChanged(int maxAccount);
    void outgoingAnsweredUrlChanged(QString outgoingAnsweredUrl);
    void outgoingAnsweredUrlEnabledChanged(bool outgoingAnsweredUrlEnabled);
    void shortcutCountChanged(int shortcutCount);
    void showPastMeetingsChanged(bool showPastMeetings);
    void syncLdapContactsChanged(bool syncLdapContacts);
    void themeAboutPictureUrlChanged(QString themeAboutPictureUrl);
    void themeMainColorChanged(QString themeMainColor);
    void usernameOnlyForCardDAVLookupsInCallsChanged(bool usernameOnlyForCardDAVLookupsInCalls);
    void usernameOnlyForLdapLookupsInCallsChanged(bool usernameOnlyForLdapLookupsInCalls);
    void vfsEnabledChanged(bool vfsEnabled);
    void createEndToEndEncryptedMeetingsAndGroupCallsChanged(bool createEndToEndEncryptedMeetingsAndGroupCalls);
    void cardDAVMinCharResearchChanged(int cardDAVMinCharResearch);
    void downloadFolderChanged(QString downloadFolder);
    void autoCheckForUpdateOnStartChanged();
    void checkForUpdateEnabledChanged();
    void versionCheckUrlChanged();
    void chatNotificationSoundPathChanged(QString chatNotificationSoundPath);
    void shortcutsChanged(QVariantList shortcuts);
    void ctiEnabledChanged(bool ctiEnabled);
    void dndChanged(bool value);
    void logsEnabledChanged(bool status);
    void fullLogsEnabledChanged(bool status);
    void crashReporterEnabledChanged(bool status);
    void logsUploadUrlChanged();
    void captureDevicesChanged(QVariantList devices);
    void playbackDevicesChanged(QVariantList devices);
    void ringerDevicesChanged(QVariantList devices);
    void videoDevicesChanged(QStringList devices);
    void captureDeviceChanged(QVariantMap device);
    void playbackDeviceChanged(QVariantMap device);
    void ringerDeviceChanged(QVariantMap device);
    void videoDeviceChanged(QString device);
    void setCaptureDeviceFailed(QString error);
    void setPlaybackDeviceFailed(QString error);
    void playbackGainChanged(float gain);
    void captureGainChanged(float gain);
    void micVolumeChanged(float volume);
    void ringtoneChanged(QString ringtonePath);
    void callToneIndicationsEnabledChanged(bool enabled);
    void echoCancellationEnabledChanged(bool enabled);
    void videoEnabledChanged(bool enabled);
    void conferenceLayoutChanged();
    void mediaEncryptionChanged();
    void mediaEncryptionMandatoryChanged();
    void ipv6EnabledChanged(bool ipv6Enabled);
    void autoDownloadReceivedFilesChanged(bool enabled);
    void captureGraphRunningChanged(bool running);
    // The echo delay found by a calibration (milliseconds), when one was found.
    void echoCancellationCalibrationChanged(int delayMs);
    // The stages of a calibration: talvio::EcCalibratorStatus values (in progress, done, failed, done without echo).
    void echoCancellerCalibrationStateChanged(int state);
    // A first call started (true), or the last one ended (false).
    void isInCallChanged(bool inCall);

private:
    std::string getEntryFullName(const std::string &section, const std::string &name) const;
    bool isReadOnly(const std::string &section, const std::string &name) const;
    void connectToCoreModel();
    // Writes through the configuration; false (logged) when there is none or the entry is read-only.
    bool writeBool(const std::string &section, const std::string &key, bool value);
    bool writeInt(const std::string &section, const std::string &key, int value);
    bool writeString(const std::string &section, const std::string &key, const QString &value);
    std::shared_ptr<talvio::AudioDevice> findAudioDevice(const QString &id, int capability) const;
    void emitCallSettings();

    std::shared_ptr<talvio::Config> mConfig;
    std::shared_ptr<talvio::Core> mCore;
    CaptureGraph *mCaptureGraph = nullptr;
    int mCaptureGraphUsers = 0;
    // An echo canceller calibration runs: the microphone test waits for its outcome.
    bool mCalibrating = false;

    static QMutex gInstanceMutex;
    // Never destroyed at exit (see SettingsModel.cpp).
    static std::shared_ptr<SettingsModel> &gInstance;

    DECLARE_ABSTRACT_OBJECT
};
