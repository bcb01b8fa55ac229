#pragma once

#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class TimeZoneList;
class TimeZoneModel;

// The time zones of the meeting form's chooser; each proxy builds its own list.
class TimeZoneProxy : public LimitProxy {
    Q_OBJECT
    Q_PROPERTY(int defaultIndex READ getDefaultIndex CONSTANT)

public:
    class SortFilterList : public SortFilterProxy {
    public:
        explicit SortFilterList(QAbstractItemModel *list);
        bool filterAcceptsRow(int, const QModelIndex &) const override { return true; }
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit TimeZoneProxy(QObject *parent = nullptr);
    ~TimeZoneProxy() override;

    // The row of the model's zone (the system zone without model); -1 while the list is empty.
    Q_INVOKABLE int getIndex(TimeZoneModel *model = nullptr) const;
    int getDefaultIndex() const;

private:
    QSharedPointer<TimeZoneList> mList;
};
