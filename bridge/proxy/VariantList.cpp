/*
 * Presents a whole array as rows; a new array replaces them all in one model reset, even when
 * equal.
 */
#include "bridge/proxy/VariantList.hpp"

DEFINE_ABSTRACT_OBJECT(VariantList)

VariantList::VariantList() : AbstractListProxy<QVariant>(nullptr) {}

VariantList::~VariantList() = default;

QList<QVariant> VariantList::getModel() const { return mList; }

void VariantList::setModel(QList<QVariant> model) {
    beginResetModel();
    mList = model;
    endResetModel();
    Q_EMIT modelChanged();
}
