#pragma once

// FriendList, FriendListListener: how it behaves.
//
// **Built:** `Core::createFriendList` (type `Default` -1, subscriptions and database storage on),
// `addFriendList`/`removeFriendList` (`onFriendListCreated`/`onFriendListRemoved` during iterate), `getFriendsLists`,
// `getFriendListByName`, `getDefaultFriendList` (made, named "default", when there is none), `findFriend`,
// `findFriendByPhoneNumber` (spaces, dots, dashes and brackets ignored, "00" read as "+"); per list: display name,
// type, URI, `addFriend` (OK, or InvalidFriend for a friend already in a list or without name, address and number),
// `removeFriend`, `findFriendByAddress`, `findFriendByPhoneNumber`, `findFriendByRefKey`, `findFriendByUri`, listeners
// (contact created/deleted/updated); stored in the core database (tables `friend_lists`, `friends` with the vCard text;
// statements with bound values only) and read again at start (lists read report `onFriendListCreated`); what changes
// while the core is off is written at the next start; `enableDatabaseStorage(false)` deletes the list's rows
//
// **Directories (`src/features/directories`, `remote_contact_directory.hh`):** LDAP directories (`LdapParams`,
// `RemoteContactDirectory`, `Core::createLdapParams`, `createLdapRemoteContactDirectory`,
// `add`/`removeRemoteContactDirectory`, kept in `ldap_N` sections of the configuration) searched with the system's
// OpenLDAP client on a worker thread: simple or anonymous bind, the filter template's `%s` replaced by the text escaped
// after RFC 4515, name and SIP attributes mapped to the name, addresses (the SIP domain added to bare values) and phone
// numbers, time-out, result limit, ldaps or StartTLS with the core's root CA; `MagicSearch` waits each directory's
// delay, drops a search a newer one replaced, and merges the entries with the local results (source bits added to a
// result of the same address with aggregation). CardDAV lists (type `CardDAV`): `synchronizeFriendsFromServer` finds
// the address book (the URL, else principal and address-book home, else `/.well-known/carddav`), sends local deletions
// and changes (DELETE/PUT with `If-Match`, `If-None-Match: *` for new cards, which get a `urn:uuid:` UID first when
// they have none; a 412 leaves the server's card to win), lists the cards (REPORT addressbook-query, else PROPFIND) and
// fetches new or changed ones (REPORT addressbook-multiget, else GET), with the book's own credentials only (see
// `CardDavCredentialsSection`); the friends change on the iterating thread only after every step succeeded; places and
// ETags kept in table `carddav_cards`.
//
// **Not there yet:** remote address books (`synchronizeFriendsFromServer` reports `SyncStatus::Failure` during iterate)

#include "talvio/types.hh"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace talvio {

class FriendListListener;

/// A list of contacts of a core. Made by Core::createFriendList, added with Core::addFriendList; a list added to a
/// core with database storage on (the default) is kept in the core's database with its friends and read again at
/// start.
class FriendList : public std::enable_shared_from_this<FriendList> {
public:
    enum class Type { Default = -1, CardDAV = 0, VCard4 = 1, ApplicationCache = 2 };
    enum class Status { OK = 0, NonExistentFriend = 1, InvalidFriend = 2, ReadOnly = 3 };
    enum class SyncStatus { Started = 0, Successful = 1, Failure = 2 };
    /// Why a synchronisation failed, for the words the user reads: no answer came (Unreachable: no such host, refused,
    /// timed out, TLS), the server answered with an error (HttpStatus, getLastSyncFailureStatus gives it: 401 for
    /// credentials refused or missing), the server has no address book there (NoAddressBook), an answer could not be
    /// read (UnreadableAnswer), the credentials would have gone in clear (CredentialsInClear), the list cannot be
    /// synchronised (NotSynchronisable: not a CardDAV list, not an http(s) address, not in a running core), or the core
    /// stopped it (Cancelled).
    enum class SyncFailure {
        None = 0,
        Unreachable,
        HttpStatus,
        NoAddressBook,
        UnreadableAnswer,
        CredentialsInClear,
        NotSynchronisable,
        Cancelled
    };

    /// Use Core::createFriendList.
    explicit FriendList(const std::weak_ptr<Core> &core);
    ~FriendList();

    std::shared_ptr<Core> getCore() const;
    void setDisplayName(const std::string &name);
    std::string getDisplayName() const;
    void setType(Type type);
    Type getType() const;
    /// Address of the remote address book (CardDAV).
    void setUri(const std::string &uri);
    std::string getUri() const;

    /// Adds the friend (which must belong to no list and have an address, a phone number or a name): OK, or
    /// InvalidFriend. Stored at once when the list is stored; listeners get onContactCreated.
    Status addFriend(const std::shared_ptr<Friend> &talvioFriend);
    /// The same without storing nor telling the listeners.
    Status addLocalFriend(const std::shared_ptr<Friend> &talvioFriend);
    /// OK, or NonExistentFriend when the friend is not in this list. Listeners get onContactDeleted.
    Status removeFriend(const std::shared_ptr<Friend> &talvioFriend);
    std::list<std::shared_ptr<Friend>> getFriends() const;
    /// Friend with an address equal to this one (user, host and port compared; URI parameters ignored), the earliest
    /// in the list when several have it. Read from an index of the friends' addresses that follows every change, so a
    /// look-up costs the same with ten thousand friends as with ten, an address no friend has too.
    std::shared_ptr<Friend> findFriendByAddress(const std::shared_ptr<const Address> &address) const;
    /// Friend with this phone number (spaces, dashes, dots and brackets ignored; "00" taken as "+"), the earliest in
    /// the list when several have it; read from an index of the friends' numbers kept as the address index is.
    std::shared_ptr<Friend> findFriendByPhoneNumber(const std::string &phoneNumber) const;
    std::shared_ptr<Friend> findFriendByRefKey(const std::string &refKey) const;
    std::shared_ptr<Friend> findFriendByUri(const std::string &uri) const;

    /// Presence subscriptions of the friends (default on; the core's enableFriendListSubscription must be on too, and
    /// a default account usable for SUBSCRIBE: registered, or with registration off).
    void enableSubscriptions(bool enable);
    bool subscriptionsEnabled() const;
    /// Brings the presence subscriptions in line with the friends (the core also does so by itself while it runs).
    void updateSubscriptions();
    void enableDatabaseStorage(bool enable);
    bool databaseStorageEnabled() const;
    /// Synchronises a CardDAV list (type CardDAV, URI an http(s) address book or server) on a worker: listeners get
    /// onSyncStatusChanged Started, then Successful or Failure during iterate. The credentials sent are the book's own
    /// (see `CardDavCredentialsSection`), never a SIP account's. A failed synchronisation leaves the friends as they
    /// were. Asked while one runs, it runs once more when that one has ended (whatever changed meanwhile goes then;
    /// requests made meanwhile share that run). Returns the number of the run that carries this request, which
    /// getToldSyncRun gives while the listeners hear of that run.
    uint64_t synchronizeFriendsFromServer();
    /// The number of the run whose status the listeners are being told (0 before any).
    uint64_t getToldSyncRun() const;
    /// Why the last synchronisation failed (None after a success, or before any), as told with its Failure status;
    /// the HTTP status of the answer that ended it for HttpStatus, else 0.
    SyncFailure getLastSyncFailure() const;
    long getLastSyncFailureStatus() const;

    void addListener(const std::shared_ptr<FriendListListener> &listener);
    void removeListener(const std::shared_ptr<FriendListListener> &listener);

    /// Internal state (friend_list.cc).
    struct Private;
    std::unique_ptr<Private> d;
};

/// The credentials of CardDAV address books. A book's own credential is kept among the core's auth infos with the
/// book's address as its domain, so that no look-up of a SIP account's credential (a user name at a host) takes it and
/// adding it replaces none of an account's; it is recorded by the book's address in the configuration: section
/// `CardDavCredentialsSection`, key `cardDavCredentialsKey(uri)`, value `cardDavCredentialsRecord(info)`, or
/// `CardDavNoCredentials` for a book saved without any. A synchronisation sends the recorded credential alone: none for
/// a book recorded without, nor for one whose recorded credential is gone or is a SIP account's
/// (`isSipAccountCredential`). A book with no record (saved before records were kept) gets a credential kept for its
/// host that is no account's and no other book's; none when its host has no other.
inline constexpr char CardDavCredentialsSection[] = "carddav_credentials";
inline constexpr char CardDavNoCredentials[] = "-";
/// The key of a book's record: its address percent-encoded (every byte but ASCII letters, digits and "-._~").
std::string cardDavCredentialsKey(const std::string &uri);
/// The record of a credential: its user name, realm and domain, each percent-encoded as the key is, joined by spaces.
std::string cardDavCredentialsRecord(const AuthInfo &info);
/// Whether the credential is a SIP account's: the user name of an account's identity, at a host the account names
/// (its identity's domain, its registrar's host, a proxy of its route) or at none (kept without a domain, which the
/// account's look-ups take for any). An earlier version kept a book's credential for the book's host, so that a book's
/// record may name the credential of an account of the same user name there: such a credential is never sent to the
/// book, nor taken or replaced with it.
bool isSipAccountCredential(const Core &core, const AuthInfo &info);
/// The credential a synchronisation of the book at this address sends, as told above: its recorded one, unless that is
/// gone or a SIP account's; for a book with no record one of its host that no account nor other book owns. Null for a
/// book that is sent none; why (for the log) then says why, when there is something to say.
std::shared_ptr<const AuthInfo> cardDavBookCredential(const Core &core, const std::string &uri,
                                                      std::string *why = nullptr);

/// A phone number as the look-ups by number compare it: its digits, after a leading '+' ("00" read as "+"), spaces,
/// dashes, dots, slashes and brackets dropped; empty for a text with letters (no number).
std::string normalizePhoneNumber(const std::string &number);

/// Listener of a FriendList. Callbacks run on the core's iterating thread.
class FriendListListener {
public:
    virtual ~FriendListListener() = default;
    virtual void onContactCreated(const std::shared_ptr<FriendList> &friendList,
                                  const std::shared_ptr<Friend> &talvioFriend) {}
    virtual void onContactDeleted(const std::shared_ptr<FriendList> &friendList,
                                  const std::shared_ptr<Friend> &talvioFriend) {}
    virtual void onContactUpdated(const std::shared_ptr<FriendList> &friendList,
                                  const std::shared_ptr<Friend> &newFriend, const std::shared_ptr<Friend> &oldFriend) {}
    virtual void onSyncStatusChanged(const std::shared_ptr<FriendList> &friendList, FriendList::SyncStatus status,
                                     const std::string &message) {}
    virtual void onPresenceReceived(const std::shared_ptr<FriendList> &friendList,
                                    const std::list<std::shared_ptr<Friend>> &friends) {}
    virtual void onNewSipAddressDiscovered(const std::shared_ptr<FriendList> &friendList,
                                           const std::shared_ptr<Friend> &talvioFriend, const std::string &sipUri) {}
};

} // namespace talvio
