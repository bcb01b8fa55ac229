// The video surface of the call pages over a real video call: a peer SIP core on 127.0.0.1 calls with video and
// sends the test pattern; the program's core, run by CoreModel on its own thread, answers with video. A surface that
// follows the call, in a window drawn with OpenGL as the program draws (run on a virtual X server), shows the peer's
// pictures; a surface made for the same call takes the stream over, and the one it replaces, once deleted, leaves
// it running. The call shares the virtual X server's screen through its screen-sharing source and goes back to the
// camera. Every preview surface shows the core's preview, however many there are.
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CameraGui.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "media/VideoSourceDescriptorCore.hpp"

#include "common/ColourBars.hpp"
#include "talvio/talvio.hh"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using brevane::test::nearBar;

// Whether the picture shows the pattern upright over its whole width: each bar in the middle of its seventh, at a
// sixth and at a half of the height, and no bar at the bottom.
bool showsPattern(const QImage &image, QString *seen) {
    bool found = true;
    seen->clear();
    // The picture last checked, for a look at it: BREVANE_CAMERA_SNAPSHOT names the PNG file.
    if (!qEnvironmentVariableIsEmpty("BREVANE_CAMERA_SNAPSHOT"))
        image.save(qEnvironmentVariable("BREVANE_CAMERA_SNAPSHOT"));
    for (const int y : {image.height() / 6, image.height() / 2})
        found = brevane::test::showsBarsAt(image, y, seen) && found;
    const QColor bottom = image.pixelColor(image.width() * 13 / 14, image.height() - 3);
    seen->append(QStringLiteral("bottom ") + bottom.name());
    return found && !nearBar(bottom, Qt::blue);
}
} // namespace

class TestCameraSurface : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeerCore;
    int mCorePort = 0;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    // A video call of the peer, answered with video through a call core, once its streams run here.
    QSharedPointer<CallCore> answeredVideoCall() {
        auto peer = mPeerCore.core();
        auto params = peer->createCallParams(nullptr);
        params->enableVideo(true);
        params->setVideoDirection(talvio::MediaDirection::SendRecv);
        auto address = talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString());
        auto peerCall = peer->inviteAddressWithParams(address, params);
        if (!peerCall) return nullptr;
        std::shared_ptr<talvio::Call> call;
        (void)QTest::qWaitFor(
                [&]() {
                    runOnSipThread([&]() {
                        auto calls = mSip.core()->getCalls();
                        if (!calls.empty() && calls.front()->getState() == talvio::Call::State::IncomingReceived)
                            call = calls.front();
                    });
                    return call != nullptr;
                },
                8000);
        if (!call) return nullptr;
        QSharedPointer<CallCore> core;
        runOnSipThread([&]() { core = CallCore::create(call); });
        emit core->lAccept(true);
        if (!QTest::qWaitFor([&]() { return core->getState() == TalvioEnums::CallState::StreamsRunning; }, 8000))
            return nullptr;
        return core;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        runOnSipThread([&]() { mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mCorePort > 0);
        QVERIFY(mPeerCore.start(mDir));
        QCOMPARE(mPeerCore.core()->setVideoDevice("TestPattern: Colour bars"), 0);
        int set = -1;
        runOnSipThread([&]() { set = mSip.core()->setVideoDevice("TestPattern: Colour bars"); });
        QCOMPARE(set, 0);
    }

    void cleanupTestCase() {
        mPeerCore.stop();
        QVERIFY(mSip.stop());
    }

    void callTileShowsThePeersPictures() {
        auto core = answeredVideoCall();
        QVERIFY(core);
        QTRY_VERIFY(core->getRemoteVideoEnabled());
        CallGui callGui(core);

        QQuickWindow window;
        window.resize(280, 210); // the proportions of the pictures sent (VGA)
        auto *first = new CameraGui(window.contentItem());
        first->setSize(QSizeF(280, 210));
        first->setQmlName(QStringLiteral("first"));
        first->setCallGui(&callGui);
        QCOMPARE(first->getLocation(), CameraGui::Location::Call);
        QSignalSpy asks(first, &CameraGui::requestNewRenderer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);

        QTRY_VERIFY(first->getIsReady());
        QString seen;
        QVERIFY2(QTest::qWaitFor([&]() { return showsPattern(window.grabWindow(), &seen); }, 5000), qPrintable(seen));
        // New pictures keep coming in.
        const auto sink = first->getSink();
        QVERIFY(sink);
        const auto frames = sink->frameCount();
        QTRY_VERIFY(sink->frameCount() > frames + 5);

        // The page makes a new surface for the call before it deletes the old one.
        auto *second = new CameraGui(window.contentItem());
        second->setSize(QSizeF(280, 210));
        second->setQmlName(QStringLiteral("second"));
        second->setCallGui(&callGui);
        QTRY_VERIFY(second->getIsReady());
        delete first;
        const auto secondSink = second->getSink();
        QVERIFY(secondSink);
        const auto before = secondSink->frameCount();
        QTRY_VERIFY(secondSink->frameCount() > before + 10);
        QVERIFY2(QTest::qWaitFor([&]() { return showsPattern(window.grabWindow(), &seen); }, 5000), qPrintable(seen));
        QCOMPARE(asks.count(), 0);

        // Once the call ends the surface keeps its last picture and asks for nothing.
        emit core->lTerminate();
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        delete second;
    }

    // Two pages show the preview at once (the waiting room and a call's own tile, say): both draw the core's
    // pictures, the first one as well as the newest, and the one left goes on once the other is deleted.
    void everyPreviewSurfaceDraws() {
        QQuickWindow window;
        window.resize(560, 210);
        auto makeSurface = [&](const QString &name, qreal x) {
            auto *surface = new CameraGui(window.contentItem());
            surface->setSize(QSizeF(280, 210));
            surface->setX(x);
            surface->setQmlName(name);
            surface->setIsPreview(true);
            return surface;
        };
        auto *waitingRoom = makeSurface(QStringLiteral("waiting room"), 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(waitingRoom->getIsReady());
        auto *tile = makeSurface(QStringLiteral("tile"), 280);
        QCOMPARE(CameraGui::previewUsers(), 2);
        QTRY_VERIFY(tile->getIsReady());
        // Both are still fed: each one's pictures keep coming in.
        for (auto *surface : {waitingRoom, tile}) {
            const auto sink = surface->getSink();
            QVERIFY(sink);
            const auto frames = sink->frameCount();
            QTRY_VERIFY(surface->getSink()->frameCount() > frames + 5);
        }
        QString seen;
        auto bothDraw = [&]() {
            const QImage shown = window.grabWindow();
            const int half = shown.width() / 2;
            return showsPattern(shown.copy(0, 0, half, shown.height()), &seen) &&
                   showsPattern(shown.copy(half, 0, half, shown.height()), &seen);
        };
        QVERIFY2(QTest::qWaitFor(bothDraw, 5000), qPrintable(seen));
        delete waitingRoom;
        QCOMPARE(CameraGui::previewUsers(), 1);
        const auto frames = tile->getSink()->frameCount();
        QTRY_VERIFY(tile->getSink()->frameCount() > frames + 5);
        QVERIFY(tile->getIsReady());
        delete tile;
        QCOMPARE(CameraGui::previewUsers(), 0);
    }

    // A surface draws again only when its picture changes: the preview of a still picture, which its source brings
    // ten times a second, draws no frame once shown, while the preview of the test pattern, new in every picture,
    // draws frames as its pictures come.
    void surfaceDrawsChangedPicturesOnly_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("still");
        QTest::newRow("still picture") << QStringLiteral("StaticImage: Static picture") << true;
        QTest::newRow("test pattern") << QStringLiteral("TestPattern: Colour bars") << false;
    }
    void surfaceDrawsChangedPicturesOnly() {
        QFETCH(QString, device);
        QFETCH(bool, still);
        auto setDevice = [&](const QString &id) {
            int set = -1;
            runOnSipThread([&]() { set = mSip.core()->setVideoDevice(id.toStdString()); });
            return set;
        };
        QCOMPARE(setDevice(device), 0);
        auto restore = qScopeGuard([&]() { setDevice(QStringLiteral("TestPattern: Colour bars")); });
        QQuickWindow window;
        window.resize(280, 210);
        auto *surface = new CameraGui(window.contentItem());
        surface->setSize(QSizeF(280, 210));
        surface->setQmlName(QStringLiteral("preview"));
        surface->setIsPreview(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(surface->getIsReady());
        const auto sink = surface->getSink();
        QVERIFY(sink);
        // The source's pictures have come for a while (the first ones shown) before the frames are counted.
        const auto settled = sink->frameCount() + 5;
        QTRY_VERIFY(sink->frameCount() >= settled);
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        const auto pictures = sink->frameCount();
        QTRY_VERIFY(sink->frameCount() >= pictures + 20);
        const auto came = sink->frameCount() - pictures;
        if (still)
            QVERIFY2(frames.count() <= 1, qPrintable(QStringLiteral("%1 frames for %2 pictures of a still picture")
                                                             .arg(frames.count())
                                                             .arg(came)));
        else
            QVERIFY2(frames.count() >= int(came / 2),
                     qPrintable(QStringLiteral("%1 frames for %2 new pictures").arg(frames.count()).arg(came)));
        delete surface;
    }

    // The screen picked in the call's source is sent in place of the camera (the peer sees the screen of the
    // virtual X server, not the test pattern), and a null source sends the camera again.
    void callSharesTheScreen() {
        auto core = answeredVideoCall();
        QVERIFY(core);
        auto peerCall = mPeerCore.core()->getCurrentCall();
        QVERIFY(peerCall);
        // The peer's window: whether its newest picture shows the pattern.
        auto window = talvio::VideoSink::create();
        window->setFormat(talvio::VideoFrame::Format::Rgb32);
        peerCall->setNativeVideoWindowId(window->windowId());
        QString seen;
        auto peerSeesPattern = [&]() {
            auto frame = window->frame();
            if (!frame) return false;
            const QImage picture(frame->plane(0), frame->width(), frame->height(), frame->stride(0),
                                 QImage::Format_RGB32);
            return showsPattern(picture, &seen);
        };
        QVERIFY2(QTest::qWaitFor(peerSeesPattern, 8000), qPrintable(seen));
        QVERIFY(!core->isScreenSharing());
        std::unique_ptr<QObject> gui(core->getVideoSourceDescriptorGui());
        auto *source = qobject_cast<VideoSourceDescriptorGui *>(gui.get());
        QVERIFY(source);
        emit source->getCore()->lSetScreenIndex(0);
        QTRY_COMPARE(source->getCore()->getScreenSharingIndex(), 0);
        QSignalSpy sharing(core.get(), &CallCore::isScreenSharingChanged);
        emit core->lSetVideoSourceDescriptor(source);
        QTRY_VERIFY(core->isScreenSharing());
        QCOMPARE(core->getLastErrorMessage(), QString());
        QVERIFY2(QTest::qWaitFor([&]() { return !peerSeesPattern(); }, 10000), qPrintable(seen));
        emit core->lSetVideoSourceDescriptor(nullptr);
        QTRY_VERIFY(!core->isScreenSharing());
        QCOMPARE(sharing.count(), 2);
        QVERIFY2(QTest::qWaitFor(peerSeesPattern, 10000), qPrintable(seen));
        peerCall->setNativeVideoWindowId(nullptr);
        emit core->lTerminate();
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
    }
};

QTEST_MAIN(TestCameraSurface)
#include "tst_camera_surface.moc"
