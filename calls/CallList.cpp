#include "calls/CallList.hpp"

#include "accounts/AccountModel.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallModel.hpp"
#include "calls/CallUtils.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ParticipantCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/call_log.hh"
#include "talvio/call_params.hh"
#include "talvio/conference.hh"
#include "talvio/conference_params.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/participant.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQuickWindow>
#include <QSet>
#include <algorithm>
#include <list>

DEFINE_ABSTRACT_OBJECT(CallList)

QSharedPointer<CallList> CallList::create() {
    auto list = QSharedPointer<CallList>(new CallList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

CallList::CallList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CallList::~CallList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mModelConnection) mModelConnection->cut();
    mModelConnection = nullptr;
    mCurrentCall = nullptr;
    mHandles.clear();
}

QString CallList::sessionText(const char *text) { return QCoreApplication::translate("CallList", text); }

void CallList::setSelf(QSharedPointer<CallList> me) {
    auto coreModel = CoreModel::getInstance();
    mModelConnection = SafeConnection<CallList, CoreModel>::create(me, coreModel);
    auto connection = mModelConnection;
    auto toModel = [this](std::function<void()> work) { mModelConnection->invokeToModel(std::move(work)); };
    // What the user asks: its refusal, or its outcome, is told in the window where it was asked.
    auto asked = [this, toModel](std::function<void()> work) {
        mNoticeWindow = CallUtils::callNoticeWindow();
        toModel(std::move(work));
    };
    connection->makeConnectToCore(&CallList::lAddCall, [this, asked](QString destination) {
        asked([this, destination]() { startSecondCall(destination, false, true); });
    });
    connection->makeConnectToCore(&CallList::lStartSecondCall, [this, asked](QString destination, bool conference) {
        asked([this, destination, conference]() { startSecondCall(destination, conference, false); });
    });
    connection->makeConnectToCore(&CallList::lFinishSecondCall,
                                  [this, asked]() { asked([this]() { finishSecondCall(); }); });
    connection->makeConnectToCore(&CallList::lCancelSecondCall,
                                  [this, asked]() { asked([this]() { cancelSecondCall(); }); });
    connection->makeConnectToCore(&CallList::lEndConference, [this, asked]() { asked([this]() { endConference(); }); });
    connection->makeConnectToCore(&CallList::lConferenceHold,
                                  [this, asked](bool hold) { asked([this, hold]() { setConferenceHeld(hold); }); });
    connection->makeConnectToCore(&CallList::lConferenceMute, [this, toModel](bool mute) {
        toModel([this, mute]() {
            if (!mConference) return;
            mConference->setMicrophoneMuted(mute);
            publishCallSession();
        });
    });
    if (coreModel) {
        connection->makeConnectToModel(&CoreModel::callStateChanged,
                                       [this](const std::shared_ptr<talvio::Core> &,
                                              const std::shared_ptr<talvio::Call> &call, talvio::Call::State state,
                                              const std::string &) { onCallStateChanged(call, state); });
        connection->makeConnectToModel(
                &CoreModel::conferenceStateChanged,
                [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Conference> &conference,
                       talvio::Conference::State state) { onConferenceStateChanged(conference, state); });
        connection->makeConnectToModel(&CoreModel::transferStateChanged,
                                       [this](const std::shared_ptr<talvio::Core> &,
                                              const std::shared_ptr<talvio::Call> &call,
                                              talvio::Call::State state) { onTransferStateChanged(call, state); });
    }
    connection->makeConnectToCore(&CallList::lUpdate, [this, toModel]() {
        toModel([this]() {
            Thread::mustBeInTalvioThread(getClassName());
            auto model = CoreModel::getInstance();
            auto core = model ? model->getCore() : nullptr;
            QList<QSharedPointer<QObject>> calls;
            QSharedPointer<CallCore> current;
            bool nonAdmin = false;
            if (core) {
                auto coreCurrent = core->getCurrentCall();
                for (const auto &call : core->getCalls()) {
                    auto callCore = createCallCore(call);
                    calls << callCore.objectCast<QObject>();
                    if (call == coreCurrent) current = callCore;
                    auto conference = call->getConference();
                    auto me = conference ? conference->getMe() : nullptr;
                    if (me && !me->isAdmin()) nonAdmin = true;
                }
            }
            mModelConnection->invokeToCore(
                    [this, calls, current, nonAdmin]() { applyReload(calls, current, nonAdmin); });
        });
    });
    connection->makeConnectToCore(&CallList::lMergeAll, [this, asked]() { asked([this]() { mergeAll(); }); });
    if (coreModel) {
        connection->makeConnectToModel(&CoreModel::lastCallEnded, [this]() {
            mModelConnection->invokeToCore([this]() {
                refreshCurrentCall(false);
                updateHaveNonAdminMeeting();
            });
        });
        connection->makeConnectToModel(&CoreModel::callCreated, [this](const std::shared_ptr<talvio::Call> &call) {
            auto callCore = createCallCore(call);
            // A call that comes while do-not-disturb is in force rings unseen: no window shows it (it is missed).
            const bool quiet =
                    call && call->getDir() == talvio::Call::Dir::Incoming && AccountModel::doNotDisturbFor(call);
            mModelConnection->invokeToCore([this, callCore, quiet]() {
                // Known as such before its row comes, which the pages' lists leave out.
                if (quiet && callCore) mQuietCalls.insert(callCore->getCallId());
                add(callCore.objectCast<QObject>());
                // A call that rings beside another one is the one the user has to see: the windows show it, with
                // its answer and decline, in place of the call that goes on meanwhile.
                if (isRinging(callCore) && !isQuiet(callCore.get())) setCurrentCall(callCore);
                refreshCurrentCall(false);
                updateHaveNonAdminMeeting();
            });
        });
    }
    emit lUpdate();
}

QSharedPointer<CallCore> CallList::createCallCore(const std::shared_ptr<talvio::Call> &call) {
    auto core = CallCore::create(call);
    if (!core) return core;
    connect(core.get(), &CallCore::stateChanged, this, &CallList::onCallCoreStateChanged);
    // A call that joins a conference (or leaves one) may make a meeting somebody else runs.
    connect(core.get(), &CallCore::conferenceChanged, this, &CallList::updateHaveNonAdminMeeting);
    return core;
}

bool CallList::isLive(const QSharedPointer<CallCore> &call) const { return call && !call->hasEnded(); }

void CallList::applyReload(const QList<QSharedPointer<QObject>> &calls, const QSharedPointer<CallCore> &current,
                           bool nonAdminMeeting) {
    Thread::mustBeInMainThread(getClassName());
    // The calls that rang unseen stay so in the new rows (the same calls, new cores); the others are gone.
    QSet<QString> quiet;
    for (const auto &item : calls)
        if (auto call = item.objectCast<CallCore>(); call && mQuietCalls.contains(call->getCallId()))
            quiet.insert(call->getCallId());
    mQuietCalls = quiet;
    resetData(calls);
    // A call listed that has already ended is no call going on.
    setHaveCall(haveLiveCall());
    setHaveNonAdminMeeting(nonAdminMeeting);
    setCurrentCall(current);
}

bool CallList::haveLiveCall() const {
    const auto calls = itemsAs<CallCore>();
    return std::any_of(calls.cbegin(), calls.cend(),
                       [this](const QSharedPointer<CallCore> &call) { return isLive(call); });
}

void CallList::disconnectRows() {
    for (const auto &call : itemsAs<CallCore>())
        if (call) disconnect(call.get(), nullptr, this, nullptr);
}

void CallList::resetData() {
    disconnectRows();
    ListProxy::resetData();
    dropHandlesOfGoneCalls();
}

void CallList::resetData(QList<QSharedPointer<QObject>> items) {
    disconnectRows();
    ListProxy::resetData(std::move(items));
    dropHandlesOfGoneCalls();
}

void CallList::onCallCoreStateChanged() {
    auto sender = qobject_cast<CallCore *>(QObject::sender());
    if (!sender) return;
    switch (sender->getState()) {
        case TalvioEnums::CallState::IncomingReceived:
        case TalvioEnums::CallState::IncomingEarlyMedia:
            if (!isQuiet(sender)) setCurrentCall(get(sender).objectCast<CallCore>());
            break;
        case TalvioEnums::CallState::StreamsRunning:
            // A call that rang unseen and was answered all the same (the answer shortcut) is a call like another.
            if (isQuiet(sender)) {
                mQuietCalls.remove(sender->getCallId());
                int row = -1;
                if (get(sender, &row) && row >= 0) emit dataChanged(index(row, 0), index(row, 0));
            }
            // The other call going on again (its party's update) leaves a ringing call where the user sees it.
            if (isRinging(mCurrentCall) && mCurrentCall.get() != sender) break;
            setCurrentCall(get(sender).objectCast<CallCore>());
            break;
        case TalvioEnums::CallState::OutgoingProgress:
        case TalvioEnums::CallState::Resuming:
            setCurrentCall(get(sender).objectCast<CallCore>());
            break;
        case TalvioEnums::CallState::Released: {
            if (!mHeldCallId.isEmpty() && sender->getCallId() == mHeldCallId) mHeldCallId.clear();
            mQuietCalls.remove(sender->getCallId());
            auto row = get(sender);
            if (!row) break;
            disconnect(sender, nullptr, this, nullptr);
            remove(row);
            refreshCurrentCall(true);
            dropHandlesOfGoneCalls();
            updateHaveNonAdminMeeting();
            break;
        }
        default:
            break;
    }
}

void CallList::refreshCurrentCall(bool resumePaused) {
    if (!isLive(mCurrentCall)) {
        setCurrentCall(findNextCurrentCall());
        const bool transferring = mCallSession.value(QStringLiteral("transferring")).toBool();
        if (resumePaused && mCurrentCall && mCurrentCall->getState() == TalvioEnums::CallState::Paused &&
            !mCurrentCall->isConference() && !(mCurrentCall->getCallId() == mHeldCallId && !mHeldCallId.isEmpty()) &&
            !transferring)
            emit mCurrentCall->lSetPaused(false);
    }
    setHaveCall(haveLiveCall());
}

bool CallList::isRinging(const QSharedPointer<CallCore> &call) {
    if (!call) return false;
    const auto state = call->getState();
    return state == TalvioEnums::CallState::IncomingReceived || state == TalvioEnums::CallState::IncomingEarlyMedia ||
           state == TalvioEnums::CallState::PushIncomingReceived;
}

QSharedPointer<CallCore> CallList::findIncomingCall() const {
    for (const auto &call : itemsAs<CallCore>()) {
        if (!call) continue;
        const auto state = call->getState();
        if (state == TalvioEnums::CallState::IncomingReceived || state == TalvioEnums::CallState::IncomingEarlyMedia)
            return call;
    }
    return nullptr;
}

QSharedPointer<CallCore> CallList::findNextCurrentCall() const {
    // A ringing call first; else the call that goes on (a call the user held stays held: the user talks with the
    // party of the call that went on beside it, after a waiting call answered, then another declined); else the
    // first one left.
    QSharedPointer<CallCore> first, going;
    for (const auto &call : itemsAs<CallCore>()) {
        if (call == mCurrentCall || !isLive(call)) continue;
        if (isRinging(call)) {
            if (isQuiet(call.get())) continue;
            return call;
        }
        const auto state = call->getState();
        if (!going && state != TalvioEnums::CallState::Paused && state != TalvioEnums::CallState::Pausing) going = call;
        if (!first) first = call;
    }
    return going ? going : first;
}

void CallList::updateHaveNonAdminMeeting() {
    // A call of a conference in which the local user is no administrator: a meeting somebody else runs.
    bool nonAdmin = false;
    for (const auto &call : itemsAs<CallCore>()) {
        auto conference = call ? call->getConferenceCore() : nullptr;
        if (!conference) continue;
        // The right can change during the meeting (a server's list of participants comes after the call).
        connect(conference.get(), &ConferenceCore::participantAdminStatusChanged, this,
                &CallList::updateHaveNonAdminMeeting, Qt::UniqueConnection);
        auto me = conference->getMeCore();
        const bool admin = me && me->isAdmin();
        qDebug() << "call is conference, me admin :" << admin;
        if (me && !admin) nonAdmin = true;
    }
    setHaveNonAdminMeeting(nonAdmin);
}

bool CallList::isQuiet(const CallCore *call) const { return call && mQuietCalls.contains(call->getCallId()); }

QSharedPointer<CallCore> CallList::getCurrentCallCore() const { return mCurrentCall; }

CallGui *CallList::getCurrentCall() const { return handleOf(mCurrentCall); }

CallGui *CallList::handleOf(const QSharedPointer<CallCore> &call) const {
    if (!call) return nullptr;
    auto &held = mHandles[call.get()];
    if (!held) held = CallGui::of(call);
    return held.get();
}

void CallList::dropHandlesOfGoneCalls() {
    for (auto held = mHandles.begin(); held != mHandles.end();) {
        if (held.key() == mCurrentCall.get() || get(const_cast<CallCore *>(held.key())))
            ++held;
        else
            held = mHandles.erase(held);
    }
}

void CallList::setCurrentCall(QSharedPointer<CallCore> call) {
    if (mCurrentCall.get() == call.get()) return;
    mCurrentCall = call;
    dropHandlesOfGoneCalls();
    emit currentCallChanged();
}

void CallList::setCurrentCall(CallGui *call) { setCurrentCall(call ? call->mCore : nullptr); }

bool CallList::getHaveCall() const { return mHaveCall; }

void CallList::setHaveCall(bool haveCall) {
    if (mHaveCall == haveCall) return;
    mHaveCall = haveCall;
    emit haveCallChanged();
}

bool CallList::getHaveNonAdminMeeting() const { return mHaveNonAdminMeeting; }

void CallList::setHaveNonAdminMeeting(bool have) {
    if (mHaveNonAdminMeeting == have) return;
    mHaveNonAdminMeeting = have;
    emit haveNonAdminMeetingChanged();
}

QVariant CallList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || index.column() < 0 || row >= getCount() || role != 0) return QVariant();
    return QVariant::fromValue(handleOf(getAt(row).objectCast<CallCore>()));
}

// ---------------------------------------------------------------------------------------------------------------
// Call session (SIP-core thread)

bool CallList::isLiveCall(const std::shared_ptr<talvio::Call> &call) {
    if (!call) return false;
    const auto state = call->getState();
    return state != talvio::Call::State::Error && state != talvio::Call::State::End &&
           state != talvio::Call::State::Released;
}

// One rule for every party: the contact's name where there is one, else the name the call gives, else the user name.
QString CallList::getRemoteDisplayName(const std::shared_ptr<talvio::Call> &call) {
    auto remote = call ? call->getRemoteAddress() : nullptr;
    return remote ? ToolModel::getDisplayName(remote) : QString();
}

std::list<std::shared_ptr<talvio::Call>> CallList::conferenceCalls() const {
    std::list<std::shared_ptr<talvio::Call>> calls;
    auto coreModel = mConference ? CoreModel::getInstance() : nullptr;
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (core)
        for (const auto &call : core->getCalls())
            if (isLiveCall(call) && call->getConference() == mConference) calls.push_back(call);
    return calls;
}

void CallList::publishCallSession() {
    const bool conference = mConference != nullptr;
    const bool originalLive = isLiveCall(mOriginalCall);
    const bool secondLive = isLiveCall(mSecondCall);
    const auto originalState = originalLive ? mOriginalCall->getState() : talvio::Call::State::Idle;
    const bool ready =
            originalLive && secondLive && !mTransferring && !conference &&
            (originalState == talvio::Call::State::Paused || originalState == talvio::Call::State::StreamsRunning) &&
            mSecondCall->getState() == talvio::Call::State::StreamsRunning;
    QString message;
    if (conference)
        message = sessionText(QT_TRANSLATE_NOOP("CallList", "Conference call"));
    else if (mTransferring)
        message = sessionText(QT_TRANSLATE_NOOP("CallList", "Completing transfer…"));
    else if (ready)
        message = sessionText(QT_TRANSLATE_NOOP("CallList", "Second caller connected. Original caller is on hold."));
    else if (mSecondCall)
        message = sessionText(QT_TRANSLATE_NOOP("CallList", "Calling the second person. Original caller is on hold."));
    else
        message = sessionText(QT_TRANSLATE_NOOP("CallList", "Putting the original caller on hold…"));
    // Who the session is with: every party of its conference, else the original caller and the second call.
    QStringList names;
    if (conference) {
        for (const auto &call : conferenceCalls())
            names << getRemoteDisplayName(call);
    } else {
        names << (originalLive ? getRemoteDisplayName(mOriginalCall) : QString())
              << (secondLive ? getRemoteDisplayName(mSecondCall) : mSecondDestination);
    }
    names.removeAll(QString());
    const QVariantMap session{
            {QStringLiteral("active"), mOriginalCall != nullptr || conference},
            {QStringLiteral("conference"), conference},
            {QStringLiteral("ready"), ready},
            {QStringLiteral("transferring"), mTransferring},
            {QStringLiteral("mode"), mSeparateCall     ? QStringLiteral("separate")
                                     : mConferenceMode ? QStringLiteral("conference")
                                                       : QStringLiteral("attended")},
            {QStringLiteral("originalName"), originalLive ? getRemoteDisplayName(mOriginalCall) : QString()},
            {QStringLiteral("secondName"), secondLive ? getRemoteDisplayName(mSecondCall) : mSecondDestination},
            {QStringLiteral("names"), names},
            {QStringLiteral("held"), conference && !mConference->isIn()},
            {QStringLiteral("muted"), conference && mConference->getMicrophoneMuted()},
            {QStringLiteral("message"), message}};
    mModelConnection->invokeToCore([this, session]() {
        if (mCallSession == session) return;
        mCallSession = session;
        emit callSessionChanged();
    });
}

void CallList::updateCallSession() {
    if (mSessionBusy || (!mOriginalCall && !mConference)) return;
    // A conference goes on while a call of it does (calls merged from the call list need not be the session's).
    if (mConference) {
        if (!conferenceCalls().empty())
            publishCallSession();
        else
            resetCallSession(false);
        return;
    }
    if (mTransferring) {
        if (isLiveCall(mOriginalCall) || isLiveCall(mSecondCall))
            publishCallSession();
        else
            resetCallSession(false);
        return;
    }
    if (!isLiveCall(mOriginalCall)) {
        resetCallSession(false);
        return;
    }
    if (mSecondCall) {
        if (!isLiveCall(mSecondCall))
            resetCallSession(true);
        else
            publishCallSession();
        return;
    }
    if (mOriginalCall->getState() == talvio::Call::State::Paused)
        placeSecondCall();
    else
        publishCallSession();
}

void CallList::resetCallSession(bool resumeOriginal) {
    const bool resume = resumeOriginal && !mSeparateCall;
    auto original = mOriginalCall;
    mOriginalCall = nullptr;
    mSecondCall = nullptr;
    mConference = nullptr;
    mSecondDestination.clear();
    mSeparateCall = false;
    mTransferring = false;
    mConferenceMode = false;
    publishCallSession();
    if (!resume || !isLiveCall(original)) return;
    if (original->getState() == talvio::Call::State::Paused)
        original->resume();
    else if (original->getState() == talvio::Call::State::Pausing)
        mCallToResume = original;
}

void CallList::showCallControlError(const QString &message) {
    qWarning().noquote() << log().arg(message);
    tellSessionNotice(sessionText(QT_TRANSLATE_NOOP("CallList", "Call controls")), message);
}

void CallList::tellSessionNotice(const QString &title, const QString &message) {
    Thread::mustBeInTalvioThread(sFunctionName);
    // The calls that go on as it is told: one that a calls window shows and that is not among them has ended in the
    // SIP core, which the window may hear of after the notice.
    QSet<QString> live;
    auto coreModel = CoreModel::getInstance();
    if (auto core = coreModel ? coreModel->getCore() : nullptr)
        for (const auto &call : core->getCalls())
            if (auto callLog = isLiveCall(call) ? call->getCallLog() : nullptr)
                live.insert(Utils::fromCoreString(callLog->getCallId()));
    mModelConnection->invokeToCore([this, title, message, live]() {
        QQuickWindow *window = mNoticeWindow.data();
        auto context = AppContext::get();
        // The calls window where it was asked gave way to the main window meanwhile (its call ended): told there.
        if (window && context && window == context->getCallsWindow() && !window->isVisible())
            window = CallUtils::callNoticeWindow();
        CallUtils::keepCallsWindowForNotice(window, [&live](const CallCore &shown) {
            return shown.hasEnded() || (!shown.getCallId().isEmpty() && !live.contains(shown.getCallId()));
        });
        Utils::showInformationPopup(title, message, false, window);
    });
}

void CallList::onCallStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state) {
    if (mCallToResume && call == mCallToResume) {
        if (state == talvio::Call::State::Paused) {
            mCallToResume = nullptr;
            call->resume();
        } else if (!isLiveCall(call)) {
            mCallToResume = nullptr;
        }
    }
    if (mSessionBusy) return;
    if (call == mOriginalCall && !mSecondCall && state == talvio::Call::State::StreamsRunning) {
        resetCallSession(false);
        showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                "CallList", "The original call could not be put on hold. No second call was started.")));
        return;
    }
    if (call && (call == mOriginalCall || call == mSecondCall || mConference)) updateCallSession();
}

void CallList::onConferenceStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                        talvio::Conference::State state) {
    if (mSessionBusy || !conference || conference != mConference) return;
    if (state == talvio::Conference::State::Terminated || state == talvio::Conference::State::Deleted)
        resetCallSession(false);
    else
        publishCallSession(); // "held" and "muted" follow the conference
}

void CallList::startSecondCall(const QString &destination, bool conference, bool separate) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core || mOriginalCall || mConference) return;
    int live = 0;
    std::shared_ptr<talvio::Call> candidate;
    for (const auto &call : core->getCalls())
        if (isLiveCall(call)) {
            ++live;
            candidate = call;
        }
    const auto state = candidate ? candidate->getState() : talvio::Call::State::Idle;
    const bool suitable =
            state == talvio::Call::State::StreamsRunning || (separate && state == talvio::Call::State::Paused);
    if (live != 1 || candidate->getConference() || !suitable) {
        showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                "CallList", "Start with one connected or locally held call before adding another person.")));
        return;
    }
    const QString trimmed = destination.trimmed();
    if (trimmed.isEmpty() || !secondCallAddress(candidate, trimmed)) {
        showCallControlError(
                sessionText(QT_TRANSLATE_NOOP("CallList", "Enter a valid extension or telephone number.")));
        return;
    }
    mOriginalCall = candidate;
    mSecondDestination = trimmed;
    mConferenceMode = conference;
    mSeparateCall = separate;
    if (separate) {
        auto callLog = candidate->getCallLog();
        const QString callId = callLog ? Utils::fromCoreString(callLog->getCallId()) : QString();
        mModelConnection->invokeToCore([this, callId]() { mHeldCallId = callId; });
    }
    if (candidate->getState() != talvio::Call::State::Paused) {
        mSessionBusy = true;
        const int result = candidate->pause();
        mSessionBusy = false;
        if (result != 0) {
            resetCallSession(false);
            showCallControlError(sessionText(
                    QT_TRANSLATE_NOOP("CallList", "Could not hold the original call. No second call was started.")));
            return;
        }
    }
    publishCallSession();
    updateCallSession();
}

std::shared_ptr<talvio::Address> CallList::secondCallAddress(const std::shared_ptr<talvio::Call> &original,
                                                             const QString &destination) {
    // What was typed is read as the original call's account reads it (its domain); a call without an account takes
    // it as the core interprets addresses.
    auto params = original ? original->getCurrentParams() : nullptr;
    if (auto account = params ? params->getAccount() : nullptr)
        return account->normalizeSipUri(Utils::toCoreString(destination));
    return ToolModel::interpretUrl(destination);
}

void CallList::placeSecondCall() {
    if (!isLiveCall(mOriginalCall) || mSecondCall || mSecondDestination.isEmpty()) return;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto address = core ? secondCallAddress(mOriginalCall, mSecondDestination) : nullptr;
    auto params = address ? core->createCallParams(nullptr) : nullptr;
    if (!params) {
        resetCallSession(true);
        showCallControlError(sessionText(QT_TRANSLATE_NOOP("CallList", "The second call could not be started.")));
        return;
    }
    // The second call goes out through the original call's account, audio only, encrypted alike.
    auto originalParams = mOriginalCall->getCurrentParams();
    if (originalParams && originalParams->getAccount()) params->setAccount(originalParams->getAccount());
    params->enableVideo(false);
    if (originalParams) params->setMediaEncryption(originalParams->getMediaEncryption());
    mSessionBusy = true;
    mSecondCall = core->inviteAddressWithParams(address, params);
    mSessionBusy = false;
    if (isLiveCall(mSecondCall)) {
        publishCallSession();
    } else {
        resetCallSession(true);
        showCallControlError(sessionText(QT_TRANSLATE_NOOP("CallList", "The second call could not be started.")));
    }
}

void CallList::cancelSecondCall() {
    if (mConference || mTransferring) return;
    if (!isLiveCall(mSecondCall)) {
        resetCallSession(true);
        return;
    }
    mSessionBusy = true;
    const int result = mSecondCall->terminate();
    mSessionBusy = false;
    if (result != 0) {
        showCallControlError(sessionText(
                QT_TRANSLATE_NOOP("CallList", "Could not end the second call. The original caller remains on hold.")));
        return;
    }
    resetCallSession(true);
}

void CallList::finishSecondCall() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mSeparateCall || mTransferring || mConference) return;
    if (!isLiveCall(mOriginalCall) || (mSecondCall && !isLiveCall(mSecondCall))) {
        // A call ended as the user completed (its end may have closed the session already): nothing is transferred
        // or merged.
        showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                "CallList", "Could not complete the transfer or conference: one of the calls has ended.")));
        return;
    }
    // Not ready yet (the second call not placed or still ringing, the first not held yet): the control is not
    // offered then.
    if (!mSecondCall || mSecondCall->getState() != talvio::Call::State::StreamsRunning ||
        mOriginalCall->getState() != talvio::Call::State::Paused)
        return;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return;
    int live = 0;
    for (const auto &call : core->getCalls())
        if (isLiveCall(call)) ++live;
    if (live != 2) {
        showCallControlError(sessionText(
                QT_TRANSLATE_NOOP("CallList", "Finish any other call before completing this transfer or conference.")));
        return;
    }
    if (mConferenceMode) {
        startThreeWayConference(core);
        return;
    }
    mTransferring = true;
    publishCallSession();
    // The outcome arrives as transfer states of the original call.
    if (mOriginalCall->transferToAnother(mSecondCall) != 0) {
        mTransferring = false;
        showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                "CallList", "Could not start the attended transfer. Both calls are still available.")));
        publishCallSession();
    }
}

void CallList::onTransferStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state) {
    if (!mTransferring || !call || call != mOriginalCall) return;
    if (state == talvio::Call::State::Connected) {
        auto original = mOriginalCall;
        auto second = mSecondCall;
        // The session ends first, so that hanging up does not come back into it.
        resetCallSession(false);
        if (isLiveCall(second)) second->terminate();
        if (isLiveCall(original)) original->terminate();
    } else if (state == talvio::Call::State::Error) {
        mTransferring = false;
        showAttendedTransferFailure(call);
        updateCallSession();
    }
}

void CallList::showAttendedTransferFailure(const std::shared_ptr<talvio::Call> &call) {
    // Why, as the other side said it (the status of the transferee's call to the second party), as for a blind
    // transfer; a bare refusal with no status said as such.
    auto error = call->getTransferErrorInfo();
    const QString failure =
            error && error->getProtocolCode() > 0
                    ? CallModel::transferFailureText(*error)
                    : sessionText(QT_TRANSLATE_NOOP("CallList", "The PBX rejected the attended transfer. You can "
                                                                "retry or return to the original call."));
    qWarning().noquote() << log().arg(QStringLiteral("The attended transfer failed: %1").arg(failure));
    tellSessionNotice(translatedOr("CallList", QT_TRANSLATE_NOOP("CallList", "info_popup_error_title"), "Error"),
                      failure);
}

void CallList::startThreeWayConference(const std::shared_ptr<talvio::Core> &core) {
    auto originalParams = mOriginalCall->getCurrentParams();
    auto account = originalParams ? originalParams->getAccount() : nullptr;
    auto config = core->getConfig();
    if (!account || (config && config->getString("misc", "conference_type", "") == "remote")) {
        showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                "CallList", "Local three-way calling is not available with the current conference configuration.")));
        return;
    }
    auto params = core->createConferenceParams(nullptr);
    if (params) {
        params->setAccount(account);
        params->setConferenceFactoryAddress(nullptr);
        params->enableAudio(true);
        params->enableVideo(false);
        params->enableChat(false);
        params->enableLocalParticipant(true);
        params->enableOneParticipantConference(false);
        params->setSecurityLevel(talvio::Conference::SecurityLevel::PointToPoint);
        params->setSubject("Three-way call");
    }
    mSessionBusy = true;
    auto conference = params ? core->createConferenceWithParams(params) : nullptr;
    if (conference) {
        // The running second call goes first: joining resumes a held call, and the original caller stays on hold
        // when the second call cannot join. A three-way call needs both.
        if (conference->addParticipant(mSecondCall) == 0 && conference->addParticipant(mOriginalCall) == 0) {
            mConference = conference;
        } else {
            // The calls that did join are taken out again, and the conference, left empty, is ended.
            for (const auto &call : {mSecondCall, mOriginalCall})
                if (call->getConference() == conference) conference->removeParticipant(call);
            conference->terminate();
        }
    }
    mSessionBusy = false;
    if (mConference) {
        if (mConference->enter() != 0)
            showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                    "CallList", "The conference was created but local audio could not be joined. Try Resume.")));
    } else {
        showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                "CallList", "Could not join the conference. The two calls have not been transferred.")));
    }
    publishCallSession();
}

void CallList::setConferenceHeld(bool hold) {
    if (!mConference) return;
    if ((hold ? mConference->leave() : mConference->enter()) != 0)
        showCallControlError(sessionText(QT_TRANSLATE_NOOP("CallList", "Could not change the conference hold state.")));
    publishCallSession();
}

void CallList::endConference() {
    if (!mConference) return;
    auto conference = mConference;
    resetCallSession(false);
    conference->terminate();
}

void CallList::takeMergedConference(const std::shared_ptr<talvio::Conference> &conference) {
    // A merge puts the user in the mix of a conference mixed here, also of one the user had left (held).
    if (!conference->getCall() && !conference->isIn() && conference->enter() != 0)
        showCallControlError(sessionText(QT_TRANSLATE_NOOP(
                "CallList", "The calls were merged, but your microphone and speaker could not join. Try Resume.")));
    // The session is the conference from now on: the panels show a conference of its parties, with its controls,
    // whatever second call the session held before.
    if (!conference->getCall()) {
        mConference = conference;
        mTransferring = false;
    }
    publishCallSession();
}

void CallList::mergeAll() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return;
    std::shared_ptr<talvio::Conference> conference;
    for (const auto &call : core->getCalls()) {
        auto candidate = call->getConference();
        auto me = candidate ? candidate->getMe() : nullptr;
        if (me && me->isAdmin()) {
            conference = candidate;
            break;
        }
    }
    // Every live call not yet in the conference is to join; the SIP core refuses a call that is not connected
    // (still ringing, for instance) or that belongs to another conference.
    const auto toMerge = [&core](const std::shared_ptr<talvio::Conference> &into) {
        std::list<std::shared_ptr<talvio::Call>> calls;
        for (const auto &call : core->getCalls())
            if (isLiveCall(call) && (!into || call->getConference() != into)) calls.push_back(call);
        return calls;
    };
    const bool created = !conference;
    const char *messageId = QT_TRANSLATE_NOOP("CallList", "info_popup_merge_calls_failed_message");
    const char *message = "Failed to merge calls!";
    if (!conference && toMerge(nullptr).empty()) {
        // The calls ended meanwhile: nothing is merged, and no conference is made for nobody.
        qWarning().noquote() << log().arg(QStringLiteral("No call is left to merge"));
        messageId = QT_TRANSLATE_NOOP("CallList", "info_popup_merge_calls_none_message");
        message = "There are no calls to merge: they have ended.";
    } else if (!conference) {
        auto account = core->getDefaultAccount();
        auto params = account ? account->getParams() : nullptr;
        const bool remote = params && params->getAudioVideoConferenceFactoryAddress();
        conference = ToolModel::createConference(
                remote ? translatedOr("CallList", QT_TRANSLATE_NOOP("CallList", "remote_group_call"),
                                      "Remote group call")
                       : translatedOr("CallList", QT_TRANSLATE_NOOP("CallList", "local_group_call"),
                                      "Local group call"),
                nullptr);
        if (!conference) qWarning().noquote() << log().arg(QStringLiteral("Failed to merge calls"));
    }
    if (conference) {
        const auto calls = toMerge(conference);
        mSessionBusy = true;
        const int added = conference->addParticipants(calls);
        mSessionBusy = false;
        if (added > 0 || !created) takeMergedConference(conference);
        if (added == int(calls.size())) return;
        qWarning().noquote() << log().arg(
                QStringLiteral("Could not merge %1 of %2 calls").arg(int(calls.size()) - added).arg(int(calls.size())));
        if (added > 0 || !created) {
            messageId = QT_TRANSLATE_NOOP("CallList", "info_popup_merge_calls_partial_message");
            message = "Some calls could not be added to the group call.";
        } else {
            conference->terminate(); // made for this merge, and nobody joined it
            qWarning().noquote() << log().arg(QStringLiteral("Failed to merge calls"));
        }
    }
    tellSessionNotice(translatedOr("CallList", QT_TRANSLATE_NOOP("CallList", "info_popup_error_title"), "Error"),
                      translatedOr("CallList", messageId, message));
}
