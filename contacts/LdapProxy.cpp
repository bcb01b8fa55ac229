#include "contacts/LdapProxy.hpp"

#include "contacts/LdapCore.hpp"
#include "contacts/LdapList.hpp"

DEFINE_ABSTRACT_OBJECT(LdapProxy)

LdapProxy::LdapProxy(QObject *parent) : LimitProxy(parent) {
    mList = LdapList::create();
    setSourceModels(new SortFilterList(mList.get(), Qt::AscendingOrder));
}

LdapProxy::~LdapProxy() { setSourceModel(nullptr); }

void LdapProxy::removeAllEntries() { mList->removeAllEntries(); }

void LdapProxy::removeEntriesWithFilter() {
    auto stage = dynamic_cast<SortFilterList *>(sourceModel());
    if (!stage) return;
    QList<QSharedPointer<LdapCore>> shown;
    for (int i = 0; i < rowCount(); ++i) {
        const QModelIndex inStage = mapToSource(index(i, 0));
        shown.append(mList->getAt(stage->mapToSource(inStage).row()).objectCast<LdapCore>());
    }
    // Only the rows go: the SIP core keeps the directories, and the next refresh shows them again.
    for (const auto &core : shown)
        if (core) mList->remove(core);
}

void LdapProxy::updateView() { Q_EMIT mList->lUpdate(); }

LdapProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order) : SortFilterProxy(list) {
    sort(0, order);
}

bool LdapProxy::SortFilterList::filterAcceptsRow(int, const QModelIndex &) const { return true; }

bool LdapProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto list = qobject_cast<LdapList *>(sourceModel());
    if (!list) return false;
    auto l = list->getAt(left.row()).objectCast<LdapCore>();
    auto r = list->getAt(right.row()).objectCast<LdapCore>();
    if (!l || !r) return false;
    return l->getSipDomain().compare(r->getSipDomain(), Qt::CaseSensitive) < 0;
}
