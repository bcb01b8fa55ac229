#pragma once

// Recorder, RecorderParams, MediaFileFormat: how it behaves.
//
// **Built:** `Core::createRecorderParams`, `Core::createRecorder` (the parameters' capture device, else the current
// input device, else the default one; null for an unlisted device); records 16-bit PCM (16 kHz mono, or a file device's
// own format) on a thread of its own into WAV (`Wav`) or Matroska audio (`Mkv`, codec A_PCM/INT/LIT, one cluster per
// second; `Unknown`: by the suffix), headers completed at `close`; `open` finishes a recording in progress first;
// states Closed/Paused/Running; duration in ms; `getCaptureVolume`: level of the last 20 ms block in dBFS (-120 for
// silence or when not running)
//
// **Not there yet:** video (`setVideoCodec` with a codec is logged and ignored), compressed codecs

#include <memory>
#include <string>

namespace talvio {

class AudioDevice;

/// Container of a recording. Unknown: chosen by the file's suffix (".wav" WAV, otherwise Matroska).
enum class MediaFileFormat { Unknown = 0, Wav = 1, Mkv = 2 };

/// What a Recorder records (Core::createRecorderParams).
class RecorderParams {
public:
    virtual ~RecorderParams() = default;
    virtual void setFileFormat(MediaFileFormat format) = 0;
    virtual MediaFileFormat getFileFormat() const = 0;
    /// Video is not recorded: only the empty codec (sound only) is accepted; others are logged and ignored.
    virtual void setVideoCodec(const std::string &codec) = 0;
    virtual std::string getVideoCodec() const = 0;
    /// Capture device; null: the core's input device (else its default input device) when the recorder is made.
    virtual void setAudioDevice(const std::shared_ptr<const AudioDevice> &device) = 0;
    virtual std::shared_ptr<const AudioDevice> getAudioDevice() const = 0;
    virtual std::shared_ptr<RecorderParams> clone() const = 0;
};

/// Records the capture device into a file as 16-bit PCM (WAV or Matroska audio). Capture runs on a thread of its
/// own while the recorder runs. Durations are milliseconds.
class Recorder {
public:
    enum class State { Closed = 0, Paused = 1, Running = 2 };

    virtual ~Recorder() = default;
    /// Creates the file (replacing one of that name) and leaves the recorder Paused. 0, or -1 when the file cannot
    /// be written (logged). A recording in progress is finished first.
    virtual int open(const std::string &file) = 0;
    /// Starts or resumes capturing. 0, or -1 when no file is open or the capture device cannot be opened (logged).
    virtual int start() = 0;
    /// Stops capturing; the file stays open. 0, or -1 when no file is open.
    virtual int pause() = 0;
    /// Finishes the file (headers completed) and closes it.
    virtual void close() = 0;
    virtual State getState() const = 0;
    /// The file being written or last written; empty before the first open.
    virtual std::string getFile() const = 0;
    /// Length of what is recorded.
    virtual int getDuration() const = 0;
    /// Level of the last captured block in dBFS (-120 for silence or when nothing runs).
    virtual float getCaptureVolume() const = 0;
    virtual std::shared_ptr<const RecorderParams> getParams() const = 0;
};

} // namespace talvio
