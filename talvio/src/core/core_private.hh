#pragma once

#include "base/wakeup.hh"
#include "sip/authenticator.hh"
#include "sip/handle_owner.hh"
#include "sip/request_pacing.hh"
#include "store/database.hh"
#include "talvio/account.hh"
#include "talvio/auth_info.hh"
#include "talvio/call.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/core_listener.hh"

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct su_root_s;
struct nua_s;
struct nua_handle_s;
struct sip_s;

namespace talvio {

// The reason a SIP failure status stands for (registration.cc).
Reason reasonFromStatus(int status);

class Provisioning;
struct SoundDevices;
struct PayloadTypes;
struct EventChannel;
struct EventChannels;
struct Registrations;
class TonePlayer;
struct CallRegistry;
struct FriendStore;
struct ChatEngine;
struct LogUploads;
struct DirectoryStore;
struct MediaRegistry;
struct AccountServicesHub;
struct ConferenceEngine;
struct HeadsetRegistry;

/// One REGISTER dialog of an account (a sofia-sip handle). Owned by Registrations::open until its handle is
/// destroyed; an account points at its current one. An old one may outlive its account while it un-registers.
struct AccountRegistration : HandleOwner {
    explicit AccountRegistration(Core::Private *core) : core(core) {}
    void onSipEvent(const SipEvent &event) override;
    Core::Private *core;
    std::weak_ptr<Account> account;
    std::shared_ptr<const AccountParams> params; // what this registration was made with
    nua_handle_s *nh = nullptr;
    Authenticator auth;         // answers the challenges of the REGISTER requests
    std::string realm;          // of the last challenge
    int challengeStatus = 0;    // and its status (401, 407)
    bool learnRealm = false;    // credentials without realm answered it: keep the realm (and HA1) once accepted
    bool registered = false;    // the registrar accepted a binding that is not undone yet
    bool unregistering = false; // an un-REGISTER is in flight
    bool ours = false; // a REGISTER of the core has no final answer yet (else an answer is to the stack's refresh)
    // The registrar's last acceptance, and the moment by which the stack's refresh of it must have been accepted
    // (its latest refresh time and a margin; none before the first acceptance): past it, the core refreshes it.
    std::chrono::steady_clock::time_point confirmedAt{}, confirmBy{};
    bool refreshWaiting = false; // a refresh of the core's waits for the pace's window
    Authenticator unregisterAuth;
    bool silent = false; // replaced or dropped: its answers change no account state
};

std::shared_ptr<AccountParams> readAccountParams(const Config &config, const std::string &section);
void writeAccountParams(Config &config, const std::string &section, const std::string &natSection,
                        const AccountParams &params);

class Core::Private {
public:
    explicit Private(std::shared_ptr<Config> config);
    ~Private();

    void loadAuthInfos();
    /// How a challenged request goes again with the stack's credentials (authenticate): answer is the event its
    /// answer comes as (the challenge's), counted until then in the pace; with a kind, it waits in that kind's queue of
    /// the pace as its request did, and goes only if wanted() still says so when its turn comes (the handle's owner
    /// still holds the handle); without one, at once, as a user's request. Once it left, sent() tells its owner (when
    /// the request left is when it went again, not when it first did).
    struct Resend {
        int answer = 0;
        std::optional<RequestPacing::Kind> kind;
        std::function<bool()> wanted;
        std::function<void()> sent;
    };
    /// Answers a 401/407 of a request (method, request URI) of the identity with the core's credentials: a Stack
    /// answer is handed to the handle here, as resend says; a Header answer is for the caller to send in a new
    /// request. When nothing fits and report is set, onAuthenticationRequested is queued (user name and domain of the
    /// identity, realm of the challenge).
    Authenticator::Answer authenticate(Authenticator &authenticator, nua_handle_s *nh, int status, const sip_s *sip,
                                       const std::shared_ptr<const Address> &identity, const std::string &method,
                                       const std::string &uri, bool report, const Resend &resend);
    /// Writes each credential to its section (auth_info_N): the one it was read from or first written to.
    void saveAuthInfos();
    /// Removes the credentials that `which` picks, their sections with them; the others keep theirs.
    void removeAuthInfos(const std::function<bool(const AuthInfo &)> &which);
    /// Queues a callback for every listener, delivered during the next iterate.
    void notify(std::function<void(CoreListener &, const std::shared_ptr<Core> &)> call);
    void setState(GlobalState state, const std::string &message);
    void deliver(Core &core);
    bool openDatabase();
    void closeDatabase();
    bool createStack();
    void destroyStack(bool wait, Core *core);
    /// Opens the database and starts the SIP stack: the end of Core::start (after provisioning when there is some).
    int finishStart();
    /// Starts fetching the provisioning document on a worker thread (provisioning.cc).
    void startProvisioning(const std::string &uri, const std::string &rootCa);
    /// Applies the fetched provisioning document, reports it and finishes the start (provisioning.cc).
    void endProvisioning();

    std::shared_ptr<Config> config;
    GlobalState state = GlobalState::Off;
    std::mutex listenersMutex; // listeners may be added from another thread than the iterating one
    std::list<std::shared_ptr<CoreListener>> listeners;
    std::mutex queueMutex;
    struct Pending {
        std::function<void(CoreListener &, const std::shared_ptr<Core> &)> each; // called for every listener
        std::function<void(const std::shared_ptr<Core> &)> once;                 // or called once
    };
    std::vector<Pending> queue;
    std::vector<Pending> nextQueue; // postLater's: delivered from the next iterate on
    bool delivering = false;

    su_root_s *root = nullptr;
    int rootPollFd = -1; // the stack's poll descriptor, watched by the wake-up handle
    WakeupHandle wakeup; // readable when iterate has work
    nua_s *nua = nullptr;
    bool shutdownDone = false;
    bool shuttingDown = false; // nua_shutdown was called: the stack takes no more requests of ours
    int udpPort = 0;
    int tcpPort = 0;
    int tlsPort = 0;
    /// The pace of every request the core sends (sip/request_pacing.hh): counted as they leave, the ones that may wait
    /// held until the window has room.
    RequestPacing pacing;
    Database db;
    std::string databaseError; // why the database could not be opened at the last start

    std::string userAgentName = "talvio";
    std::string userAgentVersion;
    std::list<std::shared_ptr<AuthInfo>> authInfos;
    // The section number of each credential, in the order of authInfos (rising); one added takes the next number
    // after the last one in use, or after one removed from the end. A removal leaves the numbers of the others as
    // they are: a provisioning document is matched with the configuration section by section, and a credential moved
    // into the section of one removed would take what a later document gives that one (another user's password).
    std::vector<int> authInfoSections;
    int nextAuthInfoSection = 0;
    std::list<std::string> chatMessageFilesDirectories;
    bool chatMessageFilesDeletion = false;
    bool friendListSubscription = false;
    // Counts the changes of the friend lists, their friends and the friends' addresses (the presence subscriptions
    // are made again from the friends when it changed).
    uint64_t friendsVersion = 0;
    bool previewWindow = false;
    bool videoPreview = false;
    std::vector<std::pair<std::string, std::string>> provisioningHeaders;
    std::vector<std::pair<std::string, std::string>> provisioningKeptEntries;
    std::unique_ptr<Provisioning> provisioning; // run in flight while the core is Configuring
    std::shared_ptr<SoundDevices> sound;        // audio_device.cc
    std::shared_ptr<PayloadTypes> payloadTypes; // payload_type.cc
    // The event dialogs: message-summary subscriptions, presence publications and friends' presence (events/).
    std::shared_ptr<EventChannels> events;
    std::shared_ptr<const PresenceModel> presenceModel;

    // --- accounts and registration (registration.cc) ---------------------------------------------------------
    /// Queues a task delivered once (not per listener) during the next iterate, in order with notify().
    void post(std::function<void(const std::shared_ptr<Core> &)> task);
    /// Queues a task delivered once during the next iterate, never during the one delivering now: a long piece of
    /// work cut into parts, each part posting the next, lets the network be served between them.
    void postLater(std::function<void(const std::shared_ptr<Core> &)> task);
    void ensureAccountsLoaded();
    /// At start: the configuration may have been changed beneath the accounts (remote provisioning); it wins.
    void reloadAccounts();
    void saveAccounts();
    bool hasAccount(const std::shared_ptr<Account> &account) const;
    /// status: of the answer that made a failure (0 for none).
    void setAccountState(const std::shared_ptr<Account> &account, RegistrationState state, Reason reason,
                         const std::string &message, int status = 0);
    /// The accounts' REGISTER dialogs (registration.cc).
    std::shared_ptr<Registrations> registration;

    // --- chat (chat.cc) ----------------------------------------------------------------------------------------
    /// Makes the chat engine and loads the rooms from the database (at start).
    void openChat();
    /// Messages still in flight are not delivered (at stop, once the stack is down).
    void closeChat();
    /// Lets the chat's requests still unanswered go before the stack shuts down (ChatEngine::releaseRequests).
    void releaseChatRequests();
    /// The core goes away: rooms kept by the application no longer reach it.
    void detachChat();
    /// A MESSAGE request received (answers to ours go to their ChatEngine::Outgoing).
    void onIncomingMessage(nua_handle_s *nh, const sip_s *sip);
    /// The chat's timers (ephemeral messages, is-composing) and file transfers: every iterate.
    void iterateChat();
    std::shared_ptr<ChatEngine> chat;

    Core *owner = nullptr;
    std::list<std::shared_ptr<Account>> accounts;
    std::shared_ptr<Account> defaultAccount;
    bool accountsLoaded = false;

    // --- conference servers: requests, subscriptions, joined conferences (features/conference) ----------------
    std::shared_ptr<ConferenceEngine> conferences;

    // --- friend lists (friend_list.cc) ---------------------------------------------------------------------
    /// Reads the stored friend lists (once per core) and stores what changed while the database was closed.
    void loadFriends();
    std::shared_ptr<FriendStore> friendStore;

    // --- calls (call.cc) ------------------------------------------------------------------------------------
    std::shared_ptr<CallRegistry> callRegistry;
    std::shared_ptr<TonePlayer> tones; // local tones: DTMF (Core::playDtmf), call progress (call.cc)
    /// Applied to the next call placed (Core::inviteAddressWithParams) before its INVITE leaves: what a transfer
    /// adds to the call it places (transfer.cc). Taken (cleared) by that call, placed or not.
    std::function<void(Call::Private &)> nextCallSetup;
    /// Binds a connected call whose peer is a conference's focus to that conference before the call answers the
    /// focus's next offer (set by the core: the conference code is above the calls').
    std::function<void(const std::shared_ptr<Call> &)> joinFocusCall;

    // --- media files, media library, video devices (media_player.cc, sx_graph.cc, video_device.cc) -----------
    std::shared_ptr<MediaRegistry> media;

    // --- headsets' buttons (headsets.cc) ----------------------------------------------------------------------
    /// Whether the application wants them followed (set from any thread: Core::startHidDevicesDetection).
    std::atomic<bool> hidDetection{false};
    std::shared_ptr<HeadsetRegistry> headsets;

    // --- account-manager web service (account_manager_services.cc) -------------------------------------------
    /// Requests in flight, reported by iterate; made by the first Core::createAccountManagerServices.
    std::shared_ptr<AccountServicesHub> accountServices;

    // --- log collection upload (log_upload.cc) ---------------------------------------------------------------
    /// Uploads in flight; last member, so that it goes first: its workers are joined while the queue they report
    /// to still exists.
    std::shared_ptr<LogUploads> logUploads;

    // --- LDAP directories (directories.cc) ------------------------------------------------------------------
    /// The directories and the workers querying them; after logUploads, so that it goes first and its workers are
    /// joined while the queue they report to still exists.
    std::shared_ptr<DirectoryStore> directories;
};

/// The core's directories, read from the configuration on first use (directories.cc).
DirectoryStore &directoriesOf(Core::Private &d);

} // namespace talvio
