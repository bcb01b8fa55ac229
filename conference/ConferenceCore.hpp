#pragma once
#include <QPointer>

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"

#include "talvio/conference.hh"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <memory>

class ConferenceModel;
class ParticipantCore;
class ParticipantDeviceCore;

// The conference a call belongs to, as the call views see it (GUI thread). Born on the SIP-core thread next to the
// conference, from which it reads its subject, address, recording, chat flag, devices and active speaker; its
// model's events reach it through one SafeConnection. The call core keeps its subject and recording flag up to date.
class ConferenceCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime startDate READ getStartDate CONSTANT)
    Q_PROPERTY(bool isChatEnabled READ isChatEnabled CONSTANT)
    // A conference a server (its focus) hosts, not one mixed on this computer.
    Q_PROPERTY(bool isHostedByServer READ isHostedByServer CONSTANT)
    // Whether the user is in the mix of a conference mixed here (out of it, the user has the conference on hold).
    Q_PROPERTY(bool isIn READ isIn NOTIFY ownDeviceStateChanged)
    Q_PROPERTY(bool isReady READ isReady WRITE setIsReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool isRecording READ isRecording WRITE setRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString subject READ getSubject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString uri MEMBER mUri NOTIFY conferenceUriChanged)
    Q_PROPERTY(bool isLocalScreenSharing READ isLocalScreenSharing WRITE setIsLocalScreenSharing NOTIFY
                       isLocalScreenSharingChanged)
    Q_PROPERTY(bool isScreenSharingEnabled READ isScreenSharingEnabled WRITE setIsScreenSharingEnabled NOTIFY
                       isScreenSharingEnabledChanged)
    Q_PROPERTY(int participantDeviceCount READ getParticipantDeviceCount NOTIFY participantDeviceCountChanged)
    Q_PROPERTY(QObject *activeSpeakerDevice READ getActiveSpeakerDeviceGui NOTIFY activeSpeakerDeviceChanged)
    Q_PROPERTY(QObject *me READ getMeGui CONSTANT)

public:
    // SIP-core thread: a core over the conference (never null), wired to its model and moved to the GUI thread.
    static QSharedPointer<ConferenceCore> create(const std::shared_ptr<talvio::Conference> &conference);
    explicit ConferenceCore(const std::shared_ptr<talvio::Conference> &conference);
    ~ConferenceCore() override;
    void setSelf(QSharedPointer<ConferenceCore> me);

    std::shared_ptr<ConferenceModel> getModel() const { return mConferenceModel; }
    QSharedPointer<ParticipantCore> getMeCore() const { return mMe; }

    QDateTime getStartDate() const { return mStartDate; }
    bool isChatEnabled() const { return mIsChatEnabled; }
    bool isHostedByServer() const { return mIsHostedByServer; }
    bool isIn() const { return mIsIn; }
    bool isReady() const { return mIsReady; }
    void setIsReady(bool ready);
    bool isRecording() const { return mIsRecording; }
    void setRecording(bool recording);
    QString getSubject() const { return mSubject; }
    void setSubject(const QString &subject);
    QString getUri() const { return mUri; }
    bool isLocalScreenSharing() const { return mIsLocalScreenSharing; }
    void setIsLocalScreenSharing(bool sharing);
    bool isScreenSharingEnabled() const { return mIsScreenSharingEnabled; }
    void setIsScreenSharingEnabled(bool enabled);
    int getParticipantDeviceCount() const { return mParticipantDeviceCount; }
    void setParticipantDeviceCount(int count);
    QSharedPointer<ParticipantDeviceCore> getActiveSpeakerDevice() const { return mActiveSpeakerDevice; }
    void setActiveSpeakerDevice(const QSharedPointer<ParticipantDeviceCore> &device);
    // A new QML-owned handle of the active speaker device on every read; null when nobody speaks.
    QObject *getActiveSpeakerDeviceGui() const;
    // A new QML-owned handle of the local participant on every read (around nothing when there is none); the
    // participant never changes, so bindings take it as constant.
    QObject *getMeGui() const;

    Q_INVOKABLE qint64 getElapsedSeconds() const { return 0; }

Q_SIGNALS:
    void isReadyChanged();
    void isLocalScreenSharingChanged();
    void isScreenSharingEnabledChanged();
    void participantDeviceCountChanged();
    void activeSpeakerDeviceChanged();
    void subjectChanged();
    void isRecordingChanged();
    void conferenceUriChanged();
    void participantAdminStatusChanged();
    void participantAdded();
    void participantRemoved();
    void participantDeviceAdded(const std::shared_ptr<talvio::ParticipantDevice> &device);
    void participantDeviceRemoved(const std::shared_ptr<const talvio::ParticipantDevice> &device);
    void conferenceStateChanged(talvio::Conference::State state);
    // The user entered or left the mix of a conference mixed here.
    void ownDeviceStateChanged();
    void lToggleScreenSharing();
    // The user's share could not start, for that reason (the user's words).
    void screenSharingRefused(const QString &reason);

private:
    QSharedPointer<SafeConnection<ConferenceCore, ConferenceModel>> mConferenceModelConnection;
    std::shared_ptr<ConferenceModel> mConferenceModel;
    QSharedPointer<ParticipantDeviceCore> mActiveSpeakerDevice;
    QSharedPointer<ParticipantCore> mMe;
    int mParticipantDeviceCount = 0;
    bool mIsReady = false;
    bool mIsRecording = false;
    bool mIsLocalScreenSharing = false;
    bool mIsScreenSharingEnabled = false;
    bool mIsChatEnabled = false;
    bool mIsHostedByServer = false;
    bool mIsIn = false;
    QString mSubject;
    QString mUri;
    QDateTime mStartDate;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of a conference; QML owns it, it shares its core.
class ConferenceGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ConferenceCore *core READ getCore CONSTANT)

public:
    // Made by QML: no conference, so `core` reads null.
    ConferenceGui();
    explicit ConferenceGui(QSharedPointer<ConferenceCore> core);
    ~ConferenceGui() override;
    ConferenceCore *getCore() const { return mCore.get(); }

private:
    QSharedPointer<ConferenceCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};

// What holds a conference (a call handle, for the conference views), without those views knowing the holder.
class ConferenceHolder {
public:
    virtual ~ConferenceHolder() = default;
    virtual QSharedPointer<ConferenceCore> getConferenceCore() const = 0;

    // Makes `list` follow `call` (a holder, or nothing): its call core's conferenceChanged() runs `slot` of the list.
    // False when the call is already the one followed; otherwise the caller follows the conference and says so.
    static bool follow(QObject *list, QObject *call, QPointer<QObject> &currentCall, QPointer<QObject> &callCore,
                       const char *slot) {
        if (!dynamic_cast<ConferenceHolder *>(call)) call = nullptr;
        if (currentCall == call) return false;
        if (callCore) QObject::disconnect(callCore, nullptr, list, nullptr);
        currentCall = call;
        // The call's own core tells when the call joins or leaves a conference.
        callCore = call ? call->property("core").value<QObject *>() : nullptr;
        if (callCore && callCore->metaObject()->indexOfSignal("conferenceChanged()") >= 0)
            QObject::connect(callCore, SIGNAL(conferenceChanged()), list, slot);
        return true;
    }
};

Q_DECLARE_METATYPE(talvio::Conference::State)
