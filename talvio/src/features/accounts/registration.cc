// Accounts of a core and their registration (REGISTER through sofia-sip's nua, digest authentication).

#include "base/text.hh"
#include "base/uri_user.hh"
#include "core/core_private.hh"
#include "features/accounts/registrations.hh"
#include "features/events/event_channel.hh"
#include "sip/routes.hh"
#include "sip/stack.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"
#include "talvio/nat_policy.hh"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>
#include <utility>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su_tag_io.h>
#include <sofia-sip/url.h>

namespace talvio {

namespace {

constexpr int UnregisterWaitMs = 3000;
// How many addresses the registrar's acceptances came from are kept (a name that leads to several).
constexpr size_t MaxServerPeers = 4;

std::string stateName(RegistrationState state) {
    switch (state) {
        case RegistrationState::None:
            return "None";
        case RegistrationState::Progress:
            return "Progress";
        case RegistrationState::Ok:
            return "Ok";
        case RegistrationState::Cleared:
            return "Cleared";
        case RegistrationState::Failed:
            return "Failed";
        case RegistrationState::Refreshing:
            return "Refreshing";
    }
    return "?";
}

// Where the REGISTER goes: the server address, else the identity's domain.
std::string registrarUri(const AccountParams &params) {
    if (const auto server = params.getServerAddress()) return server->asStringUriOnly();
    auto registrar = Address::parse("sip:" + params.getDomain());
    if (!registrar) return {};
    if (params.getIdentityAddress()->getPort() > 0) registrar->setPort(params.getIdentityAddress()->getPort());
    return registrar->asStringUriOnly();
}

// The latest moment, in seconds after the registrar accepted a registration for granted seconds, at which the stack
// refreshes it by itself (its policy for REGISTER: 30 to 60 s before the end of a grant between 90 s and 5 minutes,
// else between a quarter and three quarters of the grant).
int stackRefreshLatest(int granted) {
    if (granted > 90 && granted < 300) return granted - 30;
    return (granted + 2) / 4 + (granted + 1) / 2;
}
// How long after that the stack's refresh may take to be accepted before the core refreshes the registration itself
// (the stack's timer counts whole seconds; an answer comes in milliseconds, or after a few retransmissions).
constexpr int RefreshAnswerMarginS = 5;

// The wait before the next attempt of a registration that failed so many times in a row (a failed refresh counts):
// the retry delay ([sip] register_retry_delay, 30 s) for the first four, so that a server back from a restart has the
// account again within that delay; then twice as long at each further failure, up to ten times the delay.
int retryDelayS(const Config &config, int failures) {
    const int base = std::max(1, config.getInt("sip", "register_retry_delay", 30));
    int wait = base;
    for (int i = 4; i < failures && wait < 10 * base; ++i)
        wait *= 2;
    return std::min(wait, 10 * base);
}

// The seconds the registrar granted the binding in its 2xx: the expiry of the contact of the account's user at one of
// the core's ports (the binding), else the answer's Expires, else the longest among the user's contacts (the user's
// other devices among them: a grant taken too long only makes the core's check of the stack's refresh late), else
// what was asked.
int grantedSeconds(const sip_s *sip, const std::string &user, const std::set<int> &ports, int asked) {
    long ours = -1, longest = -1;
    for (const sip_contact_t *m = sip ? sip->sip_contact : nullptr; m; m = m->m_next) {
        if (!m->m_url->url_user || user != m->m_url->url_user || !m->m_expires) continue;
        const long expires = std::strtol(m->m_expires, nullptr, 10);
        if (expires <= 0) continue;
        const int port = m->m_url->url_port ? std::atoi(m->m_url->url_port) : 5060;
        if (ports.count(port) && ours < 0) ours = expires;
        longest = std::max(longest, expires);
    }
    if (ours < 0 && sip && sip->sip_expires) ours = long(sip->sip_expires->ex_delta);
    if (ours <= 0) ours = longest;
    if (ours <= 0) ours = asked;
    return int(std::min<long>(ours, 7 * 86400));
}

// What the registration depends on; a change of it means registering again.
std::string registrationKey(const AccountParams &params) {
    if (!params.getIdentityAddress()) return {};
    return addressOfRecord(params) + "|" + registrarUri(params) + "|" + routeSetOf(params, false) + "|" +
           std::to_string(params.getExpires()) + "|" + params.getContactParameters() + "|" +
           (params.registerEnabled() ? "1" : "0");
}

// A credential without a domain nor a realm, its password kept in the file, served every account of its user name
// (a configuration's that names only the user name): each account on a domain of its own that registers with it gets
// a credential of its domain with the realm learnt beside it (Registrations::onRegisterEvent). Once every account of
// that user name has one, no look-up of an account reaches it any more (Core::findAuthInfo takes the domain asked
// first), nor of what answers a server of the account (its identity's domain): it goes, and its password from the
// file with it. While one account still reaches it, it stays as it is.
void dropOutgrownSharedCredential(Core::Private &d, const std::string &username) {
    const auto outgrown = [&](const AuthInfo &info) {
        return info.getUsername() == username && info.getDomain().empty() && info.getRealm().empty() &&
               !info.getPassword().empty() && info.getHa1().empty() && !info.isPasswordKeptElsewhere();
    };
    if (std::none_of(d.authInfos.begin(), d.authInfos.end(), [&](const auto &info) { return outgrown(*info); })) return;
    bool any = false;
    for (const auto &account : d.accounts) {
        const auto params = account ? account->getParams() : nullptr;
        const auto identity = params ? params->getIdentityAddress() : nullptr;
        if (!identity || identity->getUsername() != username) continue;
        any = true;
        const auto own = account->findAuthInfo();
        if (!own || own->getRealm().empty() || own->getDomain().empty() ||
            strcasecmp(own->getDomain().c_str(), identity->getDomain().c_str()) != 0)
            return;
    }
    if (!any) return;
    d.removeAuthInfos(outgrown);
    log::message("Account: the credential without a domain of " + username +
                 " is no longer used, each of its accounts has its own: removed");
}

} // namespace

// The reason a SIP failure status stands for; Unknown for one without its own reason.
Reason reasonFromStatus(int status) {
    switch (status) {
        case 301:
        case 302:
            return Reason::MovedPermanently;
        case 401:
        case 407:
            return Reason::Unauthorized;
        case 403:
            return Reason::Forbidden;
        case 404:
            return Reason::NotFound;
        case 408:
            return Reason::NoResponse;
        case 410:
            return Reason::Gone;
        case 480:
            return Reason::TemporarilyUnavailable;
        case 484:
            return Reason::AddressIncomplete;
        case 486:
        case 600:
            return Reason::Busy;
        case 488:
        case 606:
            return Reason::NotAcceptable;
        case 501:
            return Reason::NotImplemented;
        case 502:
            return Reason::BadGateway;
        case 503:
            return Reason::IOError;
        case 504:
            return Reason::ServerTimeout;
        case 603:
            return Reason::Declined;
        default:
            return Reason::Unknown;
    }
}

// ------------------------------------------------------------------------------------------------------------
// Storage

void Core::Private::ensureAccountsLoaded() {
    if (accountsLoaded || !owner) return;
    accountsLoaded = true;
    std::shared_ptr<Core> core;
    try {
        core = owner->shared_from_this();
    } catch (const std::bad_weak_ptr &) {
        accountsLoaded = false; // not owned yet: try again at the next call
        return;
    }
    for (int i = 0;; ++i) {
        const std::string section = "proxy_" + std::to_string(i);
        if (!config->hasSection(section)) break;
        auto params = readAccountParams(*config, section);
        if (!params->getIdentityAddress()) {
            log::warning("Core: " + section + " has no usable identity address; skipped");
            continue;
        }
        auto account = std::make_shared<Account>(params);
        account->mCore = core;
        account->mStoredSection = section;
        accounts.push_back(account);
    }
    const int index = config->getInt("sip", "default_proxy", 0);
    if (index >= 0 && index < static_cast<int>(accounts.size())) defaultAccount = *std::next(accounts.begin(), index);
    if (!accounts.empty()) log::message("Core: " + std::to_string(accounts.size()) + " account(s) loaded");
    adoptLegacyMissedCalls(*this);
}

// Keys of an account section that the account parameters own; any other key (one the application keeps beside
// the account) travels with the account when the sections are written again.
static bool isAccountParamsKey(const std::string &key) {
    static const std::set<std::string> keys{"audio_video_conference_factory_uri",
                                            "avpf",
                                            "ccmp_server_url",
                                            "conference_factory_uri",
                                            "contact_parameters",
                                            "cpim_in_basic_chat_rooms_enabled",
                                            "dial_escape_plus",
                                            "dial_prefix",
                                            "dial_prefix_iso_country_code",
                                            "im_encryption_mandatory",
                                            "lime_server_url",
                                            "mwi_server_uri",
                                            "nat_policy_ref",
                                            "picture_uri",
                                            "publish",
                                            "publish_expires",
                                            "quality_reporting_collector",
                                            "quality_reporting_enabled",
                                            "quality_reporting_interval",
                                            "realm",
                                            "refkey",
                                            "reg_expires",
                                            "reg_identity",
                                            "reg_proxy",
                                            "reg_route",
                                            "reg_sendregister",
                                            "rtp_bundle",
                                            "voicemail_uri"};
    return keys.count(key) != 0;
}

void Core::Private::saveAccounts() {
    // What the application keeps in an account's section follows the account to its new index.
    std::map<const Account *, std::list<std::pair<std::string, std::string>>> kept;
    for (const auto &account : accounts) {
        const std::string &section = account->mStoredSection;
        if (section.empty() || !config->hasSection(section)) continue;
        auto &values = kept[account.get()];
        for (const auto &key : config->getKeysNamesList(section))
            if (!isAccountParamsKey(key)) values.emplace_back(key, config->getString(section, key, ""));
    }
    for (const auto &prefix : {std::string("proxy_"), std::string("nat_policy_")})
        for (int i = 0;; ++i) {
            const std::string section = prefix + std::to_string(i);
            if (!config->hasSection(section)) break;
            config->cleanSection(section);
        }
    int i = 0, defaultIndex = -1;
    for (const auto &account : accounts) {
        if (account == defaultAccount) defaultIndex = i;
        const std::string section = "proxy_" + std::to_string(i);
        for (const auto &[key, value] : kept[account.get()])
            config->setString(section, key, value);
        writeAccountParams(*config, section, "nat_policy_" + std::to_string(i), *account->getParams());
        account->mStoredSection = section;
        ++i;
    }
    config->setInt("sip", "default_proxy", defaultIndex);
}

bool Core::Private::hasAccount(const std::shared_ptr<Account> &account) const {
    return account && std::find(accounts.begin(), accounts.end(), account) != accounts.end();
}

// ------------------------------------------------------------------------------------------------------------
// States

void Core::Private::setAccountState(const std::shared_ptr<Account> &account, RegistrationState state, Reason reason,
                                    const std::string &message, int status) {
    if (state == RegistrationState::Ok || state == RegistrationState::Cleared || state == RegistrationState::None)
        account->mLapsed = false;
    if (state == RegistrationState::Cleared || state == RegistrationState::None) account->mProbeServer = false;
    account->mState = state;
    account->mError = reason;
    account->mErrorStatus = state == RegistrationState::Failed ? status : 0;
    const auto identity = account->getParams()->getIdentityAddress();
    log::message("Account " + (identity ? identity->asStringUriOnly() : std::string("?")) + " registration state " +
                 stateName(state) + (message.empty() ? "" : ": " + message));
    post([account, state, message](const std::shared_ptr<Core> &) {
        for (const auto &l : account->listeners()) // a copy: a listener may remove itself
            l->onRegistrationStateChanged(account, state, message);
    });
    notify([account, state, message](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onAccountRegistrationStateChanged(core, account, state, message);
    });
}

// ------------------------------------------------------------------------------------------------------------
// REGISTER

void Core::Private::reloadAccounts() {
    std::shared_ptr<Core> core;
    try {
        core = owner->shared_from_this();
    } catch (const std::bad_weak_ptr &) {
        return;
    }
    std::list<std::shared_ptr<AccountParams>> stored;
    for (int i = 0;; ++i) {
        const std::string section = "proxy_" + std::to_string(i);
        if (!config->hasSection(section)) break;
        auto params = readAccountParams(*config, section);
        if (params->getIdentityAddress()) stored.push_back(params);
    }
    // Accounts keep their objects (and listeners) in order; their parameters are read again.
    std::list<std::shared_ptr<Account>> next, added, dropped;
    auto it = accounts.begin();
    for (const auto &params : stored) {
        if (it != accounts.end()) {
            (*it)->mParams = params;
            next.push_back(*it++);
        } else {
            auto account = std::make_shared<Account>(params);
            account->mCore = core;
            next.push_back(account);
            added.push_back(account);
        }
    }
    dropped.splice(dropped.end(), accounts, it, accounts.end());
    accounts = next;
    const auto previousDefault = defaultAccount;
    const int index = config->getInt("sip", "default_proxy", 0);
    defaultAccount =
            index >= 0 && index < static_cast<int>(accounts.size()) ? *std::next(accounts.begin(), index) : nullptr;
    for (const auto &account : dropped) {
        registration->stopRegistration(account, false);
        notify([account](CoreListener &l, const std::shared_ptr<Core> &c) { l.onAccountRemoved(c, account); });
    }
    for (const auto &account : added)
        notify([account](CoreListener &l, const std::shared_ptr<Core> &c) { l.onAccountAdded(c, account); });
    if (defaultAccount != previousDefault) {
        auto account = defaultAccount;
        notify([account](CoreListener &l, const std::shared_ptr<Core> &c) { l.onDefaultAccountChanged(c, account); });
    }
}

void Registrations::startAccounts() {
    if (d.accountsLoaded)
        d.reloadAccounts();
    else
        d.ensureAccountsLoaded();
    for (const auto &account : d.accounts)
        if (account->getParams()->registerEnabled()) startRegistration(account);
}

void Registrations::startRegistration(const std::shared_ptr<Account> &account) {
    const auto params = account->getParams();
    if (!d.nua || d.state != GlobalState::On || !params->registerEnabled() || !params->getIdentityAddress()) return;
    stopRegistration(account, false);

    const std::string aor = addressOfRecord(*params);
    if (registrarUri(*params).empty()) {
        d.setAccountState(account, RegistrationState::Failed, Reason::AddressIncomplete, "No registrar address");
        return;
    }

    account->mRetryAt = {};
    auto registration = std::make_shared<AccountRegistration>(&d);
    registration->account = account;
    registration->params = params;
    registration->nh = nua_handle(d.nua, static_cast<HandleOwner *>(registration.get()), SIPTAG_TO_STR(aor.c_str()),
                                  SIPTAG_FROM_STR(aor.c_str()), TAG_END());
    if (!registration->nh) {
        d.setAccountState(account, RegistrationState::Failed, Reason::IOError, "Cannot create the registration");
        return;
    }
    open.push_back(registration);
    account->mRegistration = registration;
    d.setAccountState(account, RegistrationState::Progress, Reason::None, "Registration in progress");
    sendRegister(registration.get(), *params);
}

void Registrations::sendRegister(AccountRegistration *registration, const AccountParams &params,
                                 const std::string &authorization, bool proxyAuthorization) {
    // The accounts' own requests wait for the pace's window (sip/request_pacing.hh): one account's registration goes
    // at once, those of several accounts starting together, or tried again together after an outage, spread over it.
    std::weak_ptr<AccountRegistration> waiting;
    for (const auto &r : open)
        if (r.get() == registration) waiting = r;
    d.pacing.queue(RequestPacing::Kind::Account,
                   [this, waiting, params = params.clone(), authorization, proxyAuthorization] {
                       auto r = waiting.lock();
                       if (!r || !r->nh || r->unregistering) return false; // released or withdrawn before its turn
                       sendRegisterNow(*r, *params, authorization, proxyAuthorization);
                       return true;
                   });
}

void Registrations::sendRegisterNow(AccountRegistration &registration, const AccountParams &params,
                                    const std::string &authorization, bool proxyAuthorization) {
    const std::string registrar = registrarUri(params);
    const std::string routes = routeSetOf(params, false);
    const std::string expires = std::to_string(params.getExpires());
    const std::string user = escapeUriUser(params.getIdentityAddress()->getUsername());
    const std::string display = params.getIdentityAddress()->getDisplayName();
    // The registrar reaches us back over the transport we register with.
    std::string contactParams = params.getContactParameters();
    const auto routeList = params.getRoutesAddresses();
    const TransportType transport = routeList.empty() ? params.getTransport() : routeList.front()->getTransport();
    if ((transport == TransportType::Tcp || transport == TransportType::Tls) &&
        contactParams.find("transport=") == std::string::npos) {
        const std::string asked = transport == TransportType::Tls ? "transport=tls" : "transport=tcp";
        contactParams = contactParams.empty() ? asked : asked + ";" + contactParams;
    }
    const bool auth = !authorization.empty() && !proxyAuthorization;
    const bool proxyAuth = !authorization.empty() && proxyAuthorization;
    registration.ours = true;
    nua_register(registration.nh, NUTAG_REGISTRAR(URL_STRING_MAKE(registrar.c_str())), NUTAG_M_USERNAME(user.c_str()),
                 TAG_IF(!display.empty(), NUTAG_M_DISPLAY(display.c_str())),
                 TAG_IF(!contactParams.empty(), NUTAG_M_PARAMS(contactParams.c_str())),
                 TAG_IF(!routes.empty(), NUTAG_INITIAL_ROUTE_STR(routes.c_str())), SIPTAG_EXPIRES_STR(expires.c_str()),
                 TAG_IF(auth, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                 TAG_IF(proxyAuth, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())),
                 NUTAG_OUTBOUND("no-options-keepalive no-validate no-natify"), TAG_END());
    d.pacing.sent(registration.nh, nua_r_register);
}

void Registrations::stopRegistration(const std::shared_ptr<Account> &account, bool report) {
    auto registration = account->mRegistration;
    account->mRegistration.reset();
    if (!registration) return;
    if (registration->registered && d.nua && !registration->unregistering) {
        registration->unregistering = true;
        registration->silent = !report;
        nua_unregister(registration->nh, TAG_END());
        d.pacing.sent(registration->nh, nua_r_unregister);
    } else if (!registration->unregistering) {
        releaseRegistration(registration.get());
    }
}

void Registrations::releaseRegistration(AccountRegistration *registration) {
    d.pacing.released(registration->nh);
    if (registration->nh) nua_handle_destroy(registration->nh);
    registration->nh = nullptr;
    open.remove_if([registration](const auto &r) { return r.get() == registration; });
}

void Registrations::refreshRegistration(const std::shared_ptr<Account> &account) {
    if (!d.hasAccount(account)) {
        log::warning("Account: refreshRegister on an account that is not in its core");
        return;
    }
    const auto params = account->getParams();
    if (!params->registerEnabled()) {
        log::debug("Account: refreshRegister, registration is disabled");
        return;
    }
    if (!d.nua || d.state != GlobalState::On) {
        log::debug("Account: refreshRegister, the core is not on; it registers at start");
        return;
    }
    auto registration = account->mRegistration;
    if (registration && registration->registered && !registration->unregistering) {
        sendRefresh(registration.get());
        return;
    }
    startRegistration(account);
}

void Registrations::sendRefresh(AccountRegistration *registration) {
    if (registration->refreshWaiting) return;
    registration->auth.succeeded();
    registration->confirmBy = {}; // its answer tells
    registration->refreshWaiting = true;
    // Same binding, sent again as soon as the accounts' share of the pace has room.
    std::weak_ptr<AccountRegistration> waiting;
    for (const auto &r : open)
        if (r.get() == registration) waiting = r;
    d.pacing.queue(RequestPacing::Kind::Account, [this, waiting] {
        auto r = waiting.lock();
        if (!r) return false;
        r->refreshWaiting = false;
        if (!r->nh || r->unregistering || !r->params) return false;
        // With every tag of the first REGISTER: the stack keeps only its handle's preferences from one request to the
        // next (registrar, contact, routes), not the headers it was given, so that a bare nua_register() asks no
        // Expires and the registrar grants its own default lifetime.
        sendRegisterNow(*r, *r->params, {}, false);
        return true;
    });
}

void Registrations::accountParamsChanged(const std::shared_ptr<Account> &account,
                                         const std::shared_ptr<const AccountParams> &previous) {
    if (!d.hasAccount(account)) return;
    d.saveAccounts();
    const auto params = account->getParams();
    if (previous && registrationKey(*previous) == registrationKey(*params)) return;
    if (!params->registerEnabled()) {
        const bool registered = account->mRegistration && account->mRegistration->registered;
        stopRegistration(account, true);
        if (!registered && account->getState() != RegistrationState::None &&
            account->getState() != RegistrationState::Cleared)
            d.setAccountState(account, RegistrationState::Cleared, Reason::None, "Registration disabled");
        return;
    }
    if (!d.nua || d.state != GlobalState::On) return;
    auto current = account->mRegistration;
    if (current && current->registered && !current->unregistering && previous &&
        addressOfRecord(*previous) == addressOfRecord(*params) && registrarUri(*previous) == registrarUri(*params) &&
        routeSetOf(*previous, false) == routeSetOf(*params, false)) {
        // Same binding with a new lifetime or contact parameters: updated in place. Withdrawing it and registering
        // again would race, the registrar knowing both by the same contact.
        current->params = params;
        current->auth.succeeded();
        sendRegister(current.get(), *params);
        return;
    }
    if (!previous || registrarUri(*previous) != registrarUri(*params) ||
        routeSetOf(*previous, false) != routeSetOf(*params, false))
        account->mServerPeers.clear(); // another server, maybe: its addresses are learnt again
    startRegistration(account);        // another binding: the old one is withdrawn quietly
}

void Registrations::requestAuthentication(const std::shared_ptr<Account> &account, const std::string &realm) {
    const auto params = account->getParams();
    const auto identity = params->getIdentityAddress();
    auto info = std::make_shared<AuthInfo>(identity->getUsername(), "", "", "", realm, identity->getDomain());
    if (const auto known = account->findAuthInfo()) info->setUserid(known->getUserid());
    d.notify([info](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onAuthenticationRequested(core, info->clone(), AuthMethod::HttpDigest);
    });
}

bool Registrations::answerChallenge(AccountRegistration *registration, const std::shared_ptr<Account> &account,
                                    int status, const sip_s *sip) {
    const auto params = account->getParams();
    DigestChallenge challenge;
    if (!readDigestChallenge(status, sip, challenge)) return false;
    registration->realm = challenge.realm;
    registration->challengeStatus = status;
    noteChallenge(*registration, *account, challenge);
    const auto info = d.owner ? d.owner->findAuthInfo(challenge.realm, params->getIdentityAddress()->getUsername(),
                                                      params->getIdentityAddress()->getDomain())
                              : nullptr;
    // The account reports the request itself, with its own state.
    std::weak_ptr<AccountRegistration> waiting;
    for (const auto &r : open)
        if (r.get() == registration) waiting = r;
    const Core::Private::Resend resend{nua_r_register, RequestPacing::Kind::Account, [waiting, nh = registration->nh] {
                                           auto r = waiting.lock();
                                           return r && r->nh == nh && !r->unregistering;
                                       }};
    const auto answer = d.authenticate(registration->auth, registration->nh, status, sip, params->getIdentityAddress(),
                                       "REGISTER", registrarUri(*params), false, resend);
    if (answer.kind == Authenticator::Answer::Kind::Stack) {
        // The stack answers, and answers later challenges of this registration by itself, from its cache, as long as
        // its tries of the request last (NUTAG_RETRY_COUNT, 3 sends after the first): a server that keeps challenging
        // (its nonces stale each time) has a challenge reported once they are over, the request given up and the
        // stack's refresh timer stopped with it. Credentials given then restart nothing: the stack answers
        // nua_r_authenticate, and challengeNotAnswered tells the failure and tries again later.
        registration->learnRealm = info && info->getRealm().empty() && !info->getPassword().empty();
        return true;
    }
    if (answer.kind == Authenticator::Answer::Kind::Header) {
        // The stack keeps a challenged request waiting for its own credentials; the answer goes in a new REGISTER
        // of a fresh handle (same binding; the registrar replaces it).
        const std::string aor = addressOfRecord(*params);
        nua_handle_t *fresh = nua_handle(d.nua, static_cast<HandleOwner *>(registration), SIPTAG_TO_STR(aor.c_str()),
                                         SIPTAG_FROM_STR(aor.c_str()), TAG_END());
        if (fresh) {
            nua_handle_destroy(registration->nh);
            registration->nh = fresh;
            sendRegister(registration, *params, answer.header, answer.proxy);
            return true;
        }
    }
    requestAuthentication(account, challenge.realm);
    registration->registered = false;
    account->mLapsed = false;
    account->mFailures = 0;
    account->mRegistration.reset();
    const std::string message =
            answer.why == "credentials rejected"
                    ? statusText(status, sip->sip_status ? sip->sip_status->st_phrase : nullptr) +
                              " (credentials rejected)"
                    : "Authentication required for realm " + challenge.realm + " (" + answer.why + ")";
    d.setAccountState(account, RegistrationState::Failed, Reason::Unauthorized, message, status);
    releaseRegistration(registration); // last: frees the registration
    return true;
}

void AccountRegistration::onSipEvent(const SipEvent &e) {
    if (e.event == nua_r_register || e.event == nua_r_unregister)
        core->registration->onRegisterEvent(this, e.event, e.status, e.phrase, e.sip);
    else if (e.event == nua_r_authenticate) // only ever a failure: a restarted request has no event of its own
        core->registration->challengeNotAnswered(this, e.status, e.phrase);
}

void Registrations::challengeNotAnswered(AccountRegistration *registration, int status, const char *phrase) {
    auto account = registration->account.lock();
    const std::string why = "the stack did not send the challenged REGISTER again (" + statusText(status, phrase) + ")";
    if (registration->unregistering) {
        const bool report = !registration->silent && account;
        releaseRegistration(registration);
        if (!report) return;
        account->mContact.reset();
        d.setAccountState(account, RegistrationState::Cleared, Reason::Unauthorized, "Unregistration: " + why);
        return;
    }
    if (registration->silent || !account || account->mRegistration.get() != registration) {
        releaseRegistration(registration);
        return;
    }
    // The REGISTER is over without a binding, and the stack's refresh with it: a failure that a new attempt (a new
    // handle, the stack's tries counted anew) may cure, told as any other.
    const bool refreshing = registration->registered || account->mLapsed;
    registration->registered = false;
    account->mRegistration.reset();
    account->mContact.reset();
    account->mLapsed = refreshing;
    const int wait = retryDelayS(*d.config, ++account->mFailures);
    account->mRetryAt = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    const int challenge = registration->challengeStatus ? registration->challengeStatus : 401;
    log::warning("Account: " + why + ": the server challenged it again and again");
    d.setAccountState(account, RegistrationState::Failed, Reason::Unauthorized,
                      statusText(challenge, nullptr) + " (challenged again after the credentials; new attempt in " +
                              std::to_string(wait) + " s)",
                      challenge);
    releaseRegistration(registration); // last: frees the registration
}

void Registrations::noteChallenge(const AccountRegistration &registration, Account &account,
                                  const DigestChallenge &challenge) {
    // A refresh of the binding challenged afresh, not for a nonce gone stale (its expiry, as the server tells it): the
    // server knows nothing of the nonce it gave before, as after a restart, which forgot what it held of the account
    // too. Asked of it once the refresh is accepted.
    if (registration.registered && !registration.unregistering && !challenge.stale) account.mProbeServer = true;
}

void Registrations::onRegisterEvent(AccountRegistration *registration, int event, int status, const char *phrase,
                                    const sip_s *sip) {
    auto account = registration->account.lock();
    if (status < 200) {
        // A challenge the stack answered by itself with the credentials it keeps ("Request Authorized by Cache"): the
        // event carries it.
        DigestChallenge challenge;
        if (event == nua_r_register && account && account->mRegistration.get() == registration && sip &&
            sip->sip_status && readDigestChallenge(int(sip->sip_status->st_status), sip, challenge))
            noteChallenge(*registration, *account, challenge);
        return;
    }
    const std::string text = statusText(status, phrase);

    if (event == nua_r_unregister) {
        if ((status == 401 || status == 407) && answerUnregisterChallenge(registration, status, sip)) return;
        const bool report = !registration->silent && account;
        releaseRegistration(registration);
        if (!report) return;
        account->mContact.reset();
        if (status < 300)
            d.setAccountState(account, RegistrationState::Cleared, Reason::None, "Unregistration done");
        else // locally the registration is over; the reason tells that the registrar did not confirm it
            d.setAccountState(account, RegistrationState::Cleared, reasonFromStatus(status), "Unregistration: " + text);
        return;
    }

    // nua_r_register: the answer to a refresh the stack sent on its own counts in the pace now.
    if (!registration->ours) d.pacing.sent();
    if (status != 401 && status != 407) registration->ours = false;
    if (registration->silent || registration->unregistering || !account ||
        account->mRegistration.get() != registration) {
        if (status >= 300 && !registration->unregistering) releaseRegistration(registration);
        return;
    }
    if (status < 300) {
        if (registration->learnRealm && registration->auth.tries() > 0 && !registration->realm.empty() && d.owner) {
            // The realm is known now: the credentials are kept with it, so that only the HA1 digest of the
            // password is written to the configuration from now on.
            const auto identity = account->getParams()->getIdentityAddress();
            if (auto info = d.owner->findAuthInfo(registration->realm, identity->getUsername(), identity->getDomain());
                info && info->getRealm().empty() && !info->getPassword().empty()) {
                auto learned = info->clone();
                learned->setRealm(registration->realm);
                learned->setHa1("");
                // A credential without a domain serves every account of its user name: while an account on another
                // domain (whose registrar may name another realm) has it too, it stays as it is for that one, and the
                // realm learned goes to a credential of this account's domain beside it.
                if (info->getDomain().empty())
                    for (const auto &other : d.accounts) {
                        const auto otherIdentity = other->getParams()->getIdentityAddress();
                        if (otherIdentity && otherIdentity->getUsername() == identity->getUsername() &&
                            otherIdentity->getDomain() != identity->getDomain())
                            learned->setDomain(identity->getDomain());
                    }
                d.owner->addAuthInfo(learned);
            }
        }
        dropOutgrownSharedCredential(d, account->getParams()->getIdentityAddress()->getUsername());
        registration->learnRealm = false;
        registration->auth.succeeded();
        registration->registered = true;
        const std::string user = escapeUriUser(account->getParams()->getIdentityAddress()->getUsername());
        // Accepted: the stack refreshes it by the latest time of its policy, or the core does.
        const int granted =
                grantedSeconds(sip, user, {d.udpPort, d.tcpPort, d.tlsPort}, account->getParams()->getExpires());
        registration->confirmedAt = std::chrono::steady_clock::now();
        registration->confirmBy =
                registration->confirmedAt + std::chrono::seconds(stackRefreshLatest(granted) + RefreshAnswerMarginS);
        account->mFailures = 0;
        // The account's own server as the network names it: where its acceptance came from.
        if (const std::string peer = messageSource(d.nua); !peer.empty()) {
            auto &peers = account->mServerPeers;
            peers.erase(std::remove(peers.begin(), peers.end(), peer), peers.end());
            peers.push_back(peer);
            if (peers.size() > MaxServerPeers) peers.erase(peers.begin());
        }
        // Registered again after a lapse (its server gone, or only the way to it for a moment), or after a refresh
        // challenged afresh (a server that restarted knows no nonce of before): whether the server still holds what the
        // account has there is asked of it, by a refresh of one thing it accepted. Its 481 (or 412) makes everything
        // again, at the pace; anything else keeps it all, where a transport failure on the way made everything again
        // (a whole wave for a moment's loss of the network, the dialogs left at the server).
        const bool lapsed = std::exchange(account->mLapsed, false);
        if ((std::exchange(account->mProbeServer, false) || lapsed) && d.events) d.events->probeServer(account);
        for (const sip_contact_t *m = sip ? sip->sip_contact : nullptr; m; m = m->m_next) {
            if (!m->m_url->url_user || user != m->m_url->url_user) continue;
            char buffer[512];
            if (url_e(buffer, sizeof buffer, m->m_url) > 0) {
                buffer[sizeof buffer - 1] = '\0';
                account->mContact = Address::parse(buffer);
            }
            break;
        }
        if (account->getState() != RegistrationState::Ok || account->getError() != Reason::None)
            d.setAccountState(account, RegistrationState::Ok, Reason::None, "Registration successful");
        return;
    }
    if ((status == 401 || status == 407) && answerChallenge(registration, account, status, sip)) return;

    const bool credentialsRejected = status == 403 && registration->auth.tries() > 0;
    // A refresh of a binding the registrar had (or one made again after such a refresh failed).
    const bool refreshing = registration->registered || account->mLapsed;
    registration->registered = false;
    account->mRegistration.reset();
    account->mContact.reset();
    if (credentialsRejected)
        requestAuthentication(account,
                              registration->realm.empty() ? account->getParams()->getRealm() : registration->realm);
    const Reason reason = reasonFromStatus(status);
    // The status the account reports: 408 for an answer the stack made itself (none came from the server).
    const int reported = answeredByServer(sip) ? status : 408;
    // Without an answer, or with a server error, a later attempt may succeed, and so may a refresh refused otherwise
    // than for its credentials (a server that restarted in a bad state, a refusal of a moment); a first registration
    // refused, and credentials refused, wait for the user.
    const bool retry = status == 408 || status >= 500 || reason == Reason::IOError ||
                       (refreshing && !credentialsRejected && status != 401 && status != 407);
    account->mLapsed = retry && refreshing;
    int wait = 0;
    if (retry) {
        wait = retryDelayS(*d.config, ++account->mFailures);
        account->mRetryAt = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    } else {
        account->mFailures = 0;
    }
    d.setAccountState(account, RegistrationState::Failed, reason,
                      retry ? text + " (new attempt in " + std::to_string(wait) + " s)" : text, reported);
    releaseRegistration(registration); // last: frees the registration
}

namespace {
// A failed registration that the core may send again by itself (not one waiting for the user, nor one going on).
bool mayRetry(const Account &account, const std::shared_ptr<AccountRegistration> &registration) {
    return account.getState() == RegistrationState::Failed && account.getParams()->registerEnabled() && !registration;
}
} // namespace

void Registrations::retryRegistrations() {
    if (!d.nua || d.state != GlobalState::On) return;
    const auto now = std::chrono::steady_clock::now();
    for (const auto &account : d.accounts) {
        // A registration that the stack should have refreshed by now and that its registrar did not accept again: the
        // stack's refresh did not leave, or has no answer yet. The core refreshes it, and until it is accepted the
        // account is not told registered. A net under the stack's own timer: each way known of losing it is mended
        // where it happens (a challenge the stack gave up, challengeNotAnswered; a failed refresh, onRegisterEvent), so
        // that this is for a way not known yet, and the log says it.
        if (const auto registration = account->mRegistration;
            registration && registration->registered && !registration->unregistering && !registration->ours &&
            !registration->refreshWaiting && registration->confirmBy != std::chrono::steady_clock::time_point{} &&
            now >= registration->confirmBy) {
            log::warning("Account: the refresh of the registration was not accepted by its time; refreshing it now");
            account->mLapsed = true;
            d.setAccountState(account, RegistrationState::Progress, Reason::None,
                              "Registration refresh not accepted in time");
            sendRefresh(registration.get());
            continue;
        }
        if (account->mRetryAt == std::chrono::steady_clock::time_point{} || now < account->mRetryAt) continue;
        account->mRetryAt = {};
        if (mayRetry(*account, account->mRegistration)) startRegistration(account);
    }
}

void Registrations::confirmRegistration(const std::shared_ptr<Account> &account, bool lostState, const std::string &why,
                                        std::chrono::steady_clock::time_point askedAt) {
    if (!d.nua || d.state != GlobalState::On || !d.hasAccount(account) || !account->getParams()->registerEnabled())
        return;
    const auto registration = account->mRegistration;
    if (registration && registration->registered && !registration->unregistering) {
        if (registration->ours || registration->refreshWaiting) return; // the core's REGISTER on its way tells
        // A state lost that the answer to a request sent before the registrar's last acceptance tells (its
        // retransmissions reaching a server back from an outage, restarted) was lost before that acceptance too,
        // which made the binding again.
        if (lostState && askedAt != std::chrono::steady_clock::time_point{} && askedAt < registration->confirmedAt) {
            log::message("Account: " + why + "; the registration was accepted again since that request left");
            return;
        }
        // A transport failure of a request that left before the registrar's last acceptance says nothing of it.
        if (!lostState && std::chrono::steady_clock::now() - registration->confirmedAt < std::chrono::seconds(2))
            return;
        log::message("Account: " + why + "; registering again now");
        account->mLapsed = true;
        d.setAccountState(account, RegistrationState::Progress, Reason::None, why);
        sendRefresh(registration.get());
        return;
    }
    // Failed and waiting for its retry time: a server that answers again is tried at once; one that is not there is
    // left to the retry.
    if (lostState && !registration && account->getState() == RegistrationState::Failed &&
        account->mRetryAt != std::chrono::steady_clock::time_point{}) {
        log::message("Account: " + why + "; the registration is tried again now");
        account->mRetryAt = {};
        startRegistration(account);
    }
}

bool Registrations::retryRegistrationNow(const std::shared_ptr<Account> &account) {
    if (!d.nua || d.state != GlobalState::On || !d.hasAccount(account)) return false;
    if (account->mRetryAt == std::chrono::steady_clock::time_point{} || !mayRetry(*account, account->mRegistration))
        return false;
    account->mRetryAt = {};
    log::message("Account: the registration is tried again now, before its retry time");
    startRegistration(account);
    return true;
}

bool Registrations::answerUnregisterChallenge(AccountRegistration *registration, int status, const sip_s *sip) {
    if (!registration->params || !d.nua || !d.owner) return false;
    const AccountParams &params = *registration->params;
    const std::string registrar = registrarUri(params);
    const auto answer =
            d.authenticate(registration->unregisterAuth, registration->nh, status, sip, params.getIdentityAddress(),
                           "REGISTER", registrar, false, {nua_r_unregister, {}, {}});
    if (answer.kind == Authenticator::Answer::Kind::Stack) return true;
    if (answer.kind != Authenticator::Answer::Kind::Header) return false;
    // As for REGISTER: the answer goes in a new request of a fresh handle, for this stack's contact only.
    const std::string aor = addressOfRecord(params);
    nua_handle_t *fresh = nua_handle(d.nua, static_cast<HandleOwner *>(registration), SIPTAG_TO_STR(aor.c_str()),
                                     SIPTAG_FROM_STR(aor.c_str()), TAG_END());
    if (!fresh) return false;
    nua_handle_destroy(registration->nh);
    registration->nh = fresh;
    const std::string routes = routeSetOf(params, false);
    const std::string user0 = escapeUriUser(params.getIdentityAddress()->getUsername());
    std::string contactParams = params.getContactParameters();
    const auto routeList = params.getRoutesAddresses();
    const TransportType transport = routeList.empty() ? params.getTransport() : routeList.front()->getTransport();
    if ((transport == TransportType::Tcp || transport == TransportType::Tls) &&
        contactParams.find("transport=") == std::string::npos) {
        const std::string asked = transport == TransportType::Tls ? "transport=tls" : "transport=tcp";
        contactParams = contactParams.empty() ? asked : asked + ";" + contactParams;
    }
    const bool proxy = answer.proxy;
    nua_unregister(fresh, NUTAG_REGISTRAR(URL_STRING_MAKE(registrar.c_str())), NUTAG_M_USERNAME(user0.c_str()),
                   TAG_IF(!contactParams.empty(), NUTAG_M_PARAMS(contactParams.c_str())),
                   TAG_IF(!routes.empty(), NUTAG_INITIAL_ROUTE_STR(routes.c_str())),
                   TAG_IF(!proxy, SIPTAG_AUTHORIZATION_STR(answer.header.c_str())),
                   TAG_IF(proxy, SIPTAG_PROXY_AUTHORIZATION_STR(answer.header.c_str())),
                   NUTAG_OUTBOUND("no-options-keepalive no-validate no-natify"), TAG_END());
    d.pacing.sent(fresh, nua_r_unregister);
    return true;
}

void Registrations::sendUnregisters() {
    for (const auto &account : d.accounts) {
        account->mRetryAt = {};
        const bool registered = account->mRegistration && account->mRegistration->registered;
        stopRegistration(account, true);
        if (!registered && account->getState() == RegistrationState::Progress) // an attempt cut short
            d.setAccountState(account, RegistrationState::Cleared, Reason::None, "Registration stopped");
    }
    unregisterDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(UnregisterWaitMs);
}

void Registrations::unregisterAccounts(Core *core) {
    if (unregisterDeadline == std::chrono::steady_clock::time_point{}) sendUnregisters();
    const auto deadline = std::exchange(unregisterDeadline, {});
    auto pending = [this] {
        return std::any_of(open.begin(), open.end(), [](const auto &r) { return r->unregistering; });
    };
    while (d.root && pending() && std::chrono::steady_clock::now() < deadline) {
        su_root_step(d.root, 20);
        if (core) d.deliver(*core);
    }
    // Answers that did not come in time: the bindings expire at the registrars by themselves.
    while (!open.empty()) {
        auto registration = open.front();
        auto account = registration->account.lock();
        const bool report = registration->unregistering && !registration->silent && account;
        releaseRegistration(registration.get());
        if (report) {
            log::warning("Core: no answer to the un-REGISTER in time");
            account->mContact.reset();
            // Locally the registration is over; the reason tells that the registrar did not confirm it.
            d.setAccountState(account, RegistrationState::Cleared, Reason::NoResponse, "Unregistration not answered");
        }
    }
}

// ------------------------------------------------------------------------------------------------------------
// Core: d.accounts

std::shared_ptr<AccountParams> Core::createAccountParams() {
    auto params = readAccountParams(*d->config, "proxy_default_values");
    if (!params->getIdentityAddress()) {
        // No usable default identity (none, or a template such as "sip:?@domain"): a placeholder that the caller
        // replaces, on the template's domain when it names one.
        const std::string text = d->config->getString("proxy_default_values", "reg_identity", "");
        const size_t at = text.rfind('@');
        std::shared_ptr<Address> identity;
        if (at != std::string::npos) identity = Address::parse("sip:anonymous@" + text.substr(at + 1));
        if (!identity) identity = Address::parse("sip:anonymous@anonymous.invalid");
        params->setIdentityAddress(identity);
    }
    return params;
}

std::shared_ptr<Account> Core::createAccount(const std::shared_ptr<const AccountParams> &params) {
    auto account = std::make_shared<Account>(params ? params : createAccountParams());
    account->mCore = shared_from_this();
    return account;
}

std::shared_ptr<NatPolicy> Core::createNatPolicy() { return std::make_shared<NatPolicy>(); }

int Core::addAccount(const std::shared_ptr<Account> &account) {
    d->ensureAccountsLoaded();
    if (!account) return -1;
    if (d->hasAccount(account)) {
        log::warning("Core: addAccount refused, the account is already there");
        return -1;
    }
    const auto core = account->getCore();
    if (core && core.get() != this) {
        log::warning("Core: addAccount refused, the account belongs to another core");
        return -1;
    }
    if (!account->getParams()->getIdentityAddress()) {
        log::warning("Core: addAccount refused, the account has no identity address");
        return -1;
    }
    account->mCore = shared_from_this();
    d->accounts.push_back(account);
    adoptLegacyMissedCalls(*d);
    const bool becomesDefault = !d->defaultAccount;
    if (becomesDefault) d->defaultAccount = account;
    d->saveAccounts();
    d->notify([account](CoreListener &l, const std::shared_ptr<Core> &c) { l.onAccountAdded(c, account); });
    if (becomesDefault)
        d->notify(
                [account](CoreListener &l, const std::shared_ptr<Core> &c) { l.onDefaultAccountChanged(c, account); });
    if (account->getParams()->registerEnabled()) d->registration->startRegistration(account);
    return 0;
}

void Core::removeAccount(const std::shared_ptr<Account> &account) {
    d->ensureAccountsLoaded();
    if (!d->hasAccount(account)) return;
    d->accounts.remove(account);
    // No account is left to read its unread missed calls: the core's count loses them.
    if (account->getParams()) forgetMissedCallsOfAccount(*d, account->getParams()->getIdentityAddress());
    const bool wasDefault = d->defaultAccount == account;
    if (wasDefault) d->defaultAccount = nullptr;
    d->saveAccounts();
    const bool registered = account->mRegistration && account->mRegistration->registered;
    d->registration->stopRegistration(account, true);
    if (!registered && account->getState() != RegistrationState::None &&
        account->getState() != RegistrationState::Cleared)
        d->setAccountState(account, RegistrationState::Cleared, Reason::None, "Account removed");
    if (wasDefault)
        d->notify([](CoreListener &l, const std::shared_ptr<Core> &c) { l.onDefaultAccountChanged(c, nullptr); });
    d->notify([account](CoreListener &l, const std::shared_ptr<Core> &c) { l.onAccountRemoved(c, account); });
}

void Core::removeAccountWithData(const std::shared_ptr<Account> &account) { removeAccount(account); }

std::list<std::shared_ptr<Account>> Core::getAccountList() const {
    d->ensureAccountsLoaded();
    return d->accounts;
}

std::shared_ptr<Account> Core::getDefaultAccount() const {
    d->ensureAccountsLoaded();
    return d->defaultAccount;
}

void Core::setDefaultAccount(const std::shared_ptr<Account> &account) {
    d->ensureAccountsLoaded();
    if (account && !d->hasAccount(account)) {
        log::warning("Core: setDefaultAccount refused, the account is not in the core");
        return;
    }
    if (d->defaultAccount == account) return;
    d->defaultAccount = account;
    d->saveAccounts();
    d->notify([account](CoreListener &l, const std::shared_ptr<Core> &c) { l.onDefaultAccountChanged(c, account); });
}

void Core::refreshRegisters() {
    d->ensureAccountsLoaded();
    for (const auto &account : d->accounts)
        if (account->getParams()->registerEnabled()) d->registration->refreshRegistration(account);
}

} // namespace talvio
