#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QSharedPointer>
#include <ctime>
#include <memory>

namespace talvio {
class ParticipantDevice;
}

class ParticipantDeviceModel;

// One device of a conference participant as QML sees it (GUI thread): its names and addresses, whether it is the
// user's own, and its video, paused, speaking, muted and state flags, which its model keeps current from the
// device's events on the SIP-core thread. The video surface reaches the device's video through the model.
class ParticipantDeviceCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ getDisplayName CONSTANT)
    Q_PROPERTY(QString name READ getName CONSTANT)
    Q_PROPERTY(QString address READ getAddress CONSTANT)
    Q_PROPERTY(QString uniqueAddress READ getUniqueAddress CONSTANT)
    Q_PROPERTY(int securityLevel READ getSecurityLevel NOTIFY securityLevelChanged)
    Q_PROPERTY(qint64 timeOfJoining READ getTimeOfJoining CONSTANT)
    Q_PROPERTY(bool videoEnabled READ isVideoEnabled NOTIFY videoEnabledChanged)
    Q_PROPERTY(bool isMe READ isMe CONSTANT)
    Q_PROPERTY(bool isLocal READ isLocal WRITE setIsLocal NOTIFY isLocalChanged)
    Q_PROPERTY(bool isPaused READ getPaused WRITE setPaused NOTIFY isPausedChanged)
    Q_PROPERTY(bool isSpeaking READ isSpeaking WRITE setIsSpeaking NOTIFY isSpeakingChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)
    Q_PROPERTY(TalvioEnums::ParticipantDeviceState state READ getState WRITE setState NOTIFY stateChanged)

public:
    // SIP-core thread: a core over the device (null: empty texts, no model), wired to its model and moved to the
    // GUI thread. The user's own device (a local conference lists none: the device list makes it) is marked as such
    // whatever its address.
    static QSharedPointer<ParticipantDeviceCore> create(std::shared_ptr<talvio::ParticipantDevice> device,
                                                        bool usersOwn = false);
    explicit ParticipantDeviceCore(const std::shared_ptr<talvio::ParticipantDevice> &device, QObject *parent = nullptr);
    ~ParticipantDeviceCore() override;
    void setSelf(QSharedPointer<ParticipantDeviceCore> me);

    // The model of the device (null for a core without device); the video surface reaches the device through it.
    std::shared_ptr<ParticipantDeviceModel> getModel() const { return mModel; }

    QString getDisplayName() const { return mDisplayName; }
    QString getName() const { return mName; }
    QString getAddress() const { return mAddress; }
    QString getUniqueAddress() const { return mUniqueAddress; }
    // Copied when the core is made: the SIP core has no end-to-end encryption, so it never changes.
    int getSecurityLevel() const { return mSecurityLevel; }
    qint64 getTimeOfJoining() const { return mTimeOfJoining; }
    bool isVideoEnabled() const { return mVideoEnabled; }
    void setIsVideoEnabled(bool enabled);
    // The device is the user's own (its address is the contact address of the default account).
    bool isMe() const { return mIsMe; }
    bool isLocal() const { return mIsLocal; }
    void setIsLocal(bool isLocal);
    bool getPaused() const { return mIsPaused; }
    void setPaused(bool paused);
    bool isSpeaking() const { return mIsSpeaking; }
    void setIsSpeaking(bool speaking);
    bool isMuted() const { return mIsMuted; }
    void setIsMuted(bool muted);
    TalvioEnums::ParticipantDeviceState getState() const { return mState; }
    void setState(TalvioEnums::ParticipantDeviceState state);
    // Present clears the paused flag, on hold sets it; then the state is stored.
    virtual void onStateChanged(TalvioEnums::ParticipantDeviceState state);

Q_SIGNALS:
    void securityLevelChanged();
    void videoEnabledChanged();
    void isPausedChanged();
    void isSpeakingChanged();
    void isMutedChanged();
    void isLocalChanged();
    void stateChanged();

private:
    QString mName;
    QString mDisplayName;
    QString mUniqueAddress;
    QString mAddress;
    bool mIsMe = false;
    bool mIsLocal = false;
    bool mVideoEnabled = false;
    bool mIsMuted = false;
    bool mIsPaused = false;
    bool mIsSpeaking = false;
    int mSecurityLevel = 0;
    qint64 mTimeOfJoining = 0;
    TalvioEnums::ParticipantDeviceState mState = TalvioEnums::ParticipantDeviceState::Joining;
    std::shared_ptr<ParticipantDeviceModel> mModel;
    QSharedPointer<SafeConnection<ParticipantDeviceCore, ParticipantDeviceModel>> mModelConnection;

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
    QSharedPointer<ParticipantDeviceCore> getSharedCore() const { return mCore; }

private:
    QSharedPointer<ParticipantDeviceCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
