// The public picture classes: sizes, frames and the sinks that hand pictures to the application.
#include "media/video_codec.hh"
#include "media/video_image.hh"
#include "talvio/video.hh"

#include <unordered_map>
#include <unordered_set>

namespace talvio {

namespace {

struct NamedSize {
    int width, height;
    const char *name;
};

constexpr NamedSize Names[] = {
        {128, 96, "sqcif"},  {176, 144, "qcif"},    {160, 120, "qqvga"}, {320, 240, "qvga"},  {352, 288, "cif"},
        {640, 360, "360p"},  {640, 480, "vga"},     {704, 576, "4cif"},  {800, 600, "svga"},  {1024, 768, "xga"},
        {1280, 720, "720p"}, {1920, 1080, "1080p"}, {2560, 1440, "qhd"}, {3840, 2160, "uhd"},
};

// The living sinks (by id) and the references that ids handed out by the create operations carry.
struct Registry {
    std::mutex mutex;
    std::unordered_set<const VideoSink *> living;
    std::unordered_map<void *, std::shared_ptr<VideoSink>> handedOut;
};

Registry &sinkRegistry() {
    static auto *r = new Registry; // never destroyed: sinks may go after static destruction began
    return *r;
}

} // namespace

VideoDefinition::VideoDefinition(int width, int height) : mWidth(width), mHeight(height) {}

std::string VideoDefinition::getName() const {
    for (const auto &n : Names)
        if (n.width == mWidth && n.height == mHeight) return n.name;
    return std::to_string(mWidth) + "x" + std::to_string(mHeight);
}

std::shared_ptr<VideoFrame> VideoFrame::create(Format format, int width, int height) {
    if (!videoSizeAllowed(width, height)) return nullptr;
    std::shared_ptr<VideoFrame> frame(new VideoFrame);
    frame->mFormat = format;
    frame->mWidth = width;
    frame->mHeight = height;
    if (format == Format::I420) {
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        frame->mStride[0] = width;
        frame->mStride[1] = frame->mStride[2] = cw;
        frame->mRows[0] = height;
        frame->mRows[1] = frame->mRows[2] = ch;
        frame->mOffset[1] = static_cast<size_t>(width) * height;
        frame->mOffset[2] = frame->mOffset[1] + static_cast<size_t>(cw) * ch;
        frame->mData.resize(frame->mOffset[2] + static_cast<size_t>(cw) * ch);
    } else {
        frame->mStride[0] = width * 4;
        frame->mRows[0] = height;
        frame->mData.resize(static_cast<size_t>(width) * 4 * height);
    }
    return frame;
}

std::shared_ptr<VideoSink> VideoSink::create() {
    std::shared_ptr<VideoSink> sink(new VideoSink);
    auto &r = sinkRegistry();
    std::lock_guard lock(r.mutex);
    r.living.insert(sink.get());
    return sink;
}

void *VideoSink::createWindowId() {
    auto sink = create();
    void *id = sink->windowId();
    auto &r = sinkRegistry();
    std::lock_guard lock(r.mutex);
    r.handedOut[id] = std::move(sink);
    return id;
}

std::shared_ptr<VideoSink> VideoSink::fromWindowId(void *windowId) {
    if (!windowId) return nullptr;
    auto &r = sinkRegistry();
    std::lock_guard lock(r.mutex);
    // A sink being destroyed leaves the set in its destructor, which waits for this lock: while it is in the set its
    // weak reference can be read, and it is expired once the last owner let go.
    if (!r.living.count(static_cast<const VideoSink *>(windowId))) return nullptr;
    return static_cast<VideoSink *>(windowId)->weak_from_this().lock();
}

std::shared_ptr<VideoSink> VideoSink::adopt(void *windowId) {
    auto &r = sinkRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.handedOut.find(windowId);
    if (it == r.handedOut.end()) return nullptr;
    auto sink = std::move(it->second);
    r.handedOut.erase(it);
    return sink;
}

void VideoSink::release(void *windowId) {
    std::shared_ptr<VideoSink> dropped = adopt(windowId); // goes out of scope here, outside the registry's lock
}

VideoSink::~VideoSink() {
    auto &r = sinkRegistry();
    std::lock_guard lock(r.mutex);
    r.living.erase(this);
}

std::shared_ptr<const VideoFrame> VideoSink::frame() const {
    std::lock_guard lock(mFrameMutex);
    return mFrame;
}

void VideoSink::setListener(std::function<void(bool first)> listener) {
    std::lock_guard lock(mListenerMutex);
    mListener = std::move(listener);
}

void VideoSink::put(const std::shared_ptr<const VideoFrame> &frame) {
    if (!frame) return;
    std::shared_ptr<const VideoFrame> held = frame;
    if (frame->format() != mFormat) held = convertFrame(*frame, mFormat);
    if (!held) return;
    {
        std::lock_guard lock(mFrameMutex);
        mFrame = std::move(held);
    }
    const bool first = ++mCount == 1;
    std::lock_guard lock(mListenerMutex);
    if (mListener) mListener(first);
}

} // namespace talvio
