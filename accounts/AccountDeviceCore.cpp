/*
 * Reads a device's name, user agent and last update time once, on the SIP-core thread, and keeps
 * copies, so the getters only return members. create builds the record there and then hands it to
 * the application's thread; the order matters, because Qt lets an object be moved only from the
 * thread it lives on.
 */
#include "accounts/AccountDeviceCore.hpp"

#include "accounts/AccountDeviceModel.hpp"
#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/account_device.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountDeviceCore)

QSharedPointer<AccountDeviceCore> AccountDeviceCore::create(const std::shared_ptr<talvio::AccountDevice> &device) {
    Thread::mustBeInTalvioThread(QStringLiteral("[AccountDeviceCore]: %1").arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto core = QSharedPointer<AccountDeviceCore>(new AccountDeviceCore(device));
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

AccountDeviceCore::AccountDeviceCore(const std::shared_ptr<talvio::AccountDevice> &device) : QObject(nullptr) {
    // The shared pointers own the record; without this the QML engine could claim it and delete it
    // as well.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(getClassName());
    mAccountDeviceModel = Utils::makeQObject_ptr<AccountDeviceModel>(device);
    // A null device leaves both texts empty and the date invalid.
    if (device) {
        mDeviceName = Utils::fromCoreString(device->getName());
        mUserAgent = Utils::fromCoreString(device->getUserAgent());
        mLastUpdateTimestamp = QDateTime::fromSecsSinceEpoch(qint64(device->getLastUpdateTimestamp()));
    }
}

AccountDeviceCore::~AccountDeviceCore() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    mAccountDeviceModel.reset();
}

QString AccountDeviceCore::getDeviceName() const { return mDeviceName; }

QString AccountDeviceCore::getUserAgent() const { return mUserAgent; }

QDateTime AccountDeviceCore::getLastUpdateTimestamp() const { return mLastUpdateTimestamp; }

std::shared_ptr<AccountDeviceModel> AccountDeviceCore::getModel() const { return mAccountDeviceModel; }
