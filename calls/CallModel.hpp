#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/call.hh"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

namespace talvio {
class Address;
class AudioDevice;
class CallParams;
class CallStats;
class Conference;
class Core;
class Headers;
class InfoMessage;
class VideoSourceDescriptor;
} // namespace talvio

// Answer and end requests already handed to the SIP core for one call. Every model of the same call shares one,
// so that a call is answered or ended at most once, whoever asks.
struct CallControlState {
    bool acceptRequested = false;
    bool endRequested = false;
};

// SIP-core-thread side of one call: holds the talvio::Call (the Listener base's monitored object), carries out every
// call-control request, turns the call's callbacks into signals and samples its duration, quality and microphone
// level.
class CallModel : public Listener<talvio::Call, talvio::CallListener>,
                  public talvio::CallListener,
                  public AbstractObject {
    Q_OBJECT
public:
    explicit CallModel(const std::shared_ptr<talvio::Call> &call, QObject *parent = nullptr);
    ~CallModel() override;

    // The guard shared by every model of the call (SIP-core thread only). Entries of calls that no longer exist are
    // swept at each lookup.
    static std::shared_ptr<CallControlState> getCallControlState(const std::shared_ptr<talvio::Call> &call);
    // The microphone level (0 to 1) of a record volume in dB.
    static float microphoneLevel(float recordVolume);
    // Video of new call parameters: negotiable when the video setting is on; sent and received when asked for or
    // while the screen is shared, received only otherwise.
    static void applyLocalVideo(const std::shared_ptr<talvio::CallParams> &params, bool enabled);
    // The text shown for a call that failed or ended with the reason; empty when the reason needs none.
    static QString errorText(talvio::Reason reason);
    // Why a transfer failed, in words with its SIP status ("Transfer failed: the number was not found (404).").
    static QString transferFailureText(const talvio::ErrorInfo &error);

    // Control (SIP-core thread).
    // Answers the ringing call; every other call is held first (the user leaves a conference mixed here).
    bool accept(bool withVideo);
    // Answers a ringing call that no window has asked for (a command), as accept does, without video.
    static bool acceptCall(const std::shared_ptr<talvio::Call> &call);
    void decline();
    void terminate();
    // End call as the user means it: this call, or, for a call of a conference mixed here, the whole conference
    // (every party's call and the user's own sound). A conference a server hosts is left by ending this call.
    void hangUp();
    // Each of these says with requestRefused when the SIP core refuses it at once.
    void setPaused(bool paused);
    // A blind transfer to the destination as the user typed or chose it.
    void transferTo(const QString &destination);
    // The other call's party is asked to take this call over; a null call is one that has ended.
    void transferToAnother(const std::shared_ptr<talvio::Call> &call);
    void sendDtmf(const QString &key);
    void enableVideo(bool enable);
    void setCameraEnabled(bool enabled);
    void setLocalVideoEnabled(bool enabled);
    void changeConferenceVideoLayout(TalvioEnums::ConferenceLayout layout);
    void updateConferenceVideoLayout();
    void setConference(const std::shared_ptr<talvio::Conference> &conference);
    void setMicrophoneMuted(bool muted);
    void setSpeakerMuted(bool muted);
    void setInputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device);
    void startRecording();
    void stopRecording();
    void setRecordFile(const std::string &path);
    void checkAuthenticationToken(const QString &token);
    void skipZrtpAuthentication();
    void terminateAllCalls();
    void setVideoSource(const std::shared_ptr<talvio::VideoSourceDescriptor> &descriptor);

    // Readings (SIP-core thread).
    std::shared_ptr<const talvio::Address> getRemoteAddress() const;
    std::shared_ptr<talvio::Conference> getConference() const;
    std::string getRecordFile() const;
    bool getAuthenticationTokenVerified() const;
    std::string getLocalAuthenticationToken() const;
    QStringList getRemoteAuthenticationTokens() const;
    bool getZrtpCacheMismatchFlag() const;
    bool getVideoEnabled() const;
    TalvioEnums::ConferenceLayout getConferenceVideoLayout() const;
    float getMicrophoneVolume() const;
    std::shared_ptr<const talvio::CallStats> getAudioStats() const;
    std::shared_ptr<const talvio::CallStats> getVideoStats() const;
    std::shared_ptr<const talvio::CallStats> getTextStats() const;
    std::shared_ptr<CallControlState> getControlState() const { return mControlState; }
    bool isDurationTimerActive() const { return mDurationTimer.isActive(); }
    bool isMicrophoneLevelTimerActive() const { return mMicrophoneLevelTimer.isActive(); }

    // talvio::CallListener
    void onDtmfReceived(const std::shared_ptr<talvio::Call> &call, int dtmf) override;
    void onGoclearAckSent(const std::shared_ptr<talvio::Call> &call) override;
    void onEncryptionChanged(const std::shared_ptr<talvio::Call> &call, bool on,
                             const std::string &authenticationToken) override;
    void onAuthenticationTokenVerified(const std::shared_ptr<talvio::Call> &call, bool verified) override;
    void onSendMasterKeyChanged(const std::shared_ptr<talvio::Call> &call, const std::string &sendMasterKey) override;
    void onReceiveMasterKeyChanged(const std::shared_ptr<talvio::Call> &call,
                                   const std::string &receiveMasterKey) override;
    void onInfoMessageReceived(const std::shared_ptr<talvio::Call> &call,
                               const std::shared_ptr<const talvio::InfoMessage> &message) override;
    void onStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state,
                        const std::string &message) override;
    void onStatsUpdated(const std::shared_ptr<talvio::Call> &call,
                        const std::shared_ptr<const talvio::CallStats> &stats) override;
    void onTransferStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state) override;
    void onAckProcessing(const std::shared_ptr<talvio::Call> &call, const std::shared_ptr<talvio::Headers> &ack,
                         bool isReceived) override;
    void onTmmbrReceived(const std::shared_ptr<talvio::Call> &call, int streamIndex, int tmmbr) override;
    void onSnapshotTaken(const std::shared_ptr<talvio::Call> &call, const std::string &filePath) override;
    void onNextVideoFrameDecoded(const std::shared_ptr<talvio::Call> &call) override;
    void onCameraNotWorking(const std::shared_ptr<talvio::Call> &call, const std::string &cameraName) override;
    void onScreenSharingEnded(const std::shared_ptr<talvio::Call> &call, const std::string &reason) override;
    void onVideoDisplayErrorOccurred(const std::shared_ptr<talvio::Call> &call, int errorCode) override;
    void onAudioDeviceChanged(const std::shared_ptr<talvio::Call> &call,
                              const std::shared_ptr<talvio::AudioDevice> &device) override;
    void onRemoteRecording(const std::shared_ptr<talvio::Call> &call, bool recording) override;
    void onRemoteAudioChanged(const std::shared_ptr<talvio::Call> &call, bool arriving) override;
    // Headset buttons of the call (the SIP core reads the headsets while the application follows them).
    void onHeadsetAnswerCallRequested(const std::shared_ptr<talvio::Call> &call) override;
    void onHeadsetEndCallRequested(const std::shared_ptr<talvio::Call> &call) override;
    void onHeadsetHoldCallRequested(const std::shared_ptr<talvio::Call> &call) override;
    void onHeadsetMicrophoneMuteToggled(const std::shared_ptr<talvio::Call> &call, bool mute) override;
    void onHeadsetRejectCallRequested(const std::shared_ptr<talvio::Call> &call) override;
    void onHeadsetResumeCallRequested(const std::shared_ptr<talvio::Call> &call) override;

    virtual void onStatusChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::Status status);
    virtual void onDirChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::Dir dir);

    void updateErrorMessage(talvio::Reason reason);
    // The user's text for a hold, resume or change of ours that the SIP core gave up (the state's message says so), or
    // an empty text.
    static QString updateRefusal(talvio::Call::State state, const std::string &message);

signals:
    void microphoneMutedChanged(bool isMuted);
    void speakerMutedChanged(bool isMuted);
    void durationChanged(int duration);
    void qualityUpdated(float quality);
    void microphoneVolumeChanged(float volume);
    void pausedChanged(bool paused);
    void remoteVideoEnabledChanged(bool remoteVideoEnabled);
    void cameraEnabledChanged(bool enabled);
    void localVideoEnabledChanged(bool enabled);
    void recordingChanged(const std::shared_ptr<talvio::Call> &call, bool recording);
    // Recording was asked for and did not start (the text says why).
    void recordingRefused(const QString &reason);
    void speakerVolumeGainChanged(float volume);
    void microphoneVolumeGainChanged(float volume);
    void inputAudioDeviceChanged(const std::string &id);
    void outputAudioDeviceChanged(const std::string &id);
    void conferenceChanged(const std::shared_ptr<talvio::Conference> &conference);
    void conferenceVideoLayoutChanged(TalvioEnums::ConferenceLayout layout);
    // A layout was asked for a call whose conference this machine does not show (the text says why).
    void conferenceVideoLayoutRefused(const QString &reason);
    // A hold, resume or change of the call that the user asked for failed for good, the call going on as it was (the
    // text says which, with the peer's answer).
    void updateRefused(const QString &reason);
    // A hold, resume, transfer or tone that the user asked for was refused by the SIP core before it started (the
    // call ended meanwhile, or is not connected): nothing was sent (the text says what and why; ended, the call had
    // ended in the SIP core, which the windows may learn after this).
    void requestRefused(const QString &reason, bool ended);
    // A key of a keypad whose tone was sent, or was not (requestRefused tells why): the keypad that asked and shows
    // it keeps it, or takes it back.
    void dtmfSent(const QString &key);
    void dtmfRefused(const QString &key);
    void videoDescriptorChanged();
    // The call's video source became a shared screen or window (true), or the camera again (false).
    void screenSharingChanged(bool sharing);
    // The desktop ended the stream that the call shared (after screenSharingChanged(false)).
    void screenSharingEndedByDesktop();
    // A screen or window the user asked to share was refused or could not be opened (the call keeps what it sent).
    void screenSharingRefused(const QString &reason);
    void errorMessageChanged(const QString &error);
    void dtmfReceived(const std::shared_ptr<talvio::Call> &call, int dtmf);
    void goclearAckSent(const std::shared_ptr<talvio::Call> &call);
    void encryptionChanged(const std::shared_ptr<talvio::Call> &call, bool on, const std::string &authenticationToken);
    // The sound's SRTP master keys: secrets, neither logged nor shown.
    void sendMasterKeyChanged(const std::shared_ptr<talvio::Call> &call, const std::string &sendMasterKey);
    void receiveMasterKeyChanged(const std::shared_ptr<talvio::Call> &call, const std::string &receiveMasterKey);
    void infoMessageReceived(const std::shared_ptr<talvio::Call> &call,
                             const std::shared_ptr<const talvio::InfoMessage> &message);
    void stateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state, const std::string &message);
    void statusChanged(talvio::Call::Status status);
    void dirChanged(talvio::Call::Dir dir);
    void statsUpdated(const std::shared_ptr<talvio::Call> &call, const std::shared_ptr<const talvio::CallStats> &stats);
    void transferStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state);
    void ackProcessing(const std::shared_ptr<talvio::Call> &call, const std::shared_ptr<talvio::Headers> &ack,
                       bool isReceived);
    void tmmbrReceived(const std::shared_ptr<talvio::Call> &call, int streamIndex, int tmmbr);
    void snapshotTaken(const std::shared_ptr<talvio::Call> &call, const std::string &filePath);
    void nextVideoFrameDecoded(const std::shared_ptr<talvio::Call> &call);
    void cameraNotWorking(const std::shared_ptr<talvio::Call> &call, const std::string &cameraName);
    void videoDisplayErrorOccurred(const std::shared_ptr<talvio::Call> &call, int errorCode);
    void audioDeviceChanged(const std::shared_ptr<talvio::Call> &call,
                            const std::shared_ptr<talvio::AudioDevice> &audioDevice);
    void remoteRecording(const std::shared_ptr<talvio::Call> &call, bool recording);
    void remoteAudioChanged(bool arriving);
    void authenticationTokenVerified(const std::shared_ptr<talvio::Call> &call, bool verified);
    // The SIP core refused to check the code picked: nothing was checked.
    void authenticationTokenCheckRefused(const std::shared_ptr<talvio::Call> &call);
    void headsetAnswerCallRequested();
    void headsetEndCallRequested();
    void headsetHoldCallRequested();
    void headsetMicrophoneMuteToggled(bool mute);
    void headsetRejectCallRequested();
    void headsetResumeCallRequested();

private:
    // Holds every call but this one, for this one is answered.
    void holdOtherCalls(talvio::Core &core);
    // Parameters prepared from the call's current ones; null without a core or a call.
    std::shared_ptr<talvio::CallParams> newCallParams() const;
    bool isRinging() const;
    // Whether the call's sound is being recorded now.
    bool isRecording() const;
    // Takes the conference the call belongs to now, when it is another one than the model knows.
    void followConference();
    // A request refused at once: logged, and told with requestRefused.
    void refuseRequest(const QString &reason);

    std::shared_ptr<CallControlState> mControlState;
    QTimer mDurationTimer;
    bool mScreenSharing = false; // what the call sends is a shared screen or window
    QTimer mMicrophoneLevelTimer;
    std::shared_ptr<talvio::Conference> mConference;
    std::optional<TalvioEnums::ConferenceLayout> mConferenceVideoLayout;
    // The layout the user chose for the call's local conference; none until a choice.
    std::optional<TalvioEnums::ConferenceLayout> mChosenConferenceLayout;
    // A layout asked while the call could not take it yet (it was still updating), applied once its streams run.
    std::optional<TalvioEnums::ConferenceLayout> mPendingConferenceLayout;

    DECLARE_ABSTRACT_OBJECT
};
