#pragma once

#include <QString>
#include <memory>
#include <string>

namespace talvio {
class Account;
class Address;
class Call;
class Friend;
class FriendList;
} // namespace talvio

// Static helpers over the SIP core that need nothing of the program above it: address and account lookups, friend
// lists. SIP-core thread. ToolModel inherits them.
class CoreTools {
public:
    // Address text -> SIP address. Empty for an empty or unreadable text; one retry without a leading "sip:".
    static std::shared_ptr<talvio::Address> interpretUrl(const QString &address);
    // Lookups (SIP-core thread). Addresses are compared weakly (user and domain); empty pointers when nothing matches.
    static std::shared_ptr<talvio::Account> findAccount(const std::shared_ptr<const talvio::Address> &address);
    static std::shared_ptr<talvio::Account> findAccount(const QString &address);
    // The friend list of that name, created (and added to the core) when missing; "ldap_friends" gets the
    // application-cache type.
    static std::shared_ptr<talvio::FriendList> getFriendList(const std::string &listName);
    static std::shared_ptr<talvio::FriendList> getAppFriendList();
    static std::shared_ptr<talvio::FriendList> getLdapFriendList();
    // Whether the very friend object (not an equal one) is in the list, as the friend knows its list.
    static bool friendIsInFriendList(const std::shared_ptr<talvio::FriendList> &friendList,
                                     const std::shared_ptr<talvio::Friend> &f);
    // "proxy_N" with N the account's position in the core's account list, "account" when it is not listed.
    static std::string getAccountConfigSection(const std::shared_ptr<talvio::Account> &account);

    // The call whose remote address is the interpreted text; empty when none.
    static std::shared_ptr<talvio::Call> getCallByRemoteAddress(const QString &remoteAddress);
};
