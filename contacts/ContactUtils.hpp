#pragma once

#include <QString>

class VariantObject;

// Contact lookups that QML binds to (UtilsCpp in QML): computed on the SIP-core thread and asked again when a
// contact with the requested address is created, changed or removed. Null while the SIP core is not started.
class ContactUtils {
public:
    // The photo of the friend of the address (empty when none).
    static VariantObject *findAvatarByAddress(const QString &address);
    // A FriendGui* of the friend of the address, or invalid.
    static VariantObject *findFriendByAddress(const QString &address);
    // The security level of the friend's device of that address, and of the friend as a whole.
    static VariantObject *getFriendAddressSecurityLevel(const QString &address);
    static VariantObject *getFriendSecurityLevel(const QString &address);
};
