/*
 * Builds the list of sound devices a core offers and keeps the choices made from it. The list
 * comes from a built-in Null device, the sound server, ALSA and two configured sound files, and
 * stays until its listed flag is cleared. Core's getters and setters reach it through sound(),
 * which makes it again when needed, so no caller has to prepare it. Default devices are stored in
 * the configuration as identifiers, while the devices in use are held as objects. The sound
 * server's watcher only raises a flag; a poller run by mediaIterate then makes the new list.
 */
#include "talvio/audio_device.hh"
#include "core/core_private.hh"
#include "features/calls/call_private.hh"
#include "features/media/media_private.hh"
#include "media/pulse_audio.hh"
#include "talvio/config.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace talvio {

namespace {
constexpr const char *NullDriver = "Null";
constexpr const char *NullName = "Null";

// Capabilities are combined and tested as bit masks, which needs their integer values.
int bits(AudioDevice::Capabilities c) { return static_cast<int>(c); }

// Takes the place of ALSA's default handler, which prints errors to stderr.
void silentAlsaErrors(const char *, int, const char *, int, const char *, ...) {}

// Playback and capture devices that the sound system names (ALSA's device hints, which include the sound servers'
// devices when they are installed). Descriptions become device names; line breaks in them become ", ".
std::vector<std::shared_ptr<AudioDevice>> alsaDevices(const std::weak_ptr<Config> &config) {
    std::vector<std::shared_ptr<AudioDevice>> out;
    snd_lib_error_set_handler(silentAlsaErrors); // a machine without sound cards is not an error
    void **hints = nullptr;
    // Card -1 asks for the devices of all cards. On success hints is an array that ends with a
    // null pointer, which the loop below relies on.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) {
        log::message("Sound devices: the sound system lists no devices");
        return out;
    }
    for (void **h = hints; *h; ++h) {
        // ALSA allocates these strings and may return null for each; they are freed at the end of
        // every pass, also when the entry is skipped, and free accepts null.
        char *name = snd_device_name_get_hint(*h, "NAME");
        char *desc = snd_device_name_get_hint(*h, "DESC");
        char *ioid = snd_device_name_get_hint(*h, "IOID");
        const std::string n = name ? name : "";
        // The list made in sound() already begins with a Null device, so ALSA's null is skipped.
        if (!n.empty() && n != "null") {
            std::string label;
            // For the name front, a description of the two lines HDA Intel and Output gives the
            // device name "front (HDA Intel, Output)". Without a description the label equals the
            // name and is not repeated.
            for (const char c : std::string(desc ? desc : n))
                label += c == '\n' ? std::string(", ") : std::string(1, c);
            // The identifier must tell devices apart: the ALSA name goes first, the description after it.
            const std::string deviceName = label == n ? n : n + " (" + label + ")";
            // ALSA gives no IOID for a device that works in both directions, so a missing value
            // keeps both capabilities.
            int caps = bits(AudioDevice::Capabilities::CapabilityAll);
            if (ioid && std::string(ioid) == "Input") caps = bits(AudioDevice::Capabilities::CapabilityRecord);
            if (ioid && std::string(ioid) == "Output") caps = bits(AudioDevice::Capabilities::CapabilityPlay);
            // A name listed twice (once per direction) is one device with both capabilities.
            auto same = std::find_if(out.begin(), out.end(),
                                     [&](const auto &d) { return d->getDeviceName() == deviceName; });
            if (same != out.end()) {
                // An Input entry that follows an Output entry of the same name adds the old
                // device's capability to its own. The new object takes the old one's place, so the
                // order of the list stays.
                caps |= bits((*same)->getCapabilities());
                *same = std::make_shared<AudioDevice>("ALSA", deviceName, static_cast<AudioDevice::Capabilities>(caps),
                                                      AudioDevice::Type::Unknown, config);
            } else {
                out.push_back(std::make_shared<AudioDevice>("ALSA", deviceName,
                                                            static_cast<AudioDevice::Capabilities>(caps),
                                                            AudioDevice::Type::Unknown, config));
            }
        }
        free(name);
        free(desc);
        free(ioid);
    }
    snd_device_name_free_hint(hints);
    return out;
}
} // namespace

/// The core's sound device state: the listed devices and the devices chosen for calls.
struct SoundDevices {
    // False makes the next sound() call build devices again; input and output below are left as
    // they are.
    bool listed = false;
    /// The sound server's devices come and go (hot-plug): the list is made again during iterate.
    std::unique_ptr<PulseWatcher> watcher;
    // Raised by the watcher's callback and lowered by the poller. It is shared so that both can
    // hold it independently of this struct.
    std::shared_ptr<std::atomic<bool>> changed = std::make_shared<std::atomic<bool>>(false);
    // Once listed it begins with the Null device, so it is not empty.
    std::vector<std::shared_ptr<AudioDevice>> devices;
    // The devices chosen with Core's setters, null until one is chosen. They hold their own
    // references and so survive a new list.
    std::shared_ptr<AudioDevice> input;
    std::shared_ptr<AudioDevice> output;
};

AudioDevice::AudioDevice(std::string driverName, std::string deviceName, Capabilities capabilities, Type type,
                         std::weak_ptr<Config> config)
    : mDriverName(std::move(driverName)), mDeviceName(std::move(deviceName)), mCapabilities(capabilities), mType(type),
      mConfig(std::move(config)) {}

// Every bit asked for must be present: a play-only device fails a test for play and record
// together. A capability without bits would match any device, so it is refused first.
bool AudioDevice::hasCapability(Capabilities capability) const {
    return bits(capability) != 0 && (bits(mCapabilities) & bits(capability)) == bits(capability);
}

// The role is kept in the configuration as one identifier, not in the device, so giving it to
// another device takes it from this one. Once the Config is gone the answer is false.
bool AudioDevice::getUseForRinging() const {
    auto config = mConfig.lock();
    return config && config->getString("sound", "ringer_dev_id", "") == getId();
}

// Switching off removes the entry only if it names this device; otherwise switching off device B
// would also clear the choice of device A.
void AudioDevice::setUseForRinging(bool use) {
    auto config = mConfig.lock();
    if (!config) return;
    if (use)
        config->setString("sound", "ringer_dev_id", getId());
    else if (getUseForRinging())
        config->cleanEntry("sound", "ringer_dev_id");
}

namespace {

// Declared ahead because the poller below calls sound(), which itself calls watchSoundServer.
SoundDevices &sound(Core::Private &d);

// Devices that come or go on the sound server make the list again, with onAudioDevicesListUpdated, during iterate.
void watchSoundServer(Core::Private &d) {
    auto watcher = std::make_unique<PulseWatcher>();
    auto changed = d.sound->changed;
    auto wake = d.wakeup.waker();
    if (!watcher->start([changed, wake] {
            *changed = true;
            // Wakes the core so that the poller runs soon; the listing itself is left to iterate.
            wake();
        }))
        return;
    // Stored only once it has started: after a failure the field stays null and the next listing
    // tries again.
    d.sound->watcher = std::move(watcher);
    Core::Private *core = &d;
    auto &media = mediaRegistry(d);
    std::lock_guard lock(media.mutex);
    media.pollers.push_back([core, changed]() {
        // The exchange folds all changes since the last pass into one new list and one
        // notification. The lambda holds the core but not its sound state, hence the second test.
        if (changed->exchange(false) && core->sound) {
            core->sound->listed = false;
            sound(*core);
            log::message("Sound devices: the sound server's devices changed");
            core->notify([](CoreListener &l, const std::shared_ptr<Core> &c) { l.onAudioDevicesListUpdated(c); });
        }
        // Stays registered, since the one watcher serves every later change.
        return true;
    });
}

// Returns the sound state, making the list first when there is none or it is out of date. A new
// list clears the vector, so do not keep references into devices across a call that may list
// again.
SoundDevices &sound(Core::Private &d) {
    if (!d.sound) d.sound = std::make_shared<SoundDevices>();
    if (!d.sound->listed) {
        d.sound->devices.clear();
        // Null comes first and has every capability: defaultDevice falls back to the front of the
        // list.
        d.sound->devices.push_back(std::make_shared<AudioDevice>(
                NullDriver, NullName, AudioDevice::Capabilities::CapabilityAll, AudioDevice::Type::Unknown, d.config));
        // The sound server's sinks and sources first, then ALSA's devices (which reach the server too).
        const auto pulse = pulseDevices();
        for (const auto &device : pulse) {
            const std::string name =
                    device.description == device.name ? device.name : device.name + " (" + device.description + ")";
            const auto caps = device.playback ? AudioDevice::Capabilities::CapabilityPlay
                                              : AudioDevice::Capabilities::CapabilityRecord;
            d.sound->devices.push_back(
                    std::make_shared<AudioDevice>("PulseAudio", name, caps, AudioDevice::Type::Unknown, d.config));
        }
        // Later listings find the watcher set, so its poller is not registered twice.
        if (!pulse.empty() && !d.sound->watcher) watchSoundServer(d);
        for (auto &device : alsaDevices(d.config))
            d.sound->devices.push_back(device);
        // Sound files standing for devices (tests, machines without sound hardware): "[sound] file_capture_device"
        // is read as a microphone (over and over), "[sound] file_playback_device" receives what is played (WAV).
        const std::string captureFile = d.config->getString("sound", "file_capture_device", "");
        const std::string playbackFile = d.config->getString("sound", "file_playback_device", "");
        if (!captureFile.empty())
            d.sound->devices.push_back(std::make_shared<AudioDevice>("File", captureFile,
                                                                     AudioDevice::Capabilities::CapabilityRecord,
                                                                     AudioDevice::Type::Microphone, d.config));
        // If both keys give the same path, only the capture device is listed.
        if (!playbackFile.empty() && playbackFile != captureFile)
            d.sound->devices.push_back(std::make_shared<AudioDevice>("File", playbackFile,
                                                                     AudioDevice::Capabilities::CapabilityPlay,
                                                                     AudioDevice::Type::Speaker, d.config));
        d.sound->listed = true;
        log::message("Sound devices: " + std::to_string(d.sound->devices.size()) + " listed");
    }
    return *d.sound;
}

// An identifier found without the wanted capability counts as not found, and the first match in
// list order wins.
std::shared_ptr<AudioDevice> findDevice(Core::Private &d, const std::string &id, AudioDevice::Capabilities cap) {
    for (const auto &device : sound(d).devices)
        if (device->getId() == id && device->hasCapability(cap)) return device;
    return nullptr;
}

// The configured device when it is still there; otherwise the sound system's default device; otherwise Null.
std::shared_ptr<AudioDevice> defaultDevice(Core::Private &d, const char *key, AudioDevice::Capabilities cap) {
    if (auto configured = findDevice(d, d.config->getString("sound", key, ""), cap)) return configured;
    // The name is matched by its beginning because the description follows it: "default
    // (Playback)" matches, "front (default card)" does not.
    for (const auto &device : sound(d).devices)
        if (device->getDriverName() == "ALSA" && device->hasCapability(cap) &&
            device->getDeviceName().rfind("default", 0) == 0)
            return device;
    return sound(d).devices.front();
}

// A device given by a caller, matched by identifier against the current list.
std::shared_ptr<AudioDevice> listed(Core::Private &d, const std::shared_ptr<AudioDevice> &device,
                                    AudioDevice::Capabilities cap, const char *what) {
    // No device given is a silent refusal; an unknown one is logged.
    if (!device) return nullptr;
    auto found = findDevice(d, device->getId(), cap);
    if (!found)
        log::warning(std::string("Sound devices: ") + what + " " + device->getId() + " refused, no such device");
    // This is the object of the current list, not the caller's, which may come from an earlier
    // one.
    return found;
}

} // namespace

std::list<std::shared_ptr<AudioDevice>> Core::getExtendedAudioDevices() const {
    const auto &devices = sound(*d).devices;
    return {devices.begin(), devices.end()};
}

// Of the entries that share a name the first is kept, so the order of sound() decides: a
// PulseAudio device goes before an ALSA one.
std::list<std::shared_ptr<AudioDevice>> Core::getAudioDevices() const {
    std::list<std::shared_ptr<AudioDevice>> out;
    for (const auto &device : sound(*d).devices) {
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const auto &o) { return o->getDeviceName() == device->getDeviceName(); });
        if (!seen) out.push_back(device);
    }
    return out;
}

// Listeners are told after each reload, even when the new list equals the old one.
void Core::reloadSoundDevices() {
    sound(*d).listed = false;
    sound(*d);
    d->notify([](CoreListener &l, const std::shared_ptr<Core> &core) { l.onAudioDevicesListUpdated(core); });
}

std::shared_ptr<AudioDevice> Core::getDefaultInputAudioDevice() const {
    return defaultDevice(*d, "capture_dev_id", AudioDevice::Capabilities::CapabilityRecord);
}

std::shared_ptr<AudioDevice> Core::getDefaultOutputAudioDevice() const {
    return defaultDevice(*d, "playback_dev_id", AudioDevice::Capabilities::CapabilityPlay);
}

// Only the identifier is stored, and each get looks it up again. A default that is unplugged is
// therefore replaced for the time being and returns by itself once it is listed again.
void Core::setDefaultInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    if (auto found = listed(*d, device, AudioDevice::Capabilities::CapabilityRecord, "default input"))
        d->config->setString("sound", "capture_dev_id", found->getId());
}

void Core::setDefaultOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    if (auto found = listed(*d, device, AudioDevice::Capabilities::CapabilityPlay, "default output"))
        d->config->setString("sound", "playback_dev_id", found->getId());
}

// Null as long as none was chosen; currentCaptureCard then takes the default device.
std::shared_ptr<AudioDevice> Core::getInputAudioDevice() const { return sound(*d).input; }
std::shared_ptr<AudioDevice> Core::getOutputAudioDevice() const { return sound(*d).output; }

// A null device, one not listed for recording and the one already in use change nothing. The new
// choice is stored before callsAudioDevicesChanged, so that the calls can find it there.
void Core::setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    auto found = listed(*d, device, AudioDevice::Capabilities::CapabilityRecord, "input");
    if (!found || found == sound(*d).input) return;
    sound(*d).input = found;
    callsAudioDevicesChanged(*d);
    d->notify([found](CoreListener &l, const std::shared_ptr<Core> &core) { l.onAudioDeviceChanged(core, found); });
}

// Keeps the same order as the input: check, store, tell the calls, then the listeners.
void Core::setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    auto found = listed(*d, device, AudioDevice::Capabilities::CapabilityPlay, "output");
    if (!found || found == sound(*d).output) return;
    sound(*d).output = found;
    callsAudioDevicesChanged(*d);
    d->notify([found](CoreListener &l, const std::shared_ptr<Core> &core) { l.onAudioDeviceChanged(core, found); });
}

// The path is stored without a check that the file exists.
void Core::setRing(const std::string &path) { d->config->setString("sound", "local_ring", path); }
std::string Core::getRing() const {
    // Unset, the ring tone is the one shipped in the ring folder of the factory's resources (none without them).
    const std::string resources = Factory::get()->getTopResourcesDir();
    return d->config->getString("sound", "local_ring",
                                resources.empty() ? std::string()
                                                  : Factory::get()->getRingResourcesDir() + "/classic.wav");
}

} // namespace talvio
