/*
 * Keeps a number and its label as plain strings, stored exactly as given with no check or
 * normalisation; holders of one shared object all see what its setters change.
 */
#pragma once

#include <memory>
#include <string>

namespace talvio {

/// A phone number of a contact with its label ("work", "home", "mobile"... or empty).
class FriendPhoneNumber {
public:
    FriendPhoneNumber(std::string phoneNumber, std::string label)
        : mPhoneNumber(std::move(phoneNumber)), mLabel(std::move(label)) {}
    static std::shared_ptr<FriendPhoneNumber> create(const std::string &phoneNumber, const std::string &label) {
        return std::make_shared<FriendPhoneNumber>(phoneNumber, label);
    }
    // Copies both strings, so later edits to the clone leave this object untouched.
    std::shared_ptr<FriendPhoneNumber> clone() const { return std::make_shared<FriendPhoneNumber>(*this); }

    // The reference is valid only while this object lives and shows later setPhoneNumber() calls;
    // copy the string to keep the old number.
    const std::string &getPhoneNumber() const { return mPhoneNumber; }
    void setPhoneNumber(const std::string &phoneNumber) { mPhoneNumber = phoneNumber; }
    const std::string &getLabel() const { return mLabel; }
    void setLabel(const std::string &label) { mLabel = label; }

private:
    std::string mPhoneNumber;
    std::string mLabel;
};

} // namespace talvio
