#pragma once

#include "bridge/AbstractObject.hpp"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace talvio {
class Address;
class Friend;
class FriendList;
} // namespace talvio

// Process-wide cache of the contacts found (or not found) for SIP address
// texts. Used on the SIP-core thread only.
class FriendsManager : public QObject, public AbstractObject {
    Q_OBJECT

public:
    static std::shared_ptr<FriendsManager> getInstance();

    explicit FriendsManager(QObject *parent = nullptr);
    ~FriendsManager() override;

    // The unknown friends and the other addresses are keyed by address URI texts (Address::asStringUriOnly),
    // compared case-sensitively. The known friends are keyed as the core's lookup (Core::findFriend) matches an
    // address: its user, its domain in any letter case and its port (the default one when it names none), whatever
    // its parameters; an address text given here is read as an address first.
    bool isInKnownFriends(const QString &address) const;
    bool isInUnknownFriends(const QString &address) const;
    bool isInOtherAddresses(const QString &address) const;
    void appendOtherAddress(const QString &address);
    void removeOtherAddress(const QString &address);

    // Friends of the core's lists, by address; empty when absent.
    std::shared_ptr<talvio::Friend> getKnownFriend(const std::shared_ptr<const talvio::Address> &address) const;
    void appendKnownFriend(const std::shared_ptr<const talvio::Address> &address,
                           const std::shared_ptr<talvio::Friend> &f);
    void removeKnownFriend(const QString &address);
    // The key of the known friends for an address (empty for none).
    static QString knownFriendKey(const std::shared_ptr<const talvio::Address> &address);
    // Friends found by directory searches, by address; empty when absent.
    std::shared_ptr<talvio::Friend> getUnknownFriendAtKey(const QString &key) const;
    void appendUnknownFriend(const std::shared_ptr<const talvio::Address> &address,
                             const std::shared_ptr<talvio::Friend> &f);
    void removeUnknownFriend(const QString &key);
    // A contact that a search found: kept among the unknown friends, and its address no longer among the others.
    void onFriendFoundBySearch(const std::shared_ptr<const talvio::Address> &address,
                               const std::shared_ptr<talvio::Friend> &f);

    // Every friend of a list the core made or removed at once (CoreModel::friendsCreated, friendsRemoved): as
    // forgetFriend of each of them, in one pass over the maps; a made list's friends also take their addresses out of
    // the others.
    void forgetFriendsOf(const std::shared_ptr<talvio::FriendList> &list, bool includingKnown);

    // Takes the contact object out of the unknown friends (and, when includingKnown, the known friends) under every
    // key that holds it, and its main address out of the other addresses. Run when the core announces that a
    // contact was created (known friends kept), changed or removed.
    void forgetFriend(const std::shared_ptr<talvio::Friend> &f, bool includingKnown);

    // Empties the known-friends map, the unknown-friends map and the list of
    // other addresses.
    void clearMaps();

    // Entries kept at most in each of the three: the unknown friends and the other addresses, both fed by remote
    // parties, and the known friends, one for each address a contact was looked up by. The oldest go first.
    static constexpr int MaxPeerEntries = 2000;

protected:
    QVariantMap mKnownFriends;
    QStringList mKnownOrder; // keys of mKnownFriends, oldest first
    QVariantMap mUnknownFriends;
    QStringList mUnknownOrder; // keys of mUnknownFriends, oldest first
    // The other addresses, and the order they came in (oldest first; one removed stays there until its turn to go).
    QSet<QString> mOtherAddresses;
    QStringList mOtherOrder;

private:
    // The keys each friend is cached under, in the known and the unknown friends: a contact forgotten leaves by its
    // keys, where every announcement of a contact walked both caches.
    using KeysOf = QHash<const talvio::Friend *, QStringList>;
    static void insertEntry(QVariantMap &map, KeysOf &keysOf, const QString &key,
                            const std::shared_ptr<talvio::Friend> &f);
    static void eraseEntry(QVariantMap &map, KeysOf &keysOf, const QString &key);
    static void forgetEntries(QVariantMap &map, QStringList &order, KeysOf &keysOf,
                              const std::shared_ptr<talvio::Friend> &f);
    KeysOf mKnownKeysOf;
    KeysOf mUnknownKeysOf;

    static std::shared_ptr<FriendsManager> gFriendsManager;

    DECLARE_ABSTRACT_OBJECT
};
