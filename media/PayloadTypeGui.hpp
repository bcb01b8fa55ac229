#pragma once

#include "bridge/AbstractObject.hpp"
#include "media/PayloadTypeCore.hpp"

#include <QObject>
#include <QSharedPointer>

// The handle through which QML holds one codec of a codec list.
class PayloadTypeGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(PayloadTypeCore *core READ getCore CONSTANT)

public:
    explicit PayloadTypeGui(QSharedPointer<PayloadTypeCore> core);
    ~PayloadTypeGui() override;

    PayloadTypeCore *getCore() const { return mCore.get(); }

private:
    QSharedPointer<PayloadTypeCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
