/*
 * Rows are matched by the address of the object they share; a view gets the raw object while the
 * list keeps the shared pointer. Both remove overloads end in the one taking a QObject, which
 * finds the row and leaves the removal to removeAt.
 */
#include "bridge/proxy/ListProxy.hpp"

#include <QDebug>

ListProxy::ListProxy(QObject *parent) : AbstractListProxy<QSharedPointer<QObject>>(parent) {}

ListProxy::~ListProxy() = default;

QVariant ListProxy::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0) return QVariant();
    return QVariant::fromValue(mList.at(index.row()).data());
}

bool ListProxy::remove(QObject *itemToRemove) {
    if (!itemToRemove) return false;
    const char *className = itemToRemove->metaObject()->className();
    qInfo() << "Removing " << className << " : " << itemToRemove;
    int index = 0;
    for (; index < mList.size(); ++index) {
        if (mList.at(index).data() == itemToRemove) {
            if (removeAt(index)) return true;
            // Found, but removeAt refused it: the warning then shows the row it stands at. An
            // object that is not in a list of 3 rows shows Count=3, index=3.
            break;
        }
    }
    qWarning() << "Item not found. Unable to remove " << className << " : " << itemToRemove
               << ", Count=" << mList.size() << ", index=" << index;
    return false;
}

bool ListProxy::remove(QSharedPointer<QObject> item) { return remove(item.data()); }

QSharedPointer<QObject> ListProxy::get(QObject *item, int *index) const {
    for (int row = 0; row < mList.size(); ++row) {
        if (mList.at(row).data() == item) {
            if (index) *index = row;
            return mList.at(row);
        }
    }
    if (index) *index = -1;
    return nullptr;
}

void ListProxy::resetData() {
    beginResetModel();
    mList.clear();
    endResetModel();
}
