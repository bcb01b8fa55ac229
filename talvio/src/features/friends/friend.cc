/*
 * Keeps a contact's data in a vCard, with a few extra fields such as the star and reference key
 * beside it, and derives addresses, devices and trust levels from that card on request. Setters
 * for card data change the card first, then re-index the friend if an address or phone number may
 * have changed, then notify its list and store it. Between edit() and done() that storing is held
 * back, and done() performs it once. Core and list are held weakly, so both can vanish before the
 * friend does. Setters that store or re-index need the friend to be owned by a shared_ptr, since
 * they call shared_from_this().
 */
#include "talvio/friend.hh"
#include "core/core_private.hh"
#include "features/calls/call_private.hh"
#include "features/friends/friend_private.hh"
#include "media/zrtp_cache.hh"
#include "talvio/address.hh"
#include "talvio/factory.hh"
#include "talvio/friend_list.hh"

#include <algorithm>

namespace talvio {

Friend::Friend(const std::weak_ptr<Core> &core, std::shared_ptr<Vcard> vcard) : d(std::make_unique<Private>()) {
    d->core = core;
    // A null card is replaced by an empty one because the other methods dereference the card
    // without a check; setVcard() ignores null for the same reason.
    d->vcard = vcard ? std::move(vcard) : std::make_shared<Vcard>();
}

Friend::~Friend() = default;

std::shared_ptr<Core> Friend::getCore() const { return d->core.lock(); }
std::shared_ptr<FriendList> Friend::getFriendList() const { return d->list.lock(); }

namespace {
// Saves a change made outside edit()/done().
void changed(Friend &f) {
    // The list hears of the change even during an edit; only the storing below waits.
    if (auto list = f.d->list.lock()) friendsChanged(*list);
    // With edit(), setName(), setOrganization(), done(), both setters return here and the friend
    // is stored once, by done(), instead of twice.
    if (f.d->editing) return;
    storeFriend(f.shared_from_this());
}
} // namespace

int Friend::setName(const std::string &name) {
    d->vcard->setFullName(name);
    changed(*this);
    return 0;
}

std::string Friend::getName() const { return d->vcard->getFullName(); }

std::shared_ptr<const Address> Friend::getAddress() const {
    const auto all = getAddresses();
    return all.empty() ? nullptr : all.front();
}

// Parses the card's text afresh on each call. Entries that do not parse are left out, so the
// result can be shorter than the card's own list, and getAddress() returns the first one that
// parses.
std::list<std::shared_ptr<const Address>> Friend::getAddresses() const {
    std::list<std::shared_ptr<const Address>> out;
    for (const auto &text : d->vcard->getSipAddresses())
        if (auto a = Factory::get()->createAddress(text)) out.push_back(a);
    return out;
}

int Friend::setAddress(const std::shared_ptr<const Address> &address) {
    if (!address) return -1;
    // Entries weakly equal to the new address are taken out first, so that it does not end up on
    // the card twice. getAddresses() returned a separate list, so removing from the card here does
    // not disturb the loop.
    for (const auto &a : getAddresses())
        if (a->weakEqual(address)) d->vcard->removeSipAddress(a->asStringUriOnly());
    d->vcard->editMainSipAddress(address->asStringUriOnly());
    // Must follow the card edit, because indexing reads the addresses from the card.
    reindexFriend(shared_from_this());
    changed(*this);
    return 0;
}

void Friend::addAddress(const std::shared_ptr<const Address> &address) {
    if (!address) return;
    // An address weakly equal to one already present leaves the card untouched, and nothing is
    // indexed or stored.
    for (const auto &a : getAddresses())
        if (a->weakEqual(address)) return;
    d->vcard->addSipAddress(address->asStringUriOnly());
    reindexFriend(shared_from_this());
    changed(*this);
}

void Friend::removeAddress(const std::shared_ptr<const Address> &address) {
    if (!address) return;
    // A copy: removing from the card's own list while walking it would walk freed nodes.
    const std::list<std::string> texts = d->vcard->getSipAddresses();
    for (const auto &text : texts) {
        auto a = Factory::get()->createAddress(text);
        // The exact text is compared first, then the parsed form; the null check covers card
        // entries that do not parse.
        if (text == address->asStringUriOnly() || (a && a->weakEqual(address))) d->vcard->removeSipAddress(text);
    }
    reindexFriend(shared_from_this());
    changed(*this);
}

void Friend::addPhoneNumber(const std::string &phoneNumber) {
    addPhoneNumberWithLabel(FriendPhoneNumber::create(phoneNumber, ""));
}

void Friend::addPhoneNumberWithLabel(const std::shared_ptr<FriendPhoneNumber> &phoneNumber) {
    if (!phoneNumber || phoneNumber->getPhoneNumber().empty()) return;
    d->vcard->addPhoneNumberWithLabel(phoneNumber);
    reindexFriend(shared_from_this());
    changed(*this);
}

std::list<std::string> Friend::getPhoneNumbers() const { return d->vcard->getPhoneNumbers(); }

std::list<std::shared_ptr<FriendPhoneNumber>> Friend::getPhoneNumbersWithLabel() const {
    return d->vcard->getPhoneNumbersWithLabel();
}

void Friend::removePhoneNumber(const std::string &phoneNumber) {
    d->vcard->removePhoneNumber(phoneNumber);
    reindexFriend(shared_from_this());
    changed(*this);
}

bool Friend::hasPhoneNumber(const std::string &phoneNumber) const {
    // Both sides are normalized, so two spellings of a number match when they reduce to the same
    // string.
    const std::string wanted = normalizePhoneNumber(phoneNumber);
    // Without this, input that normalizes to nothing would match any stored number that also
    // normalizes to nothing.
    if (wanted.empty()) return false;
    for (const auto &n : getPhoneNumbers())
        if (normalizePhoneNumber(n) == wanted) return true;
    return false;
}

void Friend::setOrganization(const std::string &organization) {
    d->vcard->setOrganization(organization);
    changed(*this);
}
std::string Friend::getOrganization() const { return d->vcard->getOrganization(); }
void Friend::setJobTitle(const std::string &jobTitle) {
    d->vcard->setJobTitle(jobTitle);
    changed(*this);
}
std::string Friend::getJobTitle() const { return d->vcard->getJobTitle(); }
void Friend::setPhoto(const std::string &uri) {
    d->vcard->setPhoto(uri);
    changed(*this);
}
std::string Friend::getPhoto() const { return d->vcard->getPhoto(); }

void Friend::setStarred(bool starred) {
    d->starred = starred;
    storeFriend(shared_from_this()); // kept at once, even inside edit()
}
bool Friend::getStarred() const { return d->starred; }
void Friend::setRefKey(const std::string &key) {
    d->refKey = key;
    changed(*this);
}
std::string Friend::getRefKey() const { return d->refKey; }

std::shared_ptr<Vcard> Friend::getVcard() const { return d->vcard; }

void Friend::setVcard(const std::shared_ptr<Vcard> &vcard) {
    if (!vcard) return;
    // The card is shared with the caller, not copied. Later changes made directly to it show up
    // here at once, but are indexed and stored only by a later call such as done().
    d->vcard = vcard;
    reindexFriend(shared_from_this());
    changed(*this);
}

bool Friend::createVcard(const std::string &name) {
    if (d->vcard) return false;
    d->vcard = std::make_shared<Vcard>();
    d->vcard->setFullName(name);
    return true;
}

std::string Friend::dumpVcard() const { return d->vcard->asVcard4String(); }

// A flag, not a counter: after two edit() calls, the first done() ends the edit.
void Friend::edit() { d->editing = true; }

void Friend::done() {
    d->editing = false;
    auto self = shared_from_this();
    // The edit may have changed the card itself (getVcard()): its addresses and numbers are read again.
    reindexFriend(self);
    storeFriend(self);
    if (auto list = d->list.lock()) {
        friendsChanged(*list);
        std::list<std::shared_ptr<FriendListListener>> listeners;
        {
            // The listeners are copied under the lock and called after it is released, so a
            // callback can add or remove listeners without waiting on a mutex its own thread
            // holds.
            std::lock_guard lock(list->d->listenersMutex);
            listeners = list->d->listeners;
        }
        for (const auto &l : listeners)
            l->onContactUpdated(list, self, self);
    }
}

void Friend::remove() {
    // Does nothing for a friend that belongs to no list or whose list is gone.
    if (auto list = d->list.lock()) list->removeFriend(shared_from_this());
}

int Friend::getCapabilities() const { return 0; }
bool Friend::hasCapability(FriendCapability capability) const {
    return (getCapabilities() & static_cast<int>(capability)) != 0;
}
// The devices of a friend are its SIP addresses; the trust of each is what the ZRTP cache knows of the peer last
// reached there (a call we placed, or a checked code): verified by the user at that address (the short
// authentication string), reached with ZRTP but not verified, or never reached with ZRTP.
std::list<std::shared_ptr<FriendDevice>> Friend::getDevices() const {
    std::list<std::shared_ptr<FriendDevice>> devices;
    for (const auto &address : getAddresses()) {
        if (!address) continue;
        // Named by the address's display name, else by the address itself (without its scheme).
        std::string name = address->getDisplayName();
        if (name.empty()) {
            name = address->asStringUriOnly();
            // Only the text up to the first colon is cut, so a port survives: "sip:user@host:5070"
            // becomes "user@host:5070".
            if (const auto colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
        }
        devices.push_back(std::make_shared<FriendDevice>(address, name, getSecurityLevelForAddress(address)));
    }
    return devices;
}

// The lowest trust of its devices: None when one was never reached with ZRTP.
SecurityLevel Friend::getSecurityLevel() const {
    const auto devices = getDevices();
    if (devices.empty()) return SecurityLevel::None;
    // Starts at the highest level and only goes down: one verified and one merely encrypted device
    // give EndToEndEncrypted, whatever their order.
    SecurityLevel lowest = SecurityLevel::EndToEndEncryptedAndVerified;
    for (const auto &device : devices) {
        if (device->getSecurityLevel() == SecurityLevel::None) return SecurityLevel::None;
        if (device->getSecurityLevel() == SecurityLevel::EndToEndEncrypted) lowest = SecurityLevel::EndToEndEncrypted;
    }
    return lowest;
}

SecurityLevel Friend::getSecurityLevelForAddress(const std::shared_ptr<const Address> &address) const {
    auto core = d->core.lock();
    if (!address || !core || !core->d) return SecurityLevel::None;
    auto cache = callsZrtpCache(*core->d, *core);
    bool verified = false;
    // The flag filled in by the lookup counts only when an entry was found; a missing cache or
    // entry gives None.
    if (!cache || !cache->findAddress(callsDeviceKey(*address), verified)) return SecurityLevel::None;
    return verified ? SecurityLevel::EndToEndEncryptedAndVerified : SecurityLevel::EndToEndEncrypted;
}

void Friend::addListener(const std::shared_ptr<FriendListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(d->listenersMutex);
    // Each listener is kept once, so adding it twice still needs a single removeListener().
    if (std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

void Friend::removeListener(const std::shared_ptr<FriendListener> &listener) {
    std::lock_guard lock(d->listenersMutex);
    d->listeners.remove(listener);
}

} // namespace talvio
