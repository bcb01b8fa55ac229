/*
 * Wraps a shared pointer to a history entry in a QObject, so the entry lives at least as long as
 * the wrapper.
 */
#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <memory>

namespace talvio {
class EventLog;
}

// SIP-core-thread holder of one history entry (a talvio::EventLog) for its EventLogCore.
class EventLogModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit EventLogModel(const std::shared_ptr<const talvio::EventLog> &eventLog, QObject *parent = nullptr);
    ~EventLogModel() override;

    std::shared_ptr<const talvio::EventLog> getEventLog() const { return mEventLog; }

private:
    // Const: a holder keeps the same entry for life.
    const std::shared_ptr<const talvio::EventLog> mEventLog;

    DECLARE_ABSTRACT_OBJECT
};
