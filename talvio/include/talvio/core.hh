#pragma once

// Core, CoreListener: how it behaves.
//
// **Built:** life cycle: `start` (data folder and SQLite database `talvio.db` or `[storage] uri`; a database that
// cannot be opened is named in the On state's message "Ready without storage: ..." and logged; SIP stack on UDP+TCP
// from `[sip] bind_address`, `sip_port`, `sip_tcp_port`: -1 random free port, 0 off; TLS beside them on `[sip]
// sip_tls_port` (same conventions, default 0 = off; its own port, `getListeningPort(TransportType::Tls)`) with the
// certificates of the certificate folder (`setUserCertificatesPath`, `[misc] user_certificates_path`): `agent.pem`
// (certificate followed by its key) and `cafile.pem` (trusted authorities); TLS stays off without a folder; outgoing
// TLS connections always verify the peer's chain and that its certificate names the host; `sip:...;transport=tls`
// addresses of calls, routes and server addresses go over it; user agent), `iterate`, `getWakeupFd` (see Threading),
// `stop` (stack shutdown with a bounded wait, database closed, configuration synced); global states Startup →
// (Configuring) → On, Shutdown → Off, Off again when the stack cannot start; credentials (`addAuthInfo`,
// `removeAuthInfo`, `getAuthInfoList`, `findAuthInfo`, stored in `auth_info_N` with the HA1 digest instead of the
// password when the realm is known, neither for a password kept elsewhere, `AuthInfo::setPasswordKeptElsewhere`;
// `abortAuthentication` only logs, as no request waits for credentials); remote
// provisioning (with a provisioning URI, `start` enters Configuring and fetches the http/https/file URL with libcurl
// and the configured headers on a worker thread; `iterate` applies the document, reports `onConfiguringStatus`
// Successful or Failed and finishes the start; the entries given to `setProvisioningKeptEntries` are not taken from
// the document; a failed fetch, a status other than 200, a document over 4 MiB or a
// malformed document (or one whose root is not `config` in `Config::XmlNamespace`, as the program's refresh requires)
// leaves the configuration untouched; redirections stay on http(s), an https document never moves to
// http; a 401 gives `onAuthenticationRequested` (realm of the challenge, domain = the URL's host, `AuthMethod::Basic`
// or `HttpDigest`) before the failure report, and credentials the core holds for that host answer the next fetch's
// challenge (digest over http, Basic only over https); `stop` cancels a fetch in flight; setting the URI does not fetch
// by itself, the next `start` does); settings accessors (codec priority policy, chat file folders, ZRTP secrets file
// (the ZRTP cache, see `Call`)/certificate/root CA paths, provisioning URI and headers, log collection statics);
// `interpretUrl` for full addresses, `user@host` and host names (a bare user name or number gives null until accounts
// give a domain); accounts (`createAccountParams` from `[proxy_default_values]`, always with an identity: a placeholder
// `sip:anonymous@<domain of the template>` when the defaults give none, `createAccount`, `createNatPolicy`,
// `addAccount`, `removeAccount`/`removeAccountWithData`, `getAccountList`, `setDefaultAccount`/`getDefaultAccount` with
// `onAccountAdded`, `onAccountRemoved`, `onDefaultAccountChanged`, `refreshRegisters`; see `Account`) ; log upload
// (`log_upload.cc`): `uploadLogCollection` sends the collected files (oldest first) as one multipart/form-data POST
// (part "File") to `[misc] log_collection_upload_server_url` (http or https only, no redirection followed, the core's
// root CA) on a worker thread and reports `onLogCollectionUploadStateChanged` during iterate: InProgress, then
// Delivered with the address the server gives (Location header, else the first line of the answer) or NotDelivered with
// the reason (no or bad address, no collected logs, network error, a status other than 2xx, no address given); media
// and file settings kept under the keys the settings pages use (`core_media_settings.cc`: echo cancellation, call
// tones, IPv6, default conference layout, automatic download size, mandatory encryption; `limeX3DhAvailable` false)
//
// **Not there yet:** log compression (the files are sent as they are), media plug-ins (`reloadSxPlugins` only logs),
// TLS alone (UDP or TCP must stay on), clients' certificates are not asked for on incoming TLS, a TLS verification
// failure ends the request only at the transaction timeout. Headsets (`features/headsets/headsets.cc`):
// `startHidDevicesDetection` (callable from any thread) follows the HID devices the system lists under
// `/sys/class/hidraw` whose report descriptor has controls of the telephony page (hook switch, flash, hold, drop, phone
// mute); their `/dev/hidrawN` nodes are read as the core iterates (each watched by the wake-up handle; devices that
// come or go are seen through inotify on `/dev`) and their buttons reach the calls as `CallListener` headset callbacks:
// off hook (or a press of a relative hook switch) answers the ringing call, on hook ends the call in progress, flash
// and hold hold it (or take back a held one), drop refuses the ringing call or ends the call in progress, phone mute
// asks for the other microphone state; the core itself answers, holds or mutes nothing (the application does). A node
// the user may not read (most systems give them to root only, unless a rule of the headset's maker gives them to the
// user) is logged once; the LEDs of a headset are not set. `[hid] root` puts another folder in place of `/` (the tests
// write a FIFO there). Incoming INVITE requests make calls (see `Call`), MESSAGE goes to chat; OPTIONS is answered.

#include "talvio/conference.hh"
#include "talvio/enums.hh"
#include "talvio/types.hh"
#include "talvio/video.hh"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SxFactory;

namespace talvio {

class Vcard;
class Player;
class Recorder;
class RecorderParams;
class AccountManagerServices;

/// The SIP user agent. Made by Factory::createCore; driven by calling iterate() often (every 20 ms) on one thread,
/// the thread that also calls start() and stop(). Listener callbacks are delivered on that thread from inside
/// iterate() (and from inside stop(), which iterates the core until it is off).
class Core : public std::enable_shared_from_this<Core> {
public:
    using LogCollectionUploadState = talvio::LogCollectionUploadState;

    ~Core();
    Core(const Core &) = delete;
    Core &operator=(const Core &) = delete;

    // --- life cycle -------------------------------------------------------------------------------------------
    /// Opens the databases, creates the SIP stack and binds its transports. Global state Startup, then On (or Off
    /// again on failure). Returns 0 on success, -1 on failure (logged).
    int start();
    /// Runs the SIP stack without blocking, then delivers the pending callbacks.
    void iterate();
    /// The wake-up handle: a file descriptor that becomes readable when the SIP stack, a worker or a media thread
    /// has something for iterate (watch it for reading beside a periodic timer, which still drives the stack's
    /// timers). Valid for the core's lifetime; -1 when the system gave none. Never read it: iterate clears it.
    int getWakeupFd() const;
    /// Un-registers (waiting up to 3 s for the registrars' answers), shuts the SIP stack down (bounded wait), closes
    /// the databases and writes the configuration.
    /// Global state Shutdown, then Off. A stopped core can be started again.
    void stop();
    GlobalState getGlobalState() const;

    void addListener(const std::shared_ptr<CoreListener> &listener);
    void removeListener(const std::shared_ptr<CoreListener> &listener);

    std::shared_ptr<Config> getConfig() const;
    static std::string getVersion();
    /// Product name and version put in the User-Agent header ("name/version talvio/<library version>").
    void setUserAgent(const std::string &name, const std::string &version);
    std::string getUserAgent() const;
    /// Port the SIP stack listens on for the transport (UDP/TCP/TLS), 0 when it does not listen on it.
    int getListeningPort(TransportType transport) const;

    // --- addresses --------------------------------------------------------------------------------------------
    std::shared_ptr<Address> createAddress(const std::string &address) const;
    /// Reads a full SIP address, or a bare "user@host"/"host" completed with "sip:". Null when unreadable.
    std::shared_ptr<Address> interpretUrl(const std::string &url, bool applyInternationalPrefix = false) const;

    // --- accounts and credentials ----------------------------------------------------------------------------
    /// New parameters with the defaults of the "proxy_default_values" section.
    std::shared_ptr<AccountParams> createAccountParams();
    /// A new account of this core, not yet added (it does not register until addAccount).
    std::shared_ptr<Account> createAccount(const std::shared_ptr<const AccountParams> &params);
    /// A new NAT policy (STUN, TURN and ICE off).
    std::shared_ptr<NatPolicy> createNatPolicy();
    /// Adds the account (stored in a "proxy_N" section) and registers it when the core is on and its parameters
    /// have registration on; the first account becomes the default one. Returns 0, or -1 for a null account, one
    /// of another core, one already added or one without identity address.
    int addAccount(const std::shared_ptr<Account> &account);
    /// Removes the account: un-REGISTER when it is registered (its state becomes Cleared when the registrar
    /// answered), its "proxy_N" section goes. The default account, when it is this one, becomes none. Its unread
    /// missed calls leave the core's count (getMissedCallsCount), unless another account has the same address.
    void removeAccount(const std::shared_ptr<Account> &account);
    /// The same; the account's calls and messages go with it once they exist.
    void removeAccountWithData(const std::shared_ptr<Account> &account);
    /// Accounts in the order they were added (or stored).
    std::list<std::shared_ptr<Account>> getAccountList() const;
    std::shared_ptr<Account> getDefaultAccount() const;
    /// Makes the account (one of getAccountList, or null for none) the default one; remembered in the
    /// configuration ("[sip] default_proxy").
    void setDefaultAccount(const std::shared_ptr<Account> &account);
    /// Adds or replaces (same user, domain and realm) credentials; kept in the "auth_info_N" sections, with the
    /// HA1 digest instead of the password when the realm is known, and neither when the application keeps the
    /// password elsewhere (AuthInfo::isPasswordKeptElsewhere).
    void addAuthInfo(const std::shared_ptr<const AuthInfo> &info);
    void removeAuthInfo(const std::shared_ptr<const AuthInfo> &info);
    void clearAllAuthInfo();
    std::list<std::shared_ptr<AuthInfo>> getAuthInfoList() const;
    std::shared_ptr<const AuthInfo> findAuthInfo(const std::string &realm, const std::string &username,
                                                 const std::string &domain) const;
    /// Sends a REGISTER for every account that has registration on (Account::refreshRegister), for instance after
    /// addAuthInfo gave a new password.
    void refreshRegisters();
    /// Gives up the authentication that a request for these credentials (onAuthenticationRequested) waits for.
    /// The core keeps no request waiting for credentials: a challenged request fails at once and is sent again
    /// after addAuthInfo (refreshRegisters), so there is nothing to cancel; the call is logged (auth_abort.cc).
    void abortAuthentication(const std::shared_ptr<const AuthInfo> &info);

    // --- calls (call.cc) ------------------------------------------------------------------------------------
    /// New call parameters: a copy of the call's when one is given, else the defaults with the default account.
    std::shared_ptr<CallParams> createCallParams(const std::shared_ptr<Call> &call);
    /// Places a call (INVITE with an audio offer; through the account of the parameters when it has one).
    /// Null when the core is not on, the address is null or no codec/media port is available.
    std::shared_ptr<Call> inviteAddressWithParams(const std::shared_ptr<const Address> &address,
                                                  const std::shared_ptr<const CallParams> &params);
    /// The same for an address text read by interpretUrl, with createCallParams(nullptr).
    std::shared_ptr<Call> invite(const std::string &url);
    /// Calls in progress (until Released), in the order they started.
    std::list<std::shared_ptr<Call>> getCalls() const;
    int getCallsNb() const;
    /// The call that is connected or being placed (not one that only rings here, not one on hold), or null.
    std::shared_ptr<Call> getCurrentCall() const;
    /// The call whose remote address matches (Address::weakEqual), or null.
    std::shared_ptr<Call> getCallByRemoteAddress2(const std::shared_ptr<const Address> &address) const;
    /// Ends every call; 0, or -1 when one could not be ended.
    int terminateAllCalls();
    /// Logs of the ended calls, newest first (kept in the database, table "call_logs").
    std::list<std::shared_ptr<CallLog>> getCallLogs() const;
    void removeCallLog(const std::shared_ptr<CallLog> &callLog);
    /// Removes these logs at once: one pass over the logs, one transaction of the database.
    void removeCallLogs(const std::list<std::shared_ptr<CallLog>> &callLogs);
    /// The logs of the calls between the peer (compared as Address::weakEqual does) and the local address (an
    /// account's identity, matched as Account::getCallLogs matches it: its user and domain, and the port when another
    /// account has the same user and domain), newest first; none when either address is null.
    std::list<std::shared_ptr<CallLog>> getCallHistory(const std::shared_ptr<const Address> &peer,
                                                       const std::shared_ptr<const Address> &local) const;
    void clearCallLogs();
    /// Incoming calls missed since the last reset (kept in the configuration, "[misc] missed_calls_count").
    int getMissedCallsCount() const;
    void resetMissedCallsCount();

    // --- conferences, meetings, local tones, end-to-end chat keys (core_conference.cc, features/conference) --
    /// A conference hosted by a server when the parameters name a conference factory (ConferenceParams::
    /// setConferenceFactoryAddress): a call to that factory, which gives the conference's address (CreationPending,
    /// then Created, or CreationFailed); otherwise a local conference (the calls mixed here), Created at once. Null
    /// when the core is not on or the conference cannot be asked for.
    std::shared_ptr<Conference> createConferenceWithParams(const std::shared_ptr<const ConferenceParams> &params);
    /// The meeting of the conference address (Address::weakEqual of the URIs), from the core's database; null when
    /// none is known.
    std::shared_ptr<ConferenceInfo> findConferenceInformationFromUri(const std::shared_ptr<const Address> &uri) const;
    /// Removes the meeting (found by its conference address) from the core's database.
    void deleteConferenceInformation(const std::shared_ptr<ConferenceInfo> &info);
    /// A new meeting scheduler that books through the account (the default account when null).
    std::shared_ptr<ConferenceScheduler> createConferenceScheduler(const std::shared_ptr<Account> &account = nullptr);
    /// Plays the DTMF tone of the digit (0-9, *, #, A-D) for the duration in ms on the current output device (a
    /// tone playing is replaced). Returns 0, or -1 for another character or a device that cannot be opened.
    int playDtmf(char dtmf, int durationMs);
    /// Whether end-to-end chat keys (LIME X3DH) are in use: never (see limeX3DhAvailable).
    bool limeX3DhEnabled() const { return false; }

    // --- accessors of later parts (empty until those parts come) ------------------------------------------
    // --- chat (chat.cc) -------------------------------------------------------------------------------------
    /// New conference parameters: a copy of the conference's current ones, else defaults (chat off, the default
    /// account).
    std::shared_ptr<ConferenceParams> createConferenceParams(const std::shared_ptr<Conference> &conference);
    /// A chat room of the identity of the parameters' account (else the default account, else "[sip]
    /// primary_contact"). Backend Basic (not a group, one participant): the one-to-one room with the participant,
    /// the existing one when there is one. Backend Server: a room hosted by the conference server behind the
    /// account's conference factory address, with the participants and the parameters' subject (a group, or a
    /// one-to-one room with its one participant, found again when it exists); it goes CreationPending, then Created
    /// once the focus gave its address and its participants, or CreationFailed. Null for parameters without chat,
    /// end-to-end encrypted rooms (limeX3DhAvailable), and a Server room without conference factory or participants.
    std::shared_ptr<ChatRoom> createChatRoom(const std::shared_ptr<const ConferenceParams> &params,
                                             const std::list<std::shared_ptr<Address>> &participants);
    /// The basic room with the peer (remoteAddress, else the only participant) and the local address (any when
    /// null and the parameters name no account); null when there is none.
    std::shared_ptr<ChatRoom> searchChatRoom(const std::shared_ptr<const ConferenceParams> &params,
                                             const std::shared_ptr<const Address> &localAddress,
                                             const std::shared_ptr<const Address> &remoteAddress,
                                             const std::list<std::shared_ptr<Address>> &participants) const;
    /// Chat rooms (loaded from the database at start), in creation order.
    std::list<std::shared_ptr<ChatRoom>> getChatRooms() const;
    /// Removes the room with its history (state Deleted).
    void deleteChatRoom(const std::shared_ptr<ChatRoom> &room);
    int getUnreadChatMessageCount() const;
    /// Unread messages of the rooms whose local address is the identity of one of the core's accounts.
    int getUnreadChatMessageCountFromActiveLocals() const;
    /// A new empty content (for a file to send: type, subtype, name, size and file path are set by the caller).
    std::shared_ptr<Content> createContent() const;
    /// Where sent files are uploaded ("[misc] file_transfer_server_url", an http or https address).
    void setFileTransferServer(const std::string &url);
    std::string getFileTransferServer() const;
    std::list<std::shared_ptr<FriendList>> getFriendsLists() const;
    std::shared_ptr<FriendList> getFriendListByName(const std::string &name) const;
    /// LDAP directories searched by MagicSearch (source LdapServers), kept in the configuration.
    std::list<std::shared_ptr<RemoteContactDirectory>> getRemoteContactDirectories() const;
    /// New LDAP parameters with the usual defaults.
    std::shared_ptr<LdapParams> createLdapParams();
    /// A new LDAP directory on these parameters (shared with it), not yet added.
    std::shared_ptr<RemoteContactDirectory> createLdapRemoteContactDirectory(const std::shared_ptr<LdapParams> &params);
    /// Adds the directory (once) and stores the list in the configuration.
    void addRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory);
    /// Removes the directory; nothing happens for one never added.
    void removeRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory);
    void enableFriendListSubscription(bool enable);
    bool isFriendListSubscriptionEnabled() const;

    // --- contacts (friend_list.cc, magic_search.cc) -----------------------------------------------------------
    /// A new friend of this core with an empty card, in no list.
    std::shared_ptr<Friend> createFriend();
    /// A new friend with a copy of the card; null for a null card.
    std::shared_ptr<Friend> createFriendFromVcard(const std::shared_ptr<Vcard> &vcard);
    /// A new list of this core (type Default, subscriptions and database storage on), not yet added.
    std::shared_ptr<FriendList> createFriendList();
    /// Adds the list (stored with its friends when its storage is on); then onFriendListCreated.
    void addFriendList(const std::shared_ptr<FriendList> &list);
    /// Removes the list and its stored friends; then onFriendListRemoved.
    void removeFriendList(const std::shared_ptr<FriendList> &list);
    /// The first list, made (named "default") and added when there is none.
    std::shared_ptr<FriendList> getDefaultFriendList();
    /// The first friend of the lists (in order) with an address equal to this one (FriendList::findFriendByAddress).
    std::shared_ptr<Friend> findFriend(const std::shared_ptr<const Address> &address) const;
    std::shared_ptr<Friend> findFriendByPhoneNumber(const std::string &phoneNumber) const;
    std::shared_ptr<MagicSearch> createMagicSearch();

    // --- account-manager web service (account_manager_services.cc) -------------------------------------------
    /// A new services object for the account-manager web service ("[account_creator] url").
    std::shared_ptr<AccountManagerServices> createAccountManagerServices();

    // --- settings -------------------------------------------------------------------------------------------
    void setVideoCodecPriorityPolicy(CodecPriorityPolicy policy);
    CodecPriorityPolicy getVideoCodecPriorityPolicy() const;
    void setChatMessageFilesDirectories(const std::list<std::string> &directories);
    std::list<std::string> getChatMessageFilesDirectories() const;
    void enableChatMessageFilesDeletion(bool enable);
    bool chatMessageFilesDeletionEnabled() const;
    /// Follows the buttons of the headsets the system lists as HID devices with telephony controls (hook switch,
    /// flash, hold, drop, phone mute): they reach the calls as CallListener's headset callbacks. A device the user
    /// may not read is logged and left alone. Callable from any thread; takes effect at the next iterate.
    void startHidDevicesDetection();
    void stopHidDevicesDetection();
    void usePreviewWindow(bool yes);
    /// The preview: while on and a window is set (setNativePreviewWindowId), the core's video device
    /// (getVideoDevice) is captured and shown in that window (the same capture as the calls' when they send it).
    void enableVideoPreview(bool enable);
    bool videoPreviewEnabled() const;
    /// A new window id for the preview: the id of a new VideoSink (video.hh), which carries one reference for the
    /// caller (VideoSink::adopt or VideoSink::release). The context is not used (null).
    void *createNativePreviewWindowId(void *context = nullptr);
    /// Shows the preview in the sink with that id (null: in none). An id that names no living sink detaches.
    void setNativePreviewWindowId(void *windowId);
    void *getNativePreviewWindowId() const;
    /// Calls send video ("[video] capture", default on) and show the video they receive ("[video] display",
    /// default on); video is offered and taken while either is on (videoEnabled).
    void enableVideoCapture(bool enable);
    bool videoCaptureEnabled() const;
    void enableVideoDisplay(bool enable);
    bool videoDisplayEnabled() const;
    bool videoEnabled() const;
    void setZrtpSecretsFile(const std::string &path);
    std::string getZrtpSecretsFile() const;
    void setUserCertificatesPath(const std::string &path);
    std::string getUserCertificatesPath() const;
    void setRootCa(const std::string &path);
    std::string getRootCa() const;

    // --- media and file settings kept in the configuration (core_media_settings.cc) ------------------------
    /// "[sound] echocancellation" (default on).
    void enableEchoCancellation(bool enable);
    bool echoCancellationEnabled() const;
    /// The echo delay found by the last calibration in ms ("[sound] ec_delay"), -1 when never calibrated.
    int getEchoCancellationCalibration() const;
    /// Measures the echo delay of the current output and input devices (beeps played and listened for, about 2 s):
    /// returns 0 and reports InProgress, then Done with the delay in ms (kept in "[sound] ec_delay"), DoneNoEcho
    /// (kept as "[sound] ec_no_echo" 1 until a delay is found; ec_delay stays) or Failed (nothing kept) during
    /// iterate; -1 and Failed when the devices cannot be opened.
    int startEchoCancellerCalibration();
    /// Tones played on call events ("[sound] tone_indications", default on).
    void enableCallToneIndications(bool enable);
    bool callToneIndicationsEnabled() const;
    /// IPv6 for SIP ("[sip] use_ipv6", default off); kept for the next start of the stack.
    void enableIpv6(bool enable);
    bool ipv6Enabled() const;
    /// Video layout of new conferences ("[video] conference_layout", default ActiveSpeaker).
    void setDefaultConferenceLayout(Conference::Layout layout);
    Conference::Layout getDefaultConferenceLayout() const;
    /// Received files up to this size in bytes are fetched at once: -1 none (default), 0 any size
    /// ("[app] auto_download_incoming_files_max_size").
    void setMaxSizeForAutoDownloadIncomingFiles(int size);
    int getMaxSizeForAutoDownloadIncomingFiles() const;
    /// Media encryption of the calls this core places when their parameters ask for none
    /// ("[sip] media_encryption": "none", "srtp", "zrtp" or "dtls"; default none). Returns 0, or -1 for a value
    /// that is not one of these (nothing changes).
    int setMediaEncryption(MediaEncryption encryption);
    MediaEncryption getMediaEncryption() const;
    /// Calls must be encrypted ("[sip] media_encryption_mandatory", default off).
    void setMediaEncryptionMandatory(bool mandatory);
    bool isMediaEncryptionMandatory() const;
    /// End-to-end encrypted messages need a key server (LIME) whose protocol this library does not speak: false.
    /// Encrypted chat rooms are refused.
    bool limeX3DhAvailable() const;
    /// Media plug-ins: this platform's media library has none to load; the codecs are built in. Logs the request.
    void reloadSxPlugins(const std::string &path);
    void reloadMsPlugins(const std::string &path);

    // --- remote provisioning ------------------------------------------------------------------------------
    /// Sets the provisioning address used at the next start ("" clears it). Returns 0, or -1 for a text that is
    /// not an http, https or file URL. Only an https or file address is fetched: a plain http one is kept but never
    /// fetched, and the start reports the configuring as failed.
    int setProvisioningUri(const std::string &uri);
    std::string getProvisioningUri() const;
    void addProvisioningHeader(const std::string &name, const std::string &value);
    void clearProvisioningHeaders();
    /// Entries (section, key) that the document fetched at the next start does not set: they keep their values, or
    /// their absence (see Config::loadFromProvisioningXml). Empty by default; kept until set again.
    void setProvisioningKeptEntries(std::vector<std::pair<std::string, std::string>> entries);

    // --- sound devices (the "Null" device is always listed) ------------------------------------------------
    /// One device per sound card name.
    std::list<std::shared_ptr<AudioDevice>> getAudioDevices() const;
    /// Every device the sound system lists, the "Null" device first.
    std::list<std::shared_ptr<AudioDevice>> getExtendedAudioDevices() const;
    /// Lists the devices again; then onAudioDevicesListUpdated.
    void reloadSoundDevices();
    /// The configured device ("[sound] capture_dev_id"/"playback_dev_id") when it is listed, otherwise the sound
    /// system's default device, otherwise the "Null" device. Never null.
    std::shared_ptr<AudioDevice> getDefaultInputAudioDevice() const;
    std::shared_ptr<AudioDevice> getDefaultOutputAudioDevice() const;
    /// Stores the device (matched by identifier in the list, with the capability) as the default; others refused.
    void setDefaultInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setDefaultOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    /// Device used by calls; null until one is set.
    std::shared_ptr<AudioDevice> getInputAudioDevice() const;
    std::shared_ptr<AudioDevice> getOutputAudioDevice() const;
    /// Sets the device used by calls (matched as above); onAudioDeviceChanged when it changes.
    void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    /// Ring tone file ("[sound] local_ring"; unset, "classic.wav" of the factory's ring folder, or nothing while
    /// the factory has no resource folder).
    void setRing(const std::string &path);
    std::string getRing() const;

    // --- media files and video devices (media_player.cc, media_recorder.cc, video_device.cc, sx_graph.cc) -------
    /// A player of sound files to the playback device with that identifier (empty: the current output device, else
    /// the default one; an identifier the core does not list is logged and replaced by the current device). Video
    /// display name and window are not used (sound only).
    std::shared_ptr<Player> createLocalPlayer(const std::string &soundCardName, const std::string &videoDisplayName,
                                              void *windowId);
    std::shared_ptr<RecorderParams> createRecorderParams() const;
    /// A recorder of the parameters' capture device (else the current input device, else the default one); null
    /// when the parameters name a device the core does not list.
    std::shared_ptr<Recorder> createRecorder(const std::shared_ptr<const RecorderParams> &params);
    /// Cameras (V4L2 capture devices, "V4L2: /dev/videoN (<name>)"), then "StaticImage: Static picture" (a still
    /// picture of colour bars) and "TestPattern: Colour bars" (moving: a frame counter and time code), which are
    /// always there. Listed once, and again when a camera comes or goes (watched while the core runs) or after
    /// reloadVideoDevices.
    std::list<std::string> getVideoDevicesList() const;
    void reloadVideoDevices();
    /// Selects a listed video device ("[video] device"): the preview and the calls that send the core's device
    /// move to it at once. 0, or -1 for a device that is not listed (nothing kept).
    int setVideoDevice(const std::string &id);
    /// The selected device when it is still listed, else the first camera, else the static picture.
    std::string getVideoDevice() const;
    /// The sizes a camera's pictures can be asked for and sent at, from the largest: "1080p", "720p", "vga",
    /// "cif", "qvga", "qcif".
    std::list<std::shared_ptr<const VideoDefinition>> getSupportedVideoDefinitions() const;
    /// The size the video device is asked for (a camera gives the nearest size it offers) and that calls send its
    /// pictures at most, as far as the peer takes it ("[video] size", the definition's name; default "vga"). 0, or
    /// -1 for a size that is not supported (nothing kept). The preview and the device's pictures change at once;
    /// a call already sending keeps the size its stream was set up with until its next offer and answer.
    int setPreferredVideoDefinition(const std::shared_ptr<const VideoDefinition> &definition);
    std::shared_ptr<const VideoDefinition> getPreferredVideoDefinition() const;
    /// The media library's factory of this core (talvio/media_graph.h), made at the first call.
    SxFactory *getSxFactory();

    // --- codecs ---------------------------------------------------------------------------------------------
    /// The core's codecs in order of preference; the same objects on every call.
    std::list<std::shared_ptr<PayloadType>> getAudioPayloadTypes() const;
    std::list<std::shared_ptr<PayloadType>> getVideoPayloadTypes() const;
    std::list<std::shared_ptr<PayloadType>> getTextPayloadTypes() const;

    // --- event subscriptions (features/events/event.cc) -----------------------------------------------------
    /// A subscription to the event package of the resource (Event::sendSubscribe sends it). Null for a null
    /// resource, an event name that is no token or an expiry below 0.
    std::shared_ptr<Event> createSubscribe(const std::shared_ptr<const Address> &resource, const std::string &event,
                                           int expires);

    // --- presence -------------------------------------------------------------------------------------------
    /// A model with one open service and no activity.
    std::shared_ptr<PresenceModel> createPresenceModel() const;
    std::shared_ptr<PresenceNote> createPresenceNote(const std::string &content, const std::string &lang) const;
    /// Presence of the default account (Account::setPresenceModel), else the one given to setPresenceModel; null
    /// when there is neither.
    std::shared_ptr<const PresenceModel> getPresenceModel() const;
    /// Presence published for the accounts with publish on that have no presence of their own.
    void setPresenceModel(const std::shared_ptr<const PresenceModel> &model);

    // --- log collection (process-wide, forwarded to LoggingService) ---------------------------------------
    static void enableLogCollection(LogCollectionState state);
    static LogCollectionState logCollectionEnabled();
    static void setLogCollectionPath(const std::string &path);
    static std::string getLogCollectionPath();
    static void setLogCollectionPrefix(const std::string &prefix);
    static std::string getLogCollectionPrefix();
    static void setLogCollectionMaxFileSize(uint64_t size);
    static uint64_t getLogCollectionMaxFileSize();
    static void resetLogCollection();
    void setLogCollectionUploadServerUrl(const std::string &url);
    std::string getLogCollectionUploadServerUrl() const;
    /// Sends the collected log files (oldest first, one after the other) as a multipart/form-data POST (part "File")
    /// to the upload server (http or https, "[misc] log_collection_upload_server_url") on a worker thread. The
    /// listeners get onLogCollectionUploadStateChanged during iterate: InProgress, then Delivered with the address
    /// the server gives (its Location header, else the first line of its answer), or NotDelivered with the reason
    /// (no or bad server address, no collected logs, network error, a status other than 2xx, no address given).
    void uploadLogCollection();

    class Private;
    explicit Core(std::unique_ptr<Private> d);

private:
    friend class Account;
    friend class Event;
    friend class Friend;
    std::unique_ptr<Private> d;
};

} // namespace talvio
