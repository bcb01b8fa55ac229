#pragma once

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CoreModel;
namespace talvio {
class Friend;
} // namespace talvio

// The contacts that name the conversations and the participants, and those of the pages' look-ups by address (an
// avatar's picture, a row's contact), followed for all of them at once: the SIP core's announcements of a contact
// made, changed or removed reach only the followers of that contact's addresses, found by an index of their
// addresses' keys. Five hundred conversations (and their participants) that each heard every announcement made a
// synchronisation of thousands of contacts keep the SIP core busy for seconds.
// The index is read and changed on the SIP-core thread; a follower leaves it as it goes, from any thread.
class ContactFollowers : public QObject {
public:
    // Told on the SIP-core thread of a contact of its address, made or changed (removed: false) or removed.
    using Handler = std::function<void(const std::shared_ptr<talvio::Friend> &contact, bool removed)>;

    // The one that follows the running SIP core's announcements: made on first use (SIP-core thread).
    static std::shared_ptr<ContactFollowers> get();

    // SIP-core thread: the follower hears of the contacts of the address of the key (weakKey(); none when empty),
    // while it lives; of the contacts made only when asked. The handler is called with the follower held alive.
    void follow(const QSharedPointer<QObject> &follower, const std::string &key, bool contactsMade, Handler handler);
    // SIP-core thread: the follower's address is another one from now on.
    void setKey(const QObject *follower, const std::string &key);
    // Any thread: the follower goes.
    void forget(const QObject *follower);

    // The followers (for the tests).
    size_t size();

    explicit ContactFollowers(const std::shared_ptr<CoreModel> &model);

private:
    struct Follower {
        QWeakPointer<QObject> object;
        std::string key;
        bool contactsMade = false;
        Handler handler;
    };

    void onContact(const std::shared_ptr<talvio::Friend> &contact, bool made, bool removed);
    // Under the lock.
    void index(const QObject *follower, Follower &entry, const std::string &key);
    void unindex(const QObject *follower, Follower &entry);

    QMutex mMutex;
    std::weak_ptr<CoreModel> mModel;
    std::unordered_map<const QObject *, Follower> mFollowers;
    std::unordered_map<std::string, std::vector<const QObject *>> mByKey;
};
