#pragma once
// What a listener of a call test heard, judged in blocks of 100 ms: the level of a tone in each block (whatever else
// sounds with it), and the continuity of the tone over a span (the fewest blocks that carry it in any 1.5 s of it).
// And what the test sound server's speaker plays, recorded to a file while the test runs.

#include "talvio/AudioTestSupport.hpp"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace coretest {

// A block carries the tone when the tone's own amplitude is above this (about -30 dBFS).
constexpr double ToneCarried = 0.03;

// The amplitude (0 to 1) of the tone in each whole 100 ms block of the samples from `from` to `to`.
inline std::vector<double> toneAmplitudes(const QVector<int16_t> &samples, int rate, qsizetype from, qsizetype to,
                                          double frequency) {
    const qsizetype block = rate / 10;
    std::vector<double> amplitudes;
    for (qsizetype at = std::max<qsizetype>(from, 0); at + block <= std::min(to, samples.size()); at += block) {
        const double power = talvio_test::powerAt(samples.constData() + at, size_t(block), rate, frequency);
        amplitudes.push_back(2 * std::sqrt(std::max(power, 0.0)) / double(block));
    }
    return amplitudes;
}

inline int blocksCarrying(const std::vector<double> &amplitudes, size_t from = 0, size_t to = SIZE_MAX) {
    int with = 0;
    for (size_t i = from; i < std::min(to, amplitudes.size()); ++i)
        if (amplitudes[i] > ToneCarried) ++with;
    return with;
}

// The fewest blocks that carry the tone in any `window` blocks in a row (all of them when fewer were heard).
inline int fewestCarrying(const std::vector<double> &amplitudes, size_t window = 15) {
    if (amplitudes.size() <= window) return blocksCarrying(amplitudes);
    int fewest = int(window);
    for (size_t at = 0; at + window <= amplitudes.size(); ++at)
        fewest = std::min(fewest, blocksCarrying(amplitudes, at, at + window));
    return fewest;
}

// The median of the amplitudes of the blocks that carry the tone; 0 when none does.
inline double medianCarried(std::vector<double> amplitudes) {
    amplitudes.erase(std::remove_if(amplitudes.begin(), amplitudes.end(), [](double a) { return a <= ToneCarried; }),
                     amplitudes.end());
    if (amplitudes.empty()) return 0;
    std::nth_element(amplitudes.begin(), amplitudes.begin() + long(amplitudes.size() / 2), amplitudes.end());
    return amplitudes[amplitudes.size() / 2];
}

// What the user hears: the speaker of the test's sound server, recorded by parec from its monitor into a file.
class SpeakerRecording {
public:
    static constexpr int Rate = 8000;
    ~SpeakerRecording() { stop(); }
    bool start(const QString &file) {
        mFile = file;
        mProcess.setStandardOutputFile(file);
        mProcess.start(QStringLiteral("parec"),
                       {QStringLiteral("--device=speaker.monitor"), QStringLiteral("--raw"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
                        QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=40")});
        return mProcess.waitForStarted(5000);
    }
    void stop() {
        if (mProcess.state() == QProcess::NotRunning) return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(5000)) mProcess.kill();
        mProcess.waitForFinished(5000);
    }
    QVector<int16_t> heard(int *rate) const {
        *rate = Rate;
        QFile file(mFile);
        QVector<int16_t> samples;
        if (!file.open(QIODevice::ReadOnly)) return samples;
        const QByteArray bytes = file.readAll();
        samples.resize(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.constData(), size_t(samples.size()) * 2);
        return samples;
    }

private:
    QProcess mProcess;
    QString mFile;
};

} // namespace coretest
