#pragma once
// What a far end says in the echo tests: a voice (what makes an echo canceller find an echo) with nothing near the
// tones a test tells its parties apart by, and its own tone over it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace coretest {

// The voice with each of the frequencies taken out (a biquad notch of Q 4, run twice), and a sine of the tone's
// frequency at a quarter of the full scale added.
inline std::vector<int16_t> notchedVoiceWithTone(const std::vector<int16_t> &said, int rate,
                                                 std::initializer_list<double> notched, double tone) {
    std::vector<double> voice(said.begin(), said.end());
    for (double frequency : notched)
        for (int pass = 0; pass < 2; ++pass) {
            const double w = 2 * M_PI * frequency / rate, alpha = std::sin(w) / 8, a0 = 1 + alpha;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double &v : voice) {
                const double y = (v - 2 * std::cos(w) * x1 + x2 + 2 * std::cos(w) * y1 - (1 - alpha) * y2) / a0;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = y;
                v = y;
            }
        }
    std::vector<int16_t> out(voice.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(
                std::clamp(voice[i] + 0.25 * 32767 * std::sin(2 * M_PI * tone * static_cast<double>(i) / rate),
                           -32767.0, 32767.0));
    return out;
}

} // namespace coretest
