#pragma once

#include "base/stream_thread.hh"
#include "base/wakeup.hh"
#include "media/media_session.hh"
#include "talvio/video.hh"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace talvio {

class VideoSource;

/// The video stream of a call: source (camera, screen, test pattern, a conference's layout) -> scaling -> encoder
/// (the bit rate of both sides' bandwidths and of the peer's feedback) -> RTP payloads -> (SRTP) -> socket, on a
/// sending thread woken by each picture of the source; and socket -> (SRTP) -> frames put together in sequence
/// order -> decoder -> the sink, on a receiving thread that also carries RTCP: reports, and feedback both ways
/// (NACK answered with the lost packets, PLI and FIR with a key frame, TMMBR and REMB lowering the bit rate; a
/// frame that cannot be completed is answered by asking for a key frame, never by stalling). Symmetric RTP as for
/// audio. The methods are called from the core's thread.
class VideoSession : public MediaSession {
public:
    VideoSession();
    ~VideoSession() override;
    VideoSession(const VideoSession &) = delete;
    VideoSession &operator=(const VideoSession &) = delete;

    bool open(const std::string &localIp) override;
    int localPort() const override { return mPort; }
    /// Starts the stream, or applies new settings to a running one (a new codec, address, direction or keys).
    bool start(const StreamSettings &settings, std::string &error) override;
    void stop() override;
    /// Asks both threads to end without waiting; ended() tells when they have (stop() then returns at once).
    void requestStop();
    /// Whether both threads asked to stop have exited; they are then joined. Never waits. Called by the owner's
    /// thread.
    bool ended() {
        const bool received = mReceiver.tryJoin();
        return mSender.tryJoin() && received;
    }
    bool stopRequested() const { return mStop; }
    bool running() const override { return mReceiver.joinable(); }
    StreamStatistics statistics() const override;
    VideoStatistics videoStatistics() const;

    /// What we send from now on (null: nothing). The source is held until another one is set or the stream ends.
    void setSource(std::shared_ptr<VideoSource> source);
    std::shared_ptr<VideoSource> source() const;
    /// Where received pictures go (null: nowhere); it gets the newest one at once.
    void setSink(std::shared_ptr<VideoSink> sink);
    std::shared_ptr<VideoSink> sink() const;
    /// A second sink (a conference's participant device shows the same pictures).
    void setDeviceSink(std::shared_ptr<VideoSink> sink);
    /// Also called with each received picture, on the receiving thread (a local conference's layouts).
    void setFrameTap(std::function<void(const std::shared_ptr<const VideoFrame> &)> tap);
    /// The newest received picture (null before the first).
    std::shared_ptr<const VideoFrame> lastReceivedFrame() const;
    /// Sends a key frame next.
    void requestKeyFrame() { mKeyFrameWanted = true; }
    /// Whether an RTCP report of the peer arrived since the last call.
    bool takeReportReceived();
    /// Whether the first picture was decoded since the last call (the stream is ready to show).
    bool takeFirstFrameDecoded();
    /// The next picture decoded is told by takeFrameNoticed (and wakes the core).
    void requestFrameNotice();
    bool takeFrameNoticed();
    /// The bit rate (bits per second) of the last TMMBR of the peer since the last call; 0 when none came.
    uint64_t takeTmmbrReceived();
    /// Called (on a stream thread) when an RTCP report arrived or the first picture was decoded. Set before start.
    void setWaker(std::function<void()> wake) { mWake = std::move(wake); }

    struct Impl;

private:
    void receive();
    void send();

    std::unique_ptr<Impl> d;
    int mPort = 0;
    StreamThread mReceiver, mSender;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mKeyFrameWanted{true};
    EventSignal mStopSignal;
    std::function<void()> mWake;
};

} // namespace talvio
