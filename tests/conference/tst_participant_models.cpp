// The conference model's events and requests over a conference of the SIP core's interface, and the rules of the
// participant and device cores: which device shows video, when a device counts as paused, and the invitation timer.
#include "conference/ConferenceModel.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceModel.hpp"

#include "talvio/address.hh"
#include "talvio/conference.hh"
#include "talvio/participant.hh"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(talvio::ParticipantDevice::State)
Q_DECLARE_METATYPE(talvio::MediaDirection)

namespace {
// A conference whose participants, sharing device and removals the test sets and reads.
class ScriptedConference : public talvio::Conference {
public:
    std::list<std::shared_ptr<talvio::Participant>> getParticipantList() const override { return participants; }
    std::list<std::shared_ptr<talvio::ParticipantDevice>> getParticipantDeviceList() const override { return devices; }
    std::shared_ptr<talvio::Participant> getScreenSharingParticipant() const override { return sharer; }
    std::shared_ptr<talvio::ParticipantDevice> getScreenSharingParticipantDevice() const override {
        return sharingDevice;
    }
    int removeParticipant(const std::shared_ptr<talvio::Participant> &participant) override {
        removed.push_back(participant);
        return 0;
    }
    using talvio::Conference::removeParticipant;

    std::list<std::shared_ptr<talvio::Participant>> participants;
    std::list<std::shared_ptr<talvio::ParticipantDevice>> devices;
    std::shared_ptr<talvio::Participant> sharer;
    std::shared_ptr<talvio::ParticipantDevice> sharingDevice;
    std::list<std::shared_ptr<talvio::Participant>> removed;
};

std::shared_ptr<talvio::Participant> participant(const char *address) {
    return std::make_shared<talvio::Participant>(talvio::Address::parse(address));
}
} // namespace

class TestParticipantModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Removing by address takes out every participant whose URI (display name and outer parameters left out) is the
    // given one, and nobody when none is.
    void removeByAddressTakesEveryMatch() {
        auto conference = std::make_shared<ScriptedConference>();
        auto bob = participant("sip:bob@127.0.0.1");
        auto bobAgain = participant("\"Bob\" <sip:bob@127.0.0.1>;x-device=2");
        auto carol = participant("sip:carol@127.0.0.1");
        conference->participants = {bob, carol, bobAgain};
        auto model = ConferenceModel::create(conference);
        model->removeParticipant(talvio::Address::parse("sip:dave@127.0.0.1"));
        QVERIFY(conference->removed.empty());
        model->removeParticipant(talvio::Address::parse("\"Robert\" <sip:bob@127.0.0.1>;x-device=1"));
        QCOMPARE(conference->removed.size(), size_t(2));
        QCOMPARE(conference->removed.front(), bob);
        QCOMPARE(conference->removed.back(), bobAgain);
    }

    // The events that come in a set, in their order: the conference made while somebody shares, and a device that
    // leaves while it shares.
    void screenSharingEventsInOrder() {
        auto conference = std::make_shared<ScriptedConference>();
        auto model = ConferenceModel::create(conference);
        QStringList seen;
        QObject receiver; // the model goes later, on its thread's loop
        connect(model.get(), &ConferenceModel::participantDeviceCountChanged, &receiver, [&]() { seen << "count"; });
        connect(model.get(), &ConferenceModel::isScreenSharingEnabledChanged, &receiver,
                [&](bool on) { seen << (on ? "sharing" : "not sharing"); });
        connect(model.get(), &ConferenceModel::conferenceStateChanged, &receiver, [&]() { seen << "state"; });
        connect(model.get(), &ConferenceModel::participantDeviceRemoved, &receiver, [&]() { seen << "removed"; });
        // A state other than created carries nothing more.
        model->onStateChanged(conference, talvio::Conference::State::CreationPending);
        QCOMPARE(seen, QStringList({"state"}));
        seen.clear();
        conference->sharer = participant("sip:bob@127.0.0.1");
        model->onStateChanged(conference, talvio::Conference::State::Created);
        QCOMPARE(seen, QStringList({"count", "sharing", "state"}));
        seen.clear();
        auto device = std::make_shared<talvio::ParticipantDevice>(talvio::Address::parse("sip:bob@127.0.0.1"),
                                                                  talvio::ParticipantDevice::State::Left);
        device->setScreenSharing(true);
        model->onParticipantDeviceRemoved(conference, device);
        QCOMPARE(seen, QStringList({"not sharing", "removed", "count"}));
        QVERIFY(model->isScreenSharingEnabled());
        QVERIFY(!model->isLocalScreenSharing());
    }

    // While another participant shares, the toggle changes nothing and refuses the share, saying why; a conference
    // without a call of its own (a local one) cannot share and says so.
    void toggleScreenSharing() {
        auto conference = std::make_shared<ScriptedConference>();
        auto model = ConferenceModel::create(conference);
        QSignalSpy refused(model.get(), &ConferenceModel::screenSharingRefused);
        conference->sharer = participant("sip:bob@127.0.0.1");
        conference->sharingDevice = std::make_shared<talvio::ParticipantDevice>(
                talvio::Address::parse("sip:bob@127.0.0.1"), talvio::ParticipantDevice::State::Present);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        model->toggleScreenSharing();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.takeFirst().at(0).toString(), QStringLiteral("Another participant is sharing a screen."));
        conference->sharer.reset();
        conference->sharingDevice.reset();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("a conference mixed here shares no screen")));
        model->toggleScreenSharing();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.takeFirst().at(0).toString(),
                 QStringLiteral("A conference mixed on this computer shares no screen or window."));
    }

    // A device shows video only in the conference, with its video stream there, sending video.
    void deviceVideoRule_data() {
        QTest::addColumn<talvio::ParticipantDevice::State>("state");
        QTest::addColumn<talvio::MediaDirection>("video");
        QTest::addColumn<bool>("shown");
        using State = talvio::ParticipantDevice::State;
        using Direction = talvio::MediaDirection;
        QTest::newRow("present, both ways") << State::Present << Direction::SendRecv << true;
        QTest::newRow("present, sending only") << State::Present << Direction::SendOnly << true;
        QTest::newRow("present, receiving only") << State::Present << Direction::RecvOnly << false;
        QTest::newRow("present, no video") << State::Present << Direction::Inactive << false;
        QTest::newRow("muted by the focus") << State::MutedByFocus << Direction::SendRecv << true;
        QTest::newRow("on hold") << State::OnHold << Direction::SendRecv << false;
        QTest::newRow("left") << State::Left << Direction::SendRecv << false;
        QTest::newRow("joining") << State::Joining << Direction::SendRecv << false;
    }
    void deviceVideoRule() {
        QFETCH(talvio::ParticipantDevice::State, state);
        QFETCH(talvio::MediaDirection, video);
        QFETCH(bool, shown);
        auto device = std::make_shared<talvio::ParticipantDevice>(talvio::Address::parse("sip:bob@127.0.0.1"), state);
        device->setStreamCapability(talvio::StreamType::Video, video);
        QCOMPARE(ParticipantDeviceModel::isVideoEnabled(device), shown);
        auto core = ParticipantDeviceCore::create(device);
        QCOMPARE(core->isVideoEnabled(), shown);
        QCOMPARE(core->getModel()->getPaused(),
                 !device->isInConference() || state == talvio::ParticipantDevice::State::OnHold);
    }

    // A device made as gone is paused; present clears the flag, a later departure leaves it, on hold sets it; the
    // device's events reach the core, and a stream change reads the video condition again.
    void devicePausedAndEvents() {
        auto device = std::make_shared<talvio::ParticipantDevice>(
                talvio::Address::parse("\"Bob\" <sip:bob@127.0.0.1>;x-device=1"),
                talvio::ParticipantDevice::State::Left);
        auto core = ParticipantDeviceCore::create(device);
        QCOMPARE(core->getAddress(), QStringLiteral("sip:bob@127.0.0.1"));
        QVERIFY(core->getUniqueAddress().contains(QStringLiteral("x-device=1")));
        QVERIFY(core->getPaused());
        QSignalSpy paused(core.get(), &ParticipantDeviceCore::isPausedChanged);
        QSignalSpy video(core.get(), &ParticipantDeviceCore::videoEnabledChanged);
        auto listeners = device->listeners();
        QCOMPARE(listeners.size(), size_t(1));
        auto listener = listeners.front();
        device->setState(talvio::ParticipantDevice::State::Present);
        listener->onStateChanged(device, talvio::ParticipantDevice::State::Present);
        QTRY_VERIFY(!core->getPaused());
        QCOMPARE(core->getState(), TalvioEnums::ParticipantDeviceState::Present);
        listener->onStateChanged(device, talvio::ParticipantDevice::State::Left);
        QTRY_COMPARE(core->getState(), TalvioEnums::ParticipantDeviceState::Left);
        QVERIFY(!core->getPaused());
        listener->onStateChanged(device, talvio::ParticipantDevice::State::OnHold);
        QTRY_VERIFY(core->getPaused());
        QCOMPARE(paused.count(), 2);
        device->setState(talvio::ParticipantDevice::State::Present);
        device->setStreamCapability(talvio::StreamType::Video, talvio::MediaDirection::SendRecv);
        // Whatever stream is reported, the video condition is read again.
        listener->onStreamAvailabilityChanged(device, true, talvio::StreamType::Audio);
        QTRY_VERIFY(core->isVideoEnabled());
        listener->onStreamCapabilityChanged(device, talvio::MediaDirection::SendRecv, talvio::StreamType::Video);
        QCoreApplication::processEvents();
        QCOMPARE(video.count(), 1);
        listener->onIsSpeakingChanged(device, true);
        listener->onIsMuted(device, true);
        QTRY_VERIFY(core->isSpeaking() && core->isMuted());
        // The core's last holder lets go: the device loses its listener.
        core.reset();
        QTRY_VERIFY(device->listeners().empty());
    }

    // Each invitation request arms its own timer; a core made without its wiring arms none.
    void invitationTimeout() {
        auto pending = ParticipantCore::create(nullptr);
        pending->setSipAddress(QStringLiteral("sip:dave@127.0.0.1"));
        QSignalSpy timeouts(pending.get(), &ParticipantCore::invitationTimeout);
        QElapsedTimer timer;
        timer.start();
        emit pending->lStartInvitation(1);
        emit pending->lStartInvitation(1);
        QTRY_COMPARE_WITH_TIMEOUT(timeouts.count(), 2, 3000);
        QVERIFY(timer.elapsed() >= 900);
        QCOMPARE(timeouts.first().first().value<ParticipantCore *>(), pending.get());
        ParticipantCore unwired(nullptr);
        QSignalSpy none(&unwired, &ParticipantCore::invitationTimeout);
        emit unwired.lStartInvitation(0);
        QTest::qWait(200);
        QCOMPARE(none.count(), 0);
        QVERIFY(pending->getSipAddress() == QStringLiteral("sip:dave@127.0.0.1") && !pending->isAdmin() &&
                !pending->getCreationTime().isValid() && pending->getDeviceCount() == 0);
    }

    // A participant's names, devices and creation time as the SIP core gives them.
    void participantValues() {
        auto bob = std::make_shared<talvio::Participant>(talvio::Address::parse("\"Bob Stone\" <sip:bob@127.0.0.1>"),
                                                         true, 1700000000);
        auto phone = std::make_shared<talvio::ParticipantDevice>(talvio::Address::parse("sip:bob@127.0.0.1;gr=1"));
        phone->setName("Desk phone");
        auto laptop = std::make_shared<talvio::ParticipantDevice>(talvio::Address::parse("sip:bob@127.0.0.1;gr=2"));
        bob->setDevices({phone, laptop});
        auto core = ParticipantCore::create(bob);
        QCOMPARE(core->getDisplayName(), QStringLiteral("Bob Stone"));
        QCOMPARE(core->getUsername(), QStringLiteral("bob"));
        QCOMPARE(core->getSipAddress(), QStringLiteral("sip:bob@127.0.0.1"));
        QVERIFY(core->isAdmin() && !core->isMe());
        QCOMPARE(core->getCreationTime(), QDateTime::fromSecsSinceEpoch(1700000000));
        QCOMPARE(core->getDeviceCount(), 2);
        const auto first = core->getParticipantDevices().first().toMap();
        QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("Desk phone"));
        QCOMPARE(first.value(QStringLiteral("address")).toString(), QStringLiteral("sip:bob@127.0.0.1;gr=1"));
        QVERIFY(ParticipantCore::create(bob, true)->isMe());
        QCOMPARE(int(core->getSecurityLevel()), int(TalvioEnums::SecurityLevel::None));
    }
};

QTEST_MAIN(TestParticipantModels)
#include "tst_participant_models.moc"
