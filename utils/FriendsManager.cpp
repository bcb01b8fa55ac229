/*
 * Remembers what look-ups of peer addresses gave, in three bounded caches: known contacts, unknown
 * contacts, and addresses for which nothing was found. Each contact map has a list of its keys,
 * oldest first, for eviction, and a reverse index from contact to keys for removal; the three must
 * change together. Signals of the core model drop entries as contacts come, change or go. Known
 * contacts are keyed by a normalised address, unknown ones by the plain URI text, so a key of one
 * map does not fit the other.
 */
#include "utils/FriendsManager.hpp"

#include "sipcore/CoreModel.hpp"
#include "talvio/address.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "utils/Utils.hpp"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(FriendsManager)

std::shared_ptr<FriendsManager> FriendsManager::gFriendsManager;

// The first call makes the instance without a parent, which lets the constructor move it to the
// core model's thread.
std::shared_ptr<FriendsManager> FriendsManager::getInstance() {
    if (!gFriendsManager) gFriendsManager = std::make_shared<FriendsManager>(nullptr);
    return gFriendsManager;
}

FriendsManager::FriendsManager(QObject *parent) : QObject(parent) {
    // The cache lives with the SIP core and follows its contact announcements.
    auto coreModel = CoreModel::getInstance();
    // The connections are made only here: an instance made without a core model still caches, but
    // no contact announcement reaches it.
    if (!coreModel) return;
    // Qt cannot move an object that has a parent to another thread, so only a parentless one is
    // moved.
    if (!parent) moveToThread(coreModel->thread());
    // The flag says whether known entries go too: a removal or a change makes them stale, while a
    // creation clears only the unknown entries and the address noted as having no contact.
    connect(coreModel.get(), &CoreModel::friendRemoved, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { forgetFriend(f, true); });
    connect(coreModel.get(), &CoreModel::friendCreated, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { forgetFriend(f, false); });
    connect(coreModel.get(), &CoreModel::friendUpdated, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { forgetFriend(f, true); });
    connect(coreModel.get(), &CoreModel::friendsCreated, this,
            [this](const std::shared_ptr<talvio::FriendList> &list) { forgetFriendsOf(list, false); });
    connect(coreModel.get(), &CoreModel::friendsRemoved, this,
            [this](const std::shared_ptr<talvio::FriendList> &list) { forgetFriendsOf(list, true); });
    connect(coreModel.get(), &CoreModel::friendsReset, this, &FriendsManager::clearMaps);
    connect(coreModel.get(), &CoreModel::friendFoundBySearch, this, &FriendsManager::onFriendFoundBySearch);
}

FriendsManager::~FriendsManager() { clearMaps(); }

// The key must not be in the map yet: a second insert would list it twice in keysOf. The contact's
// raw pointer can serve as a key there because the map's shared pointer keeps the contact alive.
void FriendsManager::insertEntry(QVariantMap &map, KeysOf &keysOf, const QString &key,
                                 const std::shared_ptr<talvio::Friend> &f) {
    map.insert(key, QVariant::fromValue(f));
    keysOf[f.get()].append(key);
}

void FriendsManager::eraseEntry(QVariantMap &map, KeysOf &keysOf, const QString &key) {
    auto it = map.find(key);
    if (it == map.end()) return;
    // Copied before the erase, which may drop the last other reference, so that the pointer stays
    // valid for the look-up in keysOf. The order list is left to the caller.
    const auto f = it.value().value<std::shared_ptr<talvio::Friend>>();
    map.erase(it);
    auto keys = keysOf.find(f.get());
    if (keys == keysOf.end()) return;
    keys->removeOne(key);
    // An empty list must not stay behind: a later contact allocated at the same memory address
    // would find it.
    if (keys->isEmpty()) keysOf.erase(keys);
}

// Every entry that holds this very contact object (not an equal one), found by its keys.
void FriendsManager::forgetEntries(QVariantMap &map, QStringList &order, KeysOf &keysOf,
                                   const std::shared_ptr<talvio::Friend> &f) {
    // take() empties the reverse index for this contact in one step; a contact cached under three
    // keys then loses three map entries and three places in the order.
    for (const QString &key : keysOf.take(f.get())) {
        map.remove(key);
        order.removeOne(key);
    }
}

void FriendsManager::forgetFriend(const std::shared_ptr<talvio::Friend> &f, bool includingKnown) {
    if (!f) return;
    // A contact cached under several addresses leaves under all of them: a removed contact must not be found
    // again through a second key.
    if (includingKnown) forgetEntries(mKnownFriends, mKnownOrder, mKnownKeysOf, f);
    forgetEntries(mUnknownFriends, mUnknownOrder, mUnknownKeysOf, f);
    if (auto address = f->getAddress()) removeOtherAddress(QString::fromStdString(address->asStringUriOnly()));
}

void FriendsManager::forgetFriendsOf(const std::shared_ptr<talvio::FriendList> &list, bool includingKnown) {
    if (!list) return;
    auto inList = [&list](const QVariant &value) {
        auto f = value.value<std::shared_ptr<talvio::Friend>>();
        return f && f->getFriendList() == list;
    };
    auto removeListed = [&inList](QVariantMap &map, QStringList &order, KeysOf &keysOf) {
        // The keys are collected first, because eraseEntry() changes the map and would invalidate
        // the iterator.
        QStringList listed;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (inList(it.value())) listed.append(it.key());
        for (const QString &key : listed)
            eraseEntry(map, keysOf, key);
        // One pass drops all the keys that left the map, instead of one search of the order per
        // key.
        if (!listed.isEmpty()) order.removeIf([&map](const QString &key) { return !map.contains(key); });
    };
    if (includingKnown) removeListed(mKnownFriends, mKnownOrder, mKnownKeysOf);
    removeListed(mUnknownFriends, mUnknownOrder, mUnknownKeysOf);
    // A removed list cannot bring a contact for an address, so the addresses without one are
    // looked at again only for a new list.
    if (includingKnown) return;
    // An address nothing was found for may now have its contact.
    for (auto it = mOtherAddresses.begin(); it != mOtherAddresses.end();) {
        auto address = talvio::Address::parse(Utils::toCoreString(*it));
        if (address && list->findFriendByAddress(address))
            it = mOtherAddresses.erase(it);
        else
            ++it;
    }
    // The set was pruned directly above, so the order is brought back in step with it.
    mOtherOrder.removeIf([this](const QString &key) { return !mOtherAddresses.contains(key); });
}

bool FriendsManager::isInKnownFriends(const QString &address) const {
    // The text goes through the same normalisation as the stored keys, so another spelling of the
    // domain's case still matches. An address that gives an empty key is not found, since none is
    // stored under it.
    return mKnownFriends.contains(knownFriendKey(talvio::Address::parse(Utils::toCoreString(address))));
}

// Compared as exact text: the caller must pass the URI form that keyOf() produces.
bool FriendsManager::isInUnknownFriends(const QString &address) const { return mUnknownFriends.contains(address); }

bool FriendsManager::isInOtherAddresses(const QString &address) const { return mOtherAddresses.contains(address); }

void FriendsManager::appendOtherAddress(const QString &address) {
    if (mOtherAddresses.contains(address)) {
        qDebug() << "friend is already in other addresses, return";
        return;
    }
    // Any caller's address lands here: the oldest go first beyond the bound (a set, and the order beside it, so that
    // a look-up among thousands of callers is not a walk of them all).
    while (mOtherAddresses.size() >= MaxPeerEntries && !mOtherOrder.isEmpty())
        mOtherAddresses.remove(mOtherOrder.takeFirst());
    // At the bound, the loop has made room for this entry.
    mOtherAddresses.insert(address);
    mOtherOrder.append(address);
}

void FriendsManager::removeOtherAddress(const QString &address) {
    // Rare (a contact made or found for it): the order's walk is paid then only.
    if (mOtherAddresses.remove(address)) mOtherOrder.removeOne(address);
}

namespace {
QString keyOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? QString::fromStdString(address->asStringUriOnly()) : QString();
}
} // namespace

QString FriendsManager::knownFriendKey(const std::shared_ptr<const talvio::Address> &address) {
    // The empty key means "not cacheable": appendKnownFriend() refuses it and look-ups with it
    // find nothing.
    if (!address || address->getDomain().empty()) return {};
    // As Address::weakEqual compares: the user as it is, the domain in lower case, the port or its default.
    const int port = address->getPort() ? address->getPort() : (address->getSecure() ? 5061 : 5060);
    // User bob, domain Host and no port give bob@host:5060, or bob@host:5061 when the address is
    // secure.
    return Utils::fromCoreString(address->getUsername()) + QLatin1Char('@') +
           Utils::fromCoreString(address->getDomain()).toLower() + QLatin1Char(':') + QString::number(port);
}

std::shared_ptr<talvio::Friend>
FriendsManager::getKnownFriend(const std::shared_ptr<const talvio::Address> &address) const {
    // Null when the key is missing, as an empty QVariant converts to a null pointer.
    return mKnownFriends.value(knownFriendKey(address)).value<std::shared_ptr<talvio::Friend>>();
}

void FriendsManager::appendKnownFriend(const std::shared_ptr<const talvio::Address> &address,
                                       const std::shared_ptr<talvio::Friend> &f) {
    const QString key = knownFriendKey(address);
    if (key.isEmpty() || !f) return;
    // The first contact stored for a key stays. To replace it, the old entry must be removed
    // first, as the update signal does.
    if (mKnownFriends.contains(key)) return;
    // Any caller's address that a contact has is looked up here: the oldest go first beyond the bound.
    while (mKnownOrder.size() >= MaxPeerEntries)
        eraseEntry(mKnownFriends, mKnownKeysOf, mKnownOrder.takeFirst());
    // Map and reverse index are filled here and the order just after; leaving out the order would
    // hide the entry from eviction.
    insertEntry(mKnownFriends, mKnownKeysOf, key, f);
    mKnownOrder.append(key);
}

void FriendsManager::removeKnownFriend(const QString &address) {
    const QString key = knownFriendKey(talvio::Address::parse(Utils::toCoreString(address)));
    eraseEntry(mKnownFriends, mKnownKeysOf, key);
    // eraseEntry() does not touch the order. A key left there would later use up an eviction
    // without freeing a place.
    mKnownOrder.removeAll(key);
}

std::shared_ptr<talvio::Friend> FriendsManager::getUnknownFriendAtKey(const QString &key) const {
    return mUnknownFriends.value(key).value<std::shared_ptr<talvio::Friend>>();
}

// An address that now has an answer must leave the set of those without one, or
// isInOtherAddresses() would still report it.
void FriendsManager::onFriendFoundBySearch(const std::shared_ptr<const talvio::Address> &address,
                                           const std::shared_ptr<talvio::Friend> &f) {
    appendUnknownFriend(address, f);
    const QString key = keyOf(address);
    if (isInOtherAddresses(key)) removeOtherAddress(key);
}

void FriendsManager::appendUnknownFriend(const std::shared_ptr<const talvio::Address> &address,
                                         const std::shared_ptr<talvio::Friend> &f) {
    const QString key = keyOf(address);
    if (key.isEmpty() || !f) return;
    // An earlier answer for the address is kept, and keeps its age: a repeated result does not
    // save it from eviction.
    if (mUnknownFriends.contains(key)) return;
    // Directory answers for callers' addresses: the oldest go first beyond the bound.
    while (mUnknownOrder.size() >= MaxPeerEntries)
        eraseEntry(mUnknownFriends, mUnknownKeysOf, mUnknownOrder.takeFirst());
    insertEntry(mUnknownFriends, mUnknownKeysOf, key, f);
    mUnknownOrder.append(key);
}

void FriendsManager::removeUnknownFriend(const QString &key) {
    eraseEntry(mUnknownFriends, mUnknownKeysOf, key);
    mUnknownOrder.removeAll(key);
}

// Maps, orders and reverse indexes are emptied together: the reverse indexes hold raw pointers,
// which could dangle once the maps release the contacts.
void FriendsManager::clearMaps() {
    mKnownFriends.clear();
    mKnownOrder.clear();
    mKnownKeysOf.clear();
    mUnknownFriends.clear();
    mUnknownOrder.clear();
    mUnknownKeysOf.clear();
    mOtherAddresses.clear();
    mOtherOrder.clear();
}
