/*
 * Generates tones and looped sounds and writes them to a playback device from a background thread.
 * play() and loop() open the device, then hand start() a body that writes 20 ms blocks until its
 * stop flag is set, a write fails or the tone ends. start() first retires the running tone through
 * stop(), which moves it to the list of ending runs, where reap() or stopAndWait() joins its
 * thread.
 */
#include "media/tone_player.hh"
#include "media/sound_stream.hh"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace talvio {

bool dtmfTone(char digit, int durationMs, ToneSpec &out) {
    static const char *keys = "123A456B789C*0#D";
    static const double rows[] = {697, 770, 852, 941};
    static const double columns[] = {1209, 1336, 1477, 1633};
    // The index walks the keypad row by row: '6' is entry 6, so row 6 / 4 = 1 gives 770 Hz and
    // column 6 % 4 = 2 gives 1477 Hz.
    for (int i = 0; i < 16; ++i) {
        if (keys[i] != digit) continue;
        out = ToneSpec{rows[i / 4], columns[i % 4], durationMs > 0 ? durationMs : 100, 0, 1, 0.25};
        return true;
    }
    return false;
}

ToneSpec ringbackTone() { return ToneSpec{425, 0, 1000, 4000, 0, 0.25}; }
ToneSpec busyTone() { return ToneSpec{425, 0, 500, 500, 3, 0.25}; }
ToneSpec callWaitingTone() { return ToneSpec{425, 0, 200, 200, 2, 0.25}; }

TonePlayer::~TonePlayer() { stopAndWait(); }

void TonePlayer::stopAndWait() {
    stop();
    for (auto &run : mEnding)
        run->thread.join();
    mEnding.clear();
}

void TonePlayer::start(std::function<void(const std::atomic<bool> &stop)> body) {
    stop();
    reap();
    mRun = std::make_unique<Run>();
    // The thread keeps this raw pointer. stop() moves only the unique_ptr, so the Run stays at its
    // address until its thread is joined.
    Run *run = mRun.get();
    run->thread.start([run, body = std::move(body)]() mutable {
        body(run->stop);
        body = nullptr; // the device is closed here, before the thread counts as ended
        run->done = true;
    });
}

void TonePlayer::stop() {
    if (!mRun) return;
    mRun->stop = true;
    mEnding.push_back(std::move(mRun));
}

void TonePlayer::reap() {
    if (mRun && mRun->done && mRun->thread.tryJoin()) mRun.reset();
    for (auto it = mEnding.begin(); it != mEnding.end();) {
        // Joined once its thread has exited, not merely finished the tone.
        if (!(*it)->done || !(*it)->thread.tryJoin()) {
            ++it;
            continue;
        }
        it = mEnding.erase(it);
    }
}

bool TonePlayer::play(const std::string &card, const ToneSpec &tone) {
    constexpr int Rate = 16000;
    std::string error;
    std::shared_ptr<SoundStream> stream =
            SoundStream::open(card, SoundStream::Direction::Playback, Rate, 1, true, error);
    if (!stream) {
        stop();
        return false;
    }
    start([stream, tone](const std::atomic<bool> &stop) {
        const long on = static_cast<long>(Rate) * tone.onMs / 1000;
        const long period = on + static_cast<long>(Rate) * tone.offMs / 1000;
        // In samples, with -1 for no end: the busy tone has on 8000 and period 16000, so three
        // repeats give 48000, or 3 s.
        const long total = tone.repeat > 0 ? period * tone.repeat : -1;
        std::vector<int16_t> block(Rate / 50); // 20 ms
        for (long at = 0; !stop && (total < 0 || at < total); at += static_cast<long>(block.size())) {
            for (size_t i = 0; i < block.size(); ++i) {
                const long n = at + static_cast<long>(i);
                double value = 0;
                if (period > 0 && n % period < on) {
                    // Time counts from the start of the tone, not of the block, so the wave runs
                    // on without a jump between blocks.
                    const double t = static_cast<double>(n) / Rate;
                    value = std::sin(2 * M_PI * tone.low * t);
                    if (tone.high > 0) value += std::sin(2 * M_PI * tone.high * t);
                }
                block[i] = static_cast<int16_t>(value * tone.amplitude * 32767.0);
            }
            if (stream->write(block.data(), static_cast<long>(block.size())) < 0) break;
        }
    });
    return true;
}

bool TonePlayer::loop(const std::string &card, const PcmData &sound) {
    if (sound.frames() <= 0) {
        stop();
        return false;
    }
    std::string error;
    std::shared_ptr<SoundStream> stream =
            SoundStream::open(card, SoundStream::Direction::Playback, sound.rate, sound.channels, true, error);
    if (!stream) {
        stop();
        return false;
    }
    start([stream, sound](const std::atomic<bool> &stop) {
        const long block = sound.rate / 50; // 20 ms
        for (long at = 0; !stop; at = (at + block) % sound.frames()) {
            const long n = std::min(block, sound.frames() - at);
            if (stream->write(sound.samples.data() + at * sound.channels, n) < 0) break;
            // The loop step adds block back, giving 0. With 400 frames and blocks of 160, the
            // write at 320 has only 80 frames; without this line the next would start at (320 +
            // 160) % 400 = 80 and skip the beginning.
            if (n < block) at = -block; // from the start again
        }
    });
    return true;
}

} // namespace talvio
