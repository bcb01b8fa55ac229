/*
 * Wraps one stored meeting of the SIP core and drives its booking, change and cancellation through
 * an attached scheduler model. Setters write into the held description and signal the change;
 * updateConferenceInfo then hands that description to the scheduler. The outcome comes back
 * through onSchedulerState, which refreshes the held copy, sends the invitations and settles a
 * cancellation or deletion that was waiting. Flags carry a cancellation across these asynchronous
 * states, so cancelConference has to come before the deleteConferenceInfo that depends on it.
 */
#include "conference/ConferenceInfoModel.hpp"

#include "bridge/Thread.hpp"
#include "conference/ConferenceSchedulerModel.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference_params.hh"
#include "talvio/core.hh"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(ConferenceInfoModel)

namespace {
// Null when there is no core model, so callers test the result before using it.
std::shared_ptr<talvio::Core> meetingModelCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}
} // namespace

ConferenceInfoModel::ConferenceInfoModel(const std::shared_ptr<talvio::ConferenceInfo> &conferenceInfo)
    : mConferenceInfo(conferenceInfo) {
    Thread::mustBeInTalvioThread(getClassName());
    // Registered so that these enum values can be carried by queued signal deliveries.
    qRegisterMetaType<talvio::ConferenceScheduler::State>();
    qRegisterMetaType<talvio::ConferenceInfo::State>();
}

// Dropping the model only detaches it from its scheduler; unlike setConferenceScheduler(nullptr),
// it leaves the meeting in the store.
ConferenceInfoModel::~ConferenceInfoModel() {
    Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName());
    if (mConferenceSchedulerModel) {
        disconnect(mStateConnection);
        disconnect(mInvitationsConnection);
        Q_EMIT mConferenceSchedulerModel->removeListener();
    }
}

std::shared_ptr<talvio::ConferenceInfo> ConferenceInfoModel::getConferenceInfo() const { return mConferenceInfo; }

std::shared_ptr<ConferenceSchedulerModel> ConferenceInfoModel::getConferenceScheduler() const {
    // The SIP-core thread resets it (a cancelled creation): it is read there only.
    Thread::mustBeInTalvioThread(sFunctionName);
    return mConferenceSchedulerModel;
}

// The SIP core counts whole seconds and Qt milliseconds; the value is widened to 64 bits before
// the multiplication, because present-day times in milliseconds do not fit in 32 bits.
QDateTime ConferenceInfoModel::getDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(qint64(mConferenceInfo->getDateTime()) * 1000);
}

int ConferenceInfoModel::getDuration() const { return int(mConferenceInfo->getDuration()); }

// The duration is in minutes: a start at 10:00 with a duration of 90 adds 5400 seconds and gives
// 11:30.
QDateTime ConferenceInfoModel::getEndTime() const { return getDateTime().addSecs(qint64(getDuration()) * 60); }

QString ConferenceInfoModel::getSubject() const { return Utils::fromCoreString(mConferenceInfo->getSubject()); }

QString ConferenceInfoModel::getDescription() const { return Utils::fromCoreString(mConferenceInfo->getDescription()); }

QString ConferenceInfoModel::getOrganizerName() const {
    auto organizer = mConferenceInfo->getOrganizer();
    return organizer ? ToolModel::getDisplayName(organizer) : QString();
}

QString ConferenceInfoModel::getOrganizerAddress() const {
    auto organizer = mConferenceInfo->getOrganizer();
    return organizer ? Utils::fromCoreString(organizer->asStringUriOnly()) : QString();
}

std::list<std::shared_ptr<talvio::ParticipantInfo>> ConferenceInfoModel::getParticipantInfos() const {
    return mConferenceInfo->getParticipantInfos();
}

talvio::ConferenceInfo::State ConferenceInfoModel::getState() const { return mConferenceInfo->getState(); }

// The meeting's own address comes first; the scheduler's serves while the description has none,
// and the result is empty when there is no scheduler either.
QString ConferenceInfoModel::getUri() const {
    if (auto uri = mConferenceInfo->getUri()) return Utils::fromCoreString(uri->asString());
    return mConferenceSchedulerModel ? mConferenceSchedulerModel->getUri() : QString();
}

bool ConferenceInfoModel::inviteEnabled() const { return mInviteEnabled; }

void ConferenceInfoModel::setDateTime(const QDateTime &date) {
    // Milliseconds are cut to whole seconds (90500 becomes 90), and an invalid date is stored as
    // -1.
    mConferenceInfo->setDateTime(date.isValid() ? time_t(date.toUTC().toMSecsSinceEpoch() / 1000) : time_t(-1));
    Q_EMIT dateTimeChanged(date);
}

void ConferenceInfoModel::setDuration(int duration) {
    Thread::mustBeInTalvioThread(sFunctionName);
    mConferenceInfo->setDuration(duration);
    Q_EMIT durationChanged(duration);
}

void ConferenceInfoModel::setSubject(const QString &subject) {
    Thread::mustBeInTalvioThread(sFunctionName);
    mConferenceInfo->setSubject(Utils::toCoreString(subject));
    Q_EMIT subjectChanged(subject);
}

void ConferenceInfoModel::setDescription(const QString &description) {
    Thread::mustBeInTalvioThread(sFunctionName);
    mConferenceInfo->setDescription(Utils::toCoreString(description));
    Q_EMIT descriptionChanged(description);
}

void ConferenceInfoModel::setOrganizer(const QString &organizer) {
    Thread::mustBeInTalvioThread(sFunctionName);
    // Text that cannot be read as an address leaves the organizer unchanged, and no signal is
    // sent.
    if (auto address = ToolModel::interpretUrl(organizer)) {
        mConferenceInfo->setOrganizer(address);
        Q_EMIT organizerChanged(organizer);
    }
}

void ConferenceInfoModel::setParticipantInfos(const std::list<std::shared_ptr<talvio::ParticipantInfo>> &participants) {
    Thread::mustBeInTalvioThread(sFunctionName);
    mConferenceInfo->setParticipantInfos(participants);
    Q_EMIT participantsChanged();
}

void ConferenceInfoModel::enableInvite(bool enable) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mInviteEnabled == enable) return;
    mInviteEnabled = enable;
    Q_EMIT inviteEnabledChanged(enable);
}

// Attaching the model that is already attached does nothing, so a repeated call neither doubles
// the connections nor, with null on a meeting that has no scheduler, deletes the meeting.
void ConferenceInfoModel::setConferenceScheduler(const std::shared_ptr<ConferenceSchedulerModel> &model) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mConferenceSchedulerModel == model) return;
    if (mConferenceSchedulerModel) {
        // The old model's signals are cut first, so that nothing it still emits can change this
        // meeting once another scheduler is in charge.
        disconnect(mStateConnection);
        disconnect(mInvitationsConnection);
        Q_EMIT mConferenceSchedulerModel->removeListener();
    }
    mConferenceSchedulerModel = model;
    if (!model) {
        deleteConferenceInfo();
        return;
    }
    // A direct connection runs the handler inside the emission, so the state is dealt with before
    // the scheduler's callback returns. Work that must not happen inside that callback is queued
    // by the handler itself.
    mStateConnection = connect(model.get(), &ConferenceSchedulerModel::stateChanged, this,
                               &ConferenceInfoModel::onSchedulerState, Qt::DirectConnection);
    mInvitationsConnection = connect(model.get(), &ConferenceSchedulerModel::invitationsSent, this,
                                     &ConferenceInfoModel::invitationsSent, Qt::DirectConnection);
    // Listening starts after both connections are made, so a state reported from then on finds its
    // handler.
    model->listen(model);
}

void ConferenceInfoModel::updateConferenceInfo() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mConferenceSchedulerModel) mConferenceSchedulerModel->setInfo(mConferenceInfo);
}

void ConferenceInfoModel::cancelConference() {
    Thread::mustBeInTalvioThread(sFunctionName);
    using State = talvio::ConferenceScheduler::State;
    auto scheduler = mConferenceSchedulerModel ? mConferenceSchedulerModel->getMonitor() : nullptr;
    // A scheduler still allocating or updating is not given a cancellation on top of the running
    // operation; the request is refused unless a cancellation is already under way.
    const bool busy = scheduler &&
                      (scheduler->getState() == State::AllocationPending || scheduler->getState() == State::Updating);
    // The right to cancel is read from the stored meeting, not from a value the pages can write.
    if (!ToolModel::isLocal(getOrganizerAddress()))
        qInfo().noquote() << log().arg(QStringLiteral("not the organizer: the meeting is not cancelled"));
    else if (scheduler && !busy) {
        mConferenceSchedulerModel->cancelConference(mConferenceInfo);
        // The state is read again after the call: only a scheduler that moved to Updating has
        // taken the request. Any other state leaves the flag false, and the request is reported as
        // refused just below.
        mCancelling = scheduler->getState() == State::Updating;
    }
    if (!mCancelling) {
        qInfo().noquote() << log().arg(QStringLiteral("the meeting could not be cancelled: it is kept"));
        mCancelRefused = true;
        Q_EMIT cancellationRefused();
        return;
    }
    Q_EMIT conferenceInfoCanceled();
}

// Usually called right after cancelConference, whose result decides what happens here: a running
// cancellation postpones the deletion until onSchedulerState sees Ready, and a refused one drops
// it.
void ConferenceInfoModel::deleteConferenceInfo() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mCancelling) {
        mDeleteAfterCancel = true;
        return;
    }
    // The refusal is used up by this one call, so a later deletion asked on its own goes through.
    if (std::exchange(mCancelRefused, false)) return;
    if (auto core = meetingModelCore()) core->deleteConferenceInformation(mConferenceInfo);
    Q_EMIT conferenceInfoDeleted();
}

// How the creation ends depends on how far the scheduler has got: some states finish at once, the
// others through onSchedulerState, with mCancellingCreation marking the wait. A second call during
// that wait is ignored.
void ConferenceInfoModel::cancelCreation() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mCancellingCreation) return;
    if (!mConferenceSchedulerModel) {
        // Without a scheduler nothing was booked from here, so there is nothing left to cancel at
        // the server.
        finishCancelledCreation(true);
        return;
    }
    mCancellingCreation = true;
    using State = talvio::ConferenceScheduler::State;
    switch (mConferenceSchedulerModel->getState()) {
        case State::AllocationPending:
        case State::Updating:
            // Finished by the scheduler's next state.
            break;
        case State::Ready:
            // Ready with an address means that the server holds a conference, which must be
            // cancelled there first; the Ready that follows, with the meeting now Cancelled,
            // finishes the creation.
            if (mConferenceInfo->getUri())
                mConferenceSchedulerModel->cancelConference(mConferenceInfo);
            else
                finishCancelledCreation(true);
            break;
        case State::Idle:
        case State::Error:
            // An address in a stopped or failed scheduler means that a conference may remain on
            // the server, hence false; without one nothing was allocated, hence true.
            finishCancelledCreation(!mConferenceInfo->getUri());
            break;
    }
}

// Either branch reaches deleteConferenceInfo, since detaching the scheduler deletes the meeting
// too. creationCancelled comes last, when the scheduler is detached and the deletion has been
// asked for.
void ConferenceInfoModel::finishCancelledCreation(bool serverCancelled) {
    mCancellingCreation = false;
    if (mConferenceSchedulerModel)
        setConferenceScheduler(nullptr);
    else
        deleteConferenceInfo();
    Q_EMIT creationCancelled(serverCancelled);
}

// The order matters: the held description is refreshed first, because the later steps read its
// address and state, and a cancelled creation returns before invitations are sent or the meeting
// is announced.
void ConferenceInfoModel::onSchedulerState(talvio::ConferenceScheduler::State state) {
    using State = talvio::ConferenceScheduler::State;
    // The meeting is cancelled once the server took the cancellation: until then, and when it refuses it, the
    // meeting stays as it was, not as the cancelled copy the scheduler sends.
    const bool cancelRefused = mCancelling && state == State::Error;
    // A clone is kept, so that later setters write to this model's copy and not to the scheduler's
    // object. While a cancellation runs, only Ready may replace the copy.
    if (auto info = mConferenceSchedulerModel ? mConferenceSchedulerModel->getConferenceInfo() : nullptr;
        info && (!mCancelling || state == State::Ready))
        mConferenceInfo = info->clone();
    if (mCancellingCreation) {
        // Example: a creation stopped during AllocationPending gets Ready with an address, which
        // queues the server cancellation. Updating then matches neither branch, and the next Ready
        // carries a Cancelled meeting, so the second branch finishes with true.
        if (state == State::Ready && mConferenceInfo->getState() != talvio::ConferenceInfo::State::Cancelled &&
            mConferenceInfo->getUri()) {
            // The server allocated the conference before the cancellation: it is cancelled there (outside the
            // scheduler's callback), and nobody is invited.
            QMetaObject::invokeMethod(
                    this,
                    [this]() {
                        if (mConferenceSchedulerModel) mConferenceSchedulerModel->cancelConference(mConferenceInfo);
                    },
                    Qt::QueuedConnection);
        } else if (state == State::Ready || state == State::Error || state == State::Idle) {
            const bool cancelled = state == State::Ready || !mConferenceInfo->getUri();
            // Queued because finishing releases the scheduler model whose signal is being handled
            // at this moment.
            QMetaObject::invokeMethod(
                    this, [this, cancelled]() { finishCancelledCreation(cancelled); }, Qt::QueuedConnection);
        }
        Q_EMIT schedulerStateChanged(state);
        return;
    }
    // This covers the first booking, each later revision and also the Ready that ends a
    // cancellation, because mCancelling is cleared only below.
    if (state == State::Ready && mInviteEnabled) sendInvitations();
    if (cancelRefused) {
        mCancelling = false;
        // The deletion that was waiting is forgotten, so the refused meeting stays in the store.
        mDeleteAfterCancel = false;
        qInfo().noquote() << log().arg(QStringLiteral("the server refused to cancel the meeting: it is kept"));
        Q_EMIT cancellationRefused();
    } else if (mCancelling && state == State::Ready) {
        mCancelling = false;
        // The flag is cleared as it is read, and mCancelling is already false, so the queued call
        // deletes instead of postponing itself again.
        if (std::exchange(mDeleteAfterCancel, false))
            QMetaObject::invokeMethod(
                    this, [this]() { deleteConferenceInfo(); }, Qt::QueuedConnection);
    }
    // Only a New meeting is announced; an updated or cancelled one also reaches Ready but is left
    // out here.
    if (state == State::Ready && mConferenceInfo->getState() == talvio::ConferenceInfo::State::New) {
        // A meeting this program has just booked enters the meeting list as a received one would.
        if (auto coreModel = CoreModel::getInstance())
            Q_EMIT coreModel->conferenceInfoReceived(coreModel->getCore(), mConferenceInfo);
    }
    Q_EMIT schedulerStateChanged(state);
}

void ConferenceInfoModel::reportUnsentInvitations() {
    qWarning().noquote() << log().arg(QStringLiteral("no SIP core to send the meeting's invitations"));
    std::list<std::shared_ptr<talvio::Address>> failed;
    const auto organizer = mConferenceInfo->getOrganizer();
    for (const auto &participant : mConferenceInfo->getParticipantInfos()) {
        const auto address = participant ? participant->getAddress() : nullptr;
        // The organizer is not an invitee and participants without an address cannot be named, so
        // both are left out. The signal is sent even when the list ends up empty, so a waiting
        // listener still gets its answer.
        if (!address || (organizer && address->weakEqual(organizer))) continue;
        failed.push_back(address->clone());
    }
    // Told after the booking's Ready, as the SIP core tells its own outcome: whoever waits for the outcome starts
    // waiting on Ready.
    QMetaObject::invokeMethod(
            this, [this, failed]() { Q_EMIT invitationsSent(failed); }, Qt::QueuedConnection);
}

// Each object is made only if the one before it exists, so a missing core, scheduler or parameter
// set all lead to the single null check on chatParams.
void ConferenceInfoModel::sendInvitations() {
    auto core = meetingModelCore();
    auto scheduler = mConferenceSchedulerModel ? mConferenceSchedulerModel->getMonitor() : nullptr;
    auto params = core && scheduler ? core->createConferenceParams(nullptr) : nullptr;
    if (params) {
        params->enableChat(true);
        params->enableGroup(false);
        // The invitations leave from the account the scheduler books with, which need not be the
        // default one.
        params->setAccount(scheduler->getAccount());
        params->setSubject("Meeting invitation");
    }
    auto chatParams = params ? params->getChatParams() : nullptr;
    if (!chatParams) {
        // Nothing can carry the invitations (the SIP core has stopped): each invitee is told as not invited, as the
        // SIP core tells those it could not send, instead of the booking waiting for an outcome that never comes.
        reportUnsentInvitations();
        return;
    }
    chatParams->deactivateEphemeral();
    // One-to-one rooms over SIP MESSAGE: the SIP core has no end-to-end encryption for chat, and server rooms need
    // a chat server that a meeting's participants may not share. An end-to-end encrypted meeting asks for it all the
    // same, and the SIP core then reports every invitation as failed rather than sending it in the clear.
    chatParams->setBackend(talvio::ChatRoom::Backend::Basic);
    auto settings = SettingsModel::getInstance();
    // Without settings, the point-to-point level is used.
    params->setSecurityLevel(settings && settings->getCreateEndToEndEncryptedMeetingsAndGroupCalls()
                                     ? talvio::Conference::SecurityLevel::EndToEnd
                                     : talvio::Conference::SecurityLevel::PointToPoint);
    scheduler->sendInvitations(params);
}
