#pragma once

// Video in the application's windows: how it behaves.
//
// The window ids of `Core::createNativePreviewWindowId`/`setNativePreviewWindowId`,
// `Call::createNativeVideoWindowId`/`setNativeVideoWindowId` and
// `ParticipantDevice::createNativeVideoWindowId`/`setNativeVideoWindowId` are opaque `void *` handles: each is the
// `windowId()` of a `VideoSink`, a thread-safe object of the library that holds the newest picture of what it is
// attached to. How a Qt Quick item (the program's video surface) uses it:
//
// 1. On the SIP-core thread, `createNative...WindowId` makes a new sink and returns its id, which carries one reference
// for the caller. The item takes it with `VideoSink::adopt(id)` (a `std::shared_ptr<VideoSink>` the item keeps for its
// life; a renderer that Qt Quick deletes simply drops it) or drops it with `VideoSink::release(id)`.
// `VideoSink::create()` makes a sink without a create operation; `VideoSink::fromWindowId(id)` finds a living sink by
// id (null once it has gone), so a stale id is harmless. 2. Still on the SIP-core thread, `setNative...WindowId(id)`
// attaches it: the call (or core, or device) keeps its own reference until another id or null is set, gives the sink
// the newest picture at once (a stream with no window still decodes, so a window opened later shows a picture at once),
// then every new one. An id that names no living sink is logged and detaches. 3.
// `VideoSink::setFormat(VideoFrame::Format::Rgb32)` asks for pictures as 4-byte B, G, R, 255 pixels
// (`QImage::Format_RGB32`), converted on the producing thread; the default is I420 (three planes, for a shader). 4.
// `VideoSink::setListener(callback)`: called on the producing thread (a decoder, a capture thread: never the SIP-core
// thread, never the GUI thread) after each new picture is in place, with `first` true for the first one, which is when
// the surface is ready (`VideoSink::isReady`, `frameCount`). The callback must return at once: it only asks the GUI
// thread for a repaint (`QMetaObject::invokeMethod(item, &QQuickItem::update, Qt::QueuedConnection)`) or sets the ready
// flag the same way. It must not call `setListener`; once `setListener(nullptr)` returns the old callback is not
// running and never runs again (do it in the item's destructor). 5. In the render pass (`updatePaintNode`, or a
// renderer's `synchronize`), `VideoSink::frame()` gives the newest picture as a `std::shared_ptr<const VideoFrame>`
// (size, planes, strides, capture time stamp): shared, never copied and never changed, so the item uploads it as a
// texture without holding any lock. A slow window only drops pictures; it never slows a call.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvio {

/// A size of video: what a call sends or receives (CallParams::getSentVideoDefinition, getReceivedVideoDefinition).
class VideoDefinition {
public:
    VideoDefinition(int width, int height);
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    /// The usual name of the size ("qcif", "qvga", "cif", "vga", "svga", "xga", "720p", "1080p", ...), else
    /// "<width>x<height>".
    std::string getName() const;
    bool equals(const VideoDefinition &other) const { return mWidth == other.mWidth && mHeight == other.mHeight; }

private:
    int mWidth;
    int mHeight;
};

/// One picture. I420: three planes (Y at full size, then U and V at half width and height, rounded up); Rgb32: one
/// plane of 4 bytes per pixel in the order B, G, R, 255 (QImage::Format_RGB32 on a little-endian machine). A frame
/// is never changed once it is handed out: readers share it.
class VideoFrame {
public:
    enum class Format { I420 = 0, Rgb32 = 1 };

    /// A new frame with its planes allocated (contents undefined); null for a size outside 1..8192.
    static std::shared_ptr<VideoFrame> create(Format format, int width, int height);

    Format format() const { return mFormat; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int planeCount() const { return mFormat == Format::I420 ? 3 : 1; }
    /// Bytes from one row of the plane to the next.
    int stride(int plane) const { return mStride[plane]; }
    /// Rows of the plane.
    int rows(int plane) const { return mRows[plane]; }
    uint8_t *plane(int plane) { return mData.data() + mOffset[plane]; }
    const uint8_t *plane(int plane) const { return mData.data() + mOffset[plane]; }
    /// When the picture was captured (the sender's capture for a received frame is unknown: when it was decoded),
    /// in microseconds of the monotonic clock (std::chrono::steady_clock).
    int64_t timestampUs() const { return mTimestampUs; }
    void setTimestampUs(int64_t timestamp) { mTimestampUs = timestamp; }

private:
    VideoFrame() = default;
    Format mFormat = Format::I420;
    int mWidth = 0, mHeight = 0;
    int mStride[3] = {0, 0, 0};
    int mRows[3] = {0, 0, 0};
    size_t mOffset[3] = {0, 0, 0};
    int64_t mTimestampUs = 0;
    std::vector<uint8_t> mData;
};

/// Where the library hands decoded or captured pictures to the application: the preview
/// (Core::setNativePreviewWindowId), a call's received video (Call::setNativeVideoWindowId) or a participant device's
/// (ParticipantDevice::setNativeVideoWindowId). The window ids those operations take are the `void *` of a sink
/// (windowId()); the create operations (Core::createNativePreviewWindowId, Call::createNativeVideoWindowId,
/// ParticipantDevice::createNativeVideoWindowId) make a new sink and return its id.
///
/// A sink keeps only the newest picture: the producing thread (a decoder or a capture thread, never the thread that
/// iterates the core) swaps it in and calls the listener, and a reader (a Qt Quick item in its render pass) takes the
/// shared picture without copying it. Nothing waits for a slow reader: it simply gets the newest picture next time.
/// Every method is thread-safe.
///
/// Lifetime: each id a create operation returns carries one reference to its sink, for the caller: take it with
/// adopt() (the returned pointer keeps the sink alive) or drop it with release(). An object a sink is attached to
/// keeps its own reference until another id (or null) is attached. fromWindowId() finds a living sink by its id.
class VideoSink : public std::enable_shared_from_this<VideoSink> {
public:
    /// A new sink, not attached to anything; its id can be given to the set operations.
    static std::shared_ptr<VideoSink> create();
    /// A new sink whose id carries one reference for the caller (what the create operations return).
    static void *createWindowId();
    /// The living sink with that id; null for null, an unknown id or a sink that has gone.
    static std::shared_ptr<VideoSink> fromWindowId(void *windowId);
    /// Takes the reference a create operation put in the id; null when the id carries none (any more).
    static std::shared_ptr<VideoSink> adopt(void *windowId);
    /// Drops the reference a create operation put in the id, when it still carries one.
    static void release(void *windowId);

    ~VideoSink();
    VideoSink(const VideoSink &) = delete;
    VideoSink &operator=(const VideoSink &) = delete;

    void *windowId() const { return const_cast<VideoSink *>(this); }

    /// The format of the pictures the sink holds (I420 by default; Rgb32 is converted on the producing thread).
    void setFormat(VideoFrame::Format format) { mFormat = format; }
    VideoFrame::Format format() const { return mFormat; }
    /// The newest picture (null before the first); the same object until a newer one arrives.
    std::shared_ptr<const VideoFrame> frame() const;
    /// Pictures received since the sink was made.
    uint64_t frameCount() const { return mCount; }
    /// Whether a picture has arrived (the surface can show it instead of its placeholder).
    bool isReady() const { return mCount > 0; }
    /// Called on the producing thread after each new picture is in place, with true for the first one. It must
    /// return at once (ask the GUI thread for a repaint) and must not call setListener. Once setListener returns,
    /// the previous listener is not running and is never called again.
    void setListener(std::function<void(bool first)> listener);

    /// Puts a picture in (the library's producers); converted when the sink holds another format.
    void put(const std::shared_ptr<const VideoFrame> &frame);

private:
    VideoSink() = default;

    std::atomic<VideoFrame::Format> mFormat{VideoFrame::Format::I420};
    mutable std::mutex mFrameMutex;
    std::shared_ptr<const VideoFrame> mFrame;
    std::atomic<uint64_t> mCount{0};
    std::mutex mListenerMutex; // held while the listener runs
    std::function<void(bool)> mListener;
};

} // namespace talvio
