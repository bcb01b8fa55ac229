#pragma once

// Media engine: how it behaves.
//
// **Built:** one `MediaSession` per call stream (`AudioSession` for audio, `VideoSession` for video): opened on the
// call's local address (RTP on an even port, RTCP on the next; IPv4 or IPv6), started with what the offer/answer
// exchange decided (`StreamSettings`: peer address and ports, codec, its fmtp, telephone events, direction, SRTP suite
// and keys, devices), updated by re-INVITEs (hold: nothing sent and silence played; resume; a new codec or address) and
// stopped with the call (its sockets closed and what it held for its sound freed once its thread has ended, however
// long the call is kept). Its thread is clocked every 20 ms on a clock of its own, whatever blocks the devices give:
// capture device (the core's input device, a sound system's at 48 kHz whatever the codec's rate; a file or the Null
// device for tests and headless machines) → mono, resampled to the codec's rate (speexdsp) → microphone gain and mute
// → echo canceller (as the sound comes, beside what was played meanwhile) → the send queue (`SoundQueue`: what the
// device gives at once, 20 ms or the 2 s of a source of long latency, waits there, at most 3 s, the oldest going
// beyond; delay not needed for 5 s goes, all but 5 ms; what goes is counted, `CallStats::getCapturedSoundDroppedMs`) →
// a frame of it at each 20 ms, at an offset that follows the device's blocks (the thread's turn comes then; a frame
// that comes after it goes as it comes and moves the offset there, at most 18 ms; it eases back by 1 ms in 5 s; a frame
// that does not come within its 20 ms goes at the next frame's time, and after 100 ms with none, silence) → encoder →
// RTP (SRTP) → socket, 50 packets a second evenly; socket → (SRTP) → jitter buffer (reordering, late packets dropped, a
// buffer grown by clock drift trimmed, refilled after a drought, a backlog left by a held-up thread decoded and skipped
// within a second or two, the depth the path's delay spikes need kept) → decoder, or concealment of a lost packet
// (opus: in-band FEC from the packet right after it, else its own concealment; the others: the sound before it carried
// on by a linear predictor and faded after 10 ms, for G.711 crossed over into the sound after it when that packet is
// there; no allocation once its buffers have grown) → speaker gain and mute → playback device, what the device does not
// take waiting for it
// (`PlayQueue`: what was never needed for a second and what exceeds 60 ms cut, every cut crossfaded over 5 ms). Codecs
// (`audio_codec.cc`, one registration line each): opus (mono at 48 kHz, in-band FEC; the peer's `useinbandfec`,
// `maxaveragebitrate`, `maxplaybackrate` and `cbr` applied), G.722 (spandsp; 16 kHz sound on its 8000 Hz RTP clock),
// PCMU, PCMA, GSM (libgsm); telephone-event (RFC 4733) at the audio codec's clock rate when the peer has it. Symmetric
// RTP: the first packet of the negotiated payload types (authenticated, with SRTP) latches the peer's address, where we
// send from then on; packets of any other source, malformed packets and packets failing authentication are refused and
// counted. RTCP sender and receiver reports (two a second apart, then every 5 s; RTCP multiplexed on the RTP port is
// read too) give the loss both ways, the jitter and the round trip. SRTP with SDES keys (RFC 4568, libsrtp2):
// AES_CM_128_HMAC_SHA1_80 and _32, AES_256_CM_HMAC_SHA1_80 and _32, AEAD_AES_128_GCM and AEAD_AES_256_GCM where
// libsrtp2 has them; offered as RTP/SAVP when `[sip] media_encryption_mandatory` is on, else beside plain RTP when the
// call's parameters ask for encryption; a peer's keys are always taken; fresh keys per call from the system's random
// source, never logged (`sdpForLog` hides them); mandatory encryption refuses an offer without usable keys (488) and
// ends a call whose answer has none; `onEncryptionChanged` and `CoreListener::onCallEncryptionChanged` when the
// stream's protection changes; `CallParams::getMediaEncryption` of the current parameters says what is in use. Changing
// the core's input or output device moves running calls to it at the next frame; a device that cannot be opened (or
// fails) is replaced by the Null device.
//
// Ringing: an incoming call that rings alone plays the ring tone (`[sound] local_ring`, over and over; the ringback
// pattern when it cannot be read) on the ringer device (`AudioDevice::setUseForRinging`), else the current output
// device, until it is answered, declined or cancelled. Local tones (`tone_player.cc`, on the current output device,
// `[sound] tone_indications` for the call tones): ringback while the callee rings (stopped at its answer, early media
// or the end), busy three times when the callee is busy, call waiting when a call comes in during another, and
// `Core::playDtmf` (the digit's two frequencies for the duration asked). Echo canceller calibration
// (`echo_calibrator.cc`): `Core::startEchoCancellerCalibration` plays three uneven 1 kHz beeps on the output device
// (after 100 ms of silence) while it captures the input device, finds the delay at which the captured energy envelope
// best matches the played one (up to 500 ms; a capture that started after the playback gives 0), and reports InProgress
// then Done with the delay (kept in `[sound] ec_delay`), DoneNoEcho when nothing came back (kept as `[sound]
// ec_no_echo`, the delay measured before left as it was), or Failed when a device cannot be opened (neither kept). The
// benchmark program `talvio/bench/talvio_bench` (run by hand) prints the call set-up time, CPU per call with opus and
// G.711 at 1, 10 and 50 concurrent calls and the memory of the answering process, each beside baresip calling baresip;
// with `--setup-runs R` it measures only the set-up time of calls placed one after another
// (`--setup-calls`, 20 by default) and prints the median, quartiles and extremes of each run and of all runs.
//
// Echo cancelling (`echo_canceller.cc`, speexdsp, `[sound] echocancellation`): each captured frame is cleaned of what
// the call played (a tail of 200 ms, or the calibrated delay and 100 ms more) while an echo of it is found in the
// captured sound, when both devices are the sound system's (a file or the Null device has no echo); with none found
// the captured sound goes out as it is. Steady sound is not taken for noise.
//
// ZRTP and DTLS-SRTP in the media path (`key_exchange.hh`, `zrtp_exchange.cc`, `dtls_srtp.cc`): a `KeyExchange` given
// to the session before its start shares the stream's sockets (ZRTP packets by their first byte and magic cookie on the
// RTP port, DTLS records by their first byte 20 to 63 on either port, from the peer's address once its media latched
// it), runs its retransmissions from the stream's loop, hands the stream the SRTP keys it agreed and says when media
// may go; until then nothing is sent and nothing is taken. The call follows its state (see `Call`, media encryption).
//
// Video (`video_session.cc`, `video_codec.cc`, `vp8_codec.cc`, `h264_codec.cc`, `video_source.cc`, `video_image.cc`,
// `video_mixer.cc`, `video_sink.cc`, `rtp_transport.cc`): a `VideoSession` per call with video, on its own RTP and RTCP
// ports. Sending thread, woken by each picture of its source: at most the negotiated rate (30 a second), scaled
// (libyuv) to the size sent, encoded, cut into RTP payloads of at most 1200 bytes, SRTP, sent; the packets sent last
// (512) are kept as sent for NACKs; a key frame first, whenever the source changes or sending resumes, and on the
// peer's PLI or FIR. Receiving thread: symmetric RTP and refusals as for audio; packets put in sequence order into
// frames (same time stamp, up to the marker), a lost packet asked for again at once by NACK when the peer takes them
// (once more 60 ms later), a frame still missing a packet after 150 ms (or cut short by the next frame) dropped,
// decoding resuming at the next frame that can be found, and a key frame asked for (PLI, else FIR; at once, then once a
// second while none comes; frames that need the lost one are not decoded meanwhile); each decoded picture goes to the
// call's and its device's sinks, and is kept for a window attached later; RTCP sender and receiver reports (twice half
// a second apart, then every 2 s) with NACK, PLI and FIR sent in the same compound packet, and received NACK (the
// packets sent again as they were), PLI and FIR (key frame), TMMBR (answered by TMMBN) and REMB (both cap the bit rate)
// and reduced-size feedback alone. Codecs (one file and one registration line each): VP8 through libvpx (real time,
// constant bit rate, error resilient, a key frame at least every 10 s; payload of RFC 7741 with the 15-bit picture id;
// received descriptors of any length), H.264 through openh264 (constrained baseline, one slice per picture, CAVLC; RFC
// 6184 packetization mode 1: single NAL unit packets, STAP-A for small units in a row, FU-A for large ones; STAP-B,
// MTAP and FU-B refused; the decoder without concealment: a broken picture is never shown). Local conferences:
// `VideoMixer` composes each member's layout 15 times a second from the newest pictures of the others (and the host's
// camera), each fitted in its cell with its proportions. The benchmark program (`talvio_bench --video`) prints CPU and
// memory of a 640x480 call at 30 a second with VP8 and with H.264, each beside baresip calling baresip with VP8, and
// the glass-to-glass delay of the test pattern between two cores.
//
// **Not there yet:** ZRTP and DTLS-SRTP keys for video streams (their SRTP keys come from SDES); video RTX, FEC and
// simulcast; hardware encoders

#include <chrono>
#include <string>

namespace talvio {

/// What the offer/answer exchange decided for one stream of a call, and the devices it runs on.
struct StreamSettings {
    std::string remoteIp; // IPv4 or IPv6, numeric
    int remotePort = 0;
    int remoteRtcpPort = 0; // 0: the RTP port + 1
    int payload = -1;       // the codec's payload number
    std::string codec;      // its SDP name ("opus", "PCMU", ...)
    int clockRate = 8000;
    std::string peerFmtp;  // the peer's format parameters for the codec
    int eventPayload = -1; // telephone-event payload number, -1 when none
    int eventClockRate = 8000;
    bool sending = true;
    bool receiving = true;
    /// SRTP (SDES): the suite, our key (what we send) and the peer's key (what we receive), base64; empty: RTP.
    std::string srtpSuite;
    std::string srtpSendKey;
    std::string srtpReceiveKey;
    std::string captureCard; // device identifiers as the core lists them
    std::string playbackCard;
    /// Echo cancelling and noise suppression of what is captured, when both devices are the sound system's (a
    /// file or the Null device has no echo).
    bool echoCancellation = false;
    int echoDelayMs = -1; // the calibrated echo delay, -1 when never measured: the canceller's tail covers it

    // Video streams.
    int videoWidth = 640; // the largest picture we send (a smaller source is sent at its own size)
    int videoHeight = 480;
    int videoFps = 30;
    int bitrateKbps = 600; // what we send at most (the bandwidths of both sides allow it)
    /// The feedback the peer takes (RFC 4585 "a=rtcp-fb"): NACK, picture loss, full intra request, TMMBR/TMMBN.
    bool feedbackNack = false, feedbackPli = false, feedbackFir = false, feedbackTmmbr = false;
};

/// What a stream measured: counts, what the RTCP reports and the jitter buffer told, all since the stream started.
struct StreamStatistics {
    unsigned long long packetsSent = 0, packetsReceived = 0, bytesSent = 0, bytesReceived = 0;
    long long packetsLost = 0;        // expected from the peer but never received
    unsigned long long late = 0;      // received after their turn to play
    unsigned long long reordered = 0; // received after a later one, in time to be played in order
    unsigned long long refused = 0;   // malformed, from another source once latched, or failing authentication
    float receiverLossRate = 0;       // percent of the peer's packets lost on the way to us
    float senderLossRate = 0;         // percent of ours lost on the way to the peer (its receiver reports)
    float jitterMs = 0;               // interarrival jitter of what we receive (RFC 3550, A.8)
    float peerJitterMs = 0;           // the jitter the peer reports of what we send
    float roundTripMs = -1;           // from the peer's receiver reports; -1 until one came
    float jitterBufferMs = 0;         // the delay the jitter buffer holds
    /// Captured sound that was never sent, in ms: more came than the call sends in its time (beyond the send
    /// queue's bound, or delay that was not needed).
    unsigned long long captureDroppedMs = 0;
    /// How many times the loudspeaker ran dry and was started again (the device's own count, where it keeps one).
    long playbackUnderruns = 0;
    /// Whether the echo canceller found an echo of the loudspeaker in the microphone (and takes it out).
    bool echoFound = false;
    bool rtcpReceived = false;
    bool encrypted = false;
    /// When the last RTP packet of the peer came (the epoch before the first).
    std::chrono::steady_clock::time_point lastPacketAt{};
};

/// What a video stream measured besides the counts of StreamStatistics.
struct VideoStatistics {
    int sentWidth = 0, sentHeight = 0, receivedWidth = 0, receivedHeight = 0;
    float sentFps = 0, receivedFps = 0; // over the last seconds
    unsigned long long framesSent = 0, keyFramesSent = 0, framesDecoded = 0, keyFramesDecoded = 0;
    unsigned long long framesDropped = 0; // received frames that could not be put together or decoded
    unsigned long long pliSent = 0, firSent = 0, nackSent = 0;             // feedback we asked for
    unsigned long long pliReceived = 0, firReceived = 0, nackReceived = 0; // feedback the peer asked for
    unsigned long long retransmitted = 0;                                  // packets sent again for a NACK
    int targetBitrateKbps = 0;                                             // what the encoder aims at now
    int peerLimitKbps = 0; // the bit rate the peer asked us not to exceed (TMMBR, REMB), 0 when none
};

/// One media stream of a call (audio or video): opened on a local address, started
/// (or updated: hold, resume, a new codec or address) with what the offer/answer exchange decided, stopped when
/// the call ends. Its work runs on a thread of its own; the methods are called from the core's thread.
class MediaSession {
public:
    virtual ~MediaSession() = default;
    /// Binds the RTP and RTCP sockets (an even port and the next one) on the address. false on failure.
    virtual bool open(const std::string &localIp) = 0;
    virtual int localPort() const = 0;
    /// Starts the stream, or applies new settings to a running one. false (error set) when they cannot be used.
    virtual bool start(const StreamSettings &settings, std::string &error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    virtual StreamStatistics statistics() const = 0;
};

} // namespace talvio
