// What a stream plays, on the stream's own terms: the sound waiting for the device cut without a step, a backlog of
// received packets skipped through the codec without a step, and the concealment of lost packets without a heap
// allocation once its buffers have grown. A program of its own: it counts
// the allocations of the test's thread by replacing the global allocation functions.
#include "media/audio_codec.hh"
#include "media/jitter_buffer.hh"
#include "media/play_queue.hh"
#include "media/received_sound.hh"
#include "media/sound_queue.hh"
#include "media/sound_stream.hh"
#include "talvio/AudioTestSupport.hpp"

#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

using namespace talvio;

namespace {

// Allocations are counted only on a thread that asked for it, between count() and the end of its scope.
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void *allocate(std::size_t size) noexcept {
    if (tCounting) ++gAllocations;
    return std::malloc(size ? size : 1);
}

struct CountedAllocations {
    CountedAllocations() {
        gAllocations = 0;
        tCounting = true;
    }
    ~CountedAllocations() { tCounting = false; }
    long count() const { return gAllocations.load(); }
};

// A playback device that takes, at each frame's time, as many samples as the test says; what it took is what was heard.
class ScriptedDevice : public SoundStream {
public:
    explicit ScriptedDevice(int rate) {
        mRate = rate;
        mChannels = 1;
    }
    long read(int16_t *, long) override { return -1; }
    long write(const int16_t *samples, long frames) override {
        const long n = std::min(frames, takes);
        heard.insert(heard.end(), samples, samples + n);
        return n;
    }
    long takes = 0;
    std::vector<int16_t> heard;
};

} // namespace

void *operator new(std::size_t size) {
    if (void *p = allocate(size)) return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
    if (void *p = allocate(size)) return p;
    throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

class TalvioPlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void cutsOfWaitingSoundLeaveNoStep_data();
    void cutsOfWaitingSoundLeaveNoStep();
    void receivedSoundSkippedThroughTheCodec_data();
    void receivedSoundSkippedThroughTheCodec();
    void concealmentAllocatesNothingOnceWarm_data();
    void concealmentAllocatesNothingOnceWarm();
    void sentSoundKeepsItsClock_data();
    void sentSoundKeepsItsClock();
};

void TalvioPlaybackTest::cutsOfWaitingSoundLeaveNoStep_data() {
    // A tone goes into the queue a frame at each frame's time; the device takes a frame's worth at each, but for the
    // frames' times it takes nothing (from `pause`, `pauseFrames` of them), and `short` samples less at each
    // (its clock slower than ours). What the device took is what was heard.
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("pauseFrames");
    QTest::addColumn<int>("burst"); // frames put in at once after the pause (a stream playing what it owes)
    QTest::addColumn<int>("shortfall");
    // The device started fuller than it had to: what waited at every frame's time for a second goes.
    QTest::newRow("waiting sound, 48 kHz") << 48000 << 0 << 3 << 1 << 0;
    QTest::newRow("waiting sound, 8 kHz") << 8000 << 0 << 3 << 1 << 0;
    // The device's clock is slower than the stream's.
    QTest::newRow("slow device, 48 kHz") << 48000 << 0 << 0 << 1 << 7;
    QTest::newRow("slow device, 16 kHz") << 16000 << 0 << 0 << 1 << 3;
    // A device that stopped taking sound, then the frames owed at once: no more than three frames wait.
    QTest::newRow("burst, 48 kHz") << 48000 << 40 << 6 << 8 << 0;
    QTest::newRow("burst, 8 kHz") << 8000 << 40 << 6 << 8 << 0;
}

void TalvioPlaybackTest::cutsOfWaitingSoundLeaveNoStep() {
    QFETCH(int, rate);
    QFETCH(int, pause);
    QFETCH(int, pauseFrames);
    QFETCH(int, burst);
    QFETCH(int, shortfall);
    constexpr double Amplitude = 10000, Frequency = 440;
    const int frame = rate / 50;
    PlayQueue queue;
    queue.setRate(rate);
    ScriptedDevice device(rate);
    long produced = 0;
    size_t most = 0;
    for (int tick = 0; tick < 250; ++tick) {
        const bool paused = tick >= pause && tick < pause + pauseFrames;
        const int frames = tick == pause + pauseFrames ? burst : 1;
        for (int i = 0; i < frames * frame; ++i, ++produced)
            queue.samples().push_back(
                    static_cast<int16_t>(std::lround(Amplitude * std::sin(2 * M_PI * Frequency * produced / rate))));
        device.takes = paused ? 0 : frame - shortfall;
        QVERIFY(queue.play(device) >= 0);
        most = std::max(most, queue.size());
    }
    const auto &heard = device.heard;
    // The sound that waits is cut: never more than three frames, and what waited for a second went (what a slow
    // device leaves in two seconds at most).
    QVERIFY2(most <= static_cast<size_t>(3 * frame), qPrintable(QString::number(most)));
    QVERIFY2(queue.size() <= queue.fadeSamples() + static_cast<size_t>(100 * shortfall),
             qPrintable(QStringLiteral("%1 samples still wait").arg(queue.size())));
    QVERIFY(static_cast<long>(heard.size()) < produced - frame);
    // Where it was cut, the tone goes on without a step larger than its own (a crossfade between two phases of the
    // same tone adds a little to its slope; a plain cut steps by up to twice its amplitude).
    const double ownStep = 2 * Amplitude * std::sin(M_PI * Frequency / rate);
    const int step = talvio_test::largestStep(heard.data(), heard.size());
    QVERIFY2(
            step <= 1.3 * ownStep + 2,
            qPrintable(
                    QStringLiteral("a step of %1 in a tone whose own steps are %2").arg(step).arg(ownStep, 0, 'f', 0)));
}

void TalvioPlaybackTest::receivedSoundSkippedThroughTheCodec_data() {
    // A tone's packets come one at each frame's time. The jitter buffer starts with `start` of them, its target of 3 or
    // one more (delay never needed, given back after 5 s); the stream's thread is held up for `held` of them (they
    // wait in the jitter buffer: a backlog, skipped a second or so later).
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("clockRate");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("skips"); // packets skipped in all
    QTest::newRow("opus, a backlog") << "opus" << 48000 << 3 << 8 << 8;
    QTest::newRow("G722, a backlog") << "G722" << 8000 << 3 << 8 << 8;
    QTest::newRow("PCMU, a backlog") << "PCMU" << 8000 << 3 << 8 << 8;
    QTest::newRow("opus, delay given back") << "opus" << 48000 << 4 << 0 << 1;
    QTest::newRow("G722, delay given back") << "G722" << 8000 << 4 << 0 << 1;
}

void TalvioPlaybackTest::receivedSoundSkippedThroughTheCodec() {
    // What is played is what a decoder that went through every packet gives (the codec went through the skipped ones
    // too: G.722's and opus's decoders carry their state from packet to packet), the frame after a skip faded in from
    // the sound that would have come first, without a step.
    QFETCH(QString, codec);
    QFETCH(int, clockRate);
    QFETCH(int, start);
    QFETCH(int, held);
    QFETCH(int, skips);
    auto sender = createAudioCodec(codec.toStdString(), clockRate);
    auto reference = createAudioCodec(codec.toStdString(), clockRate);
    auto receiver = createAudioCodec(codec.toStdString(), clockRate);
    QVERIFY(sender && reference && receiver);
    const int rate = sender->sampleRate(), frame = sender->frameSamples(), fade = rate / 200;
    // 8.3 periods a frame: a skip of whole frames jumps in the tone's phase unless it is 10 frames long.
    constexpr double Amplitude = 8000, Frequency = 415;
    constexpr int Frames = 320, HeldFrom = 100;
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<std::vector<int16_t>> expected; // each packet as a decoder that went through all of them gives it
    std::vector<int16_t> samples(static_cast<size_t>(frame)), out(static_cast<size_t>(rate / 10));
    for (int f = 0; f < Frames; ++f) {
        for (int i = 0; i < frame; ++i)
            samples[static_cast<size_t>(i)] = static_cast<int16_t>(
                    std::lround(Amplitude * std::sin(2 * M_PI * Frequency * (f * frame + i) / rate)));
        std::vector<uint8_t> payload(1500);
        payload.resize(sender->encode(samples.data(), payload.data(), payload.size()));
        QVERIFY(!payload.empty());
        const int n = reference->decode(payload.data(), payload.size(), out.data(), static_cast<int>(out.size()));
        QCOMPARE(n, frame);
        payloads.push_back(std::move(payload));
        expected.emplace_back(out.begin(), out.begin() + n);
    }
    JitterBuffer buffer;
    ReceivedSound heard;
    int sent = 0;
    auto put = [&] {
        const auto &payload = payloads[static_cast<size_t>(sent)];
        buffer.put(static_cast<uint16_t>(sent), static_cast<uint32_t>(sent * frame), payload.data(), payload.size());
        ++sent;
    };
    while (sent < start - 1)
        put();
    std::vector<int16_t> played;
    std::vector<size_t> joins; // where the sound after a skip starts in what was played
    int packet = 0, skipped = 0;
    for (int tick = 0; sent < Frames; ++tick) {
        put();
        if (tick >= HeldFrom && tick < HeldFrom + held) continue;
        const int n = heard.next(buffer, *receiver);
        QCOMPARE(n, frame);
        if (heard.skipped() > 0) {
            skipped += heard.skipped();
            packet += heard.skipped();
            joins.push_back(played.size());
        }
        QVERIFY(packet < Frames);
        const auto &want = expected[static_cast<size_t>(packet)];
        // The frame after a skip is the same but for its first 5 ms, where the skipped sound fades into it.
        const int from = !joins.empty() && joins.back() == played.size() ? fade : 0;
        QVERIFY2(std::equal(heard.samples() + from, heard.samples() + n, want.begin() + from),
                 qPrintable(QStringLiteral("packet %1 (%2 skipped before it) is not what the decoder gives")
                                    .arg(packet)
                                    .arg(skipped)));
        played.insert(played.end(), heard.samples(), heard.samples() + n);
        ++packet;
    }
    QVERIFY2(skipped >= skips - 2 && skipped <= skips, qPrintable(QStringLiteral("%1 packets skipped").arg(skipped)));
    // No step at a skip larger than the decoded tone's own (a plain cut steps by up to twice its amplitude).
    QVERIFY(joins.front() > static_cast<size_t>(4 * frame));
    const int ownStep = talvio_test::largestStep(played.data(), joins.front());
    for (size_t join : joins) {
        const int step = talvio_test::largestStep(played.data() + join - frame, static_cast<size_t>(2 * frame));
        QVERIFY2(step <= 1.3 * ownStep,
                 qPrintable(QStringLiteral("a step of %1 at the skip in a tone whose own steps are up to %2")
                                    .arg(step)
                                    .arg(ownStep)));
    }
}

void TalvioPlaybackTest::concealmentAllocatesNothingOnceWarm_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("clockRate");
    QTest::newRow("opus") << "opus" << 48000;
    QTest::newRow("G722") << "G722" << 8000;
    QTest::newRow("PCMU") << "PCMU" << 8000;
    QTest::newRow("PCMA") << "PCMA" << 8000;
    QTest::newRow("GSM") << "GSM" << 8000;
}

void TalvioPlaybackTest::concealmentAllocatesNothingOnceWarm() {
    // A steady sound decoded as the stream does, with a lost packet whose next one is there, and a run of four lost;
    // the same losses, again and again, once the concealment has met them: its buffers are reused, and the stream's
    // thread makes no allocation for a lost frame.
    QFETCH(QString, codec);
    QFETCH(int, clockRate);
    auto sender = createAudioCodec(codec.toStdString(), clockRate);
    auto receiver = createAudioCodec(codec.toStdString(), clockRate);
    QVERIFY(sender && receiver);
    const int rate = sender->sampleRate(), frame = sender->frameSamples();
    constexpr int Frames = 20;
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<int16_t> samples(static_cast<size_t>(frame));
    for (int f = 0; f < Frames; ++f) {
        for (int i = 0; i < frame; ++i) {
            const double t = static_cast<double>(f * frame + i) / rate;
            samples[static_cast<size_t>(i)] = static_cast<int16_t>(
                    std::lround(6000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 1250 * t + 1)));
        }
        std::vector<uint8_t> payload(1500);
        payload.resize(sender->encode(samples.data(), payload.data(), payload.size()));
        QVERIFY(!payload.empty());
        payloads.push_back(std::move(payload));
    }
    // Lost: frame 6 (frame 7 there after it), and 12 to 15 (as the jitter buffer gives them: the next one only
    // for the last of the run).
    auto isLost = [](int f) { return f == 6 || (f >= 12 && f <= 15); };
    std::vector<int16_t> out(static_cast<size_t>(rate / 10)); // the stream's own buffer: 100 ms
    int lostFrames = 0;
    auto play = [&]() {
        for (int f = 0; f < Frames; ++f) {
            const bool nextThere = f + 1 < Frames && !isLost(f + 1);
            const auto &next = payloads[static_cast<size_t>(nextThere ? f + 1 : f)];
            const int n = isLost(f) ? receiver->conceal(nextThere ? next.data() : nullptr, nextThere ? next.size() : 0,
                                                        out.data(), static_cast<int>(out.size()))
                                    : receiver->decode(payloads[static_cast<size_t>(f)].data(),
                                                       payloads[static_cast<size_t>(f)].size(), out.data(),
                                                       static_cast<int>(out.size()));
            if (n != frame) return false;
            if (isLost(f)) ++lostFrames;
        }
        return true;
    };
    for (int warm = 0; warm < 2; ++warm)
        QVERIFY(play());
    {
        // The count is this program's (a sanitizer's run-time could have kept the allocation functions its own).
        CountedAllocations counted;
        ::operator delete(::operator new(16));
        QCOMPARE(counted.count(), 1L);
    }
    lostFrames = 0;
    long allocations = 0;
    {
        CountedAllocations counted;
        for (int round = 0; round < 10; ++round)
            if (!play()) break;
        allocations = counted.count();
    }
    QCOMPARE(lostFrames, 50);
    QVERIFY2(allocations == 0, qPrintable(QStringLiteral("%1 allocations for %2 lost frames (%3 a frame)")
                                                  .arg(allocations)
                                                  .arg(lostFrames)
                                                  .arg(double(allocations) / lostFrames, 0, 'f', 1)));
}

void TalvioPlaybackTest::sentSoundKeepsItsClock_data() {
    // A microphone's tone, given in blocks of `block` frames every `block` frames' times, goes through the send queue,
    // a frame taken at each frame's time for 20 s; at `heldAt` the device gives nothing for `held` frames' times, then
    // all it owes, and `burst` frames more at once.
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("heldAt");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("burst");
    QTest::addColumn<int>("leastDroppedMs"); // what goes unsent, at least and at most
    QTest::addColumn<int>("mostDroppedMs");
    QTest::addColumn<int>("mostWaitingMs"); // what still waits at the end
    QTest::newRow("steady, 8 kHz") << 8000 << 1 << -1 << 0 << 0 << 0 << 0 << 20;
    QTest::newRow("blocks of 200 ms, 48 kHz") << 48000 << 10 << -1 << 0 << 0 << 0 << 0 << 200;
    // Blocks of a source of long latency: all of it goes, a frame at each frame's time, none lost.
    QTest::newRow("blocks of 2 s, 8 kHz") << 8000 << 100 << -1 << 0 << 0 << 0 << 0 << 2000;
    QTest::newRow("blocks of 2 s, 48 kHz") << 48000 << 100 << -1 << 0 << 0 << 0 << 0 << 2000;
    // A machine busy for 300 ms: the delay it left is not needed and goes within 10 s, all but 5 ms.
    QTest::newRow("steady, held up once, 8 kHz") << 8000 << 1 << 200 << 15 << 0 << 260 << 300 << 20;
    QTest::newRow("steady, held up once, 48 kHz") << 48000 << 1 << 200 << 15 << 0 << 260 << 300 << 20;
    // 5 s at once: beyond the 3 s that may wait, the oldest goes at once, then the delay of the rest.
    QTest::newRow("5 s at once, 16 kHz") << 16000 << 1 << 200 << 0 << 250 << 4900 << 5000 << 20;
}

void TalvioPlaybackTest::sentSoundKeepsItsClock() {
    QFETCH(int, rate);
    QFETCH(int, block);
    QFETCH(int, heldAt);
    QFETCH(int, held);
    QFETCH(int, burst);
    QFETCH(int, leastDroppedMs);
    QFETCH(int, mostDroppedMs);
    QFETCH(int, mostWaitingMs);
    constexpr double Amplitude = 10000, Frequency = 440;
    const size_t frame = static_cast<size_t>(rate / 50);
    SoundQueue queue;
    queue.setSizes(frame, frame * 150);
    long given = 0;
    std::vector<int16_t> pending, sent, taken(frame);
    int missed = 0;
    for (int tick = 0; tick < 1000; ++tick) {
        // The device's sound as its clock makes it; given when its block is complete (and not while held up).
        for (size_t i = 0; i < frame * (tick == heldAt ? 1 + static_cast<size_t>(burst) : 1); ++i, ++given)
            pending.push_back(
                    static_cast<int16_t>(std::lround(Amplitude * std::sin(2 * M_PI * Frequency * given / rate))));
        const bool heldUp = tick >= heldAt && tick < heldAt + held;
        if (!heldUp && pending.size() >= frame * static_cast<size_t>(block)) {
            queue.push(pending.data(), pending.size());
            pending.clear();
        }
        if (queue.take(taken.data()))
            sent.insert(sent.end(), taken.begin(), taken.end());
        else if (tick > block)
            ++missed;
    }
    const long droppedMs = static_cast<long>(queue.dropped() * 1000 / static_cast<uint64_t>(rate));
    const long waitingMs = static_cast<long>(queue.size() * 1000 / static_cast<size_t>(rate));
    QVERIFY2(droppedMs >= leastDroppedMs && droppedMs <= mostDroppedMs, qPrintable(QString::number(droppedMs)));
    QVERIFY2(waitingMs <= mostWaitingMs, qPrintable(QString::number(waitingMs)));
    // Never a frame's time without a frame once the device gave its first, but while it was held up (then a frame a
    // frame's time late).
    QVERIFY2(missed <= held + (held > 0 ? 1 : 0), qPrintable(QString::number(missed)));
    // Where sound went unsent, the tone goes on without a step larger than its own.
    const double ownStep = 2 * Amplitude * std::sin(M_PI * Frequency / rate);
    const int step = talvio_test::largestStep(sent.data(), sent.size());
    QVERIFY2(step <= 1.3 * ownStep + 2,
             qPrintable(QStringLiteral("a step of %1 in a tone whose own steps are %2").arg(step).arg(ownStep)));
    // A new capture device: what still waited goes unsent and is counted so.
    const uint64_t droppedBefore = queue.dropped();
    const size_t waiting = queue.size();
    queue.clear();
    QCOMPARE(queue.size(), size_t(0));
    QCOMPARE(queue.dropped(), droppedBefore + waiting);
}

QTEST_GUILESS_MAIN(TalvioPlaybackTest)
#include "tst_talvio_playback.moc"
