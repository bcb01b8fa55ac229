/*
 * Passes captured sound through a chain of five media filters to the playback device and answers
 * gain and level queries on it. The constructor looks up both cards and calls init only when it
 * has both; otherwise the filters and the ticker stay null and start does nothing. init creates
 * and links the chain, start and stop attach it to the ticker and detach it, and destroy detaches,
 * unlinks and then frees it. The running flag also decides whether gains reach the cards.
 */
#include "settings/CaptureGraph.hpp"

#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"

#include <QDebug>

CaptureGraph::CaptureGraph(const std::string &captureCardId, const std::string &playbackCardId,
                           std::shared_ptr<talvio::Core> core)
    : captureCardId(captureCardId), playbackCardId(playbackCardId) {
    if (!core) {
        auto coreModel = CoreModel::getInstance();
        core = coreModel ? coreModel->getCore() : nullptr;
    }
    // Each lookup hands null on to the next, so a missing core, factory or manager ends as two
    // missing cards with a warning for each.
    factory = core ? talvio_core_get_sx_factory(talvio::toC(core)) : nullptr;
    SxSndCardManager *manager = factory ? sx_factory_get_snd_card_manager(factory) : nullptr;
    playbackCard = manager ? sx_snd_card_manager_get_card(manager, playbackCardId.c_str()) : nullptr;
    if (!playbackCard)
        qWarning().noquote() << QString::asprintf("Cannot get playback card from SXFactory with : %s",
                                                  playbackCardId.c_str());
    captureCard = manager ? sx_snd_card_manager_get_card(manager, captureCardId.c_str()) : nullptr;
    if (!captureCard)
        qWarning().noquote() << QString::asprintf("Cannot get capture card from SXFactory with : %s",
                                                  captureCardId.c_str());
    if (playbackCard && captureCard) init();
}

CaptureGraph::~CaptureGraph() { destroy(); }

// Creates only what is still null, which fits destroy clearing each pointer. The factory and both
// cards must be set before the call.
void CaptureGraph::init() {
    if (!captureFilter) {
        captureFilter = sx_snd_card_create_reader(captureCard);
        if (captureFilter) sx_filter_add_notify_callback(captureFilter, &CaptureGraph::onFilterEvent, this, 0);
    }
    if (!playbackFilter) {
        playbackFilter = sx_snd_card_create_writer(playbackCard);
        if (playbackFilter) sx_filter_add_notify_callback(playbackFilter, &CaptureGraph::onFilterEvent, this, 0);
    }
    if (!captureLevelFilter) captureLevelFilter = sx_factory_create_filter(factory, SX_VOLUME_ID);
    if (!playbackLevelFilter) playbackLevelFilter = sx_factory_create_filter(factory, SX_VOLUME_ID);
    if (!resampleFilter) resampleFilter = sx_factory_create_filter(factory, SX_RESAMPLE_ID);
    configureResampler();
    sx_filter_link(captureFilter, 0, captureLevelFilter, 0);
    sx_filter_link(captureLevelFilter, 0, resampleFilter, 0);
    sx_filter_link(resampleFilter, 0, playbackLevelFilter, 0);
    sx_filter_link(playbackLevelFilter, 0, playbackFilter, 0);
    // The library takes the argument by address, hence the variable. Gain control is switched off
    // on the playback meter only.
    int off = 0;
    sx_filter_call_method(playbackLevelFilter, SX_VOLUME_ENABLE_GAIN_CONTROL, &off);
    if (!ticker) ticker = sx_ticker_new();
}

// The capture format becomes the resampler's input and the playback format its output: 48000 Hz
// mono captured and 44100 Hz stereo played sets 48000 and 1 going in, 44100 and 2 coming out.
void CaptureGraph::configureResampler() {
    int captureRate = 0, playbackRate = 0, captureChannels = 0, playbackChannels = 0;
    sx_filter_call_method(captureFilter, SX_FILTER_GET_SAMPLE_RATE, &captureRate);
    sx_filter_call_method(playbackFilter, SX_FILTER_GET_SAMPLE_RATE, &playbackRate);
    sx_filter_call_method(captureFilter, SX_FILTER_GET_NCHANNELS, &captureChannels);
    sx_filter_call_method(playbackFilter, SX_FILTER_GET_NCHANNELS, &playbackChannels);
    sx_filter_call_method(resampleFilter, SX_FILTER_SET_SAMPLE_RATE, &captureRate);
    sx_filter_call_method(resampleFilter, SX_FILTER_SET_OUTPUT_SAMPLE_RATE, &playbackRate);
    sx_filter_call_method(resampleFilter, SX_FILTER_SET_NCHANNELS, &captureChannels);
    sx_filter_call_method(resampleFilter, SX_FILTER_SET_OUTPUT_NCHANNELS, &playbackChannels);
}

// userData is the graph that init registered. Both card filters report here, and whichever
// changed, both formats are read again.
void CaptureGraph::onFilterEvent(void *userData, SxFilter *, unsigned int id, void *) {
    if (id != SX_FILTER_OUTPUT_FMT_CHANGED) return;
    static_cast<CaptureGraph *>(userData)->configureResampler();
}

void CaptureGraph::start() {
    if (running || !captureFilter) return;
    running = true;
    sx_ticker_attach(ticker, captureFilter);
}

void CaptureGraph::stop() {
    if (!running || !captureFilter) return;
    sx_ticker_detach(ticker, captureFilter);
    running = false;
}

void CaptureGraph::destroy() {
    // The ticker must let go of the chain before its links and filters are taken away.
    if (running) stop();
    if (playbackFilter) sx_filter_unlink(playbackLevelFilter, 0, playbackFilter, 0);
    if (captureLevelFilter && resampleFilter) sx_filter_unlink(captureLevelFilter, 0, resampleFilter, 0);
    if (resampleFilter && playbackLevelFilter) sx_filter_unlink(resampleFilter, 0, playbackLevelFilter, 0);
    if (captureFilter) sx_filter_unlink(captureFilter, 0, captureLevelFilter, 0);
    for (SxFilter *filter : {playbackLevelFilter, captureLevelFilter, resampleFilter, playbackFilter, captureFilter})
        if (filter) sx_filter_destroy(filter);
    if (ticker) sx_ticker_destroy(ticker);
    // With the pointers cleared, a second call finds nothing to unlink or free.
    playbackLevelFilter = captureLevelFilter = resampleFilter = playbackFilter = captureFilter = nullptr;
    ticker = nullptr;
}

float CaptureGraph::getCaptureGain() {
    float gain = 0.0f;
    if (running && captureFilter) sx_filter_call_method(captureFilter, SX_AUDIO_CAPTURE_GET_VOLUME_GAIN, &gain);
    return gain;
}

float CaptureGraph::getPlaybackGain() {
    float gain = 0.0f;
    if (running && playbackFilter) sx_filter_call_method(playbackFilter, SX_AUDIO_PLAYBACK_GET_VOLUME_GAIN, &gain);
    return gain;
}

// A gain set before start is dropped, not kept for later, so it has to be set again once the graph
// runs.
void CaptureGraph::setCaptureGain(float gain) {
    if (running && captureFilter) sx_filter_call_method(captureFilter, SX_AUDIO_CAPTURE_SET_VOLUME_GAIN, &gain);
}

void CaptureGraph::setPlaybackGain(float gain) {
    if (running && playbackFilter) sx_filter_call_method(playbackFilter, SX_AUDIO_PLAYBACK_SET_VOLUME_GAIN, &gain);
}

// Unlike the gains, the level does not depend on running: a stopped graph still asks its meter.
float CaptureGraph::getCaptureLevel() {
    float level = SilenceDb;
    if (captureLevelFilter) sx_filter_call_method(captureLevelFilter, SX_VOLUME_GET, &level);
    return level;
}
