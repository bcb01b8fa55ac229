#include "conference/ConferenceModel.hpp"

#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/participant.hh"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(ConferenceModel)

namespace {
QString uriOf(const std::shared_ptr<const talvio::Participant> &participant) {
    auto address = participant ? participant->getAddress() : nullptr;
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}
QString addressOf(const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    auto address = device ? device->getAddress() : nullptr;
    return address ? Utils::fromCoreString(address->asString()) : QString();
}
} // namespace

std::shared_ptr<ConferenceModel> ConferenceModel::create(const std::shared_ptr<talvio::Conference> &conference) {
    auto model = Utils::makeQObject_ptr<ConferenceModel>(conference);
    model->setListener(std::shared_ptr<talvio::ConferenceListener>(model, model.get()));
    return model;
}

ConferenceModel::ConferenceModel(const std::shared_ptr<talvio::Conference> &conference)
    : Listener<talvio::Conference, talvio::ConferenceListener>(conference) {
    Thread::mustBeInTalvioThread(getClassName());
    qDebug() << "[ConferenceModel] new" << this << ", SDKModel=" << conference.get();
}

ConferenceModel::~ConferenceModel() { Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName()); }

int ConferenceModel::getParticipantDeviceCount() const { return countDevices(mMonitor); }

int ConferenceModel::countDevices(const std::shared_ptr<talvio::Conference> &conference) {
    if (!conference) return 0;
    return static_cast<int>(conference->getParticipantDeviceList().size()) + (conference->getMe() ? 1 : 0);
}

void ConferenceModel::toggleScreenSharing() {
    Thread::mustBeInTalvioThread(sFunctionName);
    qWarning().noquote() << log().arg(
            QStringLiteral("Cannot toggle screen sharing: a local conference shares no screen"));
}

void ConferenceModel::setMicrophoneMuted(bool muted) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mMonitor) return;
    mMonitor->setMicrophoneMuted(muted);
    emit microphoneMutedChanged(muted);
}

void ConferenceModel::terminate() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mMonitor && mMonitor->terminate() != 0)
        qWarning().noquote() << log().arg(QStringLiteral("The conference could not be ended"));
}

void ConferenceModel::onStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                     talvio::Conference::State state) {
    qInfo().noquote() << log().arg(QStringLiteral("onStateChanged: %1").arg(int(state)));
    if (state == talvio::Conference::State::Created)
        emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
    emit conferenceStateChanged(conference, state);
}

void ConferenceModel::onParticipantAdded(const std::shared_ptr<talvio::Conference> &conference,
                                         const std::shared_ptr<talvio::Participant> &participant) {
    qInfo() << "onParticipant Added" << uriOf(participant);
    emit participantAdded(participant);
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
    emit participantDeviceAdded(device);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantDeviceRemoved(const std::shared_ptr<talvio::Conference> &conference,
                                                 const std::shared_ptr<const talvio::ParticipantDevice> &device) {
    qDebug().noquote() << "onParticipantDeviceRemoved: " + addressOf(device) + " isInConf?["
                       << (device && device->isInConference()) << "]";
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
    emit activeSpeakerParticipantDevice(conference,
                                        conference ? conference->getActiveSpeakerParticipantDevice() : nullptr);
}
