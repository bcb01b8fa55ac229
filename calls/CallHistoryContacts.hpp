#pragma once

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CallHistoryCore;
class CoreModel;
namespace talvio {
class Address;
class Friend;
class FriendList;
} // namespace talvio

// The contacts that name the call history entries, followed for every entry at once: the SIP core's announcements of
// a contact made, changed or removed (one contact, or a whole list of them) reach only the entries of that contact's
// addresses and phone numbers and those named after it, found by an index of the entries' addresses and one of the
// numbers their addresses' users are. Twenty thousand entries that
// each heard every announcement made a contact list of ten thousand cost two hundred million handlings.
// The index is read and changed on the SIP-core thread; an entry leaves it from its destructor on the GUI thread.
class CallHistoryContacts : public QObject {
public:
    // The one that follows the running SIP core's announcements: made on first use (SIP-core thread).
    static std::shared_ptr<CallHistoryContacts> get();

    // SIP-core thread: the entry follows the contacts of its address (its meeting's, for a meeting) and, byNumber,
    // those with the phone number its address's user is; it hears of the contacts made only when asked (an entry that
    // found its contact when it was made does not).
    void follow(const QSharedPointer<CallHistoryCore> &entry, const std::shared_ptr<const talvio::Address> &address,
                bool byNumber, bool contactsMade);
    // SIP-core thread: the contact the entry is named after from now on (null: none, and it hears of the contacts
    // made).
    void setNamedAfter(CallHistoryCore *entry, const std::shared_ptr<talvio::Friend> &contact);
    // Any thread: the entry goes.
    void forget(CallHistoryCore *entry);

    // The entries followed (for the tests).
    size_t size();

    explicit CallHistoryContacts(const std::shared_ptr<CoreModel> &model);

private:
    struct Follower {
        QWeakPointer<CallHistoryCore> entry;
        // Its address's key in mByAddress, and its number (normalised) in mByNumber, when it has one.
        std::string key, number;
        bool contactsMade = false;
        // The contact it is named after, and its address in memory: the key of mByContact, even once it is gone.
        std::weak_ptr<talvio::Friend> namedAfter;
        const talvio::Friend *namedKey = nullptr;
    };
    struct Bucket {
        std::shared_ptr<const talvio::Address> address;
        std::vector<CallHistoryCore *> entries;
    };
    // The entries to tell, each once, and the contact to tell each.
    struct Handling {
        std::vector<std::pair<QSharedPointer<CallHistoryCore>, std::shared_ptr<talvio::Friend>>> entries;
        std::unordered_set<CallHistoryCore *> taken;
    };

    void onContactChanged(const std::shared_ptr<talvio::Friend> &contact, bool made);
    void onContactRemoved(const std::shared_ptr<talvio::Friend> &contact);
    void onListMade(const std::shared_ptr<talvio::FriendList> &list);
    void onListRemoved(const std::shared_ptr<talvio::FriendList> &list);
    // Under the lock: the entries of the contact's addresses, then of its numbers (and, with namedToo, those named
    // after it).
    void collect(const std::shared_ptr<talvio::Friend> &contact, bool madeOnly, bool namedToo, Handling &out);
    // Under the lock: the entries of the list's friends, by address first, then by number.
    void collectList(const std::shared_ptr<talvio::FriendList> &list, bool madeOnly, Handling &out);
    // Under the lock.
    void take(CallHistoryCore *entry, const std::shared_ptr<talvio::Friend> &contact, bool madeOnly, Handling &out);
    void unname(CallHistoryCore *entry, Follower &follower);
    static void erase(std::vector<CallHistoryCore *> &entries, CallHistoryCore *entry);

    QMutex mMutex;
    std::weak_ptr<CoreModel> mModel;
    std::unordered_map<CallHistoryCore *, Follower> mFollowers;
    std::unordered_map<std::string, Bucket> mByAddress;
    std::unordered_map<std::string, std::vector<CallHistoryCore *>> mByNumber;
    std::unordered_map<const talvio::Friend *, std::vector<CallHistoryCore *>> mByContact;
};
