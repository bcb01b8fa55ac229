#pragma once

#include "bridge/AbstractObject.hpp"
#include "contacts/LdapCore.hpp"

#include <QObject>
#include <QSharedPointer>

// The handle through which QML holds one LDAP directory.
class LdapGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(LdapCore *core READ getCore CONSTANT)

public:
    // Made by QML: a new LDAP directory, its core made on the SIP-core thread while this waits (at most 5 s before
    // the making starts; the core then stays null and the wait is logged).
    explicit LdapGui(QObject *parent = nullptr);
    // Wraps an existing core; owned by the QML engine once handed over.
    explicit LdapGui(QSharedPointer<LdapCore> core);
    ~LdapGui() override;

    LdapCore *getCore() const { return mCore.get(); }

private:
    QSharedPointer<LdapCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
