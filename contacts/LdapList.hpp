#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

class LdapCore;
class CoreModel;

// The LDAP directories of the SIP core, one LdapCore per directory: a snapshot, read again on the SIP-core thread
// at each refresh (lUpdate: once when set up, then on request), whose rows are replaced at once.
class LdapList : public ListProxy, public AbstractObject {
    Q_OBJECT
public:
    static QSharedPointer<LdapList> create();
    explicit LdapList(QObject *parent = nullptr);
    ~LdapList() override;
    void setSelf(QSharedPointer<LdapList> me);

    // Removes every LDAP directory from the SIP core and empties the rows.
    void removeAllEntries();
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void lUpdate();

private:
    QSharedPointer<SafeConnection<LdapList, CoreModel>> mModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
