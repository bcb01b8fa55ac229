// A call's screen-sharing source: the core's two values and their requests through the model on the SIP-core thread,
// a screen and a window never both, and a call (from a second SIP core on 127.0.0.1) asked to share, which it cannot
// do yet and says so.
#include "calls/CallCore.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "media/VideoSourceDescriptorCore.hpp"
#include "settings/VideoSourceDescriptorModel.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QtTest>

class TestVideoSourceDescriptor : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeer;
    int mPort = 0;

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
    }

    void requests() {
        auto core = make(nullptr);
        QCOMPARE(core->getScreenSharingIndex(), -1);
        QCOMPARE(core->getWindowId(), qulonglong(0));
        QCOMPARE(core->thread(), QCoreApplication::instance()->thread());
        QStringList events;
        connect(core.get(), &VideoSourceDescriptorCore::screenIndexChanged, this,
                [&]() { events << QStringLiteral("screen %1").arg(core->getScreenSharingIndex()); });
        connect(core.get(), &VideoSourceDescriptorCore::windowIdChanged, this,
                [&]() { events << QStringLiteral("window %1").arg(core->getWindowId()); });

        // A request: the value changes once the model has applied it; a shared screen is no window.
        core->setProperty("screenSharingIndex", 2);
        QCOMPARE(core->getScreenSharingIndex(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(core->getScreenSharingIndex(), 2, 5000);
        QCOMPARE(events, QStringList{"screen 2"});
        QCOMPARE(core->getWindowId(), qulonglong(0));

        // A window in place of the screen.
        events.clear();
        core->setProperty("windowId", qulonglong(0x4200007));
        QTRY_COMPARE_WITH_TIMEOUT(core->getWindowId(), qulonglong(0x4200007), 5000);
        QCOMPARE(events, QStringList({"screen -1", QStringLiteral("window %1").arg(0x4200007)}));

        // The same window, or the same screen, again: nothing changes and nothing is announced.
        events.clear();
        core->setProperty("windowId", qulonglong(0x4200007));
        QTest::qWait(200);
        QCOMPARE(events, QStringList());
        core->setProperty("screenSharingIndex", 1);
        QTRY_COMPARE_WITH_TIMEOUT(core->getScreenSharingIndex(), 1, 5000);
        events.clear();
        core->setProperty("screenSharingIndex", 1);
        QTest::qWait(200);
        QCOMPARE(events, QStringList());
        QCOMPARE(core->getWindowId(), qulonglong(0));

        // Display 0.
        core->setProperty("screenSharingIndex", 0);
        QTRY_COMPARE_WITH_TIMEOUT(core->getScreenSharingIndex(), 0, 5000);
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
        QTRY_COMPARE_WITH_TIMEOUT(gui.getCore()->getScreenSharingIndex(), 1, 5000);
    }

    // A call shows its source; asked to send it, it says it cannot.
    void callSource() {
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        QSharedPointer<CallCore> call;
        mSip.run([&]() { call = CallCore::create(mSip.core()->getCalls().front()); });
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
        QTRY_COMPARE_WITH_TIMEOUT(gui->getCore()->getScreenSharingIndex(), 0, 5000);
        call->setProperty("videoSourceDescriptor", QVariant::fromValue<QObject *>(gui));
        QTRY_COMPARE_WITH_TIMEOUT(call->getLastErrorMessage(),
                                  QString("The screen or window cannot be shared: this version sends no video."), 5000);
        delete gui;
        delete again;
        peerCall->terminate();
        QTRY_COMPARE_WITH_TIMEOUT(mPeer.core()->getCallsNb(), 0, 8000);
    }
};

QTEST_MAIN(TestVideoSourceDescriptor)
#include "tst_video_source_descriptor.moc"
