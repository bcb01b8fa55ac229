#include "conference/ParticipantDeviceCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/GuiThread.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/participant.hh"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ParticipantDeviceCore)
DEFINE_ABSTRACT_OBJECT(ParticipantDeviceGui)

QSharedPointer<ParticipantDeviceCore>
ParticipantDeviceCore::create(const std::shared_ptr<talvio::ParticipantDevice> &device, bool usersOwn) {
    QSharedPointer<ParticipantDeviceCore> core(new ParticipantDeviceCore(device), &deleteLaterWhileRunning);
    if (usersOwn) core->mIsMe = core->mIsLocal = true;
    moveToGuiThread(core.get());
    return core;
}

ParticipantDeviceCore::ParticipantDeviceCore(const std::shared_ptr<talvio::ParticipantDevice> &device) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (!device) return;
    if (auto address = device->getAddress()) {
        mAddress = Utils::fromCoreString(address->asStringUriOnly());
        mDisplayName = ToolModel::getDisplayName(address);
        mIsLocal = ToolModel::findAccount(address) != nullptr;
        mIsMe = ToolModel::isMe(address);
    }
    mState = TalvioEnums::fromTalvio(device->getState());
    mIsPaused = device->getState() == talvio::ParticipantDevice::State::Left ||
                device->getState() == talvio::ParticipantDevice::State::OnHold;
}

ParticipantDeviceCore::~ParticipantDeviceCore() = default;

void ParticipantDeviceCore::setIsLocal(bool isLocal) {
    if (mIsLocal == isLocal) return;
    mIsLocal = isLocal;
    emit isLocalChanged();
}

ParticipantDeviceGui::ParticipantDeviceGui(QSharedPointer<ParticipantDeviceCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    moveToGuiThread(this);
}

ParticipantDeviceGui::~ParticipantDeviceGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }
