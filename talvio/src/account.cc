/*
 * Stores account settings and listeners, cloning the addresses and parameters it is given instead
 * of keeping the caller's pointers. The setters return 0 on success and -1 for a refused argument,
 * in which case the previous value stays.
 */
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"

namespace talvio {

int AccountParams::setIdentityAddress(const std::shared_ptr<const Address> &identity) {
    // The user name is required here, while a server address may come without one.
    if (!identity || identity->getUsername().empty()) return -1;
    mIdentity = identity->clone();
    return 0;
}

int AccountParams::setServerAddress(const std::shared_ptr<const Address> &server) {
    if (!server) return -1;
    mServer = server->clone();
    return 0;
}

std::string AccountParams::getDomain() const { return mIdentity ? mIdentity->getDomain() : std::string(); }

int AccountParams::setRoutesAddresses(const std::list<std::shared_ptr<Address>> &routes) {
    // The list is replaced, not extended: null entries are skipped, and an empty list leaves no
    // routes.
    mRoutes.clear();
    for (const auto &route : routes)
        if (route) mRoutes.push_back(route->clone());
    return 0;
}

Account::Account(const std::shared_ptr<const AccountParams> &params)
    : mParams(params ? params->clone() : std::make_shared<AccountParams>()) {}

int Account::setParams(const std::shared_ptr<const AccountParams> &params) {
    if (!params) return -1;
    mParams = params->clone();
    return 0;
}

void Account::refreshRegister() { log::error("Account: registration is not available yet"); }

void Account::addListener(const std::shared_ptr<AccountListener> &listener) {
    if (!listener) return;
    // Listeners are compared by pointer, so adding the same one twice keeps a single entry and one
    // removal is enough.
    for (const auto &l : mListeners)
        if (l == listener) return;
    mListeners.push_back(listener);
}

void Account::removeListener(const std::shared_ptr<AccountListener> &listener) { mListeners.remove(listener); }

} // namespace talvio
