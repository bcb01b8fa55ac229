// The media library's C interface: sound cards of the core, filters (card reader and writer, level meter,
// resampler) linked into a graph, and a ticker thread that runs the graph every 10 ms.
#include "features/media/media_private.hh"
#include "media/audio_file.hh"
#include "media/sound_stream.hh"
#include "talvio/audio_device.hh"
#include "talvio/logging.hh"
#include "talvio/media_graph.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <thread>

using talvio::SoundStream;

namespace {
constexpr int MaxPins = 4;
constexpr int TickMs = 10;
using Block = std::vector<int16_t>;
} // namespace

struct SxSndCard {
    std::string id;
    bool capture = false;
    bool playback = false;
};

struct SxSndCardManager {
    talvio::Core *core = nullptr;
    std::mutex mutex;
    // Cards are kept by device id and stay here after their device has gone, so a pointer handed
    // out earlier remains valid as long as the manager does.
    std::map<std::string, std::unique_ptr<SxSndCard>> cards;
};

struct SxFactory {
    SxSndCardManager manager;
};

struct SxFilter {
    virtual ~SxFilter() = default;

    // Everything below but the links and queues is guarded by mutex. Links change only while no ticker runs the
    // graph; queues are touched only by the ticker's thread.
    std::mutex mutex;
    SxFilter *inputs[MaxPins] = {};
    SxFilter *outputs[MaxPins] = {};
    // For each output pin, the input pin it feeds on the linked filter; output() uses it to pick
    // the queue there.
    int outputDestPin[MaxPins] = {};
    std::deque<Block> queues[MaxPins];
    std::vector<std::pair<SxFilterNotifyFunc, void *>> callbacks;
    // Events to report with their value (a level for the level meter's event), called outside the lock.
    std::vector<std::pair<unsigned int, float>> pendingEvents;
    SxTicker *ticker = nullptr;

    // Runs with mutex held, as do preprocess(), process() and postprocess(). None of them may call
    // a callback directly: they add to pendingEvents, and fireEvents() delivers once the lock is
    // released.
    virtual int method(unsigned int, void *) { return -1; }
    virtual void preprocess() {}
    virtual void process() = 0;
    virtual void postprocess() {}

    // Hands a block to the linked filter without copying its samples. With nothing linked to the
    // pin the block is dropped, so a filter at the end of a graph needs no special case.
    void output(int pin, Block block) {
        if (outputs[pin] && !block.empty()) outputs[pin]->queues[outputDestPin[pin]].push_back(std::move(block));
    }
    // Joins the blocks waiting on a pin in arrival order and empties the queue; the result is
    // empty when nothing arrived.
    Block takeInput(int pin) {
        Block all;
        for (auto &block : queues[pin])
            all.insert(all.end(), block.begin(), block.end());
        queues[pin].clear();
        return all;
    }
};

namespace {

// The argument comes from C as an untyped pointer; memcpy reads it without assuming its alignment.
int getInt(void *arg) {
    int v;
    std::memcpy(&v, arg, sizeof v);
    return v;
}
void putInt(void *arg, int v) { std::memcpy(arg, &v, sizeof v); }
float getFloat(void *arg) {
    float v;
    std::memcpy(&v, arg, sizeof v);
    return v;
}
void putFloat(void *arg, float v) { std::memcpy(arg, &v, sizeof v); }

// Scales in place and saturates: a sample of 20000 at gain 2 would be 40000 and becomes 32767
// instead of wrapping to a negative value.
void applyGain(Block &block, float gain) {
    if (gain == 1.0f) return;
    for (auto &s : block)
        s = static_cast<int16_t>(std::clamp(std::lround(s * gain), -32768L, 32767L));
}

// Reader and writer of a sound card: the device is open while a ticker runs the graph.
class CardFilter : public SxFilter {
public:
    CardFilter(std::string cardId, bool capture) : mCard(std::move(cardId)), mCapture(capture) {
        if (mCapture && talvio::soundCardDriver(mCard) == "File") {
            // A file device captures at the file's format.
            talvio::PcmData data;
            std::string error;
            // The file is read only for its format and the samples are discarded. If reading
            // fails, the filter keeps 16000 Hz mono and the format can still be set.
            if (talvio::readSoundFile(talvio::soundCardName(mCard), data, error)) {
                mRate = data.rate;
                mChannels = data.channels;
                mFixedFormat = true;
            }
        }
    }
    int method(unsigned int id, void *arg) override {
        switch (id) {
            case SX_FILTER_GET_SAMPLE_RATE:
                putInt(arg, mRate);
                return 0;
            case SX_FILTER_GET_NCHANNELS:
                putInt(arg, mChannels);
                return 0;
            case SX_FILTER_SET_SAMPLE_RATE:
                // The format cannot change under an open stream, nor for a file whose format is
                // given. Callers that get -1 should read the format back and convert with a
                // resampler.
                if (mFixedFormat || mStream) return -1;
                mRate = getInt(arg);
                return 0;
            case SX_FILTER_SET_NCHANNELS:
                if (mFixedFormat || mStream) return -1;
                mChannels = getInt(arg);
                return 0;
            case SX_AUDIO_CAPTURE_GET_VOLUME_GAIN:
                if (!mCapture) return -1;
                putFloat(arg, mGain);
                return 0;
            case SX_AUDIO_CAPTURE_SET_VOLUME_GAIN:
                if (!mCapture) return -1;
                mGain = getFloat(arg);
                return 0;
            case SX_AUDIO_PLAYBACK_GET_VOLUME_GAIN:
                if (mCapture) return -1;
                putFloat(arg, mGain);
                return 0;
            case SX_AUDIO_PLAYBACK_SET_VOLUME_GAIN:
                if (mCapture) return -1;
                mGain = getFloat(arg);
                return 0;
            default:
                return -1;
        }
    }
    void preprocess() override {
        std::string error;
        mStream =
                SoundStream::open(mCard, mCapture ? SoundStream::Direction::Capture : SoundStream::Direction::Playback,
                                  mRate, mChannels, false, error);
        if (!mStream) {
            talvio::log::warning("Sound card " + mCard + ": " + error);
            return;
        }
        // A device may open at another format than the one requested. The filter adopts the real
        // one, so the getters report it from now on, and the event lets the owner adapt the
        // filters around it.
        if (mStream->rate() != mRate || mStream->channels() != mChannels) {
            mRate = mStream->rate();
            mChannels = mStream->channels();
            pendingEvents.emplace_back(SX_FILTER_OUTPUT_FMT_CHANGED, 0.0f);
        }
    }
    void process() override {
        // Without a device the graph still runs: a reader produces nothing, and a writer empties
        // its queues, which would otherwise grow with each tick.
        if (!mStream) {
            if (!mCapture)
                for (auto &q : queues)
                    q.clear();
            return;
        }
        if (mCapture) {
            // What is due, at most 200 ms per tick.
            const long most = std::max(1, mRate / 5);
            // Reads count frames while the buffer counts samples: 16000 Hz stereo gives at most
            // 3200 frames, hence 6400 samples. The block is cut to what was really read before it
            // is passed on.
            Block block(static_cast<size_t>(most * mChannels));
            const long got = mStream->read(block.data(), most);
            if (got <= 0) return;
            block.resize(static_cast<size_t>(got * mChannels));
            applyGain(block, mGain);
            output(0, std::move(block));
        } else {
            Block block = takeInput(0);
            if (block.empty()) return;
            applyGain(block, mGain);
            // What does not fit in the device now is dropped: the graph never waits for a card.
            mStream->write(block.data(), static_cast<long>(block.size()) / mChannels);
        }
    }
    // Closes the device when the ticker is detached, which also lets the format be set again.
    void postprocess() override { mStream.reset(); }

private:
    const std::string mCard;
    const bool mCapture;
    int mRate = 16000;
    int mChannels = 1;
    bool mFixedFormat = false;
    float mGain = 1.0f;
    std::unique_ptr<SoundStream> mStream;
};

// Passes its input through and measures the level of the last samples it passed (a window of WindowSamples, so
// that the small blocks of a late tick do not make the level jump).
class VolumeFilter : public SxFilter {
    static constexpr size_t WindowSamples = 1024;

public:
    int method(unsigned int id, void *arg) override {
        switch (id) {
            case SX_VOLUME_GET:
                putFloat(arg, mLevel);
                return 0;
            case SX_VOLUME_ENABLE_GAIN_CONTROL:
                // There is no gain control here, so switching it off succeeds and switching it on
                // is refused.
                return getInt(arg) == 0 ? 0 : -1;
            default:
                return -1;
        }
    }
    void process() override {
        bool measured = false;
        for (auto &block : queues[0]) {
            // The samples are copied into the window before output() moves the block away.
            mWindow.insert(mWindow.end(), block.begin(), block.end());
            measured = true;
            output(0, std::move(block));
        }
        queues[0].clear();
        // A tick without input keeps the last level and reports no event.
        if (!measured) return;
        // Keeps the newest samples: 1000 held plus a block of 160 makes 1160, so the oldest 136
        // go. The window counts samples of all channels together.
        if (mWindow.size() > WindowSamples)
            mWindow.erase(mWindow.begin(), mWindow.end() - static_cast<long>(WindowSamples));
        mLevel = talvio::levelDb(mWindow.data(), static_cast<long>(mWindow.size()));
        pendingEvents.emplace_back(SX_VOLUME_EVENT_LEVEL, mLevel);
    }
    void postprocess() override {
        mLevel = talvio::SilenceDb;
        mWindow.clear();
    }

private:
    float mLevel = talvio::SilenceDb;
    Block mWindow;
};

// Converts the channel count, then the rate (linear interpolation carried across blocks).
class ResampleFilter : public SxFilter {
public:
    int method(unsigned int id, void *arg) override {
        // Only the setters pass a value in; for the getters the argument is a place to write to
        // and is not read.
        const int v = id == SX_FILTER_SET_SAMPLE_RATE || id == SX_FILTER_SET_OUTPUT_SAMPLE_RATE ||
                                      id == SX_FILTER_SET_NCHANNELS || id == SX_FILTER_SET_OUTPUT_NCHANNELS
                              ? getInt(arg)
                              : 0;
        switch (id) {
            case SX_FILTER_SET_SAMPLE_RATE:
                if (v < 1000 || v > 192000) return -1;
                mInRate = v;
                break;
            case SX_FILTER_SET_OUTPUT_SAMPLE_RATE:
                if (v < 1000 || v > 192000) return -1;
                mOutRate = v;
                break;
            case SX_FILTER_SET_NCHANNELS:
                if (v < 1 || v > 8) return -1;
                mInChannels = v;
                break;
            case SX_FILTER_SET_OUTPUT_NCHANNELS:
                if (v < 1 || v > 8) return -1;
                mOutChannels = v;
                break;
            case SX_FILTER_GET_SAMPLE_RATE:
                putInt(arg, mOutRate);
                return 0;
            case SX_FILTER_GET_NCHANNELS:
                putInt(arg, mOutChannels);
                return 0;
            default:
                return -1;
        }
        // Reached only by a setter that accepted its value. The carried frame has the old format,
        // so the conversion starts afresh; a refused value changes nothing.
        reset();
        return 0;
    }
    void process() override {
        const Block in = takeInput(0);
        const long frames = static_cast<long>(in.size()) / mInChannels;
        if (frames <= 0) return;
        // Channels first.
        std::vector<float> x(static_cast<size_t>((frames + 1) * mOutChannels));
        std::copy(mPrevious.begin(), mPrevious.end(), x.begin());
        for (long f = 0; f < frames; ++f) {
            const int16_t *src = in.data() + f * mInChannels;
            float *dst = x.data() + (f + 1) * mOutChannels;
            if (mInChannels == mOutChannels) {
                std::copy(src, src + mInChannels, dst);
            } else {
                float sum = 0.0f;
                for (int c = 0; c < mInChannels; ++c)
                    sum += src[c];
                // Mono output is the average of the inputs: 100 and 300 give 200. Otherwise
                // channels that exist on both sides are copied and extra outputs get the average,
                // so mono 100 becomes 100, 100 and stereo 100, 300 on four channels becomes 100,
                // 300, 200, 200. Input channels beyond the output count are left out.
                for (int c = 0; c < mOutChannels; ++c)
                    dst[c] = c < mInChannels && mOutChannels > 1 ? src[c] : sum / mInChannels;
            }
        }
        // Then the rate: x[0] is the last frame of the previous block.
        Block out;
        // Input frames advanced per output frame: 48000 to 16000 Hz gives 3, 8000 to 16000 Hz
        // gives 0.5.
        const double step = static_cast<double>(mInRate) / mOutRate;
        while (mPosition + 1.0 <= frames + 1e-9) {
            const long i = static_cast<long>(mPosition);
            const double t = mPosition - i;
            for (int c = 0; c < mOutChannels; ++c) {
                const float a = x[static_cast<size_t>(i * mOutChannels + c)];
                const float b = x[static_cast<size_t>(std::min(i + 1, frames) * mOutChannels + c)];
                out.push_back(static_cast<int16_t>(std::clamp(std::lround(a + (b - a) * t), -32768L, 32767L)));
            }
            mPosition += step;
        }
        mPosition -= frames;
        // Saved after the channel conversion, so mPrevious holds mOutChannels values, the size
        // reset() gives it.
        std::copy(x.end() - mOutChannels, x.end(), mPrevious.begin());
        output(0, std::move(out));
    }

private:
    void reset() {
        mPrevious.assign(static_cast<size_t>(mOutChannels), 0.0f);
        // Slot 1 is the first new frame, so output does not begin with the zeroed slot 0.
        mPosition = 1.0;
    }
    int mInRate = 16000, mOutRate = 16000, mInChannels = 1, mOutChannels = 1;
    std::vector<float> mPrevious = std::vector<float>(1, 0.0f);
    double mPosition = 1.0;
};

// Takes the events and copies the callbacks under the lock, then calls without it, so a callback
// may call methods of this same filter without locking its mutex twice. A callback added during
// delivery sees only later events.
void fireEvents(SxFilter *filter) {
    std::vector<std::pair<unsigned int, float>> events;
    std::vector<std::pair<SxFilterNotifyFunc, void *>> callbacks;
    {
        std::lock_guard lock(filter->mutex);
        events.swap(filter->pendingEvents);
        callbacks = filter->callbacks;
    }
    // The value pointer refers to the local list and is valid only during the call; events other
    // than the level pass null.
    for (auto &[event, value] : events)
        for (const auto &[fn, data] : callbacks)
            fn(data, filter, event, event == SX_VOLUME_EVENT_LEVEL ? &value : nullptr);
}

} // namespace

struct SxTicker {
    std::mutex mutex; // attach/detach
    SxFilter *attached = nullptr;
    // Written before the thread starts and cleared after it is joined, so run() reads it without a
    // lock.
    std::vector<SxFilter *> graph; // in processing order
    std::thread thread;
    std::atomic<bool> stop{false};

    void run() {
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            next += std::chrono::milliseconds(TickMs);
            // Sources come first, so a block can travel from reader to writer within one tick.
            // Callbacks run on this thread between filters, and a slow one delays the whole graph.
            for (SxFilter *filter : graph) {
                {
                    std::lock_guard lock(filter->mutex);
                    filter->process();
                }
                fireEvents(filter);
            }
            // A ticker that fell behind starts again from now instead of running ticks back to back.
            const auto now = std::chrono::steady_clock::now();
            // With a deadline of 110 ms and the time at 150, the lag exceeds one tick, so the next
            // deadline becomes 160. At 115 the deadline stays, and the small lag is made up by a
            // shorter sleep.
            if (next < now - std::chrono::milliseconds(TickMs)) next = now;
            std::this_thread::sleep_until(next);
        }
    }
};

namespace {

// Every filter connected to the given one, sources first.
std::vector<SxFilter *> connectedGraph(SxFilter *start) {
    // Follows links in both directions, so any filter of a graph leads to the whole of it. The
    // seen set keeps a filter from being visited twice and ends the walk even in a loop.
    std::set<SxFilter *> seen{start};
    std::vector<SxFilter *> stack{start};
    while (!stack.empty()) {
        SxFilter *f = stack.back();
        stack.pop_back();
        for (int pin = 0; pin < MaxPins; ++pin)
            for (SxFilter *next : {f->inputs[pin], f->outputs[pin]})
                if (next && seen.insert(next).second) stack.push_back(next);
    }
    std::vector<SxFilter *> order;
    std::map<SxFilter *, int> pending;
    // Counts the linked inputs of each filter. A filter enters the order once its last source has:
    // one with two linked inputs waits for both.
    for (SxFilter *f : seen) {
        int count = 0;
        for (SxFilter *in : f->inputs)
            count += in ? 1 : 0;
        pending[f] = count;
        if (count == 0) order.push_back(f);
    }
    // The order grows while it is walked, hence the index instead of iterators, which push_back
    // could invalidate.
    for (size_t i = 0; i < order.size(); ++i)
        for (SxFilter *out : order[i]->outputs)
            if (out && --pending[out] == 0) order.push_back(out);
    // Filters in a loop (not expected) run last.
    for (SxFilter *f : seen)
        if (std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
    return order;
}

} // namespace

// Made on first use and owned by the registry; callers get a plain pointer that they must not
// delete.
SxFactory *talvio::Core::getSxFactory() {
    auto &registry = mediaRegistry(*d);
    std::lock_guard lock(registry.mutex);
    if (!registry.sxFactory) {
        registry.sxFactory = std::make_shared<SxFactory>();
        registry.sxFactory->manager.core = this;
    }
    return registry.sxFactory.get();
}

// The C handle is the bare address of the core and holds no reference, so the caller must keep the
// core alive while the handle is in use.
talvio_core_t *talvio::toC(const std::shared_ptr<Core> &core) { return reinterpret_cast<talvio_core_t *>(core.get()); }

extern "C" {

SxFactory *talvio_core_get_sx_factory(talvio_core_t *core) {
    return core ? reinterpret_cast<talvio::Core *>(core)->getSxFactory() : nullptr;
}

SxSndCardManager *sx_factory_get_snd_card_manager(SxFactory *factory) { return factory ? &factory->manager : nullptr; }

SxSndCard *sx_snd_card_manager_get_card(SxSndCardManager *manager, const char *id) {
    if (!manager || !id || !manager->core) return nullptr;
    const std::string wanted(id);
    for (const auto &device : manager->core->getExtendedAudioDevices()) {
        if (device->getId() != wanted) continue;
        std::lock_guard lock(manager->mutex);
        // The same id gives the same card object on each lookup, with its capabilities refreshed
        // from the device as now listed. An id no longer listed gives null.
        auto &card = manager->cards[wanted];
        if (!card) card = std::make_unique<SxSndCard>();
        card->id = wanted;
        card->capture = device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityRecord);
        card->playback = device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityPlay);
        return card.get();
    }
    return nullptr;
}

// The filter copies the card's id and does not refer to the card afterwards. The caller owns it
// and releases it with sx_filter_destroy().
SxFilter *sx_snd_card_create_reader(SxSndCard *card) {
    return card && card->capture ? new CardFilter(card->id, true) : nullptr;
}

SxFilter *sx_snd_card_create_writer(SxSndCard *card) {
    return card && card->playback ? new CardFilter(card->id, false) : nullptr;
}

SxFilter *sx_factory_create_filter(SxFactory *factory, int id) {
    if (!factory) return nullptr;
    if (id == SX_VOLUME_ID) return new VolumeFilter();
    if (id == SX_RESAMPLE_ID) return new ResampleFilter();
    talvio::log::warning("Media: no filter of kind " + std::to_string(id));
    return nullptr;
}

void sx_filter_add_notify_callback(SxFilter *filter, SxFilterNotifyFunc fn, void *user_data, int synchronous) {
    (void)synchronous; // always delivered on the ticker's thread (or the attaching thread), outside the lock
    if (!filter || !fn) return;
    std::lock_guard lock(filter->mutex);
    // Registrations add up: the same function added twice is called twice for each event.
    filter->callbacks.emplace_back(fn, user_data);
}

// The lock makes a call wait while the ticker is processing this filter, so a method never sees a
// half-finished tick.
int sx_filter_call_method(SxFilter *filter, unsigned int id, void *arg) {
    if (!filter || !arg) return -1;
    std::lock_guard lock(filter->mutex);
    return filter->method(id, arg);
}

int sx_filter_link(SxFilter *f1, int pin1, SxFilter *f2, int pin2) {
    if (!f1 || !f2 || pin1 < 0 || pin1 >= MaxPins || pin2 < 0 || pin2 >= MaxPins) return -1;
    // Each output feeds one input and each input has one source. Links are refused while either
    // filter runs, because the ticker's thread follows them without a lock.
    if (f1->outputs[pin1] || f2->inputs[pin2] || f1->ticker || f2->ticker) return -1;
    f1->outputs[pin1] = f2;
    f1->outputDestPin[pin1] = pin2;
    f2->inputs[pin2] = f1;
    return 0;
}

int sx_filter_unlink(SxFilter *f1, int pin1, SxFilter *f2, int pin2) {
    if (!f1 || !f2 || pin1 < 0 || pin1 >= MaxPins || pin2 < 0 || pin2 >= MaxPins) return -1;
    // Both ends must name each other, so a wrong pin changes nothing.
    if (f1->outputs[pin1] != f2 || f2->inputs[pin2] != f1 || f1->ticker || f2->ticker) return -1;
    f1->outputs[pin1] = nullptr;
    f2->inputs[pin2] = nullptr;
    // Blocks from the former source must not reach the next one's output.
    f2->queues[pin2].clear();
    return 0;
}

void sx_filter_destroy(SxFilter *filter) {
    if (!filter) return;
    // Stops the whole graph, not only this filter; the remaining filters need a new attach to run
    // again. This must not happen on the ticker's own thread, for instance in a callback, since
    // detaching joins that thread.
    if (SxTicker *ticker = filter->ticker) sx_ticker_detach(ticker, ticker->attached);
    for (int pin = 0; pin < MaxPins; ++pin) {
        // The neighbours' links to this filter are cleared before it is deleted, or they would
        // point to freed memory.
        if (SxFilter *in = filter->inputs[pin])
            for (int p = 0; p < MaxPins; ++p)
                if (in->outputs[p] == filter) in->outputs[p] = nullptr;
        if (SxFilter *out = filter->outputs[pin]) {
            out->inputs[filter->outputDestPin[pin]] = nullptr;
            out->queues[filter->outputDestPin[pin]].clear();
        }
    }
    delete filter;
}

SxTicker *sx_ticker_new(void) { return new SxTicker(); }

// Runs the whole graph that the filter belongs to. A ticker drives one graph at a time.
int sx_ticker_attach(SxTicker *ticker, SxFilter *filter) {
    if (!ticker || !filter) return -1;
    std::lock_guard lock(ticker->mutex);
    // Checking this one filter is enough: attaching marks the whole connected graph, and links
    // cannot change while it is marked.
    if (ticker->attached || filter->ticker) return -1;
    ticker->graph = connectedGraph(filter);
    for (SxFilter *f : ticker->graph) {
        {
            std::lock_guard filterLock(f->mutex);
            f->ticker = ticker;
            f->preprocess();
        }
        // Events of the opening are delivered before the thread starts, so a callback can still
        // set a resampler to the card's real rate before the first tick. The ticker's mutex is
        // held here: a callback must not attach or detach this ticker.
        fireEvents(f);
    }
    ticker->attached = filter;
    // An earlier detach left this true; it must be cleared before the thread starts, or run()
    // would end at once.
    ticker->stop = false;
    ticker->thread = std::thread(&SxTicker::run, ticker);
    return 0;
}

// Accepts any filter of the running graph, not only the one that was attached.
int sx_ticker_detach(SxTicker *ticker, SxFilter *filter) {
    if (!ticker || !filter) return -1;
    std::lock_guard lock(ticker->mutex);
    if (!ticker->attached || std::find(ticker->graph.begin(), ticker->graph.end(), filter) == ticker->graph.end())
        return -1;
    ticker->stop = true;
    // The thread must have ended before the streams are closed and the queues cleared, since it
    // uses the queues without a lock. The wait covers the rest of the current tick.
    if (ticker->thread.joinable()) ticker->thread.join();
    for (SxFilter *f : ticker->graph) {
        std::lock_guard filterLock(f->mutex);
        // Leftover sound and undelivered events are dropped, so a later attach starts clean. With
        // the ticker reset to null, links can change again.
        f->postprocess();
        for (auto &q : f->queues)
            q.clear();
        f->pendingEvents.clear();
        f->ticker = nullptr;
    }
    ticker->graph.clear();
    ticker->attached = nullptr;
    return 0;
}

void sx_ticker_destroy(SxTicker *ticker) {
    if (!ticker) return;
    // Deleting a ticker whose thread still runs would end the program, as a joinable std::thread
    // may not be destroyed. The filters are left to their owner.
    if (ticker->attached) sx_ticker_detach(ticker, ticker->attached);
    delete ticker;
}

} // extern "C"
