#include "calls/CallHistoryContacts.hpp"

#include "bridge/Thread.hpp"
#include "calls/CallHistoryCore.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/address.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"

#include <QMutexLocker>
#include <algorithm>

namespace {
QMutex gInstanceMutex;
std::shared_ptr<CallHistoryContacts> gInstance;
} // namespace

std::shared_ptr<CallHistoryContacts> CallHistoryContacts::get() {
    auto model = CoreModel::getInstance();
    QMutexLocker locker(&gInstanceMutex);
    if (!model) return gInstance;
    // A new SIP core model (a test's) gets a follower of its own announcements.
    if (!gInstance || gInstance->mModel.lock() != model) gInstance = std::make_shared<CallHistoryContacts>(model);
    return gInstance;
}

CallHistoryContacts::CallHistoryContacts(const std::shared_ptr<CoreModel> &model) : mModel(model) {
    moveToThread(model->thread());
    auto *core = model.get();
    connect(
            core, &CoreModel::friendCreated, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { onContactChanged(f, true); }, Qt::DirectConnection);
    connect(
            core, &CoreModel::friendUpdated, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { onContactChanged(f, false); }, Qt::DirectConnection);
    connect(
            core, &CoreModel::friendRemoved, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { onContactRemoved(f); }, Qt::DirectConnection);
    connect(
            core, &CoreModel::friendsCreated, this,
            [this](const std::shared_ptr<talvio::FriendList> &list) { onListMade(list); }, Qt::DirectConnection);
    connect(
            core, &CoreModel::friendsRemoved, this,
            [this](const std::shared_ptr<talvio::FriendList> &list) { onListRemoved(list); }, Qt::DirectConnection);
}

void CallHistoryContacts::erase(std::vector<CallHistoryCore *> &entries, CallHistoryCore *entry) {
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
}

void CallHistoryContacts::follow(const QSharedPointer<CallHistoryCore> &entry,
                                 const std::shared_ptr<const talvio::Address> &address, bool byNumber,
                                 bool contactsMade) {
    if (!entry) return;
    QMutexLocker locker(&mMutex);
    auto &follower = mFollowers[entry.get()];
    follower.entry = entry;
    follower.contactsMade = contactsMade;
    // An entry of no readable address hears only of the contact it is named after.
    if (!address) return;
    follower.key = address->weakKey();
    auto &bucket = mByAddress[follower.key];
    if (!bucket.address) bucket.address = address;
    bucket.entries.push_back(entry.get());
    if (byNumber) follower.number = talvio::normalizePhoneNumber(address->getUsername());
    if (!follower.number.empty()) mByNumber[follower.number].push_back(entry.get());
}

void CallHistoryContacts::unname(CallHistoryCore *entry, Follower &follower) {
    if (follower.namedKey) {
        auto named = mByContact.find(follower.namedKey);
        if (named != mByContact.end()) {
            erase(named->second, entry);
            if (named->second.empty()) mByContact.erase(named);
        }
    }
    follower.namedAfter.reset();
    follower.namedKey = nullptr;
}

void CallHistoryContacts::setNamedAfter(CallHistoryCore *entry, const std::shared_ptr<talvio::Friend> &contact) {
    QMutexLocker locker(&mMutex);
    auto it = mFollowers.find(entry);
    if (it == mFollowers.end()) return;
    auto &follower = it->second;
    if (contact && follower.namedKey == contact.get() && follower.namedAfter.lock() == contact) return;
    unname(entry, follower);
    // An entry that lost its contact hears of the contacts made from now on: one of them may name it.
    if (!contact) {
        follower.contactsMade = true;
        return;
    }
    follower.namedAfter = contact;
    follower.namedKey = contact.get();
    mByContact[contact.get()].push_back(entry);
}

void CallHistoryContacts::forget(CallHistoryCore *entry) {
    QMutexLocker locker(&mMutex);
    auto it = mFollowers.find(entry);
    if (it == mFollowers.end()) return;
    auto &follower = it->second;
    if (!follower.key.empty()) {
        auto bucket = mByAddress.find(follower.key);
        if (bucket != mByAddress.end()) {
            erase(bucket->second.entries, entry);
            if (bucket->second.entries.empty()) mByAddress.erase(bucket);
        }
    }
    if (!follower.number.empty()) {
        auto bucket = mByNumber.find(follower.number);
        if (bucket != mByNumber.end()) {
            erase(bucket->second, entry);
            if (bucket->second.empty()) mByNumber.erase(bucket);
        }
    }
    unname(entry, follower);
    mFollowers.erase(it);
}

size_t CallHistoryContacts::size() {
    QMutexLocker locker(&mMutex);
    return mFollowers.size();
}

void CallHistoryContacts::take(CallHistoryCore *entry, const std::shared_ptr<talvio::Friend> &contact, bool madeOnly,
                               Handling &out) {
    auto follower = mFollowers.find(entry);
    if (follower == mFollowers.end() || (madeOnly && !follower->second.contactsMade)) return;
    if (out.taken.count(entry)) return;
    auto strong = follower->second.entry.toStrongRef();
    if (!strong) return; // going: its destructor takes it out
    out.taken.insert(entry);
    out.entries.emplace_back(strong, contact);
}

void CallHistoryContacts::collect(const std::shared_ptr<talvio::Friend> &contact, bool madeOnly, bool namedToo,
                                  Handling &out) {
    for (const auto &address : contact->getAddresses()) {
        if (!address) continue;
        auto bucket = mByAddress.find(address->weakKey());
        if (bucket == mByAddress.end()) continue;
        for (auto *entry : bucket->second.entries)
            take(entry, contact, madeOnly, out);
    }
    for (const auto &number : contact->getPhoneNumbers()) {
        auto bucket = mByNumber.find(talvio::normalizePhoneNumber(number));
        if (bucket == mByNumber.end()) continue;
        for (auto *entry : bucket->second)
            take(entry, contact, madeOnly, out);
    }
    if (!namedToo) return;
    auto named = mByContact.find(contact.get());
    if (named != mByContact.end())
        for (auto *entry : named->second)
            take(entry, contact, false, out);
}

void CallHistoryContacts::onContactChanged(const std::shared_ptr<talvio::Friend> &contact, bool made) {
    if (!contact) return;
    Handling handling;
    {
        QMutexLocker locker(&mMutex);
        collect(contact, made, false, handling);
    }
    for (const auto &[entry, f] : handling.entries)
        entry->onContactChanged(f);
}

void CallHistoryContacts::onContactRemoved(const std::shared_ptr<talvio::Friend> &contact) {
    if (!contact) return;
    Handling handling;
    {
        QMutexLocker locker(&mMutex);
        collect(contact, false, true, handling);
    }
    for (const auto &[entry, f] : handling.entries)
        entry->onRemoved(f);
}

// Every address and number of the history looked up once in the list's own indexes: as many look-ups as addresses
// and numbers, whatever the size of the list. Of two friends of the list with one address, the entries take the one
// the look-ups find (the earlier in the list), which a new entry takes too; a friend of the entry's address comes
// before one of its number.
void CallHistoryContacts::collectList(const std::shared_ptr<talvio::FriendList> &list, bool madeOnly, Handling &out) {
    for (const auto &[key, bucket] : mByAddress)
        if (auto contact = list->findFriendByAddress(bucket.address))
            for (auto *entry : bucket.entries)
                take(entry, contact, madeOnly, out);
    for (const auto &[number, entries] : mByNumber)
        if (auto contact = list->findFriendByPhoneNumber(number))
            for (auto *entry : entries)
                take(entry, contact, madeOnly, out);
}

void CallHistoryContacts::onListMade(const std::shared_ptr<talvio::FriendList> &list) {
    Thread::mustBeInTalvioThread(QStringLiteral("CallHistoryContacts::onListMade"));
    if (!list) return;
    Handling handling;
    {
        QMutexLocker locker(&mMutex);
        collectList(list, true, handling);
    }
    for (const auto &[entry, f] : handling.entries)
        entry->onContactChanged(f);
}

void CallHistoryContacts::onListRemoved(const std::shared_ptr<talvio::FriendList> &list) {
    Thread::mustBeInTalvioThread(QStringLiteral("CallHistoryContacts::onListRemoved"));
    if (!list) return;
    Handling handling;
    {
        QMutexLocker locker(&mMutex);
        // The entries named after a friend of the list, then those of an address or number a friend of the list has.
        for (const auto &[entry, follower] : mFollowers) {
            auto named = follower.namedAfter.lock();
            if (named && named->getFriendList() == list) take(entry, named, false, handling);
        }
        collectList(list, false, handling);
    }
    for (const auto &[entry, f] : handling.entries)
        entry->onRemoved(f);
}
