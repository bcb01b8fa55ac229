#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

class ConferenceCore;
class ParticipantCore;

// The participants of a call's conference as the participant list shows them (GUI thread), the local user
// excepted: one ParticipantCore per row, rebuilt from the SIP core whenever someone joins, leaves or changes rights.
// A call outside any conference lists nobody.
class ParticipantProxy : public ListProxy, public AbstractObject {
    Q_OBJECT
    // Any object that holds no conference (anything but a call handle) is taken as no call.
    Q_PROPERTY(QObject *call READ getCall WRITE setCall NOTIFY callChanged)
    Q_PROPERTY(bool isMeAdmin READ isMeAdmin NOTIFY callChanged)

public:
    explicit ParticipantProxy(QObject *parent = nullptr);
    ~ParticipantProxy() override;

    QObject *getCall() const { return mCall; }
    void setCall(QObject *call);
    bool isMeAdmin() const;

    // Asks the conference to bring in each address that is not listed yet. Addresses that are no SIP address, and
    // a conference that cannot invite anybody, are reported through addAddressesFailed.
    Q_INVOKABLE void addAddresses(const QStringList &addresses);
    // Gives or takes a listed participant's administrator right (a ParticipantCore row of the list).
    Q_INVOKABLE void setParticipantAdmin(QObject *participant, bool admin);
    // Ends the participant's part in the conference: its call is hung up.
    Q_INVOKABLE void removeParticipant(QObject *participant);
    // Whether a participant with this address is listed (addresses compared as SIP addresses).
    Q_INVOKABLE bool contains(const QString &address) const;

Q_SIGNALS:
    void callChanged();
    // Some addresses could not be added; the text says why.
    void addAddressesFailed(const QString &reason);

private:
    void reload();

    QPointer<QObject> mCall;
    QSharedPointer<ConferenceCore> mConference;
    QList<QMetaObject::Connection> mConferenceConnections;
    int mGeneration = 0;

    DECLARE_ABSTRACT_OBJECT
};
