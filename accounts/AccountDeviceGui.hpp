#pragma once

#include "accounts/AccountDeviceCore.hpp"
#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of one device record: shares the ownership of its AccountDeviceCore. Owned by the QML engine.
class AccountDeviceGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(AccountDeviceCore *core READ getCore CONSTANT)

public:
    explicit AccountDeviceGui(QSharedPointer<AccountDeviceCore> core = nullptr);
    ~AccountDeviceGui() override;

    AccountDeviceCore *getCore() const;

    QSharedPointer<AccountDeviceCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
