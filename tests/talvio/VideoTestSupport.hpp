#pragma once
// Pictures for the video tests: what a window (a video sink of the library) received, read as the test pattern.

#include "media/video_image.hh"
#include "media/video_source.hh"
#include "talvio/call.hh"
#include "talvio/call_stats.hh"
#include "talvio/video.hh"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace talvio_test {

/// Takes the sink a window id names (adopting the reference a create operation put in it) and reads every picture
/// it gets as the test pattern: how many came, their size, whether the colour bars are there, the frame counter and
/// how late each picture is (its capture time code against the clock: both cores run in this process).
class FrameWatch {
public:
    explicit FrameWatch(void *windowId) : mId(windowId), mSink(talvio::VideoSink::adopt(windowId)) {
        if (!mSink) mSink = talvio::VideoSink::fromWindowId(windowId);
        if (mSink) mSink->setListener([this](bool) { onFrame(); });
    }
    ~FrameWatch() {
        if (mSink) mSink->setListener(nullptr);
    }
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    void *id() const { return mId; }
    std::shared_ptr<talvio::VideoSink> sink() const { return mSink; }
    int frames() const {
        std::lock_guard lock(mMutex);
        return mFrames;
    }
    /// Pictures whose bars were found and whose counter came after the one before.
    int patternFrames() const {
        std::lock_guard lock(mMutex);
        return mPatternFrames;
    }
    int width() const {
        std::lock_guard lock(mMutex);
        return mWidth;
    }
    int height() const {
        std::lock_guard lock(mMutex);
        return mHeight;
    }
    uint32_t lastCounter() const {
        std::lock_guard lock(mMutex);
        return mLastCounter;
    }
    /// Counters that went backwards (a picture shown twice, or out of order).
    int backwards() const {
        std::lock_guard lock(mMutex);
        return mBackwards;
    }
    std::vector<double> latenciesMs() const {
        std::lock_guard lock(mMutex);
        return mLatencies;
    }
    void reset() {
        std::lock_guard lock(mMutex);
        mFrames = mPatternFrames = mBackwards = 0;
        mLatencies.clear();
    }

private:
    void onFrame() {
        auto frame = mSink->frame();
        if (!frame) return;
        const auto reading = talvio::readTestPattern(*frame);
        const auto nowMs = static_cast<uint32_t>(talvio::monotonicMicros() / 1000);
        std::lock_guard lock(mMutex);
        ++mFrames;
        mWidth = frame->width();
        mHeight = frame->height();
        if (reading.barsFound) {
            if (mPatternFrames > 0 && reading.counter <= mLastCounter) ++mBackwards;
            ++mPatternFrames;
            mLastCounter = reading.counter;
            const auto late = static_cast<int32_t>(nowMs - reading.timeMs);
            if (late >= 0 && late < 10000) mLatencies.push_back(late);
        }
    }

    void *mId;
    std::shared_ptr<talvio::VideoSink> mSink;
    mutable std::mutex mMutex;
    int mFrames = 0, mPatternFrames = 0, mBackwards = 0, mWidth = 0, mHeight = 0;
    uint32_t mLastCounter = 0;
    std::vector<double> mLatencies;
};

/// A camera that gives the test pattern until it is unplugged (a camera of this machine, in the tests' place); a call
/// that sends it is given it on the SIP core's thread (Call::Private::chosenSource, with a descriptor naming a camera).
class UnpluggableCamera : public talvio::VideoSource {
public:
    UnpluggableCamera() : VideoSource("camera fixture") {
        startThread([this] {
            uint32_t n = 0;
            auto next = std::chrono::steady_clock::now();
            while (!stopping() && !mUnplugged) {
                auto frame = talvio::VideoFrame::create(talvio::VideoFrame::Format::I420, 320, 240);
                // Stamped on the clock of the program's own sources: a call leaves out a picture stamped before the
                // last one it sent (here, a picture of the source it sent before, still waiting for the encoder when
                // this one was chosen).
                frame->setTimestampUs(talvio::monotonicMicros());
                talvio::drawTestPattern(*frame, n++, 0);
                deliver(frame);
                next += std::chrono::milliseconds(33);
                if (!sleepUntil(next)) return;
            }
            fail("the camera stopped: No such device");
        });
    }
    ~UnpluggableCamera() override { stopThread(); }
    void unplug() { mUnplugged = true; }

private:
    std::atomic<bool> mUnplugged{false};
};

/// The median of the values (0 for none).
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The last video statistics a call told its listeners, and how many it told.
struct VideoStatsReports : talvio::CallListener {
    int told = 0;
    float download = -1, receiverLoss = -1;
    void onStatsUpdated(const std::shared_ptr<talvio::Call> &,
                        const std::shared_ptr<const talvio::CallStats> &stats) override {
        if (stats->getType() != talvio::CallStats::Type::Video) return;
        ++told;
        download = stats->getDownloadBandwidth();
        receiverLoss = stats->getReceiverLossRate();
    }
};

} // namespace talvio_test
