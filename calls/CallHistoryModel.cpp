#include "calls/CallHistoryModel.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/call_log.hh"
#include "talvio/chat_room.hh"
#include "talvio/core.hh"

DEFINE_ABSTRACT_OBJECT(CallHistoryModel)

CallHistoryModel::CallHistoryModel(const std::shared_ptr<talvio::CallLog> &callLog) : mCallLog(callLog) {
    Thread::mustBeInTalvioThread(QStringLiteral("CallHistoryModel"));
}

CallHistoryModel::~CallHistoryModel() = default;

std::shared_ptr<talvio::ChatRoom> CallHistoryModel::getChatRoom() const {
    return mCallLog ? mCallLog->getChatRoom() : nullptr;
}

void CallHistoryModel::removeCallHistory() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mCallLog)
        qInfo().noquote() << QStringLiteral("Removing call log: ") + Utils::fromCoreString(mCallLog->getCallId());
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (core && mCallLog) core->removeCallLog(mCallLog);
}
