#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QSharedPointer>
#include <memory>

namespace talvio {
class ParticipantDevice;
}

// One device of a conference participant as QML sees it (GUI thread), as it was when the core was made: its
// address, its state, whether it is paused and whether it is a device of one of the user's own accounts (the video
// surface shows such a device from the local preview). A local conference mutes nobody but the local user, a
// device's speaking shows through the conference's active speaker, and its video is not shown in the tiles yet, so
// these read false.
class ParticipantDeviceCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ getDisplayName CONSTANT)
    Q_PROPERTY(QString address READ getAddress CONSTANT)
    Q_PROPERTY(bool videoEnabled READ isVideoEnabled CONSTANT)
    Q_PROPERTY(bool isLocal READ isLocal WRITE setIsLocal NOTIFY isLocalChanged)
    Q_PROPERTY(bool isMe READ isMe CONSTANT)
    Q_PROPERTY(bool isMuted READ isMuted CONSTANT)
    Q_PROPERTY(bool isPaused READ isPaused CONSTANT)
    Q_PROPERTY(bool isSpeaking READ isSpeaking CONSTANT)
    Q_PROPERTY(TalvioEnums::ParticipantDeviceState state READ getState CONSTANT)

public:
    // SIP-core thread: a core over the device (null: empty texts), moved to the GUI thread. The user's own device
    // (a local conference lists none: the device list makes it) is marked as such whatever its address.
    static QSharedPointer<ParticipantDeviceCore> create(const std::shared_ptr<talvio::ParticipantDevice> &device,
                                                        bool usersOwn = false);
    explicit ParticipantDeviceCore(const std::shared_ptr<talvio::ParticipantDevice> &device);
    ~ParticipantDeviceCore() override;

    QString getDisplayName() const { return mDisplayName; }
    QString getAddress() const { return mAddress; }
    bool isVideoEnabled() const { return false; }
    bool isLocal() const { return mIsLocal; }
    // The device is the user's own (its address is the contact address of the default account).
    bool isMe() const { return mIsMe; }
    void setIsLocal(bool isLocal);
    bool isMuted() const { return false; }
    bool isPaused() const { return mIsPaused; }
    bool isSpeaking() const { return false; }
    TalvioEnums::ParticipantDeviceState getState() const { return mState; }

Q_SIGNALS:
    void isLocalChanged();

private:
    QString mDisplayName;
    QString mAddress;
    bool mIsPaused = false;
    bool mIsLocal = false;
    bool mIsMe = false;
    TalvioEnums::ParticipantDeviceState mState = TalvioEnums::ParticipantDeviceState::Joining;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of one participant device; QML owns it, it shares its core.
class ParticipantDeviceGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ParticipantDeviceCore *core READ getCore CONSTANT)

public:
    explicit ParticipantDeviceGui(QSharedPointer<ParticipantDeviceCore> core);
    ~ParticipantDeviceGui() override;
    ParticipantDeviceCore *getCore() const { return mCore.get(); }

private:
    QSharedPointer<ParticipantDeviceCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
