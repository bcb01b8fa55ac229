#pragma once

#include <QSortFilterProxyModel>

// Inner sort-and-filter layer over a list, driven by a filter text and an integer filter type that
// each derived proxy interprets in filterAcceptsRow/lessThan.
class SortFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ getCount NOTIFY countChanged)
    Q_PROPERTY(int filterType READ getFilterType WRITE setFilterType NOTIFY filterTypeChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)

public:
    SortFilterProxy();
    // The list becomes the proxy's parent: the inner proxy goes with its list.
    explicit SortFilterProxy(QAbstractItemModel *list);
    // No constructor sorts: a derived proxy sorts in its own (sort(0, order)). Sorted in this one, the rows would be
    // compared by QSortFilterProxyModel's lessThan, which reads each list's data(): a new object for every row
    // compared, never freed (tens of thousands with a user's call history, seconds of the GUI thread).
    ~SortFilterProxy() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    virtual void deleteSourceModel();
    virtual int getCount() const;
    virtual int getFilterType() const;
    virtual void setFilterType(int filterType);
    QString getFilterText() const;
    void setFilterText(const QString &filterText);

    Q_INVOKABLE QVariant getAt(int index) const;
    Q_INVOKABLE void setSortOrder(Qt::SortOrder order);
    Q_INVOKABLE void remove(int index, int count = 1);

    // Re-runs filtering, for filters that depend on more than the text and the type.
    void refreshFilter();

Q_SIGNALS:
    void countChanged();
    void filterTypeChanged(int filterType);
    void filterTextChanged();

protected:
    int mFilterType = 0;
    QString mFilterText;
    bool mDeleteSourceModel = false;
    // A new filter text resets the rows (one step for the views) instead of filtering them again in place.
    bool mResetOnFilterText = false;
};
