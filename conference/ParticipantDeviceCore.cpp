/*
 * Mirrors one conference device for QML: the constructor takes a snapshot on the SIP-core thread,
 * and setSelf then connects the model's events to the setters. Each event is handled in two steps:
 * a lambda on the model's side reads what it needs, then posts plain values to the GUI thread,
 * where a setter compares, stores and signals. A core without a device has no model, so it gets no
 * events and keeps its defaults. As in the participant's core, wiring comes after construction and
 * before the move to the GUI thread.
 */
#include "conference/ParticipantDeviceCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/GuiThread.hpp"
#include "conference/ParticipantDeviceModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/participant.hh"

#include <QDebug>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ParticipantDeviceCore)
DEFINE_ABSTRACT_OBJECT(ParticipantDeviceGui)

QSharedPointer<ParticipantDeviceCore> ParticipantDeviceCore::create(std::shared_ptr<talvio::ParticipantDevice> device,
                                                                    bool usersOwn) {
    QSharedPointer<ParticipantDeviceCore> core(new ParticipantDeviceCore(device), &deleteLaterWhileRunning);
    // Overrides what the constructor worked out from the address, before the core is wired or
    // shown, so no signal is needed.
    if (usersOwn) core->mIsMe = core->mIsLocal = true;
    core->setSelf(core);
    moveToGuiThread(core.get());
    return core;
}

ParticipantDeviceCore::ParticipantDeviceCore(const std::shared_ptr<talvio::ParticipantDevice> &device, QObject *parent)
    : QObject(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (!device) return; // nothing of the SIP core is read: any thread
    Thread::mustBeInTalvioThread(getClassName());
    mName = Utils::fromCoreString(device->getName());
    auto address = device->getAddress();
    if (address) {
        mUniqueAddress = Utils::fromCoreString(address->asString());
        mAddress = Utils::fromCoreString(address->asStringUriOnly());
    }
    auto participant = device->getParticipant();
    auto participantAddress = participant ? participant->getAddress() : nullptr;
    if (participantAddress) mDisplayName = Utils::fromCoreString(participantAddress->getDisplayName());
    // The participant's own display name comes first. If it is empty or there is no participant
    // address, the name is derived from the device's address; with neither, it stays empty.
    if (mDisplayName.isEmpty() && address) mDisplayName = ToolModel::getDisplayName(address);
    mIsMuted = device->getIsMuted();
    mIsSpeaking = device->getIsSpeaking();
    mModel = Utils::makeQObject_ptr<ParticipantDeviceModel>(device);
    // The listener pointer shares the model's ownership count instead of starting a second one,
    // which would delete the model twice.
    mModel->setListener(std::shared_ptr<talvio::ParticipantDeviceListener>(mModel, mModel.get()));
    mState = TalvioEnums::fromTalvio(device->getState());
    qDebug().noquote() << "Address = " << mAddress;
    // Local means that ToolModel finds an account for the address, while mIsMe below asks isMe;
    // the two are separate tests, and without an address both are false.
    mIsLocal = address && ToolModel::findAccount(address) != nullptr;
    mVideoEnabled = mModel->isVideoEnabled();
    // The starting value counts a device that has left as paused too, whereas onStateChanged sets
    // the flag for OnHold alone.
    mIsPaused = device->getState() == talvio::ParticipantDevice::State::Left ||
                device->getState() == talvio::ParticipantDevice::State::OnHold;
    mIsMe = address && ToolModel::isMe(address);
    mSecurityLevel = mModel->getSecurityLevel();
    mTimeOfJoining = mModel->getTimeOfJoining();
}

ParticipantDeviceCore::~ParticipantDeviceCore() {
    // The connection is cut before the model is told to drop its listener, and both are skipped
    // for a core that was made without a device.
    if (mModelConnection) mModelConnection->cut();
    if (mModel) emit mModel->removeListener();
}

void ParticipantDeviceCore::setSelf(QSharedPointer<ParticipantDeviceCore> me) {
    if (!mModel) return;
    mModelConnection = SafeConnection<ParticipantDeviceCore, ParticipantDeviceModel>::create(me, mModel);
    auto connection = mModelConnection;
    connection->makeConnectToModel(&ParticipantDeviceModel::isSpeakingChanged, [this](bool speaking) {
        // The flag is captured by value, and the field is written on the GUI thread, where QML
        // reads it.
        mModelConnection->invokeToCore([this, speaking]() { setIsSpeaking(speaking); });
    });
    connection->makeConnectToModel(&ParticipantDeviceModel::isMutedChanged, [this](bool muted) {
        mModelConnection->invokeToCore([this, muted]() { setIsMuted(muted); });
    });
    connection->makeConnectToModel(&ParticipantDeviceModel::stateChanged,
                                   [this](TalvioEnums::ParticipantDeviceState state) {
                                       // Read here, on the model's side, because the posted call
                                       // runs on the GUI thread and should not query the SIP core.
                                       const bool video = mModel->isVideoEnabled();
                                       mModelConnection->invokeToCore([this, state, video]() {
                                           // State and video travel in one posted call, so the GUI
                                           // thread handles no other event between the two
                                           // updates.
                                           onStateChanged(state);
                                           setIsVideoEnabled(video);
                                       });
                                   });
    // Whatever stream changed, the video condition is read again.
    connection->makeConnectToModel(&ParticipantDeviceModel::streamCapabilityChanged, [this](talvio::StreamType) {
        const bool video = mModel->isVideoEnabled();
        mModelConnection->invokeToCore([this, video]() { setIsVideoEnabled(video); });
    });
    connection->makeConnectToModel(&ParticipantDeviceModel::streamAvailabilityChanged, [this](talvio::StreamType) {
        const bool video = mModel->isVideoEnabled();
        mModelConnection->invokeToCore([this, video]() { setIsVideoEnabled(video); });
    });
}

void ParticipantDeviceCore::setIsVideoEnabled(bool enabled) {
    // Several stream events can lead to the same answer; this check keeps them from signalling or
    // logging more than once.
    if (mVideoEnabled == enabled) return;
    mVideoEnabled = enabled;
    qDebug().noquote() << log().arg(Q_FUNC_INFO) << mAddress << enabled;
    emit videoEnabledChanged();
}

void ParticipantDeviceCore::setIsLocal(bool isLocal) {
    if (mIsLocal == isLocal) return;
    mIsLocal = isLocal;
    emit isLocalChanged();
}

void ParticipantDeviceCore::setPaused(bool paused) {
    if (mIsPaused == paused) return;
    mIsPaused = paused;
    emit isPausedChanged();
}

void ParticipantDeviceCore::setIsSpeaking(bool speaking) {
    if (mIsSpeaking == speaking) return;
    mIsSpeaking = speaking;
    emit isSpeakingChanged();
}

void ParticipantDeviceCore::setIsMuted(bool muted) {
    if (mIsMuted == muted) return;
    mIsMuted = muted;
    emit isMutedChanged();
}

void ParticipantDeviceCore::setState(TalvioEnums::ParticipantDeviceState state) {
    if (mState == state) return;
    mState = state;
    emit stateChanged();
}

// States other than Present and OnHold leave the paused flag alone. For example, OnHold sets it, a
// following Joining keeps it set, and Present clears it.
void ParticipantDeviceCore::onStateChanged(TalvioEnums::ParticipantDeviceState state) {
    if (state == TalvioEnums::ParticipantDeviceState::Present)
        setPaused(false);
    else if (state == TalvioEnums::ParticipantDeviceState::OnHold)
        setPaused(true);
    // Stored last, so a slot on stateChanged already sees the paused flag that goes with the new
    // state.
    setState(state);
}

ParticipantDeviceGui::ParticipantDeviceGui(QSharedPointer<ParticipantDeviceCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // The handle may be made on the SIP-core thread along with its core, but its destructor
    // requires the main thread, so it moves there at once.
    moveToGuiThread(this);
}

ParticipantDeviceGui::~ParticipantDeviceGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }
