#pragma once

#include "media/sound_stream.hh"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;

namespace talvio {

/// A sink (playback) or source (capture) of the PulseAudio sound server (which PipeWire desktops also serve).
struct PulseDevice {
    std::string name;
    std::string description;
    bool playback = false;
};

/// The server's sinks and sources, monitors of sinks left out; empty when no server answers within a second.
std::vector<PulseDevice> pulseDevices();

/// A stream to or from the sink or source of that name, 16-bit interleaved at the asked format; null with the
/// reason in error when there is no server or no such device.
std::unique_ptr<SoundStream> openPulseStream(const std::string &name, bool playback, int rate, int channels,
                                             bool blocking, std::string &error);

/// Tells when sinks or sources come or go (hot-plug): changed is called on the watcher's thread.
class PulseWatcher {
public:
    PulseWatcher() = default;
    ~PulseWatcher();
    PulseWatcher(const PulseWatcher &) = delete;
    PulseWatcher &operator=(const PulseWatcher &) = delete;

    /// false when no server answers.
    bool start(std::function<void()> changed);
    void stop();

private:
    pa_threaded_mainloop *mLoop = nullptr;
    pa_context *mContext = nullptr;
    std::function<void()> mChanged;
};

} // namespace talvio
