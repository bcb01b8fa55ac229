#include "calls/CallModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/audio_device.hh"
#include "talvio/call_log.hh"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/conference.hh"
#include "talvio/core.hh"
#include "talvio/error_info.hh"
#include "talvio/factory.hh"

#include <QDebug>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

DEFINE_ABSTRACT_OBJECT(CallModel)

namespace {
using Registry = std::map<std::weak_ptr<talvio::Call>, std::shared_ptr<CallControlState>,
                          std::owner_less<std::weak_ptr<talvio::Call>>>;

Registry &registry() {
    static Registry map;
    return map;
}

bool isVideoSent(talvio::MediaDirection direction) {
    return direction == talvio::MediaDirection::SendOnly || direction == talvio::MediaDirection::SendRecv;
}

bool isDtmfKey(char key) {
    return (key >= '0' && key <= '9') || key == '*' || key == '#' || (key >= 'A' && key <= 'D');
}

bool hasEnded(talvio::Call::State state) {
    return state == talvio::Call::State::End || state == talvio::Call::State::Released ||
           state == talvio::Call::State::Error;
}

// The call was answered and has not ended: its time counts (held or being changed too).
bool isUnderWay(talvio::Call::State state) {
    switch (state) {
        case talvio::Call::State::StreamsRunning:
        case talvio::Call::State::Pausing:
        case talvio::Call::State::Paused:
        case talvio::Call::State::Resuming:
        case talvio::Call::State::PausedByRemote:
        case talvio::Call::State::UpdatedByRemote:
        case talvio::Call::State::Updating:
            return true;
        default:
            return false;
    }
}
} // namespace

CallModel::CallModel(const std::shared_ptr<talvio::Call> &call, QObject *parent)
    : Listener<talvio::Call, talvio::CallListener>(call) {
    Q_UNUSED(parent) // the model never gets a Qt parent: its owner holds it in a shared pointer
    qDebug() << "[CallModel] new" << this << " / SDKModel=" << static_cast<const void *>(call.get());
    Thread::mustBeInTalvioThread(log().arg(QStringLiteral("CallModel")));
    mControlState = getCallControlState(call);
    mDurationTimer.setInterval(1000);
    mDurationTimer.setSingleShot(false);
    connect(&mDurationTimer, &QTimer::timeout, this, [this]() {
        if (mMonitor) emit durationChanged(mMonitor->getDuration());
    });
    connect(&mDurationTimer, &QTimer::timeout, this, [this]() {
        if (mMonitor) emit qualityUpdated(mMonitor->getCurrentQuality());
    });
    // A running call that joins a conference (a three-way call, a merge, an invitation from the participants panel)
    // or leaves one keeps its state, and the SIP core tells the call nothing else: its conference is looked at
    // again with each second counted.
    connect(&mDurationTimer, &QTimer::timeout, this, [this]() { followConference(); });
    mMicrophoneLevelTimer.setInterval(50);
    mMicrophoneLevelTimer.setSingleShot(false);
    connect(&mMicrophoneLevelTimer, &QTimer::timeout, this, [this]() {
        if (mMonitor) emit microphoneVolumeChanged(microphoneLevel(mMonitor->getRecordVolume()));
    });
    mMicrophoneLevelTimer.start();
    // A call already under way when its model is made (answered before the application followed it: a link that
    // started the program, a peer that answered at once) is taken as it is now: its time counts on from its length,
    // and what it sends and the conference it belongs to are those it has, as the call core shows them.
    if (isUnderWay(call->getState())) {
        mDurationTimer.start();
        // The layout in force is told once the call core listens (it connects right after this).
        QMetaObject::invokeMethod(
                this, [this]() { updateConferenceVideoLayout(); }, Qt::QueuedConnection);
    }
    const auto source = call->getVideoSource();
    mScreenSharing = source && source->getType() == talvio::VideoSourceDescriptor::Type::ScreenSharing;
    mConference = call->getConference();
}

CallModel::~CallModel() {
    Thread::mustBeInTalvioThread(log().arg(QStringLiteral("~CallModel")));
    mConference = nullptr;
    mDurationTimer.stop();
    mMicrophoneLevelTimer.stop();
    mControlState = nullptr;
}

std::shared_ptr<CallControlState> CallModel::getCallControlState(const std::shared_ptr<talvio::Call> &call) {
    auto &map = registry();
    for (auto it = map.begin(); it != map.end();)
        it = it->first.expired() ? map.erase(it) : std::next(it);
    auto &state = map[std::weak_ptr<talvio::Call>(call)];
    if (!state) state = std::make_shared<CallControlState>();
    return state;
}

float CallModel::microphoneLevel(float recordVolume) {
    if (std::isnan(recordVolume) || recordVolume < -20.0f) return 0.0f;
    if (recordVolume > 0.0f) return 1.0f;
    return (recordVolume + 20.0f) / 20.0f;
}

void CallModel::applyLocalVideo(const std::shared_ptr<talvio::CallParams> &params, bool enabled) {
    if (!params) return;
    qInfo().noquote() << QStringLiteral("[CallModel]: Updating call with video enabled = %1 and media direction set "
                                        "to %2")
                                 .arg(int(params->videoEnabled()))
                                 .arg(int(params->getVideoDirection()));
    auto settings = SettingsModel::getInstance();
    params->enableVideo(settings && settings->getVideoEnabled());
    // A shared screen is sent whatever the camera does.
    params->setVideoDirection(enabled || params->screenSharingEnabled() ? talvio::MediaDirection::SendRecv
                                                                        : talvio::MediaDirection::RecvOnly);
    qInfo().noquote() << QStringLiteral("[CallModel]: Call updated with video enabled = %1 media direction set to %2")
                                 .arg(int(params->videoEnabled()))
                                 .arg(int(params->getVideoDirection()));
}

QString CallModel::errorText(talvio::Reason reason) {
    switch (reason) {
        case talvio::Reason::NoResponse:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_no_response_toast"),
                                "No response");
        case talvio::Reason::Forbidden:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_forbidden_resource_toast"),
                                "403: Forbidden resource");
        case talvio::Reason::Declined:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_user_declined_toast"),
                                "User declined the call");
        case talvio::Reason::NotFound:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_user_not_found_toast"),
                                "User was not found");
        case talvio::Reason::NotAnswered:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_not_answered_toast"),
                                "Request timeout");
        case talvio::Reason::Busy:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_user_busy_toast"),
                                "User is busy");
        case talvio::Reason::IOError:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_io_error_toast"),
                                "Unavailable service or network error");
        case talvio::Reason::DoNotDisturb:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_do_not_disturb_toast"),
                                "User cannot be disturbed");
        case talvio::Reason::NotAcceptable:
            return translatedOr("CallModel",
                                QT_TRANSLATE_NOOP("CallModel", "call_error_incompatible_media_params_toast"),
                                "User can't accept your call");
        case talvio::Reason::TemporarilyUnavailable:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_temporarily_unavailable_toast"),
                                "Temporarily unavailable");
        case talvio::Reason::ServerTimeout:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_server_timeout_toast"),
                                "Server timeout");
        case talvio::Reason::MediaTimeout:
            return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_error_no_audio_toast"),
                                "The call was ended: no audio from the other side");
        default:
            return QString();
    }
}

QString CallModel::transferFailureText(const talvio::ErrorInfo &error) {
    const int status = error.getProtocolCode();
    const char *id = nullptr;
    const char *words = nullptr;
    switch (status) {
        case 404:
        case 410:
        case 604:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_not_found");
            words = "the number was not found";
            break;
        case 484:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_incomplete");
            words = "the number is incomplete";
            break;
        case 408:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_unreachable");
            words = "the target could not be reached";
            break;
        case 480:
        case 487:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_no_answer");
            words = "the target did not answer";
            break;
        case 486:
        case 600:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_busy");
            words = "the target is busy";
            break;
        case 403:
        case 603:
        case 607:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_declined");
            words = "the transfer was declined";
            break;
        case 415:
        case 488:
        case 606:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_not_acceptable");
            words = "the target cannot take this call";
            break;
        case 405:
        case 420:
        case 501:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_not_supported");
            words = "the other side cannot transfer calls";
            break;
        case 481:
            id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_call_gone");
            words = "the call no longer exists";
            break;
        default:
            if (status >= 500 && status < 600) {
                id = QT_TRANSLATE_NOOP("CallModel", "call_transfer_failure_unavailable");
                words = "the service is unavailable";
            }
            break;
    }
    if (!id) {
        // A status with no words of ours: the status line as the other side gave it.
        const QString phrase = Utils::fromCoreString(error.getPhrase());
        return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_transfer_failed_status_toast"),
                            "Transfer failed (%1).")
                .arg(phrase.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(phrase));
    }
    return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_transfer_failed_reason_toast"),
                        "Transfer failed: %1 (%2).")
            .arg(translatedOr("CallModel", id, words))
            .arg(status);
}

std::shared_ptr<talvio::CallParams> CallModel::newCallParams() const {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core || !mMonitor) return nullptr;
    return core->createCallParams(mMonitor);
}

bool CallModel::isRinging() const {
    if (!mMonitor) return false;
    const auto state = mMonitor->getState();
    return state == talvio::Call::State::IncomingReceived || state == talvio::Call::State::IncomingEarlyMedia;
}

bool CallModel::accept(bool withVideo) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!isRinging() || mControlState->acceptRequested || mControlState->endRequested) return false;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return false;
    auto params = core->createCallParams(mMonitor);
    if (!params) {
        qWarning() << "[CallModel] Cannot create answer parameters";
        return false;
    }
    const QString folder = Paths::getCapturesDirPath();
    if (!folder.isEmpty()) {
        // Named after the other party, as the file of a call placed is: the To address of an incoming call is
        // the user's own.
        auto remote = mMonitor->getRemoteAddress();
        const QString user = remote && !remote->getUsername().empty() ? Utils::fromCoreString(remote->getUsername())
                                                                      : QStringLiteral("call");
        params->setRecordFile(
                Utils::toCoreString(folder + Utils::makeTimestampedFileName(user, QString()) + QStringLiteral(".mkv")));
    }
    auto callLog = mMonitor->getCallLog();
    auto localAddress = callLog ? callLog->getLocalAddress() : nullptr;
    if (localAddress) {
        for (const auto &account : core->getAccountList()) {
            auto accountParams = account ? account->getParams() : nullptr;
            auto identity = accountParams ? accountParams->getIdentityAddress() : nullptr;
            if (identity && identity->weakEqual(localAddress)) {
                params->setAccount(account);
                break;
            }
        }
    }
    applyLocalVideo(params, withVideo);
    params->enableCamera(withVideo);
    qInfo().noquote() << log().arg(QStringLiteral("Accept call with params : enableVideo = %1 | enableCamera = %2")
                                           .arg(int(params->videoEnabled()))
                                           .arg(int(params->cameraEnabled())));
    mControlState->acceptRequested = true;
    holdOtherCalls(*core);
    const int result = mMonitor->acceptWithParams(params);
    if (result != 0) {
        mControlState->acceptRequested = false;
        qWarning() << "[CallModel] Answer failed:" << result;
        return false;
    }
    emit localVideoEnabledChanged(withVideo);
    emit cameraEnabledChanged(withVideo && params->cameraEnabled());
    return true;
}

bool CallModel::acceptCall(const std::shared_ptr<talvio::Call> &call) {
    Thread::mustBeInTalvioThread(QStringLiteral("CallModel::acceptCall"));
    if (!call) return false;
    // A model of its own for the answer: the guard it shares with the call's other models keeps a second answer or
    // an end asked meanwhile from running twice.
    auto model = Utils::makeQObject_ptr<CallModel>(call);
    return model->accept(false);
}

void CallModel::holdOtherCalls(talvio::Core &core) {
    // A waiting call answered: whatever else goes on is held, so that its parties no longer hear the user. A call on
    // its own is paused (a re-INVITE); the user leaves a conference mixed here, whose parties go on together; a
    // meeting a server hosts is one call, paused like any other.
    for (const auto &other : core.getCalls()) {
        if (!other || other == mMonitor) continue;
        auto conference = other->getConference();
        if (conference && !conference->getCall()) {
            if (conference->isIn() && conference->leave() != 0)
                qWarning().noquote() << log().arg("The conference could not be left for the answered call");
            continue;
        }
        if (other->getState() == talvio::Call::State::StreamsRunning && other->pause() != 0)
            qWarning().noquote() << log().arg("A call could not be held for the answered call");
    }
}

void CallModel::decline() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!isRinging() || mControlState->acceptRequested || mControlState->endRequested) return;
    // A 603 Decline whose Reason header tells the caller (and its other devices) the call was declined.
    auto errorInfo = talvio::Factory::get()->createErrorInfo();
    errorInfo->set("SIP", talvio::Reason::Declined, 603, "Decline", "");
    mControlState->endRequested = true;
    if (mMonitor->terminateWithErrorInfo(errorInfo) != 0) mControlState->endRequested = false;
}

void CallModel::terminate() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor || mControlState->endRequested) return;
    const auto state = mMonitor->getState();
    if (state == talvio::Call::State::Idle || state == talvio::Call::State::Error ||
        state == talvio::Call::State::End || state == talvio::Call::State::Released)
        return;
    mControlState->endRequested = true;
    if (mMonitor->terminate() != 0) mControlState->endRequested = false;
}

void CallModel::hangUp() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    auto conference = mMonitor->getConference();
    if (conference && !conference->getCall() && !mControlState->endRequested) {
        qInfo().noquote() << log().arg(QStringLiteral("Ending the conference of the call, every party's call with it"));
        if (conference->terminate() == 0) {
            mControlState->endRequested = true;
            return;
        }
        qWarning().noquote() << log().arg(QStringLiteral("The conference could not be ended: ending the call alone"));
    }
    terminate();
}

void CallModel::setPaused(bool paused) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    // A call of a conference is held by leaving the conference, and taken back by entering it again.
    auto conference = mMonitor->getConference();
    const auto state = mMonitor->getState();
    if (paused) {
        auto remote = mMonitor->getRemoteAddress();
        qInfo().noquote() << "Pausing call"
                          << (remote ? Utils::fromCoreString(remote->asStringUriOnly())
                                     : QStringLiteral("no remote address"));
        // A call already held, or on its way there, is as asked.
        const bool refused = conference ? conference->leave() != 0 && conference->isIn()
                                        : mMonitor->pause() != 0 && state != talvio::Call::State::Pausing &&
                                                  state != talvio::Call::State::Paused;
        if (refused)
            refuseRequest(hasEnded(state)
                                  ? translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_hold_refused_ended"),
                                                 "The call could not be put on hold: it has ended.")
                                  : translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_hold_refused_now"),
                                                 "The call could not be put on hold now. Try again in a "
                                                 "moment."));
    } else {
        const bool refused = conference ? conference->enter() != 0 && !conference->isIn()
                                        : mMonitor->resume() != 0 && state != talvio::Call::State::Resuming &&
                                                  state != talvio::Call::State::StreamsRunning;
        if (conference) mMonitor->resume();
        if (refused)
            refuseRequest(hasEnded(state)
                                  ? translatedOr("CallModel",
                                                 QT_TRANSLATE_NOOP("CallModel", "call_resume_refused_ended"),
                                                 "The call could not be resumed: it has ended.")
                                  : translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_resume_refused_now"),
                                                 "The call could not be resumed now. Try again in a moment."));
    }
}

void CallModel::transferTo(const QString &destination) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    auto address = ToolModel::interpretUrl(destination);
    if (!address) {
        qWarning().noquote() << log().arg(QStringLiteral("Unable to transfer: `%1` is no address.").arg(destination));
        refuseRequest(translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_transfer_refused_address"),
                                   "The call could not be transferred: %1 is not a valid address.")
                              .arg(destination));
        return;
    }
    // Only -1 is a refusal: the outcome arrives later as transfer states.
    if (mMonitor->transferTo(address) == -1) {
        qWarning().noquote() << log().arg(QStringLiteral("Unable to transfer: `%1`."))
                                        .arg(Utils::fromCoreString(address->asStringUriOnly()));
        refuseRequest(hasEnded(mMonitor->getState())
                              ? translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_transfer_refused_ended"),
                                             "The call could not be transferred: it has ended.")
                              : translatedOr("CallModel",
                                             QT_TRANSLATE_NOOP("CallModel", "call_transfer_refused_not_connected"),
                                             "The call could not be transferred: it is not connected."));
    }
}

void CallModel::transferToAnother(const std::shared_ptr<talvio::Call> &call) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    // The other call's party is asked to reach this call's party, taking this call over.
    if (!call || call->transferToAnother(mMonitor) == -1) {
        auto remote = call ? call->getRemoteAddress() : nullptr;
        qWarning().noquote() << log().arg(QStringLiteral("Unable to transfer: `%1`."))
                                        .arg(remote ? Utils::fromCoreString(remote->asStringUriOnly()) : QString());
        // Told by the call that is transferred, whose party was to be asked.
        if (!call || hasEnded(call->getState()))
            refuseRequest(translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_transfer_refused_call_ended"),
                                       "The call could not be transferred: the call to take it over has ended."));
        else
            refuseRequest(
                    hasEnded(mMonitor->getState())
                            ? translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_transfer_refused_ended"),
                                           "The call could not be transferred: it has ended.")
                            : translatedOr("CallModel",
                                           QT_TRANSLATE_NOOP("CallModel", "call_transfer_refused_calls_not_connected"),
                                           "The call could not be transferred: both calls must be connected."));
    }
}

void CallModel::sendDtmf(const QString &key) {
    // Only the keys of a telephone keypad are tones; anything else (an empty text included) is not sent.
    const char character = key.isEmpty() ? '\0' : key.at(0).toLatin1();
    if (!isDtmfKey(character)) {
        qWarning().noquote() << log().arg(QStringLiteral("Not a DTMF key: `%1`.").arg(key.left(1)));
        // Nothing goes to the other side: the keypad that asked takes the key back, and the user is told.
        emit dtmfRefused(key);
        refuseRequest(translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_dtmf_refused_not_a_key"),
                                   "The tone could not be sent: “%1” is not a key of the keypad.")
                              .arg(key.left(1)));
        return;
    }
    if (!mMonitor) return;
    qInfo().noquote() << log().arg(QStringLiteral("Send dtmf: `%1`.").arg(QChar::fromLatin1(character)));
    // The tone is played here only when it goes to the other side: a key that sends nothing sounds as nothing.
    if (mMonitor->sendDtmf(character) != 0) {
        qWarning().noquote() << log().arg(
                QStringLiteral("The tone `%1` was not sent.").arg(QChar::fromLatin1(character)));
        // The key goes from the keypad before the notice shows.
        emit dtmfRefused(QString(QChar::fromLatin1(character)));
        refuseRequest(hasEnded(mMonitor->getState())
                              ? translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_dtmf_refused_ended"),
                                             "The tone could not be sent: the call has ended.")
                              : translatedOr("CallModel",
                                             QT_TRANSLATE_NOOP("CallModel", "call_dtmf_refused_not_connected"),
                                             "The tone could not be sent: the call is not connected yet."));
        return;
    }
    emit dtmfSent(QString(QChar::fromLatin1(character)));
    auto coreModel = CoreModel::getInstance();
    if (auto core = coreModel ? coreModel->getCore() : nullptr) core->playDtmf(character, 200);
}

void CallModel::refuseRequest(const QString &reason) {
    qWarning().noquote() << log().arg(QStringLiteral("The user is told: %1").arg(reason));
    emit requestRefused(reason, mMonitor && hasEnded(mMonitor->getState()));
}

void CallModel::enableVideo(bool enable) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = newCallParams();
    if (!params) return;
    params->enableVideo(enable);
    mMonitor->update(params);
}

void CallModel::setCameraEnabled(bool enabled) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = newCallParams();
    if (!params) return;
    applyLocalVideo(params, enabled);
    qInfo().noquote() << log().arg(QStringLiteral("Enable camera :")) << enabled;
    params->enableCamera(enabled);
    mMonitor->update(params);
}

void CallModel::setLocalVideoEnabled(bool enabled) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = newCallParams();
    if (!params) return;
    applyLocalVideo(params, enabled);
    mMonitor->update(params);
}

// A conference's layout is how this program shows its members, so the choice is kept with the call and announced at
// once; the call's parameters take it too, so in a local conference the SIP core sends the call's party that layout
// of the others (audio only: no video). A conference server is not told of it. A call outside a conference has no
// layout to choose: the request is refused and said so, and the layout in force is announced again.
void CallModel::changeConferenceVideoLayout(TalvioEnums::ConferenceLayout layout) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    auto conference = mMonitor->getConference();
    if (!conference) {
        qWarning().noquote() << log().arg(
                QStringLiteral("Conference layout %1: the call belongs to no conference of this machine")
                        .arg(int(layout)));
        emit conferenceVideoLayoutRefused(
                translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_conference_layout_refused"),
                             "The layout can only be chosen for a conference mixed on this computer."));
        if (mConferenceVideoLayout) emit conferenceVideoLayoutChanged(*mConferenceVideoLayout);
        return;
    }
    qInfo().noquote() << log().arg(QStringLiteral("Conference layout")) << layout;
    setConference(conference);
    // The SIP core takes a new offer only while the call's streams run: a layout asked while the call still takes
    // the previous one waits for that to end, and the latest one asked is then applied.
    if (mMonitor->getState() != talvio::Call::State::StreamsRunning) {
        mPendingConferenceLayout = layout;
        return;
    }
    mPendingConferenceLayout.reset();
    mChosenConferenceLayout = layout;
    // What the conference sends the call's party follows its parameters.
    if (auto params = newCallParams()) {
        params->setConferenceVideoLayout(TalvioEnums::toTalvio(layout));
        const bool video = layout != TalvioEnums::ConferenceLayout::AudioOnly;
        params->enableVideo(video);
        params->enableCamera(video);
        if (!params->videoEnabled() && params->screenSharingEnabled()) params->enableScreenSharing(false);
        mMonitor->update(params);
    }
    updateConferenceVideoLayout();
}

TalvioEnums::ConferenceLayout CallModel::getConferenceVideoLayout() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = mMonitor ? mMonitor->getParams() : nullptr;
    return params ? TalvioEnums::fromTalvio(params->getConferenceVideoLayout())
                  : TalvioEnums::ConferenceLayout::ActiveSpeaker;
}

void CallModel::updateConferenceVideoLayout() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    auto params = mMonitor->getParams();
    TalvioEnums::ConferenceLayout layout = getConferenceVideoLayout();
    if (params && !params->videoEnabled()) layout = TalvioEnums::ConferenceLayout::AudioOnly;
    // The user's choice holds until the call's parameters take another layout (a screen share reported in the
    // conference turns a grid into the active speaker).
    if (mChosenConferenceLayout && params &&
        TalvioEnums::toTalvio(*mChosenConferenceLayout) != params->getConferenceVideoLayout())
        mChosenConferenceLayout.reset();
    if (mChosenConferenceLayout && mConference && mConference == mMonitor->getConference())
        layout = *mChosenConferenceLayout;
    if (!mConference) layout = TalvioEnums::ConferenceLayout::ActiveSpeaker;
    if (mConferenceVideoLayout && *mConferenceVideoLayout == layout) return;
    if (mConferenceVideoLayout) qDebug() << "Updating layout from " << *mConferenceVideoLayout << " into " << layout;
    mConferenceVideoLayout = layout;
    emit conferenceVideoLayoutChanged(layout);
}

void CallModel::followConference() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor || mMonitor->getConference() == mConference) return;
    setConference(mMonitor->getConference());
    updateConferenceVideoLayout();
}

void CallModel::setConference(const std::shared_ptr<talvio::Conference> &conference) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mConference == conference) return;
    mConference = conference;
    mChosenConferenceLayout.reset(); // a choice holds for the conference it was made in
    mPendingConferenceLayout.reset();
    emit conferenceChanged(conference);
}

void CallModel::setMicrophoneMuted(bool muted) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    // In a conference the local microphone is the conference's.
    if (auto conference = mMonitor->getConference()) {
        conference->setMicrophoneMuted(muted);
        emit microphoneMutedChanged(conference->getMicrophoneMuted());
        return;
    }
    mMonitor->setMicrophoneMuted(muted);
    emit microphoneMutedChanged(mMonitor->getMicrophoneMuted());
}

void CallModel::setSpeakerMuted(bool muted) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    mMonitor->setSpeakerMuted(muted);
    emit speakerMutedChanged(muted);
}

void CallModel::setInputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    mMonitor->setInputAudioDevice(device);
    emit inputAudioDeviceChanged(device ? device->getDeviceName() : std::string());
}

void CallModel::setOutputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    mMonitor->setOutputAudioDevice(device);
    emit outputAudioDeviceChanged(device ? device->getDeviceName() : std::string());
}

bool CallModel::isRecording() const {
    // The SIP core marks a running recording in the negotiated parameters, never in the asked ones.
    auto params = mMonitor ? mMonitor->getCurrentParams() : nullptr;
    return params && params->isRecording();
}

void CallModel::startRecording() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    if (mMonitor->startRecording() != 0) {
        // A call placed or answered while no folder for recordings could be made or written has no record file:
        // it is recorded nowhere, the current folder neither.
        auto params = mMonitor->getParams();
        const bool noFile = !params || params->getRecordFile().empty();
        qWarning().noquote() << log().arg(noFile ? QStringLiteral("The call cannot be recorded. It has no record file: "
                                                                  "no folder for recordings is available.")
                                                 : QStringLiteral("The call cannot be recorded."));
        emit recordingRefused(
                noFile ? translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_record_no_folder_message"),
                                      "The call cannot be recorded: no folder for recordings is available.")
                       : translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_record_failed_message"),
                                      "The call cannot be recorded."));
    }
    emit recordingChanged(mMonitor, isRecording());
}

void CallModel::stopRecording() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    mMonitor->stopRecording();
    emit recordingChanged(mMonitor, isRecording());
}

void CallModel::setRecordFile(const std::string &path) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = newCallParams();
    if (!params) return;
    params->setRecordFile(path);
    mMonitor->update(params);
}

void CallModel::checkAuthenticationToken(const QString &token) {
    Thread::mustBeInTalvioThread(sFunctionName);
    // A check the SIP core refuses (no ZRTP keys agreed, video with SDES keys) has no outcome to wait for.
    if (mMonitor && !mMonitor->checkAuthenticationTokenSelected(Utils::toCoreString(token)))
        emit authenticationTokenCheckRefused(mMonitor);
}

void CallModel::skipZrtpAuthentication() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mMonitor) mMonitor->skipZrtpAuthentication();
}

void CallModel::terminateAllCalls() {
    if (!mMonitor) return;
    if (auto core = mMonitor->getCore()) core->terminateAllCalls();
}

void CallModel::setVideoSource(const std::shared_ptr<talvio::VideoSourceDescriptor> &descriptor) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    const bool screen = descriptor && descriptor->getType() == talvio::VideoSourceDescriptor::Type::ScreenSharing;
    // A local conference sends each member its layout of the others: it shares no screen or window. A conference a
    // server hosts takes what the call to its focus sends, the shared screen too.
    if (const auto conference = mMonitor->getConference(); screen && conference && !conference->getCall()) {
        qWarning().noquote() << log().arg(QStringLiteral("Video source: a local conference shares no screen"));
        emit screenSharingRefused(translatedOr("CallModel",
                                               QT_TRANSLATE_NOOP("CallModel", "call_screen_sharing_conference"),
                                               "A conference mixed on this computer shares no screen or window."));
        return;
    }
    // A source that cannot be opened (no X11 display, a Wayland session, a window that went) is logged by the SIP
    // core with the reason, and the call keeps the one it had.
    if (mMonitor->setVideoSource(descriptor) != 0) {
        emit screenSharingRefused(translatedOr("CallModel",
                                               QT_TRANSLATE_NOOP("CallModel", "call_screen_sharing_failed"),
                                               "The screen or window cannot be shared."));
        return;
    }
    mScreenSharing = screen;
    emit videoDescriptorChanged();
    emit screenSharingChanged(screen);
}

std::shared_ptr<const talvio::Address> CallModel::getRemoteAddress() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return mMonitor ? mMonitor->getRemoteAddress() : nullptr;
}

std::shared_ptr<talvio::Conference> CallModel::getConference() const {
    return mMonitor ? mMonitor->getConference() : nullptr;
}

std::string CallModel::getRecordFile() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = mMonitor ? mMonitor->getParams() : nullptr;
    return params ? params->getRecordFile() : std::string();
}

bool CallModel::getAuthenticationTokenVerified() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return mMonitor && mMonitor->getAuthenticationTokenVerified();
}

std::string CallModel::getLocalAuthenticationToken() const {
    return mMonitor ? mMonitor->getLocalAuthenticationToken() : std::string();
}

QStringList CallModel::getRemoteAuthenticationTokens() const {
    QStringList tokens;
    if (mMonitor)
        for (const auto &token : mMonitor->getRemoteAuthenticationTokens())
            tokens << Utils::fromCoreString(token);
    return tokens;
}

bool CallModel::getZrtpCacheMismatchFlag() const { return mMonitor && mMonitor->getZrtpCacheMismatchFlag(); }

bool CallModel::getVideoEnabled() const {
    auto params = mMonitor ? mMonitor->getParams() : nullptr;
    return params && params->videoEnabled();
}

float CallModel::getMicrophoneVolume() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return mMonitor ? mMonitor->getRecordVolume() : 0.0f;
}

std::shared_ptr<const talvio::CallStats> CallModel::getAudioStats() const {
    return mMonitor ? mMonitor->getAudioStats() : nullptr;
}

std::shared_ptr<const talvio::CallStats> CallModel::getVideoStats() const {
    return mMonitor ? mMonitor->getStats(int(talvio::CallStats::Type::Video)) : nullptr;
}

std::shared_ptr<const talvio::CallStats> CallModel::getTextStats() const {
    return mMonitor ? mMonitor->getStats(int(talvio::CallStats::Type::Text)) : nullptr;
}

void CallModel::onStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state,
                               const std::string &message) {
    if (state == talvio::Call::State::StreamsRunning) {
        setConference(call ? call->getConference() : nullptr);
        mDurationTimer.start();
        auto params = call ? call->getParams() : nullptr;
        auto remoteParams = call ? call->getRemoteParams() : nullptr;
        const auto direction = params ? params->getVideoDirection() : talvio::MediaDirection::Inactive;
        const auto remoteDirection =
                remoteParams ? remoteParams->getVideoDirection() : talvio::MediaDirection::Inactive;
        const bool camera = params && params->cameraEnabled();
        qInfo().noquote() << log().arg(QStringLiteral("State changed, camera enabled =")) << camera
                          << "| video direction =" << int(direction);
        // Video flows only when it was negotiated at all.
        const bool video = params && params->videoEnabled();
        const bool localVideo = video && isVideoSent(direction);
        emit localVideoEnabledChanged(localVideo);
        emit cameraEnabledChanged(localVideo && camera);
        emit remoteVideoEnabledChanged(remoteParams && remoteParams->videoEnabled() && isVideoSent(remoteDirection));
        // The source may have been changed without this model (a conference's share stopped): tell what is sent.
        const auto source = call ? call->getVideoSource() : nullptr;
        const bool screen = source && source->getType() == talvio::VideoSourceDescriptor::Type::ScreenSharing;
        if (screen != mScreenSharing) {
            mScreenSharing = screen;
            emit videoDescriptorChanged();
            emit screenSharingChanged(screen);
        }
        updateConferenceVideoLayout();
        if (auto pending = std::exchange(mPendingConferenceLayout, std::nullopt)) changeConferenceVideoLayout(*pending);
    } else if (state == talvio::Call::State::Error || state == talvio::Call::State::End) {
        mDurationTimer.stop();
        // The last second counted goes before the end, so that whoever reads the duration at the end (the CRM's
        // call log) reads the call's whole length, not the timer's last sample.
        if (call) emit durationChanged(call->getDuration());
        // An ended call sends no sound: nothing to sample any more.
        mMicrophoneLevelTimer.stop();
        updateErrorMessage(call ? call->getReason() : talvio::Reason::None);
    }
    if (const QString refusal = updateRefusal(state, message); !refusal.isEmpty()) {
        qWarning().noquote() << log().arg(refusal);
        emit updateRefused(refusal);
    }
    emit stateChanged(call, state, message);
}

QString CallModel::updateRefusal(talvio::Call::State state, const std::string &message) {
    if (state != talvio::Call::State::StreamsRunning && state != talvio::Call::State::Paused) return {};
    // The SIP core's messages for a request of ours refused for good: "Hold failed: 491 Request Pending", ...; the
    // status after the prefix.
    QString status;
    const auto failed = [&message, &status](std::string_view prefix) {
        if (message.compare(0, prefix.size(), prefix) != 0) return false;
        status = QString::fromStdString(message.substr(prefix.size()));
        return true;
    };
    if (failed("Hold failed: "))
        return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_hold_failed_message"),
                            "The call could not be put on hold (%1).")
                .arg(status);
    if (failed("Resume failed: "))
        return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_resume_failed_message"),
                            "The call could not be resumed (%1).")
                .arg(status);
    if (failed("Update failed: "))
        return translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_update_failed_message"),
                            "The call could not be changed (%1).")
                .arg(status);
    return {};
}

void CallModel::updateErrorMessage(talvio::Reason reason) {
    qDebug().noquote() << log().arg(QStringLiteral("call Error reason")) << int(reason);
    const QString text = errorText(reason);
    if (!text.isEmpty())
        qInfo().noquote() << log().arg(QStringLiteral("Call terminated with error (%1):").arg(text)) << this;
    emit errorMessageChanged(text);
}

void CallModel::onDtmfReceived(const std::shared_ptr<talvio::Call> &call, int dtmf) {
    auto coreModel = CoreModel::getInstance();
    if (auto core = coreModel ? coreModel->getCore() : nullptr) core->playDtmf(char(dtmf), 200);
    emit dtmfReceived(call, dtmf);
}

void CallModel::onStatsUpdated(const std::shared_ptr<talvio::Call> &call,
                               const std::shared_ptr<const talvio::CallStats> &stats) {
    emit statsUpdated(call, stats);
}

void CallModel::onEncryptionChanged(const std::shared_ptr<talvio::Call> &call, bool on,
                                    const std::string &authenticationToken) {
    emit encryptionChanged(call, on, authenticationToken);
}

void CallModel::onAuthenticationTokenVerified(const std::shared_ptr<talvio::Call> &call, bool verified) {
    emit authenticationTokenVerified(call, verified);
    if (auto core = CoreModel::getInstance()) emit core->authenticationTokenVerified(call, verified);
}

void CallModel::onTransferStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state) {
    emit transferStateChanged(call, state);
}

void CallModel::onAudioDeviceChanged(const std::shared_ptr<talvio::Call> &call,
                                     const std::shared_ptr<talvio::AudioDevice> &device) {
    qInfo().noquote() << log().arg(QStringLiteral("audio device changed"));
    emit audioDeviceChanged(call, device);
}

void CallModel::onRemoteRecording(const std::shared_ptr<talvio::Call> &call, bool recording) {
    emit remoteRecording(call, recording);
}

void CallModel::onRemoteAudioChanged(const std::shared_ptr<talvio::Call> &, bool arriving) {
    qInfo().noquote() << log().arg(arriving ? QStringLiteral("The other side's sound arrives again")
                                            : QStringLiteral("No sound from the other side"));
    emit remoteAudioChanged(arriving);
}

void CallModel::onGoclearAckSent(const std::shared_ptr<talvio::Call> &call) { emit goclearAckSent(call); }

void CallModel::onSendMasterKeyChanged(const std::shared_ptr<talvio::Call> &call, const std::string &sendMasterKey) {
    emit sendMasterKeyChanged(call, sendMasterKey);
}

void CallModel::onReceiveMasterKeyChanged(const std::shared_ptr<talvio::Call> &call,
                                          const std::string &receiveMasterKey) {
    emit receiveMasterKeyChanged(call, receiveMasterKey);
}

void CallModel::onInfoMessageReceived(const std::shared_ptr<talvio::Call> &call,
                                      const std::shared_ptr<const talvio::InfoMessage> &message) {
    emit infoMessageReceived(call, message);
}

void CallModel::onAckProcessing(const std::shared_ptr<talvio::Call> &call, const std::shared_ptr<talvio::Headers> &ack,
                                bool isReceived) {
    emit ackProcessing(call, ack, isReceived);
}

void CallModel::onTmmbrReceived(const std::shared_ptr<talvio::Call> &call, int streamIndex, int tmmbr) {
    emit tmmbrReceived(call, streamIndex, tmmbr);
}

void CallModel::onSnapshotTaken(const std::shared_ptr<talvio::Call> &call, const std::string &filePath) {
    emit snapshotTaken(call, filePath);
}

void CallModel::onNextVideoFrameDecoded(const std::shared_ptr<talvio::Call> &call) { emit nextVideoFrameDecoded(call); }

void CallModel::onCameraNotWorking(const std::shared_ptr<talvio::Call> &call, const std::string &cameraName) {
    emit cameraNotWorking(call, cameraName);
}

void CallModel::onScreenSharingEnded(const std::shared_ptr<talvio::Call> &call, const std::string &reason) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (call != mMonitor) return;
    qInfo().noquote() << log().arg(
            QStringLiteral("The desktop ended the shared stream (%1)").arg(Utils::fromCoreString(reason)));
    // The call already sends what it sent before the share: what it shares is told at once.
    if (mScreenSharing) {
        mScreenSharing = false;
        emit videoDescriptorChanged();
        emit screenSharingChanged(false);
    }
    emit screenSharingEndedByDesktop();
}

void CallModel::onVideoDisplayErrorOccurred(const std::shared_ptr<talvio::Call> &call, int errorCode) {
    emit videoDisplayErrorOccurred(call, errorCode);
}

void CallModel::onHeadsetAnswerCallRequested(const std::shared_ptr<talvio::Call> &call) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (call != mMonitor) return;
    if (accept(false)) emit headsetAnswerCallRequested();
}

void CallModel::onHeadsetEndCallRequested(const std::shared_ptr<talvio::Call> &call) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (call != mMonitor || mControlState->endRequested) return;
    emit headsetEndCallRequested();
    // On hook and Drop end the call as End call does: a conference mixed here ends with every party's call.
    hangUp();
}

void CallModel::onHeadsetHoldCallRequested(const std::shared_ptr<talvio::Call> &) { emit headsetHoldCallRequested(); }

void CallModel::onHeadsetMicrophoneMuteToggled(const std::shared_ptr<talvio::Call> &, bool mute) {
    emit headsetMicrophoneMuteToggled(mute);
}

void CallModel::onHeadsetRejectCallRequested(const std::shared_ptr<talvio::Call> &call) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (call == mMonitor) decline();
}

void CallModel::onHeadsetResumeCallRequested(const std::shared_ptr<talvio::Call> &) {
    emit headsetResumeCallRequested();
}

void CallModel::onStatusChanged(const std::shared_ptr<talvio::Call> &, talvio::Call::Status status) {
    qDebug() << "CallModel::onStatusChanged" << int(status);
    emit statusChanged(status);
}

void CallModel::onDirChanged(const std::shared_ptr<talvio::Call> &, talvio::Call::Dir dir) { emit dirChanged(dir); }
