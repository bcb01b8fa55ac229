/*
 * Passes booking and cancelling requests to a conference scheduler and turns its callbacks into Qt
 * signals. Requests go through mMonitor and do nothing when it is null. State reports come back
 * through onStateChanged, which keeps the state that getState returns. The model has to be owned
 * by a shared pointer first, because listen needs that pointer to register it.
 */
#include "conference/ConferenceSchedulerModel.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"

DEFINE_ABSTRACT_OBJECT(ConferenceSchedulerModel)

ConferenceSchedulerModel::ConferenceSchedulerModel(const std::shared_ptr<talvio::ConferenceScheduler> &scheduler)
    : Listener<talvio::ConferenceScheduler, talvio::ConferenceSchedulerListener>(scheduler) {
    Thread::mustBeInTalvioThread(getClassName());
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (scheduler && core) scheduler->setAccount(core->getDefaultAccount());
    // Takes over the state the scheduler already has, since onStateChanged only hears of later
    // ones; without a scheduler mState stays Idle.
    if (scheduler) mState = scheduler->getState();
}

ConferenceSchedulerModel::~ConferenceSchedulerModel() {
    Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName());
}

void ConferenceSchedulerModel::listen(const std::shared_ptr<ConferenceSchedulerModel> &self) {
    Thread::mustBeInTalvioThread(sFunctionName);
    // The aliasing pointer shares ownership with self but points at its listener base. A new
    // shared_ptr built from the raw pointer would be a second owner and delete the model twice.
    setListener(std::shared_ptr<talvio::ConferenceSchedulerListener>(self, self.get()));
}

void ConferenceSchedulerModel::setInfo(const std::shared_ptr<talvio::ConferenceInfo> &info) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mMonitor) mMonitor->setInfo(info);
}

void ConferenceSchedulerModel::cancelConference(const std::shared_ptr<talvio::ConferenceInfo> &info) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mMonitor) mMonitor->cancelConference(info);
}

QString ConferenceSchedulerModel::getUri() const {
    auto info = mMonitor ? mMonitor->getInfo() : nullptr;
    auto uri = info ? info->getUri() : nullptr;
    return uri ? Utils::fromCoreString(uri->asString()) : QString();
}

std::shared_ptr<talvio::ConferenceInfo> ConferenceSchedulerModel::getConferenceInfo() const {
    return mMonitor ? mMonitor->getInfo() : nullptr;
}

talvio::ConferenceScheduler::State ConferenceSchedulerModel::getState() const { return mState; }

void ConferenceSchedulerModel::onStateChanged(const std::shared_ptr<talvio::ConferenceScheduler> &,
                                              talvio::ConferenceScheduler::State state) {
    // Stored before the signal, so a directly connected slot that calls getState reads the new
    // state.
    mState = state;
    Q_EMIT stateChanged(state);
}

void ConferenceSchedulerModel::onInvitationsSent(const std::shared_ptr<talvio::ConferenceScheduler> &,
                                                 const std::list<std::shared_ptr<talvio::Address>> &failedInvitations) {
    Q_EMIT invitationsSent(failedInvitations);
}
