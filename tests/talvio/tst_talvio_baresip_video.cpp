// Video interoperation with a SIP user agent written elsewhere: Debian's baresip, started by the test on 127.0.0.1
// with its vp8, fakevideo and snapshot modules (its pictures drawn by fakevideo, what it decodes saved as PNG on a
// command of its TCP control port). The library calls baresip and baresip calls the library with VP8: the library's
// window gets baresip's pictures, and baresip's snapshot shows the library's colour bars.
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/VideoTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>

#include <signal.h>

using namespace talvio;
using talvio_test::FrameWatch;
using talvio_test::iterateUntil;
using talvio_test::VideoStatsReports;

namespace {

// Answers with video enabled and keeps the call, which the test cannot get from an invite of its
// own. call is null until the first incoming call, so it has to be checked before use.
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

// The colour bars (white, yellow, cyan, green, magenta, red, blue) in RGB, as the test pattern draws them.
constexpr int BarColours[7][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                  {255, 0, 255},   {255, 0, 0},   {0, 0, 255}};

} // namespace

// Each test brings up baresip with startPeer and a core with makeCore, in the order set by who
// dials, and waits for the call to run. Two of them hand it to checkBothWays, which compares
// pictures in both directions; the third freezes baresip and follows what the call reports. mRun,
// mPeerDir, both port reservations and mCore are shared, and cleanup resets the core and the peer
// between tests.
class TalvioBaresipVideoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void libraryCallsPeer();
    void peerCallsLibrary();
    void peerHeldDuringTheCall();

private:
    bool startPeer(const QString &dial = {});
    void stopPeer();
    std::shared_ptr<Core> makeCore();
    /// Lets the call run, checks the library's window shows baresip's pictures and baresip's snapshot the bars.
    void checkBothWays(const std::shared_ptr<Call> &call);
    /// Asks baresip (its TCP control port, JSON in a netstring) for a snapshot of what it sends and receives.
    bool peerCommand(const QByteArray &command);
    // Gives an empty array while the file does not exist yet, which startPeer reads as "not
    // ready".
    QByteArray peerOutput() const {
        QFile file(mPeerDir + "/output.txt");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Destroyed after the members below it, so the process and the core are gone before their
    // folder is removed.
    QTemporaryDir mDir;
    QString mFactory;
    QString mBaresip;
    QProcess mPeer;
    // Kept after their ports are released, since the tests and peerCommand still read the numbers
    // from them. Reset by stopPeer.
    std::unique_ptr<talvio_test::PortReservation> mPeerPort, mControlPort;
    QString mPeerDir;
    std::shared_ptr<Core> mCore;
    int mRun = 0;
};

// A machine without baresip skips the tests, but one with baresip lacking a module fails, so that
// an incomplete installation does not pass unnoticed.
void TalvioBaresipVideoTest::initTestCase() {
    QVERIFY(mDir.isValid());
    mBaresip = QStandardPaths::findExecutable(QStringLiteral("baresip"));
    if (mBaresip.isEmpty()) QSKIP("baresip is not installed (scripts/setup installs it)");
    for (const char *module : {"vp8.so", "fakevideo.so", "snapshot.so", "ctrl_tcp.so"})
        if (!QFile::exists(QStringLiteral("/usr/lib/baresip/modules/") + module))
            QFAIL(qPrintable(QStringLiteral("baresip is installed without its %1 module (scripts/setup installs it)")
                                     .arg(module)));
    mFactory = talvio_test::writeLoopbackFactory(mDir.path());
    QVERIFY(!mFactory.isEmpty());
}

// Also runs after a check that returned early, when the call may still be up, so the core is
// stopped here before baresip is.
void TalvioBaresipVideoTest::cleanup() {
    if (mCore) mCore->stop();
    mCore.reset();
    stopPeer();
}

// Writes baresip's folder, launches it and waits up to 10 s for its ready message. When the test
// has already made its core, the wait iterates it, so a call dialled by baresip can arrive and
// even be answered before this returns.
bool TalvioBaresipVideoTest::startPeer(const QString &dial) {
    ++mRun;
    mPeerDir = mDir.filePath(QStringLiteral("peer%1").arg(mRun));
    QDir().mkpath(mPeerDir);
    // SIP, and TLS on the next port, and its control port: below the system's range, as baresip binds them a while
    // after it starts.
    mPeerPort = std::make_unique<talvio_test::PortReservation>(2, true);
    mControlPort = std::make_unique<talvio_test::PortReservation>(1, true);
    QFile config(mPeerDir + "/config");
    if (!config.open(QIODevice::WriteOnly)) return false;
    // Sound goes through ALSA's null device, so no sound card is needed. The 352x288 size and 25
    // pictures a second are what checkBothWays and peerHeldDuringTheCall count on. %1 is the SIP
    // port and %2 the control port that peerCommand connects to.
    config.write(QStringLiteral("poll_method epoll\n"
                                "sip_listen 127.0.0.1:%1\n"
                                "audio_player alsa,null\n"
                                "audio_alert alsa,null\n"
                                "audio_source alsa,null\n"
                                "video_source fakevideo,nil\n"
                                "video_display fakevideo,nil\n"
                                "video_size 352x288\n"
                                "video_bitrate 500000\n"
                                "video_fps 25\n"
                                "rtp_ports 30000-40000\n"
                                "module_path /usr/lib/baresip/modules\n"
                                "module g711.so\nmodule alsa.so\nmodule vp8.so\nmodule fakevideo.so\n"
                                "module snapshot.so\n"
                                "module_app account.so\nmodule_app menu.so\nmodule_app ctrl_tcp.so\n"
                                "ctrl_tcp_listen 127.0.0.1:%2\n")
                         .arg(mPeerPort->port())
                         .arg(mControlPort->port())
                         .toUtf8());
    config.close();
    QFile accounts(mPeerDir + "/accounts");
    if (!accounts.open(QIODevice::WriteOnly)) return false;
    // One sound and one video codec, the same two that makeCore leaves enabled.
    accounts.write("<sip:peer@127.0.0.1>;regint=0;answermode=auto;audio_codecs=PCMU;video_codecs=VP8\n");
    accounts.close();
    QStringList arguments{QStringLiteral("-f"), mPeerDir};
    if (!dial.isEmpty()) arguments << QStringLiteral("-e") << QStringLiteral("/dial ") + dial;
    // Freed at the last moment, as baresip binds these ports itself.
    mPeerPort->release();
    mControlPort->release();
    mPeer.setProcessChannelMode(QProcess::MergedChannels);
    mPeer.setStandardOutputFile(mPeerDir + "/output.txt");
    mPeer.setWorkingDirectory(mPeerDir); // where its snapshots go
    // stdbuf replaces itself with baresip, so the process id kept by mPeer is baresip's own;
    // peerHeldDuringTheCall sends its signals to that id.
    mPeer.start(QStringLiteral("stdbuf"), QStringList{QStringLiteral("-oL"), mBaresip} + arguments);
    if (!mPeer.waitForStarted(5000)) return false;
    QElapsedTimer timer;
    timer.start();
    // mCore is null when the library is to call, as its core is made afterwards. The loop also
    // ends when baresip exits early.
    while (timer.elapsed() < 10000 && mPeer.state() == QProcess::Running) {
        if (mCore) mCore->iterate();
        QThread::msleep(20);
        if (peerOutput().contains("baresip is ready")) return true;
    }
    qWarning("baresip did not start: %s", peerOutput().constData());
    return false;
}

// Does nothing to a process that is not running, so cleanup can call it whatever the test reached.
void TalvioBaresipVideoTest::stopPeer() {
    if (mPeer.state() != QProcess::NotRunning) {
        mPeer.terminate();
        if (!mPeer.waitForFinished(5000)) {
            mPeer.kill();
            mPeer.waitForFinished(2000);
        }
    }
    mPeerPort.reset();
    mControlPort.reset();
}

// True means the command was sent, not that baresip carried it out, so the caller has to look for
// the effect. The core is not iterated meanwhile. The command is put into the JSON unescaped and
// must not contain quotes or backslashes.
bool TalvioBaresipVideoTest::peerCommand(const QByteArray &command) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(mControlPort->port()));
    if (!socket.waitForConnected(3000)) return false;
    const QByteArray json = "{\"command\":\"" + command + "\",\"params\":\"\",\"token\":\"1\"}";
    // A netstring is the length in bytes, a colon, the data and a comma. For "snapshot" the JSON
    // is 46 bytes long, so "46:{...}," is sent.
    socket.write(QByteArray::number(json.size()) + ":" + json + ",");
    if (!socket.waitForBytesWritten(3000)) return false;
    // Gives baresip up to 1 s to answer before the socket closes on return; the answer itself is
    // not read.
    socket.waitForReadyRead(1000);
    return true;
}

// Names its files after mRun, which has to be raised first. The null sound devices need no
// hardware, and the colour bars stand in for a camera. Returns null when the core cannot be
// created or started.
std::shared_ptr<Core> TalvioBaresipVideoTest::makeCore() {
    QFile rc(mDir.filePath(QStringLiteral("core%1.rc").arg(mRun)));
    rc.open(QIODevice::WriteOnly);
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\ncapture_dev_id=Null: Null\nplayback_dev_id=Null: Null\n"
                            "[video]\ndevice=TestPattern: Colour bars\n")
                     .arg(mDir.filePath(QStringLiteral("core%1.db").arg(mRun)))
                     .toUtf8());
    rc.close();
    auto core = Factory::get()->createCore(rc.fileName().toStdString(), mFactory.toStdString(), nullptr);
    if (!core || core->start() != 0) return nullptr;
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "PCMU");
    for (const auto &pt : core->getVideoPayloadTypes())
        pt->enable(pt->getMimeType() == "VP8");
    return core;
}

// Expects a call whose streams run, and has to be a test's last step, since a failed check leaves
// only this function. The call is ended at the end; after a failure that is left to cleanup.
void TalvioBaresipVideoTest::checkBothWays(const std::shared_ptr<Call> &call) {
    QVERIFY(call->getCurrentParams()->videoEnabled());
    QCOMPARE(QString::fromStdString(call->getCurrentParams()->getUsedVideoPayloadType()->getMimeType()),
             QStringLiteral("VP8"));
    // The watch is set up on the window id before the call is told to use that window.
    FrameWatch seen(call->createNativeVideoWindowId());
    call->setNativeVideoWindowId(seen.id());
    // baresip's pictures, at the size it sends, not a flat picture.
    const bool pictures = iterateUntil(
            {mCore}, [&] { return seen.frames() >= 25; }, 15000);
    if (!pictures) qWarning("%s", peerOutput().constData());
    QVERIFY(pictures);
    QCOMPARE(seen.width(), 352);
    QCOMPARE(seen.height(), 288);
    auto frame = seen.sink()->frame();
    int darkest = 255, brightest = 0;
    // Samples every fourth pixel of the brightness plane, 88 by 72 points at this size. Rows are
    // stride bytes apart, which can be more than the width. A flat picture would give a difference
    // near 0.
    for (int y = 0; y < frame->height(); y += 4)
        for (int x = 0; x < frame->width(); x += 4) {
            const int value = frame->plane(0)[y * frame->stride(0) + x];
            darkest = std::min(darkest, value);
            brightest = std::max(brightest, value);
        }
    QVERIFY2(brightest - darkest > 40, "fakevideo draws lines on its picture");
    // What baresip decodes: its snapshot shows the colour bars across the top of a 640x480 picture.
    QVERIFY(peerCommand("snapshot"));
    QString snapshot;
    // The file name can appear before the PNG is complete, so the picture has to load as well.
    // Iterating the core meanwhile keeps the library's video going to baresip.
    iterateUntil(
            {mCore},
            [&] {
                const auto files = QDir(mPeerDir).entryList({QStringLiteral("snapshot-recv*.png")}, QDir::Files);
                snapshot = files.isEmpty() ? QString() : mPeerDir + "/" + files.first();
                return !snapshot.isEmpty() && QImage(snapshot).width() > 0;
            },
            10000);
    QVERIFY2(!snapshot.isEmpty(), peerOutput().constData());
    const QImage image(snapshot);
    QCOMPARE(image.width(), 640);
    QCOMPARE(image.height(), 480);
    // A bar is about 91 pixels wide, so 45 past its left edge is near its middle, away from edges
    // blurred by compression. Bar 0 is read at x = 45, bar 3 at 274 + 45 = 319, bar 6 at 548 + 45
    // = 593.
    for (int bar = 0; bar < 7; ++bar) {
        const QColor colour = image.pixelColor(640 * bar / 7 + 45, 160);
        const int *wanted = BarColours[bar];
        // Colour conversion and VP8 shift the values, so a channel may be up to 39 off: yellow
        // passes with red and green from 216 and blue up to 39.
        QVERIFY2(std::abs(colour.red() - wanted[0]) < 40 && std::abs(colour.green() - wanted[1]) < 40 &&
                         std::abs(colour.blue() - wanted[2]) < 40,
                 qPrintable(QStringLiteral("bar %1 is %2").arg(bar).arg(colour.name())));
    }
    // Iterates until the core has dropped the call, so that the hang-up is processed before
    // cleanup stops both sides.
    call->terminate();
    iterateUntil({mCore}, [&] { return mCore->getCallsNb() == 0; });
}

// baresip starts first because its port goes into the address. Video is asked for explicitly in
// the call's parameters.
void TalvioBaresipVideoTest::libraryCallsPeer() {
    if (!startPeer()) QFAIL("baresip is installed but did not start (its output is in the warning above)");
    mCore = makeCore();
    QVERIFY(mCore);
    auto params = mCore->createCallParams(nullptr);
    params->enableVideo(true);
    auto call = mCore->inviteAddressWithParams(
            Address::parse(QStringLiteral("sip:peer@127.0.0.1:%1").arg(mPeerPort->port()).toStdString()), params);
    QVERIFY(call);
    const bool running = iterateUntil(
            {mCore}, [&] { return call->getState() == Call::State::StreamsRunning; }, 10000);
    if (!running) qWarning("%s", peerOutput().constData());
    QVERIFY(running);
    checkBothWays(call);
}

// The core comes first, as baresip needs its port to dial, and the listener is in place before
// baresip starts, since startPeer iterates the core. mRun is raised here for the core's files and
// again in startPeer for baresip's folder.
void TalvioBaresipVideoTest::peerCallsLibrary() {
    ++mRun;
    mCore = makeCore();
    QVERIFY(mCore);
    auto answer = std::make_shared<AutoAnswer>();
    mCore->addListener(answer);
    const QString address = QStringLiteral("sip:library@127.0.0.1:%1").arg(mCore->getListeningPort(TransportType::Udp));
    if (!startPeer(address)) QFAIL("baresip is installed but did not start (its output is in the warning above)");
    // answer->call stays null until the call comes in, hence the test before the state is read.
    const bool running = iterateUntil(
            {mCore}, [&] { return answer->call && answer->call->getState() == Call::State::StreamsRunning; }, 10000);
    if (!running) qWarning("%s", peerOutput().constData());
    QVERIFY(running);
    checkBothWays(answer->call);
}

// baresip held (SIGSTOP) during a video call: nothing of it comes any more. Once its sound is missing (noticed
// after 1 s here), the figures of its pictures are told fallen as those of its sound: nothing arriving, everything
// lost, no picture a second; the call then ends for the missing sound (after 4 s here).
void TalvioBaresipVideoTest::peerHeldDuringTheCall() {
    // The core is made after baresip, and the two limits are set in its configuration before the
    // call is placed.
    if (!startPeer()) QFAIL("baresip is installed but did not start (its output is in the warning above)");
    mCore = makeCore();
    QVERIFY(mCore);
    mCore->getConfig()->setInt("rtp", "no_rtp_notice", 1);
    mCore->getConfig()->setInt("rtp", "no_rtp_timeout", 4);
    auto params = mCore->createCallParams(nullptr);
    params->enableVideo(true);
    auto call = mCore->inviteAddressWithParams(
            Address::parse(QStringLiteral("sip:peer@127.0.0.1:%1").arg(mPeerPort->port()).toStdString()), params);
    QVERIFY(call);
    auto reports = std::make_shared<VideoStatsReports>();
    call->addListener(reports);
    FrameWatch seen(call->createNativeVideoWindowId());
    call->setNativeVideoWindowId(seen.id());
    // Waits until bitrate and frame rate are above zero; without that, the zeros checked later
    // could be values that never rose.
    const bool pictures = iterateUntil(
            {mCore},
            [&] {
                return seen.frames() >= 25 && reports->download > 0 &&
                       call->getCurrentParams()->getReceivedFramerate() > 0;
            },
            30000);
    if (!pictures) qWarning("%s", peerOutput().constData());
    QVERIFY(pictures);
    const pid_t peer = pid_t(mPeer.processId());
    // A stopped process keeps its sockets open, so the library gets neither a BYE nor a refused
    // port and can only notice the silence.
    QCOMPARE(::kill(peer, SIGSTOP), 0);
    // Runs however the function is left, also on a failed check. A stopped process does not act on
    // a termination request, so without this stopPeer would wait its 5 s and have to kill it.
    auto resume = qScopeGuard([peer]() { ::kill(peer, SIGCONT); });
    QVERIFY(iterateUntil(
            {mCore}, [&] { return call->isRemoteAudioMissing(); }, 30000));
    // Read without iterating again, so the listener must have been told the fallen figures by the
    // time the sound is reported missing.
    QCOMPARE(reports->download, 0.0f);
    QCOMPARE(reports->receiverLoss, 100.0f);
    QCOMPARE(call->getCurrentParams()->getReceivedFramerate(), 0.0f);
    // The test does not hang up: the call has to end by itself. The local pointer keeps it
    // readable afterwards for its reason.
    QVERIFY(iterateUntil(
            {mCore}, [&] { return call->getState() == Call::State::Error; }, 30000));
    QCOMPARE(call->getReason(), Reason::MediaTimeout);
}

// No GUI application is created; QImage and QColor, used on the snapshot, work without one.
QTEST_GUILESS_MAIN(TalvioBaresipVideoTest)
#include "tst_talvio_baresip_video.moc"
