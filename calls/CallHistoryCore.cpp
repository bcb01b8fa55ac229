#include "calls/CallHistoryCore.hpp"

#include "bridge/AppContext.hpp"

#include "bridge/Thread.hpp"
#include "calls/CallHistoryModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"
#include <QCoreApplication>

#include "talvio/address.hh"
#include "talvio/call_log.hh"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallHistoryCore)

QSharedPointer<CallHistoryCore> CallHistoryCore::create(const std::shared_ptr<talvio::CallLog> &callLog) {
    QSharedPointer<CallHistoryCore> core(new CallHistoryCore(callLog), &QObject::deleteLater);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

CallHistoryCore::CallHistoryCore(const std::shared_ptr<talvio::CallLog> &callLog) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(QStringLiteral("CallHistoryCore"));
    mCallHistoryModel = std::make_shared<CallHistoryModel>(callLog);
    if (!callLog) return;
    auto remote = callLog->getRemoteAddress();
    mStatus = TalvioEnums::fromTalvio(callLog->getStatus());
    mDate = QDateTime::fromMSecsSinceEpoch(qint64(callLog->getStartDate()) * 1000);
    mIsOutgoing = callLog->getDir() == talvio::Call::Dir::Outgoing;
    mDuration = callLog->getDuration();
    mCallId = Utils::fromCoreString(callLog->getCallId());
    mIsConference = callLog->wasConference();
    mRemoteAddress = remote ? Utils::fromCoreString(remote->asStringUriOnly()) : QString();
    if (mIsConference) {
        // The SIP core keeps no scheduling information with its logs yet: the entry shows the conference's address.
        mDisplayName = mRemoteAddress;
        mHasChat = callLog->getChatRoom() != nullptr;
    } else {
        mDisplayName = ToolModel::getDisplayName(remote);
    }
}

CallHistoryCore::~CallHistoryCore() = default;

void CallHistoryCore::setSelf(QSharedPointer<CallHistoryCore> me) {
    mModelConnection = SafeConnection<CallHistoryCore, CallHistoryModel>::create(me, mCallHistoryModel);
}

void CallHistoryCore::setDisplayName(const QString &name) {
    if (mDisplayName == name) return;
    mDisplayName = name;
    Q_EMIT displayNameChanged();
}

QDateTime CallHistoryCore::getStartDate() const {
    Thread::mustBeInMainThread(sFunctionName);
    return mDate;
}
