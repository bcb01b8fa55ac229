#pragma once

#include "talvio/enums.hh"
#include "talvio/types.hh"
#include "talvio/video_source_descriptor.hh"

#include <list>
#include <memory>
#include <string>

namespace talvio {

class CallListener;

/// A call of a Core (Core::inviteAddressWithParams, or an incoming INVITE). State changes are reported to the call's
/// listeners and to CoreListener::onCallStateChanged on the thread that iterates the core, from inside iterate.
class Call : public std::enable_shared_from_this<Call> {
public:
    enum class State {
        Idle = 0,
        IncomingReceived = 1,
        PushIncomingReceived = 2,
        OutgoingInit = 3,
        OutgoingProgress = 4,
        OutgoingRinging = 5,
        OutgoingEarlyMedia = 6,
        Connected = 7,
        StreamsRunning = 8,
        Pausing = 9,
        Paused = 10,
        Resuming = 11,
        Referred = 12,
        Error = 13,
        End = 14,
        PausedByRemote = 15,
        UpdatedByRemote = 16,
        IncomingEarlyMedia = 17,
        Updating = 18,
        Released = 19,
        EarlyUpdatedByRemote = 20,
        EarlyUpdating = 21
    };
    enum class Status {
        Success = 0,
        Aborted = 1,
        Missed = 2,
        Declined = 3,
        EarlyAborted = 4,
        AcceptedElsewhere = 5,
        DeclinedElsewhere = 6
    };
    enum class Dir { Outgoing = 0, Incoming = 1 };

    class Private;
    explicit Call(std::unique_ptr<Private> d);
    ~Call();
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    std::shared_ptr<Core> getCore() const;
    State getState() const;
    Dir getDir() const;
    /// The other party (callee of an outgoing call, caller of an incoming one).
    std::shared_ptr<const Address> getRemoteAddress() const;
    std::shared_ptr<const Address> getToAddress() const;
    std::shared_ptr<CallLog> getCallLog() const;
    /// Seconds since the call was connected (0 before).
    int getDuration() const;
    Reason getReason() const;
    /// What the application asked for.
    std::shared_ptr<const CallParams> getParams() const;
    /// What was negotiated (audio codec in use, the media encryption in force); the asked parameters before that,
    /// without media encryption.
    std::shared_ptr<const CallParams> getCurrentParams() const;
    /// What the other party offered or answered; null before its SDP arrived.
    std::shared_ptr<const CallParams> getRemoteParams() const;
    /// The local conference the call takes part in; null outside one.
    std::shared_ptr<Conference> getConference() const;
    /// State of the transfer this call asked of its party (transferTo, transferToAnother): Idle before any, then
    /// OutgoingInit, OutgoingProgress, OutgoingRinging, Connected when the party reached the target, or Error.
    State getTransferState() const;
    /// The call this one was placed for: the call whose party asked us to call (a REFER); null otherwise.
    std::shared_ptr<Call> getTransfererCall() const;
    std::shared_ptr<const CallStats> getAudioStats() const;
    /// Statistics of the video stream (packets, bandwidths, loss, jitter, round trip, codec); null while the call has
    /// never carried video.
    std::shared_ptr<const CallStats> getVideoStats() const;
    /// The statistics of a stream: 0 audio, 1 video (CallStats::Type); null for a stream the call does not have.
    std::shared_ptr<const CallStats> getStats(int type) const;
    float getCurrentQuality() const;

    /// Answers an incoming call (200 OK with the SDP answer). Returns 0, or -1 when the call is not ringing here.
    int accept();
    int acceptWithParams(const std::shared_ptr<const CallParams> &params);
    /// Refuses an incoming call: 603 Decline for Reason::Declined (486 Busy Here for Busy, 480 for
    /// TemporarilyUnavailable, 404 NotFound, 403 Forbidden, 600 DoNotDisturb). Returns 0 or -1.
    int decline(Reason reason);
    /// Ends the call: CANCEL before an answer, BYE once connected, a decline when it rings here. Returns 0 or -1.
    int terminate();
    /// Ends the call as terminate does, saying why: a ringing incoming call is refused with the record's SIP status
    /// (300-699; else the status of its reason, as decline gives) and phrase; every ending carries the Reason header
    /// of the record (RFC 3326) and its warning text in a Warning header. The call's reason becomes the record's.
    /// Returns 0, or -1 when the call has ended or the record is null.
    int terminateWithErrorInfo(const std::shared_ptr<const ErrorInfo> &errorInfo);
    /// Puts the call on hold (re-INVITE with a send-only offer) / takes it off hold.
    int pause();
    int resume();
    /// Blind transfer: asks the party (REFER) to call the address. Progress arrives as transfer states; once the
    /// party reached the target this call ends. A call that rings here is redirected instead (302 with the address as
    /// Contact) and ends at once, logged as missed. Returns 0, or -1 when the call is neither connected nor ringing
    /// here or the address is missing.
    int transferTo(const std::shared_ptr<const Address> &address);
    /// Attended transfer: asks this call's party to call the destination call's party, replacing the destination
    /// call (REFER with Replaces). Returns 0, or -1 when either call is not connected.
    int transferToAnother(const std::shared_ptr<Call> &destination);
    /// Sends a new offer with the parameters (a re-INVITE); the call goes Updating, then back to StreamsRunning
    /// whether the party takes it or refuses it. Returns 0, or -1 when the call is not running.
    int update(const std::shared_ptr<const CallParams> &params);
    /// Sends a DTMF digit (0-9, *, #, A-D) as a SIP INFO (application/dtmf-relay). Returns 0 or -1.
    int sendDtmf(char dtmf);

    void setMicrophoneMuted(bool muted);
    bool getMicrophoneMuted() const;
    void setSpeakerMuted(bool muted);
    bool getSpeakerMuted() const;
    /// Linear gains of the call's capture and playback (1.0 unchanged; negative values refused), applied to what
    /// is sent and what is played (core_media_settings.cc).
    void setMicrophoneVolumeGain(float gain);
    float getMicrophoneVolumeGain() const;
    void setSpeakerVolumeGain(float gain);
    float getSpeakerVolumeGain() const;
    /// The sound devices of this call: its own once set, else the core's current ones. Setting one moves the running
    /// call's sound to it at once; a device the core does not list, or without the capability, is refused.
    std::shared_ptr<AudioDevice> getInputAudioDevice() const;
    std::shared_ptr<AudioDevice> getOutputAudioDevice() const;
    void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device);
    /// Level of the captured sound in dBFS (the last 20 ms sent); -120.0 for silence or before the media runs.
    float getRecordVolume() const;
    /// Records both directions of the running call, mixed, into the parameters' record file (Matroska audio for a
    /// ".mkv" or ".mka" name, WAV otherwise). Returns 0, or -1 without a file or a running call.
    int startRecording();
    int stopRecording();

    /// ZRTP (asked with MediaEncryption::Zrtp, or offered by the peer): the half of the short authentication
    /// string this side reads out to the peer; "" until the keys are agreed, and without ZRTP.
    std::string getLocalAuthenticationToken() const;
    /// The half the peer reads out, among three others of the same form, in random order (empty until the keys are
    /// agreed): the user picks the one the peer reads.
    std::list<std::string> getRemoteAuthenticationTokens() const;
    /// The user's pick: the peer's half marks the peer verified (kept in the ZRTP cache for later calls), any other
    /// text (" " when none matched) marks it not verified. CallListener::onAuthenticationTokenVerified tells the
    /// outcome. Refused (false, nothing checked and nothing told) without ZRTP, before the keys are agreed and while
    /// video with SDES keys runs.
    bool checkAuthenticationTokenSelected(const std::string &token);
    /// Whether both sides' caches say the short authentication string was verified with the peer (or the user just
    /// verified it), and the peer had the secret we kept with it.
    bool getAuthenticationTokenVerified() const;
    /// The user leaves the check for later: nothing is stored, the call stays unverified.
    void skipZrtpAuthentication();
    /// Whether we kept a secret with the peer that it does not have: a device set up anew, or someone in between.
    /// The peer is unverified until the user checks the string again.
    bool getZrtpCacheMismatchFlag() const;
    /// What the call sends as video: a camera of Core::getVideoDevicesList, a picture file, or a screen or window
    /// of the X11 session (VideoSourceDescriptor); null or an empty descriptor: the core's video device
    /// (Core::setVideoDevice). The source is opened at once: 0, or -1 (the reason logged, nothing changed) when it
    /// cannot be (an unknown camera, an unreadable picture, no X11 display, a Wayland session, a window that does
    /// not exist). A shared screen is sent even with the camera off (the parameters' screen sharing is turned on);
    /// a call that sends no video yet offers it again (re-INVITE) to send it.
    int setVideoSource(const std::shared_ptr<const VideoSourceDescriptor> &descriptor);
    /// The source setVideoSource chose; null when the call sends the core's video device.
    std::shared_ptr<const VideoSourceDescriptor> getVideoSource() const;
    /// A new window id for the call's received video: the id of a new VideoSink (video.hh), which carries one
    /// reference for the caller (VideoSink::adopt or VideoSink::release). It is not attached yet.
    void *createNativeVideoWindowId() const;
    /// Sends the call's received video to the sink with that id (null: to none). The sink gets the newest picture
    /// at once and each new one as it is decoded; the call keeps the sink until another id is set. An id that names
    /// no living sink is logged and detaches.
    void setNativeVideoWindowId(void *windowId);
    void *getNativeVideoWindowId() const;
    /// Writes the newest picture of the peer's video into the file as a PNG picture; CallListener::onSnapshotTaken
    /// tells when it is there. Returns 0, or -1 (logged) without a received picture or when the file cannot be
    /// written.
    int takeVideoSnapshot(const std::string &filePath);
    /// CallListener::onNextVideoFrameDecoded is called once, for the next picture of the peer's video decoded.
    void requestNotifyNextVideoFrameDecoded();

    void addListener(const std::shared_ptr<CallListener> &listener);
    void removeListener(const std::shared_ptr<CallListener> &listener);

    Private *priv() const { return d.get(); }

private:
    std::unique_ptr<Private> d;
};

/// Listener of one call; callbacks on the thread that iterates the core, from inside iterate. Empty default bodies.
/// The callbacks stand in a fixed order (the slots of the interface).
class CallListener {
public:
    virtual ~CallListener() = default;
    /// A digit the peer sent (RFC 4733 event or SIP INFO application/dtmf-relay).
    virtual void onDtmfReceived(const std::shared_ptr<Call> &call, int dtmf) {}
    /// We acknowledged the peer's ZRTP GoClear (ClearACK) and the call's sound went clear. The core never does:
    /// it refuses GoClear (ZRTP Error 0x100), so a call's encryption cannot be dropped on the peer's say-so.
    virtual void onGoclearAckSent(const std::shared_ptr<Call> &call) {}
    /// The call's protection went down (from ZRTP or DTLS-SRTP to SDES keys while video with SDES keys runs, or
    /// to none).
    virtual void onSecurityLevelDowngraded(const std::shared_ptr<Call> &call) {}
    /// The media encryption went on or off (CallParams::getMediaEncryption of the current parameters says which);
    /// with ZRTP the token is the whole short authentication string.
    virtual void onEncryptionChanged(const std::shared_ptr<Call> &call, bool on,
                                     const std::string &authenticationToken) {}
    /// The outcome of Call::checkAuthenticationTokenSelected.
    virtual void onAuthenticationTokenVerified(const std::shared_ptr<Call> &call, bool verified) {}
    /// The SRTP master key and salt (base64) of the sound this side sends, each time it changes: SDES keys of the
    /// descriptions, or the keys ZRTP or DTLS-SRTP agreed. A secret: never to be logged or shown.
    virtual void onSendMasterKeyChanged(const std::shared_ptr<Call> &call, const std::string &sendMasterKey) {}
    /// The same for the sound the peer sends.
    virtual void onReceiveMasterKeyChanged(const std::shared_ptr<Call> &call, const std::string &receiveMasterKey) {}
    /// A SIP INFO of the peer inside the call, other than a DTMF digit (application/dtmf-relay).
    virtual void onInfoMessageReceived(const std::shared_ptr<Call> &call,
                                       const std::shared_ptr<const InfoMessage> &message) {}
    virtual void onStateChanged(const std::shared_ptr<Call> &call, Call::State state, const std::string &message) {}
    virtual void onStatsUpdated(const std::shared_ptr<Call> &call, const std::shared_ptr<const CallStats> &stats) {}
    virtual void onTransferStateChanged(const std::shared_ptr<Call> &call, Call::State state) {}
    /// The peer asked us to call the address (a REFER we accepted); the new call follows (Call::getTransfererCall).
    virtual void onReferRequested(const std::shared_ptr<Call> &call, const std::shared_ptr<const Address> &referTo) {}
    /// An ACK of the call: received from the peer (isReceived, its headers), or about to be sent by us (headers the
    /// listener adds go with it). Called at once, while the request is handled.
    virtual void onAckProcessing(const std::shared_ptr<Call> &call, const std::shared_ptr<Headers> &ack,
                                 bool isReceived) {}
    /// The peer asked for a temporary maximum media bit rate (RTCP TMMBR, RFC 5104) on the stream (0 audio, 1
    /// video), in bits per second.
    virtual void onTmmbrReceived(const std::shared_ptr<Call> &call, int streamIndex, int tmmbr) {}
    /// Call::takeVideoSnapshot wrote the picture into the file.
    virtual void onSnapshotTaken(const std::shared_ptr<Call> &call, const std::string &filePath) {}
    /// A picture of the peer's video was decoded after Call::requestNotifyNextVideoFrameDecoded.
    virtual void onNextVideoFrameDecoded(const std::shared_ptr<Call> &call) {}
    /// The camera the call sends cannot be opened or stopped giving pictures (unplugged, taken by another program).
    virtual void onCameraNotWorking(const std::shared_ptr<Call> &call, const std::string &cameraName) {}
    /// The window given for the call's video cannot show it (VideoDisplayError).
    virtual void onVideoDisplayErrorOccurred(const std::shared_ptr<Call> &call, int errorCode) {}
    /// The call's sound moved to another device (Call::setInputAudioDevice or setOutputAudioDevice).
    virtual void onAudioDeviceChanged(const std::shared_ptr<Call> &call, const std::shared_ptr<AudioDevice> &device) {}
    /// The peer says whether it records the call ("a=record:on" or "off" in its session description, RFC 7866).
    virtual void onRemoteRecording(const std::shared_ptr<Call> &call, bool recording) {}
    /// The peer's sound carries text telephone tones (Baudot): once per call and standard.
    virtual void onBaudotDetected(const std::shared_ptr<Call> &call, BaudotStandard standard) {}
    /// Buttons of a headset (Core::startHidDevicesDetection): answer and reject reach the ringing call, the others
    /// the call in progress.
    virtual void onHeadsetAnswerCallRequested(const std::shared_ptr<Call> &call) {}
    virtual void onHeadsetEndCallRequested(const std::shared_ptr<Call> &call) {}
    virtual void onHeadsetHoldCallRequested(const std::shared_ptr<Call> &call) {}
    /// mute: the microphone state the button asks for.
    virtual void onHeadsetMicrophoneMuteToggled(const std::shared_ptr<Call> &call, bool mute) {}
    virtual void onHeadsetRejectCallRequested(const std::shared_ptr<Call> &call) {}
    virtual void onHeadsetResumeCallRequested(const std::shared_ptr<Call> &call) {}
};

} // namespace talvio
