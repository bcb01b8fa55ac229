// A call's screen-sharing source: the core's two values and their requests through the model on the SIP-core thread,
// a screen and a window never both, and a call (from a second SIP core on 127.0.0.1) asked to share: the SIP core
// sends the screen of an X11 session (an Xvfb server of the test), and a call says when it cannot share.
#include "calls/CallCore.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "media/VideoSourceDescriptorCore.hpp"
#include "settings/VideoSourceDescriptorModel.hpp"

#include "talvio/talvio.hh"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Sets (or, empty, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : mName(name), mHad(qEnvironmentVariableIsSet(name)), mOld(qgetenv(name)) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        if (mHad)
            qputenv(mName, mOld);
        else
            qunsetenv(mName);
    }

private:
    const char *mName;
    bool mHad;
    QByteArray mOld;
};

// Starts Xvfb on a display number it picks itself (one 640x480 screen); the display's name once it accepts
// clients, else empty. It never resets: a server that resets as its last client goes drops the connections that come
// meanwhile, such as the capture's next one.
QByteArray startXvfb(QProcess &xvfb) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) return {};
    xvfb.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!xvfb.waitForStarted(5000)) return {};
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.endsWith('\n') && timer.elapsed() < brevane::test::WaitCeilingMs &&
           xvfb.state() == QProcess::Running)
        if (xvfb.waitForReadyRead(200)) number += xvfb.readAllStandardOutput();
    number = number.trimmed();
    return number.isEmpty() ? QByteArray() : ":" + number;
}
} // namespace

class TestVideoSourceDescriptor : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeer;
    int mPort = 0;
    QProcess mXvfb;

    QSharedPointer<VideoSourceDescriptorCore> make(const std::shared_ptr<talvio::VideoSourceDescriptor> &desc) {
        QSharedPointer<VideoSourceDescriptorCore> core;
        mSip.run([&]() { core = VideoSourceDescriptorCore::create(desc); });
        return core;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        mSip.run([&]() { mPort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mPeer.start(mDir));
    }
    void cleanupTestCase() {
        mPeer.stop();
        QVERIFY(mSip.stop());
        // Only once the cores have let go of the screens they captured.
        mXvfb.terminate();
        mXvfb.waitForFinished(5000);
    }

    void requests() {
        auto core = make(nullptr);
        QCOMPARE(core->getScreenSharingIndex(), -1);
        QCOMPARE(core->getWindowId(), qulonglong(0));
        QCOMPARE(core->thread(), QCoreApplication::instance()->thread());
        QStringList events;
        QObject receiver; // the core goes later, on the loop
        connect(core.get(), &VideoSourceDescriptorCore::screenIndexChanged, &receiver,
                [&]() { events << QStringLiteral("screen %1").arg(core->getScreenSharingIndex()); });
        connect(core.get(), &VideoSourceDescriptorCore::windowIdChanged, &receiver,
                [&]() { events << QStringLiteral("window %1").arg(core->getWindowId()); });

        // A request: the value changes once the model has applied it; a shared screen is no window.
        core->setProperty("screenSharingIndex", 2);
        QCOMPARE(core->getScreenSharingIndex(), -1);
        QTRY_COMPARE(core->getScreenSharingIndex(), 2);
        QCOMPARE(events, QStringList{"screen 2"});
        QCOMPARE(core->getWindowId(), qulonglong(0));

        // A window in place of the screen.
        events.clear();
        core->setProperty("windowId", qulonglong(0x4200007));
        QTRY_COMPARE(core->getWindowId(), qulonglong(0x4200007));
        QCOMPARE(events, QStringList({"screen -1", QStringLiteral("window %1").arg(0x4200007)}));

        // The same window, or the same screen, again: nothing changes and nothing is announced.
        events.clear();
        core->setProperty("windowId", qulonglong(0x4200007));
        QTest::qWait(200);
        QCOMPARE(events, QStringList());
        core->setProperty("screenSharingIndex", 1);
        QTRY_COMPARE(core->getScreenSharingIndex(), 1);
        events.clear();
        core->setProperty("screenSharingIndex", 1);
        QTest::qWait(200);
        QCOMPARE(events, QStringList());
        QCOMPARE(core->getWindowId(), qulonglong(0));

        // Display 0.
        core->setProperty("screenSharingIndex", 0);
        QTRY_COMPARE(core->getScreenSharingIndex(), 0);
        QCOMPARE(core->getWindowId(), qulonglong(0));
    }

    // A source that shares display 3 is screen 3 and no window from the start.
    void madeFromASharedDisplay() {
        auto desc = talvio::Factory::get()->createVideoSourceDescriptor();
        desc->setScreenSharing(talvio::VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(intptr_t(3)));
        auto core = make(desc);
        QCOMPARE(core->getScreenSharingIndex(), 3);
        QCOMPARE(core->getWindowId(), qulonglong(0));

        auto window = talvio::Factory::get()->createVideoSourceDescriptor();
        window->setScreenSharing(talvio::VideoSourceScreenSharingType::Window, reinterpret_cast<void *>(intptr_t(77)));
        auto onWindow = make(window);
        QCOMPARE(onWindow->getScreenSharingIndex(), -1);
        QCOMPARE(onWindow->getWindowId(), qulonglong(77));
    }

    // A QML-made handle has a source of its own whose model answers on the SIP-core thread.
    void handleMadeByQml() {
        VideoSourceDescriptorGui gui;
        QVERIFY(gui.getCore());
        QCOMPARE(gui.getCore()->getModel()->thread(), mSip.model()->thread());
        gui.getCore()->setProperty("screenSharingIndex", 1);
        QTRY_COMPARE(gui.getCore()->getScreenSharingIndex(), 1);
    }

    // A call shows its source, and asking it to send one hands the source to the SIP core. Without an X11 session
    // the call cannot capture the screen: it tells the user at once (not as the call's end reason) and sends
    // nothing new.
    void callSourceWithoutX11() {
        const ScopedEnv display("DISPLAY", QByteArray()), wayland("WAYLAND_DISPLAY", QByteArray());
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        std::shared_ptr<talvio::Call> sipCall;
        QSharedPointer<CallCore> call;
        mSip.run([&]() {
            sipCall = mSip.core()->getCalls().front();
            call = CallCore::create(sipCall);
        });
        QVERIFY(call);
        auto gui = qobject_cast<VideoSourceDescriptorGui *>(call->property("videoSourceDescriptor").value<QObject *>());
        QVERIFY(gui && gui->getCore());
        QCOMPARE(gui->getCore()->getScreenSharingIndex(), -1);
        // Each read is a new handle of the same source.
        auto again =
                qobject_cast<VideoSourceDescriptorGui *>(call->property("videoSourceDescriptor").value<QObject *>());
        QVERIFY(again != gui);
        QCOMPARE(again->getCore(), gui->getCore());
        gui->getCore()->setProperty("screenSharingIndex", 0);
        QTRY_COMPARE(gui->getCore()->getScreenSharingIndex(), 0);
        coretest::MessageLog::install();
        call->setProperty("videoSourceDescriptor", QVariant::fromValue<QObject *>(gui));
        QStringList log;
        QTRY_VERIFY(coretest::MessageLog::contains(log += coretest::MessageLog::take(),
                                                   "The user is told: The screen or window cannot be shared."));
        coretest::MessageLog::uninstall();
        QCOMPARE(call->getLastErrorMessage(), QString());
        std::shared_ptr<const talvio::VideoSourceDescriptor> source;
        mSip.run([&]() { source = sipCall->getVideoSource(); });
        QVERIFY(!source);
        delete gui;
        delete again;
        peerCall->terminate();
        QTRY_COMPARE(mPeer.core()->getCallsNb(), 0);
    }

    // In an X11 session (an Xvfb server of the test, which outlives the SIP cores) the screen picked for a running call
    // reaches the other party as pictures, and a new core of the call shows the shared screen from the start.
    void callSharesTheScreen() {
        const QByteArray display = startXvfb(mXvfb);
        QVERIFY2(!display.isEmpty(), qPrintable(QStringLiteral("Xvfb cannot start (scripts/setup installs it): ") +
                                                QString::fromLocal8Bit(mXvfb.readAllStandardError())));
        const ScopedEnv onDisplay("DISPLAY", display), wayland("WAYLAND_DISPLAY", QByteArray()),
                session("XDG_SESSION_TYPE", "x11");
        // The other party offers video and takes it when it comes.
        auto params = mPeer.core()->createCallParams(nullptr);
        params->enableVideo(true);
        auto peerCall = mPeer.core()->inviteAddressWithParams(
                talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mPort).toStdString()), params);
        QVERIFY(peerCall);
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::OutgoingRinging);
        std::shared_ptr<talvio::Call> sipCall;
        QSharedPointer<CallCore> call;
        mSip.run([&]() {
            sipCall = mSip.core()->getCalls().front();
            call = CallCore::create(sipCall);
        });
        QVERIFY(call);
        emit call->lAccept(false);
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
        auto sink = talvio::VideoSink::create();
        peerCall->setNativeVideoWindowId(sink->windowId());

        QSignalSpy changed(call.get(), &CallCore::videoSourceDescriptorChanged);
        std::unique_ptr<VideoSourceDescriptorGui> gui(
                qobject_cast<VideoSourceDescriptorGui *>(call->property("videoSourceDescriptor").value<QObject *>()));
        QVERIFY(gui);
        gui->getCore()->setProperty("screenSharingIndex", 0);
        QTRY_COMPARE(gui->getCore()->getScreenSharingIndex(), 0);
        call->setProperty("videoSourceDescriptor", QVariant::fromValue<QObject *>(gui.get()));
        QTRY_VERIFY(changed.count() >= 1);
        std::shared_ptr<const talvio::VideoSourceDescriptor> source;
        mSip.run([&]() { source = sipCall->getVideoSource(); });
        QVERIFY(source);
        QCOMPARE(source->getType(), talvio::VideoSourceDescriptor::Type::ScreenSharing);
        QCOMPARE(source->getScreenSharingType(), talvio::VideoSourceScreenSharingType::Display);
        QCOMPARE(source->getScreenSharing(), nullptr); // screen 0
        // The call offers video again to send the screen; the other party decodes its pictures (Xvfb's 640x480).
        QTRY_VERIFY(sink->frameCount() > 0);
        QCOMPARE(sink->frame()->width(), 640);
        QCOMPARE(sink->frame()->height(), 480);
        QVERIFY(call->getLastErrorMessage().isEmpty());

        QSharedPointer<CallCore> later;
        mSip.run([&]() { later = CallCore::create(sipCall); });
        std::unique_ptr<VideoSourceDescriptorGui> shown(
                qobject_cast<VideoSourceDescriptorGui *>(later->property("videoSourceDescriptor").value<QObject *>()));
        QCOMPARE(shown->getCore()->getScreenSharingIndex(), 0);

        peerCall->setNativeVideoWindowId(nullptr);
        peerCall->terminate();
        QTRY_COMPARE(mPeer.core()->getCallsNb(), 0);
    }

    // A call of a local conference is sent its layout of the conference: asked to share a screen, it tells the user
    // that such a conference shares none, and the SIP core is not asked.
    void conferenceCallSharesNoScreen() {
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        std::shared_ptr<talvio::Call> sipCall;
        QSharedPointer<CallCore> call;
        mSip.run([&]() {
            sipCall = mSip.core()->getCalls().front();
            call = CallCore::create(sipCall);
        });
        emit call->lAccept(false);
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
        std::shared_ptr<talvio::Conference> conference;
        mSip.run([&]() {
            auto core = mSip.core();
            conference = core->createConferenceWithParams(core->createConferenceParams(nullptr));
            if (conference && conference->addParticipant(sipCall) != 0) conference.reset();
        });
        QVERIFY(conference);
        coretest::MessageLog::install();
        std::unique_ptr<VideoSourceDescriptorGui> gui(
                qobject_cast<VideoSourceDescriptorGui *>(call->property("videoSourceDescriptor").value<QObject *>()));
        gui->getCore()->setProperty("screenSharingIndex", 0);
        QTRY_COMPARE(gui->getCore()->getScreenSharingIndex(), 0);
        call->setProperty("videoSourceDescriptor", QVariant::fromValue<QObject *>(gui.get()));
        QStringList log;
        QTRY_VERIFY(coretest::MessageLog::contains(
                log += coretest::MessageLog::take(),
                "The user is told: A conference mixed on this computer shares no screen or window."));
        coretest::MessageLog::uninstall();
        QVERIFY(coretest::MessageLog::contains(log, "a local conference shares no screen"));
        QCOMPARE(call->getLastErrorMessage(), QString());
        std::shared_ptr<const talvio::VideoSourceDescriptor> source;
        mSip.run([&]() { source = sipCall->getVideoSource(); });
        QVERIFY(!source);
        mSip.run([&]() { conference->terminate(); });
        QTRY_COMPARE(mPeer.core()->getCallsNb(), 0);
        mSip.run([&]() { conference.reset(); });
    }
};

QTEST_MAIN(TestVideoSourceDescriptor)
#include "tst_video_source_descriptor.moc"
