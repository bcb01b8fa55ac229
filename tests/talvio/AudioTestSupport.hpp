#pragma once
// Sound for the media tests: tone files to send, and what a received file holds (its dominant frequency and level).

#include "media/audio_file.hh"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace talvio_test {

/// Writes a 16-bit WAV file with a sine of the frequency and peak amplitude (0..1) on every channel.
inline bool writeTone(const QString &path, int rate, double frequency, double amplitude, double seconds,
                      int channels = 1) {
    talvio::SoundFileWriter writer;
    if (!writer.open(path.toStdString(), talvio::SoundFileWriter::Format::Wav, rate, channels)) return false;
    const size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(32767.0 * amplitude *
                                          std::sin(2 * M_PI * frequency * static_cast<double>(i / channels) / rate));
    const bool ok = writer.write(samples.data(), static_cast<long>(frames));
    writer.close();
    return ok;
}

/// A voice-like sound (48 kHz unless another rate is given): syllables of 120 to 320 ms between pauses of 40 to 250 ms,
/// each a pulse train at 90 to 220 Hz (gliding, with a little jitter) through two resonances (the formants) that move
/// from syllable to syllable, about -20 dBFS.
inline std::vector<int16_t> voiceLike(size_t samples, unsigned seed, int rate = 48000) {
    const double Rate = rate;
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    std::vector<double> out;
    double phase = 0;
    while (out.size() < samples) {
        const size_t length = static_cast<size_t>(uniform(0.12, 0.32) * Rate);
        const double f0From = uniform(90, 220), f0To = uniform(90, 220), level = uniform(0.5, 1.0);
        struct Resonance {
            double a1, a2, y1 = 0, y2 = 0;
        } formants[2];
        const double centres[2] = {uniform(300, 850), uniform(900, 2500)};
        for (int k = 0; k < 2; ++k) {
            const double r = std::exp(-M_PI * 100 / Rate);
            formants[k].a1 = 2 * r * std::cos(2 * M_PI * centres[k] / Rate);
            formants[k].a2 = -r * r;
        }
        for (size_t i = 0; i < length; ++i) {
            const double f0 = (f0From + (f0To - f0From) * static_cast<double>(i) / static_cast<double>(length)) *
                              (1 + 0.01 * uniform(-1, 1));
            phase += f0 / Rate;
            const double pulse = phase >= 1 ? 1.0 : 0.0;
            phase -= std::floor(phase);
            double sum = 0;
            for (auto &f : formants) {
                const double y = pulse + f.a1 * f.y1 + f.a2 * f.y2;
                f.y2 = f.y1;
                f.y1 = y;
                sum += y;
            }
            const double edge =
                    std::min(1.0, std::min(static_cast<double>(i), static_cast<double>(length - i)) / (0.02 * Rate));
            out.push_back(sum * level * edge);
        }
        out.resize(out.size() + static_cast<size_t>(uniform(0.04, 0.25) * Rate), 0.0);
    }
    out.resize(samples);
    double squares = 0;
    for (double v : out)
        squares += v * v;
    const double scale = 0.1 * 32767 / std::sqrt(squares / static_cast<double>(samples));
    std::vector<int16_t> voice(samples);
    for (size_t i = 0; i < samples; ++i)
        voice[i] = static_cast<int16_t>(std::lround(std::clamp(out[i] * scale, -32767.0, 32767.0)));
    return voice;
}

/// The bytes of sound in a WAV file once its writer has closed it; -1 before, and for what is no WAV file. A writer
/// gives the header its sizes only as it closes the file: while it writes, the data's size stays 0.
inline qint64 closedWavDataBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray header = file.read(44);
    if (header.size() < 44 || !header.startsWith("RIFF") || header.mid(8, 8) != "WAVEfmt " ||
        header.mid(36, 4) != "data")
        return -1;
    auto le32 = [&header](int at) {
        qint64 value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<quint8>(header[at + i]);
        return value;
    };
    const qint64 data = le32(40);
    return data > 0 && le32(4) == data + 36 && file.size() == data + 44 ? data : -1;
}

/// Power of one frequency in a block of samples (Goertzel).
inline double powerAt(const int16_t *samples, size_t count, int rate, double frequency) {
    const double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s0 = samples[i] / 32768.0 + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

/// The strongest frequency (25 Hz steps from 100 to 3900 Hz) of the block.
inline double dominantFrequency(const int16_t *samples, size_t count, int rate) {
    double best = 0, bestPower = -1;
    for (double f = 100; f <= 3900; f += 25) {
        const double p = powerAt(samples, count, rate, f);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

/// The largest difference between two samples in a row: a cut or a join that leaves a step shows here (a click).
inline int largestStep(const int16_t *samples, size_t count) {
    int most = 0;
    for (size_t i = 1; i < count; ++i)
        most = std::max(most, std::abs(samples[i] - samples[i - 1]));
    return most;
}

/// Level in dBFS (RMS, a full-scale square wave is 0 dB) of a block; -120 for silence.
inline double levelOf(const int16_t *samples, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
    const double rms = count ? std::sqrt(sum / count) : 0;
    return rms < 1e-6 ? -120.0 : 20 * std::log10(rms);
}

/// What a received file holds: per 100 ms block, its dominant frequency and level.
struct Analysis {
    int rate = 0;
    std::vector<double> frequency;
    std::vector<double> level;
    /// Blocks (from the first index) whose frequency is within 30 Hz of f and level above -40 dBFS.
    int blocksWithTone(double f, size_t from = 0, size_t to = SIZE_MAX) const {
        int n = 0;
        for (size_t i = from; i < std::min(to, level.size()); ++i)
            if (level[i] > -40 && std::abs(frequency[i] - f) <= 30) ++n;
        return n;
    }
    double medianLevelOfTone(double f) const {
        std::vector<double> levels;
        for (size_t i = 0; i < level.size(); ++i)
            if (level[i] > -40 && std::abs(frequency[i] - f) <= 30) levels.push_back(level[i]);
        if (levels.empty()) return -120;
        std::sort(levels.begin(), levels.end());
        return levels[levels.size() / 2];
    }
};

inline Analysis analyse(const QString &path) {
    Analysis out;
    talvio::PcmData data;
    std::string error;
    if (!talvio::readSoundFile(path.toStdString(), data, error)) return out;
    if (data.channels > 1) { // the first channel
        std::vector<int16_t> first;
        for (size_t i = 0; i < data.samples.size(); i += static_cast<size_t>(data.channels))
            first.push_back(data.samples[i]);
        data.samples = std::move(first);
        data.channels = 1;
    }
    out.rate = data.rate;
    const size_t block = static_cast<size_t>(data.rate / 10);
    for (size_t at = 0; at + block <= data.samples.size(); at += block) {
        out.frequency.push_back(dominantFrequency(data.samples.data() + at, block, data.rate));
        out.level.push_back(levelOf(data.samples.data() + at, block));
    }
    return out;
}

} // namespace talvio_test
