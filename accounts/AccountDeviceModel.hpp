#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <memory>

namespace talvio {
class AccountDevice;
}

// SIP-core-thread holder of one device of an account, as the account-manager services listed it. Work that later
// runs on the SIP-core thread for that device (its removal) reaches the very object it was listed with.
// Always made through Utils::makeQObject_ptr: the last release, on any thread, deletes it on its own thread.
class AccountDeviceModel : public QObject, public AbstractObject {
    Q_OBJECT

public:
    explicit AccountDeviceModel(const std::shared_ptr<talvio::AccountDevice> &device);
    ~AccountDeviceModel() override;

    std::shared_ptr<talvio::AccountDevice> getDevice() const;

private:
    std::shared_ptr<talvio::AccountDevice> mDevice;

    DECLARE_ABSTRACT_OBJECT
};
