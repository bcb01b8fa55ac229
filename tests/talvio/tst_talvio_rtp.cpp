// The audio stream between two sessions on 127.0.0.1 through a relay of the test that drops and reorders packets,
// hostile streams (malformed packets, a flood from another source), and the RTP/RTCP readers.
#include "../../talvio/bench/multitone.hh"
#include "common/NotchedVoice.hpp"
#include "common/StderrWatch.hpp"
#include "media/audio_codec.hh"
#include "media/audio_session.hh"
#include "media/conference_mixer.hh"
#include "media/echo_canceller.hh"
#include "media/jitter_buffer.hh"
#include "media/key_exchange.hh"
#include "media/play_queue.hh"
#include "media/resampler.hh"
#include "media/rtp_packet.hh"
#include "media/sound_stream.hh"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/HoldingExchange.hpp"
#include "talvio/TalvioTestSupport.hpp"

#include <QScopeGuard>
#include <QtTest>
#include <atomic>
#include <complex>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <poll.h>
#include <random>
#include <thread>

using namespace talvio;
using talvio_test::HoldingExchange;

namespace {

// Forwards UDP between a session and its peer: what comes from `first` goes to `second` and back. Every
// dropEvery-th packet from first is dropped and every swapEvery-th one is held back and sent after the next.
class Relay {
public:
    Relay(int dropEvery, int swapEvery) : mDropEvery(dropEvery), mSwapEvery(swapEvery) {
        mSocket = talvio_test::loopbackUdpSocket(mPort);
    }
    ~Relay() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        if (mSocket >= 0) ::close(mSocket);
    }
    int port() const { return mPort; }
    void start(int firstPort, int secondPort) {
        mThread = std::thread([this, firstPort, secondPort] { run(firstPort, secondPort); });
    }
    int dropped() const { return mDropped; }
    int held() const { return mHeld; }

private:
    void run(int firstPort, int secondPort) {
        uint8_t buffer[2048];
        std::vector<uint8_t> held;
        int count = 0;
        while (!mStop) {
            pollfd p{mSocket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(mSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &len);
            if (n <= 0) continue;
            const bool fromFirst = ntohs(from.sin_port) == firstPort;
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(static_cast<uint16_t>(fromFirst ? secondPort : firstPort));
            auto send = [&](const uint8_t *data, size_t size) {
                ::sendto(mSocket, data, size, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
            };
            if (fromFirst) {
                ++count;
                if (count % mDropEvery == 0) {
                    ++mDropped;
                    continue;
                }
                if (count % mSwapEvery == 0 && held.empty()) {
                    held.assign(buffer, buffer + n);
                    ++mHeld;
                    continue;
                }
            }
            send(buffer, static_cast<size_t>(n));
            if (fromFirst && !held.empty()) {
                send(held.data(), held.size());
                held.clear();
            }
        }
    }
    int mSocket = -1;
    int mPort = 0;
    int mDropEvery, mSwapEvery;
    std::atomic<bool> mStop{false};
    std::atomic<int> mDropped{0};
    std::atomic<int> mHeld{0};
    std::thread mThread;
};

StreamSettings settings(const QString &codec, int clockRate, int remotePort, const QString &capture,
                        const QString &playback) {
    StreamSettings s;
    s.remoteIp = "127.0.0.1";
    s.remotePort = remotePort;
    s.codec = codec.toStdString();
    s.payload = codec == "PCMU" ? 0 : 96;
    s.clockRate = clockRate;
    s.eventPayload = 101;
    s.captureCard = capture.isEmpty() ? "Null: Null" : "File: " + capture.toStdString();
    s.playbackCard = playback.isEmpty() ? "Null: Null" : "File: " + playback.toStdString();
    return s;
}

void wait(int ms) { QTest::qWait(ms); }

// A frame's take as the stream does it: a backlog the buffer tells is taken at once and not played, then the frame.
JitterBuffer::Result takeAsTheStream(JitterBuffer &buffer) {
    JitterBuffer::Packet packet;
    for (int surplus = buffer.takeSurplus(); surplus > 0; --surplus)
        buffer.take(packet, nullptr);
    return buffer.take(packet, nullptr);
}

} // namespace

class TalvioRtpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lossAndReorderingThroughRelay_data();
    void lossAndReorderingThroughRelay();
    void jitterBufferPutsReorderedPacketsInPlace();
    void jitterBufferFollowsThePathsDelay();
    void jitterBufferKeepsTheDepthItsSpikesNeed_data();
    void jitterBufferKeepsTheDepthItsSpikesNeed();
    void jitterBufferGivesTheNextPacketOfALossOnlyWhenItFollows();
    void heldUpStreamCatchesUpWithoutLosingPackets();
    void longHeldUpStreamShedsItsBacklog();
    void hostileStreamsRefused();
    void malformedPackets_data();
    void malformedPackets();
    void rtcpReportRoundTrip();
    void echoCancellerRemovesEcho();
    void echoCancellerLeavesSteadyTones();
    void echoCancellerTakesOutOnlyAnEcho_data();
    void echoCancellerTakesOutOnlyAnEcho();
    void echoFoundOnlyOnAPath_data();
    void echoFoundOnlyOnAPath();
    void echoLostPathNeverSendsThePlayedSound();
    void echoKeptOutAcrossAMute_data();
    void echoKeptOutAcrossAMute();
    void echoKeptOutWhileTheUserSpeaks_data();
    void echoKeptOutWhileTheUserSpeaks();
    void echoNeverComesBackLouder_data();
    void echoNeverComesBackLouder();
    void echoStaysOutWhenTheFilterResetsItself_data();
    void echoStaysOutWhenTheFilterResetsItself();
    void echoStaysOutAfterTheLoudspeakerRanDry_data();
    void echoStaysOutAfterTheLoudspeakerRanDry();
    void echoStaysOutAfterTheLoudspeakerRanDryWhileTheUserSpeaks_data();
    void echoStaysOutAfterTheLoudspeakerRanDryWhileTheUserSpeaks();
    void echoTakenOutWhateverTheMicrophonesBlocks_data();
    void echoTakenOutWhateverTheMicrophonesBlocks();
    void echoTakenOutOfALoudspeakerOfItsOwnClock_data();
    void echoTakenOutOfALoudspeakerOfItsOwnClock();
    void conferenceHearsEveryFrameOfTheUser();
    void opusKeepsAMultiToneSignal_data();
    void opusKeepsAMultiToneSignal();
    void opusLosesTheFirstPacketOfItsSpeechLayer_data();
    void opusLosesTheFirstPacketOfItsSpeechLayer();
    void lostPacketContinuesTheSound_data();
    void lostPacketContinuesTheSound();

private:
    QTemporaryDir mDir;
};

void TalvioRtpTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(talvio_test::writeTone(mDir.filePath("tone.wav"), 8000, 700, 0.45, 1.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("stranger.wav"), 8000, 2500, 0.9, 1.0));
}

void TalvioRtpTest::lossAndReorderingThroughRelay_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("clockRate");
    QTest::newRow("opus") << QStringLiteral("opus") << 48000;
    QTest::newRow("PCMU") << QStringLiteral("PCMU") << 8000;
}

void TalvioRtpTest::lossAndReorderingThroughRelay() {
    QFETCH(QString, codec);
    QFETCH(int, clockRate);
    const QString heard = mDir.filePath("relayed-" + codec + ".wav");
    QFile::remove(heard);
    AudioSession sender, receiver;
    QVERIFY(sender.open("127.0.0.1"));
    QVERIFY(receiver.open("127.0.0.1"));
    // One packet in 10 lost, one in 7 arrives after the next one.
    Relay relay(10, 7);
    relay.start(sender.localPort(), receiver.localPort());
    std::string error;
    QVERIFY(sender.start(settings(codec, clockRate, relay.port(), mDir.filePath("tone.wav"), {}), error));
    auto receiving = settings(codec, clockRate, relay.port(), {}, heard);
    receiving.remoteRtcpPort = sender.localPort() + 1; // reports straight back to the sender
    QVERIFY(receiver.start(receiving, error));
    wait(3000);
    const auto sent = sender.statistics();
    sender.stop();
    // What is on its way still arrives (the last packet the relay held back never does): read once nothing more
    // comes for a while.
    auto received = receiver.statistics();
    QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                const auto before = received.packetsReceived;
                wait(300);
                received = receiver.statistics();
                return received.packetsReceived == before;
            }(),
            20000);
    receiver.stop();
    qInfo("%s: loss %.1f%%, %llu received, %llu late, %llu put in place, %d dropped and %d held back by the relay",
          qPrintable(codec), double(received.receiverLossRate),
          static_cast<unsigned long long>(received.packetsReceived), static_cast<unsigned long long>(received.late),
          static_cast<unsigned long long>(received.reordered), relay.dropped(), relay.held());
    // The loss is counted and reported back to the sender by RTCP.
    QVERIFY2(received.receiverLossRate > 6 && received.receiverLossRate < 14,
             qPrintable(QStringLiteral("loss %1%, %2 received, %3 lost, %4 dropped by the relay")
                                .arg(received.receiverLossRate)
                                .arg(received.packetsReceived)
                                .arg(received.packetsLost)
                                .arg(relay.dropped())));
    QVERIFY(received.packetsLost >= relay.dropped() - 2);
    QVERIFY(sent.rtcpReceived);
    QVERIFY2(sent.senderLossRate > 4, qPrintable(QString::number(sent.senderLossRate)));
    // The packets held back come after the next one; the jitter buffer puts them in place (exactly so in
    // jitterBufferPutsReorderedPacketsInPlace; a buffer that drops them has none in place here). A busy machine
    // delivers some packets late whatever their order (a sender or a relay that waited for the processor sends a
    // burst after a gap longer than the buffer holds), the held-back ones most of all, as they come last: each
    // held-back packet that came is either put in place or counted late, and some are put in place.
    QVERIFY2(received.reordered > 0 &&
                     received.reordered + received.late + 1 >= static_cast<unsigned long long>(relay.held()),
             qPrintable(QStringLiteral("%1 put in place of %2 held back; %3 late of %4 received")
                                .arg(received.reordered)
                                .arg(relay.held())
                                .arg(received.late)
                                .arg(received.packetsReceived)));
    // The concealed tone stays continuous enough to detect in nearly every block.
    const auto analysis = talvio_test::analyse(heard);
    QVERIFY2(analysis.blocksWithTone(700) >= 22, qPrintable(QString::number(analysis.blocksWithTone(700))));
}

// The relay's pattern without its timing: a packet sent and one played every 20 ms; every 10th lost, every 7th held
// back and delivered after the next one that goes through. Every packet that came is played, in order, none late;
// each lost one is played as lost once.
void TalvioRtpTest::jitterBufferPutsReorderedPacketsInPlace() {
    JitterBuffer buffer;
    const uint8_t payload[1] = {0};
    auto put = [&](int i) {
        const auto sequence = static_cast<uint16_t>(65400 + i); // across the wrap of the numbers
        buffer.put(sequence, static_cast<uint32_t>(i * 160), payload, sizeof payload);
    };
    std::optional<int> held;
    std::vector<int> played;
    int lost = 0, dropped = 0;
    unsigned long heldBack = 0;
    for (int i = 1; i <= 300; ++i) {
        if (i % 10 == 0) {
            ++dropped;
        } else if (i % 7 == 0 && !held) {
            held = i;
            ++heldBack;
        } else {
            put(i);
            if (held) put(*std::exchange(held, std::nullopt));
        }
        JitterBuffer::Packet packet;
        const auto result = buffer.take(packet, nullptr);
        if (result == JitterBuffer::Result::Packet) played.push_back(static_cast<uint16_t>(packet.sequence - 65400));
        if (result == JitterBuffer::Result::Lost) ++lost;
    }
    QCOMPARE(buffer.late(), 0ul);
    QCOMPARE(buffer.dropped(), 0ul);
    QCOMPARE(buffer.reordered(), heldBack);
    QVERIFY(played.size() > 250);
    // In order and nothing missing but the lost ones, up to the last one played.
    std::vector<int> expected;
    for (int i = played.front(); i <= played.back(); ++i)
        if (i % 10 != 0) expected.push_back(i);
    QCOMPARE(played, expected);
    QCOMPARE(lost, played.back() / 10 - played.front() / 10);
    QVERIFY(dropped >= lost);
}

void TalvioRtpTest::jitterBufferFollowsThePathsDelay() {
    // One packet sent and one taken every 20 ms. The path carries the first 2 s without jitter, then delays each
    // packet by 0 to 100 ms for 20 s (more than the 60 ms the buffer starts with), then none for 20 s again.
    JitterBuffer buffer;
    const uint8_t payload[1] = {0};
    std::mt19937 random(5);
    std::uniform_int_distribution<int> delay(0, 5); // in 20 ms ticks
    std::multimap<int, int> arrivals;               // tick of arrival, packet
    constexpr int Jitter = 100, Smooth = 1100, End = 2100;
    for (int packet = 0; packet < End; ++packet)
        arrivals.emplace(packet + (packet >= Jitter && packet < Smooth ? delay(random) : 0), packet);
    int lostInJitter = 0, lostAfter = 0;
    for (int tick = 0; tick < End; ++tick) {
        for (auto it = arrivals.begin(); it != arrivals.end() && it->first <= tick; it = arrivals.erase(it))
            buffer.put(static_cast<uint16_t>(it->second), static_cast<uint32_t>(it->second * 960), payload,
                       sizeof payload);
        if (takeAsTheStream(buffer) != JitterBuffer::Result::Lost) continue;
        if (tick >= Jitter + 500 && tick < Smooth) ++lostInJitter; // once it had 10 s to follow
        if (tick >= Smooth + 500) ++lostAfter;
    }
    QVERIFY2(lostInJitter <= 5, qPrintable(QStringLiteral("%1 of 500 frames lost to jitter").arg(lostInJitter)));
    QCOMPARE(lostAfter, 0);
    // The delay it no longer needs is given back.
    QCOMPARE(buffer.target(), 3);
    QVERIFY2(buffer.depth() <= 4, qPrintable(QString::number(buffer.depth())));
}

void TalvioRtpTest::jitterBufferKeepsTheDepthItsSpikesNeed_data() {
    // A path that holds the packets back now and then (a radio link scanning its channels, a busy router): for `spike`
    // ticks of 20 ms nothing comes, then the packets held come at once; every `period` ticks, or at random between half
    // and one and a half of it. The first spikes make packets late and the buffer deeper (or drain it); from then on
    // the depth it needs covers them, though the target eases back between spikes: no backlog is skipped.
    QTest::addColumn<int>("spike");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("random");
    QTest::newRow("80 ms every 1.2 s") << 4 << 60 << false;
    QTest::newRow("80 ms every 2 s") << 4 << 100 << false;
    QTest::newRow("80 ms every 5 s") << 4 << 250 << false;
    QTest::newRow("100 ms every 1 to 3 s") << 5 << 100 << true;
    // Longer than the buffer: it drains, and starts again with the packets held back.
    QTest::newRow("160 ms every 2 s") << 8 << 100 << false;
    QTest::newRow("200 ms every 1 to 3 s") << 10 << 100 << true;
}

void TalvioRtpTest::jitterBufferKeepsTheDepthItsSpikesNeed() {
    QFETCH(int, spike);
    QFETCH(int, period);
    QFETCH(bool, random);
    JitterBuffer buffer;
    const uint8_t payload[1] = {0};
    std::mt19937 generator(11);
    std::uniform_int_distribution<int> gap(period / 2, period * 3 / 2);
    constexpr int End = 3000, Followed = 500; // 60 s; judged from 10 s on
    std::multimap<int, int> arrivals;         // tick of arrival, packet
    int spikes = 0;
    for (int packet = 0, start = 150; packet < End; ++packet) {
        arrivals.emplace(packet >= start && packet < start + spike ? start + spike : packet, packet);
        if (packet == start + spike) {
            start += random ? gap(generator) : period;
            ++spikes;
        }
    }
    int lost = 0;
    unsigned long lateBefore = 0;
    for (int tick = 0; tick < End; ++tick) {
        for (auto it = arrivals.begin(); it != arrivals.end() && it->first <= tick; it = arrivals.erase(it))
            buffer.put(static_cast<uint16_t>(it->second), static_cast<uint32_t>(it->second * 160), payload,
                       sizeof payload);
        if (tick == Followed) lateBefore = buffer.late();
        if (takeAsTheStream(buffer) == JitterBuffer::Result::Lost && tick >= Followed) ++lost;
    }
    QVERIFY(spikes >= 10);
    QVERIFY2(lost == 0 && buffer.late() == lateBefore,
             qPrintable(QStringLiteral("%1 frames lost and %2 packets late in 50 s of %3 spikes once it had followed "
                                       "them")
                                .arg(lost)
                                .arg(buffer.late() - lateBefore)
                                .arg(spikes)));
}

void TalvioRtpTest::jitterBufferGivesTheNextPacketOfALossOnlyWhenItFollows() {
    // Packets 1 to 5 and 9 to 12 came, 6 to 8 were lost: the first two losses are concealed on their own (packet 9
    // says nothing of them: its copy of an earlier frame is of 8, its sound follows 8), the third from packet 9.
    JitterBuffer buffer;
    for (int i : {1, 2, 3, 4, 5, 9, 10, 11, 12}) {
        const uint8_t payload[1] = {static_cast<uint8_t>(i)};
        buffer.put(static_cast<uint16_t>(i), static_cast<uint32_t>(i * 160), payload, sizeof payload);
    }
    QStringList taken;
    for (int i = 0; i < 12; ++i) {
        JitterBuffer::Packet packet;
        const JitterBuffer::Packet *next = nullptr;
        switch (buffer.take(packet, &next)) {
            case JitterBuffer::Result::Packet:
                taken << QString::number(packet.sequence);
                break;
            case JitterBuffer::Result::Lost:
                taken << (next ? QStringLiteral("lost, next %1").arg(next->payload[0]) : QStringLiteral("lost"));
                break;
            case JitterBuffer::Result::Empty:
                taken << QStringLiteral("empty");
                break;
        }
    }
    QCOMPARE(taken.mid(0, 12).join(QStringLiteral("; ")),
             QStringLiteral("1; 2; 3; 4; 5; lost; lost; lost, next 9; 9; 10; 11; 12"));
}

// The receiving stream's thread is held up for 160 ms (8 frames) once a second while the packets keep coming every
// 20 ms; it then plays the frames it owes at once. The packets that came meanwhile are read before each of those
// frames is taken, so that their turns are not played as lost and the packets are not dropped as late when they
// are read at last.
void TalvioRtpTest::heldUpStreamCatchesUpWithoutLosingPackets() {
    AudioSession sender, receiver;
    QVERIFY(sender.open("127.0.0.1"));
    QVERIFY(receiver.open("127.0.0.1"));
    auto held = std::make_shared<HoldingExchange>(160, 50, 5);
    sender.setKeyExchange(std::make_shared<HoldingExchange>());
    receiver.setKeyExchange(held);
    std::string error;
    // The receiver first: no packets wait for it when it starts, and its jitter buffer starts at its usual depth.
    QVERIFY(receiver.start(settings("PCMU", 8000, sender.localPort(), {}, {}), error));
    QVERIFY(sender.start(settings("PCMU", 8000, receiver.localPort(), mDir.filePath("tone.wav"), {}), error));
    QTRY_VERIFY_WITH_TIMEOUT(held->holdUps >= 5, 30000);
    // Read once the last hold-up is caught up with and the stream has gone on (half a second of packets more): while
    // it plays the frames it owes, the buffer still holds the packets that came meanwhile (200 ms), which is no delay
    // that stays, and a busy machine may take its time over those frames.
    const auto atLastHoldUp = receiver.statistics().packetsReceived;
    QTRY_VERIFY_WITH_TIMEOUT(receiver.statistics().packetsReceived >= atLastHoldUp + 25, 30000);
    const auto received = receiver.statistics();
    sender.stop();
    receiver.stop();
    qInfo("%d hold-ups, %llu received, %llu late, jitter buffer %.0f ms", held->holdUps.load(),
          static_cast<unsigned long long>(received.packetsReceived), static_cast<unsigned long long>(received.late),
          double(received.jitterBufferMs));
    QVERIFY(received.packetsReceived > 200);
    // A stream that takes the owed frames before reading the packets that came meanwhile empties its jitter buffer:
    // the turns of those packets are played as lost and the packets dropped as late when read at last, or the buffer
    // starts over with all of them held (160 ms more delay that stays). A busy machine makes a packet late now and
    // then, and the buffer a packet or two deeper, whatever the stream does.
    QVERIFY2(received.late <= 3, qPrintable(QStringLiteral("%1 late").arg(received.late)));
    QVERIFY2(received.jitterBufferMs <= 120, qPrintable(QStringLiteral("%1 ms").arg(received.jitterBufferMs)));
}

// The receiving stream's thread is held up once for 400 ms while the packets keep coming every 20 ms: too long to
// catch up with (the frames it owes are not played), and the packets that came meanwhile fill its jitter buffer far
// beyond where it stood (its target, 60 ms, or a packet or two more on a busy machine). That backlog is delay the path
// does not need: it goes within a second or two, not one packet every 5 s (about 45 s for 180 ms).
void TalvioRtpTest::longHeldUpStreamShedsItsBacklog() {
    using namespace std::chrono;
    AudioSession sender, receiver;
    QVERIFY(sender.open("127.0.0.1"));
    QVERIFY(receiver.open("127.0.0.1"));
    constexpr int HoldMs = 400;
    auto held = std::make_shared<HoldingExchange>(HoldMs, 100, 1); // 2 s in, once the buffer is at its depth
    sender.setKeyExchange(std::make_shared<HoldingExchange>());
    receiver.setKeyExchange(held);
    std::string error;
    QVERIFY(receiver.start(settings("PCMU", 8000, sender.localPort(), {}, {}), error));
    QVERIFY(sender.start(settings("PCMU", 8000, receiver.localPort(), mDir.filePath("tone.wav"), {}), error));
    // The jitter buffer's delay read every 10 ms until the hold-up and for 4 s after it.
    std::vector<std::pair<steady_clock::time_point, float>> delays; // ms
    const auto started = steady_clock::now();
    auto read = [&] {
        delays.emplace_back(steady_clock::now(), receiver.statistics().jitterBufferMs);
        QThread::msleep(10);
    };
    while (held->holdUps < 1 && steady_clock::now() - started < seconds(30))
        read();
    QVERIFY(held->holdUps >= 1);
    const auto heldUntil = steady_clock::time_point(steady_clock::duration(held->heldUntil.load()));
    while (steady_clock::now() - heldUntil < seconds(4))
        read();
    const auto received = receiver.statistics();
    sender.stop();
    receiver.stop();
    // Where it stood: the second before the hold-up; after it: from 2 to 4 s.
    double before = 0, after = 0, lastHigh = 0;
    int beforeCount = 0, afterCount = 0, high = 0;
    for (const auto &[when, ms] : delays) {
        const double at = duration<double>(when - heldUntil).count();
        if (at >= -1.0 - HoldMs / 1000.0 && at < -HoldMs / 1000.0) {
            before += ms;
            ++beforeCount;
        }
        if (at < 2) continue;
        after += ms;
        ++afterCount;
    }
    QVERIFY(beforeCount > 25 && afterCount > 50);
    before /= beforeCount;
    after /= afterCount;
    // Where it stood, or its target (read 40 to 60 ms between takes) when lower.
    const double stood = std::max(before, 60.0);
    for (const auto &[when, ms] : delays) {
        const double at = duration<double>(when - heldUntil).count();
        if (at > 0 && ms > stood + 30) lastHigh = at;
        if (at >= 2 && ms >= stood + 80) ++high;
    }
    qInfo("before a 400 ms hold-up: jitter buffer %.0f ms on average over a second; from 2 to 4 s after it %.0f ms "
          "(%d of %d readings 80 ms or more above where it stood), last 30 ms above %.2f s after it; %llu late",
          before, after, high, afterCount, lastHigh, static_cast<unsigned long long>(received.late));
    // Back where it stood, within a packet or so; the backlog kept would read about 200 ms throughout.
    QVERIFY2(after <= stood + 30 && high * 10 <= afterCount,
             qPrintable(QStringLiteral("%1 ms on average from 2 s on, %2 ms before; %3 of %4 readings 80 ms or more "
                                       "above where it stood")
                                .arg(after)
                                .arg(before)
                                .arg(high)
                                .arg(afterCount)));
    // Skipping the backlog makes no packet late.
    QVERIFY2(received.late <= 3, qPrintable(QStringLiteral("%1 late").arg(received.late)));
}

void TalvioRtpTest::hostileStreamsRefused() {
    const QString heard = mDir.filePath("hostile.wav");
    QFile::remove(heard);
    AudioSession peer, victim;
    QVERIFY(peer.open("127.0.0.1"));
    QVERIFY(victim.open("127.0.0.1"));
    std::string error;
    QVERIFY(peer.start(settings("PCMU", 8000, victim.localPort(), mDir.filePath("tone.wav"), {}), error));
    QVERIFY(victim.start(settings("PCMU", 8000, peer.localPort(), {}, heard), error));
    wait(500); // the victim has latched the peer

    // Another source sends a loud 2500 Hz tone as valid RTP of the right payload type, and garbage.
    int port = 0;
    const int stranger = talvio_test::loopbackUdpSocket(port);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(victim.localPort()));
    auto sendTo = [&](const uint8_t *data, size_t size) {
        ::sendto(stranger, data, size, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    };
    uint8_t packet[12 + 160];
    for (int i = 0; i < 1500; ++i) {
        writeRtpHeader(packet, 0, false, static_cast<uint16_t>(i), static_cast<uint32_t>(i * 160), 0x5757);
        for (int k = 0; k < 160; ++k)
            packet[12 + k] = static_cast<uint8_t>(k % 2 ? 0x80 : 0x00); // loudest mu-law values
        sendTo(packet, sizeof packet);
        const uint8_t badVersion[12] = {0x40, 0, 0, 1};
        sendTo(badVersion, sizeof badVersion);
        sendTo(packet, 5);
        if (i % 100 == 0) QThread::msleep(20);
    }
    wait(1000);
    const auto stats = victim.statistics();
    peer.stop();
    victim.stop();
    ::close(stranger);
    QVERIFY2(stats.refused >= 3000, qPrintable(QString::number(stats.refused)));
    const auto analysis = talvio_test::analyse(heard);
    QCOMPARE(analysis.blocksWithTone(2500), 0);
    QVERIFY(analysis.blocksWithTone(700) >= 12);
}

void TalvioRtpTest::malformedPackets_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rtp");
    QTest::addColumn<bool>("rtcp");
    const QByteArray header = QByteArray::fromHex("80000001000000a000001234");
    QTest::newRow("plain RTP") << header + QByteArray(160, 'x') << true << false;
    QTest::newRow("short") << QByteArray::fromHex("8000") << false << false;
    QTest::newRow("version 1") << QByteArray::fromHex("40000001000000a000001234") << false << false;
    QTest::newRow("CSRC beyond the end") << QByteArray::fromHex("8f000001000000a000001234") << false << false;
    QTest::newRow("extension beyond the end")
            << QByteArray::fromHex("90000001000000a000001234bede00ff") << false << false;
    QTest::newRow("padding beyond the end") << QByteArray::fromHex("a0000001000000a0000012347f") << false << false;
    QTest::newRow("receiver report") << QByteArray::fromHex("81c90007000000010000123400000005000000010000000200000003"
                                                            "00000004")
                                     << false << true;
    QTest::newRow("report count beyond length") << QByteArray::fromHex("85c9000100000001") << false << false;
    QTest::newRow("length beyond the end") << QByteArray::fromHex("80c9000f00000001") << false << false;
    QTest::newRow("SDES first") << QByteArray::fromHex("81ca000100000001") << false << false;
}

void TalvioRtpTest::malformedPackets() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rtp);
    QFETCH(bool, rtcp);
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    RtpHeader header;
    QCOMPARE(parseRtp(data, bytes.size(), header) && !looksLikeRtcp(data, bytes.size()), rtp);
    RtcpInfo info;
    QCOMPARE(parseRtcp(data, bytes.size(), info), rtcp);
    if (rtp) QCOMPARE(header.payloadSize, size_t(160));
}

void TalvioRtpTest::rtcpReportRoundTrip() {
    RtcpReportBlock block;
    block.ssrc = 42;
    block.fractionLost = 25;
    block.cumulativeLost = -3;
    block.highestSequence = 70000;
    block.jitter = 160;
    block.lastSenderReport = 0x12345678;
    block.delaySinceLastSenderReport = 65536;
    const auto bytes = buildRtcp(7, true, 0x0102030405060708ULL, 999, 50, 8000, &block, "cname-of-seven");
    QCOMPARE(bytes.size() % 4, size_t(0));
    RtcpInfo info;
    QVERIFY(parseRtcp(bytes.data(), bytes.size(), info));
    QVERIFY(info.senderReport);
    QCOMPARE(info.ssrc, 7u);
    QCOMPARE(info.ntp, 0x0102030405060708ULL);
    QCOMPARE(info.packetCount, 50u);
    QCOMPARE(info.blocks.size(), size_t(1));
    QCOMPARE(info.blocks[0].fractionLost, uint8_t(25));
    QCOMPARE(info.blocks[0].cumulativeLost, -3);
    QCOMPARE(info.blocks[0].highestSequence, 70000u);
    QCOMPARE(info.blocks[0].lastSenderReport, 0x12345678u);
}

void TalvioRtpTest::echoCancellerRemovesEcho() {
    // The loudspeaker plays noise; the microphone hears it 30 ms later at half its level.
    constexpr int Rate = 8000, Frame = 160;
    EchoCanceller canceller(Rate, Frame);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 3000);
    std::vector<int16_t> played(Rate * 10);
    for (auto &sample : played)
        sample = static_cast<int16_t>(std::clamp(noise(random), -32000.0, 32000.0));
    const int delay = Rate * 30 / 1000;
    double before = 0, after = 0;
    for (size_t at = Frame * 10; at + Frame <= played.size(); at += Frame) {
        std::vector<int16_t> heard(Frame);
        for (int i = 0; i < Frame; ++i)
            heard[i] = static_cast<int16_t>(played[at + i - delay] / 2);
        const double in = talvio_test::levelOf(heard.data(), Frame);
        canceller.process(heard.data(), played.data() + at);
        if (at >= played.size() - Rate * 2) { // the last 2 s, once it has adapted
            before += in;
            after += talvio_test::levelOf(heard.data(), Frame);
        }
    }
    const int frames = Rate * 2 / Frame;
    QVERIFY2(before / frames - after / frames > 15,
             qPrintable(QStringLiteral("%1 dB -> %2 dB").arg(before / frames).arg(after / frames)));
}

// Where the signal begins in what came out (the codec's or filter's delay, up to maxLag), by cross-correlation of
// the signal from `from` to `to`.
long delayOf(const multitone::Signal &signal, const std::vector<int16_t> &out, size_t from = multitone::Rate / 10,
             size_t to = multitone::Rate / 2, long maxLag = multitone::FrameSamples) {
    long best = 0;
    double bestScore = -1;
    const int16_t *sent = signal.samples.data(), *got = out.data();
    for (long lag = 0; lag < maxLag; ++lag) {
        double score = 0;
        for (size_t i = from; i < to && i + lag < out.size(); ++i)
            score += static_cast<double>(sent[i]) * got[i + lag];
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

QString describe(const multitone::Figures &f) {
    return QStringLiteral("%1 % close, level deviation p90 %2 dB, leakage p10 %3 dB, longest gap %4 ms")
            .arg(f.closePercent, 0, 'f', 1)
            .arg(f.deviationP90, 0, 'f', 1)
            .arg(f.leakageP10, 0, 'f', 1)
            .arg(f.longestGapMs);
}

void TalvioRtpTest::echoCancellerLeavesSteadyTones() {
    // Nothing is played: the microphone's steady tones go through as they are, not taken for noise.
    const auto signal = multitone::make(250);
    EchoCanceller canceller(multitone::Rate, multitone::FrameSamples);
    std::vector<int16_t> out = signal.samples;
    for (size_t at = 0; at + multitone::FrameSamples <= out.size(); at += multitone::FrameSamples)
        canceller.process(out.data() + at, nullptr);
    const long delay = delayOf(signal, out);
    const auto figures =
            multitone::judge(signal, out, 1, 249, [&](int f) { return f * multitone::FrameSamples + delay; });
    QVERIFY2(figures.closePercent >= 95, qPrintable(describe(figures)));
}

std::vector<int16_t> resampled(const std::vector<int16_t> &in, int from, int to) {
    Resampler resampler;
    resampler.setRates(from, to);
    std::vector<int16_t> out;
    resampler.process(in.data(), in.size(), out);
    return out;
}

void TalvioRtpTest::echoCancellerTakesOutOnlyAnEcho_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("echoGain"); // what comes back of the far end's voice (0: nothing)
    QTest::addColumn<int>("talkFrom");    // the 20 ms frames in which the near end sends tones
    QTest::addColumn<int>("talkTo");
    QTest::addColumn<double>("driftPpm");     // how far apart the loudspeaker's and the microphone's clocks are
    QTest::addColumn<double>("leastRemoved"); // dB, of the echo while the far end speaks alone at the end
    QTest::newRow("echo: the far end alone, both, the far end alone") << 48000 << 0.3 << 150 << 350 << 0.0 << 20.0;
    QTest::newRow("echo: the far end alone, both, the far end alone, narrowband")
            << 8000 << 0.3 << 150 << 350 << 0.0 << 20.0;
    // The echo's way keeps changing, so that the filter leaves more of it and the suppressor works while both speak.
    QTest::newRow("echo, clocks 100 ppm apart, narrowband") << 8000 << 0.3 << 150 << 350 << 100.0 << 10.0;
    QTest::newRow("no echo, both speaking all along") << 48000 << 0.0 << 0 << 500 << 0.0 << 0.0;
    QTest::newRow("no echo, both speaking all along, narrowband") << 8000 << 0.0 << 0 << 500 << 0.0 << 0.0;
}

void TalvioRtpTest::echoCancellerTakesOutOnlyAnEcho() {
    // The far end speaks for 10 s, the near end sends tones for a part of it. An echo of the far end comes back 50 ms
    // late, with a reflection 25 ms after it: found and taken out while the far end speaks alone, taken out without
    // spoiling the tones while both speak, and still well down when the far end speaks alone again. With no
    // echo, the tones come through untouched (the filter alone, with both directions carrying sound all along, took
    // out part of them).
    QFETCH(int, rate);
    QFETCH(double, echoGain);
    QFETCH(int, talkFrom);
    QFETCH(int, talkTo);
    QFETCH(double, driftPpm);
    QFETCH(double, leastRemoved);
    auto tones = multitone::make(500);
    std::fill(tones.samples.begin(), tones.samples.begin() + talkFrom * multitone::FrameSamples, 0);
    std::fill(tones.samples.begin() + talkTo * multitone::FrameSamples, tones.samples.end(), 0);
    const std::vector<int16_t> far = talvio_test::voiceLike(tones.samples.size(), 3);
    const int delay = multitone::Rate * 50 / 1000, reflection = multitone::Rate * 75 / 1000;
    std::vector<int16_t> echo(far.size()), captured(far.size());
    auto farAt = [&](double t) { // between two samples, linearly
        const size_t k = static_cast<size_t>(t);
        const double w = t - static_cast<double>(k);
        return (1 - w) * far[k] + w * far[k + 1];
    };
    for (size_t i = static_cast<size_t>(reflection) + 2; i < far.size(); ++i) {
        const double t = static_cast<double>(i) * (1 - driftPpm * 1e-6);
        echo[i] = static_cast<int16_t>(echoGain * (farAt(t - delay) + 0.4 * farAt(t - reflection)));
    }
    for (size_t i = 0; i < far.size(); ++i)
        captured[i] = static_cast<int16_t>(std::clamp(tones.samples[i] + echo[i], -32768, 32767));
    // At the canceller's rate, a frame at a time.
    std::vector<int16_t> in = resampled(captured, multitone::Rate, rate),
                         reference = resampled(far, multitone::Rate, rate);
    const int frame = rate / 50;
    EchoCanceller canceller(rate, frame);
    std::vector<int16_t> out = in;
    for (size_t at = 0; at + static_cast<size_t>(frame) <= out.size() && at + frame <= reference.size(); at += frame)
        canceller.process(out.data() + at, reference.data() + at);
    out = resampled(out, rate, multitone::Rate);
    QCOMPARE(canceller.echoFound(), echoGain > 0);

    // The tones from half a second after they start, wherever the output has them: undelayed, or two frames late
    // while the echo's remains are taken out.
    const long shift = delayOf(tones, out, multitone::Rate * 4, multitone::Rate * 21 / 5, 3 * multitone::FrameSamples);
    const auto figures = multitone::judge(tones, out, talkFrom + 25, talkTo - 1,
                                          [&](int f) { return f * multitone::FrameSamples + shift; });
    if (echoGain > 0) {
        QVERIFY2(figures.closePercent >= 90, qPrintable(describe(figures)));
        // The far end alone, its last 1.5 s.
        const size_t from = multitone::Rate * 85 / 10, count = multitone::Rate * 3 / 2;
        const double before = talvio_test::levelOf(echo.data() + from, count);
        const double after = talvio_test::levelOf(out.data() + from, count);
        QVERIFY2(before - after > leastRemoved,
                 qPrintable(QStringLiteral("echo %1 dB, left %2 dB").arg(before).arg(after)));
    } else {
        QVERIFY2(figures.closePercent >= 99 && figures.deviationP90 <= 0.5, qPrintable(describe(figures)));
    }
}

// A sound of the echo test below, at the rate given, for the seconds given: a steady tone ("tone <Hz>"), ringback
// ("ringback": 425 Hz, 1 s on and 4 s off), a voice-like sound ("voice <seed>") or silence ("none").
std::vector<int16_t> testSound(const QString &kind, int rate, double seconds) {
    const size_t count = static_cast<size_t>(rate * seconds);
    const auto words = kind.split(QLatin1Char(' '));
    std::vector<int16_t> out(count, 0);
    if (words[0] == QStringLiteral("voice"))
        return resampled(talvio_test::voiceLike(count * multitone::Rate / rate + multitone::Rate, words[1].toUInt()),
                         multitone::Rate, rate);
    const double frequency = words[0] == QStringLiteral("ringback") ? 425 : words.value(1).toDouble();
    for (size_t i = 0; i < count && words[0] != QStringLiteral("none"); ++i) {
        const double t = static_cast<double>(i) / rate;
        const bool on = words[0] != QStringLiteral("ringback") || std::fmod(t, 5.0) < 1.0;
        out[i] = on ? static_cast<int16_t>(8000 * std::sin(2 * M_PI * frequency * t + 0.7)) : 0;
    }
    return out;
}

void TalvioRtpTest::echoFoundOnlyOnAPath_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("near");    // what the microphone hears of the user
    QTest::addColumn<QString>("far");     // what the loudspeaker plays
    QTest::addColumn<double>("echoGain"); // what comes back of what is played into the microphone (0: nothing)
    QTest::addColumn<int>("echoMs");      // how late
    QTest::newRow("steady tones each way, no path") << 8000 << "tone 1000"
                                                    << "tone 440" << 0.0 << 0;
    QTest::newRow("steady tones each way, no path, wideband") << 48000 << "tone 1000"
                                                              << "tone 440" << 0.0 << 0;
    QTest::newRow("ringback against a tone of its pitch, no path") << 8000 << "tone 425"
                                                                   << "ringback" << 0.0 << 0;
    QTest::newRow("voices each way, no path") << 8000 << "voice 5"
                                              << "voice 3" << 0.0 << 0;
    QTest::newRow("voices each way, no path, wideband") << 48000 << "voice 5"
                                                        << "voice 3" << 0.0 << 0;
    QTest::newRow("a voice played, a silent microphone, no path") << 48000 << "none"
                                                                  << "voice 3" << 0.0 << 0;
    QTest::newRow("a voice played, a path") << 8000 << "none"
                                            << "voice 3" << 0.3 << 60;
    QTest::newRow("voices each way, a path, wideband") << 48000 << "voice 5"
                                                       << "voice 3" << 0.3 << 60;
    QTest::newRow("a steady tone against a voice played, a path") << 8000 << "tone 1000"
                                                                  << "voice 3" << 0.3 << 120;
}

void TalvioRtpTest::echoFoundOnlyOnAPath() {
    // 20 s of what is captured (the user's sound and, on a path, a delayed and weakened copy of what is played) beside
    // what is played, a frame at a time. With no path, no echo is found at any time and the captured sound goes out
    // exactly as it came (the peer never hears itself); on a path, the echo is found at its delay and taken out.
    QFETCH(int, rate);
    QFETCH(QString, near);
    QFETCH(QString, far);
    QFETCH(double, echoGain);
    QFETCH(int, echoMs);
    constexpr double Seconds = 20;
    const auto user = testSound(near, rate, Seconds), played = testSound(far, rate, Seconds);
    const size_t delay = static_cast<size_t>(rate * echoMs / 1000);
    std::vector<int16_t> captured(user.size()), echo(user.size(), 0);
    for (size_t i = 0; i < captured.size(); ++i) {
        if (i >= delay) echo[i] = static_cast<int16_t>(echoGain * played[i - delay]);
        captured[i] = static_cast<int16_t>(std::clamp(user[i] + echo[i], -32768, 32767));
    }
    const int frame = rate / 50;
    EchoCanceller canceller(rate, frame);
    std::vector<int16_t> out = captured;
    int firstFound = -1;
    coretest::StderrWatch console;
    for (size_t at = 0; at + static_cast<size_t>(frame) <= out.size(); at += static_cast<size_t>(frame)) {
        canceller.process(out.data() + at, played.data() + at);
        if (canceller.echoFound() && firstFound < 0) firstFound = static_cast<int>(at * 1000 / rate);
    }
    if (echoGain == 0) {
        QVERIFY2(firstFound < 0, qPrintable(QStringLiteral("an echo %1 ms late found %2 ms in")
                                                    .arg(canceller.echoDelayMs())
                                                    .arg(firstFound)));
        QVERIFY(out == captured);
        // Nor does the filter fit the two sounds until speex resets it (a line on the console each time).
        QCOMPARE(console.count(coretest::EchoFilterReset), 0);
        return;
    }
    QVERIFY2(canceller.echoFound() && std::abs(canceller.echoDelayMs() - echoMs) <= 10,
             qPrintable(QStringLiteral("echo found %1, %2 ms late")
                                .arg(canceller.echoFound())
                                .arg(canceller.echoDelayMs())));
    QVERIFY2(firstFound >= 0 && firstFound < 5000, qPrintable(QString::number(firstFound)));
    if (near != QStringLiteral("none")) return;
    // The echo alone, its last 5 s.
    const size_t from = static_cast<size_t>(rate * (Seconds - 5)), count = static_cast<size_t>(rate * 5);
    const double before = talvio_test::levelOf(echo.data() + from, count);
    const double after = talvio_test::levelOf(out.data() + from, count);
    QVERIFY2(before - after > 15, qPrintable(QStringLiteral("echo %1 dB, left %2 dB").arg(before).arg(after)));
}

void TalvioRtpTest::echoLostPathNeverSendsThePlayedSound() {
    // An echo found on a path (a voice played, a third of it back 60 ms late), then the path gone while a steady tone
    // plays and the microphone hears a steady tone of its own: what goes out never carries the played tone, however
    // the filter fits the two tones meanwhile (the peer would hear itself), and keeps the microphone's tone within
    // 3 dB of its level.
    constexpr int Rate = 8000, Frame = 160;
    const auto voice = testSound(QStringLiteral("voice 3"), Rate, 10),
               farTone = testSound(QStringLiteral("tone 440"), Rate, 60),
               nearTone = testSound(QStringLiteral("tone 1000"), Rate, 60);
    EchoCanceller canceller(Rate, Frame);
    const size_t delay = Rate * 60 / 1000;
    for (size_t at = 0; at + Frame <= voice.size(); at += Frame) {
        std::vector<int16_t> heard(Frame);
        for (size_t i = 0; i < Frame; ++i)
            heard[i] = at + i >= delay ? static_cast<int16_t>(0.3 * voice[at + i - delay]) : 0;
        canceller.process(heard.data(), voice.data() + at);
    }
    QVERIFY(canceller.echoFound());
    std::vector<int16_t> out = nearTone;
    for (size_t at = 0; at + Frame <= out.size(); at += Frame)
        canceller.process(out.data() + at, farTone.data() + at);
    // From two frames on: while an echo is taken out, what goes out is two frames late.
    double most = 0, least = 1;
    for (size_t at = 2 * Frame; at + Rate / 10 <= out.size(); at += Rate / 10) {
        const auto amplitude = [&](double f) {
            return 2 * std::sqrt(std::max(0.0, talvio_test::powerAt(out.data() + at, Rate / 10, Rate, f))) /
                   (Rate / 10);
        };
        most = std::max(most, amplitude(440));
        least = std::min(least, amplitude(1000));
    }
    QVERIFY2(most < 0.003, qPrintable(QStringLiteral("the played tone at %1 of full scale").arg(most)));
    const double sent = 8000.0 / 32768;
    QVERIFY2(least > sent / std::sqrt(2.0),
             qPrintable(QStringLiteral("the microphone's tone down to %1 of %2").arg(least).arg(sent)));
}

void TalvioRtpTest::echoKeptOutAcrossAMute_data() {
    QTest::addColumn<int>("rate");
    QTest::newRow("narrowband") << 8000;
    QTest::newRow("wideband, a conference's rate") << 16000;
    QTest::newRow("fullband") << 48000;
}

void TalvioRtpTest::echoKeptOutAcrossAMute() {
    // The far end speaks all along, a third of what is played coming back 60 ms late; the echo is found, then the
    // user mutes the microphone for 5 s and unmutes it. Nothing of the muted frames goes out, not even what is left of
    // the echo (nor of the two frames after them, which go out two frames late); the filter keeps what it learnt
    // of the echo's way meanwhile (speex never resets it), and the echo stays out from the first block after the mute
    // on, each block of 100 ms that carries it at least 12 dB under it (given silence while muted, the filter unlearnt
    // the way: 9 to 11 of 80 blocks within 12 dB of the echo).
    QFETCH(int, rate);
    const int frame = rate / 50;
    const size_t before = static_cast<size_t>(rate) * 10, muted = static_cast<size_t>(rate) * 5,
                 after = static_cast<size_t>(rate) * 5, block = static_cast<size_t>(rate) / 10;
    const std::vector<int16_t> far = talvio_test::voiceLike(before + muted + after, 3, rate);
    const size_t delay = static_cast<size_t>(rate) * 60 / 1000;
    std::vector<int16_t> echo(far.size(), 0);
    for (size_t i = delay; i < far.size(); ++i)
        echo[i] = static_cast<int16_t>(far[i - delay] / 3);
    std::vector<int16_t> out = echo;
    EchoCanceller canceller(rate, frame);
    coretest::StderrWatch console;
    for (size_t at = 0; at + static_cast<size_t>(frame) <= out.size(); at += static_cast<size_t>(frame)) {
        canceller.process(out.data() + at, far.data() + at, at >= before && at < before + muted);
        if (at + static_cast<size_t>(frame) == before) QVERIFY2(canceller.echoFound(), "no echo found");
    }
    QCOMPARE(console.count(coretest::EchoFilterReset), 0);
    const auto sent = std::find_if(out.begin() + static_cast<long>(before),
                                   out.begin() + static_cast<long>(before + muted + static_cast<size_t>(frame)),
                                   [](int16_t v) { return v != 0; });
    QVERIFY2(sent == out.begin() + static_cast<long>(before + muted + static_cast<size_t>(frame)),
             qPrintable(QStringLiteral("sound sent %1 ms into the mute")
                                .arg((sent - out.begin() - static_cast<long>(before)) * 1000 / rate)));
    // Blocks of the echo that carry sound (the voice's pauses aside), before the mute and after it.
    int worst = 1000, leaking = 0, blocks = 0;
    for (size_t from : {before - 5 * static_cast<size_t>(rate), before + muted + static_cast<size_t>(frame)})
        for (size_t at = from; at + block <= std::min(out.size(), from + 5 * static_cast<size_t>(rate)); at += block) {
            const double heard = talvio_test::levelOf(echo.data() + at, block);
            if (heard < -45) continue;
            const int taken = static_cast<int>(std::lround(heard - talvio_test::levelOf(out.data() + at, block)));
            worst = std::min(worst, taken);
            ++blocks;
            if (taken < 12) ++leaking;
        }
    qInfo("%d of %d blocks less than 12 dB under the echo, the worst %d dB under it", leaking, blocks, worst);
    QVERIFY2(leaking == 0, qPrintable(QStringLiteral("%1 of %2 blocks of the echo came through less than 12 dB down "
                                                     "(the worst %3 dB)")
                                              .arg(leaking)
                                              .arg(blocks)
                                              .arg(worst)));
}

void TalvioRtpTest::echoKeptOutWhileTheUserSpeaks_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("seed"); // of the far end's voice
    // Voices with which speex's filter alone lost the far tone while the user spoke (2, 9 and 15 narrowband; 5, 11,
    // 15, 20 and 23 wideband), and one with which it did not.
    for (int seed : {2, 3, 5, 9, 11, 15, 20, 23}) {
        QTest::newRow(qPrintable(QStringLiteral("narrowband, voice %1").arg(seed))) << 8000 << seed;
        QTest::newRow(qPrintable(QStringLiteral("wideband, voice %1").arg(seed))) << 16000 << seed;
    }
}

void TalvioRtpTest::echoKeptOutWhileTheUserSpeaks() {
    // The far end says a voice with a tone in it (1300 Hz, -27 dBFS as it comes back), and what is played comes back
    // 20 ms later and 15 dB down; the echo is learnt while the user is silent (10 s), then the user speaks (a steady
    // 700 Hz tone at -15 dBFS, louder than the echo, which it meets wherever the two sum to less than the echo alone).
    // The echo stays out of every block of 100 ms while the user speaks (its tone under -40 dBFS), and the user's
    // tone goes out within 4 dB of its level (the suppressor takes up to 3 dB of it while both speak).
    QFETCH(int, rate);
    const int frame = rate / 50;
    const size_t learn = static_cast<size_t>(rate) * 10, speak = static_cast<size_t>(rate) * 10,
                 block = static_cast<size_t>(rate) / 10, delay = static_cast<size_t>(rate) * 20 / 1000;
    QFETCH(int, seed);
    std::vector<int16_t> far = talvio_test::voiceLike(learn + speak, static_cast<unsigned>(seed), rate);
    const auto farTone = testSound(QStringLiteral("tone 1300"), rate, static_cast<double>(learn + speak) / rate);
    for (size_t i = 0; i < far.size(); ++i)
        far[i] = static_cast<int16_t>(std::clamp(far[i] + farTone[i], -32768, 32767));
    std::vector<int16_t> out(far.size(), 0);
    for (size_t i = delay; i < far.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(0.178 * far[i - delay]));
    constexpr double NearAmplitude = 0.25; // -15 dBFS
    for (size_t i = learn; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(
                std::lround(out[i] + NearAmplitude * 32767 * std::sin(2 * M_PI * 700 * static_cast<double>(i) / rate)),
                -32768L, 32767L));
    EchoCanceller canceller(rate, frame);
    for (size_t at = 0; at + static_cast<size_t>(frame) <= out.size(); at += static_cast<size_t>(frame)) {
        canceller.process(out.data() + at, far.data() + at);
        if (at + static_cast<size_t>(frame) == learn) QVERIFY2(canceller.echoFound(), "no echo found");
    }
    QVERIFY(canceller.echoFound());
    const auto amplitude = [&](size_t at, double f) {
        return 2 * std::sqrt(std::max(0.0, talvio_test::powerAt(out.data() + at, block, rate, f))) /
               static_cast<double>(block);
    };
    int back = 0, blocks = 0;
    double most = 0, least = 1;
    for (size_t at = learn + static_cast<size_t>(rate); at + block <= out.size(); at += block, ++blocks) {
        const double echo = amplitude(at, 1300);
        most = std::max(most, echo);
        if (echo > 0.01) ++back;
        least = std::min(least, amplitude(at, 700));
    }
    qInfo("the far tone back in %d of %d blocks, at most %.1f dBFS; the user's tone at least %.1f dB", back, blocks,
          20 * std::log10(std::max(most, 1e-6)), 20 * std::log10(least / NearAmplitude));
    QVERIFY2(back == 0, qPrintable(QStringLiteral("the far tone back in %1 of %2 blocks, at most %3 of full scale")
                                           .arg(back)
                                           .arg(blocks)
                                           .arg(most)));
    QVERIFY2(least > NearAmplitude * 0.63, // -4 dB
             qPrintable(QStringLiteral("the user's tone down to %1 of %2").arg(least).arg(NearAmplitude)));
}

void TalvioRtpTest::echoNeverComesBackLouder_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("movedMs"); // how much later the echo comes from 12 s on
    QTest::addColumn<bool>("speaking");  // whether the user speaks from 10 s on
    QTest::newRow("the echo 0.4 ms later, narrowband") << 8000 << 0.375 << false;
    QTest::newRow("the echo 0.4 ms earlier, narrowband, the user speaking") << 8000 << -0.375 << true;
    QTest::newRow("the echo 0.4 ms later, wideband, the user speaking") << 16000 << 0.375 << true;
    QTest::newRow("the echo 0.4 ms earlier, wideband") << 16000 << -0.375 << false;
    QTest::newRow("the echo 1 ms later, wideband, the user speaking") << 16000 << 1.0 << true;
}

void TalvioRtpTest::echoNeverComesBackLouder() {
    // The far end says a voice with a tone in it (1300 Hz, -27 dBFS as it comes back), and what is played comes back
    // 80 ms later (the loudspeaker's latency and 20 ms of the room), 15 dB down; the echo is learnt with the user
    // silent (10 s), and from 12 s on the echo comes a little later or earlier (the user moved, the loudspeaker or
    // the microphone lost or repeated a few samples). Once the echo is found, no block of 100 ms carries more of the
    // far tone than the echo itself did (a canceller whose estimate is of the echo as it was adds it once more: up to
    // twice its level), and at most three over -40 dBFS; the user's tone, while the user speaks, goes out within 4 dB
    // in every block; and speex's filter, whose way the path still is, never resets itself (the echo came back until
    // it learnt it again).
    QFETCH(int, rate);
    QFETCH(double, movedMs);
    QFETCH(bool, speaking);
    const int frame = rate / 50;
    const size_t learn = static_cast<size_t>(rate) * 10, total = static_cast<size_t>(rate) * 20,
                 from = static_cast<size_t>(rate) * 12, block = static_cast<size_t>(rate) / 10,
                 delay = static_cast<size_t>(rate) * 80 / 1000;
    const long moved = std::lround(movedMs * rate / 1000);
    const size_t lead = static_cast<size_t>(rate); // what was played before the first frame's reference
    std::vector<int16_t> played = talvio_test::voiceLike(lead + total + lead, 3, rate);
    const auto tone = testSound(QStringLiteral("tone 1300"), rate, static_cast<double>(played.size()) / rate);
    for (size_t i = 0; i < played.size(); ++i)
        played[i] = static_cast<int16_t>(std::clamp(played[i] + tone[i], -32768, 32767));
    // Sample i of the frames is the echo of played[lead + i - delay], later by `moved` from 12 s on; its reference is
    // played[lead + i].
    std::vector<int16_t> echo(total), captured(total);
    constexpr double NearAmplitude = 0.25; // -15 dBFS
    for (size_t i = 0; i < total; ++i) {
        const long back = static_cast<long>(delay) + (i >= from ? moved : 0);
        echo[i] = static_cast<int16_t>(std::lround(0.178 * played[lead + i - static_cast<size_t>(back)]));
        const double near = speaking && i >= learn
                                    ? NearAmplitude * 32767 * std::sin(2 * M_PI * 700 * static_cast<double>(i) / rate)
                                    : 0.0;
        captured[i] = static_cast<int16_t>(std::clamp(std::lround(echo[i] + near), -32768L, 32767L));
    }
    EchoCanceller canceller(rate, frame);
    std::vector<int16_t> out = captured;
    coretest::StderrWatch console;
    for (size_t at = 0; at + static_cast<size_t>(frame) <= total; at += static_cast<size_t>(frame)) {
        canceller.process(out.data() + at, played.data() + lead + at);
        if (at + static_cast<size_t>(frame) == learn) QVERIFY2(canceller.echoFound(), "no echo found");
    }
    const auto amplitude = [&](const std::vector<int16_t> &samples, size_t at, double f) {
        return 2 * std::sqrt(std::max(0.0, talvio_test::powerAt(samples.data() + at, block, rate, f))) /
               static_cast<double>(block);
    };
    // What goes out while an echo is taken out is two frames late.
    const size_t late = 2 * static_cast<size_t>(frame);
    int over = 0, louder = 0;
    double most = -100, least = 1;
    QString marks;
    for (size_t at = learn; at + late + block <= total; at += block) {
        const double back = amplitude(out, at + late, 1300), without = amplitude(echo, at, 1300);
        most = std::max(most, 20 * std::log10(std::max(back, 1e-6) / without));
        if (back > without * 1.12) ++louder; // 1 dB over it
        if (back > 0.01) ++over;
        marks += back > without * 1.12 ? QLatin1Char('X') : back > 0.01 ? QLatin1Char('x') : QLatin1Char('.');
        if (speaking) least = std::min(least, amplitude(out, at + late, 700));
    }
    const int resets = console.count(coretest::EchoFilterReset);
    qInfo("the far tone back at most %.1f dB against the echo, %d blocks louder than it, %d over -40 dBFS; the "
          "user's tone at least %.1f dB; speex reset itself %d times: %s",
          most, louder, over, speaking ? 20 * std::log10(least / NearAmplitude) : 0.0, resets, qPrintable(marks));
    QVERIFY2(louder == 0 && over <= 3, qPrintable(QStringLiteral("the far tone back louder than the echo in %1 "
                                                                 "blocks, over -40 dBFS in %2: %3")
                                                          .arg(louder)
                                                          .arg(over)
                                                          .arg(marks)));
    if (speaking)
        QVERIFY2(least > NearAmplitude * 0.63,
                 qPrintable(QStringLiteral("the user's tone down to %1 of %2").arg(least).arg(NearAmplitude)));
    QCOMPARE(resets, 0);
}

void TalvioRtpTest::echoStaysOutWhenTheFilterResetsItself_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("echoGain"); // what comes back of what is played
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<double>("movedMs"); // how much later the echo comes from the trouble on
    QTest::addColumn<bool>("squeal");    // the trouble: a squeal, else the echo gone for a while
    QTest::newRow("narrowband, a loud echo, 0.5 ms later") << 8000 << 0.5 << 22 << 0.5 << true;
    QTest::newRow("narrowband, a loud echo, 2 ms later") << 8000 << 0.5 << 22 << 2.0 << true;
    QTest::newRow("wideband, 2 ms later") << 16000 << 0.178 << 45 << 2.0 << true;
    QTest::newRow("wideband, a loud echo, 0.5 ms later") << 16000 << 0.5 << 45 << 0.5 << true;
    QTest::newRow("narrowband, the echo gone a while after the user spoke alone, 3 ms later")
            << 8000 << 0.1 << 22 << 3.0 << false;
    QTest::newRow("wideband, the echo gone a while after the user spoke alone, 3 ms later")
            << 16000 << 0.1 << 45 << 3.0 << false;
}

void TalvioRtpTest::echoStaysOutWhenTheFilterResetsItself() {
    // The far end says a voice with nothing near the tones and a tone at 1100 Hz in it (as the call test's peers do),
    // and what the loudspeaker plays comes back later and weaker; the echo is learnt with the user silent (10 s), then
    // the user speaks (a steady 700 Hz tone at -15 dBFS). The trouble, at 15 s:
    // - the far end gives 20 ms of a full-scale squeal at its highest pitch, which runs speex's figures out of bounds:
    //   it resets its filter at once;
    // - or the user speaks alone for 2.3 s (the far end silent), then the far end speaks again with the echo gone for
    //   0.8 s, and the echo comes back 3 ms later: the filter's estimate adds what is not there, both speaking, and
    //   speex resets its filter after 50 frames of that in a row (as a loaded machine brought about in the call test),
    //   a little after the echo's return. The user's voice has a second tone then (900 Hz, among the far end's own
    //   frequencies), the echo is weak (the user 20 dB over it: speex does not take its other fit).
    // From then on the echo comes a little later. The way stays: from the echo's return on, the far tone comes back
    // above -40 dBFS in at most one block of 100 ms and never louder than the echo itself, and the user's tones go out
    // within 4 dB in every block (the one among the far end's frequencies from a second after the echo's return on).
    // With the remains stage waiting to see what the reset filter leaves, the echo came back in 3 to 5 blocks after the
    // squeal (speex's filter learns slowly while the user speaks). After the reset that follows the user's speaking
    // alone, the far tone stays 20 dB under the echo from 1.2 s after its return on (10 and 18 dB under it where the
    // reset went unseen: its check's count had gone on through the user's speaking alone).
    QFETCH(int, rate);
    QFETCH(double, echoGain);
    QFETCH(int, delayMs);
    QFETCH(double, movedMs);
    QFETCH(bool, squeal);
    const int frame = rate / 50;
    const size_t total = static_cast<size_t>(rate) * 25, speaking = static_cast<size_t>(rate) * 10,
                 burst = static_cast<size_t>(rate) * 15, block = static_cast<size_t>(rate) / 10,
                 delay = static_cast<size_t>(rate * delayMs / 1000),
                 moved = static_cast<size_t>(std::lround(movedMs * rate / 1000)),
                 alone = burst - static_cast<size_t>(rate) * 23 / 10, back = burst + static_cast<size_t>(rate) * 8 / 10,
                 returns = squeal ? burst : back;
    auto made = talvio_test::voiceLike(static_cast<size_t>(rate) * 42, 3, rate);
    made.resize(total);
    std::vector<int16_t> played = coretest::notchedVoiceWithTone(made, rate, {700.0, 1100.0, 1500.0}, 1100);
    if (!squeal) // the user speaks alone
        std::fill(played.begin() + static_cast<long>(alone), played.begin() + static_cast<long>(burst), int16_t{0});
    // The loudspeaker is a sound server's, which plays at 44.1 kHz (nothing of the squeal's pitch comes back).
    const auto heard = resampled(resampled(played, rate, 44100), 44100, rate);
    if (squeal)
        for (size_t i = burst; i < burst + static_cast<size_t>(frame); ++i)
            played[i] = i % 2 ? 32767 : -32767;
    constexpr double NearAmplitude = 6000.0 / 32768;
    std::vector<int16_t> echo(total, 0), captured(total);
    for (size_t i = delay + moved; i < total; ++i)
        if (i < burst || i >= returns)
            echo[i] = static_cast<int16_t>(std::lround(echoGain * heard[i - delay - (i >= burst ? moved : 0)]));
    const bool second = !squeal; // the user's tone among the far end's frequencies
    for (size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / rate;
        double near = i >= speaking ? NearAmplitude * 32768 * std::sin(2 * M_PI * 700 * t) : 0.0;
        if (second && i >= speaking) near += NearAmplitude * 32768 * std::sin(2 * M_PI * 900 * t);
        captured[i] = static_cast<int16_t>(std::clamp(std::lround(echo[i] + near), -32768L, 32767L));
    }
    EchoCanceller canceller(rate, frame);
    std::vector<int16_t> out = captured;
    coretest::StderrWatch console;
    for (size_t at = 0; at + static_cast<size_t>(frame) <= total; at += static_cast<size_t>(frame)) {
        canceller.process(out.data() + at, played.data() + at);
        if (at + static_cast<size_t>(frame) == speaking) QVERIFY2(canceller.echoFound(), "no echo found");
    }
    QVERIFY2(console.count(coretest::EchoFilterReset) > 0, "speex never reset its filter");
    const auto amplitude = [&](const std::vector<int16_t> &samples, size_t at, double f) {
        return 2 * std::sqrt(std::max(0.0, talvio_test::powerAt(samples.data() + at, block, rate, f))) /
               static_cast<double>(block);
    };
    // What goes out while an echo is taken out is two frames late; the burst's own block aside.
    const size_t late = 2 * static_cast<size_t>(frame);
    int over = 0, louder = 0, cut = 0;
    double worstSettled = 0, least = 1, leastAmong = 1;
    QString marks, among;
    for (size_t at = returns + block; at + late + block <= total; at += block) {
        const double again = amplitude(out, at + late, 1100), without = amplitude(echo, at, 1100);
        if (again > without * 1.12) ++louder;
        if (again > 0.01) ++over;
        // The echo having come back 3 ms later, the filter fits again by 1.2 s after its return (speex reset it
        // on the way, a little after the echo's return): from then on the far tone stays 20 dB under the echo.
        if (at >= returns + static_cast<size_t>(rate) * 12 / 10) worstSettled = std::max(worstSettled, again / without);
        marks += again > without * 1.12 ? QLatin1Char('X') : again > 0.01 ? QLatin1Char('x') : QLatin1Char('.');
        least = std::min(least, amplitude(out, at + late, 700));
        if (second) {
            const double level = amplitude(out, at + late, 900);
            if (level < NearAmplitude * 0.63) ++cut;
            among += level < NearAmplitude * 0.63 ? QLatin1Char('v') : QLatin1Char('.');
            if (at >= returns + static_cast<size_t>(rate)) leastAmong = std::min(leastAmong, level);
        }
    }
    for (size_t at = speaking + static_cast<size_t>(rate); at + late + block <= burst; at += block)
        least = std::min(least, amplitude(out, at + late, 700));
    qInfo("after speex reset its filter, the far tone back louder than the echo in %d blocks, over -40 dBFS in %d; "
          "the user's tone at least %.1f dB: %s",
          louder, over, 20 * std::log10(least / NearAmplitude), qPrintable(marks));
    if (second)
        qInfo("the far tone from 1.2 s after the echo's return on %.1f dB under the echo at least; the user's tone "
              "among the far end's frequencies over 4 dB down in %d blocks, a second after the echo's return on at "
              "least %.1f dB: %s",
              -20 * std::log10(worstSettled), cut, 20 * std::log10(leastAmong / NearAmplitude), qPrintable(among));
    QVERIFY2(louder == 0 && over <= 1, qPrintable(QStringLiteral("the far tone back louder than the echo in %1 blocks, "
                                                                 "over -40 dBFS in %2: %3")
                                                          .arg(louder)
                                                          .arg(over)
                                                          .arg(marks)));
    QVERIFY2(least > NearAmplitude * 0.63,
             qPrintable(QStringLiteral("the user's tone down to %1 of %2").arg(least).arg(NearAmplitude)));
    if (second)
        QVERIFY2(worstSettled < 0.1,
                 qPrintable(
                         QStringLiteral("the far tone back %1 dB under the echo").arg(-20 * std::log10(worstSettled))));
    if (second)
        QVERIFY2(leastAmong > NearAmplitude * 0.63,
                 qPrintable(QStringLiteral("the user's tone among the far end's frequencies down to %1 of %2: %3")
                                    .arg(leastAmong)
                                    .arg(NearAmplitude)
                                    .arg(among)));
}

namespace {
// The far end's sound with a tone in it (of a quarter of full scale), silent from each underrun on for `dryLength`,
// and its echo at the microphone: each sample played comes back `delay` later, and from each underrun on that much
// later again (`later`, samples).
std::vector<double> echoThroughUnderruns(std::vector<int16_t> &played, double tone, int rate, long delay, double gain,
                                         const std::vector<size_t> &dry, size_t dryLength, const QList<int> &later) {
    const size_t total = played.size();
    for (size_t i = 0; i < total; ++i)
        played[i] = static_cast<int16_t>(
                std::clamp(played[i] + 0.25 * 32767 * std::sin(2 * M_PI * tone * static_cast<double>(i) / rate),
                           -32767.0, 32767.0));
    for (const size_t at : dry)
        std::fill(played.begin() + static_cast<long>(at), played.begin() + static_cast<long>(at + dryLength),
                  int16_t{0});
    std::vector<double> echo(total, 0);
    long off = 0;
    size_t next = 0;
    for (size_t p = 0; p < total; ++p) {
        if (next < dry.size() && p == dry[next]) off += later[static_cast<qsizetype>(next++)];
        if (const auto at = static_cast<long>(p) + delay + off; at < static_cast<long>(total))
            echo[static_cast<size_t>(at)] = gain * played[p];
    }
    return echo;
}
} // namespace

void TalvioRtpTest::echoStaysOutAfterTheLoudspeakerRanDry_data() {
    // When the loudspeaker runs dry (this long after the first time) and how much later than before its echo comes
    // from then on against the reference (in samples at 16 kHz: 16 a millisecond; less than 0: earlier).
    QTest::addColumn<QList<int>>("afterMs");
    QTest::addColumn<QList<int>>("later");
    QTest::newRow("once, 6 ms later") << QList<int>{0} << QList<int>{96};
    QTest::newRow("once, 9 ms later") << QList<int>{0} << QList<int>{144};
    // Twice, 2.5 s apart, the delay found anew between the two: the second move is followed and found from where the
    // first left the frames, later after later, later after earlier and earlier after later.
    QTest::newRow("twice, 6 ms later and 6 ms later") << QList<int>{0, 2500} << QList<int>{96, 96};
    QTest::newRow("twice, 6 ms earlier and 9 ms later") << QList<int>{0, 2500} << QList<int>{-96, 144};
    QTest::newRow("twice, 6 ms later and 9 ms earlier") << QList<int>{0, 2500} << QList<int>{96, -144};
    // Moves of more than half a frame (10 ms), once, and twice 3 s apart.
    QTest::newRow("once, 12 ms later") << QList<int>{0} << QList<int>{192};
    QTest::newRow("once, 12 ms earlier") << QList<int>{0} << QList<int>{-192};
    QTest::newRow("twice, 12 ms later and 12 ms later") << QList<int>{0, 3000} << QList<int>{192, 192};
}

void TalvioRtpTest::echoStaysOutAfterTheLoudspeakerRanDry() {
    // The far end says a voice with a tone in it (1300 Hz), which comes back 45 ms later and 15 dB down, with the
    // user's steady tone among its frequencies (1000 Hz, -20 dBFS). Once the echo is learnt (10 s), the loudspeaker
    // runs dry for 100 ms, once or twice, and what it plays from then on comes back some milliseconds later than the
    // reference has it (the device told only so closely when it stood): the canceller is told, follows the echo's move
    // frame by frame, and the detector then finds the echo's delay anew. From the first underrun on, the far tone
    // stays under -40 dBFS in every block of 100 ms, and the user's tone goes out within 4 dB in every block
    // from a second after each underrun ended to the next. (With the filter's reference moved again by what it had
    // followed of the move, the far tone came back at -30 dBFS for 200 to 300 ms once the delay was found anew; with
    // the way learnt against frames set where the echo no longer came, at -34 dBFS in 3 blocks after the second of two
    // moves of 12 ms, beyond what the following reaches.)
    QFETCH(QList<int>, afterMs);
    QFETCH(QList<int>, later);
    constexpr int Rate = 16000, Frame = Rate / 50, Delay = Rate * 45 / 1000, Dry = Rate / 10;
    constexpr double EchoGain = 0.178, FarTone = 1300, NearTone = 1000, NearAmplitude = 0.1;
    const size_t total = static_cast<size_t>(Rate) * 18, first = static_cast<size_t>(Rate) * 10,
                 block = static_cast<size_t>(Rate) / 10;
    std::vector<size_t> dry;
    for (const int ms : afterMs)
        dry.push_back(first + static_cast<size_t>(Rate * ms / 1000));
    std::vector<int16_t> played = talvio_test::voiceLike(total, 5, Rate);
    const std::vector<double> echo = echoThroughUnderruns(played, FarTone, Rate, Delay, EchoGain, dry, Dry, later);
    std::vector<int16_t> out(total);
    for (size_t i = 0; i < total; ++i)
        out[i] = static_cast<int16_t>(std::lround(
                echo[i] + NearAmplitude * 32767 * std::sin(2 * M_PI * NearTone * static_cast<double>(i) / Rate)));
    // The echo's delay (ms) once the first underruns moved it.
    const auto delayFound = [&](size_t underruns) {
        long off = 0;
        for (size_t i = 0; i < underruns; ++i)
            off += later[static_cast<qsizetype>(i)];
        return static_cast<int>(std::lround(1000.0 * static_cast<double>(Delay + off) / Rate));
    };
    EchoCanceller canceller(Rate, Frame);
    size_t next = 0;
    for (size_t at = 0; at + Frame <= total; at += Frame) {
        if (next < dry.size() && dry[next] < at + Frame) {
            // Each move is followed and found from where the echo was found last.
            QVERIFY2(std::abs(canceller.echoDelayMs() - delayFound(next)) <= 1,
                     qPrintable(QStringLiteral("the echo found %1 ms late before underrun %2, not %3 ms")
                                        .arg(canceller.echoDelayMs())
                                        .arg(next + 1)
                                        .arg(delayFound(next))));
            canceller.loudspeakerRanDry(static_cast<int>(dry[next++]) - static_cast<int>(at));
        }
        canceller.process(out.data() + at, played.data() + at);
        if (at + Frame == first) QVERIFY2(canceller.echoFound(), "no echo found");
    }
    QVERIFY2(canceller.echoFound() && std::abs(canceller.echoDelayMs() - delayFound(dry.size())) <= 1,
             qPrintable(QStringLiteral("the echo found %1 ms late at the end, not %2 ms")
                                .arg(canceller.echoFound() ? canceller.echoDelayMs() : -1)
                                .arg(delayFound(dry.size()))));
    const auto amplitude = [&](size_t at, double f) {
        return 2 * std::sqrt(std::max(0.0, talvio_test::powerAt(out.data() + at, block, Rate, f))) /
               static_cast<double>(block);
    };
    // What goes out while an echo is taken out is two frames late.
    const size_t late = 2 * Frame;
    // The user's tone is judged from a second after each underrun ended to the next one.
    const auto settled = [&](size_t from) {
        for (const size_t d : dry)
            if (from + block > d && from < d + Dry + static_cast<size_t>(Rate)) return false;
        return true;
    };
    int over = 0;
    double loudest = 0, least = 1;
    QString marks;
    for (size_t at = first; at + late + block <= total; at += block) {
        const double far = amplitude(at + late, FarTone);
        loudest = std::max(loudest, far);
        over += far > 0.01 ? 1 : 0;
        marks += far > 0.01 ? QLatin1Char('x') : QLatin1Char('.');
        if (settled(at + late)) least = std::min(least, amplitude(at + late, NearTone));
    }
    qInfo("the far tone back over -40 dBFS in %d blocks, at %.1f dBFS at most; the user's tone at least %.1f dB: %s",
          over, 20 * std::log10(std::max(loudest, 1e-6)), 20 * std::log10(least / NearAmplitude), qPrintable(marks));
    QVERIFY2(over == 0,
             qPrintable(QStringLiteral("the far tone back over -40 dBFS in %1 blocks: %2").arg(over).arg(marks)));
    QVERIFY2(least > NearAmplitude * 0.63,
             qPrintable(QStringLiteral("the user's tone down to %1 of %2").arg(least).arg(NearAmplitude)));
}

void TalvioRtpTest::echoStaysOutAfterTheLoudspeakerRanDryWhileTheUserSpeaks_data() {
    // The far end's voice said at this rate (8 kHz: a narrowband call's, nothing of it over 4 kHz), the user's voice
    // this strong against the echo, and how much later the echo comes from each of the two underruns on (samples at
    // 16 kHz; less than 0: earlier).
    QTest::addColumn<int>("farRate");
    QTest::addColumn<double>("nearGain");
    QTest::addColumn<QList<int>>("later");
    QTest::newRow("wideband, 3 dB under the echo, 6 ms earlier and 9 ms later") << 16000 << 0.7 << QList<int>{-96, 144};
    QTest::newRow("narrowband, 3 dB under the echo, 6 ms later and 6 ms later") << 8000 << 0.7 << QList<int>{96, 96};
    QTest::newRow("narrowband, 3 dB under the echo, 6 ms later and 9 ms earlier")
            << 8000 << 0.7 << QList<int>{96, -144};
    QTest::newRow("narrowband, 6 dB under the echo, 6 ms earlier and 9 ms later")
            << 8000 << 0.5 << QList<int>{-96, 144};
    QTest::newRow("narrowband, 9 dB under the echo, 6 ms later and 9 ms earlier")
            << 8000 << 0.35 << QList<int>{96, -144};
}

void TalvioRtpTest::echoStaysOutAfterTheLoudspeakerRanDryWhileTheUserSpeaks() {
    // As above, the far end says a voice with a tone in it (1300 Hz), which comes back 45 ms later and 15 dB down, and
    // the loudspeaker runs dry for 100 ms twice, 2.5 s apart, once the echo is learnt (10 s); its echo comes some
    // milliseconds later or earlier from each underrun on. Here the user speaks all along and without a pause, among
    // the far voice's frequencies and a little under the echo (tones every 35 Hz from 200 to 3400 Hz, of random
    // phases, none within 60 Hz of the far tone): what the filter leaves is mostly the user's voice, even where it
    // takes the echo out. From the first underrun on, the far tone stays under -40 dBFS in every block of 100 ms, and
    // the user's voice goes out within 6 dB of what was said (what of each block goes with it) from a second after
    // each underrun ended on. (Where the remains stage ended its hold after an underrun by what the filter left going
    // little with what was played, the user's voice went out as it does here, but the far tone came back over
    // -40 dBFS in 1 to 5 blocks some 2 s after an underrun, once the echo's delay was found anew: the filter, judged
    // by what it left of all that was captured, had not learnt it, and its reference was moved again.)
    QFETCH(int, farRate);
    QFETCH(double, nearGain);
    QFETCH(QList<int>, later);
    constexpr int Rate = 16000, Frame = Rate / 50, Delay = Rate * 45 / 1000, Dry = Rate / 10;
    constexpr double EchoGain = 0.178, FarTone = 1300;
    const size_t total = static_cast<size_t>(Rate) * 16, first = static_cast<size_t>(Rate) * 10,
                 block = static_cast<size_t>(Rate) / 10;
    const std::vector<size_t> dry{first, first + static_cast<size_t>(Rate) * 5 / 2};
    std::vector<int16_t> played = talvio_test::voiceLike(total * static_cast<size_t>(farRate) / Rate, 5, farRate);
    if (farRate != Rate) played = resampled(played, farRate, Rate);
    played.resize(total);
    const std::vector<double> echo = echoThroughUnderruns(played, FarTone, Rate, Delay, EchoGain, dry, Dry, later);
    std::vector<double> said(total, 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> phase(0, 2 * M_PI);
    for (double f = 200; f <= 3400; f += 35) {
        if (std::abs(f - FarTone) < 60) continue;
        const double at = phase(random);
        for (size_t i = 0; i < total; ++i)
            said[i] += std::sin(2 * M_PI * f * static_cast<double>(i) / Rate + at);
    }
    double echoPower = 0, saidPower = 0;
    for (size_t i = 0; i < first; ++i) {
        echoPower += echo[i] * echo[i];
        saidPower += said[i] * said[i];
    }
    for (double &v : said)
        v *= nearGain * std::sqrt(echoPower / saidPower);
    std::vector<int16_t> out(total);
    for (size_t i = 0; i < total; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(echo[i] + said[i], -32768.0, 32767.0)));
    EchoCanceller canceller(Rate, Frame);
    size_t next = 0;
    for (size_t at = 0; at + Frame <= total; at += Frame) {
        if (next < dry.size() && dry[next] < at + Frame)
            canceller.loudspeakerRanDry(static_cast<int>(dry[next++]) - static_cast<int>(at));
        canceller.process(out.data() + at, played.data() + at);
        if (at + Frame == first) QVERIFY2(canceller.echoFound(), "no echo found");
    }
    const size_t late = 2 * Frame; // what goes out while an echo is taken out is two frames late
    const auto settled = [&](size_t from) {
        for (const size_t d : dry)
            if (from + block > d && from < d + Dry + static_cast<size_t>(Rate)) return false;
        return true;
    };
    int over = 0, down = 0;
    double loudest = 0, least = 10;
    QString marks, nearMarks;
    for (size_t at = first; at + late + block <= total; at += block) {
        const double far =
                2 * std::sqrt(std::max(0.0, talvio_test::powerAt(out.data() + at + late, block, Rate, FarTone))) /
                static_cast<double>(block);
        loudest = std::max(loudest, far);
        over += far > 0.01 ? 1 : 0;
        marks += far > 0.01 ? QLatin1Char('x') : QLatin1Char('.');
        if (!settled(at + late)) {
            nearMarks += QLatin1Char(' ');
            continue;
        }
        double with = 0, own = 0;
        for (size_t i = at; i < at + block; ++i) {
            with += static_cast<double>(out[i + late]) * said[i];
            own += said[i] * said[i];
        }
        const double level = with / own;
        least = std::min(least, level);
        down += level < 0.5 ? 1 : 0;
        nearMarks += level < 0.5 ? QLatin1Char('v') : QLatin1Char('.');
    }
    qInfo("the far tone over -40 dBFS in %d blocks, at %.1f dBFS at most: %s; the user's voice at least %.1f dB: %s",
          over, 20 * std::log10(std::max(loudest, 1e-6)), qPrintable(marks), 20 * std::log10(std::max(least, 1e-3)),
          qPrintable(nearMarks));
    QVERIFY2(over == 0,
             qPrintable(QStringLiteral("the far tone back over -40 dBFS in %1 blocks: %2").arg(over).arg(marks)));
    QVERIFY2(down == 0, qPrintable(QStringLiteral("the user's voice 6 dB down in %1 blocks: %2 (at least %3 dB)")
                                           .arg(down)
                                           .arg(nearMarks)
                                           .arg(20 * std::log10(std::max(least, 1e-3)))));
}

void TalvioRtpTest::echoTakenOutWhateverTheMicrophonesBlocks_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("blockMs"); // the microphone gives its sound in blocks this long, each once it is whole
    QTest::addColumn<int>("startMs"); // its first sample captured this long after the loudspeaker's first is handed
    // The loudspeaker's first frame handed this long before its turn (a device that takes little at first, whose
    // steady blocks then come later against their count than its first did): the frames, set against it as the times
    // told then, go on 28 ms ahead of what the times tell once that first block is past. (Less than 0: after it.)
    QTest::addColumn<int>("earlyMs");
    // From handed to the loudspeaker to heard by the microphone.
    QTest::addColumn<int>("pathMs");
    QTest::newRow("blocks of 20 ms") << 16000 << 20 << 7 << 0 << 90;
    QTest::newRow("blocks of 20 ms, from 0.3 s on") << 16000 << 20 << 307 << 0 << 90;
    QTest::newRow("blocks of 0.6 s, narrowband") << 8000 << 600 << 13 << 0 << 90;
    QTest::newRow("blocks of 1 s") << 16000 << 1000 << 7 << 0 << 90;
    QTest::newRow("blocks of 2 s") << 16000 << 2000 << 7 << 0 << 90;
    QTest::newRow("blocks of 2 s, from 0.7 s on, wideband") << 48000 << 2000 << 707 << 0 << 90;
    QTest::newRow("blocks of 2.8 s") << 16000 << 2800 << 7 << 0 << 90;
    QTest::newRow("blocks of 20 ms, the loudspeaker's first early") << 16000 << 20 << 7 << 28 << 90;
    // A loudspeaker of little latency whose frames went 28 ms late until the microphone gave its first block: the
    // times that rested on them alone set the frames against what was played as late as the echo or later. Once its
    // blocks keep their time, the echo is found as late as they tell.
    QTest::newRow("blocks of 20 ms, the loudspeaker's first late, a short path") << 8000 << 20 << 107 << -28 << 30;
    QTest::newRow("blocks of 20 ms, the loudspeaker's first late, wideband") << 16000 << 20 << 107 << -28 << 30;
}

void TalvioRtpTest::echoTakenOutWhateverTheMicrophonesBlocks() {
    // A stream's turns every 20 ms (each a little late, up to 2 ms): at each, what the microphone has given whole
    // since the turn before, then the far end's next frame handed to the loudspeaker (and what waited for it cleaned
    // then, as the stream does); a third of what it is handed comes back into the microphone 90 ms later (played 30
    // ms after it was handed, heard 60 ms after that), or 30 ms. The user is silent. Whatever the blocks, whenever
    // the microphone starts and however early or late the loudspeaker's first blocks were, the echo is found at one
    // delay and taken out, as with a steady microphone (a frame set against what was not handed yet had silence in
    // its place).
    QFETCH(int, rate);
    QFETCH(int, blockMs);
    QFETCH(int, startMs);
    QFETCH(int, earlyMs);
    QFETCH(int, pathMs);
    using Clock = StreamEchoCanceller::Clock;
    constexpr int Seconds = 20;
    const int frame = rate / 50;
    const std::vector<int16_t> far = talvio_test::voiceLike(static_cast<size_t>(rate * (Seconds + 2)), 3, rate);
    const std::vector<int16_t> &playing = far;
    // What the microphone captures, from its start: the echo of what the loudspeaker played 60 ms before (what was
    // handed to it 90 ms before).
    const size_t block = static_cast<size_t>(rate) * static_cast<size_t>(blockMs) / 1000;
    std::vector<int16_t> echo(static_cast<size_t>(rate * Seconds), 0);
    for (size_t i = 0; i < echo.size(); ++i) {
        const long handed = static_cast<long>(i) + static_cast<long>(rate) * (startMs - pathMs) / 1000;
        if (handed >= 0) echo[i] = static_cast<int16_t>(playing[static_cast<size_t>(handed)] / 3);
    }
    StreamEchoCanceller canceller(rate, frame, 200, 3000);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> lateUs(0, 2000);
    const auto start = Clock::now();
    std::vector<int16_t> out;
    size_t given = 0;
    int firstFound = -1;
    coretest::StderrWatch console;
    for (int turn = 0; turn < Seconds * 50; ++turn) {
        const auto at = start + std::chrono::milliseconds(20 * turn) + std::chrono::microseconds(lateUs(random));
        const long capturedMs = 20 * turn - startMs; // how much the microphone has captured by the turn
        const size_t whole =
                capturedMs <= 0 ? 0
                                : std::min(echo.size(), static_cast<size_t>(capturedMs) * rate / 1000 / block * block);
        if (whole > given) {
            canceller.captured(echo.data() + given, whole - given, at);
            given = whole;
        }
        canceller.clean(out, StreamEchoCanceller::FramesAtOnce);
        // (Late, the frames until the microphone gave its first block.)
        const int offMs = turn == 0 || (earlyMs < 0 && given == 0) ? earlyMs : 0;
        canceller.played(far.data() + static_cast<size_t>(turn * frame), static_cast<size_t>(frame),
                         at - std::chrono::milliseconds(offMs));
        if (canceller.waitsForPlayed()) canceller.clean(out, StreamEchoCanceller::FramesAtOnce);
        if (canceller.echoFound() && firstFound < 0) firstFound = turn * 20;
    }
    QVERIFY2(canceller.echoFound(), "no echo found");
    // From handed to heard, less the 20 ms before its capture that a frame is set against, and the lateness of the
    // microphone's most punctual blocks (up to 20 ms after their end, at a turn); and as much later as the frames
    // were set ahead by the loudspeaker's first block (early, it stays the most punctual for seconds).
    const int ahead = std::max(earlyMs, 0);
    QVERIFY2(canceller.echoDelayMs() >= pathMs - 25 + ahead && canceller.echoDelayMs() <= pathMs + 5 + ahead,
             qPrintable(QStringLiteral("an echo %1 ms late").arg(canceller.echoDelayMs())));
    QVERIFY2(firstFound >= 0 && firstFound < 5000 + blockMs + startMs, qPrintable(QString::number(firstFound)));
    // The last 5 s that came out.
    QVERIFY(out.size() >= static_cast<size_t>(rate * 5));
    const size_t from = out.size() - static_cast<size_t>(rate * 5), count = static_cast<size_t>(rate * 5);
    const double before = talvio_test::levelOf(echo.data() + from, count);
    const double after = talvio_test::levelOf(out.data() + from, count);
    qInfo("an echo %d ms late found %d ms in, %.1f dB of it taken out", canceller.echoDelayMs(), firstFound,
          before - after);
    QVERIFY2(before - after > 20, qPrintable(QStringLiteral("echo %1 dB, left %2 dB").arg(before).arg(after)));
    QCOMPARE(console.count(coretest::EchoFilterReset), 0);
}

namespace {
// A loudspeaker at 48 kHz whose clock goes its own pace: it plays `ppm` slower than the stream's clock (faster when
// negative), from a buffer of 60 ms that it starts with full of silence, and plays on through an underrun (what comes
// too late for its time is not played), as a call's loudspeaker of the sound server does. What it played, sample for
// sample, with when it played the first.
class LoudspeakerOfItsOwnClock : public SoundStream {
public:
    using Clock = StreamEchoCanceller::Clock;
    static constexpr int Rate = 48000;
    LoudspeakerOfItsOwnClock(double ppm, Clock::time_point start) : mRatio(1 - ppm * 1e-6), mStart(start) {
        mRate = Rate;
        mChannels = 1;
        mBuffer.assign(static_cast<size_t>(Rate * 60 / 1000), 0);
    }
    long read(int16_t *, long) override { return -1; }
    long write(const int16_t *samples, long frames) override {
        // What it played by now.
        const auto due = static_cast<size_t>(std::chrono::duration<double>(now - mStart).count() * Rate * mRatio);
        while (played.size() < due) {
            if (mBuffer.empty()) {
                played.push_back(0);
                ++mLate;
            } else {
                played.push_back(mBuffer.front());
                mBuffer.pop_front();
            }
        }
        long taken = 0;
        for (; taken < frames && mBuffer.size() < static_cast<size_t>(Rate * 60 / 1000); ++taken) {
            if (mLate > 0)
                --mLate;
            else
                mBuffer.push_back(samples[taken]);
        }
        return taken;
    }
    // When its sample (fractional) played, as a time since its start.
    double playedAt(double sample) const { return sample / (Rate * mRatio); }
    Clock::time_point now;
    std::vector<int16_t> played;

private:
    double mRatio;
    Clock::time_point mStart;
    std::deque<int16_t> mBuffer;
    size_t mLate = 0;
};
} // namespace

void TalvioRtpTest::echoTakenOutOfALoudspeakerOfItsOwnClock_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("ppm");        // how much slower the loudspeaker's clock is than the stream's
    QTest::addColumn<double>("leastTaken"); // dB of the echo taken out in each of the last 10 s
    // Of a clock of its own, the loudspeaker's echo moves against what it was handed by the clocks' difference (a
    // sample at 16 kHz in 1.25 s at 50 ppm), which the filter follows less closely than a way that stays.
    QTest::newRow("a loudspeaker 50 ppm slower, narrowband") << 8000 << 50.0 << 15.0;
    QTest::newRow("a loudspeaker 50 ppm slower") << 16000 << 50.0 << 15.0;
    QTest::newRow("a loudspeaker 50 ppm faster") << 16000 << -50.0 << 15.0;
    QTest::newRow("a loudspeaker of the stream's clock") << 16000 << 0.0 << 25.0;
}

void TalvioRtpTest::echoTakenOutOfALoudspeakerOfItsOwnClock() {
    // A stream's turns every 20 ms (each a little late, up to 2 ms): what the microphone gave since the turn before
    // (20 ms, on the stream's clock), then the far end's next frame through the stream's play queue to a loudspeaker
    // at 48 kHz whose clock goes its own pace. A slower one leaves more waiting than it needs, which the queue cuts
    // every second or so, a few samples at 48 kHz, with a crossfade; a faster one runs dry now and then. A third of
    // what it plays comes back into the microphone 60 ms later. The user is silent. The echo is taken out as with a
    // loudspeaker of the stream's clock: what the canceller is set against is what the loudspeaker played, past the
    // cuts, and not what was handed to the queue, whose cuts moved the echo (a fraction of a sample each at the
    // canceller's rate when told there) until the filter learnt its way again.
    QFETCH(int, rate);
    QFETCH(double, ppm);
    QFETCH(double, leastTaken);
    using Clock = StreamEchoCanceller::Clock;
    constexpr int Seconds = 30, PathMs = 60;
    const int frame = rate / 50;
    const std::vector<int16_t> far = talvio_test::voiceLike(static_cast<size_t>(rate * (Seconds + 1)), 3, rate);
    const auto start = Clock::now();
    LoudspeakerOfItsOwnClock speaker(ppm, start);
    PlayQueue queue;
    queue.setRate(LoudspeakerOfItsOwnClock::Rate);
    Resampler toSpeaker;
    toSpeaker.setRates(rate, LoudspeakerOfItsOwnClock::Rate);
    StreamEchoCanceller canceller(rate, frame, 200, 3000);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> lateUs(0, 2000);
    // What the microphone heard: the echo of what the loudspeaker played 60 ms before its sample (between two of the
    // loudspeaker's samples, linearly).
    std::vector<int16_t> echo, out;
    const auto heard = [&](size_t sample) {
        const double t = static_cast<double>(sample) / rate - PathMs / 1000.0;
        const double at = t * LoudspeakerOfItsOwnClock::Rate * (1 - ppm * 1e-6);
        if (at < 0) return 0.0;
        const auto k = static_cast<size_t>(at);
        if (k + 1 >= speaker.played.size()) return 0.0;
        const double w = at - static_cast<double>(k);
        return ((1 - w) * speaker.played[k] + w * speaker.played[k + 1]) / 3;
    };
    int cuts = 0;
    for (int turn = 0; turn < Seconds * 50; ++turn) {
        const auto at = start + std::chrono::milliseconds(20 * turn) + std::chrono::microseconds(lateUs(random));
        if (turn > 0) {
            const size_t from = echo.size();
            for (int i = 0; i < frame; ++i)
                echo.push_back(static_cast<int16_t>(std::lround(heard(from + static_cast<size_t>(i)))));
            canceller.captured(echo.data() + from, static_cast<size_t>(frame), at);
        }
        canceller.clean(out, StreamEchoCanceller::FramesAtOnce);
        const size_t waiting = queue.size();
        toSpeaker.process(far.data() + static_cast<size_t>(turn * frame), static_cast<size_t>(frame), queue.samples());
        const size_t handed = queue.size() - waiting;
        speaker.now = at;
        QVERIFY(queue.play(speaker) >= 0);
        if (queue.taken().size() + queue.size() < waiting + handed) ++cuts;
        canceller.played(queue, at);
    }
    QVERIFY2(canceller.echoFound(), "no echo found");
    // The last 10 s that came out, by the second.
    QVERIFY(out.size() >= static_cast<size_t>(rate * 10));
    double least = 1000;
    for (int second = 0; second < 10; ++second) {
        const size_t from = out.size() - static_cast<size_t>(rate * (10 - second)), count = static_cast<size_t>(rate);
        least = std::min(least, talvio_test::levelOf(echo.data() + from, count) -
                                        talvio_test::levelOf(out.data() + from, count));
    }
    qInfo("an echo %d ms late; %d cuts of the play queue; at least %.1f dB of it taken out in each of the last 10 s",
          canceller.echoDelayMs(), cuts, least);
    if (ppm > 0) QVERIFY2(cuts >= 10, qPrintable(QStringLiteral("%1 cuts").arg(cuts)));
    QVERIFY2(least > leastTaken, qPrintable(QStringLiteral("%1 dB taken out in a second of the last 10").arg(least)));
}

void TalvioRtpTest::opusKeepsAMultiToneSignal_data() {
    QTest::addColumn<double>("lossPercent"); // packets lost on the way, and the share the peer reports
    QTest::addColumn<double>("leastClose");
    QTest::newRow("no loss") << 0.0 << 97.0;
    QTest::newRow("15 % lost") << 15.0 << 85.0;
}

void TalvioRtpTest::opusKeepsAMultiToneSignal() {
    // Encoded, lost at random, decoded or concealed (from the next packet's copy where there is one), as a stream
    // does; judged frame by frame as the call-quality benchmark judges it.
    QFETCH(double, lossPercent);
    QFETCH(double, leastClose);
    constexpr int Frames = 250;
    const auto signal = multitone::make(Frames);
    auto codec = createAudioCodec("opus", 48000);
    QVERIFY(codec);
    codec->setPathLoss(static_cast<float>(lossPercent));
    std::mt19937 random(11);
    std::uniform_real_distribution<double> chance(0, 100);
    std::vector<std::vector<uint8_t>> payloads(Frames);
    std::vector<bool> lost(Frames);
    for (int f = 0; f < Frames; ++f) {
        uint8_t payload[1500];
        const size_t size = codec->encode(signal.samples.data() + f * multitone::FrameSamples, payload, sizeof payload);
        QVERIFY(size > 0);
        payloads[f].assign(payload, payload + size);
        lost[f] = f > 0 && chance(random) < lossPercent;
    }
    std::vector<int16_t> out;
    for (int f = 0; f < Frames; ++f) {
        int16_t decoded[5760];
        const bool haveNext = f + 1 < Frames && !lost[f + 1];
        const int n = lost[f] ? codec->conceal(haveNext ? payloads[f + 1].data() : nullptr,
                                               haveNext ? payloads[f + 1].size() : 0, decoded, 5760)
                              : codec->decode(payloads[f].data(), payloads[f].size(), decoded, 5760);
        QVERIFY(n > 0);
        out.insert(out.end(), decoded, decoded + n);
    }
    const long delay = delayOf(signal, out);
    const auto figures =
            multitone::judge(signal, out, 1, Frames - 1, [&](int f) { return f * multitone::FrameSamples + delay; });
    QVERIFY2(figures.closePercent >= leastClose, qPrintable(describe(figures)));
}

void TalvioRtpTest::opusLosesTheFirstPacketOfItsSpeechLayer_data() {
    // The packets lost before the first of the speech layer's: the last of CELT's silence, concealed without a copy
    // (the packet after it is lost too), leaves the decoder as it was.
    QTest::addColumn<int>("lostBefore");
    QTest::newRow("that packet") << 0;
    QTest::newRow("and the one before") << 1;
}

void TalvioRtpTest::opusLosesTheFirstPacketOfItsSpeechLayer() {
    // A second of silence, then tones that begin 10 ms into one of the codec's frames, sent while the peer reports
    // losses: the encoder goes over from CELT to its speech layer (with the copies of lost frames) where the tones
    // begin, and the first packet of it is lost. Judged over the tones: no frame comes out louder than it went in
    // (the decoder once rang on at full scale for most of a second there), and the tones stay close.
    QFETCH(int, lostBefore);
    constexpr int Frames = 250;
    const auto tones = multitone::make(Frames);
    const size_t lead = multitone::Rate + multitone::FrameSamples / 2;
    std::vector<int16_t> in(lead, 0);
    in.insert(in.end(), tones.samples.begin(), tones.samples.end());
    in.resize(in.size() + multitone::FrameSamples * 5, 0);
    auto codec = createAudioCodec("opus", 48000);
    QVERIFY(codec);
    codec->setPathLoss(15);
    const int packets = static_cast<int>(in.size() / multitone::FrameSamples);
    std::vector<std::vector<uint8_t>> payloads(static_cast<size_t>(packets));
    int firstSpeech = -1;
    for (int f = 0; f < packets; ++f) {
        uint8_t payload[1500];
        const size_t size = codec->encode(in.data() + f * multitone::FrameSamples, payload, sizeof payload);
        QVERIFY(size > 0);
        payloads[static_cast<size_t>(f)].assign(payload, payload + size);
        if (firstSpeech < 0 && f > 0 && (payload[0] >> 3) < 16 && (payloads[static_cast<size_t>(f) - 1][0] >> 3) >= 16)
            firstSpeech = f; // a SILK or hybrid configuration after a CELT one (RFC 6716, 3.1)
    }
    QVERIFY2(firstSpeech > lostBefore && firstSpeech + 1 < packets, "the encoder never went over to its speech layer");
    auto lost = [&](int f) { return f >= firstSpeech - lostBefore && f <= firstSpeech; };
    std::vector<int16_t> out;
    for (int f = 0; f < packets; ++f) {
        int16_t decoded[5760];
        const auto &payload = payloads[static_cast<size_t>(f)];
        const std::vector<uint8_t> *next = lost(f) && !lost(f + 1) ? &payloads[static_cast<size_t>(f) + 1] : nullptr;
        const int n = !lost(f) ? codec->decode(payload.data(), payload.size(), decoded, 5760)
                      : next   ? codec->conceal(next->data(), next->size(), decoded, 5760)
                               : codec->conceal(nullptr, 0, decoded, 5760);
        QVERIFY(n > 0);
        out.insert(out.end(), decoded, decoded + n);
    }
    const std::vector<int16_t> heard(out.begin() + static_cast<long>(lead), out.end());
    const long delay = delayOf(tones, heard, multitone::Rate * 2, multitone::Rate * 3);
    auto level = [](const int16_t *samples) {
        double sum = 0;
        for (int i = 0; i < multitone::FrameSamples; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / multitone::FrameSamples);
    };
    QStringList louder;
    for (int f = 0; f + 1 < Frames; ++f) {
        const double sent = level(tones.samples.data() + f * multitone::FrameSamples);
        const double got = level(heard.data() + f * multitone::FrameSamples + delay);
        if (got > 2 * sent) louder << QStringLiteral("%1 (%2 dB)").arg(f).arg(20 * std::log10(got / sent), 0, 'f', 1);
    }
    QVERIFY2(louder.isEmpty(),
             qPrintable(QStringLiteral("frames 6 dB or more louder than sent: ") + louder.join(", ")));
    const auto figures =
            multitone::judge(tones, heard, 1, Frames - 1, [&](int f) { return f * multitone::FrameSamples + delay; });
    QVERIFY2(figures.closePercent >= 97, qPrintable(describe(figures)));
}

void TalvioRtpTest::lostPacketContinuesTheSound_data() {
    // The codecs without a concealment of their own.
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("clockRate");
    QTest::newRow("PCMU") << "PCMU" << 8000;
    QTest::newRow("PCMA") << "PCMA" << 8000;
    QTest::newRow("G722") << "G722" << 8000;
}

void TalvioRtpTest::lostPacketContinuesTheSound() {
    // A steady sound (two tones) of which one packet is lost, then three in a row: the frame that stands in for a
    // lost one goes on with the same sound, in phase, at its level (not the last frame again, fainter, with a step
    // where it starts), the sound that comes back joins it without a step, and a longer loss fades to silence.
    QFETCH(QString, codec);
    QFETCH(int, clockRate);
    auto sender = createAudioCodec(codec.toStdString(), clockRate);
    auto receiver = createAudioCodec(codec.toStdString(), clockRate);
    auto truth = createAudioCodec(codec.toStdString(), clockRate); // what the lost packets held
    QVERIFY(sender && receiver && truth);
    const int rate = sender->sampleRate(), frame = sender->frameSamples();
    constexpr int Frames = 40, Single = 15, Run = 30; // lost: Single, and Run to Run + 2
    std::vector<int16_t> sent(static_cast<size_t>(Frames * frame));
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<int16_t>(std::lround(6000 * std::sin(2 * M_PI * 440 * i / rate) +
                                                   4000 * std::sin(2 * M_PI * 1250 * i / rate + 1)));
    std::vector<int16_t> heard, expected;
    for (int f = 0; f < Frames; ++f) {
        uint8_t payload[1500];
        const size_t size = sender->encode(sent.data() + f * frame, payload, sizeof payload);
        QVERIFY(size > 0);
        int16_t out[960], clean[960];
        QCOMPARE(truth->decode(payload, size, clean, 960), frame);
        const bool lost = f == Single || (f >= Run && f < Run + 3);
        QCOMPARE(lost ? receiver->conceal(nullptr, 0, out, 960) : receiver->decode(payload, size, out, 960), frame);
        heard.insert(heard.end(), out, out + frame);
        expected.insert(expected.end(), clean, clean + frame);
    }
    auto at = [&](std::vector<int16_t> &v, int f, int offset = 0) { return v.data() + f * frame + offset; };
    const size_t half = static_cast<size_t>(frame / 2);
    // Its first 10 ms as sent, but for what the prediction misses (at least 20 dB below); its level within 1.5 dB.
    std::vector<int16_t> error(half);
    for (size_t i = 0; i < half; ++i)
        error[i] = static_cast<int16_t>(at(heard, Single)[i] - at(expected, Single)[i]);
    const double level = talvio_test::levelOf(at(expected, Single), half);
    QVERIFY2(level - talvio_test::levelOf(error.data(), half) >= 20,
             qPrintable(QStringLiteral("the sound %1 dB, the difference %2 dB")
                                .arg(level)
                                .arg(talvio_test::levelOf(error.data(), half))));
    QVERIFY2(std::abs(talvio_test::levelOf(at(heard, Single), static_cast<size_t>(frame)) -
                      talvio_test::levelOf(at(expected, Single), static_cast<size_t>(frame))) <= 1.5,
             qPrintable(QString::number(talvio_test::levelOf(at(heard, Single), static_cast<size_t>(frame)))));
    // No step, from a frame before the loss to the frame after it, larger than the sound's own steps.
    auto largestStep = [&](const std::vector<int16_t> &v, int from, int to) {
        int most = 0;
        for (int i = from * frame + 1; i < to * frame; ++i)
            most = std::max(most, std::abs(v[static_cast<size_t>(i)] - v[static_cast<size_t>(i - 1)]));
        return most;
    };
    QVERIFY2(largestStep(heard, Single - 1, Single + 2) <= largestStep(expected, Single - 1, Single + 2) * 5 / 4,
             qPrintable(QStringLiteral("%1 against %2")
                                .arg(largestStep(heard, Single - 1, Single + 2))
                                .arg(largestStep(expected, Single - 1, Single + 2))));
    // Three in a row: silent from 50 ms on, and the sound that comes back rises from that silence.
    QVERIFY(std::abs(at(heard, Run + 3)[0]) < 1000);
    QVERIFY2(talvio_test::levelOf(at(heard, Run + 2, frame / 2), half) < -80,
             qPrintable(QString::number(talvio_test::levelOf(at(heard, Run + 2, frame / 2), half))));

    // A single loss with the packet after it there: the gap is filled from both sides, as sent but for what the
    // two predictions miss, and joins that packet without a step.
    {
        auto ahead = createAudioCodec(codec.toStdString(), clockRate);
        auto sentAgain = createAudioCodec(codec.toStdString(), clockRate);
        std::vector<std::vector<uint8_t>> payloads;
        for (int f = 0; f < Single + 2; ++f) {
            uint8_t payload[1500];
            payloads.emplace_back(payload,
                                  payload + sentAgain->encode(sent.data() + f * frame, payload, sizeof payload));
        }
        int16_t out[960];
        for (int f = 0; f < Single; ++f)
            QCOMPARE(ahead->decode(payloads[f].data(), payloads[f].size(), out, 960), frame);
        QCOMPARE(ahead->conceal(payloads[Single + 1].data(), payloads[Single + 1].size(), out, 960), frame);
        // Its last 5 ms, where the sound before, carried forward, has begun to fade.
        const int from = frame * 3 / 4, count = frame / 4;
        std::vector<int16_t> missed(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            missed[static_cast<size_t>(i)] = static_cast<int16_t>(out[from + i] - at(expected, Single)[from + i]);
        const double whole = talvio_test::levelOf(at(expected, Single, from), static_cast<size_t>(count));
        const double off = talvio_test::levelOf(missed.data(), static_cast<size_t>(count));
        // G.722's frames do not stand alone (its decoder goes on from the last): it carries the sound forward only.
        if (codec != QLatin1String("G722")) {
            QVERIFY2(whole - off >= 20,
                     qPrintable(QStringLiteral("the sound %1 dB, the difference %2 dB").arg(whole).arg(off)));
            std::vector<int16_t> joined(out, out + frame);
            QCOMPARE(ahead->decode(payloads[Single + 1].data(), payloads[Single + 1].size(), out, 960), frame);
            joined.insert(joined.end(), out, out + frame);
            std::vector<int16_t> clean(at(expected, Single), at(expected, Single + 2));
            QVERIFY2(largestStep(joined, 0, 2) <= largestStep(clean, 0, 2) * 5 / 4,
                     qPrintable(QStringLiteral("%1 against %2")
                                        .arg(largestStep(joined, 0, 2))
                                        .arg(largestStep(clean, 0, 2))));
            // The same, but a frame more is owed before that packet plays (the jitter buffer adds a frame of delay
            // when a packet overtaken by it comes late): that frame goes on from the crossing, at its level (its first
            // 10 ms), with no step either.
            auto stretched = createAudioCodec(codec.toStdString(), clockRate);
            for (int f = 0; f < Single; ++f)
                QCOMPARE(stretched->decode(payloads[f].data(), payloads[f].size(), out, 960), frame);
            std::vector<int16_t> played;
            QCOMPARE(stretched->conceal(payloads[Single + 1].data(), payloads[Single + 1].size(), out, 960), frame);
            played.insert(played.end(), out, out + frame);
            QCOMPARE(stretched->conceal(nullptr, 0, out, 960), frame);
            played.insert(played.end(), out, out + frame);
            QCOMPARE(stretched->decode(payloads[Single + 1].data(), payloads[Single + 1].size(), out, 960), frame);
            played.insert(played.end(), out, out + frame);
            const double stretchLevel = talvio_test::levelOf(played.data() + frame, half);
            QVERIFY2(std::abs(stretchLevel - talvio_test::levelOf(clean.data(), static_cast<size_t>(frame))) <= 1,
                     qPrintable(QString::number(stretchLevel)));
            QVERIFY2(largestStep(played, 0, 3) <= largestStep(clean, 0, 2) * 5 / 4,
                     qPrintable(QStringLiteral("%1 against %2")
                                        .arg(largestStep(played, 0, 3))
                                        .arg(largestStep(clean, 0, 2))));
        }
    }

    // A loss before 40 ms of sound came (a call's first packet, then three lost): silence to its end, then the
    // sound, rising from it.
    auto early = createAudioCodec(codec.toStdString(), clockRate);
    uint8_t payload[1500];
    int16_t out[960];
    const size_t size = sender->encode(sent.data(), payload, sizeof payload);
    QCOMPARE(early->decode(payload, size, out, 960), frame);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(early->conceal(nullptr, 0, out, 960), frame);
        QCOMPARE(talvio_test::levelOf(out, static_cast<size_t>(frame)), -120.0);
    }
    QCOMPARE(early->decode(payload, size, out, 960), frame);
    QVERIFY(std::abs(out[0]) < 1000);
}

namespace {
// The local user's devices of a conference, at the mix's rate, in one room: a loudspeaker that plays on a clock of its
// own from a buffer of 25 ms (what it has no room for waits in the play queue), and a microphone that gives each 20 ms
// frame once its time has come (the first at its first read, then one each 20 ms, as its turn may come up to half a
// frame early), carrying the user's voice and the echo of what the loudspeaker played 20 ms before, 15 dB down: each
// sample as the room sounded at its own time on the microphone's clock, which is never after the frame is given (a
// turn on time gets it 10 ms after its last sample) and never moves with the turn's lateness. The loudspeaker
// may hold still a moment: it plays all that follows that much later (with its buffer full meanwhile, it takes that
// much less, but for the room its buffer had), and its echo comes that much later.
class ConferenceRoom {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int Rate = ConferenceMixer::Rate, Frame = ConferenceMixer::FrameSamples;
    static constexpr double EchoGain = 0.178;
    explicit ConferenceRoom(std::function<double(long)> voice) : mVoice(std::move(voice)) {}
    std::unique_ptr<SoundStream> microphone() { return std::make_unique<Device>(*this, false); }
    std::unique_ptr<SoundStream> loudspeaker() { return std::make_unique<Device>(*this, true); }
    void holdStill(long samples) {
        std::lock_guard lock(mMutex);
        mHeld += samples;
    }

private:
    class Device : public SoundStream {
    public:
        Device(ConferenceRoom &room, bool loudspeaker) : mRoom(room), mLoudspeaker(loudspeaker) {
            mRate = Rate;
            mChannels = 1;
        }
        long read(int16_t *samples, long frames) override { return mLoudspeaker ? -1 : mRoom.capture(samples, frames); }
        long write(const int16_t *samples, long frames) override {
            return mLoudspeaker ? mRoom.play(samples, frames) : -1;
        }

    private:
        ConferenceRoom &mRoom;
        bool mLoudspeaker;
    };
    // What the loudspeaker played by the time given (it started at its first write).
    long playedBy(Clock::time_point at) const {
        const auto since = std::chrono::duration<double>(at - mPlayStart).count();
        return std::max(0L, static_cast<long>(std::floor(since * Rate)) - mHeld);
    }
    long play(const int16_t *samples, long frames) {
        std::lock_guard lock(mMutex);
        const auto now = Clock::now();
        if (mGiven.empty()) mPlayStart = now;
        const long room = Rate * 25 / 1000 - (static_cast<long>(mGiven.size()) - playedBy(now));
        const long taken = std::clamp(room, 0L, frames);
        mGiven.insert(mGiven.end(), samples, samples + taken);
        return taken;
    }
    long capture(int16_t *samples, long frames) {
        std::lock_guard lock(mMutex);
        const auto now = Clock::now();
        if (!mCaptureStarted) mCaptureStart = now - std::chrono::milliseconds(10);
        mCaptureStarted = true;
        const long due =
                (static_cast<long>(std::chrono::duration<double>(now - mCaptureStart).count() * 50) + 1) * Frame;
        long given = 0;
        for (; given < frames && mCaptured < due; ++given, ++mCaptured) {
            // The loudspeaker's sample that played 20 ms before this one was captured, at its own time on the
            // microphone's clock however late it is read; no frame is given before its last sample was captured.
            const auto capturedAt = mCaptureStart + std::chrono::microseconds(mCaptured * 1000000LL / Rate - 20000);
            const long heard = playedBy(capturedAt) - Rate / 50;
            const double echo =
                    heard >= 0 && heard < static_cast<long>(mGiven.size()) ? mGiven[static_cast<size_t>(heard)] : 0.0;
            samples[given] =
                    static_cast<int16_t>(std::clamp(std::lround(mVoice(mCaptured) + EchoGain * echo), -32767L, 32767L));
        }
        return given;
    }

    std::function<double(long)> mVoice;
    std::mutex mMutex;
    std::vector<int16_t> mGiven; // what the loudspeaker took, in order
    Clock::time_point mPlayStart, mCaptureStart;
    bool mCaptureStarted = false;
    long mHeld = 0, mCaptured = 0;
};
} // namespace

void TalvioRtpTest::conferenceHearsEveryFrameOfTheUser() {
    // A conference's mix with a peer that says a voice with a tone in it (1300 Hz) and the local user in the room
    // above, who says a tone (700 Hz) and two quieter ones 12.5 Hz apart, by whose phases the user's delay at the peer
    // is told. Once the echo canceller keeps the echo out, the loudspeaker holds still for 30 ms: from then on, each
    // frame the microphone gives is set against sound the loudspeaker is handed only at the turn's play (what it
    // played runs 25 ms behind what the times tell), and waits in the canceller for it. The peer must still hear the
    // user in every frame of 20 ms at its level (6 dB down at most), its delay within 5 ms of what it was before.
    // (Mixed before the frame came, the peer heard a frame of silence and all that followed 20 ms later.)
    constexpr int Rate = ConferenceMixer::Rate, Frame = ConferenceMixer::FrameSamples;
    constexpr double FarTone = 1300, NearTone = 700, NearAmplitude = 0.05;
    constexpr double DelayTones[2] = {500, 512.5}, DelayAmplitude = 0.025;
    auto mixer = ConferenceMixer::create();
    const std::string peerDevice = mixer->addMember();
    std::string error;
    auto peerEar = SoundStream::open(peerDevice, SoundStream::Direction::Capture, Rate, 1, true, error);
    auto peerMouth = SoundStream::open(peerDevice, SoundStream::Direction::Playback, Rate, 1, true, error);
    QVERIFY2(peerEar && peerMouth, error.c_str());
    std::vector<int16_t> voice = talvio_test::voiceLike(Rate * 60, 3, Rate);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<int16_t>(
                std::clamp(voice[i] + 0.25 * 32767 * std::sin(2 * M_PI * FarTone * static_cast<double>(i) / Rate),
                           -32767.0, 32767.0));
    // The peer says 20 ms at each of the mix's turns and keeps what it hears, frame for frame as the mix made it.
    std::atomic<bool> stop{false};
    std::mutex heardMutex;
    std::vector<int16_t> heard;
    std::thread peer([&] {
        std::vector<int16_t> block(Frame);
        for (size_t said = 0; !stop && said + Frame <= voice.size(); said += Frame) {
            peerMouth->write(voice.data() + said, Frame);
            const long n = peerEar->read(block.data(), Frame);
            if (n < 0) break;
            std::lock_guard lock(heardMutex);
            heard.insert(heard.end(), block.begin(), block.begin() + n);
        }
    });
    const auto endPeer = qScopeGuard([&] {
        stop = true;
        if (peer.joinable()) peer.join();
    });
    ConferenceRoom room([&](long n) {
        double v = NearAmplitude * std::sin(2 * M_PI * NearTone * static_cast<double>(n) / Rate);
        for (double f : DelayTones)
            v += DelayAmplitude * std::sin(2 * M_PI * f * static_cast<double>(n) / Rate);
        return 32767 * v;
    });
    QVERIFY(mixer->enterLocal(room.microphone(), room.loudspeaker(), true, -1));
    // A check that fails ends the test here too: the mixer lets the room's devices go before the room goes.
    const auto leave = qScopeGuard([&] { mixer->leaveLocal(); });
    const auto heardSoFar = [&] {
        std::lock_guard lock(heardMutex);
        return heard;
    };
    const auto amplitude = [&](const int16_t *at, size_t count, double frequency) {
        return 2 * std::sqrt(std::max(0.0, talvio_test::powerAt(at, count, Rate, frequency))) /
               static_cast<double>(count);
    };
    // The echo kept out: in each 100 ms of the last second the peer's tone under -40 dBFS, the user's at its level.
    const auto echoKeptOut = [&] {
        const auto samples = heardSoFar();
        if (samples.size() < Rate) return false;
        for (size_t at = samples.size() - Rate; at + Rate / 10 <= samples.size(); at += Rate / 10)
            if (amplitude(samples.data() + at, Rate / 10, FarTone) > 0.01 ||
                amplitude(samples.data() + at, Rate / 10, NearTone) < NearAmplitude / 2)
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(echoKeptOut(), 30000);
    const size_t keptOutAt = heardSoFar().size();
    QTRY_VERIFY_WITH_TIMEOUT(heardSoFar().size() >= keptOutAt + Rate, 30000);
    const size_t heldAt = heardSoFar().size();
    room.holdStill(Rate * 30 / 1000);
    QTRY_VERIFY_WITH_TIMEOUT(heardSoFar().size() >= heldAt + Rate * 2, 30000);
    const size_t judgedTo = heardSoFar().size();
    mixer->leaveLocal();
    stop = true;
    peer.join();
    const auto samples = heardSoFar();
    // The user's delay at the peer (samples, modulo 80 ms) in the 400 ms from `at`, from the phases of the two tones;
    // and its median over a span.
    const auto delay = [&](size_t at) {
        constexpr size_t Window = Rate * 2 / 5;
        double phase[2];
        for (int t = 0; t < 2; ++t) {
            std::complex<double> sum = 0;
            for (size_t j = 0; j < Window; ++j) {
                const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(j) / Window);
                sum += hann * samples[at + j] *
                       std::polar(1.0, -2 * M_PI * DelayTones[t] * static_cast<double>(at + j) / Rate);
            }
            phase[t] = std::arg(sum);
        }
        const double period = Rate / (DelayTones[1] - DelayTones[0]);
        const double d = std::fmod(-(phase[1] - phase[0]) / (2 * M_PI) * period, period);
        return d < 0 ? d + period : d;
    };
    const auto delayOver = [&](size_t from, size_t to) {
        std::vector<double> delays;
        for (size_t at = from; at + Rate * 2 / 5 <= to; at += Rate / 20)
            delays.push_back(delay(at));
        std::nth_element(delays.begin(), delays.begin() + static_cast<long>(delays.size() / 2), delays.end());
        return delays[delays.size() / 2];
    };
    constexpr double Period = Rate / (DelayTones[1] - DelayTones[0]);
    double later = std::fmod(delayOver(judgedTo - Rate, judgedTo) - delayOver(keptOutAt, heldAt), Period);
    if (later > Period / 2) later -= Period;
    if (later <= -Period / 2) later += Period;
    // Each frame of 20 ms by its power (the user's tones are there whatever their phases: a cut of the queue's delay
    // not needed, faded over a quarter of a frame, takes little of it): 6 dB under the 700 Hz tone alone at most.
    QString marks;
    int cut = 0;
    constexpr double Least = NearAmplitude / std::numbers::sqrt2 / 2;
    for (size_t at = keptOutAt / Frame * Frame; at + Frame <= judgedTo; at += Frame) {
        double power = 0;
        for (size_t i = at; i < at + Frame; ++i)
            power += static_cast<double>(samples[i]) * samples[i];
        const double rms = std::sqrt(power / Frame) / 32768;
        if (rms < Least) ++cut;
        marks += rms < Least / 10 ? QLatin1Char('0') : rms < Least ? QLatin1Char('_') : QLatin1Char('.');
    }
    qInfo("the user's delay at the peer %.1f ms later than before the loudspeaker held still; its tone cut in %d "
          "frames of 20 ms: %s",
          later * 1000 / Rate, cut, qPrintable(marks));
    QVERIFY2(cut == 0, qPrintable(QStringLiteral("the user's tone cut in %1 frames: %2").arg(cut).arg(marks)));
    QVERIFY2(std::abs(later) < Rate * 5 / 1000,
             qPrintable(QStringLiteral("the user's delay at the peer %1 ms later").arg(later * 1000 / Rate)));
}

QTEST_GUILESS_MAIN(TalvioRtpTest)
#include "tst_talvio_rtp.moc"
