#pragma once

#include "bridge/proxy/AbstractListProxy.hpp"

#include <QSharedPointer>

// Base of every list of core objects: rows are shared pointers to QObjects; QML receives the raw object.
class ListProxy : public AbstractListProxy<QSharedPointer<QObject>> {
    Q_OBJECT

public:
    using AbstractListProxy<QSharedPointer<QObject>>::resetData;
    using Proxy::remove;

    explicit ListProxy(QObject *parent = nullptr);
    ~ListProxy() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool remove(QObject *itemToRemove) override;
    virtual bool remove(QSharedPointer<QObject> item);

    // First row holding item (compared by address); index gets its row, or -1.
    QSharedPointer<QObject> get(QObject *item, int *index = nullptr) const;

    // The rows in order, cast to T (a row of another class gives a null pointer in its place).
    template <class T> QList<QSharedPointer<T>> itemsAs() const {
        QList<QSharedPointer<T>> items;
        items.reserve(mList.size());
        for (const auto &row : mList)
            items.append(row.template objectCast<T>());
        return items;
    }

public Q_SLOTS:
    // Drops every row (a reset is signalled even when the list was empty).
    virtual void resetData();

Q_SIGNALS:
    void isUpdatingChanged();

protected:
    // Set by a derived list while it rebuilds its rows from the SIP core.
    bool mIsUpdating = false;
};
