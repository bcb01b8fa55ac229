#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "common/ThreadConnections.hpp"

#include "settings/CaptureGraph.hpp"
#include "settings/RecorderModel.hpp"
#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "settings/SoundPlayerModel.hpp"
#include "settings/VideoSourceDescriptorModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cmath>

namespace {

QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray le32(quint32 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }

// A mono 16-bit WAV file of a 440 Hz sine of the amplitude (0..1 of full scale).
bool writeSine(const QString &path, int rate, int ms, double amplitude) {
    QByteArray data;
    for (int i = 0; i < rate * ms / 1000; ++i)
        data += le16(int(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * 440.0 * i / rate))));
    const QByteArray wav = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) +
                           le32(rate * 2) + le16(2) + le16(16) + "data" + le32(data.size()) + data;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

} // namespace

// The media models on a SIP-core thread that runs a real SIP core whose capture device is a sound file.
class TestMediaModels : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;
    std::shared_ptr<SettingsModel> mSettings;
    QString mLoud;

    template <class F> void onSip(F function) {
        QMetaObject::invokeMethod(mCoreModel.get(), function, Qt::BlockingQueuedConnection);
    }
    std::shared_ptr<talvio::Core> core() { return mCoreModel->getCore(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        mLoud = mDir.filePath("loud.wav");
        QVERIFY(writeSine(mLoud, 8000, 1000, 0.5)); // -9 dBFS
        QVERIFY(coretest::prepareFolder(
                mDir, QByteArray(coretest::LoopbackSip) +
                              QStringLiteral("[sound]\nfile_capture_device=%1\ncapture_dev_id=File: %1\n"
                                             "playback_dev_id=Null: Null\n[ui]\nsaved_calls_folder=%2\n")
                                      .arg(mLoud, mDir.filePath("records"))
                                      .toUtf8()));
        QVERIFY(QDir(mDir.path()).mkpath("records"));
        mSipThread.start();
        mCoreModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        QVERIFY(mCoreModel);
        bool started = false;
        onSip([&]() {
            started = mCoreModel->start();
            mSettings = SettingsModel::create();
        });
        QVERIFY(started);
        QVERIFY(mSettings);
    }

    void cleanupTestCase() {
        if (mCoreModel) onSip([&]() { mCoreModel->stop(); });
        mSettings.reset();
        QCoreApplication::processEvents();
        mSipThread.quit();
        mSipThread.wait();
        QCOMPARE(Thread::getViolationCount(), 0);
    }

    // The microphone test reads the capture device's real level through the media library's graph; gains act on
    // it at once; another capture device rebuilds the graph; the last page closing removes it.
    void microphoneTestReadsRealLevels() {
        coretest::QueuedSignalSpy running(mSettings.get(), &SettingsModel::captureGraphRunningChanged);
        coretest::QueuedSignalSpy captureGain(mSettings.get(), &SettingsModel::captureGainChanged);
        float idle = -1;
        onSip([&]() { idle = mSettings->getMicVolume(); });
        QCOMPARE(idle, 0.0f);
        onSip([&]() {
            QCOMPARE(mSettings->getCaptureDevice()["id"].toString(), "File: " + mLoud);
            mSettings->accessCallSettings();
        });
        QCOMPARE(running.count(), 1);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QTest::qWait(300);
        float level = 0, gain = 0;
        onSip([&]() {
            level = mSettings->getMicVolume();
            gain = mSettings->getCaptureGain();
        });
        QVERIFY2(std::fabs(level - 0.55f) < 0.05f, qPrintable(QString::number(level))); // (-9 + 20) / 20
        QCOMPARE(gain, 1.0f);

        captureGain.clear(); // the page's opening announced the devices and gains (again after the device reload)
        onSip([&]() { mSettings->setCaptureGain(0.5f); });
        QCOMPARE(captureGain.count(), 1);
        QCOMPARE(captureGain.at(0).at(0).toFloat(), 0.5f);
        QTest::qWait(200);
        onSip([&]() {
            level = mSettings->getMicVolume();
            gain = mSettings->getCaptureGain();
        });
        QCOMPARE(gain, 0.5f);
        QVERIFY2(std::fabs(level - 0.25f) < 0.05f, qPrintable(QString::number(level))); // 6 dB less

        // The silent device: the graph is rebuilt on it.
        onSip([&]() {
            for (const auto &device : mSettings->getCaptureDevices())
                if (device.toMap()["id"] == "Null: Null") mSettings->setCaptureDevice(device.toMap());
        });
        QTest::qWait(200);
        onSip([&]() { level = mSettings->getMicVolume(); });
        QCOMPARE(level, 0.0f);

        onSip([&]() { mSettings->closeCallSettings(); });
        QCOMPARE(running.last().at(0).toBool(), false);
        onSip([&]() {
            level = mSettings->getMicVolume();
            // Back to the loud file for the other tests.
            for (const auto &device : mSettings->getCaptureDevices())
                if (device.toMap()["id"] == "File: " + mLoud) mSettings->setCaptureDevice(device.toMap());
        });
        QCOMPARE(level, 0.0f);
    }

    // The microphone test's graph is shared by the pages that show it (one reference each) and gives way to a call:
    // the call's start removes it, the end of the last call makes it again while a page still shows it, and the last
    // page's close removes it for good, without a reference left over.
    void captureGraphReferencesAcrossACall() {
        bool runningNow = false;
        auto running = [&]() {
            onSip([&]() { runningNow = mSettings->getCaptureGraphRunning(); });
            return runningNow;
        };
        onSip([&]() {
            mSettings->accessCallSettings();
            mSettings->accessCallSettings();
        });
        QVERIFY(running());
        onSip([&]() { Q_EMIT mCoreModel->firstCallStarted(); });
        QVERIFY(!running());
        onSip([&]() { mSettings->closeCallSettings(); });
        QVERIFY(!running());
        onSip([&]() { Q_EMIT mCoreModel->lastCallEnded(); });
        QVERIFY(running());
        onSip([&]() { mSettings->closeCallSettings(); });
        QVERIFY(!running());
        onSip([&]() { Q_EMIT mCoreModel->lastCallEnded(); });
        QVERIFY(!running());
    }

    // A card the media library does not know leaves an empty graph: it never runs, gains read 0 and the level -120.
    void captureGraphWithUnknownCard() {
        onSip([&]() {
            CaptureGraph graph(("File: " + mLoud).toStdString(), "ALSA: no such card");
            graph.start();
            QVERIFY(!graph.isRunning());
            QCOMPARE(graph.getCaptureLevel(), CaptureGraph::SilenceDb);
            QCOMPARE(graph.getCaptureGain(), 0.0f);
            graph.setPlaybackGain(0.3f);
            QCOMPARE(graph.getPlaybackGain(), 0.0f);
        });
    }

    void soundPlayerModelSignals() {
        const QString tone = mDir.filePath("tone.wav");
        QVERIFY(writeSine(tone, 8000, 300, 0.2));
        const QString bad = mDir.filePath("bad.wav");
        QFile badFile(bad);
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write("not a sound");
        badFile.close();

        std::shared_ptr<talvio::Player> player;
        std::shared_ptr<SoundPlayerModel> model;
        // The model tells on the SIP-core thread, the end of a file on the core's iteration: what it tells is
        // kept on this thread, and each read first takes in what was told so far.
        QStringList events;
        QObject receiver;
        const auto seen = [&]() {
            QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
            return events;
        };
        const auto forget = [&]() {
            QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
            events.clear();
        };
        onSip([&]() {
            player = core()->createLocalPlayer("Null: Null", "", nullptr);
            model = Utils::makeQObject_ptr<SoundPlayerModel>(player);
            model->setSelf(model);
            auto m = model.get();
            connect(
                    m, &SoundPlayerModel::paused, &receiver, [&]() { events << "paused"; }, Qt::QueuedConnection);
            connect(
                    m, QOverload<>::of(&SoundPlayerModel::open), &receiver, [&]() { events << "open"; },
                    Qt::QueuedConnection);
            connect(
                    m, &SoundPlayerModel::playing, &receiver, [&]() { events << "playing"; }, Qt::QueuedConnection);
            connect(
                    m, &SoundPlayerModel::stopped, &receiver,
                    [&](bool force) { events << QStringLiteral("stopped %1").arg(force); }, Qt::QueuedConnection);
            connect(
                    m, &SoundPlayerModel::positionChanged, &receiver,
                    [&](int p) { events << QStringLiteral("position %1").arg(p); }, Qt::QueuedConnection);
            connect(
                    m, &SoundPlayerModel::errorChanged, &receiver, [&](QString e) { events << "error " + e; },
                    Qt::QueuedConnection);
            connect(
                    m, &SoundPlayerModel::playbackStateChanged, &receiver,
                    [&](TalvioEnums::PlaybackState s) { events << QStringLiteral("state %1").arg(int(s)); },
                    Qt::QueuedConnection);
            connect(
                    m, &SoundPlayerModel::eofReached, &receiver,
                    [&](const std::shared_ptr<talvio::Player> &p) {
                        events << (p == player ? "eof" : "eof of another");
                    },
                    Qt::QueuedConnection);
        });
        bool result = true;
        onSip([&]() { result = model->play("", true); });
        QVERIFY(!result);
        QCOMPARE(seen(), QStringList());

        // A file that cannot be opened: reported once.
        onSip([&]() { result = model->play(bad, true); });
        QVERIFY(!result);
        QCOMPARE(seen(), QStringList({"stopped 0", "state 2", "error Unable to open: `" + bad + "`", "state 3"}));
        forget();

        onSip([&]() { result = model->play(tone, true); });
        QVERIFY(result);
        QCOMPARE(seen(), QStringList({"stopped 0", "state 2", "open", "playing", "state 0"}));
        forget();
        QTRY_COMPARE_WITH_TIMEOUT(seen(), QStringList({"eof"}), 3000); // delivered by the core's iteration
        forget();

        // The file stays open after its end: a seek moves in it without opening it again (which would stop a
        // playing file).
        onSip([&]() { model->seek(tone, 100); });
        QCOMPARE(seen(), QStringList({"position 100"}));
        forget();
        onSip([&]() { model->pause(); });
        QCOMPARE(seen(), QStringList({"paused", "state 1"}));
        forget();
        onSip([&]() { model->seek(bad, 50); });
        QCOMPARE(seen(), QStringList({"error Unable to open: `" + bad + "`", "state 3"}));
        forget();
        onSip([&]() {
            model->stop(true);
            model->pause(); // nothing open
        });
        QCOMPARE(seen(), QStringList({"stopped 1", "state 2", "error Unable to pause", "state 3"}));
        forget();

        // The end of another player's file is not this model's.
        onSip([&]() {
            model->onEofReached(core()->createLocalPlayer("", "", nullptr));
            QCOMPARE(model->getDuration(), 0);
            QVERIFY(!model->hasVideo());
            QCOMPARE(model->open(tone), true);
            QCOMPARE(model->getDuration(), 300);
        });
        QCOMPARE(seen(), QStringList({"open"}));

        // Destroying the model closes the player and leaves it without the model as listener.
        onSip([&]() {
            model->setSelf(nullptr);
            model.reset();
        });
        QTRY_COMPARE_WITH_TIMEOUT(player->getState(), talvio::Player::State::Closed, 2000);
        forget();
        onSip([&]() {
            QCOMPARE(player->open(tone.toStdString()), 0);
            QCOMPARE(player->start(), 0);
        });
        QTest::qWait(600);
        QCOMPARE(seen(), QStringList());
    }

    void recorderModelRecordsTheCaptureDevice() {
        std::shared_ptr<RecorderModel> model;
        QStringList events;
        QString file;
        coretest::ThreadConnections hooks(mCoreModel.get()); // the model may outlive a check that fails
        onSip([&]() {
            auto params = core()->createRecorderParams();
            params->setFileFormat(talvio::MediaFileFormat::Mkv);
            params->setVideoCodec("");
            auto recorder = core()->createRecorder(params);
            QVERIFY(recorder);
            model = Utils::makeQObject_ptr<RecorderModel>(recorder);
            hooks << connect(model.get(), &RecorderModel::stateChanged, [&]() { events << "state"; })
                  << connect(model.get(), &RecorderModel::fileChanged, [&]() { events << "file"; })
                  << connect(model.get(), &RecorderModel::errorChanged, [&](QString e) { events << "error " + e; });
            model->start();
            file = model->getFile();
            QCOMPARE(model->getState(), talvio::Recorder::State::Running);
        });
        QCOMPARE(events, QStringList({"state", "file"}));
        const QFileInfo info(file);
        QCOMPARE(info.absolutePath(), mDir.filePath("records"));
        QVERIFY2(QRegularExpression("^vocal_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d-\\d{3}\\.mka$")
                         .match(info.fileName())
                         .hasMatch(),
                 qPrintable(info.fileName()));
        QVERIFY(RecorderModel::getDateTimeFromFileName(info.completeBaseName()).isValid());
        QTest::qWait(300);
        float volume = 0;
        int duration = 0;
        onSip([&]() {
            volume = model->getCaptureVolume();
            model->pause();
            duration = model->getDuration();
            QCOMPARE(model->getState(), talvio::Recorder::State::Paused);
            model->stop();
            QCOMPARE(model->getState(), talvio::Recorder::State::Closed);
        });
        QVERIFY2(std::fabs(volume + 9.03f) < 1.0f, qPrintable(QString::number(volume)));
        QVERIFY2(duration >= 200 && duration < 800, qPrintable(QString::number(duration)));
        QCOMPARE(events, QStringList({"state", "file", "state", "state"}));
        onSip([&]() {
            auto player = core()->createLocalPlayer("", "", nullptr);
            QCOMPARE(player->open(file.toStdString()), 0);
            QVERIFY(std::abs(player->getDuration() - duration) <= 1);
        });

        // A recording still running when the model goes is finished, not cut.
        onSip([&]() {
            events.clear();
            model->start();
            file = model->getFile();
        });
        QTest::qWait(200);
        std::shared_ptr<talvio::Recorder> recorder;
        onSip([&]() {
            recorder = model->getRecorder();
            model.reset();
        });
        QTRY_COMPARE_WITH_TIMEOUT(recorder->getState(), talvio::Recorder::State::Closed, 2000);
        onSip([&]() {
            auto player = core()->createLocalPlayer("", "", nullptr);
            QCOMPARE(player->open(file.toStdString()), 0);
            QVERIFY(player->getDuration() >= 100);
        });
    }

    // A folder where nothing can be written: the open error, then the state and the file all the same.
    void recorderModelOpenFailure() {
        QStringList events;
        coretest::ThreadConnections hooks(mCoreModel.get()); // the model goes later, on its thread's loop
        onSip([&]() {
            mSettings->getConfig()->setString("ui", "saved_calls_folder",
                                              mDir.filePath("no/such/folder").toStdString());
            auto model = Utils::makeQObject_ptr<RecorderModel>(core()->createRecorder(nullptr));
            hooks << connect(model.get(), &RecorderModel::stateChanged, [&]() { events << "state"; })
                  << connect(model.get(), &RecorderModel::fileChanged, [&]() { events << "file"; })
                  << connect(model.get(), &RecorderModel::errorChanged, [&](QString e) { events << e; });
            model->start();
            QCOMPARE(model->getState(), talvio::Recorder::State::Closed);
            mSettings->getConfig()->setString("ui", "saved_calls_folder", mDir.filePath("records").toStdString());
        });
        QCOMPARE(events.size(), 3);
        QVERIFY2(QRegularExpression("^Unable to open safe file path for: vocal_[0-9_-]+\\.mka\\.$")
                         .match(events[0])
                         .hasMatch(),
                 qPrintable(events[0]));
        QCOMPARE(events.mid(1), QStringList({"state", "file"}));
    }

    // No folder set and none for recordings available (this program never looks for one): nothing is recorded,
    // neither in the current folder nor in the root folder, and the model says why.
    void recorderModelWithoutFolder() {
        QStringList events;
        QString file;
        const auto recordings = []() {
            QStringList found;
            for (const QString &folder : {QDir::currentPath(), QDir::rootPath()})
                for (const QString &name : QDir(folder).entryList({QStringLiteral("vocal_*")}, QDir::Files))
                    found << QDir(folder).filePath(name);
            return found;
        };
        const QStringList before = recordings();
        coretest::ThreadConnections hooks(mCoreModel.get()); // the model goes later, on its thread's loop
        onSip([&]() {
            mSettings->getConfig()->setString("ui", "saved_calls_folder", "");
            auto model = Utils::makeQObject_ptr<RecorderModel>(core()->createRecorder(nullptr));
            hooks << connect(model.get(), &RecorderModel::stateChanged, [&]() { events << "state"; })
                  << connect(model.get(), &RecorderModel::fileChanged, [&]() { events << "file"; })
                  << connect(model.get(), &RecorderModel::errorChanged, [&](QString e) { events << e; });
            model->start();
            QCOMPARE(model->getState(), talvio::Recorder::State::Closed);
            file = model->getFile();
            mSettings->getConfig()->setString("ui", "saved_calls_folder", mDir.filePath("records").toStdString());
        });
        QCOMPARE(events, QStringList({"Unable to record: no folder for recordings is available.", "state", "file"}));
        QCOMPARE(file, QString());
        QCOMPARE(recordings(), before);
    }

    void recorderFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QDateTime>("time");
        const QDateTime march(QDate(2025, 3, 7), QTime(14, 5, 9, 42));
        QTest::newRow("recording") << "vocal_2025-03-07_14-05-09-042" << 3 << march;
        QTest::newRow("with suffix") << "vocal_2025-03-07_14-05-09-042.mka" << 3 << QDateTime();
        QTest::newRow("other first part") << "voice_2025-03-07_14-05-09-042" << 1 << QDateTime();
        QTest::newRow("two parts") << "vocal_2025-03-07" << 1 << QDateTime();
        QTest::newRow("short time") << "vocal_2025-03-07_14-05-09" << 1 << QDateTime();
    }

    void recorderFileNames() {
        QFETCH(QString, name);
        QFETCH(int, parts);
        QFETCH(QDateTime, time);
        QCOMPARE(RecorderModel::splitFileName(name).size(), parts);
        QCOMPARE(RecorderModel::getDateTimeFromFileName(name), time);
    }

    void videoSourceDescriptorModel() {
        VideoSourceDescriptorModel empty;
        QCOMPARE(empty.getScreenSharingIndex(), -1);
        QCOMPARE(empty.getWindowId(), quint64(0));
        QCOMPARE(empty.getScreenSharingType(),
                 TalvioEnums::VideoSourceScreenSharingType::VideoSourceScreenSharingTypeDisplay);
        QVERIFY(!empty.isScreenSharing());
        QVERIFY(!empty.getVideoSourceDescriptor());

        auto display = talvio::Factory::get()->createVideoSourceDescriptor();
        display->setScreenSharing(talvio::VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(intptr_t(2)));
        QCOMPARE(VideoSourceDescriptorModel(display).getScreenSharingIndex(), 2);
        auto window = talvio::Factory::get()->createVideoSourceDescriptor();
        window->setScreenSharing(talvio::VideoSourceScreenSharingType::Window,
                                 reinterpret_cast<void *>(quintptr(0x77)));
        VideoSourceDescriptorModel onWindow(window);
        QCOMPARE(onWindow.getScreenSharingIndex(), -1);
        QCOMPARE(onWindow.getWindowId(), quint64(0x77));
        QVERIFY(onWindow.isScreenSharing());

        VideoSourceDescriptorModel model;
        QSignalSpy changed(&model, &VideoSourceDescriptorModel::videoDescriptorChanged);
        model.setScreenIndex(1);
        model.setScreenIndex(1);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.getScreenSharingIndex(), 1);
        QCOMPARE(model.getWindowId(), quint64(1)); // the index widened
        QVERIFY(model.isScreenSharing());
        model.setWindowId(0x1234);
        QCOMPARE(changed.count(), 3);
        model.updateWindowId(0x1234);
        model.setWindowId(0x1234);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(model.getScreenSharingIndex(), -1);
        QCOMPARE(model.getWindowId(), quint64(0x1234));
        QCOMPARE(model.getScreenSharingType(),
                 TalvioEnums::VideoSourceScreenSharingType::VideoSourceScreenSharingTypeWindow);
        model.updateWindowId(0x99);
        QCOMPARE(changed.count(), 4);
        model.setScreenIndex(1);
        QCOMPARE(model.getScreenSharingIndex(), 1);
        QCOMPARE(model.getVideoSourceDescriptor()->getScreenSharingType(),
                 talvio::VideoSourceScreenSharingType::Display);
    }

    // A speaker the model cannot select (unplugged since the list was read): the speaker list returns to the device
    // in use, the settings stay saved and the user is told, as for a microphone.
    void settingsCorePlaybackDeviceFailure() {
        QSharedPointer<SettingsCore> settingsCore;
        onSip([&]() { settingsCore = SettingsCore::create(); });
        QVERIFY(settingsCore);
        QVERIFY(settingsCore->getIsSaved());
        const QVariantMap inUse = settingsCore->getPlaybackDevice();
        QCOMPARE(inUse["id"].toString(), QStringLiteral("Null: Null"));
        // The list shows the pick at once, before the model has answered.
        const QVariantMap refused{{"id", "ALSA: unplugged"}, {"display_name", "ALSA: unplugged"}};
        settingsCore->setPlaybackDevice(refused, false);
        settingsCore->setIsSaved(true);
        QSignalSpy changed(settingsCore.get(), &SettingsCore::playbackDeviceChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no window to show the popup \"Error\""));
        Q_EMIT settingsCore->lSetPlaybackDevice(refused);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toMap()["id"], inUse["id"]);
        QCOMPARE(settingsCore->getPlaybackDevice()["id"], inUse["id"]);
        QVERIFY(settingsCore->getIsSaved());
    }

    // A live capture-device request the model cannot match: the device in use comes back once, the settings stay
    // saved, the user is told (no window here: the popup is logged), and the next real edit marks them unsaved.
    void settingsCoreCaptureDeviceFailure() {
        QSharedPointer<SettingsCore> settingsCore;
        onSip([&]() { settingsCore = SettingsCore::create(); });
        QVERIFY(settingsCore);
        QVERIFY(settingsCore->getIsSaved());
        const QVariantMap inUse = settingsCore->getCaptureDevice();
        QCOMPARE(inUse["id"].toString(), "File: " + mLoud);
        QSignalSpy changed(settingsCore.get(), &SettingsCore::captureDeviceChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no window to show the popup \"Error\""));
        Q_EMIT settingsCore->lSetCaptureDevice(QVariantMap{{"id", "ALSA: nothing"}, {"display_name", "ALSA: nothing"}});
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toMap()["id"], inUse["id"]);
        QCOMPARE(settingsCore->getCaptureDevice()["id"], inUse["id"]);
        QVERIFY(settingsCore->getIsSaved());

        // Opening the device page starts the microphone test, whose gains the model reports: an update, not an
        // edit; the settings stay saved. The level is reported without being stored.
        QSignalSpy gain(settingsCore.get(), &SettingsCore::captureGainChanged);
        QSignalSpy running(settingsCore.get(), &SettingsCore::captureGraphRunningChanged);
        QSignalSpy mic(settingsCore.get(), &SettingsCore::micVolumeChanged);
        settingsCore->accessCallSettings();
        QTRY_VERIFY(settingsCore->getCaptureGraphRunning());
        QTRY_COMPARE(settingsCore->getCaptureGain(), 1.0f);
        QVERIFY(gain.count() >= 1);
        QVERIFY(settingsCore->getIsSaved());
        QTest::qWait(200);
        settingsCore->updateMicVolume();
        QTRY_COMPARE(mic.count(), 1);
        QVERIFY2(std::fabs(mic.at(0).at(0).toFloat() - 0.55f) < 0.05f, qPrintable(mic.at(0).at(0).toString()));
        settingsCore->closeCallSettings();
        QTRY_VERIFY(!settingsCore->getCaptureGraphRunning());
        QVERIFY(settingsCore->getIsSaved());
        // Without the test graph the level is 0, announced at every request; the property keeps its own value.
        mic.clear();
        settingsCore->updateMicVolume();
        settingsCore->updateMicVolume();
        QTRY_COMPARE(mic.count(), 2);
        QCOMPARE(mic.at(1).at(0).toFloat(), 0.0f);
        QCOMPARE(settingsCore->getMicVolume(), 0.0f);

        // Ringtone name and folder: an existing file's name and folder; other text cut at its last separator.
        settingsCore->setRingtone(mLoud);
        QCOMPARE(settingsCore->getRingtoneName(), QString("loud.wav"));
        QCOMPARE(settingsCore->getRingtoneFolder(), mDir.path());
        QVERIFY(!settingsCore->getIsSaved());
        settingsCore->setRingtone("sounds/gone/ring.wav");
        QCOMPARE(settingsCore->getRingtoneName(), QString("ring.wav"));
        QCOMPARE(settingsCore->getRingtoneFolder(), QString("sounds/gone"));
        settingsCore->setRingtone("ring");
        QCOMPARE(settingsCore->getRingtoneName(), QString("ring"));
        QCOMPARE(settingsCore->getRingtoneFolder(), QString("ring"));
        settingsCore.reset();
        QCoreApplication::processEvents();
    }

    // The camera list comes from the SIP core (at least the static picture); a device it does not list is refused
    // and the model announces the device really in use.
    void videoDevices() {
        QStringList devices;
        QString before;
        onSip([&]() {
            devices = mSettings->getVideoDevices();
            before = mSettings->getVideoDevice();
        });
        QVERIFY(devices.contains("StaticImage: Static picture"));
        QVERIFY(devices.contains(before));
        coretest::QueuedSignalSpy changed(mSettings.get(), &SettingsModel::videoDeviceChanged);
        onSip([&]() { mSettings->setVideoDevice("V4L2: /dev/video77 (none)"); });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), before);
        onSip([&]() { mSettings->setVideoDevice("StaticImage: Static picture"); });
        QCOMPARE(changed.last().at(0).toString(), QString("StaticImage: Static picture"));
    }
};

QTEST_GUILESS_MAIN(TestMediaModels)
#include "tst_media_models.moc"
