// A meeting booked by the program's SIP core (registered at a kamailio registrar) at the conference server of the
// tests (TestFocus.hpp) and joined as the waiting room joins it: the call to the meeting's address placed by
// CallUtils::createCall, followed by the call list, whose call core makes the conference core of the conference the
// server hosts. Two peers join with calls of their own. The calls window's lists then show the meeting: its subject,
// the participants newest first and the user last (organizer, administrator), every device once; an administrator
// right given and a participant taken out reach the server, and an invitation nobody answers is withdrawn there
// (the invitee's phone stops ringing).
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallList.hpp"
#include "calls/CallModel.hpp"
#include "calls/CallUtils.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/SipCoreThread.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceModel.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceProxy.hpp"
#include "conference/ParticipantList.hpp"
#include "conference/ParticipantProxy.hpp"
#include "media/VideoSourceDescriptorCore.hpp"
#include "talvio/ChatTestSupport.hpp"
#include "talvio/TestFocus.hpp"
#include "utils/Utils.hpp"

#include "talvio/call.hh"
#include "talvio/conference.hh"
#include "talvio/talvio.hh"

#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using kamailio::Registrar;

// Waits while the user's call, held as a QPointer (the call list deletes a call once it has ended), stands: a wait ends
// as soon as the call is gone, and the test fails there instead of reading the freed call or waiting out the ceiling
// (15 s: an offer the meeting server refused "500 Overlapping Requests" goes again after up to 10 s).
#define QTRY_VERIFY_ON_CALL(call, expr)                                                                                \
    do {                                                                                                               \
        QTRY_VERIFY_WITH_TIMEOUT(!(call) || (expr), 15000);                                                            \
        QVERIFY2(call, "the call ended");                                                                              \
        QVERIFY(expr);                                                                                                 \
    } while (false)
#define QTRY_COMPARE_ON_CALL(call, expr, expected)                                                                     \
    do {                                                                                                               \
        QTRY_VERIFY_WITH_TIMEOUT(!(call) || (expr) == (expected), 15000);                                              \
        QVERIFY2(call, "the call ended");                                                                              \
        QCOMPARE(expr, expected);                                                                                      \
    } while (false)

class TestMeetingJoin : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    Registrar mRegistrar;
    std::unique_ptr<focus_test::Focus> mFocus;
    std::unique_ptr<chat_test::Cores> mCores;
    std::shared_ptr<talvio::Core> mBob, mCarol, mDave;
    std::shared_ptr<talvio::Account> mAccount;
    QSharedPointer<CallList> mCalls;
    QTimer mStepper;

    QString identity() const { return mRegistrar.aor(QStringLiteral("alice")); }

    std::shared_ptr<talvio::Core> registeredPeer(const QString &name) {
        auto core = mCores->start(name, name, {}, false);
        if (!core) return nullptr;
        auto account = mRegistrar.addAccount(core, name);
        if (!account || !talvio_test::iterateUntil(
                                {core}, [&] { return account->getState() == talvio::RegistrationState::Ok; }, 10000))
            return nullptr;
        return core;
    }

    // A peer's call to the meeting, once it talks in it.
    std::shared_ptr<talvio::Call> join(const std::shared_ptr<talvio::Core> &peer, const std::string &uri) {
        auto params = peer->createCallParams(nullptr);
        params->setAccount(peer->getDefaultAccount());
        auto call = peer->inviteAddressWithParams(talvio::Address::parse(uri), params);
        if (!call || !QTest::qWaitFor([&] { return call->getState() == talvio::Call::State::StreamsRunning; }, 10000))
            return nullptr;
        return call;
    }

    focus_test::Focus::Member *atFocus(const std::string &uri, const QString &user) {
        auto room = mFocus->room(uri);
        return room ? room->find(mRegistrar.aor(user).toStdString()) : nullptr;
    }

    static QSharedPointer<ParticipantCore> rowOf(ParticipantProxy &participants, const QString &user) {
        for (const auto &row : participants.getParticipantList()->itemsAs<ParticipantCore>())
            if (row && row->getSipAddress().contains(user + QLatin1Char('@'))) return row;
        return nullptr;
    }
    // The participant shown at that row of the panel.
    static QString shownAt(ParticipantProxy &participants, int row) {
        std::unique_ptr<QObject> gui(participants.getAt(row).value<QObject *>());
        auto core = gui ? gui->property("core").value<ParticipantCore *>() : nullptr;
        return core ? core->getSipAddress() : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        mFocus = std::make_unique<focus_test::Focus>();
        mFocus->registrar = "127.0.0.1:" + std::to_string(mRegistrar.port);
        mFocus->password = Registrar::Password;
        QVERIFY(mFocus->start());
        QVERIFY(mFocus->registerUser("conference-factory", [] {}));
        QVERIFY(QDir().mkpath(mDir.filePath("peers")));
        mCores = std::make_unique<chat_test::Cores>(mDir.filePath("peers"));
        mBob = registeredPeer(QStringLiteral("bob"));
        mCarol = registeredPeer(QStringLiteral("carol"));
        mDave = registeredPeer(QStringLiteral("dave"));
        QVERIFY(mBob && mCarol && mDave);
        connect(&mStepper, &QTimer::timeout, this, [this]() {
            mFocus->step();
            mBob->iterate();
            mCarol->iterate();
            mDave->iterate();
        });
        mStepper.start(5);

        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        const std::string factory = mFocus->conferenceFactory();
        mSip.run([&]() { mAccount = mRegistrar.addAccount(mSip.core(), QStringLiteral("alice"), factory); });
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        mCalls = CallList::create();
    }

    void cleanupTestCase() {
        mCalls = nullptr;
        mStepper.stop();
        mSip.run([&]() { mAccount.reset(); });
        QVERIFY(mSip.stop());
        for (auto *peer : {&mBob, &mCarol, &mDave}) {
            if (*peer) mFocus->answerWhile([this] { mFocus->step(); }, [peer] { (*peer)->stop(); });
            peer->reset();
        }
        mFocus.reset();
        mRegistrar.stop();
    }

private:
    // A meeting booked from the meeting record with these users invited; its address, "" when it was not booked.
    QString book(const QString &subject, const QStringList &invited) {
        auto record = ConferenceInfoCore::create(nullptr);
        if (!QTest::qWaitFor([&] { return !record->getOrganizerAddress().isEmpty(); }, 5000)) return {};
        record->setSubject(subject);
        record->setDateTime(QDateTime::currentDateTime().addSecs(60));
        record->setDuration(30);
        for (const auto &user : invited)
            record->addParticipant(mRegistrar.aor(user));
        record->save();
        if (!QTest::qWaitFor(
                    [&] {
                        return record->getConferenceSchedulerState() == TalvioEnums::ConferenceSchedulerState::Ready;
                    },
                    10000))
            return {};
        return record->getUri();
    }

    // Who shares a screen in the peer's call to the meeting, as its conference says ("" for nobody).
    static std::string sharerSeenBy(const std::shared_ptr<talvio::Call> &call) {
        auto conference = call ? call->getConference() : nullptr;
        auto device = conference ? conference->getScreenSharingParticipantDevice() : nullptr;
        return device && device->screenSharingEnabled() ? device->getAddress()->getUsername() : std::string();
    }

    // The program's call to the meeting, joined as the waiting room joins it, once it runs in the conference.
    CallCore *joinFromProgram(const QString &uri, bool camera) {
        CallUtils::createCall(uri,
                              {{QStringLiteral("microEnabled"), true}, {QStringLiteral("localVideoEnabled"), camera}});
        if (!QTest::qWaitFor([&] { return mCalls->getCurrentCallCore() != nullptr; }, 10000)) return nullptr;
        auto call = mCalls->getCurrentCallCore();
        if (!QTest::qWaitFor(
                    [&] {
                        return call->getState() == TalvioEnums::CallState::StreamsRunning && call->getConferenceCore();
                    },
                    10000))
            return nullptr;
        return call.get();
    }

private Q_SLOTS:
    void joinBookedMeeting() {
        // Booked from the meeting record, with Bob and Carol invited.
        const QString uri = book(QStringLiteral("Weekly review"), {QStringLiteral("bob"), QStringLiteral("carol")});
        QVERIFY(!uri.isEmpty());

        // Bob is there first.
        auto bobCall = join(mBob, uri.toStdString());
        QVERIFY(bobCall);

        // The waiting room's join: the call to the meeting's address, with the room's microphone and camera choice.
        CallUtils::createCall(uri,
                              {{QStringLiteral("microEnabled"), true}, {QStringLiteral("localVideoEnabled"), false}});
        QTRY_VERIFY(mCalls->getCurrentCallCore());
        auto call = mCalls->getCurrentCallCore();
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_VERIFY(call->getConferenceCore());
        auto conference = call->getConferenceCore();
        QVERIFY(conference->isHostedByServer());
        QTRY_COMPARE(conference->getSubject(), QStringLiteral("Weekly review"));
        QCOMPARE(conference->property("uri").toString(), uri);
        QTRY_VERIFY(atFocus(uri.toStdString(), QStringLiteral("alice")));

        // Carol comes later, so she is the newer participant.
        QTest::qWait(1100);
        auto carolCall = join(mCarol, uri.toStdString());
        QVERIFY(carolCall);

        // The calls window's panels, on the call list's current call.
        CallGui *callGui = mCalls->getCurrentCall();
        QVERIFY(callGui);
        ParticipantProxy participants;
        participants.setCurrentCall(callGui);
        ParticipantDeviceProxy devices;
        devices.setCurrentCallObject(callGui);
        QTRY_COMPARE(participants.getCount(), 3);
        QTRY_VERIFY(rowOf(participants, QStringLiteral("bob")) && rowOf(participants, QStringLiteral("carol")));
        // Newest first, the user last: Carol, Bob, Alice.
        QVERIFY(rowOf(participants, QStringLiteral("carol"))->getCreationTime() >
                rowOf(participants, QStringLiteral("bob"))->getCreationTime());
        QVERIFY2(shownAt(participants, 0).contains(QStringLiteral("carol@")), qPrintable(shownAt(participants, 0)));
        QVERIFY2(shownAt(participants, 1).contains(QStringLiteral("bob@")), qPrintable(shownAt(participants, 1)));
        QVERIFY2(shownAt(participants, 2).contains(QStringLiteral("alice@")), qPrintable(shownAt(participants, 2)));
        QVERIFY(participants.isMeAdmin());
        QVERIFY(!rowOf(participants, QStringLiteral("bob"))->isAdmin());
        // The user runs this meeting; once the server takes the right away, it is a meeting somebody else runs, and
        // no more once the right is back.
        QTRY_VERIFY(conference->getMeCore() && conference->getMeCore()->isAdmin());
        QVERIFY(!mCalls->getHaveNonAdminMeeting());
        auto *room = mFocus->room(uri.toStdString());
        QVERIFY(room && atFocus(uri.toStdString(), QStringLiteral("alice")));
        atFocus(uri.toStdString(), QStringLiteral("alice"))->admin = false;
        mFocus->notifyAll(*room);
        QTRY_VERIFY(mCalls->getHaveNonAdminMeeting());
        atFocus(uri.toStdString(), QStringLiteral("alice"))->admin = true;
        mFocus->notifyAll(*room);
        QTRY_VERIFY(!mCalls->getHaveNonAdminMeeting());
        // The participant list follows the same notification on its own.
        QTRY_VERIFY(participants.isMeAdmin());
        // Three devices, the user's own once.
        QTRY_COMPARE(conference->getParticipantDeviceCount(), 3);
        QTRY_COMPARE(devices.getCount(), 3);
        QTest::qWait(300);
        QCOMPARE(conference->getParticipantDeviceCount(), 3);
        QCOMPARE(devices.getCount(), 3);
        QList<bool> own;
        for (int row = 0; row < devices.getCount(); ++row) {
            std::unique_ptr<QObject> gui(devices.getAt(row).value<QObject *>());
            auto device = gui ? gui->property("core").value<ParticipantDeviceCore *>() : nullptr;
            QVERIFY(device);
            own << device->isMe();
        }
        QCOMPARE(own, QList<bool>({false, false, true})); // the user's own device last

        // Bob is made an administrator: the server has it, and the panel shows it.
        participants.setParticipantAdminStatus(rowOf(participants, QStringLiteral("bob")).get(), true);
        QTRY_VERIFY(atFocus(uri.toStdString(), QStringLiteral("bob")) &&
                    atFocus(uri.toStdString(), QStringLiteral("bob"))->admin);
        QTRY_VERIFY(rowOf(participants, QStringLiteral("bob")) &&
                    rowOf(participants, QStringLiteral("bob"))->isAdmin());

        // Dave is invited from the panel: the server calls him. He lets it ring; once the invitation times out it is
        // withdrawn at the server, and his phone stops ringing. Meanwhile Bob's right is taken back: the server's
        // new participant list names Dave (no device yet) and replaces the pending row, the invitation still runs.
        participants.getParticipantList()->setInvitationTimeout(3);
        const QString dave = mRegistrar.aor(QStringLiteral("dave"));
        participants.addAddress(dave);
        QVERIFY(participants.getParticipantList()->contains(dave));
        QTRY_VERIFY(mDave->getCallsNb() == 1 &&
                    mDave->getCalls().front()->getState() == talvio::Call::State::IncomingReceived);
        participants.setParticipantAdminStatus(rowOf(participants, QStringLiteral("bob")).get(), false);
        QTRY_VERIFY(rowOf(participants, QStringLiteral("bob")) &&
                    !rowOf(participants, QStringLiteral("bob"))->isAdmin());
        QVERIFY(rowOf(participants, QStringLiteral("dave")));
        QCOMPARE(mDave->getCallsNb(), 1);
        QTRY_COMPARE(mDave->getCallsNb(), 0);
        QTRY_VERIFY(!atFocus(uri.toStdString(), QStringLiteral("dave")));
        QTRY_VERIFY(!participants.getParticipantList()->contains(dave));

        // Carol is taken out: the server ends her call, and she leaves the panels.
        participants.removeParticipant(rowOf(participants, QStringLiteral("carol")).get());
        QTRY_COMPARE(carolCall->getState(), talvio::Call::State::Released);
        QVERIFY(!atFocus(uri.toStdString(), QStringLiteral("carol")));
        QTRY_COMPARE(participants.getCount(), 2);
        QVERIFY(!rowOf(participants, QStringLiteral("carol")));
        QTRY_COMPARE(devices.getCount(), 2);
        QTRY_COMPARE(conference->getParticipantDeviceCount(), 2);

        emit call->lTerminate();
        QTRY_VERIFY(!atFocus(uri.toStdString(), QStringLiteral("alice")));
        bobCall->terminate();
        QTRY_COMPARE(mBob->getCallsNb(), 0);
        QTRY_COMPARE(mCalls->getCount(), 0);
    }
    // Share in a meeting the server hosts, as the calls window's screen-sharing panel does it: the screen is picked
    // into the call's source, Share asks the conference, and once the conference reports the user's share the pick
    // becomes the call's video source. The server learns who shares and tells everyone: the program's conference
    // reports the user as the sharer and a peer sees it. A share reported in the conference (a peer's, or the
    // user's) moves the user's grid to the active speaker; while a peer shares, the user's Share does nothing.
    void shareScreenInHostedMeeting() {
        const QString uri = book(QStringLiteral("Design review"), {QStringLiteral("bob")});
        QVERIFY(!uri.isEmpty());
        auto bobCall = join(mBob, uri.toStdString());
        QVERIFY(bobCall);
        QPointer<CallCore> call = joinFromProgram(uri, true);
        QVERIFY(call);
        auto conference = call->getConferenceCore();
        QVERIFY(conference->isHostedByServer());
        QTRY_COMPARE_ON_CALL(call, conference->getParticipantDeviceCount(), 2);
        QVERIFY(!conference->isScreenSharingEnabled());
        QVERIFY(!conference->isLocalScreenSharing());

        // The grid, as the layout panel chooses it.
        emit call->lSetConferenceVideoLayout(TalvioEnums::ConferenceLayout::Grid);
        QTRY_COMPARE_ON_CALL(call, int(call->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::Grid));
        QTRY_COMPARE_ON_CALL(call, call->getState(), TalvioEnums::CallState::StreamsRunning);

        // Bob shares: the program's conference reports a share that is not the user's, and the grid gives way.
        auto params = mBob->createCallParams(bobCall);
        params->enableScreenSharing(true);
        params->enableVideo(true);
        params->setVideoDirection(talvio::MediaDirection::SendRecv);
        QCOMPARE(bobCall->update(params), 0);
        QTRY_VERIFY_ON_CALL(call, conference->isScreenSharingEnabled());
        QVERIFY(!conference->isLocalScreenSharing());
        QTRY_COMPARE_ON_CALL(call, int(call->getConferenceVideoLayout()),
                             int(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        // The user's Share while Bob shares changes nothing.
        emit conference->lToggleScreenSharing();
        QTest::qWait(500);
        QCOMPARE(sharerSeenBy(bobCall), std::string("bob"));
        QVERIFY(!conference->isLocalScreenSharing());
        params = mBob->createCallParams(bobCall);
        params->enableScreenSharing(false);
        QCOMPARE(bobCall->update(params), 0);
        QTRY_VERIFY_ON_CALL(call, !conference->isScreenSharingEnabled());
        QTRY_COMPARE_ON_CALL(call, call->getState(), TalvioEnums::CallState::StreamsRunning);

        // The grid again, asked just as Bob shares: his share is reported while the user's call still takes the
        // grid's offer, and the grid gives way once the call's streams run again. The server is held until both
        // offers are on their way, Bob's first.
        mStepper.stop();
        params = mBob->createCallParams(bobCall);
        params->enableScreenSharing(true);
        QCOMPARE(bobCall->update(params), 0);
        for (int i = 0; i < 10; ++i)
            mBob->iterate();
        emit call->lSetConferenceVideoLayout(TalvioEnums::ConferenceLayout::Grid);
        QTRY_COMPARE_ON_CALL(call, call->getState(), TalvioEnums::CallState::Updating);
        QCOMPARE(int(call->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::Grid));
        mStepper.start(5);
        QTRY_VERIFY_ON_CALL(call, conference->isScreenSharingEnabled());
        QTRY_COMPARE_ON_CALL(call, int(call->getConferenceVideoLayout()),
                             int(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        params = mBob->createCallParams(bobCall);
        params->enableScreenSharing(false);
        QCOMPARE(bobCall->update(params), 0);
        QTRY_VERIFY_ON_CALL(call, !conference->isScreenSharingEnabled());
        QTRY_COMPARE_ON_CALL(call, call->getState(), TalvioEnums::CallState::StreamsRunning);

        // The user picks the first screen, then shares.
        std::unique_ptr<QObject> source(call->getVideoSourceDescriptorGui());
        auto *pick = qobject_cast<VideoSourceDescriptorGui *>(source.get());
        QVERIFY(pick && pick->getCore());
        emit pick->getCore()->lSetScreenIndex(0);
        QTRY_COMPARE_ON_CALL(call, pick->getCore()->getScreenSharingIndex(), 0);
        bool handed = false;
        QObject receiver; // the conference outlives this test
        connect(conference.get(), &ConferenceCore::isLocalScreenSharingChanged, &receiver, [&]() {
            if (conference->isLocalScreenSharing() && !handed && call) {
                handed = true;
                emit call->lSetVideoSourceDescriptor(pick);
            }
        });
        emit conference->lToggleScreenSharing();
        QTRY_VERIFY_ON_CALL(call, conference->isLocalScreenSharing());
        QVERIFY(conference->isScreenSharingEnabled());
        QVERIFY(handed);
        // The server knows the user's device as the one that shares, and Bob is told so.
        QTRY_COMPARE_ON_CALL(call, sharerSeenBy(bobCall), std::string("alice"));
        QVERIFY(mFocus->room(uri.toStdString()) && atFocus(uri.toStdString(), QStringLiteral("alice")));
        QCOMPARE(mFocus->room(uri.toStdString())->screenSharing,
                 atFocus(uri.toStdString(), QStringLiteral("alice"))->device);
        // The pick is the call's video source: the call sends the screen.
        QTRY_VERIFY_ON_CALL(call, call->isScreenSharing());
        QCOMPARE(int(call->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        bool modelSays = false;
        mSip.run([&]() { modelSays = conference->getModel()->isLocalScreenSharing(); });
        QVERIFY(modelSays);

        // Stop: nobody shares any more, for the program and for Bob.
        emit conference->lToggleScreenSharing();
        QTRY_VERIFY_ON_CALL(call, !conference->isLocalScreenSharing());
        QTRY_VERIFY_ON_CALL(call, !conference->isScreenSharingEnabled());
        QTRY_COMPARE_ON_CALL(call, sharerSeenBy(bobCall), std::string());
        // And the call sends the camera again, not the screen left unmarked.
        QTRY_VERIFY_ON_CALL(call, !call->isScreenSharing());
        std::shared_ptr<const talvio::VideoSourceDescriptor> sent;
        mSip.run([&]() { sent = call->getModel()->getMonitor()->getVideoSource(); });
        QVERIFY(!sent);

        QVERIFY2(call, "the call ended");
        emit call->lTerminate();
        QTRY_VERIFY(!atFocus(uri.toStdString(), QStringLiteral("alice")));
        bobCall->terminate();
        QTRY_COMPARE(mBob->getCallsNb(), 0);
        QTRY_COMPARE(mCalls->getCount(), 0);
    }
};

QTEST_MAIN(TestMeetingJoin)
#include "tst_meeting_join.moc"
