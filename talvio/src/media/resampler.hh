#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SpeexResamplerState_;

namespace talvio {

/// Converts mono 16-bit sound from one rate to another (speexdsp); passes it through when the rates are equal.
class Resampler {
public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    void setRates(int from, int to);
    int from() const { return mFrom; }
    int to() const { return mTo; }
    /// Appends the converted samples to out.
    void process(const int16_t *samples, size_t count, std::vector<int16_t> &out);

private:
    SpeexResamplerState_ *mState = nullptr;
    int mFrom = 0;
    int mTo = 0;
};

} // namespace talvio
