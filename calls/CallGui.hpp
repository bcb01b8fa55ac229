#pragma once

#include "bridge/AbstractObject.hpp"
#include "calls/CallCore.hpp"
#include "conference/ConferenceCore.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of one call: shares the ownership of its CallCore.
class CallGui : public QObject, public AbstractObject, public ConferenceHolder {
    Q_OBJECT
    Q_PROPERTY(CallCore *core READ getCore CONSTANT)

public:
    explicit CallGui(QSharedPointer<CallCore> core);
    ~CallGui() override;

    CallCore *getCore() const;
    QSharedPointer<ConferenceCore> getConferenceCore() const override;

    QSharedPointer<CallCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
