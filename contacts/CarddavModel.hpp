#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/friend_list.hh"

#include <QObject>
#include <QString>
#include <memory>

namespace talvio {
class AuthInfo;
} // namespace talvio

// The SIP-core-thread side of one CardDAV address book: a CardDAV friend list of the SIP core and the credentials
// for its server. save() writes them and starts a synchronisation, which it follows until it ends.
class CarddavModel : public Listener<talvio::FriendList, talvio::FriendListListener>,
                     public talvio::FriendListListener,
                     public AbstractObject {
    Q_OBJECT
public:
    static std::shared_ptr<CarddavModel> create(const std::shared_ptr<talvio::FriendList> &list,
                                                QObject *parent = nullptr);
    CarddavModel(const std::shared_ptr<talvio::FriendList> &list, QObject *parent = nullptr);
    ~CarddavModel() override;

    // A user name given keeps the credentials, with or without a realm, under the book's address (which no SIP
    // account's look-up takes; the book's own former credentials are replaced, no other) and records them as the
    // book's own, the only ones its synchronisation sends; the list is created on the first save (and put back in the
    // core after a remove), then synchronised. A user name or password with a plain http address of another machine
    // is refused: saved(false, why) and nothing stored.
    void save(std::string displayName, std::string uri, std::string username, std::string password, std::string realm,
              bool storeNewFriendsInIt);
    // Takes the list out of the SIP core with its own credentials (those it was saved with, in this run or an earlier
    // one), once they are out of the configuration file: a file that cannot be written keeps the book and says so.
    // Their passwords then leave the secret store (one that the store held and cannot delete is told on the main
    // window). Other credentials kept for its server stay.
    void remove();
    // The password of a book's credentials is kept in the desktop's secret store, one entry per book address and
    // user name (passwordKey), like the program's other secrets: once the store holds it, the SIP core keeps it in
    // memory only and writes neither it nor its digest to its configuration; until then, and without a secret store
    // (which is logged), the configuration keeps the credential as the SIP core keeps any (without a realm the
    // password, with one its digest alone). SIP-core thread, once the core has started: a book's password that the
    // configuration still holds (an earlier version's) moves into the secret store and leaves the file once stored;
    // the others are read from the secret store into the books' credentials, so that a book synchronises with a
    // server asking for Basic authentication as with one asking for Digest. A SIP account's credentials, and any
    // other that no book's record names, are left as they are.
    static void keepPasswordsInSecretStore();
    // "carddav/<book address> <user name>": the credential's domain is its book's address.
    static QString passwordKey(const talvio::AuthInfo &credential);
    bool isListForNewFriends() const;
    std::shared_ptr<talvio::FriendList> getFriendList() const { return mFriendList; }

    void onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &friendList,
                             talvio::FriendList::SyncStatus status, const std::string &message) override;

Q_SIGNALS:
    void saved(bool success, QString message);
    void removed();
    void syncStarted();

private:
    std::shared_ptr<talvio::FriendList> mFriendList;
    bool mStoreNewFriendsInIt = false;
    std::shared_ptr<talvio::AuthInfo> mCreatedAuthInfo;

    DECLARE_ABSTRACT_OBJECT
};
