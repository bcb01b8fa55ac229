#pragma once

#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>

namespace talvio {

class FriendListListener;

/// A list of contacts of a core. Made by Core::createFriendList, added with Core::addFriendList; a list added to a
/// core with database storage on (the default) is kept in the core's database with its friends and read again at
/// start.
class FriendList : public std::enable_shared_from_this<FriendList> {
public:
    enum class Type { Default = -1, CardDAV = 0, VCard4 = 1, ApplicationCache = 2 };
    enum class Status { OK = 0, NonExistentFriend = 1, InvalidFriend = 2, ReadOnly = 3 };
    enum class SyncStatus { Started = 0, Successful = 1, Failure = 2 };

    /// Use Core::createFriendList.
    explicit FriendList(const std::weak_ptr<Core> &core);
    ~FriendList();

    std::shared_ptr<Core> getCore() const;
    void setDisplayName(const std::string &name);
    std::string getDisplayName() const;
    void setType(Type type);
    Type getType() const;
    /// Address of the remote address book (CardDAV).
    void setUri(const std::string &uri);
    std::string getUri() const;

    /// Adds the friend (which must belong to no list and have an address, a phone number or a name): OK, or
    /// InvalidFriend. Stored at once when the list is stored; listeners get onContactCreated.
    Status addFriend(const std::shared_ptr<Friend> &talvioFriend);
    /// The same without storing nor telling the listeners.
    Status addLocalFriend(const std::shared_ptr<Friend> &talvioFriend);
    /// OK, or NonExistentFriend when the friend is not in this list. Listeners get onContactDeleted.
    Status removeFriend(const std::shared_ptr<Friend> &talvioFriend);
    std::list<std::shared_ptr<Friend>> getFriends() const;
    /// Friend with an address equal to this one (user, host and port compared; URI parameters ignored).
    std::shared_ptr<Friend> findFriendByAddress(const std::shared_ptr<const Address> &address) const;
    /// Friend with this phone number (spaces, dashes, dots and brackets ignored; "00" taken as "+").
    std::shared_ptr<Friend> findFriendByPhoneNumber(const std::string &phoneNumber) const;
    std::shared_ptr<Friend> findFriendByRefKey(const std::string &refKey) const;
    std::shared_ptr<Friend> findFriendByUri(const std::string &uri) const;

    /// Presence subscriptions of the friends (default on; the core's enableFriendListSubscription must be on too, and
    /// a default account usable for SUBSCRIBE: registered, or with registration off).
    void enableSubscriptions(bool enable);
    bool subscriptionsEnabled() const;
    /// Brings the presence subscriptions in line with the friends (the core also does so by itself while it runs).
    void updateSubscriptions();
    void enableDatabaseStorage(bool enable);
    bool databaseStorageEnabled() const;
    /// Synchronises a CardDAV list (type CardDAV, URI an http(s) address book or server) on a worker: listeners get
    /// onSyncStatusChanged Started, then Successful or Failure during iterate. The credentials are those of the auth
    /// info whose domain is the server's host. A failed synchronisation leaves the friends as they were.
    void synchronizeFriendsFromServer();

    void addListener(const std::shared_ptr<FriendListListener> &listener);
    void removeListener(const std::shared_ptr<FriendListListener> &listener);

    /// Internal state (friend_list.cc).
    struct Private;
    std::unique_ptr<Private> d;
};

/// Listener of a FriendList. Callbacks run on the core's iterating thread.
class FriendListListener {
public:
    virtual ~FriendListListener() = default;
    virtual void onContactCreated(const std::shared_ptr<FriendList> &friendList,
                                  const std::shared_ptr<Friend> &talvioFriend) {}
    virtual void onContactDeleted(const std::shared_ptr<FriendList> &friendList,
                                  const std::shared_ptr<Friend> &talvioFriend) {}
    virtual void onContactUpdated(const std::shared_ptr<FriendList> &friendList,
                                  const std::shared_ptr<Friend> &newFriend, const std::shared_ptr<Friend> &oldFriend) {}
    virtual void onSyncStatusChanged(const std::shared_ptr<FriendList> &friendList, FriendList::SyncStatus status,
                                     const std::string &message) {}
    virtual void onPresenceReceived(const std::shared_ptr<FriendList> &friendList,
                                    const std::list<std::shared_ptr<Friend>> &friends) {}
    virtual void onNewSipAddressDiscovered(const std::shared_ptr<FriendList> &friendList,
                                           const std::shared_ptr<Friend> &talvioFriend, const std::string &sipUri) {}
};

} // namespace talvio
