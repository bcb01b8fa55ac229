#pragma once

#include "bridge/AbstractObject.hpp"
#include "contacts/CarddavCore.hpp"

#include <QObject>
#include <QSharedPointer>

// The handle through which QML holds one CardDAV address book.
class CarddavGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(CarddavCore *core READ getCore CONSTANT)

public:
    // Made by QML: a new address book, its core made on the SIP-core thread while this waits (at most 5 s before
    // the making starts; the core then stays null and the wait is logged).
    explicit CarddavGui(QObject *parent = nullptr);
    // Wraps an existing core; owned by the QML engine once handed over.
    explicit CarddavGui(QSharedPointer<CarddavCore> core);
    ~CarddavGui() override;

    CarddavCore *getCore() const { return mCore.get(); }

private:
    QSharedPointer<CarddavCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
