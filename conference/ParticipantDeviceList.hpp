#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSharedPointer>

class ConferenceCore;

// The devices of the current call's conference as the call views show them: the user's own device first (the SIP
// core's local conference lists only the devices of its member calls, so the list makes it; a conference a server
// hosts lists the user's device too, and that listed one is skipped), then one row per other participant device of
// the conference, in its order. The list follows the call's conference and is read again whenever a device comes or
// goes or the conference changes state: rows of devices still there stay as they are (their surfaces keep their
// pictures), rows of devices gone leave and new devices get rows; a read that a later one overtakes is dropped.
// Rows are shown to QML as ParticipantDeviceGui handles.
class ParticipantDeviceList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ParticipantDeviceList> create();
    explicit ParticipantDeviceList(QObject *parent = nullptr);
    ~ParticipantDeviceList() override;

    QObject *getCurrentCall() const;
    // Records another call (an object that holds a conference, or none) and lists its conference's devices; the
    // call already held changes nothing.
    void setCurrentCall(QObject *call);
    // A new handle of the user's own device, or null when the conference lists none.
    QObject *getMe() const;
    QSharedPointer<ConferenceCore> getConferenceCore() const { return mConference; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void currentCallChanged();

private Q_SLOTS:
    // The call's conference, read again (it may have joined one or left it).
    void followConference();

private:
    void setConferenceCore(const QSharedPointer<ConferenceCore> &conference);
    void reload();
    // Brings the rows to the new order, removing and inserting only what differs.
    void mergeRows(const QList<QSharedPointer<QObject>> &rows);

    QPointer<QObject> mCurrentCall;
    QPointer<QObject> mCallCore;
    QSharedPointer<ConferenceCore> mConference;
    QList<QMetaObject::Connection> mConferenceConnections;
    int mGeneration = 0;

    DECLARE_ABSTRACT_OBJECT
};
