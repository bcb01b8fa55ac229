// What a stream plays, on the stream's own terms: the concealment of lost packets without a heap allocation once its
// buffers have grown. A program of its own: it counts the allocations of the test's thread by replacing the global
// allocation functions.
#include "media/audio_codec.hh"

#include <QtTest>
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
    void concealmentAllocatesNothingOnceWarm_data();
    void concealmentAllocatesNothingOnceWarm();
};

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

QTEST_GUILESS_MAIN(TalvioPlaybackTest)
#include "tst_talvio_playback.moc"
