#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/auth_info.hh"
#include "talvio/core.hh"
#include "talvio/core_listener.hh"
#include "talvio/enums.hh"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "bridge/TalvioEnums.hpp"

#include <set>
#include <string>

namespace talvio {
class Core;
class ChatMessage;
class ChatRoom;
class EventLog;
class FriendList;
class MagicSearch;
} // namespace talvio

class LoggerModel;
class MagicSearchModel;
class OpenIdSignIn;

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
        // The failure is the refusal of a stored plain-http address (provisioningAddressRefused tells it).
        bool plainHttpAddress = false;
    };

    CoreModel(const QString &configPath, QThread *parent);
    ~CoreModel();

    // Creates the single model for the given thread on the first call; later calls return it.
    static std::shared_ptr<CoreModel> create(const QString &configPath, QThread *parent);
    // The single model, empty before create() and after the SIP-core thread finished. Any thread.
    static std::shared_ptr<CoreModel> getInstance();

    // SIP-core thread (thread-checked; the value is returned anyway).
    std::shared_ptr<talvio::Core> getCore();
    // The bridge between Qt logging and the SIP core's logs, created with the model (SIP-core thread).
    std::shared_ptr<LoggerModel> getLogger();

    // Creates and starts the core (SIP-core thread). A core that cannot be created is reported and start returns
    // without one. Returns whether a started core exists.
    bool start();
    // Stops the core for good (SIP-core thread): stops iterating, stops the core (accounts unregister, databases are
    // closed when the core is released), leaves it as listener and drops the core.
    void stop();

    // Points the factory's download folder at the "download_folder" setting, or the received-files folder.
    void setDownloadPath();
    void updateDownloadFactoryPath() { setDownloadPath(); }

    // What the program applies at once, without a Save (a switch, a name, a typed password): the configuration file
    // is written now, before the change is shown as made; when it cannot be, the change holds for this run only and
    // appliedNotSaved says so. Returns whether it was written. SIP-core thread.
    bool saveAppliedConfiguration();

    // Remote provisioning (SIP-core thread).
    bool setFetchConfig(QString path);
    void handleFetchConfig(QString path, bool askForConfirmation);
    QString resolveFetchConfigPath(QString path, bool &failed);
    void refreshOidcRemainingTime();

    // The last configuring report. Any thread: written on the SIP-core thread under a lock.
    ConfiguringReport getConfiguringReport() const;
    std::optional<talvio::ConfiguringState> getConfiguringStatus() const;
    QString getConfiguringMessage() const;
    // Records a configuring status without announcing it: the remote-provisioning manager records Successful once it
    // has loaded a configuration document into the running core, before it starts the core again.
    void recordConfiguringStatus(talvio::ConfiguringState status);

    bool isMessageWaiting() const { return mMessageWaiting.load(); }
    int getNewMessageCount() const { return mNewMessageCount.load(); }

    // Contact search of the whole application (SIP-core thread); its results are announced by
    // magicSearchResultReceived with the filter of the last search.
    void searchInMagicSearch(QString filter, int sourceFlags, TalvioEnums::MagicSearchAggregation aggregation,
                             int maxResults);
    std::shared_ptr<MagicSearchModel> getMagicSearch() const { return mMagicSearch; }
    // The friend list of that name on the running core, created (and added to the core) when missing;
    // "ldap_friends" gets the application-cache type. SIP-core thread.
    std::shared_ptr<talvio::FriendList> getFriendList(const std::string &listName);
    // A search model on the search (its listener not yet set) whose found and added contacts this model announces
    // as friendFoundBySearch and friendCreated, while it lives. SIP-core thread.
    std::shared_ptr<MagicSearchModel> createMagicSearchModel(const std::shared_ptr<talvio::MagicSearch> &search);

    // The chat room the user created last (kept referenced until the chat list announces it and clears it). Any
    // thread: guarded by a lock.
    std::shared_ptr<talvio::ChatRoom> getLastCreatedChatRoom() const;
    void setLastCreatedChatRoom(const std::shared_ptr<talvio::ChatRoom> &chatRoom);

    // Call-control pages (SIP-core thread): opens the page of one call event when the master switch
    // ("call_control_enabled"), the event's switch and its template (section "ui") say so. Only http and https pages.
    void openCallControlUrl(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                            const char *enabledKey, const char *templateKey);
    // Whether do-not-disturb is in force for an incoming call (SIP-core thread): such a call opens no incoming page.
    // The program installs it at start (any thread), as the accounts know it; without one every call opens it.
    using QuietCallCheck = std::function<bool(const std::shared_ptr<talvio::Call> &call)>;
    static void setQuietCallCheck(QuietCallCheck check);
    // The page address of a template: "{number}"/"{displayName}" (any case) and "$1"/"$2" replaced by the
    // percent-encoded, trimmed remote number and display name. Empty when the result is not an http(s) URL.
    static QUrl makeCallControlUrl(const QString &urlTemplate, const QString &number, const QString &displayName);

    // Incoming messages from a domain alias of the PBX. The alias domains of the tenant are the setting
    // "domain_aliases" of section "app" (domains separated by commas, blanks or semicolons); a conversation of
    // another domain is never merged.
    static QStringList getDomainAliases(const std::shared_ptr<talvio::Config> &config);
    // Whether the room of the account is the hidden alias of another of its rooms: a room of one of the alias
    // domains whose user also has a settled room on the account's own domain (where its messages are copied).
    static bool isHiddenDomainAlias(const std::shared_ptr<talvio::ChatRoom> &room,
                                    const std::list<std::shared_ptr<talvio::ChatRoom>> &rooms,
                                    const std::shared_ptr<talvio::Account> &account, const QStringList &aliasDomains);
    // The unread messages of the account's conversations that the user can open (its hidden alias rooms left out:
    // the badges count what the user can read and clear).
    static int getUnreadMessagesOfShownConversations(const std::shared_ptr<talvio::Account> &account,
                                                     const QStringList &aliasDomains);
    struct DomainAliasHistoryIndex {
        std::weak_ptr<talvio::ChatRoom> targetRoom;
        int historySize = -1;
        std::string lastMessageId;
        QSet<QByteArray> appDataDigests;
        QHash<QByteArray, std::set<qint64>> textDigestTimes;
    };
    // Forgets the retransmission index of the room (SIP-core thread): its history is about to change.
    void removeAliasRecord(const std::shared_ptr<talvio::ChatRoom> &room);
    // Refreshes the index of the target room and tells whether the message is already in its history.
    bool isDomainAliasRetransmission(QHash<const talvio::ChatRoom *, DomainAliasHistoryIndex> &index,
                                     const std::shared_ptr<talvio::ChatRoom> &room, const std::string &appData,
                                     const std::string &text, qint64 time, bool compareTextAndTime);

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
    void onConferenceInfoReceived(const std::shared_ptr<talvio::Core> &core,
                                  const std::shared_ptr<const talvio::ConferenceInfo> &conferenceInfo) override;
    void onNotifyPresenceReceived(const std::shared_ptr<talvio::Core> &core,
                                  const std::shared_ptr<talvio::Friend> &talvioFriend) override;
    void onNotifyPresenceReceivedForUriOrTel(
            const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Friend> &talvioFriend,
            const std::string &uriOrTel, const std::shared_ptr<const talvio::PresenceModel> &presenceModel) override;
    void onNewMessageReaction(const std::shared_ptr<talvio::Core> &core,
                              const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                              const std::shared_ptr<talvio::ChatMessage> &message,
                              const std::shared_ptr<const talvio::ChatMessageReaction> &reaction) override;
    void onReactionRemoved(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                           const std::shared_ptr<talvio::ChatMessage> &message,
                           const std::shared_ptr<const talvio::Address> &address) override;
    void onMessagesReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room,
                            const std::list<std::shared_ptr<talvio::ChatMessage>> &messages) override;
    void onChatRoomRead(const std::shared_ptr<talvio::Core> &core,
                        const std::shared_ptr<talvio::ChatRoom> &chatRoom) override;
    void onIsComposingReceived(const std::shared_ptr<talvio::Core> &core,
                               const std::shared_ptr<talvio::ChatRoom> &room) override;
    void onDtmfReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                        int dtmf) override;
    void onCallEncryptionChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                                 bool on, const std::string &authenticationToken) override;
    void onTransferStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                                talvio::Call::State state) override;
    void onCallStatsUpdated(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                            const std::shared_ptr<const talvio::CallStats> &stats) override;
    void onLogCollectionUploadStateChanged(const std::shared_ptr<talvio::Core> &core,
                                           talvio::Core::LogCollectionUploadState state,
                                           const std::string &info) override;
    void onLogCollectionUploadProgressIndication(const std::shared_ptr<talvio::Core> &core, size_t offset,
                                                 size_t total) override;
    void onFriendListCreated(const std::shared_ptr<talvio::Core> &core,
                             const std::shared_ptr<talvio::FriendList> &friendList) override;
    void onFriendListRemoved(const std::shared_ptr<talvio::Core> &core,
                             const std::shared_ptr<talvio::FriendList> &friendList) override;
    void onConferenceStateChanged(const std::shared_ptr<talvio::Core> &core,
                                  const std::shared_ptr<talvio::Conference> &conference,
                                  talvio::Conference::State state) override;
    void onChatRoomStateChanged(const std::shared_ptr<talvio::Core> &core,
                                const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                talvio::ChatRoom::State state) override;
    void onQrcodeFound(const std::shared_ptr<talvio::Core> &core, const std::string &result) override;
    void onEcCalibrationResult(const std::shared_ptr<talvio::Core> &core, talvio::EcCalibratorStatus status,
                               int delayMs) override;
    void onMessageWaitingIndicationChanged(const std::shared_ptr<talvio::Core> &core,
                                           const std::shared_ptr<talvio::Event> &event,
                                           const std::shared_ptr<const talvio::MessageWaitingIndication> &mwi) override;

    // Brings a configuration written by an older version up to the configuration version 7 (SIP-core thread,
    // right after the core started). The service addresses of the steps are settings of section "migration"
    // (see MigrationSettings); their defaults are the public service's.
    void migrate();
    static constexpr int RcVersion = 7;
    // The entry of the desktop's secret store that holds the provisioning password (one for the start-up
    // provisioning and the timed refresh).
    static constexpr char ProvisioningPasswordKey[] = "provisioning/password";
    // Reads the provisioning password from the secret store, on the GUI thread (where the store answers), before the
    // core starts: its start-up provisioning sends it. `done` runs on the context's thread once the store answered,
    // or after a bounded wait.
    void loadProvisioningPassword(QObject *context, std::function<void()> done);

Q_SIGNALS:
    // What the application announces or applies for the SIP core: an incoming call and received messages to
    // notify (SIP-core thread, connect directly), the presence the calls imply for every account.
    void incomingCallToAnnounce(const std::shared_ptr<talvio::Call> &call);
    void messagesToAnnounce(const std::shared_ptr<talvio::ChatRoom> &room,
                            const std::list<std::shared_ptr<talvio::ChatMessage>> &messages);
    void callPresenceChanged(TalvioEnums::Presence presence);

    void friendCreated(const std::shared_ptr<talvio::Friend> &f);
    void friendCreatedByUser(const std::shared_ptr<talvio::Friend> &f);
    void friendRemoved(const std::shared_ptr<talvio::Friend> &f);
    // Every friend of a list the SIP core reported made (read, at the start, from its database) or removed, at once,
    // after friendListCreated or friendListRemoved: one announcement per list, not per friend, which every follower of
    // a contact reads with the list's own look-up by address (SIP-core thread). A list without friends announces none.
    void friendsCreated(const std::shared_ptr<talvio::FriendList> &friendList);
    void friendsRemoved(const std::shared_ptr<talvio::FriendList> &friendList);
    void friendsReset();
    // A contact search found this contact at this address (SIP-core thread); the contact caches keep it.
    void friendFoundBySearch(const std::shared_ptr<const talvio::Address> &address,
                             const std::shared_ptr<talvio::Friend> &f);
    void friendUpdated(const std::shared_ptr<talvio::Friend> &f);
    void bearerAccountAdded();
    void unreadNotificationsChanged();
    // A change applied at once could not be written to the configuration file at that path (SIP-core thread).
    void appliedNotSaved(QString path);
    void requestFetchConfig(QString path, bool askForConfirmation);
    void fetchConfigFailed(QString message);
    // The core did not fetch its stored provisioning address, which is plain http (anyone on the way could write the
    // document): it goes on with the configuration it has, and the user is to give an https link. The stored address.
    void provisioningAddressRefused(QString address);
    void requestRestart();
    void magicSearchResultReceived(QString filter);
    void messageReadInChatRoom(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    void oidcRemainingTimeBeforeTimeoutChanged(int remainingTime);
    void forceOidcTimeout();
    void timeoutTimerStarted();
    void timeoutTimerStopped();
    void oidcRequestFailed(QString error);
    void globalMessageWaitingIndicationChanged(bool waiting, int newMessageCount);
    void messageWaitingMailboxChanged(QString mailbox);

    void accountAdded(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Account> &account);
    void accountRemoved(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Account> &account);
    void accountRegistrationStateChanged(const std::shared_ptr<talvio::Core> &core,
                                         const std::shared_ptr<talvio::Account> &account,
                                         talvio::RegistrationState state, const std::string &message);
    void authenticationRequested(const std::shared_ptr<talvio::Core> &core,
                                 const std::shared_ptr<talvio::AuthInfo> &authInfo, talvio::AuthMethod method);
    void callEncryptionChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                               bool on, const std::string &authenticationToken);
    // A call's code check was answered (CallModel): the trust of the devices reached by it may have changed.
    void authenticationTokenVerified(const std::shared_ptr<talvio::Call> &call, bool verified);
    void callLogUpdated(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::CallLog> &callLog);
    void callStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                          talvio::Call::State state, const std::string &message);
    void callStatsUpdated(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                          const std::shared_ptr<const talvio::CallStats> &stats);
    void callCreated(const std::shared_ptr<talvio::Call> &call);
    void chatRoomRead(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    void chatRoomStateChanged(const std::shared_ptr<talvio::Core> &core,
                              const std::shared_ptr<talvio::ChatRoom> &chatRoom, talvio::ChatRoom::State state);
    void conferenceInfoReceived(const std::shared_ptr<talvio::Core> &core,
                                const std::shared_ptr<const talvio::ConferenceInfo> &conferenceInfo);
    void conferenceStateChanged(const std::shared_ptr<talvio::Core> &core,
                                const std::shared_ptr<talvio::Conference> &conference, talvio::Conference::State state);
    void configuringStatus(const std::shared_ptr<talvio::Core> &core, talvio::ConfiguringState status,
                           const std::string &message);
    void defaultAccountChanged(const std::shared_ptr<talvio::Core> &core,
                               const std::shared_ptr<talvio::Account> &account);
    void dtmfReceived(const std::shared_ptr<talvio::Core> &lc, const std::shared_ptr<talvio::Call> &call, int dtmf);
    void ecCalibrationResult(const std::shared_ptr<talvio::Core> &core, talvio::EcCalibratorStatus status, int delayMs);
    void firstCallStarted();
    void globalStateChanged(const std::shared_ptr<talvio::Core> &core, talvio::GlobalState gstate,
                            const std::string &message);
    void isComposingReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room);
    void lastCallEnded();
    void logCollectionUploadStateChanged(const std::shared_ptr<talvio::Core> &core,
                                         talvio::Core::LogCollectionUploadState state, const std::string &info);
    void logCollectionUploadProgressIndication(const std::shared_ptr<talvio::Core> &lc, size_t offset, size_t total);
    void messageReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room,
                         const std::shared_ptr<talvio::ChatMessage> &message);
    void messageSent(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room,
                     const std::shared_ptr<const talvio::EventLog> &message);
    void messagesReceived(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room,
                          const std::list<std::shared_ptr<talvio::ChatMessage>> &messages);
    void newMessageReaction(const std::shared_ptr<talvio::Core> &core,
                            const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                            const std::shared_ptr<talvio::ChatMessage> &message,
                            const std::shared_ptr<const talvio::ChatMessageReaction> &reaction);
    void notifyPresenceReceivedForUriOrTel(const std::shared_ptr<talvio::Core> &core,
                                           const std::shared_ptr<talvio::Friend> &talvioFriend,
                                           const std::string &uriOrTel,
                                           const std::shared_ptr<const talvio::PresenceModel> &presenceModel);
    void notifyPresenceReceived(const std::shared_ptr<talvio::Core> &core,
                                const std::shared_ptr<talvio::Friend> &talvioFriend);
    void qrcodeFound(const std::shared_ptr<talvio::Core> &core, const std::string &result);
    void reactionRemoved(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                         const std::shared_ptr<talvio::ChatMessage> &message,
                         const std::shared_ptr<const talvio::Address> &address);
    void transferStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                              talvio::Call::State state);
    void versionUpdateCheckResultReceived(const std::shared_ptr<talvio::Core> &core,
                                          talvio::VersionUpdateCheckResult result, const std::string &version,
                                          const std::string &url, bool checkRequestedByUser);
    void friendListRemoved(const std::shared_ptr<talvio::Core> &core,
                           const std::shared_ptr<talvio::FriendList> &friendList);
    void friendListCreated(const std::shared_ptr<talvio::Core> &core,
                           const std::shared_ptr<talvio::FriendList> &friendList);
    void audioDevicesListUpdated(const std::shared_ptr<talvio::Core> &core);
    void audioDeviceChanged(const std::shared_ptr<talvio::Core> &core,
                            const std::shared_ptr<talvio::AudioDevice> &device);

public:
    // The provisioning password (secret store, or the configuration file's until it moves there), which the PBX
    // directories send with the provisioning user too. Any thread.
    QString getProvisioningPassword() const;
    // The host the provisioning credential was given with: that of the stored provisioning address (the first one
    // stored names it, unless it lies outside "provisioning_domain"), unless an address of another host replaced it;
    // "provisioning_credential_host" of section "app" keeps it then (empty: none). The credential goes to that host and
    // to "provisioning_domain" of section "app" and its sub-domains.
    static QString getProvisioningCredentialHost(const std::shared_ptr<talvio::Config> &config);
    static bool isProvisioningCredentialHost(const std::shared_ptr<talvio::Config> &config, const QString &host);
    // Once the stored provisioning address names host: the host the credential was given with (read before the
    // address changed) is kept beside it when it is another one, forgotten when it is that one.
    static void keepProvisioningCredentialHost(const std::shared_ptr<talvio::Config> &config, const QString &given,
                                               const QString &host);
    // The entries (section, key) that say where the provisioning credential goes, and the credential's own.
    static std::vector<std::pair<std::string, std::string>> provisioningCredentialEntries();
    // Whether a document fetched from the address may set those entries: it comes from a host the credential goes
    // to, or nothing names such a host yet (the first setup).
    static bool mayDirectProvisioningCredential(const std::shared_ptr<talvio::Config> &config, const QUrl &url);

private:
    void setFactoryPaths();
    void setPathsAfterStart();
    void armProvisioningCredential(const QUrl &url, const QString &host);
    void setProvisioningAuthorizationHeader(const std::shared_ptr<talvio::Core> &core);
    // Provisioning credential: the setting "provisioning_username" of section "app" and the password of the secret
    // store's entry ProvisioningPasswordKey, empty by default (nothing is armed without a user). Only sent to the
    // provisioning host, and only over https.
    static QString getProvisioningUsername(const std::shared_ptr<talvio::Core> &core);
    // A password found in the configuration file is used and moved to the secret store.
    void moveProvisioningPasswordToSecretStore(const std::shared_ptr<talvio::Core> &core);
    void onThreadFinished();

    mutable QMutex mConfiguringMutex;
    ConfiguringReport mConfiguring;
    mutable QMutex mLastCreatedChatRoomMutex;
    std::shared_ptr<talvio::ChatRoom> mLastCreatedChatRoom;
    std::shared_ptr<talvio::Core> mCore;
    // The presence the calls imply, as last announced by callPresenceChanged (none yet for this core).
    TalvioEnums::Presence mCallPresence = TalvioEnums::Presence::Undefined;
    std::shared_ptr<LoggerModel> mLogger;
    QString mConfigPath;
    QString mProvisioningHost;
    // The provisioning address whose authenticated retry was made (kept across starts until a document is applied).
    QString mProvisioningRetriedUri;
    mutable QMutex mProvisioningPasswordMutex;
    QString mProvisioningPassword;
    bool mProvisioningAuthenticationEnabled = false;
    // The 20 ms iterate: a periodic timer descriptor (timerfd) watched by the thread's event loop (a QTimer where the
    // system gives none).
    void startIterateTick();
    void stopIterateTick();
    int mIterateTickFd = -1;
    QSocketNotifier *mIterateTick = nullptr;
    QTimer *mIterateTimer = nullptr;
    // The configuration's saver at an end that cannot wait (bridge/Termination.hpp), while a core runs.
    int mConfigSaver = 0;
    QSocketNotifier *mWakeupNotifier = nullptr; // the core's wake-up handle: work handled as it arrives
    QMap<QString, QPointer<OpenIdSignIn>> mOpenIdConnections;
    std::shared_ptr<MagicSearchModel> mMagicSearch;
    bool mVersionCheckRequestedByUser = false;
    std::atomic<bool> mMessageWaiting{false};
    std::atomic<int> mNewMessageCount{0};
    // Retransmission index of the conversations that receive copies from an alias domain, keyed by the room.
    QHash<const talvio::ChatRoom *, DomainAliasHistoryIndex> mDomainAliasHistoryIndex;

    // The home-domain conversation with the same extension as a conversation of an alias domain; empty when none.
    std::shared_ptr<talvio::ChatRoom> findDomainAliasTarget(const std::shared_ptr<talvio::Core> &core,
                                                            const std::shared_ptr<talvio::ChatRoom> &room,
                                                            QString &extension) const;
    // Stores a copy of an incoming text in the target conversation (delivered, unread, incoming: the user reads and is
    // told of the copy); empty on failure.
    static std::shared_ptr<talvio::ChatMessage> addDomainAliasCopy(const std::shared_ptr<talvio::ChatRoom> &target,
                                                                   const std::string &text, time_t time,
                                                                   const std::string &appData);
    void startOpenIdConnection(const std::shared_ptr<talvio::AuthInfo> &authInfo);

    DECLARE_ABSTRACT_OBJECT
};
