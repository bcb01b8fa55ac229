#include "media/sound_stream.hh"
#include "media/audio_file.hh"
#include "media/conference_mixer.hh"
#include "media/pulse_audio.hh"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace talvio {

namespace {

using Clock = std::chrono::steady_clock;

void silentAlsaErrors(const char *, int, const char *, int, const char *, ...) {}

// Moves frames at real time: the frames due are those the elapsed time allows since the first transfer.
class PacedStream : public SoundStream {
public:
    PacedStream(int rate, int channels, bool blocking) : mBlocking(blocking) {
        mRate = rate;
        mChannels = channels;
    }
    long read(int16_t *samples, long frames) override {
        const long n = take(frames);
        if (n > 0) produce(samples, n);
        return n;
    }
    long write(const int16_t *samples, long frames) override {
        const long n = take(frames);
        if (n > 0 && !consume(samples, n)) return -1;
        return n;
    }

protected:
    virtual void produce(int16_t *samples, long frames) { std::fill(samples, samples + frames * mChannels, 0); }
    virtual bool consume(const int16_t *, long) { return true; }

private:
    long due() const {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - mStart).count();
        return static_cast<long>(elapsed * static_cast<int64_t>(mRate) / 1000000 - mDone);
    }
    long take(long frames) {
        if (frames <= 0) return 0;
        if (!mStarted) {
            mStarted = true;
            mStart = Clock::now();
        }
        long available = due();
        if (mBlocking) {
            if (available < frames) {
                const auto wait = std::chrono::microseconds((frames - available) * 1000000LL / mRate + 1);
                std::this_thread::sleep_for(wait);
            }
            available = frames;
        } else {
            // After a long pause, do not burst more than 200 ms.
            if (available > mRate / 5) {
                mDone += available - mRate / 5;
                available = mRate / 5;
            }
            available = std::min(available, frames);
        }
        mDone += std::max(0L, available);
        return std::max(0L, available);
    }

    bool mBlocking;
    bool mStarted = false;
    Clock::time_point mStart;
    int64_t mDone = 0;
};

class FileCaptureStream : public PacedStream {
public:
    FileCaptureStream(PcmData data, bool blocking)
        : PacedStream(data.rate, data.channels, blocking), mData(std::move(data)) {}

protected:
    void produce(int16_t *samples, long frames) override {
        const long total = mData.frames();
        if (total <= 0) {
            PacedStream::produce(samples, frames);
            return;
        }
        for (long i = 0; i < frames; ++i) {
            std::copy_n(mData.samples.data() + mPos * mChannels, mChannels, samples + i * mChannels);
            mPos = (mPos + 1) % total;
        }
    }

private:
    PcmData mData;
    long mPos = 0;
};

class FilePlaybackStream : public PacedStream {
public:
    FilePlaybackStream(int rate, int channels, bool blocking) : PacedStream(rate, channels, blocking) {}
    // Only a WAV file (or a new file) is written: a configured path never replaces a file of another kind.
    bool openFile(const std::string &path) {
        if (FILE *existing = std::fopen(path.c_str(), "rb")) {
            char head[12] = {};
            const size_t got = std::fread(head, 1, sizeof head, existing);
            std::fclose(existing);
            if (got > 0 && (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0))
                return false;
        }
        return mWriter.open(path, SoundFileWriter::Format::Wav, mRate, mChannels);
    }

protected:
    bool consume(const int16_t *samples, long frames) override { return mWriter.write(samples, frames); }

private:
    SoundFileWriter mWriter;
};

// "<pcm name> (<description>)" as the device list names it: the ALSA name is what comes before " (".
std::string alsaPcmName(const std::string &deviceName) {
    const auto description = deviceName.find(" (");
    return description == std::string::npos ? deviceName : deviceName.substr(0, description);
}

class AlsaStream : public SoundStream {
public:
    ~AlsaStream() override {
        if (mFeeder.joinable()) {
            mStop = true;
            wakeIn(std::chrono::nanoseconds(1));
            mFeeder.join();
        }
        if (mLate >= 0) ::close(mLate);
        if (mPcm) {
            if (mPlayback) snd_pcm_drop(mPcm);
            snd_pcm_close(mPcm);
        }
    }
    bool open(const std::string &name, bool playback, int rate, int channels, bool blocking, std::string &error) {
        snd_lib_error_set_handler(silentAlsaErrors);
        mPlayback = playback;
        mBlocking = blocking;
        int err = snd_pcm_open(&mPcm, name.c_str(), playback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE,
                               blocking ? 0 : SND_PCM_NONBLOCK);
        if (err < 0) {
            mPcm = nullptr;
            error = std::string("cannot open ") + name + ": " + snd_strerror(err);
            return false;
        }
        // 60 ms of buffer: what a call's sound waits on the device (a call's stream tops it up each 20 ms, so that
        // 40 to 60 ms wait there: with 40 ms, 20 to 40, a frame's work done a millisecond late now and then left the
        // sound server's plug-in without sound, which it then played as a gap and the call heard 20 ms later from
        // then on), and in periods of 10 ms, what a read of captured sound waits for at most. Through the sound
        // server's plug-in, playback waits about as long again in the server. A call's microphone (read at its
        // stream's pace, never waited for) holds a second, in periods of 15 ms (those the device made of its 60 ms): a
        // stream held up past 60 ms of it lost what came meanwhile, and everything after came that much earlier
        // against the loudspeaker, which moved the echo against what the echo canceller set it against. Read as it
        // comes, it holds no more than it did. (In periods of 10 ms, the sound server's plug-in woke the process half
        // as often again to pass them on.)
        if (!playback && !blocking && keepsASecond(channels, rate))
            err = 0;
        else
            err = snd_pcm_set_params(mPcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                     static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1, 60000);
        if (err < 0) {
            error = std::string("device ") + name + " refuses the format: " + snd_strerror(err);
            return false;
        }
        mRate = rate;
        mChannels = channels;
        snd_pcm_uframes_t buffer = 0, period = 0;
        if (playback && !blocking && snd_pcm_get_params(mPcm, &buffer, &period) >= 0 &&
            (mLate = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)) >= 0) {
            mBuffer = static_cast<long>(buffer);
            mPeriod = static_cast<long>(period);
            mSilence.assign(static_cast<size_t>(mBuffer * mChannels), 0);
            mFeeder = std::thread([this] { feed(); });
            pthread_setname_np(mFeeder.native_handle(), "loudspeaker"); // as the process's threads list it
        }
        return true;
    }
    long read(int16_t *samples, long frames) override {
        if (mPlayback) return -1;
        long done = 0;
        while (done < frames) {
            const snd_pcm_sframes_t got =
                    snd_pcm_readi(mPcm, samples + done * mChannels, static_cast<snd_pcm_uframes_t>(frames - done));
            if (got == -EAGAIN) {
                if (!mBlocking) break;
                snd_pcm_wait(mPcm, 100);
                continue;
            }
            if (got < 0) {
                if (snd_pcm_recover(mPcm, static_cast<int>(got), 1) < 0) return done > 0 ? done : -1;
                continue;
            }
            done += got;
            if (!mBlocking) break;
        }
        return done;
    }
    // A call's loudspeaker (written at its stream's pace, never waited for, !mBlocking) that ran dry stopped, and
    // started again from the sample written next once its buffer was full again: everything after played later by
    // as long as it stood and filled, and what the echo canceller set the echo against was that much earlier than
    // what came back, until its filter learnt the way again (while the user spoke, it did not; a stream held up
    // 150 ms every 2 s sent the far end's tone back in 151 of 160 blocks of 100 ms). Now a thread of its own plays a
    // period of silence whenever the stream is late and the device holds no more than a period (feed), and a device
    // that ran dry all the same starts again at the stream's next write, with silence before what it has waiting
    // (startAgain); that silence, and how long it stood, are told (silenceBeforeWrite): the canceller's reference is
    // what the device played, sample for sample. (Started at the first sample, not once its buffer was full, the sound
    // server's plug-in now and then stopped taking sound at all; and silence whenever the device looked low, with the
    // stream on time, held the call's sound 25 to 40 ms longer.) The stream never waits for the thread: while the
    // thread has the device (a period of silence), this write moves nothing, and what it had goes with the next.
    long write(const int16_t *samples, long frames) override {
        if (!mPlayback) return -1;
        std::unique_lock lock(mMutex, std::defer_lock);
        if (mFeeder.joinable() && !lock.try_lock()) {
            mSilenceBefore = 0;
            return 0;
        }
        long silence = mFilled;
        mFilled = 0;
        long done = 0;
        while (done < frames) {
            const snd_pcm_sframes_t put =
                    snd_pcm_writei(mPcm, samples + done * mChannels, static_cast<snd_pcm_uframes_t>(frames - done));
            if (put == -EAGAIN) {
                if (!mBlocking) break;
                snd_pcm_wait(mPcm, 100);
                continue;
            }
            if (put == -EPIPE && mFeeder.joinable()) {
                if (!startAgain(frames - done)) {
                    mSilenceBefore = silence;
                    return done > 0 ? done : -1;
                }
                silence += mFilled;
                mFilled = 0;
                continue;
            }
            if (put < 0) {
                if (snd_pcm_recover(mPcm, static_cast<int>(put), 1) < 0) {
                    mSilenceBefore = silence;
                    return done > 0 ? done : -1;
                }
                continue;
            }
            done += put;
            if (mRestart.checks > 0) mRestart.given += put;
            if (!mBlocking) break;
        }
        mSilenceBefore = silence;
        if (!mBlocking && done > 0) {
            mWrittenAt = Clock::now();
            if (mLate >= 0) wakeIn(StreamLate);
            noteDue();
        }
        return done;
    }
    long silenceBeforeWrite() const override { return mSilenceBefore; } // the writer's, asked after its write
    long underruns() const override { return mUnderruns.load(); }

private:
    // The format, periods of 15 ms and a buffer of a second (or as many periods as the device keeps), at the rate asked
    // (the sound system converts); false when the device takes none of it.
    bool keepsASecond(int channels, int rate) {
        snd_pcm_hw_params_t *hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        snd_pcm_sw_params_t *sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        unsigned period = 15000, buffer = 1000000;
        return snd_pcm_hw_params_any(mPcm, hw) >= 0 && snd_pcm_hw_params_set_rate_resample(mPcm, hw, 1) >= 0 &&
               snd_pcm_hw_params_set_access(mPcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
               snd_pcm_hw_params_set_format(mPcm, hw, SND_PCM_FORMAT_S16_LE) >= 0 &&
               snd_pcm_hw_params_set_channels(mPcm, hw, static_cast<unsigned>(channels)) >= 0 &&
               snd_pcm_hw_params_set_rate(mPcm, hw, static_cast<unsigned>(rate), 0) >= 0 &&
               snd_pcm_hw_params_set_period_time_near(mPcm, hw, &period, nullptr) >= 0 &&
               snd_pcm_hw_params_set_buffer_time_near(mPcm, hw, &buffer, nullptr) >= 0 &&
               snd_pcm_hw_params(mPcm, hw) >= 0 && snd_pcm_sw_params_current(mPcm, sw) >= 0 &&
               snd_pcm_sw_params_set_start_threshold(mPcm, sw, 1) >= 0 && snd_pcm_sw_params(mPcm, sw) >= 0;
    }
    // When the sample written next sounds, if the device plays on: after all it has to play (through the sound
    // server's plug-in, what the server holds too). After a start again, until the device's delay tells what the
    // server holds once more, it is set against what was told (settleRestart).
    void noteDue() {
        snd_pcm_sframes_t delay = 0;
        const Clock::time_point asked = Clock::now();
        if (snd_pcm_delay(mPcm, &delay) < 0) return;
        const Clock::time_point now = Clock::now();
        mDue = now + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(static_cast<double>(delay) / mRate));
        mDueKnown = true;
        if (mRestart.checks > 0 && now - asked < std::chrono::milliseconds(1)) settleRestart();
    }
    // The device started again tells its delay at once without what the sound server will hold of it (the plug-in's
    // timing of the new stream comes from the server a round trip or two later): the silence was told as sounding as
    // soon as the device held it, where it sounded 0 to 4 ms later (in the sanitizer build beside a busy process on
    // each processor as on a quiet machine: a round trip to the server between the calls, not a thread preempted
    // between them), and what the stream told the canceller it played fell as far behind what played at each
    // underrun, the steps adding up over a call's underruns. The writes after it tell where the device plays what
    // they gave it: once that holds still (two in a row within a sample or two, moved off what the start told; the
    // 2nd to 4th write after it), or at the 10th, the difference goes with the silence told before the next write
    // (less silence where it sounded earlier than told). The server's timing settles on what the device plays over
    // some hundreds of milliseconds more: for a second, where it holds still for 5 writes more than 8 samples off
    // what was told, that goes too.
    void settleRestart() {
        const long implied =
                std::lround(std::chrono::duration<double>(mDue - mRestart.sounds).count() * mRate) - mRestart.given;
        --mRestart.checks;
        if (!mRestart.corrected) {
            const bool first = !mRestart.seen;
            const bool still =
                    !first && std::abs(implied - mRestart.last) <= 2 && std::abs(implied - mRestart.first) > 2;
            if (first) {
                mRestart.first = implied;
                mRestart.seen = true;
            }
            mRestart.last = implied;
            if (still || mRestart.checks <= Restart::Checks - 10) {
                mFilled += implied;
                mRestart.told = implied;
                mRestart.corrected = true;
            }
            return;
        }
        mRestart.stillFor = std::abs(implied - mRestart.last) <= 2 ? mRestart.stillFor + 1 : 0;
        mRestart.last = implied;
        if (mRestart.stillFor >= 4 && std::abs(implied - mRestart.told) > 8) {
            mFilled += implied - mRestart.told;
            mRestart.told = implied;
            mRestart.stillFor = 0;
        }
    }
    // While the stream is late (it writes every 20 ms) and the device holds no more than a period, a period of
    // silence, told as what it played before what is written next: the device does not run dry. The thread sleeps
    // on a timer that each write that moves sound sets StreamLate ahead: while the stream writes in time it never
    // wakes (it woke at each write's time, 50 times a second, to find the stream in time), and the device (through
    // the sound server's plug-in, a call into the server each time) is left alone until the stream is late. A device
    // that ran dry all the same (the thread too was held up) is left to the stream's next write, which starts it
    // again with silence before what it has waiting (startAgain): started here, with a buffer less a period of
    // silence alone, what the stream had waiting came behind it, and through the sound server's plug-in what the
    // stream told it played fell 190 to 200 samples (4 ms) behind what the device played at each underrun, which
    // moved the echo against the canceller's reference by as much each time.
    void feed() {
        while (!mStop) {
            uint64_t expired = 0;
            if (::read(mLate, &expired, sizeof expired) < 0 && errno != EINTR) break;
            if (mStop) break;
            const auto since = Clock::now() - mWrittenAt.load();
            if (since < StreamLate) { // a write came as the timer ran out
                wakeIn(StreamLate - since);
                continue;
            }
            std::lock_guard lock(mMutex);
            const snd_pcm_sframes_t room = snd_pcm_avail_update(mPcm);
            // Not started yet, or run dry (or failed): the stream's next write starts it, or tells the failure.
            if (room < 0 || snd_pcm_state(mPcm) != SND_PCM_STATE_RUNNING) continue;
            if (mBuffer - room <= mPeriod && Clock::now() - mWrittenAt.load() >= StreamLate) {
                const snd_pcm_sframes_t put =
                        snd_pcm_writei(mPcm, mSilence.data(), static_cast<snd_pcm_uframes_t>(mPeriod));
                if (put > 0) {
                    mFilled += put;
                    if (mRestart.checks > 0) mRestart.given += put;
                    noteDue();
                }
            }
            // The stream still late, the device is looked at again when it holds a period.
            const snd_pcm_sframes_t left = snd_pcm_avail_update(mPcm);
            const long queued = left < 0 ? 0 : mBuffer - left;
            wakeIn(std::chrono::microseconds(std::max(1000L, (queued - mPeriod) * 1000000 / mRate - 1000)));
        }
    }
    // The thread's timer, to run out in the time given (each write that moves sound sets it StreamLate ahead).
    void wakeIn(std::chrono::nanoseconds in) const {
        itimerspec at{};
        at.it_value.tv_sec = static_cast<time_t>(in.count() / 1000000000);
        at.it_value.tv_nsec = static_cast<long>(in.count() % 1000000000);
        ::timerfd_settime(mLate, 0, &at, nullptr);
        if (mStop && in.count() > 1) wakeIn(std::chrono::nanoseconds(1)); // the stream closes: at once
    }
    // After an underrun: the device again with silence before the `waiting` frames the stream has for it, so much
    // that with them it holds a buffer less a period (what the sound server's plug-in needs before it plays), and
    // started at once; as long as it stood (from when the sample written next was due) and that silence, as the
    // device plays it, go before what is written next. (A whole buffer of silence held what the stream had waiting
    // behind it, a buffer more than the device had held, for the rest of the call: an underrun as the call's sound
    // began, which the plug-in has in most calls, made its sound 10 to 30 ms later than before.)
    // A device that takes no silence, once it recovered from that too, or that does not start, has failed (false),
    // as for any other failed write: left prepared and empty, it started only once what came after filled it, and how
    // long it stood was never told.
    bool startAgain(long waiting) {
        const Clock::time_point ranDry = mDue;
        if (snd_pcm_recover(mPcm, -EPIPE, 1) < 0) return false;
        ++mUnderruns;
        const long fill = std::clamp(mBuffer - mPeriod - waiting, mPeriod, mBuffer);
        snd_pcm_sframes_t filled = snd_pcm_writei(mPcm, mSilence.data(), static_cast<snd_pcm_uframes_t>(fill));
        if (filled < 0 && snd_pcm_recover(mPcm, static_cast<int>(filled), 1) >= 0)
            filled = snd_pcm_writei(mPcm, mSilence.data(), static_cast<snd_pcm_uframes_t>(fill));
        if (filled <= 0) return false;
        if (snd_pcm_state(mPcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(mPcm) < 0) return false;
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(mPcm, &delay) < 0) delay = filled;
        // The silence's first sample sounds after the device's own latency (what the delay has more than the fill).
        const auto sounds = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                   static_cast<double>(std::max(0L, delay - filled)) / mRate));
        const long stood =
                mDueKnown ? std::max(0L, std::lround(std::chrono::duration<double>(sounds - ranDry).count() * mRate))
                          : 0;
        mFilled += stood + filled;
        mRestart = Restart{sounds, filled};
        noteDue();
        return true;
    }

    snd_pcm_t *mPcm = nullptr;
    bool mPlayback = false;
    bool mBlocking = true;
    // A call's loudspeaker: a thread of its own (feed) keeps it from running dry while its stream is late.
    static constexpr std::chrono::milliseconds StreamLate{30}; // no write for that long (it writes every 20 ms)
    std::mutex mMutex;                                         // the device's, between the stream and the thread
    std::thread mFeeder;
    int mLate = -1; // the thread's timer: runs out when the stream is late, or the device is low while it is
    std::atomic<bool> mStop{false};
    std::vector<int16_t> mSilence;   // a buffer's worth, made when the device opens
    long mBuffer = 0, mPeriod = 0;   // the playback device's buffer and period
    long mFilled = 0;                // the silence it played since the last write (under mMutex)
    long mSilenceBefore = 0;         // and before what the last write gave it (the writer's alone)
    std::atomic<long> mUnderruns{0}; // how many times it ran dry and was started again
    std::atomic<Clock::time_point> mWrittenAt{Clock::now()};
    bool mDueKnown = false; // when the sample written next sounds, if the device plays on
    Clock::time_point mDue;
    // The last start again, as told: when the silence before the stream's sound was told to sound, what the device
    // was given from then on, and what the writes after it tell of it (under mMutex).
    struct Restart {
        Clock::time_point sounds;
        long given = 0;
        static constexpr int Checks = 50; // a second of writes
        int checks = Checks;              // the writes left in which it may still be set right
        bool seen = false, corrected = false;
        long first = 0, last = 0; // what the first and the last write after it told (samples later than told)
        long told = 0;            // what was told of it since
        int stillFor = 0;         // the writes since in a row that told as much as the one before
    };
    Restart mRestart{Clock::time_point(), 0, 0};
};

} // namespace

std::string soundCardDriver(const std::string &cardId) {
    const auto colon = cardId.find(": ");
    return colon == std::string::npos ? std::string() : cardId.substr(0, colon);
}

std::string soundCardName(const std::string &cardId) {
    const auto colon = cardId.find(": ");
    return colon == std::string::npos ? cardId : cardId.substr(colon + 2);
}

bool echoMayComeBack(const std::string &captureCard, const std::string &playbackCard) {
    auto soundSystem = [](const std::string &card) {
        const std::string driver = soundCardDriver(card);
        return !card.empty() && driver != "File" && driver != "Null" && driver != "Conference";
    };
    return soundSystem(captureCard) && soundSystem(playbackCard);
}

std::unique_ptr<SoundStream> SoundStream::open(const std::string &cardId, Direction direction, int rate, int channels,
                                               bool blocking, std::string &error) {
    if (rate < 1000 || rate > 192000 || channels < 1 || channels > 8) {
        error = "unsupported format";
        return nullptr;
    }
    const std::string driver = soundCardDriver(cardId);
    const std::string name = soundCardName(cardId);
    const bool playback = direction == Direction::Playback;
    if (driver == "Null") return std::make_unique<PacedStream>(rate, channels, blocking);
    if (driver == "File") {
        if (playback) {
            auto stream = std::make_unique<FilePlaybackStream>(rate, channels, blocking);
            if (!stream->openFile(name)) {
                error = "cannot write " + name;
                return nullptr;
            }
            return stream;
        }
        PcmData data;
        std::string why;
        if (!readSoundFile(name, data, why)) {
            error = "cannot read " + name + ": " + why;
            return nullptr;
        }
        return std::make_unique<FileCaptureStream>(std::move(data), blocking);
    }
    if (driver == "Conference") return openConferenceStream(name, playback, rate, blocking, error);
    if (driver == "PulseAudio") return openPulseStream(alsaPcmName(name), playback, rate, channels, blocking, error);
    if (driver == "ALSA") {
        auto stream = std::make_unique<AlsaStream>();
        if (!stream->open(alsaPcmName(name), playback, rate, channels, blocking, error)) return nullptr;
        return stream;
    }
    error = "unknown sound device " + cardId;
    return nullptr;
}

std::unique_ptr<SoundStream> openForCall(const std::string &cardId, SoundStream::Direction direction, int rate,
                                         std::string &error) {
    const std::string driver = soundCardDriver(cardId);
    if ((driver == "ALSA" || driver == "PulseAudio") && rate < 48000)
        if (auto stream = SoundStream::open(cardId, direction, 48000, 1, false, error)) return stream;
    return SoundStream::open(cardId, direction, rate, 1, false, error);
}

float levelDb(const int16_t *samples, long count) {
    if (count <= 0) return SilenceDb;
    double sum = 0.0;
    for (long i = 0; i < count; ++i) {
        const double s = samples[i] / 32768.0;
        sum += s * s;
    }
    const double rms = std::sqrt(sum / static_cast<double>(count));
    if (rms < 1e-6) return SilenceDb;
    return std::max(SilenceDb, static_cast<float>(20.0 * std::log10(rms)));
}

} // namespace talvio
