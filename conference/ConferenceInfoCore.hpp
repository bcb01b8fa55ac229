#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QTimer>
#include <QVariantList>

#include <memory>

class ConferenceInfoModel;
class CoreModel;
class TimeZoneModel;

namespace talvio {
class ConferenceInfo;
}

// One scheduled meeting as the pages see it (GUI thread): a new one that the user is about to schedule, or the
// mirror of a meeting of the SIP core through its ConferenceInfoModel. Saving books it on the conference server
// through a conference scheduler (a new meeting) or books its new revision; the scheduler's progress comes back as
// schedulerState.
class ConferenceInfoCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(TimeZoneModel *timeZoneModel READ getTimeZoneModel WRITE setTimeZoneModel NOTIFY timeZoneModelChanged)
    Q_PROPERTY(QDateTime dateTime READ getDateTime WRITE setDateTime NOTIFY dateTimeChanged)
    Q_PROPERTY(QDateTime endDateTime READ getEndDateTime WRITE setEndDateTime NOTIFY endDateTimeChanged)
    Q_PROPERTY(QDateTime dateTimeUtc READ getDateTimeUtc NOTIFY dateTimeChanged)
    Q_PROPERTY(QString startEndDateString READ getStartEndDateString NOTIFY dateTimeChanged)
    Q_PROPERTY(int duration READ getDuration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(
            QString organizerAddress READ getOrganizerAddress WRITE setOrganizerAddress NOTIFY organizerAddressChanged)
    Q_PROPERTY(QString organizerName READ getOrganizerName WRITE setOrganizerName NOTIFY organizerNameChanged)
    Q_PROPERTY(QString subject READ getSubject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString description READ getDescription WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString uri READ getUri NOTIFY uriChanged)
    Q_PROPERTY(bool haveModel READ getHaveModel NOTIFY haveModelChanged)
    Q_PROPERTY(bool isScheduled READ isScheduled WRITE setIsScheduled NOTIFY isScheduledChanged)
    Q_PROPERTY(bool isEnded READ isEnded WRITE setIsEnded NOTIFY isEndedChanged)
    Q_PROPERTY(bool inviteEnabled READ inviteEnabled WRITE enableInvite NOTIFY inviteEnabledChanged)
    Q_PROPERTY(int participantCount READ getParticipantCount NOTIFY participantsChanged)
    Q_PROPERTY(QVariantList participants READ getParticipants NOTIFY participantsChanged)
    Q_PROPERTY(TalvioEnums::ConferenceInfoState state READ getConferenceInfoState NOTIFY conferenceInfoStateChanged)
    Q_PROPERTY(TalvioEnums::ConferenceSchedulerState schedulerState READ getConferenceSchedulerState NOTIFY
                       conferenceSchedulerStateChanged)
    // The addresses whose invitations could not be sent, as the last sending reported them.
    Q_PROPERTY(QStringList failedInvitations READ getFailedInvitations NOTIFY invitationsSent)

public:
    // A record of the meeting (null: a new meeting); made on the SIP-core thread for a meeting of the SIP core,
    // handed to the GUI thread.
    static QSharedPointer<ConferenceInfoCore> create(const std::shared_ptr<talvio::ConferenceInfo> &conferenceInfo);
    explicit ConferenceInfoCore(const std::shared_ptr<talvio::ConferenceInfo> &conferenceInfo,
                                QObject *parent = nullptr);
    // A snapshot: the values, without model, connections, scheduler state or coupling.
    ConferenceInfoCore(const ConferenceInfoCore &other);
    ~ConferenceInfoCore() override;
    void setSelf(QSharedPointer<ConferenceInfoCore> me);

    // SIP-core thread, on snapshots.
    void writeFromModel(const std::shared_ptr<ConferenceInfoModel> &model);
    void writeIntoModel(std::shared_ptr<ConferenceInfoModel> model);
    // The participant addresses that are no SIP address (read in the SIP core's thread).
    QStringList unreadableParticipants() const;

    TimeZoneModel *getTimeZoneModel() const;
    // A zone picked for the meeting: its start and end keep their clock times, now read in that zone.
    void setTimeZoneModel(TimeZoneModel *model);
    // The clock time of an instant in the meeting's zone (what the pages show and edit), carried as a UTC date-time
    // whose fields are that day and time: unlike a date-time of this computer's zone, it exists for every clock time.
    // And back, the instant of such a clock time in the meeting's zone.
    Q_INVOKABLE QDateTime toZoneClock(const QDateTime &instant) const;
    Q_INVOKABLE QDateTime fromZoneClock(const QDateTime &clock) const;
    QDateTime getDateTime() const;
    void setDateTime(const QDateTime &date);
    // The start plus the duration.
    QDateTime getEndDateTime() const;
    // The stored end (moved by the duration, or written by the pages).
    QDateTime getStoredEndDateTime() const;
    void setEndDateTime(const QDateTime &date);
    QDateTime getDateTimeUtc() const;
    QDateTime getEndDateTimeUtc() const;
    int getDuration() const;
    void setDuration(int duration);
    QString getOrganizerAddress() const;
    void setOrganizerAddress(const QString &address);
    QString getOrganizerName() const;
    void setOrganizerName(const QString &name);
    QString getSubject() const;
    void setSubject(const QString &subject);
    QString getDescription() const;
    void setDescription(const QString &description);
    QString getUri() const;
    void setUri(const QString &uri);
    bool getHaveModel() const;
    void setHaveModel(bool haveModel);
    bool isScheduled() const;
    void setIsScheduled(bool scheduled);
    bool isEnded() const;
    void setIsEnded(bool ended);
    bool inviteEnabled() const;
    void enableInvite(bool enable);
    int getParticipantCount() const;
    QVariantList getParticipants() const;
    void setParticipants(const QVariantList &participants);
    TalvioEnums::ConferenceInfoState getConferenceInfoState() const;
    void setConferenceInfoState(TalvioEnums::ConferenceInfoState state);
    TalvioEnums::ConferenceSchedulerState getConferenceSchedulerState() const;
    void setConferenceSchedulerState(TalvioEnums::ConferenceSchedulerState state);
    // Whether the start plus the duration lies before now.
    bool computeIsEnded() const;

    Q_INVOKABLE void addParticipant(const QString &address);
    Q_INVOKABLE void addParticipants(const QStringList &addresses);
    Q_INVOKABLE void removeParticipant(const QString &address);
    Q_INVOKABLE void removeParticipant(int index);
    Q_INVOKABLE QString getParticipantAddressAt(int index) const;
    Q_INVOKABLE void clearParticipants();
    Q_INVOKABLE void resetParticipants(const QStringList &adresses);
    Q_INVOKABLE int getParticipantIndex(const QString &address) const;
    Q_INVOKABLE QString getStartEndDateString() const;
    Q_INVOKABLE void save();
    Q_INVOKABLE void undo();
    Q_INVOKABLE bool isAllDayConf() const;
    Q_INVOKABLE void exportConferenceToICS() const;
    // Tells the user how the booking or update that has become Ready ended: at once without invitations to send,
    // else once they are sent, with the success's title and text, or the failure's, its %1 the addresses that could
    // not be invited. Each booking's outcome is told, and the record stays until then, whatever becomes of the page
    // that asked.
    Q_INVOKABLE void reportOutcome(const QString &successTitle, const QString &successText, const QString &failureTitle,
                                   const QString &failureText);

    void reset(const ConferenceInfoCore &other);
    // The zone itself: the times stay the same instants.
    void replaceTimeZone(TimeZoneModel *model);
    // Whether the zone differs from the meeting's in name, country, offsets or identity.
    bool isOtherTimeZone(TimeZoneModel *model) const;
    virtual void onInvitationsSent(const QList<QObject *> &failedInvitations);
    QStringList getFailedInvitations() const { return mFailedInvitations; }
    // The file an export of the meeting is written into: one per meeting, named after its identity.
    static QString exportFilePath(const QString &identity);

Q_SIGNALS:
    void dateTimeChanged();
    void endDateTimeChanged();
    void durationChanged();
    void organizerAddressChanged();
    void organizerNameChanged();
    void subjectChanged();
    void descriptionChanged();
    void participantsChanged();
    void uriChanged();
    void haveModelChanged();
    void isScheduledChanged();
    void isEndedChanged();
    void inviteEnabledChanged();
    void conferenceInfoStateChanged();
    void conferenceSchedulerStateChanged();
    void timeZoneModelChanged();
    void saveFailed();
    void dataSaved();
    void invitationsSent();
    void removed(ConferenceInfoCore *confInfo);
    // The meeting could not be cancelled (lCancelConferenceInfo): it is kept, and the deletion asked with it is not
    // made.
    void cancellationRefused();
    void lCancelCreation();
    void lCancelConferenceInfo();
    void lDeleteConferenceInfo();
    // The creation stopped by lCancelCreation is over; serverCancelled is false when the conference server may
    // still hold the conference it allocated (it refused the cancellation).
    void creationCancelled(bool serverCancelled);
    // The iCalendar export is written (its file) or failed (an empty path).
    void exported(QString path);

private:
    // Tells the user which participant addresses stopped the save, and fails it.
    void refuseParticipants(const QStringList &unreadable);
    // Tells the user that the save cannot be made (the booking, or the update of a booked meeting), and fails it.
    void failSave();
    void onCancelCreation();
    void updateDuration();
    void startOrganizerLookup();

    std::shared_ptr<ConferenceInfoModel> mConferenceInfoModel;
    QSharedPointer<SafeConnection<ConferenceInfoCore, ConferenceInfoModel>> mConfInfoModelConnection;
    QSharedPointer<SafeConnection<ConferenceInfoCore, CoreModel>> mCoreModelConnection;
    QWeakPointer<ConferenceInfoCore> mSelf;
    QDateTime mDateTime;
    QDateTime mEndDateTime;
    int mDuration = 60;
    QString mOrganizerAddress;
    QString mOrganizerName;
    QString mSubject;
    QString mDescription;
    QString mUri;
    QVariantList mParticipants;
    QSharedPointer<TimeZoneModel> mTimeZoneModel;
    TalvioEnums::ConferenceSchedulerState mConferenceSchedulerState = TalvioEnums::ConferenceSchedulerState::Idle;
    TalvioEnums::ConferenceInfoState mConferenceInfoState = TalvioEnums::ConferenceInfoState::New;
    bool mHaveModel = false;
    bool mIsScheduled = true;
    bool mIsEnded = false;
    bool mInviteEnabled = true;
    // A new meeting's first save runs; a cancellation asked meanwhile waits for its model.
    bool mSaving = false;
    bool mCancelPending = false;
    QStringList mFailedInvitations;
    // The invitations of the last save have been reported (or their report was given up).
    bool mInvitationsReported = false;
    struct Outcome {
        QString successTitle, successText, failureTitle, failureText;
    };
    // The saves whose invitations' report has not come, oldest first, each with the outcomes told once its own report
    // comes (the reports come in the order of the saves); the record is held meanwhile. The wait is bounded: when no
    // report came within InvitationReportTimeoutMs of the oldest one's turn, or the SIP core stops, their outcomes
    // are told as not confirmed.
    static constexpr int InvitationReportTimeoutMs = 60000;
    struct AwaitedReport {
        QList<Outcome> outcomes;
    };
    QList<AwaitedReport> mAwaitedReports;
    QTimer *mInvitationReportTimer = nullptr;
    QSharedPointer<ConferenceInfoCore> mOutcomeHold;
    // confirmed: the invitations' report came (or there were none to send); otherwise the outcome is told as not
    // confirmed.
    void tellOutcome(const Outcome &outcome, bool confirmed);
    void takeInvitationReport(const QStringList &failed);
    // Gives up waiting for every report not come: their outcomes are told as not confirmed.
    void giveUpInvitationReports();
    void releaseOutcomeHold();

    DECLARE_ABSTRACT_OBJECT
};
