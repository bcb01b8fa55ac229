#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

class CallGui;

// The devices of the current call's conference, one row per participant device, the local device first.
// A call core carries no conference yet, so a call lists no device.
class ParticipantDeviceList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ParticipantDeviceList> create();
    explicit ParticipantDeviceList(QObject *parent = nullptr);
    ~ParticipantDeviceList() override;

    CallGui *getCurrentCall() const;
    // Records another call and lists its conference's devices; the call already held changes nothing.
    void setCurrentCall(CallGui *call);
    // The local device (first row), or null when the list is empty.
    QObject *getMe() const;

Q_SIGNALS:
    void currentCallChanged();

private:
    QPointer<CallGui> mCurrentCall;

    DECLARE_ABSTRACT_OBJECT
};
