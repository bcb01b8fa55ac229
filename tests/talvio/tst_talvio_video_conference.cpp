// Video layouts of a local conference: a host core calls two others with video and joins them in a conference of its
// own. Each member is sent the layout its call asks for: the one who speaks (the member whose sound is loudest;
// else the host), or a grid of everyone else; the host's pictures take part while it is in.
#include "talvio/AudioTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/VideoTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/conference_params.hh"
#include "talvio/talvio.hh"

#include <QtTest>

using namespace talvio;
using talvio_test::FrameWatch;
using talvio_test::iterateUntil;
using talvio_test::settledCount;

namespace {

struct AutoAnswer : CoreListener {
    std::shared_ptr<Call> call;
    void onCallStateChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &c, Call::State state,
                            const std::string &) override {
        if (state != Call::State::IncomingReceived) return;
        call = c;
        auto params = core->createCallParams(nullptr);
        params->enableVideo(true);
        c->acceptWithParams(params);
    }
};

struct Colour {
    int y, u, v;
};
// The mean colour of a rectangle of the newest picture of the window.
Colour colourAt(const FrameWatch &window, int x0, int y0, int x1, int y1) {
    auto frame = window.sink()->frame();
    if (!frame) return {0, 0, 0};
    long sums[3] = {0, 0, 0}, counts[3] = {0, 0, 0};
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = y0 >> shift; y < y1 >> shift; ++y)
            for (int x = x0 >> shift; x < x1 >> shift; ++x) {
                sums[plane] += frame->plane(plane)[static_cast<size_t>(y) * frame->stride(plane) + x];
                ++counts[plane];
            }
    }
    return {int(sums[0] / counts[0]), int(sums[1] / counts[1]), int(sums[2] / counts[2])};
}
bool near(const Colour &c, const Colour &wanted) {
    return std::abs(c.y - wanted.y) < 25 && std::abs(c.u - wanted.u) < 25 && std::abs(c.v - wanted.v) < 25;
}
constexpr Colour Blue{41, 240, 110}, White{235, 128, 128}, Black{16, 128, 128};

} // namespace

// What a participant device tells its listeners.
struct DeviceEvents : ParticipantDeviceListener {
    void onIsSpeakingChanged(const std::shared_ptr<ParticipantDevice> &, bool isSpeaking) override {
        speaking = isSpeaking;
    }
    void onStateChanged(const std::shared_ptr<ParticipantDevice> &, ParticipantDevice::State s) override { state = s; }
    void onStreamCapabilityChanged(const std::shared_ptr<ParticipantDevice> &, MediaDirection direction,
                                   StreamType type) override {
        if (type == StreamType::Video) video = direction;
    }
    void onStreamAvailabilityChanged(const std::shared_ptr<ParticipantDevice> &, bool available,
                                     StreamType type) override {
        if (type == StreamType::Video) videoAvailable = available;
    }
    bool speaking = false;
    ParticipantDevice::State state = ParticipantDevice::State::Present;
    MediaDirection video = MediaDirection::Invalid;
    bool videoAvailable = true;
};

class TalvioVideoConferenceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void layouts();

private:
    std::shared_ptr<Core> makeCore(const QString &name, const QString &capture);
    std::shared_ptr<Call> callWithVideo(const std::shared_ptr<Core> &to, const std::shared_ptr<AutoAnswer> &answer);
    void run(int ms) {
        iterateUntil(
                {mHost, mB, mC}, [] { return false; }, ms);
    }

    QTemporaryDir mDir;
    QString mFactory;
    std::shared_ptr<Core> mHost, mB, mC;
};

void TalvioVideoConferenceTest::initTestCase() {
    QVERIFY(mDir.isValid());
    mFactory = talvio_test::writeLoopbackFactory(mDir.path());
    QVERIFY(talvio_test::writeTone(mDir.filePath("speech.wav"), 16000, 500, 0.5, 2.0));
    // C's picture: blue.
    QFile ppm(mDir.filePath("blue.ppm"));
    QVERIFY(ppm.open(QIODevice::WriteOnly));
    ppm.write("P6\n64 48\n255\n");
    for (int i = 0; i < 64 * 48; ++i)
        ppm.write(QByteArray("\x00\x00\xff", 3));
    ppm.close();
    mHost = makeCore("host", {});
    mB = makeCore("b", {});
    mC = makeCore("c", mDir.filePath("speech.wav")); // C speaks
    QVERIFY(mHost && mB && mC);
}

void TalvioVideoConferenceTest::cleanupTestCase() {
    for (auto &core : {mHost, mB, mC})
        if (core) core->stop();
}

std::shared_ptr<Core> TalvioVideoConferenceTest::makeCore(const QString &name, const QString &capture) {
    QFile rc(mDir.filePath(name + ".rc"));
    rc.open(QIODevice::WriteOnly);
    QString text = QStringLiteral("[storage]\nuri=%1\n[sound]\nplayback_dev_id=Null: Null\n"
                                  "[video]\ndevice=StaticImage: Static picture\n")
                           .arg(mDir.filePath(name + ".db"));
    text += capture.isEmpty() ? QStringLiteral("[sound]\ncapture_dev_id=Null: Null\n")
                              : QStringLiteral("[sound]\nfile_capture_device=%1\n").arg(capture);
    rc.write(text.toUtf8());
    rc.close();
    auto core = Factory::get()->createCore(rc.fileName().toStdString(), mFactory.toStdString(), nullptr);
    if (!core || core->start() != 0) return nullptr;
    if (!capture.isEmpty())
        for (const auto &device : core->getExtendedAudioDevices())
            if (device->getId() == "File: " + capture.toStdString()) core->setInputAudioDevice(device);
    return core;
}

std::shared_ptr<Call> TalvioVideoConferenceTest::callWithVideo(const std::shared_ptr<Core> &to,
                                                               const std::shared_ptr<AutoAnswer> &answer) {
    auto params = mHost->createCallParams(nullptr);
    params->enableVideo(true);
    auto call = mHost->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:x@127.0.0.1:%1").arg(to->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    const bool running = call && iterateUntil({mHost, mB, mC}, [&] {
                             return call->getState() == Call::State::StreamsRunning && answer->call &&
                                    answer->call->getState() == Call::State::StreamsRunning;
                         });
    return running ? call : nullptr;
}

void TalvioVideoConferenceTest::layouts() {
    auto answerB = std::make_shared<AutoAnswer>(), answerC = std::make_shared<AutoAnswer>();
    mB->addListener(answerB);
    mC->addListener(answerC);
    auto toB = callWithVideo(mB, answerB);
    auto toC = callWithVideo(mC, answerC);
    QVERIFY(toB && toC);
    auto blue = Factory::get()->createVideoSourceDescriptor();
    blue->setImage(mDir.filePath("blue.ppm").toStdString());
    QCOMPARE(answerC->call->setVideoSource(blue), 0);
    FrameWatch seenByB(answerB->call->createNativeVideoWindowId());
    answerB->call->setNativeVideoWindowId(seenByB.id());
    FrameWatch seenByC(answerC->call->createNativeVideoWindowId());
    answerC->call->setNativeVideoWindowId(seenByC.id());

    auto conference = mHost->createConferenceWithParams(mHost->createConferenceParams(nullptr));
    QVERIFY(conference);
    QCOMPARE(conference->addParticipants({toB, toC}), 2);
    QCOMPARE(conference->enter(), 0);
    // The host's window of a participant device shows what that member sends.
    std::shared_ptr<ParticipantDevice> deviceC;
    for (const auto &device : conference->getParticipantDeviceList())
        if (device->getAddress()->weakEqual(toC->getRemoteAddress())) deviceC = device;
    QVERIFY(deviceC);
    // The device sends and receives video as its call does, and tells its listeners what changes.
    QCOMPARE(deviceC->getStreamCapability(StreamType::Video), MediaDirection::SendRecv);
    QVERIFY(deviceC->getStreamAvailability(StreamType::Video));
    auto eventsOfC = std::make_shared<DeviceEvents>();
    deviceC->addListener(eventsOfC);
    FrameWatch hostSeesC(deviceC->createNativeVideoWindowId());
    deviceC->setNativeVideoWindowId(hostSeesC.id());
    QCOMPARE(deviceC->getNativeVideoWindowId(), hostSeesC.id());

    // Active speaker (the default): C speaks, so B sees C alone; C sees the host (nobody else speaks).
    QCOMPARE(toB->getParams()->getConferenceVideoLayout(), Conference::Layout::ActiveSpeaker);
    QVERIFY(iterateUntil(
            {mHost, mB, mC}, [&] { return conference->getActiveSpeakerParticipantDevice() == deviceC; }, 5000));
    QVERIFY(iterateUntil(
            {mHost, mB, mC}, [&] { return near(colourAt(seenByB, 200, 150, 440, 330), Blue); }, 10000));
    QVERIFY(iterateUntil(
            {mHost, mB, mC}, [&] { return near(colourAt(seenByC, 10, 20, 80, 300), White); }, 10000));
    QVERIFY(near(colourAt(hostSeesC, 10, 10, 54, 38), Blue));
    QVERIFY(iterateUntil(
            {mHost, mB, mC}, [&] { return eventsOfC->speaking; }, 5000));
    QVERIFY(deviceC->getIsSpeaking());

    // B asks for the grid: the host and C side by side, each as large as its proportions allow in its half.
    auto grid = mHost->createCallParams(toB);
    grid->setConferenceVideoLayout(Conference::Layout::Grid);
    QCOMPARE(toB->update(grid), 0);
    QVERIFY(iterateUntil(
            {mHost, mB, mC},
            [&] {
                return near(colourAt(seenByB, 400, 180, 560, 300), Blue) &&
                       near(colourAt(seenByB, 4, 130, 40, 220), White) &&
                       near(colourAt(seenByB, 100, 20, 220, 100), Black);
            },
            10000));

    // C stops its video: its device sends none any more.
    auto audioOnly = mC->createCallParams(answerC->call);
    audioOnly->enableVideo(false);
    QCOMPARE(answerC->call->update(audioOnly), 0);
    QVERIFY(iterateUntil(
            {mHost, mB, mC}, [&] { return eventsOfC->video == MediaDirection::Inactive; }, 10000));
    QVERIFY(!eventsOfC->videoAvailable);
    QVERIFY(!deviceC->getStreamAvailability(StreamType::Video));

    // C leaves: B's grid holds the host alone, the whole picture.
    QCOMPARE(conference->removeParticipant(toC), 0);
    QVERIFY(iterateUntil(
            {mHost, mB, mC}, [&] { return eventsOfC->state == ParticipantDevice::State::Left; }, 5000));
    QVERIFY(!deviceC->getIsSpeaking());
    QVERIFY(iterateUntil(
            {mHost, mB, mC}, [&] { return near(colourAt(seenByB, 10, 20, 80, 300), White); }, 10000));
    // The host leaves too: nobody to show B, so nothing more is sent.
    QCOMPARE(conference->leave(), 0);
    const int frames = settledCount({mHost, mB, mC}, [&] { return seenByB.frames(); });
    run(1000);
    QVERIFY(seenByB.frames() <= frames + 1);
    QCOMPARE(conference->terminate(), 0); // ends B's call; C's went on alone
    QCOMPARE(toC->terminate(), 0);
    QVERIFY(iterateUntil({mHost, mB, mC},
                         [&] { return mHost->getCallsNb() == 0 && mB->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
}

QTEST_GUILESS_MAIN(TalvioVideoConferenceTest)
#include "tst_talvio_video_conference.moc"
