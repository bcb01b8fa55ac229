/*
 * Builds and destroys the holder of one history entry, checking both times that it runs in the SIP
 * core's thread.
 */
#include "chat/EventLogModel.hpp"

#include "bridge/Thread.hpp"

#include "talvio/event_log.hh"

DEFINE_ABSTRACT_OBJECT(EventLogModel)

EventLogModel::EventLogModel(const std::shared_ptr<const talvio::EventLog> &eventLog, QObject *parent)
    : QObject(parent), mEventLog(eventLog) {
    Thread::mustBeInTalvioThread(getClassName());
}

EventLogModel::~EventLogModel() { Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName()); }
