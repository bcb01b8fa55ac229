#pragma once

#include "bridge/AbstractObject.hpp"
#include "calls/CallHistoryCore.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of a call history entry: shares the ownership of its core.
class CallHistoryGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(CallHistoryCore *core READ getCore CONSTANT)

public:
    explicit CallHistoryGui(QSharedPointer<CallHistoryCore> core);
    ~CallHistoryGui() override;
    CallHistoryCore *getCore() const { return mCore.get(); }

    QSharedPointer<CallHistoryCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
