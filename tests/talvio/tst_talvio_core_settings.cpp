// Media and file settings of the core kept in its configuration (read back by a new core from the same file), and
// the echo canceller calibration on a device that cannot be opened reported as failed during iterate.
#include "talvio/talvio.hh"

#include <QtTest>

using namespace talvio;

namespace {
// The recorder cannot tell by itself where a callback comes from, so the test raises insideIterate
// around its call to iterate and each result stores the flag as it stood at that moment.
struct CalibrationRecorder : CoreListener {
    bool insideIterate = false;
    std::vector<std::pair<EcCalibratorStatus, bool>> results; // status, reported inside iterate
    void onEcCalibrationResult(const std::shared_ptr<Core> &, EcCalibratorStatus status, int) override {
        results.emplace_back(status, insideIterate);
    }
};
} // namespace

class TalvioCoreSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void keptInConfiguration();
    void calibrationReportsFailure();

private:
    QTemporaryDir mDir;
};

// Checks the defaults, changes them, saves, and reads everything back through a second core. Where
// a default is checked, the new value differs from it, so a setting that was not saved cannot pass
// by chance.
void TalvioCoreSettingsTest::keptInConfiguration() {
    const std::string path = mDir.filePath("talviorc").toStdString();
    {
        auto core = Factory::get()->createCore(path, "", nullptr);
        QVERIFY(core->echoCancellationEnabled());
        QVERIFY(core->callToneIndicationsEnabled());
        QCOMPARE(core->getDefaultConferenceLayout(), Conference::Layout::ActiveSpeaker);
        QCOMPARE(core->getMaxSizeForAutoDownloadIncomingFiles(), -1);
        // No calibration has run yet, and -1 says so; 0 would read as a measured delay.
        QCOMPARE(core->getEchoCancellationCalibration(), -1);
        QCOMPARE(core->getMediaEncryption(), MediaEncryption::None);
        QCOMPARE(core->createCallParams(nullptr)->getMediaEncryption(), MediaEncryption::None);
        core->enableEchoCancellation(false);
        core->enableCallToneIndications(false);
        core->enableIpv6(true);
        core->setDefaultConferenceLayout(Conference::Layout::Grid);
        // The cast makes a value outside the enumeration. The reload below must still find Grid,
        // so a refused value leaves the earlier one in place.
        core->setDefaultConferenceLayout(static_cast<Conference::Layout>(7)); // refused
        // 0 is a value of its own, distinct from the default of -1, and must survive the reload
        // without being taken for unset.
        core->setMaxSizeForAutoDownloadIncomingFiles(0);
        core->setMediaEncryptionMandatory(true);
        QCOMPARE(core->setMediaEncryption(MediaEncryption::Zrtp), 0);
        // An unknown value is reported by the return code; the reload below confirms that it did
        // not overwrite the stored one.
        QCOMPARE(core->setMediaEncryption(static_cast<MediaEncryption>(9)), -1); // refused, ZRTP stays
        QCOMPARE(core->getConfig()->sync(), 0);
    }
    auto core = Factory::get()->createCore(path, "", nullptr);
    QVERIFY(!core->echoCancellationEnabled());
    QVERIFY(!core->callToneIndicationsEnabled());
    QVERIFY(core->ipv6Enabled());
    QCOMPARE(core->getDefaultConferenceLayout(), Conference::Layout::Grid);
    QCOMPARE(core->getMaxSizeForAutoDownloadIncomingFiles(), 0);
    QVERIFY(core->isMediaEncryptionMandatory());
    QCOMPARE(core->getMediaEncryption(), MediaEncryption::Zrtp);
    // New calls take the core's encryption.
    QCOMPARE(core->createCallParams(nullptr)->getMediaEncryption(), MediaEncryption::Zrtp);
    QVERIFY(!core->limeX3DhAvailable());
    // The keys the settings pages read.
    QCOMPARE(core->getConfig()->getInt("sound", "echocancellation", 1), 0);
    QCOMPARE(core->getConfig()->getInt("video", "conference_layout", 1), 0);
    QCOMPARE(core->getConfig()->getInt("app", "auto_download_incoming_files_max_size", -1), 0);
    QCOMPARE(core->getConfig()->getString("sip", "media_encryption", ""), std::string("zrtp"));
    // Writes the configuration directly, past the setter, so the getter has to follow the current
    // text. The unknown name comes right after dtls, so getting None shows a real fallback and not
    // the previous value kept.
    for (const auto &[name, encryption] :
         std::vector<std::pair<std::string, MediaEncryption>>{{"none", MediaEncryption::None},
                                                              {"srtp", MediaEncryption::Srtp},
                                                              {"dtls", MediaEncryption::Dtls},
                                                              {"unknown", MediaEncryption::None}}) {
        core->getConfig()->setString("sip", "media_encryption", name);
        QCOMPARE(core->getMediaEncryption(), encryption);
    }
}

// The failure is told twice: by the return value at once, and to the listener in the next iterate.
void TalvioCoreSettingsTest::calibrationReportsFailure() {
    // The output device writes into a folder that does not exist.
    QFile rc(mDir.filePath("talviorc-calibration"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    rc.write("[sound]\nfile_playback_device=/nonexistent-folder/out.wav\n"
             "playback_dev_id=File: /nonexistent-folder/out.wav\n");
    // Closed explicitly because rc lives until the end of the test; the text must be on disk
    // before the core reads the file.
    rc.close();
    auto core = Factory::get()->createCore(mDir.filePath("talviorc-calibration").toStdString(), "", nullptr);
    auto recorder = std::make_shared<CalibrationRecorder>();
    core->addListener(recorder);
    QCOMPARE(core->startEchoCancellerCalibration(), -1);
    QVERIFY(recorder->results.empty()); // not from inside the call
    // Raised for this one call only, so a result delivered at any other time would be stored with
    // false and fail the last check.
    recorder->insideIterate = true;
    core->iterate();
    recorder->insideIterate = false;
    // Exactly one result is expected. The cast gives both sides the same type, which QCOMPARE
    // requires.
    QCOMPARE(int(recorder->results.size()), 1);
    QCOMPARE(recorder->results[0].first, EcCalibratorStatus::Failed);
    QVERIFY(recorder->results[0].second);
}

QTEST_GUILESS_MAIN(TalvioCoreSettingsTest)
#include "tst_talvio_core_settings.moc"
