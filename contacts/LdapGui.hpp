#pragma once

#include "bridge/AbstractObject.hpp"
#include "contacts/LdapCore.hpp"

#include <QObject>
#include <QSharedPointer>

// The handle through which QML holds one LDAP directory.
class LdapGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(LdapCore *core READ getCore NOTIFY coreChanged)

public:
    // Made by QML: a new LDAP directory, whose core is made on the SIP-core thread without blocking this
    // one; core is null until it is there (made at the next start of a stopped SIP core).
    explicit LdapGui(QObject *parent = nullptr);
    // Wraps an existing core; owned by the QML engine once handed over.
    explicit LdapGui(QSharedPointer<LdapCore> core);
    ~LdapGui() override;

    LdapCore *getCore() const { return mCore.get(); }
    // GUI thread: takes the core made for this handle (once; a handle that has one keeps it), then coreChanged.
    void setCore(QSharedPointer<LdapCore> core);

Q_SIGNALS:
    void coreChanged();

private:
    QSharedPointer<LdapCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
