// PulseAudio devices: a sound server started by the test with its own runtime folder (a null sink and a null
// source): the devices listed, a sink that comes and goes reported through onAudioDevicesListUpdated, and a call
// whose sound is played on the server's sink.
#include "common/LoopbackSoundServer.hpp"
#include "common/Sanitizers.hpp"
#include "media/audio_file.hh"
#include "media/audio_session.hh"
#include "media/play_queue.hh"
#include "media/pulse_audio.hh"
#include "media/sound_stream.hh"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/HoldingExchange.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <thread>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {
// Takes the RTP sent to its socket and keeps when each packet came (the kernel's time of its arrival), by source and
// sequence number.
class ArrivalRecorder {
public:
    ArrivalRecorder() {
        mSocket = talvio_test::loopbackUdpSocket(mPort);
        const int on = 1;
        if (mSocket >= 0) ::setsockopt(mSocket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        mThread = std::thread([this] { run(); });
    }
    ~ArrivalRecorder() {
        mStop = true;
        mThread.join();
        if (mSocket >= 0) ::close(mSocket);
    }
    int port() const { return mPort; }
    // Each source's packets that came from `from` on, in the order of their sequence numbers: how many packets the
    // source sent since the first of them, and when it came (ns of the system's clock).
    std::map<uint32_t, std::vector<std::pair<int, int64_t>>> since(int64_t from) {
        std::lock_guard lock(mMutex);
        std::map<uint32_t, std::vector<std::pair<int, int64_t>>> out;
        for (auto &[source, packets] : mPackets) {
            std::vector<std::pair<uint16_t, int64_t>> sorted;
            for (const auto &[sequence, at] : packets)
                if (at >= from) sorted.emplace_back(sequence, at);
            if (sorted.empty()) continue;
            // Sequence numbers in order, across a wrap of 16 bits.
            const uint16_t first = std::min_element(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
                                       return static_cast<int16_t>(a.first - b.first) < 0;
                                   })->first;
            for (const auto &[sequence, at] : sorted)
                out[source].emplace_back(static_cast<uint16_t>(sequence - first), at);
            std::sort(out[source].begin(), out[source].end());
        }
        return out;
    }
    static int64_t now() {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
    }

private:
    void run() {
        uint8_t buffer[2048];
        alignas(cmsghdr) char control[256];
        while (!mStop) {
            pollfd p{mSocket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            iovec io{buffer, sizeof buffer};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(mSocket, &message, MSG_DONTWAIT);
            if (n < 12 || (buffer[0] >> 6) != 2) continue;
            int64_t at = now();
            for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec t{};
                    std::memcpy(&t, CMSG_DATA(c), sizeof t);
                    at = int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
                }
            const uint16_t sequence = static_cast<uint16_t>(buffer[2] << 8 | buffer[3]);
            const uint32_t source = static_cast<uint32_t>(buffer[8]) << 24 | static_cast<uint32_t>(buffer[9]) << 16 |
                                    static_cast<uint32_t>(buffer[10]) << 8 | buffer[11];
            std::lock_guard lock(mMutex);
            mPackets[source].emplace_back(sequence, at);
        }
    }
    int mSocket = -1, mPort = 0;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::map<uint32_t, std::vector<std::pair<uint16_t, int64_t>>> mPackets;
    std::thread mThread;
};

struct ListRecorder : CoreListener {
    int updates = 0;
    void onAudioDevicesListUpdated(const std::shared_ptr<Core> &) override { ++updates; }
};

// The pieces of sound in a 16 kHz recording read bit by bit (`take` given all of it read so far each time): stretches
// between silences of 2 ms or more below a hundredth of full scale, each given to `piece` (its start and length) once
// 2 ms of silence follow it; a longer sound in pieces of 100 ms, each given as it is complete.
class SoundPieces {
public:
    static constexpr size_t Silence = 32; // 2 ms
    explicit SoundPieces(std::function<void(size_t, size_t)> piece) : mPiece(std::move(piece)) {}
    void take(const std::vector<int16_t> &samples) {
        for (; mAt < samples.size(); ++mAt) {
            if (std::abs(samples[mAt]) >= 328) {
                if (!mOpen) mStart = mAt;
                mOpen = true;
                mQuiet = 0;
                if (mAt + 1 - mStart >= Longest) { // past it when the sample that made it 100 ms was quiet
                    mPiece(mStart, Longest);
                    mStart += Longest;
                }
            } else if (++mQuiet == Silence && mOpen) {
                mOpen = false;
                mPiece(mStart, mAt + 1 - Silence - mStart);
            }
        }
    }

private:
    static constexpr size_t Longest = 1600;
    std::function<void(size_t, size_t)> mPiece;
    size_t mAt = 0, mStart = 0, mQuiet = 0;
    bool mOpen = false;
};
} // namespace

class TalvioPulseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void devicesListedAndHotPlugged();
    void callPlaysOnTheServer();
    void silentSourceStillSends();
    void burstsMatchedToTheirArrivals_data();
    void burstsMatchedToTheirArrivals();
    void loopbackCallDelayStaysShort_data();
    void loopbackCallDelayStaysShort();
    void narrowbandCallOpensDevicesAtFullRate_data();
    void narrowbandCallOpensDevicesAtFullRate();
    void endedCallsGiveTheirMediaBack();
    void echoStaysOutThroughTheLoudspeakersUnderruns_data();
    void echoStaysOutThroughTheLoudspeakersUnderruns();
    void loudspeakersReferenceFollowsWhatItPlayed();
    void loudspeakerPlaysOnAfterTheServerStood();
    void packetsNeverLeaveInPairs();

private:
    std::shared_ptr<Core> makeCore(const QString &name, const QString &capture);
    bool hasDevice(const std::shared_ptr<Core> &core, const std::string &prefix) const;
    bool pactl(const QStringList &arguments, QString *output = nullptr);
    bool loadCallSinks();
    bool loadRoom();
    std::shared_ptr<Call> callAndAnswer(const std::shared_ptr<Core> &a, const std::shared_ptr<Core> &b);

    QTemporaryDir mDir;
    QProcess mServer;
};

void TalvioPulseTest::initTestCase() {
    QVERIFY(mDir.isValid());
    const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (server.isEmpty()) BREVANE_SKIP_WITHOUT_SOUND_SERVER("pulseaudio is not installed (scripts/setup installs it)");
    const QString socket = mDir.filePath("native");
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), mDir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), mDir.path());
    mServer.setProcessEnvironment(environment);
    mServer.setProcessChannelMode(QProcess::MergedChannels);
    mServer.setStandardOutputFile(mDir.filePath("server.txt"));
    mServer.start(server,
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--disable-shm=true"), QStringLiteral("--use-pid-file=false"), QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                   QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speaker"), QStringLiteral("-L"),
                   QStringLiteral("module-null-source source_name=mic")});
    QVERIFY(mServer.waitForStarted(5000));
    // The library and pactl reach this server only; ALSA's devices of the pulse plug-in on it are in this HOME's
    // .asoundrc (read when ALSA first lists its devices).
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    qputenv("HOME", mDir.path().toUtf8());
    QFile asound(mDir.filePath(".asoundrc"));
    QVERIFY(asound.open(QIODevice::WriteOnly));
    asound.write(
            "pcm.testmouth { type pulse device \"mouthmic\" hint { show on description \"test mouth\" } }\n"
            "pcm.testear { type pulse device \"ear\" hint { show on description \"test ear\" } }\n"
            "pcm.testroommouth { type pulse device \"roommic\" hint { show on description \"test room mouth\" } }\n"
            "pcm.testroomear { type pulse device \"roomear\" hint { show on description \"test room ear\" } }\n"
            "pcm.testechoed { type pulse device \"echoed\" hint { show on description \"test echoed\" } }\n"
            "pcm.testloudspeaker { type pulse device \"loudspeaker\" hint { show on description \"test loudspeaker\" } "
            "}\n");
    asound.close();
    // Listening once its socket is there (it answers once every module given is loaded); a server that ended, or a
    // busy machine's generous ceiling, ends the wait.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && !QFile::exists(socket) && mServer.state() == QProcess::Running &&
           !mServer.waitForFinished(20)) {
    }
    if (!QFile::exists(socket)) {
        QFile output(mDir.filePath("server.txt"));
        const QByteArray said = output.open(QIODevice::ReadOnly) ? output.readAll().right(2000) : QByteArray();
        BREVANE_SKIP_WITHOUT_SOUND_SERVER(QStringLiteral("the sound server cannot start here: ") +
                                          QString::fromLocal8Bit(said));
    }
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n");
    factory.close();
    QVERIFY(talvio_test::writeTone(mDir.filePath("tone.wav"), 16000, 1100, 0.45, 1.0));
}

void TalvioPulseTest::cleanupTestCase() {
    qunsetenv("PULSE_SERVER");
    if (mServer.state() != QProcess::NotRunning) {
        mServer.terminate();
        if (!mServer.waitForFinished(5000)) mServer.kill();
    }
}

bool TalvioPulseTest::pactl(const QStringList &arguments, QString *output) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    const bool ok = process.waitForFinished(5000) && process.exitCode() == 0;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    return ok;
}

// The sinks "mouth" (its monitor the source "mouthmic") and "ear" that the calls' ALSA devices and the driver reach.
bool TalvioPulseTest::loadCallSinks() {
    static bool loaded = false;
    if (!loaded)
        loaded = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                        QStringLiteral("sink_name=mouth"), QStringLiteral("rate=48000"),
                        QStringLiteral("channels=1")}) &&
                 pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                        QStringLiteral("master=mouth.monitor"), QStringLiteral("source_name=mouthmic")}) &&
                 pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                        QStringLiteral("sink_name=ear"), QStringLiteral("rate=48000"), QStringLiteral("channels=1")}) &&
                 pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                        QStringLiteral("sink_name=loudspeaker"), QStringLiteral("rate=48000"),
                        QStringLiteral("channels=1")});
    return loaded;
}

// The stereo sink "room": on its left the source "roommic" (the left of its monitor), on its right the sink
// "roomear", so that its monitor carries what a microphone hears and what a loudspeaker plays on one clock.
bool TalvioPulseTest::loadRoom() {
    static bool loaded = false;
    if (!loaded)
        loaded = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                        QStringLiteral("sink_name=room"), QStringLiteral("rate=48000"), QStringLiteral("channels=2"),
                        QStringLiteral("channel_map=front-left,front-right")}) &&
                 pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                        QStringLiteral("master=room.monitor"), QStringLiteral("source_name=roommic"),
                        QStringLiteral("channels=1"), QStringLiteral("channel_map=mono"),
                        QStringLiteral("master_channel_map=front-left"), QStringLiteral("remix=no")}) &&
                 pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-sink"),
                        QStringLiteral("master=room"), QStringLiteral("sink_name=roomear"),
                        QStringLiteral("channels=1"), QStringLiteral("channel_map=mono"),
                        QStringLiteral("master_channel_map=front-right"), QStringLiteral("remix=no")});
    return loaded;
}

std::shared_ptr<Core> TalvioPulseTest::makeCore(const QString &name, const QString &capture) {
    QFile rc(mDir.filePath(name + ".rc"));
    rc.open(QIODevice::WriteOnly);
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\nfile_capture_device=%2\n")
                     .arg(mDir.filePath(name + ".db"), capture)
                     .toUtf8());
    rc.close();
    auto core =
            Factory::get()->createCore(rc.fileName().toStdString(), mDir.filePath("factory").toStdString(), nullptr);
    return core->start() == 0 ? core : nullptr;
}

// a calls b, b answers: the call once its streams run, null when they do not.
std::shared_ptr<Call> TalvioPulseTest::callAndAnswer(const std::shared_ptr<Core> &a, const std::shared_ptr<Core> &b) {
    auto call = a->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:b@127.0.0.1:%1").arg(b->getListeningPort(TransportType::Udp)).toStdString()),
            a->createCallParams(nullptr));
    if (!call || !iterateUntil({a, b}, [&] { return b->getCallsNb() == 1; })) return nullptr;
    b->getCalls().front()->accept();
    return iterateUntil({a, b}, [&] { return call->getState() == Call::State::StreamsRunning; }) ? call : nullptr;
}

bool TalvioPulseTest::hasDevice(const std::shared_ptr<Core> &core, const std::string &prefix) const {
    for (const auto &d : core->getExtendedAudioDevices())
        if (d->getId().rfind(prefix, 0) == 0) return true;
    return false;
}

void TalvioPulseTest::devicesListedAndHotPlugged() {
    auto core = makeCore(QStringLiteral("list"), mDir.filePath("tone.wav"));
    QVERIFY(core);
    auto recorder = std::make_shared<ListRecorder>();
    core->addListener(recorder);
    std::shared_ptr<AudioDevice> speaker, mic;
    for (const auto &d : core->getExtendedAudioDevices()) {
        if (d->getId().rfind("PulseAudio: speaker", 0) == 0) speaker = d;
        if (d->getId().rfind("PulseAudio: mic", 0) == 0) mic = d;
        QVERIFY(d->getId().find(".monitor") == std::string::npos); // what a sink plays is no microphone
    }
    QVERIFY(speaker && speaker->hasCapability(AudioDevice::Capabilities::CapabilityPlay));
    QVERIFY(!speaker->hasCapability(AudioDevice::Capabilities::CapabilityRecord));
    QVERIFY(mic && mic->hasCapability(AudioDevice::Capabilities::CapabilityRecord));

    // A headset plugged in, then out.
    QVERIFY(pactl(
            {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=headset")}));
    QVERIFY(iterateUntil({core}, [&] { return hasDevice(core, "PulseAudio: headset"); }));
    QVERIFY(recorder->updates >= 1);
    const int before = recorder->updates;
    QVERIFY(pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")}));
    QVERIFY(iterateUntil({core}, [&] {
        return recorder->updates > before && !hasDevice(core, "PulseAudio: headset") &&
               !hasDevice(core, "PulseAudio: speaker");
    }));
    core->stop();
    QVERIFY(pactl(
            {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=speaker")}));
}

void TalvioPulseTest::callPlaysOnTheServer() {
    auto a = makeCore(QStringLiteral("a"), mDir.filePath("tone.wav"));
    auto b = makeCore(QStringLiteral("b"), mDir.filePath("tone.wav"));
    QVERIFY(a && b);
    for (const auto &d : a->getExtendedAudioDevices())
        if (d->getId().rfind("PulseAudio: speaker", 0) == 0) a->setOutputAudioDevice(d);
    QVERIFY(a->getOutputAudioDevice() && a->getOutputAudioDevice()->getDriverName() == "PulseAudio");
    for (const auto &d : b->getExtendedAudioDevices())
        if (d->getDriverName() == "File") b->setInputAudioDevice(d);
    auto call = callAndAnswer(a, b);
    QVERIFY(call);
    // What the sink plays, read back from its monitor while the call runs, until half a second of it has carried the
    // call's tone and the tone is still heard a second after it was first (a sound that stops after a moment is no
    // call playing). A busy machine leaves silences in it (a sound server that wakes late plays the little that was
    // queued and then nothing for the rest of the time it slept), which can take most of any one window and leave
    // short pieces of the tone whose reading together is no longer its frequency. So the tone is judged in each piece
    // of sound between such silences.
    std::string error;
    auto monitor = openPulseStream("speaker.monitor", false, 16000, 1, false, error);
    QVERIFY2(monitor, error.c_str());
    std::vector<int16_t> heard;
    size_t toneSamples = 0, firstTone = 0, toneEnd = 0;
    int pieces = 0;
    std::vector<double> toneLevels;
    SoundPieces split([&](size_t start, size_t length) {
        if (length < 320) return; // under 20 ms: too short to tell 1100 Hz from its neighbours
        ++pieces;
        if (std::abs(talvio_test::dominantFrequency(heard.data() + start, length, 16000) - 1100) > 30) return;
        toneSamples += length;
        if (toneLevels.empty()) firstTone = start;
        toneEnd = start + length;
        toneLevels.push_back(talvio_test::levelOf(heard.data() + start, length));
    });
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && (toneSamples < 8000 || toneEnd - firstTone < 16000)) {
        for (const auto &core : {a, b})
            core->iterate();
        int16_t block[1600];
        const long got = monitor->read(block, 1600);
        QVERIFY(got >= 0);
        heard.insert(heard.end(), block, block + got);
        split.take(heard);
        QThread::msleep(10);
    }
    // Sound that lasts to the end of what was read is a piece too.
    heard.insert(heard.end(), SoundPieces::Silence, 0);
    split.take(heard);
    call->terminate();
    iterateUntil({a, b}, [&] { return a->getCallsNb() == 0; });
    a->stop();
    b->stop();
    QVERIFY2(toneSamples >= 8000 && toneEnd - firstTone >= 16000,
             qPrintable(QStringLiteral("%1 s of the tone in %2 of %3 pieces of sound over %4 s, %5 s read")
                                .arg(static_cast<double>(toneSamples) / 16000)
                                .arg(toneLevels.size())
                                .arg(pieces)
                                .arg(static_cast<double>(toneEnd - firstTone) / 16000)
                                .arg(static_cast<double>(heard.size()) / 16000)));
    std::sort(toneLevels.begin(), toneLevels.end());
    QVERIFY2(toneLevels[toneLevels.size() / 2] > -25, qPrintable(QString::number(toneLevels[toneLevels.size() / 2])));
}

void TalvioPulseTest::silentSourceStillSends() {
    // A microphone on a sink that nothing plays to: the server gives a new recording of it nothing for its first
    // second or more. The call still sends a packet each 20 ms from the start.
    QVERIFY(pactl(
            {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=quiet")}));
    QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                   QStringLiteral("master=quiet.monitor"), QStringLiteral("source_name=quietmic")}));
    auto a = makeCore(QStringLiteral("quiet-a"), mDir.filePath("tone.wav"));
    auto b = makeCore(QStringLiteral("quiet-b"), mDir.filePath("tone.wav"));
    QVERIFY(a && b);
    QVERIFY(iterateUntil({a}, [&] { return hasDevice(a, "PulseAudio: quietmic"); }));
    for (const auto &d : a->getExtendedAudioDevices())
        if (d->getId().rfind("PulseAudio: quietmic", 0) == 0) a->setInputAudioDevice(d);
    QVERIFY(a->getInputAudioDevice() && a->getInputAudioDevice()->getDriverName() == "PulseAudio");
    auto call = callAndAnswer(a, b);
    QVERIFY(call);
    const auto sentAt = [&] { return call->getAudioStats() ? call->getAudioStats()->getPacketsSent() : 0ull; };
    const auto first = sentAt();
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < 1500) {
        for (const auto &core : {a, b})
            core->iterate();
        QThread::msleep(10);
    }
    const double perSecond = (sentAt() - first) * 1000.0 / static_cast<double>(span.elapsed());
    call->terminate();
    iterateUntil({a, b}, [&] { return a->getCallsNb() == 0; });
    a->stop();
    b->stop();
    QVERIFY2(perSecond >= 40, qPrintable(QStringLiteral("%1 packets a second").arg(perSecond)));
}

namespace {

// The starts of the tone bursts in a recording: where the level of 5 ms blocks first rises above a tenth of full
// scale after at least 100 ms below it, in samples.
std::vector<long> burstStarts(const std::vector<int16_t> &samples, int rate) {
    std::vector<long> out;
    const long block = rate / 200;
    long quietSince = 0;
    for (long at = 0; at + block <= static_cast<long>(samples.size()); at += block) {
        const bool loud = talvio_test::levelOf(samples.data() + at, static_cast<size_t>(block)) > -20;
        if (loud && at - quietSince >= rate / 10) out.push_back(at);
        if (loud) quietSince = at + block;
    }
    return out;
}

// The delay of each burst heard, in ms: the first arrival is the first burst's (nothing is heard before it is said),
// and a later one the burst as many periods after the first as the arrival is after the first arrival, so that a delay
// longer than the period reads as it is, not as the time since a later burst. The arrivals are counted from apartMs
// after the bursts' start; an arrival of a burst not said, or of one heard already, gives no delay.
std::vector<double> burstDelays(const std::vector<long> &spoken, const std::vector<long> &arrived, double apartMs,
                                int rate, long period) {
    std::vector<double> delays;
    std::vector<bool> heard(spoken.size(), false);
    for (long at : arrived) {
        const long burst = std::lround(static_cast<double>(at - arrived.front()) / static_cast<double>(period));
        if (burst < 0 || burst >= static_cast<long>(spoken.size()) || heard[static_cast<size_t>(burst)]) continue;
        heard[static_cast<size_t>(burst)] = true;
        delays.push_back((at - spoken[static_cast<size_t>(burst)]) * 1000.0 / rate + apartMs);
    }
    return delays;
}

} // namespace

// The matching of the delay measure below, on arrivals made up: a delay longer than the burst period reads as it is.
void TalvioPulseTest::burstsMatchedToTheirArrivals_data() {
    QTest::addColumn<double>("delayMs");
    QTest::addColumn<int>("lost");       // the burst whose arrival is missing, -1: none
    QTest::addColumn<double>("apartMs"); // the recordings' starts apart
    QTest::newRow("shorter than the period") << 140.0 << -1 << 0.0;
    QTest::newRow("longer than the period") << 650.0 << -1 << 0.0;
    QTest::newRow("longer than two periods, recordings apart") << 1330.0 << -1 << 12.5;
    QTest::newRow("a burst not heard") << 650.0 << 4 << 0.0;
}

void TalvioPulseTest::burstsMatchedToTheirArrivals() {
    QFETCH(double, delayMs);
    QFETCH(int, lost);
    QFETCH(double, apartMs);
    constexpr int Rate = 48000, Bursts = 12;
    constexpr long Period = Rate * 6 / 10;
    std::vector<long> spoken, arrived;
    for (int k = 0; k < Bursts; ++k) {
        const long at = Rate / 4 + k * Period;
        spoken.push_back(at);
        // A few ms of jitter either way.
        const long jitter = (k % 3 - 1) * Rate / 200;
        if (k != lost) arrived.push_back(at + std::lround((delayMs - apartMs) * Rate / 1000.0) + jitter);
    }
    const auto delays = burstDelays(spoken, arrived, apartMs, Rate, Period);
    QCOMPARE(delays.size(), size_t(lost < 0 ? Bursts : Bursts - 1));
    for (double delay : delays)
        QVERIFY2(std::abs(delay - delayMs) <= 6,
                 qPrintable(QStringLiteral("%1 ms read as %2").arg(delayMs).arg(delay)));
}

void TalvioPulseTest::loopbackCallDelayStaysShort_data() {
    QTest::addColumn<QString>("mouth");
    QTest::addColumn<QString>("ear");
    QTest::newRow("PulseAudio driver") << "PulseAudio: roommic"
                                       << "PulseAudio: roomear";
    QTest::newRow("ALSA, pulse plug-in") << "ALSA: testroommouth"
                                         << "ALSA: testroomear";
}

void TalvioPulseTest::loopbackCallDelayStaysShort() {
    // Mouth to ear over a clean call on 127.0.0.1, both ends in one room: the stereo sink "room" carries on its left
    // channel a 40 ms tone burst every 600 ms, which a's microphone hears (the source "roommic", the left of the
    // room's monitor), and on its right what b plays (the sink "roomear"). One recording of the room's monitor has
    // the burst said and the burst heard on the server's one clock, so that neither when the recording starts nor
    // how far a stream reads behind moves the measure (two recordings, one per sink, read 45 to 275 ms for the same
    // route by when each began). Each burst's delay is its arrival on the right less its start on the left
    // (burstDelays); the median is within the route's bound, the last bursts' within GrowsMs of the first's (a device
    // that stood through an underrun and played everything later after it did not), and a reading no call gives (a
    // burst missing, or heard before a packet of it could cross) fails rather than passing as a short delay.
    // Measured here: 115 to 145 ms on both routes, the same first burst to last, alone and beside five more copies
    // of the test on two CPUs; a playback held 6 ms longer at each burst reads as 130 rising to 200 ms.
    QFETCH(QString, mouth);
    QFETCH(QString, ear);
    constexpr int Rate = 48000, Bursts = 12, Period = Rate * 6 / 10, BoundMs = 250, GrowsMs = 30, PacketMs = 20;
    QVERIFY(loadRoom());
    std::atomic<bool> stop{false}, go{false};
    // b's loudspeaker plays to a sink that has a stream from the start, as a sound card's (its latency stays low).
    std::thread earKeeper([&] {
        std::string why;
        auto stream = openPulseStream("roomear", true, Rate, 1, true, why);
        std::vector<int16_t> silence(Rate / 50, 0);
        while (stream && !stop && stream->write(silence.data(), static_cast<long>(silence.size())) > 0) {
        }
    });
    // The mouth, on the room's left: silence until go, then the bursts, then silence.
    std::thread player([&] {
        std::string why;
        auto stream = openPulseStream("room", true, Rate, 2, true, why);
        std::vector<int16_t> frame(2 * Rate / 50, 0);
        long played = -Rate / 4; // a lead of silence after go
        while (stream && !stop) {
            std::fill(frame.begin(), frame.end(), 0);
            for (size_t i = 0; i < frame.size() / 2 && go; ++i, ++played) {
                const long inPeriod = played % Period;
                if (played >= 0 && played < static_cast<long>(Bursts) * Period && inPeriod < Rate / 25)
                    frame[2 * i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1000.0 * inPeriod / Rate));
            }
            if (stream->write(frame.data(), static_cast<long>(frame.size() / 2)) <= 0) break;
        }
    });
    const auto endStreams = qScopeGuard([&] { // as a check fails too (left joinable, they aborted the program)
        stop = true;
        if (earKeeper.joinable()) earKeeper.join();
        if (player.joinable()) player.join();
    });
    auto a = makeCore(QStringLiteral("mouth-a"), mDir.filePath("tone.wav"));
    auto b = makeCore(QStringLiteral("ear-b"), mDir.filePath("tone.wav"));
    QVERIFY(a && b);
    QVERIFY(iterateUntil({a, b}, [&] { return hasDevice(a, mouth.toStdString()) && hasDevice(b, ear.toStdString()); }));
    for (const auto &d : a->getExtendedAudioDevices()) {
        if (d->getId().rfind(mouth.toStdString(), 0) == 0 &&
            d->hasCapability(AudioDevice::Capabilities::CapabilityRecord))
            a->setInputAudioDevice(d);
        if (d->getDriverName() == "Null") a->setOutputAudioDevice(d);
    }
    for (const auto &d : b->getExtendedAudioDevices()) {
        if (d->getId().rfind(ear.toStdString(), 0) == 0 && d->hasCapability(AudioDevice::Capabilities::CapabilityPlay))
            b->setOutputAudioDevice(d);
        if (d->getDriverName() == "Null") b->setInputAudioDevice(d);
    }
    QVERIFY(a->getInputAudioDevice()->getId().rfind(mouth.toStdString(), 0) == 0);
    QVERIFY(b->getOutputAudioDevice()->getId().rfind(ear.toStdString(), 0) == 0);
    auto call = callAndAnswer(a, b);
    QVERIFY(call);
    // The room's monitor from go on (what it queued before dropped), long enough for the last burst to come back.
    std::vector<int16_t> room;
    const long length = static_cast<long>(Bursts + 1) * Period + Rate / 4;
    std::thread recorder([&] {
        std::string why;
        auto stream = openPulseStream("room.monitor", false, Rate, 2, false, why);
        if (!stream) return;
        std::vector<int16_t> block(2 * Rate / 50);
        while (!go && !stop) {
            while (stream->read(block.data(), static_cast<long>(block.size() / 2)) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        while (!stop && static_cast<long>(room.size() / 2) < length) {
            const long got = stream->read(block.data(), static_cast<long>(block.size() / 2));
            if (got < 0) break;
            if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            room.insert(room.end(), block.begin(), block.begin() + 2 * got);
        }
    });
    // A second for the call's sound to settle first.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1000) {
        for (const auto &core : {a, b})
            core->iterate();
        QThread::msleep(5);
    }
    go = true;
    timer.restart();
    while (timer.elapsed() < 20000 && recorder.joinable() && static_cast<long>(room.size() / 2) < length) {
        for (const auto &core : {a, b})
            core->iterate();
        QThread::msleep(5);
    }
    stop = true;
    for (auto *t : {&recorder, &player, &earKeeper})
        t->join();
    const auto received = b->getCalls().empty() ? nullptr : b->getCalls().front()->getAudioStats();
    const QString buffer = received ? QStringLiteral("jitter buffer %1 ms, %2 packets late")
                                              .arg(received->getJitterBufferSizeMs())
                                              .arg(received->getLatePacketsCumulativeNumber())
                                    : QString();
    call->terminate();
    iterateUntil({a, b}, [&] { return a->getCallsNb() == 0; });
    a->stop();
    b->stop();
    QVERIFY2(static_cast<long>(room.size() / 2) >= length,
             qPrintable(QStringLiteral("%1 of %2 samples of the room recorded").arg(room.size() / 2).arg(length)));
    std::vector<int16_t> left(room.size() / 2), right(room.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = room[2 * i];
        right[i] = room[2 * i + 1];
    }
    const auto spoken = burstStarts(left, Rate), arrived = burstStarts(right, Rate);
    const std::vector<double> delays = burstDelays(spoken, arrived, 0, Rate, Period);
    QString inOrder;
    for (double delay : delays)
        inOrder += QStringLiteral(" %1").arg(delay, 0, 'f', 0);
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const auto meanOf = [](auto from, auto to) { return std::accumulate(from, to, 0.0) / std::distance(from, to); };
    const double grown =
            delays.size() < 6 ? 0 : meanOf(delays.end() - 3, delays.end()) - meanOf(delays.begin(), delays.begin() + 3);
    qInfo("mouth to ear through %s: median %.0f ms (in order:%s; grown by %.0f ms); %s", qPrintable(mouth), median,
          qPrintable(inOrder), grown, qPrintable(buffer));
    QVERIFY2(spoken.size() == Bursts,
             qPrintable(QStringLiteral("%1 bursts said of %2").arg(spoken.size()).arg(Bursts)));
    QVERIFY2(delays.size() == Bursts && arrived.size() == Bursts,
             qPrintable(QStringLiteral("%1 bursts heard (%2 sounds) of %3:%4")
                                .arg(delays.size())
                                .arg(arrived.size())
                                .arg(Bursts)
                                .arg(inOrder)));
    QVERIFY2(sorted.front() >= PacketMs,
             qPrintable(QStringLiteral("a burst heard %1 ms after it was said, sooner than a call can carry it:%2")
                                .arg(sorted.front())
                                .arg(inOrder)));
    QVERIFY2(median <= BoundMs, qPrintable(QStringLiteral("mouth to ear %1 ms:%2").arg(median).arg(inOrder)));
    QVERIFY2(grown <= GrowsMs, qPrintable(QStringLiteral("mouth to ear grew by %1 ms:%2").arg(grown).arg(inOrder)));
}

void TalvioPulseTest::narrowbandCallOpensDevicesAtFullRate_data() {
    QTest::addColumn<QString>("mouth"); // a's microphone
    QTest::addColumn<QString>("ear");   // b's loudspeaker
    QTest::newRow("ALSA, pulse plug-in") << "ALSA: testmouth"
                                         << "ALSA: testear";
    QTest::newRow("PulseAudio driver") << "PulseAudio: mouthmic"
                                       << "PulseAudio: ear";
}

void TalvioPulseTest::narrowbandCallOpensDevicesAtFullRate() {
    // A PCMU call (8 kHz) through the sound server: its streams give and take 48 kHz (the call resamples itself), for
    // the server's own conversion of a narrowband stream cut its high tones.
    QFETCH(QString, mouth);
    QFETCH(QString, ear);
    QVERIFY(loadCallSinks());
    auto a = makeCore(QStringLiteral("narrow-a"), mDir.filePath("tone.wav"));
    auto b = makeCore(QStringLiteral("narrow-b"), mDir.filePath("tone.wav"));
    QVERIFY(a && b);
    for (const auto &core : {a, b})
        for (const auto &pt : core->getAudioPayloadTypes())
            pt->enable(pt->getMimeType() == "PCMU");
    auto choose = [&](const std::shared_ptr<Core> &core, const QString &id, AudioDevice::Capabilities capability) {
        if (!iterateUntil({core}, [&] { return hasDevice(core, id.toStdString()); })) return false;
        for (const auto &d : core->getExtendedAudioDevices())
            if (d->getId().rfind(id.toStdString(), 0) == 0 && d->hasCapability(capability)) {
                if (capability == AudioDevice::Capabilities::CapabilityRecord)
                    core->setInputAudioDevice(d);
                else
                    core->setOutputAudioDevice(d);
                return true;
            }
        return false;
    };
    QVERIFY(choose(a, mouth, AudioDevice::Capabilities::CapabilityRecord));
    QVERIFY(choose(b, ear, AudioDevice::Capabilities::CapabilityPlay));
    auto call = callAndAnswer(a, b);
    QVERIFY(call);
    QCOMPARE(QString::fromStdString(call->getCurrentParams()->getUsedAudioPayloadType()->getMimeType()),
             QStringLiteral("PCMU"));
    // The server's index of a sink or source by its name.
    auto indexOf = [&](const QString &kind, const QString &name) {
        QString listing;
        pactl({QStringLiteral("list"), QStringLiteral("short"), kind}, &listing);
        for (const auto &line : listing.split(QLatin1Char('\n')))
            if (line.section(QLatin1Char('\t'), 1, 1) == name) return line.section(QLatin1Char('\t'), 0, 0);
        return QString();
    };
    const QString earSink = indexOf(QStringLiteral("sinks"), QStringLiteral("ear"));
    const QString mouthSource = indexOf(QStringLiteral("sources"), QStringLiteral("mouthmic"));
    QVERIFY(!earSink.isEmpty() && !mouthSource.isEmpty());
    // The streams on the ear and from the mouth, from when the call's are the only ones there (the tone of the
    // call's coming has its own until it ends).
    auto streamsOn = [&](const QString &kind, const QString &header, const QString &place) {
        QString listing;
        pactl({QStringLiteral("list"), kind}, &listing);
        QStringList found;
        for (const auto &block : listing.split(header))
            if (block.contains(place + QLatin1Char('\n'))) found << block;
        return found;
    };
    QStringList played, captured;
    QElapsedTimer timer;
    timer.start();
    // (b's ring plays on the ear too, at 16 kHz, until its stream closes a moment after the answer.)
    auto ringing = [&] { return played.size() != 1 || played[0].contains(QStringLiteral(" 16000Hz")); };
    while (timer.elapsed() < 10000 && (ringing() || captured.size() != 1)) {
        for (const auto &core : {a, b})
            core->iterate();
        played = streamsOn(QStringLiteral("sink-inputs"), QStringLiteral("Sink Input #"),
                           QStringLiteral("Sink: ") + earSink);
        captured = streamsOn(QStringLiteral("source-outputs"), QStringLiteral("Source Output #"),
                             QStringLiteral("Source: ") + mouthSource);
    }
    call->terminate();
    iterateUntil({a, b}, [&] { return a->getCallsNb() == 0; });
    a->stop();
    b->stop();
    const QString fullRate = QStringLiteral("Sample Specification: s16le 1ch 48000Hz");
    QCOMPARE(played.size(), 1);
    QCOMPARE(captured.size(), 1);
    QVERIFY2(played[0].contains(fullRate), qPrintable(played[0]));
    QVERIFY2(captured[0].contains(fullRate), qPrintable(captured[0]));
}

namespace {
// The sockets this process holds open.
int openSockets() {
    int sockets = 0;
    for (const auto &entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (entry.symLinkTarget().contains(QStringLiteral("socket:"))) ++sockets;
    return sockets;
}

// This process's resident memory in KiB.
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The resident memory that the process holds, what the allocator keeps free for later handed back to the system
// first: its arenas grow over a program's first calls as each call's threads allocate in them, and keep much of it
// free (between the fifth call and the tenth, 2 to 6.5 MB more resident, 4 to 5.5 MB of it free in the arenas).
long heldKiB() {
    malloc_trim(0);
    return residentKiB();
}
} // namespace

namespace {
// Until when the threads held by a signal of the test stay held (the steady clock's, which is CLOCK_MONOTONIC).
std::atomic<std::chrono::steady_clock::rep> gThreadHeldUntil{0};

// The handler of that signal: it holds the thread it comes to until that time, as a busy machine does.
void holdThisThread(int) {
    const auto until = std::chrono::nanoseconds(std::chrono::steady_clock::duration(gThreadHeldUntil.load()));
    const timespec at{static_cast<time_t>(until.count() / 1000000000), static_cast<long>(until.count() % 1000000000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Installs the handler of SIGUSR2 that holds the thread it comes to (once for the test).
bool threadsMayBeHeld() {
    static const bool handled = [] {
        struct sigaction hold {};
        hold.sa_handler = holdThisThread;
        sigemptyset(&hold.sa_mask);
        return ::sigaction(SIGUSR2, &hold, nullptr) == 0;
    }();
    return handled;
}

// Holds the call loudspeakers' own threads (named "loudspeaker") until the time given; how many it found.
int holdLoudspeakersThreads(std::chrono::steady_clock::time_point until) {
    gThreadHeldUntil = until.time_since_epoch().count();
    int found = 0;
    for (const auto &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "loudspeaker" &&
            ::syscall(SYS_tgkill, ::getpid(), task.toInt(), SIGUSR2) == 0)
            ++found;
    }
    return found;
}

// A key exchange of the test whose poll, once armed, at every `every`th call holds the stream's thread up for
// `holdMs` and, `dry`, the call loudspeakers' own threads ("loudspeaker", which play silence while the stream is late)
// as long, so that the loudspeaker really runs dry. What the loudspeaker had played when each hold-up began, by the
// count given.
class StarvingExchange : public talvio_test::HoldingExchange {
public:
    StarvingExchange(int holdMs, int every, bool dry, const std::atomic<long> &played)
        : mHoldMs(holdMs), mEvery(every), mDry(dry), mPlayed(played) {}
    void poll() override {
        if (!armed || ++mPolls % mEvery != 0) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(mHoldMs);
        {
            std::lock_guard lock(mutex);
            playedAt.push_back(mPlayed.load());
        }
        if (mDry && holdLoudspeakersThreads(until) == 0) ++missed;
        std::this_thread::sleep_until(until);
        heldUntil = std::chrono::steady_clock::now().time_since_epoch().count();
        ++holdUps;
    }
    std::atomic<bool> armed{false};
    std::atomic<int> missed{0}; // hold-ups that found no loudspeaker's thread to hold
    std::mutex mutex;
    std::vector<long> playedAt;

private:
    int mHoldMs, mEvery;
    bool mDry;
    const std::atomic<long> &mPlayed;
    int mPolls = 0;
};
} // namespace

void TalvioPulseTest::echoStaysOutThroughTheLoudspeakersUnderruns_data() {
    QTest::addColumn<bool>("starved");    // the loudspeaker's own thread held up too, so that it runs dry
    QTest::addColumn<double>("nearTone"); // the near user's voice
    QTest::newRow("stream held up") << false << 500.0;
    QTest::newRow("loudspeaker run dry") << true << 500.0;
    // (Among the far voice's own frequencies, 300 Hz from its tone: what the hold holds down there is the echo alone.)
    QTest::newRow("loudspeaker run dry, near voice in the far voice's band") << true << 1000.0;
}

void TalvioPulseTest::echoStaysOutThroughTheLoudspeakersUnderruns() {
    // A call's near end on ALSA devices (the sound server's plug-in) beside an echo path: what its loudspeaker (the
    // sink "loudspeaker") plays comes back into its microphone (a pipe source the test writes, sample for sample as
    // the loudspeaker's monitor gives them) 20 ms later and 15 dB down, with the near user's own voice (a tone of
    // 500 Hz, or 1000 Hz among the far voice's frequencies). The far end says a voice with a tone in it (1300 Hz). Once
    // the canceller keeps the echo out, every 2 s the near end's stream is held up 150 ms: its loudspeaker's own thread
    // plays silence meanwhile, or is held up as long too (a signal of the test), so that the loudspeaker really runs
    // dry and starts again (the stream's count of underruns). Judged from when the far end heard the first hold-up and
    // the echo was kept out again, over 8 troubles (and, run dry, 8 underruns): the far end hears its tone back in none
    // of the blocks of 100 ms louder than the echo, and over -40 dBFS in at most three (the stream held up) or six (run
    // dry: the loudspeaker's silence is told some samples off what it played until the writes after it set it right,
    // and the canceller holds the echo's remains down from the underrun's echo on as after a reset of its filter,
    // following the echo's moves for a second as far as half a frame: 0 to 5 seen beside a busy process on each
    // processor, 14 to 26 without that hold); the near user's tone at its level, cut 6 dB down after no more than
    // three of the troubles and for no more than 400 ms (on a busy machine a hold-up now and then outlasts what the
    // far end's jitter buffer has come to cover, and the far end hears the gap); and the loudspeaker plays the far tone
    // at its level in all blocks but three for each trouble (the stream held up, its thread's silence takes one or two,
    // and now and then one or two more go low some 200 ms after it: "._.__").
    QFETCH(bool, starved);
    QFETCH(double, nearTone);
    QVERIFY(loadCallSinks());
    QVERIFY(threadsMayBeHeld());
    constexpr int Rate = 16000, EchoDelayMs = 20, Troubles = 8;
    constexpr double EchoGain = 0.178, FarTone = 1300, NearAmplitude = 0.1;
    const QString fifo = mDir.filePath(QStringLiteral("echoed.fifo"));
    // (A sink of its own: on the ear, the call after this test heard everything 500 to 850 ms late, before this mend
    // as after it.)
    static bool loaded = false;
    if (!loaded)
        loaded = pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                        QStringLiteral("source_name=echoed"), QStringLiteral("file=") + fifo,
                        QStringLiteral("format=s16le"), QStringLiteral("rate=%1").arg(Rate),
                        QStringLiteral("channels=1")});
    QVERIFY(loaded);
    // What the far end says (a minute of it: more than the test waits), and what it hears.
    std::vector<int16_t> voice = talvio_test::voiceLike(8000 * 60, 3, 8000);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<int16_t>(
                std::clamp(voice[i] + 0.25 * 32767 * std::sin(2 * M_PI * FarTone * static_cast<double>(i) / 8000),
                           -32767.0, 32767.0));
    {
        SoundFileWriter writer;
        QVERIFY(writer.open(mDir.filePath("far-voice.wav").toStdString(), SoundFileWriter::Format::Wav, 8000, 1));
        QVERIFY(writer.write(voice.data(), static_cast<long>(voice.size())));
        writer.close();
    }
    const QString heardPath = mDir.filePath("far-heard.wav");
    QFile::remove(heardPath);
    // The echo path: the loudspeaker's monitor, 20 ms later and 15 dB down, with the near tone, into the near end's
    // microphone; and what the loudspeaker plays.
    std::atomic<bool> stop{false};
    std::vector<int16_t> played;
    std::atomic<long> playedCount{0};
    std::thread echo([&] {
        std::string why;
        auto monitor = openPulseStream("loudspeaker.monitor", false, Rate, 1, false, why);
        const int out = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (out >= 0) ::fcntl(out, F_SETPIPE_SZ, 1 << 18);
        std::deque<int16_t> delay(static_cast<size_t>(Rate * EchoDelayMs / 1000), 0);
        std::vector<int16_t> heard(Rate / 50), said;
        long near = 0;
        while (monitor && out >= 0 && !stop) {
            const long n = monitor->read(heard.data(), static_cast<long>(heard.size()));
            if (n < 0) break;
            if (n == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            said.clear();
            for (long i = 0; i < n; ++i, ++near) {
                delay.push_back(heard[static_cast<size_t>(i)]);
                said.push_back(static_cast<int16_t>(std::lround(
                        EchoGain * delay.front() +
                        NearAmplitude * 32767 * std::sin(2 * M_PI * nearTone * static_cast<double>(near) / Rate))));
                delay.pop_front();
            }
            played.insert(played.end(), heard.begin(), heard.begin() + n);
            playedCount = static_cast<long>(played.size());
            [[maybe_unused]] const ssize_t written = ::write(out, said.data(), said.size() * sizeof(int16_t));
        }
        if (out >= 0) ::close(out);
    });
    // A check that fails ends the test here too: the echo's thread is stopped first (left joinable, it aborted the
    // whole program, and the other tests with it).
    const auto endEcho = qScopeGuard([&] {
        stop = true;
        if (echo.joinable()) echo.join();
    });
    AudioSession far, near;
    QVERIFY(far.open("127.0.0.1"));
    QVERIFY(near.open("127.0.0.1"));
    auto trouble = std::make_shared<StarvingExchange>(150, 100, starved, playedCount);
    far.setKeyExchange(std::make_shared<talvio_test::HoldingExchange>());
    near.setKeyExchange(trouble);
    StreamSettings toNear;
    toNear.remoteIp = "127.0.0.1";
    toNear.remotePort = near.localPort();
    toNear.codec = "PCMU";
    toNear.payload = 0;
    toNear.captureCard = "File: " + mDir.filePath("far-voice.wav").toStdString();
    toNear.playbackCard = "File: " + heardPath.toStdString();
    StreamSettings toFar = toNear;
    toFar.remotePort = far.localPort();
    toFar.captureCard = "ALSA: testechoed";
    toFar.playbackCard = "ALSA: testloudspeaker";
    toFar.echoCancellation = true;
    std::string error;
    QVERIFY2(near.start(toFar, error), error.c_str());
    QVERIFY2(far.start(toNear, error), error.c_str());
    // The far end's hearing is judged from when the canceller has learnt the echo's way (the troubles begin then):
    // the last second the far end heard keeps the far tone under -40 dBFS and the near tone at its level in each of
    // its blocks of 100 ms (read from what its file holds so far).
    const auto amplitude = [&](const int16_t *at, size_t count, int rate, double frequency) {
        return 2 * std::sqrt(std::max(0.0, talvio_test::powerAt(at, count, rate, frequency))) /
               static_cast<double>(count);
    };
    const auto heardFrames = [&] { return std::max<qint64>(0, (QFileInfo(heardPath).size() - 44) / 2); };
    const auto learnt = [&] {
        QFile file(heardPath);
        const qint64 frames = heardFrames();
        if (frames < 8000 || !file.open(QIODevice::ReadOnly) || !file.seek(44 + (frames - 8000) * 2)) return false;
        const QByteArray bytes = file.read(8000 * 2);
        if (bytes.size() < 8000 * 2) return false;
        const auto *last = reinterpret_cast<const int16_t *>(bytes.constData());
        for (int at = 0; at < 8000; at += 800)
            if (amplitude(last + at, 800, 8000, FarTone) > 0.01 ||
                amplitude(last + at, 800, 8000, nearTone) < NearAmplitude / 2)
                return false;
        return true;
    };
    QElapsedTimer learning;
    learning.start();
    QTRY_VERIFY_WITH_TIMEOUT(near.statistics().echoFound && learnt(), 30000);
    const qint64 learntMs = learning.elapsed();
    // The troubles begin, and the judging once the far end has heard the first and the canceller keeps the echo out
    // again (at the first, the far end's jitter buffer had not yet seen the stream held up, and concealed its gap).
    trouble->armed = true;
    QTRY_VERIFY_WITH_TIMEOUT(trouble->holdUps >= 1, 10000);
    const qint64 heardByFirst = heardFrames();
    QTRY_VERIFY_WITH_TIMEOUT(heardFrames() >= heardByFirst + 8000 && learnt(), 30000);
    const long judgedFrom = static_cast<long>(heardFrames()) / 800 * 800;
    const long playedFrom = playedCount;
    const int troublesFrom = trouble->holdUps;
    const long underrunsFrom = near.statistics().playbackUnderruns;
    // Whether the canceller holds the echo as found, every 250 ms from then on: told with the judgement, since an echo
    // lost meanwhile goes out whole until it is found again.
    QString foundMarks;
    QTimer foundTimer;
    QObject::connect(&foundTimer, &QTimer::timeout,
                     [&] { foundMarks += near.statistics().echoFound ? QLatin1Char('.') : QLatin1Char('_'); });
    foundTimer.start(250);
    // As many troubles as asked and, run dry, as many underruns; then a second more of what the far end hears.
    QTRY_VERIFY_WITH_TIMEOUT(trouble->holdUps >= troublesFrom + Troubles &&
                                     (!starved || near.statistics().playbackUnderruns >= underrunsFrom + Troubles),
                             90000);
    const qint64 heardByLast = heardFrames();
    QTRY_VERIFY_WITH_TIMEOUT(heardFrames() >= heardByLast + 8000, 20000);
    const long underruns = near.statistics().playbackUnderruns - underrunsFrom;
    const int troubles = trouble->holdUps - troublesFrom;
    const auto playedTo = static_cast<size_t>(playedCount.load()); // (then the loudspeaker stops)
    foundTimer.stop();
    far.stop();
    near.stop();
    stop = true;
    echo.join();
    QCOMPARE(trouble->missed.load(), 0);
    PcmData heard;
    std::string why;
    QVERIFY2(readSoundFile(heardPath.toStdString(), heard, why), why.c_str());
    QVERIFY(heard.rate == 8000 && heard.frames() > judgedFrom + 8000 * 6);
    // The far tone as the loudspeaker played it, in each 100 ms block: its median, 15 dB down, is the echo without
    // a canceller; the blocks in which it played at its level.
    std::vector<double> loud;
    QString playedMarks;
    for (size_t at = static_cast<size_t>(playedFrom); at + Rate / 10 <= playedTo; at += Rate / 10)
        loud.push_back(amplitude(played.data() + at, Rate / 10, Rate, FarTone));
    QVERIFY(loud.size() > 50);
    std::vector<double> sorted = loud;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double playedTone = sorted[sorted.size() / 2];
    const double uncancelled = EchoGain * playedTone;
    const long playedAtLevel = std::count_if(loud.begin(), loud.end(), [&](double a) { return a > playedTone / 2; });
    for (const double a : loud)
        playedMarks += a > playedTone / 2 ? QLatin1Char('.') : QLatin1Char('_');
    int over = 0, louder = 0, nearLow = 0;
    double most = 0, nearSum = 0;
    QString marks, nearMarks;
    long blocks = 0;
    for (size_t at = static_cast<size_t>(judgedFrom); at + 800 <= static_cast<size_t>(heard.frames());
         at += 800, ++blocks) {
        const double back = amplitude(heard.samples.data() + at, 800, 8000, FarTone);
        // The near tone's level is that of each 20 ms of the block, as the ear takes it: read over the whole block, a
        // splice of the tone (what the far end heard skips after a hold-up of the stream) sets its two sides' phases
        // against each other, and a tone at its level all through read 6 dB down and more (beside busy processes, 9
        // of the 10 blocks read down in 20 runs: 9 of their 10 ms at 0.7 to 1 of its level, the splice's at 0.2 to
        // 0.5, the block at 0.12 to 0.42; the tenth, at 0.3 to 0.7 for half the block, is down either way). Where the
        // phase holds, the two readings are the same.
        double own = 0;
        for (size_t part = at; part < at + 800; part += 160)
            own += amplitude(heard.samples.data() + part, 160, 8000, nearTone) / 5;
        most = std::max(most, back);
        nearSum += own;
        if (back > 0.01) ++over;
        if (back > uncancelled * 1.12) ++louder;
        if (own < NearAmplitude / 2) ++nearLow; // 6 dB down
        marks += back > uncancelled * 1.12 ? QLatin1Char('X') : back > 0.01 ? QLatin1Char('x') : QLatin1Char('.');
        nearMarks += own < NearAmplitude / 2 ? QLatin1Char('_') : QLatin1Char('.');
    }
    const double nearMean = blocks > 0 ? nearSum / static_cast<double>(blocks) : 0;
    qInfo("the echo kept out %.1f s after the call began; %d troubles, %ld underruns; the far tone back at most %.1f "
          "dB "
          "against the echo (%.4f), over -40 dBFS in %d blocks: %s; the near tone at %.1f dB against what was said, 6 "
          "dB "
          "down in %d blocks: %s; the far tone played at its level in %ld of %zu blocks: %s; the echo found, each 250 "
          "ms: %s",
          static_cast<double>(learntMs) / 1000, troubles, underruns,
          20 * std::log10(std::max(most, 1e-6) / uncancelled), uncancelled, over, qPrintable(marks),
          20 * std::log10(std::max(nearMean, 1e-6) / NearAmplitude), nearLow, qPrintable(nearMarks), playedAtLevel,
          loud.size(), qPrintable(playedMarks), qPrintable(foundMarks));
    QVERIFY2(louder == 0 && over <= (starved ? 6 : 3),
             qPrintable(QStringLiteral("the far tone back over -40 dBFS in %1 blocks, "
                                       "louder than the echo in %2: %3 (the echo found, each 250 ms: %4)")
                                .arg(over)
                                .arg(louder)
                                .arg(marks, foundMarks)));
    QVERIFY2(std::abs(20 * std::log10(std::max(nearMean, 1e-6) / NearAmplitude)) < 3,
             qPrintable(QStringLiteral("the near tone at %1 of %2").arg(nearMean).arg(NearAmplitude)));
    // The near tone 6 dB down is judged by the cuts it makes (blocks down in a row): a hold-up of the stream stops
    // its microphone too, and on a busy machine one now and then outlasts what the far end's jitter buffer covers,
    // where a canceller that cut the near user's voice after the loudspeaker's troubles cuts it after most of them.
    int nearCuts = 0, longestCut = 0;
    for (qsizetype at = 0; at < nearMarks.size();) {
        qsizetype end = at;
        while (end < nearMarks.size() && nearMarks[end] == QLatin1Char('_'))
            ++end;
        if (end > at) {
            ++nearCuts;
            longestCut = std::max(longestCut, static_cast<int>(end - at));
            at = end;
        } else {
            ++at;
        }
    }
    QVERIFY2(nearCuts <= 3 && longestCut <= 4,
             qPrintable(QStringLiteral("the near tone 6 dB down in %1 blocks, %2 cuts, the longest %3 blocks: %4")
                                .arg(nearLow)
                                .arg(nearCuts)
                                .arg(longestCut)
                                .arg(nearMarks)));
    QVERIFY2(static_cast<size_t>(playedAtLevel) + 3 * static_cast<size_t>(troubles) >= loud.size(),
             qPrintable(QStringLiteral("the far tone played at its level in %1 of %2 blocks: %3")
                                .arg(playedAtLevel)
                                .arg(loud.size())
                                .arg(playedMarks)));
}

void TalvioPulseTest::loudspeakersReferenceFollowsWhatItPlayed() {
    // A call's ALSA loudspeaker (the sound server's plug-in) written as a call's stream writes it, a frame of noise
    // each 20 ms through a play queue, held up 150 ms once a second with the loudspeaker's own thread (a signal of the
    // test), so that it runs dry (the frames missed follow at once), until it ran dry 5 times. What the play queue
    // tells it gave the device, after the silence the device played of its own (an echo canceller's reference), is
    // found in what the sink played (its monitor), each 100 ms, and moves against it at its underruns by no more than
    // 2 ms in the median (the plug-in's clock, by which the silence is told, is some samples off). Started again
    // by the loudspeaker's thread, with silence alone, the reference fell 190 to 200 samples behind what played at
    // each underrun; told 10 ms too much silence, 477. How much later the stream's sound plays after each trouble
    // than before the first is told, not judged.
    QVERIFY(loadCallSinks());
    QVERIFY(threadsMayBeHeld());
    constexpr int Rate = 48000, Frame = Rate / 50, Troubles = 5, HoldMs = 150;
    std::string error;
    auto monitor = openPulseStream("loudspeaker.monitor", false, Rate, 1, false, error);
    QVERIFY2(monitor, error.c_str());
    std::vector<int16_t> monitored;
    std::atomic<long> monitoredCount{0};
    std::atomic<bool> stop{false}, sounds{false}; // sounds: the sink plays what the test writes
    std::thread listener([&] {
        std::vector<int16_t> block(Frame);
        while (!stop) {
            const long n = monitor->read(block.data(), Frame);
            if (n < 0) break;
            if (n == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            monitored.insert(monitored.end(), block.begin(), block.begin() + n);
            monitoredCount = static_cast<long>(monitored.size());
            if (std::any_of(block.begin(), block.begin() + n, [](int16_t v) { return v != 0; })) sounds = true;
        }
    });
    const auto endListener = qScopeGuard([&] { // as a check fails too
        stop = true;
        if (listener.joinable()) listener.join();
    });
    auto device = openForCall("ALSA: testloudspeaker", SoundStream::Direction::Playback, Rate, error);
    QVERIFY2(device && device->rate() == Rate, error.c_str());
    PlayQueue queue;
    queue.setRate(Rate);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> level(-6000, 6000);
    std::vector<int16_t> reference;
    std::vector<double> ahead; // after each frame's write, how far the reference runs ahead of the clock (s)
    // The troubles once the sink plays what is written, a second apart, until the device ran dry as many times; a
    // second after the last. (Now and then a hold-up of both threads leaves it playing.)
    int troubles = 0, missed = 0, playsFrom = -1, lastTrouble = -1;
    long playsAt = 0; // what the sink had played when it first played what was written, less what was written
    size_t judgedFrom = 0;
    std::vector<int> troubleTicks;
    std::vector<size_t> troubleAt; // where in the reference each trouble came
    // Where the device told silence before a write (or less than none: silence told before played shorter), and
    // how much: the reference breaks there.
    std::vector<std::pair<size_t, long>> told;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (int tick = 1; lastTrouble < 0 || tick <= lastTrouble + 50; ++tick) {
        QVERIFY2(tick < 50 * 4 * Troubles, "the sink never played what was written, or the device never ran dry");
        next += std::chrono::milliseconds(20);
        std::this_thread::sleep_until(next);
        if (playsFrom < 0 && sounds) {
            playsFrom = tick;
            playsAt = monitoredCount - static_cast<long>(reference.size());
            judgedFrom = reference.size() + Rate / 10;
        }
        if (playsFrom >= 0 && tick > playsFrom && (tick - playsFrom) % 50 == 0 && lastTrouble < 0) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(HoldMs);
            if (holdLoudspeakersThreads(until) == 0) ++missed;
            std::this_thread::sleep_until(until);
            ++troubles;
            troubleTicks.push_back(tick);
            troubleAt.push_back(reference.size());
        }
        std::generate_n(std::back_inserter(queue.samples()), Frame, [&] { return static_cast<int16_t>(level(noise)); });
        QVERIFY(queue.play(*device) >= 0);
        if (device->silenceBeforeWrite() != 0) told.emplace_back(reference.size(), device->silenceBeforeWrite());
        reference.insert(reference.end(), queue.taken().begin(), queue.taken().end());
        ahead.push_back(static_cast<double>(reference.size()) / Rate -
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (lastTrouble < 0 && device->underruns() >= Troubles) lastTrouble = tick;
    }
    const long underruns = device->underruns();
    // What was written played out (the device then plays silence of its own).
    const long monitoredByEnd = monitoredCount;
    QTRY_VERIFY_WITH_TIMEOUT(monitoredCount >= monitoredByEnd + Rate / 4, 10000);
    device.reset();
    stop = true;
    listener.join();
    QCOMPARE(missed, 0);
    // Windows of 20 ms of the reference, one each 100 ms, where it holds the stream's sound (no silence of the
    // device's own), each found in what the sink played: the first anywhere in its first half second, the others
    // within 30 ms of the offset before them.
    const auto match = [&](size_t at, long offset) {
        double both = 0, mine = 0, theirs = 0;
        for (size_t i = 0; i < static_cast<size_t>(Frame); ++i) {
            const double r = reference[at + i], m = monitored[static_cast<size_t>(offset + static_cast<long>(at + i))];
            both += r * m;
            mine += r * r;
            theirs += m * m;
        }
        return mine > 0 && theirs > 0 ? both / std::sqrt(mine * theirs) : 0.0;
    };
    std::vector<long> offsets;
    std::vector<size_t> offsetsAt; // where in the reference each was found
    QString shifts;
    double worst = 1;
    std::optional<long> first;
    int unmatched = 0;
    for (size_t at = judgedFrom; at + Frame <= reference.size(); at += Rate / 10) {
        if (std::count(reference.begin() + static_cast<long>(at), reference.begin() + static_cast<long>(at) + Frame,
                       0) > 8)
            continue; // silence the device played of its own
        if (std::any_of(told.begin(), told.end(), [&](const auto &t) {
                return t.first < at + Frame && at <= t.first + static_cast<size_t>(std::max(0L, t.second));
            }))
            continue; // the reference breaks in it
        // (The first window is looked for within half a second of where the sink first played what was written.)
        const long last = first ? *first + offsets.back() : playsAt;
        const long reach = first ? Rate * 3 / 100 : Rate / 2;
        const long from = last - reach, to = last + reach;
        long found = 0;
        double best = 0;
        for (long offset = std::max(from, -static_cast<long>(at)); offset <= to; ++offset) {
            if (offset + static_cast<long>(at) + Frame > static_cast<long>(monitored.size())) break;
            if (const double m = match(at, offset); m > best) {
                best = m;
                found = offset;
            }
        }
        worst = std::min(worst, best);
        if (best < 0.9) {
            ++unmatched;
            shifts += QStringLiteral(" ?");
            continue;
        }
        if (!first) first = found;
        offsets.push_back(found - *first);
        offsetsAt.push_back(at);
        shifts += QStringLiteral(" %1").arg(found - *first);
    }
    // How far ahead of the clock the stream's sound sits: before the first trouble, and settled after each.
    const auto medianOf = [&](int from, int to) {
        std::vector<double> span(ahead.begin() + from, ahead.begin() + to);
        std::nth_element(span.begin(), span.begin() + static_cast<long>(span.size() / 2), span.end());
        return span[span.size() / 2];
    };
    const double before = medianOf(playsFrom + 20, playsFrom + 49);
    QString later;
    for (const int tick : troubleTicks) {
        const double after = medianOf(tick + 10, tick + 45) - before;
        later += QStringLiteral(" %1").arg(after * 1000, 0, 'f', 1);
    }
    qInfo("%d troubles, %ld underruns; the reference against what played, in samples, each 100 ms:%s (the worst match "
          "%.3f); the sound later than before the troubles after each, in ms:%s",
          troubles, underruns, qPrintable(shifts), worst, qPrintable(later));
    QVERIFY2(unmatched == 0 && offsets.size() >= static_cast<size_t>(8 * troubles),
             qPrintable(QStringLiteral("the reference not found in what played:%1").arg(shifts)));
    // The reference's step at each trouble: how far the offset it settles on between one trouble and the next (the
    // median of the windows there: the first window or two after a restart may come before the writes after it set it
    // right) moved from the one before. Judged by their median, and by where they took it in all, since they add up
    // over a call's underruns: a restart that leaves out what the stream had waiting steps 189 to 199 samples at each;
    // the silence told as sounding as soon as the device held it, 2 to 214 at each, always the same way (347 to 763
    // in all over 5 in the sanitizer build beside a busy process on each processor, 12 to 240 on a quiet machine); set
    // right by the writes after it, 0 to 39 in all in 22 runs, and 4 copies at once on two processors.
    QVERIFY(!troubleAt.empty());
    std::vector<long> settled;
    for (size_t k = 0; k <= troubleAt.size(); ++k) {
        std::vector<long> span;
        for (size_t i = 0; i < offsets.size(); ++i)
            if ((k == 0 || offsetsAt[i] >= troubleAt[k - 1]) && (k == troubleAt.size() || offsetsAt[i] < troubleAt[k]))
                span.push_back(offsets[i]);
        if (span.empty()) continue;
        std::nth_element(span.begin(), span.begin() + static_cast<long>(span.size() / 2), span.end());
        settled.push_back(span[span.size() / 2]);
    }
    QVERIFY(settled.size() >= 2);
    std::vector<long> steps;
    for (size_t i = 1; i < settled.size(); ++i)
        steps.push_back(std::abs(settled[i] - settled[i - 1]));
    std::sort(steps.begin(), steps.end());
    const long inAll = settled.back() - settled.front();
    QVERIFY2(steps[steps.size() / 2] <= 48 && std::abs(inAll) <= 96,
             qPrintable(QStringLiteral("the reference off what played (%1 in all):%2").arg(inAll).arg(shifts)));
}

void TalvioPulseTest::endedCallsGiveTheirMediaBack() {
    // Fifteen calls in a row through the sound server's devices, each ended while the program still holds it (as a
    // window holds the last call): its sockets close as it ends, and what its streams held goes with them: once the
    // sound server's and the stack's pools have grown to what a call needs (the first calls), memory the process holds
    // stays where it was, call after call, but for the calls held and what the stack keeps of each call's
    // transactions for 32 s (40 to 120 KiB a call in all; a call's streams kept 1.6 MB each). A leak grows over the
    // fifth to the tenth call and over the tenth to the fifteenth alike; the allocator makes an arena more (1 to 1.3 MB
    // held) whenever more of the calls' threads than before allocate at once, which on a busy machine comes now and
    // then after the fifth call (2 to 2.6 MB more by the tenth in two of four runs beside three other copies, where
    // from the tenth to the fifteenth each grew 272 to 620 KiB; 1.1 and 1.3 MB in one run of twelve): the lesser of
    // the two growths is judged.
    QVERIFY(loadCallSinks());
    auto a = makeCore(QStringLiteral("again-a"), mDir.filePath("tone.wav"));
    auto b = makeCore(QStringLiteral("again-b"), mDir.filePath("tone.wav"));
    QVERIFY(a && b);
    struct Side {
        std::shared_ptr<Core> core;
        std::string mic, speaker;
    };
    for (const Side &side :
         {Side{a, "PulseAudio: mouthmic", "PulseAudio: ear"}, Side{b, "PulseAudio: mouthmic", "PulseAudio: speaker"}}) {
        QVERIFY(iterateUntil({side.core},
                             [&] { return hasDevice(side.core, side.mic) && hasDevice(side.core, side.speaker); }));
        for (const auto &d : side.core->getExtendedAudioDevices()) {
            if (d->getId().rfind(side.mic, 0) == 0 && d->hasCapability(AudioDevice::Capabilities::CapabilityRecord))
                side.core->setInputAudioDevice(d);
            if (d->getId().rfind(side.speaker, 0) == 0 && d->hasCapability(AudioDevice::Capabilities::CapabilityPlay))
                side.core->setOutputAudioDevice(d);
        }
    }
    std::vector<std::shared_ptr<Call>> held;
    std::vector<long> heldAfter; // the memory held after each call
    const int idle = openSockets();
    for (int i = 0; i < 15; ++i) {
        auto call = callAndAnswer(a, b);
        QVERIFY(call);
        held.push_back(call);
        held.push_back(b->getCalls().front());
        QVERIFY(openSockets() > idle);
        QVERIFY(iterateUntil(
                {a, b}, [&] { return call->getAudioStats() && call->getAudioStats()->getPacketsReceived() > 50; }));
        call->terminate();
        QVERIFY(iterateUntil({a, b}, [&] { return a->getCallsNb() == 0 && b->getCallsNb() == 0; }));
        QVERIFY2(iterateUntil({a, b}, [&] { return openSockets() == idle; }),
                 qPrintable(QStringLiteral("call %1: %2 sockets open, %3 before it")
                                    .arg(i + 1)
                                    .arg(openSockets())
                                    .arg(idle)));
        heldAfter.push_back(heldKiB());
    }
    a->stop();
    b->stop();
    const long firstGrowth = heldAfter[9] - heldAfter[4], secondGrowth = heldAfter[14] - heldAfter[9];
    qInfo("memory held after the first call %ld KiB, the fifth %ld KiB, the tenth %ld KiB, the fifteenth %ld KiB",
          heldAfter[0], heldAfter[4], heldAfter[9], heldAfter[14]);
    // The address sanitizer keeps what is freed in a quarantine of its own: the bound holds in a plain build only.
    if (!brevane::test::addressSanitized())
        QVERIFY2(std::min(firstGrowth, secondGrowth) < 3072,
                 qPrintable(QStringLiteral("%1 KiB more by the tenth call, %2 KiB more by the fifteenth")
                                    .arg(firstGrowth)
                                    .arg(secondGrowth)));
}

void TalvioPulseTest::loudspeakerPlaysOnAfterTheServerStood() {
    // A call's PulseAudio loudspeaker written as a call's stream writes it, a frame of noise each 20 ms through a play
    // queue, while the sound server stands still 300 ms twice, a second apart (stopped by the test): meanwhile the
    // loudspeaker takes nothing and the queue lets what it cannot keep go, and once the server goes on it reads past
    // what it was given. What was written after each stand must play: each 20 ms of what the sink played from 200 ms
    // after the server went on to the end carries the stream's sound at its level, and the reference the play queue
    // tells (an echo canceller's, with the silence the loudspeaker played of its own before it) is found in what
    // played where it was before the stands, within a few samples. (Before, everything written after a stand landed
    // behind what the server played and was dropped: the sink played silence to the end.)
    QVERIFY(loadCallSinks());
    constexpr int Rate = 48000, Frame = Rate / 50, StandMs = 300, Stands = 2;
    std::string error;
    auto monitor = openPulseStream("loudspeaker.monitor", false, Rate, 1, false, error);
    QVERIFY2(monitor, error.c_str());
    std::mutex monitoredMutex;
    std::vector<int16_t> monitored;
    std::atomic<bool> stop{false}, sounds{false};
    std::thread listener([&] {
        std::vector<int16_t> block(Frame);
        while (!stop) {
            const long n = monitor->read(block.data(), Frame);
            if (n < 0) break;
            if (n == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            std::lock_guard lock(monitoredMutex);
            monitored.insert(monitored.end(), block.begin(), block.begin() + n);
            if (std::any_of(block.begin(), block.begin() + n, [](int16_t v) { return v != 0; })) sounds = true;
        }
    });
    const auto monitoredSoFar = [&] {
        std::lock_guard lock(monitoredMutex);
        return monitored.size();
    };
    const auto server = static_cast<pid_t>(mServer.processId());
    const auto endAll = qScopeGuard([&] { // as a check fails too
        ::kill(server, SIGCONT);
        stop = true;
        if (listener.joinable()) listener.join();
    });
    auto device = openForCall("PulseAudio: loudspeaker", SoundStream::Direction::Playback, Rate, error);
    QVERIFY2(device && device->rate() == Rate, error.c_str());
    PlayQueue queue;
    queue.setRate(Rate);
    std::mt19937 noise(11);
    std::uniform_int_distribution<int> level(-6000, 6000);
    std::vector<int16_t> reference;
    long silenceTold = 0;
    int playsFrom = -1, stands = 0, lastStand = -1;
    size_t playsAt = 0;         // what the sink had played when it first played what was written
    size_t judgedFrom = 0;      // in what the sink played: 200 ms after the server went on after the last stand
    size_t referenceBefore = 0; // the reference's length at the first stand
    auto next = std::chrono::steady_clock::now();
    for (int tick = 1; lastStand < 0 || tick <= lastStand + 50; ++tick) {
        QVERIFY2(tick < 50 * 30, "the sink never played what was written");
        next += std::chrono::milliseconds(20);
        std::this_thread::sleep_until(next);
        if (playsFrom < 0 && sounds) {
            playsFrom = tick;
            playsAt = monitoredSoFar();
        }
        if (playsFrom >= 0 && tick > playsFrom && (tick - playsFrom) % 50 == 0 && lastStand < 0) {
            if (stands == 0) referenceBefore = reference.size();
            QCOMPARE(::kill(server, SIGSTOP), 0);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(StandMs);
            // The stream goes on writing meanwhile (the loudspeaker takes nothing).
            for (; std::chrono::steady_clock::now() < until; next += std::chrono::milliseconds(20)) {
                std::this_thread::sleep_until(next);
                std::generate_n(std::back_inserter(queue.samples()), Frame,
                                [&] { return static_cast<int16_t>(level(noise)); });
                QVERIFY(queue.play(*device) >= 0);
                silenceTold += device->silenceBeforeWrite();
                reference.insert(reference.end(), queue.taken().begin(), queue.taken().end());
            }
            QCOMPARE(::kill(server, SIGCONT), 0);
            if (++stands == Stands) lastStand = tick;
        }
        std::generate_n(std::back_inserter(queue.samples()), Frame, [&] { return static_cast<int16_t>(level(noise)); });
        QVERIFY(queue.play(*device) >= 0);
        silenceTold += device->silenceBeforeWrite();
        reference.insert(reference.end(), queue.taken().begin(), queue.taken().end());
        if (tick == lastStand + 10) judgedFrom = monitoredSoFar();
    }
    const size_t judgedTo = monitoredSoFar();
    const long underruns = device->underruns();
    device.reset();
    stop = true;
    listener.join();
    QVERIFY(playsFrom >= 0 && judgedTo > judgedFrom + Rate / 2);
    // Each 20 ms of what the sink played after the last stand, by its level against the noise's (-15 dB at most).
    const double noiseRms = 6000 / std::sqrt(3.0);
    int quiet = 0;
    QString marks;
    for (size_t at = judgedFrom; at + Frame <= judgedTo; at += Frame) {
        double power = 0;
        for (size_t i = at; i < at + Frame; ++i)
            power += static_cast<double>(monitored[i]) * monitored[i];
        const bool low = std::sqrt(power / Frame) < noiseRms * 0.18;
        quiet += low ? 1 : 0;
        marks += low ? QLatin1Char('x') : QLatin1Char('.');
    }
    // Where a window of 20 ms of the reference plays in what the sink played (the best match within 100 ms of the
    // offset given), and how well it matches.
    const auto find = [&](size_t at, long around) {
        long found = 0;
        double best = 0;
        for (long offset = around - Rate / 10; offset <= around + Rate / 10; ++offset) {
            if (offset + static_cast<long>(at) < 0 ||
                offset + static_cast<long>(at + Frame) > static_cast<long>(monitored.size()))
                continue;
            double both = 0, mine = 0, theirs = 0;
            for (size_t i = 0; i < static_cast<size_t>(Frame); ++i) {
                const double r = reference[at + i],
                             m = monitored[static_cast<size_t>(offset + static_cast<long>(at + i))];
                both += r * m;
                mine += r * r;
                theirs += m * m;
            }
            const double match = mine > 0 && theirs > 0 ? both / std::sqrt(mine * theirs) : 0.0;
            if (match > best) {
                best = match;
                found = offset;
            }
        }
        return std::pair{found, best};
    };
    // Before the stands: a window of the reference half a second before the first, looked for around where the sink
    // first played what was written (the reference's first sample is the first written).
    QVERIFY(referenceBefore > static_cast<size_t>(Rate));
    const size_t beforeAt = referenceBefore - Rate / 2;
    long offsetBefore = 0;
    double matchBefore = 0;
    for (long around = static_cast<long>(playsAt) - Rate / 2; around <= static_cast<long>(playsAt) + Rate / 2;
         around += Rate / 5) {
        const auto [offset, match] = find(beforeAt, around);
        if (match > matchBefore) std::tie(offsetBefore, matchBefore) = std::pair{offset, match};
    }
    // After: the windows of the reference that played from 300 ms after the last stand on, each 100 ms.
    QString shifts;
    long most = 0;
    int unmatched = 0;
    for (size_t at = static_cast<size_t>(static_cast<long>(judgedFrom) - offsetBefore) + Rate / 10;
         at + Frame <= reference.size() &&
         static_cast<long>(at + Frame) + offsetBefore + Rate / 10 <= static_cast<long>(judgedTo);
         at += Rate / 10) {
        const auto [offset, match] = find(at, offsetBefore);
        if (match < 0.9) {
            ++unmatched;
            shifts += QStringLiteral(" ?");
            continue;
        }
        most = std::max(most, std::abs(offset - offsetBefore));
        shifts += QStringLiteral(" %1").arg(offset - offsetBefore);
    }
    qInfo("%ld underruns, %ld samples of silence told; after the last stand the sink's 20 ms: %s; the reference "
          "against what played, in samples, against before the stands (match %.3f):%s",
          underruns, silenceTold, qPrintable(marks), matchBefore, qPrintable(shifts));
    QVERIFY2(quiet == 0,
             qPrintable(QStringLiteral("%1 of the sink's 20 ms quiet after the stands: %2").arg(quiet).arg(marks)));
    QVERIFY2(matchBefore > 0.9, "the reference before the stands is not in what played");
    QVERIFY2(unmatched == 0 && !shifts.isEmpty(),
             qPrintable(QStringLiteral("the reference after the stands not in what played:%1").arg(shifts)));
    QVERIFY2(most <= Rate * 2 / 1000,
             qPrintable(QStringLiteral("the reference moved against what played, in samples:%1").arg(shifts)));
}

void TalvioPulseTest::packetsNeverLeaveInPairs() {
    // A microphone whose blocks of 20 ms each come up to 8 ms after their time (a sound server's source at times of
    // its own, a USB device): a stream whose turn falls within those 8 ms finds its frame there at some turns and not
    // at others, and a frame that is not there at its turn must not go at the next one with that turn's own (two
    // packets at once, then 40 ms without). 20 streams on that microphone, each started a millisecond after the one
    // before, so that their turns fall all over the blocks' period; over 5 s of their packets at a receiver of the
    // test, each stream's packets come 20 ms apart: none with the one before it (but for a sender the machine held
    // up, below), half within 2 ms of their time and 95 % within 8 ms.
    constexpr int Streams = 20, Rate = 48000, BlockSamples = Rate / 50;
    const QString fifo = mDir.filePath(QStringLiteral("paced.fifo"));
    QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                   QStringLiteral("source_name=paced"), QStringLiteral("file=") + fifo, QStringLiteral("format=s16le"),
                   QStringLiteral("rate=%1").arg(Rate), QStringLiteral("channels=1")}));
    const int into = ::open(fifo.toLocal8Bit().constData(), O_WRONLY);
    QVERIFY(into >= 0);
    std::atomic<bool> speaking{true};
    std::thread microphone([&] {
        std::mt19937 random(5);
        std::uniform_int_distribution<int> lateUs(0, 8000);
        std::vector<int16_t> block(BlockSamples);
        const auto start = std::chrono::steady_clock::now();
        for (long k = 0; speaking; ++k) {
            for (int i = 0; i < BlockSamples; ++i)
                block[static_cast<size_t>(i)] = static_cast<int16_t>(
                        8000 * std::sin(2 * M_PI * 700 * static_cast<double>(k * BlockSamples + i) / Rate));
            std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * k) +
                                          std::chrono::microseconds(lateUs(random)));
            if (::write(into, block.data(), sizeof(int16_t) * block.size()) < 0) break;
        }
    });
    ArrivalRecorder receiver;
    std::vector<std::unique_ptr<AudioSession>> streams;
    std::string error;
    for (int i = 0; i < Streams && error.empty(); ++i) {
        auto stream = std::make_unique<AudioSession>();
        if (!stream->open("127.0.0.1")) error = "no media socket";
        StreamSettings settings;
        settings.remoteIp = "127.0.0.1";
        settings.remotePort = receiver.port();
        settings.codec = "PCMU";
        settings.payload = 0;
        settings.captureCard = "PulseAudio: paced";
        settings.playbackCard = "Null: Null";
        if (error.empty()) stream->start(settings, error);
        streams.push_back(std::move(stream));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (error.empty()) QTest::qWait(1500);
    const int64_t from = ArrivalRecorder::now();
    if (error.empty()) QTest::qWait(5000);
    const auto arrivals = receiver.since(from);
    for (auto &stream : streams)
        stream->stop();
    speaking = false;
    microphone.join();
    ::close(into);
    QVERIFY2(error.empty(), error.c_str());
    QCOMPARE(static_cast<int>(arrivals.size()), Streams);
    QString uneven;
    // A sender held past its turn by another program (17 ms or more, beside a busy process on each processor) sends
    // that packet just before the next one, or both at once: one such pair in a stream, and two in all, are the
    // machine's. A frame held to the next turn by the stream sends in pairs in most streams (12 of the 20), dozens
    // of them in some.
    int pairs = 0;
    for (const auto &[source, packets] : arrivals) {
        // Each packet against its turn, one every 20 ms: the packet's lateness is how much later than the earliest of
        // it and the packets of the next half second it went, counted from their own turns (a stream's turns move
        // later by steps, as its send offset follows the microphone's late blocks, and earlier by only 1 ms in 5 s).
        // A sender woken late makes its one packet late, where the gap before it and the gap after it both told it.
        constexpr size_t Ahead = 25;
        std::vector<double> fromTurn, lateness;
        int together = 0;
        for (size_t i = 0; i < packets.size(); ++i) {
            const auto &[sent, at] = packets[i];
            fromTurn.push_back(static_cast<double>(at - packets.front().second) / 1e6 - 20.0 * sent);
            // Two at once leave well under a millisecond apart; a sender woken a little late leaves a gap of a
            // few milliseconds less than 20, which the lateness judges.
            if (i > 0 && at - packets[i - 1].second < 3000000) ++together;
        }
        for (size_t i = 0; i < fromTurn.size(); ++i) {
            const auto ahead = fromTurn.begin() + static_cast<std::ptrdiff_t>(std::min(fromTurn.size(), i + Ahead));
            lateness.push_back(fromTurn[i] -
                               *std::min_element(fromTurn.begin() + static_cast<std::ptrdiff_t>(i), ahead));
        }
        std::sort(lateness.begin(), lateness.end());
        const auto share = [&](int percent) {
            return lateness.empty() ? 0 : lateness[lateness.size() * static_cast<size_t>(percent) / 100];
        };
        const double median = share(50), p95 = share(95);
        qInfo("stream %08x: %zu packets, %d with the one before, half within %.2f ms of their time, 95 %% within "
              "%.2f ms",
              source, packets.size(), together, median, p95);
        // A stream that passes the device's jitter on (its send offset never moved) sends half its packets 2 to 4.3
        // ms late and 95 % within 5 to 8.2 ms (most streams: their blocks come up to 8 ms late); one that keeps its
        // turns sends half of them within 0.5 to 0.9 ms, on a quiet machine as on a busy one. The tail is the
        // machine's: a sender woken on a processor that another program holds waits for that program's slice (95 %
        // within 3 to 5.2 ms beside a busy process on each processor, about 1 ms on a quiet one), which a bound at the
        // device's own 8 ms leaves to it, while a packet held to the next turn (20 ms late) still fails.
        pairs += together;
        if (packets.size() < 240 || together > 1 || median > 2 || p95 > 8)
            uneven += QStringLiteral(" %1 (%2 packets, %3 with the one before, half within %4 ms, 95 % within %5 ms)")
                              .arg(source, 8, 16, QLatin1Char('0'))
                              .arg(packets.size())
                              .arg(together)
                              .arg(median, 0, 'f', 2)
                              .arg(p95, 0, 'f', 2);
    }
    QVERIFY2(uneven.isEmpty(), qPrintable(QStringLiteral("streams whose packets went unevenly:") + uneven));
    QVERIFY2(pairs <= 2, qPrintable(QStringLiteral("%1 packets with the one before, in all").arg(pairs)));
}

QTEST_GUILESS_MAIN(TalvioPulseTest)
#include "tst_talvio_pulse.moc"
