#pragma once

#include "bridge/proxy/Proxy.hpp"

#include <QHash>
#include <QList>
#include <QVariant>

// A list model over one ordered QList of T (row i is element i), with the single role 0 "$modelData".
// Every change is announced with the matching Qt begin/end pair.
template <class T> class AbstractListProxy : public Proxy {
public:
    explicit AbstractListProxy(QObject *parent = nullptr) : Proxy(parent) {}
    ~AbstractListProxy() override {
        // Views and proxies see a reset to zero rows before the model goes away.
        beginResetModel();
        mList.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        Q_UNUSED(parent)
        return int(mList.size());
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override {
        if (!isValidRow(index) || role != 0) return QVariant();
        return QVariant::fromValue(mList.at(index.row()));
    }

    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override {
        if (row < 0 || count <= 0 || row + count - 1 >= mList.size()) return false;
        beginRemoveRows(parent, row, row + count - 1);
        for (int i = 0; i < count; ++i)
            mList.removeAt(row);
        endRemoveRows();
        return true;
    }

    QHash<int, QByteArray> roleNames() const override { return {{0, "$modelData"}}; }

    void clearData() override {
        beginResetModel();
        mList.clear();
        endResetModel();
    }

    virtual T getAt(int index) const {
        if (index < 0 || index >= mList.size()) return T();
        return mList.at(index);
    }

    virtual void add(QList<T> items) {
        if (items.isEmpty()) return;
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, int(mList.size() + items.size() - 1));
        mList.append(items);
        endInsertRows();
    }

    virtual void add(T item) {
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first);
        mList.append(item);
        endInsertRows();
    }

    virtual void prepend(QList<T> items) {
        if (items.isEmpty()) return;
        beginInsertRows(QModelIndex(), 0, int(items.size() - 1));
        items.append(mList);
        mList = items;
        endInsertRows();
    }

    virtual void prepend(T item) {
        beginInsertRows(QModelIndex(), 0, 0);
        mList.prepend(item);
        endInsertRows();
    }

    virtual bool removeAt(int index) { return removeRows(index, 1, QModelIndex()); }

    virtual void resetData(QList<T> items) {
        beginResetModel();
        mList = items;
        endResetModel();
    }

protected:
    bool isValidRow(const QModelIndex &index) const {
        return index.isValid() && index.row() >= 0 && index.column() >= 0 && index.row() < mList.size();
    }

    QList<T> mList;
};
