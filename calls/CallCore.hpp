#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CallGui;
class CallModel;
class VideoSourceDescriptorCore;
class ConferenceCore;
class ConferenceGui;
class MagicSearchModel;
namespace talvio {
class Call;
class CallStats;
} // namespace talvio

// ZRTP algorithms in use in a call.
struct ZrtpStats {
    Q_GADGET
    Q_PROPERTY(bool isPostQuantum MEMBER isPostQuantum)
    Q_PROPERTY(QString cipherAlgo MEMBER cipherAlgo)
    Q_PROPERTY(QString keyAgreementAlgo MEMBER keyAgreementAlgo)
    Q_PROPERTY(QString hashAlgo MEMBER hashAlgo)
    Q_PROPERTY(QString authenticationAlgo MEMBER authenticationAlgo)
    Q_PROPERTY(QString sasAlgo MEMBER sasAlgo)
public:
    bool isPostQuantum = false;
    QString cipherAlgo;
    QString keyAgreementAlgo;
    QString hashAlgo;
    QString authenticationAlgo;
    QString sasAlgo;
    bool operator==(const ZrtpStats &other) const = default;
};

// Audio statistics of a call, as finished lines of text.
struct AudioStats {
    Q_GADGET
    Q_PROPERTY(QString codec MEMBER codec)
    Q_PROPERTY(QString bandwidth MEMBER bandwidth)
    Q_PROPERTY(QString lossRate MEMBER lossRate)
    Q_PROPERTY(QString jitterBufferSize MEMBER jitterBufferSize)
public:
    QString codec;
    QString bandwidth;
    QString lossRate;
    QString jitterBufferSize;
    bool operator==(const AudioStats &other) const = default;
};

// Video statistics of a call, as finished lines of text.
struct VideoStats {
    Q_GADGET
    Q_PROPERTY(QString codec MEMBER codec)
    Q_PROPERTY(QString bandwidth MEMBER bandwidth)
    Q_PROPERTY(QString resolution MEMBER resolution)
    Q_PROPERTY(QString fps MEMBER fps)
    Q_PROPERTY(QString lossRate MEMBER lossRate)
public:
    QString codec;
    QString bandwidth;
    QString resolution;
    QString fps;
    QString lossRate;
    bool operator==(const VideoStats &other) const = default;
};

// One call of the SIP core as the user interface sees it (GUI thread). Built on the SIP-core thread from a snapshot
// of the call; the user's requests leave as signals whose names begin with "l" and reach the call's model on the
// SIP-core thread; every change of the call comes back through the setters.
class CallCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("conference/ConferenceCore.hpp")
    Q_PROPERTY(TalvioEnums::CallStatus status READ getStatus NOTIFY statusChanged)
    Q_PROPERTY(TalvioEnums::CallDir dir READ getDir NOTIFY dirChanged)
    Q_PROPERTY(TalvioEnums::CallState state READ getState NOTIFY stateChanged)
    Q_PROPERTY(QString lastErrorMessage READ getLastErrorMessage NOTIFY lastErrorMessageChanged)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    Q_PROPERTY(int quality READ getQuality NOTIFY qualityChanged)
    Q_PROPERTY(bool speakerMuted READ getSpeakerMuted WRITE lSetSpeakerMuted NOTIFY speakerMutedChanged)
    Q_PROPERTY(bool microphoneMuted READ getMicrophoneMuted WRITE lSetMicrophoneMuted NOTIFY microphoneMutedChanged)
    Q_PROPERTY(bool paused READ getPaused WRITE lSetPaused NOTIFY pausedChanged)
    Q_PROPERTY(QString remoteName READ getRemoteName WRITE setRemoteName NOTIFY remoteNameChanged)
    Q_PROPERTY(QString remoteAddress READ getRemoteAddress CONSTANT)
    Q_PROPERTY(QString localAddress READ getLocalAddress CONSTANT)
    Q_PROPERTY(bool tokenVerified READ getTokenVerified WRITE setTokenVerified NOTIFY securityUpdated)
    Q_PROPERTY(bool isMismatch READ isMismatch WRITE setIsMismatch NOTIFY securityUpdated)
    // The user's check of the ZRTP code failed (the code picked is not the party's): the call stays marked, whichever
    // window shows it.
    Q_PROPERTY(bool tokenCheckFailed READ getTokenCheckFailed NOTIFY tokenCheckFailedChanged)
    Q_PROPERTY(TalvioEnums::MediaEncryption encryption READ getEncryption NOTIFY securityUpdated)
    Q_PROPERTY(TalvioEnums::ConferenceSecurityLevel conferenceSecurityLevel READ getConferenceSecurityLevel NOTIFY
                       conferenceSecurityLevelChanged)
    Q_PROPERTY(QString encryptionString READ getEncryptionString NOTIFY securityUpdated)
    Q_PROPERTY(QString localToken READ getLocalToken WRITE setLocalToken NOTIFY localTokenChanged)
    Q_PROPERTY(QStringList remoteTokens READ getRemoteTokens WRITE setRemoteTokens NOTIFY remoteTokensChanged)
    Q_PROPERTY(bool remoteVideoEnabled READ getRemoteVideoEnabled WRITE setRemoteVideoEnabled NOTIFY
                       remoteVideoEnabledChanged)
    Q_PROPERTY(bool localVideoEnabled READ getLocalVideoEnabled NOTIFY localVideoEnabledChanged)
    Q_PROPERTY(bool cameraEnabled READ getCameraEnabled WRITE lSetCameraEnabled NOTIFY cameraEnabledChanged)
    Q_PROPERTY(bool recording READ getRecording WRITE setRecording NOTIFY recordingChanged)
    Q_PROPERTY(bool remoteRecording READ getRemoteRecording WRITE setRemoteRecording NOTIFY remoteRecordingChanged)
    // Nothing has come from the other side for a few seconds while the call should receive its sound.
    Q_PROPERTY(bool remoteAudioMissing READ getRemoteAudioMissing NOTIFY remoteAudioMissingChanged)
    Q_PROPERTY(bool recordable READ getRecordable WRITE setRecordable NOTIFY recordableChanged)
    Q_PROPERTY(float microVolume READ getMicrophoneVolume WRITE setMicrophoneVolume NOTIFY microphoneVolumeChanged)
    Q_PROPERTY(TalvioEnums::CallState transferState READ getTransferState NOTIFY transferStateChanged)
    // Why the transfer failed, in words, once its state is Error ("" otherwise, and when the other side gave no
    // reason).
    Q_PROPERTY(QString transferFailure READ getTransferFailure NOTIFY transferStateChanged)
    Q_PROPERTY(ConferenceGui *conference READ getConferenceGui NOTIFY conferenceChanged)
    Q_PROPERTY(bool isConference READ isConference NOTIFY isConferenceChanged)
    Q_PROPERTY(TalvioEnums::ConferenceLayout conferenceVideoLayout READ getConferenceVideoLayout WRITE
                       lSetConferenceVideoLayout NOTIFY conferenceVideoLayoutChanged)
    Q_PROPERTY(QObject *videoSourceDescriptor READ getVideoSourceDescriptorGui WRITE lSetVideoSourceDescriptor NOTIFY
                       videoSourceDescriptorChanged)
    // The call sends a shared screen or window (its video source), not the camera.
    Q_PROPERTY(bool isScreenSharing READ isScreenSharing NOTIFY isScreenSharingChanged)
    Q_PROPERTY(ZrtpStats zrtpStats READ getZrtpStats WRITE setZrtpStats NOTIFY zrtpStatsChanged)
    Q_PROPERTY(AudioStats audioStats READ getAudioStats WRITE setAudioStats NOTIFY audioStatsChanged)
    Q_PROPERTY(VideoStats videoStats READ getVideoStats WRITE setVideoStats NOTIFY videoStatsChanged)
    Q_PROPERTY(bool isStarted READ isStarted WRITE setIsStarted NOTIFY isStartedChanged)
    Q_PROPERTY(QString callId READ getCallId CONSTANT)

public:
    // SIP-core thread: the core of a call, wired to its model (the call's listener) and moved to the GUI thread.
    // Null only for a null call.
    static QSharedPointer<CallCore> create(const std::shared_ptr<talvio::Call> &call);
    explicit CallCore(const std::shared_ptr<talvio::Call> &call);
    ~CallCore() override;
    void setSelf(QSharedPointer<CallCore> me);

    // The call's model (a SIP-core-thread object); never null.
    std::shared_ptr<CallModel> getModel() const { return mCallModel; }
    QString getCallId() const { return mCallId; }
    bool getShouldFindRemoteFriend() const { return mShouldFindRemoteFriend; }

    TalvioEnums::CallStatus getStatus() const { return mStatus; }
    void setStatus(TalvioEnums::CallStatus status);
    TalvioEnums::CallDir getDir() const { return mDir; }
    void setDir(TalvioEnums::CallDir dir);
    TalvioEnums::CallState getState() const { return mState; }
    // Over, as this core last heard: ended, released or failed.
    bool hasEnded() const {
        return mState == TalvioEnums::CallState::End || mState == TalvioEnums::CallState::Released ||
               mState == TalvioEnums::CallState::Error;
    }
    void setState(TalvioEnums::CallState state);
    QString getLastErrorMessage() const { return mLastErrorMessage; }
    void setLastErrorMessage(const QString &message);
    int getDuration() const { return mDuration; }
    void setDuration(int duration);
    int getQuality() const { return int(mQuality); }
    void setQuality(float quality);
    bool getSpeakerMuted() const { return mSpeakerMuted; }
    void setSpeakerMuted(bool muted);
    bool getMicrophoneMuted() const { return mMicrophoneMuted; }
    void setMicrophoneMuted(bool muted);
    bool getPaused() const { return mPaused; }
    void setPaused(bool paused);
    QString getRemoteName() const { return mRemoteName; }
    void setRemoteName(const QString &name);
    QString getRemoteAddress() const { return mRemoteAddress; }
    QString getRemoteUsername() const { return mRemoteUsername; }
    QString getLocalAddress() const { return mLocalAddress; }
    bool getTokenVerified() const { return mTokenVerified; }
    void setTokenVerified(bool verified);
    bool isMismatch() const { return mIsMismatch; }
    void setIsMismatch(bool mismatch);
    bool getTokenCheckFailed() const { return mTokenCheckFailed; }
    void setTokenCheckFailed(bool failed);
    TalvioEnums::MediaEncryption getEncryption() const;
    void setEncryption(TalvioEnums::MediaEncryption encryption);
    QString getEncryptionString() const;
    TalvioEnums::ConferenceSecurityLevel getConferenceSecurityLevel() const { return mConferenceSecurityLevel; }
    void setConferenceSecurityLevel(TalvioEnums::ConferenceSecurityLevel level);
    QString getLocalToken() const { return mLocalToken; }
    void setLocalToken(const QString &token);
    QStringList getRemoteTokens() const { return mRemoteTokens; }
    void setRemoteTokens(const QStringList &tokens);
    bool getRemoteVideoEnabled() const { return mRemoteVideoEnabled; }
    void setRemoteVideoEnabled(bool enabled);
    bool getLocalVideoEnabled() const { return mLocalVideoEnabled; }
    void setLocalVideoEnabled(bool enabled);
    bool getCameraEnabled() const { return mCameraEnabled; }
    void setCameraEnabled(bool enabled);
    bool getRecording() const { return mRecording; }
    void setRecording(bool recording);
    bool getRemoteRecording() const { return mRemoteRecording; }
    void setRemoteRecording(bool recording);
    bool getRemoteAudioMissing() const { return mRemoteAudioMissing; }
    void setRemoteAudioMissing(bool missing);
    bool getRecordable() const { return mRecordable; }
    void setRecordable(bool recordable);
    float getMicrophoneVolume() const { return mMicroVolume; }
    void setMicrophoneVolume(float volume);
    TalvioEnums::CallState getTransferState() const { return mTransferState; }
    // The state, and why it failed when it is Error.
    void setTransferState(TalvioEnums::CallState state, const QString &failure = QString());
    QString getTransferFailure() const { return mTransferFailure; }
    // The conference the call belongs to; null outside any conference.
    QSharedPointer<ConferenceCore> getConferenceCore() const { return mConference; }
    // A new QML-owned handle of the call's conference on every read; null outside any conference.
    ConferenceGui *getConferenceGui() const;
    void setConference(const QSharedPointer<ConferenceCore> &conference);
    bool isConference() const { return mIsConference; }
    void setIsConference(bool isConference);
    TalvioEnums::ConferenceLayout getConferenceVideoLayout() const { return mConferenceVideoLayout; }
    void setConferenceVideoLayout(TalvioEnums::ConferenceLayout layout);
    // A new QML-owned handle of the call's screen-sharing source on every read.
    QObject *getVideoSourceDescriptorGui() const;
    bool isScreenSharing() const { return mIsScreenSharing; }
    void setIsScreenSharing(bool sharing);
    // Tells the user that the desktop ended the share (the calls window's popup).
    // Tells the user that the desktop ended the share, once per share whichever of its two reports (the desktop
    // portal's, the SIP core's stream) comes first.
    void showScreenSharingEnded();
    // Tells the user, in the window of the call's notices, that the share they asked for could not start.
    void showScreenSharingRefused(const QString &reason);
    // Tells the user, in the window of the call's notices, that what they asked of the call was refused (the same
    // text once while it is fresh: keys pressed in a row on an ended call). The calls window that tells it of its
    // call that ended meanwhile (callEnded: ended in the SIP core, which this core may learn later) stays for it to be
    // read.
    void showRefusal(const QString &reason, bool callEnded);
    ZrtpStats getZrtpStats() const { return mZrtpStats; }
    void setZrtpStats(const ZrtpStats &stats);
    AudioStats getAudioStats() const { return mAudioStats; }
    void setAudioStats(const AudioStats &stats);
    VideoStats getVideoStats() const { return mVideoStats; }
    void setVideoStats(const VideoStats &stats);
    bool isStarted() const { return mIsStarted; }
    void setIsStarted(bool started);

    // Statistics lines of a stream report (SIP-core thread).
    // A rate of the statistics (loss in percent, frames per second) as shown: to one decimal, without a trailing
    // ".0" (10.0137 reads 10, 1.54 reads 1.5).
    static QString statisticText(double value);
    // A picture size as shown: its usual name in capitals and its pixels ("VGA (640×480)", "720p (1280×720)"), the
    // pixels alone for a size without a name; empty for none.
    static QString videoSizeText(int width, int height, const QString &name);
    static AudioStats makeAudioStats(const std::shared_ptr<talvio::Call> &call);
    static VideoStats makeVideoStats(const std::shared_ptr<talvio::Call> &call);

    // Looks the remote party's name up once in the remote contact directories (SIP-core thread).
    void findRemoteFriend(QSharedPointer<CallCore> me);
    void startRemoteSearch(QSharedPointer<CallCore> me, int sources, const QString &filter);

signals:
    void isStartedChanged();
    void statusChanged(TalvioEnums::CallStatus status);
    void stateChanged(TalvioEnums::CallState state);
    void dirChanged(TalvioEnums::CallDir dir);
    void lastErrorMessageChanged();
    void durationChanged(int duration);
    void qualityChanged(float quality);
    void speakerMutedChanged();
    void microphoneMutedChanged();
    void pausedChanged();
    void transferStateChanged();
    void securityUpdated();
    void conferenceSecurityLevelChanged();
    void tokenVerified();
    void tokenCheckFailedChanged();
    // The SIP core checked nothing of the code picked (the call has no agreed ZRTP keys to check it against).
    void tokenCheckRefused();
    void localTokenChanged();
    void remoteTokensChanged();
    void remoteVideoEnabledChanged(bool remoteVideoEnabled);
    void localVideoEnabledChanged();
    void cameraEnabledChanged();
    void recordingChanged();
    // Recording was asked for and did not start (the text says why, for the user).
    void recordingRefused(const QString &reason);
    // A keypad's key whose tone was sent, or was not (a notice says why): the keypad that asked keeps it shown, or
    // takes it back.
    void dtmfSent(const QString &key);
    void dtmfRefused(const QString &key);
    void remoteRecordingChanged();
    void remoteAudioMissingChanged();
    void recordableChanged();
    void microphoneVolumeChanged();
    void conferenceChanged();
    void isConferenceChanged();
    void conferenceVideoLayoutChanged();
    void videoSourceDescriptorChanged();
    void isScreenSharingChanged();
    void zrtpStatsChanged();
    void audioStatsChanged();
    void videoStatsChanged();
    void remoteNameChanged();

    // Requests, carried out by the call's model on the SIP-core thread.
    void lAccept(bool withVideo);
    void lDecline();
    void lTerminate();
    // The call, or the whole conference mixed here that it belongs to (CallModel::hangUp).
    void lHangUp();
    void lTerminateAllCalls();
    void lSetSpeakerMuted(bool muted);
    void lSetMicrophoneMuted(bool isMuted);
    void lSetCameraEnabled(bool enabled);
    void lSetVideoEnabled(bool enabled);
    void lSetPaused(bool paused);
    void lTransferCall(QString address);
    void lTransferCallToAnother(QString uri);
    void lStartRecording();
    void lStopRecording();
    void lCheckAuthenticationTokenSelected(QString token);
    void lSkipZrtpAuthentication();
    void lSetInputAudioDevice(QString id);
    void lSetOutputAudioDevice(QString id);
    void lSetConferenceVideoLayout(TalvioEnums::ConferenceLayout layout);
    void lSetVideoSourceDescriptor(QObject *gui);
    void lSendDtmf(QString dtmf);

private:
    void connectRequests();
    // The model's notifications, by what they change.
    void connectMediaEvents();
    void connectRecordingEvents();
    void connectConferenceEvents();
    void connectStateEvents();
    void connectSecurityEvents();
    void connectHeadsetEvents();
    // Posts work for this core to the GUI thread; dropped once either end is gone.
    void toCore(std::function<void()> work);
    // Shows that a recording ended and where it was saved.
    void showRecordingEnded(const QString &recordFile) const;
    // Whether this call is the current call of the application's call list.
    bool isCurrentCall() const;

    bool mIsStarted = false;
    std::shared_ptr<CallModel> mCallModel;
    TalvioEnums::CallStatus mStatus = TalvioEnums::CallStatus::Success;
    TalvioEnums::CallState mState = TalvioEnums::CallState::Idle;
    TalvioEnums::CallState mTransferState = TalvioEnums::CallState::Idle;
    QString mTransferFailure;
    TalvioEnums::CallDir mDir = TalvioEnums::CallDir::Outgoing;
    TalvioEnums::ConferenceLayout mConferenceVideoLayout = TalvioEnums::ConferenceLayout::ActiveSpeaker;
    TalvioEnums::MediaEncryption mEncryption = TalvioEnums::MediaEncryption::None;
    TalvioEnums::ConferenceSecurityLevel mConferenceSecurityLevel = TalvioEnums::ConferenceSecurityLevel::None;
    QString mLastErrorMessage;
    QString mRemoteName;
    QString mRemoteUsername;
    QString mRemoteAddress;
    QString mLocalAddress;
    QString mCallId;
    bool mTokenVerified = false;
    bool mIsMismatch = false;
    bool mTokenCheckFailed = false;
    int mDuration = 0;
    float mQuality = 0;
    bool mSpeakerMuted = false;
    bool mMicrophoneMuted = false;
    bool mLocalVideoEnabled = false;
    bool mCameraEnabled = false;
    bool mPaused = false;
    bool mRemoteVideoEnabled = false;
    bool mRecording = false;
    bool mRemoteRecording = false;
    bool mRemoteAudioMissing = false;
    bool mRecordable = false;
    bool mIsConference = false;
    QSharedPointer<ConferenceCore> mConference;
    // What the call shares of the local screen (made with the call from what it already shares, if anything).
    QSharedPointer<VideoSourceDescriptorCore> mVideoSourceDescriptor;
    bool mIsScreenSharing = false;
    bool mScreenSharingEndTold = false;
    QString mLastRefusal;
    QElapsedTimer mLastRefusalTime;
    QMetaObject::Connection mConferenceSharingConnection;
    QMetaObject::Connection mConferenceSharingRefusedConnection;
    QString mLocalToken;
    QStringList mRemoteTokens;
    float mMicroVolume = 0;
    QSharedPointer<SafeConnection<CallCore, CallModel>> mCallModelConnection;
    ZrtpStats mZrtpStats;
    AudioStats mAudioStats;
    VideoStats mVideoStats;
    bool mShouldFindRemoteFriend = false;
    // The directory searches for the remote party's name (one, or one per directory), and whether one named it.
    struct RemoteSearch {
        std::shared_ptr<MagicSearchModel> model;
        QSharedPointer<SafeConnection<CallCore, MagicSearchModel>> connection;
    };
    std::vector<RemoteSearch> mRemoteSearches;
    bool mRemoteNamed = false;
    // The call's shared handle while one of its holders keeps it (CallGui::of).
    QWeakPointer<CallGui> mGui;
    friend class CallGui;

    DECLARE_ABSTRACT_OBJECT
};

Q_DECLARE_METATYPE(ZrtpStats)
Q_DECLARE_METATYPE(AudioStats)
Q_DECLARE_METATYPE(VideoStats)
