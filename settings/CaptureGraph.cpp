#include "settings/CaptureGraph.hpp"

#include <alsa/asoundlib.h>

#include <QDebug>
#include <chrono>
#include <cmath>
#include <vector>

namespace {
constexpr const char *AlsaPrefix = "ALSA: ";
constexpr unsigned int SampleRate = 16000;
constexpr snd_pcm_uframes_t BlockFrames = 320; // 20 ms
} // namespace

CaptureGraph::CaptureGraph(const std::string &captureCardId, const std::string &playbackCardId)
    : mCaptureCardId(captureCardId), mPlaybackCardId(playbackCardId) {}

CaptureGraph::~CaptureGraph() { destroy(); }

std::string CaptureGraph::alsaPcmName(const std::string &cardId) {
    if (cardId.rfind(AlsaPrefix, 0) != 0) return std::string();
    std::string name = cardId.substr(std::string(AlsaPrefix).size());
    // Devices with a description are listed as "<pcm name> (<description>)".
    const auto description = name.find(" (");
    if (description != std::string::npos) name.erase(description);
    return name;
}

void CaptureGraph::start() {
    if (mRunning) return;
    mRunning = true;
    mStopRequested = false;
    mLevelDb = SilenceDb;
    const std::string pcm = alsaPcmName(mCaptureCardId);
    if (!pcm.empty()) mWorker = std::thread(&CaptureGraph::readLoop, this, pcm);
}

void CaptureGraph::stop() {
    if (!mRunning) return;
    mStopRequested = true;
    if (mWorker.joinable()) mWorker.join();
    mRunning = false;
    mLevelDb = SilenceDb;
}

void CaptureGraph::destroy() { stop(); }

float CaptureGraph::getCaptureGain() const { return mRunning ? mCaptureGain.load() : 0.0f; }

float CaptureGraph::getPlaybackGain() const { return mRunning ? mPlaybackGain.load() : 0.0f; }

void CaptureGraph::setCaptureGain(float gain) {
    if (mRunning) mCaptureGain = gain;
}

void CaptureGraph::setPlaybackGain(float gain) {
    if (mRunning) mPlaybackGain = gain;
}

float CaptureGraph::getCaptureLevel() const { return mRunning ? mLevelDb.load() : SilenceDb; }

void CaptureGraph::readLoop(std::string pcmName) {
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
        qWarning().noquote()
                << QStringLiteral("[CaptureGraph]: cannot open capture device %1").arg(QString::fromStdString(pcmName));
        return;
    }
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1, 100000) < 0) {
        qWarning().noquote() << QStringLiteral("[CaptureGraph]: capture device %1 refuses 16 kHz mono")
                                        .arg(QString::fromStdString(pcmName));
        snd_pcm_close(pcm);
        return;
    }
    std::vector<int16_t> block(BlockFrames);
    while (!mStopRequested) {
        const snd_pcm_sframes_t got = snd_pcm_readi(pcm, block.data(), BlockFrames);
        if (got == -EAGAIN) {
            snd_pcm_wait(pcm, 50);
            continue;
        }
        if (got < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(got), 1) < 0) break;
            continue;
        }
        double sum = 0.0;
        const double gain = mCaptureGain.load();
        for (snd_pcm_sframes_t i = 0; i < got; ++i) {
            const double sample = gain * block[static_cast<size_t>(i)] / 32768.0;
            sum += sample * sample;
        }
        const double rms = got > 0 ? std::sqrt(sum / static_cast<double>(got)) : 0.0;
        mLevelDb = rms > 1e-6 ? static_cast<float>(20.0 * std::log10(rms)) : SilenceDb;
    }
    snd_pcm_close(pcm);
}
