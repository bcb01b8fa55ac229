/*
 * Stacks two proxies on a TimeZoneList created here: SortFilterList orders its rows by
 * TimeZoneList::before, and the LimitProxy base takes that sorted view as its source. Finding a
 * zone's row climbs the same stack from the list upwards.
 */
#include "conference/TimeZoneProxy.hpp"

#include "conference/TimeZoneList.hpp"
#include "conference/TimeZoneModel.hpp"

TimeZoneProxy::SortFilterList::SortFilterList(QAbstractItemModel *list) : SortFilterProxy(list) {}

bool TimeZoneProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto *list = qobject_cast<TimeZoneList *>(sourceModel());
    auto l = list ? list->getAt(left.row()).objectCast<TimeZoneModel>() : nullptr;
    auto r = list ? list->getAt(right.row()).objectCast<TimeZoneModel>() : nullptr;
    if (!l || !r) return true;
    return TimeZoneList::before(*l, *r);
}

TimeZoneProxy::TimeZoneProxy(QObject *parent) : LimitProxy(parent) {
    mList = TimeZoneList::create();
    setSourceModels(new SortFilterList(mList.get()));
}

TimeZoneProxy::~TimeZoneProxy() {
    // The proxy lets go of its source before the list beneath it is released.
    setSourceModel(nullptr);
    mList = nullptr;
}

int TimeZoneProxy::getIndex(TimeZoneModel *model) const {
    auto *sortFilter = dynamic_cast<SortFilterList *>(sourceModel());
    if (!mList || !sortFilter) return -1;
    const QTimeZone zone = model ? model->getTimeZone() : QTimeZone::systemTimeZone();
    const int row = mList->get(zone);
    const QModelIndex listIndex = mList->index(row, 0);
    if (!listIndex.isValid()) return -1;
    // Two steps, one per proxy: list row 5 sorted to row 2 is then looked up here as 2.
    return mapFromSource(sortFilter->mapFromSource(listIndex)).row();
}

int TimeZoneProxy::getDefaultIndex() const { return getIndex(); }
