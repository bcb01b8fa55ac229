/*
 * Runs the callbacks that media objects register with a core, and plays sound files on a local
 * device. LocalPlayer loads a whole file in open; start then hands a stream to a thread that
 * writes short blocks until pause, close, a device error or the end of the file. The thread
 * reports the end by raising a flag and waking the core, and poll, run through mediaIterate, tells
 * the listeners. Position, data and state changes are guarded by one mutex, the listeners by
 * another.
 */
#include "features/media/media_private.hh"
#include "media/audio_file.hh"
#include "media/sound_stream.hh"
#include "talvio/audio_device.hh"
#include "talvio/logging.hh"
#include "talvio/player.hh"

#include <algorithm>
#include <atomic>
#include <thread>

namespace talvio {

MediaRegistry &mediaRegistry(Core::Private &d) {
    if (!d.media) d.media = std::make_shared<MediaRegistry>();
    return *d.media;
}

// Swapping the list out makes a second call find nothing to do, and lets the releasers drop
// listeners, and whatever those hold, without the lock.
void mediaRelease(Core::Private &d) {
    if (!d.media) return;
    std::list<std::function<void()>> releasers;
    {
        std::lock_guard lock(d.media->mutex);
        releasers.swap(d.media->releasers);
    }
    for (const auto &release : releasers)
        release();
}

void mediaIterate(Core::Private &d) {
    if (!d.media) return;
    std::list<std::function<bool()>> pollers;
    {
        std::lock_guard lock(d.media->mutex);
        pollers.swap(d.media->pollers);
    }
    // Callbacks run without the lock: a listener may make or drop media objects.
    for (auto it = pollers.begin(); it != pollers.end();)
        it = (*it)() ? std::next(it) : pollers.erase(it);
    // Pollers registered by the callbacks are in the registry's list by now. The remaining ones go
    // back in front of them, which keeps the order of registration.
    std::lock_guard lock(d.media->mutex);
    d.media->pollers.splice(d.media->pollers.begin(), pollers);
}

std::string currentPlaybackCard(Core &core) {
    auto device = core.getOutputAudioDevice();
    if (!device) device = core.getDefaultOutputAudioDevice();
    return device ? device->getId() : std::string("Null: Null");
}

std::string currentCaptureCard(Core &core) {
    auto device = core.getInputAudioDevice();
    if (!device) device = core.getDefaultInputAudioDevice();
    return device ? device->getId() : std::string("Null: Null");
}

namespace {

class LocalPlayer : public Player {
public:
    LocalPlayer(std::string card, std::function<void()> wake) : mCard(std::move(card)), mWake(std::move(wake)) {}
    ~LocalPlayer() override { close(); }

    int open(const std::string &filename) override {
        // Closing first leaves the player Closed if the new file cannot be read. The file is read
        // before the lock is taken, so the getters do not wait for it.
        close();
        PcmData data;
        std::string error;
        if (!readSoundFile(filename, data, error)) {
            log::warning("Player: cannot open " + filename + ": " + error);
            return -1;
        }
        std::lock_guard lock(mMutex);
        mData = std::move(data);
        mPosition = 0;
        mState = State::Paused;
        return 0;
    }

    int start() override {
        std::lock_guard lock(mMutex);
        if (mState == State::Closed) {
            log::warning("Player: start without an open file");
            return -1;
        }
        if (mState == State::Playing) return 0;
        // A thread that ended by itself, at the end of the file or on an error, is still joinable,
        // and assigning to a joinable std::thread terminates the program.
        joinThread();
        // After the end of the file, start plays from the beginning again.
        if (mPosition >= mData.frames()) mPosition = 0;
        std::string error;
        auto stream =
                SoundStream::open(mCard, SoundStream::Direction::Playback, mData.rate, mData.channels, true, error);
        if (!stream) {
            log::warning("Player: cannot play to " + mCard + ": " + error);
            return -1;
        }
        mStop = false;
        mState = State::Playing;
        // The thread owns the stream from here on; it is destroyed when run returns.
        mThread = std::thread(&LocalPlayer::run, this, std::move(stream));
        return 0;
    }

    int pause() override {
        std::lock_guard lock(mMutex);
        if (mState == State::Closed) return -1;
        // The position is kept, so start goes on after the last block taken.
        joinThread();
        mState = State::Paused;
        return 0;
    }

    int seek(int timeMs) override {
        std::lock_guard lock(mMutex);
        if (mState == State::Closed) return -1;
        // Multiplied in 64 bits: 1500 ms at 44100 Hz is frame 66150. Negative times count as 0 and
        // times past the end stop at the length. The thread reads the position for each block, so
        // a seek also works during playback.
        const long frame = static_cast<long>(std::max(0, timeMs) * static_cast<int64_t>(mData.rate) / 1000);
        mPosition = std::min(frame, mData.frames());
        return 0;
    }

    void close() override {
        std::lock_guard lock(mMutex);
        joinThread();
        mData = PcmData();
        mPosition = 0;
        // The thread has been joined and cannot raise this again, so an end not yet reported is
        // dropped along with its file.
        mEof = false;
        mState = State::Closed;
    }

    State getState() const override { return mState; }
    int getDuration() const override {
        std::lock_guard lock(mMutex);
        return static_cast<int>(framesToMs(mData.frames(), mData.rate));
    }
    // Frames count as soon as they are taken for writing, so this can be a block ahead of the
    // device.
    int getCurrentPosition() const override {
        std::lock_guard lock(mMutex);
        return static_cast<int>(framesToMs(mPosition, mData.rate));
    }
    bool getIsVideoAvailable() const override { return false; }
    std::string getSoundCard() const override { return mCard; }

    void addListener(const std::shared_ptr<PlayerListener> &listener) override {
        if (!listener) return;
        std::lock_guard lock(mListenersMutex);
        if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
    }
    void removeListener(const std::shared_ptr<PlayerListener> &listener) override {
        std::lock_guard lock(mListenersMutex);
        mListeners.remove(listener);
    }

    // Core::iterate: reports the end of the file.
    void poll() {
        // Clears the flag while reading it, so one end of file is reported once.
        if (!mEof.exchange(false)) return;
        // A copy, so that a listener may add or remove listeners from its callback without a
        // deadlock on mListenersMutex.
        std::list<std::shared_ptr<PlayerListener>> listeners;
        {
            std::lock_guard lock(mListenersMutex);
            listeners = mListeners;
        }
        auto self = shared_from_this();
        for (const auto &listener : listeners)
            listener->onEofReached(self);
    }

    void releaseListeners() {
        std::lock_guard lock(mListenersMutex);
        mListeners.clear();
    }

private:
    // Caller holds mMutex.
    void joinThread() {
        // The mutex released below belongs to the caller's lock_guard, so it must be locked again
        // before returning. The thread can still move the position in between, which is why start
        // looks at mPosition only afterwards.
        mStop = true;
        if (mThread.joinable()) {
            // The thread takes the lock to move the position: let it finish its block.
            mMutex.unlock();
            mThread.join();
            mMutex.lock();
        }
        mStop = false;
    }

    void run(std::unique_ptr<SoundStream> stream) {
        // At 44100 Hz this is 882 frames; at least 1, so that the loop advances at any rate.
        const long chunk = std::max(1, mData.rate / 50); // 20 ms
        std::vector<int16_t> block;
        while (!mStop) {
            {
                std::lock_guard lock(mMutex);
                const long left = mData.frames() - mPosition;
                if (left <= 0) {
                    // The thread cannot join itself: it marks the player paused and leaves the
                    // join to the next start, pause or close.
                    mState = State::Paused;
                    mEof = true;
                    if (mWake) mWake();
                    return;
                }
                // The last block may be short: 1000 frames at 16000 Hz go out as 320, 320, 320 and
                // 40.
                const long n = std::min(chunk, left);
                // Positions count frames and the vector holds interleaved samples: in stereo,
                // frame 100 begins at sample 200.
                block.assign(mData.samples.begin() + mPosition * mData.channels,
                             mData.samples.begin() + (mPosition + n) * mData.channels);
                mPosition += n;
            }
            // Written from the copy without the lock, so seek and the getters do not wait for the
            // device.
            if (stream->write(block.data(), static_cast<long>(block.size()) / mData.channels) < 0) {
                log::warning("Player: the sound device " + mCard + " failed");
                std::lock_guard lock(mMutex);
                // A failed device pauses the player without raising mEof, so listeners hear of no
                // end.
                mState = State::Paused;
                return;
            }
        }
    }

    const std::string mCard;
    mutable std::mutex mMutex;
    PcmData mData;
    long mPosition = 0; // frames
    std::atomic<State> mState{State::Closed};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mEof{false};
    std::thread mThread;
    std::function<void()> mWake; // the core's wake-up handle: the end of the file is reported by iterate
    std::mutex mListenersMutex;
    std::list<std::shared_ptr<PlayerListener>> mListeners;
};

} // namespace

std::shared_ptr<Player> Core::createLocalPlayer(const std::string &soundCardName, const std::string &videoDisplayName,
                                                void *windowId) {
    (void)windowId;
    if (!videoDisplayName.empty()) log::message("Player: no video display (" + videoDisplayName + "), sound only");
    std::string card;
    if (!soundCardName.empty()) {
        for (const auto &device : getExtendedAudioDevices())
            if (device->getId() == soundCardName && device->hasCapability(AudioDevice::Capabilities::CapabilityPlay))
                card = device->getId();
        if (card.empty()) log::warning("Player: no playback device " + soundCardName + ", using the current one");
    }
    // The card is settled here for the life of the player; a later change of the core's output
    // device does not move it.
    if (card.empty()) card = currentPlaybackCard(*this);
    auto player = std::make_shared<LocalPlayer>(card, d->wakeup.waker());
    std::weak_ptr<LocalPlayer> weak = player;
    // The registry is locked only after the card is found: listing devices may start the sound
    // server's watcher, which takes this same non-recursive mutex.
    auto &registry = mediaRegistry(*d);
    std::lock_guard lock(registry.mutex);
    // Weak references keep the registry from holding the player alive; once it is gone, the next
    // iterate drops this poller.
    registry.pollers.push_back([weak]() {
        auto p = weak.lock();
        if (!p) return false;
        p->poll();
        return true;
    });
    registry.releasers.push_back([weak]() {
        if (auto p = weak.lock()) p->releaseListeners();
    });
    return player;
}

} // namespace talvio
