#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace talvio {
class Address;
class Friend;
} // namespace talvio

// Process-wide cache of the contacts found (or not found) for SIP address
// texts. Used on the SIP-core thread only.
class FriendsManager : public QObject, public AbstractObject {
    Q_OBJECT

public:
    static std::shared_ptr<FriendsManager> getInstance();

    explicit FriendsManager(QObject *parent = nullptr);
    ~FriendsManager() override;

    // Keys are address URI texts (Address::asStringUriOnly), compared case-sensitively.
    bool isInKnownFriends(const QString &address) const;
    bool isInUnknownFriends(const QString &address) const;
    bool isInOtherAddresses(const QString &address) const;
    void appendOtherAddress(const QString &address);
    void removeOtherAddress(const QString &address);

    // Friends of the core's lists, by address; empty when absent.
    std::shared_ptr<talvio::Friend> getKnownFriendAtKey(const QString &key) const;
    void appendKnownFriend(const std::shared_ptr<const talvio::Address> &address,
                           const std::shared_ptr<talvio::Friend> &f);
    void removeKnownFriend(const QString &key);
    // Friends found by directory searches, by address; empty when absent.
    std::shared_ptr<talvio::Friend> getUnknownFriendAtKey(const QString &key) const;
    void appendUnknownFriend(const std::shared_ptr<const talvio::Address> &address,
                             const std::shared_ptr<talvio::Friend> &f);
    void removeUnknownFriend(const QString &key);
    // A contact that a search found: kept among the unknown friends, and its address no longer among the others.
    void onFriendFoundBySearch(const std::shared_ptr<const talvio::Address> &address,
                               const std::shared_ptr<talvio::Friend> &f);

    // Takes the contact object out of the unknown friends (and, when includingKnown, the known friends) under every
    // key that holds it, and its main address out of the other addresses. Run when the core announces that a
    // contact was created (known friends kept), changed or removed.
    void forgetFriend(const std::shared_ptr<talvio::Friend> &f, bool includingKnown);

    // Empties the known-friends map, the unknown-friends map and the list of
    // other addresses.
    void clearMaps();

    // Entries kept at most in the unknown friends and in the other addresses, both fed by remote parties.
    static constexpr int MaxPeerEntries = 2000;

protected:
    QVariantMap mKnownFriends;
    QVariantMap mUnknownFriends;
    QStringList mUnknownOrder; // keys of mUnknownFriends, oldest first
    QStringList mOtherAddresses;

private:
    static std::shared_ptr<FriendsManager> gFriendsManager;

    DECLARE_ABSTRACT_OBJECT
};
