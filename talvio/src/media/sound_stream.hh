#pragma once

// Sound devices backed by files: how it behaves.
//
// **Built:** `[sound] file_capture_device=<path>` lists `File: <path>` as a capture device that reads the sound file
// over and over at real time; `[sound] file_playback_device=<path>` lists `File: <path>` as a playback device that
// writes what it plays to a WAV file (an existing file that is not a WAV file is never replaced: the device does not
// open); ALSA devices are opened by their PCM name (the text before " (") at 16-bit interleaved, PulseAudio devices by
// their sink or source name (`media/pulse_audio.cc`, a stream on a threaded main loop of its own), the Null device
// moves sound at real time
//
// **Not there yet:** —

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace talvio {

/// One direction of a sound device, opened by the identifier the core lists ("<driver>: <device name>"):
/// - "ALSA: <pcm name>[ (<description>)]": the sound system's device, 16-bit interleaved at the asked format (the
///   sound system converts when the device cannot);
/// - "PulseAudio: <sink or source name>[ (<description>)]": the sound server's device (pulse_audio.cc);
/// - "Null: Null": capture gives silence, playback discards; both at real time;
/// - "File: <path>": capture reads the sound file (at its own rate and channel count) over and over; playback
///   writes a WAV file at the asked format; both at real time.
/// Blocking streams wait until every frame asked is read or written; the others move only what is due.
class SoundStream {
public:
    enum class Direction { Capture, Playback };

    /// Null with the reason in error when the device cannot be opened.
    static std::unique_ptr<SoundStream> open(const std::string &cardId, Direction direction, int rate, int channels,
                                             bool blocking, std::string &error);
    virtual ~SoundStream() = default;

    int rate() const { return mRate; }
    int channels() const { return mChannels; }
    /// Frames read (capture), or -1 when the device failed.
    virtual long read(int16_t *samples, long frames) = 0;
    /// Frames written (playback), or -1 when the device failed.
    virtual long write(const int16_t *samples, long frames) = 0;
    /// The silence the device played of its own before what the last write gave it (playback): a call's loudspeaker
    /// that ran dry plays on with silence, and what it plays is what an echo canceller sets the echo against. Less
    /// than none where silence told before played shorter than told: what the last write gave sounds that much earlier.
    virtual long silenceBeforeWrite() const { return 0; }
    /// How many times the device ran dry and started again (playback): the silence it then played is told only as
    /// closely as the device tells when it stood, some samples off what it played.
    virtual long underruns() const { return 0; }

protected:
    int mRate = 0;
    int mChannels = 0;
};

/// A device opened for a call's sound (or a conference's): a sound system's device (ALSA, PulseAudio) at 48 kHz
/// whatever the rate asked, the caller resampling (the sound server's own conversion of a narrowband stream cut its
/// high tones by up to 3 dB and blurred speech), else, or when the device refuses 48 kHz, at the rate asked. Mono.
/// Null (error set) when the device cannot be opened.
std::unique_ptr<SoundStream> openForCall(const std::string &cardId, SoundStream::Direction direction, int rate,
                                         std::string &error);

/// The driver part of a device identifier ("ALSA" for "ALSA: default").
std::string soundCardDriver(const std::string &cardId);
/// The device part ("default" for "ALSA: default").
std::string soundCardName(const std::string &cardId);

/// Whether what the playback device plays may come back into the capture device: both are the sound system's (a
/// loudspeaker and a microphone), not files, the Null device or a conference's.
bool echoMayComeBack(const std::string &captureCard, const std::string &playbackCard);

/// Level of a block of samples in dBFS (root mean square; a full-scale square wave is 0 dB); -120 for silence.
float levelDb(const int16_t *samples, long count);
constexpr float SilenceDb = -120.0f;

} // namespace talvio
