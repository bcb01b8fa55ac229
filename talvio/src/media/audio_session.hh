#pragma once

#include "base/stream_thread.hh"
#include "base/wakeup.hh"
#include "media/media_session.hh"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace talvio {

class KeyExchange;
struct SrtpKeys;

/// The audio stream of a call: capture device → gain and mute → send queue → encoder → (SRTP) → socket, and socket →
/// (SRTP) → jitter buffer → decoder (or concealment) → gain and mute → playback device, on a thread of its own clocked
/// every 20 ms (a frame sent and a frame played at each, whatever blocks the devices give). RTP comes from one source:
/// the first packet (authenticated, with SRTP) latches the peer's address, which is then where we send (symmetric RTP),
/// and packets of any other source are refused. RTCP sender and receiver reports go both ways; RFC 4733 telephone
/// events are sent and received.
class AudioSession : public MediaSession {
public:
    AudioSession();
    ~AudioSession() override;
    AudioSession(const AudioSession &) = delete;
    AudioSession &operator=(const AudioSession &) = delete;

    bool open(const std::string &localIp) override;
    int localPort() const override { return mPort; }
    bool start(const StreamSettings &settings, std::string &error) override;
    /// Ends the stream for good: once its thread has ended, its sockets close and what it held for its sound goes
    /// (its statistics stay); it does not start again.
    void stop() override;
    /// Asks the stream's thread to end without waiting for it; ended() tells when it has (stop() then returns at
    /// once).
    void requestStop();
    /// Whether the thread asked to stop has exited; it is then joined. Never waits. Called by the owner's thread.
    bool ended() { return mThread.tryJoin(); }
    bool stopRequested() const { return mStop; }
    bool running() const override { return mThread.joinable(); }
    StreamStatistics statistics() const override;

    /// Uses other devices from the next frame on (the call's devices changed).
    void setDevices(const std::string &captureCard, const std::string &playbackCard);
    void setMicrophoneMuted(bool muted) { mMicMuted = muted; }
    void setSpeakerMuted(bool muted) { mSpeakerMuted = muted; }
    void setMicrophoneGain(float gain) { mMicGain = gain; }
    void setSpeakerGain(float gain) { mSpeakerGain = gain; }
    /// Level of the last captured frame in dBFS (-120 for silence or no capture).
    float captureLevel() const { return mCaptureLevel; }
    /// Queues a telephone event (digit 0-9, *, #, A-D). False when no event payload was negotiated.
    bool sendDtmf(char digit);
    /// Digits received since the last call.
    std::string takeReceivedDtmfs();
    /// Whether an RTCP report of the peer arrived since the last call.
    bool takeReportReceived();
    /// Called (on the stream's thread) when digits or an RTCP report were received. Set before start.
    void setWaker(std::function<void()> wake) { mWake = std::move(wake); }
    /// The key agreement of the media path (ZRTP, DTLS-SRTP), set before start: its packets share the stream's
    /// sockets, the keys it agrees protect the stream, and no media is sent or taken before they are in place.
    void setKeyExchange(std::shared_ptr<KeyExchange> exchange);
    /// The RTP keys the exchange agreed since the last call (they protect the stream from then on): true once for
    /// each agreement, then false.
    bool takeAgreedKeys(SrtpKeys &keys);
    /// Records both directions mixed into the file (WAV, or Matroska audio when matroska). false when it cannot
    /// be written.
    bool startRecording(const std::string &path, bool matroska);
    void stopRecording();
    bool recording() const;

    struct Impl;

private:
    void run();

    std::unique_ptr<Impl> d;
    int mPort = 0;
    StreamThread mThread;
    std::atomic<bool> mStop{false};
    EventSignal mStopSignal; // wakes the stream's thread out of its wait when it is stopped
    std::function<void()> mWake;
    std::atomic<bool> mMicMuted{false}, mSpeakerMuted{false};
    std::atomic<float> mMicGain{1.0f}, mSpeakerGain{1.0f};
    std::atomic<float> mCaptureLevel{-120.0f};
};

} // namespace talvio
