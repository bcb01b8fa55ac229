#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class LdapList;

// The LDAP directories for QML, sorted by SIP domain (case-sensitive, by UTF-16 code units; equal domains keep the
// SIP core's order).
class LdapProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
public:
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit LdapProxy(QObject *parent = nullptr);
    ~LdapProxy() override;

    // Removes every directory from the SIP core and empties the rows.
    Q_INVOKABLE void removeAllEntries();
    // Takes the rows the proxy shows out of the list; the SIP core keeps their directories.
    Q_INVOKABLE void removeEntriesWithFilter();
    Q_INVOKABLE void updateView();

private:
    QSharedPointer<LdapList> mList;

    DECLARE_ABSTRACT_OBJECT
};
