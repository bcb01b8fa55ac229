// PulseAudio devices: a sound server started by the test with its own runtime folder (a null sink and a null
// source): the devices listed, a sink that comes and goes reported through onAudioDevicesListUpdated, and a call
// whose sound is played on the server's sink.
#include "media/pulse_audio.hh"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {
struct ListRecorder : CoreListener {
    int updates = 0;
    void onAudioDevicesListUpdated(const std::shared_ptr<Core> &) override { ++updates; }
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

private:
    std::shared_ptr<Core> makeCore(const QString &name, const QString &capture);
    bool hasDevice(const std::shared_ptr<Core> &core, const std::string &prefix) const;
    bool pactl(const QStringList &arguments);
    std::shared_ptr<Call> callAndAnswer(const std::shared_ptr<Core> &a, const std::shared_ptr<Core> &b);

    QTemporaryDir mDir;
    QProcess mServer;
};

void TalvioPulseTest::initTestCase() {
    QVERIFY(mDir.isValid());
    const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (server.isEmpty()) QSKIP("pulseaudio is not installed (scripts/setup installs it)");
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
    // The library and pactl reach this server only.
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && !QFile::exists(socket))
        QThread::msleep(50);
    if (!QFile::exists(socket)) QSKIP("the sound server cannot start in this environment");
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

bool TalvioPulseTest::pactl(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(5000) && process.exitCode() == 0;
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
    // What the sink plays, read back from its monitor while the call runs.
    std::string error;
    auto monitor = openPulseStream("speaker.monitor", false, 16000, 1, false, error);
    QVERIFY2(monitor, error.c_str());
    std::vector<int16_t> heard;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 6000 && heard.size() < 16000) {
        for (const auto &core : {a, b})
            core->iterate();
        int16_t block[1600];
        const long got = monitor->read(block, 1600);
        QVERIFY(got >= 0);
        heard.insert(heard.end(), block, block + got);
        QThread::msleep(10);
    }
    call->terminate();
    iterateUntil({a, b}, [&] { return a->getCallsNb() == 0; });
    a->stop();
    b->stop();
    QVERIFY2(heard.size() >= 16000, qPrintable(QString::number(heard.size())));
    const size_t from = heard.size() - 8000;
    QCOMPARE(talvio_test::dominantFrequency(heard.data() + from, 8000, 16000), 1100.0);
    QVERIFY(talvio_test::levelOf(heard.data() + from, 8000) > -25);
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

QTEST_GUILESS_MAIN(TalvioPulseTest)
#include "tst_talvio_pulse.moc"
