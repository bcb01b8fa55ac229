#include "calls/CallHistoryModel.hpp"

#include "bridge/Thread.hpp"

#include "talvio/call_log.hh"
#include "talvio/chat_room.hh"

DEFINE_ABSTRACT_OBJECT(CallHistoryModel)

CallHistoryModel::CallHistoryModel(const std::shared_ptr<talvio::CallLog> &callLog) : mCallLog(callLog) {
    Thread::mustBeInTalvioThread(QStringLiteral("CallHistoryModel"));
}

CallHistoryModel::~CallHistoryModel() = default;

std::shared_ptr<talvio::ChatRoom> CallHistoryModel::getChatRoom() const {
    return mCallLog ? mCallLog->getChatRoom() : nullptr;
}
