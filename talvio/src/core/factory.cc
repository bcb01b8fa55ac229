/*
 * Hands out one process-wide object that builds the library's cores, configurations, addresses and
 * credentials, and that resolves the folders they may use. The create methods touch none of the
 * object's fields. The folder setters and getters share a single mutex, and the defaults are
 * worked out on reading, not stored.
 */
#include "talvio/factory.hh"
#include "core/core_private.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/logging.hh"

#include <cstdlib>

namespace talvio {

namespace {
// An XDG variable that is set but empty counts as unset. With XDG_DATA_HOME=/d the data folder is
// /d/talvio; without it and with HOME=/home/u it is /home/u/.local/share/talvio; with neither,
// /tmp/.local/share/talvio. The folder is only named here, not created.
std::string homeFolder(const char *xdgVariable, const char *fallback) {
    if (const char *xdg = std::getenv(xdgVariable); xdg && *xdg) return std::string(xdg) + "/talvio";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback + "/talvio";
}
} // namespace

std::shared_ptr<Factory> Factory::get() {
    // Initialisation of a local static is thread-safe, so concurrent first calls still get one
    // instance.
    static std::shared_ptr<Factory> instance(new Factory());
    return instance;
}

std::shared_ptr<Core> Factory::createCore(const std::string &configPath, const std::string &factoryConfigPath,
                                          void *systemContext) {
    (void)systemContext;
    auto config = createConfigWithFactory(configPath, factoryConfigPath);
    // Private's constructor already loads the credentials from the configuration; the core stays
    // Off until start() is called.
    auto core = std::make_shared<Core>(std::make_unique<Core::Private>(config));
    log::message("Core created with configuration " + configPath);
    return core;
}

std::shared_ptr<Config> Factory::createConfig(const std::string &path) { return std::make_shared<Config>(path, ""); }

std::shared_ptr<Config> Factory::createConfigWithFactory(const std::string &path, const std::string &factoryPath) {
    return std::make_shared<Config>(path, factoryPath);
}

std::shared_ptr<Config> Factory::createConfigFromString(const std::string &data) {
    auto config = std::make_shared<Config>("", "");
    config->loadFromString(data);
    return config;
}

// Null when the text does not parse; Core::interpretUrl relies on the same result.
std::shared_ptr<Address> Factory::createAddress(const std::string &address) { return Address::parse(address); }

std::shared_ptr<AuthInfo> Factory::createAuthInfo(const std::string &username, const std::string &userid,
                                                  const std::string &passwd, const std::string &ha1,
                                                  const std::string &realm, const std::string &domain) {
    return std::make_shared<AuthInfo>(username, userid, passwd, ha1, realm, domain);
}

std::shared_ptr<AuthInfo> Factory::createAuthInfo(const std::string &username, const std::string &userid,
                                                  const std::string &passwd, const std::string &ha1,
                                                  const std::string &realm, const std::string &domain,
                                                  const std::string &algorithm) {
    // When HA1 is empty but realm and password are given, Core::addAuthInfo hashes them with this
    // algorithm, taking MD5 if it is empty.
    auto info = std::make_shared<AuthInfo>(username, userid, passwd, ha1, realm, domain);
    info->setAlgorithm(algorithm);
    return info;
}

std::shared_ptr<BearerToken> Factory::createBearerToken(const std::string &token, int64_t expirationTime) {
    return std::make_shared<BearerToken>(token, expirationTime);
}

// An empty path brings back the default. The download folder follows this one as long as it has no
// path of its own.
void Factory::setDataDir(const std::string &path) {
    std::lock_guard lock(mMutex);
    mDataDir = path;
}
std::string Factory::getDataDir() const {
    std::lock_guard lock(mMutex);
    return mDataDir.empty() ? homeFolder("XDG_DATA_HOME", ".local/share") : mDataDir;
}
void Factory::setConfigDir(const std::string &path) {
    std::lock_guard lock(mMutex);
    mConfigDir = path;
}
std::string Factory::getConfigDir() const {
    std::lock_guard lock(mMutex);
    return mConfigDir.empty() ? homeFolder("XDG_CONFIG_HOME", ".config") : mConfigDir;
}
void Factory::setDownloadDir(const std::string &path) {
    std::lock_guard lock(mMutex);
    mDownloadDir = path;
}
std::string Factory::getDownloadDir() const {
    std::lock_guard lock(mMutex);
    if (!mDownloadDir.empty()) return mDownloadDir;
    // Repeats the fallback of getDataDir() because calling it would lock mMutex a second time on
    // this thread. A data folder of /srv/t gives /srv/t/downloads/, with a trailing slash; a path
    // set explicitly is returned as it was given.
    return (mDataDir.empty() ? homeFolder("XDG_DATA_HOME", ".local/share") : mDataDir) + "/downloads/";
}
void Factory::setMspluginsDir(const std::string &path) {
    std::lock_guard lock(mMutex);
    mMspluginsDir = path;
}
std::string Factory::getMspluginsDir() const {
    std::lock_guard lock(mMutex);
    return mMspluginsDir;
}
void Factory::setTopResourcesDir(const std::string &path) {
    std::lock_guard lock(mMutex);
    mTopResourcesDir = path;
}
std::string Factory::getTopResourcesDir() const {
    std::lock_guard lock(mMutex);
    return mTopResourcesDir;
}
// Takes no lock itself: getTopResourcesDir() locks and returns a copy.
std::string Factory::getSoundResourcesDir() const { return getTopResourcesDir() + "/sounds/talvio"; }
std::string Factory::getRingResourcesDir() const { return getSoundResourcesDir() + "/rings"; }

} // namespace talvio
