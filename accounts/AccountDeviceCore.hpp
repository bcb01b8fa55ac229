#pragma once

#include "bridge/AbstractObject.hpp"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

namespace talvio {
class AccountDevice;
}
class AccountDeviceModel;

// One device registered on an account, as the account-manager services list it: an immutable record on the GUI
// thread. Built on the SIP-core thread (create), then moved to the GUI thread before anyone else sees it. It keeps
// the SIP-core side of the device (its AccountDeviceModel), reached only by work posted to the SIP-core thread.
class AccountDeviceCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString deviceName READ getDeviceName CONSTANT)
    Q_PROPERTY(QString userAgent READ getUserAgent CONSTANT)
    Q_PROPERTY(QDateTime lastUpdateTimestamp READ getLastUpdateTimestamp CONSTANT)

public:
    // SIP-core thread: builds the record and moves it to the GUI thread.
    static QSharedPointer<AccountDeviceCore> create(const std::shared_ptr<talvio::AccountDevice> &device);

    explicit AccountDeviceCore(const std::shared_ptr<talvio::AccountDevice> &device);
    ~AccountDeviceCore() override;

    QString getDeviceName() const;
    QString getUserAgent() const;
    QDateTime getLastUpdateTimestamp() const;
    std::shared_ptr<AccountDeviceModel> getModel() const;

private:
    std::shared_ptr<AccountDeviceModel> mAccountDeviceModel;
    QString mDeviceName;
    QString mUserAgent;
    QDateTime mLastUpdateTimestamp;

    DECLARE_ABSTRACT_OBJECT
};
