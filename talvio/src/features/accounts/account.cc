/*
 * Holds the parameters of an account, stores them in the configuration and counts the missed calls
 * of each account. Setters keep clones of what they are given, so a caller's later changes do not
 * reach the account. Reading takes a key from the account's section, then from
 * "proxy_default_values", then a built-in default; writing skips empty values and so relies on
 * sections cleared beforehand. Missed calls are kept under a key made from the identity, which is
 * why a change of identity moves the count and why resetting or removing an account also lowers
 * the core's total. Registration work is passed to the core's Registrations, reached through a
 * weak pointer that may be empty.
 */
#include "talvio/account.hh"
#include "base/text.hh"
#include "base/uri_user.hh"
#include "core/core_private.hh"
#include "features/accounts/registrations.hh"
#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/call_log.hh"
#include "talvio/config.hh"
#include "talvio/logging.hh"
#include "talvio/nat_policy.hh"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace talvio {

namespace {

// Null stays null, so passing null to the setters that use this clears the field.
std::shared_ptr<const Address> cloneOrNull(const std::shared_ptr<const Address> &address) {
    return address ? std::shared_ptr<const Address>(address->clone()) : nullptr;
}

std::string uriOf(const std::shared_ptr<const Address> &address) {
    return address ? address->asStringUriOnly() : std::string();
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// AccountParams

std::shared_ptr<AccountParams> AccountParams::clone() const {
    // The copy constructor copies pointers only. Routes and NAT policy are cloned so that the two
    // objects do not share them. The other addresses stay shared, which holds because the setters
    // replace the pointer and never change the address behind it.
    auto copy = std::make_shared<AccountParams>(*this);
    // Without this the copied list would keep the shared routes in front of the clones: two routes
    // would become four.
    copy->mRoutes.clear();
    for (const auto &route : mRoutes)
        copy->mRoutes.push_back(route->clone());
    if (mNatPolicy) copy->mNatPolicy = mNatPolicy->clone();
    return copy;
}

int AccountParams::setIdentityAddress(const std::shared_ptr<const Address> &identity) {
    // A refused identity leaves the previous one in place. The user name is required because
    // credentials, missed calls and the contact of the registration are all looked up by it.
    if (!identity || identity->getUsername().empty() || !identity->isValid()) return -1;
    mIdentity = identity->clone();
    return 0;
}

int AccountParams::setServerAddress(const std::shared_ptr<const Address> &server) {
    // Null is refused too, so a server once set can be replaced through this setter but not
    // cleared.
    if (!server || !server->isValid()) return -1;
    mServer = server->clone();
    return 0;
}

// UDP is the answer when no server address is set.
TransportType AccountParams::getTransport() const { return mServer ? mServer->getTransport() : TransportType::Udp; }

std::string AccountParams::getDomain() const { return mIdentity ? mIdentity->getDomain() : std::string(); }

// Clones are handed out: changing one of them does not change the account's route, which takes
// setRoutesAddresses.
std::list<std::shared_ptr<Address>> AccountParams::getRoutesAddresses() const {
    std::list<std::shared_ptr<Address>> out;
    for (const auto &route : mRoutes)
        out.push_back(route->clone());
    return out;
}

int AccountParams::setRoutesAddresses(const std::list<std::shared_ptr<Address>> &routes) {
    mRoutes.clear();
    // Null and invalid entries are dropped and the result is still 0, so a caller that must know
    // compares the list it reads back. An empty list removes all routes.
    for (const auto &route : routes)
        if (route && route->isValid()) mRoutes.push_back(route->clone());
    return 0;
}

void AccountParams::enableOutboundProxy(bool enable) {
    // Disabling removes every route, those set by setRoutesAddresses included. Enabling adds the
    // server as the route only when there is none yet, and does nothing without a server.
    if (!enable)
        mRoutes.clear();
    else if (mRoutes.empty() && mServer)
        mRoutes.push_back(mServer->clone());
}

void AccountParams::setNatPolicy(const std::shared_ptr<const NatPolicy> &policy) {
    mNatPolicy = policy ? std::shared_ptr<const NatPolicy>(policy->clone()) : nullptr;
}

std::string AccountParams::getConferenceFactoryUri() const { return uriOf(mConferenceFactory); }

void AccountParams::setConferenceFactoryAddress(const std::shared_ptr<const Address> &address) {
    mConferenceFactory = cloneOrNull(address);
}

void AccountParams::setAudioVideoConferenceFactoryAddress(const std::shared_ptr<const Address> &address) {
    mAudioVideoConferenceFactory = cloneOrNull(address);
}

void AccountParams::setMwiServerAddress(const std::shared_ptr<const Address> &address) {
    mMwiServer = cloneOrNull(address);
}

void AccountParams::setVoicemailAddress(const std::shared_ptr<const Address> &address) {
    mVoicemail = cloneOrNull(address);
}

// ------------------------------------------------------------------------------------------------------------
// Storage in the configuration file

namespace {

// A value of the account's section, else of "proxy_default_values", else the built-in default.
struct SectionReader {
    // Held by reference: the reader must not outlive the configuration it was made from.
    const Config &config;
    std::string section;
    std::string get(const std::string &key, const std::string &fallback) const {
        // The inner look-up gives the fallback of the outer one. With reg_expires missing from
        // proxy_0 but 600 in the defaults section the result is 600; missing from both, it is the
        // caller's 3600. When the section is the defaults section itself, as for
        // createAccountParams, both look-ups read the same place.
        return config.getString(section, key, config.getString("proxy_default_values", key, fallback));
    }
    int getInt(const std::string &key, int fallback) const {
        return config.getInt(section, key, config.getInt("proxy_default_values", key, fallback));
    }
    bool getBool(const std::string &key, bool fallback) const {
        return config.getBool(section, key, config.getBool("proxy_default_values", key, fallback));
    }
};

std::shared_ptr<const Address> addressFrom(const std::string &text) {
    // An empty text is the usual case of a key that is not set, and means no address.
    if (text.empty()) return nullptr;
    return Address::parse(text);
}

// A reference is either the name of a section or the "ref" value inside a "nat_policy_" section.
// Null when neither is found, which leaves the account without a policy.
std::shared_ptr<NatPolicy> readNatPolicy(const Config &config, const std::string &ref) {
    if (ref.empty()) return nullptr;
    std::string section;
    // A section named exactly as the reference wins over the search below. Names starting with
    // "proxy_" are left out, since they are sections of accounts and not of policies.
    if (config.hasSection(ref) && ref.rfind("proxy_", 0) != 0) section = ref;
    for (const auto &name : config.getSectionsNamesList()) {
        // Ends the search at the first match, and before it starts when the reference named a
        // section directly.
        if (!section.empty()) break;
        if (name.rfind("nat_policy_", 0) == 0 && config.getString(name, "ref", "") == ref) section = name;
    }
    if (section.empty()) return nullptr;
    auto policy = std::make_shared<NatPolicy>();
    // The reference is kept in the policy so that writeAccountParams stores the same one again.
    policy->setRef(ref);
    policy->setStunServer(config.getString(section, "stun_server", ""));
    policy->setStunServerUsername(config.getString(section, "stun_server_username", ""));
    std::stringstream protocols(config.getString(section, "protocols", ""));
    std::string item;
    while (std::getline(protocols, item, ',')) {
        // Blanks around a name are cut: "stun, ice" gives "stun" and " ice", which becomes "ice".
        // An item of blanks alone is emptied by the first erase, and the second then starts at
        // npos + 1, which is 0, and is harmless. Names other than the four are ignored.
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (item == "stun") policy->enableStun(true);
        if (item == "turn") policy->enableTurn(true);
        if (item == "ice") policy->enableIce(true);
        if (item == "upnp") policy->enableUpnp(true);
    }
    return policy;
}

} // namespace

// The result is never null, but its identity is when reg_identity is missing, cannot be parsed or
// has no user name. Callers test for that: loading skips such a section, and createAccountParams
// puts a placeholder there.
std::shared_ptr<AccountParams> readAccountParams(const Config &config, const std::string &section) {
    const SectionReader r{config, section};
    auto params = std::make_shared<AccountParams>();
    if (auto identity = addressFrom(r.get("reg_identity", "")); identity && !identity->getUsername().empty())
        params->setIdentityAddress(identity);
    if (auto server = addressFrom(r.get("reg_proxy", ""))) params->setServerAddress(server);
    std::list<std::shared_ptr<Address>> routes;
    // The fallback is for the whole list: routes of the account replace the default ones and are
    // not joined with them. A route that cannot be parsed is skipped and the others stay.
    for (const auto &text :
         config.getStringList(section, "reg_route", config.getStringList("proxy_default_values", "reg_route", {})))
        if (auto route = Address::parse(text)) routes.push_back(route);
    params->setRoutesAddresses(routes);
    params->setExpires(r.getInt("reg_expires", 3600));
    params->enableRegister(r.getBool("reg_sendregister", true));
    params->enablePublish(r.getBool("publish", false));
    params->setPublishExpires(r.getInt("publish_expires", 600));
    params->setRealm(r.get("realm", ""));
    params->setContactParameters(r.get("contact_parameters", ""));
    params->setAvpfMode(r.getInt("avpf", -1));
    params->enableRtpBundle(r.getBool("rtp_bundle", false));
    params->setConferenceFactoryAddress(addressFrom(r.get("conference_factory_uri", "")));
    params->setAudioVideoConferenceFactoryAddress(addressFrom(r.get("audio_video_conference_factory_uri", "")));
    params->setLimeServerUrl(r.get("lime_server_url", ""));
    params->setCcmpServerUrl(r.get("ccmp_server_url", ""));
    params->setMwiServerAddress(addressFrom(r.get("mwi_server_uri", "")));
    params->setVoicemailAddress(addressFrom(r.get("voicemail_uri", "")));
    params->setInternationalPrefix(r.get("dial_prefix", ""));
    params->setInternationalPrefixIsoCountryCode(r.get("dial_prefix_iso_country_code", ""));
    params->setDialEscapePlus(r.getBool("dial_escape_plus", false));
    params->setPictureUri(r.get("picture_uri", ""));
    params->setInstantMessagingEncryptionMandatory(r.getBool("im_encryption_mandatory", false));
    params->enableCpimInBasicChatRoom(r.getBool("cpim_in_basic_chat_rooms_enabled", false));
    params->setRefKey(r.get("refkey", ""));
    params->enableQualityReporting(r.getBool("quality_reporting_enabled", false));
    params->setQualityReportingCollector(r.get("quality_reporting_collector", ""));
    params->setQualityReportingInterval(r.getInt("quality_reporting_interval", 0));
    // Only the reference falls back to the defaults section; the contents of the policy come from
    // the section that the reference leads to.
    params->setNatPolicy(readNatPolicy(config, r.get("nat_policy_ref", "")));
    return params;
}

// Null addresses, empty texts and an empty route list are not written, and an old value of theirs
// is not erased either. The sections must therefore be cleaned first, as saveAccounts does, or a
// realm that was removed would come back. A key left out takes its value from
// "proxy_default_values" at the next reading.
void writeAccountParams(Config &config, const std::string &section, const std::string &natSection,
                        const AccountParams &params) {
    auto setAddress = [&](const std::string &key, const std::shared_ptr<const Address> &address) {
        if (address) config.setString(section, key, address->asString());
    };
    setAddress("reg_identity", params.getIdentityAddress());
    setAddress("reg_proxy", params.getServerAddress());
    std::list<std::string> routes;
    for (const auto &route : params.getRoutesAddresses())
        routes.push_back(route->asStringUriOnly());
    if (!routes.empty()) config.setStringList(section, "reg_route", routes);
    // Numbers and booleans are written whatever their value, so once an account is saved the
    // defaults section no longer affects them.
    config.setInt(section, "reg_expires", params.getExpires());
    config.setBool(section, "reg_sendregister", params.registerEnabled());
    config.setBool(section, "publish", params.publishEnabled());
    config.setInt(section, "publish_expires", params.getPublishExpires());
    auto setText = [&](const std::string &key, const std::string &value) {
        if (!value.empty()) config.setString(section, key, value);
    };
    setText("realm", params.getRealm());
    setText("contact_parameters", params.getContactParameters());
    config.setInt(section, "avpf", params.getAvpfMode());
    config.setBool(section, "rtp_bundle", params.rtpBundleEnabled());
    setAddress("conference_factory_uri", params.getConferenceFactoryAddress());
    setAddress("audio_video_conference_factory_uri", params.getAudioVideoConferenceFactoryAddress());
    setText("lime_server_url", params.getLimeServerUrl());
    setText("ccmp_server_url", params.getCcmpServerUrl());
    setAddress("mwi_server_uri", params.getMwiServerAddress());
    setAddress("voicemail_uri", params.getVoicemailAddress());
    setText("dial_prefix", params.getInternationalPrefix());
    setText("dial_prefix_iso_country_code", params.getInternationalPrefixIsoCountryCode());
    config.setBool(section, "dial_escape_plus", params.getDialEscapePlus());
    setText("picture_uri", params.getPictureUri());
    config.setBool(section, "im_encryption_mandatory", params.getInstantMessagingEncryptionMandatory());
    config.setBool(section, "cpim_in_basic_chat_rooms_enabled", params.cpimInBasicChatRoomEnabled());
    setText("refkey", params.getRefKey());
    config.setBool(section, "quality_reporting_enabled", params.qualityReportingEnabled());
    setText("quality_reporting_collector", params.getQualityReportingCollector());
    config.setInt(section, "quality_reporting_interval", params.getQualityReportingInterval());
    if (const auto policy = params.getNatPolicy()) {
        // Example for account 0: a policy without a reference gets "nat_policy_0", which
        // readNatPolicy finds as a section name. One with the reference "abc" is stored in the
        // same section with ref=abc and is found by the search through the sections.
        const std::string ref = policy->getRef().empty() ? natSection : policy->getRef();
        config.setString(section, "nat_policy_ref", ref);
        config.setString(natSection, "ref", ref);
        if (!policy->getStunServer().empty()) config.setString(natSection, "stun_server", policy->getStunServer());
        if (!policy->getStunServerUsername().empty())
            config.setString(natSection, "stun_server_username", policy->getStunServerUsername());
        // These names must stay the ones that readNatPolicy compares with.
        std::list<std::string> protocols;
        if (policy->stunEnabled()) protocols.push_back("stun");
        if (policy->turnEnabled()) protocols.push_back("turn");
        if (policy->iceEnabled()) protocols.push_back("ice");
        if (policy->upnpEnabled()) protocols.push_back("upnp");
        config.setStringList(natSection, "protocols", protocols);
    }
}

// ------------------------------------------------------------------------------------------------------------
// Missed calls of each account

namespace {

// One counter per account key. The core's total is separate, in [misc] missed_calls_count, so code
// that drops unread calls here has to lower that one as well.
constexpr const char *MissedCallsSection = "missed_calls";

int portOrDefault(const Address &address) {
    return address.getPort() ? address.getPort() : (address.getSecure() ? 5061 : 5060);
}

// A key of the section: every byte but letters, digits and ".-_+@:" written %XX, so that any user name makes one.
std::string missedCallsEntry(const std::string &text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string key;
    // Read as unsigned, since std::isalnum is undefined for negative values and the shift below
    // must give an index from 0 to 15.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '+' || c == '@' || c == ':') {
            key += char(c);
        } else {
            // A space, byte 0x20, becomes "%20". The percent sign is itself written "%25", so two
            // different texts cannot end in the same key.
            key += '%';
            key += hex[c >> 4];
            key += hex[c & 0xF];
        }
    }
    return key;
}

// The account's key of its missed calls: its user, its domain in lower case and its port (the default one of its
// transport when the address names none), whatever other accounts the core has, so that adding or removing one
// leaves every other account's count where it is.
std::string missedCallsKey(const Address &identity) {
    return missedCallsEntry(identity.getUsername() + "@" + toLower(identity.getDomain()) + ":" +
                            std::to_string(portOrDefault(identity)));
}

// Earlier builds kept the count of an account under its user and domain alone while no other account of that user
// and domain existed (and under the port too only while one did).
std::string legacyMissedCallsKey(const Address &identity) {
    return missedCallsEntry(identity.getUsername() + "@" + toLower(identity.getDomain()));
}

// Moves the count kept under one key to another, adding it to what is there.
void moveMissedCalls(Config &config, const std::string &from, const std::string &to) {
    if (from == to || !config.hasEntry(MissedCallsSection, from)) return;
    // Read before the entry is cleaned, with a negative number taken as 0. Example: 2 under the
    // old key and 3 under the new one leave 5 under the new one.
    const int moved = std::max(0, config.getInt(MissedCallsSection, from, 0));
    config.cleanEntry(MissedCallsSection, from);
    if (moved > 0) config.setInt(MissedCallsSection, to, std::max(0, config.getInt(MissedCallsSection, to, 0)) + moved);
}

} // namespace

// Example with two accounts of the same user and domain, at ports 5060 and 5070: a call to 5070
// belongs to the second only, and a call to 5080, which neither has, belongs to both.
bool isIdentityOfCall(Core::Private &core, const std::shared_ptr<const Address> &identity,
                      const std::shared_ptr<const Address> &local) {
    if (!identity || !local || !local->sameUserAndDomain(identity)) return false;
    const auto port = portOrDefault;
    if (port(*local) == port(*identity)) return true;
    // Another account of the same user and domain at the port dialled: the call is that account's. A port that no
    // account of them has tells nothing: each of them takes the call, as an account alone does whatever the port.
    core.ensureAccountsLoaded();
    // The account being asked about cannot match here, as its port was just found to differ from
    // the one dialled.
    for (const auto &account : core.accounts) {
        const auto other = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
        if (other && other->sameUserAndDomain(identity) && port(*other) == port(*local)) return false;
    }
    return true;
}

// One call may count for several accounts, so the accounts' counts together can exceed the core's
// total. This is why subtractions from the total stop at 0.
void countMissedCall(Core::Private &core, const CallLog &log) {
    const auto local = log.getLocalAddress();
    if (!local || !core.config) return;
    // Done before the loop: isIdentityOfCall asks for the loading too, and accounts loaded at that
    // point would be added to the list being walked.
    core.ensureAccountsLoaded();
    for (const auto &account : core.accounts) {
        const auto identity = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
        if (!isIdentityOfCall(core, identity, local)) continue;
        const std::string key = missedCallsKey(*identity);
        core.config->setInt(MissedCallsSection, key, core.config->getInt(MissedCallsSection, key, 0) + 1);
    }
}

void adoptLegacyMissedCalls(Core::Private &core) {
    if (!core.config) return;
    // The count of such a key was the account's that was alone then: the first of the core's accounts of that user and
    // domain (the one made first) takes it, so that no unread missed call is lost, nor counted twice.
    for (const auto &account : core.accounts) {
        const auto identity = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
        // The move deletes the old key, so further accounts of that user and domain find nothing,
        // and repeating this at each added account is harmless.
        if (identity) moveMissedCalls(*core.config, legacyMissedCallsKey(*identity), missedCallsKey(*identity));
    }
}

// Must be called after the account has left core.accounts, as removeAccount does. Otherwise the
// loop would find the account itself under the same key and keep the count.
void forgetMissedCallsOfAccount(Core::Private &core, const std::shared_ptr<const Address> &identity) {
    if (!core.config || !identity) return;
    const std::string key = missedCallsKey(*identity);
    // An account of the core left with that address still reads them.
    for (const auto &account : core.accounts) {
        const auto other = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
        if (other && missedCallsKey(*other) == key) return;
    }
    if (!core.config->hasEntry(MissedCallsSection, key)) return;
    // Read before the entry goes. With a total of 5 and 2 unread calls here the total becomes 3;
    // with a total of 1 it stops at 0.
    const int unread = std::max(0, core.config->getInt(MissedCallsSection, key, 0));
    core.config->cleanEntry(MissedCallsSection, key);
    if (unread > 0)
        core.config->setInt("misc", "missed_calls_count",
                            std::max(0, core.config->getInt("misc", "missed_calls_count", 0) - unread));
}

void moveMissedCallsOfAccount(Core::Private &core, const std::shared_ptr<const Address> &previous,
                              const std::shared_ptr<const Address> &identity) {
    // The core's total is left alone because the calls are still unread, only under another key.
    // Without a previous or a new identity nothing is moved.
    if (core.config && previous && identity)
        moveMissedCalls(*core.config, missedCallsKey(*previous), missedCallsKey(*identity));
}

int Account::getMissedCallsCount() const {
    auto core = getCore();
    const auto identity = mParams ? mParams->getIdentityAddress() : nullptr;
    // An account without a core or an identity has no key to read, and reports 0.
    if (!core || !identity) return 0;
    return std::max(0, core->getConfig()->getInt(MissedCallsSection, missedCallsKey(*identity), 0));
}

// The core's count (Core::getMissedCallsCount) loses the calls that were the account's.
void Account::resetMissedCallsCount() {
    auto core = getCore();
    const auto identity = mParams ? mParams->getIdentityAddress() : nullptr;
    if (!core || !identity) return;
    // Taken before the entry is cleaned, after which it would read 0 and the total would keep
    // these calls. With 7 in total and 3 here, 4 remain.
    const int seen = getMissedCallsCount();
    auto config = core->getConfig();
    config->cleanEntry(MissedCallsSection, missedCallsKey(*identity));
    if (seen > 0) config->setInt("misc", "missed_calls_count", std::max(0, core->getMissedCallsCount() - seen));
}

// ------------------------------------------------------------------------------------------------------------
// Account

Account::Account(const std::shared_ptr<const AccountParams> &params)
    : mParams(params ? params->clone() : std::make_shared<AccountParams>()) {}

Account::~Account() = default;

int Account::setParams(const std::shared_ptr<const AccountParams> &params) {
    if (!params) return -1;
    // Kept for the two steps below: moving the missed calls needs the old identity, and
    // accountParamsChanged compares old with new to decide whether to register again.
    auto previous = mParams;
    mParams = params->clone();
    // An account without a core, or whose core is gone, just keeps the new parameters.
    if (auto core = mCore.lock()) {
        // createAccount gives an account its core before addAccount puts it in the list. Until
        // then a count under its address may belong to another account and must not be moved.
        if (core->d->hasAccount(shared_from_this()))
            moveMissedCallsOfAccount(*core->d, previous ? previous->getIdentityAddress() : nullptr,
                                     mParams->getIdentityAddress());
        // Comes after mParams is replaced, because it saves the accounts and registers from the
        // current parameters. It returns at once for an account not in the core's list.
        core->d->registration->accountParamsChanged(shared_from_this(), previous);
    }
    return 0;
}

// Looks for credentials of the account's configured realm first, then asks again without a realm,
// so that credentials stored under no realm, or another than the configured one, get their chance.
std::shared_ptr<const AuthInfo> Account::findAuthInfo() const {
    auto core = mCore.lock();
    const auto identity = mParams ? mParams->getIdentityAddress() : nullptr;
    if (!core || !identity) return nullptr;
    if (auto info = core->findAuthInfo(mParams->getRealm(), identity->getUsername(), identity->getDomain()))
        return info;
    return core->findAuthInfo("", identity->getUsername(), identity->getDomain());
}

// Registrations decides what is sent: an accepted registration is refreshed on its own binding,
// otherwise a new one is started.
void Account::refreshRegister() {
    auto core = mCore.lock();
    if (!core) {
        log::warning("Account: refreshRegister on an account that belongs to no core");
        return;
    }
    core->d->registration->refreshRegistration(shared_from_this());
}

bool Account::retryRegistrationNow() {
    auto core = mCore.lock();
    // False without a core, and also when no retry is pending: this only brings forward an attempt
    // that was already due later.
    return core && core->d->registration->retryRegistrationNow(shared_from_this());
}

void Account::addListener(const std::shared_ptr<AccountListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    // Adding the same listener twice keeps one entry, so it hears each event once and one removal
    // is enough.
    for (const auto &l : mListeners)
        if (l == listener) return;
    mListeners.push_back(listener);
}

void Account::removeListener(const std::shared_ptr<AccountListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

std::list<std::shared_ptr<AccountListener>> Account::listeners() const {
    std::lock_guard lock(mListenersMutex);
    // A copy made under the lock: callers walk it without holding the mutex while listeners are
    // added or removed.
    return mListeners;
}

// Turns what a user typed into an address. Tried in this order: a full address, user@host, a phone
// number, a plain user name. Null means that the text fits none of them or that the account has no
// valid identity to complete it.
std::shared_ptr<Address> Account::normalizeSipUri(const std::string &username) const {
    const auto first = username.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return nullptr;
    // For "  bob " the first character is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters are
    // taken.
    const std::string text = username.substr(first, username.find_last_not_of(" \t\r\n") - first + 1);
    if (text.rfind("sip:", 0) == 0 || text.rfind("sips:", 0) == 0 || text.front() == '<' || text.front() == '"')
        return Address::parse(text);
    if (text.find('@') != std::string::npos) return Address::parse("sip:" + text);
    // The identity is needed from here on only: texts that name their own host were handled above,
    // even for an account without one.
    auto params = getParams();
    auto identity = params ? params->getIdentityAddress() : nullptr;
    if (!identity || !identity->isValid()) return nullptr;
    std::string user;
    // Digits and the usual separators only, at least one digit, and a plus sign nowhere but in
    // front. "12+3" fails the last test and goes on as a user name, where the plus sign is
    // allowed.
    const bool phone = text.find_first_not_of("+0123456789 .-/()") == std::string::npos &&
                       text.find_first_of("0123456789") != std::string::npos && text.find('+', 1) == std::string::npos;
    if (phone) {
        // Separators are dropped: "01 23-45" becomes "012345".
        for (char c : text)
            if ((c >= '0' && c <= '9') || c == '+') user += c;
    } else {
        // A user name: characters that stand in the user part of an address as they are (RFC 3261 unreserved and
        // user-unreserved), no blanks, no separators of addresses.
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
            // Explicit ASCII ranges do not depend on the locale, so accented letters are refused,
            // as are blanks and the percent sign.
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   std::string_view("-_.!~*'()&=+$,;?/").find(c) != std::string_view::npos;
        });
        if (!plain) return nullptr;
        user = text;
    }
    return userAtHostOf(*identity, user);
}

} // namespace talvio
