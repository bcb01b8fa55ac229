#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/AbstractListProxy.hpp"

#include <QVariantList>

// A QML array presented as a list model (QML creates it and binds "model").
class VariantList : public AbstractListProxy<QVariant>, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QList<QVariant> model READ getModel WRITE setModel NOTIFY modelChanged)

public:
    VariantList();
    ~VariantList() override;

    QList<QVariant> getModel() const;
    void setModel(QList<QVariant> model);

Q_SIGNALS:
    void modelChanged();

    DECLARE_ABSTRACT_OBJECT
};
