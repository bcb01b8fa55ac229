#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/wakeup.hh"

namespace talvio {

/// G.711 sample conversion (ITU-T G.711, mu-law and A-law).
uint8_t linearToUlaw(int16_t sample);
int16_t ulawToLinear(uint8_t value);
uint8_t linearToAlaw(int16_t sample);
int16_t alawToLinear(uint8_t value);

/// One RTP audio stream over UDP: a thread of its own sends a 20 ms G.711 frame every 20 ms (silence from the
/// "Null" sound device) and reads what arrives (played to the "Null" device: discarded), RFC 4733 telephone events
/// included. Everything the call thread reads is guarded; the call reads it from the core's iterating thread.
/// stop() wakes the thread at once: it never waits for the end of a frame.
class RtpSession {
public:
    RtpSession() = default;
    ~RtpSession();
    RtpSession(const RtpSession &) = delete;
    RtpSession &operator=(const RtpSession &) = delete;

    /// Binds the UDP socket on the address (any port). Returns false on failure.
    bool open(const std::string &localIp);
    int localPort() const { return mPort; }
    /// Starts (or redirects) the stream towards the address. payload: 0 (PCMU) or 8 (PCMA); eventPayload: the
    /// telephone-event payload number, or -1. sending false: receive only (hold).
    void start(const std::string &remoteIp, int remotePort, int payload, int eventPayload, bool sending);
    void stop();
    bool running() const { return mThread.joinable(); }
    void setMuted(bool muted) { mMuted = muted; }
    /// Queues a telephone event (digit 0-9, *, #, A-D). False when no event payload was negotiated.
    bool sendDtmf(char digit);
    /// Digits received since the last call.
    std::string takeReceivedDtmfs();
    /// Called (on the stream's thread) when digits were received. Set before start.
    void setWaker(std::function<void()> wake) { mWake = std::move(wake); }
    unsigned long long packetsReceived() const { return mReceived; }
    unsigned long long packetsSent() const { return mSent; }
    unsigned long long bytesReceived() const { return mBytesReceived; }
    unsigned long long bytesSent() const { return mBytesSent; }

private:
    void run();

    int mSocket = -1;
    int mPort = 0;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    EventSignal mStopSignal; // wakes the stream's thread out of its wait when it is stopped
    std::function<void()> mWake;
    std::atomic<bool> mMuted{false};
    std::atomic<bool> mSending{true};
    std::atomic<unsigned long long> mReceived{0}, mSent{0}, mBytesReceived{0}, mBytesSent{0};
    std::mutex mMutex;
    std::string mRemoteIp;
    int mRemotePort = 0;
    int mPayload = 0;
    int mEventPayload = -1;
    std::string mDtmfOut;
    std::string mDtmfIn;
};

} // namespace talvio
