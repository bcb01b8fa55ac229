#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace talvio {

/// Interleaved signed 16-bit sound in memory.
struct PcmData {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // frames * channels
    long frames() const { return channels > 0 ? static_cast<long>(samples.size()) / channels : 0; }
};

/// Reads a sound file made of 16-bit PCM: RIFF/WAVE (format 1, or the extensible format with PCM inside) or the
/// Matroska audio files the recorder writes (codec A_PCM/INT/LIT). Anything else, a damaged file, a rate outside
/// 1000..192000 Hz, more than 8 channels or more than maxBytes of sound is refused: false with the reason in error.
bool readSoundFile(const std::string &path, PcmData &out, std::string &error, size_t maxBytes = 256u << 20);
/// Duration in milliseconds of a number of frames.
inline int64_t framesToMs(int64_t frames, int rate) { return rate > 0 ? frames * 1000 / rate : 0; }

/// Writes 16-bit PCM to a file as it comes: a WAV file (header completed by close) or a Matroska audio file
/// (A_PCM/INT/LIT, one cluster per second, the duration completed by close).
class SoundFileWriter {
public:
    enum class Format { Wav, Matroska };
    SoundFileWriter() = default;
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter &) = delete;
    SoundFileWriter &operator=(const SoundFileWriter &) = delete;

    /// Creates (or truncates) the file. False when it cannot be written.
    bool open(const std::string &path, Format format, int rate, int channels);
    bool isOpen() const { return mFile != nullptr; }
    /// Appends interleaved frames. False on a write error.
    bool write(const int16_t *samples, long frames);
    /// Completes the headers and closes the file.
    void close();
    int64_t framesWritten() const { return mFrames; }
    int rate() const { return mRate; }
    int channels() const { return mChannels; }

private:
    bool flushCluster();

    FILE *mFile = nullptr;
    Format mFormat = Format::Wav;
    int mRate = 0;
    int mChannels = 0;
    int64_t mFrames = 0;
    // Matroska: where the duration and the segment size are patched, the cluster being gathered.
    long mDurationOffset = 0;
    long mSegmentSizeOffset = 0;
    long mSegmentDataStart = 0;
    int64_t mClusterStartFrame = 0;
    std::vector<int16_t> mCluster;
};

} // namespace talvio
