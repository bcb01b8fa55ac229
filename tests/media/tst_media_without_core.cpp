// The sound player and the voice recorder when the SIP core cannot give them a player or a recorder (it has not
// started): each says so, instead of leaving the user interface waiting.
#include "media/RecorderGui.hpp"
#include "media/SoundPlayerGui.hpp"
#include "sipcore/CoreModel.hpp"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

class TestMediaWithoutCore : public QObject {
    Q_OBJECT
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;

private Q_SLOTS:
    void initTestCase() {
        mSipThread.start();
        mCoreModel = CoreModel::create(QString(), &mSipThread);
    }
    void cleanupTestCase() {
        QCoreApplication::processEvents();
        mSipThread.quit();
        mSipThread.wait();
    }

    void recorderSaysItCannotRecord() {
        RecorderGui recorder;
        QSignalSpy errors(&recorder, &RecorderGui::errorChanged);
        QSignalSpy ready(&recorder, &RecorderGui::ready);
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors[0][0].toString(), QString("No voice message can be recorded: no sound can be captured."));
        QTest::qWait(200);
        QCOMPARE(ready.count(), 0);
        QVERIFY(!recorder.getCore()->getModel());
    }

    void playerSaysItCannotPlay() {
        SoundPlayerGui player;
        QSignalSpy errors(&player, &SoundPlayerGui::errorChanged);
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors[0][0].toString(), QString("No sound can be played: the sound device cannot be used."));
        QCOMPARE(player.getCore()->getPlaybackState(), TalvioEnums::PlaybackState::ErrorState);
        // Asked to play all the same, it says so again instead of doing nothing.
        player.setSource(QStringLiteral("/nowhere/message.wav"));
        Q_EMIT player.getCore()->lPlay();
        QTRY_COMPARE(errors.count(), 2);
        QCOMPARE(errors[1][0].toString(), QString("No sound can be played: the sound device cannot be used."));
        QCOMPARE(player.getCore()->getPlaybackState(), TalvioEnums::PlaybackState::ErrorState);
    }
};

QTEST_MAIN(TestMediaWithoutCore)
#include "tst_media_without_core.moc"
