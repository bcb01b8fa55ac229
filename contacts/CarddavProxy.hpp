#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class CarddavList;

// The CardDAV address books for QML, sorted by display name as the user's language orders names (the contacts' order).
class CarddavProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
public:
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit CarddavProxy(QObject *parent = nullptr);
    ~CarddavProxy() override;

    Q_INVOKABLE void removeAllEntries();
    // Removes every address book the proxy shows.
    Q_INVOKABLE void removeEntriesWithFilter();
    Q_INVOKABLE void updateView();

private:
    QSharedPointer<CarddavList> mList;

    DECLARE_ABSTRACT_OBJECT
};
