/*
 * Holds one search hit as a value that callers can only read: the constructor fills the fields and
 * the accessors return them. MagicSearch is a friend class, so it can still change a result after
 * building it, for instance its source bits or weight.
 */
#pragma once

#include "talvio/friend.hh"
#include "talvio/magic_search.hh"

#include <memory>
#include <string>

namespace talvio {

/// One result of a MagicSearch: a friend and/or an address or a phone number, with the sources it came from.
class SearchResult {
public:
    SearchResult(std::shared_ptr<Friend> f, std::shared_ptr<const Address> address, std::string phoneNumber,
                 int sourceFlags, unsigned int weight)
        : mFriend(std::move(f)), mAddress(std::move(address)), mPhoneNumber(std::move(phoneNumber)),
          mSourceFlags(sourceFlags), mWeight(weight) {}

    std::shared_ptr<Friend> getFriend() const { return mFriend; }
    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    const std::string &getPhoneNumber() const { return mPhoneNumber; }
    /// MagicSearch::Source bits.
    int getSourceFlags() const { return mSourceFlags; }
    // True when the result shares at least one bit with the argument; a source whose value is 0 is
    // never reported.
    bool hasSourceFlag(MagicSearch::Source source) const { return (mSourceFlags & static_cast<int>(source)) != 0; }
    unsigned int getWeight() const { return mWeight; }
    // A result without a friend, such as a bare address, has no capabilities: 0 here, false below.
    int getCapabilities() const { return mFriend ? mFriend->getCapabilities() : 0; }
    bool hasCapability(FriendCapability capability) const { return mFriend && mFriend->hasCapability(capability); }

private:
    friend class MagicSearch;
    std::shared_ptr<Friend> mFriend;
    std::shared_ptr<const Address> mAddress;
    std::string mPhoneNumber;
    int mSourceFlags;
    unsigned int mWeight;
};

} // namespace talvio
