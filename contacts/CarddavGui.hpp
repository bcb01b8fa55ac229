#pragma once

#include "bridge/AbstractObject.hpp"
#include "contacts/CarddavCore.hpp"

#include <QObject>
#include <QSharedPointer>

// The handle through which QML holds one CardDAV address book.
class CarddavGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(CarddavCore *core READ getCore NOTIFY coreChanged)

public:
    // Made by QML: a new address book, whose core is made on the SIP-core thread without blocking this
    // one; core is null until it is there (made at the next start of a stopped SIP core).
    explicit CarddavGui(QObject *parent = nullptr);
    // Wraps an existing core; owned by the QML engine once handed over.
    explicit CarddavGui(QSharedPointer<CarddavCore> core);
    ~CarddavGui() override;

    CarddavCore *getCore() const { return mCore.get(); }
    // GUI thread: takes the core made for this handle (once; a handle that has one keeps it), then coreChanged.
    void setCore(QSharedPointer<CarddavCore> core);

Q_SIGNALS:
    void coreChanged();

private:
    QSharedPointer<CarddavCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
