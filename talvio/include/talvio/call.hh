#pragma once

// Call, CallListener, CallParams, CallLog, CallStats: how it behaves.
//
// **Built:** `Core::inviteAddressWithParams`/`invite`: INVITE with an SDP audio offer of the enabled codecs the media
// layer carries (PCMU, PCMA, telephone-event/8000), from the parameters' account identity through its routes (or its
// server, loose-routed), else from `[sip] contact`; digest challenges answered by the core's one authenticator
// (password or stored HA1, MD5 or SHA-256; else `onAuthenticationRequested`); session descriptions read and written by
// the stack's SDP parser and printer (the `o=` session id kept, its version raised with every new description); the
// call's local media address: `[sip] bind_address` when it names one, else the address the system routes through
// towards the peer, IPv6 (`c=IN IP6`, `o=` with IP6) when the peer's address is IPv6 or its offer's audio is reached
// over IPv6 and the system has an IPv6 route, IPv4 otherwise; the offer/answer exchange is the call's own (the stack's
// engine is off: its parser loops on some malformed descriptions), with answers that keep the offer's payload numbers
// and mirror its direction; an offer that cannot be read or used (bad `m=` line, no `c=`, no audio, unknown codecs
// only) refused with 488 and the reason in a Warning header before any call exists; a body that is neither SDP nor a
// multipart body holding SDP (an INVITE, re-INVITE or UPDATE) refused with 415 and `Accept: application/sdp` (RFC 3261
// 8.2.3), no call made for it; an unusable answer ends the call (Error, `NotAcceptable`); the peer's description is
// logged without key material; states OutgoingInit → OutgoingProgress → OutgoingRinging/OutgoingEarlyMedia → Connected
// → StreamsRunning, a failure response → Error at once with the status line as the state's message and the status's
// reason (a 5xx without one of its own, 500 for instance, `IOError`), the stack sending nothing again by itself (no
// resend after a 5xx's Retry-After: trying again is the user's choice); the 2xx of the INVITE and each of its repeats
// acknowledged, also when a provisional answer of the same request comes after it (the stack's patch, see
// talvio/README.md); incoming INVITE → IncomingReceived and 180 Ringing; `accept`/`acceptWithParams` (200 with the SDP
// answer), `decline(Reason)` (603; Busy 486, TemporarilyUnavailable 480, NotFound 404, Forbidden 403, DoNotDisturb 600,
// NotAcceptable 488, Gone 410), `terminate` (CANCEL before the answer, BYE after; a call ended while its answer or the
// ACK of ours is still on the way gets its BYE as soon as the dialog stands, and never comes back from End; its sound
// and video stop at once, not when the peer answers), remote
// BYE/CANCEL → End; then Released; `terminateWithErrorInfo` with an `ErrorInfo` (`Factory::createErrorInfo`,
// `ErrorInfo::set`: protocol, reason, code, phrase, warning): a ringing incoming call refused with the record's status
// (300-699, else the status of its reason) and phrase, a CANCEL or a BYE otherwise, each with the Reason header (RFC
// 3326, `SIP;cause=...;text="..."`; a protocol that is not a token becomes SIP, quotes and control characters in texts
// become blanks) and a Warning for the warning text; a received CANCEL whose Reason has cause 200 logs the call
// AcceptedElsewhere, 600 or 603 DeclinedElsewhere (not missed), and a BYE or CANCEL with a SIP cause of 300 or more
// gives the call the reason of that status; `pause`/`resume` (re-INVITE sendonly/sendrecv: Pausing → Paused, Resuming →
// StreamsRunning; PausedByRemote on the other side); `sendDtmf` as RFC 4733 events when negotiated, else SIP INFO
// application/dtmf-relay, received digits reported by `onDtmfReceived` (call and core); media: see "Media engine"
// below; `getAudioStats` (packet counts, bandwidths, loss both ways, jitter, round trip, jitter buffer, codec),
// reported by `CallListener::onStatsUpdated` and `CoreListener::onCallStatsUpdated` during iterate as the stream starts
// or changes and at each RTCP report of the peer (the stream's thread wakes the core) and `getCurrentQuality` (a mean
// opinion score from 1 to 5 computed from loss, jitter buffer and round trip); `startRecording`/`stopRecording` (both
// directions mixed into the parameters' record file: WAV, or Matroska audio for .mkv/.mka; the peer is told at once in
// a new offer with `a=record:on`, then `off`, RFC 7866, the call's state unchanged; the peer's own indication gives
// `CallListener::onRemoteRecording` and the remote parameters' recording flag); `getRecordVolume` (level of what is
// sent); microphone and speaker mute and gains applied to the stream; `setInputAudioDevice`/`setOutputAudioDevice` of a
// call (listed devices only; its sound moves at once and `CallListener::onAudioDeviceChanged` reports the device;
// without them the call follows the core's current devices); `getCurrentParams` with the codec in use,
// `getRemoteParams` from the other SDP; `CallLog` (call id, direction, status Success/Declined/Missed/Aborted,
// from/to/remote/local, start date, duration (from the connection to the end, which `Call::getDuration` gives from the
// end on, before the log is stored at the release), quality, error status, `wasConference`: the call joined a local
// conference of this core or reached a conference a server hosts; a database of an earlier version gets the column
// added at start; `getConferenceInfo`, the meeting of its remote address; `getChatRoom`, the conversation the core
// already has with its party (a hosted conference's chat room), never made) written to table `call_logs` of the core
// database (parameterised statements) from the call's start: as it starts (direction, parties, start, the status it
// would end with then), as it connects and every `[misc] call_log_alive_interval` seconds (30) while it goes on (its
// duration so far, the moment it was known going on), whole as it ends (`getEndDate` too); a row whose end the program
// never wrote (killed, a crash) is taken as cut off at the next start (`wasCutOff`, its end the last moment it was
// known going on, an incoming call never answered counted as missed); listed once the call has ended, and read from
// the database when first asked for, not at
// start (`getCallLogs` newest first, with the logs of the running core as the same objects, `getCallHistory(peer,
// local)` the logs between two addresses, `removeCallLog`, `removeCallLogs`, `clearCallLogs`); missed incoming calls
// counted in `[misc] missed_calls_count` (`getMissedCallsCount`, `resetMissedCallsCount`); `onCallCreated`,
// `onCallStateChanged`, `onCallLogUpdated`, `onFirstCallStarted`, `onLastCallEnded`; `stop` ends every call first
// (bounded wait). `CallListener` has the 27 callbacks in a fixed order: besides those above, `onAckProcessing` (called
// at once: the ACK received with its headers, and each ACK we send, a re-INVITE's too, before it goes: the headers the
// listener adds go with it), `onInfoMessageReceived` (an INFO of the peer other than a digit: an `InfoMessage` with its
// headers and body, `info_message.hh`), `onReferRequested` (the address a REFER we took asks us to call),
// `onSecurityLevelDowngraded` (the call's protection went down: to SDES keys while video runs in a ZRTP or DTLS-SRTP
// call, or to none), `onSendMasterKeyChanged`/`onReceiveMasterKeyChanged` (the sound's SRTP master key and salt,
// base64, each time they change: SDES keys or those ZRTP or DTLS-SRTP agreed; never logged), `onTmmbrReceived` (the bit
// rate of the peer's RTCP TMMBR on the video stream, stream index 1), `onNextVideoFrameDecoded` (once per
// `requestNotifyNextVideoFrameDecoded`), `onSnapshotTaken` (`takeVideoSnapshot` wrote the newest received picture as a
// PNG picture, not compressed), `onVideoDisplayErrorOccurred` (`setNativeVideoWindowId` with an id that names no sink:
// `VideoDisplayError::UnknownWindow`), `onCameraNotWorking` (the camera the call sends cannot be opened, or stops
// giving pictures; told once per source, not for a shared screen or a picture), `onScreenSharingEnded` (the desktop's
// stream the call shared ended: the call shares it no more, told once per source), and the six headset callbacks (see
// `Core`, headsets). Never called: `onGoclearAckSent` (a peer's GoClear is refused, see ZRTP below: the core never
// acknowledges one) and `onBaudotDetected` (no text-telephone tone detection)
//
// Transfers (`transfer.cc`): `transferTo` (blind: REFER with Refer-To and Referred-By) and `transferToAnother`
// (attended: REFER whose Refer-To names the destination call's party at its Contact with the Replaces of that call, RFC
// 3891); both return 0 or -1 (no connected call, no address, a destination call that is not connected); `transferTo` on
// a call that rings here redirects it unanswered (302 Moved Temporarily with the address as Contact, the caller
// following it), the call ending at once and logged as missed; the transferor's `getTransferState` and
// `onTransferStateChanged` (call and core) go OutgoingInit → OutgoingProgress → OutgoingRinging/OutgoingEarlyMedia →
// Connected, or Error, from the answer to the REFER and the message/sipfrag bodies of its NOTIFYs (RFC 3515), and
// `getTransferErrorInfo` says why an Error came (the status of the REFER's refusal, or the target's final answer the
// party reported, with its reason and phrase); once Connected the transferor's call ends (reason `Transferred`). The
// transferee takes a REFER only from the party of a connected call, inside its dialog (202, a first NOTIFY "100
// Trying"), goes Referred and places the new call itself (the same account; `getTransfererCall` names the call it came
// from) with Referred-By and the Replaces of the Refer-To (no other header of the Refer-To URI is copied); that call
// reports its progress to the transferor in NOTIFYs, each answer's own status line ("SIP/2.0 486 Busy Here"; not the
// stack's report, which gave every failure as 503 and a challenge to the INVITE as a failure), the final one ending the
// REFER's subscription. A REFER outside any of our dialogs is refused (403; the stack may send the first NOTIFY of its
// implicit subscription before the refusal). An incoming INVITE with Replaces naming one of our calls is answered at
// once and that call ended; one naming no call of ours is refused (481). Early media and updates (`call_update.cc`): a
// 18x with a session description starts the stream on it (OutgoingEarlyMedia; no local ringback), the 200's description
// then takes over; a new offer of the peer (re-INVITE or UPDATE) with a new codec or address gives UpdatedByRemote and
// is answered (200 with our answer, the stream follows) or refused with 488 and a Warning when it cannot be used, the
// call going on with the streams it had (back to StreamsRunning); hold and resume offers give their own states as
// before; `update(params)` sends our new offer (Updating → StreamsRunning, also when the peer refuses it); a re-INVITE
// of ours that meets the peer's (491 Request Pending) goes again after the random wait of RFC 3261 14.1 (2.1 to 4 s
// when the core placed the call, up to 2 s otherwise), the call staying in its state (Pausing, Resuming, Updating), at
// most three times; a peer's offer answered meanwhile carries what ours was for, and ours is dropped; a refused
// re-INVITE of ours (hold, resume, update; 491 once the tries are spent) leaves the call running as it was, the state's
// message saying what failed ("Hold failed: 491 Request Pending", "Resume failed: ...", "Update failed: ..."); a BYE of
// the peer while our re-INVITE waits ends the call, the request freed whether its answer comes or not; redirections
// (3xx with a contact) are followed by the stack, a few per call, then the call fails. Tested with three cores
// (`tst_talvio_transfers`: blind and attended transfers with the sound between the transferred party and the target
// checked, a transfer the target declines, an abandoned consultation, strangers' REFER and Replaces refused,
// redirections, updates taken and refused) and with SIPp scenarios through a kamailio proxy (`tst_talvio_sipp`: early
// media through a proxy that challenges the INVITE, a re-INVITE of the peer changing PCMU to PCMA, a REFER from a
// stranger refused, a BYE for an unknown dialog answered 481), and the interop suite of SIPp peers behaving as PBXes
// and carriers do
// (`tst_talvio_sipp_interop`, tests/talvio/README.md).
//
// Media encryption (`call_encryption.cc`; the engine's `media/zrtp_*.cc`, `media/dtls_srtp.cc`,
// `media/key_exchange.hh`): `CallParams::setMediaEncryption` asks for a kind (new parameters from
// `Core::createCallParams` take the core's, `Core::setMediaEncryption`, kept in `[sip] media_encryption`: `none`,
// `srtp`, `zrtp` or `dtls`), `[sip] media_encryption_mandatory` (`Core::setMediaEncryptionMandatory`) requires one.
// SDES (`Srtp`, or None with encryption mandatory): as under "Media engine". ZRTP (`Zrtp`, RFC 6189, our own code on
// OpenSSL): the offer carries `a=zrtp-hash` of our Hello (and SDES keys beside it for peers without ZRTP, unless
// encryption is mandatory); an offer with `a=zrtp-hash` on RTP/AVP is answered with ours whatever the call asked; when
// both descriptions carry it, Hello/HelloACK, Commit, DHPart1/DHPart2, Confirm1/Confirm2 and Conf2ACK run on the RTP
// port (the caller commits, the callee a moment later if no Commit came; contention settled by hvi; retransmissions T1
// and T2; the peer's Hello must match its `a=zrtp-hash`), with the key agreements X25519, ECDH P-256 and DH-3072, the
// hashes SHA-256 and SHA-384, AES-128 or AES-256 in CFB mode for the Confirm messages and the SRTP keys, HMAC-SHA1-80
// or -32 SRTP tags, and the short authentication string in base32 or the PGP word list (`[sip] zrtp_key_agreements`,
// `zrtp_hashes`, `zrtp_ciphers`, `zrtp_auth_tags`, `zrtp_sas_types`: ZRTP names such as `X255, EC25, DH3k`, in order of
// preference; names we do not have, post-quantum ones included, are logged and ignored: no library of this platform has
// a post-quantum key agreement, so none is offered and `CallStats::isZrtpKeyAgreementAlgoPostQuantum` is always false);
// the hash chain, every message's MAC, hvi and the Confirm MACs are checked, a public value out of range or off the
// curve refused; the derived SRTP keys go to libsrtp2 and no media is sent or taken before they are in place; GoClear
// is refused (an Error 0x100; the media stay encrypted), an Error ends only an exchange still agreeing its keys;
// multistream and preshared modes are not offered. The retained secrets rs1 and rs2 and the verified flag of each peer
// ZID, and our own ZID, live in the cache file of `Core::setZrtpSecretsFile` (written during iterate and at `stop` when
// changed: a temporary file in the same folder, owner-only from its creation (mkstemp; the process's umask is left
// alone), synced, then renamed; a file in another format is never written over; without a file the cache lasts until
// the core stops); a peer that lacks the secret we kept with it gives the cache-mismatch flag and clears our verified
// flag, and our rs1 and rs2 stay as they were: the secret of that call replaces them only once the string is verified
// during it (`checkAuthenticationTokenSelected` with the right half), so that someone in between, however often, never
// pushes the real peer's secret out. On the call: `onEncryptionChanged` (and the core's `onCallEncryptionChanged`) with
// the whole string once the keys are confirmed, `CallParams::getMediaEncryption` of the current parameters `Zrtp` from
// then on, the agreed algorithms in `CallStats` (`getZrtpCipherAlgo` "AES-128", `getZrtpKeyAgreementAlgo` "X25519",
// `getZrtpHashAlgo` "SHA-256", `getZrtpAuthTagAlgo` "HMAC-SHA1-80", `getZrtpSasAlgo` "Base32" or "PGP word list"),
// `getLocalAuthenticationToken` (empty, like the peer's choices and the verified state, while the call is not reported
// as ZRTP; the half this side reads out: the initiator the first two characters or word, the responder the other),
// `getRemoteAuthenticationTokens` (the peer's half and three decoys of the same form, shuffled),
// `checkAuthenticationTokenSelected` (the peer's half verifies the peer and keeps it in the cache, anything else, " "
// included, unverifies it; `CallListener::onAuthenticationTokenVerified` tells the outcome; false when it is refused,
// without ZRTP, before the keys are agreed or while video with SDES keys runs, and then nothing is told),
// `getAuthenticationTokenVerified` (both caches verified and no mismatch, or verified by the user during the call),
// `skipZrtpAuthentication` (stores nothing), `getZrtpCacheMismatchFlag`. DTLS-SRTP (`Dtls`, RFC 5763/5764): the offer
// is UDP/TLS/RTP/SAVP with `a=fingerprint` (SHA-256 of the core's certificate: a P-256 key and a self-signed
// certificate made at the first DTLS call, never stored) and `a=setup:actpass`; an offer over DTLS is answered
// (`a=setup:active` unless the offerer is active); the active side opens a DTLS 1.2 handshake on the RTP port (and one
// on the RTCP port when RTCP is not multiplexed), the peer's certificate must match the fingerprint of its description
// before any key is used, and the keys exported for the SRTP profile agreed (AES-CM-128 with 80- or 32-bit tags,
// AES-GCM where libsrtp2 has it) protect SRTP and SRTCP; `CallParams::getMediaEncryption` is `Dtls` once they do. An
// incoming call's parameters carry the protection its offer asked for; the current parameters carry none before the
// media run. With `media_encryption_mandatory` on and ZRTP or DTLS-SRTP as the core's encryption, a new incoming call
// whose offer does not use that one (SDES keys, plain RTP, the other) is refused with 488 and a Warning before it
// rings; without the mandatory switch such offers are taken as they come. An INVITE without a description gets our
// offer (in the 200) with the core's encryption, and the answer in the ACK is held to it as an answer to any offer of
// ours. A call ends (Error, `Reason::NotAcceptable`, a BYE with `Reason: SIP;cause=488` and the cause in a Warning)
// when ZRTP or DTLS-SRTP was required and the peer answered without it (plain RTP or SDES keys), when an agreed ZRTP or
// DTLS exchange fails (a check that fails, a time-out, the peer silent after announcing ZRTP), and when a new
// description drops the protection the call had. Keys, secrets and the string never reach the log. A call's encryption
// (current parameters, `onEncryptionChanged`) is that of its weakest stream: while video runs, with its SDES keys
// carried in the SIP messages, a call whose sound uses ZRTP or DTLS-SRTP reports `Srtp` (no string to compare, not
// verified; `checkAuthenticationTokenSelected` is refused), and `Zrtp` or `Dtls` again once the video stops; plain
// video in an SDES call reports None. Security levels: a local conference's current parameters report point to point
// while every call in it is encrypted and none otherwise, never end to end (the sound is mixed here), whatever was
// asked.
//
// Video (`call_video.cc`; the streams: see "Media engine"): a call's parameters with video on
// (`CallParams::enableVideo`) offer an `m=video` line of the enabled video codecs (VP8 97, H.264 98 as
// `profile-level-id=42e01f;packetization-mode=1`), with `a=rtcp-fb` for NACK, PLI, FIR and TMMBR, `b=AS` when `[net]
// download_bw` is set and SDES keys of its own beside the audio's when encryption of any kind is asked for or mandatory
// (the only keys video has: in a call whose sound uses ZRTP or DTLS-SRTP, a video line without usable SDES keys is
// refused); video is offered and taken only while the core captures or displays video (`Core::enableVideoCapture`,
// `enableVideoDisplay`, kept in `[video] capture` and `display`, both on by default). Our direction: we send when the
// parameters' video direction sends, the camera is on (`enableCamera`) or a screen is shared (`enableScreenSharing`
// with a screen or window source) and the core captures; we receive when the direction receives and the core displays;
// on hold we send at most. An incoming call's parameters take video when its offer has some and the core has video on;
// the answer takes the first format of the offer we carry (H.264 only in packetization mode 1 with a profile that
// decodes constrained baseline, answered at the lower of the two levels) and intersects the directions; an offer we
// cannot take video from gets the video line refused (port 0) and the call goes on with sound. New offers (`update`,
// `pause`, `resume`, the peer's re-INVITE or UPDATE) add, change, hold or remove video: every line of earlier
// descriptions stays in its place, a removed video line with port 0 (RFC 3264, 8); video that the peer's new offer
// adds to a call whose parameters have none is taken only while `[video] automatically_accept` is set (unset by
// default), in the direction `[video] automatically_accept_direction` gives (2, receive only, by default), the camera
// left off. What we send: a local conference's layout for the call while it is in one, else the source
// `Call::setVideoSource` chose (a camera of the list, a picture file, a screen or window of the X11 session: opened
// at once, -1 and nothing changed when it cannot be, the reason
// logged: an unknown camera, an unreadable picture, no `DISPLAY`, a Wayland session, no such screen or window, an
// area), else the core's video device; choosing a screen turns the parameters' screen sharing on and, when the call
// sends no video yet, offers it again. The size sent: at most the preferred size (`Core::setPreferredVideoDefinition`,
// VGA by default) for cameras and pictures, taken when the stream is set up (a call already running keeps its size
// until its next offer and answer), up to 720p for shared screens, less when the peer's H.264 level or `max-fs` asks,
// the source's proportions kept; the bit rate: 300, 600, 1200 or 2000 kbit/s by size, at most the peer's `b=AS` of its
// video line, `[net] upload_bw` and 200 with low bandwidth (`CallParams::enableLowBandwidth`), then lowered by the
// peer's TMMBR or REMB and its reported loss. What we receive: a frame that declares a picture above 4096x2304 (36864
// macroblocks, H.264 level 5.1; read from the VP8 key frame's header and the H.264 sequence parameter set) is dropped
// before the decoder sees it, and no picture above that is made; a NACK gets each packet it lists sent again at most
// once. Readings: `getCurrentParams` has video on with the negotiated direction and `getUsedVideoPayloadType`, the
// sizes sent and received (`getSentVideoDefinition`, `getReceivedVideoDefinition`: `VideoDefinition` with its width,
// height and name, "vga", "720p", ... else "WxH") and the rates (`getSentFramerate`, `getReceivedFramerate`, over the
// last two seconds); `getRemoteParams` the peer's video and direction; `getVideoStats` (`getStats(1)`: packets,
// bandwidths, loss both ways, jitter, round trip, codec; null for a call that never had video), reported by
// `onStatsUpdated` as the peer's RTCP reports arrive;
// `createNativeVideoWindowId`/`setNativeVideoWindowId`/`getNativeVideoWindowId`: the window the received pictures go to
// (see "Video in the application's windows"). Local conferences (`local_conference.cc`, `media/video_mixer.cc`): each
// member call is sent, 15 times a second, the layout its parameters ask for (`CallParams::setConferenceVideoLayout`,
// set by `Call::update`; new calls take the core's default layout): `ActiveSpeaker` shows the member who speaks (else
// the one who spoke last, else the host), `Grid` everyone else in equal cells (the host's camera among them while the
// host is in); a member's device (`ParticipantDevice::createNativeVideoWindowId`/`setNativeVideoWindowId`) shows what
// that member sends.
//
// **Not there yet:** ZRTP multistream and DTLS-SRTP on the video line (a call whose sound uses ZRTP or DTLS-SRTP offers
// its video SDES keys and takes video only with them; an offer whose video line is over DTLS has that line refused),
// SAS relaying by a trusted PBX, ZRTP or DTLS-SRTP offered beside each other or falling back to a plain call when the
// peer refuses the DTLS profile, a video stream without sound (a description without audio is refused), RTX (RFC 4588:
// lost video packets are sent again as they were), our own bandwidth estimates (we obey TMMBR and REMB and answer TMMBN
// but send neither), incoming early media (we never send a 183), `acceptUpdate`/`deferUpdate` (new offers are answered
// at once); of the call listener's reports, go-clear acknowledgements (a peer's GoClear is refused) and text-telephone
// tones (none is detected)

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
    /// Whether the peer's sound has stopped coming while the call's stream should receive it (for [rtp]
    /// no_rtp_notice seconds, 5 by default); CallListener::onRemoteAudioChanged tells each change. A call whose peer
    /// sends nothing for [rtp] no_rtp_timeout seconds (30 by default, 0: never) ends with Reason::MediaTimeout.
    bool isRemoteAudioMissing() const;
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
    /// Why that transfer failed (its state Error): the SIP status with which the party refused the REFER, or the
    /// final answer of the target that the party reported in its NOTIFY, with the status's reason and phrase. Null
    /// while no transfer has failed, and again once another transfer is asked.
    std::shared_ptr<const ErrorInfo> getTransferErrorInfo() const;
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
    /// Ends the call: CANCEL before an answer, BYE once connected, a decline when it rings here; its streams stop at
    /// once. Returns 0 or -1.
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
    /// The peer's sound stopped coming (arriving false: Call::isRemoteAudioMissing) or comes again.
    virtual void onRemoteAudioChanged(const std::shared_ptr<Call> &call, bool arriving) {}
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
    /// The stream of the desktop that the call shared ended from the desktop's side (the desktop stopped the share,
    /// its monitor went away): the call no longer shares it and sends what it sent before; reason tells why.
    virtual void onScreenSharingEnded(const std::shared_ptr<Call> &call, const std::string &reason) {}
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
