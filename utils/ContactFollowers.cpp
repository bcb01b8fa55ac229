/*
 * Routes each contact announcement of the SIP core to the followers of that contact's addresses,
 * through an index from address key to followers. follow() and setKey() keep the follower table
 * and the index in step, and forget() takes a follower out of both. onContact() gathers the
 * matching handlers under the lock and runs them once it is released. The shared instance is bound
 * to one core model and is replaced when another one runs.
 */
#include "utils/ContactFollowers.hpp"

#include "sipcore/CoreModel.hpp"

#include "talvio/address.hh"
#include "talvio/friend.hh"

#include <QMutexLocker>
#include <algorithm>
#include <unordered_set>

namespace {
// Guards only the choice of the shared instance; the tables of an instance have their own lock,
// mMutex.
QMutex gInstanceMutex;
std::shared_ptr<ContactFollowers> gInstance;
} // namespace

std::shared_ptr<ContactFollowers> ContactFollowers::get() {
    auto model = CoreModel::getInstance();
    QMutexLocker locker(&gInstanceMutex);
    // With no core model the last instance is returned as it is, which is null if none was ever
    // made.
    if (!model) return gInstance;
    // A new SIP core model (a test's) gets a follower of its own announcements.
    if (!gInstance || gInstance->mModel.lock() != model) gInstance = std::make_shared<ContactFollowers>(model);
    return gInstance;
}

ContactFollowers::ContactFollowers(const std::shared_ptr<CoreModel> &model) : mModel(model) {
    moveToThread(model->thread());
    auto *core = model.get();
    // Direct connections: the handlers run inside the announcement, before the emitting call
    // returns.
    connect(
            core, &CoreModel::friendCreated, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { onContact(f, true, false); }, Qt::DirectConnection);
    connect(
            core, &CoreModel::friendUpdated, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { onContact(f, false, false); }, Qt::DirectConnection);
    connect(
            core, &CoreModel::friendRemoved, this,
            [this](const std::shared_ptr<talvio::Friend> &f) { onContact(f, false, true); }, Qt::DirectConnection);
}

// An empty key is stored without a bucket, so the follower stays in the table but hears nothing
// until setKey() gives it a key.
void ContactFollowers::index(const QObject *follower, Follower &entry, const std::string &key) {
    entry.key = key;
    if (!key.empty()) mByKey[key].push_back(follower);
}

void ContactFollowers::unindex(const QObject *follower, Follower &entry) {
    if (entry.key.empty()) return;
    auto bucket = mByKey.find(entry.key);
    if (bucket != mByKey.end()) {
        auto &followers = bucket->second;
        followers.erase(std::remove(followers.begin(), followers.end(), follower), followers.end());
        // Emptied buckets go, so the index does not grow with keys that nobody follows.
        if (followers.empty()) mByKey.erase(bucket);
    }
    entry.key.clear();
}

void ContactFollowers::follow(const QSharedPointer<QObject> &follower, const std::string &key, bool contactsMade,
                              Handler handler) {
    if (!follower || !handler) return;
    QMutexLocker locker(&mMutex);
    auto &entry = mFollowers[follower.get()];
    // Following again replaces the earlier entry: its old key must leave the index first, or the
    // follower would stay listed under it.
    unindex(follower.get(), entry);
    entry.object = follower;
    entry.contactsMade = contactsMade;
    entry.handler = std::move(handler);
    index(follower.get(), entry, key);
}

void ContactFollowers::setKey(const QObject *follower, const std::string &key) {
    QMutexLocker locker(&mMutex);
    auto it = mFollowers.find(follower);
    if (it == mFollowers.end()) return;
    unindex(follower, it->second);
    index(follower, it->second, key);
}

// The pointer serves only as a look-up key and is not dereferenced, so a follower may pass itself
// from its destructor.
void ContactFollowers::forget(const QObject *follower) {
    QMutexLocker locker(&mMutex);
    auto it = mFollowers.find(follower);
    if (it == mFollowers.end()) return;
    unindex(follower, it->second);
    mFollowers.erase(it);
}

size_t ContactFollowers::size() {
    QMutexLocker locker(&mMutex);
    return mFollowers.size();
}

void ContactFollowers::onContact(const std::shared_ptr<talvio::Friend> &contact, bool made, bool removed) {
    if (!contact) return;
    // The followers to tell, each once, held alive until told.
    std::vector<std::pair<QSharedPointer<QObject>, Handler>> told;
    {
        // The lock ends with this block, before the handlers run: a handler may then call setKey()
        // or forget() without blocking on this non-recursive mutex.
        QMutexLocker locker(&mMutex);
        std::unordered_set<const QObject *> taken;
        for (const auto &address : contact->getAddresses()) {
            if (!address) continue;
            auto bucket = mByKey.find(address->weakKey());
            if (bucket == mByKey.end()) continue;
            for (const auto *follower : bucket->second) {
                auto entry = mFollowers.find(follower);
                if (entry == mFollowers.end() || (made && !entry->second.contactsMade)) continue;
                // Two addresses of a contact can share one weak key and lead to the same bucket
                // twice; the set lets the follower in once.
                if (!taken.insert(follower).second) continue;
                // One going is not told: its destructor takes it out.
                if (auto strong = entry->second.object.toStrongRef()) told.emplace_back(strong, entry->second.handler);
            }
        }
    }
    for (const auto &[follower, handler] : told)
        handler(contact, removed);
}
