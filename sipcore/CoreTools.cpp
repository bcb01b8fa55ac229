/*
 * Turns address text into SIP addresses and uses them to find accounts and calls; it also reaches
 * the friend lists and names an account's configuration section. Everything is looked up afresh
 * through the CoreModel instance, with nothing cached here. Without that instance, lookups give an
 * empty pointer and the section name falls back to "account".
 */
#include "sipcore/CoreTools.hpp"

#include "bridge/BaseUtils.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"

#include <QStringList>

std::shared_ptr<talvio::Address> CoreTools::interpretUrl(const QString &address) {
    if (address.isEmpty()) return nullptr;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return nullptr;
    auto interpreted = core->interpretUrl(BaseUtils::toCoreString(address), false);
    if (interpreted) return interpreted;
    QStringList parts = address.split(':');
    // The retry takes off only the leading "sip" and joins the rest again, so a port survives:
    // "sip:bob@host:5070" is tried as "bob@host:5070". The match is exact, so "SIP:" or "sips:"
    // gets no second try.
    if (parts.size() > 1 && parts.first() == "sip") {
        parts.removeFirst();
        return core->interpretUrl(BaseUtils::toCoreString(parts.join(':')), false);
    }
    return nullptr;
}

namespace {
std::shared_ptr<talvio::Core> sipCore() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}
} // namespace

std::shared_ptr<talvio::Account> CoreTools::findAccount(const std::shared_ptr<const talvio::Address> &address) {
    auto core = sipCore();
    if (!core || !address) return nullptr;
    // The first match in the core's order wins; accounts without parameters or an identity address
    // are passed over.
    for (const auto &account : core->getAccountList()) {
        auto params = account->getParams();
        if (!params) continue;
        auto identity = params->getIdentityAddress();
        if (identity && identity->weakEqual(address)) return account;
    }
    return nullptr;
}

std::shared_ptr<talvio::Account> CoreTools::findAccount(const QString &address) {
    auto interpreted = interpretUrl(address);
    return interpreted ? findAccount(interpreted) : nullptr;
}

std::shared_ptr<talvio::FriendList> CoreTools::getFriendList(const std::string &listName) {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getFriendList(listName) : nullptr;
}

std::shared_ptr<talvio::FriendList> CoreTools::getAppFriendList() { return getFriendList("app_friends"); }

std::shared_ptr<talvio::FriendList> CoreTools::getLdapFriendList() { return getFriendList("ldap_friends"); }

bool CoreTools::friendIsInFriendList(const std::shared_ptr<talvio::FriendList> &friendList,
                                     const std::shared_ptr<talvio::Friend> &f) {
    // Without the check on the list, a friend that is in none would match a null one.
    return friendList && f && f->getFriendList() == friendList;
}

std::string CoreTools::getAccountConfigSection(const std::shared_ptr<talvio::Account> &account) {
    auto core = sipCore();
    if (!core) return "account";
    // The number is a position, not a stored id: the third account gives "proxy_2", but "proxy_1"
    // once an earlier one is removed, so ask again after the account list changes.
    int index = 0;
    for (const auto &listed : core->getAccountList()) {
        if (listed == account) return "proxy_" + std::to_string(index);
        ++index;
    }
    return "account";
}

std::shared_ptr<talvio::Call> CoreTools::getCallByRemoteAddress(const QString &remoteAddress) {
    auto interpreted = interpretUrl(remoteAddress);
    auto core = sipCore();
    if (!interpreted || !core) return nullptr;
    return core->getCallByRemoteAddress2(interpreted);
}
