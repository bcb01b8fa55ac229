#pragma once

#include "accounts/AccountCore.hpp"
#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of one account: shares the ownership of its AccountCore.
class AccountGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(AccountCore *core READ getCore CONSTANT)

public:
    explicit AccountGui(QSharedPointer<AccountCore> core);
    ~AccountGui() override;

    AccountCore *getCore() const;

    QSharedPointer<AccountCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
