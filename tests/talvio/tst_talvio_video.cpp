// Video calls between two cores on 127.0.0.1, each sending the test pattern: the pictures each side's window gets
// are the other's, at the size sent, for VP8 and H.264, with SRTP (SDES keys, and beside ZRTP and DTLS-SRTP); the
// camera turned off and on, video added and removed, hold and resume, all by new offers during the call; the preview;
// the window ids; what the listeners of a call are told of its video (decoded pictures, snapshots, a window that is
// none, a camera that stops).
#include "features/calls/call_private.hh"
#include "media/video_image.hh"
#include "media/video_source.hh"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/VideoTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QImage>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

using namespace talvio;
using talvio_test::FrameWatch;
using talvio_test::iterateUntil;
using talvio_test::settledCount;
using talvio_test::VideoStatsReports;

namespace {

struct AutoAnswer : CoreListener {
    std::shared_ptr<CallParams> params;
    std::shared_ptr<Call> call;
    void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &c, Call::State state,
                            const std::string &) override {
        if (state != Call::State::IncomingReceived) return;
        call = c;
        c->acceptWithParams(params);
    }
};

// The lines that say how a video stream runs ("Call: video VP8 640x480 at 600 kbit/s, sendrecv, SRTP").
struct VideoLog : LoggingServiceListener {
    std::mutex mutex;
    std::vector<std::string> lines;
    void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &, LogLevel,
                             const std::string &message) override {
        if (message.rfind("Call: video ", 0) != 0 || message.rfind("Call: video source", 0) == 0) return;
        std::lock_guard lock(mutex);
        lines.push_back(message);
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
};

// What a call's listener is told of its video.
struct VideoEvents : CallListener {
    int decoded = 0;
    std::vector<std::string> snapshots, cameras;
    std::vector<int> displayErrors;
    std::vector<std::string> sharesEnded;
    void onScreenSharingEnded(const std::shared_ptr<Call> &, const std::string &reason) override {
        sharesEnded.push_back(reason);
    }
    void onNextVideoFrameDecoded(const std::shared_ptr<Call> &) override { ++decoded; }
    void onSnapshotTaken(const std::shared_ptr<Call> &, const std::string &path) override { snapshots.push_back(path); }
    void onCameraNotWorking(const std::shared_ptr<Call> &, const std::string &camera) override {
        cameras.push_back(camera);
    }
    void onVideoDisplayErrorOccurred(const std::shared_ptr<Call> &, int code) override {
        displayErrors.push_back(code);
    }
};

} // namespace

class TalvioVideoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowIds();
    void videoCall_data();
    void videoCall();
    void cameraOffAndOn();
    void videoAddedAndRemoved();
    void holdAndResume();
    void preview();
    void videoSourceRefused();
    void videoCallsEndTogether();
    void cameraSizeChoice_data();
    void cameraSizeChoice();
    void preferredDefinition();
    void preferredDefinitionInCalls_data();
    void preferredDefinitionInCalls();
    void videoEventsOfACall();
    void cameraThatStops();
    void desktopStreamThatEnds();
    void peerThatStopsAltogether();
    void slowReceiverStillReports();

private:
    std::shared_ptr<Core> makeCore(const QString &name);
    std::shared_ptr<Address> addressOf(const std::shared_ptr<Core> &core) const;
    std::shared_ptr<CallParams> videoParams(const std::shared_ptr<Core> &core) const;
    /// Places a call from A to B with the parameters, both sides with video; waits for StreamsRunning on both.
    bool connect(const std::shared_ptr<CallParams> &callerParams, const std::shared_ptr<CallParams> &calleeParams);
    /// Iterates both cores for the time.
    void run(int ms) {
        iterateUntil(
                {mA, mB}, [] { return false; }, ms);
    }
    bool bothRunning() const {
        return mCall && mAnswer->call && mCall->getState() == Call::State::StreamsRunning &&
               mAnswer->call->getState() == Call::State::StreamsRunning;
    }
    /// Attaches a new window to each call; they are watched until cleanup.
    void watch() {
        mSeenByA = std::make_unique<FrameWatch>(mCall->createNativeVideoWindowId());
        mCall->setNativeVideoWindowId(mSeenByA->id());
        mSeenByB = std::make_unique<FrameWatch>(mAnswer->call->createNativeVideoWindowId());
        mAnswer->call->setNativeVideoWindowId(mSeenByB->id());
    }

    QTemporaryDir mDir;
    QString mFactory;
    int mRun = 0;
    std::shared_ptr<Core> mA, mB;
    std::shared_ptr<AutoAnswer> mAnswer;
    std::shared_ptr<Call> mCall;
    std::unique_ptr<FrameWatch> mSeenByA, mSeenByB;
    std::shared_ptr<VideoLog> mVideoLog = std::make_shared<VideoLog>();
};

void TalvioVideoTest::initTestCase() {
    QVERIFY(mDir.isValid());
    mFactory = talvio_test::writeLoopbackFactory(mDir.path());
    QVERIFY(!mFactory.isEmpty());
    LoggingService::get()->setLogLevel(LogLevel::Message);
    LoggingService::get()->addListener(mVideoLog);
}

std::shared_ptr<Core> TalvioVideoTest::makeCore(const QString &name) {
    QFile rc(mDir.filePath(name + ".rc"));
    rc.open(QIODevice::WriteOnly);
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\ncapture_dev_id=Null: Null\nplayback_dev_id=Null: Null\n"
                            "[video]\ndevice=TestPattern: Colour bars\n")
                     .arg(mDir.filePath(name + ".db"))
                     .toUtf8());
    rc.close();
    auto core = Factory::get()->createCore(rc.fileName().toStdString(), mFactory.toStdString(), nullptr);
    return core && core->start() == 0 ? core : nullptr;
}

std::shared_ptr<Address> TalvioVideoTest::addressOf(const std::shared_ptr<Core> &core) const {
    return Address::parse(
            QStringLiteral("sip:b@127.0.0.1:%1").arg(core->getListeningPort(TransportType::Udp)).toStdString());
}

std::shared_ptr<CallParams> TalvioVideoTest::videoParams(const std::shared_ptr<Core> &core) const {
    auto params = core->createCallParams(nullptr);
    params->enableVideo(true);
    params->setVideoDirection(MediaDirection::SendRecv);
    return params;
}

void TalvioVideoTest::init() {
    ++mRun;
    mA = makeCore(QStringLiteral("a%1").arg(mRun));
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QVERIFY(mA && mB);
    mAnswer = std::make_shared<AutoAnswer>();
    mB->addListener(mAnswer);
}

void TalvioVideoTest::cleanup() {
    mSeenByA.reset();
    mSeenByB.reset();
    mCall.reset();
    if (mAnswer) mAnswer->call.reset();
    for (auto &core : {mA, mB})
        if (core) core->stop();
    mA.reset();
    mB.reset();
}

bool TalvioVideoTest::connect(const std::shared_ptr<CallParams> &callerParams,
                              const std::shared_ptr<CallParams> &calleeParams) {
    mAnswer->params = calleeParams;
    mCall = mA->inviteAddressWithParams(addressOf(mB), callerParams);
    return mCall && iterateUntil(
                            {mA, mB}, [&] { return bothRunning(); }, 10000);
}

void TalvioVideoTest::windowIds() {
    // A created id carries one reference: adopted once, released once; set operations find living sinks only.
    void *id = mA->createNativePreviewWindowId(nullptr);
    QVERIFY(id);
    auto sink = VideoSink::fromWindowId(id);
    QVERIFY(sink);
    QCOMPARE(VideoSink::adopt(id), sink);
    QVERIFY(!VideoSink::adopt(id)); // taken already
    sink.reset();
    QVERIFY(!VideoSink::fromWindowId(id)); // the only reference went
    void *released = mA->createNativePreviewWindowId();
    VideoSink::release(released);
    QVERIFY(!VideoSink::fromWindowId(released));
    // An id naming no sink detaches, logged; the core keeps what it attaches.
    auto kept = VideoSink::create();
    mA->setNativePreviewWindowId(kept->windowId());
    QCOMPARE(mA->getNativePreviewWindowId(), kept->windowId());
    int stranger = 0;
    mA->setNativePreviewWindowId(&stranger);
    QCOMPARE(mA->getNativePreviewWindowId(), nullptr);
    // Frames: the newest is kept, in the format asked for (RGB converted on the producing thread).
    auto frame = VideoFrame::create(VideoFrame::Format::I420, 64, 48);
    fillFrame(*frame, 81, 90, 240); // red
    kept->setFormat(VideoFrame::Format::Rgb32);
    bool first = false;
    int calls = 0;
    kept->setListener([&](bool isFirst) {
        first = first || isFirst;
        ++calls;
    });
    QVERIFY(!kept->isReady());
    kept->put(frame);
    kept->put(frame);
    QVERIFY(kept->isReady());
    QCOMPARE(calls, 2);
    QVERIFY(first);
    auto rgb = kept->frame();
    QCOMPARE(rgb->format(), VideoFrame::Format::Rgb32);
    const uint8_t *pixel = rgb->plane(0) + rgb->stride(0) * 10 + 4 * 10;
    QVERIFY2(pixel[2] > 200 && pixel[1] < 40 && pixel[0] < 40, "B, G, R of a red picture");
    kept->setListener(nullptr);
    kept->put(frame);
    QCOMPARE(calls, 2);
}

void TalvioVideoTest::videoCall_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("encryption"); // MediaEncryption
    QTest::newRow("VP8") << QStringLiteral("VP8") << int(MediaEncryption::None);
    QTest::newRow("VP8 SRTP") << QStringLiteral("VP8") << int(MediaEncryption::Srtp);
    QTest::newRow("H264") << QStringLiteral("H264") << int(MediaEncryption::None);
    QTest::newRow("H264 SRTP") << QStringLiteral("H264") << int(MediaEncryption::Srtp);
    // The sound's keys are agreed in the media path; the video line has SDES keys of its own.
    QTest::newRow("VP8 ZRTP") << QStringLiteral("VP8") << int(MediaEncryption::Zrtp);
    QTest::newRow("H264 DTLS-SRTP") << QStringLiteral("H264") << int(MediaEncryption::Dtls);
}

void TalvioVideoTest::videoCall() {
    QFETCH(QString, codec);
    QFETCH(int, encryption);
    const auto asked = MediaEncryption(encryption);
    for (auto &core : {mA, mB})
        for (const auto &pt : core->getVideoPayloadTypes())
            pt->enable(QString::fromStdString(pt->getMimeType()) == codec);
    auto callerParams = videoParams(mA);
    callerParams->setMediaEncryption(asked);
    mVideoLog->take();
    QVERIFY(connect(callerParams, videoParams(mB)));
    // The call runs from here on (a little longer in the SIP core, which counted from its own answer).
    QElapsedTimer sinceConnected;
    sinceConnected.start();
    // Both video streams run with SRTP whenever encryption was asked for.
    const auto videoLines = mVideoLog->take();
    QVERIFY(videoLines.size() >= 2);
    for (const auto &line : videoLines) {
        const bool srtp = line.size() > 6 && line.compare(line.size() - 6, 6, ", SRTP") == 0;
        QVERIFY2(srtp == (asked != MediaEncryption::None), line.c_str());
    }
    watch();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByA->patternFrames() >= 30 && mSeenByB->patternFrames() >= 30; }, 15000));
    // Each side's window shows the other's pattern, at the size it was sent, in order.
    for (const auto *seen : {mSeenByA.get(), mSeenByB.get()}) {
        QCOMPARE(seen->width(), 640);
        QCOMPARE(seen->height(), 480);
        QCOMPARE(seen->backwards(), 0);
        QVERIFY2(seen->patternFrames() * 10 >= seen->frames() * 9, "nearly every picture shows the pattern");
    }
    // ZRTP and DTLS-SRTP: once the sound's keys are agreed, the call counts as SDES, the protection of its video,
    // whose keys travel in the session descriptions.
    const auto expected =
            asked == MediaEncryption::Zrtp || asked == MediaEncryption::Dtls ? MediaEncryption::Srtp : asked;
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return mCall->getCurrentParams()->getMediaEncryption() == expected &&
               mAnswer->call->getCurrentParams()->getMediaEncryption() == expected;
    }));
    for (const auto &call : {mCall, mAnswer->call}) {
        auto current = call->getCurrentParams();
        QVERIFY(current->videoEnabled());
        QCOMPARE(QString::fromStdString(current->getUsedVideoPayloadType()->getMimeType()), codec);
        QCOMPARE(current->getMediaEncryption(), expected);
        QVERIFY(current->getSentVideoDefinition());
        QCOMPARE(QString::fromStdString(current->getSentVideoDefinition()->getName()), QStringLiteral("vga"));
        QCOMPARE(QString::fromStdString(current->getReceivedVideoDefinition()->getName()), QStringLiteral("vga"));
        QVERIFY2(current->getReceivedFramerate() > 0, qPrintable(QString::number(current->getReceivedFramerate())));
        auto stats = call->getVideoStats();
        QVERIFY(stats);
        QCOMPARE(stats->getType(), CallStats::Type::Video);
        QVERIFY(stats->getPacketsReceived() > 30);
        // What the pictures weighed over the whole call: the download figure is the call's average since its answer,
        // so the test's shorter span gives a little less than what came. A busy machine encodes fewer pictures a
        // second, and the average falls with the rate, but thirty pictures of the pattern (the first one whole) take
        // some kilobytes: about 10 with H.264, 30 with VP8.
        const double kilobits = stats->getDownloadBandwidth() * std::max(1.0, sinceConnected.elapsed() / 1000.0);
        QVERIFY2(kilobits > 32,
                 qPrintable(QStringLiteral("%1 kbit in %2 ms").arg(kilobits).arg(sinceConnected.elapsed())));
        QCOMPARE(call->getStats(int(CallStats::Type::Video)), stats);
        QCOMPARE(call->getRemoteParams()->getVideoDirection(), MediaDirection::SendRecv);
    }
    // Pictures take little time between the two cores: about 10 ms on an idle machine, with or without the
    // sanitizers. On a machine busier than its processors, each picture waits for its turn to be encoded and decoded:
    // with the sanitizers' encoders, three such tests at once on two processors gave medians up to 1.6 s.
#ifdef TALVIO_SANITIZED_BUILD
    const double limitMs = 2500;
#else
    const double limitMs = 300;
#endif
    const double late = talvio_test::median(mSeenByB->latenciesMs());
    qInfo("%s: median picture delay %.0f ms", qPrintable(codec), late);
    QVERIFY2(late < limitMs, qPrintable(QString::number(late)));
    // A window attached later gets the newest picture at once.
    FrameWatch later(mAnswer->call->createNativeVideoWindowId());
    mAnswer->call->setNativeVideoWindowId(later.id());
    QVERIFY(later.sink()->isReady());
    QCOMPARE(mAnswer->call->getNativeVideoWindowId(), later.id());
    mCall->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
}

void TalvioVideoTest::cameraOffAndOn() {
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    watch();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->patternFrames() >= 10; }, 10000));
    // Off: the caller only receives (a new offer with the video received only).
    auto off = mA->createCallParams(mCall);
    off->enableCamera(false);
    off->setVideoDirection(MediaDirection::RecvOnly);
    QCOMPARE(mCall->update(off), 0);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return bothRunning(); }, 5000));
    QCOMPARE(mAnswer->call->getRemoteParams()->getVideoDirection(), MediaDirection::RecvOnly);
    const int stopped = settledCount({mA, mB}, [&] { return mSeenByB->frames(); });
    const int receivedBefore = mSeenByA->frames();
    // Over a second at least, and until more of the callee's pictures came meanwhile (later on a busy machine).
    QElapsedTimer span;
    span.start();
    QVERIFY2(iterateUntil(
                     {mA, mB}, [&] { return span.elapsed() >= 1000 && mSeenByA->frames() > receivedBefore + 10; },
                     30000),
             "the caller still sees the callee");
    QVERIFY2(mSeenByB->frames() <= stopped + 1, "nothing arrives while the camera is off");
    // The statistics show what arrives now: no bit rate for the callee's video within a few seconds (the call's
    // average would fall slowly), the caller's as it comes.
    float calleeReceives = -1, callerReceives = -1;
    QVERIFY2(iterateUntil(
                     {mA, mB},
                     [&] {
                         calleeReceives = mAnswer->call->getVideoStats()->getDownloadBandwidth();
                         callerReceives = mCall->getVideoStats()->getDownloadBandwidth();
                         return calleeReceives < 1;
                     },
                     6000),
             qPrintable(QStringLiteral("%1 kbit/s").arg(calleeReceives)));
    QVERIFY2(callerReceives > 5, qPrintable(QStringLiteral("%1 kbit/s").arg(callerReceives)));
    // On again: pictures come back, from a key frame.
    auto on = mA->createCallParams(mCall);
    on->enableCamera(true);
    on->setVideoDirection(MediaDirection::SendRecv);
    QCOMPARE(mCall->update(on), 0);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->patternFrames() >= stopped + 10; }, 5000));
    QCOMPARE(mAnswer->call->getRemoteParams()->getVideoDirection(), MediaDirection::SendRecv);
}

void TalvioVideoTest::videoAddedAndRemoved() {
    auto audioOnly = mA->createCallParams(nullptr);
    auto calleeParams = videoParams(mB);
    QVERIFY(connect(audioOnly, calleeParams));
    QVERIFY(!mCall->getCurrentParams()->videoEnabled());
    QVERIFY(!mCall->getVideoStats());
    watch();
    // Added by the caller's new offer: the callee takes it (its parameters allow video).
    QCOMPARE(mCall->update(videoParams(mA)), 0);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByA->patternFrames() >= 10 && mSeenByB->patternFrames() >= 10; }, 10000));
    QVERIFY(mCall->getCurrentParams()->videoEnabled());
    QVERIFY(mAnswer->call->getRemoteParams()->videoEnabled());
    // Removed by the callee's offer: the video line stays, with port 0.
    auto noVideo = mB->createCallParams(mAnswer->call);
    noVideo->enableVideo(false);
    QCOMPARE(mAnswer->call->update(noVideo), 0);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return bothRunning() && !mCall->getRemoteParams()->videoEnabled(); }, 5000));
    QVERIFY(!mCall->getCurrentParams()->videoEnabled());
    const int seen = settledCount({mA, mB}, [&] { return mSeenByA->frames(); });
    run(800);
    QVERIFY(mSeenByA->frames() <= seen + 1);
    // And added once more.
    QCOMPARE(mAnswer->call->update(videoParams(mB)), 0);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByA->frames() >= seen + 10; }, 10000));
}

void TalvioVideoTest::holdAndResume() {
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    watch();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByA->patternFrames() >= 10 && mSeenByB->patternFrames() >= 10; }, 10000));
    QCOMPARE(mCall->pause(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return mCall->getState() == Call::State::Paused && mAnswer->call->getState() == Call::State::PausedByRemote;
    }));
    settledCount({mA, mB}, [&] { return mSeenByA->frames() + mSeenByB->frames(); });
    const int a = mSeenByA->frames(), b = mSeenByB->frames();
    run(1000);
    QVERIFY2(mSeenByA->frames() <= a + 1 && mSeenByB->frames() <= b + 1, "no picture while on hold");
    // The camera is let go while on hold (the pattern starts again from 0 once resumed).
    mSeenByA->reset();
    mSeenByB->reset();
    QCOMPARE(mCall->resume(), 0);
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] { return bothRunning() && mSeenByA->patternFrames() >= 10 && mSeenByB->patternFrames() >= 10; },
            10000));
    QCOMPARE(mSeenByA->backwards(), 0);
    QCOMPARE(mSeenByB->backwards(), 0);
}

void TalvioVideoTest::preview() {
    // The preview shows the core's device while on and attached; another device moves it at once.
    FrameWatch window(mA->createNativePreviewWindowId());
    mA->setNativePreviewWindowId(window.id());
    run(300);
    QCOMPARE(window.frames(), 0); // not on yet
    mA->enableVideoPreview(true);
    QVERIFY(iterateUntil({mA}, [&] { return window.patternFrames() >= 10; }));
    QCOMPARE(window.width(), 640);
    QCOMPARE(mA->setVideoDevice("StaticImage: Static picture"), 0);
    window.reset();
    QVERIFY(iterateUntil({mA}, [&] { return window.frames() >= 3; }));
    QCOMPARE(window.lastCounter(), 0u); // a still picture: the bars without a counter
    mA->enableVideoPreview(false);
    run(300);
    const int seen = window.frames();
    run(500);
    QCOMPARE(window.frames(), seen);
    // Devices: cameras, then the static picture and the test pattern, always there.
    const auto devices = mA->getVideoDevicesList();
    QVERIFY(std::find(devices.begin(), devices.end(), "TestPattern: Colour bars") != devices.end());
    QVERIFY(std::find(devices.begin(), devices.end(), "StaticImage: Static picture") != devices.end());
}

void TalvioVideoTest::videoSourceRefused() {
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    watch();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->patternFrames() >= 5; }, 10000));
    auto descriptor = Factory::get()->createVideoSourceDescriptor();
    // A picture that cannot be read, a camera the core does not list: refused, the call goes on as it was.
    descriptor->setImage(mDir.filePath("missing.jpg").toStdString());
    QCOMPARE(mCall->setVideoSource(descriptor), -1);
    descriptor->setCameraId("V4L2: /dev/video99 (none)");
    QCOMPARE(mCall->setVideoSource(descriptor), -1);
    QVERIFY(!mCall->getVideoSource());
    // A picture file (PPM): sent instead of the pattern.
    QFile ppm(mDir.filePath("green.ppm"));
    QVERIFY(ppm.open(QIODevice::WriteOnly));
    ppm.write("P6\n# green\n64 48\n255\n");
    for (int i = 0; i < 64 * 48; ++i)
        ppm.write(QByteArray("\x00\xc0\x00", 3));
    ppm.close();
    descriptor->setImage(ppm.fileName().toStdString());
    QCOMPARE(mCall->setVideoSource(descriptor), 0);
    QCOMPARE(mCall->getVideoSource()->getType(), VideoSourceDescriptor::Type::Image);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->width() == 64; }, 5000));
    auto frame = mSeenByB->sink()->frame();
    QVERIFY2(frame->plane(0)[frame->stride(0) * 24 + 32] > 100 && frame->plane(1)[12 * frame->stride(1) + 16] < 100,
             "green");
    // Back to the core's device.
    QCOMPARE(mCall->setVideoSource(nullptr), 0);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->width() == 640; }, 5000));
}

void TalvioVideoTest::videoCallsEndTogether() {
    // Several video calls end at once: their streams' threads (sending, receiving, the shared capture) end by
    // themselves and are joined once done, so no iterate waits for them.
    constexpr int Calls = 4;
    std::vector<std::shared_ptr<Call>> calls;
    for (int i = 0; i < Calls; ++i) {
        calls.push_back(mA->inviteAddressWithParams(addressOf(mB), videoParams(mA)));
        QVERIFY(calls.back());
    }
    mAnswer->params = videoParams(mB);
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] {
                return std::all_of(calls.begin(), calls.end(), [](const auto &c) {
                    return c->getState() == Call::State::StreamsRunning && c->getVideoStats() &&
                           c->getVideoStats()->getPacketsReceived() > 10;
                });
            },
            15000));
    double longest = 0;
    auto timed = [&](const std::function<bool()> &done) {
        return iterateUntil(
                {},
                [&] {
                    for (const auto &core : {mA, mB}) {
                        const auto before = std::chrono::steady_clock::now();
                        core->iterate();
                        longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                                            std::chrono::steady_clock::now() - before)
                                                            .count());
                    }
                    return done();
                },
                10000);
    };
    QCOMPARE(mA->terminateAllCalls(), 0);
    QVERIFY(timed([&] {
        return std::all_of(calls.begin(), calls.end(),
                           [](const auto &c) { return c->getState() == Call::State::Released; }) &&
               mB->getCallsNb() == 0;
    }));
    calls.clear();
    qInfo("longest iterate while %d video calls end at once: %.1f ms", Calls, longest);
    // The sanitizers make every step several times slower; the bound is for the build the program ships.
    double limit = 250;
#ifdef TALVIO_SANITIZED_BUILD
    limit = 1500;
#endif
    QVERIFY2(longest < limit, qPrintable(QString::number(longest)));
}

void TalvioVideoTest::cameraSizeChoice_data() {
    QTest::addColumn<QVector<QVector<int>>>("offered"); // width, height[, largest width, height, steps]
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("chosen");
    const QVector<QVector<int>> usual = {{1920, 1080}, {1280, 720}, {800, 600}, {640, 480}, {320, 240}};
    QTest::newRow("offered as asked") << usual << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("between two") << usual << QSize(352, 288) << QSize(320, 240);
    QTest::newRow("above all") << QVector<QVector<int>>{{640, 480}, {320, 240}} << QSize(1920, 1080) << QSize(640, 480);
    QTest::newRow("tie: the larger") << QVector<QVector<int>>{{600, 400}, {680, 560}} << QSize(640, 480)
                                     << QSize(680, 560);
    QTest::newRow("a range, on its steps")
            << QVector<QVector<int>>{{160, 120, 1920, 1080, 16, 8}} << QSize(650, 484) << QSize(656, 480);
    QTest::newRow("a range, beyond it") << QVector<QVector<int>>{{160, 120, 800, 600, 2, 2}} << QSize(1280, 720)
                                        << QSize(800, 600);
    QTest::newRow("nothing known") << QVector<QVector<int>>{} << QSize(640, 480) << QSize(640, 480);
}

void TalvioVideoTest::cameraSizeChoice() {
    // What a camera is asked for: the size it offers nearest the preferred one, in any of its formats.
    QFETCH(QVector<QVector<int>>, offered);
    QFETCH(QSize, wanted);
    QFETCH(QSize, chosen);
    std::vector<CameraSizes> sizes;
    for (const auto &row : offered) {
        CameraSizes size;
        size.width = row[0];
        size.height = row[1];
        if (row.size() == 6) {
            size.maxWidth = row[2];
            size.maxHeight = row[3];
            size.stepWidth = row[4];
            size.stepHeight = row[5];
        }
        sizes.push_back(size);
    }
    int width = 0, height = 0;
    nearestCameraSize(sizes, wanted.width(), wanted.height(), width, height);
    QCOMPARE(QSize(width, height), chosen);
}

void TalvioVideoTest::preferredDefinition() {
    // The sizes offered, the default, a choice kept in the configuration and read again by a new core; a size that
    // is not offered is refused.
    QStringList names;
    for (const auto &definition : mA->getSupportedVideoDefinitions())
        names << QString::fromStdString(definition->getName());
    QCOMPARE(names, QStringList({"1080p", "720p", "vga", "cif", "qvga", "qcif"}));
    QCOMPARE(QString::fromStdString(mA->getPreferredVideoDefinition()->getName()), QStringLiteral("vga"));
    FrameWatch window(mA->createNativePreviewWindowId());
    mA->setNativePreviewWindowId(window.id());
    mA->enableVideoPreview(true);
    QVERIFY(iterateUntil({mA}, [&] { return window.patternFrames() >= 3; }));
    QCOMPARE(window.width(), 640);
    // The preview's device is asked for the new size at once.
    QCOMPARE(mA->setPreferredVideoDefinition(std::make_shared<VideoDefinition>(1280, 720)), 0);
    QVERIFY(iterateUntil({mA}, [&] { return window.width() == 1280 && window.patternFrames() >= 6; }));
    QCOMPARE(window.height(), 720);
    QCOMPARE(mA->setPreferredVideoDefinition(std::make_shared<VideoDefinition>(1000, 700)), -1);
    QCOMPARE(mA->setPreferredVideoDefinition(nullptr), -1);
    QCOMPARE(QString::fromStdString(mA->getPreferredVideoDefinition()->getName()), QStringLiteral("720p"));
    QCOMPARE(mA->getConfig()->getString("video", "size", ""), std::string("720p"));
    mA->enableVideoPreview(false);
    mA->stop();
    mA.reset();
    auto again = Factory::get()->createCore(mDir.filePath(QStringLiteral("a%1.rc").arg(mRun)).toStdString(),
                                            mFactory.toStdString(), nullptr);
    QVERIFY(again);
    QCOMPARE(QString::fromStdString(again->getPreferredVideoDefinition()->getName()), QStringLiteral("720p"));
    // A size the configuration names that is not offered reads as the default.
    again->getConfig()->setString("video", "size", "4000x3000");
    QCOMPARE(QString::fromStdString(again->getPreferredVideoDefinition()->getName()), QStringLiteral("vga"));
}

void TalvioVideoTest::preferredDefinitionInCalls_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QSize>("preferred");
    QTest::addColumn<QSize>("sent");
    QTest::newRow("VP8 720p") << QStringLiteral("VP8") << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("H264 720p") << QStringLiteral("H264") << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("VP8 qvga") << QStringLiteral("VP8") << QSize(320, 240) << QSize(320, 240);
    // Our H.264 level (3.1) holds 720p at most.
    QTest::newRow("H264 1080p") << QStringLiteral("H264") << QSize(1920, 1080) << QSize(1280, 720);
}

void TalvioVideoTest::preferredDefinitionInCalls() {
    // The caller's device gives pictures of its preferred size and the call sends them at it, as far as the codec
    // goes; the callee keeps the default.
    QFETCH(QString, codec);
    QFETCH(QSize, preferred);
    QFETCH(QSize, sent);
    for (auto &core : {mA, mB})
        for (const auto &pt : core->getVideoPayloadTypes())
            pt->enable(QString::fromStdString(pt->getMimeType()) == codec);
    QCOMPARE(mA->setPreferredVideoDefinition(std::make_shared<VideoDefinition>(preferred.width(), preferred.height())),
             0);
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    watch();
    // Ten pictures of 720p one way and ten of VGA the other take some 3 s of a processor through the sanitizers: a
    // ceiling with room for a machine busy with other work.
    QVERIFY2(iterateUntil(
                     {mA, mB}, [&] { return mSeenByA->patternFrames() >= 10 && mSeenByB->patternFrames() >= 10; },
                     60000),
             qPrintable(QStringLiteral("pictures seen by the caller %1 (%2 of the pattern), by the callee %3 (%4)")
                                .arg(mSeenByA->frames())
                                .arg(mSeenByA->patternFrames())
                                .arg(mSeenByB->frames())
                                .arg(mSeenByB->patternFrames())));
    QCOMPARE(QSize(mSeenByB->width(), mSeenByB->height()), sent);
    QCOMPARE(QSize(mSeenByA->width(), mSeenByA->height()), QSize(640, 480));
    const QString sentName = QString::fromStdString(VideoDefinition(sent.width(), sent.height()).getName());
    QVERIFY(iterateUntil({mA, mB}, [&] {
        auto caller = mCall->getCurrentParams()->getSentVideoDefinition();
        auto callee = mAnswer->call->getCurrentParams()->getReceivedVideoDefinition();
        return caller && callee && QString::fromStdString(caller->getName()) == sentName &&
               QString::fromStdString(callee->getName()) == sentName;
    }));
    mCall->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
}

// The next decoded picture is told once per request; a snapshot writes the newest picture of the peer as a PNG
// picture that shows its pattern; a window id that names no window is told as a display error.
void TalvioVideoTest::videoEventsOfACall() {
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    auto events = std::make_shared<VideoEvents>();
    mCall->addListener(events);
    watch();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mSeenByA->patternFrames() >= 5; }));
    run(200);
    QCOMPARE(events->decoded, 0); // not asked for
    mCall->requestNotifyNextVideoFrameDecoded();
    QVERIFY(iterateUntil({mA, mB}, [&] { return events->decoded == 1; }));
    run(300);
    QCOMPARE(events->decoded, 1); // once per request
    mCall->requestNotifyNextVideoFrameDecoded();
    QVERIFY(iterateUntil({mA, mB}, [&] { return events->decoded == 2; }));

    const QString path = mDir.filePath(QStringLiteral("snapshot%1.png").arg(mRun));
    QCOMPARE(mCall->takeVideoSnapshot(path.toStdString()), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return events->snapshots.size() == 1; }));
    QCOMPARE(QString::fromStdString(events->snapshots.front()), path);
    QImage picture(path, "PNG");
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(640, 480));
    auto frame = VideoFrame::create(VideoFrame::Format::Rgb32, 640, 480);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        std::memcpy(frame->plane(0) + y * frame->stride(0), rgb.constScanLine(y), 640 * 4);
    QVERIFY(readTestPattern(*convertFrame(*frame, VideoFrame::Format::I420)).barsFound);
    QCOMPARE(mCall->takeVideoSnapshot(mDir.filePath("no/such/folder/x.png").toStdString()), -1);
    QVERIFY(!QFile::exists(mDir.filePath("no/such/folder/x.png")));

    int notASink = 0;
    mCall->setNativeVideoWindowId(&notASink);
    QVERIFY(iterateUntil({mA, mB}, [&] { return events->displayErrors.size() == 1; }));
    QCOMPARE(events->displayErrors.front(), int(VideoDisplayError::UnknownWindow));
    QCOMPARE(mCall->getNativeVideoWindowId(), nullptr);
    run(200);
    QCOMPARE(events->snapshots.size(), size_t(1));
    mCall->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0; }));
}

// A camera the call sends that stops giving pictures (unplugged) is told once, with its name.
void TalvioVideoTest::cameraThatStops() {
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    auto events = std::make_shared<VideoEvents>();
    mCall->addListener(events);
    watch();
    auto camera = std::make_shared<talvio_test::UnpluggableCamera>();
    auto *p = mCall->priv();
    auto descriptor = Factory::get()->createVideoSourceDescriptor();
    descriptor->setCameraId("V4L2: /dev/video7 (Fixture)");
    p->videoSourceDescriptor = descriptor;
    p->chosenSource = camera;
    p->applyVideoSource();
    const int before = mSeenByB->frames();
    // Pictures of the fixture's camera go through the encoder, which the sanitizers slow down on a busy machine.
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->frames() >= before + 10; }, 30000));
    QVERIFY(events->cameras.empty());
    camera->unplug();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return events->cameras.size() == 1; }, 30000));
    QCOMPARE(QString::fromStdString(events->cameras.front()), QStringLiteral("V4L2: /dev/video7 (Fixture)"));
    run(300);
    QCOMPARE(events->cameras.size(), size_t(1));
    mCall->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0; }));
}

// The desktop ends the stream the call shares (its source stops as an unplugged camera does): the call stops sharing
// it at once and tells its listener, once; no camera is reported as broken.
void TalvioVideoTest::desktopStreamThatEnds() {
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    auto events = std::make_shared<VideoEvents>();
    mCall->addListener(events);
    watch();
    auto stream = std::make_shared<talvio_test::UnpluggableCamera>();
    auto *p = mCall->priv();
    auto descriptor = Factory::get()->createVideoSourceDescriptor();
    descriptor->setScreenSharingStream(VideoSourceScreenSharingType::Display,
                                       std::make_shared<const ScreenStream>(-1, 42, "the desktop's screen 42"));
    p->videoSourceDescriptor = descriptor;
    p->chosenSource = stream;
    p->applyVideoSource();
    const int before = mSeenByB->frames();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->frames() >= before + 10; }, 30000));
    QVERIFY(events->sharesEnded.empty());
    stream->unplug();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return events->sharesEnded.size() == 1; }, 30000));
    QVERIFY(QString::fromStdString(events->sharesEnded.front()).contains(QStringLiteral("No such device")));
    QVERIFY(!mCall->getVideoSource());
    run(300);
    QCOMPARE(events->sharesEnded.size(), size_t(1));
    QVERIFY(events->cameras.empty());
    mCall->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0; }));
}

// The peer's pictures stop, then the peer stops altogether (its process held: nothing of it runs, no packet, no
// answer) during a video call: the pictures' rate falls to none once they stop; once its sound is missing, the figures
// of its pictures fall as those of its sound do, and are told: nothing arrives, everything is lost, no picture a
// second; then the call ends for the missing sound.
void TalvioVideoTest::peerThatStopsAltogether() {
    mA->getConfig()->setInt("rtp", "no_rtp_notice", 1);
    mA->getConfig()->setInt("rtp", "no_rtp_timeout", 4);
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    auto reports = std::make_shared<VideoStatsReports>();
    mCall->addListener(reports);
    watch();
    QVERIFY2(iterateUntil(
                     {mA, mB},
                     [&] {
                         return mSeenByA->patternFrames() >= 30 && reports->told > 0 && reports->download > 0 &&
                                mCall->getCurrentParams()->getReceivedFramerate() > 0;
                     },
                     30000),
             qPrintable(QStringLiteral("%1 pictures of the pattern, statistics told %2 times, %3 kbit/s, %4 a second")
                                .arg(mSeenByA->patternFrames())
                                .arg(reports->told)
                                .arg(reports->download)
                                .arg(mCall->getCurrentParams()->getReceivedFramerate())));
    // B's pictures stop first, its sound going on: no picture a second, once the span they are counted over passed.
    mAnswer->call->priv()->stopVideo();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mCall->getCurrentParams()->getReceivedFramerate() == 0.0f; }, 30000));
    QVERIFY(!mCall->isRemoteAudioMissing());
    // Then B is held altogether: its core no longer runs, and its sound stops too.
    mAnswer->call->priv()->stopMedia();
    QVERIFY(iterateUntil(
            {mA}, [&] { return mCall->isRemoteAudioMissing(); }, 30000));
    const int toldAtTheNotice = reports->told;
    QVERIFY(toldAtTheNotice > 0);
    QCOMPARE(reports->download, 0.0f);
    QCOMPARE(reports->receiverLoss, 100.0f);
    QCOMPARE(mCall->getCurrentParams()->getReceivedFramerate(), 0.0f);
    auto stats = mCall->getVideoStats();
    QCOMPARE(stats->getDownloadBandwidth(), 0.0f);
    QCOMPARE(stats->getReceiverLossRate(), 100.0f);
    QVERIFY(stats->getPacketsReceived() > 30);
    QVERIFY(iterateUntil(
            {mA}, [&] { return mCall->getState() == Call::State::Error; }, 30000));
    QCOMPARE(mCall->getReason(), Reason::MediaTimeout);
}

// The callee takes its pictures slower than they come (each one holds its receiving thread for 100 ms, as a busy
// machine or a slow consumer of pictures does): its reports still reach the caller in their time, one every 2 s, so
// the caller's video statistics go on being told.
void TalvioVideoTest::slowReceiverStillReports() {
    QVERIFY(connect(videoParams(mA), videoParams(mB)));
    auto reports = std::make_shared<VideoStatsReports>();
    mCall->addListener(reports);
    watch();
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return mSeenByB->patternFrames() >= 5 && reports->told > 0; }, 30000));
    std::atomic<int> taken{0};
    mSeenByB->sink()->setListener([&taken](bool) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ++taken;
    });
    const int toldBefore = reports->told;
    QElapsedTimer span;
    span.start();
    // At least four reports are due in 9 s (one every 2 s): three came, whatever the phase of the first.
    const bool inTime = iterateUntil(
            {mA, mB}, [&] { return reports->told - toldBefore >= 3; }, 9000);
    const int told = reports->told - toldBefore;
    mSeenByB->sink()->setListener(nullptr);
    QVERIFY2(taken > 0, "the callee took no picture");
    QVERIFY2(inTime, qPrintable(QStringLiteral("%1 reports told in %2 s, %3 pictures taken")
                                        .arg(told)
                                        .arg(static_cast<double>(span.elapsed()) / 1000)
                                        .arg(taken.load())));
    mCall->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0; }));
}

QTEST_GUILESS_MAIN(TalvioVideoTest)
#include "tst_talvio_video.moc"
