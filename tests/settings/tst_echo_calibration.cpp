// The echo canceller's calibration as the calls page asks for it (the settings object), over a real SIP core whose
// sound devices are those of a sound server of the test, where the microphone "loop" hears what the speaker plays:
// the delay found is shown and kept; the page's microphone test, which plays what it captures, does not stand in
// the measure's way; a microphone that hears nothing gives no echo.
#include "common/CoreModelFixture.hpp"
#include "common/LoopbackSoundServer.hpp"
#include "common/QueuedSignalSpy.hpp"

#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/config.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>

class TestEchoCalibration : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::LoopbackSoundServer mSound;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;
    std::shared_ptr<SettingsModel> mModel;
    QSharedPointer<SettingsCore> mCore;

    template <class F> void onSip(F function) {
        QMetaObject::invokeMethod(mCoreModel.get(), function, Qt::BlockingQueuedConnection);
    }
    // Runs one calibration through the settings object; the stages it went through, the outcome last.
    QList<int> calibrate() {
        QList<int> stages;
        auto watch = connect(mCore.get(), &SettingsCore::echoCancellerCalibrationStateChanged, this,
                             [&]() { stages << mCore->getEchoCancellerCalibrationState(); });
        mCore->startEchoCancellerCalibration();
        if (!QTest::qWaitFor([&]() { return !stages.isEmpty() && stages.last() != 0; }, 30000)) stages << -1;
        disconnect(watch);
        return stages;
    }
    // Chooses the device of the list whose identifier begins with the prefix, as the page's device menus do.
    static bool choose(const QVariantList &devices, const char *prefix, const std::function<void(QVariantMap)> &set) {
        for (const QVariant &device : devices)
            if (device.toMap()["id"].toString().startsWith(QLatin1String(prefix))) {
                set(device.toMap());
                return true;
            }
        return false;
    }
    void useCapture(const char *prefix) {
        onSip([&]() {
            QVERIFY(choose(mModel->getCaptureDevices(), prefix,
                           [this](const QVariantMap &device) { mModel->setCaptureDevice(device); }));
            QVERIFY(mModel->getCaptureDevice()["id"].toString().startsWith(QLatin1String(prefix)));
        });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        if (!mSound.start(mDir.filePath("sound"))) BREVANE_SKIP_WITHOUT_SOUND_SERVER(mSound.error());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mSipThread.start();
        mCoreModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        QVERIFY(mCoreModel);
        bool started = false;
        onSip([&]() {
            started = mCoreModel->start();
            mModel = SettingsModel::create();
            mCore = SettingsCore::create();
        });
        QVERIFY(started);
        QVERIFY(mModel && mCore);
        useCapture(coretest::LoopbackSoundServer::Loop);
        onSip([&]() {
            QVERIFY(choose(mModel->getPlaybackDevices(), coretest::LoopbackSoundServer::Speaker,
                           [this](const QVariantMap &device) { mModel->setPlaybackDevice(device); }));
            QVERIFY(mModel->getPlaybackDevice()["id"].toString().startsWith(coretest::LoopbackSoundServer::Speaker));
        });
    }

    void cleanupTestCase() {
        mCore.reset();
        if (mCoreModel) onSip([&]() { mCoreModel->stop(); });
        mModel.reset();
        QCoreApplication::processEvents();
        mSipThread.quit();
        mSipThread.wait();
        mSound.stop();
    }

    // The microphone hears the speaker: the calibration finds a delay, which the SIP core keeps and the settings
    // object shows; with the calls page open (its microphone test plays what it captures) it finds one too, and the
    // microphone test runs again afterwards.
    void loopbackGivesADelay() {
        const QList<int> alone = calibrate();
        QCOMPARE(alone, QList<int>({0, 1}));
        int kept = -1;
        onSip([&]() { kept = mModel->getEchoCancellationCalibration(); });
        // The server's microphone hears its speaker without a path between them: a delay of a few buffers at most.
        QVERIFY2(kept >= 0 && kept <= 100, qPrintable(QString::number(kept)));
        QTRY_COMPARE(mCore->getEchoCancellationCalibration(), kept);

        coretest::QueuedSignalSpy running(mModel.get(), &SettingsModel::captureGraphRunningChanged);
        mCore->accessCallSettings();
        QTRY_VERIFY(!running.isEmpty() && running.last().at(0).toBool());
        QTest::qWait(300); // the microphone test plays the microphone on the speaker meanwhile
        const QList<int> withPage = calibrate();
        QCOMPARE(withPage, QList<int>({0, 1}));
        onSip([&]() { kept = mModel->getEchoCancellationCalibration(); });
        QVERIFY2(kept >= 0 && kept <= 100, qPrintable(QString::number(kept)));
        QTRY_COMPARE(mCore->getEchoCancellationCalibration(), kept);
        bool graph = false;
        onSip([&]() { graph = mModel->getCaptureGraphRunning(); });
        QVERIFY(graph);
        mCore->closeCallSettings();
        QTRY_VERIFY(!running.last().at(0).toBool());
    }

    // The calibration stage a settings object starts with, made later in this run (from the SIP core's
    // configuration) and at the next start (from the configuration file as it is on disk now).
    QList<int> stateMadeLater() {
        QList<int> states;
        onSip([&]() {
            const auto live = mModel->getConfig();
            const auto disk = std::make_shared<talvio::Config>(live->getPath(), "");
            for (const auto &config : {live, disk}) {
                mModel->setConfig(config);
                auto later = SettingsCore::create();
                states << (later ? later->getEchoCancellerCalibrationState() : -2);
            }
            mModel->setConfig(live);
        });
        QCoreApplication::processEvents();
        return states;
    }

    // A microphone that hears nothing of the speaker: no echo, and the delay found before stays. That outcome is
    // what the settings start with later and at the next start (they said nothing was measured), until a calibration
    // finds a delay again.
    void silentMicrophoneHearsNoEcho() {
        int before = -1;
        onSip([&]() { before = mModel->getEchoCancellationCalibration(); });
        QCOMPARE(stateMadeLater(), QList<int>({-1, -1}));
        useCapture(coretest::LoopbackSoundServer::Silence);
        QCOMPARE(calibrate(), QList<int>({0, 3}));
        int after = -2;
        onSip([&]() { after = mModel->getEchoCancellationCalibration(); });
        QCOMPARE(after, before);
        QCOMPARE(stateMadeLater(), QList<int>({3, 3}));
        useCapture(coretest::LoopbackSoundServer::Loop);
        QCOMPARE(calibrate(), QList<int>({0, 1}));
        QCOMPARE(stateMadeLater(), QList<int>({-1, -1}));
    }
};

QTEST_MAIN(TestEchoCalibration)
#include "tst_echo_calibration.moc"
