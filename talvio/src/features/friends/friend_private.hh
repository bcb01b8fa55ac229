#pragma once

#include "core/core_private.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"

#include "store/database.hh"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace talvio {

struct Friend::Private {
    std::weak_ptr<Core> core;
    std::shared_ptr<Vcard> vcard;
    std::weak_ptr<FriendList> list;
    bool starred = false;
    std::string refKey;
    int64_t storageId = 0; // row in the friends table, 0 when not stored
    bool dirty = false;    // changed while it could not be written
    bool editing = false;
    std::mutex listenersMutex;
    std::list<std::shared_ptr<FriendListener>> listeners;
    // Presence received for each subscribed address (URI only), in the order it first arrived.
    std::list<std::pair<std::string, std::shared_ptr<const PresenceModel>>> presence;
    std::shared_ptr<const PresenceModel> latestPresence;
    // The card on the CardDAV server of its list: where it is, the version last seen, and whether it changed here
    // since (to be sent at the next synchronisation).
    std::string davHref, davEtag;
    bool davDirty = false;
    // Its place in its list (later friends have greater ones) and its keys in the list's indexes: of its addresses
    // and of its phone numbers.
    uint64_t position = 0;
    std::vector<std::string> addressKeys, numberKeys;
};

struct FriendList::Private {
    std::weak_ptr<Core> core;
    Core::Private *corePrivate = nullptr; // set while the list is added to its core
    std::string name, uri;
    Type type = Type::Default;
    bool subscriptions = true;
    bool storage = true;
    int64_t storageId = 0; // row in the friend_lists table
    std::list<std::shared_ptr<Friend>> friends;
    // CardDAV: cards removed here, still to be deleted on the server (href, ETag), and whether a sync runs.
    std::list<std::pair<std::string, std::string>> davDeleted;
    bool syncing = false;
    bool syncAgain = false;   // asked while one ran: runs once more when it ends
    uint64_t syncRuns = 0;    // runs started (or failed at their start)
    uint64_t toldSyncRun = 0; // the run whose status is being told
    FriendList::SyncFailure lastSyncFailure = FriendList::SyncFailure::None;
    long lastSyncFailureStatus = 0;
    std::mutex listenersMutex;
    std::list<std::shared_ptr<FriendListListener>> listeners;
    // The friends by the weak key of each of their addresses (Address::weakKey), each bucket in list order: a look-up
    // by address reads one bucket, and parses no card. Kept as friends join, leave or change their addresses.
    std::unordered_map<std::string, std::vector<std::shared_ptr<Friend>>> byAddress;
    // The same by each of their phone numbers, normalised (normalizePhoneNumber).
    std::unordered_map<std::string, std::vector<std::shared_ptr<Friend>>> byNumber;
    uint64_t nextPosition = 1;
};

/// Friend lists of a core (Core::Private::friendStore).
struct FriendStore {
    std::list<std::shared_ptr<FriendList>> lists;
    bool loaded = false; // the database's lists were read (once per core)
};

/// Calls each listener of the list (a copy of the listeners taken under their lock, so a callback may add or remove
/// listeners).
template <typename F> void forEachListener(const std::shared_ptr<FriendList> &list, F call) {
    std::list<std::shared_ptr<FriendListListener>> listeners;
    {
        std::lock_guard lock(list->d->listenersMutex);
        listeners = list->d->listeners;
    }
    for (const auto &l : listeners)
        call(*l);
}

/// The list, its friends or their addresses changed: the presence subscriptions are compared with them again.
inline void friendsChanged(const FriendList &list) {
    if (list.d->corePrivate) ++list.d->corePrivate->friendsVersion;
}

/// The list's indexes of addresses and phone numbers (friend_list.cc). A friend joins them when it joins the list
/// (placed after the friends there), is indexed again whenever its addresses or numbers may have changed, and leaves
/// them when it leaves the list.
void joinIndex(FriendList &list, const std::shared_ptr<Friend> &f);
void reindexFriend(const std::shared_ptr<Friend> &f);
void leaveIndex(FriendList &list, Friend &f);

/// Database writes (friend_list.cc); each does nothing without an open database or for a list not stored. A friend
/// of a CardDAV list stored for a local change (not fromServer) is marked to be sent at the next synchronisation.
void storeFriend(const std::shared_ptr<Friend> &f, bool fromServer = false);
void unstoreFriend(FriendList &list, Friend &f);

/// CardDAV state kept beside the friends (carddav_sync.cc): the server's place and version of each card, and the
/// cards deleted here. Each does nothing without a database.
void storeDavState(Database &db, const FriendList &list, const Friend &f);
void storeDavDeletions(Database &db, const FriendList &list);
void forgetDavState(Database &db, int64_t listId, int64_t friendId);
void loadDavState(Database &db, FriendList &list);

} // namespace talvio
