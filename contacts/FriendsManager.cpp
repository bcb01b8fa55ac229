/*
 * Answers whether an address text was already looked up, from two maps and a list held by one
 * shared instance. Texts are compared exactly, so two spellings of one address count as two
 * entries.
 */
#include "contacts/FriendsManager.hpp"

DEFINE_ABSTRACT_OBJECT(FriendsManager)

std::shared_ptr<FriendsManager> FriendsManager::gFriendsManager;

std::shared_ptr<FriendsManager> FriendsManager::getInstance() {
    // Made at the first call and without a lock, which holds only while callers stay on one
    // thread.
    if (!gFriendsManager) gFriendsManager = std::make_shared<FriendsManager>(nullptr);
    return gFriendsManager;
}

FriendsManager::FriendsManager(QObject *parent) : QObject(parent) {}

FriendsManager::~FriendsManager() = default;

bool FriendsManager::isInKnownFriends(const QString &address) const { return mKnownFriends.contains(address); }

bool FriendsManager::isInUnknownFriends(const QString &address) const { return mUnknownFriends.contains(address); }

bool FriendsManager::isInOtherAddresses(const QString &address) const { return mOtherAddresses.contains(address); }

void FriendsManager::appendOtherAddress(const QString &address) {
    if (!mOtherAddresses.contains(address)) mOtherAddresses.append(address);
}

void FriendsManager::clearMaps() {
    mKnownFriends.clear();
    mUnknownFriends.clear();
    mOtherAddresses.clear();
}
