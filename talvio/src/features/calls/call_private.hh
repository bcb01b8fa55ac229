#pragma once

#include "core/core_private.hh"
#include "media/media_session.hh"
#include "sip/sdp.hh"
#include "talvio/audio_device.hh"
#include "talvio/call.hh"
#include "talvio/call_log.hh"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sofia-sip/su_tag.h>

namespace talvio {

class AudioSession;
class ZrtpCache;
class ZrtpExchange;
class DtlsIdentity;
class DtlsSrtp;
class VideoSession;
class VideoSource;
class VideoSourceDescriptor;

/// Calls and call logs of a core (Core::Private::callRegistry).
struct CallRegistry {
    std::list<std::shared_ptr<Call>> calls;
    std::list<std::shared_ptr<CallLog>> logs;          // newest first
    bool logsLoaded = false;                           // the stored logs are in logs (read at the first request)
    std::list<std::shared_ptr<AudioSession>> stopping; // streams of ended calls whose threads are ending
    std::list<std::shared_ptr<VideoSession>> videoStopping;
    std::shared_ptr<ZrtpCache> zrtpCache;       // of Core::getZrtpSecretsFile, read at the first ZRTP call
    std::shared_ptr<DtlsIdentity> dtlsIdentity; // the core's DTLS certificate, made at the first DTLS call
    // The core's own random numbers, for the waits after a glare and the session ids of its descriptions: a core is
    // iterated on one thread at a time, and the cores of a process on threads of their own share no generator.
    std::mt19937 glareRandom{std::random_device{}()};
    std::mt19937_64 sessionIdRandom{std::random_device{}()};
    std::chrono::steady_clock::time_point endingDeadline{}; // of the calls' BYEs and CANCELs, while the stop waits
};

/// RFC 3261 14.1: how long a re-INVITE refused with 491 waits before it goes again, in steps of 10 ms: 2.1 to 4 s when
/// we chose the dialog's Call-ID (we placed the call), 0 to 2 s when the peer did; drawn from the core's generator.
std::chrono::milliseconds glareWait(CallRegistry &registry, bool ownCallId);

/// One SDES crypto line (RFC 4568): tag, suite and the inline key (base64 of key and salt).
struct CryptoLine {
    std::string tag;
    std::string suite;
    std::string key;
};
/// What the body of a request or answer is to a call: none, a session description (the body itself, or the SDP part of
/// a multipart body, which goes to sdp), or something else, which a call does not take (refused with 415 and Accept).
enum class CallBody { None, Sdp, Unsupported };
CallBody callsSessionBody(const sip_s *sip, std::string &sdp);
/// Whether a call in this state is over (ended, failed or released).
bool callEnded(Call::State state);
/// The text with what a quoted string cannot hold (double quote, backslash, control characters) made spaces.
std::string quotableCopy(std::string text);
/// The first crypto line of the media line that this build can use: a suite of ours with one inline key and no
/// master key identifier (call_encryption.cc).
bool callsUsableCrypto(const SdpMedia &media, CryptoLine &out);
/// Whether the transport protocol is a secure one (RTP/SAVP, RTP/SAVPF, and the DTLS profiles).
bool callsSecureProfile(const std::string &proto);
/// Whether the media line leaves its keys to the media path: ZRTP (a=zrtp-hash) or the DTLS profile.
bool callsKeysInMediaPath(const SdpMedia &media);
/// Why the encryption of the peer's offer cannot be taken ("" when it can): a protection we do not have, or none
/// when the core requires one (call_encryption.cc).
std::string callsEncryptionProblem(Core &core, const SessionDescription &description, const SdpMedia &audio);
/// Why a new call's offer cannot be taken while the core requires ZRTP or DTLS-SRTP ("" when it can).
std::string callsRequiredEncryptionProblem(Core &core, const std::string &sdp);
/// The protection a peer's offer asks for: DTLS-SRTP, ZRTP, SDES keys we can use, or none.
MediaEncryption callsOfferedEncryption(const std::string &sdp);

class Call::Private : public HandleOwner {
public:
    void onSipEvent(const SipEvent &event) override;
    float microphoneGain = 1.0f; // core_media_settings.cc
    float speakerGain = 1.0f;
    std::weak_ptr<Call> self;
    std::weak_ptr<Core> core;
    Core::Private *cd = nullptr;
    nua_handle_s *nh = nullptr;
    Dir dir = Dir::Outgoing;
    State state = State::Idle;
    Reason reason = Reason::None;
    std::shared_ptr<Address> local;  // our address in the call
    std::shared_ptr<Address> remote; // the other party
    std::shared_ptr<CallParams> params;
    std::shared_ptr<CallParams> currentParams;
    std::shared_ptr<CallParams> remoteParams;
    std::shared_ptr<CallLog> log;
    std::shared_ptr<CallStats> audioStats = std::make_shared<CallStats>(CallStats::Type::Audio);
    std::mutex listenersMutex;
    std::list<std::shared_ptr<CallListener>> listeners;
    std::chrono::steady_clock::time_point connectedAt{};
    bool connected = false;
    /// When the call ended (its first End or Error): its duration runs from connectedAt to here, also before the log
    /// is written at its release.
    std::optional<std::chrono::steady_clock::time_point> endedAt;
    bool cancelledByRemote = false;
    /// How a ringing call the caller cancelled ends: Missed, or answered or declined elsewhere (the CANCEL's Reason).
    Call::Status endedElsewhere = Call::Status::Missed;
    bool declinedHere = false;
    bool declinedByRemote = false;
    bool terminatedHere = false;
    /// Ends the call from here: BYE once the dialog stands, else CANCEL (ours) or nothing (an answer of ours not yet
    /// acknowledged) and a BYE as soon as the dialog is ready. The Reason and Warning values go with both ("": none).
    void sendEnd(const std::string &reasonHeader, const std::string &warning);
    void sendBye();
    bool byePending = false;
    std::string responsePhrase; // of the refusal terminateWithErrorInfo asked for
    std::string endReason, endWarning;
    bool holding = false;
    bool pausedByRemote = false;
    Authenticator auth; // answers the challenges of the INVITE requests
    // What the first INVITE was sent with, for a new request carrying an answer to a challenge.
    std::string inviteTarget, inviteRoutes, inviteHeaders, inviteSdp, inviteUser;
    int failureStatus = 0;
    std::string localIp;
    std::string remoteSdp;
    std::shared_ptr<AudioSession> rtp;
    /// Our SRTP master keys (base64), one per suite, made at the first description that offers or answers it.
    std::map<std::string, std::string> srtpKeys;
    /// The encryption of the call (its weakest stream) as last reported to the listeners.
    MediaEncryption encryptionReported = MediaEncryption::None;
    /// Our key for the suite (made when there is none yet).
    std::string srtpKey(const std::string &suite);
    /// Encryption required by the core ("[sip] media_encryption_mandatory").
    bool srtpMandatory() const;
    /// SDES keys offered on the video line: whenever the parameters ask for encryption of any kind or the core
    /// requires it (the keys ZRTP and DTLS-SRTP agree protect the audio stream only).
    bool videoSdesWanted() const;

    // Media encryption (call_encryption.cc): SDES keys in the descriptions, or keys agreed in the media path by
    // ZRTP or DTLS-SRTP.
    /// What the descriptions chose for the stream (Zrtp and Dtls: once keys are agreed, the stream is encrypted).
    MediaEncryption negotiated = MediaEncryption::None;
    std::shared_ptr<ZrtpExchange> zrtp;          // made with our first description that offers or answers ZRTP
    std::shared_ptr<DtlsSrtp> dtls;              // made once the descriptions decided the DTLS roles
    std::string dtlsSetup;                       // our a=setup once decided ("active" or "passive"); "" before
    unsigned zrtpReported = 0, dtlsReported = 0; // the versions of their states last looked at
    std::string encryptionFailure;               // why the call must end for its encryption ("" while it need not)
    /// Adds what our offer says of encryption to its audio line: SDES keys, a=zrtp-hash, or the DTLS profile with
    /// our fingerprint; as the parameters ask and the core requires.
    void offerEncryption(SdpMedia &audio);
    /// Answers the encryption of the peer's offer on our audio line: ZRTP when it offers it, DTLS-SRTP over its
    /// DTLS profile, else its SDES keys with ours.
    void answerEncryption(const SessionDescription &offer, const SdpMedia &theirs, SdpMedia &audio);
    /// Sets the stream's protection from the peer's description (its offer or answer): SDES keys into the settings,
    /// or the ZRTP or DTLS exchange into the stream. false (mediaProblem set) when the result is refused: nothing
    /// when encryption is mandatory, a profile we cannot honour, less than the call had.
    bool setUpEncryption(const SessionDescription &peer, const SdpMedia &audio, StreamSettings &settings);
    /// The audio stream's encryption: SDES from the start, ZRTP and DTLS-SRTP once their keys are agreed.
    MediaEncryption audioEncryption() const;
    /// The call's: that of its weakest stream (the audio's, SDES or none while video runs).
    MediaEncryption currentEncryption() const;
    /// Tells the listeners when the call's protection changed (and when it went down).
    void reportEncryption();
    /// Tells the listeners the sound's SRTP master keys when they differ from those last told.
    void reportMasterKeys(const std::string &sendKey, const std::string &receiveKey);
    size_t sendKeyReported = 0, receiveKeyReported = 0;
    /// Follows the ZRTP and DTLS exchanges (called as the core iterates): the encryption going on with its
    /// algorithms, and the end of the call when the exchange failed.
    void watchEncryption();
    /// Ends the call because its media cannot be protected as agreed.
    void endForEncryption(const std::string &why);
    void bindZrtpPeer(bool checked, bool verified);
    /// The local sounds of the new state: the ring tone while this call rings here alone; ringback while the peer
    /// rings, busy when it is busy, call waiting when this call comes in during another ("[sound]
    /// tone_indications").
    void playTones(State newState);
    bool playingRingback = false;
    bool ringing = false; // the ring tone of this incoming call is playing
    /// The call's own devices (null: the core's current ones) and the identifiers in use.
    std::shared_ptr<AudioDevice> inputDevice, outputDevice;
    std::string captureCard() const;
    std::string playbackCard() const;
    /// Applies the call's devices to its stream (the core's or the call's devices changed).
    void applyDevices();
    bool micMuted = false;
    bool speakerMuted = false;

    /// Our next session description (a new version of the dialog's session): audio with the codecs we carry.
    std::string offerSdp(bool hold);
    /// Our next description without media: the dialog's session id, a new version, our address.
    SessionDescription nextDescription();
    /// Our answer to the peer's offer (remoteSdp): the codecs of the offer we carry, the mirrored direction.
    std::string answerSdp();
    /// Keeps the session description of a request or answer as the peer's (remoteSdp); false when it has one
    /// that cannot be read.
    bool takeRemoteSdp(const sip_s *sip);
    uint64_t sdpSessionId = 0; // o= session id, the same for every description of the call
    uint64_t sdpVersion = 0;   // o= version of the last description sent
    std::string mediaProblem;  // why the peer's description could not be used
    std::string remoteDirection = "sendrecv";
    /// Recording indication (RFC 7866 "a=record" on the audio line): whether the peer says it records the call,
    /// whether we told the peer we record (then "off" follows our recording), and our mark on a description.
    bool remoteRecording = false;
    bool recordingAnnounced = false;
    void markRecording(SdpMedia &audio);
    /// Tells the peer at once that our recording started or stopped: a new offer in a re-INVITE, which leaves the
    /// call's state alone (a call in a transition carries the mark in its next description anyway).
    void announceRecording();
    void setState(State newState, const std::string &message);
    void finish();
    /// What the call's log would say if the call ended now: Success once connected; else declined, missed, answered
    /// or declined elsewhere for an incoming call, declined or aborted for an outgoing one.
    Call::Status outcome() const;
    /// Writes the call's row of the history as it stands, the call going on: at its start, its connection and then
    /// every "[misc] call_log_alive_interval" seconds (30), so that a call the program did not live to end is there at
    /// the next start, with when it was last known going on.
    void storeProgress();
    std::chrono::steady_clock::time_point progressDue{};
    /// Whole seconds from the connection to the end (to now while the call goes on); 0 for a call never connected.
    int connectedSeconds() const;
    int rtpPort() const;
    /// Binds the call's RTP socket on localIp.
    bool openMedia();
    /// Starts or redirects the stream as the SDP exchange decided (remoteSdp); false (mediaProblem set) when the
    /// peer's description cannot be used.
    bool startMedia();
    void stopMedia();
    void refreshStats();
    /// The peer's sound, watched at each iterate while the call's stream should receive it: after [rtp]
    /// no_rtp_notice seconds without a packet the listeners are told (onRemoteAudioChanged), and after [rtp]
    /// no_rtp_timeout seconds (0: never) the call ends with Reason::MediaTimeout.
    void watchRemoteAudio();
    /// Since when the stream, as last started or changed, waits for the peer's packets.
    std::chrono::steady_clock::time_point remoteAudioWatchedFrom{};
    bool remoteAudioExpected = false;
    bool remoteAudioMissing = false;
    /// The peer's pictures stopped with its sound (the peer went silent as a whole): told fallen, as its sound is.
    bool remotePicturesMissing = false;
    /// How long nothing came from the peer while it should have sent (zero while nothing is expected).
    std::chrono::steady_clock::duration remoteAudioSilence() const;
    /// The bit rates of a stream over its last seconds (two and a little more), from its byte counts sampled a
    /// quarter second apart at least, so that a stream that stopped shows nothing arriving at once instead of an
    /// average of the whole call falling slowly. In its first second: what it carried since `since`.
    struct RecentRates {
        struct Sample {
            std::chrono::steady_clock::time_point at;
            unsigned long long received = 0, sent = 0;
        };
        std::deque<Sample> samples;
        /// The kbit/s received and sent.
        std::pair<float, float> measure(unsigned long long received, unsigned long long sent,
                                        std::optional<std::chrono::steady_clock::time_point> since);
    };
    RecentRates audioRates, videoRates;
    void sendRtpDtmf(char digit);
    bool rtpDtmfNegotiated() const;
    void updateRemoteParams();
    void dtmfReceived(char digit);
    /// Delivers to the call's listeners during the core's iterate.
    void tell(const std::function<void(CallListener &, const std::shared_ptr<Call> &)> &callback);
    /// Delivers to them at once (the SIP event being handled waits for what they do).
    void tellNow(const std::function<void(CallListener &, const std::shared_ptr<Call> &)> &callback);
    /// Acknowledges the final answer to our INVITE on the handle; the listeners may add headers to the ACK first.
    /// The stack sends it at its next step, and the dialog is ready again then.
    void sendAck(nua_handle_s *h);
    /// The ACK of the answer to a re-INVITE of ours is on its way: the dialog's ready state that follows completes
    /// nothing (the answer did).
    bool ownOfferAcked = false;
    /// The stream's statistics, refreshed, to the call's and the core's listeners (an RTCP report came, or the stream
    /// started or changed).
    void reportStats();
    /// Sends the INVITE of an outgoing call on nh, with an Authorization (or Proxy-Authorization) value when set.
    void sendInvite(const std::string &authorization = {}, bool proxy = false);
    int sendPayload = -1;
    int eventPayload = -1;
    /// The peer's Contact URI (its dialog target), as last received.
    std::string remoteContact;
    /// That Contact says the peer is a conference's focus ("isfocus", RFC 4579): the call is in that conference.
    bool remoteIsFocus = false;
    /// The call is tied to a conference a server hosts (set by the conference code when it binds the call): only
    /// then are the offer's labelled further video lines answered as its devices' pictures.
    bool hostedByFocus = false;

    // Transfers (transfer.cc).
    State transferState = State::Idle;
    void setTransferState(State newState);
    /// A REFER of the peer on this call: accepted, and the target called on a new call.
    void onRefer(const sip_s *sip, tagi_t *tags);
    /// The answer to our REFER, and the NOTIFYs of its progress (message/sipfrag).
    void onReferAnswer(int status, const char *phrase);
    void onTransferNotify(const sip_s *sip);
    /// Why our transfer failed (its status, reason and phrase); null while it has not.
    std::shared_ptr<ErrorInfo> transferError;
    /// Transferee side: the call whose REFER this call answers (its handle gets the NOTIFYs), the REFER's
    /// subscription event, and the Replaces and Referred-By headers of our INVITE.
    std::weak_ptr<Call> transferer;
    std::string referEvent;
    /// Tells the transferer's party how this call placed for its transfer goes: the status line of an answer to our
    /// INVITE in a message/sipfrag NOTIFY on the transferer's call, the final one ending the REFER's subscription.
    void tellTransferer(int status, const char *phrase);
    /// The transfer this call's party asked for failed: the call takes its state before the REFER again.
    void endReferred();
    bool transfererToldFinal = false;
    /// Transferee side: the state of this call before its party's REFER made it Referred, taken again when the call
    /// placed for the transfer fails (the call goes on as it was).
    State stateBeforeReferred = State::Idle;
    std::string inviteReplaces;
    std::string inviteReferredBy;
    /// Ended because the party reached the target of our transfer.
    bool transferred = false;

    // Local conferences (local_conference.cc): the conference the call takes part in (kept while a call is in it)
    // and the mixer's device its stream uses meanwhile.
    std::shared_ptr<Conference> conference;
    std::string conferenceCard;
    /// The conference that invited the call's party: the call joins it once its streams run. Held until then, as
    /// nobody else may hold a conference whose invitations are still ringing (a group call just made).
    std::shared_ptr<Conference> joinOnConnect;

    // Video (call_video.cc).
    /// The video stream while video is negotiated (its ports are bound with the first description that has it).
    std::shared_ptr<VideoSession> video;
    std::map<std::string, std::string> videoSrtpKeys; // our SRTP keys of the video stream, per suite
    std::string videoSrtpKey(const std::string &suite);
    std::shared_ptr<CallStats> videoStats = std::make_shared<CallStats>(CallStats::Type::Video);
    /// The windows the received video goes to: the call's (setNativeVideoWindowId) and its participant device's.
    std::shared_ptr<VideoSink> videoSink, deviceSink;
    /// The source setVideoSource chose (opened at once, held while chosen) and its descriptor; none: the core's
    /// video device.
    std::shared_ptr<const VideoSourceDescriptor> videoSourceDescriptor;
    std::shared_ptr<VideoSource> chosenSource;
    /// In a local conference: what the conference sends this call's party (its layout of the others), and where the
    /// pictures the call receives go besides its windows (the others' layouts).
    std::shared_ptr<VideoSource> conferenceVideo;
    std::function<void(const std::shared_ptr<const VideoFrame> &)> videoTap;
    /// The media lines of our last description, in order (a new offer keeps every line, RFC 3264 section 8).
    std::vector<SdpMedia> localMedia;
    bool videoSending = false; // what the exchange decided for the running stream
    /// The protection of the running video stream: SDES keys (Srtp) or none; None without video either, see
    /// videoRunning.
    MediaEncryption videoEncryption = MediaEncryption::None;
    bool videoRunning = false;
    bool videoReceiving = false;
    /// Video is asked for (the parameters and the core's capture or display switch), we would send it (camera or
    /// a shared screen, the capture switch) and we would receive it (the display switch).
    bool videoWanted() const;
    bool videoSendWanted() const;
    bool videoReceiveWanted() const;
    /// Our media lines for an offer: the audio line given, the video line, and every earlier line again.
    std::vector<SdpMedia> arrangeOffer(SdpMedia audio, bool hold);
    /// Our video line for an offer (port 0 when video is not wanted) and in answer to the peer's (port 0 refuses).
    SdpMedia videoOffer(bool hold);
    /// audioKeysInMediaPath: the offer's audio line leaves its keys to ZRTP or DTLS-SRTP (the video line then needs
    /// SDES keys).
    SdpMedia videoAnswer(const SdpMedia &theirs, bool audioKeysInMediaPath);
    /// Marks the video line as a presentation (a=content:slides) while the parameters share a screen.
    void markPresentation(SdpMedia &line) const;
    /// The exchange is complete (the peer's description): the video stream runs, changes or stops accordingly.
    void startVideo(const SessionDescription &peer);
    void stopVideo();
    /// Gives the running stream what it should send (a conference's layout, the chosen source or the core's device).
    void applyVideoSource();
    void refreshVideoStats();
    void reportVideoStats();
    bool openVideo();
    /// requestNotifyNextVideoFrameDecoded before the video stream existed.
    bool frameNoticeWanted = false;
    /// The video source whose failure was told (onCameraNotWorking), so it is told once.
    std::weak_ptr<VideoSource> failedSourceReported;
    /// Tells what the video stream noticed: the next picture decoded, a TMMBR of the peer, a camera that stopped
    /// (called as the core iterates).
    void watchVideo();

    // The pictures of the devices of a conference a server hosts (call_video.cc): the focus offers, after the
    // call's own video line, one video line per device, each named by its label (RFC 4574) that the conference's
    // document gives the device. Each is received only, into the window set on its device.
    /// The streams, by label (a session is bound once its line is answered, runs once the exchange completes).
    std::map<std::string, std::shared_ptr<VideoSession>> deviceVideo;
    /// The windows of the devices, by label (kept while no stream carries the label yet).
    std::map<std::string, std::shared_ptr<VideoSink>> deviceVideoSinks;
    /// The labels whose streams run and receive (since the last complete exchange; none on hold).
    std::set<std::string> deviceVideoLive;
    /// Our line for a device's line of the peer's offer (port 0 refuses it), and our line for an offer of ours that
    /// keeps a device's line of an earlier exchange.
    SdpMedia deviceVideoAnswer(const SdpMedia &theirs, const std::string &label, bool audioKeysInMediaPath);
    SdpMedia deviceVideoOffer(const SdpMedia &previous, const std::string &label, bool hold);
    /// The exchange is complete: the streams of the devices' lines run; those of lines gone or refused stop.
    void startDeviceVideo(const SessionDescription &peer);
    /// Stops the stream of the label (every one when label is empty).
    void stopDeviceVideo(const std::string &label = {});
    /// The window of the device whose pictures the label names (null detaches).
    void setDeviceVideoSink(const std::string &label, const std::shared_ptr<VideoSink> &sink);

    // Early media and updates (call_update.cc).
    /// A provisional answer with a session description: its sound is played (no local ringback). False when the
    /// answer carries none that can be used.
    bool earlyMedia(int status, const sip_s *sip);
    /// A new offer of the peer (re-INVITE, or UPDATE when update): answered with ours when it can be used, refused
    /// (488) otherwise, the call going on with the streams it had.
    void answerPeerOffer(nua_handle_s *h, const sip_s *sip, bool update);
    /// Video that the peer's new offer adds to a call without it, taken as "[video] automatically_accept" says (0 or
    /// absent: refused) in the direction "[video] automatically_accept_direction" (receive only by default); our
    /// camera stays off.
    void acceptPeerVideo(Core &core, const std::string &offer);
    /// Our re-INVITE was refused: the call goes back to the state it had, the message saying what failed.
    void updateRefused(int status, const char *phrase);
    /// Sends our next offer in a re-INVITE: the call's hold, resume, new parameters or recording mark.
    void sendReinvite();
    /// A re-INVITE of ours that met the peer's goes again after a while (RFC 3261 14.1), at most MaxOfferRetries
    /// times for one request of the user: after a random wait when both were answered 491, after the time the peer
    /// said when it answered 500 with a Retry-After (its refusal of an INVITE that overlaps one it has not finished),
    /// up to MaxOfferRetryAfter. retryOffer sets the wait, false once the tries are spent or when the peer asks for a
    /// longer one (the offer is refused then). The core's iterate sends it when the wait is over.
    static constexpr int MaxOfferRetries = 3;
    static constexpr std::chrono::seconds MaxOfferRetryAfter{10};
    int offerRetries = 0;
    std::optional<std::chrono::steady_clock::time_point> offerRetryAt;
    bool retryOffer(int status, const sip_s *sip);
};

// Hooks of the core (call.cc).
/// Creates the call log table and reads the stored logs (the core's database is open).
void callsStarted(Core::Private &d);
/// A new incoming INVITE (a handle nobody owns yet): the call that takes it, or a refusal.
void callsIncoming(Core::Private &d, nua_handle_s *nh, const sip_s *sip);
/// The core's capture or playback device changed: running calls move to it.
void callsAudioDevicesChanged(Core::Private &d);
/// Delivers what the media threads received (DTMF) and refreshes statistics (called by iterate).
void callsIterate(Core::Private &d);
/// A Warning header value (code 399, our address) with the text, quotes and control characters made blanks.
std::string callsWarning(const std::string &localIp, const std::string &text);
/// Why the peer's offer cannot be taken ("" when it can).
std::string callsOfferProblem(Core &core, const std::string &sdp);
/// A local conference of the core hosted by the identity me, with the parameters (local_conference.cc).
std::shared_ptr<Conference> callsCreateLocalConference(Core::Private &d, const std::shared_ptr<Core> &core,
                                                       const std::shared_ptr<const Address> &me,
                                                       const ConferenceParams &params);
/// The local conferences of the calls report a change of active speaker, and the calls they invited join them once
/// their streams run (local_conference.cc).
void callsWatchConferences(const std::list<std::shared_ptr<Call>> &calls);
/// The call ends: it leaves its conference.
void callsLeaveConference(Call::Private &call);
/// The call is ended here: it leaves a conference mixed here (or that invited it) at once.
void callsEndedHere(Call::Private &call);
/// A REFER outside any call of ours (a handle nobody owns): refused (transfer.cc).
void callsStrangerRefer(Core::Private &d, nua_handle_s *nh);
/// The call an incoming INVITE with Replaces takes over. found is false when it names no call of ours (the INVITE is
/// then refused with 481); a null call without Replaces (transfer.cc).
std::shared_ptr<Call> callsReplacedBy(Core::Private &d, const sip_s *sip, bool &found);
/// The peer's media line turned down in an answer: port 0 and nothing else of it.
SdpMedia callsRefusedLine(const SdpMedia &theirs);
/// The label of a media line (its a=label, RFC 4574), "" for none.
std::string callsLineLabel(const SdpMedia &line);
/// The most device video streams one call receives (each a pair of sockets and its threads): the most device tiles
/// the grid shows.
inline constexpr size_t CallsMaxDeviceVideo = 16;
/// A label fit to name a device's stream: 1 to 64 bytes of RFC 4574 token characters.
bool callsDeviceLabelUsable(const std::string &label);
/// Sends the BYE or CANCEL of every call (the beginning of a stop); callsStopping waits for their answers.
void callsEnding(Core::Private &d);
/// Ends every call (callsEnding, unless it ran), waits for the answers within 2 s of their sending, and finishes the
/// calls left, before the stack shuts down.
void callsStopping(Core::Private &d, Core *core);
/// The key of a device's address in the ZRTP cache: the same for the addresses Address::weakEqual matches (user,
/// host in any case, port with its default; not the URI parameters).
std::string callsDeviceKey(const Address &address);
/// The core's ZRTP cache (made, or made again for a new secrets file, when needed) and DTLS identity
/// (call_encryption.cc); null when none can be had.
std::shared_ptr<ZrtpCache> callsZrtpCache(Core::Private &d, Core &core);
std::shared_ptr<DtlsIdentity> callsDtlsIdentity(Core::Private &d);
/// Writes the ZRTP cache when it changed.
void callsSaveZrtpCache(Core::Private &d);
/// The core's sound device with the device's identifier and the capability, or null (logged).
std::shared_ptr<AudioDevice> listedDevice(const std::shared_ptr<Core> &core, const std::shared_ptr<AudioDevice> &device,
                                          AudioDevice::Capabilities capability);

} // namespace talvio
