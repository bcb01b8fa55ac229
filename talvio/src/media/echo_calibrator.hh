#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace talvio {

/// Measures the echo delay of a pair of devices: plays three short beeps on the playback device while it captures,
/// then finds where the beeps come back in what was captured. Runs on a thread of its own.
class EchoCalibrator {
public:
    static constexpr int Rate = 16000;
    enum class Result { Running, Done, NoEcho, Failed };

    EchoCalibrator() = default;
    ~EchoCalibrator();
    EchoCalibrator(const EchoCalibrator &) = delete;
    EchoCalibrator &operator=(const EchoCalibrator &) = delete;

    /// false (nothing runs) when a device cannot be opened. done is called on the calibrator's thread at the end.
    bool start(const std::string &playbackCard, const std::string &captureCard, std::function<void()> done);
    Result result() const { return mResult; }
    int delayMs() const { return mDelayMs; }

    /// Silence played before the first beep. The capture's first sample may come after the playback's first (the
    /// two streams start apart): the lead keeps the first beep inside what is captured.
    static constexpr int LeadMs = 100;
    /// The sound played: 1.6 s at Rate with beeps of 1 kHz at LeadMs + 0, 400 and 900 ms (uneven, so that no shift of
    /// one beep matches another).
    static std::vector<int16_t> signal();
    /// The delay in ms at which the captured sound best matches the played one (the correlation of their energy
    /// envelopes), or -1 when nothing of it came back. A capture that started up to LeadMs after the playback (its
    /// beeps come early) gives 0: no delay.
    static int findDelay(const std::vector<int16_t> &played, const std::vector<int16_t> &captured);

private:
    std::thread mThread;
    std::atomic<Result> mResult{Result::Failed};
    std::atomic<int> mDelayMs{-1};
};

} // namespace talvio
