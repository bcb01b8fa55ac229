#pragma once

#include "base/wakeup.hh"
#include "talvio/video.hh"
#include "talvio/video_source_descriptor.hh"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvio {

/// Takes the pictures of a source.
class VideoConsumer {
public:
    virtual ~VideoConsumer() = default;
    /// Called on the source's thread with each new picture; returns at once.
    virtual void onFrame(const std::shared_ptr<const VideoFrame> &frame) = 0;
};

/// The newest picture not yet taken, for a thread that waits for pictures (an encoder).
class FrameSlot : public VideoConsumer {
public:
    void onFrame(const std::shared_ptr<const VideoFrame> &frame) override;
    /// The newest picture once one is there; null after the time-out or wake().
    std::shared_ptr<const VideoFrame> wait(std::chrono::milliseconds timeout);
    /// Ends a wait at once.
    void wake();

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::shared_ptr<const VideoFrame> mFrame;
    bool mWoken = false;
};

/// Hands each picture of a source to a sink (the preview).
class SinkConsumer : public VideoConsumer {
public:
    void setSink(std::shared_ptr<VideoSink> sink);
    std::shared_ptr<VideoSink> sink() const;
    void onFrame(const std::shared_ptr<const VideoFrame> &frame) override;

private:
    mutable std::mutex mMutex;
    std::shared_ptr<VideoSink> mSink;
};

/// Makes pictures on a thread of its own (a camera, a screen, a test pattern, a picture file) and hands each to its
/// consumers. Consumers are held weakly: one that goes stops getting pictures. A source runs from its creation until
/// it is destroyed, which stops its thread (at once: its waits end on a signal).
class VideoSource {
public:
    virtual ~VideoSource();
    VideoSource(const VideoSource &) = delete;
    VideoSource &operator=(const VideoSource &) = delete;

    void addConsumer(const std::shared_ptr<VideoConsumer> &consumer);
    void removeConsumer(const VideoConsumer *consumer);
    /// The newest picture made (null before the first), for a consumer that starts late.
    std::shared_ptr<const VideoFrame> lastFrame() const;
    /// What the source shows, for the log.
    const std::string &name() const { return mName; }
    /// Why the source stopped making pictures ("" while it runs).
    std::string failure() const;
    /// Whether its pictures are of a screen (sharp text, few changes: encoders adjust).
    bool screenContent() const { return mScreenContent; }

protected:
    explicit VideoSource(std::string name, bool screenContent = false)
        : mName(std::move(name)), mScreenContent(screenContent) {}
    void deliver(const std::shared_ptr<const VideoFrame> &frame);
    void fail(const std::string &reason);
    /// Runs the body on the source's thread; the body returns when stopping() (wait on stopFd() to be woken).
    void startThread(std::function<void()> body);
    /// Ends the thread and waits for it: the destructor of every subclass calls it first.
    void stopThread();
    bool stopping() const { return mStop; }
    int stopFd() const { return mStopSignal.fd(); }
    /// Sleeps until the time point or until stopping; false when stopping.
    bool sleepUntil(std::chrono::steady_clock::time_point until);

private:
    std::string mName;
    bool mScreenContent;
    mutable std::mutex mMutex;
    std::list<std::weak_ptr<VideoConsumer>> mConsumers;
    std::shared_ptr<const VideoFrame> mLast;
    std::string mFailure;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    EventSignal mStopSignal;
};

/// A source whose pictures are pushed by someone else (a local conference's layout of each member).
class PushVideoSource : public VideoSource {
public:
    explicit PushVideoSource(std::string name) : VideoSource(std::move(name)) {}
    void push(const std::shared_ptr<const VideoFrame> &frame) { deliver(frame); }
};

/// The test pattern (colour bars, frame counter and capture time: video_image.hh) at the size and rate.
std::shared_ptr<VideoSource> createTestPatternSource(int width, int height, int fps);
/// The same picture over and over at the rate.
std::shared_ptr<VideoSource> createStillSource(std::shared_ptr<const VideoFrame> picture, int fps, std::string name);

/// A size a camera offers for one of its own picture formats: one size, or (step above 0) every size from the
/// smallest to the largest in steps.
struct CameraSizes {
    int width = 0, height = 0;
    int maxWidth = 0, maxHeight = 0, stepWidth = 0, stepHeight = 0;
};
/// Of the sizes a camera offers, the nearest to the one wanted (the least difference of width and height together;
/// on a tie, the larger). The wanted size itself when nothing is known of the camera's sizes.
void nearestCameraSize(const std::vector<CameraSizes> &offered, int wantedWidth, int wantedHeight, int &width,
                       int &height);

/// A V4L2 camera (its device path) through libv4l2, at the size it offers nearest the one asked for (in any of its
/// own formats: libv4l2 converts them), as near the rate as it can. Null with the reason when
/// it cannot be opened (camera_source.cc).
std::shared_ptr<VideoSource> createCameraSource(const std::string &devicePath, int width, int height, int fps,
                                                std::string &error);

/// What a screen source captures: a screen of the X11 display (its index) or one window (its X11 id).
struct ScreenTarget {
    bool window = false;
    int screenIndex = 0;
    unsigned long windowId = 0;
    // A part of the default X screen (one monitor) instead of a whole screen: width and height above 0.
    int x = 0, y = 0, width = 0, height = 0;
    bool isArea() const { return !window && width > 0 && height > 0; }
};
/// A screen or window of the X11 session ($DISPLAY) at the rate (screen_source.cc). Null with the reason when the
/// session cannot be captured (no display, a Wayland session, an unknown screen or window).
std::shared_ptr<VideoSource> createScreenSource(const ScreenTarget &target, int fps, std::string &error);
/// A stream of a screen or window that the desktop hands out (a Wayland desktop's screen-cast portal, through the
/// application), read from its PipeWire at the rate (screen_stream_source.cc). Null with the reason when the stream
/// cannot be connected.
std::shared_ptr<VideoSource> createScreenStreamSource(const std::shared_ptr<const ScreenStream> &stream, int fps,
                                                      std::string &error);

} // namespace talvio
