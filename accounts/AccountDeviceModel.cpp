/*
 * Keeps one shared reference to a listed device from construction to destruction; the constructor
 * requires the SIP-core thread, and getDevice hands out further shared references.
 */
#include "accounts/AccountDeviceModel.hpp"

#include "bridge/Thread.hpp"

DEFINE_ABSTRACT_OBJECT(AccountDeviceModel)

AccountDeviceModel::AccountDeviceModel(const std::shared_ptr<talvio::AccountDevice> &device)
    : QObject(nullptr), mDevice(device) {
    Thread::mustBeInTalvioThread(getClassName());
}

AccountDeviceModel::~AccountDeviceModel() { mDevice.reset(); }

std::shared_ptr<talvio::AccountDevice> AccountDeviceModel::getDevice() const { return mDevice; }
