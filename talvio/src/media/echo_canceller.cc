#include "media/echo_canceller.hh"
#include "media/play_queue.hh"
#include "media/resampler.hh"
#include "talvio/logging.hh"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

namespace talvio {

namespace {

using Complex = std::complex<double>;

// In-place radix-2 transform of a power-of-two size; turns: exp(-2 pi i k / size) for k below size / 2. The inverse
// is not scaled.
void transform(std::vector<Complex> &a, const std::vector<Complex> &turns, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const size_t step = n / length;
        for (size_t i = 0; i < n; i += length)
            for (size_t j = 0; j < length / 2; ++j) {
                // The product written out: std::complex's own checks each one for infinities (a library call).
                const double wr = turns[j * step].real(),
                             wi = inverse ? -turns[j * step].imag() : turns[j * step].imag();
                const Complex x = a[i + j + length / 2];
                const Complex u = a[i + j], v(x.real() * wr - x.imag() * wi, x.real() * wi + x.imag() * wr);
                a[i + j] = u + v;
                a[i + j + length / 2] = u - v;
            }
    }
}

} // namespace

// Finds whether the captured sound holds an echo of the played one: every 0.25 s, the last 0.5 s captured is set
// against the last 0.5 s played plus the tail, both at 8 kHz, by the phase of their cross-spectrum averaged over the
// looks (generalised cross-correlation with phase transform, 150 to 3,600 Hz). An echo gives a peak at its delay that
// stands far above the correlation at the other delays; sounds that are only alike now and then (a voice each way)
// average out to no peak. Both windows are tapered (Hann): cut square, a steady sound spreads over every frequency
// with a phase that tells only where the windows end, which the transform (it weighs every frequency alike) made a
// peak at one delay for two steady tones and no path at all. And only the frequencies where both sides carry sound
// count (each within 20 dB of its side's mean): where one side has next to nothing, the phase is that of its noise
// or its leakage, not of an echo. A look where too few frequencies carry sound on both sides (tones or hums of
// their own each way, music on hold against a voice's pauses) says nothing, as does a look while nothing is played.
struct EchoCanceller::Detector {
    static constexpr int Rate = 8000;
    static constexpr int Window = Rate / 2;
    static constexpr int Hop = Rate / 4;
    static constexpr double Averaging = 0.25;   // the weight of each new look
    static constexpr double PlayingLevel = 60;  // rms of the played sound (about -55 dBFS) for a look to count
    static constexpr double CapturedLevel = 2;  // rms of the captured sound (about -84 dBFS) for a look to count
    static constexpr double FoundRatio = 8;     // peak over the rms of all delays: an echo (noise alone: 3 to 6)
    static constexpr double LostRatio = 5;      // below this, no echo seen in the look
    static constexpr int LooksToFind = 4;       // looks in a row with a peak at one delay for an echo to be found
    static constexpr int LooksToLose = 16;      // 4 s of playing sound with no echo seen before the echo is lost
    static constexpr double SharedLevel = 0.01; // a frequency carries sound at this share of its side's mean power
    static constexpr double LeastShared = 0.02; // the share of the frequencies that carry sound on both sides for a
                                                // look to count

    int tail;
    size_t size = 1;
    Resampler captureRate, playedRate;
    std::vector<int16_t> captured, played;
    size_t sinceLook = 0;
    std::vector<Complex> turns, average, a, b;
    std::vector<double> taperCaptured, taperPlayed;
    bool found = false;
    int delay = -1;
    int quietLooks = 0;
    double ratio = 0; // of the last look
    int lastAt = -100, steadyLooks = 0;

    // An echo found, or a look with a peak that may be the first of one.
    bool likely() const { return found || steadyLooks > 0; }

    Detector(int rate, int tailMs) : tail(Rate * tailMs / 1000) {
        captureRate.setRates(rate, Rate);
        playedRate.setRates(rate, Rate);
        while (size < static_cast<size_t>(Window + tail))
            size <<= 1;
        average.assign(size, 0);
        for (size_t k = 0; k < size / 2; ++k)
            turns.push_back(std::polar(1.0, -2 * M_PI * static_cast<double>(k) / static_cast<double>(size)));
        auto hann = [](int length) {
            std::vector<double> w(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i)
                w[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / length);
            return w;
        };
        taperCaptured = hann(Window);
        taperPlayed = hann(Window + tail);
    }

    void add(const int16_t *capture, const int16_t *reference, int count) {
        const size_t before = captured.size();
        captureRate.process(capture, static_cast<size_t>(count), captured);
        playedRate.process(reference, static_cast<size_t>(count), played);
        sinceLook += captured.size() - before;
        const size_t keepCaptured = Window, keepPlayed = static_cast<size_t>(Window + tail);
        if (sinceLook >= Hop && captured.size() >= keepCaptured && played.size() >= keepPlayed) {
            sinceLook = 0;
            look();
        }
        if (captured.size() > 2 * keepCaptured) captured.erase(captured.begin(), captured.end() - keepCaptured);
        if (played.size() > 2 * keepPlayed) played.erase(played.begin(), played.end() - keepPlayed);
    }

    void look() {
        const int16_t *c = captured.data() + captured.size() - Window;
        const int16_t *p = played.data() + played.size() - (Window + tail);
        double energy = 0;
        for (int i = 0; i < Window + tail; ++i)
            energy += static_cast<double>(p[i]) * p[i];
        if (std::sqrt(energy / (Window + tail)) < PlayingLevel) return;
        // Nor while the microphone gives (next to) nothing, muted or silent: a look then tells of no echo (and the
        // transform's rounding of the played sound would stand for its spectrum).
        energy = 0;
        for (int i = 0; i < Window; ++i)
            energy += static_cast<double>(c[i]) * c[i];
        if (std::sqrt(energy / Window) < CapturedLevel) return;
        // The captured window sits at the end of the played one: delay d of the correlation is an echo d late. Both
        // windows are real: one transform of the captured as the real part and the played as the imaginary part gives
        // both spectra.
        a.assign(size, 0);
        for (int i = 0; i < Window; ++i)
            a[static_cast<size_t>(tail + i)].real(c[i] * taperCaptured[static_cast<size_t>(i)]);
        for (int i = 0; i < Window + tail; ++i)
            a[static_cast<size_t>(i)].imag(p[i] * taperPlayed[static_cast<size_t>(i)]);
        transform(a, turns, false);
        const size_t low = size * 150 / Rate, high = size * 3600 / Rate;
        b.assign(size, 0);
        for (size_t k = low; k <= high; ++k) {
            const Complex z = a[k], mirror = std::conj(a[size - k]);
            b[k] = Complex((z.imag() - mirror.imag()) / 2, (mirror.real() - z.real()) / 2); // the played
            a[k] = (z + mirror) / 2.0;                                                      // the captured
        }
        double meanCaptured = 0, meanPlayed = 0;
        for (size_t k = low; k <= high; ++k) {
            meanCaptured += std::norm(a[k]);
            meanPlayed += std::norm(b[k]);
        }
        meanCaptured /= static_cast<double>(high - low + 1);
        meanPlayed /= static_cast<double>(high - low + 1);
        size_t shared = 0;
        for (size_t k = low; k <= high; ++k)
            if (std::norm(a[k]) > SharedLevel * meanCaptured && std::norm(b[k]) > SharedLevel * meanPlayed) ++shared;
        if (static_cast<double>(shared) < LeastShared * static_cast<double>(high - low + 1)) return;
        for (size_t k = low; k <= high; ++k) {
            const Complex cross(a[k].real() * b[k].real() + a[k].imag() * b[k].imag(),
                                a[k].imag() * b[k].real() - a[k].real() * b[k].imag()); // a[k] conj(b[k])
            const double magnitude = std::sqrt(std::norm(cross));
            const bool both =
                    std::norm(a[k]) > SharedLevel * meanCaptured && std::norm(b[k]) > SharedLevel * meanPlayed;
            average[k] = (1 - Averaging) * average[k] + (both && magnitude > 0 ? Averaging * cross / magnitude : 0);
        }
        a = average;
        transform(a, turns, true);
        double peak = 0, squares = 0;
        int at = 0;
        for (int d = 0; d <= tail; ++d) {
            const double v = std::abs(a[static_cast<size_t>(d)].real());
            squares += v * v;
            if (v > peak) {
                peak = v;
                at = d;
            }
        }
        const double rms = std::sqrt(squares / (tail + 1));
        ratio = rms > 0 ? peak / rms : 0;
        // An echo keeps its delay; a peak only counts when the looks before it had theirs at the same delay.
        if (ratio >= FoundRatio && std::abs(at - lastAt) <= 8) {
            if (++steadyLooks >= LooksToFind) {
                found = true;
                delay = at * 1000 / Rate;
            }
            quietLooks = 0;
        } else if (ratio >= FoundRatio) {
            steadyLooks = 1;
            quietLooks = 0;
        } else if (ratio < LostRatio) {
            steadyLooks = 0;
            if (found && ++quietLooks >= LooksToLose) {
                found = false;
                delay = -1;
            }
        } else {
            steadyLooks = 0;
            quietLooks = 0;
        }
        lastAt = at;
    }
};

namespace {
constexpr int RampInFrames = 5;   // the filter's estimate comes in over 100 ms
constexpr int RampOutFrames = 25; // and goes out over 500 ms
constexpr int EchoSuppress = -40; // dB, the suppressor's most on what is left of an echo
// dB while the near end speaks too: little, for the near end's voice covers what is left of the echo, and a deeper
// cut takes that voice with it wherever the filter lags behind a changing echo (with the loudspeaker's and the
// microphone's clocks 100 ppm apart, a narrowband call kept 87 % of its tones at -15 dB, 95 % at -3 dB).
constexpr int ActiveSuppress = -3;
} // namespace

EchoCanceller::EchoCanceller(int rate, int frameSamples, int tailMs)
    : mRate(rate), mFrame(frameSamples), mDetector(std::make_unique<Detector>(rate, tailMs)) {
    mEcho = speex_echo_state_init(frameSamples, rate * tailMs / 1000);
    speex_echo_ctl(mEcho, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    while (mGateSize < static_cast<size_t>(frameSamples))
        mGateSize <<= 1;
    for (size_t k = 0; k < mGateSize / 2; ++k)
        mGateTurns.push_back(std::polar(1.0, -2 * M_PI * static_cast<double>(k) / static_cast<double>(mGateSize)));
    for (int i = 0; i < frameSamples; ++i)
        mGateTaper.push_back(0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / frameSamples));
}

EchoCanceller::~EchoCanceller() {
    if (mSuppressor) speex_preprocess_state_destroy(mSuppressor);
    if (mEcho) speex_echo_state_destroy(mEcho);
}

// The filter and the suppressor start from nothing at the first sign of an echo (what a run before fitted is of
// another time). The preprocessor only suppresses the echo's remains: its noise suppression is at 0 dB, for it takes
// steady sounds for noise (tones, music, the steady parts of a voice came out weakened or cut). Its gains only apply
// with its "denoise" stage on, so that stays on.
void EchoCanceller::startFiltering() {
    speex_echo_state_reset(mEcho);
    if (mSuppressor) speex_preprocess_state_destroy(mSuppressor);
    mSuppressor = speex_preprocess_state_init(mFrame, mRate);
    int zero = 0;
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &zero);
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS, &zero);
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS_ACTIVE, &zero);
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_ECHO_STATE, mEcho);
    mFiltering = true;
}

// A filter whose output is louder than what was captured adds sound instead of taking an echo out: it fitted a
// likeness of the two directions (two steady tones), or has not followed a change of the way. Its estimate is then
// left out of that frame (faded out over it, and in again over the next that it takes out), so that the peer never
// hears its own sound coming back. Where the user speaks too, the frame's energies alone do not tell: the voice meets
// the echo, and their sum is louder or weaker than the voice alone by chance, by up to twice their product, far more
// than the echo's power when the voice is the louder (judged so, with a steady voice 12 dB over the echo, the whole
// echo came through in 4 to 28 of 90 blocks of 100 ms). So the frame is judged frequency by frequency (tapered, Hann):
// each says how much louder or weaker the output is than the captured sound, within the power of the filter's estimate
// there, and the less, the more the captured sound outweighs the estimate (where the voice is, and where the filter's
// own high-pass moves the voice a little). What is left is told by the frequencies of the echo: an estimate that is not
// in the captured sound adds its power where the voice is not, one that is takes it out. The frame adds sound when
// the first outweighs the second three to one (a lost way: 0.6 to 1 of the most; the voice's chance: up to 0.4).
bool EchoCanceller::adds(const int16_t *captured, const int16_t *cleaned) {
    // One transform of the captured sound as the real part and the filter's output as the imaginary part.
    mGateSpectrum.assign(mGateSize, 0);
    for (int i = 0; i < mFrame; ++i) {
        const double w = mGateTaper[static_cast<size_t>(i)];
        mGateSpectrum[static_cast<size_t>(i)] = Complex(w * captured[i], w * cleaned[i]);
    }
    transform(mGateSpectrum, mGateTurns, false);
    double says = 0, total = 0;
    for (size_t k = 1; k < mGateSize / 2; ++k) {
        const Complex z = mGateSpectrum[k], mirror = std::conj(mGateSpectrum[mGateSize - k]);
        const Complex in = (z + mirror) / 2.0;                                              // the captured
        const Complex left((z.imag() - mirror.imag()) / 2, (mirror.real() - z.real()) / 2); // the output
        const Complex estimate = in - left;
        const double bound = std::norm(estimate), least = std::min(std::norm(in), std::norm(left));
        const double weight = least > bound ? bound / least : 1.0;
        says += weight * std::clamp(std::norm(left) - std::norm(in), -bound, bound);
        total += weight * bound;
    }
    return says > 0.5 * total;
}

bool EchoCanceller::echoFound() const { return mDetector->found; }

int EchoCanceller::echoDelayMs() const { return mDetector->delay; }

void EchoCanceller::process(int16_t *captured, const int16_t *reference) {
    std::vector<int16_t> silence;
    if (!reference) {
        silence.assign(static_cast<size_t>(mFrame), 0);
        reference = silence.data();
    }
    // The filter follows the echo's way from the first look that saw a sign of one (four looks, a second, before an
    // echo is found and taken out), for as long as one is found or its estimate is still taken out.
    const bool filter = mDetector->likely() || mWeight > 0 || mLate;
    if (filter && !mFiltering) startFiltering();
    mFiltering = filter;
    std::vector<int16_t> cleaned(captured, captured + mFrame);
    if (mFiltering) speex_echo_cancellation(mEcho, captured, reference, cleaned.data());
    mDetector->add(captured, reference, mFrame);
    const float target = mDetector->found ? 1.0f : 0.0f;
    const float next = target > mWeight ? std::min(target, mWeight + 1.0f / RampInFrames)
                                        : std::max(target, mWeight - 1.0f / RampOutFrames);
    const float gate = mFiltering && (mWeight != 0 || next != 0) && adds(captured, cleaned.data()) ? 0.0f : 1.0f;
    if (mWeight != 0 || next != 0) {
        for (int i = 0; i < mFrame; ++i) {
            const float r = static_cast<float>(i + 1) / static_cast<float>(mFrame);
            const float w = (mWeight + (next - mWeight) * r) * (mGate + (gate - mGate) * r);
            const float mixed = captured[i] + w * static_cast<float>(cleaned[static_cast<size_t>(i)] - captured[i]);
            captured[i] = static_cast<int16_t>(std::lround(std::clamp(mixed, -32768.0f, 32767.0f)));
        }
    }
    mGate = gate;
    mWeight = next;
    if (!mFiltering) return; // the captured sound as it came
    // The suppressor follows with the filter, as hard as the echo's estimate is taken out; it gives each frame a frame
    // late. Going through it or no longer, the output crosses over in one frame (20 ms of sound said twice, or left
    // out, once when an echo is found and once when it is lost).
    int suppress = static_cast<int>(std::lround(mWeight * EchoSuppress));
    int active = static_cast<int>(std::lround(mWeight * ActiveSuppress));
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS, &suppress);
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS_ACTIVE, &active);
    std::vector<int16_t> late(captured, captured + mFrame);
    speex_preprocess_run(mSuppressor, late.data());
    const bool wantLate = mWeight > 0;
    if (wantLate == mLate) {
        if (mLate) std::copy(late.begin(), late.end(), captured);
        return;
    }
    for (int i = 0; i < mFrame; ++i) {
        const float r = static_cast<float>(i + 1) / static_cast<float>(mFrame);
        const float from = mLate ? late[static_cast<size_t>(i)] : captured[i];
        const float to = mLate ? captured[i] : late[static_cast<size_t>(i)];
        captured[i] = static_cast<int16_t>(std::lround(from + r * (to - from)));
    }
    mLate = wantLate;
}

int echoTailMs(int calibratedDelayMs) { return std::clamp(calibratedDelayMs + 100, 200, 1000); }

namespace {
// A device's times follow its most punctual block of the last 4 s, and of its last 8 blocks at least (a device of
// long latency gives a few a second or fewer, each a little earlier or later than its time).
constexpr StreamEchoCanceller::Clock::duration TimesSpan = std::chrono::seconds(4);
constexpr size_t TimesLeastBlocks = 8;
// Reads this close together are of one block.
constexpr StreamEchoCanceller::Clock::duration OneMoment = std::chrono::milliseconds(2);
// A captured frame is set against what was handed to the loudspeaker this long before it was captured: a stream
// reads its microphone before it plays its frame's time, up to its most send offset (18 ms) into that time, and a
// sample handed comes out of the loudspeaker after the device's buffer anyway. So every sample played is there when
// the frame it goes with is cleaned, and goes to the filter once, in order; and an echo of a device of little latency
// is not earlier than what it is set against.
constexpr int HandedBeforeMs = 20;
// How far the times may tell a frame's capture from where the frames before it left off before it is set there.
constexpr int ResyncMs = 30;
} // namespace

void StreamEchoCanceller::SampleTimes::note(Clock::time_point at, int64_t count) {
    const auto origin = at - std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(static_cast<double>(count) / mRate));
    // A device's block read in parts at one moment (a stream reads 200 ms at a time) is one block: its end tells.
    if (!mNotes.empty() && at - mNotes.back().first < OneMoment)
        mNotes.back().second = std::min(mNotes.back().second, origin);
    else
        mNotes.emplace_back(at, origin);
    while (mNotes.size() > TimesLeastBlocks && at - mNotes.front().first > TimesSpan)
        mNotes.pop_front();
    mOrigin = origin;
    for (const auto &[when, earliest] : mNotes)
        mOrigin = std::min(mOrigin, earliest);
}

StreamEchoCanceller::StreamEchoCanceller(int rate, int frameSamples, int tailMs, int keepMs)
    : mRate(rate), mFrame(frameSamples), mTailMs(tailMs),
      mKeep(static_cast<size_t>(rate) * static_cast<size_t>(keepMs + HandedBeforeMs) / 1000 +
            2 * static_cast<size_t>(frameSamples)),
      mCanceller(std::make_unique<EchoCanceller>(rate, frameSamples, tailMs)), mCapturedTimes(rate),
      mPlayedTimes(rate) {}

StreamEchoCanceller::~StreamEchoCanceller() = default;

void StreamEchoCanceller::restart() {
    mCanceller = std::make_unique<EchoCanceller>(mRate, mFrame, mTailMs);
    mCapturedTimes.clear();
    mPlayedTimes.clear();
    mCapturedCount = mPlayedCount = 0;
    mNextPlayed = -1;
    mPlayed.clear();
    mPending.clear();
}

void StreamEchoCanceller::played(const int16_t *samples, size_t count, Clock::time_point at) {
    if (count == 0) return;
    mPlayedTimes.note(at, mPlayedCount);
    mPlayed.insert(mPlayed.end(), samples, samples + count);
    mPlayedCount += static_cast<int64_t>(count);
    if (mPlayed.size() > mKeep) mPlayed.erase(mPlayed.begin(), mPlayed.end() - static_cast<long>(mKeep));
}

void StreamEchoCanceller::notPlayed(size_t count, size_t after) {
    if (count == 0 || after >= mPlayed.size()) return;
    count = std::min(count, mPlayed.size() - after);
    const int64_t from = mPlayedCount - static_cast<int64_t>(after + count);
    mPlayed.erase(mPlayed.end() - static_cast<long>(after + count), mPlayed.end() - static_cast<long>(after));
    mPlayedCount -= static_cast<int64_t>(count);
    // The frames go on from where they left off, past the cut; the times of what was handed stay as they were, so
    // that cuts that add up to more than 30 ms apart from them (a loudspeaker whose clock is slower) set the frames
    // where the times tell, as a device that lost sound does.
    if (mNextPlayed > from) mNextPlayed = std::max(from, mNextPlayed - static_cast<int64_t>(count));
}

void StreamEchoCanceller::notPlayed(const PlayQueue &queue) {
    const auto here = [&](size_t samples) {
        return static_cast<size_t>(std::llround(static_cast<double>(samples) * mRate / queue.rate()));
    };
    for (const auto &cut : queue.cuts())
        notPlayed(here(cut.count), here(cut.after));
}

void StreamEchoCanceller::captured(const int16_t *samples, size_t count, Clock::time_point at) {
    if (count == 0) return;
    mCapturedCount += static_cast<int64_t>(count);
    mCapturedTimes.note(at, mCapturedCount);
    mPending.insert(mPending.end(), samples, samples + count);
}

void StreamEchoCanceller::clean(std::vector<int16_t> &out, size_t frames) {
    const size_t frame = static_cast<size_t>(mFrame);
    // Never so much left waiting that what was played then is no longer kept.
    const size_t most = mKeep > 4 * frame ? mKeep - 4 * frame : frame;
    if (mPending.size() > most) frames = std::max(frames, (mPending.size() - most + frame - 1) / frame);
    size_t at = 0;
    for (; at + frame <= mPending.size() && at < frames * frame; at += frame) {
        // The frame's first sample, when it was captured, and the sample handed to the loudspeaker then.
        const int64_t first = mCapturedCount - static_cast<int64_t>(mPending.size() - at);
        mReference.assign(frame, 0);
        if (mPlayedTimes.known()) {
            const double apart = std::chrono::duration<double>(mCapturedTimes.origin() - mPlayedTimes.origin()).count();
            int64_t played = first + std::llround(apart * mRate) - int64_t{mRate} * HandedBeforeMs / 1000;
            // It goes on from where the last frame left off, sample for sample, unless the times tell of more than
            // 30 ms apart (the microphone began, lost sound or was held up; the stream was held up): the blocks come
            // and go with a jitter of milliseconds (of tens for a device of long latency), and the filter's fit is of
            // a way whose delay must not move with it.
            if (mNextPlayed >= 0 && std::abs(played - mNextPlayed) <= int64_t{mRate} * ResyncMs / 1000)
                played = mNextPlayed;
            const int64_t kept = mPlayedCount - static_cast<int64_t>(mPlayed.size());
            for (size_t i = 0; i < frame; ++i) {
                const int64_t k = played + static_cast<int64_t>(i);
                if (k >= kept && k < mPlayedCount) mReference[i] = mPlayed[static_cast<size_t>(k - kept)];
            }
            mNextPlayed = played + static_cast<int64_t>(frame);
        }
        mCanceller->process(mPending.data() + at, mReference.data());
        out.insert(out.end(), mPending.begin() + static_cast<long>(at),
                   mPending.begin() + static_cast<long>(at + frame));
    }
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<long>(at));
    if (mCanceller->echoFound() != mEchoFound) {
        mEchoFound = mCanceller->echoFound();
        log::message(mEchoFound ? "Media: an echo of what is played, " + std::to_string(mCanceller->echoDelayMs()) +
                                          " ms late, is in the captured sound: it is taken out"
                                : "Media: no echo in the captured sound any more");
    }
}

} // namespace talvio
