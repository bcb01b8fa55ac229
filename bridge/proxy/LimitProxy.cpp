#include "bridge/proxy/LimitProxy.hpp"

#include "bridge/compat/QtCompat.hpp"

#include <algorithm>

LimitProxy::LimitProxy(QObject *parent) : QSortFilterProxyModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &LimitProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &LimitProxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &LimitProxy::countChanged);
    connect(this, &LimitProxy::countChanged, this, &LimitProxy::haveMoreChanged);
}

LimitProxy::~LimitProxy() = default;

bool LimitProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    Q_UNUSED(sourceParent)
    // Every negative window is unlimited (not only -1), as everywhere else in this class.
    return mMaxDisplayItems < 0 || sourceRow < mMaxDisplayItems;
}

void LimitProxy::refreshFilter() {
    beginFilterChangeCompat(this);
    endFilterChangeCompat(this);
}

void LimitProxy::displayMore() {
    // An unlimited window already shows every row: growing it from -1 would shrink it to step - 1 rows.
    if (mMaxDisplayItems < 0) return;
    const int shown = rowCount();
    const int sourceRows = sourceRowCount();
    const int wanted = mDisplayItemsStep + mMaxDisplayItems;
    const int newMax = wanted < 0 ? sourceRows : std::min(sourceRows, wanted);
    if (newMax != shown) setMaxDisplayItems(newMax);
}

void LimitProxy::showFirstPage() {
    if (mInitialDisplayItems >= 0) setMaxDisplayItems(mInitialDisplayItems);
}

int LimitProxy::getCount() const { return rowCount(QModelIndex()); }

int LimitProxy::getFilterType() const {
    auto proxy = qobject_cast<SortFilterProxy *>(sourceModel());
    return proxy ? proxy->getFilterType() : 0;
}

void LimitProxy::setFilterType(int filterType) {
    if (auto proxy = qobject_cast<SortFilterProxy *>(sourceModel())) proxy->setFilterType(filterType);
}

QString LimitProxy::getFilterText() const {
    auto proxy = qobject_cast<SortFilterProxy *>(sourceModel());
    return proxy ? proxy->getFilterText() : QString();
}

void LimitProxy::setFilterText(const QString &filterText) {
    if (auto proxy = qobject_cast<SortFilterProxy *>(sourceModel())) proxy->setFilterText(filterText);
}

QVariant LimitProxy::getAt(int index) const {
    if (!sourceModel()) return QVariant();
    const QModelIndex sourceIndex = mapToSource(this->index(index, 0));
    if (!sourceIndex.isValid()) return QVariant();
    return sourceModel()->data(sourceIndex, 0);
}

QVariantList LimitProxy::getAll() const {
    QVariantList all;
    for (int row = 0; row < getCount(); ++row) {
        if (index(row, 0).isValid()) all.append(getAt(row));
    }
    return all;
}

int LimitProxy::getInitialDisplayItems() const { return mInitialDisplayItems; }

void LimitProxy::setInitialDisplayItems(int initialDisplayItems) {
    if (initialDisplayItems == mInitialDisplayItems) return;
    mInitialDisplayItems = initialDisplayItems;
    if (initialDisplayItems >= mMaxDisplayItems) setMaxDisplayItems(initialDisplayItems);
    if (mDisplayItemsStep <= 0) setDisplayItemsStep(initialDisplayItems);
    Q_EMIT initialDisplayItemsChanged();
}

int LimitProxy::getMaxDisplayItems() const { return mMaxDisplayItems; }

void LimitProxy::setMaxDisplayItems(int maxDisplayItems) {
    if (maxDisplayItems == mMaxDisplayItems) return;
    const int sourceRows = sourceRowCount();
    const int before = shownRows(sourceRows, mMaxDisplayItems);
    mMaxDisplayItems = maxDisplayItems;
    if (mInitialDisplayItems > maxDisplayItems) setInitialDisplayItems(maxDisplayItems);
    if (mDisplayItemsStep <= 0) setDisplayItemsStep(maxDisplayItems);
    Q_EMIT maxDisplayItemsChanged();
    if (sourceModel() && shownRows(sourceRows, maxDisplayItems) != before) refreshFilter();
}

int LimitProxy::getDisplayItemsStep() const { return mDisplayItemsStep; }

void LimitProxy::setDisplayItemsStep(int displayItemsStep) {
    if (displayItemsStep <= 0 || displayItemsStep == mDisplayItemsStep) return;
    mDisplayItemsStep = displayItemsStep;
    Q_EMIT displayItemsStepChanged();
}

bool LimitProxy::getHaveMore() const { return rowCount() < sourceRowCount(); }

void LimitProxy::setSourceModels(SortFilterProxy *sortFilterList) {
    if (!sortFilterList) return;
    if (auto list = sortFilterList->sourceModel()) {
        auto onRowsChanged = [this]() {
            if (mMaxDisplayItems >= 0) refreshFilter();
            Q_EMIT haveMoreChanged();
        };
        // (A reset of the list resets this proxy through the stage between them: no second reset of the views.)
        connect(list, &QAbstractItemModel::rowsInserted, this, onRowsChanged);
        connect(list, &QAbstractItemModel::rowsRemoved, this, onRowsChanged);
    }
    connect(sortFilterList, &SortFilterProxy::filterTextChanged, this, &LimitProxy::filterTextChanged);
    connect(sortFilterList, &SortFilterProxy::filterTypeChanged, this, &LimitProxy::filterTypeChanged);
    if (auto previous = qobject_cast<SortFilterProxy *>(sourceModel())) {
        sortFilterList->setFilterType(previous->getFilterType());
        sortFilterList->setFilterText(previous->getFilterText());
    }
    QSortFilterProxyModel::setSourceModel(sortFilterList);
}

int LimitProxy::shownRows(int sourceRows, int maxDisplayItems) const {
    return maxDisplayItems < 0 ? sourceRows : std::min(sourceRows, maxDisplayItems);
}

int LimitProxy::sourceRowCount() const { return sourceModel() ? sourceModel()->rowCount() : 0; }
