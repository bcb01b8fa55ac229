/*
 * Turns the row signals of the list model into one countChanged, so that a bound count follows
 * inserts, removals and resets; removing is left to derived lists.
 */
#include "bridge/proxy/Proxy.hpp"

Proxy::Proxy(QObject *parent) : QAbstractListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &Proxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &Proxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &Proxy::countChanged);
}

int Proxy::getCount() const { return rowCount(QModelIndex()); }

bool Proxy::remove(QObject *itemToRemove) {
    Q_UNUSED(itemToRemove)
    return false;
}

void Proxy::clearData() {}
