#pragma once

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
    long long packetsLost = 0;      // expected from the peer but never received
    unsigned long long late = 0;    // received after their turn to play
    unsigned long long refused = 0; // malformed, from another source once latched, or failing authentication
    float receiverLossRate = 0;     // percent of the peer's packets lost on the way to us
    float senderLossRate = 0;       // percent of ours lost on the way to the peer (its receiver reports)
    float jitterMs = 0;             // interarrival jitter of what we receive (RFC 3550, A.8)
    float peerJitterMs = 0;         // the jitter the peer reports of what we send
    float roundTripMs = -1;         // from the peer's receiver reports; -1 until one came
    float jitterBufferMs = 0;       // the delay the jitter buffer holds
    bool rtcpReceived = false;
    bool encrypted = false;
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
