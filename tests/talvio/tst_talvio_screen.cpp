// Screen sharing: an Xvfb server started by the test, painted with xsetroot and with a window of the test's own; a
// call shares the screen, then that window, and the other core's window shows what was painted. Sessions that cannot
// be captured (no display, Wayland) are refused with the reason, and the call keeps what it sent.
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/VideoTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/talvio.hh"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace talvio;
using talvio_test::FrameWatch;
using talvio_test::iterateUntil;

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

// Mean Y, U and V of a rectangle of an I420 picture.
struct Colour {
    int y, u, v;
};
Colour meanColour(const VideoFrame &frame, int x0, int y0, int x1, int y1) {
    long sums[3] = {0, 0, 0}, counts[3] = {0, 0, 0};
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = y0 >> shift; y < y1 >> shift; ++y)
            for (int x = x0 >> shift; x < x1 >> shift; ++x) {
                sums[plane] += frame.plane(plane)[static_cast<size_t>(y) * frame.stride(plane) + x];
                ++counts[plane];
            }
    }
    return {int(sums[0] / counts[0]), int(sums[1] / counts[1]), int(sums[2] / counts[2])};
}
bool near(const Colour &c, const Colour &wanted) {
    return std::abs(c.y - wanted.y) < 25 && std::abs(c.u - wanted.u) < 25 && std::abs(c.v - wanted.v) < 25;
}
// BT.601 studio-range colours as the encoder sees them.
constexpr Colour Green{145, 54, 34}, Blue{41, 240, 110}, Red{81, 90, 240};

} // namespace

class TalvioScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void shareScreenAndWindow();
    void sessionsThatCannotBeCaptured();
    void shareOneMonitor();
    void shareAVeryLargeScreen();

private:
    /// Starts an Xvfb with one screen of the size ("640x480") and opens it.
    bool startXvfb(QProcess &process, const QString &size, QByteArray &displayName, Display *&display);
    std::shared_ptr<Core> makeCore(const QString &name);
    /// A's video call to B, B answering: A sends no camera (only what it will share); null unless both run.
    std::shared_ptr<Call> callWithoutCamera();

    QTemporaryDir mDir;
    QString mFactory;
    QProcess mXvfb;
    QByteArray mDisplayName;
    Display *mDisplay = nullptr;
    int mRun = 0;
    std::shared_ptr<Core> mA, mB;
    std::shared_ptr<AutoAnswer> mAnswer;
};

bool TalvioScreenTest::startXvfb(QProcess &process, const QString &size, QByteArray &displayName, Display *&display) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return false;
    // Xvfb picks a free display number itself and writes it out: a number looked for here could be taken by another
    // server starting at the same moment, and this test would then paint and capture that server's screen. It never
    // resets: one that resets as its last client goes drops the connections that come meanwhile.
    process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), size + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!process.waitForStarted(5000)) return false;
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.endsWith('\n') && timer.elapsed() < 10000 && process.state() == QProcess::Running)
        if (process.waitForReadyRead(200)) number += process.readAllStandardOutput();
    number = number.trimmed();
    if (!number.isEmpty()) {
        displayName = ":" + number;
        while (timer.elapsed() < 20000 && process.state() == QProcess::Running) {
            if ((display = XOpenDisplay(displayName.constData()))) return true;
            QThread::msleep(100);
        }
    }
    process.kill();
    process.waitForFinished(2000);
    return false;
}

void TalvioScreenTest::initTestCase() {
    QVERIFY(mDir.isValid());
    mFactory = talvio_test::writeLoopbackFactory(mDir.path());
    QVERIFY2(startXvfb(mXvfb, QStringLiteral("640x480"), mDisplayName, mDisplay),
             qPrintable(QStringLiteral("Xvfb cannot start (scripts/setup installs it): ") +
                        QString::fromLocal8Bit(mXvfb.readAllStandardError())));
    // The session the library captures: this X11 display, no Wayland.
    qputenv("DISPLAY", mDisplayName);
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
}

void TalvioScreenTest::cleanupTestCase() {
    if (mDisplay) XCloseDisplay(mDisplay);
    mXvfb.terminate();
    mXvfb.waitForFinished(5000);
}

std::shared_ptr<Core> TalvioScreenTest::makeCore(const QString &name) {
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

void TalvioScreenTest::init() {
    ++mRun;
    mA = makeCore(QStringLiteral("a%1").arg(mRun));
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QVERIFY(mA && mB);
    mAnswer = std::make_shared<AutoAnswer>();
    mB->addListener(mAnswer);
}

void TalvioScreenTest::cleanup() {
    if (mAnswer) mAnswer->call.reset();
    for (auto &core : {mA, mB})
        if (core) core->stop();
    mA.reset();
    mB.reset();
}

void TalvioScreenTest::shareScreenAndWindow() {
    // The screen painted green.
    QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-display"), QString::fromUtf8(mDisplayName),
                                                            QStringLiteral("-solid"), QStringLiteral("#00ff00")}),
             0);
    // The caller sends no camera: only what it shares.
    auto call = callWithoutCamera();
    QVERIFY(call);
    FrameWatch seen(mAnswer->call->createNativeVideoWindowId());
    mAnswer->call->setNativeVideoWindowId(seen.id());
    iterateUntil(
            {mA, mB}, [] { return false; }, 500);
    QCOMPARE(seen.frames(), 0); // nothing sent yet
    // Screen 0 shared: offered again with video sent, and the callee sees the green screen.
    auto screen = Factory::get()->createVideoSourceDescriptor();
    screen->setScreenSharing(VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(uintptr_t(0)));
    QCOMPARE(call->setVideoSource(screen), 0);
    QVERIFY(call->getParams()->screenSharingEnabled());
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return seen.frames() >= 5; }, 10000));
    auto frame = seen.sink()->frame();
    QCOMPARE(frame->width(), 640);
    QCOMPARE(frame->height(), 480);
    QVERIFY(near(meanColour(*frame, 100, 100, 540, 380), Green));
    QCOMPARE(call->getVideoSource()->getScreenSharingType(), VideoSourceScreenSharingType::Display);
    // A window of the test, blue with a red band at its top, shared by its id: the callee sees the window alone.
    const int screenNumber = DefaultScreen(mDisplay);
    const ::Window window =
            XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screenNumber), 50, 50, 320, 240, 0, 0, 0x0000FF);
    XMapWindow(mDisplay, window);
    XSync(mDisplay, False);
    GC gc = XCreateGC(mDisplay, window, 0, nullptr);
    auto paint = [&] {
        XSetForeground(mDisplay, gc, 0x0000FF);
        XFillRectangle(mDisplay, window, gc, 0, 0, 320, 240);
        XSetForeground(mDisplay, gc, 0xFF0000);
        XFillRectangle(mDisplay, window, gc, 0, 0, 320, 60);
        XSync(mDisplay, False);
    };
    paint();
    auto shared = Factory::get()->createVideoSourceDescriptor();
    shared->setScreenSharing(VideoSourceScreenSharingType::Window, reinterpret_cast<void *>(uintptr_t(window)));
    QCOMPARE(call->setVideoSource(shared), 0);
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] {
                paint(); // Xvfb keeps no contents of a window that nothing redraws
                auto latest = seen.sink()->frame();
                return latest && latest->width() == 320 && near(meanColour(*latest, 40, 120, 280, 220), Blue);
            },
            10000));
    frame = seen.sink()->frame();
    QCOMPARE(frame->height(), 240);
    QVERIFY(near(meanColour(*frame, 40, 10, 280, 50), Red));
    // The window goes away: choosing it again is refused.
    XFreeGC(mDisplay, gc);
    XDestroyWindow(mDisplay, window);
    XSync(mDisplay, False);
    QCOMPARE(call->setVideoSource(shared), -1);
}

void TalvioScreenTest::sessionsThatCannotBeCaptured() {
    auto params = mA->createCallParams(nullptr);
    params->enableVideo(true);
    auto call = mA->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }, 10000));
    auto logs = std::make_shared<talvio_test::LogCollector>();
    LoggingService::get()->addListener(logs);
    auto screen = Factory::get()->createVideoSourceDescriptor();
    screen->setScreenSharing(VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(uintptr_t(1)));
    QCOMPARE(call->setVideoSource(screen), -1); // Xvfb has one screen
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    screen->setScreenSharing(VideoSourceScreenSharingType::Display, nullptr);
    QCOMPARE(call->setVideoSource(screen), -1);
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    QCOMPARE(call->setVideoSource(screen), -1);
    qputenv("DISPLAY", mDisplayName);
    auto area = Factory::get()->createVideoSourceDescriptor();
    area->setScreenSharing(VideoSourceScreenSharingType::Area, nullptr);
    QCOMPARE(call->setVideoSource(area), -1);
    LoggingService::get()->removeListener(logs);
    QVERIFY(!call->getVideoSource());
    QVERIFY(!call->getParams()->screenSharingEnabled());
    std::string all;
    for (const auto &line : logs->lines)
        all += line + "\n";
    for (const char *reason : {"no screen 1", "Wayland", "DISPLAY is not set", "area"})
        QVERIFY2(all.find(reason) != std::string::npos, reason);
}

// Two monitors side by side on the one X screen, as a desktop with RandR outputs has them: the right one (a blue
// window covers it) is shared by its rectangle, alone; a rectangle beyond the screen is refused.
std::shared_ptr<Call> TalvioScreenTest::callWithoutCamera() {
    auto params = mA->createCallParams(nullptr);
    params->enableVideo(true);
    params->enableCamera(false);
    params->setVideoDirection(MediaDirection::RecvOnly);
    auto call = mA->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    const bool running = call && iterateUntil(
                                         {mA, mB},
                                         [&] {
                                             return call->getState() == Call::State::StreamsRunning && mAnswer->call &&
                                                    mAnswer->call->getState() == Call::State::StreamsRunning;
                                         },
                                         10000);
    return running ? call : nullptr;
}

void TalvioScreenTest::shareOneMonitor() {
    QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-display"), QString::fromUtf8(mDisplayName),
                                                            QStringLiteral("-solid"), QStringLiteral("#00ff00")}),
             0);
    auto call = callWithoutCamera();
    QVERIFY(call);
    FrameWatch seen(mAnswer->call->createNativeVideoWindowId());
    mAnswer->call->setNativeVideoWindowId(seen.id());
    const ::Window window = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, DefaultScreen(mDisplay)), 320, 0, 320,
                                                480, 0, 0, 0x0000FF);
    XMapWindow(mDisplay, window);
    GC gc = XCreateGC(mDisplay, window, 0, nullptr);
    auto paint = [&] {
        XSetForeground(mDisplay, gc, 0x0000FF);
        XFillRectangle(mDisplay, window, gc, 0, 0, 320, 480);
        XSync(mDisplay, False);
    };
    paint();
    // Monitor 2 of the application's list: the right half.
    auto monitor = Factory::get()->createVideoSourceDescriptor();
    monitor->setScreenSharing(VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(uintptr_t(1)));
    monitor->setScreenArea(320, 0, 320, 480);
    QCOMPARE(call->setVideoSource(monitor), 0);
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] {
                paint();
                auto latest = seen.sink()->frame();
                return latest && latest->width() == 320 && near(meanColour(*latest, 20, 20, 300, 460), Blue);
            },
            10000));
    QCOMPARE(seen.sink()->frame()->height(), 480);
    // Monitor 1: the left half, green.
    monitor->setScreenSharing(VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(uintptr_t(0)));
    monitor->setScreenArea(0, 0, 320, 480);
    QCOMPARE(call->setVideoSource(monitor), 0);
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] {
                auto latest = seen.sink()->frame();
                return latest && latest->width() == 320 && near(meanColour(*latest, 20, 20, 300, 460), Green);
            },
            10000));
    // A monitor the X screen does not hold.
    monitor->setScreenArea(640, 0, 320, 480);
    QCOMPARE(call->setVideoSource(monitor), -1);
    XFreeGC(mDisplay, gc);
    XDestroyWindow(mDisplay, window);
    XSync(mDisplay, False);
}

// A screen of 5120x2880, more than the largest picture the library makes: shared all the same, made smaller to fit,
// and the callee sees the whole screen (blue on the left, green on the right).
void TalvioScreenTest::shareAVeryLargeScreen() {
    QProcess xvfb;
    QByteArray name;
    Display *display = nullptr;
    QVERIFY2(startXvfb(xvfb, QStringLiteral("5120x2880"), name, display),
             qPrintable(QStringLiteral("a large Xvfb cannot start: ") +
                        QString::fromLocal8Bit(xvfb.readAllStandardError())));
    auto stop = qScopeGuard([&] {
        // The cores let the screen go before its server does.
        for (auto &core : {mA, mB})
            core->stop();
        XCloseDisplay(display);
        xvfb.terminate();
        xvfb.waitForFinished(5000);
        qputenv("DISPLAY", mDisplayName);
    });
    qputenv("DISPLAY", name);
    QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-display"), QString::fromUtf8(name),
                                                            QStringLiteral("-solid"), QStringLiteral("#00ff00")}),
             0);
    const ::Window window =
            XCreateSimpleWindow(display, RootWindow(display, DefaultScreen(display)), 0, 0, 2560, 2880, 0, 0, 0x0000FF);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    auto paint = [&] {
        XSetForeground(display, gc, 0x0000FF);
        XFillRectangle(display, window, gc, 0, 0, 2560, 2880);
        XSync(display, False);
    };
    paint();
    auto call = callWithoutCamera();
    QVERIFY(call);
    FrameWatch seen(mAnswer->call->createNativeVideoWindowId());
    mAnswer->call->setNativeVideoWindowId(seen.id());
    auto screen = Factory::get()->createVideoSourceDescriptor();
    screen->setScreenSharing(VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(uintptr_t(0)));
    QCOMPARE(call->setVideoSource(screen), 0);
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] {
                paint();
                return seen.frames() >= 3;
            },
            15000));
    // Sent at the size a shared screen goes at (1280x720), the proportions kept.
    auto frame = seen.sink()->frame();
    QCOMPARE(frame->width(), 1280);
    QCOMPARE(frame->height(), 720);
    QVERIFY(near(meanColour(*frame, 40, 40, 600, 680), Blue));
    QVERIFY(near(meanColour(*frame, 680, 40, 1240, 680), Green));
    QVERIFY(call->getVideoSource());
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XSync(display, False);
}

QTEST_GUILESS_MAIN(TalvioScreenTest)
#include "tst_talvio_screen.moc"
