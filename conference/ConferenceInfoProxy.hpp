#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

class ConferenceInfoList;

// Paged view of the application's meeting list.
class ConferenceInfoProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT

public:
    // Sorting and filtering layer between the list and the paging proxy.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;
    };

    explicit ConferenceInfoProxy(QObject *parent = nullptr);
    ~ConferenceInfoProxy() override;

    QSharedPointer<ConferenceInfoList> getList() const;

private:
    QSharedPointer<ConferenceInfoList> mList;
    // Child of the shared list; removed with this proxy so that the list does not collect them.
    QPointer<SortFilterList> mSortFilterList;

    DECLARE_ABSTRACT_OBJECT
};
