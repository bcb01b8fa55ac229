// Calls that carry sound: two cores on 127.0.0.1 with file devices, a tone sent by each found in the file the
// other writes, for every codec, with SRTP on and off; hold and resume; a device change during a call; mandatory
// encryption; a call between two cores on ::1.
#include "media/echo_calibrator.hh"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QtTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <sys/stat.h>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

constexpr double ToneA = 700;  // what the caller sends
constexpr double ToneB = 1100; // what the callee sends

struct EncryptionRecorder : CoreListener {
    int on = 0;
    void onCallEncryptionChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &, bool encrypted,
                                 const std::string &) override {
        if (encrypted) ++on;
    }
};

// Keeps iterating the cores for the time.
void run(const talvio_test::Cores &cores, int ms) {
    iterateUntil(
            cores, [] { return false; }, ms);
}

} // namespace

class TalvioAudioTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void toneThroughEachCodec_data();
    void toneThroughEachCodec();
    void holdSilencesAndResumeRestores();
    void deviceChangeKeepsTheSound_data();
    void deviceChangeKeepsTheSound();
    void mandatoryEncryption();
    void localTones();
    void ringsIncomingCalls();
    void answerDoesNotWaitForTheTones();
    void recordingMixesBothDirections_data();
    void recordingMixesBothDirections();
    void echoCalibration();
    void ipv6CallCarriesTheTone();

private:
    /// A started core whose calls capture from the tone file and play into the output file ("" : the Null device).
    std::shared_ptr<Core> makeCore(const QString &name, const QString &tone, const QString &output,
                                   const QString &factory = QStringLiteral("factory"));
    std::shared_ptr<AudioDevice> device(const std::shared_ptr<Core> &core, const QString &path) const;
    /// A calls B with the codec (the only one A enables) and B answers; both StreamsRunning.
    bool connect(const QString &codec, MediaEncryption encryption, std::shared_ptr<Call> &out,
                 std::shared_ptr<Call> &in, const QString &host = QStringLiteral("127.0.0.1"));
    void hangUp(const std::shared_ptr<Call> &call);

    QTemporaryDir mDir;
    std::shared_ptr<Core> mA, mB;
    int mRun = 0;
};

void TalvioAudioTest::initTestCase() {
    QVERIFY(mDir.isValid());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n");
    factory.close();
    QFile factory6(mDir.filePath("factory6"));
    QVERIFY(factory6.open(QIODevice::WriteOnly));
    factory6.write("[sip]\nbind_address=::1\nsip_port=-1\nsip_tcp_port=-1\n");
    factory6.close();
    // -10 dBFS peaks, a 16 kHz file: the codecs at 8 and 48 kHz get it resampled.
    QVERIFY(talvio_test::writeTone(mDir.filePath("a.wav"), 16000, ToneA, 0.45, 1.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("b.wav"), 16000, ToneB, 0.45, 1.0));
}

std::shared_ptr<Core> TalvioAudioTest::makeCore(const QString &name, const QString &tone, const QString &output,
                                                const QString &factory) {
    QFile rc(mDir.filePath(name + ".rc"));
    rc.open(QIODevice::WriteOnly);
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\nfile_capture_device=%2\nfile_playback_device=%3\n")
                     .arg(mDir.filePath(name + ".db"), tone, output)
                     .toUtf8());
    rc.close();
    auto core = Factory::get()->createCore(mDir.filePath(name + ".rc").toStdString(),
                                           mDir.filePath(factory).toStdString(), nullptr);
    if (core->start() != 0) return nullptr;
    core->setInputAudioDevice(device(core, tone));
    core->setOutputAudioDevice(device(core, output));
    return core;
}

std::shared_ptr<AudioDevice> TalvioAudioTest::device(const std::shared_ptr<Core> &core, const QString &path) const {
    const std::string id = path.isEmpty() ? "Null: Null" : "File: " + path.toStdString();
    for (const auto &d : core->getExtendedAudioDevices())
        if (d->getId() == id) return d;
    return nullptr;
}

void TalvioAudioTest::cleanup() {
    if (mA) mA->stop();
    if (mB) mB->stop();
    mA.reset();
    mB.reset();
}

bool TalvioAudioTest::connect(const QString &codec, MediaEncryption encryption, std::shared_ptr<Call> &out,
                              std::shared_ptr<Call> &in, const QString &host) {
    for (const auto &core : {mA, mB})
        for (const auto &pt : core->getAudioPayloadTypes())
            pt->enable(pt->getMimeType() == "telephone-event" || QString::fromStdString(pt->getMimeType()) == codec);
    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(encryption);
    const auto address = Address::parse(
            QStringLiteral("sip:b@%1:%2").arg(host).arg(mB->getListeningPort(TransportType::Udp)).toStdString());
    out = mA->inviteAddressWithParams(address, params);
    if (!out || !iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; })) return false;
    in = mB->getCalls().front();
    in->accept();
    return iterateUntil({mA, mB}, [&] {
        return out->getState() == Call::State::StreamsRunning && in->getState() == Call::State::StreamsRunning;
    });
}

void TalvioAudioTest::hangUp(const std::shared_ptr<Call> &call) {
    call->terminate();
    iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; });
    mA->stop();
    mB->stop();
}

void TalvioAudioTest::toneThroughEachCodec_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("srtp");
    for (const char *codec : {"opus", "G722", "PCMU", "PCMA", "GSM"})
        QTest::newRow(codec) << QString::fromLatin1(codec) << false;
    for (const char *codec : {"opus", "G722", "PCMA"})
        QTest::newRow(QByteArray(codec) + " SRTP") << QString::fromLatin1(codec) << true;
}

void TalvioAudioTest::toneThroughEachCodec() {
    QFETCH(QString, codec);
    QFETCH(bool, srtp);
    ++mRun;
    const QString outA = mDir.filePath(QStringLiteral("heard-by-a%1.wav").arg(mRun));
    const QString outB = mDir.filePath(QStringLiteral("heard-by-b%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), outA);
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), outB);
    QVERIFY(mA && mB);
    std::shared_ptr<Call> out, in;
    auto encryptionA = std::make_shared<EncryptionRecorder>();
    auto encryptionB = std::make_shared<EncryptionRecorder>();
    mA->addListener(encryptionA);
    mB->addListener(encryptionB);
    QVERIFY(connect(codec, srtp ? MediaEncryption::Srtp : MediaEncryption::None, out, in));
    QCOMPARE(encryptionA->on, srtp ? 1 : 0);
    QCOMPARE(encryptionB->on, srtp ? 1 : 0);
    QCOMPARE(QString::fromStdString(out->getCurrentParams()->getUsedAudioPayloadType()->getMimeType()), codec);
    QCOMPARE(QString::fromStdString(in->getCurrentParams()->getUsedAudioPayloadType()->getMimeType()), codec);
    const auto expected = srtp ? MediaEncryption::Srtp : MediaEncryption::None;
    QCOMPARE(out->getCurrentParams()->getMediaEncryption(), expected);
    QCOMPARE(in->getCurrentParams()->getMediaEncryption(), expected);
    run({mA, mB}, 2500);
    QVERIFY(out->getRecordVolume() > -20);
    const auto stats = out->getAudioStats();
    QVERIFY(stats->getPacketsReceived() > 80);
    QVERIFY(stats->getRoundTripDelay() >= 0); // the first reports came back
    QVERIFY(out->getCurrentQuality() > 3.5f);
    hangUp(out);

    const auto heardByB = talvio_test::analyse(outB);
    const auto heardByA = talvio_test::analyse(outA);
    // At least 1.5 s of the 2.5 s carry the other side's tone, at about the level it was sent (-13 dBFS RMS).
    QVERIFY2(heardByB.blocksWithTone(ToneA) >= 15, qPrintable(QString::number(heardByB.blocksWithTone(ToneA))));
    QVERIFY2(heardByA.blocksWithTone(ToneB) >= 15, qPrintable(QString::number(heardByA.blocksWithTone(ToneB))));
    QVERIFY(std::abs(heardByB.medianLevelOfTone(ToneA) - (-13.0)) < 4);
    QVERIFY(std::abs(heardByA.medianLevelOfTone(ToneB) - (-13.0)) < 4);
}

void TalvioAudioTest::holdSilencesAndResumeRestores() {
    ++mRun;
    const QString outB = mDir.filePath(QStringLiteral("hold-b%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), QString());
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), outB);
    QVERIFY(mA && mB);
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(QStringLiteral("PCMU"), MediaEncryption::None, out, in));
    run({mA, mB}, 1500);
    QCOMPARE(out->pause(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return out->getState() == Call::State::Paused; }));
    run({mA, mB}, 1500);
    QCOMPARE(out->resume(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return out->getState() == Call::State::StreamsRunning; }));
    run({mA, mB}, 1500);
    hangUp(out);
    // Tone, then at least a second of silence, then the tone again.
    const auto heard = talvio_test::analyse(outB);
    size_t silentRun = 0, longestSilence = 0, lastTone = 0, firstTone = SIZE_MAX;
    for (size_t i = 0; i < heard.level.size(); ++i) {
        const bool tone = heard.level[i] > -40 && std::abs(heard.frequency[i] - ToneA) <= 30;
        if (tone) {
            firstTone = std::min(firstTone, i);
            lastTone = i;
            silentRun = 0;
        } else if (heard.level[i] < -60 && firstTone != SIZE_MAX) {
            longestSilence = std::max(longestSilence, ++silentRun);
        }
    }
    QVERIFY2(longestSilence >= 10, qPrintable(QString::number(longestSilence)));
    QVERIFY(heard.blocksWithTone(ToneA) >= 20);
    QVERIFY(lastTone > firstTone + 30);
}

void TalvioAudioTest::deviceChangeKeepsTheSound_data() {
    QTest::addColumn<bool>("ofTheCall");
    QTest::newRow("the core's device") << false;
    QTest::newRow("the call's device") << true;
}

void TalvioAudioTest::deviceChangeKeepsTheSound() {
    QFETCH(bool, ofTheCall);
    ++mRun;
    const QString outB = mDir.filePath(QStringLiteral("moved-b%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), QString());
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), outB);
    QVERIFY(mA && mB);
    // B starts the call on the Null device, then moves to the file device.
    mB->setOutputAudioDevice(device(mB, QString()));
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(QStringLiteral("opus"), MediaEncryption::None, out, in));
    run({mA, mB}, 800);
    QVERIFY(!QFile::exists(outB) || QFileInfo(outB).size() <= 44);
    // The call's listeners hear of a device given to the call itself, not of the core's.
    struct Moves : CallListener {
        std::vector<std::shared_ptr<AudioDevice>> devices;
        void onAudioDeviceChanged(const std::shared_ptr<Call> &, const std::shared_ptr<AudioDevice> &device) override {
            devices.push_back(device);
        }
    };
    auto moves = std::make_shared<Moves>();
    in->addListener(moves);
    if (ofTheCall) {
        in->setOutputAudioDevice(device(mB, outB));
        QCOMPARE(in->getOutputAudioDevice(), device(mB, outB));
        QCOMPARE(mB->getOutputAudioDevice(), device(mB, QString())); // the core's stays
    } else {
        mB->setOutputAudioDevice(device(mB, outB));
        QCOMPARE(in->getOutputAudioDevice(), device(mB, outB));
    }
    run({mA, mB}, 2000);
    in->removeListener(moves);
    QCOMPARE(moves->devices.size(), size_t(ofTheCall ? 1 : 0));
    if (ofTheCall) QCOMPARE(moves->devices.front(), device(mB, outB));
    QCOMPARE(in->getState(), Call::State::StreamsRunning);
    hangUp(out);
    QVERIFY(talvio_test::analyse(outB).blocksWithTone(ToneA) >= 12);
}

void TalvioAudioTest::mandatoryEncryption() {
    ++mRun;
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), QString());
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), QString());
    QVERIFY(mA && mB);
    // A callee that requires encryption refuses a plain offer.
    mB->setMediaEncryptionMandatory(true);
    auto params = mA->createCallParams(nullptr);
    const auto address = Address::parse(
            QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString());
    auto refused = mA->inviteAddressWithParams(address, params);
    QVERIFY(refused);
    QVERIFY(iterateUntil({mA, mB}, [&] { return refused->getState() == Call::State::Released; }));
    QCOMPARE(refused->getReason(), Reason::NotAcceptable);
    QCOMPARE(mB->getCallsNb(), 0);
    // A caller that requires it offers RTP/SAVP: the call is encrypted on both sides.
    mB->setMediaEncryptionMandatory(false);
    mA->setMediaEncryptionMandatory(true);
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(QStringLiteral("PCMA"), MediaEncryption::None, out, in));
    QCOMPARE(out->getCurrentParams()->getMediaEncryption(), MediaEncryption::Srtp);
    QCOMPARE(in->getCurrentParams()->getMediaEncryption(), MediaEncryption::Srtp);
    run({mA, mB}, 500);
    QVERIFY(in->getAudioStats()->getPacketsReceived() > 10);
    hangUp(out);
}

void TalvioAudioTest::localTones() {
    ++mRun;
    const QString outA = mDir.filePath(QStringLiteral("tones-a%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), outA);
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), QString());
    QVERIFY(mA && mB);
    auto played = [&] {
        talvio::PcmData data;
        std::string error;
        talvio::readSoundFile(outA.toStdString(), data, error);
        return data;
    };
    // A DTMF digit: both of its frequencies, well above anything else.
    QCOMPARE(mA->playDtmf('x', 300), -1);
    QCOMPARE(mA->playDtmf('5', 300), 0);
    // The tone ends by itself; its file is complete once the tone's thread has closed it.
    QVERIFY(iterateUntil({mA, mB}, [&] { return talvio_test::closedWavDataBytes(outA) > 0; }));
    auto dtmf = played();
    QVERIFY(dtmf.samples.size() >= 4000);
    const double low = talvio_test::powerAt(dtmf.samples.data(), 4000, dtmf.rate, 770);
    const double high = talvio_test::powerAt(dtmf.samples.data(), 4000, dtmf.rate, 1336);
    const double other = talvio_test::powerAt(dtmf.samples.data(), 4000, dtmf.rate, 1000);
    QVERIFY(low > 100 * other && high > 100 * other);

    // Ringback while the callee rings, stopped when it declines (603: no busy tone).
    const auto address = Address::parse(
            QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString());
    auto call = mA->inviteAddressWithParams(address, mA->createCallParams(nullptr));
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::OutgoingRinging; }));
    run({mA, mB}, 1500);
    mB->getCalls().front()->decline(Reason::Declined);
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Released; }));
    // Stopping a tone does not wait for its thread: the file is complete once that thread has closed it.
    QVERIFY(iterateUntil({mA, mB}, [&] { return talvio_test::closedWavDataBytes(outA) > 0; }));
    const auto ringback = talvio_test::analyse(outA);
    QVERIFY2(ringback.blocksWithTone(425) >= 7, qPrintable(QString::number(ringback.blocksWithTone(425))));
    QVERIFY(ringback.level.size() <= 20); // stopped with the call

    // A busy callee: the busy tone, three times on and off.
    call = mA->inviteAddressWithParams(address, mA->createCallParams(nullptr));
    QVERIFY(iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    mB->getCalls().front()->decline(Reason::Busy);
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Released; }));
    // The busy tone ends by itself after its three seconds (16 kHz, 16 bits), its thread closing the file. Only that
    // length tells its file from the ringback's: the ringback's thread, asked to stop as the busy tone opened the same
    // file, closes it a moment later with its own short length.
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return talvio_test::closedWavDataBytes(outA) == 3 * 16000 * 2; }, 10000));
    const auto busy = talvio_test::analyse(outA);
    QVERIFY2(busy.blocksWithTone(425) >= 12, qPrintable(QString::number(busy.blocksWithTone(425))));
    QVERIFY(busy.blocksWithTone(425) <= 18);

    // No tones when call tones are off.
    mA->enableCallToneIndications(false);
    QFile::remove(outA);
    call = mA->inviteAddressWithParams(address, mA->createCallParams(nullptr));
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::OutgoingRinging; }));
    run({mA, mB}, 500);
    QVERIFY(!QFile::exists(outA));
    call->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Released; }));
}

void TalvioAudioTest::ringsIncomingCalls() {
    ++mRun;
    const QString outB = mDir.filePath(QStringLiteral("ring-b%1.wav").arg(mRun));
    const QString ring = mDir.filePath(QStringLiteral("ring%1.wav").arg(mRun));
    QVERIFY(talvio_test::writeTone(ring, 8000, 900, 0.45, 0.5));
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), QString());
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), outB);
    QVERIFY(mA && mB);
    mB->setRing(ring.toStdString());
    const auto address = Address::parse(
            QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString());
    auto call = mA->inviteAddressWithParams(address, mA->createCallParams(nullptr));
    QVERIFY(iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    run({mA, mB}, 1200);
    mB->getCalls().front()->decline(Reason::Declined);
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Released; }));
    // Stopping the ring does not wait for its thread: the file is complete once that thread has closed it.
    QVERIFY(iterateUntil({mA, mB}, [&] { return talvio_test::closedWavDataBytes(outB) > 0; }));
    // The ring tone, over and over, until the call was declined.
    const auto heard = talvio_test::analyse(outB);
    QVERIFY2(heard.blocksWithTone(900) >= 9, qPrintable(QString::number(heard.blocksWithTone(900))));
    QVERIFY(heard.level.size() <= 16);
}

void TalvioAudioTest::answerDoesNotWaitForTheTones() {
    // The caller plays ringback and the callee its ring on the Null device, each tone's thread in the middle of a
    // paced 20 ms write when the call is answered: neither the callee's accept nor the caller's iterate that takes
    // the answer may wait for a tone's thread to end.
    ++mRun;
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), QString());
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), QString());
    QVERIFY(mA && mB);
    const auto address = Address::parse(
            QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString());
    using Clock = std::chrono::steady_clock;
    auto timed = [](const std::function<void()> &step) {
        const auto before = Clock::now();
        step();
        return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    };
    std::vector<double> spent; // in the callee's accept and both cores' iterates until the streams run, per call
    for (int i = 0; i < 8; ++i) {
        auto call = mA->inviteAddressWithParams(address, mA->createCallParams(nullptr));
        QVERIFY(call);
        QVERIFY(iterateUntil(
                {mA, mB}, [&] { return call->getState() == Call::State::OutgoingRinging && mB->getCallsNb() == 1; }));
        run({mA, mB}, 50 + 7 * i); // the tones' threads are writing
        auto incoming = mB->getCalls().front();
        double busy = timed([&] { incoming->accept(); });
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (call->getState() != Call::State::StreamsRunning && Clock::now() < deadline) {
            for (const auto &core : {mA, mB})
                busy += timed([&] { core->iterate(); });
            QThread::msleep(1);
        }
        QCOMPARE(call->getState(), Call::State::StreamsRunning);
        spent.push_back(busy);
        call->terminate();
        QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Released; }));
    }
    std::sort(spent.begin(), spent.end());
    const double median = (spent[3] + spent[4]) / 2;
    qInfo("time in accept and iterate from the answer of a ringing call to its streams: median %.1f ms, at most "
          "%.1f ms",
          median, spent.back());
    // About 1 ms; 15 to 20 ms when the answer waited for the tones' threads. The sanitizers make each step slower.
#ifdef TALVIO_SANITIZED_BUILD
    const double limit = 100;
#else
    const double limit = 10;
#endif
    QVERIFY2(median < limit, qPrintable(QString::number(median)));
}

void TalvioAudioTest::recordingMixesBothDirections_data() {
    QTest::addColumn<QString>("suffix");
    QTest::newRow("WAV") << QStringLiteral("wav");
    QTest::newRow("Matroska") << QStringLiteral("mkv");
}

void TalvioAudioTest::recordingMixesBothDirections() {
    QFETCH(QString, suffix);
    ++mRun;
    const QString recording = mDir.filePath(QStringLiteral("call%1.").arg(mRun) + suffix);
    const mode_t umask = ::umask(022);
    auto restoreUmask = qScopeGuard([umask] { ::umask(umask); });
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), QString());
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), QString());
    QVERIFY(mA && mB);
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(QStringLiteral("G722"), MediaEncryption::None, out, in));
    QCOMPARE(out->startRecording(), -1); // no record file in the parameters
    auto params = mA->createCallParams(out);
    params->setRecordFile(recording.toStdString());
    // The parameters of a call in progress are those of its start: the record file comes with a new call.
    hangUp(out);
    mA = makeCore(QStringLiteral("a%1b").arg(mRun), mDir.filePath("a.wav"), QString());
    mB = makeCore(QStringLiteral("b%1b").arg(mRun), mDir.filePath("b.wav"), QString());
    for (const auto &core : {mA, mB})
        for (const auto &pt : core->getAudioPayloadTypes())
            pt->enable(pt->getMimeType() == "G722" || pt->getMimeType() == "telephone-event");
    out = mA->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    QVERIFY(out && iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    in = mB->getCalls().front();
    // The other side is told of the recording ("a=record" in a new offer) and sees it in the call's remote
    // parameters; the call itself goes on as it was.
    struct Indications : CallListener {
        std::vector<bool> said;
        void onRemoteRecording(const std::shared_ptr<Call> &, bool recording) override { said.push_back(recording); }
    };
    auto indications = std::make_shared<Indications>();
    in->addListener(indications);
    in->accept();
    QVERIFY(iterateUntil({mA, mB}, [&] { return out->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(out->startRecording(), 0);
    QVERIFY(out->getCurrentParams()->isRecording());
    QVERIFY(iterateUntil({mA, mB}, [&] { return indications->said == std::vector<bool>{true}; }));
    QVERIFY(in->getRemoteParams()->isRecording());
    run({mA, mB}, 2000);
    QCOMPARE(out->getState(), Call::State::StreamsRunning);
    QCOMPARE(in->getState(), Call::State::StreamsRunning);
    QCOMPARE(out->stopRecording(), 0);
    QVERIFY(!out->getCurrentParams()->isRecording());
    QVERIFY(iterateUntil({mA, mB}, [&] { return indications->said == (std::vector<bool>{true, false}); }));
    QVERIFY(!in->getRemoteParams()->isRecording());
    QVERIFY(!out->getRemoteParams()->isRecording()); // B never recorded
    in->removeListener(indications);
    hangUp(out);
    // The recording is its user's alone, whatever the umask the process runs with (here one that gives everyone
    // read access).
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(recording).constData(), &status), 0);
    QVERIFY2((status.st_mode & 077) == 0, qPrintable(QString::number(status.st_mode & 07777, 8)));
    // Both tones, at G.722's 16 kHz.
    talvio::PcmData data;
    std::string error;
    QVERIFY2(talvio::readSoundFile(recording.toStdString(), data, error), error.c_str());
    QCOMPARE(data.rate, 16000);
    QVERIFY(data.frames() > 16000);
    const size_t from = data.samples.size() / 2, count = 8000;
    const double mine = talvio_test::powerAt(data.samples.data() + from, count, data.rate, ToneA);
    const double theirs = talvio_test::powerAt(data.samples.data() + from, count, data.rate, ToneB);
    const double neither = talvio_test::powerAt(data.samples.data() + from, count, data.rate, 1800);
    QVERIFY(mine > 100 * neither);
    QVERIFY(theirs > 100 * neither);
}

void TalvioAudioTest::echoCalibration() {
    struct Results : CoreListener {
        std::vector<std::pair<EcCalibratorStatus, int>> got;
        void onEcCalibrationResult(const std::shared_ptr<Core> &, EcCalibratorStatus status, int delay) override {
            got.emplace_back(status, delay);
        }
    };
    // The delay found in what the echo delays: the played beeps a quarter as loud, some ms later; a capture that
    // started after the playback hears them early, which is no delay (not a match of one beep with another).
    const auto played = EchoCalibrator::signal();
    const auto heard = [&](int shiftMs) {
        std::vector<int16_t> echo(played.size() + EchoCalibrator::Rate, 0);
        const long shift = long(EchoCalibrator::Rate) * shiftMs / 1000;
        for (long i = 0; i < long(played.size()); ++i)
            if (i + shift >= 0) echo[size_t(i + shift)] = static_cast<int16_t>(played[size_t(i)] / 4);
        return echo;
    };
    for (const auto &[shiftMs, delay] : {std::pair{120, 120}, {0, 0}, {480, 480}, {-30, 0}, {-90, 0}})
        QVERIFY2(EchoCalibrator::findDelay(played, heard(shiftMs)) == delay,
                 qPrintable(QStringLiteral("%1 ms: %2")
                                    .arg(shiftMs)
                                    .arg(EchoCalibrator::findDelay(played, heard(shiftMs)))));
    QCOMPARE(EchoCalibrator::findDelay(played, std::vector<int16_t>(played.size(), 0)), -1);
    const auto echo = heard(120);

    ++mRun;
    const QString echoFile = mDir.filePath(QStringLiteral("echo%1.wav").arg(mRun));
    talvio::SoundFileWriter writer;
    QVERIFY(writer.open(echoFile.toStdString(), talvio::SoundFileWriter::Format::Wav, EchoCalibrator::Rate, 1));
    QVERIFY(writer.write(echo.data(), static_cast<long>(echo.size())));
    writer.close();
    mA = makeCore(QStringLiteral("a%1").arg(mRun), echoFile, QString());
    QVERIFY(mA);
    auto results = std::make_shared<Results>();
    mA->addListener(results);
    QCOMPARE(mA->startEchoCancellerCalibration(), 0);
    QVERIFY(iterateUntil(
            {mA}, [&] { return results->got.size() == 2; }, 5000));
    QCOMPARE(results->got[0].first, EcCalibratorStatus::InProgress);
    QCOMPARE(results->got[1].first, EcCalibratorStatus::Done);
    QVERIFY2(std::abs(results->got[1].second - 120) <= 20, qPrintable(QString::number(results->got[1].second)));
    QCOMPARE(mA->getEchoCancellationCalibration(), results->got[1].second);

    // A capture that never hears the beeps: no echo.
    results->got.clear();
    mA->setInputAudioDevice(device(mA, QString()));
    QCOMPARE(mA->startEchoCancellerCalibration(), 0);
    QVERIFY(iterateUntil(
            {mA}, [&] { return results->got.size() == 2; }, 5000));
    QCOMPARE(results->got[1].first, EcCalibratorStatus::DoneNoEcho);
}

void TalvioAudioTest::ipv6CallCarriesTheTone() {
    // Both cores bound on ::1: the descriptions both ways give ::1 as IPv6 and the tones cross.
    ++mRun;
    const QString outA = mDir.filePath(QStringLiteral("heard-by-a%1.wav").arg(mRun));
    const QString outB = mDir.filePath(QStringLiteral("heard-by-b%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), outA, QStringLiteral("factory6"));
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), outB, QStringLiteral("factory6"));
    QVERIFY(mA && mB);
    QVERIFY(mB->getListeningPort(TransportType::Udp) > 0);
    auto collector = std::make_shared<talvio_test::LogCollector>();
    const unsigned mask = LoggingService::get()->getLogLevelMask();
    LoggingService::get()->setLogLevelMask(mask | static_cast<unsigned>(LogLevel::Debug));
    LoggingService::get()->addListener(collector);
    std::shared_ptr<Call> out, in;
    const bool connected = connect(QStringLiteral("PCMU"), MediaEncryption::None, out, in, QStringLiteral("[::1]"));
    LoggingService::get()->removeListener(collector);
    LoggingService::get()->setLogLevelMask(mask);
    QVERIFY(connected);
    QStringList descriptions; // the offer as the callee got it, the answer as the caller got it
    {
        std::lock_guard lock(collector->mutex);
        for (const auto &line : collector->lines)
            if (line.rfind("Call: media to", 0) == 0) descriptions << QString::fromStdString(line);
    }
    QCOMPARE(descriptions.size(), 2);
    for (const QString &text : descriptions) {
        QVERIFY2(text.startsWith(QStringLiteral("Call: media to ::1:")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("c=IN IP6 ::1")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("o=\\S+ \\d+ \\d+ IN IP6 ::1"))), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("IP4")), qPrintable(text));
    }
    run({mA, mB}, 2000);
    hangUp(out);
    QVERIFY(talvio_test::analyse(outB).blocksWithTone(ToneA) >= 10);
    QVERIFY(talvio_test::analyse(outA).blocksWithTone(ToneB) >= 10);
}

QTEST_GUILESS_MAIN(TalvioAudioTest)
#include "tst_talvio_audio.moc"
