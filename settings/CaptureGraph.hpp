#pragma once

#include "talvio/media_graph.h"

#include <memory>
#include <string>

namespace talvio {
class Core;
}

// The microphone test of the settings pages: a graph of the SIP core's media library in which the selected capture
// device feeds a level meter, a resampler converts its rate and channels to those of the selected playback device,
// and a second level meter feeds the playback device. A ticker thread of the library runs it between start and
// stop. The graph owns its filters and its ticker; the cards and the factory belong to the media library.
class CaptureGraph {
public:
    static constexpr float SilenceDb = -120.0f;

    // Finds both cards in the media library of the core (null: the SIP core of CoreModel) and builds the graph when
    // both exist (logged otherwise: the graph stays empty and never runs). Does not start it.
    CaptureGraph(const std::string &captureCardId, const std::string &playbackCardId,
                 std::shared_ptr<talvio::Core> core = nullptr);
    ~CaptureGraph();
    CaptureGraph(const CaptureGraph &) = delete;
    CaptureGraph &operator=(const CaptureGraph &) = delete;

    void start();
    void stop();
    bool isRunning() const { return running; }

    // 0 while the graph does not run (or when the library cannot tell).
    float getCaptureGain();
    float getPlaybackGain();
    // Ignored while the graph does not run.
    void setCaptureGain(float gain);
    void setPlaybackGain(float gain);
    // Level of the capture device in decibels (SilenceDb without a level filter or when the library cannot tell).
    float getCaptureLevel();

    const std::string &getCaptureCardId() const { return captureCardId; }
    const std::string &getPlaybackCardId() const { return playbackCardId; }

private:
    void init();
    void destroy();
    // The cards' formats into the resampler (at set-up and when a card reports another format).
    void configureResampler();
    static void onFilterEvent(void *userData, SxFilter *filter, unsigned int id, void *arg);

    bool running = false;
    std::string captureCardId;
    std::string playbackCardId;
    SxFilter *playbackFilter = nullptr;
    SxFilter *captureFilter = nullptr;
    SxFilter *captureLevelFilter = nullptr;
    SxFilter *playbackLevelFilter = nullptr;
    SxFilter *resampleFilter = nullptr;
    SxTicker *ticker = nullptr;
    SxSndCard *playbackCard = nullptr;
    SxSndCard *captureCard = nullptr;
    SxFactory *factory = nullptr;
};
