// The facade: `Core` itself, which assembles the features (their engines made, started, iterated and stopped here)
// and creates the SIP stack whose events it hands to them. The state they share is below them (core/core_private.hh).
#include "base/text.hh"
#include "base/uri_user.hh"
#include "core/core_private.hh"
#include "features/accounts/registrations.hh"
#include "features/calls/call_private.hh"
#include "features/conference/conference_private.hh"
#include "features/events/event_channel.hh"
#include "features/headsets/headsets.hh"
#include "features/media/media_private.hh"
#include "features/provisioning/provisioning.hh"
#include "features/services/account_manager_services_private.hh"
#include "sip/stack.hh"
#include "talvio/address.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"
#include "talvio/version.hh"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su.h>
#include <sofia-sip/su_log.h>
#include <sofia-sip/su_tag_io.h>
#include <sofia-sip/su_wait.h>
#include <sofia-sip/tport_tag.h>

namespace talvio {

namespace {

void nuaCallback(nua_event_t event, int status, char const *phrase, nua_t *, nua_magic_t *magic, nua_handle_t *nh,
                 nua_hmagic_t *hmagic, sip_t const *sip, tagi_t tags[]) {
    auto *d = reinterpret_cast<Core::Private *>(magic);
    // A handle's magic is always its owner, which takes every event of its handle. An answer first ends the count of
    // its request's retransmissions, so that what the owner sends on it again is counted afresh.
    if (hmagic) {
        d->pacing.answered(nh, event, status);
        static_cast<HandleOwner *>(hmagic)->onSipEvent({event, status, phrase, nh, sip, tags});
        return;
    }
    switch (event) {
        case nua_r_shutdown:
            if (status >= 200) d->shutdownDone = true;
            break;
        case nua_i_invite:
            if (!conferencesIncomingInvite(*d, nh, sip)) callsIncoming(*d, nh, sip);
            break;
        case nua_i_message:
            d->onIncomingMessage(nh, sip);
            break;
        case nua_i_refer:
            callsStrangerRefer(*d, nh);
            break;
        case nua_i_error:
            log::warning(std::string("SIP stack error: ") + std::to_string(status) + " " + (phrase ? phrase : ""));
            break;
        default:
            // Requests the stack does not answer itself belong to features not built yet.
            if (nh && event >= nua_i_error && event < nua_r_set_params && event != nua_i_state &&
                event != nua_i_active && event != nua_i_terminated && event != nua_i_media_error)
                log::debug(std::string("SIP event not handled: ") + nua_event_name(event));
            break;
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Private

Core::Private::Private(std::shared_ptr<Config> cfg)
    : config(std::move(cfg)), registration(std::make_shared<Registrations>(*this)) {
    loadAuthInfos();
}

Core::Private::~Private() {
    detachChat();
    mediaRelease(*this);
    destroyStack(true, nullptr);
    closeDatabase();
}

bool Core::Private::createStack() {
    initSipStack();
    std::string bindAddress = config->getString("sip", "bind_address", "*");
    int udp = config->getInt("sip", "sip_port", -1);
    int tcp = config->getInt("sip", "sip_tcp_port", -1);
    int tls = config->getInt("sip", "sip_tls_port", 0);
    if (udp == 0 && tcp == 0) {
        log::error("Core: no SIP transport is enabled (sip_port and sip_tcp_port are both 0)");
        return false;
    }
    // TLS: agent.pem (certificate and key) and cafile.pem (trusted authorities) in the certificate folder.
    const std::string certificates = config->getString("misc", "user_certificates_path", "");
    if (tls != 0 && certificates.empty()) {
        log::error("Core: TLS is enabled but no certificate folder is set; TLS stays off");
        tls = 0;
    }
    if (udp > 0 && tcp > 0 && udp != tcp) {
        log::warning("Core: UDP and TCP on different ports is not supported yet; TCP uses port " + std::to_string(udp));
        tcp = udp;
    }
    int port = udp > 0 ? udp : (tcp > 0 ? tcp : 0);
    const bool randomPort = port == 0;

    root = createEventLoop(this, rootPollFd);
    if (rootPollFd >= 0) wakeup.watch(rootPollFd);
    if (!root) {
        log::error("Core: cannot create the SIP event loop");
        return false;
    }
    const std::string host = bindAddress.find(':') != std::string::npos ? "[" + bindAddress + "]" : bindAddress;
    std::string transport;
    if (udp == 0)
        transport = ";transport=tcp";
    else if (tcp == 0)
        transport = ";transport=udp";
    const std::string ua = userAgentName + (userAgentVersion.empty() ? "" : "/" + userAgentVersion) + " talvio/" +
                           std::string(talvio::getVersion());

    for (int attempt = 0; attempt < (randomPort ? 5 : 1) && !nua; ++attempt) {
        if (randomPort) port = pickFreePort(bindAddress);
        if (port <= 0) break;
        if (!portAvailable(bindAddress, port, udp != 0, tcp != 0)) {
            log::warning("Core: port " + std::to_string(port) + " is in use");
            continue;
        }
        const std::string url = "sip:" + host + ":" + std::to_string(port) + transport;
        int tlsPortNow = tls;
        if (tls < 0) {
            tlsPortNow = tryBind(bindAddress, SOCK_STREAM, 0);
            if (tlsPortNow == port) tlsPortNow = tryBind(bindAddress, SOCK_STREAM, 0);
        }
        if (tls != 0 &&
            (tlsPortNow <= 0 || tlsPortNow == port || !portAvailable(bindAddress, tlsPortNow, false, true))) {
            log::warning("Core: TLS port " + std::to_string(tlsPortNow) + " is in use");
            if (tls > 0) break;
            continue;
        }
        const std::string sipsUrl =
                tls != 0 ? "sips:" + host + ":" + std::to_string(tlsPortNow) + ";transport=tls" : std::string();
        // Outgoing TLS connections always check the peer's certificate chain and that it names the host.
        nua = nua_create(root, nuaCallback, this, NUTAG_URL(url.c_str()),
                         TAG_IF(tls != 0, NUTAG_SIPS_URL(sipsUrl.c_str())),
                         TAG_IF(tls != 0, NUTAG_CERTIFICATE_DIR(certificates.c_str())),
                         TAG_IF(tls != 0, TPTAG_TLS_VERIFY_POLICY(TPTLS_VERIFY_SUBJECTS_OUT)),
                         NUTAG_USER_AGENT(ua.c_str()), NUTAG_ENABLEINVITE(1), NUTAG_AUTOALERT(0), NUTAG_AUTOANSWER(0),
                         // Session descriptions are read and written by the calls themselves (sip/sdp), never by
                         // the stack's offer/answer engine: its parser loops on some malformed peer descriptions.
                         NUTAG_MEDIA_ENABLE(0), NUTAG_ENABLEMESSAGE(1), NUTAG_APPL_METHOD("MESSAGE, REFER, UPDATE"),
                         NUTAG_ENABLEMESSENGER(0), TAG_END());
        if (!nua) {
            log::warning("Core: cannot listen on " + url + (tls != 0 ? " and " + sipsUrl : std::string()));
        } else {
            log::message("Core: SIP stack listening on " + url + (tls != 0 ? " and " + sipsUrl : std::string()));
            tlsPort = tls != 0 ? tlsPortNow : 0;
        }
    }
    if (!nua) {
        log::error("Core: the SIP stack could not start");
        if (rootPollFd >= 0) wakeup.unwatch(rootPollFd);
        rootPollFd = -1;
        su_root_destroy(root);
        root = nullptr;
        return false;
    }
    udpPort = udp == 0 ? 0 : port;
    tcpPort = tcp == 0 ? 0 : port;
    shutdownDone = false;
    return true;
}

void Core::Private::destroyStack(bool wait, Core *core) {
    pacing.clear(); // what waits for its turn is not sent any more
    if (nua) {
        shutdownDone = false;
        shuttingDown = true;
        nua_shutdown(nua);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait ? 5 : 0);
        while (!shutdownDone && std::chrono::steady_clock::now() < deadline) {
            su_root_step(root, 20);
            if (core) deliver(*core);
        }
        if (shutdownDone)
            log::message("Core: SIP stack shut down");
        else
            log::warning("Core: SIP stack shutdown did not complete in time");
        if (events) events->release();
        conferencesReleased(*this);
        nua_destroy(nua);
        nua = nullptr;
        shuttingDown = false;
    }
    if (rootPollFd >= 0) wakeup.unwatch(rootPollFd);
    rootPollFd = -1;
    if (root) su_root_destroy(root);
    root = nullptr;
    udpPort = tcpPort = tlsPort = 0;
}

// ------------------------------------------------------------------------------------------------------------
// Core

Core::Core(std::unique_ptr<Private> p) : d(std::move(p)) {
    d->owner = this;
    d->joinFocusCall = [d = d.get()](const std::shared_ptr<Call> &call) { conferencesJoinedBy(*d, call, nullptr); };
}

Core::~Core() = default; // Private's destructor tears the stack down without callbacks

int Core::start() {
    if (d->state != GlobalState::Off) {
        log::warning("Core: start() refused, the core is not off");
        return -1;
    }
    d->setState(GlobalState::Startup, "Starting up");
    if (!getProvisioningUri().empty()) {
        // The document is fetched on a worker thread; iterate() applies it and finishes the start.
        d->setState(GlobalState::Configuring, "Configuring");
        d->startProvisioning(getProvisioningUri(), getRootCa());
        return 0;
    }
    return d->finishStart();
}

int Core::Private::finishStart() {
    // SIP works without the database; what it stores (call logs, chat, friends) is not kept then, and the state
    // message says so.
    openDatabase();
    callsStarted(*this);
    loadFriends();
    openChat();
    if (!createStack()) {
        closeDatabase();
        setState(GlobalState::Off, "SIP stack could not start");
        return -1;
    }
    setState(GlobalState::On, databaseError.empty() ? "Ready" : "Ready without storage: " + databaseError);
    registration->startAccounts();
    conferencesStarted(*this);
    return 0;
}

void Core::iterate() {
    d->wakeup.drain();
    if (d->provisioning && d->provisioning->finished()) d->endProvisioning();
    if (d->nua && d->state == GlobalState::On) {
        if (!d->events) d->events = std::make_shared<EventChannels>(*d);
        d->events->sync();
    }
    if (d->root) su_root_step(d->root, 0);
    d->registration->retryRegistrations();
    callsIterate(*d);
    mediaIterate(*d);
    videoIterate(*d);
    headsetsIterate(*d);
    d->iterateChat();
    conferencesIterate(*d);
    if (d->accountServices) d->accountServices->deliver();
    d->deliver(*this);
}

void Core::stop() {
    if (d->state == GlobalState::Off || d->state == GlobalState::Shutdown) return;
    d->setState(GlobalState::Shutdown, "Shutdown in progress");
    d->deliver(*this);
    d->provisioning.reset();                       // a fetch still in flight is cancelled
    callsEnding(*d);                               // BYE/CANCEL every call
    d->registration->sendUnregisters();            // un-REGISTER at once: a silent server costs one wait, not two
    callsStopping(*d, this);                       // the calls' bounded wait; their logs are stored
    videoStop(*d);                                 // the preview's capture ends
    headsetsStop(*d);                              // the headsets' devices are closed
    if (d->events) d->events->closeAll();          // un-SUBSCRIBE and un-PUBLISH, answered during the waits below
    conferencesStopping(*d);                       // the same for the conference servers' subscriptions
    d->registration->unregisterAccounts(this);     // the un-REGISTERs' answers, bounded from their sending
    if (d->events) d->events->finishClosing(this); // the rest, a bounded time; the unanswered ones are let go
    d->releaseChatRequests();                      // the messages and notifications unanswered by now are let go
    d->destroyStack(true, this);
    d->closeChat();
    d->closeDatabase();
    if (!d->config->getPath().empty() && d->config->sync() != 0) log::error("Core: the configuration was not saved");
    d->setState(GlobalState::Off, "Off");
    d->deliver(*this);
}

GlobalState Core::getGlobalState() const { return d->state; }

int Core::getWakeupFd() const { return d->wakeup.fd(); }

void Core::addListener(const std::shared_ptr<CoreListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(d->listenersMutex);
    for (const auto &l : d->listeners)
        if (l == listener) return;
    d->listeners.push_back(listener);
}

void Core::removeListener(const std::shared_ptr<CoreListener> &listener) {
    std::lock_guard lock(d->listenersMutex);
    d->listeners.remove(listener);
}

std::shared_ptr<Config> Core::getConfig() const { return d->config; }

std::string Core::getVersion() { return talvio::getVersion(); }

void Core::setUserAgent(const std::string &name, const std::string &version) {
    d->userAgentName = name.empty() ? "talvio" : name;
    d->userAgentVersion = version;
    if (d->nua) {
        const std::string ua = d->userAgentName + (version.empty() ? "" : "/" + version) + " talvio/" +
                               std::string(talvio::getVersion());
        nua_set_params(d->nua, NUTAG_USER_AGENT(ua.c_str()), TAG_END());
    }
}

std::string Core::getUserAgent() const {
    return d->userAgentName + (d->userAgentVersion.empty() ? "" : "/" + d->userAgentVersion);
}

int Core::getListeningPort(TransportType transport) const {
    switch (transport) {
        case TransportType::Udp:
            return d->udpPort;
        case TransportType::Tcp:
            return d->tcpPort;
        case TransportType::Tls:
            return d->tlsPort;
        default:
            return 0;
    }
}

std::shared_ptr<Address> Core::createAddress(const std::string &address) const { return Address::parse(address); }

std::shared_ptr<Address> Core::interpretUrl(const std::string &url, bool applyInternationalPrefix) const {
    (void)applyInternationalPrefix; // dial plans come with accounts
    if (url.empty()) return nullptr;
    if (auto address = Address::parse(url)) return address;
    // Without a scheme: "user@host" or a host name/address. A bare user name, phone number or feature code is a
    // user at the default account's domain (its identity's host and port); without a default account it is nothing.
    if (url.find('<') != std::string::npos || url.rfind("sip:", 0) == 0 || url.rfind("sips:", 0) == 0) return nullptr;
    const bool hasUser = url.find('@') != std::string::npos;
    const bool looksLikeHost = url.find_first_of(".:[") != std::string::npos;
    if (!hasUser && !looksLikeHost) {
        auto account = getDefaultAccount();
        auto params = account ? account->getParams() : nullptr;
        auto identity = params ? params->getIdentityAddress() : nullptr;
        if (!identity || !identity->isValid() || url.find_first_of(" \t;?<>\"") != std::string::npos) return nullptr;
        return userAtHostOf(*identity, url);
    }
    if (!hasUser && url.find(':') != std::string::npos && url.front() != '[') {
        // "host:port" or a bare IPv6 address; a scheme other than sip is not ours.
        const std::string first = url.substr(0, url.find(':'));
        if (first.find('.') == std::string::npos &&
            first.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return nullptr;
    }
    return Address::parse("sip:" + url);
}

void Core::addAuthInfo(const std::shared_ptr<const AuthInfo> &info) {
    if (!info) return;
    auto copy = info->clone();
    if (copy->getHa1().empty() && !copy->getRealm().empty() && !copy->getPassword().empty()) {
        const std::string algorithm = copy->getAlgorithm().empty() ? "MD5" : copy->getAlgorithm();
        const std::string user = copy->getUserid().empty() ? copy->getUsername() : copy->getUserid();
        copy->setHa1(hexDigest(algorithm, user + ":" + copy->getRealm() + ":" + copy->getPassword()));
    }
    for (auto &existing : d->authInfos)
        if (existing->isEqualButAlgorithms(copy) && existing->getAlgorithm() == copy->getAlgorithm()) {
            existing = copy;
            d->saveAuthInfos();
            return;
        }
    d->authInfos.push_back(copy);
    d->saveAuthInfos();
}

void Core::removeAuthInfo(const std::shared_ptr<const AuthInfo> &info) {
    if (!info) return;
    d->removeAuthInfos([&](const AuthInfo &existing) {
        return existing.isEqualButAlgorithms(info) && existing.getAlgorithm() == info->getAlgorithm();
    });
}

void Core::clearAllAuthInfo() {
    d->removeAuthInfos([](const AuthInfo &) { return true; });
}

std::list<std::shared_ptr<AuthInfo>> Core::getAuthInfoList() const {
    std::list<std::shared_ptr<AuthInfo>> out;
    for (const auto &info : d->authInfos)
        out.push_back(info->clone());
    return out;
}

// An empty realm or domain, asked or kept, stands for any. Of the credentials that fit, the one that names the domain
// asked comes before one that names none (which serves every domain), then the one that names the realm asked: a
// password kept for one account beside a credential of its user name without a domain answers for that account.
// Among equals, the one kept first.
std::shared_ptr<const AuthInfo> Core::findAuthInfo(const std::string &realm, const std::string &username,
                                                   const std::string &domain) const {
    // A domain is the same whatever its letters' case, as a credential kept is the same (AuthInfo's equality): one
    // kept under "Example.org" serves an account of "example.org".
    const auto sameDomain = [&domain](const std::string &other) {
        return other.size() == domain.size() &&
               std::equal(other.begin(), other.end(), domain.begin(),
                          [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
    };
    std::shared_ptr<const AuthInfo> best;
    int bestFit = -1;
    for (const auto &info : d->authInfos) {
        if (info->getUsername() != username) continue;
        if (!realm.empty() && !info->getRealm().empty() && info->getRealm() != realm) continue;
        if (!domain.empty() && !info->getDomain().empty() && !sameDomain(info->getDomain())) continue;
        const int fit = (!domain.empty() && sameDomain(info->getDomain()) ? 2 : 0) +
                        (!realm.empty() && info->getRealm() == realm ? 1 : 0);
        if (fit > bestFit) {
            best = info;
            bestFit = fit;
        }
    }
    return best ? best->clone() : nullptr;
}

void Core::enableFriendListSubscription(bool enable) { d->friendListSubscription = enable; }
bool Core::isFriendListSubscriptionEnabled() const { return d->friendListSubscription; }

void Core::setVideoCodecPriorityPolicy(CodecPriorityPolicy policy) {
    d->config->setInt("video", "codec_priority_policy", static_cast<int>(policy));
}

CodecPriorityPolicy Core::getVideoCodecPriorityPolicy() const {
    return d->config->getInt("video", "codec_priority_policy", 0) == 1 ? CodecPriorityPolicy::Auto
                                                                       : CodecPriorityPolicy::Basic;
}

void Core::setChatMessageFilesDirectories(const std::list<std::string> &directories) {
    d->chatMessageFilesDirectories = directories;
}
std::list<std::string> Core::getChatMessageFilesDirectories() const { return d->chatMessageFilesDirectories; }
void Core::enableChatMessageFilesDeletion(bool enable) { d->chatMessageFilesDeletion = enable; }
bool Core::chatMessageFilesDeletionEnabled() const { return d->chatMessageFilesDeletion; }

void Core::usePreviewWindow(bool yes) { d->previewWindow = yes; }

void Core::setZrtpSecretsFile(const std::string &path) { d->config->setString("misc", "zrtp_secrets_file", path); }
std::string Core::getZrtpSecretsFile() const { return d->config->getString("misc", "zrtp_secrets_file", ""); }
void Core::setUserCertificatesPath(const std::string &path) {
    d->config->setString("misc", "user_certificates_path", path);
}
std::string Core::getUserCertificatesPath() const { return d->config->getString("misc", "user_certificates_path", ""); }
void Core::setRootCa(const std::string &path) { d->config->setString("sip", "root_ca", path); }
std::string Core::getRootCa() const { return d->config->getString("sip", "root_ca", ""); }

int Core::setProvisioningUri(const std::string &uri) {
    if (uri.empty()) {
        d->config->cleanEntry("misc", "config-uri");
        return 0;
    }
    const bool accepted = uri.rfind("http://", 0) == 0 || uri.rfind("https://", 0) == 0 || uri.rfind("file://", 0) == 0;
    if (!accepted || uri.find_first_of(" \r\n\t") != std::string::npos) {
        // The text is not logged: it may hold a password.
        log::warning("Core: refused a provisioning address that is not an http, https or file URL");
        return -1;
    }
    return d->config->setString("misc", "config-uri", uri) ? 0 : -1;
}

std::string Core::getProvisioningUri() const { return d->config->getString("misc", "config-uri", ""); }

void Core::addProvisioningHeader(const std::string &name, const std::string &value) {
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
        log::warning("Core: refused provisioning header " + name);
        return;
    }
    d->provisioningHeaders.emplace_back(name, value);
}

void Core::clearProvisioningHeaders() { d->provisioningHeaders.clear(); }

void Core::setProvisioningKeptEntries(std::vector<std::pair<std::string, std::string>> entries) {
    d->provisioningKeptEntries = std::move(entries);
}

void Core::enableLogCollection(LogCollectionState state) { LoggingService::get()->enableLogCollection(state); }
LogCollectionState Core::logCollectionEnabled() { return LoggingService::get()->logCollectionState(); }
void Core::setLogCollectionPath(const std::string &path) { LoggingService::get()->setLogCollectionPath(path); }
std::string Core::getLogCollectionPath() { return LoggingService::get()->getLogCollectionPath(); }
void Core::setLogCollectionPrefix(const std::string &prefix) { LoggingService::get()->setLogCollectionPrefix(prefix); }
std::string Core::getLogCollectionPrefix() { return LoggingService::get()->getLogCollectionPrefix(); }
void Core::setLogCollectionMaxFileSize(uint64_t size) { LoggingService::get()->setLogCollectionMaxFileSize(size); }
uint64_t Core::getLogCollectionMaxFileSize() { return LoggingService::get()->getLogCollectionMaxFileSize(); }
void Core::resetLogCollection() { LoggingService::get()->resetLogCollection(); }

void Core::setLogCollectionUploadServerUrl(const std::string &url) {
    d->config->setString("misc", "log_collection_upload_server_url", url);
}

std::string Core::getLogCollectionUploadServerUrl() const {
    return d->config->getString("misc", "log_collection_upload_server_url", "");
}

// Core::uploadLogCollection: log_upload.cc

} // namespace talvio
