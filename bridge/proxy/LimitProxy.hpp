#pragma once

#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSortFilterProxyModel>
#include <QVariantList>

// Outer paging layer: shows the first maxDisplayItems rows of its source (a SortFilterProxy in the
// usual two-layer shape) and relays the source's filter settings. A negative window means no limit.
class LimitProxy : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ getCount NOTIFY countChanged)
    Q_PROPERTY(int initialDisplayItems READ getInitialDisplayItems WRITE setInitialDisplayItems NOTIFY
                       initialDisplayItemsChanged)
    Q_PROPERTY(int maxDisplayItems READ getMaxDisplayItems WRITE setMaxDisplayItems NOTIFY maxDisplayItemsChanged)
    Q_PROPERTY(int displayItemsStep READ getDisplayItemsStep WRITE setDisplayItemsStep NOTIFY displayItemsStepChanged)
    Q_PROPERTY(bool haveMore READ getHaveMore NOTIFY haveMoreChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(int filterType READ getFilterType WRITE setFilterType NOTIFY filterTypeChanged)

public:
    explicit LimitProxy(QObject *parent = nullptr);
    ~LimitProxy() override;

    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    virtual void refreshFilter();
    Q_INVOKABLE virtual void displayMore();
    // Back to the first page (initialDisplayItems rows), when the window has one.
    Q_INVOKABLE void showFirstPage();
    virtual int getCount() const;
    virtual int getFilterType() const;
    virtual void setFilterType(int filterType);

    Q_INVOKABLE QVariant getAt(int index) const;
    Q_INVOKABLE QVariantList getAll() const;

    int getInitialDisplayItems() const;
    void setInitialDisplayItems(int initialDisplayItems);
    int getMaxDisplayItems() const;
    void setMaxDisplayItems(int maxDisplayItems);
    int getDisplayItemsStep() const;
    void setDisplayItemsStep(int displayItemsStep);
    bool getHaveMore() const;
    QString getFilterText() const;
    void setFilterText(const QString &filterText);

    // Installs a new inner proxy, keeping the filter of the previous one.
    void setSourceModels(SortFilterProxy *sortFilterList);

Q_SIGNALS:
    void countChanged();
    void initialDisplayItemsChanged();
    void maxDisplayItemsChanged();
    void displayItemsStepChanged();
    void haveMoreChanged();
    void filterTypeChanged(int filterType);
    void filterTextChanged();

protected:
    int shownRows(int sourceRows, int maxDisplayItems) const;
    int sourceRowCount() const;

    int mInitialDisplayItems = -1;
    int mMaxDisplayItems = -1;
    int mDisplayItemsStep = 5;
};
