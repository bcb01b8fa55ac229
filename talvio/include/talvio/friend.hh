#pragma once

// Friend, FriendListener, FriendDevice, FriendPhoneNumber: how it behaves.
//
// **Built:** a contact is a vCard (name, SIP addresses, labelled phone numbers, organization, job title, photo URI,
// UID) with a starred flag and a reference key; `Core::createFriend`, `createFriendFromVcard`,
// `Factory::createFriendPhoneNumber`; `getAddress` (the first), `getAddresses`, `setAddress` (makes it the first),
// `addAddress`/`removeAddress` (compared like `Address::weakEqual`), phone numbers with labels, `edit`/`done` (stored
// at `done`; changes outside `edit` are stored at once, `setStarred` always at once), `remove`, `getFriendList`,
// `getCore`; capabilities 0; devices (`getDevices`): one per SIP address of the friend, named by the address's display
// name or else the address without its scheme, with the trust of the peer last reached there with ZRTP
// (`getSecurityLevelForAddress`: `EndToEndEncryptedAndVerified` when the user confirmed the code of a call with that
// peer's ZID at that address and the ZID is still verified in the ZRTP cache, `EndToEndEncrypted` when a ZRTP call
// reached it without that, `None` otherwise; the address is bound to the peer's ZID in the cache file at each secure
// ZRTP call we place to it and at a confirmed code check, never by the From of an incoming call alone, and a refused
// code unverifies only that address and ZID; addresses compare as `Address::weakEqual` does), `getSecurityLevel` the
// lowest of them (`None` without devices); presence (`friend_presence.cc`): while `Core::enableFriendListSubscription`
// is on, every SIP address of each friend in a list with subscriptions on is subscribed (SUBSCRIBE, Event presence,
// Accept application/pidf+xml, `[sip] subscribe_expires` 600) through the default account (registered, or with
// registration off) and its routes or server, at the pace of the core's background requests (what the user's and the
// account's own requests leave of the window a proxy's anti-flood takes: sip/request_pacing.hh), favourites first, then
// by name; refreshed once per expiry, by the core at that pace before the stack would (by the stack for a grant under
// about two minutes); a refused one asked again after 10 minutes, twice as long at each refusal in a row, up to 4
// hours; a server that refused 16 addresses in a row gets the others one every 5 s for 10 minutes (growing like a
// refusal), then is probed at the full pace again, an acceptance ending that; un-SUBSCRIBEd (at the pace of the
// core's bulk requests) when the friend, the address or the list goes, when subscriptions go off, when the default
// account changes, and at stop as far as the pace has room there (the others left to expire at the notifier); a
// subscription the notifier ends
// is made again after 1 s (timeout, deactivated, no reason), after its retry-after or 30 s (probation, giveup), after
// an hour (rejected, noresource, invariant); NOTIFY bodies read by the strict PIDF reader into the friend's presence
// per address (`getPresenceModel`: of the first address that has one; `getPresenceModelForUriOrTel`;
// `getConsolidatedPresence`) and reported during iterate by `FriendListener::onPresenceReceived`,
// `FriendListListener::onPresenceReceived`, `CoreListener::onNotifyPresenceReceivedForUriOrTel` and
// `onNotifyPresenceReceived`; malformed bodies and other types are logged and refused
//
// **Not there yet:** devices of a friend other than its addresses (the GRUUs of its several phones are not told apart)

#include "talvio/enums.hh"
#include "talvio/friend_phone_number.hh"
#include "talvio/types.hh"
#include "talvio/vcard.hh"

#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace talvio {

/// Capabilities of a contact (bits).
enum class FriendCapability { None = 0, GroupChat = 1, LimeX3dh = 2, EphemeralMessages = 4 };

/// The presence of a contact summed up over its addresses.
enum class ConsolidatedPresence { Online = 0, Busy = 1, DoNotDisturb = 2, Offline = 3 };

/// Listener of a Friend. Callbacks run on the core's iterating thread.
class FriendListener {
public:
    virtual ~FriendListener() = default;
    virtual void onPresenceReceived(const std::shared_ptr<Friend> &talvioFriend) {}
};

/// A device of a contact: one of its SIP addresses, with the trust of the peer last reached there with ZRTP.
class FriendDevice {
public:
    FriendDevice(std::shared_ptr<const Address> address, std::string displayName, SecurityLevel level)
        : mAddress(std::move(address)), mDisplayName(std::move(displayName)), mLevel(level) {}
    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    const std::string &getDisplayName() const { return mDisplayName; }
    SecurityLevel getSecurityLevel() const { return mLevel; }

private:
    std::shared_ptr<const Address> mAddress;
    std::string mDisplayName;
    SecurityLevel mLevel;
};

/// A contact: a vCard (name, SIP addresses, labelled phone numbers, organization, job title, photo) with a starred
/// flag and a reference key. Made by Core::createFriend (or Core::createFriendFromVcard); stored when it is in a
/// friend list of the core with database storage on: when it is added, and at every done() after edit().
class Friend : public std::enable_shared_from_this<Friend> {
public:
    /// Use Core::createFriend.
    explicit Friend(const std::weak_ptr<Core> &core, std::shared_ptr<Vcard> vcard = nullptr);
    ~Friend();

    std::shared_ptr<Core> getCore() const;
    std::shared_ptr<FriendList> getFriendList() const;

    /// Name (the vCard's full name). Returns 0.
    int setName(const std::string &name);
    std::string getName() const;

    /// The first address, null when there is none.
    std::shared_ptr<const Address> getAddress() const;
    std::list<std::shared_ptr<const Address>> getAddresses() const;
    /// Makes the address the first one (adding it when missing). Returns 0, -1 for a null address.
    int setAddress(const std::shared_ptr<const Address> &address);
    /// Adds the address (URI part only) unless the friend already has it.
    void addAddress(const std::shared_ptr<const Address> &address);
    void removeAddress(const std::shared_ptr<const Address> &address);

    void addPhoneNumber(const std::string &phoneNumber);
    void addPhoneNumberWithLabel(const std::shared_ptr<FriendPhoneNumber> &phoneNumber);
    std::list<std::string> getPhoneNumbers() const;
    std::list<std::shared_ptr<FriendPhoneNumber>> getPhoneNumbersWithLabel() const;
    void removePhoneNumber(const std::string &phoneNumber);
    bool hasPhoneNumber(const std::string &phoneNumber) const;

    void setOrganization(const std::string &organization);
    std::string getOrganization() const;
    void setJobTitle(const std::string &jobTitle);
    std::string getJobTitle() const;
    /// Picture URI ("" for none).
    void setPhoto(const std::string &uri);
    std::string getPhoto() const;
    /// Saved at once when the friend is stored.
    void setStarred(bool starred);
    bool getStarred() const;
    void setRefKey(const std::string &key);
    std::string getRefKey() const;

    /// The friend's card (never null once the friend exists: a new friend has an empty one).
    std::shared_ptr<Vcard> getVcard() const;
    /// Replaces the card (a null card is refused).
    void setVcard(const std::shared_ptr<Vcard> &vcard);
    /// Gives the friend a new card with that full name when it has none. True when a card was made.
    bool createVcard(const std::string &name);
    /// The card as vCard 4.0 text.
    std::string dumpVcard() const;

    /// Begins a change; done() stores it (when the friend is stored) and tells the list's listeners.
    void edit();
    void done();
    /// Removes the friend from its list (and from the database).
    void remove();

    /// Presence received for the friend: that of its first address with one (in the order of getAddresses), else the
    /// latest received; null when none was received. Received while the friend is in a list with subscriptions on
    /// and the core's friend-list subscription is on (SUBSCRIBE to each address through the default account).
    std::shared_ptr<const PresenceModel> getPresenceModel() const;
    /// Presence received for that address (compared like Address::weakEqual), null when none.
    std::shared_ptr<const PresenceModel> getPresenceModelForUriOrTel(const std::string &uriOrTel) const;
    /// Online when an address is open with no activity (or an activity that is not busy, away or other), else Busy
    /// when one is busy, DoNotDisturb when one is open with activity Other; Offline otherwise (or without presence).
    ConsolidatedPresence getConsolidatedPresence() const;
    /// FriendCapability bits (none are known yet: 0).
    int getCapabilities() const;
    bool hasCapability(FriendCapability capability) const;
    /// No device is known yet: an empty list, and SecurityLevel::None.
    std::list<std::shared_ptr<FriendDevice>> getDevices() const;
    SecurityLevel getSecurityLevel() const;
    SecurityLevel getSecurityLevelForAddress(const std::shared_ptr<const Address> &address) const;

    void addListener(const std::shared_ptr<FriendListener> &listener);
    void removeListener(const std::shared_ptr<FriendListener> &listener);

    /// Internal state (friend_list.cc).
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace talvio
