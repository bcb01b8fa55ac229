#pragma once

// Vcard: how it behaves.
//
// **Built:** own reader and writer of vCard 4.0 (reads 3.0 too): FN, N (family, given), ORG, TITLE, PHOTO, UID, TEL
// with TYPE as label, IMPP/X-SIP `sip:`/`sips:` addresses; other properties kept and written back; CRLF, folding at 75
// octets never inside a UTF-8 character, escapes of `\\ , ;` and line breaks; malformed text (no card, unfinished card,
// a line without `:`, bad property name, a lone backslash, invalid UTF-8, a second card, over 1 MiB) gives null
//
// **Not there yet:** several cards in one text

#include "talvio/friend_phone_number.hh"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace talvio {

/// A contact card (vCard 4.0, RFC 6350): read and written by our own code. Properties this class does not know are
/// kept as they were read and written back unchanged.
class Vcard {
public:
    Vcard() = default;
    /// Reads one card (BEGIN:VCARD ... END:VCARD, version 3.0 or 4.0; CRLF or LF line ends, folded lines).
    /// Null for malformed text: no card, an unfinished card, a line without ':', a bad escape in a name part,
    /// invalid UTF-8, text after the card, or more than 1 MiB.
    static std::shared_ptr<Vcard> parse(const std::string &text);
    std::shared_ptr<Vcard> clone() const { return std::make_shared<Vcard>(*this); }

    /// The card as vCard 4.0 text: CRLF line ends, lines folded at 75 octets (never inside a UTF-8 character),
    /// text values escaped (\\, \, \; and \n).
    std::string asVcard4String() const;

    const std::string &getUid() const { return mUid; }
    void setUid(const std::string &uid) { mUid = uid; }
    const std::string &getFullName() const { return mFullName; }
    void setFullName(const std::string &name) { mFullName = name; }
    const std::string &getFamilyName() const { return mFamilyName; }
    void setFamilyName(const std::string &name) { mFamilyName = name; }
    const std::string &getGivenName() const { return mGivenName; }
    void setGivenName(const std::string &name) { mGivenName = name; }
    const std::string &getOrganization() const { return mOrganization; }
    void setOrganization(const std::string &organization) { mOrganization = organization; }
    const std::string &getJobTitle() const { return mJobTitle; }
    void setJobTitle(const std::string &jobTitle) { mJobTitle = jobTitle; }
    /// Picture URI.
    const std::string &getPhoto() const { return mPhoto; }
    void setPhoto(const std::string &uri) { mPhoto = uri; }

    /// SIP addresses (IMPP or X-SIP properties with a sip: or sips: value), in card order.
    const std::list<std::string> &getSipAddresses() const { return mSipAddresses; }
    void addSipAddress(const std::string &address);
    void removeSipAddress(const std::string &address);
    void editMainSipAddress(const std::string &address);

    /// TEL properties with their TYPE parameter as label, in card order.
    std::list<std::string> getPhoneNumbers() const;
    std::list<std::shared_ptr<FriendPhoneNumber>> getPhoneNumbersWithLabel() const;
    void addPhoneNumberWithLabel(const std::shared_ptr<FriendPhoneNumber> &phoneNumber);
    void removePhoneNumber(const std::string &phoneNumber);

private:
    std::string mUid, mFullName, mFamilyName, mGivenName, mOrganization, mJobTitle, mPhoto;
    std::list<std::string> mSipAddresses;
    std::vector<std::pair<std::string, std::string>> mPhones; // number, label
    std::vector<std::string> mOther;                          // unknown properties, unfolded
};

} // namespace talvio
