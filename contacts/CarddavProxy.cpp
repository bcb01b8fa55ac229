/*
 * Shows QML the address books through two stages: the list feeds a sorting stage, which feeds this
 * proxy. A shown row is therefore mapped back twice to reach its book, while removals act on the
 * shared list itself.
 */
#include "contacts/CarddavProxy.hpp"

#include "contacts/CarddavCore.hpp"
#include "contacts/CarddavList.hpp"

DEFINE_ABSTRACT_OBJECT(CarddavProxy)

CarddavProxy::CarddavProxy(QObject *parent) : LimitProxy(parent) {
    mList = CarddavList::create();
    setSourceModels(new SortFilterList(mList.get(), Qt::AscendingOrder));
}

// Detaches the stages first, as mList is released before the base class is destroyed.
CarddavProxy::~CarddavProxy() { setSourceModel(nullptr); }

void CarddavProxy::removeAllEntries() { mList->removeAllEntries(); }

void CarddavProxy::removeEntriesWithFilter() {
    auto stage = dynamic_cast<SortFilterList *>(sourceModel());
    if (!stage) return;
    // Books are gathered before the first removal, since removing row 0 would turn row 1 into row
    // 0 and an index loop would skip it.
    QList<QSharedPointer<CarddavCore>> shown;
    for (int i = 0; i < rowCount(); ++i) {
        const QModelIndex inStage = mapToSource(index(i, 0));
        shown.append(mList->getAt(stage->mapToSource(inStage).row()).objectCast<CarddavCore>());
    }
    for (const auto &core : shown) {
        if (!core) continue;
        mList->remove(core);
        core->remove();
    }
}

void CarddavProxy::updateView() { Q_EMIT mList->lUpdate(); }

CarddavProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order) : SortFilterProxy(list) {
    sort(0, order);
}

bool CarddavProxy::SortFilterList::filterAcceptsRow(int, const QModelIndex &) const { return true; }

bool CarddavProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto list = qobject_cast<CarddavList *>(sourceModel());
    if (!list) return false;
    auto l = list->getAt(left.row()).objectCast<CarddavCore>();
    auto r = list->getAt(right.row()).objectCast<CarddavCore>();
    if (!l || !r) return false;
    // Strictly less: equal names give false both ways, as sorting requires.
    return l->getDisplayNameOrder() < r->getDisplayNameOrder();
}
