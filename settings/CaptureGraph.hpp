#pragma once

#include <atomic>
#include <string>
#include <thread>

// The microphone test of the settings pages: reads the selected capture device in a worker thread and keeps the
// level of the last block read (in decibels, -120 for silence). Only ALSA devices are read ("ALSA: <pcm name>"
// identifiers of the SIP core's device list); any other device, such as "Null: Null", gives silence.
// Gains are kept as plain factors: the capture gain scales the measured signal, the playback gain is only stored
// (the test graph does not play the microphone back).
class CaptureGraph {
public:
    static constexpr float SilenceDb = -120.0f;

    CaptureGraph(const std::string &captureCardId, const std::string &playbackCardId);
    ~CaptureGraph();
    CaptureGraph(const CaptureGraph &) = delete;
    CaptureGraph &operator=(const CaptureGraph &) = delete;

    void start();
    void stop();
    void destroy();
    bool isRunning() const { return mRunning; }

    // 0 while the graph does not run.
    float getCaptureGain() const;
    float getPlaybackGain() const;
    // Ignored while the graph does not run.
    void setCaptureGain(float gain);
    void setPlaybackGain(float gain);
    // Level of the capture device in decibels; SilenceDb while nothing is read.
    float getCaptureLevel() const;

    const std::string &getCaptureCardId() const { return mCaptureCardId; }
    const std::string &getPlaybackCardId() const { return mPlaybackCardId; }

    // The ALSA PCM name of a device identifier, or empty when the device is not an ALSA one.
    static std::string alsaPcmName(const std::string &cardId);

private:
    void readLoop(std::string pcmName);

    std::string mCaptureCardId;
    std::string mPlaybackCardId;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mStopRequested{false};
    std::atomic<float> mCaptureGain{1.0f};
    std::atomic<float> mPlaybackGain{1.0f};
    std::atomic<float> mLevelDb{SilenceDb};
    std::thread mWorker;
};
