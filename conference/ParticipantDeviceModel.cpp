/*
 * Reads one conference device held in mMonitor and passes the device's callbacks on as Qt signals.
 * The member getters insist on the SIP-core thread and have a fixed answer for a missing device,
 * so callers need no null check of their own. Paused and video enabled are not plain properties
 * but are worked out from several of the device's values. The stream signals tell only which
 * stream changed, and a receiver that wants the outcome has to ask again.
 */
#include "conference/ParticipantDeviceModel.hpp"

#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(ParticipantDeviceModel)

ParticipantDeviceModel::ParticipantDeviceModel(const std::shared_ptr<talvio::ParticipantDevice> &device)
    : Listener<talvio::ParticipantDevice, talvio::ParticipantDeviceListener>(device) {
    Thread::mustBeInTalvioThread(getClassName());
}

ParticipantDeviceModel::~ParticipantDeviceModel() = default;

QString ParticipantDeviceModel::getAddress() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    // Either the device or its address can be missing; both cases give an empty string.
    auto address = mMonitor ? mMonitor->getAddress() : nullptr;
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

QString ParticipantDeviceModel::getDisplayName() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    auto address = mMonitor ? mMonitor->getAddress() : nullptr;
    // Taken from the address, unlike getName, which asks the device itself and so works without an
    // address.
    return address ? Utils::fromCoreString(address->getDisplayName()) : QString();
}

QString ParticipantDeviceModel::getName() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    return mMonitor ? Utils::fromCoreString(mMonitor->getName()) : QString();
}

bool ParticipantDeviceModel::getIsMuted() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    return mMonitor && mMonitor->getIsMuted();
}

bool ParticipantDeviceModel::getIsSpeaking() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    return mMonitor && mMonitor->getIsSpeaking();
}

bool ParticipantDeviceModel::getPaused() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    // Being outside the conference outranks the state: such a device counts as paused even if its
    // state is not OnHold. A missing device counts as paused too.
    if (!mMonitor || !mMonitor->isInConference()) return true;
    return mMonitor->getState() == talvio::ParticipantDevice::State::OnHold;
}

int ParticipantDeviceModel::getSecurityLevel() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    // The enum's number is passed on as it is, and 0 also stands for a missing device, so a caller
    // can't tell the two apart by this value.
    return mMonitor ? int(mMonitor->getSecurityLevel()) : 0;
}

TalvioEnums::ParticipantDeviceState ParticipantDeviceModel::getState() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    // Without a device the state is Left, which agrees with getPaused and isVideoEnabled treating
    // it as not taking part.
    return mMonitor ? TalvioEnums::fromTalvio(mMonitor->getState()) : TalvioEnums::ParticipantDeviceState::Left;
}

time_t ParticipantDeviceModel::getTimeOfJoining() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    // 0 means that there is no device to ask; read as a time it would be the start of 1970.
    return mMonitor ? mMonitor->getTimeOfJoining() : 0;
}

bool ParticipantDeviceModel::isVideoEnabled() const {
    Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
    return isVideoEnabled(mMonitor);
}

// For callers that hold a device but no model. It doesn't check the thread itself, so such a
// caller has to be on the SIP-core thread already.
bool ParticipantDeviceModel::isVideoEnabled(const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    if (!device || !device->isInConference()) return false;
    if (!device->getStreamAvailability(talvio::StreamType::Video)) return false;
    const auto direction = device->getStreamCapability(talvio::StreamType::Video);
    // Only the sending directions count. A device whose video stream is available but RecvOnly
    // watches without showing anything, so the result is false; with SendOnly it is true.
    return direction == talvio::MediaDirection::SendRecv || direction == talvio::MediaDirection::SendOnly;
}

void ParticipantDeviceModel::onIsSpeakingChanged(const std::shared_ptr<talvio::ParticipantDevice> &, bool isSpeaking) {
    // The new value comes from the callback's argument, so receivers on other threads needn't call
    // the getter, which is bound to the SIP-core thread.
    emit isSpeakingChanged(isSpeaking);
}

void ParticipantDeviceModel::onIsMuted(const std::shared_ptr<talvio::ParticipantDevice> &, bool isMuted) {
    emit isMutedChanged(isMuted);
}

void ParticipantDeviceModel::onStateChanged(const std::shared_ptr<talvio::ParticipantDevice> &device,
                                            talvio::ParticipantDevice::State state) {
    // The address is looked up with null checks because the line is logged for a device without
    // one too; the state appears as its plain number.
    qDebug().noquote() << log().arg(Q_FUNC_INFO)
                       << (device && device->getAddress()
                                   ? Utils::fromCoreString(device->getAddress()->asStringUriOnly())
                                   : QString())
                       << int(state);
    // Converted in the same way as in getState, so the signal and the getter speak of the same
    // values.
    emit stateChanged(TalvioEnums::fromTalvio(state));
}

void ParticipantDeviceModel::onStreamCapabilityChanged(const std::shared_ptr<talvio::ParticipantDevice> &device,
                                                       talvio::MediaDirection direction,
                                                       talvio::StreamType streamType) {
    qDebug().noquote() << log().arg(Q_FUNC_INFO)
                       << (device && device->getAddress()
                                   ? Utils::fromCoreString(device->getAddress()->asStringUriOnly())
                                   : QString())
                       << int(direction) << int(streamType);
    // The direction alone doesn't decide whether video is shown, as isVideoEnabled also needs the
    // stream to be available; hence only the stream type goes out.
    emit streamCapabilityChanged(streamType);
}

void ParticipantDeviceModel::onStreamAvailabilityChanged(const std::shared_ptr<talvio::ParticipantDevice> &device,
                                                         bool available, talvio::StreamType streamType) {
    qDebug().noquote() << log().arg(Q_FUNC_INFO)
                       << (device && device->getAddress()
                                   ? Utils::fromCoreString(device->getAddress()->asStringUriOnly())
                                   : QString())
                       << available << int(streamType);
    // The counterpart for availability: a stream that became available may still not be sending,
    // so the flag is logged but not passed on as an answer.
    emit streamAvailabilityChanged(streamType);
}
