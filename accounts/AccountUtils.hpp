#pragma once

#include <QString>

class VariantObject;

// Account lookups that QML binds to (UtilsCpp in QML), computed on the SIP-core thread.
class AccountUtils {
public:
    // An AccountGui* of this device's account of that address, or invalid; null while the SIP core is not started.
    static VariantObject *findLocalAccountByAddress(const QString &address);
};
