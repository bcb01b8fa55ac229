#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>

// Process-wide cache of the contacts found (or not found) for SIP address
// texts. Used on the SIP-core thread only.
class FriendsManager : public QObject, public AbstractObject {
    Q_OBJECT

public:
    static std::shared_ptr<FriendsManager> getInstance();

    explicit FriendsManager(QObject *parent = nullptr);
    ~FriendsManager() override;

    bool isInKnownFriends(const QString &address) const;
    bool isInUnknownFriends(const QString &address) const;
    bool isInOtherAddresses(const QString &address) const;
    void appendOtherAddress(const QString &address);

    // Empties the known-friends map, the unknown-friends map and the list of
    // other addresses.
    void clearMaps();

protected:
    QVariantMap mKnownFriends;
    QVariantMap mUnknownFriends;
    QStringList mOtherAddresses;

private:
    static std::shared_ptr<FriendsManager> gFriendsManager;

    DECLARE_ABSTRACT_OBJECT
};
