#pragma once

// AudioDevice: how it behaves.
//
// **Built:** `Core::getAudioDevices`/`getExtendedAudioDevices`: the "Null" device (id "Null: Null", capture and
// playback) always first, then the PulseAudio server's sinks and sources ("PulseAudio: <name> (<description>)",
// monitors of sinks left out; PipeWire desktops serve them too), then the sound system's PCM devices (ALSA device
// hints, which include the sound servers' devices); ids "<driver>: <device name>"; `hasCapability` (1 record, 2 play);
// default input/output kept in `[sound] capture_dev_id`/`playback_dev_id` (a vanished device falls back to the system
// default, then Null); `setInputAudioDevice`/`setOutputAudioDevice` (devices of calls, `onAudioDeviceChanged`);
// `setUseForRinging` kept in `[sound] ringer_dev_id`; `reloadSoundDevices` (`onAudioDevicesListUpdated`); hot-plug:
// while a PulseAudio server answers, sinks and sources that come or go make the list again during iterate, with
// `onAudioDevicesListUpdated`; ring tone path; sound through every listed device (see the media engine)
//
// **Not there yet:** hot-plug of ALSA devices without a sound server

#include "talvio/types.hh"

#include <memory>
#include <string>

namespace talvio {

/// A sound card (or one direction of it) as the core lists it. The "Null" device, which reads silence and discards
/// what it plays, is always listed, so a machine without sound hardware still has a device to select.
/// Identifiers are "<driver>: <device name>", stable from one run to the next.
class AudioDevice {
public:
    /// What the device can do; values are bits.
    enum class Capabilities { CapabilityRecord = 1, CapabilityPlay = 2, CapabilityAll = 3 };
    /// Kind of device, as far as the driver tells.
    enum class Type {
        Unknown = 0,
        Microphone = 1,
        Earpiece = 2,
        Speaker = 3,
        Bluetooth = 4,
        Telephony = 6,
        Headset = 9
    };

    AudioDevice(std::string driverName, std::string deviceName, Capabilities capabilities, Type type,
                std::weak_ptr<Config> config);

    /// "<driver>: <device name>".
    std::string getId() const { return mDriverName + ": " + mDeviceName; }
    std::string getDeviceName() const { return mDeviceName; }
    std::string getDriverName() const { return mDriverName; }
    Capabilities getCapabilities() const { return mCapabilities; }
    /// True when the device has every bit of the capability asked.
    bool hasCapability(Capabilities capability) const;
    Type getType() const { return mType; }
    /// Whether incoming calls ring on this device ("sound"/"ringer_dev_id" of the configuration).
    bool getUseForRinging() const;
    /// Marks the device as the ringing device (true) or unmarks it when it is the marked one (false).
    void setUseForRinging(bool use);

private:
    std::string mDriverName;
    std::string mDeviceName;
    Capabilities mCapabilities;
    Type mType;
    std::weak_ptr<Config> mConfig;
};

} // namespace talvio
