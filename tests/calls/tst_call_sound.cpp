// The user's sound each way in a call and in a conference mixed here, whatever blocks the microphone gives: on a sound
// server of the test's own, the program's SIP core (on its own thread, as the program runs it) calls two baresip
// peers, bob and charlie, and the call list merges the calls as the calls window's "Merge all calls" does. The
// user's microphone is a tone: either a sine source of the server, which gives its sound in blocks of 2 s (as a source
// of long latency, a network or Bluetooth one, or a busy machine do), or a steady one, a null sink's monitor that the
// test feeds in blocks of 20 ms. Each peer says a tone of its own and writes what it hears; what the user hears is read
// from the speaker. Over spans of 10 s, in the call, after the merge, after Hold and Resume and after a party left:
// the packets each peer gets (50 a second, evenly: the jitter it reports), what each listener hears of each tone (in
// at least 13 of every 15 blocks of 100 ms), and how loud (the user's voice at each party as in the call alone, each
// party's at the user and at the other party as bob's at the user in the call alone).
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/BaresipPeer.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/LoopbackSoundServer.hpp"
#include "common/NotchedVoice.hpp"
#include "common/SipCoreThread.hpp"
#include "common/StderrWatch.hpp"
#include "common/ToneBlocks.hpp"
#include "media/pulse_audio.hh"

#include "talvio/talvio.hh"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// The tones: the user's microphone, and what bob and charlie say.
constexpr double UserTone = 700, BobTone = 1100, CharlieTone = 1500;
constexpr int SpanMs = 10000;
// The most jitter a peer may report, over a span, of packets that leave evenly.
constexpr float MostJitterMs = 5;

// A microphone of the echo test, beside a loudspeaker: it hears the user's tone and, while the echo is on, what the
// loudspeaker (the test server's speaker) plays, 20 ms later (after the sound server's own delays) and 15 dB down. It
// is the FIFO of a pipe source of the server, which gives the sound as it is written: as it comes (the source
// "echoed"), or in blocks of 2 s as a network or Bluetooth microphone does (the source "longechoed").
class EchoingMicrophone {
public:
    static constexpr int Rate = 16000;
    static constexpr double EchoGain = 0.178; // -15 dB
    static constexpr int EchoDelayMs = 20;
    static constexpr double VoiceAmplitude = 6000; // the user's tone

    ~EchoingMicrophone() { stop(); }
    bool start(const QString &fifo, bool blocks, double tone, QString &error) {
        std::string why;
        mSpeaker = talvio::openPulseStream("speaker.monitor", false, Rate, 1, false, why);
        // The server reads the FIFO only while its source records: what it does not take meanwhile goes.
        mFifo = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (mFifo >= 0) ::fcntl(mFifo, F_SETPIPE_SZ, 1 << 18);
        if (!mSpeaker || mFifo < 0) {
            error = QString::fromStdString(why.empty() ? "the FIFO cannot be opened" : why);
            return false;
        }
        mRunning = true;
        mThread = std::thread([this, tone, blocks] { run(tone, blocks ? 2 * Rate : 0); });
        return true;
    }
    void setEcho(bool on) { mEcho = on; }
    void setSpeaking(bool on) { mSpeaking = on; }
    void stop() {
        mRunning = false;
        if (mThread.joinable()) mThread.join();
        if (mFifo >= 0) ::close(mFifo);
        mFifo = -1;
    }

private:
    void run(double tone, size_t block) {
        std::deque<int16_t> delay(static_cast<size_t>(Rate * EchoDelayMs / 1000), 0);
        std::vector<int16_t> heard(Rate / 50), said;
        for (long at = 0; mRunning;) {
            // What the loudspeaker played, as it plays it: the microphone's clock.
            const long n = mSpeaker->read(heard.data(), static_cast<long>(heard.size()));
            if (n < 0) break;
            if (n == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            for (long i = 0; i < n; ++i, ++at) {
                delay.push_back(heard[static_cast<size_t>(i)]);
                const double echo = mEcho ? EchoGain * delay.front() : 0;
                delay.pop_front();
                const double voice =
                        mSpeaking ? VoiceAmplitude * std::sin(2 * M_PI * tone * static_cast<double>(at) / Rate) : 0;
                said.push_back(static_cast<int16_t>(std::lround(voice + echo)));
            }
            if (said.size() >= block) {
                [[maybe_unused]] const ssize_t written = ::write(mFifo, said.data(), said.size() * sizeof(int16_t));
                said.clear();
            }
        }
    }

    std::unique_ptr<talvio::SoundStream> mSpeaker;
    int mFifo = -1;
    std::atomic<bool> mRunning{false}, mEcho{false}, mSpeaking{true};
    std::thread mThread;
};

// What the peer reports of the packets it gets from the user (its RTCP reports): the jitter, with when it came.
class PeerReports : public talvio::CallListener {
public:
    void onStatsUpdated(const std::shared_ptr<talvio::Call> &,
                        const std::shared_ptr<const talvio::CallStats> &stats) override {
        std::lock_guard lock(mMutex);
        mReports.push_back({QDateTime::currentMSecsSinceEpoch(), stats->getSenderInterarrivalJitter()});
    }
    // The mean of the jitter reported since the time (ms since the epoch), and how many reports came; -1 for none.
    std::pair<float, int> since(qint64 from) {
        std::lock_guard lock(mMutex);
        float sum = 0;
        int count = 0;
        for (const auto &[at, jitter] : mReports)
            if (at >= from) {
                sum += jitter;
                ++count;
            }
        return {count > 0 ? sum / static_cast<float>(count) : -1.0f, count};
    }

private:
    std::mutex mMutex;
    std::vector<std::pair<qint64, float>> mReports;
};
} // namespace

class TestCallSound : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::LoopbackSoundServer mSound;
    coretest::SipCoreThread mSip;
    QSharedPointer<CallList> mList;
    std::shared_ptr<talvio::Account> mAccount;
    coretest::BaresipPeer mBob, mCharlie;
    coretest::SpeakerRecording mSpeaker;
    std::thread mFeeder; // the steady microphone's sound
    std::atomic<bool> mFeeding{true};
    QString mFeederError;
    std::map<QString, std::shared_ptr<PeerReports>> mReports; // by the peer's user name

    bool pactl(const QStringList &arguments, QString *output = nullptr) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return true;
    }

    // The streams that play on the speaker, by the server's index; empty when it cannot be asked.
    QStringList speakerStreams() {
        QString sinks, inputs;
        if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &sinks) ||
            !pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, &inputs))
            return {};
        QString speaker;
        for (const QString &line : sinks.split(QLatin1Char('\n')))
            if (line.section(QLatin1Char('\t'), 1, 1) == QStringLiteral("speaker"))
                speaker = line.section(QLatin1Char('\t'), 0, 0);
        QStringList streams;
        for (const QString &line : inputs.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.section(QLatin1Char('\t'), 1, 1) == speaker) streams << line.section(QLatin1Char('\t'), 0, 0);
        return streams;
    }

    int coreCalls() {
        int n = 0;
        mSip.run([&]() { n = mSip.core()->getCallsNb(); });
        return n;
    }

    // The calls of this core that run their streams in one conference, the user in its mix.
    int mergedCalls(bool *userIn = nullptr) {
        int merged = 0;
        mSip.run([&]() {
            std::shared_ptr<talvio::Conference> first;
            for (const auto &call : mSip.core()->getCalls()) {
                auto conference = call->getConference();
                if (!conference || call->getState() != talvio::Call::State::StreamsRunning) continue;
                if (!first) first = conference;
                if (conference == first) ++merged;
            }
            if (userIn) *userIn = first && first->isIn();
        });
        return merged;
    }
    bool userInTheMix() {
        bool in = false;
        mergedCalls(&in);
        return in;
    }

    // A call of the user to the peer, running on both sides, its reports followed; its core in the list.
    QSharedPointer<CallCore> call(const coretest::BaresipPeer &peer, const QString &name) {
        const int before = mList->getCount();
        auto reports = std::make_shared<PeerReports>();
        mReports[name] = reports;
        mSip.run([&]() {
            auto placed = mSip.core()->invite(peer.address().toStdString());
            if (placed) placed->addListener(reports);
        });
        QSharedPointer<CallCore> placed;
        const bool running = QTest::qWaitFor(
                [&]() {
                    const auto calls = mList->itemsAs<CallCore>();
                    placed = calls.size() > before ? calls.last() : nullptr;
                    return placed && placed->getState() == TalvioEnums::CallState::StreamsRunning;
                },
                brevane::test::WaitCeilingMs);
        return running ? placed : nullptr;
    }

    struct Listener {
        const coretest::BaresipPeer *peer; // null: the user
        QString name;
        QVector<int16_t> heard(int *rate, const coretest::SpeakerRecording &speaker) const {
            return peer ? peer->heard(rate) : speaker.heard(rate);
        }
    };
    // What a listener heard of a tone over a span: the fewest blocks that carry it in any 15 in a row, how many
    // blocks there were, and its median amplitude.
    struct Heard {
        int fewest = 0, blocks = 0;
        double amplitude = 0;
        QString marks; // each block: carried (.) or not (x)
    };
    struct Span {
        std::map<QString, qsizetype> from, to; // each listener's samples at its start and end
        std::map<QString, double> packetsPerSecond;
        std::map<QString, double> sentPerSecond; // what the call to each peer sent
        qint64 startedAt = 0;
        double seconds = 0;
    };

    // Waits until every listener hears its tones (each in the last 5 blocks heard), then a second more.
    bool settle(const std::vector<std::pair<Listener, std::vector<double>>> &listening) {
        QString missing;
        const bool heard = QTest::qWaitFor(
                [&]() {
                    missing.clear();
                    for (const auto &[listener, tones] : listening) {
                        int rate = 0;
                        const auto samples = listener.heard(&rate, mSpeaker);
                        for (double tone : tones) {
                            const auto last = coretest::toneAmplitudes(samples, rate, samples.size() - 2 * rate,
                                                                       samples.size(), tone);
                            if (last.size() >= 5 && coretest::blocksCarrying(last, last.size() - 5) == 5) continue;
                            missing += QStringLiteral(" %1 %2 Hz:").arg(listener.name).arg(tone);
                            for (double a : last)
                                missing += a > coretest::ToneCarried ? QLatin1Char('.') : QLatin1Char('x');
                        }
                    }
                    return missing.isEmpty();
                },
                brevane::test::WaitCeilingMs);
        if (!heard) qWarning("not heard (the last 2 s of each):%s", qPrintable(missing));
        if (heard) QTest::qWait(1000);
        return heard;
    }

    // The packets the calls sent so far, by the peer's user name.
    std::map<QString, unsigned long long> packetsSent() {
        std::map<QString, unsigned long long> sent;
        mSip.run([&]() {
            for (const auto &call : mSip.core()->getCalls())
                if (auto stats = call->getAudioStats())
                    sent[QString::fromStdString(call->getRemoteAddress()->getUsername())] = stats->getPacketsSent();
        });
        return sent;
    }

    // Listens for the span (10 s): where each listener's recording stands before and after, and the packets each peer
    // got.
    Span listen(const std::vector<Listener> &listeners, int spanMs = SpanMs) {
        Span span;
        span.startedAt = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer timer;
        timer.start();
        for (const auto &l : listeners) {
            int rate = 0;
            span.from[l.name] = l.heard(&rate, mSpeaker).size();
        }
        const auto sentBefore = packetsSent();
        QTest::qWait(spanMs);
        span.seconds = double(timer.elapsed()) / 1000;
        for (const auto &[name, sent] : packetsSent())
            if (sentBefore.count(name)) span.sentPerSecond[name] = double(sent - sentBefore.at(name)) / span.seconds;
        for (const auto &l : listeners) {
            int rate = 0;
            span.to[l.name] = l.heard(&rate, mSpeaker).size();
            // A peer decodes each packet of 20 ms as it comes, into what it writes.
            if (l.peer)
                span.packetsPerSecond[l.name] =
                        double(span.to[l.name] - span.from[l.name]) / (rate / 50) / span.seconds;
        }
        return span;
    }

    Heard heardOf(const Span &span, const Listener &listener, double tone) {
        int rate = 0;
        const auto samples = listener.heard(&rate, mSpeaker);
        const auto amplitudes =
                coretest::toneAmplitudes(samples, rate, span.from.at(listener.name), span.to.at(listener.name), tone);
        QString marks;
        for (double a : amplitudes)
            marks += a > coretest::ToneCarried ? QLatin1Char('.') : QLatin1Char('x');
        return {coretest::fewestCarrying(amplitudes), int(amplitudes.size()), coretest::medianCarried(amplitudes),
                marks};
    }

    // Judges a span: each listener hears each of its tones whole (13 of every 15 blocks), each peer gets 48 to 52
    // packets a second, evenly (the jitter it reports over the span under 5 ms). The amplitudes heard, by listener and
    // tone.
    std::map<QString, double> judge(const QString &phase, const Span &span,
                                    const std::vector<std::pair<Listener, std::vector<double>>> &listening,
                                    bool packets = true) {
        std::map<QString, double> amplitudes;
        for (const auto &[listener, tones] : listening) {
            for (double tone : tones) {
                const Heard h = heardOf(span, listener, tone);
                qInfo("%s: %s hears %g Hz in at least %d of every 15 blocks (%d blocks), amplitude %.4f",
                      qPrintable(phase), qPrintable(listener.name), tone, h.fewest, h.blocks, h.amplitude);
                amplitudes[listener.name + QString::number(tone)] = h.amplitude;
                if (h.fewest < 13 || h.blocks < span.seconds * 10 * 9 / 10)
                    QTest::qFail(qPrintable(QStringLiteral("%1: %2 hears %3 Hz in only %4 of 15 blocks: %5")
                                                    .arg(phase, listener.name)
                                                    .arg(tone)
                                                    .arg(h.fewest)
                                                    .arg(h.marks)),
                                 __FILE__, __LINE__);
            }
            if (!listener.peer || !packets) continue;
            // A peer whose call was held writes nothing more of what it hears (baresip's dump ends with the hold):
            // what the call sent it, and the jitter it reports.
            const double rate =
                    tones.empty() ? span.sentPerSecond.at(listener.name) : span.packetsPerSecond.at(listener.name);
            const auto [jitter, reports] = mReports.at(listener.name)->since(span.startedAt);
            qInfo("%s: %s gets %.1f packets a second, its reports' jitter %.1f ms over the span (%d reports)",
                  qPrintable(phase), qPrintable(listener.name), rate, jitter, reports);
            if (rate < 48 || rate > 52)
                QTest::qFail(
                        qPrintable(
                                QStringLiteral("%1: %2 gets %3 packets a second").arg(phase, listener.name).arg(rate)),
                        __FILE__, __LINE__);
            // Packets that leave in pairs give 17 to 18 ms, evenly under 1.5 ms (a steady microphone whose blocks
            // come from the sound server's null sink at times of its own included: a frame that comes later than
            // the send offset's most goes in the next frame's time's place, so that the frames after it go evenly).
            if (reports == 0 || jitter >= MostJitterMs)
                QTest::qFail(qPrintable(QStringLiteral("%1: %2 reports a jitter of %3 ms (%4 reports)")
                                                .arg(phase, listener.name)
                                                .arg(jitter)
                                                .arg(reports)),
                             __FILE__, __LINE__);
        }
        return amplitudes;
    }

    // How far the listener's recording has come, in samples.
    qsizetype heardSoFar(const Listener &listener) {
        int rate = 0;
        return listener.heard(&rate, mSpeaker).size();
    }

    // Chooses the user's microphone by the beginning of its identifier.
    bool chooseMicrophone(const QString &microphone) {
        bool chosen = false;
        mSip.run([&]() {
            auto core = mSip.core();
            for (const auto &device : core->getExtendedAudioDevices())
                if (device->getId().rfind(microphone.toStdString(), 0) == 0 &&
                    device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityRecord)) {
                    core->setInputAudioDevice(device);
                    chosen = true;
                }
        });
        return chosen;
    }

    // Within 3 dB of the reference.
    static bool alike(double amplitude, double reference) {
        return amplitude > 0 && reference > 0 && std::abs(20 * std::log10(amplitude / reference)) <= 3;
    }
    void compareLevel(const QString &what, double amplitude, double reference) {
        qInfo("%s: %.1f dB against the call alone", qPrintable(what), 20 * std::log10(amplitude / reference));
        if (!alike(amplitude, reference))
            QTest::qFail(qPrintable(QStringLiteral("%1 at %2 against %3 in the call alone")
                                            .arg(what)
                                            .arg(amplitude)
                                            .arg(reference)),
                         __FILE__, __LINE__);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        if (!mSound.start(mDir.filePath(QStringLiteral("pulse")))) BREVANE_SKIP_WITHOUT_SOUND_SERVER(mSound.error());
        // The microphones: the server's sine source (its blocks are 2 s long), and the null sink "mouth" whose
        // monitor the test feeds with the tone, 20 ms at a time.
        QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                       QStringLiteral("source_name=voice"), QStringLiteral("frequency=%1").arg(int(UserTone))}));
        QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=mouth")}));
        QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                       QStringLiteral("master=mouth.monitor"), QStringLiteral("source_name=steady")}));
        // The echo test's microphones (EchoingMicrophone).
        for (const char *name : {"echoed", "longechoed"})
            QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                           QStringLiteral("source_name=%1").arg(name),
                           QStringLiteral("file=") + mDir.filePath(QStringLiteral("%1.fifo").arg(name)),
                           QStringLiteral("format=s16le"), QStringLiteral("rate=%1").arg(EchoingMicrophone::Rate),
                           QStringLiteral("channels=1")}));
        mFeeder = std::thread([this] {
            std::string error;
            auto stream = talvio::openPulseStream("mouth", true, 16000, 1, true, error);
            if (!stream) mFeederError = QString::fromStdString(error);
            std::vector<int16_t> block(320);
            for (long at = 0; stream && mFeeding; at += long(block.size())) {
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = int16_t(6000 * std::sin(2 * M_PI * UserTone * double(at + long(i)) / 16000));
                if (stream->write(block.data(), long(block.size())) < 0) break;
            }
        });
        for (const auto &[tone, name] : {std::pair{BobTone, "bob"}, std::pair{CharlieTone, "charlie"}})
            QVERIFY(talvio_test::writeTone(mDir.filePath(QStringLiteral("%1.wav").arg(name)), 8000, tone, 0.3, 300));
        // What the peers say in the echo test: a voice (what makes an echo canceller find an echo) with nothing near
        // any of the tones (it would read as a tone, one peer's voice as another's tone), and their tone.
        for (const auto &[tone, name, seed] :
             {std::tuple{BobTone, "bob", 3u}, std::tuple{CharlieTone, "charlie", 5u}}) {
            const auto said = coretest::notchedVoiceWithTone(talvio_test::voiceLike(8000 * 120, seed, 8000), 8000,
                                                             {UserTone, BobTone, CharlieTone}, tone);
            talvio::SoundFileWriter writer;
            QVERIFY(writer.open(mDir.filePath(QStringLiteral("%1-voice.wav").arg(name)).toStdString(),
                                talvio::SoundFileWriter::Format::Wav, 8000, 1));
            QVERIFY(writer.write(said.data(), static_cast<long>(said.size())));
            writer.close();
        }
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath(QStringLiteral("talviorc"))));
        bool speaker = false;
        mSip.run([&]() {
            auto core = mSip.core();
            for (const auto &device : core->getExtendedAudioDevices())
                if (device->getId().rfind(coretest::LoopbackSoundServer::Speaker, 0) == 0 &&
                    device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityPlay)) {
                    core->setOutputAudioDevice(device);
                    speaker = true;
                }
            for (const auto &type : core->getAudioPayloadTypes())
                type->enable(type->getMimeType() == "PCMU" || type->getMimeType() == "telephone-event");
            // The merge makes its group call with the default account.
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1")
                                                .arg(core->getListeningPort(talvio::TransportType::Udp))
                                                .toStdString()));
            params->enableRegister(false);
            mAccount = core->createAccount(params);
            core->addAccount(mAccount);
            core->setDefaultAccount(mAccount);
        });
        QVERIFY2(speaker, "the SIP core does not list the sound server's speaker");
        QVERIFY2(mFeederError.isEmpty(), qPrintable(mFeederError));
        mList = CallList::create();
        QVERIFY(mSpeaker.start(mDir.filePath(QStringLiteral("speaker.raw"))));
    }

    void cleanupTestCase() {
        mSpeaker.stop();
        mBob.stop();
        mCharlie.stop();
        mList.reset();
        mAccount.reset();
        QVERIFY(mSip.stop());
        mFeeding = false;
        if (mFeeder.joinable()) mFeeder.join();
        mSound.stop();
    }

    void init() {
        QVERIFY2(mBob.start(mDir.filePath(QStringLiteral("bob")), QStringLiteral("bob"), mDir.filePath("bob.wav")),
                 qPrintable(mBob.error()));
        QVERIFY2(mCharlie.start(mDir.filePath(QStringLiteral("charlie")), QStringLiteral("charlie"),
                                mDir.filePath("charlie.wav")),
                 qPrintable(mCharlie.error()));
    }

    void cleanup() {
        mBob.stop();
        mCharlie.stop();
        mSip.run([&]() { mSip.core()->terminateAllCalls(); });
        QTRY_COMPARE(coreCalls(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        mReports.clear();
    }

    void soundEachWay_data() {
        QTest::addColumn<QString>("microphone");
        QTest::addColumn<bool>("holdFirst"); // the first call held while the user calls the other
        QTest::newRow("a microphone that gives 2 s at once") << "PulseAudio: voice " << false;
        QTest::newRow("a steady microphone") << "PulseAudio: steady " << false;
        QTest::newRow("a steady microphone, the first call held meanwhile") << "PulseAudio: steady " << true;
    }
    void soundEachWay() {
        QFETCH(QString, microphone);
        QFETCH(bool, holdFirst);
        QVERIFY2(chooseMicrophone(microphone), "the SIP core does not list the microphone");
        const Listener user{nullptr, QStringLiteral("the user")}, bob{&mBob, QStringLiteral("bob")},
                charlie{&mCharlie, QStringLiteral("charlie")};

        // The call alone: the references of the levels.
        auto first = call(mBob, bob.name);
        QVERIFY(first);
        const std::vector<std::pair<Listener, std::vector<double>>> alone = {{bob, {UserTone}}, {user, {BobTone}}};
        QVERIFY(settle(alone));
        auto heard = judge(QStringLiteral("the call"), listen({bob, user}), alone);
        const double userAtBob = heard[bob.name + QString::number(UserTone)],
                     bobAtUser = heard[user.name + QString::number(BobTone)];
        if (QTest::currentTestFailed()) return;

        // The merged conference, then after its Hold and Resume.
        const std::vector<std::pair<Listener, std::vector<double>>> everyone = {
                {bob, {UserTone, CharlieTone}}, {charlie, {UserTone, BobTone}}, {user, {BobTone, CharlieTone}}};
        const auto levels = [&](const QString &phase, std::map<QString, double> amplitudes) {
            compareLevel(phase + QStringLiteral(", the user at bob"), amplitudes[bob.name + QString::number(UserTone)],
                         userAtBob);
            compareLevel(phase + QStringLiteral(", the user at charlie"),
                         amplitudes[charlie.name + QString::number(UserTone)], userAtBob);
            compareLevel(phase + QStringLiteral(", bob at the user"), amplitudes[user.name + QString::number(BobTone)],
                         bobAtUser);
            compareLevel(phase + QStringLiteral(", charlie at the user"),
                         amplitudes[user.name + QString::number(CharlieTone)], bobAtUser);
            compareLevel(phase + QStringLiteral(", charlie at bob"),
                         amplitudes[bob.name + QString::number(CharlieTone)], bobAtUser);
            compareLevel(phase + QStringLiteral(", bob at charlie"),
                         amplitudes[charlie.name + QString::number(BobTone)], bobAtUser);
        };
        if (holdFirst) {
            // As the call page calls another party from a call: the first call held meanwhile, taken back by the
            // merge. Its packets leave evenly, as the other call's (they left in pairs, a jitter of 17 to 18 ms).
            emit first->lSetPaused(true);
            QTRY_VERIFY(first->getState() == TalvioEnums::CallState::Paused);
            QVERIFY(call(mCharlie, charlie.name));
            emit mList->lMergeAll();
            QTRY_VERIFY(mergedCalls() == 2 && userInTheMix());
            const std::vector<std::pair<Listener, std::vector<double>>> allButBob = {
                    {bob, {}}, {charlie, {UserTone, BobTone}}, {user, {BobTone, CharlieTone}}};
            QVERIFY(settle(allButBob));
            auto merged = judge(QStringLiteral("held, merged"), listen({bob, charlie, user}), allButBob);
            compareLevel(QStringLiteral("held, merged, the user at charlie"),
                         merged[charlie.name + QString::number(UserTone)], userAtBob);
            compareLevel(QStringLiteral("held, merged, bob at the user"), merged[user.name + QString::number(BobTone)],
                         bobAtUser);
            compareLevel(QStringLiteral("held, merged, bob at charlie"),
                         merged[charlie.name + QString::number(BobTone)], bobAtUser);
            return;
        }
        QVERIFY(call(mCharlie, charlie.name));
        emit mList->lMergeAll();
        QTRY_VERIFY(mergedCalls() == 2 && userInTheMix());
        QVERIFY(settle(everyone));
        // The conference plays to the user on one stream, from its start to its end.
        QStringList played = speakerStreams();
        QCOMPARE(played.size(), 1);
        levels(QStringLiteral("merged"), judge(QStringLiteral("merged"), listen({bob, charlie, user}), everyone));
        QCOMPARE(speakerStreams(), played);
        if (QTest::currentTestFailed()) return;

        emit first->lSetPaused(true);
        QTRY_VERIFY(!userInTheMix());
        emit first->lSetPaused(false);
        QTRY_VERIFY(userInTheMix());
        QVERIFY(settle(everyone));
        played = speakerStreams();
        QCOMPARE(played.size(), 1);
        levels(QStringLiteral("held and resumed"),
               judge(QStringLiteral("held and resumed"), listen({bob, charlie, user}), everyone));
        QCOMPARE(speakerStreams(), played);
        if (QTest::currentTestFailed()) return;

        // Charlie leaves: bob and the user go on.
        mCharlie.stop();
        QTRY_COMPARE(coreCalls(), 1);
        QVERIFY(settle(alone));
        judge(QStringLiteral("charlie gone"), listen({bob, user}), alone);
    }

    // The echo of the user's loudspeaker in the user's microphone (EchoingMicrophones: the speaker's sound 20 ms later
    // and 15 dB down, beside the user's tone), in a call and in a conference mixed here, with a microphone that gives
    // its sound as it comes and one that gives 2 s at once; the peers say a voice with their tone in it. With the echo
    // path, each peer hears its own tone back in under 5 % of the blocks of 100 ms of 10 s, and never above -40 dBFS
    // in its median, where the echo brings it back at -27 dBFS; from when the path opens, no block brings it back
    // louder than the echo itself, and from when the echo was found on at most three over -40 dBFS (speex's filter
    // resetting itself meanwhile lets none back); each still hears the user as without the path (in at least 13 of
    // every 15 blocks, within 3 dB), and the user each of them.
    void noEchoOfTheLoudspeaker_data() {
        QTest::addColumn<QString>("microphone");
        QTest::addColumn<bool>("conference");
        QTest::newRow("a call, a steady microphone") << "PulseAudio: echoed " << false;
        QTest::newRow("a call, a microphone that gives 2 s at once") << "PulseAudio: longechoed " << false;
        QTest::newRow("a conference, a steady microphone") << "PulseAudio: echoed " << true;
        QTest::newRow("a conference, a microphone that gives 2 s at once") << "PulseAudio: longechoed " << true;
    }
    void noEchoOfTheLoudspeaker() {
        QFETCH(QString, microphone);
        QFETCH(bool, conference);
        constexpr double OwnToneMost = 0.01; // -40 dBFS
        QVERIFY2(
                mBob.start(mDir.filePath(QStringLiteral("bob")), QStringLiteral("bob"), mDir.filePath("bob-voice.wav")),
                qPrintable(mBob.error()));
        QVERIFY2(mCharlie.start(mDir.filePath(QStringLiteral("charlie")), QStringLiteral("charlie"),
                                mDir.filePath("charlie-voice.wav")),
                 qPrintable(mCharlie.error()));
        const bool blocks = microphone.contains(QStringLiteral("long"));
        EchoingMicrophone mouth;
        QString error;
        QVERIFY2(mouth.start(mDir.filePath(blocks ? QStringLiteral("longechoed.fifo") : QStringLiteral("echoed.fifo")),
                             blocks, UserTone, error),
                 qPrintable(error));
        QVERIFY2(chooseMicrophone(microphone), "the SIP core does not list the microphone");
        const Listener user{nullptr, QStringLiteral("the user")}, bob{&mBob, QStringLiteral("bob")},
                charlie{&mCharlie, QStringLiteral("charlie")};
        QVERIFY(call(mBob, bob.name));
        std::vector<Listener> listeners{bob, user};
        std::vector<std::pair<Listener, std::vector<double>>> hearing = {{bob, {UserTone}}, {user, {BobTone}}};
        std::vector<std::pair<Listener, double>> own = {{bob, BobTone}};
        if (conference) {
            QVERIFY(call(mCharlie, charlie.name));
            emit mList->lMergeAll();
            QTRY_VERIFY(mergedCalls() == 2 && userInTheMix());
            listeners.push_back(charlie);
            hearing = {{bob, {UserTone}}, {charlie, {UserTone}}, {user, {BobTone, CharlieTone}}};
            own.push_back({charlie, CharlieTone});
        }
        const auto ownToneBack = [&](const QString &phase, const Span &span) {
            for (const auto &[listener, tone] : own) {
                int rate = 0;
                const auto samples = listener.heard(&rate, mSpeaker);
                auto amplitudes = coretest::toneAmplitudes(samples, rate, span.from.at(listener.name),
                                                           span.to.at(listener.name), tone);
                const int above = static_cast<int>(
                        std::count_if(amplitudes.begin(), amplitudes.end(), [&](double a) { return a > OwnToneMost; }));
                std::nth_element(amplitudes.begin(), amplitudes.begin() + static_cast<long>(amplitudes.size() / 2),
                                 amplitudes.end());
                const double median = amplitudes.empty() ? 1 : amplitudes[amplitudes.size() / 2];
                qInfo("%s: %s hears its own tone back in %d of %zu blocks, its median %.1f dBFS", qPrintable(phase),
                      qPrintable(listener.name), above, amplitudes.size(), 20 * std::log10(std::max(median, 1e-6)));
                if (amplitudes.size() < 90 || above * 20 > static_cast<int>(amplitudes.size()) || median > OwnToneMost)
                    QTest::qFail(qPrintable(QStringLiteral("%1: %2 hears its own tone back in %3 of %4 blocks, its "
                                                           "median at %5")
                                                    .arg(phase, listener.name)
                                                    .arg(above)
                                                    .arg(amplitudes.size())
                                                    .arg(median)),
                                 __FILE__, __LINE__);
            }
        };
        // Without the echo path: the levels each way, and no peer hears itself. Nor does speex's filter fit the
        // two directions until it resets itself (it says so on the console).
        QVERIFY(settle(hearing));
        std::map<QString, double> without;
        {
            coretest::StderrWatch console;
            const Span alone = listen(listeners);
            without = judge(QStringLiteral("no echo path"), alone, hearing, false);
            ownToneBack(QStringLiteral("no echo path"), alone);
            QCOMPARE(console.count(coretest::EchoFilterReset), 0);
        }
        if (QTest::currentTestFailed()) return;
        // The echo path, the user silent (as the far end speaks alone at times, when an echo canceller learns the
        // echo's way): once each peer heard its own tone come back, and then no more for a second, 10 s; then the user
        // speaking again, 10 s.
        std::map<QString, qsizetype> echoFrom;
        for (const auto &listener : listeners)
            echoFrom[listener.name] = heardSoFar(listener);
        mouth.setSpeaking(false);
        // Speex's filter resetting itself while the path stays lets the echo back until it learnt the way again:
        // counted over the echo's phases (said), while what the peers hear is judged below.
        coretest::StderrWatch echoConsole;
        mouth.setEcho(true);
        const auto heardBack = [&](bool lastSecond) {
            int back = 0;
            for (const auto &[listener, tone] : own) {
                int rate = 0;
                const auto samples = listener.heard(&rate, mSpeaker);
                const auto amplitudes = coretest::toneAmplitudes(
                        samples, rate, lastSecond ? samples.size() - rate : echoFrom.at(listener.name), samples.size(),
                        tone);
                if (amplitudes.size() >= 10 &&
                    *std::max_element(amplitudes.begin(), amplitudes.end()) > (lastSecond ? OwnToneMost : 0.03))
                    ++back;
            }
            return back;
        };
        QVERIFY2(QTest::qWaitFor([&]() { return heardBack(false) == int(own.size()); }, brevane::test::WaitCeilingMs),
                 "the echo never came back");
        const bool gone = QTest::qWaitFor([&]() { return heardBack(true) == 0; }, brevane::test::WaitCeilingMs);
        std::vector<std::pair<Listener, std::vector<double>>> userHearing;
        for (const auto &[listener, tones] : hearing)
            if (!listener.peer) userHearing.push_back({listener, tones});
        const Span quiet = listen(listeners);
        judge(QStringLiteral("an echo path, the user silent"), quiet, userHearing, false);
        // From when the echo path opened to the end: no block louder than the echo without the canceller (the peer's
        // tone at the user, 15 dB down, at the user's tone's gain from the microphone to the peer; its blocks are
        // within 0.3 dB of it), while the canceller learns the way as after; and from when the echo was found (and
        // gone for a second) on, at most three over -40 dBFS.
        const auto loudest = [&](const Span &until) {
            for (const auto &[listener, tone] : own) {
                int rate = 0;
                const auto samples = listener.heard(&rate, mSpeaker);
                const auto amplitudes = coretest::toneAmplitudes(samples, rate, echoFrom.at(listener.name),
                                                                 until.to.at(listener.name), tone);
                const auto found = coretest::toneAmplitudes(samples, rate, quiet.from.at(listener.name),
                                                            until.to.at(listener.name), tone);
                const double most = amplitudes.empty() ? 1 : *std::max_element(amplitudes.begin(), amplitudes.end());
                const int above = static_cast<int>(
                        std::count_if(found.begin(), found.end(), [&](double a) { return a > OwnToneMost; }));
                const double uncancelled = EchoingMicrophone::EchoGain * without.at(user.name + QString::number(tone)) *
                                           without.at(listener.name + QString::number(UserTone)) /
                                           (EchoingMicrophone::VoiceAmplitude / 32768);
                qInfo("with the echo path: %s hears its own tone back at most %.1f dB against the echo without the "
                      "canceller (%.4f) in %zu blocks; once the echo was found, over -40 dBFS in %d of %zu; speex's "
                      "filter reset itself %d times",
                      qPrintable(listener.name), 20 * std::log10(std::max(most, 1e-6) / uncancelled), uncancelled,
                      amplitudes.size(), above, found.size(), echoConsole.count(coretest::EchoFilterReset));
                if (found.size() < 150 || most > uncancelled * 1.12 || above > 3)
                    QTest::qFail(qPrintable(QStringLiteral("with the echo path, %1 hears its own tone back at up to %2 "
                                                           "(%3 without the canceller); once the echo was found, over "
                                                           "-40 dBFS in %4 blocks")
                                                    .arg(listener.name)
                                                    .arg(most)
                                                    .arg(uncancelled)
                                                    .arg(above)),
                                 __FILE__, __LINE__);
            }
        };
        ownToneBack(QStringLiteral("an echo path, the user silent"), quiet);
        QVERIFY2(gone, "a peer still hears its own tone back");
        mouth.setSpeaking(true);
        QVERIFY(settle(hearing));
        const Span span = listen(listeners);
        const auto with = judge(QStringLiteral("an echo path"), span, hearing, false);
        for (const auto &[listener, tones] : hearing)
            for (double tone : tones)
                compareLevel(QStringLiteral("%1 hears %2 Hz with the echo path").arg(listener.name).arg(tone),
                             with.at(listener.name + QString::number(tone)),
                             without.at(listener.name + QString::number(tone)));
        ownToneBack(QStringLiteral("an echo path"), span);
        loudest(span);
    }
};

QTEST_MAIN(TestCallSound)
#include "tst_call_sound.moc"
