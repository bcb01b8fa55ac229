#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

// The devices of the current call's conference, one row per participant device, the local device first.
// The SIP core reports no participant devices yet, so a call lists none, in a conference or not.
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
    // The local device (first row), or null when the list is empty.
    QObject *getMe() const;

Q_SIGNALS:
    void currentCallChanged();

private:
    QPointer<QObject> mCurrentCall;

    DECLARE_ABSTRACT_OBJECT
};
