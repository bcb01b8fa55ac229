#include "calls/CallHistoryCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallHistoryModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/call_log.hh"
#include "talvio/friend.hh"
#include "talvio/vcard.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallHistoryCore)

namespace {
// The name a contact is shown by: its vCard's full name, else its own name.
QString contactName(const std::shared_ptr<talvio::Friend> &contact) {
    auto vcard = contact ? contact->getVcard() : nullptr;
    QString name = vcard ? Utils::fromCoreString(vcard->getFullName()) : QString();
    if (name.isEmpty() && contact) name = Utils::fromCoreString(contact->getName());
    return name;
}

bool contactHasAddress(const std::shared_ptr<talvio::Friend> &contact,
                       const std::shared_ptr<const talvio::Address> &address) {
    if (!contact || !address) return false;
    for (const auto &candidate : contact->getAddresses())
        if (candidate && candidate->weakEqual(address)) return true;
    return false;
}
} // namespace

QSharedPointer<CallHistoryCore> CallHistoryCore::create(const std::shared_ptr<talvio::CallLog> &callLog) {
    QSharedPointer<CallHistoryCore> core(new CallHistoryCore(callLog), &deleteLaterWhileRunning);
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
    // A meeting's entry shows the meeting and opens its waiting room. A call that only took part in a
    // conference mixed on this machine (a three-way call) carries no meeting with its log: it stays a call with
    // its own party, named after it and called back directly.
    mIsConference = callLog->wasConference() && callLog->getConferenceInfo() != nullptr;
    mRemoteAddress = remote ? Utils::fromCoreString(remote->asStringUriOnly()) : QString();
    if (mIsConference) {
        // The SIP core keeps no meeting details (subject, address) yet: the entry shows the address called.
        mDisplayName = mRemoteAddress;
        mHasChat = callLog->getChatRoom() != nullptr;
        return;
    }
    mContact = remote ? ToolModel::findFriendByAddress(remote) : nullptr;
    mDisplayName = mContact ? contactName(mContact) : QString();
    if (mDisplayName.isEmpty()) mDisplayName = ToolModel::getDisplayName(remote);
}

CallHistoryCore::~CallHistoryCore() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    // The contact reports are handled on the SIP-core thread with this object's members: they end first.
    if (mCoreModelConnection) mCoreModelConnection->cut();
    if (mModelConnection) mModelConnection->cut();
}

void CallHistoryCore::setSelf(QSharedPointer<CallHistoryCore> me) {
    mModelConnection = SafeConnection<CallHistoryCore, CallHistoryModel>::create(me, mCallHistoryModel);
    auto coreModel = CoreModel::getInstance();
    mCoreModelConnection = SafeConnection<CallHistoryCore, CoreModel>::create(me, coreModel);
    if (!coreModel || mIsConference) return;
    const QString remoteAddress = mRemoteAddress;
    // A contact that is made or changed with the entry's address names the entry from then on.
    auto onContact = [this, remoteAddress](const std::shared_ptr<talvio::Friend> &contact) {
        auto address = ToolModel::interpretUrl(remoteAddress);
        if (!contactHasAddress(contact, address)) return;
        const QString name = contactName(contact);
        mContact = contact;
        mCoreModelConnection->invokeToCore([this, name]() {
            if (!name.isEmpty()) setDisplayName(name);
            emit friendUpdated();
        });
    };
    if (!mContact) mCoreModelConnection->makeConnectToModel(&CoreModel::friendCreated, onContact);
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendUpdated, onContact);
    mCoreModelConnection->makeConnectToModel(
            &CoreModel::friendRemoved, [this](const std::shared_ptr<talvio::Friend> &contact) { onRemoved(contact); });
}

void CallHistoryCore::onRemoved(const std::shared_ptr<talvio::Friend> &contact) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto address = ToolModel::interpretUrl(mRemoteAddress);
    if (!contact || !(contact == mContact || contactHasAddress(contact, address))) return;
    const QString name = ToolModel::getDisplayName(address);
    mContact = nullptr;
    mCoreModelConnection->invokeToCore([this, name]() {
        mDisplayName = name;
        emit displayNameChanged();
        emit friendUpdated();
    });
}

void CallHistoryCore::remove() {
    mModelConnection->invokeToModel([this]() {
        mCallHistoryModel->removeCallHistory();
        emit removed();
    });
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
