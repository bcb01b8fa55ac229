/*
 * Moves pictures from the thread that makes them to whoever consumes them, and supplies two simple
 * generators: a test pattern and a repeated still. A generator's loop stamps a frame, passes it to
 * deliver() and paces itself with sleepUntil(). Delivery runs on the producing thread, so a slow
 * consumer delays the others and the next picture. Consumers that need their own pace use the
 * one-place slot, where a newer picture replaces an untaken one. The destructors stop and join the
 * thread before the state it uses goes away.
 */
#include "media/video_source.hh"
#include "media/video_image.hh"

#include <poll.h>

#include <algorithm>
#include <utility>

namespace talvio {

void FrameSlot::onFrame(const std::shared_ptr<const VideoFrame> &frame) {
    {
        std::lock_guard lock(mMutex);
        mFrame = frame;
    }
    mChanged.notify_one();
}

// Taking the picture empties the slot, so the same one is not returned twice. A wake() that comes
// while nobody waits is remembered and ends the next wait at once. If a picture and a wake() are
// both pending, the picture is returned and the wake is used up with it.
std::shared_ptr<const VideoFrame> FrameSlot::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mMutex);
    mChanged.wait_for(lock, timeout, [this] { return mFrame || mWoken; });
    mWoken = false;
    return std::exchange(mFrame, nullptr);
}

void FrameSlot::wake() {
    {
        std::lock_guard lock(mMutex);
        mWoken = true;
    }
    mChanged.notify_all();
}

void SinkConsumer::setSink(std::shared_ptr<VideoSink> sink) {
    std::lock_guard lock(mMutex);
    mSink = std::move(sink);
}

std::shared_ptr<VideoSink> SinkConsumer::sink() const {
    std::lock_guard lock(mMutex);
    return mSink;
}

// The sink is called without mMutex held, so its listener may call setSink() here without a
// deadlock. A put() already under way can still reach the old sink after setSink() has returned.
void SinkConsumer::onFrame(const std::shared_ptr<const VideoFrame> &frame) {
    if (auto target = sink()) target->put(frame);
}

VideoSource::~VideoSource() { stopThread(); }

void VideoSource::addConsumer(const std::shared_ptr<VideoConsumer> &consumer) {
    std::lock_guard lock(mMutex);
    mConsumers.push_back(consumer);
}

// Also clears out consumers that have expired. A delivery already running holds its own
// references, so onFrame() may still be called once after this returns.
void VideoSource::removeConsumer(const VideoConsumer *consumer) {
    std::lock_guard lock(mMutex);
    mConsumers.remove_if([consumer](const std::weak_ptr<VideoConsumer> &c) {
        auto held = c.lock();
        return !held || held.get() == consumer;
    });
}

std::shared_ptr<const VideoFrame> VideoSource::lastFrame() const {
    std::lock_guard lock(mMutex);
    return mLast;
}

std::string VideoSource::failure() const {
    std::lock_guard lock(mMutex);
    return mFailure;
}

void VideoSource::deliver(const std::shared_ptr<const VideoFrame> &frame) {
    // Strong references collected under the lock keep the consumers alive through the calls below,
    // which run unlocked so that a consumer may add, remove or ask for lastFrame().
    std::list<std::shared_ptr<VideoConsumer>> consumers;
    {
        std::lock_guard lock(mMutex);
        mLast = frame;
        for (auto it = mConsumers.begin(); it != mConsumers.end();) {
            if (auto held = it->lock()) {
                consumers.push_back(std::move(held));
                ++it;
            } else {
                it = mConsumers.erase(it);
            }
        }
    }
    for (const auto &consumer : consumers)
        consumer->onFrame(frame);
}

void VideoSource::fail(const std::string &reason) {
    std::lock_guard lock(mMutex);
    mFailure = reason;
}

// Call once per source: assigning over a thread that is still joinable ends the program.
void VideoSource::startThread(std::function<void()> body) { mThread = std::thread(std::move(body)); }

// The flag is set before the signal, so a woken thread finds it set. Repeated calls do nothing
// more, nor is a thread required. Must not run on the source's own thread, which cannot join
// itself.
void VideoSource::stopThread() {
    mStop = true;
    mStopSignal.notify();
    if (mThread.joinable()) mThread.join();
}

bool VideoSource::sleepUntil(std::chrono::steady_clock::time_point until) {
    while (!mStop) {
        // Cut to whole milliseconds, so the sleep may end up to 1 ms early: with 33.3 ms left it
        // polls for 33, then sees 0 and returns true.
        const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        pollfd p{mStopSignal.fd(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    }
    return false;
}

namespace {

class TestPatternSource : public VideoSource {
public:
    TestPatternSource(int width, int height, int fps)
        : VideoSource("test pattern " + std::to_string(width) + "x" + std::to_string(height)) {
        startThread([this, width, height, fps] {
            // 30 fps gives 33333 microseconds; 0 or a negative rate counts as 1 fps.
            const auto period = std::chrono::microseconds(1000000 / std::max(1, fps));
            auto next = std::chrono::steady_clock::now();
            for (uint32_t counter = 0; !stopping(); ++counter) {
                auto frame = VideoFrame::create(VideoFrame::Format::I420, width, height);
                if (!frame) return fail("bad size");
                const int64_t now = monotonicMicros();
                frame->setTimestampUs(now);
                drawTestPattern(*frame, counter, static_cast<uint32_t>(now / 1000));
                deliver(frame);
                // Counted from the previous due time, not from now, so drawing time does not add
                // up. A lag of up to 200 ms is caught up by pictures sent without a sleep.
                next += period;
                // A thread that fell behind (a busy machine) does not make up for it.
                if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(200))
                    next = std::chrono::steady_clock::now();
                if (!sleepUntil(next)) return;
            }
        });
    }
    ~TestPatternSource() override { stopThread(); }
};

class StillSource : public VideoSource {
public:
    StillSource(std::shared_ptr<const VideoFrame> picture, int fps, std::string name) : VideoSource(std::move(name)) {
        startThread([this, picture, fps] {
            const auto period = std::chrono::microseconds(1000000 / std::max(1, fps));
            auto next = std::chrono::steady_clock::now();
            while (!stopping()) {
                // The same pixels with each time stamp (frames are never changed once handed out: a copy each).
                auto frame = scaleFrame(*picture, picture->width(), picture->height());
                if (!frame) return fail("bad picture");
                frame->setTimestampUs(monotonicMicros());
                deliver(frame);
                next += period;
                if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(200))
                    next = std::chrono::steady_clock::now();
                if (!sleepUntil(next)) return;
            }
        });
    }
    ~StillSource() override { stopThread(); }
};

} // namespace

// A refused size still gives a source; its thread ends and failure() tells why.
std::shared_ptr<VideoSource> createTestPatternSource(int width, int height, int fps) {
    return std::make_shared<TestPatternSource>(width, height, fps);
}

std::shared_ptr<VideoSource> createStillSource(std::shared_ptr<const VideoFrame> picture, int fps, std::string name) {
    if (!picture || picture->format() != VideoFrame::Format::I420) return nullptr;
    return std::make_shared<StillSource>(std::move(picture), fps, std::move(name));
}

} // namespace talvio
