// Settings of media, conferences and received files that live in the configuration, and the media operations whose
// work comes with sound devices in calls (they keep what they are given, or report that they cannot be done).

#include "core/core_private.hh"
#include "features/calls/call_private.hh"
#include "features/media/media_private.hh"
#include "media/audio_session.hh"
#include "media/echo_calibrator.hh"
#include "talvio/call.hh"
#include "talvio/conference.hh"
#include "talvio/config.hh"
#include "talvio/content.hh"
#include "talvio/core.hh"
#include "talvio/core_listener.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"

namespace talvio {

// The switch is stored as 0 or 1, and the getter counts every non-zero value as on. A missing key
// reads as 1, so echo cancellation is on until it is switched off.
void Core::enableEchoCancellation(bool enable) { d->config->setInt("sound", "echocancellation", enable ? 1 : 0); }
bool Core::echoCancellationEnabled() const { return d->config->getInt("sound", "echocancellation", 1) != 0; }
// -1 means that no delay is stored: startEchoCancellerCalibration writes ec_delay only when a run
// ends in Done.
int Core::getEchoCancellationCalibration() const { return d->config->getInt("sound", "ec_delay", -1); }

// Returns 0 once the measurement runs and -1 when it could not start. Listeners are told in both
// cases, so the return value says nothing of the measurement's outcome.
int Core::startEchoCancellerCalibration() {
    // Shared, because the poller below keeps a copy: the calibrator must outlive this call for as
    // long as it is polled.
    auto calibrator = std::make_shared<EchoCalibrator>();
    const std::string playback = currentPlaybackCard(*this), capture = currentCaptureCard(*this);
    if (!calibrator->start(playback, capture, d->wakeup.waker())) {
        log::warning("Core: echo canceller calibration: " + playback + " or " + capture + " cannot be opened");
        d->notify([](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onEcCalibrationResult(core, EcCalibratorStatus::Failed, -1);
        });
        return -1;
    }
    // InProgress is notified before the poller is registered, so the final status cannot be
    // notified ahead of it.
    d->notify([](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onEcCalibrationResult(core, EcCalibratorStatus::InProgress, -1);
    });
    // The result is reported during iterate once the calibrator's thread is done. The outcome of the last calibration
    // that measured is kept: a delay found in ec_delay, none heard as ec_no_echo (ec_delay, which the canceller reads,
    // keeps the delay found before, if any); a failure measured nothing and changes neither.
    Core::Private *core = d.get();
    auto &media = mediaRegistry(*d);
    std::lock_guard lock(media.mutex);
    // The raw core pointer keeps nothing alive: the poller must not run once the Private is gone.
    media.pollers.push_back([core, calibrator]() {
        const auto result = calibrator->result();
        // True while the measurement runs, to be polled again; the false at the end makes the
        // result reported once.
        if (result == EchoCalibrator::Result::Running) return true;
        const int delay = calibrator->delayMs();
        const auto status = result == EchoCalibrator::Result::Done     ? EcCalibratorStatus::Done
                            : result == EchoCalibrator::Result::NoEcho ? EcCalibratorStatus::DoneNoEcho
                                                                       : EcCalibratorStatus::Failed;
        // Example: a run that measures 120 ms leaves ec_delay=120 and no ec_no_echo. A later run
        // without echo adds ec_no_echo=1 beside the 120, and the next Done removes that mark
        // again.
        if (status == EcCalibratorStatus::Done) {
            core->config->setInt("sound", "ec_delay", delay);
            core->config->cleanEntry("sound", "ec_no_echo");
        } else if (status == EcCalibratorStatus::DoneNoEcho) {
            core->config->setInt("sound", "ec_no_echo", 1);
        }
        log::message("Core: echo canceller calibration " +
                     (status == EcCalibratorStatus::Done         ? "found a delay of " + std::to_string(delay) + " ms"
                      : status == EcCalibratorStatus::DoneNoEcho ? std::string("heard no echo")
                                                                 : std::string("failed")));
        // Status and delay are captured by value, as the notification may be delivered after this
        // poller has returned. The delay has a meaning only with Done.
        core->notify([status, delay](CoreListener &l, const std::shared_ptr<Core> &c) {
            l.onEcCalibrationResult(c, status, delay);
        });
        return false;
    });
    return 0;
}

void Core::enableCallToneIndications(bool enable) { d->config->setInt("sound", "tone_indications", enable ? 1 : 0); }
bool Core::callToneIndicationsEnabled() const { return d->config->getInt("sound", "tone_indications", 1) != 0; }

// Unlike echo cancellation and tones, IPv6 is off when the key is missing.
void Core::enableIpv6(bool enable) { d->config->setInt("sip", "use_ipv6", enable ? 1 : 0); }
bool Core::ipv6Enabled() const { return d->config->getInt("sip", "use_ipv6", 0) != 0; }

void Core::setDefaultConferenceLayout(Conference::Layout layout) {
    const int value = static_cast<int>(layout);
    // A cast can bring any number into the enum. Only the two values that the getter tells apart
    // are stored; a refused one leaves the stored layout as it was.
    if (value != 0 && value != 1) {
        log::warning("Core: unknown conference layout " + std::to_string(value) + " refused");
        return;
    }
    d->config->setInt("video", "conference_layout", value);
}

Conference::Layout Core::getDefaultConferenceLayout() const {
    // Only 0 reads as Grid: a missing key, or another number written by hand such as 7, gives
    // ActiveSpeaker.
    return d->config->getInt("video", "conference_layout", 1) == 0 ? Conference::Layout::Grid
                                                                   : Conference::Layout::ActiveSpeaker;
}

void Core::setMaxSizeForAutoDownloadIncomingFiles(int size) {
    // -1 is the lowest value stored, and also what a missing key reads as: -5 becomes -1, while 0
    // and above are kept.
    d->config->setInt("app", "auto_download_incoming_files_max_size", size < -1 ? -1 : size);
}
int Core::getMaxSizeForAutoDownloadIncomingFiles() const {
    return d->config->getInt("app", "auto_download_incoming_files_max_size", -1);
}

namespace {
// The order must follow the numeric values of MediaEncryption: the setter indexes this table with
// the enum and the getter casts the index back. A new entry also needs the bounds 3 and 4 below
// raised.
const char *const MediaEncryptionNames[] = {"none", "srtp", "zrtp", "dtls"};
}

int Core::setMediaEncryption(MediaEncryption encryption) {
    const int index = static_cast<int>(encryption);
    // Checked before the table is indexed; a refused value leaves the stored name untouched.
    if (index < 0 || index > 3) return -1;
    d->config->setString("sip", "media_encryption", MediaEncryptionNames[index]);
    return 0;
}
MediaEncryption Core::getMediaEncryption() const {
    const std::string name = d->config->getString("sip", "media_encryption", "none");
    // The comparison is exact, so an unknown name, or "SRTP" in capitals, matches nothing and
    // reads as None.
    for (int i = 0; i < 4; ++i)
        if (name == MediaEncryptionNames[i]) return static_cast<MediaEncryption>(i);
    return MediaEncryption::None;
}

void Core::setMediaEncryptionMandatory(bool mandatory) {
    d->config->setInt("sip", "media_encryption_mandatory", mandatory ? 1 : 0);
}
bool Core::isMediaEncryptionMandatory() const { return d->config->getInt("sip", "media_encryption_mandatory", 0) != 0; }

bool Core::limeX3DhAvailable() const { return false; }

void Core::reloadSxPlugins(const std::string &path) {
    log::message("Core: no media plug-ins to load" + (path.empty() ? std::string() : " from " + path) +
                 "; the codecs are built in");
}
void Core::reloadMsPlugins(const std::string &path) { reloadSxPlugins(path); }

// A negative gain is ignored. Any other is kept in the call, so that the getter answers without a
// media session, and is applied at once when there is one.
void Call::setMicrophoneVolumeGain(float gain) {
    if (gain < 0.0f) return;
    d->microphoneGain = gain;
    if (d->rtp) d->rtp->setMicrophoneGain(gain);
}
float Call::getMicrophoneVolumeGain() const { return d->microphoneGain; }
void Call::setSpeakerVolumeGain(float gain) {
    if (gain < 0.0f) return;
    d->speakerGain = gain;
    if (d->rtp) d->rtp->setSpeakerGain(gain);
}
float Call::getSpeakerVolumeGain() const { return d->speakerGain; }
// -120 is returned when there is no session or it is not running, so a caller gets a very low
// level rather than an error.
float Call::getRecordVolume() const { return d->rtp && d->rtp->running() ? d->rtp->captureLevel() : -120.0f; }

} // namespace talvio
