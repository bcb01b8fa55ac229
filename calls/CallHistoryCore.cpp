#include "calls/CallHistoryCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallHistoryContacts.hpp"
#include "calls/CallHistoryModel.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "contacts/FriendModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/call_log.hh"
#include "talvio/conference_info.hh"
#include "talvio/friend.hh"
#include "talvio/vcard.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(CallHistoryCore)

namespace {
bool contactHasAddress(const std::list<std::shared_ptr<const talvio::Address>> &addresses,
                       const std::shared_ptr<const talvio::Address> &address) {
    if (!address) return false;
    for (const auto &candidate : addresses)
        if (candidate && candidate->weakEqual(address)) return true;
    return false;
}

// The contact one of whose phone numbers is the address's user (a call from or to a number), through the SIP core's
// index of the numbers (SIP-core thread).
std::shared_ptr<talvio::Friend> contactOfNumber(const std::shared_ptr<const talvio::Address> &address) {
    auto model = address ? CoreModel::getInstance() : nullptr;
    auto core = model ? model->getCore() : nullptr;
    return core ? core->findFriendByPhoneNumber(address->getUsername()) : nullptr;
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
    mLogKey = callLog.get();
    if (!callLog) return;
    auto remote = callLog->getRemoteAddress();
    mStatus = TalvioEnums::fromTalvio(callLog->getStatus());
    mDateMs = qint64(callLog->getStartDate()) * 1000;
    mDate = QDateTime::fromMSecsSinceEpoch(mDateMs);
    mIsOutgoing = callLog->getDir() == talvio::Call::Dir::Outgoing;
    mDuration = callLog->getDuration();
    mCutOff = callLog->wasCutOff();
    mCallId = Utils::fromCoreString(callLog->getCallId());
    // A meeting's entry shows the meeting (subject, conference address) and opens its waiting room. A call that only
    // took part in a conference mixed on this machine (a three-way call) has no meeting: it stays a call with its own
    // party, named after it and called back directly.
    auto info = callLog->wasConference() ? callLog->getConferenceInfo() : nullptr;
    auto uri = info ? info->getUri() : nullptr;
    mIsConference = uri != nullptr;
    if (mIsConference) {
        mConferenceInfo = ConferenceInfoCore::create(info);
        mRemoteAddress = Utils::fromCoreString(uri->asStringUriOnly());
        mDisplayName = Utils::fromCoreString(info->getSubject());
        mHasChat = callLog->getChatRoom() != nullptr;
        prepareKeys();
        return;
    }
    mRemoteAddress = remote ? Utils::fromCoreString(remote->asStringUriOnly()) : QString();
    mAddressName = remote ? Utils::fromCoreString(remote->getDisplayName()) : QString();
    // The contact of the address, else the one with the address's number.
    auto contact = remote ? ToolModel::findFriendByAddress(remote) : nullptr;
    if (!contact && (contact = contactOfNumber(remote))) mNamedByNumber = true;
    if (contact) {
        mContact = contact;
        mDisplayName = FriendModel::fullNameOf(contact);
    } else {
        mDisplayName = ToolModel::getDisplayName(remote);
    }
    prepareKeys();
}

void CallHistoryCore::prepareKeys() {
    mPartyKey = CallHistoryProxy::partyKeyOf(mRemoteAddress);
    mFoldedAddress = mRemoteAddress.toCaseFolded();
    mFoldedName = mDisplayName.toCaseFolded();
}

CallHistoryCore::~CallHistoryCore() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    // The contact reports are handled on the SIP-core thread with this object's members: the follower of the
    // contacts holds the entry while it tells it, so none runs now; it tells it no more.
    if (auto contacts = mContacts.lock()) contacts->forget(this);
}

void CallHistoryCore::setSelf(QSharedPointer<CallHistoryCore> me) {
    mSelf = me;
    if (!CoreModel::getInstance()) return;
    // The contacts made, changed and removed reach the entry through the one follower of every entry's contacts,
    // only when they concern its address or number (or the contact it is named after); those made only while it has
    // none. A meeting is named by its subject: no number names it.
    auto contacts = CallHistoryContacts::get();
    if (!contacts) return;
    mContacts = contacts;
    contacts->follow(me, ToolModel::interpretUrl(mRemoteAddress), !mIsConference,
                     !ToolModel::findFriendByAddress(mRemoteAddress) && !mNamedByNumber);
    if (auto contact = mContact.lock()) contacts->setNamedAfter(this, contact);
}

void CallHistoryCore::post(std::function<void()> function) {
    // The entry goes on its own thread, where the function runs: Qt drops the function with it.
    QMetaObject::invokeMethod(this, std::move(function), Qt::AutoConnection);
}

void CallHistoryCore::onContactChanged(const std::shared_ptr<talvio::Friend> &contact) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!contact) return;
    const auto address = ToolModel::interpretUrl(mRemoteAddress);
    const bool byAddress = contactHasAddress(contact->getAddresses(), address);
    const bool byNumber = !byAddress && !mIsConference && address && contact->hasPhoneNumber(address->getUsername());
    if (!byAddress && !byNumber) return;
    // The contact of the entry's address keeps naming it whatever contact has its number.
    auto named = mContact.lock();
    if (byNumber && named && !mNamedByNumber && named != contact) return;
    const QString name = FriendModel::fullNameOf(contact);
    mContact = contact;
    mNamedByNumber = byNumber;
    if (auto follower = mContacts.lock()) follower->setNamedAfter(this, contact);
    post([this, name]() {
        setDisplayName(name);
        emit friendUpdated();
    });
}

void CallHistoryCore::onRemoved(const std::shared_ptr<talvio::Friend> &contact) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto address = ToolModel::interpretUrl(mRemoteAddress);
    const bool ours = contact && mContact.lock() == contact;
    if (!contact || !(ours || contactHasAddress(contact->getAddresses(), address))) return;
    // The name the call gave its party, else the one its address gives.
    const QString name = mAddressName.isEmpty() ? ToolModel::getDisplayName(address) : mAddressName;
    mContact.reset();
    mNamedByNumber = false;
    if (auto follower = mContacts.lock()) follower->setNamedAfter(this, nullptr);
    post([this, name]() {
        mDisplayName = name;
        mFoldedName = name.toCaseFolded();
        emit displayNameChanged();
        emit friendUpdated();
    });
}

void CallHistoryCore::remove() {
    // On the SIP-core thread, the entry and its model held until it has run; nothing once that thread has ended.
    auto me = mSelf.toStrongRef();
    auto model = mCallHistoryModel;
    QThread *thread = model ? model->thread() : nullptr;
    if (!me || !thread || thread->isFinished()) return;
    QMetaObject::invokeMethod(model.get(), [me, model]() {
        model->removeCallHistory();
        emit me->removed();
    });
}

void CallHistoryCore::setDisplayName(const QString &name) {
    if (mDisplayName == name) return;
    mDisplayName = name;
    mFoldedName = name.toCaseFolded();
    Q_EMIT displayNameChanged();
}

ConferenceInfoGui *CallHistoryCore::getConferenceInfo() const {
    return mConferenceInfo ? new ConferenceInfoGui(mConferenceInfo) : nullptr;
}

QDateTime CallHistoryCore::getStartDate() const {
    Thread::mustBeInMainThread(sFunctionName);
    return mDate;
}
