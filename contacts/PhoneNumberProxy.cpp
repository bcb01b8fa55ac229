/*
 * Chains a list of dial plans through a sorting and filtering stage into the limiting proxy on
 * top. Sorting and filtering look at the objects in the source list, and a row found there is
 * mapped back to its sorted place.
 */
#include "contacts/PhoneNumberProxy.hpp"

#include "contacts/PhoneNumber.hpp"
#include "contacts/PhoneNumberList.hpp"

#include <QRegularExpression>

DEFINE_ABSTRACT_OBJECT(PhoneNumberProxy)

namespace {
PhoneNumber *phoneNumberAt(const QAbstractItemModel *model, int row, const QModelIndex &parent = QModelIndex()) {
    return qobject_cast<PhoneNumber *>(model->data(model->index(row, 0, parent)).value<QObject *>());
}
} // namespace

PhoneNumberProxy::PhoneNumberProxy(QObject *parent) : LimitProxy(parent) {
    mList = PhoneNumberList::create();
    mSortFilterList = new SortFilterList(mList.get(), Qt::AscendingOrder);
    setSourceModels(mSortFilterList);
}

PhoneNumberProxy::~PhoneNumberProxy() {
    // Detached first, so that the base class no longer refers to the stage deleted next; mList, a
    // member, is released after both.
    setSourceModel(nullptr);
    delete mSortFilterList;
}

int PhoneNumberProxy::findIndexByCountryCallingCode(const QString &countryCallingCode) {
    auto stage = dynamic_cast<SortFilterList *>(sourceModel());
    if (!stage || countryCallingCode.isEmpty()) return -1;
    auto list = qobject_cast<PhoneNumberList *>(stage->sourceModel());
    if (!list) return -1;
    // Walked in list order, so of two plans with code "1" the first listed wins. A plan that the
    // filter hides maps to row -1.
    for (int row = 0; row < list->rowCount(); ++row) {
        auto number = phoneNumberAt(list, row);
        if (number && number->getCountryCallingCode() == countryCallingCode)
            return stage->mapFromSource(list->index(row, 0)).row();
    }
    return -1;
}

PhoneNumberProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    sort(0, order);
}

PhoneNumberProxy::SortFilterList::~SortFilterList() = default;

bool PhoneNumberProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    const QString text = getFilterText();
    if (text.isEmpty() || text == QLatin1String("*")) return true;
    auto number = phoneNumberAt(sourceModel(), sourceRow, sourceParent);
    if (!number) return false;
    // Escaped, so that a typed "+" is searched as a character; unescaped, "+1" would be an invalid
    // pattern.
    const QRegularExpression search(QRegularExpression::escape(text),
                                    QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
    return search.match(number->getCountry()).hasMatch() || search.match(number->getCountryCallingCode()).hasMatch();
}

bool PhoneNumberProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto l = phoneNumberAt(sourceModel(), left.row());
    auto r = phoneNumberAt(sourceModel(), right.row());
    // Rows without an object keep their source order.
    if (!l || !r) return left.row() < right.row();
    return l->getCountryOrder() < r->getCountryOrder();
}
