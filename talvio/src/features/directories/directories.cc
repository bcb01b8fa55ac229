// The core's LDAP directories: made, added, removed, kept in the configuration ("ldap_N" sections).
#include "features/directories/directories.hh"
#include "core/core_private.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/logging.hh"

#include <algorithm>

namespace talvio {

DirectoryStore::~DirectoryStore() {
    cancelled = true;
    std::lock_guard lock(workersMutex);
    for (auto &w : workers)
        if (w->thread.joinable()) w->thread.join();
}

void DirectoryStore::reapLocked() {
    for (auto it = workers.begin(); it != workers.end();) {
        if ((*it)->done) {
            if ((*it)->thread.joinable()) (*it)->thread.join();
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
std::string sectionName(int index) { return "ldap_" + std::to_string(index); }

// What a password of the file belongs to: the server and the account bound to it.
std::string passwordOwner(const RemoteContactDirectory &dir) {
    return dir.getServerUrl() + '\n' + dir.getLdapRemoteContactDirectory()->getBindDn();
}

// What a confirmation to send the password without TLS was given for, as the file keeps it beside the confirmation:
// the server's address (which holds no blank) and the bind DN.
std::string confirmationOwner(const std::string &serverUrl, const std::string &bindDn) {
    return serverUrl + ' ' + bindDn;
}
} // namespace

void DirectoryStore::load(Config &config) {
    if (loaded) return;
    loaded = true;
    for (int i = 0; config.hasSection(sectionName(i)); ++i) {
        const std::string s = sectionName(i);
        auto params = std::make_shared<LdapParams>();
        params->setBindDn(config.getString(s, "bind_dn", params->getBindDn()));
        const std::string password = config.getString(s, "password", "");
        params->setPassword(password);
        params->setAuthMethod(static_cast<Ldap::AuthMethod>(
                config.getInt(s, "auth_method", static_cast<int>(params->getAuthMethod()))));
        params->enableTls(config.getBool(s, "use_tls", params->tlsEnabled()));
        params->setServerCertificatesVerificationMode(static_cast<Ldap::CertVerificationMode>(config.getInt(
                s, "verify_server_certificates", static_cast<int>(params->getServerCertificatesVerificationMode()))));
        params->setBaseObject(config.getString(s, "base_object", params->getBaseObject()));
        params->setFilter(config.getString(s, "filter", params->getFilter()));
        params->setNameAttribute(config.getString(s, "name_attribute", params->getNameAttribute()));
        params->setSipAttribute(config.getString(s, "sip_attribute", params->getSipAttribute()));
        params->setSipDomain(config.getString(s, "sip_domain", params->getSipDomain()));
        params->setDebugLevel(static_cast<Ldap::DebugLevel>(config.getInt(s, "debug", 0)));
        auto dir = std::make_shared<RemoteContactDirectory>(params);
        dir->setServerUrl(config.getString(s, "server", dir->getServerUrl()));
        // The confirmation holds for the server and bind DN it was given for: a file whose server or bind DN changed
        // since (by hand, or by provisioning) asks again. A confirmation that names no server (as an earlier build
        // wrote it) tells nothing of the server it was given for, and counts as none.
        params->allowPasswordWithoutTls(config.getBool(s, "password_without_tls", false) &&
                                        config.hasEntry(s, "password_without_tls_for") &&
                                        config.getString(s, "password_without_tls_for", "") ==
                                                confirmationOwner(dir->getServerUrl(), params->getBindDn()));
        dir->enable(config.getBool(s, "enabled", true));
        dir->setLimit(static_cast<unsigned int>(std::max(0, config.getInt(s, "max_results", 50))));
        dir->setTimeout(static_cast<unsigned int>(std::max(0, config.getInt(s, "timeout", 5))));
        dir->setDelay(static_cast<unsigned int>(std::max(0, config.getInt(s, "delay", 500))));
        dir->setMinCharacters(static_cast<unsigned int>(std::max(0, config.getInt(s, "min_chars", 0))));
        if (!password.empty()) filePasswords[passwordOwner(*dir)] = password;
        directories.push_back(dir);
    }
    written = directories;
}

void DirectoryStore::save(Config &config) {
    // A password that the application has taken out of the file since is gone for good.
    int index = 0;
    for (const auto &dir : written) {
        const std::string password = config.getString(sectionName(index++), "password", "");
        if (password.empty())
            filePasswords.erase(passwordOwner(*dir));
        else
            filePasswords[passwordOwner(*dir)] = password;
    }
    for (int i = 0; config.hasSection(sectionName(i)); ++i)
        config.cleanSection(sectionName(i));
    int i = 0;
    for (const auto &dir : directories) {
        const std::string s = sectionName(i++);
        const auto &p = *dir->getLdapRemoteContactDirectory();
        config.setString(s, "server", dir->getServerUrl());
        config.setBool(s, "enabled", dir->enabled());
        config.setInt(s, "max_results", static_cast<int>(dir->getLimit()));
        config.setInt(s, "timeout", static_cast<int>(dir->getTimeout()));
        config.setInt(s, "delay", static_cast<int>(dir->getDelay()));
        config.setInt(s, "min_chars", static_cast<int>(dir->getMinCharacters()));
        config.setString(s, "bind_dn", p.getBindDn());
        // The bind password is kept by the application (in the desktop's secret store), never written to the file:
        // the directory holds it in memory only. One that the file held stays there, with its directory, until the
        // application has taken it out (or the directory's password is no longer that one).
        const auto kept = filePasswords.find(passwordOwner(*dir));
        if (kept != filePasswords.end() && kept->second == p.getPassword())
            config.setString(s, "password", kept->second);
        else
            config.cleanEntry(s, "password");
        config.setInt(s, "auth_method", static_cast<int>(p.getAuthMethod()));
        config.setBool(s, "use_tls", p.tlsEnabled());
        if (p.passwordWithoutTlsAllowed()) {
            config.setBool(s, "password_without_tls", true);
            config.setString(s, "password_without_tls_for", confirmationOwner(dir->getServerUrl(), p.getBindDn()));
        } else {
            config.cleanEntry(s, "password_without_tls");
            config.cleanEntry(s, "password_without_tls_for");
        }
        config.setInt(s, "verify_server_certificates", static_cast<int>(p.getServerCertificatesVerificationMode()));
        config.setString(s, "base_object", p.getBaseObject());
        config.setString(s, "filter", p.getFilter());
        config.setString(s, "name_attribute", p.getNameAttribute());
        config.setString(s, "sip_attribute", p.getSipAttribute());
        config.setString(s, "sip_domain", p.getSipDomain());
        config.setInt(s, "debug", static_cast<int>(p.getDebugLevel()));
    }
    written = directories;
}

DirectoryStore &directoriesOf(Core::Private &d) {
    if (!d.directories) d.directories = std::make_shared<DirectoryStore>();
    if (d.config) d.directories->load(*d.config);
    return *d.directories;
}

std::shared_ptr<LdapParams> Core::createLdapParams() { return std::make_shared<LdapParams>(); }

std::shared_ptr<RemoteContactDirectory>
Core::createLdapRemoteContactDirectory(const std::shared_ptr<LdapParams> &params) {
    return std::make_shared<RemoteContactDirectory>(params ? params : createLdapParams());
}

void Core::addRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory) {
    if (!directory) return;
    auto &store = directoriesOf(*d);
    if (std::find(store.directories.begin(), store.directories.end(), directory) != store.directories.end()) return;
    store.directories.push_back(directory);
    if (d->config) store.save(*d->config);
}

void Core::removeRemoteContactDirectory(const std::shared_ptr<RemoteContactDirectory> &directory) {
    auto &store = directoriesOf(*d);
    auto it = std::find(store.directories.begin(), store.directories.end(), directory);
    if (it == store.directories.end()) return; // never added: nothing to do
    store.directories.erase(it);
    if (d->config) store.save(*d->config);
}

std::list<std::shared_ptr<RemoteContactDirectory>> Core::getRemoteContactDirectories() const {
    return directoriesOf(*d).directories;
}

} // namespace talvio
