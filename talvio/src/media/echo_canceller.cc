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

} // namespace

// In-place radix-2 transform of a power-of-two size, its plan made once: the twiddles exp(-2 pi i k / size) for k
// below size / 2 and the pairs the bit-reversed order swaps. The inverse is not scaled.
class SpectrumTransform {
public:
    explicit SpectrumTransform(size_t size) : mSize(size) {
        for (size_t k = 0; k < size / 2; ++k) {
            mTurns.push_back(std::polar(1.0, -2 * M_PI * static_cast<double>(k) / static_cast<double>(size)));
            mTurnsBack.push_back(std::conj(mTurns.back()));
        }
        for (size_t i = 1, j = 0; i < size; ++i) {
            size_t bit = size >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j) mSwaps.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
        }
    }
    size_t size() const { return mSize; }
    Complex turn(size_t k) const { return mTurns[k]; }

    void operator()(std::vector<Complex> &a, bool inverse) const {
        for (const auto &[i, j] : mSwaps)
            std::swap(a[i], a[j]);
        const std::vector<Complex> &turns = inverse ? mTurnsBack : mTurns;
        Complex *z = a.data();
        for (size_t length = 2; length <= mSize; length <<= 1) {
            const size_t half = length / 2, step = mSize / length;
            for (size_t i = 0; i < mSize; i += length)
                for (size_t j = 0; j < half; ++j) {
                    // The product written out: std::complex's own checks each one for infinities (a library call).
                    const double wr = turns[j * step].real(), wi = turns[j * step].imag();
                    const double xr = z[i + j + half].real(), xi = z[i + j + half].imag();
                    const Complex u = z[i + j], v(xr * wr - xi * wi, xr * wi + xi * wr);
                    z[i + j] = u + v;
                    z[i + j + half] = u - v;
                }
        }
    }

private:
    size_t mSize;
    std::vector<Complex> mTurns, mTurnsBack;
    std::vector<std::pair<uint32_t, uint32_t>> mSwaps;
};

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
    SpectrumTransform transform{1};
    std::vector<Complex> average, a, b;
    std::vector<double> taperCaptured, taperPlayed;
    bool found = false;
    int delay = -1;
    int quietLooks = 0;
    double ratio = 0; // of the last look
    int lastAt = -100, steadyLooks = 0;
    int steadySince = 0; // of those, the ones made since mark() and after the first LooksToFind looks from then

    // An echo found, or a look with a peak that may be the first of one.
    bool likely() const { return found || steadyLooks > 0; }
    // Where the last look's peak was: the echo's delay once found (in samples at Rate).
    int candidate() const { return std::max(0, lastAt); }
    // The echo may have moved from now on: whether its delay is found again by looks of after it alone. The first
    // LooksToFind looks from now on do not count: their average still weighs mostly what came before (after an underrun
    // the peak stayed at the echo's old delay for 3 to 4 looks, and moved on the next).
    void mark() { steadySince = -LooksToFind; }
    bool foundSinceMark() const { return found && steadySince >= LooksToFind; }

    Detector(int rate, int tailMs) : tail(Rate * tailMs / 1000) {
        captureRate.setRates(rate, Rate);
        playedRate.setRates(rate, Rate);
        while (size < static_cast<size_t>(Window + tail))
            size <<= 1;
        average.assign(size, 0);
        transform = SpectrumTransform(size);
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
        transform(a, false);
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
        transform(a, true);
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
        steadySince = std::min(steadySince + 1, steadyLooks);
        lastAt = at;
    }
};

// Sets right what the filter left of the echo, by a way of the echo learnt of its own. Speex's filter keeps two fits
// of the way and goes by the one that leaves less sound in all; while the user speaks, a steady voice fools it: a fit
// that also takes some of the voice out (a far end's voice with a little of the user's in it, or by chance likeness)
// leaves less in all and replaces the better one while it takes less of the echo out, and the suppressor after it,
// whose estimate of the echo's remains is that fit's, leaves them (the far end's tone came back 6 to 12 dB under the
// echo instead of 40 in 9 of 48 runs of a voice each way, and the user's tone went out 5 to 11 dB weaker). Here, frame
// by frame and frequency by frequency (each frame tapered, Hann's square root, two frames a frame apart, put together
// again by their overlap, a frame late):
// - the way: what was captured against what was played as long before it as the echo comes (the detector's delay),
//   averaged over 2 s or so, where the filter took most of the captured sound out (mostly the echo there): the user's
//   voice, of nothing played, averages out of it and no fit of the filter moves it. It moves with the echo's delay
//   (a delay found anew by a millisecond or two, the frames set anew against what was played, the phase of the echo
//   of late against it);
// - the estimate: the filter's, or the way's where the filter now leaves more of the echo than the way would (it lost
//   the way), as far as the way takes the echo out at all;
// - no estimate takes out more than the echo's share of what was captured (its coherence with what was played of
//   late) nor far more than what the way makes of what was played at most frequencies: what the filter fitted of the
//   user's voice stays in;
// - what is still left that goes with what was played is taken down, to a tenth at most;
// - after speex reset its filter by itself (it starts from nothing, and its estimate of what it leaves, which the
//   suppressor goes by, is nothing), the way's estimate in the filter's place at once, and what the way makes of what
//   was played taken down as the suppressor would, until the filter fits again: the way survives the reset;
// - and no frequency goes out louder than it was captured.
struct EchoCanceller::Remains {
    static constexpr double Learning = 0.01; // the weight of each new frame in the way's estimate (2 s or so)
    static constexpr double Judging = 0.1;   // and in the judgement of the filter's estimate (200 ms or so)
    // The way is learnt where the filter took most of what was captured out (a quarter of its power left at most):
    // there, what was captured is mostly the echo.
    static constexpr double Explained = 0.25;
    // The way's estimate takes over as the filter leaves more of the echo than it would: from 3 dB more on, all of it
    // from 9 dB more on; and only as far as it takes the echo out at all (8 to 16 dB of it).
    struct Ramp {
        double fromDb, toDb, from, to; // the same two powers' ratios in decibels and as they are
        // 0 up to from, 1 from to on, and in between by the decibels (a logarithm only there).
        double operator()(double ratio) const {
            if (ratio <= from) return 0;
            if (ratio >= to) return 1;
            return (10 * std::log10(ratio) - fromDb) / (toDb - fromDb);
        }
    };
    static constexpr Ramp Takes{3, 9, 1.99526, 7.94328}, Trusted{8, 16, 6.30957, 39.8107};
    // What was captured against what was played of late (0.7 s or so): the echo's share of it, whatever the filter's
    // fit. No estimate takes out more than 3 times that share of the captured power, nor more than 10 times what
    // the way makes of what was played at most frequencies: a filter that also takes a little of the user's voice out
    // (a far end's voice with some of the user's in it, or by chance likeness) takes no more of it out than that.
    static constexpr double Cohering = 0.03, Over = 3, PathOver = 10;
    // The echo's delay as the way has it is set right when the echo's phase of late (what was captured against what
    // was played over the last 60 ms or so) says so: by where the phases peak, when the way's own place (0) scores
    // under 0.7 of the peak and the peak is of over half the frequencies that carry what is played.
    static constexpr double FollowShare = 0.7, FollowCoherent = 0.5, Tracking = 0.35;
    // A frame of what was played at a hundredth of its power of late (-20 dB) or less moves nothing there.
    static constexpr double FollowPlayed = 0.01;
    // What is left that still goes with what was played (over the last 200 ms or so): from a coherence of 0.4 on it
    // is taken down, to a tenth at most from 0.8 on (a voice against what was played, of nothing played, by chance
    // only: under 0.2 on average).
    static constexpr double Residing = 0.1, GoesLeast = 0.4, GoesMost = 0.8, Floor = 0.1;
    // After speex reset its filter: what is left goes down to a hundredth at most where it is of the way's echo, until
    // the filter took most of what was captured out again in 10 frames in a row (200 ms).
    static constexpr double HeldFloor = 0.01;
    static constexpr int HeldUntilFitting = 10;
    static constexpr int WidelyFrames = 50;

    int frame;
    size_t size = 1;
    SpectrumTransform transform{1};
    std::vector<Complex> a, b, out, window; // out: frequencies 0 to size / 2; window: out's sound, folded
    std::vector<double> gains;
    std::vector<Complex> leftPlayed;
    std::vector<double> leftLately, residingPlayed;
    std::vector<Complex> shifts, scores;
    SpectrumTransform halfTransform{1};
    bool held = false;           // speex reset its filter: the way's estimate stands for it until it fits again
    bool unsure = false;         // where the echo comes against the frames is not known: the way is not learnt
    int widely = 0;              // the frames for which the echo's moves are followed up to half a frame
    int fitting = 0;             // the frames in a row since in which it fits
    double playedThen = 0;       // the power of what was played in the last frame, all frequencies together
    double moved = 0;            // how much later the echo came, as followed, that the filter is not told yet
    double followed = 0;         // and in all since the frames were last set by the echo's delay as found
    std::vector<Complex> recent; // the captured sound against what was played, over the last 60 ms or so
    std::vector<double> recentCaptured, recentPlayed;          // and their powers
    std::vector<double> learnt;                                // the frames each frequency's way was learnt from
    std::vector<double> taper, left, captured, taken, pending; // the last two frames of each, and half a window
    std::vector<Complex> way;        // the captured sound against what was played: their averaged cross-spectrum
    std::vector<double> playedPower; // and the averaged power of what was played
    std::vector<double> leftPower, echoPower;   // the averaged powers of what the filter left and of the way's echo
    std::vector<double> ownLeft, capturedPower; // what the way's estimate leaves of what is captured, and that
    std::vector<Complex> capturedPlayed;        // of late: the captured sound against what was played
    std::vector<double> capturedLately, playedLately; // and their powers

    explicit Remains(int frameSamples) : frame(frameSamples) {
        while (size < static_cast<size_t>(2 * frame))
            size <<= 1;
        transform = SpectrumTransform(size);
        halfTransform = SpectrumTransform(size / 2);
        for (int i = 0; i < 2 * frame; ++i)
            taper.push_back(std::sqrt(0.5 - 0.5 * std::cos(2 * M_PI * i / (2 * frame))));
        reset();
    }

    void reset() {
        const size_t f = static_cast<size_t>(frame);
        left.assign(2 * f, 0);
        captured.assign(2 * f, 0);
        taken.assign(2 * f, 0);
        pending.assign(f, 0);
        playedThen = 0;
        held = false;
        unsure = false;
        fitting = 0;
        widely = 0;
        followed = 0;
        forget();
        for (auto *v : {&leftPower, &echoPower, &leftLately, &residingPlayed})
            v->assign(size / 2 + 1, 0);
        leftPlayed.assign(size / 2 + 1, 0);
    }

    // Speex reset its filter: it leaves all that is captured until it learnt the way again, so the way's estimate
    // stands for its at once (waiting for the judgement of what it leaves to say so, the echo came back for 100 to
    // 200 ms), and the frames are held until it fits again.
    void filterReset() {
        held = true;
        fitting = 0;
        for (size_t k = 0; k <= size / 2; ++k)
            leftPower[k] = std::max(leftPower[k], recentCaptured[k]);
    }

    // A loudspeaker ran dry and started again: what it played from then on is set against the reference as closely as
    // the device told when it stood (through the sound server's plug-in up to 4.5 ms at 48 kHz off at each underrun
    // until the stream's writes after it set it right, some 60 ms later, within a millisecond after: more than the
    // tenth of a frame followed otherwise; the way's estimate is that much off until the detector finds the echo's
    // delay anew, a second later): the way's estimate is held as after a reset, and for a second the echo's moves are
    // followed up to half a frame (10 ms; followed a tenth of a frame, the far tone came back over -40 dBFS in 0 to 4
    // blocks of 100 ms in 8 underruns beside a busy process on each processor, where it did in none).
    // Until the detector finds the echo's delay again, the way is not learnt: the echo may have moved further than
    // the following reaches, and speex's filter, given the reference where the echo no longer comes, learns it anew
    // there within a second or two (it had not after one underrun, it had after the next); the way, learnt where the
    // filter takes most of what was captured out, went half over to the echo as it came against frames set where it
    // did not, and once the frames were set where it comes, neither the way nor the filter fitted (the far tone back
    // at -30 dBFS for 300 ms after an echo 12 ms later at each of two underruns).
    void ranDry() {
        filterReset();
        widely = WidelyFrames;
        unsure = true;
    }

    // What was learnt of the way goes (it was learnt against what was played at another time than the echo's).
    void forget() {
        for (auto *v : {&way, &capturedPlayed, &recent})
            v->assign(size / 2 + 1, 0);
        for (auto *v :
             {&playedPower, &ownLeft, &capturedPower, &capturedLately, &playedLately, &recentCaptured, &recentPlayed})
            v->assign(size / 2 + 1, 0);
        learnt.assign(size / 2 + 1, 0);
    }

    // The inverse transform of a spectrum of a real sound, given by its frequencies 0 to size / 2 (the others mirror
    // them): its even samples and its odd ones are the real and imaginary parts of one inverse transform of half the
    // size, of the spectrum's two halves summed, and apart and turned. Sample n is in (n % 2 ? imag : real) of
    // folded[n / 2].
    void realInverse(const std::vector<Complex> &spectrum, std::vector<Complex> &folded) const {
        const size_t half = size / 2;
        folded.resize(half);
        for (size_t k = 0; k < half; ++k) {
            // (Frequencies 0 and size / 2 of a real sound are real.)
            const Complex x = k == 0 ? Complex(spectrum[0].real()) : spectrum[k],
                          y = k == 0 ? Complex(spectrum[half].real()) : std::conj(spectrum[half - k]);
            const Complex apart = times(x - y, std::conj(transform.turn(k)));
            folded[k] = x + y + Complex(-apart.imag(), apart.real());
        }
        halfTransform(folded, true);
    }

    // At each frame: whether the echo came a little later or earlier than the way's estimate has it (the user moved,
    // the loudspeaker or the microphone lost or repeated a few samples, their clocks are not quite the same): the
    // phase of what was captured of late against what was played, frequency by frequency against the way's, each
    // frequency by how much of what was captured there goes with what was played, tells by how much (their
    // cross-spectrum's peak, within a tenth of a frame, 2 ms, to a fraction of a sample). The estimate moves with it
    // at once, and what the filter is given moves too where the filter lost the echo (moved): followed every 5 frames,
    // by what was captured over the last 0.7 s, an echo that moved by 0.4 ms came back for up to half a second, at up
    // to 1.9 times its level (the filter's estimate, of the echo as it had been, added to it).
    void follow() {
        // Nothing new to follow in a frame where (next to) nothing was played: what was captured against it of late is
        // only what it was, a little weaker, and its phases as they were.
        double meanPlayed = 0;
        for (size_t k = 0; k <= size / 2; ++k)
            meanPlayed += playedLately[k];
        if (playedThen < FollowPlayed * meanPlayed) return;
        meanPlayed /= static_cast<double>(size / 2 + 1);
        const size_t half = size / 2;
        shifts.assign(half + 1, 0);
        size_t counted = 0;
        for (size_t k = 1; k < half; ++k) {
            if (learnt[k] < 10 || playedLately[k] < 0.01 * meanPlayed) continue;
            const Complex z = timesConj(recent[k], way[k]);
            const double magnitude = std::sqrt(std::norm(z));
            if (magnitude <= 0) continue;
            // Each frequency by how much of what was captured goes with what was played there of late.
            const double coherence = recentCaptured[k] > 0 && recentPlayed[k] > 0
                                             ? std::norm(recent[k]) / (recentCaptured[k] * recentPlayed[k])
                                             : 0.0;
            shifts[k] = z * (std::min(1.0, coherence) / magnitude);
            ++counted;
        }
        if (counted < 16) return;
        // The score of each delay: the real part of the shifts' inverse transform, half that of the spectrum that
        // mirrors them.
        realInverse(shifts, scores);
        // A tenth of a frame; half a frame for a while after a loudspeaker ran dry.
        const long most = std::max(1L, static_cast<long>(frame) / (widely > 0 ? 2 : 10));
        const auto score = [&](long d) {
            const auto n = static_cast<size_t>((d + static_cast<long>(size)) % static_cast<long>(size));
            return 0.5 * (n % 2 == 0 ? scores[n / 2].real() : scores[n / 2].imag());
        };
        long best = 0;
        for (long d = -most; d <= most; ++d)
            if (score(d) > score(best)) best = d;
        // An echo that moved keeps most frequencies' phases at one delay (a peak of over half of them); the phases of
        // sounds of their own each way (the way gone, two steady tones) give none.
        if (best == 0 || score(0) >= FollowShare * score(best) ||
            score(best) < FollowCoherent * static_cast<double>(counted))
            return;
        // Between two samples: where the parabola through the peak and its neighbours peaks.
        const double before = score(best - 1), at = score(best), after = score(best + 1),
                     bend = before - 2 * at + after;
        const double shift =
                static_cast<double>(best) + (bend < 0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.0);
        move(-shift);
        followed += shift;
        // A filter that still takes the echo out follows a way that creeps by itself (the clocks' difference); one
        // that lost it is given the reference where the echo went.
        if (!filterFits()) moved += shift;
    }

    // What was played is now set that many samples later against what is captured (the echo came that much earlier):
    // the way's estimate, of the echo against it, moves with it, and so does what was captured of late against what
    // was played (the echo's share of it, mostly of before it moved).
    void move(double samples) {
        for (size_t k = 0; k <= size / 2; ++k) {
            const Complex turn =
                    std::polar(1.0, 2 * M_PI * static_cast<double>(k) * samples / static_cast<double>(size));
            way[k] *= turn;
            capturedPlayed[k] *= turn;
        }
    }
    // The frames are set that many samples later against what was played (the echo's delay found anew): the way and
    // what was captured and what is left against what was played of late all move with them.
    void windowMoved(long samples) {
        for (size_t k = 0; k <= size / 2; ++k) {
            const Complex turn = std::polar(1.0, 2 * M_PI * static_cast<double>(k) * static_cast<double>(samples) /
                                                         static_cast<double>(size));
            way[k] *= turn;
            capturedPlayed[k] *= turn;
            recent[k] *= turn;
            leftPlayed[k] *= turn;
        }
    }

    // Whether the filter now takes most of what is captured out where what was played carries sound.
    bool filterFits() const {
        double meanPlayed = 0;
        for (size_t k = 0; k <= size / 2; ++k)
            meanPlayed += recentPlayed[k];
        meanPlayed /= static_cast<double>(size / 2 + 1);
        double leftSum = 0, capturedSum = 0;
        for (size_t k = 1; k < size / 2; ++k)
            if (recentPlayed[k] > 0.01 * meanPlayed) {
                leftSum += leftPower[k];
                capturedSum += recentCaptured[k];
            }
        return capturedSum > 0 && leftSum < Explained * capturedSum;
    }

    static Complex timesConj(Complex x, Complex y) {
        return {x.real() * y.real() + x.imag() * y.imag(), x.imag() * y.real() - x.real() * y.imag()};
    }
    static Complex times(Complex x, Complex y) {
        return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
    }

    // samples: the frame the filter left, replaced by the one before it, cleaned; capturedNow: that frame as it was
    // captured, takenNow: what the filter took out of it; reference: what was played the echo's delay before the frame
    // before it and it (two frames); weight: how much is taken out (0 to 1).
    void process(int16_t *samples, const int16_t *capturedNow, const int16_t *takenNow, const int16_t *reference,
                 float weight) {
        const size_t f = static_cast<size_t>(frame);
        for (auto *v : {&left, &captured, &taken})
            std::copy(v->begin() + static_cast<long>(f), v->end(), v->begin());
        for (size_t i = 0; i < f; ++i) {
            left[f + i] = samples[i];
            captured[f + i] = capturedNow[i];
            taken[f + i] = takenNow[i];
        }
        a.resize(size);
        b.resize(size);
        for (size_t i = 0; i < 2 * f; ++i) {
            a[i] = Complex(taper[i] * left[i], taper[i] * reference[i]);
            b[i] = Complex(taper[i] * captured[i], taper[i] * taken[i]);
        }
        std::fill(a.begin() + static_cast<long>(2 * f), a.end(), Complex(0));
        std::fill(b.begin() + static_cast<long>(2 * f), b.end(), Complex(0));
        transform(a, false);
        transform(b, false);
        const auto halves = [&](const std::vector<Complex> &z, size_t k) {
            const Complex u = z[k], mirror = std::conj(z[k == 0 ? 0 : size - k]);
            return std::pair<Complex, Complex>((u + mirror) / 2.0,
                                               Complex((u.imag() - mirror.imag()) / 2, (mirror.real() - u.real()) / 2));
        };
        follow();
        if (widely > 0) --widely;
        // How much of what is played comes back, as the way's estimate tells it at most frequencies (the median of
        // the frequencies that carry what is played): a frequency whose estimate says far more is not of the echo.
        gains.clear();
        double meanPlayed = 0;
        for (size_t k = 0; k <= size / 2; ++k)
            meanPlayed += playedPower[k];
        meanPlayed /= static_cast<double>(size / 2 + 1);
        for (size_t k = 0; k <= size / 2; ++k)
            if (learnt[k] >= 10 && playedPower[k] > 0.01 * meanPlayed)
                gains.push_back(std::norm(way[k]) / (playedPower[k] * playedPower[k]));
        double pathGain = 0;
        if (gains.size() >= 8) {
            std::nth_element(gains.begin(), gains.begin() + static_cast<long>(gains.size() / 2), gains.end());
            pathGain = gains[gains.size() / 2];
        }
        out.resize(size / 2 + 1);
        double playedNow = 0;
        for (size_t k = 0; k <= size / 2; ++k) {
            const auto [l, p] = halves(a, k);
            const auto [c, t] = halves(b, k);
            playedNow += std::norm(p);
            const bool explained = !unsure && std::norm(l) < Explained * std::norm(c);
            // From the first frames on, the average of all so far, and of the last 2 s or so from then on.
            const double learning = explained ? std::max(Learning, 1.0 / ++learnt[k]) : 0.0;
            if (explained) {
                way[k] += learning * (timesConj(c, p) - way[k]);
                playedPower[k] += learning * (std::norm(p) - playedPower[k]);
            }
            // How much of what was captured goes with what was played of late: the echo's share of it, whatever the
            // filter's fit.
            capturedPlayed[k] += Cohering * (timesConj(c, p) - capturedPlayed[k]);
            recent[k] += Tracking * (timesConj(c, p) - recent[k]);
            recentCaptured[k] += Tracking * (std::norm(c) - recentCaptured[k]);
            recentPlayed[k] += Tracking * (std::norm(p) - recentPlayed[k]);
            capturedLately[k] += Cohering * (std::norm(c) - capturedLately[k]);
            playedLately[k] += Cohering * (std::norm(p) - playedLately[k]);
            const double coherence = capturedLately[k] > 0 && playedLately[k] > 0
                                             ? std::norm(capturedPlayed[k]) / (capturedLately[k] * playedLately[k])
                                             : 0.0;
            Complex estimate = t; // what is taken out of what was captured
            double echoNow = 0;   // the power of the way's echo in this frame
            if (playedPower[k] > 0) {
                const Complex echo = times(way[k] / playedPower[k], p);
                echoNow = learnt[k] >= 10 ? std::norm(echo) : 0.0;
                if (explained) {
                    ownLeft[k] += learning * (std::norm(c - echo) - ownLeft[k]);
                    capturedPower[k] += learning * (std::norm(c) - capturedPower[k]);
                }
                leftPower[k] += Judging * (std::norm(l) - leftPower[k]);
                echoPower[k] += Judging * (std::norm(echo) - echoPower[k]);
                if (echoPower[k] > 0) {
                    // What the way's own estimate leaves of the echo (how far under it), while the filter took most
                    // of it out, and what the filter leaves now against the echo. The way's estimate takes over as far
                    // as the filter now leaves more than it would, and as far as it takes the echo out at all.
                    const double own = ownLeft[k] > 0 ? capturedPower[k] / ownLeft[k] : 0.0;
                    const double share = held ? 1.0 : Takes(leftPower[k] / echoPower[k] * own),
                                 trust = learnt[k] >= 10 ? Trusted(own) : 0.0;
                    estimate += (weight * share * trust) * (echo - t);
                }
            }
            double most = Over * coherence * std::norm(c);
            if (pathGain > 0) most = std::min(most, PathOver * pathGain * std::norm(p));
            if (std::norm(estimate) > most) estimate *= std::sqrt(most / std::norm(estimate));
            Complex o = c - estimate;
            // What is still left of the echo goes with what was played: that share of it is taken down, to a tenth at
            // most (the user's voice, of nothing played, goes with it by chance only, under the least).
            leftPlayed[k] += Residing * (timesConj(o, p) - leftPlayed[k]);
            leftLately[k] += Residing * (std::norm(o) - leftLately[k]);
            residingPlayed[k] += Residing * (std::norm(p) - residingPlayed[k]);
            if (leftLately[k] > 0 && residingPlayed[k] > 0) {
                const double goes = std::norm(leftPlayed[k]) / (leftLately[k] * residingPlayed[k]);
                o *= 1 - weight * std::clamp((goes - GoesLeast) / (GoesMost - GoesLeast), 0.0, 1.0) * (1 - Floor);
            }
            // While the filter learns again after speex reset it, what the way makes of what was played stands for the
            // suppressor's estimate of the echo's remains (speex's, which the suppressor goes by, is nothing then): a
            // frequency goes out as far as what was captured there outweighs it, down to a hundredth (-40 dB, the
            // suppressor's most); the user's voice, where it is, outweighs it and goes out as it came.
            if (held && echoNow > 0 && std::norm(c) > 0)
                o *= 1 - weight * (1 - std::max(HeldFloor, 1 - echoNow / std::norm(c)));
            if (!std::isfinite(o.real()) || !std::isfinite(o.imag())) {
                // Nothing sound came of it (an overflow of what was learnt): the frequency learns anew.
                o = l;
                way[k] = capturedPlayed[k] = leftPlayed[k] = 0;
                playedPower[k] = ownLeft[k] = capturedPower[k] = capturedLately[k] = playedLately[k] = 0;
                leftLately[k] = residingPlayed[k] = leftPower[k] = echoPower[k] = learnt[k] = 0;
            }
            // Nothing goes out louder than it was captured: an estimate that adds sound (of another way than the
            // echo's, or of the echo as it was before it moved) leaves what was captured, and no more.
            if (std::norm(o) > std::norm(c)) o *= std::sqrt(std::norm(c) / std::norm(o));
            out[k] = o;
        }
        playedThen = playedNow;
        if (held && filterFits()) {
            if (++fitting >= HeldUntilFitting) held = false;
        } else {
            fitting = 0;
        }
        realInverse(out, window);
        const auto at = [&](size_t n) { return n % 2 == 0 ? window[n / 2].real() : window[n / 2].imag(); };
        // The first half of this window completes the frame before it; the second half waits for the next window.
        const double scale = 1.0 / static_cast<double>(size);
        for (size_t i = 0; i < f; ++i) {
            const double v = pending[i] + taper[i] * at(i) * scale;
            samples[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
            pending[i] = taper[f + i] * at(f + i) * scale;
        }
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
// A change of the echo's delay found by this much at most is the echo creeping with the clocks' difference.
constexpr int CreepMs = 2;
// The filter is given the reference as late as the echo comes, less this much: an echo that comes earlier, up to the
// rest of its delay, or later, up to the rest of what is kept of the reference, still fits what the filter learnt
// by its being given the reference that much earlier or later. Speex's filter takes less of an echo that comes within
// a frame or so of its reference (36 dB where it took 62 of one 10 ms later than it was given).
constexpr int LagMarginMs = 30;
} // namespace

EchoCanceller::EchoCanceller(int rate, int frameSamples, int tailMs)
    : mRate(rate), mFrame(frameSamples), mDetector(std::make_unique<Detector>(rate, tailMs)),
      mRemains(std::make_unique<Remains>(frameSamples)),
      mReferences(static_cast<size_t>(2 * (rate * tailMs / 1000) + 3 * frameSamples), 0),
      mMostLag(rate * tailMs / 1000), mRaw(static_cast<size_t>(frameSamples), 0),
      mTaken(static_cast<size_t>(frameSamples), 0) {
    mEcho = speex_echo_state_init(frameSamples, rate * tailMs / 1000);
    speex_echo_ctl(mEcho, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    mNotchRadius = rate < 12000 ? 0.9 : rate < 24000 ? 0.982 : 0.992;
    spx_int32_t impulse = 0;
    speex_echo_ctl(mEcho, SPEEX_ECHO_GET_IMPULSE_RESPONSE_SIZE, &impulse);
    mImpulse.assign(static_cast<size_t>(impulse), 0);
    while (mGateSize < static_cast<size_t>(frameSamples))
        mGateSize <<= 1;
    mGateTransform = std::make_unique<SpectrumTransform>(mGateSize);
    for (int i = 0; i < frameSamples; ++i)
        mGateTaper.push_back(0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / frameSamples));
}

EchoCanceller::~EchoCanceller() {
    if (mSuppressor) speex_preprocess_state_destroy(mSuppressor);
    if (mEcho) speex_echo_state_destroy(mEcho);
}

// The filter starts from nothing, and so does the following of its check.
void EchoCanceller::resetFilter() {
    speex_echo_state_reset(mEcho);
    forgetFilterCheck();
}

// Speex's reset clears its DC notch's and pre-emphasis' memories and its count: so does the following of its check.
void EchoCanceller::forgetFilterCheck() {
    mNotch[0] = mNotch[1] = mLastInput = mLastOutput = 0;
    mFilterAdding = 0;
    mLastCounted = false;
}

// The filter and the suppressor start from nothing at the first sign of an echo (what a run before fitted is of
// another time). The preprocessor only suppresses the echo's remains: its noise suppression is at 0 dB, for it takes
// steady sounds for noise (tones, music, the steady parts of a voice came out weakened or cut). Its gains only apply
// with its "denoise" stage on, so that stays on.
void EchoCanceller::startFiltering() {
    resetFilter();
    if (mSuppressor) speex_preprocess_state_destroy(mSuppressor);
    mSuppressor = speex_preprocess_state_init(mFrame, mRate);
    mRemains->reset();
    mDetectedDelay = -1;
    mFilterLag = filterLagFor(mDetector->candidate() * mRate / Detector::Rate);
    mLagOwed = 0;
    mLagFollowed = 0;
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
    (*mGateTransform)(mGateSpectrum, false);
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

// Speex resets its filter by itself (and says so on the console, "got slapped") when it seems to add more than it
// takes out: its output, of its foreground fit, outweighs its input (both pre-emphasised, the input without its DC) by
// more than a floor in 50 frames in a row, or at once when a figure runs out of bounds (it then gives a frame of
// silence). Its filter then starts from nothing, and its estimate of what it leaves, which the suppressor goes by,
// is nothing until it adapted again: the echo came back until it learnt the way again. The check is followed here
// frame by frame as speex makes it (its filter's DC notch, of the radius it takes at this rate, and its pre-emphasis
// of 0.9); once it may have reset, the filter's impulse response tells (all zero after a reset; reading it takes a
// transform of each of the filter's blocks, so it is read only then): in every frame from 46 in a row on that speex
// counts too, or may count (the frame after one it counted, in which it may have taken its other fit). This count runs
// ahead of speex's, which starts again at any frame that adds no more than its floor: read only at 46 to 54 and at
// multiples of 50 (as if the two counts went together), a reset that came while this count was ahead (the user had
// spoken alone, whose frames the filter leaves as they are) went unseen and the echo's remains unheld.
bool EchoCanceller::filterWasReset(const int16_t *captured, const int16_t *cleaned) {
    constexpr double Emphasis = 0.9;
    constexpr int FramesInARow = 50; // speex's
    const double r = mNotchRadius, den2 = r * r + 0.7 * (1 - r) * (1 - r);
    double input = 0, output = 0;
    bool silent = true, clipped = false;
    for (int i = 0; i < mFrame; ++i) {
        const double vin = captured[i], vout = mNotch[0] + vin;
        mNotch[0] = mNotch[1] + 2 * (-vin + r * vout);
        mNotch[1] = vin - den2 * vout;
        const double notched = r * vout, o = cleaned[i];
        input += (notched - Emphasis * mLastInput) * (notched - Emphasis * mLastInput);
        output += (o - Emphasis * mLastOutput) * (o - Emphasis * mLastOutput);
        mLastInput = notched;
        mLastOutput = o;
        silent = silent && o == 0;
        clipped = clipped || o >= 32767 || o <= -32768;
    }
    const double floor = 2.0 * mFrame * 10000;
    const bool outOfBounds = silent && input > floor;
    // Speex resets its filter in a frame that it counts, one whose output outweighs its input by its floor: as far as
    // the output's rounding (under half a sample each) or its clipping tells. But speex judges a frame by the fit it
    // had as the frame came, and where it finds its other fit the better in that frame, it takes that one (crossfaded
    // into it) for the frame's output, and the output no longer tells what it judged: it may count that frame and
    // reset its filter in it. So a frame right after one that it counted may be counted too.
    const bool counted = clipped || output > input + floor - (2 * std::sqrt(mFrame * output) + mFrame);
    const bool mayCount = counted || mLastCounted;
    mLastCounted = counted;
    // This count is a little looser than speex's own (its output rounded here), so that it is not behind its.
    mFilterAdding = output > 0.9 * (input + floor) || mayCount ? mFilterAdding + 1 : 0;
    // The filter is read only in a frame that speex may count: read in every frame of a long count, it cost 1 % of a
    // processor more at 48 kHz while the user spoke alone.
    if (!outOfBounds && (mFilterAdding < FramesInARow - 4 || !mayCount)) return false;
    speex_echo_ctl(mEcho, SPEEX_ECHO_GET_IMPULSE_RESPONSE, mImpulse.data());
    if (std::any_of(mImpulse.begin(), mImpulse.end(), [](int32_t v) { return v != 0; })) return false;
    forgetFilterCheck();
    return true;
}

bool EchoCanceller::echoFound() const { return mDetector->found; }

int EchoCanceller::echoDelayMs() const { return mDetector->delay; }

void EchoCanceller::loudspeakerRanDry(int at) {
    if (!mFiltering || !mDetector->found) return;
    mRanDryIn = std::max(0L, static_cast<long>((at + mRemainsDelay) / mFrame));
}

void EchoCanceller::referenceMoved(int samples) {
    mRemainsDelay = std::max(0, mRemainsDelay + samples);
    echoMoved(samples);
}

int EchoCanceller::filterLagFor(int delay) const {
    return std::clamp(delay - mRate * LagMarginMs / 1000, 0, mMostLag / 2);
}

// The echo comes that many samples later against the reference frames than it did: the filter is given the reference
// that much later, so that what it learnt of the way still fits (as far as what is kept of the reference allows; the
// rest it learns again).
void EchoCanceller::echoMoved(int samples) { mFilterLag = std::clamp(mFilterLag + samples, 0, mMostLag); }

// The detector found the echo that many samples later against the reference frames than they are set, and neither the
// filter nor the way's estimate takes it out: the frames are set where it comes now (all that was measured against
// them turns with them), and so is the filter's reference. Part of the move may have been followed already, frame by
// frame (up to half a frame for a while after the loudspeaker ran dry), by the way's estimate and by the filter's
// reference with it: moved by all of it again, the filter's reference went that much too late, and the way's estimate
// that much off, so that neither fitted and the echo came back until the filter learnt the way again. The following
// tells the move to a fraction of a sample, the detector to a millisecond: where the two agree within that, the echo
// moved as followed; else by what the detector found, and the following is undone.
void EchoCanceller::echoFoundMoved(int samples) {
    const double followed = mRemains->followed;
    const double move = std::abs(followed - samples) <= mRate / 1000.0 ? followed : static_cast<double>(samples);
    mRemains->windowMoved(samples);
    mRemains->move(followed - move);
    echoMoved(static_cast<int>(std::lround(move)) - mLagFollowed);
    mLagOwed = 0;
}

void EchoCanceller::process(int16_t *captured, const int16_t *reference, bool muted) {
    // Muted, the microphone's sound still goes through the filter: given silence instead, the filter fitted the way to
    // silence, unlearnt the echo and let it back in once the user spoke again (within 12 dB of its level in 9 to 11
    // of 80 blocks of 100 ms after 5 s muted). While an echo is taken out, the two frames after a muted one go out
    // silent too: what goes out then is two frames late.
    struct Muting {
        int16_t *samples;
        int count;
        bool now;
        ~Muting() {
            if (now) std::fill(samples, samples + count, int16_t{0});
        }
    } muting{captured, mFrame,
             ((mMutedFrames = ((mMutedFrames << 1) | (muted ? 1u : 0u)) & 7u) & (mLate ? 7u : 1u)) != 0};
    std::copy(mReferences.begin() + mFrame, mReferences.end(), mReferences.begin());
    if (reference)
        std::copy(reference, reference + mFrame, mReferences.end() - mFrame);
    else
        std::fill(mReferences.end() - mFrame, mReferences.end(), int16_t{0});
    reference = mReferences.data() + mReferences.size() - mFrame;
    // The filter follows the echo's way from the first look that saw a sign of one (four looks, a second, before an
    // echo is found and taken out), for as long as one is found or its estimate is still taken out.
    const bool filter = mDetector->likely() || mWeight > 0 || mLate;
    if (filter && !mFiltering) startFiltering();
    mFiltering = filter;
    std::vector<int16_t> &cleaned = mCleaned;
    cleaned.assign(captured, captured + mFrame);
    mRaw.assign(captured, captured + mFrame);
    if (mFiltering)
        speex_echo_cancellation(mEcho, captured, mReferences.data() + mReferences.size() - mFrame - mFilterLag,
                                cleaned.data());
    const bool speexReset = mFiltering && filterWasReset(captured, cleaned.data());
    // Speex reset its filter by itself, or what the loudspeaker played after it ran dry comes back (set against the
    // reference some samples off, as closely as the device told when it stood: its filter no longer fits): the
    // remains stage holds the echo out until the filter learnt the way again.
    const bool ranDry = mRanDryIn == 0;
    if (mRanDryIn >= 0) --mRanDryIn;
    if (ranDry && mFiltering) {
        mRemains->ranDry();
        mDetector->mark();
    } else if (speexReset)
        mRemains->filterReset();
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
    // late. Going through it or no longer, the output crosses over in one frame (40 ms of sound said twice, or left
    // out, once when an echo is found and once when it is lost).
    int suppress = static_cast<int>(std::lround(mWeight * EchoSuppress));
    int active = static_cast<int>(std::lround(mWeight * ActiveSuppress));
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS, &suppress);
    speex_preprocess_ctl(mSuppressor, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS_ACTIVE, &active);
    // What the filter left is set right by the way of the echo learnt of its own (Remains), a frame late; the
    // suppressor follows, a frame later. The echo's delay as found moved: by a millisecond or two, the echo crept later
    // or earlier (the loudspeaker's clock is not quite the microphone's) and the way's estimate goes with it; by more,
    // the echo is of another place (the frames were set anew, or the way is another), as it was against the delay found
    // before.
    if (mDetector->delay >= 0 && mRate * mDetector->delay / 1000 != mDetectedDelay) {
        const bool first = mDetectedDelay < 0;
        mDetectedDelay = mRate * mDetector->delay / 1000;
        if (first) {
            mRemains->forget();
            // The filter began at the first sign of the echo, against the reference as late as that look's peak
            // said: an echo found elsewhere is learnt anew, against the reference as late as it comes.
            if (const int fit = filterLagFor(mDetectedDelay); std::abs(fit - mFilterLag) > mRate * LagMarginMs / 2000) {
                resetFilter();
                mFilterLag = fit;
            }
        } else if (std::abs(mDetectedDelay - mRemainsDelay) <= mRate * CreepMs / 1000)
            mRemains->windowMoved(mDetectedDelay - mRemainsDelay);
        else if (mRemains->filterFits())
            mRemains->forget(); // the filter learnt the echo where it comes now: the way is learnt anew from it
        else
            echoFoundMoved(mDetectedDelay - mRemainsDelay); // neither learnt it yet: both go where it comes now
        mRemains->followed = 0;
        mLagFollowed = 0;
        mRemainsDelay = mDetectedDelay;
    }
    // The echo's delay is found again after the loudspeaker ran dry (and the frames set where it comes, if it moved):
    // the way is learnt again.
    if (mRemains->unsure && mDetector->foundSinceMark()) mRemains->unsure = false;
    const long before = std::min(static_cast<long>(mReferences.size()) - 2 * mFrame, static_cast<long>(mRemainsDelay));
    std::vector<int16_t> &late = mLateFrame;
    late.assign(captured, captured + mFrame);
    for (int i = 0; i < mFrame; ++i)
        mTaken[static_cast<size_t>(i)] =
                static_cast<int16_t>(std::clamp(mRaw[static_cast<size_t>(i)] - captured[i], -32768, 32767));
    mRemains->process(late.data(), mRaw.data(), mTaken.data(),
                      mReferences.data() + mReferences.size() - 2 * mFrame - before, mWeight);
    // What the way followed of the echo's moves, the filter follows by whole samples from the next frame on.
    mLagOwed += mRemains->moved;
    mRemains->moved = 0;
    if (const int whole = static_cast<int>(std::lround(mLagOwed)); whole != 0) {
        const int was = mFilterLag;
        echoMoved(whole);
        mLagFollowed += mFilterLag - was;
        mLagOwed -= whole;
    }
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
    mRanDryAt = -1;
    mWaitsForPlayed = false; // nothing waits any more
    mPlayed.clear();
    mPending.clear();
    mPendingMuted.clear();
    mQueueRate.reset();
}

void StreamEchoCanceller::played(const int16_t *samples, size_t count, Clock::time_point at) {
    if (count == 0) return;
    mPlayedTimes.note(at, mPlayedCount);
    mPlayed.insert(mPlayed.end(), samples, samples + count);
    mPlayedCount += static_cast<int64_t>(count);
    if (mPlayed.size() > mKeep) mPlayed.erase(mPlayed.begin(), mPlayed.end() - static_cast<long>(mKeep));
}

void StreamEchoCanceller::played(const PlayQueue &queue, Clock::time_point at) {
    if (queue.taken().empty()) return;
    if (!mQueueRate) mQueueRate = std::make_unique<Resampler>();
    if (mQueueRate->from() != queue.rate() || mQueueRate->to() != mRate) mQueueRate->setRates(queue.rate(), mRate);
    mFromQueue.clear();
    mQueueRate->process(queue.taken().data(), queue.taken().size(), mFromQueue);
    // The loudspeaker ran dry: from the silence it played on, what it plays is set against the reference some samples
    // off (as closely as the device tells when it stood).
    if (queue.ranDry() && mRanDryAt < 0) mRanDryAt = mPlayedCount;
    played(mFromQueue.data(), mFromQueue.size(), at);
}

void StreamEchoCanceller::captured(const int16_t *samples, size_t count, Clock::time_point at, bool muted) {
    if (count == 0) return;
    mCapturedCount += static_cast<int64_t>(count);
    mCapturedTimes.note(at, mCapturedCount);
    mPending.insert(mPending.end(), samples, samples + count);
    mPendingMuted.insert(mPendingMuted.end(), count, muted ? 1 : 0);
}

void StreamEchoCanceller::clean(std::vector<int16_t> &out, size_t frames) {
    const size_t frame = static_cast<size_t>(mFrame);
    // Never so much left waiting that what was played then is no longer kept.
    const size_t most = mKeep > 4 * frame ? mKeep - 4 * frame : frame;
    const size_t owed = mPending.size() > most ? (mPending.size() - most + frame - 1) / frame : 0;
    frames = std::max(frames, owed);
    mWaitsForPlayed = false;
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
            // a way whose delay must not move with it. Until an echo is found, though, it is set where the times tell
            // once they got better than those it was set by (a block of either device more punctual than any before):
            // at first they rest on a block or two, whose lateness set the frames up to 30 ms off for good, and the
            // echo of a device of little latency came hardly later than what it was set against (the loudspeaker's
            // first blocks late, its delay found wandering between 0 and 9 ms, and not found for 45 s, where the times
            // told of it 20 ms late from the 25th frame on).
            const bool follow = !mCanceller->echoFound() &&
                                (mCapturedTimes.origin() < mSetByCaptured || mPlayedTimes.origin() < mSetByPlayed);
            const bool moved = mNextPlayed >= 0 && played != mNextPlayed &&
                               (follow || std::abs(played - mNextPlayed) > int64_t{mRate} * ResyncMs / 1000);
            if (mNextPlayed >= 0 && !moved) played = mNextPlayed;
            // Going on so, a frame may be set against sound not handed to the loudspeaker yet: the frames go on up to
            // 30 ms ahead of the times, which set them 20 ms before their capture (a call's loudspeaker whose first
            // blocks went early set them 21 ms ahead of the times that followed). It waits for the stream's next play
            // rather than take silence for what is missing, with which the echo of what was played there stayed in
            // (the far end's tone back over -40 dBFS in up to 9 blocks of 100 ms in 10 s, 549 frames of 1,786 short
            // of it by up to 20 ms); unless the microphone gave 30 ms more after it meanwhile (the loudspeaker takes
            // nothing) or what waits would outlast what is kept.
            if (played + static_cast<int64_t>(frame) > mPlayedCount && at / frame >= owed &&
                mCapturedCount - (first + static_cast<int64_t>(frame)) < int64_t{mRate} * ResyncMs / 1000) {
                mWaitsForPlayed = true;
                break;
            }
            if (moved) mCanceller->referenceMoved(static_cast<int>(played - mNextPlayed));
            if (moved || follow || mNextPlayed < 0) {
                mSetByCaptured = mCapturedTimes.origin();
                mSetByPlayed = mPlayedTimes.origin();
            }
            const int64_t kept = mPlayedCount - static_cast<int64_t>(mPlayed.size());
            for (size_t i = 0; i < frame; ++i) {
                const int64_t k = played + static_cast<int64_t>(i);
                if (k >= kept && k < mPlayedCount) mReference[i] = mPlayed[static_cast<size_t>(k - kept)];
            }
            mNextPlayed = played + static_cast<int64_t>(frame);
            if (mRanDryAt >= 0 && played + static_cast<int64_t>(frame) > mRanDryAt) {
                mCanceller->loudspeakerRanDry(static_cast<int>(std::max(mRanDryAt - played, -int64_t{mRate})));
                mRanDryAt = -1;
            }
        }
        const auto mutedFrom = mPendingMuted.begin() + static_cast<long>(at);
        mCanceller->process(mPending.data() + at, mReference.data(),
                            std::find(mutedFrom, mutedFrom + static_cast<long>(frame), 1) !=
                                    mutedFrom + static_cast<long>(frame));
        out.insert(out.end(), mPending.begin() + static_cast<long>(at),
                   mPending.begin() + static_cast<long>(at + frame));
    }
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<long>(at));
    mPendingMuted.erase(mPendingMuted.begin(), mPendingMuted.begin() + static_cast<long>(at));
    if (mCanceller->echoFound() != mEchoFound) {
        mEchoFound = mCanceller->echoFound();
        log::message(mEchoFound ? "Media: an echo of what is played, " + std::to_string(mCanceller->echoDelayMs()) +
                                          " ms late, is in the captured sound: it is taken out"
                                : "Media: no echo in the captured sound any more");
    }
}

} // namespace talvio
