#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class PhoneNumberList;

// The dial plans for QML: sorted by country name, filtered by a text that a country name or calling code
// contains, with the row of a calling code.
class PhoneNumberProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT

public:
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit PhoneNumberProxy(QObject *parent = nullptr);
    ~PhoneNumberProxy() override;

    // The row of the first dial plan (in the SIP core's order) with exactly this calling code, or -1.
    Q_INVOKABLE int findIndexByCountryCallingCode(const QString &countryCallingCode);

private:
    QSharedPointer<PhoneNumberList> mList;
    SortFilterList *mSortFilterList = nullptr;

    DECLARE_ABSTRACT_OBJECT
};
