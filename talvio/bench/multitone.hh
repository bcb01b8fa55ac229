#pragma once
// The multi-tone signal of the call-quality benchmark and the measure that judges it, shared with the media engine's
// tests: at 48 kHz, each 20 ms frame holds 3 of 8 steady tones (430 to 3,090 Hz, 380 Hz apart; 1 ms ramps where a tone
// starts or stops). A received frame is close when its 3 tones are within 6 dB of the level sent and the 5 others at
// least 15 dB below it, each judged over the frame's middle 15 ms (Hann window).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace multitone {

constexpr int Rate = 48000;
constexpr int FrameSamples = Rate / 50;
constexpr int ToneCount = 8;
constexpr double Amplitude = 0.14; // of full scale, each tone

inline double frequency(int k) { return 430.0 + 380.0 * k; }

struct Signal {
    std::vector<int16_t> samples;
    std::vector<std::array<bool, ToneCount>> tones; // the tones of each frame
};

inline Signal make(int frames, unsigned seed = 58) {
    Signal s;
    std::mt19937 random(seed);
    s.tones.resize(static_cast<size_t>(frames));
    for (auto &frame : s.tones) {
        frame.fill(false);
        std::array<int, ToneCount> order;
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        for (int k = 0; k < 3; ++k)
            frame[static_cast<size_t>(order[static_cast<size_t>(k)])] = true;
    }
    s.samples.assign(static_cast<size_t>(frames) * FrameSamples, 0);
    const int ramp = Rate / 1000;
    for (int k = 0; k < ToneCount; ++k) {
        const double w = 2 * M_PI * frequency(k) / Rate;
        for (int f = 0; f < frames; ++f) {
            const auto on = [&](int g) { return g >= 0 && g < frames && s.tones[static_cast<size_t>(g)][k]; };
            if (!on(f)) continue;
            for (int i = 0; i < FrameSamples; ++i) {
                double gain = 1.0;
                if (!on(f - 1) && i < ramp) gain = 0.5 - 0.5 * std::cos(M_PI * i / ramp);
                if (!on(f + 1) && i >= FrameSamples - ramp)
                    gain = 0.5 - 0.5 * std::cos(M_PI * (FrameSamples - i) / ramp);
                const long n = static_cast<long>(f) * FrameSamples + i;
                s.samples[static_cast<size_t>(n)] += static_cast<int16_t>(
                        std::lround(32767.0 * Amplitude * gain * std::sin(w * static_cast<double>(n))));
            }
        }
    }
    return s;
}

// Amplitude of a frequency over a Hann-windowed span (Goertzel), relative to full scale for a sine.
inline double level(const int16_t *samples, int count, double hz) {
    const double w = 2 * M_PI * hz / Rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0, windowSum = 0;
    for (int i = 0; i < count; ++i) {
        const double h = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / count);
        windowSum += h;
        const double s0 = samples[i] / 32768.0 * h + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / windowSum;
}

inline double dB(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9)); }

inline double percentile(std::vector<double> values, double share) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

struct Figures {
    double closePercent = NAN;
    double deviationP90 = NAN; // dB, the sent tones' level against what was sent
    double leakageP10 = NAN;   // dB below the sent level, the absent tones
    double longestGapMs = NAN; // the longest run of frames not close
};

// Judges the frames from `first` to `last` (exclusive): frame f of the signal is found in `received` at
// startOf(f) (the sample where the frame begins there; outside the recording, the frame is not judged).
inline Figures judge(const Signal &signal, const std::vector<int16_t> &received, int first, int last,
                     const std::function<long(int)> &startOf) {
    Figures out;
    const int from = FrameSamples / 8, count = FrameSamples * 3 / 4;
    std::vector<double> deviations, leakages;
    int close = 0, run = 0, longest = 0, judged = 0;
    for (int f = first; f < last; ++f) {
        const long at = startOf(f) + from;
        if (at < 0 || at + count > static_cast<long>(received.size())) continue;
        ++judged;
        const int16_t *sent = signal.samples.data() + static_cast<long>(f) * FrameSamples + from;
        std::array<double, ToneCount> sentLevels{};
        double loudest = -200;
        for (int k = 0; k < ToneCount; ++k) {
            sentLevels[static_cast<size_t>(k)] = dB(level(sent, count, frequency(k)));
            if (signal.tones[static_cast<size_t>(f)][k])
                loudest = std::max(loudest, sentLevels[static_cast<size_t>(k)]);
        }
        bool ok = true;
        for (int k = 0; k < ToneCount; ++k) {
            const double got = dB(level(received.data() + at, count, frequency(k)));
            if (signal.tones[static_cast<size_t>(f)][k]) {
                const double deviation = std::abs(got - sentLevels[static_cast<size_t>(k)]);
                deviations.push_back(deviation);
                ok = ok && deviation <= 6.0;
            } else {
                leakages.push_back(loudest - got);
                ok = ok && loudest - got >= 15.0;
            }
        }
        if (ok) {
            ++close;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    if (judged == 0) return out;
    out.closePercent = 100.0 * close / judged;
    out.deviationP90 = percentile(deviations, 0.9);
    out.leakageP10 = percentile(leakages, 0.1);
    out.longestGapMs = longest * 20.0;
    return out;
}

} // namespace multitone
