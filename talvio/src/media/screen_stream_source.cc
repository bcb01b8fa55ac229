// Screen sharing from a stream of the desktop: a screen or window that a Wayland desktop's screen-cast portal hands
// out as a PipeWire stream. The application asks the desktop and gives the core the connection's file descriptor and
// the stream's node; this source reads the stream with libpipewire, on a PipeWire loop of its own thread.
#include "media/video_image.hh"
#include "media/video_source.hh"
#include "talvio/video_source_descriptor.hh"

#include <fcntl.h>
#include <libyuv/convert_argb.h>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace talvio {

// The stream owns its descriptor; sources connect with duplicates, so the end of one source leaves
// it open for another.
ScreenStream::~ScreenStream() {
    if (mFd >= 0) ::close(mFd);
}

namespace {

// How long the opening waits for the desktop to connect the stream and agree its format.
constexpr auto StreamConnectTimeout = std::chrono::seconds(5);

// Sources may be opened from several threads; the first call initialises the library and the
// others wait for it.
void initPipeWire() {
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// PipeWire calls back only from within pw_loop_iterate, which open() runs first and run()
// afterwards, never both at once; so the state needs no lock. onParam settles the format,
// onProcess turns the newest buffer into mNewest, and sendNewest delivers that at the source's own
// rate. A failure is noted in mError, which ends whichever loop is running.
class ScreenStreamSource : public VideoSource {
public:
    // The base class is initialised before mStream, so the name is read before the pointer is
    // moved away.
    ScreenStreamSource(std::shared_ptr<const ScreenStream> stream, int fps)
        : VideoSource(stream->name(), true), mStream(std::move(stream)),
          mPeriod(std::chrono::microseconds(1000000 / std::max(1, fps))), mFps(std::max(1, fps)) {}

    // The thread stops first, as it iterates the loop. Then things go in the reverse order of
    // their making, since each rests on the next: registry and stream on the core, the core on the
    // context, the context on the loop. The checks serve an open() that failed half way.
    ~ScreenStreamSource() override {
        stopThread();
        if (mRegistry) {
            spa_hook_remove(&mRegistryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(mRegistry));
        }
        if (mPwStream) pw_stream_destroy(mPwStream);
        if (mCore) pw_core_disconnect(mCore);
        if (mContext) pw_context_destroy(mContext);
        if (mLoop) pw_loop_destroy(mLoop);
    }

    bool open(std::string &error) {
        initPipeWire();
        mLoop = pw_loop_new(nullptr);
        if (!mLoop) {
            error = "no PipeWire loop can be made";
            return false;
        }
        mContext = pw_context_new(mLoop, nullptr, 0);
        if (!mContext) {
            error = "no PipeWire context can be made";
            return false;
        }
        // The connection takes over a copy of the descriptor; the stream keeps its own for the next source.
        const int fd = ::fcntl(mStream->pipeWireFd(), F_DUPFD_CLOEXEC, 3);
        if (fd < 0) {
            error = "the desktop's PipeWire connection is closed";
            return false;
        }
        mCore = pw_context_connect_fd(mContext, fd, nullptr, 0);
        // The descriptor is not closed here: pw_context_connect_fd closes it on failure too.
        if (!mCore) {
            error = "the desktop's PipeWire cannot be reached: " + std::string(std::strerror(errno));
            return false;
        }
        // The stream's node goes when the desktop ends the share (its stream may only pause): told by the registry.
        mRegistry = pw_core_get_registry(mCore, PW_VERSION_REGISTRY, 0);
        if (mRegistry) {
            // Static, because the listener keeps a pointer to this table rather than a copy; the
            // stream's events below are static for the same reason.
            static const pw_registry_events registryEvents = [] {
                pw_registry_events e{};
                e.version = PW_VERSION_REGISTRY_EVENTS;
                // Removals of other objects come here too, so the id is compared. An error already
                // noted is kept, as it tells the cause better than the removal that may follow it.
                e.global_remove = [](void *self, uint32_t id) {
                    auto *source = static_cast<ScreenStreamSource *>(self);
                    if (id == source->mStream->nodeId() && source->mError.empty())
                        source->mError = "the desktop ended the stream";
                };
                return e;
            }();
            pw_registry_add_listener(mRegistry, &mRegistryListener, &registryEvents, this);
        }
        mPwStream = pw_stream_new(mCore, "screen sharing",
                                  pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                    PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!mPwStream) {
            error = "no PipeWire stream can be made";
            return false;
        }
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = [](void *self, pw_stream_state, pw_stream_state state, const char *why) {
                static_cast<ScreenStreamSource *>(self)->onState(state, why);
            };
            e.param_changed = [](void *self, uint32_t id, const spa_pod *param) {
                static_cast<ScreenStreamSource *>(self)->onParam(id, param);
            };
            e.process = [](void *self) { static_cast<ScreenStreamSource *>(self)->onProcess(); };
            return e;
        }();
        pw_stream_add_listener(mPwStream, &mListener, &events, this);

        // The format offer is built in this stack buffer and params points into it, so it has to
        // last until pw_stream_connect returns.
        uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        const spa_rectangle size = SPA_RECTANGLE(1920, 1080), smallest = SPA_RECTANGLE(2, 2),
                            largest = SPA_RECTANGLE(8192, 8192);
        // A frame rate of 0/1 is PipeWire's way to say variable: the desktop sends pictures as the
        // screen changes, and mFps bounds them only through the maximum rate.
        const spa_fraction rate = SPA_FRACTION(uint32_t(mFps), 1), none = SPA_FRACTION(0, 1),
                           most = SPA_FRACTION(uint32_t(mFps), 1);
        const spa_pod *params[1];
        // An enumerated choice starts with its default, then lists the alternatives: hence BGRx
        // twice, and a count of 5 for four formats. convert() must handle each format offered
        // here.
        params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
                SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
                SPA_FORMAT_VIDEO_format,
                SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                       SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
                SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
                SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&none), SPA_FORMAT_VIDEO_maxFramerate,
                SPA_POD_CHOICE_RANGE_Fraction(&rate, &none, &most)));
        // MAP_BUFFERS has the library map the buffers, so that convert() finds a readable address.
        // Real-time processing is not asked for, so onProcess runs on the loop's thread like the
        // other callbacks.
        if (pw_stream_connect(mPwStream, PW_DIRECTION_INPUT, mStream->nodeId(),
                              static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                              params, 1) < 0) {
            error = "the desktop's stream " + std::to_string(mStream->nodeId()) + " cannot be connected";
            return false;
        }
        // Connected and its format agreed, or refused: told now, as the other sources tell theirs.
        const auto until = std::chrono::steady_clock::now() + StreamConnectTimeout;
        // A PipeWire loop is entered and left by the thread that iterates it; leaving it here lets
        // run() enter it from the source's thread.
        pw_loop_enter(mLoop);
        // Each turn waits at most 100 ms, so the time limit is noticed soon after it passes even
        // when the desktop sends nothing.
        while (!mFormatAgreed && mError.empty() && std::chrono::steady_clock::now() < until)
            pw_loop_iterate(mLoop, 100);
        pw_loop_leave(mLoop);
        // An error counts even if the format was agreed just before it.
        if (!mError.empty() || !mFormatAgreed) {
            error = mError.empty() ? "the desktop's stream " + std::to_string(mStream->nodeId()) + " did not start"
                                   : mError;
            return false;
        }
        // Last of all, since from here on the loop belongs to the new thread.
        startThread([this] { run(); });
        return true;
    }

private:
    // Waits on the PipeWire loop (and the stop signal); the newest picture goes out at the rate, again when the
    // desktop sends none (a still screen): the call keeps receiving pictures.
    void run() {
        // The stop signal only has to wake pw_loop_iterate; the handler is empty because the
        // loop's condition looks at stopping() itself. The false leaves the descriptor open when
        // the event source is destroyed.
        spa_source *wake = pw_loop_add_io(
                mLoop, stopFd(), SPA_IO_IN, false, [](void *, int, uint32_t) {}, nullptr);
        pw_loop_enter(mLoop);
        auto next = std::chrono::steady_clock::now() + mPeriod;
        while (!stopping() && mError.empty()) {
            const auto now = std::chrono::steady_clock::now();
            // At 25 pictures a second, one sent 10 ms late is followed by a wait of 30 ms, not 40,
            // which keeps the schedule. Only when it is still more than 500 ms behind does it
            // start afresh from now.
            if (now >= next) {
                sendNewest();
                next += mPeriod;
                if (now - next > std::chrono::milliseconds(500)) next = now + mPeriod;
            }
            // Cut to whole milliseconds, so the last fraction before a picture is due passes in
            // turns that do not wait. The lower bound matters while catching up: a negative
            // timeout would wait without end.
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
            pw_loop_iterate(mLoop, int(std::clamp<long long>(wait, 0, 1000)));
        }
        pw_loop_leave(mLoop);
        pw_loop_destroy_source(mLoop, wake);
        // A stop without an error ends quietly; only an error is reported as a failure.
        if (!mError.empty()) fail(mError);
    }

    void sendNewest() {
        // The move leaves mNewest null, which is how the next turn knows whether a new picture
        // came since.
        std::shared_ptr<VideoFrame> frame = std::move(mNewest);
        // No new picture: the last one again, a copy with its own time stamp (pictures handed out never change).
        if (!frame && mLastSent) frame = scaleFrame(*mLastSent, mLastSent->width(), mLastSent->height());
        // Nothing has arrived since the start, so there is nothing to repeat either.
        if (!frame) return;
        frame->setTimestampUs(monotonicMicros());
        mLastSent = frame;
        deliver(frame);
    }

    // A pause is no end: a still screen may pause the stream, and sendNewest goes on repeating.
    // Unconnected counts only once the format was agreed; before that, the opening's time limit
    // decides.
    void onState(pw_stream_state state, const char *why) {
        if (state == PW_STREAM_STATE_ERROR)
            mError = "the desktop's stream failed" + (why ? ": " + std::string(why) : std::string());
        else if (state == PW_STREAM_STATE_UNCONNECTED && mFormatAgreed)
            mError = "the desktop ended the stream";
    }

    // Comes with a null param when a format is withdrawn, which is passed over. A new format
    // during the share, such as after a resize, comes this way too and changes how later buffers
    // are read.
    void onParam(uint32_t id, const spa_pod *param) {
        if (!param || id != SPA_PARAM_Format) return;
        uint32_t mediaType = 0, mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
            mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
            return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0) return;
        mFormat = info.format;
        mWidth = int(info.size.width);
        mHeight = int(info.size.height);
        // Buffers in memory the process can read (shared memory or plain): no dma-buf.
        uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        const spa_pod *params[2];
        // One block a buffer means all the pixels lie in datas[0], the only one convert() reads.
        // Four buffers are preferred, between 2 and 16 accepted.
        params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
                SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
                SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        // Asks for the header in which the desktop can mark a buffer as corrupted; convert() looks
        // for it but does without.
        params[1] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
                SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        pw_stream_update_params(mPwStream, params, 2);
        // Ends the wait in open(), and from now on a disconnect counts as the end of the share.
        mFormatAgreed = true;
    }

    void onProcess() {
        // The newest buffer only; older ones go back at once.
        pw_buffer *newest = nullptr;
        // With A, B and C waiting, A and B go back unread and C is converted. Every buffer taken
        // must be queued again, or the desktop runs out of buffers to fill.
        while (pw_buffer *b = pw_stream_dequeue_buffer(mPwStream)) {
            if (newest) pw_stream_queue_buffer(mPwStream, newest);
            newest = b;
        }
        if (!newest) return;
        // A buffer that cannot be converted leaves the earlier mNewest in place. The conversion
        // comes before the buffer is queued again, because the desktop may then overwrite it.
        if (auto frame = convert(*newest->buffer)) mNewest = std::move(frame);
        pw_stream_queue_buffer(mPwStream, newest);
    }

    // Returns null for a buffer without a usable picture; the caller skips it, and the share goes
    // on.
    std::shared_ptr<VideoFrame> convert(const spa_buffer &buffer) const {
        if (buffer.n_datas < 1 || !buffer.datas[0].data || !buffer.datas[0].chunk) return nullptr;
        const auto *header = static_cast<const spa_meta_header *>(
                spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
        if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED)) return nullptr;
        const spa_chunk &chunk = *buffer.datas[0].chunk;
        if ((chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) || chunk.size == 0) return nullptr;
        const int width = mWidth & ~1, height = mHeight & ~1;
        // Without a stride the rows are taken as packed at the full width, not the even one: at
        // 1367 pixels a row is 5468 bytes, though only 1366 pixels of it are used.
        const int stride = chunk.stride > 0 ? chunk.stride : mWidth * 4;
        // The order matters: only once the picture is known to fit in maxsize can the subtraction
        // not wrap below zero. At 1920 by 1080 with a stride of 7680 the picture takes 8294400
        // bytes, so a buffer of just that size allows no offset but 0. In 64 bits the product does
        // not overflow.
        if (width < 2 || height < 2 || uint64_t(stride) * uint64_t(height) > buffer.datas[0].maxsize ||
            chunk.offset > buffer.datas[0].maxsize - uint64_t(stride) * uint64_t(height))
            return nullptr;
        const auto *pixels = static_cast<const uint8_t *>(buffer.datas[0].data) + chunk.offset;
        switch (mFormat) {
            case SPA_VIDEO_FORMAT_BGRx:
            case SPA_VIDEO_FORMAT_BGRA:
                return frameFromBgrx(pixels, stride, width, height);
            case SPA_VIDEO_FORMAT_RGBx:
            case SPA_VIDEO_FORMAT_RGBA: {
                // Red first in memory: put into blue-first order, which the conversion takes.
                std::vector<uint8_t> bgrx(size_t(width) * 4 * height);
                // libyuv names its formats by the little-endian word, so its ABGR is red first in
                // memory and its ARGB blue first.
                if (libyuv::ABGRToARGB(pixels, stride, bgrx.data(), width * 4, width, height) != 0) return nullptr;
                return frameFromBgrx(bgrx.data(), width * 4, width, height);
            }
            default:
                return nullptr;
        }
    }

    // Held as long as the source lives, so the node's id and the descriptor stay valid for it.
    std::shared_ptr<const ScreenStream> mStream;
    std::chrono::microseconds mPeriod;
    int mFps;
    pw_loop *mLoop = nullptr;
    pw_context *mContext = nullptr;
    pw_core *mCore = nullptr;
    pw_stream *mPwStream = nullptr;
    spa_hook mListener{};
    pw_registry *mRegistry = nullptr;
    spa_hook mRegistryListener{};
    // Touched on the loop's thread only (the opening's, then the source's).
    bool mFormatAgreed = false;
    // Empty while the stream is well; any text in it ends the loop of open() or run().
    std::string mError;
    uint32_t mFormat = SPA_VIDEO_FORMAT_UNKNOWN;
    int mWidth = 0, mHeight = 0;
    // The picture waiting for its turn, and the one last delivered, kept to be copied when no new
    // one comes.
    std::shared_ptr<VideoFrame> mNewest, mLastSent;
};

} // namespace

std::shared_ptr<VideoSource> createScreenStreamSource(const std::shared_ptr<const ScreenStream> &stream, int fps,
                                                      std::string &error) {
    if (!stream || stream->pipeWireFd() < 0) {
        error = "no stream of the desktop to share";
        return nullptr;
    }
    auto source = std::make_shared<ScreenStreamSource>(stream, fps);
    // A failed opening destroys the source here, and its destructor takes down as much as had been
    // made.
    if (!source->open(error)) return nullptr;
    return source;
}

} // namespace talvio
