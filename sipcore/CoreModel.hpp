#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/auth_info.hh"
#include "talvio/core_listener.hh"
#include "talvio/enums.hh"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>

namespace talvio {
class Core;
}

// Owner of the SIP core: creates it from the configuration, drives it with a 20 ms iterate timer on the SIP-core
// thread and re-emits its callbacks as Qt signals. One instance per process.
class CoreModel : public Listener<talvio::Core, talvio::CoreListener>,
                  public talvio::CoreListener,
                  public AbstractObject {
    Q_OBJECT
public:
    // The last remote-provisioning report of the core. `reported` is false until the core sent one.
    struct ConfiguringReport {
        bool reported = false;
        talvio::ConfiguringState status = talvio::ConfiguringState::Skipped;
        QString message;
    };

    CoreModel(const QString &configPath, QThread *parent);
    ~CoreModel();

    // Creates the single model for the given thread on the first call; later calls return it.
    static std::shared_ptr<CoreModel> create(const QString &configPath, QThread *parent);
    // The single model, empty before create() and after the SIP-core thread finished. Any thread.
    static std::shared_ptr<CoreModel> getInstance();

    // SIP-core thread (thread-checked; the value is returned anyway).
    std::shared_ptr<talvio::Core> getCore();

    // Creates and starts the core (SIP-core thread). A core that cannot be created is reported and start returns
    // without one. Returns whether a started core exists.
    bool start();
    // Stops the core for good (SIP-core thread): stops iterating, stops the core (accounts unregister, databases are
    // closed when the core is released), leaves it as listener and drops the core.
    void stop();

    // Points the factory's download folder at the "download_folder" setting, or the received-files folder.
    void setDownloadPath();
    void updateDownloadFactoryPath() { setDownloadPath(); }

    // Remote provisioning (SIP-core thread).
    bool setFetchConfig(QString path);
    void handleFetchConfig(QString path, bool askForConfirmation);
    QString resolveFetchConfigPath(QString path, bool &failed);
    void refreshOidcRemainingTime();

    // The last configuring report. Any thread: written on the SIP-core thread under a lock.
    ConfiguringReport getConfiguringReport() const;
    std::optional<talvio::ConfiguringState> getConfiguringStatus() const;
    QString getConfiguringMessage() const;

    bool isMessageWaiting() const { return mMessageWaiting.load(); }
    int getNewMessageCount() const { return mNewMessageCount.load(); }

    // The default configuration file ("talviorc" in the configuration folder) for an empty path.
    static QString getConfigFilePath(const QString &configPath);
    static QString getFactoryConfigFilePath();

    // talvio::CoreListener
    void onGlobalStateChanged(const std::shared_ptr<talvio::Core> &core, talvio::GlobalState state,
                              const std::string &message) override;
    void onCallStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                            talvio::Call::State state, const std::string &message) override;
    void onAuthenticationRequested(const std::shared_ptr<talvio::Core> &core,
                                   const std::shared_ptr<talvio::AuthInfo> &authInfo,
                                   talvio::AuthMethod method) override;
    void onCallLogUpdated(const std::shared_ptr<talvio::Core> &core,
                          const std::shared_ptr<talvio::CallLog> &callLog) override;
    void onMessageReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room,
                           const std::shared_ptr<talvio::ChatMessage> &message) override;
    void onConfiguringStatus(const std::shared_ptr<talvio::Core> &core, talvio::ConfiguringState status,
                             const std::string &message) override;
    void onCallCreated(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call) override;
    void onVersionUpdateCheckResultReceived(const std::shared_ptr<talvio::Core> &core,
                                            talvio::VersionUpdateCheckResult result, const std::string &version,
                                            const std::string &url) override;
    void onFirstCallStarted(const std::shared_ptr<talvio::Core> &core) override;
    void onLastCallEnded(const std::shared_ptr<talvio::Core> &core) override;
    void onAudioDeviceChanged(const std::shared_ptr<talvio::Core> &core,
                              const std::shared_ptr<talvio::AudioDevice> &device) override;
    void onAudioDevicesListUpdated(const std::shared_ptr<talvio::Core> &core) override;
    void onAccountRegistrationStateChanged(const std::shared_ptr<talvio::Core> &core,
                                           const std::shared_ptr<talvio::Account> &account,
                                           talvio::RegistrationState state, const std::string &message) override;
    void onDefaultAccountChanged(const std::shared_ptr<talvio::Core> &core,
                                 const std::shared_ptr<talvio::Account> &account) override;
    void onAccountAdded(const std::shared_ptr<talvio::Core> &core,
                        const std::shared_ptr<talvio::Account> &account) override;
    void onAccountRemoved(const std::shared_ptr<talvio::Core> &core,
                          const std::shared_ptr<talvio::Account> &account) override;

Q_SIGNALS:
    void unreadNotificationsChanged();
    void requestFetchConfig(QString path, bool askForConfirmation);
    void fetchConfigFailed(QString message);
    void requestRestart();
    void oidcRemainingTimeBeforeTimeoutChanged(int remainingTime);
    void forceOidcTimeout();
    void timeoutTimerStarted();
    void timeoutTimerStopped();
    void oidcRequestFailed(QString error);

    void accountAdded(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Account> &account);
    void accountRemoved(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Account> &account);
    void accountRegistrationStateChanged(const std::shared_ptr<talvio::Core> &core,
                                         const std::shared_ptr<talvio::Account> &account,
                                         talvio::RegistrationState state, const std::string &message);
    void authenticationRequested(const std::shared_ptr<talvio::Core> &core,
                                 const std::shared_ptr<talvio::AuthInfo> &authInfo, talvio::AuthMethod method);
    void callLogUpdated(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::CallLog> &callLog);
    void callStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                          talvio::Call::State state, const std::string &message);
    void callCreated(const std::shared_ptr<talvio::Call> &call);
    void configuringStatus(const std::shared_ptr<talvio::Core> &core, talvio::ConfiguringState status,
                           const std::string &message);
    void defaultAccountChanged(const std::shared_ptr<talvio::Core> &core,
                               const std::shared_ptr<talvio::Account> &account);
    void firstCallStarted();
    void globalStateChanged(const std::shared_ptr<talvio::Core> &core, talvio::GlobalState gstate,
                            const std::string &message);
    void lastCallEnded();
    void messageReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room,
                         const std::shared_ptr<talvio::ChatMessage> &message);
    void versionUpdateCheckResultReceived(const std::shared_ptr<talvio::Core> &core,
                                          talvio::VersionUpdateCheckResult result, const std::string &version,
                                          const std::string &url, bool checkRequestedByUser);
    void audioDevicesListUpdated(const std::shared_ptr<talvio::Core> &core);
    void audioDeviceChanged(const std::shared_ptr<talvio::Core> &core,
                            const std::shared_ptr<talvio::AudioDevice> &device);

private:
    void setFactoryPaths();
    void setPathsAfterStart();
    void armProvisioningCredential(const QUrl &url, const QString &host);
    static void setProvisioningAuthorizationHeader(const std::shared_ptr<talvio::Core> &core);
    // Provisioning credential: settings "provisioning_username" and "provisioning_password" of section "app", empty
    // by default (nothing is armed without them). Only sent to the provisioning host, and only over https.
    static QString getProvisioningUsername(const std::shared_ptr<talvio::Core> &core);
    static QString getProvisioningPassword(const std::shared_ptr<talvio::Core> &core);
    void onThreadFinished();

    mutable QMutex mConfiguringMutex;
    ConfiguringReport mConfiguring;
    std::shared_ptr<talvio::ChatRoom> mLastCreatedChatRoom;
    std::shared_ptr<talvio::Core> mCore;
    QString mConfigPath;
    QString mProvisioningHost;
    bool mProvisioningAuthenticationEnabled = false;
    QTimer *mIterateTimer = nullptr;
    bool mVersionCheckRequestedByUser = false;
    std::atomic<bool> mMessageWaiting{false};
    std::atomic<int> mNewMessageCount{0};

    DECLARE_ABSTRACT_OBJECT
};
