#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

class CallHistoryCore;
class CallHistoryList;

// Paged view of the application's call history.
class CallHistoryProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT

public:
    // Sorting and filtering layer between the list and the paging proxy.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;
        // Entries whose name or address contains the filter text literally, in any case.
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        // By start date, then by call id.
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

    private:
        QSharedPointer<CallHistoryCore> entryAt(int sourceRow) const;
    };

    explicit CallHistoryProxy(QObject *parent = nullptr);
    ~CallHistoryProxy() override;

    Q_INVOKABLE void removeAllEntries();
    Q_INVOKABLE void removeEntriesWithFilter(const QString &filter);
    Q_INVOKABLE void reload();

    QSharedPointer<CallHistoryList> getList() const;

signals:
    void listAboutToBeReset();

private:
    QSharedPointer<CallHistoryList> mHistoryList;
    // Child of the shared list; removed with this proxy so that the list does not collect them.
    QPointer<SortFilterList> mSortFilterList;

    DECLARE_ABSTRACT_OBJECT
};
