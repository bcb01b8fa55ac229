// The sound player and the voice recorder as QML drives them (their QML handles, the request signals), over a real
// SIP core on its own thread whose microphone is a sound file and whose sound output is the Null device: a voice
// message is recorded and played back with its length.
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "media/RecorderGui.hpp"
#include "media/SoundPlayerGui.hpp"
#include "settings/RecorderModel.hpp"
#include "settings/SettingsModel.hpp"
#include "settings/SoundPlayerModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cmath>

namespace {
QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray le32(quint32 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }

// A mono 16-bit WAV file of a 440 Hz sine at half of full scale (-9 dBFS).
bool writeSine(const QString &path, int ms) {
    const int rate = 8000;
    QByteArray data;
    for (int i = 0; i < rate * ms / 1000; ++i)
        data += le16(int(std::lround(0.5 * 32767.0 * std::sin(2 * M_PI * 440.0 * i / rate))));
    const QByteArray wav = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) +
                           le32(rate * 2) + le16(2) + le16(16) + "data" + le32(data.size()) + data;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}
} // namespace

class TestMediaCores : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;
    std::shared_ptr<SettingsModel> mSettings;
    QString mTone; // 300 ms

    template <class F> void onSip(F function) {
        QMetaObject::invokeMethod(mCoreModel.get(), function, Qt::BlockingQueuedConnection);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        const QString microphone = mDir.filePath("microphone.wav");
        QVERIFY(writeSine(microphone, 5000));
        mTone = mDir.filePath("tone.wav");
        QVERIFY(writeSine(mTone, 300));
        QVERIFY(coretest::prepareFolder(
                mDir, QByteArray(coretest::LoopbackSip) +
                              QStringLiteral("[sound]\nfile_capture_device=%1\ncapture_dev_id=File: %1\n"
                                             "playback_dev_id=Null: Null\nringer_dev_id=Null: Null\n"
                                             "[ui]\nsaved_calls_folder=%2\n")
                                      .arg(microphone, mDir.filePath("records"))
                                      .toUtf8()));
        QVERIFY(QDir(mDir.path()).mkpath("records"));
        mSipThread.start();
        mCoreModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        bool started = false;
        onSip([&]() {
            started = mCoreModel->start();
            mSettings = SettingsModel::create();
        });
        QVERIFY(started);
    }

    void cleanupTestCase() {
        QCoreApplication::processEvents();
        onSip([&]() { mCoreModel->stop(); });
        mSettings.reset();
        mSipThread.quit();
        mSipThread.wait();
        QCOMPARE(Thread::getViolationCount(), 0);
    }

    void newPlayer() {
        SoundPlayerGui gui;
        SoundPlayerCore *core = gui.getCore();
        QVERIFY(core);
        QCOMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::StoppedState);
        QCOMPARE(core->getPosition(), 0);
        QVERIFY(core->getSource().isEmpty());
        QVERIFY(core->getBaseName().isEmpty());
        QVERIFY(!core->getCreationDateTime().isValid());
        QTRY_VERIFY(core->getModel());
        // The requests with a result give false to their caller.
        QCOMPARE(core->lOpen(), false);
        QCOMPARE(core->lPlay(), false);
        QCOMPARE(core->lRestart(), false);
        // The same source again changes nothing.
        QSignalSpy source(&gui, &SoundPlayerGui::sourceChanged);
        gui.setSource(QString());
        QCOMPARE(source.count(), 0);
    }

    // A file's length is known once the player has opened it; playing it to its end reports the end once, then the
    // stop; a restart while playing stops, then plays again.
    void playsAFile() {
        SoundPlayerGui gui;
        SoundPlayerCore *core = gui.getCore();
        QSignalSpy duration(core, &SoundPlayerCore::durationChanged);
        QSignalSpy states(core, &SoundPlayerCore::playbackStateChanged);
        QSignalSpy eof(&gui, &SoundPlayerGui::eofReached);
        gui.setSource(mTone);
        QCOMPARE(core->getBaseName(), QString("tone"));
        QVERIFY(core->getCreationDateTime().isValid());
        QTRY_COMPARE(core->getDuration(), 300);
        QCOMPARE(duration.count(), 1);

        Q_EMIT core->lPlay();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);
        QTRY_COMPARE(eof.count(), 1);
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::StoppedState);
        QTest::qWait(200);
        QCOMPARE(eof.count(), 1);

        Q_EMIT core->lPlay();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);
        states.clear();
        Q_EMIT core->lRestart();
        QTRY_COMPARE(states.count(), 2);
        QCOMPARE(states[0][0].value<TalvioEnums::PlaybackState>(), TalvioEnums::PlaybackState::StoppedState);
        QCOMPARE(states[1][0].value<TalvioEnums::PlaybackState>(), TalvioEnums::PlaybackState::PlayingState);

        Q_EMIT core->lPause();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PausedState);
        Q_EMIT core->lSeek(120);
        QTRY_COMPARE(core->getPosition(), 120);
        // Standing still: one refresh announces nothing new.
        QSignalSpy position(core, &SoundPlayerCore::positionChanged);
        Q_EMIT core->lRefreshPosition();
        Q_EMIT core->lRefreshPosition();
        QTest::qWait(200);
        QVERIFY(position.count() <= 1);
    }

    // A page opens and plays a file as soon as it sets the source; on a loaded machine the SIP core may not have
    // built the player yet: the file plays once it has, in the order asked.
    void playAskedBeforeThePlayerIsBuilt() {
        QSemaphore held, busy;
        QMetaObject::invokeMethod(
                mCoreModel.get(),
                [&]() {
                    held.release();
                    busy.acquire();
                },
                Qt::QueuedConnection);
        held.acquire();
        auto release = qScopeGuard([&]() { busy.release(); });
        SoundPlayerGui gui;
        SoundPlayerCore *core = gui.getCore();
        gui.setSource(mTone);
        Q_EMIT core->lOpen();
        Q_EMIT core->lPlay();
        QVERIFY(!core->getModel());
        release.dismiss();
        busy.release();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);
        QCOMPARE(core->getDuration(), 300);
        QCOMPARE(core->getError(), QString());
    }

    // The same while the player is built again for each new source: a play asked right after the source changes
    // is not lost while the SIP-core thread replaces the player (it was, now and then, on a loaded machine).
    void playAskedWhileThePlayerIsBuiltAgain() {
        SoundPlayerGui gui;
        SoundPlayerCore *core = gui.getCore();
        QTRY_VERIFY(core->getModel());
        const QString other = mDir.filePath("other.wav");
        QVERIFY(writeSine(other, 300));
        for (int i = 0; i < 30; ++i) {
            gui.setSource(i % 2 ? mTone : other);
            Q_EMIT core->lOpen();
            Q_EMIT core->lPlay();
            QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);
            Q_EMIT core->lStop(false);
            QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::StoppedState);
        }
    }

    // Closing the player for a new source or another ringer device stops it: the state says so.
    void forcedStopsAreReported() {
        SoundPlayerGui gui;
        SoundPlayerCore *core = gui.getCore();
        const QString longer = mDir.filePath("longer.wav");
        QVERIFY(writeSine(longer, 3000));
        gui.setSource(longer);
        QTRY_COMPARE(core->getDuration(), 3000);
        Q_EMIT core->lPlay();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);

        gui.setSource(mTone);
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::StoppedState);
        QTRY_COMPARE(core->getDuration(), 300);

        gui.setSource(longer);
        QTRY_COMPARE(core->getDuration(), 3000);
        Q_EMIT core->lPlay();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);
        // The call settings announce the ringer device again each time they open.
        onSip([&]() { Q_EMIT mSettings->ringerDeviceChanged(mSettings->getRingerDevice()); });
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::StoppedState);
        // The new player plays the same file.
        Q_EMIT core->lPlay();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);
    }

    // The player says it has stopped, its state stopped by then, whenever it stops other than to start again: at
    // the end of its file (after saying so), on a stop asked while it plays, when it is closed for another ringer
    // device. A restart, and a stop asked of a stopped player, say nothing.
    void stopsAreAnnounced() {
        SoundPlayerGui gui;
        SoundPlayerCore *core = gui.getCore();
        QStringList heard;
        connect(&gui, &SoundPlayerGui::eofReached, this, [&]() { heard << "end"; });
        connect(&gui, &SoundPlayerGui::stopped, this, [&]() {
            heard << (core->getPlaybackState() == TalvioEnums::PlaybackState::StoppedState ? "stopped"
                                                                                           : "stopped while playing");
        });
        // Everything asked so far has been carried out and reported here.
        auto settle = [&]() {
            onSip([]() {});
            QCoreApplication::sendPostedEvents();
        };
        auto play = [&](auto request) {
            Q_EMIT(core->*request)();
            QTRY_COMPARE_WITH_TIMEOUT(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState, 5000);
        };
        gui.setSource(mTone);
        QTRY_COMPARE_WITH_TIMEOUT(core->getDuration(), 300, 5000);
        settle();
        heard.clear();

        play(&SoundPlayerCore::lPlay);
        QTRY_COMPARE_WITH_TIMEOUT(heard, (QStringList{"end", "stopped"}), 5000);

        const QString longer = mDir.filePath("announced.wav");
        QVERIFY(writeSine(longer, 3000));
        gui.setSource(longer);
        QTRY_COMPARE_WITH_TIMEOUT(core->getDuration(), 3000, 5000);
        play(&SoundPlayerCore::lPlay);
        settle();
        heard.clear();
        QSignalSpy states(core, &SoundPlayerCore::playbackStateChanged);
        Q_EMIT core->lRestart();
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 5000);
        settle();
        QCOMPARE(heard, QStringList());

        Q_EMIT core->lStop(false);
        QTRY_COMPARE_WITH_TIMEOUT(heard, QStringList{"stopped"}, 5000);
        Q_EMIT core->lStop(false);
        settle();
        QCOMPARE(heard, QStringList{"stopped"});

        play(&SoundPlayerCore::lPlay);
        heard.clear();
        onSip([&]() { Q_EMIT mSettings->ringerDeviceChanged(mSettings->getRingerDevice()); });
        QTRY_COMPARE_WITH_TIMEOUT(heard, QStringList{"stopped"}, 5000);
    }

    // A file that cannot be opened is reported once, with the error state.
    void unreadableFile() {
        const QString bad = mDir.filePath("bad.wav");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a sound");
        file.close();
        SoundPlayerGui gui;
        QTRY_VERIFY(gui.getCore()->getModel());
        QSignalSpy errors(&gui, &SoundPlayerGui::errorChanged);
        gui.setSource(bad);
        QTRY_COMPARE(errors.count(), 1);
        errors.clear();
        Q_EMIT gui.getCore()->lPlay();
        QTRY_COMPARE(errors.count(), 1);
        QTest::qWait(300);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors[0][0].toString(), "Unable to open: `" + bad + "`");
        QCOMPARE(gui.getCore()->getPlaybackState(), TalvioEnums::PlaybackState::ErrorState);
    }

    // A player ends with its last handle: its core, model and SIP-core player go, also after rebuilds.
    void playerGoesWithItsHandle() {
        auto gui = std::make_unique<SoundPlayerGui>();
        QPointer<SoundPlayerCore> core(gui->getCore());
        gui->setSource(mTone);
        QTRY_COMPARE(core->getDuration(), 300);
        std::weak_ptr<talvio::Player> player = core->getModel()->getMonitor();
        QPointer<SoundPlayerModel> model(core->getModel().get());
        Q_EMIT core->lPlay();
        QTRY_COMPARE(core->getPlaybackState(), TalvioEnums::PlaybackState::PlayingState);
        gui.reset();
        QTRY_VERIFY(core.isNull());
        QTRY_VERIFY(model.isNull());
        QTRY_VERIFY(player.expired());
    }

    // A fresh recorder is ready once; a start and a stop record a "vocal_" file in the saved-calls folder, which
    // plays back with the length recorded.
    void recordsAndPlaysBack() {
        RecorderGui recorder;
        RecorderCore *core = recorder.getCore();
        QSignalSpy ready(&recorder, &RecorderGui::ready);
        QSignalSpy states(&recorder, &RecorderGui::stateChanged);
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(core->getState(), TalvioEnums::RecorderState::Closed);
        QVERIFY(core->getFile().isEmpty());
        QVERIFY(core->getModel());

        Q_EMIT core->lStart();
        QTRY_COMPARE(core->getState(), TalvioEnums::RecorderState::Running);
        QTest::qWait(300);
        // The level is the SIP core's, in dBFS: nothing of it is cut to a whole number.
        QSignalSpy volume(core, &RecorderCore::captureVolumeChanged);
        Q_EMIT core->lRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(core->getDuration() > 0, 3000);
        QVERIFY2(std::fabs(core->getCaptureVolume() + 9.03f) < 1.0f,
                 qPrintable(QString::number(core->getCaptureVolume())));
        QVERIFY(core->getCaptureVolume() != std::trunc(core->getCaptureVolume()));
        Q_EMIT core->lStop();
        QTRY_COMPARE(core->getState(), TalvioEnums::RecorderState::Closed);
        QCOMPARE(states.count(), 2);
        QCOMPARE(states[0][0].value<TalvioEnums::RecorderState>(), TalvioEnums::RecorderState::Running);
        QCOMPARE(states[1][0].value<TalvioEnums::RecorderState>(), TalvioEnums::RecorderState::Closed);
        const QFileInfo file(core->getFile());
        QCOMPARE(file.absolutePath(), mDir.filePath("records"));
        QVERIFY2(QRegularExpression("^vocal_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d-\\d{3}\\.mka$")
                         .match(file.fileName())
                         .hasMatch(),
                 qPrintable(file.fileName()));

        // Once stopped, the values stand still: asking again announces nothing.
        Q_EMIT core->lRefresh();
        QTest::qWait(200);
        const int recorded = core->getDuration();
        QVERIFY(recorded >= 200);
        QSignalSpy durations(core, &RecorderCore::durationChanged);
        volume.clear();
        Q_EMIT core->lRefresh();
        Q_EMIT core->lRefresh();
        QTest::qWait(200);
        QCOMPARE(durations.count(), 0);
        QCOMPARE(volume.count(), 0);
        QCOMPARE(ready.count(), 1);

        SoundPlayerGui player;
        player.setSource(file.absoluteFilePath());
        QTRY_VERIFY(player.getCore()->getDuration() > 0);
        QVERIFY2(std::abs(player.getCore()->getDuration() - recorded) <= 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(player.getCore()->getDuration()).arg(recorded)));
        QSignalSpy eof(&player, &SoundPlayerGui::eofReached);
        Q_EMIT player.getCore()->lPlay();
        QTRY_COMPARE_WITH_TIMEOUT(eof.count(), 1, recorded + 5000);
    }

    // A recording given up is stopped and its file deleted.
    void cancelledRecordingIsDeleted() {
        RecorderGui recorder;
        RecorderCore *core = recorder.getCore();
        QTRY_VERIFY(core->isReady());
        Q_EMIT core->lStart();
        QTRY_COMPARE(core->getState(), TalvioEnums::RecorderState::Running);
        QTest::qWait(200);
        const QString file = core->getFile();
        QVERIFY(QFileInfo::exists(file));
        Q_EMIT core->lCancel();
        QTRY_COMPARE(core->getState(), TalvioEnums::RecorderState::Closed);
        QVERIFY(!QFileInfo::exists(file));
    }

    // A recording still running when its handle goes is finished: its file is complete.
    void recorderStoppedWhenItsHandleGoes() {
        auto recorder = std::make_unique<RecorderGui>();
        RecorderCore *core = recorder->getCore();
        QTRY_VERIFY(core->isReady());
        std::weak_ptr<talvio::Recorder> sipRecorder = core->getModel()->getRecorder();
        Q_EMIT core->lStart();
        QTRY_COMPARE(core->getState(), TalvioEnums::RecorderState::Running);
        QTest::qWait(300);
        const QString file = core->getFile();
        recorder.reset();
        QTRY_VERIFY(sipRecorder.expired());
        int duration = 0;
        onSip([&]() {
            auto player = mCoreModel->getCore()->createLocalPlayer("", "", nullptr);
            if (player->open(file.toStdString()) == 0) duration = player->getDuration();
        });
        QVERIFY2(duration >= 200, qPrintable(QString::number(duration)));
    }
};

QTEST_MAIN(TestMediaCores)
#include "tst_media_cores.moc"
