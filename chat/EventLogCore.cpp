#include "chat/EventLogCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "chat/ChatMessageCore.hpp"

#include "talvio/event_log.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(EventLogCore)

QSharedPointer<EventLogCore> EventLogCore::create(const std::shared_ptr<const talvio::EventLog> &eventLog,
                                                  const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    if (!eventLog) return nullptr;
    QSharedPointer<EventLogCore> core(new EventLogCore(eventLog, chatRoom), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

EventLogCore::EventLogCore(const std::shared_ptr<const talvio::EventLog> &eventLog,
                           const std::shared_ptr<talvio::ChatRoom> &chatRoom)
    : mEventLog(eventLog), mChatRoom(chatRoom) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (!eventLog) return;
    mType = TalvioEnums::fromTalvio(eventLog->getType());
    if (auto message = eventLog->getChatMessage()) mChatMessageCore = ChatMessageCore::create(message);
}

EventLogCore::~EventLogCore() = default;
