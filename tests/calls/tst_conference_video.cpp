// A conference mixed by the program's SIP core (run by CoreModel on its own thread) with two peer SIP cores on
// 127.0.0.1 that send the test pattern: the call window's device list shows each participant's device with its
// video, and a video surface of a participant's device draws what that participant sends (on a virtual X server,
// with OpenGL as the program draws). The participant panel's list follows the conference: its participants and the
// local user, an administrator right given, an invitation nobody answers withdrawn after its time-out, and a
// participant taken out.
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CameraGui.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceList.hpp"
#include "conference/ParticipantDeviceProxy.hpp"
#include "conference/ParticipantList.hpp"
#include "conference/ParticipantProxy.hpp"

#include "common/ColourBars.hpp"
#include "talvio/talvio.hh"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Whether the picture shows the test pattern's bars across its width.
bool showsBars(const QImage &image, QString *seen) {
    seen->clear();
    if (!qEnvironmentVariableIsEmpty("BREVANE_CONFERENCE_SNAPSHOT"))
        image.save(qEnvironmentVariable("BREVANE_CONFERENCE_SNAPSHOT"));
    const int y = image.height() / 3;
    return brevane::test::showsBarsAt(image, y, seen);
}
} // namespace

class TestConferenceVideo : public QObject {
    Q_OBJECT

    QTemporaryDir mDir, mBobDir, mCarolDir, mDaveDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mBob, mCarol, mDave;
    int mCorePort = 0;

    // A video call of the peer, answered with video through a call core, once its streams run here.
    QSharedPointer<CallCore> answeredVideoCall(coretest::PeerCore &peerCore) {
        auto peer = peerCore.core();
        auto params = peer->createCallParams(nullptr);
        params->enableVideo(true);
        params->setVideoDirection(talvio::MediaDirection::SendRecv);
        auto address = talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString());
        if (!peer->inviteAddressWithParams(address, params)) return nullptr;
        auto call = mSip.ringingCall();
        if (!call) return nullptr;
        QSharedPointer<CallCore> core;
        mSip.run([&]() { core = CallCore::create(call); });
        emit core->lAccept(true);
        if (!QTest::qWaitFor([&]() { return core->getState() == TalvioEnums::CallState::StreamsRunning; },
                             brevane::test::WaitCeilingMs))
            return nullptr;
        return core;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid() && mBobDir.isValid() && mCarolDir.isValid() && mDaveDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        int set = -1;
        mSip.run([&]() {
            mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp);
            set = mSip.core()->setVideoDevice("TestPattern: Colour bars");
        });
        QVERIFY(mCorePort > 0);
        QCOMPARE(set, 0);
        for (auto [peer, dir] : {std::pair{&mBob, &mBobDir}, {&mCarol, &mCarolDir}, {&mDave, &mDaveDir}}) {
            QVERIFY(peer->start(*dir));
            QCOMPARE(peer->core()->setVideoDevice("TestPattern: Colour bars"), 0);
        }
    }

    void cleanupTestCase() {
        for (auto *peer : {&mBob, &mCarol, &mDave})
            peer->stop();
        QVERIFY(mSip.stop());
    }

    void participantsAndTheirVideo() {
        auto bob = answeredVideoCall(mBob);
        auto carol = answeredVideoCall(mCarol);
        QVERIFY(bob && carol);
        // Carol's call answered holds Bob's: the calls are merged once the hold is through, as the user sees it (a
        // call still being held takes no offer, and stayed held in the conference on a busy machine).
        QTRY_COMPARE(bob->getState(), TalvioEnums::CallState::Paused);
        int added = 0;
        mSip.run([&]() {
            auto params = mSip.core()->createConferenceParams(nullptr);
            params->setSubject("Video review");
            auto conference = mSip.core()->createConferenceWithParams(params);
            std::list<std::shared_ptr<talvio::Call>> calls;
            for (const auto &call : mSip.core()->getCalls())
                calls.push_back(call);
            added = conference ? conference->addParticipants(calls) : 0;
            // The calls are offered again (their streams run again), as after the call list's merge, which
            // resumes them: their models then see the conference.
            for (const auto &call : calls)
                call->update(mSip.core()->createCallParams(call));
        });
        QCOMPARE(added, 2);
        QTRY_VERIFY(bob->getConferenceCore());
        CallGui bobGui(bob);

        // The device list: both participants' devices and the user's own, last; each other device sends video.
        ParticipantDeviceProxy devices;
        devices.setQmlName(QStringLiteral("G"));
        devices.setCurrentCallObject(&bobGui);
        QTRY_COMPARE(devices.getCount(), 3);
        auto deviceAt = [&devices](int row) {
            std::unique_ptr<QObject> gui(devices.getAt(row).value<QObject *>());
            auto device = qobject_cast<ParticipantDeviceGui *>(gui.get());
            return device ? device->getSharedCore() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(deviceAt(2) && deviceAt(2)->isMe(), 4000);
        std::unique_ptr<QObject> me(devices.getMe());
        QVERIFY(me && qobject_cast<ParticipantDeviceGui *>(me.get())->getCore()->isMe());
        QTRY_VERIFY(deviceAt(0) && deviceAt(0)->isVideoEnabled() && deviceAt(1) && deviceAt(1)->isVideoEnabled());
        QVERIFY(!deviceAt(0)->getPaused() && !deviceAt(0)->isMe());

        // A tile of a participant's device draws that participant's pictures.
        QQuickWindow window;
        window.resize(280, 210);
        auto *tile = new CameraGui(window.contentItem());
        tile->setSize(QSizeF(280, 210));
        tile->setQmlName(QStringLiteral("participant"));
        auto device = deviceAt(0);
        tile->setParticipantDeviceGui(new ParticipantDeviceGui(device));
        QCOMPARE(tile->getLocation(), CameraGui::Location::Device);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(tile->getIsReady());
        const auto sink = tile->getSink();
        QVERIFY(sink);
        const auto frames = sink->frameCount();
        QTRY_VERIFY(sink->frameCount() > frames + 10);
        QString seen;
        QVERIFY2(QTest::qWaitFor([&]() { return showsBars(window.grabWindow(), &seen); }, 5000), qPrintable(seen));
        delete tile;

        // The participant panel: both participants, newest first, and the local user last, its administrator.
        ParticipantProxy participants;
        participants.setCurrentCall(&bobGui);
        QTRY_COMPARE(participants.getCount(), 3);
        QVERIFY(participants.isMeAdmin());
        auto participantAt = [&participants](int row) {
            std::unique_ptr<QObject> gui(participants.getAt(row).value<QObject *>());
            auto core = gui ? gui->property("core").value<ParticipantCore *>() : nullptr;
            return core ? core->getSipAddress() : QString();
        };
        auto rowOf = [&participants](const QString &portText) {
            for (const auto &row : participants.getParticipantList()->itemsAs<ParticipantCore>())
                if (row && row->getSipAddress().endsWith(portText)) return row;
            return QSharedPointer<ParticipantCore>();
        };
        const QString carolPort = QStringLiteral(":%1").arg(mCarol.port());
        const QString bobPort = QStringLiteral(":%1").arg(mBob.port());
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(carolPort) && rowOf(bobPort), 4000);
        QVERIFY(rowOf(carolPort)->getCreationTime() >= rowOf(bobPort)->getCreationTime());
        QVERIFY(participantAt(2) != rowOf(carolPort)->getSipAddress() &&
                participantAt(2) != rowOf(bobPort)->getSipAddress());
        QVERIFY(!rowOf(carolPort)->isAdmin());

        // An administrator right given is seen in the list.
        participants.setParticipantAdminStatus(rowOf(carolPort).get(), true);
        QTRY_VERIFY(rowOf(carolPort) && rowOf(carolPort)->isAdmin());

        // Dave is invited and listed at once; he lets it ring. The list read again meanwhile (Carol's right taken
        // back) keeps his row; after the time-out his row goes and the call to him ends.
        participants.getParticipantList()->setInvitationTimeout(6);
        const QString daveAddress = QStringLiteral("sip:dave@127.0.0.1:%1").arg(mDave.port());
        participants.addAddress(daveAddress);
        QCOMPARE(participants.getCount(), 4);
        QVERIFY(participants.getParticipantList()->contains(daveAddress));
        // Another address whose user is written in other letters is another person, invited too.
        QVERIFY(!participants.getParticipantList()->contains(
                QStringLiteral("sip:Dave@127.0.0.1:%1").arg(mDave.port())));
        QVERIFY(participants.getParticipantList()->contains(
                QStringLiteral("<SIP:dave@127.0.0.1:%1;transport=udp>").arg(mDave.port())));
        QVERIFY(mDave.incoming());
        participants.setParticipantAdminStatus(rowOf(carolPort).get(), false);
        QTRY_VERIFY(rowOf(carolPort) && !rowOf(carolPort)->isAdmin());
        QCOMPARE(participants.getCount(), 4);
        QVERIFY(participants.getParticipantList()->contains(daveAddress));
        QTRY_COMPARE(participants.getCount(), 3);
        QVERIFY(!participants.getParticipantList()->contains(daveAddress));
        QTRY_COMPARE(mDave.core()->getCallsNb(), 0);

        // Carol is taken out: her call ends, and she leaves the participants and the devices. The other devices keep
        // their rows: only hers goes.
        const auto bobDevice = deviceAt(0)->getAddress().endsWith(bobPort) ? deviceAt(0) : deviceAt(1);
        const auto ownDevice = deviceAt(2);
        QSignalSpy deviceReset(&devices, &QAbstractItemModel::modelReset);
        participants.removeParticipant(rowOf(carolPort).get());
        QTRY_COMPARE(mCarol.core()->getCallsNb(), 0);
        QTRY_COMPARE(participants.getCount(), 2);
        QVERIFY(!rowOf(carolPort));
        QTRY_COMPARE(devices.getCount(), 2);
        QTest::qWait(300);
        QCOMPARE(devices.getCount(), 2);
        QCOMPARE(deviceAt(0), bobDevice);
        QCOMPARE(deviceAt(1), ownDevice);
        QCOMPARE(deviceReset.count(), 0);

        emit bob->lTerminate();
        QTRY_COMPARE(mBob.core()->getCallsNb(), 0);
    }
};

QTEST_MAIN(TestConferenceVideo)
#include "tst_conference_video.moc"
