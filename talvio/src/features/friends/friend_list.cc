// Friend lists of a core and their storage in the core's database.
#include "talvio/friend_list.hh"
#include "features/events/event_channel.hh"
#include "features/friends/friend_private.hh"
#include "store/database.hh"
#include "talvio/address.hh"
#include "talvio/core_listener.hh"
#include "talvio/factory.hh"
#include "talvio/friend.hh"
#include "talvio/logging.hh"
#include "talvio/magic_search.hh"

#include <algorithm>
#include <cctype>

namespace talvio {

namespace {

// The database when the list is added to a living core with an open database and storage on.
Database *databaseOf(const FriendList &list) {
    // A list that is not added, has storage off or has outlived its core counts as having no
    // database. The core is checked before the raw corePrivate pointer is followed.
    if (!list.d->storage || !list.d->corePrivate || !list.d->core.lock()) return nullptr;
    return list.d->corePrivate->db ? &list.d->corePrivate->db : nullptr;
}

// Writes the list's own row, not its friends. A storageId of 0 means there is no row yet and picks
// the INSERT; any other value updates that row. True means the statement ran and storageId is set,
// which callers need before they write friends that refer to it.
bool storeList(FriendList &list) {
    Database *db = databaseOf(list);
    if (!db) return false;
    Statement st(*db,
                 list.d->storageId
                         ? "UPDATE friend_lists SET name = ?1, uri = ?2, type = ?3, subscriptions = ?4 WHERE id = ?5"
                         : "INSERT INTO friend_lists(name, uri, type, subscriptions) VALUES (?1, ?2, ?3, ?4)");
    if (!st) return false;
    st.bind(1, list.d->name);
    st.bind(2, list.d->uri);
    st.bind(3, static_cast<int>(list.d->type));
    st.bind(4, list.d->subscriptions ? 1 : 0);
    // The fifth parameter, the row id, exists in the UPDATE alone.
    if (list.d->storageId) st.bind(5, list.d->storageId);
    if (!st.exec()) {
        log::error("Friends: cannot store a friend list");
        return false;
    }
    // Taken right after the INSERT, before another insert on this connection can change it. From
    // here on the list is updated, not inserted again.
    if (!list.d->storageId) list.d->storageId = db->lastInsertId();
    return true;
}

// Deletes the rows of the list and its friends; the objects stay in memory. Must run while
// corePrivate is set and storage is on, or databaseOf finds no database and the rows remain.
void unstoreList(FriendList &list) {
    Database *db = databaseOf(list);
    if (!db || !list.d->storageId) return;
    Statement friends(*db, "DELETE FROM friends WHERE list_id = ?1");
    if (friends) {
        friends.bind(1, list.d->storageId);
        friends.exec();
    }
    Statement st(*db, "DELETE FROM friend_lists WHERE id = ?1");
    if (st) {
        st.bind(1, list.d->storageId);
        st.exec();
    }
    // With the ids back at 0, storing the list again inserts new rows. An id kept here would lead
    // to an UPDATE of a row that is gone.
    list.d->storageId = 0;
    for (const auto &f : list.d->friends)
        f->d->storageId = 0;
}

} // namespace

std::string normalizePhoneNumber(const std::string &number) {
    std::string out;
    for (char c : number) {
        // The cast is needed because isdigit is undefined for negative values, and a byte of a
        // UTF-8 letter may be negative in a plain char.
        if (std::isdigit(static_cast<unsigned char>(c)))
            out += c;
        else if (c == '+' && out.empty())
            out += c;
        else if (c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/')
            continue;
        else
            return {}; // letters: not a phone number
    }
    if (out.rfind("00", 0) == 0) out = "+" + out.substr(2);
    // A lone "+" or "00" has no digits behind the prefix; both arrive here as "+" and count as no
    // number.
    return out == "+" ? std::string() : out;
}

namespace {
using FriendIndex = std::unordered_map<std::string, std::vector<std::shared_ptr<Friend>>>;

// The friend in the key's bucket (once), in list order: a friend indexed again keeps its place before the friends
// added after it.
void enter(FriendIndex &index, std::vector<std::string> &keys, const std::shared_ptr<Friend> &f, std::string key) {
    // Two addresses of a friend may give the same key, and the friend is to stand once in that
    // bucket. The keys are noted in the friend itself, and leave relies on them.
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    auto &bucket = index[key];
    // The first friend with a greater position marks the place. In a bucket with positions 1 and
    // 4, a friend at position 2 goes between them; when no position is greater, it goes to the
    // end.
    auto at = std::find_if(bucket.begin(), bucket.end(),
                           [&](const std::shared_ptr<Friend> &other) { return other->d->position > f->d->position; });
    bucket.insert(at, f);
    keys.push_back(std::move(key));
}

// Takes the friend out by the keys noted when it was entered, not by its present addresses or
// numbers: those may have changed already and would lead to other buckets.
void leave(FriendIndex &index, std::vector<std::string> &keys, const Friend &f) {
    for (const auto &key : keys) {
        auto bucket = index.find(key);
        if (bucket == index.end()) continue;
        auto &friends = bucket->second;
        friends.erase(std::remove_if(friends.begin(), friends.end(),
                                     [&](const std::shared_ptr<Friend> &other) { return other.get() == &f; }),
                      friends.end());
        // Empty buckets go too, so the map does not keep keys that no friend has any more.
        if (friends.empty()) index.erase(bucket);
    }
    keys.clear();
}

// Enters the friend under its present addresses and numbers, at its present position. The old keys
// must have been removed by leaveIndex first: enter takes a key still noted in the friend as done.
void indexFriend(FriendList &list, const std::shared_ptr<Friend> &f) {
    for (const auto &a : f->getAddresses())
        enter(list.d->byAddress, f->d->addressKeys, f, a->weakKey());
    // A number with letters normalises to nothing: no look-up finds it, none is indexed.
    for (const auto &n : f->getPhoneNumbers())
        enter(list.d->byNumber, f->d->numberKeys, f, normalizePhoneNumber(n));
}
} // namespace

void leaveIndex(FriendList &list, Friend &f) {
    leave(list.d->byAddress, f.d->addressKeys, f);
    leave(list.d->byNumber, f.d->numberKeys, f);
}

// Gives the friend a position greater than those this list handed out before, so it comes last in
// its buckets.
void joinIndex(FriendList &list, const std::shared_ptr<Friend> &f) {
    leaveIndex(list, *f);
    f->d->position = list.d->nextPosition++;
    indexFriend(list, f);
}

// Keeps the position, unlike joinIndex: an edited friend that shares a number with a later one is
// still found first.
void reindexFriend(const std::shared_ptr<Friend> &f) {
    auto list = f ? f->d->list.lock() : nullptr;
    if (!list) return;
    leaveIndex(*list, *f);
    indexFriend(*list, f);
}

// Writes the friend's card, reference key and star. Without a database, or when the list has no
// row and gets none, the friend is marked dirty and loadFriends writes it later.
void storeFriend(const std::shared_ptr<Friend> &f, bool fromServer) {
    auto list = f->d->list.lock();
    if (!list) return;
    // Marked before the database is looked at, so a local change is remembered for the
    // synchronisation even when no row can be written. What came from the server is not marked, or
    // it would be sent straight back.
    if (list->d->type == FriendList::Type::CardDAV && !fromServer) f->d->davDirty = true;
    Database *db = databaseOf(*list);
    // The friend's row names its list by id, so a list without a row gets one first.
    if (!db || (!list->d->storageId && !storeList(*list))) {
        f->d->dirty = true;
        return;
    }
    Statement st(*db, f->d->storageId
                              ? "UPDATE friends SET list_id = ?1, vcard = ?2, ref_key = ?3, starred = ?4 WHERE id = ?5"
                              : "INSERT INTO friends(list_id, vcard, ref_key, starred) VALUES (?1, ?2, ?3, ?4)");
    if (!st) return;
    st.bind(1, list->d->storageId);
    st.bind(2, f->d->vcard->asVcard4String());
    st.bind(3, f->d->refKey);
    st.bind(4, f->d->starred ? 1 : 0);
    if (f->d->storageId) st.bind(5, f->d->storageId);
    if (!st.exec()) {
        log::error("Friends: cannot store a friend");
        f->d->dirty = true;
        return;
    }
    // Later calls update this row. It is set before storeDavState, which is thus given a friend
    // that has its row id.
    if (!f->d->storageId) f->d->storageId = db->lastInsertId();
    f->d->dirty = false;
    if (list->d->type == FriendList::Type::CardDAV) storeDavState(*db, *list, *f);
}

void unstoreFriend(FriendList &list, Friend &f) {
    Database *db = databaseOf(list);
    if (!db || !f.d->storageId) return;
    Statement st(*db, "DELETE FROM friends WHERE id = ?1");
    if (st) {
        st.bind(1, f.d->storageId);
        st.exec();
    }
    // Needs the friend's row id, so it runs before the id is cleared.
    forgetDavState(*db, list.d->storageId, f.d->storageId);
    f.d->storageId = 0;
}

// --- FriendList ------------------------------------------------------------------------------------------------

FriendList::FriendList(const std::weak_ptr<Core> &core) : d(std::make_unique<Private>()) { d->core = core; }
FriendList::~FriendList() = default;

std::shared_ptr<Core> FriendList::getCore() const { return d->core.lock(); }

// Like the other setters, changes the memory first and then tries to store. Without a database the
// value stays in memory, and loadFriends stores the list again.
void FriendList::setDisplayName(const std::string &name) {
    d->name = name;
    storeList(*this);
}
std::string FriendList::getDisplayName() const { return d->name; }
void FriendList::setType(Type type) {
    d->type = type;
    storeList(*this);
}
FriendList::Type FriendList::getType() const { return d->type; }
void FriendList::setUri(const std::string &uri) {
    d->uri = uri;
    storeList(*this);
}
std::string FriendList::getUri() const { return d->uri; }

// Adds the friend in memory and to the indexes and raises the core's friendsVersion, but writes no
// row and calls no listener; addFriend does both on top.
FriendList::Status FriendList::addLocalFriend(const std::shared_ptr<Friend> &f) {
    // A friend belongs to one list at a time. If its former list has been destroyed, lock() gives
    // null and the friend may be added here.
    if (!f || f->d->list.lock()) return Status::InvalidFriend;
    if (f->getAddresses().empty() && f->getPhoneNumbers().empty() && f->getName().empty()) return Status::InvalidFriend;
    f->d->list = weak_from_this();
    d->friends.push_back(f);
    joinIndex(*this, f);
    friendsChanged(*this);
    return Status::OK;
}

FriendList::Status FriendList::addFriend(const std::shared_ptr<Friend> &f) {
    const Status status = addLocalFriend(f);
    if (status != Status::OK) return status;
    // Without fromServer, so in a CardDAV list the new friend is marked to be sent.
    storeFriend(f);
    auto self = shared_from_this();
    forEachListener(self, [&](FriendListListener &l) { l.onContactCreated(self, f); });
    return Status::OK;
}

FriendList::Status FriendList::removeFriend(const std::shared_ptr<Friend> &f) {
    if (!f) return Status::NonExistentFriend;
    auto it = std::find(d->friends.begin(), d->friends.end(), f);
    if (it == d->friends.end()) return Status::NonExistentFriend;
    unstoreFriend(*this, *f);
    leaveIndex(*this, *f);
    d->friends.erase(it);
    friendsChanged(*this);
    // A card without an href has no place on the server and needs no deletion there. The href and
    // ETag are copied into davDeleted before they are cleared below, so a friend that joins
    // another list does not carry the old card's place with it.
    if (d->type == Type::CardDAV && !f->d->davHref.empty()) {
        d->davDeleted.emplace_back(f->d->davHref, f->d->davEtag);
        if (Database *db = databaseOf(*this)) storeDavDeletions(*db, *this);
    }
    f->d->davHref.clear();
    f->d->davEtag.clear();
    // Frees the friend for addLocalFriend. Listeners are called after this, when the list and its
    // indexes no longer hold it.
    f->d->list.reset();
    f->d->dirty = false;
    auto self = shared_from_this();
    forEachListener(self, [&](FriendListListener &l) { l.onContactDeleted(self, f); });
    return Status::OK;
}

std::list<std::shared_ptr<Friend>> FriendList::getFriends() const { return d->friends; }

// When several friends share the address, the one earliest in the list wins, as the buckets are
// kept in list order.
std::shared_ptr<Friend> FriendList::findFriendByAddress(const std::shared_ptr<const Address> &address) const {
    if (!address) return nullptr;
    auto bucket = d->byAddress.find(address->weakKey());
    return bucket == d->byAddress.end() || bucket->second.empty() ? nullptr : bucket->second.front();
}

std::shared_ptr<Friend> FriendList::findFriendByPhoneNumber(const std::string &phoneNumber) const {
    // The same normalisation as in indexFriend: a search for "0033 612" finds a friend stored with
    // "+33612".
    const std::string key = normalizePhoneNumber(phoneNumber);
    if (key.empty()) return nullptr;
    auto bucket = d->byNumber.find(key);
    return bucket == d->byNumber.end() || bucket->second.empty() ? nullptr : bucket->second.front();
}

// Reference keys have no index, so this walks the list and takes the first match. An empty key is
// refused because friends without a key would match it.
std::shared_ptr<Friend> FriendList::findFriendByRefKey(const std::string &refKey) const {
    if (refKey.empty()) return nullptr;
    for (const auto &f : d->friends)
        if (f->getRefKey() == refKey) return f;
    return nullptr;
}

std::shared_ptr<Friend> FriendList::findFriendByUri(const std::string &uri) const {
    return findFriendByAddress(Factory::get()->createAddress(uri));
}

void FriendList::enableSubscriptions(bool enable) {
    if (d->subscriptions == enable) return;
    d->subscriptions = enable;
    storeList(*this);
    updateSubscriptions();
}
bool FriendList::subscriptionsEnabled() const { return d->subscriptions; }

void FriendList::updateSubscriptions() {
    // The core compares the subscriptions with the friends at its next iteration.
    friendsChanged(*this);
    if (d->corePrivate && d->core.lock() && d->corePrivate->events) d->corePrivate->events->nextSync = {};
}

// The order matters, since databaseOf refuses a list with storage off: rows are deleted before the
// flag falls and written after it rises. The friends follow if the list's row could be written.
void FriendList::enableDatabaseStorage(bool enable) {
    if (d->storage == enable) return;
    if (!enable) unstoreList(*this);
    d->storage = enable;
    if (enable && storeList(*this))
        for (const auto &f : d->friends)
            storeFriend(f);
}
bool FriendList::databaseStorageEnabled() const { return d->storage; }

void FriendList::addListener(const std::shared_ptr<FriendListListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(d->listenersMutex);
    if (std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

// A round of forEachListener already under way works on its copy, so a listener removed meanwhile
// may still be called.
void FriendList::removeListener(const std::shared_ptr<FriendListListener> &listener) {
    std::lock_guard lock(d->listenersMutex);
    d->listeners.remove(listener);
}

// --- Core ------------------------------------------------------------------------------------------------------

namespace {
// Created at first use, so lists can be added before loadFriends runs or without a database.
FriendStore &storeOf(Core::Private &d) {
    if (!d.friendStore) d.friendStore = std::make_shared<FriendStore>();
    return *d.friendStore;
}
} // namespace

// Reads the stored lists once per core, then writes what waited in memory. A later call skips the
// reading and does the writing alone.
void Core::Private::loadFriends() {
    auto &store = storeOf(*this);
    if (!db) return;
    std::list<std::shared_ptr<FriendList>> loaded;
    ++friendsVersion;
    if (!store.loaded) {
        store.loaded = true;
        std::shared_ptr<Core> self = owner ? owner->shared_from_this() : nullptr;
        Statement lists(db, "SELECT id, name, uri, type, subscriptions FROM friend_lists ORDER BY id");
        while (lists && lists.row()) {
            const int64_t id = lists.integer(0);
            const std::string name = lists.text(1);
            // A list added before the start under the same name takes the stored one's place.
            std::shared_ptr<FriendList> list;
            // There is no break, so of several unstored lists with this name the last one is
            // taken. Once it has the row's id, a second stored row of the same name no longer
            // matches it.
            for (const auto &l : store.lists)
                if (!l->d->storageId && l->d->storage && l->d->name == name) list = l;
            const bool fresh = !list;
            if (fresh) {
                list = std::make_shared<FriendList>(self);
                list->d->name = name;
                list->d->uri = lists.text(2);
                list->d->type = static_cast<FriendList::Type>(lists.integer(3));
                list->d->subscriptions = lists.integer(4) != 0;
                list->d->corePrivate = this;
            }
            // With the id set, storeList below updates this row. A list added before the start
            // thus keeps its own URI, type and subscription flag and overwrites the stored ones,
            // while the stored friends are appended after its own.
            list->d->storageId = id;
            Statement friends(db, "SELECT id, vcard, ref_key, starred FROM friends WHERE list_id = ?1 ORDER BY id");
            friends.bind(1, id);
            while (friends && friends.row()) {
                auto vcard = Vcard::parse(friends.text(1));
                if (!vcard) {
                    log::warning("Friends: a stored contact card is unreadable and was skipped");
                    continue;
                }
                auto f = std::make_shared<Friend>(self, vcard);
                f->d->storageId = friends.integer(0);
                f->d->refKey = friends.text(2);
                f->d->starred = friends.integer(3) != 0;
                // Linked by hand and not through addFriend, which would write the friend back and
                // tell listeners of a new contact.
                f->d->list = list;
                list->d->friends.push_back(f);
                joinIndex(*list, f);
            }
            if (list->d->type == FriendList::Type::CardDAV) loadDavState(db, *list);
            if (fresh) {
                store.lists.push_back(list);
                loaded.push_back(list);
            }
        }
    }
    // What was added or changed while the database was closed.
    for (const auto &list : store.lists) {
        // Lists with storage on have their row written in any case; a friend is written when it
        // has no row or is dirty.
        if (!list->d->storage) continue;
        storeList(*list);
        for (const auto &f : list->d->friends)
            if (!f->d->storageId || f->d->dirty) storeFriend(f);
    }
    // Told last, when the lists are filled and in the store. Those added before the start are not
    // among them: addFriendList has announced them.
    for (const auto &list : loaded)
        notify([list](CoreListener &l, const std::shared_ptr<Core> &core) { l.onFriendListCreated(core, list); });
}

std::shared_ptr<Friend> Core::createFriend() { return std::make_shared<Friend>(weak_from_this()); }

std::shared_ptr<Friend> Core::createFriendFromVcard(const std::shared_ptr<Vcard> &vcard) {
    if (!vcard) return nullptr;
    return std::make_shared<Friend>(weak_from_this(), vcard->clone());
}

std::shared_ptr<FriendList> Core::createFriendList() { return std::make_shared<FriendList>(weak_from_this()); }

void Core::addFriendList(const std::shared_ptr<FriendList> &list) {
    // A list made for another core, or whose core is gone, is refused.
    if (!list || list->d->core.lock().get() != this) return;
    auto &store = storeOf(*d);
    if (std::find(store.lists.begin(), store.lists.end(), list) != store.lists.end()) return;
    // Set before friendsChanged and storeList, which both reach the core through it. Friends put
    // in the list beforehand get their rows now.
    list->d->corePrivate = d.get();
    store.lists.push_back(list);
    friendsChanged(*list);
    if (storeList(*list))
        for (const auto &f : list->d->friends)
            storeFriend(f);
    d->notify([list](CoreListener &l, const std::shared_ptr<Core> &core) { l.onFriendListCreated(core, list); });
}

void Core::removeFriendList(const std::shared_ptr<FriendList> &list) {
    if (!list) return;
    auto &store = storeOf(*d);
    auto it = std::find(store.lists.begin(), store.lists.end(), list);
    if (it == store.lists.end()) return;
    // The rows are deleted and the version is raised while corePrivate is still set; once it is
    // null, neither call would have an effect. The friends stay in the list object.
    unstoreList(*list);
    friendsChanged(*list);
    list->d->corePrivate = nullptr;
    store.lists.erase(it);
    d->notify([list](CoreListener &l, const std::shared_ptr<Core> &core) { l.onFriendListRemoved(core, list); });
}

std::list<std::shared_ptr<FriendList>> Core::getFriendsLists() const { return storeOf(*d).lists; }

std::shared_ptr<FriendList> Core::getFriendListByName(const std::string &name) const {
    for (const auto &l : storeOf(*d).lists)
        if (l->d->name == name) return l;
    return nullptr;
}

std::shared_ptr<FriendList> Core::getDefaultFriendList() {
    auto &store = storeOf(*d);
    if (store.lists.empty()) {
        auto list = createFriendList();
        // Named before it is added: here storeList finds no database, then addFriendList stores
        // and announces the list under this name.
        list->setDisplayName("default");
        addFriendList(list);
    }
    return store.lists.front();
}

// The lists are asked in the store's order, so for an address found in two of them the friend from
// the earlier list wins.
std::shared_ptr<Friend> Core::findFriend(const std::shared_ptr<const Address> &address) const {
    for (const auto &l : storeOf(*d).lists)
        if (auto f = l->findFriendByAddress(address)) return f;
    return nullptr;
}

std::shared_ptr<Friend> Core::findFriendByPhoneNumber(const std::string &phoneNumber) const {
    for (const auto &l : storeOf(*d).lists)
        if (auto f = l->findFriendByPhoneNumber(phoneNumber)) return f;
    return nullptr;
}

std::shared_ptr<MagicSearch> Core::createMagicSearch() {
    return std::make_shared<MagicSearch>(weak_from_this(), static_cast<void *>(d.get()));
}

} // namespace talvio
