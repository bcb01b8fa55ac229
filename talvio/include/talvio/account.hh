#pragma once

// Account, AccountParams, AccountListener: how it behaves.
//
// **Built:** parameters: identity, server address and its transport, routes (outbound proxy), expires, register and
// publish switches, publish expiry, realm, contact parameters, NAT policy, AVPF mode, RTP bundle, conference factory
// addresses, LIME and CCMP server URLs, MWI server and voicemail addresses, international prefix and its country code,
// picture URI, and the other stored switches; stored in `proxy_N` sections (NAT policy in `nat_policy_N`, named by
// `nat_policy_ref`; default account `[sip] default_proxy`) and read again at the first use and at every `start` (so a
// provisioned configuration wins); REGISTER through the stack over UDP or TCP (transport of the first route, else of
// the server address; the Contact asks for TCP or TLS when registering over it) once the account is added and the core
// is on; states Progress → Ok, Failed with `getError` (403 → Forbidden, 401/407 → Unauthorized, 404 NotFound, 408
// NoResponse, 503 or a transport error IOError …), the answer's status as `getErrorStatus` and the response as message;
// digest challenges answered from the core's credentials (password: by the stack; HA1 only, MD5 or SHA-256: the answer
// is computed here, the password is never needed on disk); missing or rejected credentials give
// `CoreListener::onAuthenticationRequested(core, authInfo, HttpDigest)` (user name, domain, realm of the challenge) and
// Failed; `addAuthInfo` + `refreshRegisters` (or `Account::refreshRegister`) try again; refresh before expiry by the
// stack (Ok stays), refreshed by the core when the registrar did not accept it again a few seconds past the stack's
// latest time (Progress until it does), and at once when the server shows it lost the account's state or a request to
// it failed in the transport (once registered again, one refresh of what the server accepted asks whether it still
// holds it); a failed refresh gives Failed; Failed for want of an answer, by a server error or, for a
// refresh, by any refusal but of the credentials is tried again after `[sip] register_retry_delay` seconds (30) four
// times, then twice as long at each further failure up to ten times that, or at once by `retryRegistrationNow`; its
// event channels are kept meanwhile; un-REGISTER on removal, when
// registration is switched off and on `Core::stop` (stop waits up to 3 s for the answers), state Cleared (with a reason
// when the registrar did not confirm); new parameters that change the binding register again; `getContactAddress`;
// `getCallLogs` (the core's logs whose local address is the identity, whatever port the caller dialled:
// `Address::sameUserAndDomain`, and the port too when another account has the same user and domain; `ownsCallLog` asks
// it of one log) and `clearCallLogs` (only those, in memory and in the database); `getMissedCallsCount` (its missed
// calls since `resetMissedCallsCount`, matched in the same way, kept in
// `[missed_calls]`, a key per account); `hasChatMessageWithAppdataPrefix` (one query of the stored histories of its
// rooms); `getConferenceInformationList` (the meetings kept for the identity, by start) and
// `AccountListener::onConferenceInformationUpdated` when one of them is received, changed or cancelled; listeners safe
// to add from any thread ; over TLS (server address or first route with `transport=tls`, `sip_tls_port` on) tested
// against kamailio
//
// **Not there yet:** the stack matches a registrar's host only against DNS and URI names of its certificate (or its
// CN): a certificate that names an IP address only as an IP entry is refused; an untrusted registrar certificate gives
// Failed only at the transaction timeout (32 s); the Refreshing state is never reported (a refresh keeps Ok until
// its time is past);
// ICE/STUN/TURN are stored, not used

#include "talvio/enums.hh"
#include "talvio/types.hh"

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvio {

struct AccountRegistration;

/// Settings of one SIP account (stored in a "proxy_N" section). A plain value object: changing it has no effect
/// until it is given to Account::setParams.
class AccountParams {
public:
    AccountParams() = default;
    std::shared_ptr<AccountParams> clone() const;

    std::shared_ptr<const Address> getIdentityAddress() const { return mIdentity; }
    /// Returns 0, or -1 for a null address or one without user.
    int setIdentityAddress(const std::shared_ptr<const Address> &identity);
    /// Registrar (and, with the outbound proxy on, first hop). Null: the identity's domain is used.
    std::shared_ptr<const Address> getServerAddress() const { return mServer; }
    /// Returns 0, or -1 for a null address.
    int setServerAddress(const std::shared_ptr<const Address> &server);
    /// Transport of the server address (Udp without server address).
    TransportType getTransport() const;
    /// Domain of the identity address ("" without identity).
    std::string getDomain() const;
    /// Route set put in front of every request of the account (the outbound proxy).
    std::list<std::shared_ptr<Address>> getRoutesAddresses() const;
    int setRoutesAddresses(const std::list<std::shared_ptr<Address>> &routes);
    /// True when requests go through a route set.
    bool outboundProxyEnabled() const { return !mRoutes.empty(); }
    /// On: the server address becomes the route set when there is none. Off: the route set is cleared.
    void enableOutboundProxy(bool enable);
    bool registerEnabled() const { return mRegister; }
    void enableRegister(bool enable) { mRegister = enable; }
    bool publishEnabled() const { return mPublish; }
    void enablePublish(bool enable) { mPublish = enable; }
    int getExpires() const { return mExpires; }
    /// Registration lifetime in seconds; values below 1 are ignored.
    void setExpires(int expires) { mExpires = expires > 0 ? expires : mExpires; }
    int getPublishExpires() const { return mPublishExpires; }
    void setPublishExpires(int expires) { mPublishExpires = expires > 0 ? expires : mPublishExpires; }
    std::shared_ptr<const NatPolicy> getNatPolicy() const { return mNatPolicy; }
    void setNatPolicy(const std::shared_ptr<const NatPolicy> &policy);
    /// Realm expected from the server ("" for any).
    std::string getRealm() const { return mRealm; }
    void setRealm(const std::string &realm) { mRealm = realm; }
    /// Extra parameters put on the Contact header of the REGISTER (";"-separated, without the leading ";").
    std::string getContactParameters() const { return mContactParameters; }
    void setContactParameters(const std::string &parameters) { mContactParameters = parameters; }
    /// Audio/video profile with feedback: -1 default, 0 off, 1 on.
    int getAvpfMode() const { return mAvpfMode; }
    void setAvpfMode(int mode) { mAvpfMode = mode < -1 || mode > 1 ? -1 : mode; }
    bool rtpBundleEnabled() const { return mRtpBundle; }
    void enableRtpBundle(bool enable) { mRtpBundle = enable; }
    std::string getConferenceFactoryUri() const;
    std::shared_ptr<const Address> getConferenceFactoryAddress() const { return mConferenceFactory; }
    void setConferenceFactoryAddress(const std::shared_ptr<const Address> &address);
    std::shared_ptr<const Address> getAudioVideoConferenceFactoryAddress() const {
        return mAudioVideoConferenceFactory;
    }
    void setAudioVideoConferenceFactoryAddress(const std::shared_ptr<const Address> &address);
    std::string getLimeServerUrl() const { return mLimeServerUrl; }
    void setLimeServerUrl(const std::string &url) { mLimeServerUrl = url; }
    std::string getCcmpServerUrl() const { return mCcmpServerUrl; }
    void setCcmpServerUrl(const std::string &url) { mCcmpServerUrl = url; }
    std::shared_ptr<const Address> getMwiServerAddress() const { return mMwiServer; }
    void setMwiServerAddress(const std::shared_ptr<const Address> &address);
    std::shared_ptr<const Address> getVoicemailAddress() const { return mVoicemail; }
    void setVoicemailAddress(const std::shared_ptr<const Address> &address);
    std::string getInternationalPrefix() const { return mInternationalPrefix; }
    void setInternationalPrefix(const std::string &prefix) { mInternationalPrefix = prefix; }
    std::string getInternationalPrefixIsoCountryCode() const { return mInternationalPrefixIso; }
    void setInternationalPrefixIsoCountryCode(const std::string &code) { mInternationalPrefixIso = code; }
    bool getDialEscapePlus() const { return mDialEscapePlus; }
    void setDialEscapePlus(bool escape) { mDialEscapePlus = escape; }
    std::string getPictureUri() const { return mPictureUri; }
    void setPictureUri(const std::string &uri) { mPictureUri = uri; }
    bool getInstantMessagingEncryptionMandatory() const { return mImEncryptionMandatory; }
    void setInstantMessagingEncryptionMandatory(bool mandatory) { mImEncryptionMandatory = mandatory; }
    bool cpimInBasicChatRoomEnabled() const { return mCpimInBasicChatRoom; }
    void enableCpimInBasicChatRoom(bool enable) { mCpimInBasicChatRoom = enable; }
    /// Free key that provisioning uses to recognise its accounts.
    std::string getRefKey() const { return mRefKey; }
    void setRefKey(const std::string &key) { mRefKey = key; }
    bool qualityReportingEnabled() const { return mQualityReporting; }
    void enableQualityReporting(bool enable) { mQualityReporting = enable; }
    std::string getQualityReportingCollector() const { return mQualityReportingCollector; }
    void setQualityReportingCollector(const std::string &collector) { mQualityReportingCollector = collector; }
    int getQualityReportingInterval() const { return mQualityReportingInterval; }
    void setQualityReportingInterval(int interval) { mQualityReportingInterval = interval < 0 ? 0 : interval; }

private:
    std::shared_ptr<const Address> mIdentity;
    std::shared_ptr<const Address> mServer;
    std::list<std::shared_ptr<Address>> mRoutes;
    bool mRegister = true;
    bool mPublish = false;
    int mExpires = 3600;
    int mPublishExpires = 600;
    std::shared_ptr<const NatPolicy> mNatPolicy;
    std::string mRealm;
    std::string mContactParameters;
    int mAvpfMode = -1;
    bool mRtpBundle = false;
    std::shared_ptr<const Address> mConferenceFactory;
    std::shared_ptr<const Address> mAudioVideoConferenceFactory;
    std::string mLimeServerUrl;
    std::string mCcmpServerUrl;
    std::shared_ptr<const Address> mMwiServer;
    std::shared_ptr<const Address> mVoicemail;
    std::string mInternationalPrefix;
    std::string mInternationalPrefixIso;
    bool mDialEscapePlus = false;
    std::string mPictureUri;
    bool mImEncryptionMandatory = false;
    bool mCpimInBasicChatRoom = false;
    std::string mRefKey;
    bool mQualityReporting = false;
    std::string mQualityReportingCollector;
    int mQualityReportingInterval = 0;
};

/// How the server took the account's last publication of its presence (publish on), as
/// AccountListener::onPresencePublished told it.
struct PresencePublication {
    bool answered = false; ///< false until the server answered a publication of the account
    bool accepted = false; ///< a 2xx; else refused
    std::string reason;    ///< the refusal's status and phrase ("405 Method Not Allowed"); empty when accepted
};

/// Listener of an Account; callbacks come on the thread that calls Core::iterate, from inside iterate (or stop).
/// Every callback has an empty default body.
class AccountListener {
public:
    virtual ~AccountListener() = default;
    virtual void onRegistrationStateChanged(const std::shared_ptr<Account> &account, RegistrationState state,
                                            const std::string &message) {}
    virtual void onMessageWaitingIndicationChanged(const std::shared_ptr<Account> &account,
                                                   const std::shared_ptr<const MessageWaitingIndication> &mwi) {}
    /// A meeting of the account was received, updated or cancelled: the account's meetings now.
    virtual void onConferenceInformationUpdated(const std::shared_ptr<Account> &account,
                                                const std::list<std::shared_ptr<ConferenceInfo>> &infos) {}
    /// The server answered a publication of the account's presence (publish on): accepted (a 2xx), or refused with
    /// its status and phrase ("405 Method Not Allowed"); a refused one is tried again 30 s later.
    virtual void onPresencePublished(const std::shared_ptr<Account> &account, bool accepted,
                                     const std::string &reason) {}
};

/// A SIP account. Made by Core::createAccount (an account made directly belongs to no core and stays in state None);
/// it registers once Core::addAccount has taken it, while the core is on and registration is enabled in its
/// parameters.
class Account : public std::enable_shared_from_this<Account> {
public:
    explicit Account(const std::shared_ptr<const AccountParams> &params);
    ~Account();

    /// The core that made the account (null for an account made directly or whose core is gone).
    std::shared_ptr<Core> getCore() const { return mCore.lock(); }
    std::shared_ptr<const AccountParams> getParams() const { return mParams; }
    /// Applies new parameters: an account of a core stores them and, when what the registration depends on
    /// changed, registers again (or un-registers when registration was switched off). Returns 0, or -1 for null
    /// parameters.
    int setParams(const std::shared_ptr<const AccountParams> &params);
    RegistrationState getState() const { return mState; }
    /// Reason of the last failure (None after a success).
    Reason getError() const { return mError; }
    /// The SIP status of the last failure's answer (408 when the server did not answer at all), 0 when the failure
    /// came without one (no registrar address) and after a success.
    int getErrorStatus() const { return mErrorStatus; }
    /// Contact address the account registered with (null before a successful registration).
    std::shared_ptr<const Address> getContactAddress() const { return mContact; }
    /// Credentials of the core that match the identity address (and the realm of the parameters when set).
    std::shared_ptr<const AuthInfo> findAuthInfo() const;
    /// Sends a REGISTER now: refreshes an established registration, or starts again after a failure (with the
    /// credentials the core holds now). Nothing when registration is disabled or the account is not in a running core.
    void refreshRegister();
    /// A registration that failed for want of an answer or by a server error, which the core tries again after
    /// `[sip] register_retry_delay` seconds, is tried at once instead (a call waits for the account, for instance);
    /// true when it was. Nothing for an account registered or registering, refused (that waits for the user),
    /// with registration disabled or not in a running core.
    bool retryRegistrationNow();
    /// Listeners may be added and removed from any thread; they are called on the iterating thread.
    void addListener(const std::shared_ptr<AccountListener> &listener);
    void removeListener(const std::shared_ptr<AccountListener> &listener);

    /// Incoming calls of the account missed since its last reset: the core's missed calls whose local address is the
    /// account's (as getCallLogs matches it), kept in the configuration ("[missed_calls]", a key per account: its user,
    /// domain and port, whatever other accounts exist).
    /// 0 for an account of no core.
    int getMissedCallsCount() const;
    /// Back to 0; the core's count (Core::getMissedCallsCount) loses the account's calls too.
    void resetMissedCallsCount();
    int getUnreadChatMessageCount() const;
    /// Chat rooms whose local address is the account's identity.
    std::list<std::shared_ptr<ChatRoom>> getChatRooms() const;
    /// Whether a chat message of one of the account's rooms carries application data that begins with prefix (a
    /// prefix that is not empty): asked of the database in one query whatever the length of the histories (with a
    /// look at the messages not stored); no history is read into memory.
    bool hasChatMessageWithAppdataPrefix(const std::string &prefix) const;
    /// The account's chat rooms whose subject, peer address or peer name (its display name, or the name of the
    /// contact with that address) contains the text, ASCII letters in any case; all of them for an empty text.
    /// Most recently updated first.
    std::list<std::shared_ptr<ChatRoom>> filterChatRooms(const std::string &filter) const;
    /// The meetings the account organises or was invited to (scheduled through it, or received in its chat rooms),
    /// from the core's database, in order of start.
    std::list<std::shared_ptr<ConferenceInfo>> getConferenceInformationList() const;
    /// What a user typed as an address to call through this account: a SIP address as it is ("sip:"/"sips:", a
    /// name-addr, or "user@host"), a telephone number without its separators (spaces, dots, dashes, slashes and
    /// brackets; a leading "+" kept) or a user name, both at the host of the account's identity. Null for text that
    /// is none of these.
    std::shared_ptr<Address> normalizeSipUri(const std::string &username) const;
    /// The core's call logs whose local address is the account's identity (user and domain, whatever the port the
    /// caller dialled; when another account of the core has the same user and domain, the port too, unless it is no
    /// such account's port), newest first.
    std::list<std::shared_ptr<CallLog>> getCallLogs() const;
    /// Whether the call log is the account's, as getCallLogs matches them.
    bool ownsCallLog(const std::shared_ptr<const CallLog> &log) const;
    /// Removes the account's call logs (getCallLogs) from the core and its database; other accounts' stay.
    void clearCallLogs();

    /// The last message-waiting indication received for the account (null before the first).
    std::shared_ptr<const MessageWaitingIndication> getLatestReceivedMessageWaitingIndication() const { return mMwi; }
    /// Presence published for the account while its parameters have publish on (PUBLISH of PIDF, again on change).
    void setPresenceModel(const std::shared_ptr<const PresenceModel> &model);
    std::shared_ptr<const PresenceModel> getPresenceModel() const { return mPresenceModel; }
    /// How the server took the last publication of the account's presence: kept as the answer comes, before its
    /// listeners hear it, so that what shows the account from a later moment on (a listener added after the answer)
    /// reads it here.
    PresencePublication getPresencePublication() const { return mPublication; }

private:
    friend class Core;
    friend struct AccountRegistration;
    friend struct Registrations;
    friend struct AccountAccess;
    friend struct AccountEvents;

    std::weak_ptr<Core> mCore;
    std::string mStoredSection; // the proxy_N section the account was read from or last written to
    std::shared_ptr<const AccountParams> mParams;
    RegistrationState mState = RegistrationState::None;
    Reason mError = Reason::None;
    int mErrorStatus = 0;
    std::shared_ptr<const Address> mContact;
    std::list<std::shared_ptr<AccountListener>> listeners() const;

    mutable std::mutex mListenersMutex;
    std::list<std::shared_ptr<AccountListener>> mListeners;
    std::shared_ptr<AccountRegistration> mRegistration;
    /// After a failure that a new attempt may cure (no answer, server error): when to try again.
    std::chrono::steady_clock::time_point mRetryAt{};
    /// The attempts that failed in a row (the wait before the next one grows with them; a success ends them).
    int mFailures = 0;
    /// The account was registered and its registration is being made again (a refresh that failed, a server that
    /// lost it): its event channels are kept meanwhile.
    bool mLapsed = false;
    /// Where the registrar's acceptances came from (the transport's peer, "host:port"; the last few, since the account
    /// was last registered through another server): the account's own server as its Contacts name it, whatever name
    /// the account gives it.
    std::vector<std::string> mServerPeers;
    /// Whether the server still holds what the account has there is to be asked once it is registered (its
    /// registration lapsed, or its refresh was challenged afresh): one refresh of what it accepted, whose answer tells.
    bool mProbeServer = false;
    std::shared_ptr<const MessageWaitingIndication> mMwi;
    std::shared_ptr<const PresenceModel> mPresenceModel;
    PresencePublication mPublication;
};

} // namespace talvio
