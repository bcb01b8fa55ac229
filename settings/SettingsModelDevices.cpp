// Sound devices, gains, ringing, the microphone test graph, and the media settings the SIP core keeps.
#include "settings/CaptureGraph.hpp"
#include "settings/SettingsModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/audio_device.hh"
#include "talvio/call.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {
// Lets the settings pages read and change the sound and media settings, most of them held by the
// SIP core or its configuration file, and run a microphone test graph. Setters change the core or
// write the configuration first and then emit a signal, so that listeners read a value already in
// place. Devices travel as variant maps and are found again by their id and capability. The test
// graph is shared by its users through a count: opening the call settings adds one and closing
// them takes one away. Device changes rebuild the graph, and an echo canceller calibration
// suspends it until its outcome arrives.
constexpr int CaptureCapability = static_cast<int>(talvio::AudioDevice::Capabilities::CapabilityRecord);
constexpr int PlaybackCapability = static_cast<int>(talvio::AudioDevice::Capabilities::CapabilityPlay);

// A device that can both record and play appears in the lists of both capabilities. Without a core
// the list is empty, so callers need no check of their own.
QVariantList deviceList(const std::shared_ptr<talvio::Core> &core, int capability) {
    QVariantList list;
    if (!core) return list;
    for (const auto &device : core->getExtendedAudioDevices())
        if (device->hasCapability(static_cast<talvio::AudioDevice::Capabilities>(capability)))
            list.append(SettingsModel::createDeviceVariant(device));
    return list;
}

// Gains are compared as whole thousandths, cut off and not rounded, so tiny float differences do
// not count as a change: 0.5004 and 0.5009 both give 500, while 0.502 gives 502.
int milli(float value) { return static_cast<int>(value * 1000); }

// Settings of the SIP core that it does not handle itself yet: kept in its configuration, in its own sections.
const std::string SipSection("sip");
const std::string VideoSection("video");
} // namespace

QVariantMap SettingsModel::createDeviceVariant(const std::shared_ptr<talvio::AudioDevice> &device) {
    return ToolModel::audioDeviceToVariantMap(device);
}

// Both the id and the capability must match, so the id of a device that only plays is not found
// when a capture device is wanted. Null stands for no match as well as for no core, and the
// setters report both as the same failure.
std::shared_ptr<talvio::AudioDevice> SettingsModel::findAudioDevice(const QString &id, int capability) const {
    auto core = getCore();
    if (!core) return nullptr;
    const std::string wanted = Utils::toCoreString(id);
    for (const auto &device : core->getExtendedAudioDevices())
        if (device->hasCapability(static_cast<talvio::AudioDevice::Capabilities>(capability)) &&
            device->getId() == wanted)
            return device;
    return nullptr;
}

QVariantList SettingsModel::getCaptureDevices() const { return deviceList(getCore(), CaptureCapability); }
QVariantList SettingsModel::getPlaybackDevices() const { return deviceList(getCore(), PlaybackCapability); }
// Ringing needs nothing but playback, so this is the same list as for the output.
QVariantList SettingsModel::getRingerDevices() const { return deviceList(getCore(), PlaybackCapability); }

QVariantMap SettingsModel::getCaptureDevice() const {
    auto core = getCore();
    std::shared_ptr<talvio::AudioDevice> device;
    // The device in use comes first; the core's default is the answer only while no input device
    // has been set.
    if (core) device = core->getInputAudioDevice() ? core->getInputAudioDevice() : core->getDefaultInputAudioDevice();
    return createDeviceVariant(device);
}

QVariantMap SettingsModel::getPlaybackDevice() const {
    auto core = getCore();
    std::shared_ptr<talvio::AudioDevice> device;
    if (core)
        device = core->getOutputAudioDevice() ? core->getOutputAudioDevice() : core->getDefaultOutputAudioDevice();
    return createDeviceVariant(device);
}

// The device the SIP core rings on: the one marked for ringing, else the output device of the calls.
QVariantMap SettingsModel::getRingerDevice() const {
    // The first marked device that can play wins. A device that is marked but cannot play is
    // passed over, and the search goes on.
    if (auto core = getCore())
        for (const auto &device : core->getExtendedAudioDevices())
            if (device->getUseForRinging() && device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityPlay))
                return createDeviceVariant(device);
    return getPlaybackDevice();
}

// The map only has to carry a valid "id": the device itself is looked up again in the core's
// current list. Either captureDeviceChanged or setCaptureDeviceFailed is emitted, so a caller
// always gets an answer.
void SettingsModel::setCaptureDevice(const QVariantMap &device) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    qInfo().noquote() << log().arg(QStringLiteral("Trying to set capture device with id :")) << device["id"];
    auto found = findAudioDevice(device["id"].toString(), CaptureCapability);
    auto core = getCore();
    if (found && core) {
        qInfo().noquote() << log().arg(QStringLiteral("Set capture device")) << device["id"];
        // Both are set because getCaptureDevice reads the current input first and falls back to
        // the default. They must be in place before resetCaptureGraph, which asks getCaptureDevice
        // for the id to open.
        core->setDefaultInputAudioDevice(found);
        core->setInputAudioDevice(found);
        Q_EMIT captureDeviceChanged(device);
        // A graph receives its device ids when it is constructed, so a running test keeps the
        // former microphone until it is rebuilt. Nothing happens when no graph exists.
        resetCaptureGraph();
    } else {
        const QString error =
                translatedOr("SettingsModel", QT_TRANSLATE_NOOP("SettingsModel", "set_capture_device_error"),
                             "Cannot set Capture device. The ID cannot be matched with an existing device: %1")
                        .arg(device["id"].toString());
        qWarning().noquote() << log().arg(error) << device;
        Q_EMIT setCaptureDeviceFailed(error);
    }
}

void SettingsModel::setPlaybackDevice(const QVariantMap &device) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    qInfo().noquote() << log().arg(QStringLiteral("Trying to set playback device with id :")) << device["id"];
    auto found = findAudioDevice(device["id"].toString(), PlaybackCapability);
    auto core = getCore();
    if (found && core) {
        qInfo().noquote() << log().arg(QStringLiteral("Set playback device")) << device["id"];
        core->setDefaultOutputAudioDevice(found);
        core->setOutputAudioDevice(found);
        Q_EMIT playbackDeviceChanged(device);
        // Without a device of its own, the ring follows the output.
        Q_EMIT ringerDeviceChanged(getRingerDevice());
        resetCaptureGraph();
    } else {
        // Reported like a capture failure, so a caller waiting for an answer always gets one.
        const QString error =
                translatedOr("SettingsModel", QT_TRANSLATE_NOOP("SettingsModel", "set_playback_device_error"),
                             "Cannot set Playback device. The ID cannot be matched with an existing device: %1")
                        .arg(device["id"].toString());
        qWarning().noquote() << log().arg(error) << device;
        Q_EMIT setPlaybackDeviceFailed(error);
    }
}

// Example: no device is marked and the output is A. Choosing A leaves every mark unset, so a later
// change of output to B moves the ring to B. Choosing C instead marks C, and the ring then stays
// on C whatever the output becomes.
void SettingsModel::setRingerDevice(QVariantMap device) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    const std::string id = Utils::toCoreString(device["id"].toString());
    // The device that rings already (the output device, while none is marked) stays as it is: a save of what the
    // page shows marks nothing, and the ring keeps following the output.
    if (getRingerDevice().value("id").toString() == device["id"].toString()) {
        Q_EMIT ringerDeviceChanged(device);
        return;
    }
    if (auto core = getCore()) {
        const auto devices = core->getExtendedAudioDevices();
        // Unmark first: marking one device must not be undone by unmarking the others afterwards.
        for (const auto &d : devices)
            if (d->getId() != id) d->setUseForRinging(false);
        for (const auto &d : devices)
            if (d->getId() == id) d->setUseForRinging(true);
    }
    Q_EMIT ringerDeviceChanged(device);
}

QString SettingsModel::getRingtone() const {
    auto core = getCore();
    return core ? Utils::fromCoreString(core->getRing()) : QString();
}

void SettingsModel::setRingtone(QString path) {
    // An empty path or a file that does not exist leaves the current ringtone in place, and no
    // signal is sent.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    auto core = getCore();
    if (!core) return;
    core->setRing(Utils::toCoreString(path));
    Q_EMIT ringtoneChanged(path);
}

// --- Gains and level ---------------------------------------------------------------------------------------------

namespace {
// The call whose gains and level the settings act on while the test graph does not run.
std::shared_ptr<talvio::Call> currentCall() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    return core ? core->getCurrentCall() : nullptr;
}
} // namespace

// A running test graph takes precedence over a call. With neither, the result is 0, which a real
// gain can also be; gainsApply tells the two cases apart.
float SettingsModel::getCaptureGain() const {
    Thread::mustBeInTalvioThread(log().arg(QStringLiteral("SettingsModel")));
    if (mCaptureGraph && mCaptureGraph->isRunning()) return mCaptureGraph->getCaptureGain();
    auto call = currentCall();
    return call ? call->getMicrophoneVolumeGain() : 0.0f;
}

void SettingsModel::setCaptureGain(float gain) {
    // Read before anything is written, as the comparison at the end needs the former value from
    // the same source.
    const float before = getCaptureGain();
    if (mCaptureGraph && mCaptureGraph->isRunning()) mCaptureGraph->setCaptureGain(gain);
    // The call gets the gain even when the graph took it too, so both stay in step. With neither
    // present, a request for 0.5 reads 0 before and 0 after, and nothing is emitted.
    if (auto call = currentCall()) call->setMicrophoneVolumeGain(gain);
    // Announce what is now in effect: a gain that nothing took is not announced.
    const float after = getCaptureGain();
    if (milli(before) != milli(after)) Q_EMIT captureGainChanged(after);
}

float SettingsModel::getPlaybackGain() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (mCaptureGraph && mCaptureGraph->isRunning()) return mCaptureGraph->getPlaybackGain();
    auto call = currentCall();
    return call ? call->getSpeakerVolumeGain() : 0.0f;
}

void SettingsModel::setPlaybackGain(float gain) {
    const float before = getPlaybackGain();
    if (mCaptureGraph && mCaptureGraph->isRunning()) mCaptureGraph->setPlaybackGain(gain);
    if (auto call = currentCall()) call->setSpeakerVolumeGain(gain);
    const float after = getPlaybackGain();
    if (milli(before) != milli(after)) Q_EMIT playbackGainChanged(after);
}

// True when a gain setter has something to act on: a running test graph or a current call. It
// tests the same two sources, in the same order, as the gain getters.
bool SettingsModel::gainsApply() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return (mCaptureGraph && mCaptureGraph->isRunning()) || currentCall() != nullptr;
}

// Each call measures once, emits the level and returns it, so a meter has to keep calling. The
// source is the running graph, else the current call, else silence.
float SettingsModel::getMicVolume() {
    float db = CaptureGraph::SilenceDb;
    if (mCaptureGraph && mCaptureGraph->isRunning())
        db = mCaptureGraph->getCaptureLevel();
    else if (auto call = currentCall())
        db = call->getRecordVolume();
    // Maps the range from -20 dB to 0 dB in a straight line onto 0 to 1 and clamps what lies
    // outside: -30 dB gives 0, -15 dB gives 0.25, -10 dB gives 0.5 and +3 dB gives 1.
    float level;
    if (db < -20.0f)
        level = 0.0f;
    else if (db > 0.0f)
        level = 1.0f;
    else
        level = (db + 20.0f) / 20.0f;
    Q_EMIT micVolumeChanged(level);
    return level;
}

// --- Core-held sound settings -------------------------------------------------------------------------------------

bool SettingsModel::getEchoCancellationEnabled() const {
    // Echo cancellation counts as on while the key is absent or there is no configuration.
    return mConfig ? mConfig->getInt(SoundSection, "echocancellation", 1) != 0 : true;
}

void SettingsModel::setEchoCancellationEnabled(bool enabled) {
    if (!writeInt(SoundSection, "echocancellation", enabled ? 1 : 0)) return;
    Q_EMIT echoCancellationEnabledChanged(enabled);
}

int SettingsModel::getEchoCancellationCalibration() const {
    // -1 stands for no measured delay.
    return mConfig ? mConfig->getInt(SoundSection, "ec_delay", -1) : -1;
}

// Only the outcome without echo can be told from this key; -1 means that none is kept. A measured
// delay is read through getEchoCancellationCalibration instead.
int SettingsModel::getKeptEchoCancellerCalibrationState() const {
    return mConfig && mConfig->getInt(SoundSection, "ec_no_echo", 0) != 0 ? int(talvio::EcCalibratorStatus::DoneNoEcho)
                                                                          : -1;
}

// A refusal is reported as the Failed state, through the same signal as a real outcome, so a page
// waiting for the result does not wait forever.
void SettingsModel::startEchoCancellerCalibration() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto core = getCore();
    if (!core) {
        qWarning().noquote() << log().arg(QStringLiteral("Echo canceller calibration: the SIP core is not running"));
        Q_EMIT echoCancellerCalibrationStateChanged(int(talvio::EcCalibratorStatus::Failed));
        return;
    }
    if (getIsInCall()) {
        qInfo().noquote() << log().arg(QStringLiteral("Echo canceller calibration refused: a call is up"));
        Q_EMIT echoCancellerCalibrationStateChanged(int(talvio::EcCalibratorStatus::Failed));
        return;
    }
    // The microphone test plays what it captures: it would play the calibration's beeps again and again, and the
    // measure would find no echo. It stops while the calibration runs and comes back with its outcome.
    if (mCaptureGraph) {
        // Only the graph goes; the count of its users stays as it was. That count is how
        // onEcCalibrationResult knows whether to bring the graph back.
        deleteCaptureGraph();
        Q_EMIT captureGraphRunningChanged(getCaptureGraphRunning());
    }
    // Set before the core starts, so that a result finds it in place. While it is set,
    // startCaptureGraph counts new users but opens no graph over the measurement.
    mCalibrating = true;
    // The core tells every stage, a failure to open the sound cards included (onEcCalibrationResult).
    qInfo().noquote() << log().arg(QStringLiteral("Starting the echo canceller calibration"));
    core->startEchoCancellerCalibration();
}

// Example with one settings page open: InProgress only forwards the state. Done with 180 ms then
// saves the configuration, announces 180, clears the flag and recreates the graph, as its user is
// still counted. If the page was closed meanwhile, the count is 0 and no graph comes back.
void SettingsModel::onEcCalibrationResult(talvio::EcCalibratorStatus status, int delayMs) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    qInfo().noquote() << log().arg(
            QStringLiteral("Echo canceller calibration: state %1, delay %2 ms").arg(int(status)).arg(delayMs));
    if (status == talvio::EcCalibratorStatus::Done || status == talvio::EcCalibratorStatus::DoneNoEcho) {
        // The outcome, kept by the SIP core (a measured delay, or no echo heard), on disk as it is shown.
        if (auto coreModel = CoreModel::getInstance()) coreModel->saveAppliedConfiguration();
    }
    if (status == talvio::EcCalibratorStatus::Done) Q_EMIT echoCancellationCalibrationChanged(delayMs);
    // Every state but InProgress ends the calibration, a failure included; otherwise the
    // microphone test would stay blocked. The flag also keeps a result that follows no calibration
    // started here from creating a graph.
    if (status != talvio::EcCalibratorStatus::InProgress && mCalibrating) {
        mCalibrating = false;
        // A call may have come up during the measurement, and another path may have created a
        // graph already; in both cases none is added.
        if (mCaptureGraphUsers > 0 && !mCaptureGraph && !getIsInCall()) createCaptureGraph();
    }
    Q_EMIT echoCancellerCalibrationStateChanged(int(status));
}

bool SettingsModel::getCallToneIndicationsEnabled() const {
    return mConfig ? mConfig->getInt(SoundSection, "tone_indications", 1) != 0 : true;
}

void SettingsModel::setCallToneIndicationsEnabled(bool enabled) {
    if (enabled == getCallToneIndicationsEnabled()) return;
    // When the value could not be written, the signal is left out, so listeners do not show a
    // setting that was not kept.
    if (!writeInt(SoundSection, "tone_indications", enabled ? 1 : 0)) return;
    Q_EMIT callToneIndicationsEnabledChanged(enabled);
}

void SettingsModel::enableRinging(bool enable) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // The key holds the opposite of the argument: enabling ringing writes 0, disabling it writes
    // 1.
    writeInt(SoundSection, "disable_ringing", enable ? 0 : 1);
}

QString SettingsModel::getSavedCallsFolder() const {
    // A folder set for saved calls comes first, and the folder for recorded videos stands in when
    // none is set.
    std::string folder = mConfig ? mConfig->getString(UiSection, "saved_calls_folder", "") : std::string();
    if (folder.empty()) folder = getSavedVideosFolder(mConfig);
    // No folder set and none for recordings available: none (not the root folder).
    if (folder.empty()) return QString();
    // Cleaning drops a trailing separator before one is added, so "/data/calls" and "/data/calls/"
    // both end in exactly one and a file name can be appended directly.
    return QDir::cleanPath(Utils::fromCoreString(folder)) + QDir::separator();
}

// Sends the whole state and not just what changed. Each list goes out before the device chosen
// from it, so a receiver can find that device among its entries.
void SettingsModel::emitCallSettings() {
    Q_EMIT captureDevicesChanged(getCaptureDevices());
    Q_EMIT playbackDevicesChanged(getPlaybackDevices());
    Q_EMIT playbackDeviceChanged(getPlaybackDevice());
    Q_EMIT ringerDevicesChanged(getRingerDevices());
    Q_EMIT ringerDeviceChanged(getRingerDevice());
    Q_EMIT captureDeviceChanged(getCaptureDevice());
    Q_EMIT playbackGainChanged(getPlaybackGain());
    Q_EMIT captureGainChanged(getCaptureGain());
}

// Adds a user of the graph, so each call needs one closeCallSettings. The graph starts before the
// values are sent because the gains are read from it: without a call, they would otherwise be
// announced as 0.
void SettingsModel::accessCallSettings() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    startCaptureGraph();
    if (auto core = getCore()) core->reloadSoundDevices();
    emitCallSettings();
}

void SettingsModel::closeCallSettings() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    stopCaptureGraph();
    // stopCaptureGraph emits nothing itself. The state is read afresh because the graph keeps
    // running while other users remain.
    Q_EMIT captureGraphRunningChanged(getCaptureGraphRunning());
}

// Repeats the announcements without adding a user of the graph or reloading the sound devices, so
// it needs no matching close.
void SettingsModel::updateCallSettings() { emitCallSettings(); }

// --- Video, encryption, network, files ----------------------------------------------------------------------------

QStringList SettingsModel::getVideoDevices() const {
    QStringList devices;
    if (auto core = getCore())
        for (const auto &device : core->getVideoDevicesList())
            devices << Utils::fromCoreString(device);
    return devices;
}

QString SettingsModel::getVideoDevice() const {
    auto core = getCore();
    return core ? Utils::fromCoreString(core->getVideoDevice()) : QString();
}

void SettingsModel::setVideoDevice(QString device) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // A refused device is only logged; the signal below then carries the device still in use,
    // which lets a page put its selection back.
    if (auto core = getCore())
        if (core->setVideoDevice(Utils::toCoreString(device)) != 0)
            qWarning().noquote() << log().arg(QStringLiteral("Unknown video device: %1").arg(device));
    // Announce what the core holds now, not what was asked.
    Q_EMIT videoDeviceChanged(getVideoDevice());
}

bool SettingsModel::getVideoEnabled() const {
    auto core = getCore();
    return core && core->videoEnabled();
}

void SettingsModel::setVideoEnabled(const bool enabled) {
    auto core = getCore();
    if (!core) return;
    // One setting covers both directions: sending the camera picture and showing the remote one
    // are switched together.
    core->enableVideoCapture(enabled);
    core->enableVideoDisplay(enabled);
    Q_EMIT videoEnabledChanged(enabled);
}

int SettingsModel::getDefaultConferenceLayout() const {
    return mConfig ? mConfig->getInt(VideoSection, "conference_layout", 1) : 1;
}

void SettingsModel::setDefaultConferenceLayout(const int layout) {
    if (!writeInt(VideoSection, "conference_layout", layout)) return;
    Q_EMIT conferenceLayoutChanged();
}

talvio::MediaEncryption SettingsModel::getDefaultMediaEncryption() const {
    auto core = getCore();
    // Without a core the answer is None, the same as when encryption is turned off.
    return core ? core->getMediaEncryption() : talvio::MediaEncryption::None;
}

void SettingsModel::setDefaultMediaEncryption(const talvio::MediaEncryption encryption) {
    auto core = getCore();
    if (!core) {
        qWarning().noquote() << log().arg("The media encryption cannot be changed: the SIP core is not running.");
        return;
    }
    core->setMediaEncryption(encryption);
    Q_EMIT mediaEncryptionChanged();
}

bool SettingsModel::getMediaEncryptionMandatory() const {
    auto core = getCore();
    return core ? core->isMediaEncryptionMandatory() : false;
}

void SettingsModel::setMediaEncryptionMandatory(bool mandatory) {
    auto core = getCore();
    if (!core) {
        qWarning().noquote() << log().arg("Mandatory media encryption cannot be changed: the SIP core is not running.");
        return;
    }
    core->setMediaEncryptionMandatory(mandatory);
    Q_EMIT mediaEncryptionMandatoryChanged();
}

bool SettingsModel::getIpv6Enabled() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // Unlike echo cancellation and the tones, IPv6 is off until the key says otherwise.
    return mConfig ? mConfig->getInt(SipSection, "use_ipv6", 0) != 0 : false;
}

void SettingsModel::setIpv6Enabled(const bool &enabled) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (enabled == getIpv6Enabled()) return;
    if (!writeInt(SipSection, "use_ipv6", enabled ? 1 : 0)) return;
    Q_EMIT ipv6EnabledChanged(enabled);
}

bool SettingsModel::getAutoDownloadReceivedFiles() const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // The key holds a size and -1 alone means off. Zero therefore reads as on, and it is the value
    // the setter writes to enable downloads.
    return mConfig ? mConfig->getInt(AppSection, "auto_download_incoming_files_max_size", -1) != -1 : false;
}

void SettingsModel::setAutoDownloadReceivedFiles(bool enabled) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (!writeInt(AppSection, "auto_download_incoming_files_max_size", enabled ? 0 : -1)) return;
    Q_EMIT autoDownloadReceivedFilesChanged(enabled);
}

// --- Microphone test graph ----------------------------------------------------------------------------------------

void SettingsModel::createCaptureGraph() {
    const std::string playbackId = Utils::toCoreString(getPlaybackDevice()["id"].toString());
    const std::string captureId = Utils::toCoreString(getCaptureDevice()["id"].toString());
    delete mCaptureGraph;
    mCaptureGraph = new CaptureGraph(captureId, playbackId, getCore());
    mCaptureGraph->start();
    Q_EMIT captureGraphRunningChanged(getCaptureGraphRunning());
}

// Leaves the user count alone and emits nothing, so callers handle both where needed. The pointer
// must become null, as the other methods take a null pointer to mean that there is no graph.
void SettingsModel::deleteCaptureGraph() {
    if (!mCaptureGraph) return;
    if (mCaptureGraph->isRunning()) mCaptureGraph->stop();
    delete mCaptureGraph;
    mCaptureGraph = nullptr;
}

// Does nothing without a graph, so choosing a device while no test runs does not open the
// microphone. Users stay counted across the rebuild.
void SettingsModel::resetCaptureGraph() {
    if (!mCaptureGraph) return;
    deleteCaptureGraph();
    createCaptureGraph();
}

// Example with two pages: the first creates the graph and brings the count to 1, the second only
// raises it to 2. The first stop brings it back to 1 and keeps the graph; the second reaches 0 and
// deletes it.
void SettingsModel::startCaptureGraph() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (getIsInCall() || mCaptureGraph || mCalibrating) {
        qDebug().noquote() << log().arg(QStringLiteral("Adding capture graph reference [%1]").arg(mCaptureGraphUsers));
    } else {
        qDebug().noquote() << log().arg(QStringLiteral("Starting capture graph [%1]").arg(mCaptureGraphUsers));
        createCaptureGraph();
    }
    // Counted even when no graph was created, because of a call or a calibration: the caller will
    // still send its stop, and the end of a calibration looks at this count to start the graph.
    ++mCaptureGraphUsers;
}

void SettingsModel::stopCaptureGraph() {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (mCaptureGraphUsers <= 0) {
        // An unmatched stop must not leave a debt that keeps the next graph alive after its page has closed.
        qCritical().noquote() << log().arg(
                QStringLiteral("Removing too much capture graph reference [%1]").arg(mCaptureGraphUsers - 1));
        mCaptureGraphUsers = 0;
        deleteCaptureGraph();
        return;
    }
    --mCaptureGraphUsers;
    if (mCaptureGraphUsers == 0) {
        qDebug().noquote() << log().arg(QStringLiteral("Stopping capture graph [%1]").arg(mCaptureGraphUsers));
        deleteCaptureGraph();
    } else {
        qDebug().noquote() << log().arg(
                QStringLiteral("Removing capture graph reference [%1]").arg(mCaptureGraphUsers));
    }
}

// Ends the test for all users at once, whatever their number. A page that closes afterwards sends
// a stop with no count left, which stopCaptureGraph logs and absorbs by staying at 0.
void SettingsModel::stopCaptureGraphs() {
    if (mCaptureGraphUsers > 0) {
        mCaptureGraphUsers = 0;
        deleteCaptureGraph();
    }
}

bool SettingsModel::getCaptureGraphRunning() const {
    // A graph that exists but did not start, or one that is still there during a call, is reported
    // as not running.
    return mCaptureGraph && mCaptureGraph->isRunning() && !getIsInCall();
}
