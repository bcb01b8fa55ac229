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
// for its server. save() writes them and starts a synchronisation, which it follows until it ends; every
// synchronisation of the book is followed for the state its page and the list of books show.
class CarddavModel : public Listener<talvio::FriendList, talvio::FriendListListener>,
                     public talvio::FriendListListener,
                     public AbstractObject {
    Q_OBJECT
public:
    static std::shared_ptr<CarddavModel> create(const std::shared_ptr<talvio::FriendList> &list,
                                                QObject *parent = nullptr);
    CarddavModel(const std::shared_ptr<talvio::FriendList> &list, QObject *parent = nullptr);
    ~CarddavModel() override;

    // What the book's page shows of its credentials: those its synchronisation sends (talvio::cardDavBookCredential),
    // without the password, and whether one is kept (a password, its digest, or one the secret store is still asked
    // for, whose answer storedPasswordRead tells).
    struct Credentials {
        QString username, realm;
        bool passwordKept = false;
    };
    Credentials getCredentials() const;
    // The words the user reads for the book's last synchronisation, empty when it did not fail (or never ran).
    QString getSyncError() const;

    // A user name given keeps the credentials, with or without a realm, under the book's address (which no SIP
    // account's look-up takes; the book's own former credentials are replaced, no other) and records them as the
    // book's own, the only ones its synchronisation sends; none given, the book has none (its own former ones go). A
    // password the user did not touch (passwordEdited false) is the one the book has: the save keeps it, with the book
    // at a new address or user name too, also when only the secret store holds it (its entry moves with the book), or
    // when the store has not answered yet (the save waits for its answer). The list is created on the first save (and
    // put back in the core after a remove), then synchronised. A user name or password with a plain http address of
    // another machine is refused: saved(false, why) and nothing stored.
    void save(std::string displayName, std::string uri, std::string username, std::string password, bool passwordEdited,
              std::string realm, bool storeNewFriendsInIt);
    // Takes the list out of the SIP core with its own credentials (those it was saved with, in this run or an earlier
    // one), once they are out of the configuration file: a file that cannot be written keeps the book and says so.
    // Their passwords then leave the secret store (one that the store held and cannot delete is told on the main
    // window). Other credentials kept for its server stay.
    void remove();
    // The password of a book's credentials is kept in the desktop's secret store, one entry per book address and
    // user name (passwordKey), like the program's other secrets: once the store holds it, the SIP core keeps it in
    // memory only and writes neither it nor its digest to its configuration; until then, and without a secret store
    // (which is logged), the configuration keeps the credential as the SIP core keeps any (without a realm the
    // password, with one its digest alone). SIP-core thread, once the core has started: a book's credential that an
    // earlier version kept under the book's host, where a SIP account's look-up of the same user name and host would
    // find it, moves under the book's address first (with its secret), or goes when it holds nothing; a book's
    // password that the configuration still holds moves into the secret store and leaves the file once stored; the
    // others are read from the secret store into the books' credentials, so that a book synchronises with a server
    // asking for Basic authentication as with one asking for Digest. A SIP account's credentials, and any other that
    // no book's record names, are left as they are.
    static void keepPasswordsInSecretStore();
    // "carddav/<book address> <user name>": the credential's domain is its book's address.
    static QString passwordKey(const talvio::AuthInfo &credential);
    // SIP-core thread: synchronises the book once its password is there, when the secret store is still asked for it
    // (the SIP core's start), rather than send none. A synchronisation for a contact the user added to the book or
    // removed from it (byContactChange) that fails is told on the main window.
    static void synchronize(const std::shared_ptr<talvio::FriendList> &book, bool byContactChange);
    // The words for the last synchronisation of the book (SIP-core thread): empty when it did not fail.
    static QString syncErrorOf(const std::shared_ptr<talvio::FriendList> &book);
    bool isListForNewFriends() const;
    std::shared_ptr<talvio::FriendList> getFriendList() const { return mFriendList; }

    void onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &friendList,
                             talvio::FriendList::SyncStatus status, const std::string &message) override;

Q_SIGNALS:
    void saved(bool success, QString message);
    void removed();
    void syncStarted();
    // The book's last synchronisation, in words (empty: it succeeded).
    void syncErrorChanged(QString error);
    // The secret store gave the book's password after the page had opened.
    void storedPasswordRead();

private:
    friend void tellStoredPassword(const std::string &record);
    void startSaveSync();

    std::shared_ptr<talvio::FriendList> mFriendList;
    bool mStoreNewFriendsInIt = false;
    std::shared_ptr<talvio::AuthInfo> mCreatedAuthInfo;
    // The run of the synchronisation that a save started and awaits (0: none).
    uint64_t mSaveRun = 0;

    DECLARE_ABSTRACT_OBJECT
};
