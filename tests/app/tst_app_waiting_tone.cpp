// The waiting tone of a second call during a call, as the user hears it: the application object of this process, as
// the program's main makes it, playing on the speaker of a sound server of the test's own (the test listens to what
// the speaker plays). Bob's call runs, in silence; Carol calls meanwhile. With the Tones setting on, the speaker
// plays the waiting tone (425 Hz, twice 0.2 s on and 0.2 s off) at its level once, and nothing more while her call
// rings on; with it off, nothing.
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallList.hpp"
#include "common/LoopbackSoundServer.hpp"
#include "common/PeerCore.hpp"
#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>
#include <functional>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

namespace {
QString gSoundError;

// The bursts of sound heard, each [first sample, end) of a run of loud samples no gap of 20 ms or more breaks.
QList<QPair<int, int>> bursts(const QVector<qint16> &heard) {
    constexpr int Rate = coretest::SpeakerListener::Rate;
    QList<QPair<int, int>> found;
    int start = -1, last = -1;
    for (int i = 0; i < heard.size(); ++i) {
        if (std::abs(int(heard[i])) < coretest::SpeakerListener::Loud) continue;
        if (start >= 0 && i - last >= Rate / 50) {
            found.append({start, last + 1});
            start = -1;
        }
        if (start < 0) start = i;
        last = i;
    }
    if (start >= 0) found.append({start, last + 1});
    return found;
}
// The level of the samples, in dB of full scale (root mean square).
double level(const QVector<qint16> &heard, int from, int to) {
    double sum = 0;
    for (int i = from; i < to; ++i)
        sum += double(heard[i]) * heard[i];
    return 10 * std::log10(sum / std::max(1, to - from) / (32768.0 * 32768.0));
}
// The frequency of the samples, by their rising crossings of zero.
double frequency(const QVector<qint16> &heard, int from, int to) {
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        if (heard[i - 1] < 0 && heard[i] >= 0) ++crossings;
    return crossings * double(coretest::SpeakerListener::Rate) / std::max(1, to - from);
}
} // namespace

class AppWaitingToneTest : public QObject {
    Q_OBJECT

    QTemporaryDir mBobDir;
    QTemporaryDir mCarolDir;
    coretest::PeerCore mBob;
    coretest::PeerCore mCarol;
    int mPort = 0;

    static App *app() { return App::getInstance(); }
    static void onCore(const std::function<void(const std::shared_ptr<talvio::Core> &)> &work) {
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(), [&work]() { work(CoreModel::getInstance()->getCore()); },
                Qt::BlockingQueuedConnection);
    }
    static std::shared_ptr<talvio::AudioDevice> nullDevice(const std::shared_ptr<talvio::Core> &core) {
        for (const auto &device : core->getExtendedAudioDevices())
            if (device->getId() == "Null: Null") return device;
        return nullptr;
    }
    // A party that plays and hears nothing on the test's speaker (its own ringback included): what the speaker
    // plays is the program's alone.
    static bool quiet(coretest::PeerCore &peer) {
        auto core = peer.core();
        auto none = nullDevice(core);
        if (!none) return false;
        core->enableCallToneIndications(false);
        core->setInputAudioDevice(none);
        core->setOutputAudioDevice(none);
        return true;
    }
    static int programCalls() {
        int count = 0;
        onCore([&](const auto &core) { count = core->getCallsNb(); });
        return count;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY(app()->getCoreStarted());
        if (!gSoundError.isEmpty()) BREVANE_SKIP_WITHOUT_SOUND_SERVER(gSoundError);
        bool speaker = false;
        onCore([&](const auto &core) {
            mPort = core->getListeningPort(talvio::TransportType::Udp);
            auto settings = SettingsModel::getInstance();
            for (const QVariant &device : settings->getPlaybackDevices())
                if (device.toMap()["id"].toString().startsWith(coretest::LoopbackSoundServer::Speaker))
                    settings->setPlaybackDevice(device.toMap());
            for (const QVariant &device : settings->getCaptureDevices())
                if (device.toMap()["id"].toString().startsWith(coretest::LoopbackSoundServer::Silence))
                    settings->setCaptureDevice(device.toMap());
            speaker = settings->getPlaybackDevice()["id"].toString().startsWith(coretest::LoopbackSoundServer::Speaker);
        });
        QVERIFY2(speaker, "the sound server's speaker is not a playback device");
        QVERIFY(mPort > 0);
        QVERIFY(mBob.start(mBobDir) && quiet(mBob));
        QVERIFY(mCarol.start(mCarolDir) && quiet(mCarol));
    }

    void cleanup() {
        mBob.core()->terminateAllCalls();
        mCarol.core()->terminateAllCalls();
        QTRY_COMPARE(programCalls(), 0);
        app()->getSettings()->setProperty("callToneIndicationsEnabled", true);
        app()->getSettings()->save();
    }

    void waitingToneOfASecondCall_data() {
        QTest::addColumn<bool>("tones");
        QTest::newRow("Tones on") << true;
        QTest::newRow("Tones off") << false;
    }
    void waitingToneOfASecondCall() {
        QFETCH(bool, tones);
        // The Tones setting as its switch and Save set it.
        app()->getSettings()->setProperty("callToneIndicationsEnabled", tones);
        app()->getSettings()->save();
        const auto inForce = []() {
            bool enabled = false;
            onCore([&](const auto &core) { enabled = core->callToneIndicationsEnabled(); });
            return enabled;
        };
        QTRY_COMPARE(inForce(), tones);
        coretest::SpeakerListener speaker;
        QVERIFY(speaker.start());
        auto first = mBob.ring(QStringLiteral("alice"), mPort);
        QVERIFY(first);
        QTRY_COMPARE(programCalls(), 1);
        onCore([&](const auto &core) { core->getCalls().front()->accept(); });
        QTRY_VERIFY(first->getState() == talvio::Call::State::StreamsRunning);
        auto list = app()->getCallList();
        QTRY_VERIFY(list->getCurrentCallCore() &&
                    list->getCurrentCallCore()->getState() == TalvioEnums::CallState::StreamsRunning);
        // The ring of the first call is over, and its silence is what the speaker plays.
        QVERIFY(speaker.drain());

        auto second = mCarol.ring(QStringLiteral("alice"), mPort);
        QVERIFY(second);
        QTRY_COMPARE(programCalls(), 2);
        const QVector<qint16> heard = speaker.listen(2500);
        QVERIFY2(heard.size() >= 2 * coretest::SpeakerListener::Rate,
                 qPrintable(QStringLiteral("%1 samples heard").arg(heard.size())));
        const auto found = bursts(heard);
        QStringList told;
        for (const auto &burst : found)
            told << QStringLiteral("%1-%2 ms, %3 dBFS, %4 Hz")
                            .arg(burst.first * 1000 / coretest::SpeakerListener::Rate)
                            .arg(burst.second * 1000 / coretest::SpeakerListener::Rate)
                            .arg(level(heard, burst.first, burst.second), 0, 'f', 1)
                            .arg(frequency(heard, burst.first, burst.second), 0, 'f', 0);
        const QByteArray what = told.join(QStringLiteral("; ")).toUtf8();
        qInfo("heard %lld samples: %s", qlonglong(heard.size()), what.constData());
        // Carol's call rings on meanwhile, beside Bob's, which goes on.
        QCOMPARE(second->getState(), talvio::Call::State::OutgoingRinging);
        QCOMPARE(first->getState(), talvio::Call::State::StreamsRunning);
        if (!tones) {
            QVERIFY2(found.isEmpty(), what.constData());
            return;
        }
        // Twice 0.2 s of 425 Hz, 0.2 s apart, each whole and at its level (a quarter of full scale: -15 dBFS),
        // and nothing more.
        QVERIFY2(found.size() == 2, what.constData());
        constexpr int Ms = coretest::SpeakerListener::Rate / 1000;
        for (const auto &burst : found) {
            QVERIFY2(std::abs((burst.second - burst.first) / Ms - 200) <= 40, what.constData());
            QVERIFY2(std::abs(frequency(heard, burst.first, burst.second) - 425) <= 20, what.constData());
            QVERIFY2(std::abs(level(heard, burst.first, burst.second) + 15) <= 3, what.constData());
        }
        QVERIFY2(std::abs((found[1].first - found[0].second) / Ms - 200) <= 40, what.constData());
        QVERIFY2(heard.size() - found[1].second >= 500 * Ms, what.constData());
    }
};

int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_waiting_tone");
    // The SIP core finds its sound devices as it starts: the sound server comes first.
    coretest::LoopbackSoundServer sound;
    if (!sound.start(sandbox.path("sound"))) gSoundError = sound.error();
    sandbox.startCore();
    AppWaitingToneTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_waiting_tone.moc"
