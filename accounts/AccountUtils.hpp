#pragma once

#include <QString>

class VariantObject;

// Account lookups that QML binds to (UtilsCpp in QML), computed on the SIP-core thread.
class AccountUtils {
public:
    // An AccountGui* of this device's account of that address, or invalid; null while the SIP core is not started.
    static VariantObject *findLocalAccountByAddress(const QString &address);
    // An AccountGui* of the account the user is in a call or conference as, given its local address: the account of
    // that identity (its user and domain, whatever port the other side wrote), else the default account, so that the
    // user's own tile shows the user as the main window's header does. Invalid without an account.
    static VariantObject *findOwnAccount(const QString &localAddress);
};
