#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

// Every dial plan of the SIP core, in the order the core lists them; read once, after construction.
class PhoneNumberList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<PhoneNumberList> create();
    explicit PhoneNumberList(QObject *parent = nullptr);
    ~PhoneNumberList() override;

private:
    DECLARE_ABSTRACT_OBJECT
};
