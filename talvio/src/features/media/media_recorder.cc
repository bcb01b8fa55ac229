/*
 * Records a capture device into a WAV or Matroska file. FileRecorder fixes the file's format in
 * open, and start passes a stream to a thread that reads blocks, measures their level and writes
 * them. The mutex serializes open, start, pause and close; the thread does not take it and shares
 * atomics and the writer with them, so the writer is closed only after the thread is joined.
 * Core::createRecorder picks the device from the parameters or from the core's current one.
 */
#include "features/media/media_private.hh"
#include "media/audio_file.hh"
#include "media/sound_stream.hh"
#include "talvio/audio_device.hh"
#include "talvio/logging.hh"
#include "talvio/recorder.hh"

#include <atomic>
#include <thread>

namespace talvio {

namespace {

// Format recorded from a device: a file device records at the file's own format, the others at 16 kHz mono.
constexpr int RecordRate = 16000;
constexpr int RecordChannels = 1;

class RecorderParamsImpl : public RecorderParams {
public:
    void setFileFormat(MediaFileFormat format) override { mFormat = format; }
    MediaFileFormat getFileFormat() const override { return mFormat; }
    void setVideoCodec(const std::string &codec) override {
        if (!codec.empty()) log::warning("Recorder: video is not recorded; codec " + codec + " ignored");
    }
    std::string getVideoCodec() const override { return {}; }
    void setAudioDevice(const std::shared_ptr<const AudioDevice> &device) override { mDevice = device; }
    std::shared_ptr<const AudioDevice> getAudioDevice() const override { return mDevice; }
    // Copies the settings, but both copies refer to the same device object.
    std::shared_ptr<RecorderParams> clone() const override { return std::make_shared<RecorderParamsImpl>(*this); }

private:
    MediaFileFormat mFormat = MediaFileFormat::Unknown;
    std::shared_ptr<const AudioDevice> mDevice;
};

class FileRecorder : public Recorder {
public:
    FileRecorder(std::string card, std::shared_ptr<const RecorderParams> params)
        : mCard(std::move(card)), mParams(std::move(params)) {}
    ~FileRecorder() override { close(); }

    int open(const std::string &file) override {
        // Ends any earlier recording first, so a failure below leaves the recorder Closed.
        close();
        int rate = RecordRate, channels = RecordChannels;
        if (soundCardDriver(mCard) == "File") {
            // The whole file is read just to learn its rate and channels, which the recording then
            // takes over.
            PcmData data;
            std::string error;
            if (!readSoundFile(soundCardName(mCard), data, error)) {
                log::warning("Recorder: the capture file of " + mCard + " cannot be read: " + error);
                return -1;
            }
            rate = data.rate;
            channels = data.channels;
        }
        MediaFileFormat format = mParams ? mParams->getFileFormat() : MediaFileFormat::Unknown;
        // Without a format in the parameters the file name decides: "call.wav" and "call.WAV"
        // become WAV, "call.mkv", "call.Wav" and names without an extension Matroska. The size
        // test keeps the subtraction from wrapping on names under four characters.
        if (format == MediaFileFormat::Unknown) {
            const bool wav = file.size() >= 4 && (file.compare(file.size() - 4, 4, ".wav") == 0 ||
                                                  file.compare(file.size() - 4, 4, ".WAV") == 0);
            format = wav ? MediaFileFormat::Wav : MediaFileFormat::Mkv;
        }
        std::lock_guard lock(mMutex);
        if (!mWriter.open(file,
                          format == MediaFileFormat::Wav ? SoundFileWriter::Format::Wav
                                                         : SoundFileWriter::Format::Matroska,
                          rate, channels)) {
            log::warning("Recorder: cannot write " + file);
            return -1;
        }
        mFile = file;
        mFrames = 0;
        mState = State::Paused;
        return 0;
    }

    int start() override {
        std::lock_guard lock(mMutex);
        if (mState == State::Closed) {
            log::warning("Recorder: start without an open file");
            return -1;
        }
        if (mState == State::Running) return 0;
        std::string error;
        auto stream = SoundStream::open(mCard, SoundStream::Direction::Capture, mWriter.rate(), mWriter.channels(),
                                        true, error);
        if (!stream) {
            log::warning("Recorder: cannot capture from " + mCard + ": " + error);
            return -1;
        }
        // The file's rate and channels were fixed in open, so a stream with others is refused: its
        // samples would be stored under the wrong format.
        if (stream->rate() != mWriter.rate() || stream->channels() != mWriter.channels()) {
            log::warning("Recorder: the capture device " + mCard + " changed its format");
            return -1;
        }
        mStop = false;
        mState = State::Running;
        // The Paused state is reached only through open and pause, which both join the earlier
        // thread, so no joinable thread is overwritten here.
        mThread = std::thread(&FileRecorder::run, this, std::move(stream));
        return 0;
    }

    int pause() override {
        std::lock_guard lock(mMutex);
        if (mState == State::Closed) return -1;
        // The writer stays open and mFrames keeps its count, so the next start appends to the same
        // file.
        stopThread();
        mState = State::Paused;
        return 0;
    }

    void close() override {
        std::lock_guard lock(mMutex);
        // The thread writes through mWriter without a lock and must have ended before the writer
        // is closed.
        stopThread();
        mWriter.close();
        mState = State::Closed;
    }

    State getState() const override { return mState; }
    std::string getFile() const override {
        std::lock_guard lock(mMutex);
        return mFile;
    }
    // Reads the atomic count without the lock, so it also follows a running recording: 8000 frames
    // at 16000 Hz are 500 ms.
    int getDuration() const override { return static_cast<int>(framesToMs(mFrames, mWriter.rate())); }
    // Outside a recording the level is silence, whatever was measured last.
    float getCaptureVolume() const override { return mState == State::Running ? mLevel.load() : SilenceDb; }
    std::shared_ptr<const RecorderParams> getParams() const override { return mParams; }

private:
    // Caller holds mMutex; the capture thread never takes it.
    void stopThread() {
        // The join happens with the mutex held, so taking mMutex anywhere in run would deadlock
        // here. The flag is lowered again for the next start.
        mStop = true;
        if (mThread.joinable()) mThread.join();
        mStop = false;
        mLevel = SilenceDb;
    }

    void run(std::unique_ptr<SoundStream> stream) {
        // At 16000 Hz this is 320 frames; the buffer holds that many for each channel.
        const long chunk = std::max(1, stream->rate() / 50); // 20 ms
        std::vector<int16_t> block(static_cast<size_t>(chunk * stream->channels()));
        while (!mStop) {
            const long got = stream->read(block.data(), chunk);
            if (got < 0) {
                log::warning("Recorder: the capture device " + mCard + " failed");
                break;
            }
            // Nothing was captured this time: go back and look at mStop again.
            if (got == 0) continue;
            // read counts frames and the level is taken over samples, hence the factor: 320 stereo
            // frames are 640 samples.
            mLevel = levelDb(block.data(), got * stream->channels());
            if (!mWriter.write(block.data(), got)) {
                log::warning("Recorder: cannot write " + mFile);
                break;
            }
            // Counted after the write has succeeded, so the duration covers only what the writer
            // accepted.
            mFrames += got;
        }
    }

    const std::string mCard;
    const std::shared_ptr<const RecorderParams> mParams;
    mutable std::mutex mMutex;
    SoundFileWriter mWriter;
    std::string mFile;
    std::atomic<int64_t> mFrames{0};
    std::atomic<float> mLevel{SilenceDb};
    // Atomic so that getState and getCaptureVolume can read it without waiting for a pause or
    // close that is joining the thread.
    std::atomic<State> mState{State::Closed};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace

// Uses the parameters as given, without a copy, and does not look the card up in the core's list.
std::shared_ptr<Recorder> createCardRecorder(const std::string &card, std::shared_ptr<const RecorderParams> params) {
    return std::make_shared<FileRecorder>(card, std::move(params));
}

std::shared_ptr<RecorderParams> Core::createRecorderParams() const { return std::make_shared<RecorderParamsImpl>(); }

std::shared_ptr<Recorder> Core::createRecorder(const std::shared_ptr<const RecorderParams> &params) {
    std::string card;
    if (params && params->getAudioDevice()) {
        const std::string wanted = params->getAudioDevice()->getId();
        for (const auto &device : getExtendedAudioDevices())
            if (device->getId() == wanted && device->hasCapability(AudioDevice::Capabilities::CapabilityRecord))
                card = wanted;
        // A device asked for by the caller is not replaced by another one: the result is null,
        // where createLocalPlayer would take the current device.
        if (card.empty()) {
            log::warning("Recorder: no capture device " + wanted);
            return nullptr;
        }
    } else {
        // Reached without parameters, or with parameters that name no device.
        card = currentCaptureCard(*this);
    }
    // The recorder gets its own copy, so later changes to the caller's parameters do not reach it.
    return std::make_shared<FileRecorder>(card, params ? params->clone() : createRecorderParams());
}

} // namespace talvio
