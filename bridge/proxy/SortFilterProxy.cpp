/*
 * Filters and sorts a source list by a text and an integer type kept here. Each setter returns
 * early on an equal value, changes its field between a begin and an end call so that the rows are
 * judged by the new value, and signals last. The count is signalled from the proxy's own row
 * signals, and getAt reads through to the source.
 */
#include "bridge/proxy/SortFilterProxy.hpp"

#include "bridge/compat/QtCompat.hpp"

SortFilterProxy::SortFilterProxy() : SortFilterProxy(nullptr) {}

SortFilterProxy::SortFilterProxy(QAbstractItemModel *list) : QSortFilterProxyModel(list) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SortFilterProxy::countChanged);
    setSourceModel(list);
}

SortFilterProxy::~SortFilterProxy() {
    if (mDeleteSourceModel) deleteSourceModel();
}

void SortFilterProxy::setSourceModel(QAbstractItemModel *model) {
    if (auto old = sourceModel()) QObject::disconnect(this, nullptr, old, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
}

void SortFilterProxy::deleteSourceModel() {
    if (auto old = sourceModel()) {
        // The deletion is only queued, so the source is still alive while the next line detaches
        // the proxy from it.
        old->deleteLater();
        setSourceModel(nullptr);
    }
}

int SortFilterProxy::getCount() const { return rowCount(QModelIndex()); }

int SortFilterProxy::getFilterType() const { return mFilterType; }

void SortFilterProxy::setFilterType(int filterType) {
    if (filterType == mFilterType) return;
    beginFilterChangeCompat(this);
    mFilterType = filterType;
    endFilterChangeCompat(this);
    Q_EMIT filterTypeChanged(filterType);
}

QString SortFilterProxy::getFilterText() const { return mFilterText; }

void SortFilterProxy::setFilterText(const QString &filterText) {
    if (filterText == mFilterText) return;
    if (mResetOnFilterText) {
        beginResetModel();
        mFilterText = filterText;
        endResetModel();
    } else {
        beginFilterChangeCompat(this);
        mFilterText = filterText;
        endFilterChangeCompat(this);
    }
    Q_EMIT filterTextChanged();
}

QVariant SortFilterProxy::getAt(int index) const {
    if (!sourceModel()) return QVariant();
    // The index counts the rows shown here, which sorting and filtering may have moved away from
    // the source's own. One out of range maps to an invalid index and gives an empty QVariant.
    const QModelIndex sourceIndex = mapToSource(this->index(index, 0));
    if (!sourceIndex.isValid()) return QVariant();
    return sourceModel()->data(sourceIndex, 0);
}

void SortFilterProxy::setSortOrder(Qt::SortOrder order) { sort(0, order); }

void SortFilterProxy::remove(int index, int count) { QSortFilterProxyModel::removeRows(index, count, QModelIndex()); }

void SortFilterProxy::refreshFilter() {
    beginFilterChangeCompat(this);
    endFilterChangeCompat(this);
}
