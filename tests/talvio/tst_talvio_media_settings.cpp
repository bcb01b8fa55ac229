/*
 * Checks a core's sound device lists, device choices, ring tone and codec switches against its
 * configuration. Each test creates its core on a configuration file name of its own, so the tests
 * share just the temporary directory and the process-wide factory. The tests of persistence write
 * the configuration with sync(), let the first core go at the end of a block, then open a second
 * core on the same file. The Null device serves as the known choice, so no test needs real sound
 * hardware.
 */
#include "talvio/talvio.hh"

#include <QtTest>

using namespace talvio;

namespace {
// Listener that keeps callbacks for later comparison: the identifiers in the order they arrived,
// and a count of list updates.
struct DeviceRecorder : CoreListener {
    std::vector<std::string> changed;
    int listUpdates = 0;
    void onAudioDeviceChanged(const std::shared_ptr<Core> &, const std::shared_ptr<AudioDevice> &device) override {
        // A null device is recorded as an empty string, so such a callback still adds an entry
        // instead of crashing the test.
        changed.push_back(device ? device->getId() : std::string());
    }
    void onAudioDevicesListUpdated(const std::shared_ptr<Core> &) override { ++listUpdates; }
};

// Searches a freshly fetched list on each call, so a caller can compare the device it holds with
// what the core hands out now. Returns nullptr when the list lacks it.
std::shared_ptr<AudioDevice> nullDevice(const std::shared_ptr<Core> &core) {
    for (const auto &device : core->getExtendedAudioDevices())
        if (device->getId() == "Null: Null") return device;
    return nullptr;
}
} // namespace

class TalvioMediaSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs private slots in declaration order, and initTestCase once before the others.
    // The helper below is no slot, so it is not run as a test.
    void initTestCase();
    void nullDeviceAlwaysListed();
    void selectionsStickAndPersist();
    void unknownDevicesRefused();
    void ringerDevice();
    void codecLists();
    void codecEnabledStatePersists();

private:
    // The name decides which file is used: a new name starts fresh, while a repeated one reads
    // what an earlier core stored.
    std::shared_ptr<Core> makeCore(const QString &name) {
        return Factory::get()->createCore(mDir.filePath(name).toStdString(), "", nullptr);
    }
    // Deletes the directory with its contents when the test object is destroyed.
    QTemporaryDir mDir;
};

void TalvioMediaSettingsTest::initTestCase() {
    QVERIFY(mDir.isValid());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
}

void TalvioMediaSettingsTest::nullDeviceAlwaysListed() {
    auto core = makeCore("talviorc-list");
    const auto devices = core->getExtendedAudioDevices();
    QVERIFY(!devices.empty());
    auto null = devices.front();
    QCOMPARE(null->getId(), std::string("Null: Null"));
    QCOMPARE(null->getDriverName() + ": " + null->getDeviceName(), null->getId()); // how the settings page shows it
    QVERIFY(null->hasCapability(AudioDevice::Capabilities::CapabilityRecord));
    QVERIFY(null->hasCapability(AudioDevice::Capabilities::CapabilityPlay));
    QCOMPARE(null->getCapabilities(), AudioDevice::Capabilities::CapabilityAll);
    // Identifiers tell devices apart, every device can do something and the short list is part of the long one.
    QSet<QString> ids;
    for (const auto &device : devices) {
        QVERIFY(device->hasCapability(AudioDevice::Capabilities::CapabilityRecord) ||
                device->hasCapability(AudioDevice::Capabilities::CapabilityPlay));
        // Looked up before the insert below; the other way round, each identifier would already be
        // found and the check would always fail.
        QVERIFY2(!ids.contains(QString::fromStdString(device->getId())), device->getId().c_str());
        ids.insert(QString::fromStdString(device->getId()));
    }
    for (const auto &device : core->getAudioDevices())
        QVERIFY(ids.contains(QString::fromStdString(device->getId())));
    // Defaults exist even without sound hardware.
    QVERIFY(core->getDefaultInputAudioDevice());
    QVERIFY(core->getDefaultOutputAudioDevice());
    QVERIFY(!core->getInputAudioDevice()); // no device chosen for calls yet

    auto recorder = std::make_shared<DeviceRecorder>();
    core->addListener(recorder);
    // The listener was added after the core was created, so the single update expected below
    // belongs to this reload and not to the first listing.
    core->reloadSoundDevices();
    core->iterate();
    QCOMPARE(recorder->listUpdates, 1);
    QCOMPARE(core->getExtendedAudioDevices().front()->getId(), std::string("Null: Null"));
}

void TalvioMediaSettingsTest::selectionsStickAndPersist() {
    const QString name = "talviorc-select";
    {
        auto core = makeCore(name);
        auto recorder = std::make_shared<DeviceRecorder>();
        core->addListener(recorder);
        auto null = nullDevice(core);
        QVERIFY(null);
        core->setDefaultInputAudioDevice(null);
        core->setDefaultOutputAudioDevice(null);
        core->setInputAudioDevice(null);
        core->setOutputAudioDevice(null);
        core->setInputAudioDevice(null); // unchanged: no second callback
        core->iterate();
        QCOMPARE(core->getDefaultInputAudioDevice()->getId(), null->getId());
        QCOMPARE(core->getDefaultOutputAudioDevice()->getId(), null->getId());
        QCOMPARE(core->getInputAudioDevice()->getId(), null->getId());
        QCOMPARE(core->getOutputAudioDevice()->getId(), null->getId());
        // Five setter calls give two entries: one for the call input and one for the call output.
        // Choosing defaults reports nothing, nor does the repeated input.
        QCOMPARE(recorder->changed, (std::vector<std::string>{"Null: Null", "Null: Null"}));
        // Written out while the first core still exists; the second core below has only this file
        // to learn the choices from.
        QCOMPARE(core->getConfig()->sync(), 0);
    }
    auto again = makeCore(name);
    QCOMPARE(again->getDefaultInputAudioDevice()->getId(), std::string("Null: Null"));
    QCOMPARE(again->getDefaultOutputAudioDevice()->getId(), std::string("Null: Null"));
}

void TalvioMediaSettingsTest::unknownDevicesRefused() {
    auto core = makeCore("talviorc-unknown");
    // Written straight to the configuration, past the setter, to imitate a device that was chosen
    // earlier and has since been unplugged.
    core->getConfig()->setString("sound", "capture_dev_id", "Gone: unplugged headset");
    auto fallback = core->getDefaultInputAudioDevice(); // a vanished configured device is not returned
    QVERIFY(fallback);
    QVERIFY(fallback->getId() != "Gone: unplugged headset");

    // Built by hand with no configuration behind it, so it is a valid object that the core never
    // listed.
    auto stranger = std::make_shared<AudioDevice>("Gone", "unplugged headset", AudioDevice::Capabilities::CapabilityAll,
                                                  AudioDevice::Type::Headset, std::weak_ptr<Config>());
    core->setInputAudioDevice(stranger);
    QVERIFY(!core->getInputAudioDevice());
    core->setDefaultOutputAudioDevice(stranger);
    // Refusing must also leave the stored choice untouched, otherwise the unknown device would
    // come back with the next core.
    QCOMPARE(core->getConfig()->getString("sound", "playback_dev_id", ""), std::string());
    core->setInputAudioDevice(nullptr);
    QVERIFY(!core->getInputAudioDevice());
}

void TalvioMediaSettingsTest::ringerDevice() {
    auto core = makeCore("talviorc-ring");
    auto null = nullDevice(core);
    QVERIFY(!null->getUseForRinging());
    null->setUseForRinging(true);
    // Looked up again, to show that the mark belongs to the device and not just to the object it
    // was set through.
    QVERIFY(nullDevice(core)->getUseForRinging());
    int marked = 0;
    for (const auto &device : core->getExtendedAudioDevices())
        marked += device->getUseForRinging() ? 1 : 0;
    QCOMPARE(marked, 1);
    null->setUseForRinging(false);
    QVERIFY(!null->getUseForRinging());
    // Unset, the ring tone is the one of the factory's ring folder, and none without a resource folder.
    auto factory = talvio::Factory::get();
    // The factory is shared by the whole process, so its folder is kept here and put back before
    // the last check.
    const std::string resources = factory->getTopResourcesDir();
    factory->setTopResourcesDir("/opt/brevane/share");
    // The core existed before the folder changed, so the default ring has to follow the factory's
    // current folder.
    QCOMPARE(core->getRing(), std::string("/opt/brevane/share/sounds/talvio/rings/classic.wav"));
    factory->setTopResourcesDir("");
    QCOMPARE(core->getRing(), std::string());
    factory->setTopResourcesDir(resources);
    core->setRing("/usr/share/sounds/ring.wav");
    QCOMPARE(core->getRing(), std::string("/usr/share/sounds/ring.wav"));
}

void TalvioMediaSettingsTest::codecLists() {
    auto core = makeCore("talviorc-codecs");
    QStringList audio;
    for (const auto &pt : core->getAudioPayloadTypes()) {
        audio << QString::fromStdString(pt->getDescription());
        QVERIFY(pt->isUsable());
        QVERIFY(!pt->getEncoderDescription().empty());
        QCOMPARE(pt->getType(), std::string("audio"));
    }
    for (const char *expected :
         {"opus/48000", "PCMU/8000", "PCMA/8000", "G722/8000", "GSM/8000", "telephone-event/8000"})
        QVERIFY2(audio.contains(expected), expected);
    const auto first = core->getAudioPayloadTypes().front();
    QCOMPARE(first->getMimeType(), std::string("opus"));
    QCOMPARE(first->getChannels(), 2);
    QCOMPARE(first->getRecvFmtp(), std::string("useinbandfec=1"));
    // 0 is the static RTP payload number of PCMU.
    for (const auto &pt : core->getAudioPayloadTypes())
        if (pt->getMimeType() == "PCMU") QCOMPARE(pt->getNumber(), 0);

    QStringList video;
    for (const auto &pt : core->getVideoPayloadTypes()) {
        video << QString::fromStdString(pt->getMimeType());
        QVERIFY(pt->isUsable()); // carried by the video streams of calls
        QCOMPARE(pt->getClockRate(), 90000);
    }
    QCOMPARE(video, (QStringList{"VP8", "H264"}));
    QCOMPARE(core->getTextPayloadTypes().front()->getMimeType(), std::string("t140"));
    // The same objects every time: a switch made through one is seen through the next list.
    QCOMPARE(core->getAudioPayloadTypes().front(), first);
}

void TalvioMediaSettingsTest::codecEnabledStatePersists() {
    const QString name = "talviorc-codecs-persist";
    {
        auto core = makeCore(name);
        // PCMA starts on and GSM off, and both are flipped: a second core that merely fell back to
        // the defaults would fail for each.
        for (const auto &pt : core->getAudioPayloadTypes()) {
            if (pt->getMimeType() == "PCMA") {
                QVERIFY(pt->enabled());
                QCOMPARE(pt->enable(false), 0);
                QVERIFY(!pt->enabled());
            }
            if (pt->getMimeType() == "GSM") {
                QVERIFY(!pt->enabled()); // off by default
                QCOMPARE(pt->enable(true), 0);
            }
        }
        QCOMPARE(core->getConfig()->sync(), 0);
    }
    auto again = makeCore(name);
    for (const auto &pt : again->getAudioPayloadTypes()) {
        if (pt->getMimeType() == "PCMA") QVERIFY(!pt->enabled());
        if (pt->getMimeType() == "GSM") QVERIFY(pt->enabled());
        // PCMU was never touched, so it shows that storing the two switches leaves other codecs
        // alone.
        if (pt->getMimeType() == "PCMU") QVERIFY(pt->enabled());
    }
    // A stored state written for another codec at that place (an older codec list) is not applied.
    again->getConfig()->setString("audio_codec_0", "mime", "speex");
    // Place 0 belongs to opus, the first codec of the list. The entry now names speex, so its "0"
    // must not switch opus off.
    again->getConfig()->setString("audio_codec_0", "enabled", "0");
    QVERIFY(again->getAudioPayloadTypes().front()->enabled());
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TalvioMediaSettingsTest)
#include "tst_talvio_media_settings.moc"
