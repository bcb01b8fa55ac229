// The state the features share: the listeners' queue, the global state, the credentials and the database. The
// stack's creation and teardown, which hand its events to the features, are the facade's (facade/core.cc).
#include "core/core_private.hh"
#include "talvio/address.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <filesystem>

#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/su_tag.h>

namespace talvio {

void Core::Private::notify(std::function<void(CoreListener &, const std::shared_ptr<Core> &)> call) {
    {
        std::lock_guard lock(queueMutex);
        queue.push_back({std::move(call), {}});
    }
    wakeup.signal();
}

void Core::Private::post(std::function<void(const std::shared_ptr<Core> &)> task) {
    {
        std::lock_guard lock(queueMutex);
        queue.push_back({{}, std::move(task)});
    }
    wakeup.signal();
}

void Core::Private::postLater(std::function<void(const std::shared_ptr<Core> &)> task) {
    {
        std::lock_guard lock(queueMutex);
        nextQueue.push_back({{}, std::move(task)});
    }
    wakeup.signal();
}

void Core::Private::setState(GlobalState newState, const std::string &message) {
    state = newState;
    log::message("Core global state: " + std::to_string(static_cast<int>(newState)) + " " + message);
    notify([newState, message](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onGlobalStateChanged(core, newState, message);
    });
}

void Core::Private::deliver(Core &core) {
    if (delivering) return; // a callback that iterates: the outer loop delivers what it queues
    std::shared_ptr<Core> self;
    try {
        self = core.shared_from_this();
    } catch (const std::bad_weak_ptr &) {
        std::lock_guard lock(queueMutex);
        queue.clear(); // the core is being destroyed: nobody can be handed it
        nextQueue.clear();
        return;
    }
    delivering = true;
    {
        std::lock_guard lock(queueMutex);
        for (auto &pending : nextQueue)
            queue.push_back(std::move(pending));
        nextQueue.clear();
    }
    for (;;) {
        Pending pending;
        {
            std::lock_guard lock(queueMutex);
            if (queue.empty()) break;
            pending = std::move(queue.front());
            queue.erase(queue.begin());
        }
        if (pending.once) {
            pending.once(self);
            continue;
        }
        const auto &call = pending.each;
        // Copy: a listener may add or remove listeners from its callback.
        std::list<std::shared_ptr<CoreListener>> current;
        {
            std::lock_guard lock(listenersMutex);
            current = listeners;
        }
        for (const auto &l : current)
            call(*l, self);
    }
    delivering = false;
}

namespace {
constexpr char AuthInfoPrefix[] = "auth_info_";

// The numbers N of the configuration's sections auth_info_N, rising (a section named otherwise, with a leading zero
// say, is none of them).
std::vector<int> authInfoSectionNumbers(const Config &config) {
    std::vector<int> numbers;
    const size_t prefix = sizeof AuthInfoPrefix - 1;
    for (const auto &name : config.getSectionsNamesList()) {
        if (name.compare(0, prefix, AuthInfoPrefix) != 0) continue;
        const std::string digits = name.substr(prefix);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() > 1 && digits.front() == '0'))
            continue;
        numbers.push_back(std::stoi(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Gives the credentials added since the last numbering the next numbers (sections holds one for each of the first
// credentials, in order).
void numberAuthInfoSections(size_t count, std::vector<int> &sections, int &next) {
    if (sections.size() > count) sections.resize(count);
    while (sections.size() < count) {
        sections.push_back(std::max(next, sections.empty() ? 0 : sections.back() + 1));
        next = sections.back() + 1;
    }
}
} // namespace

void Core::Private::loadAuthInfos() {
    // A password that the application keeps elsewhere is not in the file: read again (after a provisioning), its
    // credential keeps it, unless the file now gives one of its own.
    std::list<std::shared_ptr<AuthInfo>> keptElsewhere;
    for (const auto &info : authInfos)
        if (info->isPasswordKeptElsewhere()) keptElsewhere.push_back(info);
    authInfos.clear();
    // Each in its own section, the numbers a removal left free skipped.
    authInfoSections = authInfoSectionNumbers(*config);
    nextAuthInfoSection = authInfoSections.empty() ? 0 : authInfoSections.back() + 1;
    for (const int i : authInfoSections) {
        const std::string section = AuthInfoPrefix + std::to_string(i);
        auto info = std::make_shared<AuthInfo>(
                config->getString(section, "username", ""), config->getString(section, "userid", ""),
                config->getString(section, "passwd", ""), config->getString(section, "ha1", ""),
                config->getString(section, "realm", ""), config->getString(section, "domain", ""));
        info->setAlgorithm(config->getString(section, "algorithm", ""));
        info->setTlsCertPath(config->getString(section, "client_cert_chain", ""));
        info->setTlsKeyPath(config->getString(section, "client_cert_key", ""));
        for (const auto &kept : keptElsewhere)
            if (info->getPassword().empty() && info->getHa1().empty() && kept->isEqualButAlgorithms(info) &&
                kept->getAlgorithm() == info->getAlgorithm()) {
                info->setPassword(kept->getPassword());
                info->setHa1(kept->getHa1());
                info->setPasswordKeptElsewhere(true);
            }
        authInfos.push_back(info);
    }
}

Authenticator::Answer Core::Private::authenticate(Authenticator &authenticator, nua_handle_s *nh, int status,
                                                  const sip_s *sip, const std::shared_ptr<const Address> &identity,
                                                  const std::string &method, const std::string &uri, bool report,
                                                  const Resend &resend) {
    DigestChallenge challenge;
    const bool challenged = readDigestChallenge(status, sip, challenge);
    const auto info = challenged && identity && owner
                              ? owner->findAuthInfo(challenge.realm, identity->getUsername(), identity->getDomain())
                              : nullptr;
    auto answer = authenticator.answer(status, sip, info, method, uri);
    if (answer.kind == Authenticator::Answer::Kind::Stack && nh) {
        // The challenged request, sent again with the credentials: counted in its kind, and held as its kind is.
        auto send = [this, nh, credentials = answer.stackCredentials, event = resend.answer, wanted = resend.wanted,
                     sent = resend.sent] {
            if (wanted && !wanted()) return false;
            nua_authenticate(nh, NUTAG_AUTH(credentials.c_str()), TAG_END());
            pacing.sent(nh, event);
            if (sent) sent();
            return true;
        };
        if (resend.kind)
            pacing.queue(*resend.kind, std::move(send));
        else
            send();
    } else if (answer.kind == Authenticator::Answer::Kind::None && challenged) {
        log::message(method + " not authenticated: " + answer.why);
        if (report && owner) {
            auto request = std::make_shared<AuthInfo>(identity ? identity->getUsername() : "", "", "", "",
                                                      challenge.realm, identity ? identity->getDomain() : "");
            if (info) request->setUserid(info->getUserid());
            notify([request](CoreListener &l, const std::shared_ptr<Core> &c) {
                l.onAuthenticationRequested(c, request, AuthMethod::HttpDigest);
            });
        }
    }
    return answer;
}

void Core::Private::saveAuthInfos() {
    for (const int i : authInfoSectionNumbers(*config))
        config->cleanSection(AuthInfoPrefix + std::to_string(i));
    numberAuthInfoSections(authInfos.size(), authInfoSections, nextAuthInfoSection);
    auto number = authInfoSections.begin();
    for (const auto &info : authInfos) {
        const std::string section = AuthInfoPrefix + std::to_string(*number++);
        config->setString(section, "username", info->getUsername());
        if (!info->getUserid().empty()) config->setString(section, "userid", info->getUserid());
        if (!info->getRealm().empty()) config->setString(section, "realm", info->getRealm());
        if (!info->getDomain().empty()) config->setString(section, "domain", info->getDomain());
        if (!info->getAlgorithm().empty()) config->setString(section, "algorithm", info->getAlgorithm());
        // Known realm: keep only the HA1 digest on disk. Unknown realm: the password itself is needed to answer
        // whatever realm the server names (the file is created readable by its owner only). Neither for a password
        // that the application keeps elsewhere.
        const bool secretInFile = !info->isPasswordKeptElsewhere();
        if (secretInFile && !info->getHa1().empty())
            config->setString(section, "ha1", info->getHa1());
        else if (secretInFile && !info->getPassword().empty())
            config->setString(section, "passwd", info->getPassword());
        if (!info->getTlsCertPath().empty()) config->setString(section, "client_cert_chain", info->getTlsCertPath());
        if (!info->getTlsKeyPath().empty()) config->setString(section, "client_cert_key", info->getTlsKeyPath());
    }
}

void Core::Private::removeAuthInfos(const std::function<bool(const AuthInfo &)> &which) {
    numberAuthInfoSections(authInfos.size(), authInfoSections, nextAuthInfoSection);
    auto number = authInfoSections.begin();
    for (auto it = authInfos.begin(); it != authInfos.end();) {
        if (which(**it)) {
            it = authInfos.erase(it);
            number = authInfoSections.erase(number);
        } else {
            ++it;
            ++number;
        }
    }
    saveAuthInfos();
}

bool Core::Private::openDatabase() {
    namespace fs = std::filesystem;
    databaseError.clear();
    const std::string dataDir = Factory::get()->getDataDir();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const std::string path = config->getString("storage", "uri", (fs::path(dataDir) / "talvio.db").string());
    if (!db.open(path)) {
        databaseError = ec ? "cannot create the data folder " + dataDir + ": " + ec.message()
                           : "cannot open the database " + path + ": " + db.error();
        log::error("Core: " + databaseError);
        return false;
    }
    log::message("Core: database opened at " + path);
    return true;
}

void Core::Private::closeDatabase() { db.close(); }

} // namespace talvio
