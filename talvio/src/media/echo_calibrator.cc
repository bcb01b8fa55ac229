/*
 * Measures the delay between a loudspeaker and a microphone by playing beeps and finding them in
 * the capture. start() opens both devices and runs a thread that plays signal(), records alongside
 * and passes both to findDelay(), which compares loudness millisecond by millisecond. The outcome
 * is left in two atomics for any thread to read.
 */
#include "media/echo_calibrator.hh"
#include "media/sound_stream.hh"

#include <algorithm>
#include <cmath>
#include <memory>

namespace talvio {

namespace {
// Energy of each 1 ms block.
std::vector<double> envelope(const std::vector<int16_t> &samples) {
    // 16 samples at 16 kHz; samples beyond the last whole block are dropped.
    constexpr size_t Block = EchoCalibrator::Rate / 1000;
    std::vector<double> out(samples.size() / Block);
    for (size_t b = 0; b < out.size(); ++b) {
        double sum = 0;
        for (size_t i = 0; i < Block; ++i) {
            const double s = samples[b * Block + i] / 32768.0;
            sum += s * s;
        }
        out[b] = sum;
    }
    return out;
}
} // namespace

EchoCalibrator::~EchoCalibrator() {
    // Waits for a running measurement to end, as its thread uses this object.
    if (mThread.joinable()) mThread.join();
}

std::vector<int16_t> EchoCalibrator::signal() {
    std::vector<int16_t> out(static_cast<size_t>(Rate * (1500 + LeadMs) / 1000), 0);
    for (int startMs : {LeadMs, LeadMs + 400, LeadMs + 900})
        for (int i = 0; i < Rate / 20; ++i) { // 50 ms
            // The first beep starts at sample 1600 and lasts 800 samples, 50 whole periods, so it
            // begins and ends near zero without a click.
            const size_t at = static_cast<size_t>(startMs * Rate / 1000 + i);
            out[at] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1000.0 * i / Rate));
        }
    return out;
}

int EchoCalibrator::findDelay(const std::vector<int16_t> &played, const std::vector<int16_t> &captured) {
    const auto p = envelope(played), c = envelope(captured);
    if (p.empty() || c.empty()) return -1;
    double playedEnergy = 0;
    for (double v : p)
        playedEnergy += v * v;
    double best = 0;
    int bestLag = -1;
    // Delays up to 500 ms; from -LeadMs for a capture that started after the playback.
    for (int lag = -LeadMs; lag <= 500 && lag < static_cast<int>(c.size()); ++lag) {
        double dot = 0, capturedEnergy = 0;
        // For a negative lag the first played blocks have no captured partner: at -40 the sum
        // starts at block 40.
        for (size_t i = static_cast<size_t>(std::max(0, -lag)); i < p.size(); ++i) {
            const size_t at = static_cast<size_t>(static_cast<long>(i) + lag);
            if (at >= c.size()) break;
            dot += p[i] * c[at];
            capturedEnergy += c[at] * c[at];
        }
        // Silence in the overlap would divide by zero.
        if (capturedEnergy <= 0) continue;
        // Loudness cancels out: an echo at half the amplitude scores the same.
        const double score = dot / std::sqrt(playedEnergy * capturedEnergy);
        if (score > best) {
            best = score;
            bestLag = lag;
        }
    }
    // The beeps must stand out in what came back: a normalised correlation well above chance.
    if (best < 0.5) return -1;
    return std::max(0, bestLag);
}

bool EchoCalibrator::start(const std::string &playbackCard, const std::string &captureCard,
                           std::function<void()> done) {
    // Waits out an earlier run, since assigning to a joinable std::thread ends the program.
    if (mThread.joinable()) mThread.join();
    std::string error;
    std::shared_ptr<SoundStream> playback =
            SoundStream::open(playbackCard, SoundStream::Direction::Playback, Rate, 1, true, error);
    std::shared_ptr<SoundStream> capture =
            SoundStream::open(captureCard, SoundStream::Direction::Capture, Rate, 1, false, error);
    if (!playback || !capture || capture->rate() != Rate) {
        mResult = Result::Failed;
        return false;
    }
    mResult = Result::Running;
    mDelayMs = -1;
    // The streams are shared with the thread, which keeps them open after start() returns.
    mThread = std::thread([this, playback, capture, done = std::move(done)] {
        const auto played = signal();
        std::vector<int16_t> captured;
        std::vector<int16_t> block(Rate / 100 * capture->channels());
        bool failed = false;
        // Plays 10 ms at a time (the write waits for the device) and takes what was captured meanwhile, then
        // 500 ms more of capture for the longest echo.
        for (size_t at = 0; at < played.size() + Rate / 2 && !failed; at += Rate / 100) {
            static const int16_t silence[Rate / 100] = {};
            const int16_t *out = at < played.size() ? played.data() + at : silence;
            if (playback->write(out, Rate / 100) < 0) failed = true;
            long got;
            // Empties what the device has ready, keeping only the first channel of each frame.
            while ((got = capture->read(block.data(), Rate / 100)) > 0)
                for (long i = 0; i < got; ++i)
                    captured.push_back(block[static_cast<size_t>(i * capture->channels())]);
            if (got < 0) failed = true;
        }
        if (failed) {
            mResult = Result::Failed;
        } else {
            const int delay = findDelay(played, captured);
            // Stored before the result, so a reader that sees Done also finds this run's delay.
            mDelayMs = delay;
            mResult = delay >= 0 ? Result::Done : Result::NoEcho;
        }
        // Called after a failure too. It runs on this thread, so it must not call start() or
        // destroy the calibrator, both of which join it.
        if (done) done();
    });
    return true;
}

} // namespace talvio
