// The participant list's invitations in a conference mixed by the program's SIP core (on its own thread) with two
// peer cores on 127.0.0.1: an address that cannot be invited leaves no row behind, a person a call reaches already
// is not invited and no time-out ends that other call, and an address written with a display name is the listed
// participant's.
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantList.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestParticipantInvitations : public QObject {
    Q_OBJECT

    QTemporaryDir mDir, mBobDir, mCarolDir, mDaveDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mBob, mCarol, mDave;
    QSharedPointer<ConferenceCore> mConference;

    QString addressOf(const coretest::PeerCore &peer, const char *user) const {
        return QStringLiteral("sip:%1@127.0.0.1:%2").arg(QString::fromLatin1(user)).arg(peer.port());
    }

    // A call of the program's core to the peer, answered there.
    std::shared_ptr<talvio::Call> answeredCall(coretest::PeerCore &peer, const char *user) {
        std::shared_ptr<talvio::Call> call;
        mSip.run([&]() { call = mSip.core()->invite(addressOf(peer, user).toStdString()); });
        auto incoming = peer.incoming();
        if (!call || !incoming || incoming->accept() != 0) return nullptr;
        const bool running = QTest::qWaitFor(
                [&]() {
                    bool streams = false;
                    mSip.run([&]() { streams = call->getState() == talvio::Call::State::StreamsRunning; });
                    return streams;
                },
                brevane::test::WaitCeilingMs);
        return running ? call : nullptr;
    }

    static QStringList rows(const ParticipantList &list) {
        QStringList addresses;
        for (const auto &row : list.itemsAs<ParticipantCore>())
            if (row && !row->isMe()) addresses << row->getSipAddress();
        return addresses;
    }

    // Rebuilds the list from the conference, once the rebuild is there.
    static bool rebuilt(ParticipantList &list) {
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        emit list.lUpdateParticipants();
        return reset.wait(brevane::test::WaitCeilingMs);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        QVERIFY(mBob.start(mBobDir));
        QVERIFY(mCarol.start(mCarolDir));
        QVERIFY(mDave.start(mDaveDir));
        auto bob = answeredCall(mBob, "bob");
        auto carol = answeredCall(mCarol, "carol");
        QVERIFY(bob && carol);
        std::shared_ptr<talvio::Conference> conference;
        mSip.run([&]() {
            auto core = mSip.core();
            conference = core->createConferenceWithParams(core->createConferenceParams(nullptr));
            if (conference) conference->addParticipants({bob, carol});
        });
        QVERIFY(conference);
        QTRY_VERIFY([&]() {
            size_t listed = 0;
            mSip.run([&]() { listed = conference->getParticipantList().size(); });
            return listed == 2;
        }());
        mSip.run([&]() { mConference = ConferenceCore::create(conference); });
        QVERIFY(mConference);
    }

    void cleanupTestCase() {
        mConference.reset();
        mSip.run([this]() { mSip.core()->terminateAllCalls(); });
        mBob.stop();
        mCarol.stop();
        mDave.stop();
        QVERIFY(mSip.stop());
    }

    // An address the SIP core cannot read: told, its row gone, and no rebuild brings it back.
    void failedInvitationLeavesNoRow() {
        auto made = ParticipantList::create();
        ParticipantList &list = *made;
        list.setConferenceCore(mConference);
        QTRY_COMPARE(rows(list).size(), 2);
        QSignalSpy failed(&list, &ParticipantList::invitationFailed);
        QVERIFY(list.addAddress(QStringLiteral("sip:")));
        QCOMPARE(rows(list).size(), 3);
        QVERIFY(failed.wait(brevane::test::WaitCeilingMs));
        QCOMPARE(rows(list).size(), 2);
        QVERIFY(rebuilt(list));
        QCOMPARE(rows(list).size(), 2);
    }

    // An address written with a display name is the listed participant's: no second row, nobody called again.
    void displayNameMatchesTheParticipant() {
        auto made = ParticipantList::create();
        ParticipantList &list = *made;
        list.setConferenceCore(mConference);
        QTRY_COMPARE(rows(list).size(), 2);
        const QString bob = QStringLiteral("\"Bob\" <%1>").arg(addressOf(mBob, "bob"));
        QVERIFY(list.contains(bob));
        QVERIFY(list.addAddress(bob));
        QCOMPARE(rows(list).size(), 2);
        QVERIFY(rebuilt(list));
        QCOMPARE(rows(list).size(), 2);
        QCOMPARE(mBob.core()->getCallsNb(), 1);
    }

    // Dave has a call of his own from the user, still ringing: inviting him invites nobody, his row goes at once,
    // and past the invitation's time-out his call still rings.
    void personAlreadyCalledIsNotInvited() {
        std::shared_ptr<talvio::Call> toDave;
        mSip.run([&]() { toDave = mSip.core()->invite(addressOf(mDave, "dave").toStdString()); });
        QVERIFY(toDave);
        auto ringing = mDave.incoming();
        QVERIFY(ringing);
        auto made = ParticipantList::create();
        ParticipantList &list = *made;
        list.setInvitationTimeout(1);
        list.setConferenceCore(mConference);
        QTRY_COMPARE(rows(list).size(), 2);
        QVERIFY(list.addAddress(addressOf(mDave, "dave")));
        QCOMPARE(rows(list).size(), 3);
        QTRY_COMPARE(rows(list).size(), 2);
        // Longer than the time-out, which would have ended the call.
        QTest::qWait(2500);
        QCOMPARE(ringing->getState(), talvio::Call::State::IncomingReceived);
        QCOMPARE(mDave.core()->getCallsNb(), 1);
        QVERIFY(rebuilt(list));
        QCOMPARE(rows(list).size(), 2);
        ringing->terminate();
        QTRY_COMPARE(mDave.core()->getCallsNb(), 0);
    }
};

QTEST_MAIN(TestParticipantInvitations)
#include "tst_participant_invitations.moc"
