// Saving the settings during a call: the program's core (its settings object made before the call, as at a start)
// calls baresip on 127.0.0.1, which answers and says a tone; the program's microphone is a file with a tone of its
// own and its speaker a file. A save of an edit made during the call leaves the call's sound on both ways: what
// the program plays and what baresip hears go on after it.
#include "common/BaresipPeer.hpp"
#include "common/CoreModelFixture.hpp"

#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <vector>

namespace {
constexpr double ProgramTone = 700;
constexpr double PeerTone = 1100;

QByteArray le(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// A 16-bit mono WAV file of a sine.
bool writeTone(const QString &path, int rate, double frequency, double seconds) {
    QByteArray samples;
    for (int i = 0; i < int(rate * seconds); ++i) {
        const auto v = qint16(0.45 * 32767 * std::sin(2 * M_PI * frequency * i / rate));
        samples.append(le(quint16(v), 2));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write("RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
                      le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(samples.size(), 4) + samples) > 0;
}

// The first channel of a 16-bit WAV file and its rate, once its writer has closed it (its data's size is given);
// empty before.
std::vector<qint16> readWav(const QString &path, int &rate) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    auto number = [&bytes](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | quint8(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return {};
    int channels = 1;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = number(at + 4, 4);
        if (id == "fmt " && at + 16 <= bytes.size()) {
            channels = int(number(at + 10, 2));
            rate = int(number(at + 12, 4));
        } else if (id == "data") {
            if (size == 0 || at + 8 + qsizetype(size) > bytes.size()) return {};
            std::vector<qint16> samples;
            for (qsizetype i = at + 8; i + 2 * channels <= at + 8 + qsizetype(size); i += 2 * channels)
                samples.push_back(qint16(number(i, 2)));
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// Whether the 100 ms block holds the tone: loud (above -40 dBFS), and most of its power at that frequency.
bool blockHasTone(const qint16 *samples, size_t count, int rate, double frequency) {
    double energy = 0;
    for (size_t i = 0; i < count; ++i)
        energy += double(samples[i]) * samples[i] / (32768.0 * 32768.0);
    if (count == 0 || std::sqrt(energy / count) < 0.01) return false;
    const double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s0 = samples[i] / 32768.0 + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = (s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / count;
    return power > energy * 0.5;
}

// The 100 ms blocks with the tone among those of the last seconds of the samples, their very end left out (the
// call ending); -1 when there are fewer.
int toneAtTheEnd(const std::vector<qint16> &samples, int rate, double tone, int seconds) {
    const size_t block = size_t(rate / 10);
    if (block == 0 || samples.size() < block * size_t(seconds * 10 + 3)) return -1;
    const size_t blocks = samples.size() / block;
    int found = 0;
    for (size_t i = blocks - 3 - size_t(seconds * 10); i < blocks - 3; ++i)
        if (blockHasTone(samples.data() + i * block, block, rate, tone)) ++found;
    return found;
}
int toneAtTheEnd(const QString &path, double tone, int seconds) {
    int rate = 0;
    const auto samples = readWav(path, rate);
    return toneAtTheEnd(samples, rate, tone, seconds);
}
} // namespace

class TestSettingsInCall : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;
    std::shared_ptr<SettingsModel> mModel;
    QSharedPointer<SettingsCore> mCore;
    coretest::BaresipPeer mPeer;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mCoreModel.get(), function, Qt::BlockingQueuedConnection);
    }
    QString heardFile() const { return mDir.filePath("heard.wav"); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        const QString microphone = mDir.filePath("microphone.wav");
        QVERIFY(writeTone(microphone, 16000, ProgramTone, 1.0));
        QVERIFY(writeTone(mDir.filePath("peer.wav"), 8000, PeerTone, 30.0));
        QVERIFY(coretest::prepareFolder(mDir, QByteArray(coretest::LoopbackSip) +
                                                      QStringLiteral("[sound]\nfile_capture_device=%1\n"
                                                                     "file_playback_device=%2\n")
                                                              .arg(microphone, heardFile())
                                                              .toUtf8()));
        mSipThread.start();
        mCoreModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        QVERIFY(mCoreModel);
        bool started = false;
        runOnSipThread([&]() {
            started = mCoreModel->start();
            auto core = mCoreModel->getCore();
            for (const auto &device : core->getExtendedAudioDevices()) {
                if (device->getId() == "File: " + microphone.toStdString()) core->setInputAudioDevice(device);
                if (device->getId() == "File: " + heardFile().toStdString()) core->setOutputAudioDevice(device);
            }
            for (const auto &codec : core->getAudioPayloadTypes())
                codec->enable(codec->getMimeType() == "PCMU" || codec->getMimeType() == "telephone-event");
            mModel = SettingsModel::create();
            mCore = SettingsCore::create();
        });
        QVERIFY(started);
        QVERIFY(mModel && mCore);
        QVERIFY2(mPeer.start(mDir.filePath("peer"), QStringLiteral("peer"), mDir.filePath("peer.wav")),
                 qPrintable(mPeer.error()));
    }

    void cleanupTestCase() {
        mPeer.stop();
        mCore.reset();
        if (mCoreModel) runOnSipThread([&]() { mCoreModel->stop(); });
        mModel.reset();
        QCoreApplication::processEvents();
        mSipThread.quit();
        mSipThread.wait();
    }

    void callSoundGoesOnAfterASave() {
        std::shared_ptr<talvio::Call> call;
        runOnSipThread([&]() {
            auto core = mCoreModel->getCore();
            call = core->inviteAddressWithParams(core->interpretUrl(mPeer.address().toStdString()),
                                                 core->createCallParams(nullptr));
        });
        QVERIFY(call);
        const auto state = [&]() {
            talvio::Call::State now{};
            runOnSipThread([&]() { now = call->getState(); });
            return now;
        };
        QVERIFY2(QTest::qWaitFor([&]() { return state() == talvio::Call::State::StreamsRunning; },
                                 brevane::test::WaitCeilingMs),
                 mPeer.output().constData());
        // An edit on a page, saved while the call runs.
        mCore->setHideFps(!mCore->getHideFps());
        QSignalSpy finished(mCore.get(), &SettingsCore::saveFinished);
        mCore->save();
        QVERIFY(finished.wait(brevane::test::WaitCeilingMs));
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(1).toStringList().join(", ")));
        QTRY_VERIFY(mCore->getIsSaved());
        // The call's sound over the seconds after the save.
        QTest::qWait(3000);
        QCOMPARE(state(), talvio::Call::State::StreamsRunning);
        float microphone = -1, speaker = -1;
        runOnSipThread([&]() {
            microphone = call->getMicrophoneVolumeGain();
            speaker = call->getSpeakerVolumeGain();
            call->terminate();
        });
        QTRY_VERIFY(state() == talvio::Call::State::Released);
        QTRY_VERIFY(toneAtTheEnd(heardFile(), PeerTone, 2) >= 0);
        mPeer.stop();
        // The program still plays the peer's tone, and the peer still hears the program's.
        const int played = toneAtTheEnd(heardFile(), PeerTone, 2);
        QVERIFY2(played >= 15, qPrintable(QString::number(played)));
        int rate = 0;
        const auto decoded = mPeer.heard(&rate);
        const int heard = toneAtTheEnd(std::vector<qint16>(decoded.begin(), decoded.end()), rate, ProgramTone, 2);
        QVERIFY2(heard >= 15, qPrintable(QString::number(heard)));
        // The call's gains are those it started with.
        QCOMPARE(microphone, 1.0f);
        QCOMPARE(speaker, 1.0f);
    }
};

QTEST_MAIN(TestSettingsInCall)
#include "tst_settings_in_call.moc"
