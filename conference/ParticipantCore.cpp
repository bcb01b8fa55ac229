#include "conference/ParticipantCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/GuiThread.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/participant.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(ParticipantCore)
DEFINE_ABSTRACT_OBJECT(ParticipantGui)

QSharedPointer<ParticipantCore> ParticipantCore::create(const std::shared_ptr<talvio::Participant> &participant) {
    QSharedPointer<ParticipantCore> core(new ParticipantCore(participant), &deleteLaterWhileRunning);
    moveToGuiThread(core.get());
    return core;
}

ParticipantCore::ParticipantCore(const std::shared_ptr<talvio::Participant> &participant) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    auto address = participant ? participant->getAddress() : nullptr;
    if (address) mSipAddress = Utils::fromCoreString(address->asStringUriOnly());
    mIsAdmin = participant && participant->isAdmin();
}

ParticipantCore::~ParticipantCore() = default;

ParticipantGui::ParticipantGui(QSharedPointer<ParticipantCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    moveToGuiThread(this);
}

ParticipantGui::~ParticipantGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }
