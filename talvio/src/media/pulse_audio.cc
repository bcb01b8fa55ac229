#include "media/pulse_audio.hh"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace talvio {

namespace {

constexpr const char *ClientName = "Brevane PBX";

// Runs a plain main loop until done() holds or the time is up.
bool runUntil(pa_mainloop *loop, const std::function<bool()> &done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (pa_mainloop_iterate(loop, 0, nullptr) < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool contextSettled(pa_context *c) {
    const auto state = pa_context_get_state(c);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

void signalLoop(pa_threaded_mainloop *loop) { pa_threaded_mainloop_signal(loop, 0); }

// Ends the connection and its main loop (the stream, when there is one, first).
void release(pa_threaded_mainloop *&loop, pa_context *&context, pa_stream **stream = nullptr) {
    if (!loop) return;
    pa_threaded_mainloop_lock(loop);
    if (stream && *stream) {
        pa_stream_disconnect(*stream);
        pa_stream_unref(*stream);
        *stream = nullptr;
    }
    if (context) {
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
}

class PulseStream : public SoundStream {
public:
    ~PulseStream() override { close(); }

    bool open(const std::string &name, bool playback, int rate, int channels, bool blocking, std::string &error) {
        mPlayback = playback;
        mBlocking = blocking;
        mRate = rate;
        mChannels = channels;
        mLoop = pa_threaded_mainloop_new();
        if (!mLoop || pa_threaded_mainloop_start(mLoop) < 0) {
            error = "no PulseAudio main loop";
            return false;
        }
        pa_threaded_mainloop_lock(mLoop);
        const bool ok = connect(name, error);
        pa_threaded_mainloop_unlock(mLoop);
        return ok;
    }

    long read(int16_t *samples, long frames) override {
        if (mPlayback) return -1;
        pa_threaded_mainloop_lock(mLoop);
        const size_t wanted = static_cast<size_t>(frames * mChannels);
        size_t done = 0;
        bool failed = false;
        while (done < wanted) {
            if (!mPending.empty()) {
                const size_t n = std::min(wanted - done, mPending.size());
                std::copy_n(mPending.begin(), n, samples + done);
                mPending.erase(mPending.begin(), mPending.begin() + static_cast<long>(n));
                done += n;
                continue;
            }
            if (!streamGood()) {
                failed = true;
                break;
            }
            const void *data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(mStream, &data, &bytes) < 0) {
                failed = true;
                break;
            }
            if (bytes == 0) {
                if (!mBlocking) break;
                pa_threaded_mainloop_wait(mLoop);
                continue;
            }
            const auto *in = static_cast<const int16_t *>(data);
            if (in)
                mPending.insert(mPending.end(), in, in + bytes / 2);
            else
                mPending.insert(mPending.end(), bytes / 2, 0); // a hole in the stream
            pa_stream_drop(mStream);
        }
        pa_threaded_mainloop_unlock(mLoop);
        if (failed && done == 0) return -1;
        return static_cast<long>(done) / mChannels;
    }

    // A call's loudspeaker that ran dry (it plays on: see connect) moved its read index past what it was given, and
    // all that was written after it landed behind what it played and was dropped, as long as the writes came no
    // faster than it plays: after the sound server or the stream was held up for 400 ms, the user heard nothing more
    // of the call; where the writes after a shorter stand caught up only in part, the first part of every frame went
    // from then on; and the echo canceller went on setting the echo against all that was written. Once the server tells
    // of the underrun and of where it reads since, what follows is written ahead of that as far as the stream kept at
    // its start (the silence in between told: silenceBeforeWrite), so that it plays, each sample still at its own time;
    // until the server told where it reads, a write takes nothing (what it had waits in the play queue).
    long write(const int16_t *samples, long frames) override {
        if (!mPlayback) return -1;
        pa_threaded_mainloop_lock(mLoop);
        const size_t frameBytes = static_cast<size_t>(mChannels) * 2;
        mSilenceBefore = 0;
        pa_seek_mode_t seek = PA_SEEK_RELATIVE;
        int64_t offset = 0;
        if (mRanDry && streamGood()) {
            const pa_timing_info *timing = mTimingAfterUnderrun ? pa_stream_get_timing_info(mStream) : nullptr;
            // An answer whose read index the library marks as out of date tells nothing of where the server reads:
            // taken as the server's word that it had not read past what it was given, it gave up the move ahead, and
            // all written from then on landed behind what played.
            if (timing && timing->read_index_corrupt) {
                timing = nullptr;
                mTimingAfterUnderrun = false;
            }
            if (!timing) {
                // (The server's answer failed, or told nothing sure, or the question could not be asked: it is asked
                // again.)
                if (!mAsking && Clock::now() - mAskedAt >= AskAgainAfter) askWhereItReads();
                pa_threaded_mainloop_unlock(mLoop);
                return 0;
            }
            // Where the server reads now: as it told, and on at its rate since.
            const auto age = static_cast<int64_t>(pa_timeval_age(&timing->timestamp) + timing->transport_usec);
            const int64_t reading = timing->read_index + age * mRate / 1000000 * static_cast<int64_t>(frameBytes);
            if (reading > mWrittenBytes) {
                const int64_t ahead =
                        std::max<int64_t>(static_cast<int64_t>(mStartBytes) - frames * static_cast<int64_t>(frameBytes),
                                          static_cast<int64_t>(frameBytes) * mRate / 200);
                seek = PA_SEEK_ABSOLUTE;
                offset = (reading + ahead) / static_cast<int64_t>(frameBytes) * static_cast<int64_t>(frameBytes);
            } else {
                mRanDry = mTimingAfterUnderrun = false; // it had not played past what it was given
            }
        }
        long done = 0;
        bool failed = false;
        while (done < frames) {
            if (!streamGood()) {
                failed = true;
                break;
            }
            const size_t writable = pa_stream_writable_size(mStream);
            if (writable == static_cast<size_t>(-1)) {
                failed = true;
                break;
            }
            const long n = std::min(frames - done, static_cast<long>(writable / frameBytes));
            if (n <= 0) {
                if (!mBlocking) break;
                pa_threaded_mainloop_wait(mLoop);
                continue;
            }
            if (pa_stream_write(mStream, samples + done * mChannels, static_cast<size_t>(n) * frameBytes, nullptr,
                                offset, seek) < 0) {
                failed = true;
                break;
            }
            // The move ahead is told once sound went with it (a write that took nothing leaves it to the next).
            if (seek == PA_SEEK_ABSOLUTE) {
                mSilenceBefore = static_cast<long>((offset - mWrittenBytes) / static_cast<int64_t>(frameBytes));
                mWrittenBytes = offset;
                ++mUnderruns;
                mRanDry = mTimingAfterUnderrun = false;
            }
            seek = PA_SEEK_RELATIVE;
            offset = 0;
            mWrittenBytes += n * static_cast<int64_t>(frameBytes);
            done += n;
        }
        pa_threaded_mainloop_unlock(mLoop);
        return failed && done == 0 ? -1 : done;
    }
    long silenceBeforeWrite() const override { return mSilenceBefore; }
    long underruns() const override { return mUnderruns; }

private:
    bool streamGood() const { return mStream && PA_STREAM_IS_GOOD(pa_stream_get_state(mStream)); }

    bool connect(const std::string &name, std::string &error) {
        mContext = pa_context_new(pa_threaded_mainloop_get_api(mLoop), ClientName);
        if (!mContext) return false;
        pa_context_set_state_callback(
                mContext, [](pa_context *, void *loop) { signalLoop(static_cast<pa_threaded_mainloop *>(loop)); },
                mLoop);
        if (pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error = "no PulseAudio server";
            return false;
        }
        while (!contextSettled(mContext))
            pa_threaded_mainloop_wait(mLoop);
        if (pa_context_get_state(mContext) != PA_CONTEXT_READY) {
            error = "no PulseAudio server";
            return false;
        }
        pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(mRate), static_cast<uint8_t>(mChannels)};
        mStream = pa_stream_new(mContext, mPlayback ? "call playback" : "call capture", &spec, nullptr);
        if (!mStream) {
            error = "the PulseAudio stream cannot be made";
            return false;
        }
        auto wake = [](pa_stream *, void *loop) { signalLoop(static_cast<pa_threaded_mainloop *>(loop)); };
        auto wakeSize = [](pa_stream *, size_t, void *loop) { signalLoop(static_cast<pa_threaded_mainloop *>(loop)); };
        pa_stream_set_state_callback(mStream, wake, mLoop);
        pa_stream_set_write_callback(mStream, wakeSize, mLoop);
        pa_stream_set_read_callback(mStream, wakeSize, mLoop);
        // About 60 ms queued for playback, 20 ms fragments for capture.
        const uint32_t frameBytes = static_cast<uint32_t>(mChannels) * 2;
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = frameBytes * static_cast<uint32_t>(mRate) * 60 / 1000;
        // A call's loudspeaker (written at the stream's own pace, never waited for) plays on through an underrun:
        // sample n always plays at the same time, so that what comes back of it into the microphone keeps its delay
        // for the echo canceller. Prebuffered, the server stopped until the buffer was full again and all that
        // followed played later by how long it stopped (5 ms and more on a busy machine), which moved the echo
        // against what the canceller set it against until its filter learnt the way again: while the user spoke,
        // its own voice in the way, it never did. What comes too late for its time is not played; the buffer starts
        // as full as the prebuffering would have had it, with silence.
        const bool steady = mPlayback && !mBlocking;
        attr.prebuf = steady ? 0 : static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = frameBytes * static_cast<uint32_t>(mRate) * 20 / 1000;
        const char *device = name.empty() ? nullptr : name.c_str();
        const int result = mPlayback ? pa_stream_connect_playback(mStream, device, &attr, PA_STREAM_ADJUST_LATENCY,
                                                                  nullptr, nullptr)
                                     : pa_stream_connect_record(mStream, device, &attr, PA_STREAM_ADJUST_LATENCY);
        if (result < 0) {
            error = "cannot open " + name;
            return false;
        }
        for (;;) {
            const auto state = pa_stream_get_state(mStream);
            if (state == PA_STREAM_READY) {
                if (steady) {
                    const std::vector<int16_t> silence(attr.tlength / 2, 0);
                    pa_stream_write(mStream, silence.data(), silence.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
                    mStartBytes = attr.tlength;
                    mWrittenBytes = attr.tlength;
                    // An underrun: where the server reads from then on is asked at once (its answer comes a round
                    // trip later), for the next write.
                    pa_stream_set_underflow_callback(
                            mStream,
                            [](pa_stream *, void *self) {
                                auto *me = static_cast<PulseStream *>(self);
                                me->mRanDry = true;
                                me->mTimingAfterUnderrun = false;
                                me->askWhereItReads();
                            },
                            this);
                }
                return true;
            }
            if (!PA_STREAM_IS_GOOD(state)) {
                error = "cannot open " + name + ": " + pa_strerror(pa_context_errno(mContext));
                return false;
            }
            pa_threaded_mainloop_wait(mLoop);
        }
    }

    void close() { release(mLoop, mContext, &mStream); }
    // After an underrun: the server asked where it reads (under the main loop's lock).
    void askWhereItReads() {
        mAsking = true;
        mAskedAt = Clock::now();
        pa_operation *op = pa_stream_update_timing_info(
                mStream,
                [](pa_stream *, int success, void *self) {
                    auto *me = static_cast<PulseStream *>(self);
                    me->mAsking = false;
                    if (success && me->mRanDry) me->mTimingAfterUnderrun = true;
                },
                this);
        if (op)
            pa_operation_unref(op);
        else
            mAsking = false;
    }

    pa_threaded_mainloop *mLoop = nullptr;
    pa_context *mContext = nullptr;
    pa_stream *mStream = nullptr;
    bool mPlayback = false;
    bool mBlocking = true;
    std::deque<int16_t> mPending; // captured samples not yet read
    // A call's loudspeaker: what was written (its write index, in bytes), and how much its start held.
    int64_t mWrittenBytes = 0;
    uint32_t mStartBytes = 0;
    // It ran dry (the server said so), and told where it reads since; the underruns dealt with; the silence it played
    // before the last write.
    bool mRanDry = false, mTimingAfterUnderrun = false;
    long mUnderruns = 0, mSilenceBefore = 0;
    // A question of where it reads in flight, and when it was last asked (asked again where it failed, not sooner).
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds AskAgainAfter{100};
    bool mAsking = false;
    Clock::time_point mAskedAt;
};

} // namespace

std::vector<PulseDevice> pulseDevices() {
    std::vector<PulseDevice> out;
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop) return out;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), ClientName);
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
        runUntil(
                loop, [&] { return contextSettled(context); }, 1000) &&
        pa_context_get_state(context) == PA_CONTEXT_READY) {
        int pending = 2;
        struct Lists {
            std::vector<PulseDevice> *out;
            int *pending;
        } lists{&out, &pending};
        pa_operation *sinks = pa_context_get_sink_info_list(
                context,
                [](pa_context *, const pa_sink_info *info, int eol, void *data) {
                    auto *l = static_cast<Lists *>(data);
                    if (eol) {
                        --*l->pending;
                        return;
                    }
                    l->out->push_back({info->name, info->description ? info->description : info->name, true});
                },
                &lists);
        pa_operation *sources = pa_context_get_source_info_list(
                context,
                [](pa_context *, const pa_source_info *info, int eol, void *data) {
                    auto *l = static_cast<Lists *>(data);
                    if (eol) {
                        --*l->pending;
                        return;
                    }
                    if (info->monitor_of_sink != PA_INVALID_INDEX) return; // what a sink plays, not a microphone
                    l->out->push_back({info->name, info->description ? info->description : info->name, false});
                },
                &lists);
        runUntil(
                loop, [&] { return pending <= 0; }, 1000);
        if (sinks) pa_operation_unref(sinks);
        if (sources) pa_operation_unref(sources);
        if (pending > 0) out.clear(); // an answer cut short is no list
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return out;
}

std::unique_ptr<SoundStream> openPulseStream(const std::string &name, bool playback, int rate, int channels,
                                             bool blocking, std::string &error) {
    auto stream = std::make_unique<PulseStream>();
    if (!stream->open(name, playback, rate, channels, blocking, error)) return nullptr;
    return stream;
}

PulseWatcher::~PulseWatcher() { stop(); }

bool PulseWatcher::start(std::function<void()> changed) {
    stop();
    mChanged = std::move(changed);
    mLoop = pa_threaded_mainloop_new();
    if (!mLoop || pa_threaded_mainloop_start(mLoop) < 0) {
        stop();
        return false;
    }
    pa_threaded_mainloop_lock(mLoop);
    mContext = pa_context_new(pa_threaded_mainloop_get_api(mLoop), ClientName);
    bool ok = mContext != nullptr;
    if (ok) {
        pa_context_set_state_callback(
                mContext, [](pa_context *, void *loop) { signalLoop(static_cast<pa_threaded_mainloop *>(loop)); },
                mLoop);
        ok = pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        while (ok && !contextSettled(mContext))
            pa_threaded_mainloop_wait(mLoop);
        ok = ok && pa_context_get_state(mContext) == PA_CONTEXT_READY;
    }
    if (ok) {
        pa_context_set_subscribe_callback(
                mContext,
                [](pa_context *, pa_subscription_event_type_t type, uint32_t, void *self) {
                    const auto what = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
                    if (what == PA_SUBSCRIPTION_EVENT_NEW || what == PA_SUBSCRIPTION_EVENT_REMOVE)
                        static_cast<PulseWatcher *>(self)->mChanged();
                },
                this);
        if (pa_operation *op = pa_context_subscribe(
                    mContext,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE),
                    nullptr, nullptr))
            pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(mLoop);
    if (!ok) stop();
    return ok;
}

void PulseWatcher::stop() { release(mLoop, mContext); }

} // namespace talvio
