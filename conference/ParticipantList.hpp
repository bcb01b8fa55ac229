#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>

class ConferenceCore;
class ParticipantCore;

// The participants of the conference a call belongs to (GUI thread): one ParticipantCore per participant, in the
// conference's order, then the local user; rebuilt from the SIP core whenever someone joins, leaves or changes
// rights. An invited address is listed at once as a pending row until the conference lists it; an invitation not
// answered within the time-out is withdrawn (its ringing call ended, or, in a conference a server hosts, the
// invitee taken out there) and its row taken away; an address that cannot be invited, or whom a call reaches already,
// is not invited and its row goes at once. Addresses are compared by their URI. Rows are shown to QML
// as ParticipantGui handles.
class ParticipantList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    using ListProxy::remove;
    static constexpr int InvitationTimeoutSeconds = 30;

    static QSharedPointer<ParticipantList> create();
    explicit ParticipantList(QObject *parent = nullptr);
    ~ParticipantList() override;

    QObject *getCurrentCall() const { return mCurrentCall; }
    // Follows the call's conference (any object that holds none is taken as no call); the call already followed
    // changes nothing.
    void setCurrentCall(QObject *call);
    void setConferenceCore(const QSharedPointer<ConferenceCore> &conference);
    QSharedPointer<ConferenceCore> getConferenceCore() const { return mConferenceCore; }

    // Invites the address unless it is listed: false when the list follows no conference (nothing is invited and
    // no row added). An address the SIP core cannot read is reported through invitationFailed, an invitation that the
    // conference refuses (it has ended meanwhile) through invitationRefused; neither keeps a row.
    bool addAddress(const QString &address);
    // Whether a row has that address (compared as SIP addresses, on this thread).
    bool contains(const QString &address) const;
    // Asks the conference to take the listed participant out; the row leaves when the conference says so.
    Q_INVOKABLE void remove(ParticipantCore *participant);
    void setInvitationTimeout(int seconds) { mInvitationTimeout = seconds; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void currentCallChanged();
    void lUpdateParticipants();
    void lSetParticipantAdminStatus(ParticipantCore *participant, bool status);
    void securityLevelChanged();
    void deviceSecurityLevelChanged();
    void participantsChanged();
    // The address cannot be invited (not a SIP address).
    void invitationFailed(const QString &address);
    // The conference refused to invite the address.
    void invitationRefused(const QString &address);

private Q_SLOTS:
    void followConference();

private:
    void rebuild();
    void setAdminStatus(ParticipantCore *participant, bool status);
    void onInvitationTimeout(ParticipantCore *participant);
    // An invitation that was not sent (the address cannot be invited, or a call reaches the person already): it and
    // its row go now, with no time-out to come.
    void dropInvitation(ParticipantCore *participant);

    QPointer<QObject> mCurrentCall;
    QPointer<QObject> mCallCore;
    QSharedPointer<ConferenceCore> mConferenceCore;
    QList<QMetaObject::Connection> mConferenceConnections;
    // Invitations not answered yet, until their time-out (their rows may have been replaced by a rebuild).
    QList<QSharedPointer<ParticipantCore>> mInvitations;
    // The invitees (plain addresses) the conference has listed while their invitation runs.
    QSet<QString> mListedInvitees;
    int mGeneration = 0;
    int mInvitationTimeout = InvitationTimeoutSeconds;

    DECLARE_ABSTRACT_OBJECT
};
