/*
 * Turns the SIP core's callbacks for one conference into Qt signals and carries the user's actions
 * back to that conference. create() builds the model and registers it as listener; callbacks then
 * arrive here and go out as signals, with a fresh device count when participants or devices come
 * and go. Methods that act on the conference check for the SIP-core thread and then work on
 * mMonitor, the conference given at construction, after testing it for null. A reported screen
 * share also loops back into the model, which may offer the call a new layout, at once or after a
 * StreamsWatch has seen its streams run.
 */
#include "conference/ConferenceModel.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/audio_device.hh"
#include "talvio/call.hh"
#include "talvio/call_params.hh"
#include "talvio/core.hh"
#include "talvio/participant.hh"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(ConferenceModel)

namespace {
// Used for log lines only; a missing participant or address gives an empty string, so callbacks
// can log without checking first.
QString uriOf(const std::shared_ptr<const talvio::Participant> &participant) {
    auto address = participant ? participant->getAddress() : nullptr;
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}
// Gives the full address, where uriOf() gives the URI alone. Again for logs, and empty without a
// device or address.
QString addressOf(const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    auto address = device ? device->getAddress() : nullptr;
    return address ? Utils::fromCoreString(address->asString()) : QString();
}
// "Me devices : " and, when there are several, each of the user's own devices.
void logOwnDevices(const std::shared_ptr<talvio::Conference> &conference, bool debugOnly) {
    // A conference without a local participant is logged as having 0 devices.
    auto me = conference ? conference->getMe() : nullptr;
    const auto devices = me ? me->getDevices() : std::list<std::shared_ptr<talvio::ParticipantDevice>>();
    // debugOnly lowers the level of the count line alone; the lines for the single devices are at
    // debug level in both cases.
    if (debugOnly)
        qDebug() << "Me devices : " << devices.size();
    else
        qInfo() << "Me devices : " << devices.size();
    // A single device is already told by the count, so the list starts at two.
    if (devices.size() > 1)
        for (const auto &device : devices)
            qDebug().noquote() << "\t--> " + addressOf(device);
}
} // namespace

// Registration has to wait until the model is owned by a shared pointer, which is not yet so
// inside the constructor; a model built directly gets no listener from this code.
std::shared_ptr<ConferenceModel> ConferenceModel::create(const std::shared_ptr<talvio::Conference> &conference) {
    auto model = Utils::makeQObject_ptr<ConferenceModel>(conference);
    // The aliasing constructor makes a pointer to the listener base that shares ownership with the
    // model, rather than a second, independent owner that would delete it twice.
    model->setListener(std::shared_ptr<talvio::ConferenceListener>(model, model.get()));
    return model;
}

ConferenceModel::ConferenceModel(const std::shared_ptr<talvio::Conference> &conference)
    : Listener<talvio::Conference, talvio::ConferenceListener>(conference) {
    // Both construction and destruction belong to the SIP-core thread, since the model adds and
    // removes SIP-core listeners.
    Thread::mustBeInTalvioThread(getClassName());
    qDebug() << "[ConferenceModel] new" << this << ", SDKModel=" << conference.get();
    // With a direct connection the slot runs inside the emit, on the emitting thread. Being
    // connected first, it has dealt with the call's layout before directly connected receivers
    // outside hear of the share.
    connect(this, &ConferenceModel::isScreenSharingEnabledChanged, this, &ConferenceModel::onScreenSharingReported,
            Qt::DirectConnection);
}

ConferenceModel::~ConferenceModel() {
    Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName());
    // The watch keeps a plain pointer to this model, so it must be off the call before the model
    // goes; otherwise the next call state would reach a destroyed object.
    stopWaitingForStreams();
}

int ConferenceModel::getParticipantDeviceCount() const { return countDevices(mMonitor); }

// Counts the user once, however many own devices are listed. With a local participant and three
// listed devices, one of them the user's, the result is 1 + 2 = 3; if none of the three is the
// user's, it is 1 + 3 = 4. No conference counts 0.
int ConferenceModel::countDevices(const std::shared_ptr<talvio::Conference> &conference) {
    if (!conference) return 0;
    // Without a local participant isOwnDevice() is false for each device, so the loop then counts
    // the whole list.
    int count = conference->getMe() ? 1 : 0;
    for (const auto &device : conference->getParticipantDeviceList())
        if (!isOwnDevice(conference, device)) ++count;
    return count;
}

bool ConferenceModel::isOwnDevice(const std::shared_ptr<talvio::Conference> &conference,
                                  const std::shared_ptr<talvio::ParticipantDevice> &device) {
    auto me = conference ? conference->getMe() : nullptr;
    if (!me || !device) return false;
    // Identity with one of the user's devices settles it first; a listed device that is a
    // different object is still recognised by the weak address comparison below, provided both
    // sides have an address.
    for (const auto &own : me->getDevices())
        if (own == device) return true;
    return me->getAddress() && device->getAddress() && me->getAddress()->weakEqual(device->getAddress());
}

// Asks for the sharing device, because the user is recognised by the device's address;
// isScreenSharingEnabled() needs only to know that some participant shares.
bool ConferenceModel::isLocalScreenSharing() const {
    auto device = mMonitor ? mMonitor->getScreenSharingParticipantDevice() : nullptr;
    return device && ToolModel::isMe(device->getAddress());
}

bool ConferenceModel::isScreenSharingEnabled() const {
    return mMonitor && mMonitor->getScreenSharingParticipant() != nullptr;
}

// Decides between start and stop from who shares now, then sends the change as a new offer on the
// conference's call. The checks run from the most specific reason to the general one, so that the
// user is told why a share is refused.
void ConferenceModel::toggleScreenSharing() {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    // The general refusal, for cases where no more precise reason can be given.
    const auto cannotShare = [this]() {
        emit screenSharingRefused(translatedOr("CallModel",
                                               QT_TRANSLATE_NOOP("CallModel", "call_screen_sharing_failed"),
                                               "The screen or window cannot be shared."));
    };
    if (!mMonitor) {
        cannotShare();
        return;
    }
    auto sharing = mMonitor->getScreenSharingParticipantDevice();
    // Only one's own share may be toggled: past this check, either nobody shares or the sharing
    // device is the user's.
    if (sharing && !ToolModel::isMe(sharing->getAddress())) {
        qInfo().noquote() << log().arg(QStringLiteral("Screen sharing: another participant shares"));
        emit screenSharingRefused(translatedOr("CallModel", QT_TRANSLATE_NOOP("CallModel", "call_screen_sharing_other"),
                                               "Another participant is sharing a screen."));
        return;
    }
    // Nobody sharing means start; the user sharing means stop.
    const bool enable = !sharing;
    auto call = mMonitor->getCall();
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    // Null when the core or the call is missing, which the two checks below tell apart.
    auto params = core && call ? core->createCallParams(call) : nullptr;
    // Tested before the parameters: without a call these are null too, and the user would get the
    // general message instead of this one.
    if (!call) {
        qWarning().noquote() << log().arg(QStringLiteral("Screen sharing: a conference mixed here shares no screen"));
        emit screenSharingRefused(translatedOr("CallModel",
                                               QT_TRANSLATE_NOOP("CallModel", "call_screen_sharing_conference"),
                                               "A conference mixed on this computer shares no screen or window."));
        return;
    }
    if (!params) {
        qWarning().noquote() << log().arg(QStringLiteral("Screen sharing: no parameters for the conference's call"));
        cannotShare();
        return;
    }
    // Applies to stopping a share that has set a video source on the call; a call without one goes
    // straight to the new offer.
    if (!enable && call->getVideoSource()) {
        // The camera again: the screen must not go on being sent, unmarked, once the share stops.
        call->setVideoSource(nullptr);
        // Changing the source can take the call out of its running state, and an offer on top of
        // that one would not be accepted.
        if (call->getState() != talvio::Call::State::StreamsRunning) return; // its own offer tells the server
        // Read afresh, as the earlier parameters were made before the source changed. If there are
        // none, the source has been reset all the same and the method ends silently.
        params = core->createCallParams(call);
        if (!params) return;
    }
    params->enableScreenSharing(enable);
    if (enable) {
        // The layout goes into the same offer as the share. onScreenSharingReported() leaves a
        // call alone whose layout is not the grid, so no second offer is needed for it.
        params->setConferenceVideoLayout(talvio::Conference::Layout::ActiveSpeaker);
        params->enableVideo(true);
        const auto direction = params->getVideoDirection();
        // Adds sending without giving up receiving: RecvOnly and SendRecv become SendRecv, whereas
        // SendOnly and an inactive direction become SendOnly.
        params->setVideoDirection(direction == talvio::MediaDirection::RecvOnly ||
                                                  direction == talvio::MediaDirection::SendRecv
                                          ? talvio::MediaDirection::SendRecv
                                          : talvio::MediaDirection::SendOnly);
    }
    // A call on hold, or one whose offer is under way, takes no new one.
    if (call->update(params) != 0) {
        qWarning().noquote() << log().arg(QStringLiteral("Screen sharing %1: the call takes no offer now")
                                                  .arg(enable ? QStringLiteral("start") : QStringLiteral("stop")));
        // A start that fails is told to the user; a stop that fails is only logged.
        if (enable) cannotShare();
        return;
    }
    qInfo().noquote() << log().arg(QStringLiteral("Toggling screen sharing %1, direction=%2")
                                           .arg(enable ? 1 : 0)
                                           .arg(int(params->getVideoDirection())));
}

// Does nothing for a conference without a call, for a call without video or for one outside the
// grid layout. It may run twice for one report: once to start waiting, and again from StreamsWatch
// when the call can take the offer.
void ConferenceModel::onScreenSharingReported() {
    auto call = mMonitor ? mMonitor->getCall() : nullptr;
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    auto params = core && call ? core->createCallParams(call) : nullptr;
    if (!params) return;
    qInfo().noquote() << log().arg(QStringLiteral("Old Layout=%1").arg(int(params->getConferenceVideoLayout())));
    // The call is offered again only when its layout changes: a report of the same share changes nothing.
    if (params->getConferenceVideoLayout() != talvio::Conference::Layout::Grid || !params->videoEnabled()) return;
    // The SIP core takes a new offer only while the call's streams run: a share reported while the call takes
    // another offer (a layout just chosen, the server's own) moves the grid once the streams run again.
    if (call->getState() != talvio::Call::State::StreamsRunning) {
        // The parameters read above are dropped here; the later run reads them anew and so
        // respects a layout chosen in between.
        waitForStreams(call);
        return;
    }
    params->setConferenceVideoLayout(talvio::Conference::Layout::ActiveSpeaker);
    call->update(params);
}

// One watch at a time: further reports during the same offer are covered by the one already
// waiting, because the layout is examined afresh when it fires.
void ConferenceModel::waitForStreams(const std::shared_ptr<talvio::Call> &call) {
    if (mStreamsWatch) return;
    mStreamsWatch = std::make_shared<StreamsWatch>(this);
    // Held weakly, so that waiting does not keep an ended call alive.
    mStreamsWatchedCall = call;
    call->addListener(mStreamsWatch);
}

// May be called when nothing is being waited for. The listener is taken off the call before the
// watch is released, as its pointer is needed for that; a call that no longer exists is simply
// forgotten.
void ConferenceModel::stopWaitingForStreams() {
    if (auto call = mStreamsWatchedCall.lock(); call && mStreamsWatch) call->removeListener(mStreamsWatch);
    mStreamsWatch.reset();
    mStreamsWatchedCall.reset();
}

// Fires for one running state and then removes itself; a call that ends first also ends the wait.
// Other states leave the watch in place.
void ConferenceModel::StreamsWatch::onStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state,
                                                   const std::string &) {
    if (state == talvio::Call::State::StreamsRunning) {
        // Copied to a local because the next call may release the last reference to this watch,
        // after which its members must not be read.
        auto *model = mModel;
        model->stopWaitingForStreams(); // this watch is gone from here on
        // Another offer taken meanwhile (a layout the user chose since, applied as the streams ran) is the user's
        // latest word: the share's layout gives way to it.
        if (call->getState() == talvio::Call::State::StreamsRunning) model->onScreenSharingReported();
    } else if (state == talvio::Call::State::End || state == talvio::Call::State::Error ||
               state == talvio::Call::State::Released) {
        mModel->stopWaitingForStreams();
    }
}

bool ConferenceModel::addParticipant(const std::shared_ptr<talvio::Address> &address) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (!mMonitor || !address) return false;
    // Zero is the SIP core's success value. True means only that the request was accepted; the
    // participant itself is announced through onParticipantAdded().
    if (mMonitor->addParticipant(std::shared_ptr<const talvio::Address>(address)) == 0) return true;
    qWarning().noquote() << log().arg(QStringLiteral("The conference refused to invite %1")
                                              .arg(Utils::fromCoreString(address->asStringUriOnly())));
    return false;
}

void ConferenceModel::removeParticipant(const std::shared_ptr<talvio::Address> &address) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (!mMonitor || !address) return;
    // Compared as text without display name, so the same URI matches even when the names differ.
    // Participants without an address are passed over.
    const auto uri = address->asStringUriOnly();
    for (const auto &participant : mMonitor->getParticipantList())
        if (participant->getAddress() && participant->getAddress()->asStringUriOnly() == uri)
            mMonitor->removeParticipant(participant);
}

void ConferenceModel::removeParticipant(const std::shared_ptr<talvio::Participant> &participant) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (mMonitor && participant) mMonitor->removeParticipant(participant);
}

// Emits nothing itself: participantAdminStatusChanged follows from the callback once the
// conference reports the change.
void ConferenceModel::setParticipantAdminStatus(const std::shared_ptr<talvio::Participant> &participant, bool status) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (mMonitor && participant) mMonitor->setParticipantAdminStatus(participant, status);
}

void ConferenceModel::setMicrophoneMuted(bool muted) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    mMonitor->setMicrophoneMuted(muted);
    // No callback here reports muting, so the signal is sent directly, with the requested value
    // and even when it was already set.
    emit microphoneMutedChanged(muted);
}

void ConferenceModel::terminate() {
    Thread::mustBeInTalvioThread(sFunctionName);
    // Without a conference there is nothing to end and nothing is logged; a non-zero result means
    // refusal.
    if (mMonitor && mMonitor->terminate() != 0)
        qWarning().noquote() << log().arg(QStringLiteral("The conference could not be ended"));
}

std::shared_ptr<const talvio::AudioDevice> ConferenceModel::getInputAudioDevice() const {
    return mMonitor ? mMonitor->getInputAudioDevice() : nullptr;
}

std::shared_ptr<const talvio::AudioDevice> ConferenceModel::getOutputAudioDevice() const {
    return mMonitor ? mMonitor->getOutputAudioDevice() : nullptr;
}

namespace {
// An empty name stands for no device.
std::string deviceName(const std::shared_ptr<const talvio::AudioDevice> &device) {
    return device ? device->getDeviceName() : std::string();
}
} // namespace

void ConferenceModel::setInputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (!mMonitor) return;
    mMonitor->setInputAudioDevice(device);
    // The name is read back from the conference instead of taken from the argument, so receivers
    // see the device really in use. The signal's parameter is called id but carries this name.
    emit inputAudioDeviceChanged(deviceName(getInputAudioDevice()));
}

void ConferenceModel::setOutputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (!mMonitor) return;
    mMonitor->setOutputAudioDevice(device);
    emit outputAudioDeviceChanged(deviceName(getOutputAudioDevice()));
}

void ConferenceModel::setRecordFile(const std::string &path) {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (mMonitor) mMonitor->setRecordFile(path);
}

void ConferenceModel::startRecording() {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    // A missing conference and a refused start end in the same warning; callers get no result.
    if (!mMonitor || mMonitor->startRecording() != 0)
        qWarning().noquote() << log().arg(QStringLiteral("The conference could not be recorded"));
}

void ConferenceModel::stopRecording() {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    if (mMonitor) mMonitor->stopRecording();
}

void ConferenceModel::onStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                     talvio::Conference::State state) {
    qInfo().noquote() << log().arg(QStringLiteral("onStateChanged: %1").arg(int(state)));
    if (state == talvio::Conference::State::Created) {
        // The count comes from mMonitor, while the conference passed along is the callback's.
        emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
        // A share already under way when the conference is created is reported here, as it may
        // bring no change event of its own.
        if (mMonitor && mMonitor->getScreenSharingParticipant()) emit isScreenSharingEnabledChanged(true);
    }
    // Sent last, so that receivers of the Created state have already been given the device count
    // and any running share.
    emit conferenceStateChanged(conference, state);
}

void ConferenceModel::onParticipantAdded(const std::shared_ptr<talvio::Conference> &conference,
                                         const std::shared_ptr<talvio::Participant> &participant) {
    qInfo() << "onParticipant Added" << uriOf(participant);
    emit participantAdded(participant);
    // Follows participantAdded, so directly connected receivers know the participant before they
    // are told the new count.
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantRemoved(const std::shared_ptr<talvio::Conference> &conference,
                                           const std::shared_ptr<const talvio::Participant> &participant) {
    qInfo() << "onParticipant Removed" << uriOf(participant);
    emit participantRemoved(participant);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantDeviceAdded(const std::shared_ptr<talvio::Conference> &conference,
                                               const std::shared_ptr<talvio::ParticipantDevice> &device) {
    qInfo() << "onParticipantDeviceAdded" << addressOf(device);
    logOwnDevices(mMonitor, false);
    emit participantDeviceAdded(device);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantDeviceRemoved(const std::shared_ptr<talvio::Conference> &conference,
                                                 const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    qDebug().noquote() << "onParticipantDeviceRemoved: " + addressOf(device) + " isInConf?["
                       << (device && device->isInConference()) << "]";
    logOwnDevices(mMonitor, true);
    // A device that leaves while sharing takes its share with it; the end is reported before the
    // removal.
    if (device && device->screenSharingEnabled()) emit isScreenSharingEnabledChanged(false);
    emit participantDeviceRemoved(device);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantAdminStatusChanged(const std::shared_ptr<talvio::Conference> &,
                                                      const std::shared_ptr<const talvio::Participant> &participant) {
    qInfo() << "onParticipantAdminStatusChanged";
    emit participantAdminStatusChanged(participant);
}

// The speaker is read again from the conference rather than taken from the callback.
void ConferenceModel::onActiveSpeakerParticipantDevice(const std::shared_ptr<talvio::Conference> &conference,
                                                       const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    qDebug().noquote() << "onActiveSpeakerParticipantDevice: " + (device ? addressOf(device) : QStringLiteral("NULL"));
    // The signal takes a pointer to a non-const device, to which the callback's const one does not
    // convert; the conference's getter supplies it. Without a conference the speaker is null.
    emit activeSpeakerParticipantDevice(conference,
                                        conference ? conference->getActiveSpeakerParticipantDevice() : nullptr);
}

void ConferenceModel::onParticipantDeviceStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                                      const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                                      talvio::ParticipantDevice::State state) {
    qDebug().noquote() << "onParticipantDeviceStateChanged: " + addressOf(device) + " isInConf?["
                       << (device && device->isInConference()) << "] " << int(state);
    emit participantDeviceStateChanged(conference, device, state);
}

void ConferenceModel::onParticipantDeviceScreenSharingChanged(
        const std::shared_ptr<talvio::Conference> &, const std::shared_ptr<const talvio::ParticipantDevice> &device,
        bool enabled) {
    qInfo().noquote() << log().arg(QStringLiteral("onParticipantDeviceScreenSharingChanged: %1. Enabled:%2")
                                           .arg(addressOf(device))
                                           .arg(enabled));
    emit participantDeviceScreenSharingChanged(device, enabled);
    // Sent in addition to the general signal, and before it, when the device is the user's own.
    if (device && ToolModel::isMe(device->getAddress())) emit isLocalScreenSharingChanged(enabled);
    emit isScreenSharingEnabledChanged(enabled);
}

void ConferenceModel::onParticipantDeviceMediaAvailabilityChanged(
        const std::shared_ptr<talvio::Conference> &, const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    qInfo() << "onParticipantDeviceMediaAvailabilityChanged: video stream available ="
            << (device && device->getStreamAvailability(talvio::StreamType::Video))
            << ". Device: " << addressOf(device);
    emit participantDeviceMediaAvailabilityChanged(device);
}

void ConferenceModel::onParticipantDeviceMediaCapabilityChanged(
        const std::shared_ptr<talvio::Conference> &, const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    qInfo() << "onParticipantDeviceMediaCapabilityChanged: "
            << (device ? int(device->getStreamCapability(talvio::StreamType::Video)) : -1)
            << ". Device: " << addressOf(device);
    emit participantDeviceMediaCapabilityChanged(device);
}

void ConferenceModel::onSubjectChanged(const std::shared_ptr<talvio::Conference> &, const std::string &subject) {
    qInfo() << "onSubjectChanged";
    emit subjectChanged(subject);
}

void ConferenceModel::onParticipantDeviceIsSpeakingChanged(
        const std::shared_ptr<talvio::Conference> &, const std::shared_ptr<const talvio::ParticipantDevice> &device,
        bool isSpeaking) {
    emit participantDeviceIsSpeakingChanged(device, isSpeaking);
}

void ConferenceModel::onParticipantDeviceIsMuted(const std::shared_ptr<talvio::Conference> &conference,
                                                 const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                                 bool isMuted) {
    emit participantDeviceIsMuted(conference, device, isMuted);
}

void ConferenceModel::onAudioDeviceChanged(const std::shared_ptr<talvio::Conference> &,
                                           const std::shared_ptr<const talvio::AudioDevice> &) {
    qDebug() << "onAudioDeviceChanged is not yet implemented.";
}
