#pragma once

#include "bridge/AbstractObject.hpp"

#include "talvio/conference.hh"
#include "talvio/conference_info.hh"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <list>
#include <memory>

class ConferenceSchedulerModel;

// One meeting of the SIP core (its stored description), on the SIP-core thread: its fields, its deletion from the
// store, and, through an attached scheduler model, its creation, update and cancellation on the conference server
// with the invitations sent each time the scheduler is ready.
class ConferenceInfoModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit ConferenceInfoModel(const std::shared_ptr<talvio::ConferenceInfo> &conferenceInfo);
    ~ConferenceInfoModel() override;

    std::shared_ptr<talvio::ConferenceInfo> getConferenceInfo() const;
    std::shared_ptr<ConferenceSchedulerModel> getConferenceScheduler() const;
    QDateTime getDateTime() const;
    int getDuration() const;
    QDateTime getEndTime() const;
    QString getSubject() const;
    QString getDescription() const;
    QString getOrganizerName() const;
    QString getOrganizerAddress() const;
    std::list<std::shared_ptr<talvio::ParticipantInfo>> getParticipantInfos() const;
    talvio::ConferenceInfo::State getState() const;
    QString getUri() const;
    bool inviteEnabled() const;

    void setDateTime(const QDateTime &date);
    void setDuration(int duration);
    void setSubject(const QString &subject);
    void setDescription(const QString &description);
    void setOrganizer(const QString &organizer);
    void setParticipantInfos(const std::list<std::shared_ptr<talvio::ParticipantInfo>> &participants);
    void enableInvite(bool enable);
    // Attaches the scheduler model (and makes it its scheduler's listener); an empty one detaches the attached one
    // and deletes the meeting from the store.
    void setConferenceScheduler(const std::shared_ptr<ConferenceSchedulerModel> &model);
    // Books the meeting (a new one) or its new revision through the scheduler.
    void updateConferenceInfo();
    // Cancels the booked meeting at the server; when it cannot be cancelled (refused by the server, the scheduler
    // busy or missing), cancellationRefused is emitted and the deletion asked after it keeps the meeting.
    void cancelConference();
    void deleteConferenceInfo();
    // Stops the creation of the meeting: nothing more is sent for it, a conference the server allocated meanwhile is
    // cancelled there, and the meeting is deleted from the store; creationCancelled tells when it is done.
    void cancelCreation();

Q_SIGNALS:
    void dateTimeChanged(QDateTime date);
    void durationChanged(int duration);
    void organizerChanged(QString organizer);
    void subjectChanged(QString subject);
    void descriptionChanged(QString description);
    void participantsChanged();
    void conferenceInfoDeleted();
    void conferenceInfoCanceled();
    void cancellationRefused();
    void schedulerStateChanged(talvio::ConferenceScheduler::State state);
    void infoStateChanged(talvio::ConferenceInfo::State state);
    void invitationsSent(const std::list<std::shared_ptr<talvio::Address>> &failedInvitations);
    void inviteEnabledChanged(bool enable);
    // The creation stopped by cancelCreation is over: nothing of the meeting remains on this side (and on the
    // server when serverCancelled, or when it had allocated nothing).
    void creationCancelled(bool serverCancelled);

private:
    void onSchedulerState(talvio::ConferenceScheduler::State state);
    void sendInvitations();
    // Every invitee as not invited, when no invitation could be handed to the SIP core.
    void reportUnsentInvitations();
    void finishCancelledCreation(bool serverCancelled);

    std::shared_ptr<talvio::ConferenceInfo> mConferenceInfo;
    std::shared_ptr<ConferenceSchedulerModel> mConferenceSchedulerModel;
    bool mInviteEnabled = true;
    bool mCancellingCreation = false;
    // A cancellation runs at the server; a deletion asked meanwhile waits for its end, so that the cancelled meeting
    // that the scheduler stores when it is done does not come back after the deletion.
    bool mCancelling = false;
    bool mDeleteAfterCancel = false;
    // The cancellation could not start: the deletion that follows it is dropped.
    bool mCancelRefused = false;
    QMetaObject::Connection mStateConnection, mInvitationsConnection;

    DECLARE_ABSTRACT_OBJECT
};
