/*
 * Keeps the editable record of one meeting for the pages on the GUI thread and exchanges it with a
 * ConferenceInfoModel on the SIP-core thread. Work crosses through two connections, invokeToModel
 * one way and invokeToCore the other, mostly with copied values or a snapshot of the record. A
 * record comes from create(), which needs setSelf() to wire it; a new meeting gets its model
 * during its first save(), and setSelf() runs again to wire that. Start, end and duration are
 * coupled by direct signals that stop once a setter finds its value unchanged. Saves that send
 * invitations queue in mAwaitedReports until a report, the timer or a stopping SIP core settles
 * them.
 */
#include "conference/ConferenceInfoCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "bridge/compat/QtCompat.hpp"
#include "conference/ConferenceIcs.hpp"
#include "conference/ConferenceInfoModel.hpp"
#include "conference/ConferenceSchedulerModel.hpp"
#include "conference/GuiThread.hpp"
#include "conference/TimeZoneModel.hpp"
#include "platform/ExternalUrl.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QJSEngine>
#include <QLocale>
#include <QSaveFile>
#include <QUrl>

#include <utility>

DEFINE_ABSTRACT_OBJECT(ConferenceInfoCore)

namespace {
// Null when there is no CoreModel, so callers test the result before using it.
std::shared_ptr<talvio::Core> meetingCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

// The map shape of one entry in mParticipants. Its readers look the address up by this same key,
// and a renamed key would give them empty addresses without any error.
QVariantMap participantEntry(const QString &address, int role) {
    return QVariantMap{{QStringLiteral("address"), address}, {QStringLiteral("role"), role}};
}

// The role of entries added by address; the constructor keeps the role stored with each
// participant instead.
constexpr int ListenerRole = int(TalvioEnums::ParticipantRole::Listener);

// The zone a stored meeting was entered in; this computer's zone for a new meeting or one stored without a zone.
QTimeZone storedTimeZone(const std::shared_ptr<talvio::ConferenceInfo> &info) {
    const std::string id = info ? info->getTimeZone() : std::string();
    if (!id.empty()) {
        // An identifier that this computer's zone database does not know gives an invalid zone,
        // which ends in the system zone just as an empty identifier does.
        const QTimeZone zone(QByteArray::fromStdString(id));
        if (zone.isValid()) return zone;
    }
    return QTimeZone::systemTimeZone();
}
} // namespace

// The shared pointer has to exist before setSelf(), which hands it to the connections, so the
// wiring cannot be done in the constructor. A record of a stored meeting is built on the SIP-core
// thread and then moved, because its setters, signals and destructor belong to the GUI thread.
QSharedPointer<ConferenceInfoCore>
ConferenceInfoCore::create(const std::shared_ptr<talvio::ConferenceInfo> &conferenceInfo) {
    QSharedPointer<ConferenceInfoCore> core(new ConferenceInfoCore(conferenceInfo), &deleteLaterWhileRunning);
    core->setSelf(core);
    moveToGuiThread(core.get());
    return core;
}

// With a null argument this prepares a new meeting of one hour from now and reads nothing from the
// SIP core. With a stored meeting it must run on the SIP-core thread. The fields are assigned
// directly rather than through the setters, so the coupling connected first does not run while
// they are half filled.
ConferenceInfoCore::ConferenceInfoCore(const std::shared_ptr<talvio::ConferenceInfo> &conferenceInfo, QObject *parent)
    : QObject(parent) {
    // The shared pointers decide the lifetime; without this the QML engine could take ownership of
    // a record handed to a script and collect it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mTimeZoneModel = QSharedPointer<TimeZoneModel>(new TimeZoneModel(storedTimeZone(conferenceInfo)));
    // A new start keeps the end and changes the duration. From 10:00 to 11:00, a start moved to
    // 10:30 gives 30 minutes; the durationChanged handler then computes an end of 11:00, which is
    // already set, and the chain stops.
    connect(
            this, &ConferenceInfoCore::dateTimeChanged, this,
            [this]() {
                updateDuration();
                setIsScheduled(mDateTime.isValid());
            },
            Qt::DirectConnection);
    // A new end keeps the start: for a meeting from 10:00, an end moved to 11:45 gives 105
    // minutes, and the end computed back from them is 11:45 again.
    connect(this, &ConferenceInfoCore::endDateTimeChanged, this, &ConferenceInfoCore::updateDuration,
            Qt::DirectConnection);
    // A new duration keeps the start and moves the end: 90 minutes from 10:00 set the end to
    // 11:30, which yields 90 minutes again and stops. Without a valid start there is nothing to
    // count from, so the end stays.
    connect(
            this, &ConferenceInfoCore::durationChanged, this,
            [this]() {
                if (mDateTime.isValid()) setEndDateTime(mDateTime.addSecs(qint64(mDuration) * 60));
            },
            Qt::DirectConnection);
    connect(this, &ConferenceInfoCore::lCancelCreation, this, &ConferenceInfoCore::onCancelCreation,
            Qt::DirectConnection);
    // A save that failed sends no invitations: no report is waited for it.
    connect(
            this, &ConferenceInfoCore::saveFailed, this,
            [this]() {
                // The newest entry is taken off, the one the latest save() appended. Earlier saves
                // keep their place, and the timer runs on for them; it stops and the hold goes
                // once nothing waits.
                if (mAwaitedReports.isEmpty()) return;
                mAwaitedReports.removeLast();
                if (!mAwaitedReports.isEmpty()) return;
                if (mInvitationReportTimer) mInvitationReportTimer->stop();
                releaseOutcomeHold();
            },
            Qt::DirectConnection);
    if (!conferenceInfo) {
        // These values bypass the coupling, so they have to agree by themselves: 60 minutes of
        // duration and an end 3600 seconds after the start.
        mDateTime = QDateTime::currentDateTime();
        mIsScheduled = true;
        mDuration = 60;
        mEndDateTime = mDateTime.addSecs(3600);
        return;
    }
    Thread::mustBeInTalvioThread(getClassName());
    mConferenceInfoModel = Utils::makeQObject_ptr<ConferenceInfoModel>(conferenceInfo);
    mHaveModel = true;
    // save() refuses a stored meeting that has no scheduler, so one is made for the default
    // account when the model brings none. Without a SIP core the model stays without.
    if (!mConferenceInfoModel->getConferenceScheduler()) {
        auto core = meetingCore();
        if (auto scheduler = core ? core->createConferenceScheduler(core->getDefaultAccount()) : nullptr)
            mConferenceInfoModel->setConferenceScheduler(Utils::makeQObject_ptr<ConferenceSchedulerModel>(scheduler));
    }
    // An address without a domain counts as not allocated yet. mUri then stays empty, which
    // failSave() reads as a meeting that was not booked.
    if (auto uri = conferenceInfo->getUri(); uri && uri->isValid() && !uri->getDomain().empty())
        mUri = Utils::fromCoreString(uri->asStringUriOnly());
    // The SIP core counts seconds and Qt milliseconds: 1700000000 becomes 1700000000000. The cast
    // comes before the product so that it is computed in 64 bits.
    mDateTime = QDateTime::fromMSecsSinceEpoch(qint64(conferenceInfo->getDateTime()) * 1000);
    mDuration = int(conferenceInfo->getDuration());
    mEndDateTime = mDateTime.addSecs(qint64(mDuration) * 60);
    mIsScheduled = mDateTime.isValid();
    if (auto organizer = conferenceInfo->getOrganizer())
        mOrganizerAddress = Utils::fromCoreString(organizer->asStringUriOnly());
    mOrganizerName = mConferenceInfoModel->getOrganizerName();
    mSubject = Utils::fromCoreString(conferenceInfo->getSubject());
    mDescription = Utils::fromCoreString(conferenceInfo->getDescription());
    // Computed from mDateTime and mDuration, so it has to follow both assignments.
    mIsEnded = computeIsEnded();
    for (const auto &participant : conferenceInfo->getParticipantInfos()) {
        // A participant without an address is skipped, since an entry is identified by its address
        // alone.
        auto address = participant ? participant->getAddress() : nullptr;
        if (!address) continue;
        mParticipants.append(
                participantEntry(Utils::fromCoreString(address->asStringUriOnly()), int(participant->getRole())));
    }
    // The conversion goes through int, so both enumerations have to give the same number to the
    // same state.
    mConferenceInfoState = TalvioEnums::ConferenceInfoState(int(conferenceInfo->getState()));
}

// Makes the snapshot that save() and undo() carry to the SIP-core thread. The fields of the
// meeting are copied; the model, the connections, the reports waited for and the self reference
// are not. The coupling is not connected either, so writing to a snapshot sets off nothing. The
// zone model is shared with the source, so it must be replaced in a snapshot and not altered.
ConferenceInfoCore::ConferenceInfoCore(const ConferenceInfoCore &other)
    : QObject(nullptr), AbstractObject(), mDateTime(other.mDateTime), mEndDateTime(other.mEndDateTime),
      mDuration(other.mDuration), mOrganizerAddress(other.mOrganizerAddress), mOrganizerName(other.mOrganizerName),
      mSubject(other.mSubject), mDescription(other.mDescription), mUri(other.mUri), mParticipants(other.mParticipants),
      mTimeZoneModel(other.mTimeZoneModel), mConferenceInfoState(other.mConferenceInfoState),
      mHaveModel(other.mHaveModel), mIsScheduled(other.mIsScheduled), mIsEnded(other.mIsEnded),
      mInviteEnabled(other.mInviteEnabled) {}

// The lambdas given to the connections hold this as a plain pointer, so both connections are cut
// before the members go. A snapshot has neither, hence the tests.
ConferenceInfoCore::~ConferenceInfoCore() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mConfInfoModelConnection) mConfInfoModelConnection->cut();
    if (mCoreModelConnection) mCoreModelConnection->cut();
}

// Called by create() and again by save() once a new meeting has its model. The connection to
// CoreModel is made the first time and kept; the one to the meeting's model is replaced on each
// call that finds a model.
void ConferenceInfoCore::setSelf(QSharedPointer<ConferenceInfoCore> me) {
    mSelf = me;
    if (!mCoreModelConnection) {
        mCoreModelConnection = SafeConnection<ConferenceInfoCore, CoreModel>::create(me, CoreModel::getInstance());
        // A SIP core that stops sends no invitations any more: the reports waited for will not come.
        mCoreModelConnection->makeConnectToModel(
                &CoreModel::globalStateChanged,
                [this](const std::shared_ptr<talvio::Core> &, talvio::GlobalState state, const std::string &) {
                    // Both states can arrive during one stop; the second finds no report waited
                    // for and tells nothing more.
                    if (state != talvio::GlobalState::Shutdown && state != talvio::GlobalState::Off) return;
                    mCoreModelConnection->invokeToCore([this]() { giveUpInvitationReports(); });
                });
    }
    // A new meeting has no model to follow yet, but its organizer can already be shown.
    if (!mConferenceInfoModel) {
        startOrganizerLookup();
        return;
    }
    // An earlier connection left in place would deliver each change of the model a second time.
    if (mConfInfoModelConnection) mConfInfoModelConnection->cut();
    mConfInfoModelConnection =
            SafeConnection<ConferenceInfoCore, ConferenceInfoModel>::create(me, mConferenceInfoModel);
    auto connection = mConfInfoModelConnection;
    // The date is copied into the posted call, which applies it on the GUI thread. mIsEnded is
    // computed last because it depends on the start just set and on the duration that the coupling
    // may have changed.
    connection->makeConnectToModel(&ConferenceInfoModel::dateTimeChanged, [this](QDateTime date) {
        mConfInfoModelConnection->invokeToCore([this, date]() {
            setDateTime(date);
            setIsEnded(computeIsEnded());
        });
    });
    connection->makeConnectToModel(&ConferenceInfoModel::durationChanged, [this](int duration) {
        mConfInfoModelConnection->invokeToCore([this, duration]() {
            setDuration(duration);
            setIsEnded(computeIsEnded());
        });
    });
    // A request from the pages is only posted here; what came of it returns through the model's
    // own signals below.
    connection->makeConnectToCore(&ConferenceInfoCore::lCancelConferenceInfo, [this]() {
        mConfInfoModelConnection->invokeToModel([this]() { mConferenceInfoModel->cancelConference(); });
    });
    connection->makeConnectToCore(&ConferenceInfoCore::lDeleteConferenceInfo, [this]() {
        mConfInfoModelConnection->invokeToModel([this]() { mConferenceInfoModel->deleteConferenceInfo(); });
    });
    // The record is reported as removed when the model confirms the deletion, not when the
    // deletion is asked for.
    connection->makeConnectToModel(&ConferenceInfoModel::conferenceInfoDeleted, [this]() {
        mConfInfoModelConnection->invokeToCore([this]() { Q_EMIT removed(this); });
    });
    connection->makeConnectToModel(&ConferenceInfoModel::cancellationRefused, [this]() {
        mConfInfoModelConnection->invokeToCore([this]() { Q_EMIT cancellationRefused(); });
    });
    connection->makeConnectToModel(
            &ConferenceInfoModel::schedulerStateChanged, [this](talvio::ConferenceScheduler::State state) {
                // The state and the address are read here, on the SIP-core thread, and cross as
                // plain values, so that the GUI thread does not touch the SIP objects.
                const auto infoState = mConferenceInfoModel->getState();
                // The address the server allocated for a new meeting.
                QString uri;
                auto info = mConferenceInfoModel->getConferenceInfo();
                if (auto address = info ? info->getUri() : nullptr;
                    address && address->isValid() && !address->getDomain().empty())
                    uri = Utils::fromCoreString(address->asStringUriOnly());
                mConfInfoModelConnection->invokeToCore([this, state, infoState, uri]() {
                    // The address goes in before the states, so that a page reacting to a state
                    // change already finds it. An empty one is skipped and leaves the known
                    // address in place.
                    if (!uri.isEmpty()) setUri(uri);
                    setConferenceSchedulerState(TalvioEnums::ConferenceSchedulerState(int(state)));
                    setConferenceInfoState(TalvioEnums::ConferenceInfoState(int(infoState)));
                });
            });
    connection->makeConnectToModel(&ConferenceInfoModel::infoStateChanged, [this](talvio::ConferenceInfo::State s) {
        mConfInfoModelConnection->invokeToCore(
                [this, s]() { setConferenceInfoState(TalvioEnums::ConferenceInfoState(int(s))); });
    });
    // The invitations went: the addresses that could not be invited are told with the outcome.
    connection->makeConnectToModel(
            &ConferenceInfoModel::invitationsSent, [this](const std::list<std::shared_ptr<talvio::Address>> &failed) {
                // The addresses become text while still on the SIP-core thread; the posted call
                // carries strings only.
                QStringList addresses;
                for (const auto &address : failed)
                    if (address) addresses << Utils::fromCoreString(address->asStringUriOnly());
                mConfInfoModelConnection->invokeToCore([this, addresses]() {
                    if (!addresses.isEmpty())
                        qInfo().noquote() << log().arg(
                                QStringLiteral("invitations not sent to %1").arg(addresses.join(QStringLiteral(", "))));
                    // The report is taken before the signal, so listeners of invitationsSent find
                    // the waiting outcomes told and mFailedInvitations up to date.
                    takeInvitationReport(addresses);
                    Q_EMIT invitationsSent();
                });
            });
    connection->makeConnectToModel(&ConferenceInfoModel::creationCancelled, [this](bool serverCancelled) {
        mConfInfoModelConnection->invokeToCore(
                [this, serverCancelled]() { Q_EMIT creationCancelled(serverCancelled); });
    });
}

// Shows the default account's identity as the organizer of a new meeting. The answer comes through
// two posted calls, so the address is still empty when create() returns. Without an account it
// stays empty, and save() looks again.
void ConferenceInfoCore::startOrganizerLookup() {
    if (!mCoreModelConnection) return;
    mCoreModelConnection->invokeToModel([this]() {
        auto core = meetingCore();
        auto account = core ? core->getDefaultAccount() : nullptr;
        auto params = account ? account->getParams() : nullptr;
        auto contact = params ? params->getIdentityAddress() : nullptr;
        if (!contact) return;
        // clean() changes the address it is called on, and this one belongs to the account's
        // parameters, so a copy is cleaned.
        auto cleaned = contact->clone();
        cleaned->clean();
        const QString address = Utils::fromCoreString(cleaned->asStringUriOnly());
        mCoreModelConnection->invokeToCore([this, address]() { setOrganizerAddress(address); });
    });
}

// Coupling of start, end and duration.
void ConferenceInfoCore::updateDuration() {
    // Whole minutes, with the rest cut off: 10:00 to 10:59:30 is 59.5 and gives 59, and the
    // durationChanged handler then pulls the end back to 10:59:00. Without a valid start the
    // duration returns to the default of 60.
    if (!mDateTime.isValid())
        setDuration(60);
    else
        setDuration(int(double(mDateTime.secsTo(mEndDateTime)) / 60.0));
}

// Counts from start and duration, not from mEndDateTime, and compares in UTC. An hour from 10:00
// is ended just after 11:00, not at 11:00 itself. mIsEnded keeps the result of the last
// computation; time passing does not refresh it here.
bool ConferenceInfoCore::computeIsEnded() const {
    return mDateTime.toUTC().addSecs(qint64(mDuration) * 60) < QDateTime::currentDateTimeUtc();
}

// Fills the fields without signals, so it suits a snapshot and not the record the pages watch;
// undo() hands the result to reset(), which signals the differences. The end is not written,
// because reset() derives it from start and duration.
void ConferenceInfoCore::writeFromModel(const std::shared_ptr<ConferenceInfoModel> &model) {
    Thread::mustBeInTalvioThread(getClassName() + QStringLiteral("::writeFromModel()"));
    mDateTime = model->getDateTime();
    mDuration = model->getDuration();
    mSubject = model->getSubject();
    mOrganizerName = model->getOrganizerName();
    mOrganizerAddress = model->getOrganizerAddress();
    mDescription = model->getDescription();
    mParticipants.clear();
    for (const auto &participant : model->getParticipantInfos())
        if (auto address = participant ? participant->getAddress() : nullptr)
            mParticipants.append(participantEntry(Utils::fromCoreString(address->asStringUriOnly()), ListenerRole));
    mConferenceInfoState = TalvioEnums::ConferenceInfoState(int(model->getState()));
}

// Runs on a snapshot in the SIP-core thread while the pages may go on editing the record. It only
// fills the model: the caller starts the scheduler afterwards with updateConferenceInfo().
void ConferenceInfoCore::writeIntoModel(std::shared_ptr<ConferenceInfoModel> model) {
    Thread::mustBeInTalvioThread(getClassName() + QStringLiteral("::writeIntoModel()"));
    // A meeting that is not scheduled is written with an invalid start, whatever date the record
    // still shows.
    model->setDateTime(mIsScheduled ? mDateTime : QDateTime());
    // The meeting keeps the zone it was entered in (its invitations and export write its times there).
    if (mTimeZoneModel && model->getConferenceInfo())
        model->getConferenceInfo()->setTimeZone(mTimeZoneModel->getTimeZone().id().toStdString());
    model->setDuration(mDuration);
    model->setSubject(mSubject);
    model->enableInvite(mInviteEnabled);
    // A stored meeting keeps its organizer: the pages may write the record's address, never the meeting's owner.
    if (mOrganizerAddress.isEmpty() || !model->getOrganizerAddress().isEmpty()) {
        qDebug().noquote() << log().arg(QStringLiteral("Use of %1").arg(model->getOrganizerAddress()));
    } else {
        model->setOrganizer(mOrganizerAddress);
        qDebug().noquote() << log().arg(QStringLiteral("Use of %1").arg(mOrganizerAddress));
    }
    model->setDescription(mDescription);
    // The list is rebuilt from the entries on each save, so it reflects removals too. save()
    // refuses unreadable addresses beforehand; the warning below covers an entry that reaches this
    // point all the same.
    std::list<std::shared_ptr<talvio::ParticipantInfo>> participants;
    for (const auto &entry : mParticipants) {
        const QString text = entry.toMap().value(QStringLiteral("address")).toString();
        if (auto address = ToolModel::interpretUrl(text))
            participants.push_back(talvio::Factory::get()->createParticipantInfo(address));
        else
            qWarning().noquote() << log().arg(QStringLiteral("not a SIP address, left out: %1").arg(text));
    }
    model->setParticipantInfos(participants);
}

// Asked by both paths of save() before anything is written, so that a save with an unreadable
// address is refused as a whole and the user sees which ones, instead of the meeting losing
// participants.
QStringList ConferenceInfoCore::unreadableParticipants() const {
    Thread::mustBeInTalvioThread(getClassName() + QStringLiteral("::unreadableParticipants()"));
    QStringList unreadable;
    for (const auto &entry : mParticipants) {
        const QString text = entry.toMap().value(QStringLiteral("address")).toString();
        if (!ToolModel::interpretUrl(text)) unreadable << text;
    }
    return unreadable;
}

// Runs on the GUI thread after a save was stopped ahead of writeIntoModel(): the model is
// untouched and the user's edits stay. saveFailed also takes back the wait for this save's
// invitations.
void ConferenceInfoCore::refuseParticipants(const QStringList &unreadable) {
    qWarning().noquote() << log().arg(QStringLiteral("not SIP addresses, not saved: %1").arg(unreadable.join(", ")));
    Utils::showInformationPopup(
            QCoreApplication::translate("ConferenceInfoCore", "information_popup_error_title"),
            QCoreApplication::translate("ConferenceInfoCore", "information_popup_invalid_participant_message")
                    .arg(unreadable.join(QStringLiteral(", "))),
            false);
    Q_EMIT saveFailed();
}

// The common end of a save that had nothing to book with, no right to change the meeting or no SIP
// core to run on. A disconnected account and unreadable participants have messages of their own.
void ConferenceInfoCore::failSave() {
    // A meeting gets its address once booked: without one, the save was its booking.
    Utils::showInformationPopup(
            QCoreApplication::translate("ConferenceInfoCore", "information_popup_error_title"),
            mUri.isEmpty()
                    //: "Failed to create meeting!"
                    ? QCoreApplication::translate("ConferenceInfoCore", "meeting_failed_to_schedule_toast")
                    //: "Failed to update meeting!"
                    : QCoreApplication::translate("ConferenceInfoCore", "meeting_failed_to_edit_toast"),
            false);
    Q_EMIT saveFailed();
}

// Accessors.
TimeZoneModel *ConferenceInfoCore::getTimeZoneModel() const { return mTimeZoneModel.get(); }

void ConferenceInfoCore::setTimeZoneModel(TimeZoneModel *model) {
    if (!model) return;
    // The clock times must be read before the zone is replaced, since toZoneClock() uses the
    // current zone. A meeting at 10:00 in Paris in summer is 08:00 UTC; after a change to New York
    // it is still at 10:00, which is now 14:00 UTC.
    const QDateTime startClock = toZoneClock(mDateTime);
    const QDateTime endClock = toZoneClock(mEndDateTime);
    if (!isOtherTimeZone(model)) return;
    replaceTimeZone(model);
    // The clock times stay: the meeting moves to the instants they mean in the new zone.
    const QDateTime start = fromZoneClock(startClock), end = fromZoneClock(endClock);
    const bool startMoved = mDateTime != start, endMoved = mEndDateTime != end;
    // Both instants are assigned before either signal. With setDateTime() the coupling would
    // measure the moved start against the old end: 14:00 to 09:00 UTC would make the duration -300
    // minutes instead of 60.
    mDateTime = start;
    mEndDateTime = end;
    if (startMoved) Q_EMIT dateTimeChanged();
    if (endMoved) Q_EMIT endDateTimeChanged();
}

// The argument must not be null; both callers check that first. A record without a zone model
// counts as having another zone.
bool ConferenceInfoCore::isOtherTimeZone(TimeZoneModel *model) const {
    return !(mTimeZoneModel && mTimeZoneModel->getDisplayName() == model->getDisplayName() &&
             mTimeZoneModel->getCountryName() == model->getCountryName() &&
             mTimeZoneModel->getOffsetFromUtc() == model->getOffsetFromUtc() &&
             mTimeZoneModel->getStandardTimeOffset() == model->getStandardTimeOffset() &&
             mTimeZoneModel->getTimeZone() == model->getTimeZone());
}

// Changes the zone and leaves start and end at their instants. reset() relies on this, as it
// brings its own start and duration; setTimeZoneModel() moves the instants itself.
void ConferenceInfoCore::replaceTimeZone(TimeZoneModel *model) {
    if (!model || !isOtherTimeZone(model)) return;
    // A model of its own is built from the zone, so the record does not depend on how long the
    // caller's object lives.
    mTimeZoneModel = QSharedPointer<TimeZoneModel>(new TimeZoneModel(model->getTimeZone()));
    Q_EMIT timeZoneModelChanged();
}

// Carries the date and time shown in the meeting's zone in a QDateTime marked UTC, where no clock
// change can shift them: 08:00 UTC for Paris in summer becomes 10:00 marked UTC. The result is a
// set of clock fields, not the real instant, and fromZoneClock() is its inverse.
QDateTime ConferenceInfoCore::toZoneClock(const QDateTime &instant) const {
    if (!instant.isValid() || !mTimeZoneModel) return instant;
    const QDateTime zoned = instant.toTimeZone(mTimeZoneModel->getTimeZone());
    return QDateTime(zoned.date(), zoned.time(), Qt::UTC);
}

QDateTime ConferenceInfoCore::fromZoneClock(const QDateTime &clock) const {
    if (!clock.isValid() || !mTimeZoneModel) return clock;
    const QTimeZone zone = mTimeZoneModel->getTimeZone();
    // The fields are read in UTC, the form toZoneClock() gives them.
    const QDateTime fields = clock.toUTC();
    QDateTime instant(fields.date(), fields.time(), zone);
    if (!instant.isValid()) {
        // A clock time that the meeting's zone skips (it moves its clocks forward then): read with the offset before
        // the change, as a clock not yet moved would show it. Offsets do not change twice within a day.
        instant = fields.addSecs(-zone.offsetFromUtc(fields.addDays(-1)));
    }
    return instant.toLocalTime();
}

// The setters below return early on an equal value. This spares the pages needless signals and is
// also what ends the circle of start, duration and end. For dates, QDateTime compares instants, so
// the same moment given in another zone is no change.
QDateTime ConferenceInfoCore::getDateTime() const { return mDateTime; }
void ConferenceInfoCore::setDateTime(const QDateTime &date) {
    if (mDateTime == date) return;
    mDateTime = date;
    Q_EMIT dateTimeChanged();
}
// Derived from start and duration, while getStoredEndDateTime() returns the field. They can differ
// by seconds: with 60 minutes from 10:00, setting the end to 11:00:30 still counts as 60 minutes,
// so the field keeps 11:00:30 and this returns 11:00.
QDateTime ConferenceInfoCore::getEndDateTime() const { return mDateTime.addSecs(qint64(mDuration) * 60); }
QDateTime ConferenceInfoCore::getStoredEndDateTime() const { return mEndDateTime; }
void ConferenceInfoCore::setEndDateTime(const QDateTime &date) {
    if (mEndDateTime == date) return;
    mEndDateTime = date;
    Q_EMIT endDateTimeChanged();
}
QDateTime ConferenceInfoCore::getDateTimeUtc() const { return mDateTime.toUTC(); }
QDateTime ConferenceInfoCore::getEndDateTimeUtc() const { return getEndDateTime().toUTC(); }
int ConferenceInfoCore::getDuration() const { return mDuration; }
void ConferenceInfoCore::setDuration(int duration) {
    if (mDuration == duration) return;
    mDuration = duration;
    Q_EMIT durationChanged();
}
QString ConferenceInfoCore::getOrganizerAddress() const { return mOrganizerAddress; }
void ConferenceInfoCore::setOrganizerAddress(const QString &address) {
    if (mOrganizerAddress == address) return;
    mOrganizerAddress = address;
    Q_EMIT organizerAddressChanged();
}
QString ConferenceInfoCore::getOrganizerName() const { return mOrganizerName; }
void ConferenceInfoCore::setOrganizerName(const QString &name) {
    if (mOrganizerName == name) return;
    mOrganizerName = name;
    Q_EMIT organizerNameChanged();
}
QString ConferenceInfoCore::getSubject() const { return mSubject; }
void ConferenceInfoCore::setSubject(const QString &subject) {
    if (mSubject == subject) return;
    mSubject = subject;
    Q_EMIT subjectChanged();
}
QString ConferenceInfoCore::getDescription() const { return mDescription; }
void ConferenceInfoCore::setDescription(const QString &description) {
    if (mDescription == description) return;
    mDescription = description;
    Q_EMIT descriptionChanged();
}
QString ConferenceInfoCore::getUri() const { return mUri; }
void ConferenceInfoCore::setUri(const QString &uri) {
    if (mUri == uri) return;
    mUri = uri;
    Q_EMIT uriChanged();
}
bool ConferenceInfoCore::getHaveModel() const { return mHaveModel; }
void ConferenceInfoCore::setHaveModel(bool haveModel) {
    if (mHaveModel == haveModel) return;
    mHaveModel = haveModel;
    Q_EMIT haveModelChanged();
}
bool ConferenceInfoCore::isScheduled() const { return mIsScheduled; }
void ConferenceInfoCore::setIsScheduled(bool scheduled) {
    if (mIsScheduled == scheduled) return;
    mIsScheduled = scheduled;
    Q_EMIT isScheduledChanged();
}
bool ConferenceInfoCore::isEnded() const { return mIsEnded; }
void ConferenceInfoCore::setIsEnded(bool ended) {
    if (mIsEnded == ended) return;
    mIsEnded = ended;
    Q_EMIT isEndedChanged();
}
bool ConferenceInfoCore::inviteEnabled() const { return mInviteEnabled; }
void ConferenceInfoCore::enableInvite(bool enable) {
    if (mInviteEnabled == enable) return;
    mInviteEnabled = enable;
    Q_EMIT inviteEnabledChanged();
}
int ConferenceInfoCore::getParticipantCount() const { return int(mParticipants.size()); }
QVariantList ConferenceInfoCore::getParticipants() const { return mParticipants; }
// Unlike its neighbours this setter sends no signal: a caller has to emit participantsChanged
// itself, as reset() does.
void ConferenceInfoCore::setParticipants(const QVariantList &participants) { mParticipants = participants; }
TalvioEnums::ConferenceInfoState ConferenceInfoCore::getConferenceInfoState() const { return mConferenceInfoState; }
void ConferenceInfoCore::setConferenceInfoState(TalvioEnums::ConferenceInfoState state) {
    if (mConferenceInfoState == state) return;
    mConferenceInfoState = state;
    Q_EMIT conferenceInfoStateChanged();
}
TalvioEnums::ConferenceSchedulerState ConferenceInfoCore::getConferenceSchedulerState() const {
    return mConferenceSchedulerState;
}
void ConferenceInfoCore::setConferenceSchedulerState(TalvioEnums::ConferenceSchedulerState state) {
    if (mConferenceSchedulerState == state) return;
    mConferenceSchedulerState = state;
    Q_EMIT conferenceSchedulerStateChanged();
}

// Participants.
void ConferenceInfoCore::addParticipant(const QString &address) {
    Thread::mustBeInMainThread(sFunctionName);
    if (getParticipantIndex(address) >= 0) return;
    mParticipants.append(participantEntry(address, ListenerRole));
    Q_EMIT participantsChanged();
}

// One signal serves the whole batch. Each address is appended before the next is looked up, so a
// duplicate within the batch is skipped like one already in the list.
void ConferenceInfoCore::addParticipants(const QStringList &addresses) {
    Thread::mustBeInMainThread(sFunctionName);
    bool added = false;
    for (const QString &address : addresses) {
        if (getParticipantIndex(address) >= 0) continue;
        mParticipants.append(participantEntry(address, ListenerRole));
        added = true;
    }
    if (added) Q_EMIT participantsChanged();
}

void ConferenceInfoCore::removeParticipant(const QString &address) {
    const int index = getParticipantIndex(address);
    if (index < 0) return;
    mParticipants.removeAt(index);
    Q_EMIT participantsChanged();
}

// An index outside the list is ignored; a page may still hold one from before a removal.
void ConferenceInfoCore::removeParticipant(int index) {
    if (index < 0 || index >= mParticipants.size()) return;
    mParticipants.removeAt(index);
    Q_EMIT participantsChanged();
}

QString ConferenceInfoCore::getParticipantAddressAt(int index) const {
    if (index < 0 || index >= mParticipants.size()) return QString();
    return mParticipants.at(index).toMap().value(QStringLiteral("address")).toString();
}

void ConferenceInfoCore::clearParticipants() {
    mParticipants.clear();
    Q_EMIT participantsChanged();
}

// Takes the list as given, without the duplicate test of addParticipants(), and signals once the
// new list is complete.
void ConferenceInfoCore::resetParticipants(const QStringList &adresses) {
    Thread::mustBeInMainThread(sFunctionName);
    mParticipants.clear();
    for (const QString &address : adresses)
        mParticipants.append(participantEntry(address, ListenerRole));
    Q_EMIT participantsChanged();
}

// Compares the exact text, so one address written in two ways, for example with and without a
// parameter, counts as two. Returns -1 when there is no match.
int ConferenceInfoCore::getParticipantIndex(const QString &address) const {
    for (int i = 0; i < mParticipants.size(); ++i)
        if (mParticipants.at(i).toMap().value(QStringLiteral("address")).toString() == address) return i;
    return -1;
}

QString ConferenceInfoCore::getStartEndDateString() const {
    const QLocale locale;
    // The letter h is appended outside the format, where it would be read as the hour. Minutes are
    // not shown: 14:00 to 16:00 on one day ends in "14h - 16h", and the date of the end appears
    // only when it differs from that of the start.
    const QString start = locale.toString(mDateTime, QStringLiteral("ddd d MMM - hh")) + QStringLiteral("h - ");
    if (Utils::datesAreEqual(mDateTime.date(), mEndDateTime.date()))
        return start + locale.toString(mEndDateTime, QStringLiteral("hh")) + QStringLiteral("h");
    return start + locale.toString(mEndDateTime, QStringLiteral("ddd d MMM - hh")) + QStringLiteral("h");
}

// All day means from 00:00 to 23:59 on the clock; seconds and dates are not looked at, so a span
// of several days with these times counts too.
bool ConferenceInfoCore::isAllDayConf() const {
    return mDateTime.time().hour() == 0 && mDateTime.time().minute() == 0 && mEndDateTime.time().hour() == 23 &&
           mEndDateTime.time().minute() == 59;
}

// Saving.
void ConferenceInfoCore::reportOutcome(const QString &successTitle, const QString &successText,
                                       const QString &failureTitle, const QString &failureText) {
    // The failure text needs a %1, where tellOutcome() puts the addresses that were not invited.
    // The outcome is told at once or stored with the latest save, depending on whether a report is
    // still waited for.
    const Outcome outcome{successTitle, successText, failureTitle, failureText};
    if (!mInviteEnabled || mParticipants.isEmpty()) {
        // No invitations to send: nothing to confirm.
        tellOutcome(outcome, true);
        return;
    }
    // An empty list has two causes, and mInvitationsReported tells them apart. A report that came
    // before this call took its save off the list and left the flag true; giving up left it false,
    // which leads to the unconfirmed message.
    if (mAwaitedReports.isEmpty()) {
        // The report came already, or its wait was given up.
        tellOutcome(outcome, mInvitationsReported);
        return;
    }
    // The outcome of the latest save: told with that save's report.
    mAwaitedReports.last().outcomes.append(outcome);
    // The record holds itself, so that it lives until the report even if the page that saved it
    // closes. The hold ends with the last report, on giving up, or when a failed save leaves
    // nothing waiting.
    if (!mOutcomeHold) mOutcomeHold = mSelf.toStrongRef();
}

void ConferenceInfoCore::tellOutcome(const Outcome &outcome, bool confirmed) {
    if (!confirmed) {
        //: "The meeting was saved, but the sending of its invitations was not confirmed"
        Utils::showInformationPopup(
                outcome.failureTitle,
                QCoreApplication::translate("ConferenceInfoCore", "meeting_info_invitations_not_confirmed_toast"),
                false);
        return;
    }
    // mFailedInvitations may still hold the result of an earlier sending, so a meeting that
    // invites nobody now must not be judged by it.
    const bool invited = !mInviteEnabled || mParticipants.isEmpty() || mFailedInvitations.isEmpty();
    if (invited)
        Utils::showInformationPopup(outcome.successTitle, outcome.successText, true);
    else
        Utils::showInformationPopup(outcome.failureTitle,
                                    outcome.failureText.arg(mFailedInvitations.join(QStringLiteral(", "))), false);
}

// Runs on the GUI thread for each report of the model. The two fields are set first because
// tellOutcome() reads the failed addresses, and because reportOutcome() may come later and then
// relies on them.
void ConferenceInfoCore::takeInvitationReport(const QStringList &failed) {
    mFailedInvitations = failed;
    mInvitationsReported = true;
    if (mAwaitedReports.isEmpty()) return;
    // The oldest save waiting is the one this report answers.
    const AwaitedReport awaited = mAwaitedReports.takeFirst();
    for (const Outcome &outcome : awaited.outcomes)
        tellOutcome(outcome, true);
    // With saves A and B waiting, the first report settles A and restarts the timer for B; the
    // flag goes back to false because B has no answer yet.
    if (!mAwaitedReports.isEmpty()) {
        // The next save's turn: its own bounded wait.
        mInvitationsReported = false;
        if (mInvitationReportTimer) mInvitationReportTimer->start(InvitationReportTimeoutMs);
        return;
    }
    if (mInvitationReportTimer) mInvitationReportTimer->stop();
    releaseOutcomeHold();
}

// Called by the timer or when the SIP core stops. It ends the wait of every save in the queue at
// once, not just the oldest.
void ConferenceInfoCore::giveUpInvitationReports() {
    if (mInvitationReportTimer) mInvitationReportTimer->stop();
    // The list is emptied before any outcome is told, so code that runs meanwhile finds nothing
    // waiting.
    const auto awaited = std::exchange(mAwaitedReports, {});
    if (!awaited.isEmpty()) qInfo().noquote() << log().arg(QStringLiteral("the invitations were not confirmed"));
    mInvitationsReported = false;
    mFailedInvitations.clear();
    for (const AwaitedReport &report : awaited)
        for (const Outcome &outcome : report.outcomes)
            tellOutcome(outcome, false);
    // The last step, because it may drop the last holder of this record.
    releaseOutcomeHold();
}

void ConferenceInfoCore::releaseOutcomeHold() {
    // The record is deleted later when this was its last holder.
    mOutcomeHold.reset();
}

// Takes a snapshot and posts the work to the SIP-core thread. A record with a model updates it;
// one without books a new meeting and adopts the model made for it. dataSaved means that the data
// was handed over for scheduling: the server's answer comes later through the scheduler states.
void ConferenceInfoCore::save() {
    Thread::mustBeInMainThread(getClassName() + QStringLiteral("::save()"));
    // A new sending of invitations: their outcome is not known yet, and waited for a bounded time.
    if (mInviteEnabled && !mParticipants.isEmpty()) {
        // The timer is made at the first save that sends invitations and reused by later ones.
        if (!mInvitationReportTimer) {
            mInvitationReportTimer = new QTimer(this);
            mInvitationReportTimer->setObjectName(QStringLiteral("invitationReportTimer"));
            mInvitationReportTimer->setSingleShot(true);
            connect(mInvitationReportTimer, &QTimer::timeout, this, [this]() { giveUpInvitationReports(); });
        }
        // The timer belongs to the oldest save waiting. A save made while another waits only
        // queues, and gets its full time when takeInvitationReport() reaches it.
        if (mAwaitedReports.isEmpty()) {
            mInvitationsReported = false;
            mInvitationReportTimer->start(InvitationReportTimeoutMs);
        }
        mAwaitedReports.append(AwaitedReport{});
    }
    // The posted steps own the snapshot: it goes once none holds it, run or dropped unrun.
    const QSharedPointer<ConferenceInfoCore> snapshot(new ConferenceInfoCore(*this), &QObject::deleteLater);
    if (mConferenceInfoModel && mConfInfoModelConnection) {
        const bool posted = mConfInfoModelConnection->invokeToModel([this, snapshot]() {
            Thread::mustBeInTalvioThread(getClassName() + QStringLiteral("::save()"));
            // The scheduler belongs to the SIP-core thread (a cancelled creation drops it there): read here only.
            if (!mConferenceInfoModel->getConferenceScheduler()) {
                // A meeting whose scheduling was stopped: nothing to book it with.
                qInfo().noquote() << log().arg(QStringLiteral("no scheduler: the meeting is not saved"));
                mConfInfoModelConnection->invokeToCore([this]() { failSave(); });
                return;
            }
            // Only its organizer changes a stored meeting; the right is read from the stored meeting. The edits stay
            // where the user made them.
            if (!ToolModel::isLocal(mConferenceInfoModel->getOrganizerAddress())) {
                qInfo().noquote() << log().arg(QStringLiteral("not the organizer: the meeting is not updated"));
                mConfInfoModelConnection->invokeToCore([this]() { failSave(); });
                return;
            }
            // Tested before writeIntoModel(), so a refused save leaves the model as it was.
            if (const QStringList unreadable = snapshot->unreadableParticipants(); !unreadable.isEmpty()) {
                mConfInfoModelConnection->invokeToCore([this, unreadable]() { refuseParticipants(unreadable); });
                return;
            }
            snapshot->writeIntoModel(mConferenceInfoModel);
            mConferenceInfoModel->updateConferenceInfo();
            mConfInfoModelConnection->invokeToCore([this]() {
                // Reads the model back, so the record shows what was really stored, such as the
                // organizer the model kept. undo() only posts that reading: dataSaved goes out
                // before the values return.
                undo();
                Q_EMIT dataSaved();
            });
        });
        // The SIP core is gone (stopped, or restarting): nothing saves the meeting.
        if (!posted) failSave();
        return;
    }
    if (mHaveModel || !mCoreModelConnection) {
        // A meeting whose scheduling was stopped: nothing to book it with.
        failSave();
        return;
    }
    // From here until the model is adopted there is nothing that a cancellation could reach.
    // mSaving marks this time, and onCancelCreation() leaves its request in mCancelPending.
    mSaving = true;
    mCancelPending = false;
    const bool posted = mCoreModelConnection->invokeToModel([this, snapshot]() {
        auto core = meetingCore();
        auto account = core ? core->getDefaultAccount() : nullptr;
        // A new meeting is booked only through a default account that is registered at this
        // moment.
        if (!account || account->getState() != talvio::RegistrationState::Ok) {
            mCoreModelConnection->invokeToCore([this]() {
                // Nothing was booked: a cancellation asked meanwhile has nothing left to stop.
                mSaving = false;
                mCancelPending = false;
                Utils::showInformationPopup(
                        QCoreApplication::translate("ConferenceInfoCore", "information_popup_error_title"),
                        QCoreApplication::translate("ConferenceInfoCore",
                                                    "information_popup_disconnected_account_message"),
                        false);
                Q_EMIT saveFailed();
            });
            return;
        }
        if (const QStringList unreadable = snapshot->unreadableParticipants(); !unreadable.isEmpty()) {
            mCoreModelConnection->invokeToCore([this, unreadable]() {
                mSaving = false;
                mCancelPending = false;
                refuseParticipants(unreadable);
            });
            return;
        }
        // An address that the SIP core already knows leads to its stored meeting, which is then
        // changed in place instead of a second one being made.
        auto uri = snapshot->mUri.isEmpty() ? nullptr : ToolModel::interpretUrl(snapshot->mUri);
        auto info = uri ? core->findConferenceInformationFromUri(uri) : nullptr;
        if (!info) info = talvio::Factory::get()->createConferenceInfo();
        // Filled only when the record has no organizer of its own; it then goes into the snapshot
        // before the writing and back into the record afterwards.
        QString organizer;
        // The account's identity organises the meeting: the address its invitations come from, that the meeting
        // lists of every side compare, and that stays when the account registers from another place.
        auto params = account->getParams();
        if (auto contact = params ? params->getIdentityAddress() : nullptr) {
            // A stored meeting found by its address keeps the organizer it has.
            if (!info->getOrganizer()) {
                auto cleaned = contact->clone();
                cleaned->clean();
                info->setOrganizer(cleaned);
            }
            if (snapshot->mOrganizerAddress.isEmpty()) {
                auto cleaned = contact->clone();
                cleaned->clean();
                organizer = Utils::fromCoreString(cleaned->asStringUriOnly());
            }
        } else {
            qCritical() << "No identity address";
        }
        info->setCapability(talvio::StreamType::Text, true);
        auto settings = SettingsModel::getInstance();
        // The level is chosen at this first save; the path for a record with a model leaves it
        // alone. Without settings the meeting is point to point.
        info->setSecurityLevel(settings && settings->getCreateEndToEndEncryptedMeetingsAndGroupCalls()
                                       ? talvio::Conference::SecurityLevel::EndToEnd
                                       : talvio::Conference::SecurityLevel::PointToPoint);
        auto model = Utils::makeQObject_ptr<ConferenceInfoModel>(info);
        auto scheduler = core->createConferenceScheduler(account);
        model->setConferenceScheduler(Utils::makeQObject_ptr<ConferenceSchedulerModel>(scheduler));
        // Must come before writeIntoModel(), which reads the organizer from the snapshot.
        if (!organizer.isEmpty()) snapshot->mOrganizerAddress = organizer;
        snapshot->writeIntoModel(model);
        // The model is adopted on the GUI thread, where mConferenceInfoModel and the connection
        // are set. Only then is the scheduler started, by one more call posted to the SIP-core
        // thread.
        mCoreModelConnection->invokeToCore([this, model, organizer]() {
            if (!organizer.isEmpty()) mOrganizerAddress = organizer;
            mConferenceInfoModel = model;
            setHaveModel(true);
            // The record follows the model before the scheduler starts: none of its states is missed.
            if (auto me = mSelf.toStrongRef()) setSelf(me);
            mSaving = false;
            // A cancellation asked during the booking takes effect here: cancelCreation() runs in
            // place of updateConferenceInfo(), so the scheduler is not started by this save. The
            // exchange also clears the request for the next one.
            const bool cancel = std::exchange(mCancelPending, false);
            mConfInfoModelConnection->invokeToModel([this, cancel]() {
                if (cancel)
                    mConferenceInfoModel->cancelCreation();
                else
                    mConferenceInfoModel->updateConferenceInfo();
            });
            Q_EMIT dataSaved();
        });
    });
    // When the work was not taken, none of the calls that clear the flags will run, so they are
    // cleared here.
    if (!posted) {
        mSaving = false;
        mCancelPending = false;
        failSave();
    }
}

// Three cases: with a connected model the model cancels, and its answer comes back as
// creationCancelled; during a first save the request waits for the model; otherwise there is
// nothing to stop, and success is reported at once.
void ConferenceInfoCore::onCancelCreation() {
    if (mConfInfoModelConnection) {
        mConfInfoModelConnection->invokeToModel([this]() { mConferenceInfoModel->cancelCreation(); });
    } else if (mSaving) {
        mCancelPending = true;
    } else {
        // Nothing was booked.
        Q_EMIT creationCancelled(true);
    }
}

// Drops the edits by reading the model again. It starts from a copy of the record, so what
// writeFromModel() does not fill, such as the address and the invitation switch, keeps the value
// it had at this call. A meeting without a model has nothing to return to and stays as it is.
void ConferenceInfoCore::undo() {
    if (!mConferenceInfoModel || !mConfInfoModelConnection) return;
    const QSharedPointer<ConferenceInfoCore> snapshot(new ConferenceInfoCore(*this), &QObject::deleteLater);
    mConfInfoModelConnection->invokeToModel([this, snapshot]() {
        snapshot->writeFromModel(mConferenceInfoModel);
        // The zone the meeting is stored in.
        const QTimeZone zone = storedTimeZone(mConferenceInfoModel->getConferenceInfo());
        // Only the zone crosses as a value; its model is a QObject for the pages and is therefore
        // made on the GUI thread.
        mConfInfoModelConnection->invokeToCore([this, snapshot, zone]() {
            snapshot->mTimeZoneModel = QSharedPointer<TimeZoneModel>(new TimeZoneModel(zone));
            reset(*snapshot);
        });
    });
}

// Takes over the values through the setters, so the pages hear only of real differences. The start
// must come before the duration. From 10:00 to 11:00 towards 14:00 and 30 minutes, the new start
// first gives -180 minutes, then setDuration(30) sets the end to 14:30. In the other order the
// start would come last and leave a duration of -210.
void ConferenceInfoCore::reset(const ConferenceInfoCore &other) {
    replaceTimeZone(other.mTimeZoneModel.get());
    setDateTime(other.mDateTime);
    setDuration(other.mDuration);
    setOrganizerAddress(other.mOrganizerAddress);
    setOrganizerName(other.mOrganizerName);
    setSubject(other.mSubject);
    setDescription(other.mDescription);
    setUri(other.mUri);
    // The list is replaced as a whole; its readers are told, since an undo may bring other participants back.
    const bool participantsDiffer = mParticipants != other.mParticipants;
    setParticipants(other.mParticipants);
    if (participantsDiffer) Q_EMIT participantsChanged();
    // Comes after setDateTime(), whose handler sets this flag from the validity of the date and
    // would otherwise have the last word.
    setIsScheduled(other.mIsScheduled);
    setIsEnded(other.mIsEnded);
    enableInvite(other.mInviteEnabled);
    setConferenceInfoState(other.mConferenceInfoState);
}

QString ConferenceInfoCore::exportFilePath(const QString &identity) {
    // The digest makes a name from any address or subject, whatever characters it contains. Its
    // first 16 hexadecimal digits, 64 bits, are used; the same identity gives the same name, so a
    // new export replaces the previous one.
    const QByteArray digest = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(Paths::getAppLocalDirPath())
            .filePath(QStringLiteral("meeting-%1.ics").arg(QString::fromLatin1(digest.left(16))));
}

// Passes the signal on without touching the saves that wait for a report; those are settled by
// takeInvitationReport().
void ConferenceInfoCore::onInvitationsSent(const QList<QObject *> &) {
    qDebug() << "ConferenceInfoCore::onInvitationsSent";
    Q_EMIT invitationsSent();
}

// The iCalendar export: the attendees' names are looked up on the SIP-core thread, where the file is written; the
// desktop opens it only once it is written.
void ConferenceInfoCore::exportConferenceToICS() const {
    // The fields are copied on the GUI thread, so edits made while the file is being written do
    // not reach it. The record is exported as it stands, with edits not yet saved.
    ConferenceIcs::Meeting meeting;
    meeting.uri = mUri;
    meeting.organizerAddress = mOrganizerAddress;
    meeting.organizerName = mOrganizerName;
    meeting.subject = mSubject;
    meeting.description = mDescription;
    meeting.start = mDateTime;
    meeting.end = mEndDateTime;
    meeting.cancelled = mConferenceInfoState == TalvioEnums::ConferenceInfoState::Cancelled;
    QStringList addresses;
    for (const auto &entry : mParticipants) {
        const QString address = entry.toMap().value(QStringLiteral("address")).toString();
        if (!address.isEmpty()) addresses << address;
    }
    if (mTimeZoneModel) meeting.timeZone = QString::fromUtf8(mTimeZoneModel->getTimeZone().id());
    if (!mCoreModelConnection) return;
    auto connection = mCoreModelConnection;
    auto *self = const_cast<ConferenceInfoCore *>(this);
    // The shared pointer is captured with the work, so the model outlives the export even if the
    // record lets go of it meanwhile.
    auto model = mConferenceInfoModel;
    connection->invokeToModel([self, connection, meeting, addresses, model]() mutable {
        // A stored meeting: the identifier, revision and zone the SIP core keeps for it.
        if (auto info = model ? model->getConferenceInfo() : nullptr) {
            meeting.uid = Utils::fromCoreString(info->getIcalendarUid());
            meeting.sequence = info->getIcalendarSequence();
            // The stored zone replaces the one chosen in the record, which is used for a new
            // meeting or one stored without a zone.
            if (!info->getTimeZone().empty()) meeting.timeZone = Utils::fromCoreString(info->getTimeZone());
        }
        for (const QString &address : addresses)
            meeting.attendees.append({address, ToolModel::getDisplayName(address)});
        // Each meeting has a file of its own: exports of two meetings close together never share one.
        const QString path =
                exportFilePath(!meeting.uid.isEmpty()   ? meeting.uid
                               : !meeting.uri.isEmpty() ? meeting.uri
                                                        : meeting.subject + meeting.start.toString(Qt::ISODate));
        // QSaveFile writes beside the target and replaces it on commit, so a failed export leaves
        // an earlier file as it was. The tests run in order: a short write stops before the
        // commit.
        QSaveFile file(path);
        const QByteArray invitation = ConferenceIcs::build(meeting);
        const bool written =
                file.open(QIODevice::WriteOnly) && file.write(invitation) == invitation.size() && commitSaveFile(file);
        if (!written) {
            qWarning().noquote() << self->log().arg(
                    QStringLiteral("the invitation cannot be written to %1: %2").arg(path, file.errorString()));
        } else {
            // Queued after the commit, since the new content is not at this path before it.
            Brevane::queueExternalUrl(QUrl::fromLocalFile(path), {QStringLiteral("file")});
        }
        // Sent after success and failure alike; an empty path tells the pages that nothing was
        // written.
        connection->invokeToCore([self, written, path]() { Q_EMIT self->exported(written ? path : QString()); });
    });
}
